#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "components/ItemType.hpp"
#include "vec2D.hpp"

// Everything about a knight: health, name, sound events, motion, lance state, held item and item
// effects. One record carries a knight's whole state; its image travels in network messages
// (the wire codec produces the 368-byte layout, it is not this record's memory).
struct KnightCMP {
    // The lance: raised, being lowered, couched, being raised again.
    enum class ChargeModeState : std::uint8_t { Raised = 0, Lowering = 1, Couched = 2, Raising = 3 };

    static constexpr std::uint8_t MAX_HEALTH = 100;

    std::uint8_t health{MAX_HEALTH};      // hit points; 0 = defeated
    float hitCooldown{0.0f};              // seconds before the knight can be damaged again
    std::string name{"Caballero"};        // display name

    // Sound-event paths of this knight, set by its creator. They view string constants of the
    // program (static storage). Views received from the network mean nothing in this process:
    // the receiver keeps its own.
    std::string_view jumpEvent{};         // jump
    std::string_view stepsEvent{};        // gallop steps
    std::string_view hitEvent{};          // hit taken
    std::string_view shoutEvent{};        // periodic shout (voice)
    std::string_view deathEvent{};        // death (voice)
    std::string_view chargeVoiceEvent{};  // couched-lance cry (voice)
    std::string_view killEvent{};         // after a kill (voice)
    std::string_view victoryEvent{};      // victory (voice)

    bool dead{false};                     // the knight is out
    bool staggered{false};                // knocked back and invulnerable until staggerTimer runs out
    float staggerTimer{0.0f};             // seconds of stagger left
    float freezeTimer{0.0f};              // hit-stop seconds left (no movement while positive)
    float hitShakeTimer{0.0f};            // seconds of hit shake left
    float hitIntensity{2.0f};             // strength of the hit shake
    bool charging{false};                 // lance couched
    std::int32_t jumpsLeft{2};            // jumps left before landing
    bool onGround{true};                  // standing on ground
    vexil::vec2D<float> velocity{};       // ground-plane velocity, units per second
    float velocityZ{0.0f};                // vertical velocity
    float speed{0.0f};                    // signed speed along the heading
    float angularVelocity{0.0f};          // turn rate, radians per second
    float throttle{0.0f};                 // throttle input of this frame
    float steer{0.0f};                    // steering input of this frame
    float heading{0.0f};                  // facing angle, radians: faces (cos, sin)
    std::int32_t strafeDir{0};            // strafe direction -1, 0 or +1
    float lanceStamina{100.0f};           // lance stamina, 0 to 100
    bool staminaExhausted{false};         // stamina ran out
    std::uint32_t reserved0{0};           // not used by any system
    ChargeModeState chargeState{ChargeModeState::Raised};
    float chargeStateTimer{0.0f};         // seconds in the current charge state
    float chargeKeyCooldown{0.0f};        // seconds before the lance key acts again
    float gallopSoundTimer{0.0f};         // repeat timer of the gallop sound
    float moveKeyTimer{0.0f};             // seconds a movement key has been held

    ItemType currentItem{ItemType::None}; // item held (random values while the roulette runs)
    std::string currentItemName{"None"};  // its display name
    std::uint8_t reserved1{0};            // not used by any system
    bool rolling{false};                  // item roulette running after a pickup
    float rollTime{0.0f};                 // seconds of roulette left
    float rollTick{0.0f};                 // seconds until the roulette's next value
    ItemType pendingItem{ItemType::None}; // item the roulette will hand out
    std::string pendingItemName{"None"};  // its display name

    bool speedBoost{false};               // speed boost active
    float speedBoostTimer{0.0f};          // seconds left
    bool regen{false};                    // health regeneration active
    float regenTimer{0.0f};               // seconds left
    float regenTick{0.0f};                // seconds until the next regeneration step
    bool shieldUp{false};                 // shield active
    float shieldTimer{0.0f};              // seconds left
    bool shieldBroken{false};             // the shield absorbed its one hit
    std::uint64_t reserved2{0};           // not used by any system
    bool knockbackBoost{false};           // knock-back boost active
    float knockbackTimer{0.0f};           // seconds left
    bool dashed{false};                   // one-shot: a dash was used (the particle pass shows and clears it)
    bool sprung{false};                   // one-shot: a spring was used (likewise)
    bool swapPending{false};              // a position swap is under way
    float swapTimer{0.0f};                // seconds until the swap
    std::uint64_t swapTargetId{0};        // entity id to swap places with
};
