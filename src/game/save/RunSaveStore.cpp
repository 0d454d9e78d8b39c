#include "save/RunSaveStore.hpp"

#include "save/SaveFile.hpp"

SaveData RunSaveStore::read() {
    if (!record_)
        record_ = SaveFile::read(damage_);
    return *record_;
}

bool RunSaveStore::write(const SaveData& record) {
    record_ = record;
    unsaved_ = !SaveFile::write(record);
    return !unsaved_;
}

SaveDamage RunSaveStore::takeDamageNotice() {
    read();
    const SaveDamage found = damage_;
    damage_ = SaveDamage::None;
    return found;
}
