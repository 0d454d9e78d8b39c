/*
 * Supplies a function-local RunSaveStore as the seam's fallback and forwards instance() to the
 * seam's get().
 */
#include "ISaveStore.hpp"

#include "RunSaveStore.hpp"
#include "ServiceSeam.hpp"

template <>
ISaveStore& vexil::ServiceSeam<ISaveStore>::fallback() {
    static RunSaveStore run;
    return run;
}

ISaveStore& ISaveStore::instance() { return vexil::ServiceSeam<ISaveStore>::get(); }
