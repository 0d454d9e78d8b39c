/*
 * Steps and draws AI_SYS's four live tuning values and shows the difficulty label. liveValue maps
 * a row to a reference to one AI_SYS field, so the update writes straight into the singleton and
 * the panel reads back the same values. bandOf turns the difficulty level into the word and colour
 * that the difficulty readout draws.
 */
#include "hud/AIEditor.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "hud/HudColours.hpp"
#include "input/IInputManager.hpp"
#include "systems/ai/AI_SYS.hpp"

namespace {

// Returns a reference, so += in the update changes AI_SYS itself. Rows 0 to 2 follow ROW_LABELS;
// every other row falls to charge speed.
float& liveValue(AI_SYS& ai, int row) {
    switch (row) {
    case 0: return ai.edgeDistance;
    case 1: return ai.criticalDistance;
    case 2: return ai.attackSpeed;
    default: return ai.chargeSpeed;
    }
}

struct DifficultyBand {
    const char* word;
    vexil::color colour;
};

// The bands are below 0.7, below 1.3, below 2.0, and the rest. For example, 1.0 gives NORMAL in
// yellow. A NaN fails every comparison and lands on EXTREMO.
DifficultyBand bandOf(float level) {
    if (level < 0.7f) return {"FÁCIL", {50, 220, 50, 255}};
    if (level < 1.3f) return {"NORMAL", {230, 200, 40, 255}};
    if (level < 2.0f) return {"DIFÍCIL", {230, 130, 30, 255}};
    return {"EXTREMO", {220, 50, 50, 255}};
}

} // namespace

void AIEditor::updateAIDebugMenu() {
    const IInputManager& input = IInputManager::instance();
    // Adding ROWS - 1 instead of subtracting 1 keeps the operand non-negative for %: from row 0 it
    // gives (0 + 3) % 4 = 3, the last row.
    if (input.isKeyPressed(KEY_UP) || input.isKeyPressed(KEY_W)) aiEditorRow_ = (aiEditorRow_ + ROWS - 1) % ROWS;
    if (input.isKeyPressed(KEY_DOWN) || input.isKeyPressed(KEY_S)) aiEditorRow_ = (aiEditorRow_ + 1) % ROWS;
    float direction = 0.0f;
    if (input.isKeyPressed(KEY_LEFT) || input.isKeyPressed(KEY_A)) direction = -1.0f;
    // Checked after left, so right overrides when both are pressed.
    if (input.isKeyPressed(KEY_RIGHT) || input.isKeyPressed(KEY_D)) direction = 1.0f;
    if (direction == 0.0f) return;
    // For example, on row 2 (attack speed) one press of right adds 0.1.
    liveValue(AI_SYS::instance(), aiEditorRow_) += direction * ROW_STEPS[static_cast<std::size_t>(aiEditorRow_)];
}

void AIEditor::drawAIDebugMenu(const HudFrame& frame) const {
    const IRenderer& r = frame.renderer;
    AI_SYS& ai = AI_SYS::instance();
    // Fixed pixel coordinates, not scaled by the frame's layout scale.
    r.drawRectangle(10, 100, 420, 240, {0, 0, 0, 220}, 0.0f);
    r.drawText("EDITOR IA EN VIVO (TAB para salir)", 20, 110, 20, vexil::Yellow);
    for (int row = 0; row < ROWS; ++row) {
        const bool selected = row == aiEditorRow_;
        char line[128];
        // snprintf truncates to the 128-byte buffer, so a very large value cannot overrun it.
        std::snprintf(line, sizeof line, "%s %s: %.2f", selected ? ">" : " ", ROW_LABELS[static_cast<std::size_t>(row)].data(),
                      static_cast<double>(liveValue(ai, row)));
        // The rows sit 40 pixels apart, at y = 160, 200, 240 and 280.
        r.drawText(line, 20, 160 + 40 * row, 20, selected ? vexil::Green : vexil::White);
    }
    r.drawText("Usa Flechas Arriba/Abajo y Der/Izq", 20, 315, 15, vexil::LightGray);
}

void AIEditor::drawDifficultyHUD(const HudFrame& frame) const {
    const IRenderer& r = frame.renderer;
    const float level = AI_SYS::instance().getCurrentDifficulty();
    const DifficultyBand band = bandOf(level);
    char number[64];
    // %f prints six decimals and only the first three characters are kept: 1.0 prints 1.000000 and
    // shows as NORMAL (1.0x).
    std::snprintf(number, sizeof number, "%f", static_cast<double>(level));
    const std::string text = std::string{band.word} + " (" + std::string{number}.substr(0, 3) + "x)";

    // Right-aligned: the bar is 200 authored units wide, with a fixed 20-pixel margin from the
    // right edge.
    const int bw = frame.scaled(200);
    const int x = frame.W - bw - 20;
    const int y = frame.scaled(150);
    const int size = frame.scaled(18);
    r.drawText(text, x + 2, y + 2, size, hudColours::textShadow);
    r.drawText(text, x, y, size, band.colour);

    const int by = frame.scaled(175), bh = frame.scaled(8);
    // Maps level 0.5 to an empty bar and 2.5 to a full one; level 1.0 fills (1.0 - 0.5) * 0.5 =
    // 0.25 of it.
    const float share = (level - 0.5f) * 0.5f;
    const float fill = share > 0.0f ? std::min(share, 1.0f) : 0.0f; // a level that is not a number shows an empty bar
    r.drawRectangle(x + 2, by + 2, bw, bh, {0, 0, 0, 150}, 0.0f);
    r.drawRectangle(x - 1, by - 1, bw + 2, bh + 2, vexil::Black, 0.0f);
    r.drawRectangle(x, by, bw, bh, hudColours::emptyBar, 0.0f);
    // Uses the same 200 x s base as bw, so a fill of 1 matches the frame, up to rounding.
    r.drawRectangle(x, by, static_cast<int>(200.0f * frame.s * fill), bh, band.colour, 0.0f);
}
