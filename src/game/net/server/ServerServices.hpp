#pragma once
// The process-wide services a server that runs matches needs installed while it runs: no window
// (a renderer that draws nothing, a resource cache that uploads nothing, for the barrel model the
// spawner names) and no keyboard. Installed for the object's lifetime.
#include "HeadlessServices.hpp"
#include "ServiceSeam.hpp"
#include "net/server/NoKeyboard.hpp"

struct ServerServices {
    HeadlessServices headless;
    NoKeyboard keyboard;
    vexil::ScopedService<IInputManager> keyboardSeam{keyboard};
};
