/*
 * Runs the settings overlay. Each frame, update() feeds input to OptionMenuInput: the player
 * either moves between rows and acts on a confirmed one, or, while a row is being edited, steps
 * its value with held side keys until a leave key. Volumes and the window mode are mirrored into
 * the g_ variables so the next SettingsScene starts from them; the inversion goes to CameraConfig
 * and the difficulty to IAIDifficulty at once. Rows sit at fixed layout positions scaled by
 * LayoutScale. The wheel or keyboard sets scrollTarget, scrollOffset eases toward it, and both
 * draw() and the hit bands read scrollOffset.
 */
#include "scenes/SettingsScene.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <vector>

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"
#include "input/IInputManager.hpp"
#include "systems/CameraConfig.hpp"
#include "systems/SoundSYS.hpp"
#include "systems/ai/IAIDifficulty.hpp"

// Volumes run from 0 to 10 and reach the mixer as tenths, so 5 is a bus volume of 0.5; each new
// SettingsScene copies these four into its members.
int g_musicVolume = 5;
int g_voiceVolume = 5;
int g_sfxVolume = 5;
int g_menuVolume = 5;
SettingsScene::WindowMode g_currentWindowMode = SettingsScene::FULLSCREEN;
// Written on every navigating frame from the selection and read back by onEnter on the next visit.
int g_lastSettingsOption = 0;

namespace {

// Rows are laid out 100 layout units apart from 160, just below the title, labels at x 100 and
// values at x 500. The view shows rows from FIRST_ROW_IN_VIEW to LAST_ROW_IN_VIEW (tops, layout
// units) and clips anything above CLIP_TOP, where the title ends.
constexpr int ROW_TOP = 160;
constexpr int FIRST_ROW_IN_VIEW = ROW_TOP;
constexpr int LAST_ROW_IN_VIEW = 660;
constexpr int CLIP_TOP = 130;
constexpr int ROW_PITCH = 100;
constexpr int LABEL_X = 100;
constexpr int VALUE_X = 500;
constexpr float MIN_DIFFICULTY = 0.5f;
constexpr float MAX_DIFFICULTY = 3.0f;

// Layout-unit top of a row: row 7, the difficulty, sits at 160 + 700 = 860, below
// LAST_ROW_IN_VIEW, which is why the list scrolls.
int rowY(int row) { return ROW_TOP + ROW_PITCH * row; }

// Any row other than MUSIC, VOICE and SFX maps to the menu bus; onEnter and stepVolume pass only
// volume rows.
const std::string& busOf(SettingsScene::Row row) {
    switch (row) {
    case SettingsScene::MUSIC: return SoundSYS::busPath(SoundSYS::BUS_MUSIC);
    case SettingsScene::VOICE: return SoundSYS::busPath(SoundSYS::BUS_VOICE);
    case SettingsScene::SFX: return SoundSYS::busPath(SoundSYS::BUS_SFX);
    default: return SoundSYS::busPath(SoundSYS::BUS_MENU);
    }
}

// Relies on the Row order: MUSIC to MENU are the consecutive values 1 to 4.
bool isVolumeRow(int row) { return row >= SettingsScene::MUSIC && row <= SettingsScene::MENU; }

// Each case calls toggleFullscreen only when the current fullscreen state differs from the one
// wanted; FULLSCREEN leaves the borderless flag untouched.
void applyWindowMode(SettingsScene::WindowMode mode) {
    const IRenderer& renderer = IRenderer::instance();
    switch (mode) {
    case SettingsScene::WINDOWED:
        if (renderer.isWindowFullscreen())
            renderer.toggleFullscreen();
        renderer.setWindowBorderless(false);
        break;
    case SettingsScene::FULLSCREEN:
        if (!renderer.isWindowFullscreen())
            renderer.toggleFullscreen();
        break;
    case SettingsScene::BORDERLESS:
        if (renderer.isWindowFullscreen())
            renderer.toggleFullscreen();
        renderer.setWindowBorderless(true);
        break;
    }
}

// optionCount fixes how many rows the input walks, so it follows previousScene at construction
// time: 8 rows when opened from a menu, 7 from a match.
OptionMenuInput::Rules settingsRules(int rowCount) {
    return {.optionCount = rowCount,
            .escapeHoldsTheWait = true,
            .repeatSeconds = SettingsScene::keyRepeatSeconds,
            .hoverNeedsMovement = true};
}

// Any cursor value other than Show or Hide leaves the cursor as it is.
void showOrHideCursor(OptionMenuInput::Cursor cursor) {
    if (cursor == OptionMenuInput::Cursor::Show)
        IRenderer::instance().showCursor();
    else if (cursor == OptionMenuInput::Cursor::Hide)
        IRenderer::instance().hideCursorUncaptured();
}

} // namespace

