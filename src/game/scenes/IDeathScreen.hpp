#pragma once

class IMatchScene;

// What the scene manager needs of the death screen, beside its being a scene: it hands over the
// match that goes on underneath, and reads whether the player chose to watch the rest of it.
class IDeathScreen {
public:
    virtual ~IDeathScreen() = default;

    // The match under the death screen, not owned; null when no match was recorded. Set just
    // before `onEnter`; the death screen forgets it in `onExit`.
    virtual void setMatchUnder(IMatchScene* match) = 0;
    // True once the player chose to spectate, together with the request for GAME.
    virtual bool isSpectateRequested() const = 0;
};
