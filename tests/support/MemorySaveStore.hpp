#pragma once
// A save store for tests: the record lives in memory, every write is counted, and a write can be
// made to fail. Like the game's store, a failed write still makes the record the run's own:
// reads give it until a later write works.
//
//   MemorySaveStore saves;
//   vexil::ScopedService<ISaveStore> seam{saves};
#include <optional>

#include "save/ISaveStore.hpp"

class MemorySaveStore final : public ISaveStore {
public:
    std::optional<SaveData> stored;  // none: nothing saved yet, reads give the default record
    std::optional<SaveData> unsaved; // the run's record after a failed write, until one works
    int writes{0};                   // every write asked for, failed ones included
    bool failWrites{false};
    bool memoryOnly{false};              // the stored record could not be read (set failWrites too)
    SaveDamage damage{SaveDamage::None}; // how the stored record was found, told once

    SaveData read() override { return unsaved ? *unsaved : stored.value_or(SaveData{}); }
    bool write(const SaveData& record) override {
        ++writes;
        if (failWrites) {
            unsaved = record;
            return false;
        }
        stored = record;
        unsaved.reset();
        return true;
    }
    bool holdsUnsaved() const override { return unsaved.has_value(); }
    bool keepsInMemoryOnly() const override { return memoryOnly; }
    SaveDamage takeDamageNotice() override {
        const SaveDamage found = damage;
        damage = SaveDamage::None;
        return found;
    }
};
