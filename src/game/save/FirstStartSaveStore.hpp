#pragma once
// The save record of a first start, for runs that must not depend on the player's own save (the
// headless match runner): reads give the default record, and nothing is ever stored.
#include "save/ISaveStore.hpp"

class FirstStartSaveStore final : public ISaveStore {
public:
    SaveData read() override { return SaveData{}; }
    bool write(const SaveData&) override { return false; }
};
