/*
 * Tests the shop scene through a headless front end whose save store, input, renderer and sound
 * recorder it reads back. Each test opens a shop over a given save record, drives it with key
 * taps, pointer moves and clicks, and advances frames. It then checks the drawn texts and their
 * colours, the started sound events, the number of save writes and the stored record. Entering a
 * new shop replaces the old one, so one test can open several times. The last tests install the
 * game's run save store over a scratch folder to cover saves that cannot be written or read.
 */
#include "scenes/ShopScene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "Graphics/Animator.hpp"
#include "Graphics/ResourceManager.hpp"
#include "ServiceSeam.hpp"
#include "save/RunSaveStore.hpp"
#include "save/SaveNotices.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/ScratchSaveFolder.hpp"
#include "support/UnreadableSave.hpp"
#include "systems/AudioConfig.hpp"

namespace {

// Each test gets a fresh front end and an empty shop slot; the helpers below are the only way
// tests advance frames.
class ShopTest : public ::testing::Test {
protected:
    // Owns the save store, input, renderer, resources and sound recorder that every expectation
    // reads.
    HeadlessFrontEnd services;
    // Empty until `enter` builds a scene, so a test can choose what to install before the shop is
    // constructed.
    std::optional<ShopScene> shop;

    // Enters a shop over `record` (none: no save yet) and ends the entry's wait.
    void open(std::optional<SaveData> record = std::nullopt) {
        // The record must be in place before `enter`, because the scene reads the save on entry.
        services.saves.stored = record;
        enter();
    }
    // Enters a shop over the installed save store and ends the entry's wait.
    void enter() {
        // `emplace` destroys any earlier shop first, which is why `open` can be called again
        // mid-test with a different record.
        shop.emplace();
        shop->enter();
        // Moved off every card and button so hover cannot change the selection during the entry
        // frames.
        services.input.setMousePosition(1000, 700); // over nothing
        frame();
        frame();
    }
    void frame() { services.frame(*shop); }
    // Every keyboard step in these tests goes through here: the tap and then two frames.
    void tap(InputKey key) {
        services.input.tap(key);
        frame();
        frame();
    }
    // Steps one card at a time with D or A, so `index` must be within 0..7: the selection clamps
    // at the ends and an index outside would loop forever. Each step also starts a navigation
    // sound, so tests read sound counts only after selecting.
    void select(int index) {
        while (shop->getSelectedIndex() < index)
            tap(KEY_D);
        while (shop->getSelectedIndex() > index)
            tap(KEY_A);
    }
    // Points at the box centre with integer division; one frame lets hover update the selection.
    void pointAt(const OptionMenuInput::HitBox& box) {
        services.input.setMousePosition((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        frame();
    }
    void click(InputKey button) {
        services.input.tap(button);
        frame();
        frame();
    }
    // Counts how many times `event` has been started since the front end was built, not just in
    // the last frame.
    int sounds(const std::string& event) const { return services.started(event); }
    // The colour of the first text drawn that equals `text` in the last frame.
    std::optional<vexil::color> colourOf(const std::string& text) const {
        for (const RecordedCall& call : services.renderer.callsOf("drawText"))
            if (call.text == text)
                return call.colour;
        return std::nullopt;
    }
    // Counts exact matches among the texts drawn, so "E" counts only equipped badges and not words
    // that contain the letter.
    int textCount(const std::string& text) const {
        const auto texts = services.renderer.drawnTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }
    // With nothing stored this returns a default-constructed record, so checks after a failed or
    // reset write read default fields.
    SaveData stored() const { return services.saves.stored.value_or(SaveData{}); }
};

// The price colour of an affordable item, as the tests expect it drawn.
const vexil::color gold{255, 215, 0, 255};
// The price colour of an item that costs more than the coins held.
const vexil::color tooDear{200, 50, 50, 255};

// With no save the shop starts from the default record: 1250 coins, eight skins, only the first
// owned and equipped.
TEST_F(ShopTest, EntersOnTheDefaultRecordWithOnlyTheFirstSkinOwnedAndEquipped) {
    open();
    EXPECT_TRUE(services.renderer.drewText("1250 Mon."));
    EXPECT_TRUE(services.renderer.drewText("TIENDA DE CABALLEROS"));
    EXPECT_EQ(textCount("COMPRADO"), 1);
    EXPECT_EQ(textCount("E"), 1) << "one equipped badge";
    EXPECT_EQ(textCount("0 $"), 2) << "Plateado and ??? are for sale at nothing";
    EXPECT_EQ(colourOf("0 $"), gold);
    EXPECT_TRUE(services.renderer.drewText("EQUIPADO ACTUALMENTE"));
    ASSERT_EQ(shop->getItems().size(), 8u);
    EXPECT_EQ(shop->getItems()[0].name, "Clásico");
    EXPECT_EQ(shop->getItems()[7].name, "???");
    EXPECT_EQ(services.saves.writes, 0) << "entering writes nothing";
    EXPECT_EQ(services.sound.music, MUSIC_SHOP);
}

// Buys through the cards in order; each step leaves coins that decide the next colour of Dorado's
// price. Trace: 1250 − 150 = 1100 (Huevo), 1100 − 500 = 600 (Cardboard), 600 < 1000 so Dorado
// fails, then Plateado costs nothing and leaves 600.
TEST_F(ShopTest, BuyingTableSpendsCoinsOwnsTheSkinWritesAtOnceAndNeverEquips) {
    // One purchase attempt and the state expected right after it.
    struct Step {
        int index;
        std::int32_t coinsAfter;
        bool bought;
        vexil::color dorado; // colour of Dorado's 1000 $ afterwards
    };
    open();
    const Step steps[] = {
        {1, 1100, true, gold},    // Huevo
        {3, 600, true, tooDear},  // Cardboard: Dorado is out of reach now
        {4, 600, false, tooDear}, // Dorado itself: not enough, nothing happens
        {6, 600, true, tooDear},  // Plateado for nothing
    };
    // Running totals of the writes and purchase sounds that successful steps should have produced.
    int writes = 0;
    int purchases = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        select(step.index);
        // Read after `select`, which itself plays navigation sounds, so only the ENTER tap is
        // measured.
        const int okBefore = sounds(AudioConfig::Events::MENU_OK);
        const int navBefore = sounds(AudioConfig::Events::MENU_NAV);
        tap(KEY_ENTER);
        if (step.bought) {
            ++writes;
            ++purchases;
        }
        EXPECT_EQ(shop->getPlayerCoins(), step.coinsAfter);
        EXPECT_EQ(shop->getItems()[static_cast<std::size_t>(step.index)].owned, step.bought);
        EXPECT_EQ(services.saves.writes, writes);
        EXPECT_EQ(sounds(AudioConfig::Events::COMPRA), purchases);
        EXPECT_EQ(sounds(AudioConfig::Events::MENU_OK), okBefore) << "buying plays only its own sound";
        EXPECT_EQ(sounds(AudioConfig::Events::MENU_NAV), navBefore);
        // The save is written on each purchase, so the stored coins always match the shop's coins.
        EXPECT_EQ(stored().coins, shop->getPlayerCoins());
        EXPECT_EQ(stored().equippedKnight, 0) << "buying never equips";
        EXPECT_EQ(colourOf("1000 $"), step.dorado);
        if (!step.bought) {
            EXPECT_TRUE(services.renderer.drewText("Monedas insuficientes"));
        }
    }
    // Skin 0 owned from the start, then 1, 3 and 6 bought; Dorado (4) stays locked.
    EXPECT_EQ(stored().unlockedKnights, (std::array<std::uint8_t, 8>{1, 1, 0, 1, 0, 0, 1, 0}));
}

// Calls the purchase and equip rules directly instead of through input.
TEST_F(ShopTest, TradeRulesCalledDirectly) {
    SaveData thousand{};
    thousand.coins = 1000;
    open(thousand);
    // `getItems` is const; the rule methods take a mutable item, hence the cast.
    ShopItem& dorado = const_cast<ShopItem&>(shop->getItems()[4]);
    // 1000 coins against Dorado's 1000 price: the boundary counts as affordable.
    EXPECT_TRUE(shop->canAfford(dorado)) << "exactly the price is enough";

    SaveData poorer{};
    poorer.coins = 999;
    // Replaces the shop with one over a record one coin short.
    open(poorer);
    ShopItem& dear = const_cast<ShopItem&>(shop->getItems()[4]);
    shop->purchaseItem(dear);
    frame(); // the sound starts with the scene's sound update
    EXPECT_FALSE(dear.owned);
    EXPECT_EQ(shop->getPlayerCoins(), 999);
    EXPECT_EQ(services.saves.writes, 0);
    EXPECT_EQ(sounds(AudioConfig::Events::COMPRA), 0);
    EXPECT_GE(sounds(AudioConfig::Events::MENU_NAV), 1) << "too dear: only the navigation sound";

    // A third shop over 1000 coins: buying Dorado leaves 0, and the earlier failed attempt wrote
    // nothing, so the total writes are 1.
    open(thousand);
    shop->purchaseItem(const_cast<ShopItem&>(shop->getItems()[4]));
    EXPECT_EQ(shop->getPlayerCoins(), 0);
    shop->purchaseItem(const_cast<ShopItem&>(shop->getItems()[4]));
    EXPECT_EQ(services.saves.writes, 1) << "an owned skin is not bought twice";

    const int writes = services.saves.writes;
    // 8 and -1 fall outside the eight skins; 1 and 100 are not owned here, since only Dorado was
    // bought.
    for (int index : {8, -1, 1, 100})
        shop->equipKnight(index);
    EXPECT_EQ(services.saves.writes, writes) << "out of range or not owned: nothing is written";
    EXPECT_EQ(stored().equippedKnight, 0);
}

// Enter on an unowned affordable card buys it; Enter again on the now-owned card equips it.
TEST_F(ShopTest, BuyingSkinThreeAndEquippingItIsWhatTheNextMatchReads) {
    open();
    select(3);
    tap(KEY_ENTER); // buys
    tap(KEY_ENTER); // equips
    EXPECT_EQ(stored().unlockedKnights[3], 1);
    EXPECT_EQ(stored().equippedKnight, 3);
    // The record's knight row follows the equipped index.
    EXPECT_EQ(stored().knightRow(), 3);
    // Only the equip plays MENU_OK; the purchase plays its own sound.
    EXPECT_EQ(sounds(AudioConfig::Events::MENU_OK), 1);
}

// The cards form a grid of four columns and two rows: left and right move by 1, up and down by 4,
// clamped to 0..7. For example, 5 + 4 = 9 clamps to 7 and 2 − 4 clamps to 0. Every key plays the
// navigation sound, even when the selection does not move.
TEST_F(ShopTest, NavigationClampsAndAlwaysSounds) {
    // One key press from a selected card and the card expected afterwards.
    struct Case {
        int from;
        InputKey key;
        int to;
    };
    const Case cases[] = {{3, KEY_D, 4}, {7, KEY_D, 7}, {5, KEY_S, 7}, {2, KEY_W, 0}, {0, KEY_LEFT, 0},
                          {1, KEY_DOWN, 5}, {6, KEY_UP, 2}, {4, KEY_A, 3}, {4, KEY_RIGHT, 5}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        select(c.from);
        const int before = sounds(AudioConfig::Events::MENU_NAV);
        tap(c.key);
        EXPECT_EQ(shop->getSelectedIndex(), c.to);
        EXPECT_EQ(sounds(AudioConfig::Events::MENU_NAV), before + 1);
    }
}

// Card 0 starts equipped, so ENTER and SPACE have nothing to do, while P re-equips it, writes the
// save again and plays MENU_OK.
TEST_F(ShopTest, ConfirmOnTheEquippedCardDoesNothingButTheEquipKeyWritesAgain) {
    open();
    tap(KEY_ENTER);
    tap(KEY_SPACE);
    EXPECT_EQ(services.saves.writes, 0);
    EXPECT_EQ(sounds(AudioConfig::Events::MENU_OK), 0);
    tap(KEY_P);
    EXPECT_EQ(services.saves.writes, 1);
    EXPECT_EQ(sounds(AudioConfig::Events::MENU_OK), 1);
    select(1);
    tap(KEY_P);
    EXPECT_EQ(services.saves.writes, 1) << "P on a skin not owned does nothing";
}

// Hovering selects a card; a left click buys an unowned affordable card and equips an owned one.
TEST_F(ShopTest, PointerBuysAndEquipsWithClicksOnCardsAndOnTheButton) {
    open();
    pointAt(shop->cardBox(2));
    EXPECT_EQ(shop->getSelectedIndex(), 2) << "hover highlights";
    click(MOUSE_LEFT);
    EXPECT_TRUE(shop->getItems()[2].owned) << "one click on an affordable card buys it";
    EXPECT_EQ(stored().equippedKnight, 0);
    click(MOUSE_LEFT);
    EXPECT_EQ(stored().equippedKnight, 2) << "the next click on the owned card equips it";

    // Hovering card 1 selects it first; moving onto the action button keeps that selection, and
    // the button's label follows the card's state.
    pointAt(shop->cardBox(1));
    pointAt(shop->actionButtonBox());
    EXPECT_TRUE(services.renderer.drewText("COMPRAR AHORA"));
    click(MOUSE_LEFT);
    EXPECT_TRUE(shop->getItems()[1].owned);
    EXPECT_TRUE(services.renderer.drewText("EQUIPAR"));
    click(MOUSE_LEFT);
    EXPECT_EQ(stored().equippedKnight, 1);
    EXPECT_TRUE(services.renderer.drewText("EQUIPADO ACTUALMENTE"));

    // A right click equips an owned card directly.
    pointAt(shop->cardBox(2));
    click(MOUSE_RIGHT);
    EXPECT_EQ(stored().equippedKnight, 2) << "a right click equips an owned card";
    const int writes = services.saves.writes;
    services.input.setMousePosition(600, 650); // between the grid and the panel
    frame();
    click(MOUSE_RIGHT);
    click(MOUSE_LEFT);
    EXPECT_EQ(services.saves.writes, writes) << "clicks over nothing do nothing";
}

// ESC and a click on the back image both request the main menu, play MENU_OK and, on exit, write
// the record.
TEST_F(ShopTest, EveryWayOutPlaysOkAndTheRecordIsWrittenOnLeaving) {
    for (bool byPointer : {false, true}) {
        SCOPED_TRACE(byPointer ? "back image" : "ESC");
        open();
        if (byPointer) {
            const auto box = shop->backButtonBox();
            ASSERT_TRUE(box.has_value());
            pointAt(*box);
            // Queued here but processed by the frame below, after the sound count is taken.
            services.input.tap(MOUSE_LEFT);
        } else
            services.input.tap(KEY_ESCAPE);
        const int before = sounds(AudioConfig::Events::MENU_OK);
        frame();
        EXPECT_TRUE(shop->shouldChangeScene());
        EXPECT_EQ(shop->getNextScene(), SceneType::MAIN_MENU);
        EXPECT_EQ(sounds(AudioConfig::Events::MENU_OK), before + 1);
        // Cleared so the next check proves that `onExit` itself writes the record.
        services.saves.stored.reset();
        shop->onExit();
        ASSERT_TRUE(services.saves.stored.has_value()) << "leaving writes the record";
        EXPECT_EQ(stored().coins, 1250);
    }
}

// ENTER stays held through the entry frames, as when it comes from the main menu's confirm.
TEST_F(ShopTest, ConfirmHeldFromTheMainMenuWaitsForItsRelease) {
    services.input.press(KEY_ENTER);
    shop.emplace();
    shop->enter();
    // Three frames, past the two the entry normally waits.
    for (int index = 0; index < 3; ++index)
        frame();
    services.input.tap(KEY_D);
    frame();
    EXPECT_EQ(shop->getSelectedIndex(), 0) << "nothing acts while ENTER is still held";
    services.input.release(KEY_ENTER);
    frame();
    // Moving to card 1 proves input acts again; the fresh ENTER press then buys Huevo.
    select(1);
    services.input.press(KEY_ENTER);
    frame();
    EXPECT_TRUE(shop->getItems()[1].owned) << "a fresh ENTER buys on the frame it goes down";
}

// Each frame adds half a second once `frameTime` is set. 23 frames give 11.5 s, which is not
// enough. After the pointer moves, the frame that sees the move plus 23 more give 24 × 0.5 = 12 s,
// and the clock sound starts on the last one.
TEST_F(ShopTest, TheClockTicksAfterTwelveSecondsWithoutInput) {
    open();
    services.renderer.frameTime = 0.5f;
    for (int index = 0; index < 23; ++index)
        frame();
    EXPECT_EQ(sounds(AudioConfig::Events::TIEMPO), 0);
    services.input.setMousePosition(10, 10);
    frame(); // moving the pointer starts the twelve seconds again
    for (int index = 0; index < 22; ++index)
        frame();
    EXPECT_EQ(sounds(AudioConfig::Events::TIEMPO), 0);
    frame();
    EXPECT_EQ(sounds(AudioConfig::Events::TIEMPO), 1);
}

// Every preview model is loaded on entry, so moving across all eight cards adds nothing to the
// resource cache.
TEST_F(ShopTest, PreviewModelsAreLoadedOnEntryAndTheSelectedOneTurns) {
    open();
    const std::size_t cached = services.resources.size();
    for (int index = 1; index < 8; ++index)
        tap(KEY_D);
    EXPECT_EQ(services.resources.size(), cached) << "moving over the cards loads nothing";
    ASSERT_NE(shop->getPreviewModel(), nullptr);
    // After seven D taps the selection is card 7, whose model this is.
    EXPECT_EQ(shop->getPreviewModel(), services.resources.getModel("./assets/glb/nl_dadu.glb"));
    ASSERT_NE(shop->getPreviewAnimator(), nullptr);
    EXPECT_TRUE(shop->getPreviewAnimator()->hasClip());

    const float yaw = shop->getPreviewYaw();
    frame();
    // One frame turns the preview by 30/60 degrees, wrapped at 360.
    EXPECT_NEAR(shop->getPreviewYaw(), std::fmod(yaw + 30.0f / 60.0f, 360.0f), 1e-3f);
    // Only the selected skin is drawn, inside one scissor region, and both the scissor region and
    // 3D mode are closed by the end of the frame.
    const auto models = services.renderer.callsOf("drawModelEx");
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].resource, shop->getPreviewModel());
    EXPECT_EQ(services.renderer.count("beginScissorMode"), 1);
    EXPECT_EQ(services.renderer.count("updateAnimations"), 1);
    EXPECT_FALSE(services.renderer.scissorActive());
    EXPECT_FALSE(services.renderer.in3DMode());
}

