#pragma once
// Where the player's save record lives between runs. The game's store is the run's record over
// the save file (RunSaveStore.hpp, SaveFile.hpp); tests install one that keeps the record in memory with
// vexil::ScopedService<ISaveStore>, so no test reads or writes the run directory's save.
#include "save/SaveDamage.hpp"
#include "save/SaveData.hpp"

class ISaveStore {
public:
    static ISaveStore& instance(); // the installed store, else the run's record over the save file

    virtual ~ISaveStore() = default;
    // The record of this run: the last one written, even when storing it was refused; before any
    // write, the stored record, or the default record when there is none.
    virtual SaveData read() = 0;
    // Makes `record` the run's record and stores it; false when it could not be stored (what is
    // stored stays as it was, and the run goes on with `record`).
    virtual bool write(const SaveData& record) = 0;

    // What the screens tell the player. Whether the run's record is not stored (its last write was
    // refused): what was bought or won lasts until the game is closed, unless a later write works.
    virtual bool holdsUnsaved() const { return false; }
    // Whether the stored record could not be read (known once the run has read it): the run then
    // keeps its record in memory only and never writes over the file, whose record the player may
    // get back once it can be read again.
    virtual bool keepsInMemoryOnly() const { return false; }
    // How the record was found when the run first read it, said once: later calls give None.
    // Reads the record first when nothing has yet.
    virtual SaveDamage takeDamageNotice() { return SaveDamage::None; }

protected:
    ISaveStore() = default;
    ISaveStore(const ISaveStore&) = default;
    ISaveStore& operator=(const ISaveStore&) = default;
};
