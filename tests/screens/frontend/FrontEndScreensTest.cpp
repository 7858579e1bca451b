// The start-up screens over their real layouts: the splash's finishing rule, the background's pops, the language
// choice, the main menu's events, and what every screen shares (a reload gives the same view state).

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/PxUtil.h"
#include "game/saves/QuorvanePreferences.h"
#include "screens/FlareControl.h"
#include "screens/IMailComposer.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/frontend/Background.h"
#include "screens/frontend/LanguageSelection.h"
#include "screens/frontend/MainMenu.h"
#include "screens/frontend/SplashScreen.h"
#include "screens/vUILabel.h"
#include "tests/screens/testing/ScreensHarness.h"
#include "tests/support/LogCapture.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIImageView.h"

namespace {

using Testing::RecordingQueue;

// A null label, a label without a text and a text without characters each read as the empty
// string, so a missing view shows up as a failed comparison instead of a crash in the middle of a
// test.
std::string Text(vUILabel* label) {
    Kestrin::dString* text = label ? label->_get_text() : nullptr;
    return text && text->chars() ? text->chars() : "";
}

// The id is looked up at each call and the text is not kept, so an expected value follows the
// language in force at the moment the test asks for it.
std::string Text(uint32_t id) {
    Kestrin::dString* text = BaseViewController::getString(id);
    return text && text->chars() ? text->chars() : "";
}

// Adds nothing to the harness. It gives these tests a suite name of their own and is the base on
// which Menu builds.
class FrontEnd : public Testing::ScreensHarness {};

// --- the screen pattern ---

TEST_F(FrontEnd, AScreenLoadedAgainShowsTheSameTextsAndFlags) {
    auto* screen = Make<LanguageSelection>(UIManager::kSlotLanguage, "xibLanguageSelection");
    // The lambda reads the views through the screen pointer each time it is called, so the second
    // call sees the labels made by the reload and not those of the first load. A missing view is
    // recorded as -1, which keeps it apart from shown (0) and hidden (1).
    auto state = [&] {
        std::vector<std::pair<std::string, int>> out;
        for (vUILabel* l : {screen->m_titleLabel, screen->m_promptLabel, screen->m_changeLaterLabel,
                            screen->m_optionsMenuLabel, screen->m_okLabel, screen->m_languageLabel})
            out.push_back({Text(l), l ? int(l->hidden) : -1});
        // The list's entry has to stay last and the title's first: the checks below find them with
        // back() and index 0.
        out.push_back({"popup", screen->m_languagePopup ? int(screen->m_languagePopup->hidden) : -1});
        return out;
    };
    // The texts are copied into std::string here, so the snapshot outlives the labels that
    // unloadViews drops.
    const auto first = state();
    EXPECT_EQ(first[0].first, "LANGUAGE");
    EXPECT_EQ(first.back().second, 1);  // the list starts closed
    screen->unloadViews();
    EXPECT_EQ(screen->m_titleLabel, nullptr);
    screen->loadViews();
    EXPECT_EQ(state(), first);
}

TEST_F(FrontEnd, TheScaleStyleShowsInThreeTenthsHidesInOneAndAHalfAndATurnWaitsForTheShow) {
    auto* screen = Make<LanguageSelection>(UIManager::kSlotLanguage, "xibLanguageSelection");
    // The durations checked below belong to the scale style, so the test stops here if the screen
    // uses another one.
    ASSERT_EQ(screen->m_animationType, BaseViewController::kScreenAnimationScale);
    // Each block of 0.15 s starts a frame late and ends in the step after its end time.
    auto secondsWhileAnimating = [&] {
        // Measures on the harness's clock in frames of 0.02 s. The limit of two seconds turns an
        // animation that does not end into a failed range check instead of an endless loop.
        const double start = Now();
        while (screen->isAnimating() && Now() - start < 2) Step(0.02);
        return Now() - start;
    };
    screen->show();
    Step(0.1);
    screen->willAnimateRotationToInterfaceOrientation(1, 0);  // during the show: waits
    EXPECT_TRUE(screen->m_rotationPending);
    // The 0.1 s stepped before the turn is added back, because the measurement starts after it.
    // The show is two blocks of 0.15 s, so 0.3 s is its least length and the remaining 0.12 s is
    // the frames lost at the blocks' ends; the hide is one block, with 0.07 s to spare.
    const double show = 0.1 + secondsWhileAnimating();
    EXPECT_GE(show, 0.3);
    EXPECT_LE(show, 0.42);
    // The turn that was held back is taken up by the first update after the show, which is when
    // the flag clears.
    screen->update();
    EXPECT_FALSE(screen->m_rotationPending);
    screen->hide();
    const double hide = secondsWhileAnimating();
    EXPECT_GE(hide, 0.15);
    EXPECT_LE(hide, 0.22);
    EXPECT_FALSE(screen->isVisible());
}

TEST_F(FrontEnd, AnActionNoClassRegisteredPrintsNotImplemented) {
    auto* menu = Make<MainMenu>(UIManager::kSlotMainMenu, "xibMainMenu", "xibMainMenuL");
    // The capture has to exist before the press, so that the line printed during it is collected.
    // Only the line's opening words are looked for.
    qv_test::LogCapture log;
    Press(menu, "noSuchAction", nullptr);
    EXPECT_NE(log.text().find("not impl>> "), std::string::npos) << log.text();
}

// --- splash ---

TEST_F(FrontEnd, SplashAsksToMoveOnWhenBothTheIconsAndTheLastStageAreThere) {
    // Both times are seconds from the start of the row. The post is expected at the later of two
    // moments: a last stage at 1 s still waits until 10 s for the icons, while one at 12 s is
    // answered at 12 s. Without a last stage nothing may be posted at all.
    struct Case {
        double lastStageAt;  // < 0: never reported
        double postedAt;     // < 0: never posted
    };
    for (const Case c : {Case{1.0, 10.0}, Case{12.0, 12.0}, Case{-1, -1}}) {
        SCOPED_TRACE(c.lastStageAt);
        auto* splash = Make<SplashScreen>(UIManager::kSlotSplash, "xibSplashScreen", "xibSplashScreenL");
        // Drops whatever making the screen posted, so that the list compared at the end holds this
        // showing's events alone.
        ui.posted.clear();
        const double start = Now();
        splash->setLoadStageCount(52);
        splash->setVisible(true);
        ASSERT_NE(splash->m_pIconArray, nullptr);
        EXPECT_EQ(splash->m_pIconArray->count(), 8);
        EXPECT_EQ(Text(splash->m_messageLabel), Text(SplashScreen::kLoadingText));
        // Stages 0 to 51 are reported at once and must not count as the end. Stage 52, equal to
        // the stage count, is held back for the loop below.
        for (int stage = 0; stage < 52; ++stage) splash->setLoadStage(stage);
        bool reported = false;
        // Runs to 20 s, well past both expected times, so that a second post would also be caught
        // by the comparison of the whole list.
        while (Now() - start < 20.0) {
            // The clock is a sum of 0.02 s steps and may fall a hair short of the wanted time;
            // without the small tolerance the report could slip by a frame. The flag makes sure
            // that the stage is reported once.
            if (!reported && c.lastStageAt >= 0 && Now() - start >= c.lastStageAt - 1e-6) {
                splash->setLoadStage(52);
                reported = true;
            }
            Step(0.02);
        }
        if (c.postedAt < 0) {
            EXPECT_TRUE(ui.ids().empty());
        } else {
            // This has to be an ASSERT, since the next line reads the first posted entry. The 0.05
            // s allowed there covers two frames of 0.02 s.
            ASSERT_EQ(ui.ids(), std::vector<uint32_t>{10001});
            EXPECT_NEAR(ui.posted[0].at - start, c.postedAt, 0.05);
        }
        splash->unloadViews();
    }
}

TEST_F(FrontEnd, SplashOnA600PointScreenShowsTheLoadingPictureOfItsWayUp) {
    for (const auto& [w, h, bits, name] : {std::tuple{1024, 600, 1, "loading_bg_600_landscape.png"},
                                           std::tuple{600, 1024, 2, "loading_bg_600_portrait.png"}}) {
        // The size is set before the screen is made, so that the splash is built for this display
        // and not for the one of the previous pass.
        SetScreen(w, h, bits);
        auto* splash = Make<SplashScreen>(UIManager::kSlotSplash, "xibSplashScreen", "xibSplashScreenL");
        // Ties the screen bits to the measurements: 1024 x 600 goes with bits 1 and must count as
        // landscape, 600 x 1024 with bits 2 and must not. The orientation passed next, 3 or 1, is
        // derived from the same answer.
        EXPECT_EQ(Testing::ScreenBitsAreLandscape(bits), w > h);
        splash->changeOrientation(Testing::ScreenBitsAreLandscape(bits) ? 3 : 1);
        ASSERT_NE(splash->m_loadingBackground, nullptr);
        // This compares pointers, not pixels: it relies on imageNamed handing out the same object
        // for the same name.
        EXPECT_EQ(splash->m_loadingBackground->_get_image(),
                  UIImage::imageNamed(Kestrin::dString::stringWithCString(name)));
        const CGRect tray = splash->m_tokenTray->frame;
        // The tray is centred across the screen and stands at seven tenths of the free height. A
        // tray 100 high on a screen 600 high would lie at (600 - 100) * 0.7 = 350.
        EXPECT_FLOAT_EQ(tray.origin.x, (float(w) - tray.size.width) * 0.5f);
        EXPECT_FLOAT_EQ(tray.origin.y, (float(h) - tray.size.height) * 0.7f);
        splash->unloadViews();
    }
}

// --- background ---

TEST_F(FrontEnd, BackgroundPopsNeverRepeatAPopOrAPictureAndSkipWhenNoOtherPopIsOnScreen) {
    auto* background = Make<Background>(UIManager::kSlotBackground, "xibBackground", "xibBackgroundL");
    ASSERT_NE(background->m_pGraphics, nullptr);
    ASSERT_EQ(background->m_pGraphics->count(), 4);
    int lastPop = background->m_nLastPop, lastGraphic = background->m_nLastGraphic;
    // The slots that lie on the screen are noted before the rounds begin; the pops that actually
    // played are gathered in the other set and compared with them afterwards.
    std::set<int> pops, onScreen;
    for (int i = 0; i < 4; ++i)
        if (Background::isOnScreen(background->m_aPopSlots[i])) onScreen.insert(i);
    // The pops are drawn at random. A thousand rounds make it practically certain that each slot
    // on the screen comes up at least once, which the comparison of the two sets needs. The
    // timer's handler is called directly, so no time has to pass.
    for (int i = 0; i < 1000; ++i) {
        background->animationTimerFired(nullptr);
        EXPECT_NE(int(background->m_nLastPop), lastPop);
        EXPECT_NE(int(background->m_nLastGraphic), lastGraphic);
        EXPECT_TRUE(Background::isOnScreen(background->m_aPopSlots[background->m_nLastPop]));
        lastPop = background->m_nLastPop;
        lastGraphic = background->m_nLastGraphic;
        pops.insert(lastPop);
    }
    // Equality works both ways: no pop played off the screen, and none that is on the screen was
    // left out.
    EXPECT_EQ(pops, onScreen);
    // Only the pop that played last is left on the screen: nothing plays, the next round is still scheduled.
    for (int i = 0; i < 4; ++i)
        if (i != lastPop) background->m_aPopSlots[i]->frame = CGRectMake(-500, -500, 400, 400);
    // The other three slots now end at -500 + 400 = -100 on both axes, outside the screen, and the
    // fourth is barred because it played last. With no candidate left the handler must keep the
    // last pop and still leave a valid timer, or the background would stand still from then on.
    background->animationTimerFired(nullptr);
    EXPECT_EQ(int(background->m_nLastPop), lastPop);
    ASSERT_NE(background->m_pAnimationTimer, nullptr);
    EXPECT_TRUE(background->m_pAnimationTimer->isValid());
}

TEST_F(FrontEnd, BackgroundPopsEveryTwoSecondsAndTheCurrencyPictureFollowsTheLanguage) {
    auto* background = Make<Background>(UIManager::kSlotBackground, "xibBackground", "xibBackgroundL");
    background->setVisible(true);
    const int before = background->m_nLastPop;
    // The two steps bracket the period: nothing may have changed at 1.9 s, and the pop must have
    // changed by 2.1 s.
    Step(1.9);
    EXPECT_EQ(int(background->m_nLastPop), before);
    Step(0.2);
    EXPECT_NE(int(background->m_nLastPop), before);
    UIImage* english = Kestrin::dobj_cast<UIImage>(background->m_pGraphics->objectAtIndex(1));
    UIImage* question = Kestrin::dobj_cast<UIImage>(background->m_pGraphics->objectAtIndex(0));
    // The language is changed while the screen is loaded and the views are then loaded again,
    // which picks the pictures anew. Entry 1 must become another object and entry 0 must stay the
    // same one, since only the former depends on the language.
    pellix::PxUtil::setLanguage(uint32_t(4));  // French
    background->unloadViews();
    background->loadViews();
    EXPECT_NE(Kestrin::dobj_cast<UIImage>(background->m_pGraphics->objectAtIndex(1)), english);
    EXPECT_EQ(Kestrin::dobj_cast<UIImage>(background->m_pGraphics->objectAtIndex(0)), question);
}

// --- language selection ---

TEST_F(FrontEnd, LanguageListsByRegionAndTheirChoices) {
    // The index is a row in the region's list and the language is the value that row stands for;
    // the two differ where a list leaves a language out.
    struct Case {
        int region;
        int entries;
        int index;
        int language;
        const char* first;
    };
    // With five entries language 1 is left out, so index 1 gives language 2 in region 0 and index
    // 4 gives 5 in region 1. With the six entries of region 2, index and language agree.
    for (const Case c :
         {Case{0, 5, 1, 2, "ENGLISH"}, Case{0, 5, 0, 0, "ENGLISH"}, Case{1, 5, 0, 0, "ENGLISH UK"},
          Case{1, 5, 4, 5, "ENGLISH UK"}, Case{2, 6, 1, 1, "ENGLISH US"}, Case{2, 6, 5, 5, "ENGLISH US"}}) {
        SCOPED_TRACE(c.region * 10 + c.index);
        Kestrin::NSArray* list = LanguageSelection::languageList(c.region);
        ASSERT_EQ(list->count(), c.entries);
        EXPECT_STREQ(Kestrin::dobj_cast<Kestrin::dString>(list->objectAtIndex(0))->chars(), c.first);
        EXPECT_EQ(LanguageSelection::languageForIndex(c.index, c.region), c.language);
    }
    EXPECT_STREQ(LanguageSelection::languageName(0, 0)->chars(), "ENGLISH");
    EXPECT_STREQ(LanguageSelection::languageName(0, 2)->chars(), "ENGLISH US");
    // An unknown language gives the plain English name, even in region 2, where language 0 has a
    // name of its own.
    EXPECT_STREQ(LanguageSelection::languageName(9, 2)->chars(), "ENGLISH");
    EXPECT_EQ(std::string(LanguageSelection::languageName(2, 0)->chars()), Text(LanguageSelection::kFrenchName));
}

// The second entry is French where the list has one English entry and English UK where it has two; the region
// is read by the screen's list, its choice and its label.
TEST_F(FrontEnd, ChoosingTheSecondEntryFollowsTheRegionAndOkAppliesBeforeLeaving) {
    struct Case {
        int region;
        uint32_t entries, language;
        std::string first, second;
    };
    const std::string french = Text(LanguageSelection::kFrenchName);
    for (const Case& c : {Case{0, 5, 2, "ENGLISH", french}, Case{1, 5, 2, "ENGLISH UK", french},
                          Case{2, 6, 1, "ENGLISH US", "ENGLISH UK"}}) {
        SCOPED_TRACE(c.region);
        // The region is a static member, so it has to be set before the screen is made and put
        // back to 0 after the last row, or the tests that run later would see region 2.
        LanguageSelection::regionCode = c.region;
        LanguageSelectionData fresh;
        UIManager::setLanguageData(&fresh);
        auto* screen = Make<LanguageSelection>(UIManager::kSlotLanguage, "xibLanguageSelection");
        screen->setupScreenFromLanguageData();
        EXPECT_EQ(Text(screen->m_languageLabel), c.first);
        EXPECT_EQ(screen->m_languagePopup->m_count, c.entries);
        Press(screen, "action", screen->m_languageButton);
        EXPECT_EQ(int(screen->m_languagePopup->hidden), 0);
        Step(0.3);
        // Press does not pick a row by itself. The test sets the list's index and then sends the
        // selector with the list as its sender, as a tap on the second entry would.
        screen->m_languagePopup->m_selectedIndex = 1;
        Press(screen, "popupItemChosen", screen->m_languagePopup);
        EXPECT_EQ(UIManager::getLanguageData()->m_uiLanguage, c.language);
        EXPECT_EQ(Text(screen->m_languageLabel), c.second);
        EXPECT_TRUE(ui.ids().empty());  // the choice takes effect with OK only
        Press(screen, "action", screen->m_okButton);
        // The order matters: 10123 is the event that applies the recorded language, as the test of
        // the six languages shows, and it has to come before 10124.
        EXPECT_EQ(ui.ids(), (std::vector<uint32_t>{10123, 10124}));
        ui.posted.clear();
    }
    LanguageSelection::regionCode = 0;
}

TEST_F(FrontEnd, OkDuringTheShowDoesNothingAndWithoutAChoiceKeepsTheRecord) {
    LanguageSelectionData fresh;
    UIManager::setLanguageData(&fresh);
    auto* screen = Make<LanguageSelection>(UIManager::kSlotLanguage, "xibLanguageSelection");
    screen->show();
    Press(screen, "action", screen->m_okButton);
    EXPECT_TRUE(ui.ids().empty());
    // Lets the show run to its end. The same press that was dropped a moment ago must now post
    // both events, and the record keeps language 0.
    Step(0.4);
    Press(screen, "action", screen->m_okButton);
    EXPECT_EQ(ui.ids(), (std::vector<uint32_t>{10123, 10124}));
    EXPECT_EQ(UIManager::getLanguageData()->m_uiLanguage, 0u);
}

TEST_F(FrontEnd, TheSixLanguagesApplyTheirLanguageBits) {
    // The bits do not follow the language's number: 3 goes with 32, 4 with 8 and 5 with 16. That
    // is why a table is used here and not a shift.
    const uint32_t bits[6] = {1, 2, 4, 32, 8, 16};
    for (uint32_t language = 0; language < 6; ++language) {
        LanguageSelectionData record;
        record.m_uiLanguage = language;
        UIManager::setLanguageData(&record);
        m_manager->handleEvent(10123, 0);
        EXPECT_EQ(pellix::PxUtil::getLanguage(), bits[language]) << language;
        // The table of that language is the one loaded: its French name is French in French only.
        if (language == 2) {
            EXPECT_NE(Text(LanguageSelection::kFrenchName), "");
        }
    }
}

// --- main menu ---

class RecordingComposer : public IMailComposer {
public:
    // The three setters and Launch write into one list, so a test can check their order as well as
    // their arguments. The flag is written as 0 or 1, and v must not be null, because it is turned
    // into a std::string.
    void SetTo(const char* v, bool e) override { calls.push_back("to " + std::string(v) + " " + std::to_string(e)); }
    void SetSubject(const char* v, bool e) override {
        calls.push_back("subject " + std::string(v) + " " + std::to_string(e));
    }
    void SetBody(const char* v, bool e) override {
        calls.push_back("body " + std::string(v) + " " + std::to_string(e));
    }
    int Launch() override {
        calls.push_back("launch");
        return 1;
    }
    std::vector<std::string> calls;
};

class Menu : public FrontEnd {
protected:
    // Returns a menu that is ready for presses. The intro ends between 1.4 and 1.6 s, so two
    // seconds are enough, and both queues are emptied afterwards so that the events posted by
    // loading do not appear in a test's comparison.
    MainMenu* Shown() {
        MainMenu* menu = Make<MainMenu>(UIManager::kSlotMainMenu, "xibMainMenu", "xibMainMenuL");
        menu->setVisible(true);
        Step(2.0);  // the intro
        EXPECT_FALSE(menu->isAnimating());
        game.posted.clear();
        ui.posted.clear();
        return menu;
    }
};

TEST_F(Menu, LoadingAsksForTheSavesAndTheIntroHoldsPressesForItsLength) {
    MainMenu* menu = Make<MainMenu>(UIManager::kSlotMainMenu, "xibMainMenu", "xibMainMenuL");
    EXPECT_EQ(game.ids(), (std::vector<uint32_t>{10179, 10180, 10181}));
    EXPECT_TRUE(FlareControl::enableFlares);
    EXPECT_EQ(Text(menu->m_playLabel), Text(MainMenu::kIconCaptions[0]));
    EXPECT_EQ(Text(menu->m_helpLabel), Text(MainMenu::kBarCaptions[4]));
    ASSERT_NE(menu->m_playButton->m_iconView, nullptr);
    EXPECT_EQ(menu->m_playButton->m_iconView->_get_animationImages()->count(), MainMenu::kFrameCount);
    menu->setVisible(true);
    EXPECT_TRUE(menu->isAnimating());
    // This press falls into the intro. It must neither post an event nor leave the button
    // animating, which is checked once the intro is over.
    Press(menu, "stats", menu->m_statsButton);
    Step(1.4);
    EXPECT_TRUE(menu->isAnimating());
    Step(0.2);
    EXPECT_FALSE(menu->isAnimating());
    EXPECT_FALSE(menu->m_statsButton->isAnimating());
    EXPECT_TRUE(ui.ids().empty());
    menu->unloadViews();
    EXPECT_FALSE(FlareControl::enableFlares);
}

TEST_F(Menu, ModeIconsStartANewGameWithoutSavesAndOpenTheirListWithThem) {
    MainMenu* menu = Shown();
    Press(menu, "play", menu->m_playButton);
    Press(menu, "learnersMode", menu->m_learnersButton);
    Press(menu, "tabletopMode", menu->m_tabletopButton);
    EXPECT_EQ(ui.ids(), (std::vector<uint32_t>{10024, 10026, 10025}));
    ui.posted.clear();
    // The first argument says whether a game can be resumed and is 0 here; with the second set to
    // 1 the same press opens a list of two entries and posts nothing.
    menu->setAutosaveNormalAvailable(0, 1);
    Press(menu, "play", menu->m_playButton);
    EXPECT_TRUE(ui.ids().empty());
    EXPECT_EQ(int(menu->m_playPopup->hidden), 0);
    EXPECT_EQ(menu->m_playPopup->m_count, 2u);
}

TEST_F(Menu, ListChoicesByIndexWithAndWithoutAResumableGame) {
    struct Case {
        const char* selector;
        bool resumable;
        int index;
        std::vector<uint32_t> ui, game;
        intptr_t source;
    };
    // A resumable game puts one more entry at index 1. In the play list index 1 therefore posts
    // 10029 without such a game and 10176 with one, which moves 10029 on to index 2. Index 3 lies
    // past the entries and posts nothing.
    const Case cases[] = {
        {"playPopupPressed", false, 0, {10024}, {}, 0},
        {"playPopupPressed", false, 1, {10029}, {10164, 10165}, 0},
        {"playPopupPressed", true, 1, {}, {10176}, 0},
        {"playPopupPressed", true, 2, {10029}, {10164, 10165}, 0},
        {"tabletopPopupPressed", false, 2, {10029}, {10164, 10165}, 3},
        {"teacherPopupPressed", false, 1, {10029}, {10164, 10165}, 4},
        {"teacherPopupPressed", true, 0, {10026}, {}, 0},
        {"playPopupPressed", true, 3, {}, {}, 0},
    };
    MainMenu* menu = Shown();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + std::to_string(c.index) + (c.resumable ? " resumable" : ""));
        menu->setAutosaveNormalAvailable(c.resumable, 1);
        menu->setAutosaveTabletopAvailable(c.resumable, 1);
        menu->setAutosaveTeacherAvailable(c.resumable, 1);
        PopupList* popup = std::string(c.selector) == "playPopupPressed"       ? menu->m_playPopup
                           : std::string(c.selector) == "tabletopPopupPressed" ? menu->m_tabletopPopup
                                                                               : menu->m_teacherPopup;
        popup->m_selectedIndex = c.index;
        Press(menu, c.selector, popup);
        EXPECT_EQ(ui.ids(), c.ui);
        EXPECT_EQ(game.ids(), c.game);
        // The source travels as the parameter of 10164 and is checked only in the rows that post
        // it; the 0 in the others is not used. The test for an empty list has to come first, as
        // the next one reads its first element.
        if (!c.game.empty() && c.game[0] == 10164) {
            EXPECT_EQ(game.posted[0].param, c.source);
        }
        ui.posted.clear();
        game.posted.clear();
    }
}