bool SettingsScene::difficultyRowShown() {
    return previousScene == SceneType::MENU || previousScene == SceneType::MAIN_MENU;
}

float SettingsScene::screenScale() { return vexil::LayoutScale::current().s; }

// Starts from the run's remembered values, not from the mixer or the window's current state.
SettingsScene::SettingsScene()
    : ChangeRequestingScene{SceneType::SETTINGS}, windowMode{g_currentWindowMode}, musicVolume{g_musicVolume},
      voiceVolume{g_voiceVolume}, sfxVolume{g_sfxVolume}, menuVolume{g_menuVolume}, input{settingsRules(rowCount())} {}

// Writable counterpart of volume(); both send any non-volume row to menuVolume.
int& SettingsScene::volumeOf(Row row) {
    switch (row) {
    case MUSIC: return musicVolume;
    case VOICE: return voiceVolume;
    case SFX: return sfxVolume;
    default: return menuVolume;
    }
}

int SettingsScene::volume(Row row) const {
    switch (row) {
    case MUSIC: return musicVolume;
    case VOICE: return voiceVolume;
    case SFX: return sfxVolume;
    default: return menuVolume;
    }
}

void SettingsScene::onEnter() {
    input.enter();
    // The row remembered from a visit opened by the main menu may be the difficulty row, which a
    // visit from the pause has not: the highlight then starts on "Volver".
    input.select(g_lastSettingsOption < rowCount() ? g_lastSettingsOption : BACK);
    // The inversion and the difficulty are read from their owners on every entry, so the rows show
    // those owners' values, not copies kept from an earlier visit.
    invertY = CameraConfig::instance().invertY;
    editing = editingWindowMode = false;
    aiDifficulty = IAIDifficulty::instance().getCurrentDifficulty();
    // Pushes the kept volumes to the mixer; a volume of 7 becomes a bus volume of 0.7.
    for (Row row : {MUSIC, VOICE, SFX, MENU})
        SoundSYS::instance()->setBusVolume(busOf(row), static_cast<float>(volumeOf(row)) / 10.0f);
    scrollOffset = scrollTarget = 0.0f;
    keepInView(); // the remembered row may lie below the screen
    // keepInView only moves scrollTarget; copying it into scrollOffset opens the view already at
    // the remembered row instead of animating toward it.
    scrollOffset = scrollTarget;
    IRenderer::instance().showCursor();
}

void SettingsScene::onExit() {
    // Any other destination, such as a menu, keeps the cursor shown.
    if (nextScene == SceneType::GAME)
        IRenderer::instance().hideCursor();
}

void SettingsScene::update() {
    handleInput();
    // The wheel and keepInView set the target; this clamp also bounds it above by maxScroll, which
    // keepInView does not.
    scrollTarget = std::clamp(scrollTarget, 0.0f, maxScroll());
    // A tenth of a second's frame covers the whole distance; a longer one must not overshoot.
    const float follow = std::min(1.0f, 10.0f * IRenderer::instance().getFrameTime());
    // At 60 frames a second (0.0167 s), follow is about 0.167, so each frame closes a sixth of the
    // remaining distance.
    scrollOffset += (scrollTarget - scrollOffset) * follow;
}

