// The sound engine over the stand-in library: what it asks of the library, what it reports,
// and how it keeps sound components and the music track in step with their instances.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include "platform/fmod/FmodSoundEngine.hpp"
#include "components/SoundCMP.hpp"
#include "fmod_standin.h"
#include "systems/AudioConfig.hpp"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Used as both position and velocity wherever a call needs vectors that do not matter.
const vexil::vec3D<float> origin{0.0f, 0.0f, 0.0f};

// An engine with every bank of a match loaded.
class FmodEngine : public ::testing::Test {
protected:
    // The second argument is false only for the strings bank; InitLoadsNothingAndSeedsTheLibrary
    // checks that it ends up without sample data.
    void SetUp() override {
        ASSERT_TRUE(engine.init());
        for (const std::string* bank : {&AudioConfig::BANK_MASTER_STRINGS, &AudioConfig::BANK_MASTER,
                                        &AudioConfig::BANK_MUSIC, &AudioConfig::BANK_SFX, &AudioConfig::BANK_VOICE,
                                        &AudioConfig::BANK_MENU})
            engine.loadBank(*bank, bank != &AudioConfig::BANK_MASTER_STRINGS);
    }

    fmod_standin::SystemView view() const { return fmod_standin::inspect(engine.studioSystemHandle()).value(); }

    // The stand-in's view of the component's instance; fails the test when it has none.
    fmod_standin::InstanceView instanceOf(const std::string& eventPath) const {
        // Released instances are skipped, so a track fading out after a switch does not stand in
        // for the live one.
        for (const auto& instance : view().instances)
            if (instance.eventPath == eventPath && !instance.released) return instance;
        ADD_FAILURE() << "no live instance of " << eventPath;
        // Returning an empty view lets the test go on and report its other expectations too.
        return {};
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) engine.update();
    }

    // The component asks to play on its first processComponent; leaving releaseWhenDone true makes
    // it a one-shot the engine frees once it stops.
    static SoundCMP sound(std::string eventPath, bool releaseWhenDone = true) {
        SoundCMP component;
        component.eventPath = std::move(eventPath);
        component.play = true;
        component.releaseWhenDone = releaseWhenDone;
        return component;
    }

    FmodSoundEngine engine;
};

// Banks appear in load order, so index 0 is the strings bank loaded without sample data and index
// 1 is the master bank.
TEST_F(FmodEngine, InitLoadsNothingAndSeedsTheLibrary) {
    const auto seen = view();
    EXPECT_TRUE(seen.initialized);
    EXPECT_NE(seen.randomSeed, 0u);
    ASSERT_EQ(seen.banks.size(), 6u);
    EXPECT_FALSE(seen.banks[0].sampleDataLoaded) << "the strings bank is loaded without sample data";
    EXPECT_TRUE(seen.banks[1].sampleDataLoaded);
}

// failNextInitialize makes the next initialise fail with FMOD_ERR_OUTPUT_INIT; init must print the
// code, the library's text and the place, return false, leave a null handle and release the system
// it had created.
TEST(FmodEngineStart, FailedInitialisationReportsFailureAndLeavesASilentEngine) {
    const int systemsBefore = fmod_standin::liveSystemCount();
    FmodSoundEngine engine;
    fmod_standin::failNextInitialize(FMOD_ERR_OUTPUT_INIT);
    CaptureStderr();
    EXPECT_FALSE(engine.init());
    const std::string startLog = GetCapturedStderr();
    EXPECT_NE(startLog.find("FMOD Error [60] No sound output device could be opened. at "), std::string::npos) << startLog;
    EXPECT_EQ(engine.studioSystemHandle(), nullptr);
    EXPECT_EQ(fmod_standin::liveSystemCount(), systemsBefore) << "the half-made system is released";

    // Every later call goes on without sound and without a word.
    SoundCMP oneShot;
    // Asking to play and stop at once checks that a dead engine still clears both flags.
    oneShot.eventPath = AudioConfig::Events::MENU_OK;
    oneShot.play = true;
    oneShot.stop = true;
    CaptureStderr();
    engine.loadBank(AudioConfig::BANK_MASTER, true);
    engine.update();
    engine.playMusic(MUSIC_MENU);
    engine.processComponent(&oneShot, origin, origin);
    engine.setListenerAttributes(origin, origin, origin, origin);
    engine.setBusVolume("bus:/Music", 0.5f);
    engine.setMasterVolume(0.5f);
    // With no system, the bus read falls back to 1.0 instead of the 0.5 just set.
    EXPECT_EQ(engine.getBusVolume("bus:/Music"), 1.0f);
    engine.unloadBank(AudioConfig::BANK_MASTER);
    engine.shutdown();
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_FALSE(oneShot.play) << "the request counts as handled, so a one-shot entity is removed";
    EXPECT_FALSE(oneShot.stop);
    EXPECT_EQ(oneShot.instanceId, -1);
    EXPECT_EQ(engine.playingMusic(), MUSIC_NONE);
}

