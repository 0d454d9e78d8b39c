#pragma once
// What the computer opponents need of the item system: using the item a knight holds.
// Reach it through IItemSYS::instance(); tests install a fake with vexil::ScopedService<IItemSYS>.
#include "components/Components.hpp"

class IItemSYS {
public:
    static IItemSYS& instance();

    virtual ~IItemSYS() = default;

    // Uses the user's held item at once: nothing while its roulette runs or when it holds none;
    // otherwise the item's effect, the item spent, its sound at the user. A targeted item acts on
    // the entity in the user's TargetingCMP::target and stays held when that target is not found.
    virtual void forceUseItem(vexil::EntityManager& em, vexil::EntityManager::EntityNew& user,
                              TransformCMP& userTransform, KnightCMP& userKnight) = 0;

protected:
    IItemSYS() = default;
    IItemSYS(const IItemSYS&) = default;
    IItemSYS& operator=(const IItemSYS&) = default;
};