void SettingsScene::handleInput() {
    const IInputManager& keys = IInputManager::instance();
    // The repeat clock ticks every frame, editing or not, so repeatReady() in editRow measures how
    // long keys have been held.
    input.tickRepeat(IRenderer::instance().getFrameTime());

    // While editing, no other row can be reached or confirmed: only the pointer is tracked, and
    // the side keys step the value.
    if (editing) {
        OptionMenuInput::Frame frame;
        input.trackPointer(keys, frame);
        showOrHideCursor(frame.cursor);
        editRow(keys);
        return;
    }

    const float s = screenScale();
    std::vector<std::optional<OptionMenuInput::HitBox>> bands;
    for (int row = 0; row < rowCount(); ++row) {
        // A row is hit anywhere across the screen, from 20 above its text to 60 below its top,
        // clipped or not.
        const float y = (static_cast<float>(rowY(row)) - scrollOffset) * s;
        // Bands are in screen pixels. At scale 1 with no scroll, row 1 (top 260) covers 240 to
        // 320, leaving a 20-unit gap before the next row's band.
        bands.push_back(OptionMenuInput::HitBox{std::numeric_limits<float>::lowest(), y - 20.0f * s,
                                                std::numeric_limits<float>::max(), y + 60.0f * s});
    }
    const OptionMenuInput::Frame frame =
        input.handle(keys, bands, [this](const IInputManager& wheelInput, OptionMenuInput::Frame& step) {
            const double notches = wheelInput.getMouseWheelMove();
            if (notches == 0.0)
                return;
            input.pointerTakesOver(step);
            scrollTarget = std::clamp(scrollTarget - static_cast<float>(notches) * 100.0f, 0.0f, maxScroll());
        });
    showOrHideCursor(frame.cursor);
    // Only keyboard moves pull the view to the selection; hovering leaves the scroll alone.
    if (frame.keyMoved)
        keepInView();
    // Stored every frame, so the highlight is remembered however the scene is left.
    g_lastSettingsOption = input.selectedIndex();
    // Back returns to whichever scene last wrote previousScene.
    if (frame.back)
        requestChange(previousScene);
    else if (frame.confirmed)
        carryOut(*frame.confirmed);
}

// From a menu the last row is 7, at 860, giving 860 - 660 = 200; from a match row 6 at 760 gives
// 100. The max with 0 keeps a short list from going negative.
float SettingsScene::maxScroll() const { return static_cast<float>(std::max(0, rowY(rowCount() - 1) - LAST_ROW_IN_VIEW)); }

// Keeps the selected row's top between 160 and 660 below the scrolled top: row 7 at 860 with
// target 0 moves the target to 200, and row 0 brings it back to 0. Only the lower bound is clamped
// here; update() clamps the upper one.
void SettingsScene::keepInView() {
    const float middle = static_cast<float>(rowY(input.selectedIndex()));
    if (middle - scrollTarget > static_cast<float>(LAST_ROW_IN_VIEW))
        scrollTarget = middle - static_cast<float>(LAST_ROW_IN_VIEW);
    else if (middle - scrollTarget < static_cast<float>(FIRST_ROW_IN_VIEW))
        scrollTarget = middle - static_cast<float>(FIRST_ROW_IN_VIEW);
    scrollTarget = std::max(scrollTarget, 0.0f);
}

void SettingsScene::carryOut(int row) {
    if (row >= rowCount())
        return; // never an absent row
    switch (row) {
    case BACK: requestChange(previousScene); break;
    case INVERT_Y:
        // Toggled at once and written straight to CameraConfig; this row never enters editing.
        invertY = !invertY;
        CameraConfig::instance().invertY = invertY;
        break;
    // editingWindowMode marks that the window-mode row owns the editing, which draw() checks
    // before showing that row's edit text.
    case WINDOW_MODE: editing = editingWindowMode = true; break;
    default: editing = true; break; // the volumes and the difficulty
    }
}