// The failing store refuses the write, but the shop keeps the purchase in memory and writes it
// later.
TEST_F(ShopTest, AFailedWriteKeepsThePurchaseForTheRestOfTheVisit) {
    open();
    services.saves.failWrites = true;
    select(1);
    tap(KEY_ENTER);
    EXPECT_TRUE(shop->getItems()[1].owned);
    EXPECT_EQ(shop->getPlayerCoins(), 1100);
    // No record was installed and the write failed, so nothing is stored.
    EXPECT_FALSE(services.saves.stored.has_value());
    services.saves.failWrites = false;
    // The exit write works again and carries the coins and the unlocked skin.
    shop->onExit();
    EXPECT_EQ(stored().coins, 1100) << "the next write that works carries it";
    EXPECT_EQ(stored().unlockedKnights[1], 1);
}

// The game's own store over a file system that refuses the save: the purchase stands for the run
// (the shop entered again shows it), the player is told under the cards, and once the file can be
// written again the next change stores everything.
TEST_F(ShopTest, ASaveTheFileSystemRefusesKeepsThePurchaseForTheRunAndSaysSo) {
    using Refusal = ScratchSaveFolder::Refusal;
    // Two ways the save folder can refuse writes; each iteration uses its own scratch folder.
    for (const Refusal refusal : {Refusal::PlainFileInPlaceOfTheFolder, Refusal::ReadOnlyFolder}) {
        SCOPED_TRACE(ScratchSaveFolder::name(refusal));
        ScratchSaveFolder folder;
        // `refuse` reports false when writing still succeeds, in which case this refusal cannot be
        // shown and is skipped.
        if (!folder.refuse(refusal)) {
            std::cout << "skipped " << ScratchSaveFolder::name(refusal) << ": this user writes there anyway (root)\n";
            continue;
        }
        RunSaveStore run;
        // Makes the game's run store the save service for this iteration, in place of the front
        // end's store.
        vexil::ScopedService<ISaveStore> runSeam{run};
        // Keeps the store's error messages out of the test output; the capture is drained after
        // the exit.
        testing::internal::CaptureStderr();
        enter();
        EXPECT_FALSE(services.renderer.drewText(std::string{saveNotice::NOT_SAVED})) << "nothing refused yet";
        select(1);
        tap(KEY_ENTER);
        EXPECT_TRUE(shop->getItems()[1].owned);
        EXPECT_EQ(shop->getPlayerCoins(), 1100);
        EXPECT_TRUE(services.renderer.drewText(std::string{saveNotice::NOT_SAVED}));
        EXPECT_TRUE(services.renderer.drewText(std::string{saveNotice::KEPT_FOR_THE_RUN}));
        // Skin 0 and the newly bought skin 1.
        EXPECT_EQ(textCount("COMPRADO"), 2);

        shop->onExit();
        // A new shop over the same run store still reads the purchase and still shows that the
        // save is unsaved.
        shop.emplace();
        shop->enter();
        frame();
        EXPECT_TRUE(shop->getItems()[1].owned) << "the shop entered again still has the purchase";
        EXPECT_EQ(shop->getPlayerCoins(), 1100);
        EXPECT_TRUE(services.renderer.drewText(std::string{saveNotice::NOT_SAVED}));

        folder.allow();
        select(1);
        // Card 1 is owned now, so ENTER equips it, and the write goes through the allowed folder.
        tap(KEY_ENTER); // equips the bought skin: this write works
        EXPECT_FALSE(services.renderer.drewText(std::string{saveNotice::NOT_SAVED}));
        shop->onExit();
        testing::internal::GetCapturedStderr();
        SaveData expected{};
        expected.coins = 1100;
        expected.unlockedKnights[1] = 1;
        expected.equippedKnight = 1;
        // A fresh store reads what is on disk, as the next launch would.
        const SaveData onDisk = RunSaveStore{}.read(); // the next run
        EXPECT_EQ(onDisk.coins, expected.coins);
        EXPECT_EQ(onDisk.unlockedKnights, expected.unlockedKnights);
        EXPECT_EQ(onDisk.equippedKnight, expected.equippedKnight);
    }
}

