#pragma once
// The keyboard and mouse as the game reads them. Window events are polled at the end of each
// frame (inside the renderer's endDrawing); update() runs after the scenes have read the input,
// so a key counts as pressed for exactly one frame.
//
// Reach it through IInputManager::instance() (tests install a fake with
// vexil::ScopedService<IInputManager>); the real backend is InputManagerOpenGL.

#include <vector>

#include "input/InputKey.hpp"
#include "vec2D.hpp"

class IInputManager {
public:
    static IInputManager& instance();

    virtual ~IInputManager() = default;

    // Key or button held now, as of the last event polling.
    virtual bool isKeyDown(InputKey key) const = 0;
    // Key or button held now and not held at the previous update(): true for one frame per press.
    virtual bool isKeyPressed(InputKey key) const = 0;
    // Same answer as isKeyDown (keys and buttons share one table).
    virtual bool isMouseButtonDown(InputKey button) const = 0;
    // Same answer as isKeyPressed.
    virtual bool isMouseButtonPressed(InputKey button) const = 0;
    // Cursor position in window pixels from the top-left of the content area (content scale applied).
    virtual vexil::vec2D<float> getMousePosition() const = 0;
    // Unicode code point of a character typed and not yet handed out: one per frame, in typing
    // order, so none is lost when several are typed within one frame; 0 for none.
    virtual int getCharPressed() const = 0;

    // Every key and button held now, in ascending InputKey order.
    virtual std::vector<InputKey> getCurrentKeysDown() const = 0;
    // Vertical wheel movement in notches (positive away from the user) since the previous update(); 0 if none.
    virtual double getMouseWheelMove() const = 0;
    // A character typed (the window's character events hand it to the installed input service).
    virtual void onCharacter(unsigned int codePoint) = 0;
    // End of the frame's input: this frame's keys become the previous ones; this frame's typed character is used up; wheel cleared.
    virtual void update() = 0;

protected:
    IInputManager() = default;
    IInputManager(const IInputManager&) = default;
    IInputManager& operator=(const IInputManager&) = default;
};