TEST_F(Menu, TwoStatisticsPressesWithinASecondPostOnce) {
    MainMenu* menu = Shown();
    Press(menu, "stats", menu->m_statsButton);
    // Half a second after the first press the guard still drops the second one. Another 0.6 s
    // makes 1.1 s, and presses count again. The help press then follows the options press at once
    // and adds no event, so the guard is shared between the buttons.
    menu->update(0.5f);
    Press(menu, "stats", menu->m_statsButton);
    EXPECT_EQ(ui.ids(), std::vector<uint32_t>{10152});
    menu->update(0.6f);
    Press(menu, "options", menu->m_optionsButton);
    Press(menu, "help", menu->m_helpButton);
    EXPECT_EQ(ui.ids(), (std::vector<uint32_t>{10152, 10125}));
}

TEST_F(Menu, TellAFriendFillsTheMailWithLineFeedsForBars) {
    RecordingComposer composer;
    IMailComposer::install(&composer);
    MainMenu* menu = Shown();
    Press(menu, "tellAFriend", menu->m_tellAFriendButton);
    Press(menu, "tellAFriend", menu->m_tellAFriendButton);  // within the guard
    // The composer is a local of this test, so it is taken out before the first ASSERT that could
    // leave the function.
    IMailComposer::install(nullptr);
    std::string body = Text(MainMenu::kMailBody);
    // If the text held no bar, the replacement below would change nothing and the comparison would
    // prove nothing.
    ASSERT_NE(body.find('|'), std::string::npos) << body;
    for (char& ch : body)
        if (ch == '|') ch = '\n';
    EXPECT_EQ(composer.calls, (std::vector<std::string>{"to  1", "subject " + Text(MainMenu::kMailSubject) + " 1",
                                                        "body " + body + " 1", "launch"}));
}

