#include "ISaveStore.hpp"

#include "SaveFile.hpp"
#include "ServiceSeam.hpp"

namespace {

class SaveFileStore final : public ISaveStore {
public:
    SaveData read() override { return SaveFile::read(); }
    bool write(const SaveData& record) override { return SaveFile::write(record); }
};

} // namespace

template <>
ISaveStore& vexil::ServiceSeam<ISaveStore>::fallback() {
    static SaveFileStore file;
    return file;
}

ISaveStore& ISaveStore::instance() { return vexil::ServiceSeam<ISaveStore>::get(); }