// A second load of a path already held changes nothing; failed loads are not remembered, so the
// missing file is reported on both attempts.
TEST_F(FmodEngine, BankLoadsOncePerPathAndMissingBanksAreRetried) {
    engine.loadBank(AudioConfig::BANK_MASTER_STRINGS, true); // already held: ignored, flag and all
    EXPECT_FALSE(view().banks[0].sampleDataLoaded);
    EXPECT_EQ(view().banks.size(), 6u);

    const std::string missing = "./assets/fmod/Desktop/Missing.bank";
    for (int attempt = 0; attempt < 2; ++attempt) {
        CaptureStderr();
        engine.loadBank(missing, true);
        EXPECT_EQ(GetCapturedStderr(), "torvane: cannot load sound bank " + missing + ": file not found\n");
    }

    // A bank cut short (here: the SFX bank without its last lines) and one that is not a bank at all.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("torvane-banks-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    std::string whole;
    {
        // Reads the SFX bank byte for byte so that half of it can be written out as a cut-short
        // bank.
        std::ifstream in{AudioConfig::BANK_SFX};
        whole.assign(std::istreambuf_iterator<char>{in}, {});
    }
    const std::string truncated = (scratch / "Truncated.bank").string();
    const std::string corrupt = (scratch / "Corrupt.bank").string();
    std::ofstream{truncated} << whole.substr(0, whole.size() / 2);
    std::ofstream{corrupt} << "\x89PNG not a bank";
    // Both bad files must give the same "corrupt or truncated" line, which is distinct from the
    // "file not found" line above.
    for (const std::string& bad : {truncated, corrupt}) {
        CaptureStderr();
        engine.loadBank(bad, true);
        EXPECT_EQ(GetCapturedStderr(), "torvane: cannot load sound bank " + bad + ": corrupt or truncated file\n");
    }
    std::filesystem::remove_all(scratch);
    CaptureStderr();
    engine.unloadBank(missing); // never loaded: nothing
    // Unloading a held bank drops it from the library: six banks become five, and nothing is
    // printed.
    engine.unloadBank(AudioConfig::BANK_VOICE);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(view().banks.size(), 5u);
}

// processComponent, one row per situation: the component before the call, what happens to it
// before the call, and what the call must leave.
struct ComponentCase {
    const char* name;
    SoundCMP component;
    // Runs before the call under test, with the fixture, its engine and the row's own component;
    // an empty function means the call meets the component as built.
    std::function<void(FmodEngine&, FmodSoundEngine&, SoundCMP&)> before;
    bool play;
    bool stop;
    bool hasInstance;   // instanceId != -1 afterwards
    int liveInstances;  // the engine's instances afterwards
    std::string errors; // everything printed
};

// The parameter is an index into componentCases(), and FmodEngine's SetUp runs for every row, so
// each row starts with all six banks loaded.
class FmodEngineComponent : public FmodEngine, public ::testing::WithParamInterface<int> {};

// Takes the component by value and changes only that copy, so the shared fresh component stays the
// same for later rows.
SoundCMP with(SoundCMP component, const std::function<void(SoundCMP&)>& change) {
    change(component);
    return component;
}

// Starts the component and lets its event run for `frames` frames.
std::function<void(FmodEngine&, FmodSoundEngine&, SoundCMP&)> startedThen(int frameCount,
                                                                         std::function<void(FmodSoundEngine&, SoundCMP&)> then = {}) {
    // A first processComponent creates and starts the event; then come frameCount updates, and
    // then the optional extra step, such as setting stop or unloading a bank.
    return [frameCount, then](FmodEngine&, FmodSoundEngine& engine, SoundCMP& component) {
        engine.processComponent(&component, origin, origin);
        for (int i = 0; i < frameCount; ++i) engine.update();
        if (then) then(engine, component);
    };
}

