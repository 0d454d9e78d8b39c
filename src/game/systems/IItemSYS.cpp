/*
 * Resolves the item system through the service seam, falling back to ItemSYS's singleton.
 */
#include "systems/IItemSYS.hpp"

#include "ServiceSeam.hpp"
#include "systems/ItemSYS.hpp"

IItemSYS& IItemSYS::instance() { return vexil::ServiceSeam<IItemSYS>::get(); }

template <>
IItemSYS& vexil::ServiceSeam<IItemSYS>::fallback() {
    return ItemSYS::instance();
}