// A save of 700 coins and two skins that the game cannot read (made unreadable, a failing disk),
// or a folder in its place, must not become 1,100 coins and one skin at the first purchase: the
// shop says from the start that the save is left intact and that this run's purchases last until
// the game is closed, the purchase holds for the run, and what is there is never written over.
TEST_F(ShopTest, AnUnreadableSaveIsLeftIntactWhileThePurchaseHoldsForTheRun) {
    using Failure = FailingSaveFileReader::Failure;
    // Opening fails, reading fails, or a folder stands where the save file should be; the last
    // case is the empty optional.
    for (const std::optional<Failure> failure : {std::optional{Failure::Open}, std::optional{Failure::Read},
                                                 std::optional<Failure>{}}) {
        SCOPED_TRACE(failure ? FailingSaveFileReader::name(*failure) : "a folder in the save's place");
        ScratchSaveFolder folder;
        // Holds the unreadable save file only in the two reader-failure cases.
        std::optional<UnreadableSave> save;
        if (failure)
            save.emplace(*failure);
        else
            ASSERT_TRUE(folder.refuse(ScratchSaveFolder::Refusal::FolderInPlaceOfTheFile));
        RunSaveStore run;
        vexil::ScopedService<ISaveStore> runSeam{run};
        testing::internal::CaptureStderr();
        enter();
        // Coins are 1250, not the 700 in the unreadable save.
        EXPECT_EQ(shop->getPlayerCoins(), 1250) << "the run starts from the default record";
        EXPECT_TRUE(services.renderer.drewText(std::string{saveNotice::LEFT_INTACT})) << "said before anything is bought";
        EXPECT_TRUE(services.renderer.drewText(std::string{saveNotice::KEPT_FOR_THE_RUN}));
        EXPECT_FALSE(services.renderer.drewText(std::string{saveNotice::NOT_SAVED}));
        select(1);
        tap(KEY_ENTER);
        EXPECT_TRUE(shop->getItems()[1].owned);
        EXPECT_EQ(shop->getPlayerCoins(), 1100);
        // The notice stays after the purchase.
        EXPECT_TRUE(services.renderer.drewText(std::string{saveNotice::LEFT_INTACT}));
        shop->onExit();
        testing::internal::GetCapturedStderr();
        // The run store keeps the purchase for the rest of the run.
        EXPECT_TRUE(run.read().owns(1)) << "the purchase holds for the run";
        if (save) {
            EXPECT_TRUE(save->intact()) << "the unreadable save is not written over";
        } else {
            // The folder in the save's place is still a folder.
            EXPECT_TRUE(std::filesystem::is_directory(std::string{SaveFile::PATH}));
        }
    }
}

// Equipped index 9 is beyond the eight skins, so no card shows the badge. An unlock byte of 2
// still counts as owned.
TEST_F(ShopTest, AnEquippedIndexOutsideTheSkinsShowsNoBadge) {
    SaveData odd{};
    odd.equippedKnight = 9;
    odd.unlockedKnights[2] = 2;
    open(odd);
    EXPECT_EQ(textCount("E"), 0);
    EXPECT_TRUE(shop->getItems()[2].owned);
    shop->onExit();
    // Bytes the shop did not change are written back as read, not normalised.
    EXPECT_EQ(stored().unlockedKnights[2], 2) << "untouched bytes are written back as read";
    EXPECT_EQ(stored().equippedKnight, 9);
}

} // namespace
