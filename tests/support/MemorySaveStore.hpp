#pragma once
// A save store for tests: the record lives in memory, every write is counted, and a write can be
// made to fail.
//
//   MemorySaveStore saves;
//   vexil::ScopedService<ISaveStore> seam{saves};
#include <optional>

#include "ISaveStore.hpp"

class MemorySaveStore final : public ISaveStore {
public:
    std::optional<SaveData> stored; // none: nothing saved yet, reads give the default record
    int writes{0};                  // every write asked for, failed ones included
    bool failWrites{false};

    SaveData read() override { return stored.value_or(SaveData{}); }
    bool write(const SaveData& record) override {
        ++writes;
        if (failWrites)
            return false;
        stored = record;
        return true;
    }
};
