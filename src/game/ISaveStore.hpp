#pragma once
// Where the player's save record lives between runs. The game's store is the save file
// (SaveFile.hpp); tests install one that keeps the record in memory with
// vexil::ScopedService<ISaveStore>, so no test reads or writes the run directory's save.
#include "SaveData.hpp"

class ISaveStore {
public:
    static ISaveStore& instance(); // the installed store, else the save file

    virtual ~ISaveStore() = default;
    // The stored record, or the default record when there is none.
    virtual SaveData read() = 0;
    // Replaces the stored record; false when it could not be stored (the previous one is kept).
    virtual bool write(const SaveData& record) = 0;

protected:
    ISaveStore() = default;
    ISaveStore(const ISaveStore&) = default;
    ISaveStore& operator=(const ISaveStore&) = default;
};
