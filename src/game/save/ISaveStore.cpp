/*
 * Without an installed store, one RunSaveStore per process, built on first use, serves.
 */
#include "save/ISaveStore.hpp"

#include "ServiceSeam.hpp"
#include "save/RunSaveStore.hpp"

template <>
ISaveStore& vexil::ServiceSeam<ISaveStore>::fallback() {
    static RunSaveStore run;
    return run;
}

ISaveStore& ISaveStore::instance() { return vexil::ServiceSeam<ISaveStore>::get(); }
