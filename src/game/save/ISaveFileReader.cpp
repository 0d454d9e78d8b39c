#include "save/ISaveFileReader.hpp"

#include "ServiceSeam.hpp"
#include "save/DiskSaveFileReader.hpp"

template <>
ISaveFileReader& vexil::ServiceSeam<ISaveFileReader>::fallback() {
    static DiskSaveFileReader disk;
    return disk;
}

ISaveFileReader& ISaveFileReader::instance() { return vexil::ServiceSeam<ISaveFileReader>::get(); }