TEST_F(Menu, TheTableTopListOpensLeftInLandscapeOnlyAlsoAfterATurn) {
    MainMenu* menu = Shown();
    EXPECT_TRUE(menu->m_tabletopPopup->m_left);  // the harness's screen lies landscape
    // The new size is set before the turn is announced, so that the menu lays itself out for the
    // turned screen. The label's width here and its position after the turn back show that the
    // layout changed along with the list's side.
    SetScreen(768, 1024, 2);
    menu->willAnimateRotationToInterfaceOrientation(1, 0);
    EXPECT_FALSE(menu->m_tabletopPopup->m_left);
    EXPECT_FLOAT_EQ(menu->m_helpLabel->_get_frame().size.width, 143);
    SetScreen(1024, 768, 1);
    menu->willAnimateRotationToInterfaceOrientation(3, 0);
    EXPECT_TRUE(menu->m_tabletopPopup->m_left);
    const CGRect f = menu->m_helpLabel->_get_frame();
    EXPECT_EQ(f.origin.x, -25);
    EXPECT_EQ(f.origin.y, 95);
}

}  // namespace

namespace {

TEST_F(FrontEnd, TheStoredLanguageIsTheValueAndAnUnknownOneFallsBackToEnglish) {
    // The stored number is taken as the language itself: 2 and 5 come back unchanged. 9 lies
    // outside the six languages, so it gives 0 and logs one error. The fresh record in each pass
    // keeps the previous row's language from being mistaken for a loaded one.
    for (const auto& [stored, language] : {std::pair{2u, 2u}, std::pair{5u, 5u}, std::pair{9u, 0u}}) {
        LanguageSelectionData fresh;
        UIManager::setLanguageData(&fresh);
        ASSERT_TRUE(QuorvanePreferences::save("LanguageSelection.data", &stored, 4));
        qv_test::LogCapture log;
        m_manager->handleEvent(10000, 0);
        EXPECT_EQ(UIManager::getLanguageData()->m_uiLanguage, language) << stored;
        EXPECT_EQ(log.errors().size(), stored < 6 ? 0u : 1u) << log.text();
    }
}

}  // namespace
