/*
 * Makes the disk writer the one in use whenever no other ISaveFileWriter is installed.
 */
#include "save/ISaveFileWriter.hpp"

#include "ServiceSeam.hpp"
#include "save/DiskSaveFileWriter.hpp"

template <>
ISaveFileWriter& vexil::ServiceSeam<ISaveFileWriter>::fallback() {
    static DiskSaveFileWriter disk;
    return disk;
}

ISaveFileWriter& ISaveFileWriter::instance() { return vexil::ServiceSeam<ISaveFileWriter>::get(); }
