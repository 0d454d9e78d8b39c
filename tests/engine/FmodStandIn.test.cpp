// The stand-in audio library through its flat interface: virtual clock, handle safety,
// refusals with error codes, and the read-only view.
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include "fmod_errors.h"
#include "fmod_standin.h"
#include "fmod_studio.h"

namespace {

// The paths are relative, so the tests rely on the working directory holding assets/fmod/Desktop;
// the event and bus paths used below must be defined by these banks.
const char* const masterBank = "./assets/fmod/Desktop/Master.bank";
const char* const musicBank = "./assets/fmod/Desktop/Music.bank";
const char* const sfxBank = "./assets/fmod/Desktop/SFX.bank";
const char* const voiceBank = "./assets/fmod/Desktop/Voice.bank";

// One initialised Studio system, released at the end of the test.
class StandIn : public ::testing::Test {
protected:
    // An ASSERT in SetUp stops the test before its body runs, so no test works on a system that
    // was created but not initialised; 512 is the channel-count argument of the Studio API.
    void SetUp() override {
        ASSERT_EQ(FMOD_Studio_System_Create(&system, FMOD_VERSION), FMOD_OK);
        ASSERT_EQ(FMOD_Studio_System_Initialize(system, 512, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    }
    // TearDown also runs after a failed assertion; tests that release the system themselves use a
    // plain TEST instead of this fixture.
    void TearDown() override { FMOD_Studio_System_Release(system); }

    // Uses EXPECT rather than ASSERT, so a failed load is recorded with its path and the test goes
    // on with whatever handle the call left.
    FMOD_STUDIO_BANK* load(const char* path) {
        FMOD_STUDIO_BANK* bank = nullptr;
        EXPECT_EQ(FMOD_Studio_System_LoadBankFile(system, path, FMOD_STUDIO_LOAD_BANK_NORMAL, &bank), FMOD_OK) << path;
        return bank;
    }

    // Both steps are EXPECTs, so when the lookup fails the test continues and CreateInstance
    // receives the description the failed lookup left behind.
    FMOD_STUDIO_EVENTINSTANCE* create(const char* eventPath) {
        FMOD_STUDIO_EVENTDESCRIPTION* description = nullptr;
        EXPECT_EQ(FMOD_Studio_System_GetEvent(system, eventPath, &description), FMOD_OK) << eventPath;
        FMOD_STUDIO_EVENTINSTANCE* instance = nullptr;
        EXPECT_EQ(FMOD_Studio_EventDescription_CreateInstance(description, &instance), FMOD_OK);
        return instance;
    }

    // Each Update advances the virtual clock by secondsPerUpdate, as the clock check at the end of
    // the first test relies on; an ASSERT inside a void helper returns only from the helper, not
    // from the test.
    void updates(int count) {
        for (int i = 0; i < count; ++i) ASSERT_EQ(FMOD_Studio_System_Update(system), FMOD_OK);
    }

    // The result starts as PLAYING so that a STOPPED reading must have been written by the call;
    // the return code is ignored, and an invalid handle still reads STOPPED because the call
    // writes that value on failure.
    static FMOD_STUDIO_PLAYBACK_STATE state(FMOD_STUDIO_EVENTINSTANCE* instance) {
        FMOD_STUDIO_PLAYBACK_STATE result = FMOD_STUDIO_PLAYBACK_PLAYING;
        FMOD_Studio_EventInstance_GetPlaybackState(instance, &result);
        return result;
    }

    // Rounds down to the number of whole updates that fit in the given seconds, so the count never
    // overshoots an event's length; the tests step past the end themselves.
    static int updatesFor(double seconds) { return static_cast<int>(std::floor(seconds / fmod_standin::secondsPerUpdate)); }

    // `value()` throws `std::bad_optional_access` when `inspect` returns nothing, which it does
    // for a released or null system.
    fmod_standin::SystemView view() const { return fmod_standin::inspect(system).value(); }

    FMOD_STUDIO_SYSTEM* system = nullptr;
};

// A manifest written to a temporary file for the length of a test.
class ManifestFile {
public:
    explicit ManifestFile(const std::string& text)
        : path_{std::filesystem::temp_directory_path() /
                ("torvane-standin-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(counter_++) + ".bank")} {
        std::ofstream{path_} << text;
    }
    ~ManifestFile() { std::filesystem::remove(path_); }
    std::string path() const { return path_.string(); }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

// After `updatesFor(0.8)` updates in total the clock has not passed 0.8 s, so the event is still
// playing; three more carry it past its length. The clock then reads exactly n + 3 steps, because
// nothing else advanced it.
TEST_F(StandIn, FiniteEventPlaysItsLengthOnTheVirtualClock) {
    load(sfxBank);
    FMOD_STUDIO_EVENTINSTANCE* beat = create("event:/Efectos/Contador_1"); // 0.8 s
    EXPECT_EQ(state(beat), FMOD_STUDIO_PLAYBACK_STOPPED) << "a new instance is stopped until started";

    ASSERT_EQ(FMOD_Studio_EventInstance_Start(beat), FMOD_OK);
    EXPECT_EQ(state(beat), FMOD_STUDIO_PLAYBACK_STARTING) << "a started instance never reads stopped in the same update";
    updates(1);
    EXPECT_EQ(state(beat), FMOD_STUDIO_PLAYBACK_PLAYING);
    updates(updatesFor(0.8) - 1);
    EXPECT_EQ(state(beat), FMOD_STUDIO_PLAYBACK_PLAYING) << "still short of its length";
    updates(3);
    EXPECT_EQ(state(beat), FMOD_STUDIO_PLAYBACK_STOPPED);
    EXPECT_NEAR(view().clockSeconds, (updatesFor(0.8) + 3) * fmod_standin::secondsPerUpdate, 1e-9);
}

// The paused instance is started and updated once before pausing, yet reads 0 played seconds, so
// the update that moves STARTING to PLAYING adds no played time. The music gets 3 × updatesFor(60)
// + 1 updates, and 179 leaves room for the rounding down.
TEST_F(StandIn, LoopNeverEndsAndPausedInstanceDoesNotAdvance) {
    load(musicBank);
    FMOD_STUDIO_EVENTINSTANCE* music = create("event:/Musica/Menu"); // loop of 60 s
    FMOD_STUDIO_EVENTINSTANCE* paused = create("event:/Musica/Batalla");
    FMOD_Studio_EventInstance_Start(music);
    FMOD_Studio_EventInstance_Start(paused);
    updates(1);
    ASSERT_EQ(FMOD_Studio_EventInstance_SetPaused(paused, true), FMOD_OK);
    updates(updatesFor(60.0) * 3);

    EXPECT_EQ(state(music), FMOD_STUDIO_PLAYBACK_PLAYING);
    // Instances are listed in creation order, so index 0 is the music and index 1 is the paused
    // one.
    const auto instances = view().instances;
    ASSERT_EQ(instances.size(), 2u);
    EXPECT_GT(instances[0].playedSeconds, 179.0);
    EXPECT_TRUE(instances[1].paused);
    EXPECT_EQ(instances[1].playedSeconds, 0.0);
}

// An immediate stop takes effect inside the call, while a stop that allows fadeout reads STOPPING
// until the next update.
TEST_F(StandIn, StopIsImmediateOrPassesThroughStopping) {
    load(musicBank);
    FMOD_STUDIO_EVENTINSTANCE* immediate = create("event:/Musica/Menu");
    FMOD_STUDIO_EVENTINSTANCE* faded = create("event:/Musica/Tienda");
    FMOD_Studio_EventInstance_Start(immediate);
    FMOD_Studio_EventInstance_Start(faded);
    updates(2);

    ASSERT_EQ(FMOD_Studio_EventInstance_Stop(immediate, FMOD_STUDIO_STOP_IMMEDIATE), FMOD_OK);
    ASSERT_EQ(FMOD_Studio_EventInstance_Stop(faded, FMOD_STUDIO_STOP_ALLOWFADEOUT), FMOD_OK);
    EXPECT_EQ(state(immediate), FMOD_STUDIO_PLAYBACK_STOPPED);
    EXPECT_EQ(state(faded), FMOD_STUDIO_PLAYBACK_STOPPING);
    updates(1);
    EXPECT_EQ(state(faded), FMOD_STUDIO_PLAYBACK_STOPPED);
    // A mode outside the stop modes is refused even on an instance that has already stopped.
    EXPECT_EQ(FMOD_Studio_EventInstance_Stop(faded, static_cast<FMOD_STUDIO_STOP_MODE>(7)), FMOD_ERR_INVALID_PARAM);
}

// Release invalidates the handle at once, but a fading instance stays in the view, marked
// released, until the next update finishes the fade and frees it.
TEST_F(StandIn, ReleasedInstanceIsRefusedAndFreedOnceStopped) {
    load(musicBank);
    FMOD_STUDIO_EVENTINSTANCE* fading = create("event:/Musica/Menu");
    FMOD_Studio_EventInstance_Start(fading);
    updates(1);
    FMOD_Studio_EventInstance_Stop(fading, FMOD_STUDIO_STOP_ALLOWFADEOUT);
    ASSERT_EQ(FMOD_Studio_EventInstance_Release(fading), FMOD_OK);

    EXPECT_EQ(FMOD_Studio_EventInstance_Start(fading), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_Studio_EventInstance_Release(fading), FMOD_ERR_INVALID_HANDLE);
    ASSERT_EQ(view().instances.size(), 1u) << "a released instance fades out before it is freed";
    EXPECT_TRUE(view().instances[0].released);
    updates(1);
    EXPECT_TRUE(view().instances.empty());

    FMOD_STUDIO_EVENTINSTANCE* reused = create("event:/Musica/Menu");
    // The handle carries a generation as well as a slot, so the old handle stays refused even
    // after its slot is reused.
    EXPECT_NE(reused, fading) << "a new instance in the same slot gets a new generation";
    EXPECT_EQ(FMOD_Studio_EventInstance_SetPaused(fading, false), FMOD_ERR_INVALID_HANDLE);
}

// Unloading a bank invalidates every instance, description and bus that came from it, and its
// instances leave the view at once with no fade. A second unload of the same handle is refused,
// and the bank's path becomes free to load again.
TEST_F(StandIn, UnloadedBankInvalidatesItsInstancesDescriptionsAndBuses) {
    FMOD_STUDIO_BANK* master = load(masterBank);
    FMOD_STUDIO_BANK* sfx = load(sfxBank);
    FMOD_STUDIO_EVENTINSTANCE* playing = create("event:/Efectos/Item");
    FMOD_Studio_EventInstance_Start(playing);
    FMOD_STUDIO_EVENTDESCRIPTION* description = nullptr;
    FMOD_Studio_System_GetEvent(system, "event:/Efectos/Item", &description);
    FMOD_STUDIO_BUS* bus = nullptr;
    ASSERT_EQ(FMOD_Studio_System_GetBus(system, "bus:/SFX", &bus), FMOD_OK);

    ASSERT_EQ(FMOD_Studio_Bank_Unload(sfx), FMOD_OK);
    ASSERT_EQ(FMOD_Studio_Bank_Unload(master), FMOD_OK);

    FMOD_STUDIO_PLAYBACK_STATE stateOfGone = FMOD_STUDIO_PLAYBACK_PLAYING;
    EXPECT_EQ(FMOD_Studio_EventInstance_GetPlaybackState(playing, &stateOfGone), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(stateOfGone, FMOD_STUDIO_PLAYBACK_STOPPED) << "an invalid handle reads stopped";
    EXPECT_EQ(FMOD_Studio_EventInstance_SetPaused(playing, true), FMOD_ERR_INVALID_HANDLE);
    FMOD_STUDIO_EVENTINSTANCE* none = nullptr;
    EXPECT_EQ(FMOD_Studio_EventDescription_CreateInstance(description, &none), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(FMOD_Studio_Bus_SetVolume(bus, 0.5f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(FMOD_Studio_System_GetEvent(system, "event:/Efectos/Item", &description), FMOD_ERR_EVENT_NOTFOUND);
    EXPECT_EQ(FMOD_Studio_Bank_Unload(sfx), FMOD_ERR_INVALID_HANDLE);
    EXPECT_TRUE(view().instances.empty());

    load(sfxBank); // and the bank loads again under its path
    EXPECT_EQ(FMOD_Studio_System_GetEvent(system, "event:/Efectos/Item", &description), FMOD_OK);
}

// Exercises the required order Create, then Initialize, then use. Loading or updating before
// Initialize gives STUDIO_UNINITIALIZED, and a second Initialize gives INITIALIZED.
TEST(StandInSystem, ReleasedNullAndUninitialisedSystemsGiveErrors) {
    FMOD_STUDIO_SYSTEM* system = nullptr;
    ASSERT_EQ(FMOD_Studio_System_Create(&system, FMOD_VERSION), FMOD_OK);
    FMOD_STUDIO_BANK* bank = nullptr;
    EXPECT_EQ(FMOD_Studio_System_LoadBankFile(system, sfxBank, FMOD_STUDIO_LOAD_BANK_NORMAL, &bank),
              FMOD_ERR_STUDIO_UNINITIALIZED);
    EXPECT_EQ(FMOD_Studio_System_Update(system), FMOD_ERR_STUDIO_UNINITIALIZED);
    ASSERT_EQ(FMOD_Studio_System_Initialize(system, 512, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(FMOD_Studio_System_Initialize(system, 512, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr),
              FMOD_ERR_INITIALIZED);
    ASSERT_EQ(FMOD_Studio_System_LoadBankFile(system, sfxBank, FMOD_STUDIO_LOAD_BANK_NORMAL, &bank), FMOD_OK);
    ASSERT_EQ(FMOD_Studio_System_Release(system), FMOD_OK);

    // The same checks run on the released pointer and on null; each must return INVALID_HANDLE and
    // `inspect` must return nothing.
    for (FMOD_STUDIO_SYSTEM* gone : {system, static_cast<FMOD_STUDIO_SYSTEM*>(nullptr)}) {
        FMOD_STUDIO_EVENTDESCRIPTION* description = nullptr;
        FMOD_STUDIO_BUS* bus = nullptr;
        // The listener is all zeros because only the handle check is under test.
        const FMOD_3D_ATTRIBUTES listener{};
        EXPECT_EQ(FMOD_Studio_System_Update(gone), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Studio_System_GetEvent(gone, "event:/Efectos/Item", &description), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Studio_System_GetBus(gone, "bus:/", &bus), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Studio_System_SetListenerAttributes(gone, 0, &listener, nullptr), FMOD_ERR_INVALID_HANDLE);
        EXPECT_EQ(FMOD_Studio_System_Release(gone), FMOD_ERR_INVALID_HANDLE);
        EXPECT_FALSE(fmod_standin::inspect(gone).has_value());
    }
    // The bank was loaded on the released system, so releasing the system invalidated it too.
    EXPECT_EQ(FMOD_Studio_Bank_LoadSampleData(bank), FMOD_ERR_INVALID_HANDLE) << "banks die with their system";
    // A version other than FMOD_VERSION is refused, and the out pointer is cleared to null.
    EXPECT_EQ(FMOD_Studio_System_Create(&system, 0x00010000u), FMOD_ERR_HEADER_MISMATCH);
    EXPECT_EQ(system, nullptr);
}

// `failNextInitialize` injects a one-shot result: the first Initialize returns it and leaves the
// system uninitialised, and the next call succeeds normally.
TEST(StandInSystem, InitializeCanBeMadeToFailOnce) {
    FMOD_STUDIO_SYSTEM* system = nullptr;
    ASSERT_EQ(FMOD_Studio_System_Create(&system, FMOD_VERSION), FMOD_OK);
    fmod_standin::failNextInitialize(FMOD_ERR_OUTPUT_INIT);
    EXPECT_EQ(FMOD_Studio_System_Initialize(system, 512, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr),
              FMOD_ERR_OUTPUT_INIT);
    // `inspect` works on a system that has been created but not initialised.
    EXPECT_FALSE(fmod_standin::inspect(system)->initialized);
    EXPECT_EQ(FMOD_Studio_System_Initialize(system, 512, FMOD_STUDIO_INIT_NORMAL, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    FMOD_Studio_System_Release(system);
}

TEST_F(StandIn, RefusesUnknownEventsBusesAndParameters) {
    load(masterBank);
    load(voiceBank);
    // The out pointer is preset to a non-null value so the check below proves that a failed call
    // clears it.
    FMOD_STUDIO_EVENTDESCRIPTION* description = reinterpret_cast<FMOD_STUDIO_EVENTDESCRIPTION*>(0x1);
    EXPECT_EQ(FMOD_Studio_System_GetEvent(system, "event:/No/Existe", &description), FMOD_ERR_EVENT_NOTFOUND);
    EXPECT_EQ(description, nullptr) << "a failed call clears its out handle";
    FMOD_STUDIO_BUS* bus = nullptr;
    // An unknown bus path gives EVENT_NOTFOUND, like an unknown event, while a null path gives
    // INVALID_PARAM.
    EXPECT_EQ(FMOD_Studio_System_GetBus(system, "bus:/Ambiente", &bus), FMOD_ERR_EVENT_NOTFOUND);
    EXPECT_EQ(FMOD_Studio_System_GetBus(system, nullptr, &bus), FMOD_ERR_INVALID_PARAM);

    FMOD_STUDIO_EVENTINSTANCE* count = create("event:/Voces/Comentarista/PlayerCount");
    FMOD_STUDIO_EVENTINSTANCE* kill = create("event:/Voces/Personaje/Kill");
    EXPECT_EQ(FMOD_Studio_EventInstance_SetParameterByName(count, "PlayerCount", 4.0f, false), FMOD_OK);
    EXPECT_EQ(FMOD_Studio_EventInstance_SetParameterByName(kill, "PlayerCount", 4.0f, false), FMOD_ERR_EVENT_NOTFOUND)
        << "a parameter the event does not declare";
    // NaN is refused with INVALID_FLOAT, and the value set earlier, 4, is kept.
    EXPECT_EQ(FMOD_Studio_EventInstance_SetParameterByName(count, "PlayerCount", NAN, false), FMOD_ERR_INVALID_FLOAT);
    EXPECT_EQ(view().instances[0].parameters.at("PlayerCount"), 4.0f);
    EXPECT_EQ(FMOD_Studio_EventInstance_SetParameterByName(count, "PlayerCount", 99.0f, false), FMOD_OK);
    EXPECT_EQ(view().instances[0].parameters.at("PlayerCount"), 16.0f) << "clamped to the declared range";
}

TEST_F(StandIn, ViewShowsBusVolumesListenerAndInstanceAttributes) {
    load(masterBank);
    load(sfxBank);
    // After loading Master and SFX, the view lists five buses, each at volume 1.
    EXPECT_EQ(view().busVolumes, (std::map<std::string, float>{
                                     {"bus:/", 1.0f}, {"bus:/Menu", 1.0f}, {"bus:/Music", 1.0f},
                                     {"bus:/SFX", 1.0f}, {"bus:/Voice", 1.0f}}));
    FMOD_STUDIO_BUS* music = nullptr;
    FMOD_STUDIO_BUS* master = nullptr;
    FMOD_Studio_System_GetBus(system, "bus:/Music", &music);
    FMOD_Studio_System_GetBus(system, "bus:/", &master);
    ASSERT_EQ(FMOD_Studio_Bus_SetVolume(music, 0.3f), FMOD_OK);
    ASSERT_EQ(FMOD_Studio_Bus_SetVolume(master, 0.5f), FMOD_OK);
    // A negative volume is refused, and the bus keeps the 0.3 set above.
    EXPECT_EQ(FMOD_Studio_Bus_SetVolume(music, -1.0f), FMOD_ERR_INVALID_PARAM);
    float volume = 0.0f;
    float finalVolume = 0.0f;
    ASSERT_EQ(FMOD_Studio_Bus_GetVolume(music, &volume, &finalVolume), FMOD_OK);
    EXPECT_FLOAT_EQ(volume, 0.3f);
    // The final volume takes in the volume of bus:/ as well: 0.3 on bus:/Music times 0.5 on bus:/
    // gives 0.15. The view's busVolumes shows only the bus's own 0.3.
    EXPECT_FLOAT_EQ(finalVolume, 0.15f);
    EXPECT_FLOAT_EQ(view().busVolumes.at("bus:/Music"), 0.3f);

    // The fields are position, velocity, forward and up, in the order of FMOD_3D_ATTRIBUTES.
    const FMOD_3D_ATTRIBUTES listener{{1, 2, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    ASSERT_EQ(FMOD_Studio_System_SetListenerAttributes(system, 0, &listener, nullptr), FMOD_OK);
    // Only listener index 0 is accepted here.
    EXPECT_EQ(FMOD_Studio_System_SetListenerAttributes(system, 1, &listener, nullptr), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(view().listener->position.y, 2.0f);

    FMOD_STUDIO_EVENTINSTANCE* kick = create("event:/Efectos/Items/Kick");
    FMOD_3D_ATTRIBUTES placed{{5, 6, 7}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    // 3D attributes are kept and shown even on an instance that has never been started.
    ASSERT_EQ(FMOD_Studio_EventInstance_Set3DAttributes(kick, &placed), FMOD_OK);
    const fmod_standin::InstanceView seen = view().instances.at(0);
    EXPECT_EQ(seen.eventPath, "event:/Efectos/Items/Kick");
    EXPECT_EQ(seen.state, FMOD_STUDIO_PLAYBACK_STOPPED);
    EXPECT_EQ(seen.attributes->position.z, 7.0f);
}

// The manifest grammar, as these cases show: a format line first, then a bank line, then `bus` and
// `event <path> <length> <once|loop> <bus> [param <name> <min> <max>]` lines. A loop needs a
// nonzero length and a parameter needs min ≤ max. Format 2 must end with an `end` line and have
// nothing after it.
TEST_F(StandIn, RefusesMissingMalformedAndDuplicateBanks) {
    struct Case {
        const char* name;
        std::string text;
        FMOD_RESULT expected;
    };
    const std::string header = "# stand-in sound bank manifest, format 1\n";
    const Case cases[] = {
        {"well formed", header + "bank Extra\nevent event:/Extra/A 1.0 once bus:/SFX param P 0 1\n", FMOD_OK},
        {"no format line", "bank Extra\n", FMOD_ERR_FILE_BAD},
        {"no bank line", header + "bus bus:/Extra\n", FMOD_ERR_FILE_BAD},
        {"unknown directive", header + "bank Extra\nsound x\n", FMOD_ERR_FILE_BAD},
        {"length not a number", header + "bank Extra\nevent event:/Extra/A long once bus:/SFX\n", FMOD_ERR_FILE_BAD},
        {"kind neither once nor loop", header + "bank Extra\nevent event:/Extra/A 1.0 twice bus:/SFX\n", FMOD_ERR_FILE_BAD},
        {"loop without a period", header + "bank Extra\nevent event:/Extra/A 0 loop bus:/SFX\n", FMOD_ERR_FILE_BAD},
        {"parameter range reversed", header + "bank Extra\nevent event:/Extra/A 1 once bus:/SFX param P 2 1\n",
         FMOD_ERR_FILE_BAD},
        {"event another bank defines", header + "bank Extra\nevent event:/Efectos/Item 1.0 once bus:/SFX\n",
         FMOD_ERR_EVENT_ALREADY_LOADED},
        {"bank name already loaded", header + "bank SFX\n", FMOD_ERR_EVENT_ALREADY_LOADED},
        {"format 2, whole", "# stand-in sound bank manifest, format 2\nbank Extra\nbus bus:/Extra\nend\n", FMOD_OK},
        {"format 2 cut short", "# stand-in sound bank manifest, format 2\nbank Extra\nbus bus:/Extra\n", FMOD_ERR_FILE_BAD},
        {"format 2, lines after the end", "# stand-in sound bank manifest, format 2\nbank Extra\nend\nbus bus:/X\n",
         FMOD_ERR_FILE_BAD},
    };
    // SFX is loaded first so the two duplicate cases have an event and a bank name to collide
    // with.
    load(sfxBank);
    for (const Case& c : cases) {
        const ManifestFile file{c.text};
        // The non-null preset lets the next check prove that a failure writes null and a success
        // writes a real handle.
        FMOD_STUDIO_BANK* bank = reinterpret_cast<FMOD_STUDIO_BANK*>(0x1);
        EXPECT_EQ(FMOD_Studio_System_LoadBankFile(system, file.path().c_str(), FMOD_STUDIO_LOAD_BANK_NORMAL, &bank),
                  c.expected)
            << c.name;
        EXPECT_EQ(bank == nullptr, c.expected != FMOD_OK) << c.name;
        // Each bank that loads is unloaded again, so the name Extra is free for the next case.
        if (bank != nullptr) FMOD_Studio_Bank_Unload(bank);
    }
    FMOD_STUDIO_BANK* bank = nullptr;
    // A missing file gives FILE_NOTFOUND, and loading a bank that is already loaded gives
    // EVENT_ALREADY_LOADED.
    EXPECT_EQ(FMOD_Studio_System_LoadBankFile(system, "./assets/fmod/Desktop/None.bank", FMOD_STUDIO_LOAD_BANK_NORMAL,
                                              &bank),
              FMOD_ERR_FILE_NOTFOUND);
    EXPECT_EQ(FMOD_Studio_System_LoadBankFile(system, sfxBank, FMOD_STUDIO_LOAD_BANK_NORMAL, &bank),
              FMOD_ERR_EVENT_ALREADY_LOADED);
}

// Each listed code must map to some text other than "Unknown error.".
TEST(StandInErrors, EveryCodeHasATextAndOthersAreUnknown) {
    for (FMOD_RESULT code : {FMOD_OK, FMOD_ERR_FILE_BAD, FMOD_ERR_FILE_NOTFOUND, FMOD_ERR_HEADER_MISMATCH,
                             FMOD_ERR_INITIALIZED, FMOD_ERR_INTERNAL, FMOD_ERR_INVALID_FLOAT, FMOD_ERR_INVALID_HANDLE,
                             FMOD_ERR_INVALID_PARAM, FMOD_ERR_MEMORY, FMOD_ERR_OUTPUT_INIT,
                             FMOD_ERR_EVENT_ALREADY_LOADED, FMOD_ERR_EVENT_NOTFOUND, FMOD_ERR_STUDIO_UNINITIALIZED})
        EXPECT_STRNE(FMOD_ErrorString(code), "Unknown error.") << code;
    // Two values that are not among the listed codes, one of them negative, both fall through to
    // "Unknown error.".
    EXPECT_STREQ(FMOD_ErrorString(static_cast<FMOD_RESULT>(82)), "Unknown error.");
    EXPECT_STREQ(FMOD_ErrorString(static_cast<FMOD_RESULT>(-1)), "Unknown error.");
}

} // namespace
