/*
 * Copies a voice set's eight event names into the knight's matching event fields, one field per
 * name.
 */
#include "systems/ai/OpponentSkins.hpp"

#include "components/KnightCMP.hpp"

void KnightVoiceSet::applyTo(KnightCMP& knight) const {
    knight.jumpEvent = jump;
    knight.stepsEvent = steps;
    knight.hitEvent = hit;
    knight.shoutEvent = shout;
    knight.deathEvent = death;
    knight.chargeVoiceEvent = chargeVoice;
    knight.killEvent = kill;
    knight.victoryEvent = victory;
}
