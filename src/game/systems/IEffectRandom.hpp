#pragma once
// Where visual effects draw their variation. The game's effects vary by the standard rand()
// (never seeded, so every run shows the same sequence); tests install a scripted source with
// vexil::ScopedService<IEffectRandom> to put every draw at a chosen value.
class IEffectRandom {
public:
    static IEffectRandom& instance();

    virtual ~IEffectRandom() = default;

    // One draw reduced modulo n: an integer from 0 to n - 1 (n > 0).
    virtual int below(int n) = 0;

protected:
    IEffectRandom() = default;
    IEffectRandom(const IEffectRandom&) = default;
    IEffectRandom& operator=(const IEffectRandom&) = default;
};