void SettingsScene::editRow(const IInputManager& keys) {
    const int row = input.selectedIndex();
    // Held keys, not presses: pacing comes from repeatReady() and from the repeat that each step
    // starts.
    const bool lower = keys.isKeyDown(KEY_A) || keys.isKeyDown(KEY_LEFT);
    const bool raise = keys.isKeyDown(KEY_D) || keys.isKeyDown(KEY_RIGHT);
    if (input.repeatReady()) {
        // Both directions are tested in turn: holding both acts twice.
        for (const auto& [held, step] : {std::pair{lower, -1}, std::pair{raise, +1}}) {
            if (!held)
                continue;
            OptionMenuInput::Frame frame;
            // Any side key hands control to the keys, so the cursor can be hidden during editing.
            input.keysTakeOver(frame);
            showOrHideCursor(frame.cursor);
            // Each held direction steps the value once per repeat tick; the difficulty moves a
            // tenth per step, and only when its row exists.
            if (isVolumeRow(row))
                stepVolume(static_cast<Row>(row), step);
            else if (row == WINDOW_MODE)
                stepWindowMode(step);
            else if (row == DIFFICULTY && difficultyRowShown())
                stepDifficulty(0.1f * static_cast<float>(step));
        }
        // All four are copied whether or not a step happened, so after any repeat tick on a volume
        // row the globals match the members.
        if (isVolumeRow(row)) {
            g_musicVolume = musicVolume;
            g_voiceVolume = voiceVolume;
            g_sfxVolume = sfxVolume;
            g_menuVolume = menuVolume;
        }
    }
    const bool leave = keys.isKeyDown(KEY_ENTER) || keys.isKeyDown(KEY_SPACE) || keys.isKeyDown(KEY_ESCAPE) ||
                       keys.isMouseButtonDown(MOUSE_LEFT);
    // A leave key counts only while confirmPressed() is false; editing then ends and both flags
    // clear together.
    if (leave && !input.confirmPressed()) {
        editing = editingWindowMode = false;
        input.waitForRelease(); // ESC here ends the editing only
    }
}

void SettingsScene::stepVolume(Row row, int step) {
    int& value = volumeOf(row);
    // Steps past 0 or 10 are dropped: 10 with +1 stays 10 and the mixer is not called.
    if ((step < 0 && value > 0) || (step > 0 && value < 10)) {
        value += step;
        SoundSYS::instance()->setBusVolume(busOf(row), static_cast<float>(value) / 10.0f);
    }
    input.startRepeat(keyRepeatSeconds); // also at a bound
}

void SettingsScene::stepWindowMode(int step) {
    // Adding 2 modulo 3 steps backwards: WINDOWED (0) with -1 gives BORDERLESS (2), and with +1
    // gives FULLSCREEN (1).
    windowMode = static_cast<WindowMode>((windowMode + (step < 0 ? 2 : 1)) % 3);
    applyWindowMode(windowMode);
    // Applied and remembered on every step, so the window itself changes while the row is being
    // edited.
    input.startRepeat(windowModeRepeatSeconds);
    g_currentWindowMode = windowMode;
}

void SettingsScene::stepDifficulty(float step) {
    // Steps of 0.1 accumulate in float and are clamped to 0.5 to 3.0, so 2.95 + 0.1 gives 3.0.
    aiDifficulty = std::clamp(aiDifficulty + step, MIN_DIFFICULTY, MAX_DIFFICULTY);
    // Saved on every step, even at a bound: the AI's statistics start again from this level.
    IAIDifficulty::instance().setDifficultyLevel(aiDifficulty);
    input.startRepeat(keyRepeatSeconds);
}

// Text for the value column: a volume as its number, the window mode by name, and the difficulty
// with one decimal and an x, so 1.0 gives 1.0x. BACK and INVERT_Y get an empty string.
std::string SettingsScene::valueText(int row) const {
    char text[32];
    if (isVolumeRow(row))
        std::snprintf(text, sizeof text, "%d", volume(static_cast<Row>(row)));
    else if (row == WINDOW_MODE)
        return std::string{windowModeNames[static_cast<std::size_t>(windowMode)]};
    else if (row == DIFFICULTY)
        std::snprintf(text, sizeof text, "%.1fx", static_cast<double>(aiDifficulty));
    else
        return {};
    return text;
}

// Brackets the value of the row being edited; volume 7 gives < 7 >.
std::string SettingsScene::editText(int row) const {
    if (row == DIFFICULTY) {
        char text[32];
        std::snprintf(text, sizeof text, "< %.1fx >", static_cast<double>(aiDifficulty));
        return text;
    }
    return "< " + valueText(row) + " >";
}

