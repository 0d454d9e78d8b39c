#pragma once
// The process-wide services a server that runs matches needs installed while it runs: the game's
// content handed to the engine (the resource cache names its files when it loads the barrel
// model the spawner asks for), no window (a renderer that draws nothing, a cache that uploads
// nothing) and no keyboard. Installed for the object's lifetime, except the content, which stays.
#include "EngineContent.hpp"
#include "ServiceSeam.hpp"
#include "content/GameContent.hpp"
#include "match/HeadlessServices.hpp"
#include "net/server/NoKeyboard.hpp"

struct ServerServices {
    struct ContentHandedOver {
        ContentHandedOver() { vexil::EngineContent::install(GameContent::forEngine()); }
    };

    ContentHandedOver content; // first: the others may use it
    HeadlessServices headless;
    NoKeyboard keyboard;
    vexil::ScopedService<IInputManager> keyboardSeam{keyboard};
};