const std::string submit = "event:/Menus/Navegacion/Submit"; // 0.3 s one-shot
const int pastSubmit = 30;                                   // frames: 0.5 s

// Rebuilt on every call; the test body and the name generator both index it, so the rows must come
// out in the same order each time.
std::vector<ComponentCase> componentCases() {
    SoundCMP fresh;
    fresh.eventPath = submit;
    fresh.play = true;
    // Every row starts from fresh: the submit event with play set and the other fields at their
    // defaults. Only the empty-path row leaves play true. The unknown event prints one line and
    // still clears play. The stale rows unload the menu bank under a started instance and expect
    // it dropped without output.
    return {
        {"empty path makes no call", with(fresh, [](SoundCMP& c) { c.eventPath.clear(); }), {}, true, false, false, 0, ""},
        {"no play and no instance is left untouched", with(fresh, [](SoundCMP& c) { c.play = false; }), {}, false, false,
         false, 0, ""},
        {"play creates and starts in the same call", fresh, {}, false, false, true, 1, ""},
        {"play and stop in one call", with(fresh, [](SoundCMP& c) { c.stop = true; }), {}, false, false, false, 0, ""},
        {"unknown event clears play once, with one line", with(fresh, [](SoundCMP& c) { c.eventPath = "event:/No/Existe"; }),
         {}, false, false, false, 0, "FMOD Error [77] intentando cargar: 'event:/No/Existe'\n"},
        {"one-shot still playing keeps its instance", fresh, startedThen(3), false, false, true, 1, ""},
        {"one-shot released on the first call that finds it stopped", fresh, startedThen(pastSubmit), false, false, false,
         0, ""},
        {"non-one-shot keeps its stopped instance", with(fresh, [](SoundCMP& c) { c.releaseWhenDone = false; }),
         startedThen(pastSubmit), false, false, true, 1, ""},
        {"stop request stops and releases", fresh,
         startedThen(2, [](FmodSoundEngine&, SoundCMP& c) { c.stop = true; }), false, false, false, 0, ""},
        {"stale one-shot after its bank was unloaded is dropped silently", fresh,
         startedThen(2, [](FmodSoundEngine& e, SoundCMP&) { e.unloadBank(AudioConfig::BANK_MENU); }), false, false, false,
         0, ""},
        {"stale held sound after its bank was unloaded is dropped silently",
         with(fresh, [](SoundCMP& c) { c.releaseWhenDone = false; }),
         startedThen(2, [](FmodSoundEngine& e, SoundCMP&) { e.unloadBank(AudioConfig::BANK_MENU); }), false, false, false,
         0, ""},
        {"stop of a stale sound is silent",
         with(fresh, [](SoundCMP& c) { c.releaseWhenDone = false; }),
         startedThen(2, [](FmodSoundEngine& e, SoundCMP& c) { e.unloadBank(AudioConfig::BANK_MENU); c.stop = true; }),
         false, false, false, 0, ""},
        {"number the engine does not hold is cleared",
         with(fresh, [](SoundCMP& c) { c.play = false; c.instanceId = 42; }), {}, false, false, false, 0, ""},
    };
}

TEST_P(FmodEngineComponent, CarriesOutTheComponentsRequests) {
    // The row is a copy, so the call changes only this test's component.
    ComponentCase row = componentCases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(row.name);
    SoundCMP& component = row.component;
    if (row.before) row.before(*this, engine, component);
    // Capture starts after the before step, so only output from the call under test is compared
    // with errors.
    CaptureStderr();
    engine.processComponent(&component, origin, origin);
    EXPECT_EQ(GetCapturedStderr(), row.errors);
    EXPECT_EQ(component.play, row.play);
    EXPECT_EQ(component.stop, row.stop);
    EXPECT_EQ(component.instanceId != -1, row.hasInstance);
    EXPECT_EQ(engine.liveInstanceCount(), static_cast<std::size_t>(row.liveInstances));
}

