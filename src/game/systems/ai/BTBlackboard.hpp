#pragma once

struct AIEngagement;
struct AI_CMP;
struct KnightCMP;
struct TransformCMP;
class AI_SYS;

namespace BT {

// What the tree sees of one AI knight for one tick, and what it answers. Built on the stack by
// the AI system; the pointers are valid for that tick only.
struct Blackboard {
    AI_CMP* ai{nullptr};                // the knight's AI state (target point, behaviour state, steering time)
    KnightCMP* knight{nullptr};         // the knight itself
    TransformCMP* transform{nullptr};   // its position
    bool targetSlow{false};             // the targeted knight's ground speed is below 1
    bool targetIsAI{false};             // the targeted knight is a computer opponent
    bool goingForItem{false};           // heading for a powerup rather than a knight
    bool ownWaypoint{false};            // riding to a point of its own: a run-up out of a fruitless
                                        // close fight, or a way round what held it
    bool comingBack{false};             // back from that run-up to charge the same knight
    float distSq{0.0f};                 // squared ground distance to the target point
    float angle{0.0f};                  // bearing of the target point minus heading, radians in [-pi, pi]
    float centreDistSq{0.0f};           // squared ground distance from the arena centre
    bool wayAheadBlocked{false};        // a wall or hedge lies just ahead of the knight
    float wallTurn{1.0f};               // which way breaking free turns: +1 left, -1 right (from a wall
                                        // ahead, the side the AI system chose; otherwise left)
    float targetCentreDistSq{0.0f};     // squared ground distance of the target point from the arena centre
    float throttle{0.0f};               // answer: throttle request
    float steer{0.0f};                  // answer: steering request
    bool targetChosen{false};           // answer: the tree set the target point itself (the centre)
    AIEngagement* engagement{nullptr};  // the knight's engagement; null: every tick rolls anew
    AI_SYS* system{nullptr};            // live tuning values (edge and critical distances, attack and charge speeds)
    float skill{0.0f};                  // difficulty level / 3
};

} // namespace BT
