/*
 * Makes the difficulty file the store in use whenever no other IAIConfigStore is installed.
 */
#include "save/AIConfigFileStore.hpp"

#include "ServiceSeam.hpp"

template <>
IAIConfigStore& vexil::ServiceSeam<IAIConfigStore>::fallback() {
    static AIConfigFileStore file;
    return file;
}

IAIConfigStore& IAIConfigStore::instance() { return vexil::ServiceSeam<IAIConfigStore>::get(); }
