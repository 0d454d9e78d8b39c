#include "save/RunSaveStore.hpp"

#include "save/SaveFile.hpp"

SaveData RunSaveStore::read() {
    if (!record_) {
        record_ = SaveFile::read(damage_);
        memoryOnly_ = damage_ == SaveDamage::Unreadable;
    }
    return *record_;
}

bool RunSaveStore::write(const SaveData& record) {
    read(); // a write before any read must still learn whether the file may be written over
    record_ = record;
    unsaved_ = memoryOnly_ || !SaveFile::write(record);
    return !unsaved_;
}

SaveDamage RunSaveStore::takeDamageNotice() {
    read();
    const SaveDamage found = damage_;
    damage_ = SaveDamage::None;
    return found;
}
