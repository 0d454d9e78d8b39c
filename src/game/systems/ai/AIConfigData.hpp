#pragma once
// The computer opponents' difficulty: the level, the tuning values derived from it and the
// player's offline results. Its 128 bytes are the file format of "ai_config.dat" (little-endian,
// IEEE single precision, no header): fields must never move. Fields named reservedNN (NN is the
// byte offset) are written with their values for the level and read by nothing.
#include <cstddef>
#include <cstdint>

#include "save/Serializable.hpp"

struct AIConfigData : Serializable<AIConfigData> {
    float steerParam0{0.5f};            // AI_CMP::steerParam of kind 0
    float steerTime0{0.6f};             // AI_CMP::steerTimeConstant of kind 0, seconds
    float perceptionInterval0{0.05f};   // AI_CMP::perceptionInterval of kind 0, seconds
    float steerParam1{2.0f};            // the same for kind 1
    float steerTime1{0.15f};
    float perceptionInterval1{0.1f};
    float chargeDistance{15.0f};        // distances and angle of the distance-based behaviour switch
    float chargeAngle{0.7f};            // radians
    float reserved32{0.3f};
    float reserved36{2.5f};
    float disengageDistance{8.0f};
    float arrivalDistance{5.0f};
    float evadeDistance{10.0f};
    float reengageDistance{22.0f};
    float reserved56{1.2f};
    float reserved60{1.1f};
    float reserved64{1.2f};
    float reserved68{1.1f};
    float reserved72{0.15f};
    float reserved76{1.5f};
    float reserved80{1.0f};
    float reserved84{1.2f};
    float reserved88{1.5f};
    float reserved92{0.8f};
    float reserved96{1.2f};
    float reserved100{0.5f};
    float reserved104{0.001f};          // kept by result reports, reset by a level change
    std::int32_t wins{0};               // offline matches the player won
    std::int32_t losses{0};             // offline matches the player lost
    float level{1.0f};                  // difficulty level L: 0.5 to 3 in normal use; the AI's skill is L / 3
    std::int32_t gamesPlayed{0};        // offline matches reported
    float lastReportedLevel{0.0f};      // L after a result report; 0 after a reset or a level change

    static constexpr float MIN_LEVEL = 0.5f;
    static constexpr float MAX_LEVEL = 3.0f;

    // A level that can steer: L itself when it is a positive finite number whose tuning values are
    // all finite, else L clamped into [MIN_LEVEL, MAX_LEVEL] (1 when L is not a number).
    static float steerableLevel(float L);

    // Writes every tuning value for level L (offsets 0 to 100) and the level itself (offset 116);
    // offset 104 and the statistics are left as they are.
    void setTuningFromLevel(float L);
};

static_assert(sizeof(AIConfigData) == 128, "ai_config.dat holds exactly 128 bytes");
static_assert(offsetof(AIConfigData, reserved104) == 104 && offsetof(AIConfigData, wins) == 108 &&
                  offsetof(AIConfigData, level) == 116 && offsetof(AIConfigData, lastReportedLevel) == 124,
              "ai_config.dat layout");
