#pragma once
// The live AI editor, a tuning panel over the match that steps the AI's four live behaviour
// values while the match runs, and the difficulty label of offline matches. The values are
// AI_SYS's own: a change acts at once and lasts until the AI sets them again from the
// difficulty level (next offline match or level change). Nothing is saved.

#include <array>
#include <cstdint>
#include <string_view>

#include "hud/HudFrame.hpp"

class AIEditor {
public:
    static constexpr int ROWS = 4;
    // Labels of the rows: edge distance, critical distance, attack speed, charge speed.
    static constexpr std::array<std::string_view, ROWS> ROW_LABELS{"Distancia Abismo", "Distancia Crítica", "Velocidad Ataque",
                                                                    "Velocidad Carga"};
    // What one press of right adds to each row's value (left takes it away).
    static constexpr std::array<float, ROWS> ROW_STEPS{1.0f, 0.5f, 0.1f, 0.1f};

    // One frame of the open editor, from this frame's key presses: up/W and down/S move the
    // selected row (wrapping), right/D and left/A step its value (right wins when both are
    // pressed). No limits: values may go negative.
    void updateAIDebugMenu();
    // The panel at the top left, in fixed pixels: title, the four rows with the selected one
    // marked and green, and the key hint.
    void drawAIDebugMenu(const HudFrame& frame) const;
    // The AI's difficulty level as a word, "(1.0x)" and a bar, right side, below the item slot.
    void drawDifficultyHUD(const HudFrame& frame) const;

    std::int32_t aiEditorRow() const { return aiEditorRow_; } // the selected row, 0 to 3

private:
    std::int32_t aiEditorRow_{0};
};
