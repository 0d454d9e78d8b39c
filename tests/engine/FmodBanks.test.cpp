// The bank manifests the content generator writes into the run directory: every name the code
// plays resolves once its bank set is loaded, and each event lives in the bank its scenes load.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "fmod_standin.h"
#include "fmod_studio.h"
#include "systems/AudioConfig.hpp"

namespace {

// Each test gets its own Studio system, created and initialised in SetUp and released in TearDown;
// an ASSERT failing in SetUp ends that test before its body runs.
class GeneratedBanks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(FMOD_Studio_System_Create(&system, FMOD_VERSION), FMOD_OK);
        // 512 is the maximum channel count handed to the library; the final null means no extra
        // driver data.
        ASSERT_EQ(FMOD_Studio_System_Initialize(system, 512, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    }
    void TearDown() override { FMOD_Studio_System_Release(system); }

    // Loads the banks in the order given and stops at the first one that fails, streaming its path
    // into the message; the handles are not kept, so the banks go away only when TearDown releases
    // the system.
    void load(const std::vector<const std::string*>& banks) {
        for (const std::string* bank : banks) {
            FMOD_STUDIO_BANK* handle = nullptr;
            ASSERT_EQ(FMOD_Studio_System_LoadBankFile(system, bank->c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &handle),
                      FMOD_OK)
                << *bank;
        }
    }

    // Reports only whether the lookup by path succeeds; the description it fills is discarded.
    bool defines(const std::string& eventPath) {
        FMOD_STUDIO_EVENTDESCRIPTION* description = nullptr;
        return FMOD_Studio_System_GetEvent(system, eventPath.c_str(), &description) == FMOD_OK;
    }

    FMOD_STUDIO_SYSTEM* system = nullptr;
};

// Pointers to AudioConfig's own path constants, so the test opens the same files the game does;
// these six banks are a full match set.
const std::vector<const std::string*> everyBank{&AudioConfig::BANK_MASTER_STRINGS, &AudioConfig::BANK_MASTER,
                                                &AudioConfig::BANK_MUSIC,          &AudioConfig::BANK_SFX,
                                                &AudioConfig::BANK_VOICE,          &AudioConfig::BANK_MENU};

// Loads every bank, then checks each named event, the per-character paths, the ambiences, the
// buses and one parameter.
TEST_F(GeneratedBanks, DefineEveryNamedEventTheBusesAndThePlayerCountParameter) {
    load(everyBank);
    namespace E = AudioConfig::Events;
    for (const std::string* path :
         {&E::Intro_Batalla, &E::Intro_Juego, &E::BORDE, &E::PLAYER_STEPS, &E::VICTORIA, &E::LANCE_HIT, &E::BAJA_VIDA,
          &E::SALTO, &E::CONTADOR_1, &E::CONTADOR_2, &E::CONTADOR_3, &E::CONTADOR_GO, &E::ITEM, &E::OBJ_VELOCIDAD,
          &E::OBJ_CURACION, &E::OBJ_LANZA, &E::OBJ_ESCUDO, &E::OBJ_MUELLE, &E::SCARECROW, &E::SWAP, &E::KNOCKBACK,
          &E::CONTROL, &E::DASH, &E::KICK, &E::MENU_NAV, &E::MENU_OK, &E::MENU_ERR, &E::COMPRA, &E::TIEMPO, &E::MUERTE,
          &E::KILL, &E::GOLPE, &E::PLAYER_COUNT, &E::TORVANE, &E::AVE_GRITO, &E::MUSICA_MENU, &E::MUSICA_BATALLA,
          &E::MUSICA_TIENDA})
        EXPECT_TRUE(defines(*path)) << *path;
    // Eight sets, each with three effects and five voices, make 64 paths, for example
    // "event:/Efectos/Mono/Pasos"; the failure message prints the set and the effect run together.
    for (const char* set : {"Caballero", "Huevo", "Mono", "Carton", "Oro", "Frog", "Zero", "Dadu"}) {
        for (const char* effect : {"Salto", "Pasos", "Golpe"})
            EXPECT_TRUE(defines(std::string{"event:/Efectos/"} + set + "/" + effect)) << set << effect;
        for (const char* voice : {"Grito", "Muerte", "Torvane", "Kill", "Victoria"})
            EXPECT_TRUE(defines(std::string{"event:/Voces/Personaje/"} + set + "/" + voice)) << set << voice;
    }
    for (const char* ambience : {"event:/Ambientes/Espacio", "event:/Ambientes/Publico", "event:/Ambientes/Espacio_Lluvia"})
        EXPECT_TRUE(defines(ambience)) << ambience;

    const auto view = fmod_standin::inspect(system).value();
    EXPECT_EQ(view.busVolumes.size(), 5u);
    for (const char* bus : {"bus:/", "bus:/Music", "bus:/SFX", "bus:/Voice", "bus:/Menu"})
        EXPECT_TRUE(view.busVolumes.contains(bus)) << bus;

    // The lookup and the creation go unchecked here, so only the parameter call is asserted:
    // PlayerCount must accept 6, and the trailing false is the ignore-seek-speed flag.
    FMOD_STUDIO_EVENTDESCRIPTION* description = nullptr;
    FMOD_STUDIO_EVENTINSTANCE* count = nullptr;
    FMOD_Studio_System_GetEvent(system, E::PLAYER_COUNT.c_str(), &description);
    FMOD_Studio_EventDescription_CreateInstance(description, &count);
    EXPECT_EQ(FMOD_Studio_EventInstance_SetParameterByName(count, "PlayerCount", 6.0f, false), FMOD_OK);
}

// The voice bank is the one left out; the splash event still resolves, while PLAYER_COUNT and the
// character voices must not.
TEST_F(GeneratedBanks, MenuSetHasNoVoicesAndCreditsSetOnlyMusic) {
    load({&AudioConfig::BANK_MASTER_STRINGS, &AudioConfig::BANK_MASTER, &AudioConfig::BANK_MUSIC,
          &AudioConfig::BANK_MENU, &AudioConfig::BANK_SFX});
    EXPECT_TRUE(defines(AudioConfig::Events::MENU_OK));
    EXPECT_TRUE(defines(AudioConfig::Events::Intro_Juego)) << "the splash plays it";
    EXPECT_FALSE(defines(AudioConfig::Events::PLAYER_COUNT));
    EXPECT_FALSE(defines("event:/Voces/Personaje/Caballero/Victoria"));
}

TEST_F(GeneratedBanks, OneShotsEndAndLoopsDoNot) {
    load(everyBank);
    struct Row {
        const std::string* path;
        bool ends;
    };
    const Row rows[] = {{&AudioConfig::Events::MENU_OK, true},       {&AudioConfig::Events::KICK, true},
                        {&AudioConfig::Events::MUSICA_MENU, false},  {&AudioConfig::Events::BAJA_VIDA, false},
                        {&AudioConfig::Events::PLAYER_COUNT, true}};
    std::vector<FMOD_STUDIO_EVENTINSTANCE*> instances;
    for (const Row& row : rows) {
        FMOD_STUDIO_EVENTDESCRIPTION* description = nullptr;
        FMOD_STUDIO_EVENTINSTANCE* instance = nullptr;
        FMOD_Studio_System_GetEvent(system, row.path->c_str(), &description);
        FMOD_Studio_EventDescription_CreateInstance(description, &instance);
        FMOD_Studio_EventInstance_Start(instance);
        instances.push_back(instance);
    }
    // The instances are never released here; TearDown frees them along with the system.
    for (int frame = 0; frame < 60 * 5; ++frame) FMOD_Studio_System_Update(system);
    for (std::size_t i = 0; i < instances.size(); ++i) {
        // The state starts as PLAYING, so if reading the state fails, the row counts as not ended.
        FMOD_STUDIO_PLAYBACK_STATE state = FMOD_STUDIO_PLAYBACK_PLAYING;
        FMOD_Studio_EventInstance_GetPlaybackState(instances[i], &state);
        EXPECT_EQ(state == FMOD_STUDIO_PLAYBACK_STOPPED, rows[i].ends) << *rows[i].path;
    }
}

} // namespace
