#pragma once
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "scenes/OptionMenuScene.hpp"

// The arena choice between the game select and the match: the five arenas as a row of picture
// cards under a large preview of the highlighted one and its name. Left/right (or A/D) and the
// pointer move the highlight; ENTER, SPACE or a click on a card confirm on release, write the
// arena into GameScene::selectedLevelIndex and start the match. ESC goes back to the main menu.
// After a join that created an online room the match is that room's; if the room is lost first,
// the screen returns to the game select instead.
class LevelScene : public OptionMenuScene {
public:
    struct LevelInfo {
        vexil::texture* cardTexture;    // owned by the resource manager
        vexil::texture* previewTexture; // the same picture, drawn large
        std::string_view name;
    };
    struct Arena {
        std::string_view image;
        std::string_view name;
    };
    static constexpr int ARENA_COUNT = 5;
    // Index i is the arena row the match builds.
    static constexpr std::array<Arena, ARENA_COUNT> arenas{{{"./assets/imgs/level1.png", "Nivel 1"},
                                                           {"./assets/imgs/level2.png", "Nivel 2"},
                                                           {"./assets/imgs/level3.png", "Nivel 3"},
                                                           {"./assets/imgs/level4.png", "Nivel 4"},
                                                           {"./assets/imgs/level5.png", "Nivel 5"}}};
    static constexpr std::string_view titlePrefix = "CAMPO DE BATALLA: ";
    static constexpr std::string_view hint = "<- -> Seleccionar mapa   ENTER Jugar   ESC Volver";
    // Online, under the title: the room the player has just created, by its number.
    static constexpr std::string_view roomLinePrefix = "Has creado la sala ";
    static constexpr std::string_view roomLineSuffix = ": los demás entran con su número";

    // Set by the game select when this visit follows a join that created an online room; the
    // next level select takes it (and with it the online path) on entry.
    static inline bool forOnlineRoom{false};

    LevelScene();

    void onEnter() override;
    // The room stays alive while its creator chooses: the server and the client drop a
    // connection that is silent for long. A room lost meanwhile takes the screen back to the game
    // select, which says why.
    void update() override;
    void draw() const override;
    SceneType getSceneType() const override { return SceneType::LEVEL; }

    // Card i as drawn this frame (highlighted larger and lifted): the pointer hovers exactly what
    // the player sees. A card without a picture hovers as its whole square slot.
    std::optional<OptionMenuInput::HitBox> hitBox(int index) const override;
    const std::vector<LevelInfo>& levels() const { return levels_; }
    bool online() const { return online_; }

private:
    struct CardPlacement {
        int x, y, width, height; // the picture
        float scale;
    };

    std::vector<vexil::texture*> loadOptionTextures() override;
    void carryOut(int option) override;
    void goBack() override;
    void leaveLostRoom();
    CardPlacement placeCard(int index) const;
    void drawTitle() const;
    void drawRoomLine() const;
    void drawPreview() const;
    void drawCards() const;
    void drawHint() const;

    std::vector<LevelInfo> levels_;
    bool online_{false};
};
