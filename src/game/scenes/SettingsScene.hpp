#pragma once
#include <array>
#include <string>
#include <string_view>

#include "scenes/ChangeRequestingScene.hpp"
#include "scenes/OptionMenuInput.hpp"

// The settings overlay: the four mixer volumes, the camera's vertical inversion, the window mode
// and (opened from the menus only) the computer opponents' difficulty, as rows of text over
// whatever opened it (the main menu, or the pause over a frozen match).
//
// It reads the option screens' input convention with held keys that repeat; confirming a value
// row enters editing, where only the side keys act and ENTER, SPACE, ESC or a click leave it.
// Values live for the run in the settings' own variables (below), except the camera inversion
// (CameraConfig) and the difficulty (the AI's file). It plays no sound and owns no entity store.
// Layout is authored for a screen 720 pixels high; rows scroll under the title.
class SettingsScene : public ChangeRequestingScene {
public:
    enum WindowMode : int { WINDOWED = 0, FULLSCREEN = 1, BORDERLESS = 2 };
    enum Row : int { BACK = 0, MUSIC, VOICE, SFX, MENU, INVERT_Y, WINDOW_MODE, DIFFICULTY, ROW_COUNT };

    // Where the settings return: the opener writes its own type here first (main menu 2, pause 7).
    static inline SceneType previousScene{SceneType::MAIN_MENU};

    static constexpr std::array<std::string_view, ROW_COUNT> rowLabels{
        "Volver", "Música", "Voz", "Efectos", "Menú", "Cámara invertida (Eje Y)", "Modo de Ventana", "Dificultad IA"};
    static constexpr std::array<std::string_view, 3> windowModeNames{"Ventana", "Pantalla Completa", "Sin Bordes"};
    static constexpr std::string_view titleText = "AJUSTES";
    static constexpr float keyRepeatSeconds = 0.15f;        // held keys: rows, volumes, difficulty
    static constexpr float windowModeRepeatSeconds = 0.2f;  // a window-mode switch takes longer

    SettingsScene();

    void onEnter() override;
    void onExit() override; // hides the cursor when going back to a match
    void update() override;
    void draw() const override;
    SceneType getSceneType() const override { return SceneType::SETTINGS; }
    // Its rows run down the whole screen: a match under it shows without its heads-up display.
    HudDetail hudUnder() const override { return HudDetail::None; }

    // The difficulty row exists only when the settings were opened from the title or the main
    // menu: from a match it would change the opponents under way.
    static bool difficultyRowShown();
    int rowCount() const { return difficultyRowShown() ? ROW_COUNT : DIFFICULTY; }
    float maxScroll() const; // layout units: the last row at the bottom of the view

    int getSelectedIndex() const { return input.selectedIndex(); }
    bool isEditing() const { return editing; }
    bool isConfirmPressed() const { return input.confirmPressed(); }
    float getScrollOffset() const { return scrollOffset; }
    float getScrollTarget() const { return scrollTarget; }
    int volume(Row row) const; // rows MUSIC to MENU, 0 to 10
    WindowMode getWindowMode() const { return windowMode; }
    float getAIDifficulty() const { return aiDifficulty; }
    bool getInvertY() const { return invertY; }

private:
    void handleInput();
    void editRow(const IInputManager& keys);
    void carryOut(int row);
    void keepInView();
    void stepVolume(Row row, int step);
    void stepWindowMode(int step);
    void stepDifficulty(float step);
    std::string valueText(int row) const;
    std::string editText(int row) const;
    // Text in row style at layout position (x, y); selected rows larger in yellow, with markers.
    void drawOption(std::string_view text, int x, int y, bool selected, bool pressed) const;
    void drawCheckbox(int x, int y, bool ticked, bool selected, bool pressed) const;
    int& volumeOf(Row row);
    static float screenScale();

    bool invertY{false};
    WindowMode windowMode;
    bool editingWindowMode{false}; // with editing, on the window-mode row
    int musicVolume, voiceVolume, sfxVolume, menuVolume;
    float aiDifficulty{1.0f};
    bool editing{false}; // the highlighted row's value is being changed
    float scrollOffset{0.0f}, scrollTarget{0.0f}; // layout units
    OptionMenuInput input;
};

// What the settings remember for the run (never saved): the volumes in tenths, the window mode
// last chosen and the row highlighted last.
extern int g_musicVolume;
extern int g_voiceVolume;
extern int g_sfxVolume;
extern int g_menuVolume;
extern SettingsScene::WindowMode g_currentWindowMode;
extern int g_lastSettingsOption;