INSTANTIATE_TEST_SUITE_P(Rows, FmodEngineComponent,
                         ::testing::Range(0, static_cast<int>(componentCases().size())),
                         [](const ::testing::TestParamInfo<int>& row) {
                             std::string name = componentCases()[static_cast<std::size_t>(row.param)].name;
                             // gtest parameter names may hold only letters, digits and '_', so
                             // "play and stop in one call" becomes "play_and_stop_in_one_call".
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST_F(FmodEngine, RefreshesPauseParametersAndPositionEveryCall) {
    SoundCMP count = sound(AudioConfig::Events::PLAYER_COUNT);
    count.parameters = {{"PlayerCount", 3.0f}};
    count.is3D = true;
    engine.processComponent(&count, {4.0f, 5.0f, 6.0f}, {1.0f, 0.0f, 0.0f});
    auto seen = instanceOf(AudioConfig::Events::PLAYER_COUNT);
    // Still STARTING right after the call: the instance has been started, but no update has run
    // yet.
    EXPECT_EQ(seen.state, FMOD_STUDIO_PLAYBACK_STARTING);
    EXPECT_EQ(seen.parameters.at("PlayerCount"), 3.0f);
    ASSERT_TRUE(seen.attributes.has_value());
    EXPECT_EQ(seen.attributes->position.x, 4.0f);
    EXPECT_EQ(seen.attributes->velocity.x, 1.0f);
    // Position and velocity come from the arguments, while forward and up are fixed by the engine.
    EXPECT_EQ(seen.attributes->forward.z, 1.0f) << "forward is (0, 0, 1)";
    EXPECT_EQ(seen.attributes->up.y, 1.0f) << "up is (0, 1, 0)";

    // A second call on the same instance must apply pause, the new parameter value and the new
    // position, so every call pushes the component's current state.
    count.paused = true;
    count.parameters["PlayerCount"] = 2.0f;
    engine.processComponent(&count, {7.0f, 5.0f, 6.0f}, origin);
    seen = instanceOf(AudioConfig::Events::PLAYER_COUNT);
    EXPECT_TRUE(seen.paused);
    EXPECT_EQ(seen.parameters.at("PlayerCount"), 2.0f);
    EXPECT_EQ(seen.attributes->position.x, 7.0f);

    SoundCMP flat = sound(AudioConfig::Events::MENU_NAV);
    engine.processComponent(&flat, {1.0f, 1.0f, 1.0f}, origin);
    EXPECT_FALSE(instanceOf(AudioConfig::Events::MENU_NAV).attributes.has_value()) << "a 2D sound gets no position";

    SoundCMP undeclared = sound(AudioConfig::Events::MENU_OK);
    undeclared.parameters = {{"Nope", 1.0f}};
    CaptureStderr();
    engine.processComponent(&undeclared, origin, origin);
    // rfind with position 0 tests that the output begins with the error prefix; the text after it
    // is not pinned down.
    EXPECT_EQ(GetCapturedStderr().rfind("FMOD Error [77] ", 0), 0u) << "a parameter the event lacks is reported";
}

TEST_F(FmodEngine, InstanceNumbersStartAtZeroAndAreNeverReused) {
    std::vector<int> numbers;
    // Each round uses two numbers; first is stopped at once, and second plays out for 30 frames,
    // after which the next call finds it stopped and frees it as a one-shot. The numbers must
    // still run 0 to 5 across the rounds.
    for (int round = 0; round < 3; ++round) {
        SoundCMP first = sound(AudioConfig::Events::MENU_OK);
        SoundCMP second = sound(AudioConfig::Events::MENU_NAV);
        engine.processComponent(&first, origin, origin);
        engine.processComponent(&second, origin, origin);
        numbers.push_back(first.instanceId);
        numbers.push_back(second.instanceId);
        first.stop = true; // frees the number's instance
        engine.processComponent(&first, origin, origin);
        frames(pastSubmit);
        engine.processComponent(&second, origin, origin);
        EXPECT_EQ(second.instanceId, -1);
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(engine.liveInstanceCount(), 0u);
}

TEST_F(FmodEngine, ASoundLetGoOfWhilePlayingIsHeardOutThenFreed) {
    SoundCMP confirm = sound(AudioConfig::Events::MENU_OK);
    engine.processComponent(&confirm, origin, origin);
    frames(1);
    // Passes the instance to the library: the component loses its number and the engine keeps
    // nothing, yet the library's instance plays on, marked released.
    engine.releaseWhenFinished(&confirm);
    EXPECT_EQ(confirm.instanceId, -1);
    EXPECT_EQ(engine.liveInstanceCount(), 0u) << "the engine keeps nothing for it";
    ASSERT_EQ(view().instances.size(), 1u);
    EXPECT_EQ(view().instances[0].state, FMOD_STUDIO_PLAYBACK_PLAYING) << "not stopped";
    EXPECT_TRUE(view().instances[0].released);

    frames(pastSubmit);
    EXPECT_TRUE(view().instances.empty()) << "freed by the library once it ended";
    engine.releaseWhenFinished(&confirm); // nothing left to let go of
    // Both calls must be harmless: one on a component with no instance, one on null.
    engine.releaseWhenFinished(nullptr);
}

TEST_F(FmodEngine, PlayMusicKeepsRestartsOrSwitchesTheTrack) {
    // Lists every instance the library holds with its state; only music is ever started in this
    // test, so this is the track list.
    const auto liveMusic = [&] {
        std::vector<std::pair<std::string, FMOD_STUDIO_PLAYBACK_STATE>> tracks;
        for (const auto& instance : view().instances) tracks.emplace_back(instance.eventPath, instance.state);
        return tracks;
    };
    using Tracks = std::vector<std::pair<std::string, FMOD_STUDIO_PLAYBACK_STATE>>;

    engine.playMusic(MUSIC_MENU);
    frames(10);
    engine.playMusic(MUSIC_MENU); // still playing: kept, not restarted
    EXPECT_EQ(engine.playingMusic(), MUSIC_MENU);
    EXPECT_EQ(liveMusic(), (Tracks{{AudioConfig::Events::MUSICA_MENU, FMOD_STUDIO_PLAYBACK_PLAYING}}));
    // Ten frames are about 0.17 s, so more than 0.1 s played shows the second call kept the
    // running track and did not restart it.
    EXPECT_GT(view().instances[0].playedSeconds, 0.1);

    engine.playMusic(MUSIC_SHOP); // switch: the old one fades out and is released
    EXPECT_EQ(engine.playingMusic(), MUSIC_SHOP);
    const auto switched = view().instances;
    ASSERT_EQ(switched.size(), 2u);
    EXPECT_EQ(switched[0].eventPath, AudioConfig::Events::MUSICA_MENU);
    // The old track is stopping rather than stopped, and it is already released, so the library
    // frees it once it has ended; one frame later only the new track is left.
    EXPECT_EQ(switched[0].state, FMOD_STUDIO_PLAYBACK_STOPPING);
    EXPECT_TRUE(switched[0].released);
    EXPECT_EQ(switched[1].eventPath, AudioConfig::Events::MUSICA_TIENDA);
    EXPECT_EQ(switched[1].state, FMOD_STUDIO_PLAYBACK_STARTING);
    frames(1);
    EXPECT_EQ(liveMusic(), (Tracks{{AudioConfig::Events::MUSICA_TIENDA, FMOD_STUDIO_PLAYBACK_PLAYING}}));

    // 7 is past the known tracks, so it acts as MUSIC_NONE: the current track is stopped and
    // nothing starts in its place.
    engine.playMusic(static_cast<MusicID>(7)); // outside the table: as MUSIC_NONE
    EXPECT_EQ(engine.playingMusic(), MUSIC_NONE);
    frames(1);
    EXPECT_TRUE(liveMusic().empty());
}

TEST_F(FmodEngine, PlayMusicRestartsATrackThatEnded) {
    engine.playMusic(MUSIC_BATTLE);
    frames(1);
    // Unloading the music bank invalidates the playing instance, so the next playMusic of the same
    // track reads it as stopped and must create a new one.
    engine.unloadBank(AudioConfig::BANK_MUSIC); // the instance vanishes: reads stopped
    engine.loadBank(AudioConfig::BANK_MUSIC, true);
    CaptureStderr();
    engine.playMusic(MUSIC_BATTLE);
    GetCapturedStderr(); // stopping the vanished track is reported; the point is the restart
    EXPECT_EQ(engine.playingMusic(), MUSIC_BATTLE);
    EXPECT_EQ(instanceOf(AudioConfig::Events::MUSICA_BATALLA).state, FMOD_STUDIO_PLAYBACK_STARTING);
}

TEST_F(FmodEngine, MusicThatCannotBeCreatedIsReportedAndForgotten) {
    engine.unloadBank(AudioConfig::BANK_MUSIC);
    CaptureStderr();
    engine.playMusic(MUSIC_MENU);
    // Two lines: the failed lookup and then the music message; the engine then reports no track.
    EXPECT_EQ(GetCapturedStderr(), "FMOD Error [77] intentando cargar: 'event:/Musica/Menu'\n"
                                   "FMOD: Error con evento de musica: event:/Musica/Menu\n");
    EXPECT_EQ(engine.playingMusic(), MUSIC_NONE);
}

TEST_F(FmodEngine, BusVolumesByPath) {
    engine.setBusVolume("bus:/Music", 0.4f);
    engine.setMasterVolume(0.8f);
    EXPECT_FLOAT_EQ(engine.getBusVolume("bus:/Music"), 0.4f);
    // setMasterVolume acts on the root bus "bus:/"; a bus never set reads 1.0.
    EXPECT_FLOAT_EQ(engine.getBusVolume("bus:/"), 0.8f);
    EXPECT_FLOAT_EQ(engine.getBusVolume("bus:/Voice"), 1.0f);

    CaptureStderr();
    EXPECT_EQ(engine.getBusVolume("bus:/Ambiente"), 1.0f);
    EXPECT_EQ(GetCapturedStderr(), "") << "reading an unknown bus is silent";
    CaptureStderr();
    engine.setBusVolume("bus:/Ambiente", 0.2f);
    EXPECT_EQ(GetCapturedStderr(), "FMOD Error: Bus no encontrado -> bus:/Ambiente\n");
    EXPECT_EQ(view().busVolumes.size(), 5u);
}

TEST_F(FmodEngine, ListenerTakesTheFourVectorsUnchanged) {
    // Arguments in order: position, velocity, forward, up; the view must show them as passed.
    engine.setListenerAttributes({1.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f});
    const FMOD_3D_ATTRIBUTES listener = view().listener.value();
    EXPECT_EQ(listener.position.x, 1.0f);
    EXPECT_EQ(listener.position.y, 2.0f);
    EXPECT_EQ(listener.forward.z, 1.0f);
    EXPECT_EQ(listener.up.y, 1.0f);
}

TEST_F(FmodEngine, ShutdownReleasesEverythingOnceAndLaterCallsAreSilent) {
    const int systemsBefore = fmod_standin::liveSystemCount();
    SoundCMP held = sound(AudioConfig::Events::BAJA_VIDA, false);
    engine.processComponent(&held, origin, origin);
    engine.playMusic(MUSIC_MENU);
    // Shutdown drops the held sound and the music and releases the system: the live system count
    // falls by one.
    engine.shutdown();
    EXPECT_EQ(engine.studioSystemHandle(), nullptr);
    EXPECT_EQ(engine.liveInstanceCount(), 0u);
    EXPECT_EQ(engine.playingMusic(), MUSIC_NONE);
    EXPECT_EQ(fmod_standin::liveSystemCount(), systemsBefore - 1);
    CaptureStderr();
    // A second shutdown, an update and a processComponent after shutdown must print nothing; the
    // component loses its instance number.
    engine.shutdown();
    engine.update();
    engine.processComponent(&held, origin, origin);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(held.instanceId, -1);
}

TEST(FmodEngineErrors, ReportNamesCodeTextAndPlace) {
    CaptureStderr();
    // FMOD_OK prints nothing; any other code prints its number, the library's text or "Unknown
    // error." for a code it lacks, and "at file:line".
    FmodSoundEngine::checkFmodError(FMOD_OK, "a.cpp", 1);
    FmodSoundEngine::checkFmodError(FMOD_ERR_INVALID_HANDLE, "src/x.cpp", 42);
    FmodSoundEngine::checkFmodError(static_cast<FMOD_RESULT>(99), "y.cpp", 7);
    EXPECT_EQ(GetCapturedStderr(),
              "FMOD Error [30] The handle is null, released or belongs to something unloaded. at src/x.cpp:42\n"
              "FMOD Error [99] Unknown error. at y.cpp:7\n");
}

} // namespace

namespace {

// The game's engine is a function-local static made before the library's first call; at process
// exit (the menus' close option ends the process with exit) it shuts down after everything
// made later, and must still find its system alive.
TEST(FmodEngineAtExit, AStaticEngineShutsDownSilentlyWhenTheProcessExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: the library not yet used
    // The child must exit with code 0 and an empty stderr, which "^$" matches; exit code 3 marks a
    // failed init apart from a noisy shutdown.
    EXPECT_EXIT(
        {
            static FmodSoundEngine engine;
            if (!engine.init()) std::exit(3);
            engine.loadBank(AudioConfig::BANK_MASTER, true);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "^$");
}

} // namespace
