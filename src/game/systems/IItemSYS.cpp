#include "systems/IItemSYS.hpp"

#include "ServiceSeam.hpp"

IItemSYS& IItemSYS::instance() { return vexil::ServiceSeam<IItemSYS>::get(); }

namespace {

// Until the item system exists, a held item stays held: knights cannot pick items up yet either.
class NoItemSYS final : public IItemSYS {
public:
    void forceUseItem(vexil::EntityManager&, vexil::EntityManager::EntityNew&, TransformCMP&, KnightCMP&) override {}
};

} // namespace

template <>
IItemSYS& vexil::ServiceSeam<IItemSYS>::fallback() {
    static NoItemSYS none;
    return none;
}