void SettingsScene::draw() const {
    const IRenderer& renderer = IRenderer::instance();
    const int width = renderer.getScreenWidth();
    const int height = renderer.getScreenHeight();
    const float s = screenScale();
    // A translucent black sheet over the opener's picture; alpha 200 lets the scene underneath
    // show through.
    renderer.drawRectangle(0, 0, width, height, {0, 0, 0, 200}, 0.0f);

    const int titleSize = static_cast<int>(80.0f * s);
    // The centred title at the very top lies outside the clip box, so scrolled rows never cover
    // it.
    renderer.drawText(titleText, (width - renderer.measureText(titleText, titleSize)) / 2, 0, titleSize, vexil::Red);

    // The rows scroll under the title: the clip box is in window coordinates, origin bottom left.
    renderer.beginScissorMode(0, 0, width, height - static_cast<int>(static_cast<float>(CLIP_TOP) * s));
    const int offset = static_cast<int>(scrollOffset);
    const int selected = input.selectedIndex();
    for (int row = 0; row < rowCount(); ++row) {
        // Rows are placed in layout units and scaled inside drawOption, so the scroll offset is
        // subtracted before scaling.
        const int y = rowY(row) - offset;
        const bool highlighted = selected == row;
        drawOption(rowLabels[static_cast<std::size_t>(row)], LABEL_X, y, highlighted, input.confirmPressed() && highlighted);
        // The inversion row shows a box instead of value text.
        if (row == INVERT_Y) {
            drawCheckbox(600, y + 5, invertY, highlighted, input.confirmPressed() && highlighted);
            continue;
        }
        // The window-mode row shows its edit text only with editingWindowMode, the other rows with
        // editing alone; BACK has no value column.
        const bool edited = highlighted && editing && (row != WINDOW_MODE || editingWindowMode);
        if (edited)
            renderer.drawText(editText(row), static_cast<int>(static_cast<float>(VALUE_X) * s),
                              static_cast<int>(static_cast<float>(y - 5) * s), static_cast<int>(35.0f * s), vexil::Green);
        else if (row != BACK)
            drawOption(valueText(row), VALUE_X, y, false, false);
    }
    renderer.endScissorMode();
}

void SettingsScene::drawOption(std::string_view text, int x, int y, bool selected, bool pressed) const {
    const IRenderer& renderer = IRenderer::instance();
    const float s = screenScale();
    const int base = static_cast<int>(30.0f * s);
    const int left = static_cast<int>(static_cast<float>(x) * s);
    const int top = static_cast<int>(static_cast<float>(y) * s);
    // Unselected rows use the plain 30-unit size in white, with no markers.
    if (!selected) {
        renderer.drawText(text, left, top, base, vexil::White);
        return;
    }
    // Selected text grows by 15 per cent, or shrinks to 95 per cent while pressed. At scale 1 that
    // is 34 or 28 from 30, so textTop moves up 2, or down 3 when pressed, keeping the text centred
    // on its row.
    const int size = static_cast<int>(static_cast<float>(base) * (pressed ? 0.95f : 1.15f));
    const int textTop = top - (size - base) / 2 + (pressed ? static_cast<int>(2.0f * s) : 0);
    renderer.drawText(text, left, textTop, size, vexil::Yellow);
    // While any row is being edited, the highlighted label loses its markers.
    if (editing)
        return;
    renderer.drawText(">", left - static_cast<int>(60.0f * s), textTop, size, vexil::Yellow);
    // The closing marker sits one base size past the measured width of the text.
    renderer.drawText("<", left + renderer.measureText(text, size) + base, textTop, size, vexil::Yellow);
}

// Sized like drawOption: at scale 1 the box is 30, or 34 when selected and 28 when pressed, grown
// about its centre.
void SettingsScene::drawCheckbox(int x, int y, bool ticked, bool selected, bool pressed) const {
    const IRenderer& renderer = IRenderer::instance();
    const float s = screenScale();
    const int base = static_cast<int>(30.0f * s);
    const int size = !selected ? base : pressed ? static_cast<int>(28.5f * s) : static_cast<int>(34.5f * s);
    const int grow = (size - base) / 2;
    const int left = static_cast<int>(static_cast<float>(x) * s) - grow;
    const int top = static_cast<int>(static_cast<float>(y) * s) - grow + (selected && pressed ? static_cast<int>(2.0f * s) : 0);
    // The border is 2 pixels, unscaled, and yellow when selected; a tick is drawn as an inset
    // green square.
    renderer.drawRectangle(left - 2, top - 2, size + 4, size + 4, selected ? vexil::Yellow : vexil::White, 0.0f);
    renderer.drawRectangle(left, top, size, size, {20, 20, 20, 255}, 0.0f);
    if (ticked) {
        const int inset = static_cast<int>(4.0f * s);
        renderer.drawRectangle(left + inset, top + inset, size - 2 * inset, size - 2 * inset, vexil::Green, 0.0f);
    }
}
