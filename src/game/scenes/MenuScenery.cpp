/*
 * Hands the menus their shared scenery: the installed one, else a static one for the whole
 * process.
 */
#include "scenes/MenuScenery.hpp"

#include "ServiceSeam.hpp"

template <>
MenuScenery& vexil::ServiceSeam<MenuScenery>::fallback() {
    static MenuScenery processScenery;
    return processScenery;
}

MenuScenery& MenuScenery::instance() { return vexil::ServiceSeam<MenuScenery>::get(); }
