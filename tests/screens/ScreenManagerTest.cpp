// The screen manager over the recording screen doubles: its answers to the UI events as one table (what the screens are
// told, in order; the events posted to the game and queued for the manager; the bits after; the result), the
// frame's order, the HUD choice, the money effect, and the dialog, pass-device and tutorial requests.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/PxUString.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/saves/QuorvanePreferences.h"
#include "screens/BaseViewController.h"
#include "screens/IControllerServices.h"
#include "screens/ScreenTrace.h"
#include "screens/UIManager.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/screens/testing/RecordingScreen.h"
#include "tests/support/LogCapture.h"
#include "uikit/foundation/dString.h"

namespace {

// The game's queue: what the manager posts, in order, kept undelivered.
class PostedEvents final : public EventHandler {
public:
    int handleEvent(uint32_t, intptr_t) override { return 1; }
    std::string ids() const {
        std::string out;
        for (const Event& e : m_events) out += (out.empty() ? "" : " ") + std::to_string(e.id);
        return out;
    }
    const std::deque<Event>& events() const { return m_events; }
    void clear() {
        for (const Event& e : m_events)
            if (e.id == 10204 || e.id == 10205) delete reinterpret_cast<GameSetupRequestData*>(e.param);
        m_events.clear();
    }
    ~PostedEvents() { clear(); }
};

class CountingServices final : public IControllerServices {
public:
    void playSFX(SFX sound, bool always) override { sounds.emplace_back(sound, always); }
    void setPaused(bool paused) override { this->paused = paused; }
    const OptionsData* getOptions() override { return nullptr; }
    uint32_t getUIRuleSet() const override { return 7; }
    unsigned long getSelectedRuleSet() const override { return 7; }
    void setStringTable(pellix::PxDictionary*) override { ++tables; }
    std::vector<std::pair<SFX, bool>> sounds;
    bool paused = false;
    int tables = 0;
};

class ScreenManager : public Testing::Screens {
protected:
    void SetUp() override {
        Screens::SetUp();
        RecordingScreen::registerMissing();
        // This program links a test screen of its own under the pause screen's name: the double takes it back
        // for these tests.
        m_pauseRecord = RecordingScreen::recordingFor(UIManager::kSlotPause);
        // The particle layer's own class is linked too; these tests watch the manager's calls on the double.
        m_particlesRecord = RecordingScreen::recordingFor(UIManager::kSlotParticles);
        m_manager = UIManager::instantiate(&m_root, &m_game);
        m_manager->setControllerServices(&m_services);
        // All 39 made, their views unloaded, as after a UI pack's reload and a return to the menu.
        m_manager->loadAllViews();
        for (int slot = 0; slot < UIManager::kViewCount; ++slot) m_manager->getScreen(slot)->unloadViews();
        ScreenTrace::install(&Collect, &m_trace);
    }
    void TearDown() override {
        ScreenTrace::install(nullptr, nullptr);
        m_game.clear();
        Screens::TearDown();
        RecordingScreen::restoreRecord(m_particlesRecord);
        RecordingScreen::restoreRecord(m_pauseRecord);
    }
    static void Collect(void* context, const std::string& line) {
        auto* trace = static_cast<std::string*>(context);
        *trace += (trace->empty() ? "" : "; ") + line;
    }
    RecordingScreen* Screen(int slot) {
        return Kestrin::dobj_cast<RecordingScreen>(static_cast<Kestrin::dObject*>(m_manager->getScreen(slot)));
    }
    // What the manager's queue holds, by id.
    std::string Queued() const {
        std::string out;
        for (const auto* e = m_manager->peekEvent(); e;) {
            out = std::to_string(e->id);
            break;
        }
        return out + (m_manager->pendingEvents() > 1 ? " +" + std::to_string(m_manager->pendingEvents() - 1) : "");
    }
    std::string Handle(uint32_t id, intptr_t data = 0, int* result = nullptr) {
        m_trace.clear();
        const int r = m_manager->handleEvent(id, data);
        if (result) *result = r;
        return m_trace;
    }

    Testing::RecordingRootView m_root;
    PostedEvents m_game;
    CountingServices m_services;
    UIManager* m_manager = nullptr;
    std::string m_trace;
    const Kestrin::dClass* m_pauseRecord = nullptr;
    const Kestrin::dClass* m_particlesRecord = nullptr;
};

// --- the event table ---

struct EventCase {
    const char* name;
    uint32_t id;
    intptr_t data;
    uint32_t flagsBefore;
    IScreenManager::HudType hud;
    std::vector<int> visible;  // screens shown before the event
    const char* trace;
    const char* posted;
    const char* queued;
    uint32_t flagsAfter;
};

TEST_F(ScreenManager, EventsTellTheScreensPostAndSetTheBitsAsTheTableSays) {
    const EventCase cases[] = {
        {"stage count", 10002, 52, 0, IScreenManager::HudNone, {}, "0 SplashScreen.setLoadStageCount 52", "", "", 0},
        {"stage", 10003, 7, 0, IScreenManager::HudNone, {}, "0 SplashScreen.setLoadStage 7", "", "", 0},
        {"main menu dropped",
         10029,
         0,
         0,
         IScreenManager::HudNone,
         {},
         "3 MainMenu.mark 0; 3 MainMenu.unloadViews",
         "",
         "",
         0},
        {"main menu back",
         10035,
         0,
         0,
         IScreenManager::HudNone,
         {},
         "3 MainMenu.loadViews; 3 MainMenu.setVisible 1",
         "10034 10049",
         "",
         0},
        // With the chosen language's name, as at the first start.
        {"language screen",
         10122,
         0,
         0,
         IScreenManager::HudNone,
         {},
         "2 LanguageSelection.loadViews; 2 LanguageSelection.setVisible 1; 2 "
         "LanguageSelection.setupScreenFromLanguageData; "
         "2 LanguageSelection.unhide",
         "",
         "",
         0},
        {"new game",
         10024,
         0,
         0,
         IScreenManager::HudNone,
         {},
         "3 MainMenu.mark 0; 3 MainMenu.unloadViews; 7 GameSetup.loadViews; 7 GameSetup.show; 7 GameSetup.unhide",
         "10204",
         "",
         UIManager::FlagSetupPending},
        {"set-up screens after their rules",
         10207,
         0,
         UIManager::FlagSetupPending,
         IScreenManager::HudNone,
         {},
         "32 HouseRules.setInitialRules none; 32 HouseRules.loadViews; 11 EnvironmentSelect.loadViews; "
         "32 HouseRules.raise; 32 HouseRules.setupScreenFromGameSetupData; "
         "11 EnvironmentSelect.setupScreenFromGameSetupData",
         "",
         "",
         0},
        {"pause opens",
         10300,
         1,
         0,
         IScreenManager::HudNormal,
         {},
         "13 InGame.hide; 16 EventLog.hide; 16 EventLog.unloadViews; 31 Pause.loadViews; 31 Pause.raise; "
         "31 Pause.showSaveAndExit 1; 31 Pause.show",
         "10300",
         "",
         UIManager::FlagPausedInGame},
        {"pause while closing",
         10300,
         0,
         UIManager::FlagPauseClosing,
         IScreenManager::HudNormal,
         {},
         "",
         "",
         "",
         UIManager::FlagPauseClosing},
        {"pause without a HUD", 10300, 0, 0, IScreenManager::HudNone, {}, "", "", "", 0},
        {"pause closes",
         10302,
         0,
         UIManager::FlagPausedInGame,
         IScreenManager::HudNormal,
         {},
         "31 Pause.hide",
         "10302",
         "",
         UIManager::FlagPauseClosing},
        {"pause closed",
         10303,
         0,
         UIManager::FlagPauseClosing,
         IScreenManager::HudNormal,
         {},
         "31 Pause.unloadViews",
         "",
         "",
         0},
        {"pad without a purpose", 10162, 0, 0, IScreenManager::HudNone, {}, "27 PinPad.hide", "", "", 0},
        {"pad to the auction",
         10162,
         0,
         UIManager::FlagPadToAuction,
         IScreenManager::HudNone,
         {},
         "27 PinPad.hide",
         "10222",
         "",
         0},
        {"pad to the trade",
         10162,
         0,
         UIManager::FlagPadToTrade | UIManager::FlagPausedInGame,
         IScreenManager::HudNone,
         {},
         "27 PinPad.hide; 23 Trade.cashEntered 0",
         "",
         "",
         UIManager::FlagPausedInGame},
        {"pad cancelled", 10161, 0, 112, IScreenManager::HudNone, {}, "27 PinPad.hide", "", "", 0},
        {"pad for the controller",
         10306,
         0,
         0,
         IScreenManager::HudNone,
         {},
         "27 PinPad.unloadViews; 27 PinPad.loadViews; 27 PinPad.setValue 0; 27 PinPad.show; 27 PinPad.unhide; "
         "27 PinPad.raise",
         "",
         "",
         UIManager::FlagPadToController},
        {"host chosen, other connection",
         10058,
         0,
         0,
         IScreenManager::HudNone,
         {},
         "6 Lobby.getConnectionType",
         "",
         "",
         0},
        {"back from the lobby, other connection",
         10062,
         0,
         0,
         IScreenManager::HudNone,
         {},
         "6 Lobby.getConnectionType",
         "",
         "",
         0},
        {"rules, not paused",
         10113,
         0,
         0,
         IScreenManager::HudNone,
         {},
         "32 HouseRules.setInitialRules none; 32 HouseRules.show",
         "",
         "",
         0},
        {"orientation", 10325, 2, 0, IScreenManager::HudNone, {}, "", "10325", "", 0},
        {"table-top side", 10326, 8, 0, IScreenManager::HudNone, {}, "", "10325", "", 0},
        {"dock icons",
         10264,
         5,
         0,
         IScreenManager::HudNormal,
         {},
         "13 InGame.processEventSetDockIcons 5",
         "10265",
         "",
         0},
        {"dock icons without a HUD", 10264, 5, 0, IScreenManager::HudNone, {}, "", "10265", "", 0},
        {"dock icons kept for the next HUD",
         10270,
         1,
         0,
         IScreenManager::HudNone,
         {},
         "13 InGame.processEventSetDockIcons 5",
         "",
         "",
         0},
        {"table-top HUD",
         10270,
         2,
         0,
         IScreenManager::HudNone,
         {},
         "14 InTabletop.loadViews; 14 InTabletop.processEventSetDockIcons 5",
         "",
         "",
         UIManager::FlagTabletop},
        {"HUD type 3", 10270, 3, 0, IScreenManager::HudNormal, {}, "13 InGame.processEventSetDockIcons 5", "", "", 0},
        {"particles",
         10390,
         7,
         0,
         IScreenManager::HudNone,
         {},
         "15 ParticleEffectLayer.loadViews; 15 ParticleEffectLayer.setEffect 7; 15 ParticleEffectLayer.show; "
         "15 ParticleEffectLayer.unhide; 15 ParticleEffectLayer.sendToBack",
         "",
         "",
         0},
        {"doubles text",
         10394,
         0,
         0,
         IScreenManager::HudNone,
         {},
         "30 AnimatedTextDisplay.loadViews; 30 AnimatedTextDisplay.show; 30 AnimatedTextDisplay.setText -; "
         "30 AnimatedTextDisplay.startAnimations; 30 AnimatedTextDisplay.bringToFront",
         "",
         "10390",
         0},
        {"card hidden, none shown",
         10322,
         0,
         0,
         IScreenManager::HudNone,
         {},
         "22 CardViewController.hide; "
         "22 CardViewController.unloadViews",
         "",
         "",
         0},
        {"event log toggled open",
         10319,
         0,
         0,
         IScreenManager::HudNone,
         {},
         "16 EventLog.loadViews; 16 EventLog.show",
         "",
         "",
         0},
        {"event log toggled shut",
         10319,
         0,
         0,
         IScreenManager::HudNone,
         {UIManager::kSlotEventLog},
         "16 EventLog.hide; 16 EventLog.unloadViews",
         "",
         "",
         0},
        {"options from the pause",
         10126,
         0,
         UIManager::FlagPausedInGame | UIManager::FlagTipsOn,
         IScreenManager::HudNone,
         {},
         "33 Options.setLanguageOptionDisable 1; 33 Options.raise; 33 Options.unhide; 33 Options.showDYK 1; "
         "33 Options.show",
         "",
         "",
         UIManager::FlagPausedInGame | UIManager::FlagTipsOn},
        {"options outside a game", 10126, 0, 0, IScreenManager::HudNone, {}, "", "", "", 0},
        {"tips on", 10210, 1, 0, IScreenManager::HudNone, {}, "", "", "", UIManager::FlagTipsOn},
        {"buy prompt closed",
         10373,
         0,
         0,
         IScreenManager::HudNone,
         {UIManager::kSlotPurchase},
         "19 Purchase.hide; 15 ParticleEffectLayer.stopEffect; 15 ParticleEffectLayer.hide; "
         "15 ParticleEffectLayer.unloadViews",
         "",
         "",
         0},
        {"manage answers", 10351, 0, 0, IScreenManager::HudNone, {}, "", "10351", "", 0},
        {"build screen faded out", 10337, 0, 0, IScreenManager::HudNone, {}, "21 Build.unloadViews", "", "", 0},
        {"build screen shown again before its unload",
         10337,
         0,
         0,
         IScreenManager::HudNone,
         {UIManager::kSlotBuild},
         "",
         "",
         "",
         0},
        {"roll button hidden without a HUD", 10267, 0, 0, IScreenManager::HudNone, {}, "", "", "", 0},
        {"timer warning",
         10400,
         0,
         0,
         IScreenManager::HudNormal,
         {},
         "13 InGame.showEndTurnTimerNotification 1",
         "",
         "",
         0},
        {"HUD shown", 10297, 0, 0, IScreenManager::HudTabletop, {}, "14 InTabletop.show", "", "", 0},
        {"ignored", 10004, 0, 0, IScreenManager::HudNone, {}, "", "", "", 0},
        {"ignored, the controller's", 10386, 0, 0, IScreenManager::HudNone, {}, "", "", "", 0},
        {"outside the range", 10500, 0, 0, IScreenManager::HudNone, {}, "", "", "", 0},
    };
    Screen(UIManager::kSlotLobby)->m_value = 2;  // a connection kind of neither menu
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_manager->setHudType(c.hud);
        m_manager->setFlags(c.flagsBefore);
        for (int slot = 0; slot < UIManager::kViewCount; ++slot)
            if (BaseViewController* s = m_manager->getScreen(slot)) s->visible = 0;
        for (int slot : c.visible) m_manager->getScreen(slot)->visible = 1;
        m_game.clear();
        int result = -1;
        EXPECT_EQ(Handle(c.id, c.data, &result), c.trace);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(m_game.ids(), c.posted);
        EXPECT_EQ(Queued(), c.queued);
        EXPECT_EQ(m_manager->getFlags(), c.flagsAfter);
        // The next case starts with an empty queue.
        while (m_manager->pendingEvents()) m_manager->processEvents();
    }
}

// At the table the player on turn chooses among the other boxes: his own stays dimmed from the chooser's show until
// start (10233) or back (10235), and each partner's button is laid over that partner's box.
TEST_F(ScreenManager, ACardsCloseReachesTheGameOnceWhateverClosesIt) {
    // A tap's close, the hide's end after it and the game's own close: one 10322 for the game per card shown. The
    // game's own close may come while the card still scales in (a local game closes it the frame after it
    // shows): the card goes all the same, or, its views unloaded and itself still shown, it took the next tap
    // anywhere on the screen for one on it.
    for (int animation : {BaseViewController::kScreenAnimationNone, BaseViewController::kScreenAnimationScale})
        for (const std::vector<uint32_t>& closes :
             {std::vector<uint32_t>{10322, 10323}, std::vector<uint32_t>{10322, 10322, 10323}}) {
            SCOPED_TRACE(std::to_string(animation) + " " + std::to_string(closes.size()));
            m_game.clear();
            Screen(UIManager::kSlotCard)->m_animationType = animation;
            auto* card = new CardShowData();
            card->m_pDeckTitle = Kestrin::dString::stringWithCString("Fortune");
            card->m_pDeckTitle->retain();
            card->m_pCardText = Kestrin::dString::stringWithCString("Collect 50.");
            card->m_pCardText->retain();
            Handle(10295, reinterpret_cast<intptr_t>(card));
            for (uint32_t id : closes) Handle(id);
            EXPECT_EQ(m_game.ids(), "10322");
            EXPECT_FALSE(m_manager->getScreen(UIManager::kSlotCard)->isVisible());
        }
}

// A money fly-in and the roll prompt that come while a card shows wait for its close, then show in their order:
// at the screen's middle they were drawn over the card's text. A hide of the prompt meanwhile drops the prompt.
TEST_F(ScreenManager, AFlyInAndTheRollPromptWaitForTheCardOnTheScreen) {
    m_manager->setHudType(IScreenManager::HudNormal);
    m_manager->getScreen(UIManager::kSlotInGame)->visible = 1;
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden);
        auto* card = new CardShowData();
        card->m_pDeckTitle = Kestrin::dString::stringWithCString("Fortune");
        card->m_pDeckTitle->retain();
        card->m_pCardText = Kestrin::dString::stringWithCString("Pay 50.");
        card->m_pCardText->retain();
        Handle(10295, reinterpret_cast<intptr_t>(card));
        Kestrin::dString* paid = Kestrin::dString::stringWithCString("-50");
        paid->retain();
        // The test's own reference shows the event's: kept while the text waits, released once it has shown.
        paid->retain();
        const int held = paid->retainCount;
        std::string meanwhile = Handle(10395, reinterpret_cast<intptr_t>(paid));
        meanwhile += Handle(10266, reinterpret_cast<intptr_t>(new EventHudShowRollButton()));
        if (hidden) meanwhile += Handle(10267);
        EXPECT_EQ(meanwhile.find("setNegativeText"), std::string::npos) << meanwhile;
        EXPECT_EQ(meanwhile.find("processEventShowRollButton"), std::string::npos) << meanwhile;
        EXPECT_EQ(paid->retainCount, held);
        const std::string closed = Handle(10322);
        EXPECT_EQ(paid->retainCount, held - 1);
        paid->release();
        const size_t text = closed.find("setNegativeText -50"), prompt = closed.find("processEventShowRollButton");
        EXPECT_NE(text, std::string::npos) << closed;
        if (hidden) {
            EXPECT_EQ(prompt, std::string::npos) << closed;
        } else {
            EXPECT_NE(prompt, std::string::npos) << closed;
            EXPECT_LT(text, prompt) << closed;
        }
        // With no card up they show at once.
        paid = Kestrin::dString::stringWithCString("-20");
        paid->retain();
        EXPECT_NE(Handle(10395, reinterpret_cast<intptr_t>(paid)).find("setNegativeText -20"), std::string::npos);
        while (m_manager->pendingEvents()) m_manager->processEvents();
    }
}

// The throw that draws a card announces itself a moment before the card opens: the announcement on its way up
// steps aside while the card shows, and those that come meanwhile wait for its close (no update starts them).
// Managing before the throw: the build screen comes up over the HUD and takes the roll prompt down with it, and
// the manage tip the game asks for after the window's group is not shown while the window is up (it came 3 s
// later over the window and its + and - pairs). Without the window (a group that cannot be built) it shows.
TEST_F(ScreenManager, TheBuildScreenPutsTheRollPromptAndTheManageTipAway) {
    m_manager->setHudType(IScreenManager::HudNormal);
    m_manager->getScreen(UIManager::kSlotInGame)->visible = 1;
    EXPECT_NE(
        Handle(10266, reinterpret_cast<intptr_t>(new EventHudShowRollButton())).find("processEventShowRollButton"),
        std::string::npos);
    const std::string up = Handle(10328);
    EXPECT_NE(up.find("21 Build.show"), std::string::npos) << up;
    EXPECT_NE(up.find("InGame.processEventHideRollButton"), std::string::npos) << up;
    EXPECT_LT(up.find("21 Build.show"), up.find("InGame.processEventHideRollButton")) << up;
    EXPECT_NE(Handle(10333).find("InGame.hideManageTip"), std::string::npos);
    EXPECT_EQ(Handle(10364).find("showManageTip"), std::string::npos);
    Handle(10334);
    EXPECT_NE(Handle(10364).find("InGame.showManageTip"), std::string::npos);
}

TEST_F(ScreenManager, AnnouncementsStepAsideWhileACardShows) {
    m_manager->setHudType(IScreenManager::HudNormal);
    BaseViewController* texts = m_manager->getScreen(UIManager::kSlotCombatText);
    ASSERT_NE(texts, nullptr);
    texts->loadViews();
    ASSERT_TRUE(texts->isViewLoaded());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto* card = new CardShowData();
        card->m_pDeckTitle = Kestrin::dString::stringWithCString("Fortune");
        card->m_pDeckTitle->retain();
        card->m_pCardText = Kestrin::dString::stringWithCString("Advance to Go.");
        card->m_pCardText->retain();
        Handle(10295, reinterpret_cast<intptr_t>(card));
        EXPECT_TRUE(texts->m_view->hidden);
        Kestrin::dString* passed = Kestrin::dString::stringWithCString("Anchor passes Go.");
        passed->retain();
        Handle(10296, reinterpret_cast<intptr_t>(passed));
        m_trace.clear();
        m_manager->update(0.1f);
        EXPECT_EQ(m_trace.find("CombatText.update"), std::string::npos) << m_trace;
        Handle(10322);
        EXPECT_FALSE(texts->m_view->hidden);
        m_trace.clear();
        m_manager->update(0.1f);
        EXPECT_NE(m_trace.find("38 CombatText.update 100ms"), std::string::npos) << m_trace;
        while (m_manager->pendingEvents()) m_manager->processEvents();
    }
    // A card's screen gone without its close (hidden by name, as a walk or a left game does) gives the
    // announcements back at the next frame: they were left hidden for good.
    auto* card = new CardShowData();
    card->m_pDeckTitle = Kestrin::dString::stringWithCString("Fortune");
    card->m_pDeckTitle->retain();
    card->m_pCardText = Kestrin::dString::stringWithCString("Advance to Go.");
    card->m_pCardText->retain();
    Handle(10295, reinterpret_cast<intptr_t>(card));
    ASSERT_TRUE(texts->m_view->hidden);
    ASSERT_GE(m_manager->hideScreen("CardViewController"), 0);
    while (m_manager->pendingEvents()) m_manager->processEvents();
    m_trace.clear();
    m_manager->update(0.1f);
    EXPECT_FALSE(texts->m_view->hidden);
    EXPECT_NE(m_trace.find("38 CombatText.update 100ms"), std::string::npos) << m_trace;
}

TEST_F(ScreenManager, AtTheTableTheActivePlayersBoxIsDimmedUntilStartOrBack) {
    m_manager->setHudType(IScreenManager::HudTabletop);
    const std::string dimmed = "14 InTabletop.hideActivePlayerForTradePartnerSelect 1";
    const std::string lit = "14 InTabletop.hideActivePlayerForTradePartnerSelect 0";
    for (const auto& [answer, posted] : {std::pair<uint32_t, std::string>{10233, "10234"}, {10235, "10233"}}) {
        SCOPED_TRACE(answer);
        for (int slot : {UIManager::kSlotTradePartnersTT, UIManager::kSlotInTabletop})
            m_manager->getScreen(slot)->visible = slot == UIManager::kSlotInTabletop ? 1 : 0;
        auto* record = new TradePartnersData();
        record->m_cCount = 2;
        record->m_aPartners[0] = {1200, 7, 1};
        record->m_aPartners[1] = {900, 9, 3};
        const std::string shown = Handle(10232, reinterpret_cast<intptr_t>(record));
        EXPECT_NE(shown.find("14 InTabletop.getPlayerBoxPositionForPlayer 1; "
                             "14 InTabletop.getPlayerBoxPositionForPlayer 3; " +
                             dimmed),
                  std::string::npos)
            << shown;
        EXPECT_EQ(shown.find(lit), std::string::npos) << shown;
        // Nothing else the table-top game sends meanwhile lights it again.
        EXPECT_EQ(Handle(10264, 5).find(lit), std::string::npos);
        Screen(UIManager::kSlotTradePartnersTT)->m_value = 7;  // the selected partner's piece
        m_game.clear();
        const std::string closed = Handle(answer);
        EXPECT_NE(closed.find(lit), std::string::npos) << closed;
        EXPECT_EQ(closed.find(dimmed), std::string::npos) << closed;
        EXPECT_EQ(m_game.ids(), posted);
        if (answer == 10233 && !m_game.events().empty()) {
            EXPECT_EQ(m_game.events().front().param, 7);
        }
        while (m_manager->pendingEvents()) m_manager->processEvents();
        m_game.clear();
    }
}

TEST_F(ScreenManager, EveryIdIsConsumedWithoutARecordAndTheRequestsWaitOnlyForTheirScreen) {
    m_manager->setHudType(IScreenManager::HudNormal);
    Screen(UIManager::kSlotDialog)->m_animatingOverride = true;
    Screen(UIManager::kSlotTutorial)->m_animatingOverride = true;
    for (uint32_t id = 9990; id <= 10410; ++id) {
        // Records that a null stands for are skipped where a row reads one without a test.
        int result = -1;
        Handle(id, 0, &result);
        EXPECT_EQ(result, 1) << id;
        while (m_manager->pendingEvents()) m_manager->processEvents();
        m_game.clear();
        m_manager->setFlags(0);
        m_manager->setHudType(IScreenManager::HudNormal);
    }
}

TEST_F(ScreenManager, StartUpShowsTheLanguageScreenAndPostsTheFrontEnd) {
    // No stored flag means the first start.
    QuorvanePreferences::init();
    QuorvanePreferences::erase("LanguageSelection.flag");
    Handle(10000);
    EXPECT_TRUE(m_manager->getScreen(UIManager::kSlotSplash)->isVisible());
    EXPECT_EQ(Handle(10001),
              "0 SplashScreen.setVisible 0; 0 SplashScreen.unloadViews; 1 Background.unloadViews; "
              "1 Background.loadViews; 1 Background.mark 1; 1 Background.unhide; 2 LanguageSelection.unloadViews; "
              "2 LanguageSelection.loadViews; 2 LanguageSelection.setVisible 1; "
              "2 LanguageSelection.setupScreenFromLanguageData; 2 LanguageSelection.unhide");
    EXPECT_EQ(m_game.ids(), "10034");
    EXPECT_EQ(m_root.m_calls, std::vector<std::string>{"followDeviceRotation"});
    EXPECT_EQ(UIManager::getLanguageData()->m_bAskLanguage, 0);
    // The end of the splash: its double posts 10001 itself at the last stage, once.
    Handle(10002, 3);
    Handle(10003, 3);
    Handle(10003, 3);
    EXPECT_EQ(m_manager->pendingEvents(), 1u);
    EXPECT_EQ(m_manager->peekEvent()->id, 10001u);
    m_manager->processEvents();

    // The language chosen before: the main menu follows the splash.
    const uint8_t chosen = 0;
    ASSERT_TRUE(QuorvanePreferences::save("LanguageSelection.flag", &chosen, 1));
    m_game.clear();
    const std::string trace = Handle(10001);
    EXPECT_EQ(trace.substr(trace.find("; 3 ") + 2),
              "3 MainMenu.unloadViews; 3 MainMenu.loadViews; 3 MainMenu.setVisible 1; 3 MainMenu.unhide");
    EXPECT_EQ(m_game.ids(), "10034");
    QuorvanePreferences::erase("LanguageSelection.flag");
}

TEST_F(ScreenManager, PauseOpensAgainOnlyOnceTheClosingHasEnded) {
    m_manager->setHudType(IScreenManager::HudNormal);
    Handle(10300, 0);
    Handle(10302);
    EXPECT_EQ(Handle(10300, 0), "");
    Handle(10303);
    EXPECT_NE(Handle(10300, 0).find("31 Pause.show"), std::string::npos);
    EXPECT_EQ(m_manager->getFlags(), uint32_t(UIManager::FlagPausedInGame));
}

TEST_F(ScreenManager, HeatMapGoesBackToTheStatisticsAndAnswersItsHandler) {
    for (int32_t hidden : {-1, 17, 20}) {
        SCOPED_TRACE(hidden);
        auto* record = new HeatMapData();
        record->m_iHideScreen = hidden;
        const std::string trace = Handle(10157, reinterpret_cast<intptr_t>(record));
        EXPECT_EQ(trace.find("20 Manage.hide") != std::string::npos, hidden == 20) << trace;
        EXPECT_EQ(Screen(UIManager::kSlotHeatMap)->getHeatMapData(), record);
    }
    // No answer handler: the statistics come back all the same.
    m_game.clear();
    EXPECT_EQ(Handle(10158), "18 HeatMap.setHeatMapData none; 18 HeatMap.unloadViews");
    EXPECT_EQ(Queued(), "10152");
    EXPECT_EQ(m_game.ids(), "");
    // With one, its answer carries the record's text, which outlives the drain.
    auto* record = new HeatMapData();
    record->m_pHandler = &m_game;
    record->m_iEvent = 4242;
    record->setText(u"odds");
    Handle(10157, reinterpret_cast<intptr_t>(record));
    Handle(10158);
    ASSERT_EQ(m_game.ids(), "4242");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(m_game.events().back().param)), u"odds");
}

TEST_F(ScreenManager, HouseRulesWhilePausedTakeTheRecord) {
    m_manager->setFlags(UIManager::FlagPausedInGame);
    auto* rules = new HouseRulesData();
    rules->m_bTabletop = 1;
    EXPECT_EQ(Handle(10113, reinterpret_cast<intptr_t>(rules)),
              "32 HouseRules.showTimer 1; 32 HouseRules.setInitialRules record; 32 HouseRules.show; "
              "32 HouseRules.raise");
}

// Without a game to hear them, the requests the manager posts are dropped with what the game would have freed:
// the set-up request of a new game (a leak before, found by the leak checker of the sanitizer build).
TEST_F(ScreenManager, WithoutAGameWhatItPostsIsDroppedWithItsRecord) {
    UIManager::destroy();
    m_manager = UIManager::instantiate(&m_root, nullptr);
    m_manager->loadAllViews();
    for (uint32_t id : {ScreenEvents::kNewGame, ScreenEvents::kNewTabletopGame, ScreenEvents::kNewLearnersGame,
                        ScreenEvents::kHostSetup, ScreenEvents::kLoadedGameSetup}) {
        SCOPED_TRACE(id);
        int result = -1;
        Handle(id, 0, &result);
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(m_game.events().empty());
    }
}

TEST_F(ScreenManager, HudAndChatRowsWithoutTheirScreenAreConsumedWithALogLine) {
    // The chat screen is made only when the UI is reloaded: as after start-up, it is not there.
    UIManager::destroy();
    m_manager = UIManager::instantiate(&m_root, &m_game);
    for (int slot = 0; slot < UIManager::kViewCount; ++slot)
        if (slot != UIManager::kSlotWiFiMenu && slot != UIManager::kSlotChat) m_manager->loadView(slot);
    qv_test::LogCapture log;
    auto* players = new EventSetPlayers();
    EXPECT_EQ(Handle(10260, reinterpret_cast<intptr_t>(players)), "");  // no HUD: freed here
    EXPECT_EQ(Handle(10240, reinterpret_cast<intptr_t>(new TradeData())), "");
    EXPECT_EQ(Handle(10377, 0), "");  // closing a chat that was never made
    EXPECT_NE(log.text().find("event 10240 needs the HUD"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("event 10377 needs the chat screen"), std::string::npos) << log.text();
    // Its first use makes it.
    EXPECT_EQ(Handle(10378, reinterpret_cast<intptr_t>(new ChatInit())), "37 Chat.init 0");
    EXPECT_NE(m_manager->getScreen(UIManager::kSlotChat), nullptr);
}

// --- the frame, the HUD and the money effect ---

TEST_F(ScreenManager, UpdateRunsTheScreensInItsOrderAndTheCountdownWithoutAHud) {
    HudProtocol::s_HudDockTouchTimer = 0.25f;
    Handle(10003, 0);  // nothing visible yet
    m_trace.clear();
    m_manager->update(0.1f);
    EXPECT_EQ(m_trace,
              "36 Dialog.update 100ms; 38 CombatText.update 100ms; 15 ParticleEffectLayer.updateParticles 100ms");
    EXPECT_FLOAT_EQ(HudProtocol::s_HudDockTouchTimer, 0.15f);
    m_manager->setHudType(IScreenManager::HudNormal);
    for (int slot : {UIManager::kSlotTrade, UIManager::kSlotMainMenu}) m_manager->getScreen(slot)->visible = 1;
    m_trace.clear();
    m_manager->update(0.2f);
    EXPECT_EQ(m_trace,
              "36 Dialog.update 200ms; 38 CombatText.update 200ms; 23 Trade.update 200ms; 13 InGame.update; "
              "3 MainMenu.update 200ms; 15 ParticleEffectLayer.updateParticles 200ms");
    EXPECT_FLOAT_EQ(HudProtocol::s_HudDockTouchTimer, 0.0f);
}

TEST_F(ScreenManager, MoneyEffectAimsAtThePlayersBoxesOnlyForPlayers) {
    m_manager->setHudType(IScreenManager::HudNormal);
    m_manager->getScreen(UIManager::kSlotParticles)->loadViews();
    auto* none = new EventParticlesMoneyBetweenPlayers();
    none->m_iEffect = 12;
    none->m_sToPlayer = -1;
    none->m_sFromPlayer = -1;
    EXPECT_EQ(Handle(10392, reinterpret_cast<intptr_t>(none)),
              "15 ParticleEffectLayer.loadViews; 15 ParticleEffectLayer.setEffect 12; 15 ParticleEffectLayer.show; "
              "15 ParticleEffectLayer.unhide; 15 ParticleEffectLayer.bringToFront");
    auto* pay = new EventParticlesMoneyBetweenPlayers();
    pay->m_iEffect = 12;
    pay->m_sToPlayer = 1;
    pay->m_sFromPlayer = 0;
    const std::string trace = Handle(10392, reinterpret_cast<intptr_t>(pay));
    // The HUD double puts player p's box at (100 (p + 1), 50 (p + 1)); the layer is the screen's size.
    const CGRect bounds = m_manager->getScreen(UIManager::kSlotParticles)->m_view->bounds;
    char from[64], to[64];
    std::snprintf(from, sizeof from, "setEmitter0Position %g,%g", double(100 / bounds.size.width),
                  double(50 / bounds.size.height));
    std::snprintf(to, sizeof to, "setAttractor0Position %g,%g", double(200 / bounds.size.width),
                  double(100 / bounds.size.height));
    EXPECT_NE(trace.find(from), std::string::npos) << trace;
    EXPECT_NE(trace.find(to), std::string::npos) << trace;
    // With the layer unloaded the effect loads it first and still aims in units of its size.
    m_manager->getScreen(UIManager::kSlotParticles)->unloadViews();
    auto* again = new EventParticlesMoneyBetweenPlayers();
    again->m_iEffect = 12;
    again->m_sToPlayer = 1;
    again->m_sFromPlayer = 0;
    const std::string reloaded = Handle(10392, reinterpret_cast<intptr_t>(again));
    EXPECT_NE(reloaded.find(from), std::string::npos) << reloaded;
    EXPECT_NE(reloaded.find(to), std::string::npos) << reloaded;
}

TEST_F(ScreenManager, SoundsAndPauseGoThroughTheControllerServices) {
    BaseViewController::playSound(SFX::SfxSelect);
    m_manager->setGamePaused(true);
    ASSERT_EQ(m_services.sounds.size(), 1u);
    EXPECT_EQ(m_services.sounds[0], std::make_pair(SFX::SfxSelect, true));
    EXPECT_TRUE(m_services.paused);
}

// --- dialog, pass-device and tutorial requests ---

TEST_F(ScreenManager, AMessageHearsItWasBusyOnceAndAForcedOneIsShownWithoutThatAnswer) {
    Screen(UIManager::kSlotDialog)->m_animatingOverride = true;
    DialogInit d;
    d.m_iKind = DialogInit::KindMessage;
    d.m_pTitle = u"Title";
    d.m_pHandler = &m_game;
    d.m_aiEvents[5] = 777;
    d.m_aData[0] = 5;
    m_trace.clear();
    m_manager->queueDialog(d, 0);
    EXPECT_EQ(m_trace, "");
    EXPECT_EQ(m_game.ids(), "777");
    m_game.clear();
    m_manager->queueDialog(d, 1);
    EXPECT_EQ(m_trace, "36 Dialog.loadViews; 36 Dialog.init 1 Title");
    // Shown, so its OK after-close event is the dialog's to post when it closes, once.
    EXPECT_EQ(m_game.ids(), "");
}

TEST_F(ScreenManager, AWaitingDialogHoldsTheQueueAndAnswersOnceUntilShown) {
    RecordingScreen* dialog = Screen(UIManager::kSlotDialog);
    dialog->m_animatingOverride = true;
    auto* d = new DialogInit();
    d->m_iKind = DialogInit::KindMessage;
    d->m_pTitle = pellix::PxUString::strdup(u"Later");
    d->m_pHandler = &m_game;
    d->m_aiEvents[5] = 900;
    ScreenEvents::post<ScreenEvents::kShowDialog>(*m_manager, d);
    m_manager->enqueueEvent(ScreenEvents::kHideDialog, intptr_t(0));
    m_trace.clear();
    for (int frame = 0; frame < 3; ++frame) m_manager->processEvents();
    EXPECT_EQ(m_trace, "");
    EXPECT_EQ(m_manager->pendingEvents(), 2u);
    EXPECT_EQ(m_game.ids(), "900");
    dialog->m_animatingOverride = false;
    m_manager->processEvents();
    EXPECT_EQ(m_trace, "36 Dialog.loadViews; 36 Dialog.init 1 Later; 36 Dialog.hide");
    EXPECT_EQ(m_manager->pendingEvents(), 0u);
}

TEST_F(ScreenManager, ATutorialWaitsWhileItsScreenAnimates) {
    RecordingScreen* tutorial = Screen(UIManager::kSlotTutorial);
    tutorial->visible = 1;
    tutorial->m_animatingOverride = true;
    TutorialInit t;
    t.m_iTutorial = 4;
    t.m_pArg1 = u"one";
    m_manager->queueTutorial(t);
    m_manager->enqueueEvent(ScreenEvents::kClearEventLog, intptr_t(0));
    m_trace.clear();
    m_manager->processEvents();
    EXPECT_EQ(m_trace, "");
    EXPECT_EQ(m_manager->pendingEvents(), 2u);
    tutorial->m_animatingOverride = false;
    m_manager->processEvents();
    EXPECT_EQ(m_trace, "29 Tutorial.loadViews; 29 Tutorial.init 4; 16 EventLog.clearEvents");
}

// The pages of the trade's, the chooser's, the auction's and the build and manage screens' tutorials speak of
// those screens' controls: asked for once the screen has gone (a trade taken just before its tips came up), the
// tutorial is not shown and its answer goes at once; shown, it closes when its screen goes.
TEST_F(ScreenManager, ATutorialAboutAScreenShowsOnlyWhileThatScreenDoes) {
    RecordingScreen* tutorial = Screen(UIManager::kSlotTutorial);
    RecordingScreen* trade = Screen(UIManager::kSlotTrade);
    trade->visible = 1;
    TutorialInit t;
    t.m_iTutorial = 6;
    m_manager->queueTutorial(t);
    m_trace.clear();
    m_manager->processEvents();
    EXPECT_EQ(m_trace, "29 Tutorial.loadViews; 29 Tutorial.init 6");
    tutorial->visible = 1;
    m_trace.clear();
    m_manager->update(0.02f);
    EXPECT_EQ(m_trace.find("29 Tutorial.hide"), std::string::npos);
    trade->visible = 0;
    m_manager->update(0.02f);
    EXPECT_NE(m_trace.find("29 Tutorial.hide"), std::string::npos) << m_trace;
    tutorial->visible = 0;
    // Asked for after the trade has gone.
    t.m_iTutorial = 8;
    t.m_pHandler = &m_game;
    t.m_iEvent = 4242;
    m_manager->queueTutorial(t);
    m_trace.clear();
    {
        qv_test::LogCapture log;
        m_manager->processEvents();
        EXPECT_NE(log.text().find("tutorial 8 comes after its screen (slot 23) has gone"), std::string::npos);
    }
    EXPECT_EQ(m_trace, "");
    EXPECT_EQ(m_game.ids(), "4242");
    EXPECT_EQ(m_manager->pendingEvents(), 0u);
    // One about the board and the dock shows whatever screen is up.
    t.m_iTutorial = 3;
    t.m_pHandler = nullptr;
    t.m_iEvent = -1;
    m_manager->queueTutorial(t);
    m_manager->processEvents();
    EXPECT_NE(m_trace.find("29 Tutorial.init 3"), std::string::npos) << m_trace;
    tutorial->visible = 1;
    m_trace.clear();
    m_manager->update(0.02f);
    EXPECT_EQ(m_trace.find("29 Tutorial.hide"), std::string::npos);
}

// The controller closes a tutorial whose moment has passed by its id: only that one, and not while its pages come
// or turn (a hide then would only let the display turn again).
TEST_F(ScreenManager, ATutorialIsClosedByItsIdOnceAtRest) {
    RecordingScreen* tutorial = Screen(UIManager::kSlotTutorial);
    TutorialInit t;
    t.m_iTutorial = 22;
    m_manager->queueTutorial(t);
    m_manager->processEvents();
    tutorial->visible = 1;
    m_trace.clear();
    m_manager->closeTutorial(21);
    EXPECT_EQ(m_trace, "");
    tutorial->m_animatingOverride = true;
    m_manager->closeTutorial(22);
    EXPECT_EQ(m_trace, "");
    tutorial->m_animatingOverride = false;
    m_manager->closeTutorial(22);
    EXPECT_EQ(m_trace, "29 Tutorial.hide");
    tutorial->visible = 0;
    m_trace.clear();
    m_manager->closeTutorial(22);
    EXPECT_EQ(m_trace, "");
}

TEST_F(ScreenManager, PassDeviceWaitsWhileItsScreenAnimatesAndIsShownOnceItStops) {
    Screen(UIManager::kSlotPassDevice)->m_animatingOverride = true;
    PassDeviceInit p;
    p.m_pText = u"Pass to Ann";
    m_trace.clear();
    m_manager->queuePassDevice(p);
    EXPECT_EQ(m_trace, "");
    EXPECT_EQ(m_manager->pendingEvents(), 1u);
    m_manager->processEvents();
    EXPECT_EQ(m_trace, "");
    Screen(UIManager::kSlotPassDevice)->m_animatingOverride = false;
    m_manager->processEvents();
    // Not loaded at the game's start (only a game passed between people loads it then): loaded for the request, so
    // that it shows and answers.
    EXPECT_EQ(m_trace, "28 PassDevice.loadViews; 28 PassDevice.init Pass to Ann -1");
    EXPECT_EQ(m_manager->pendingEvents(), 0u);
    // Loaded, it is not loaded again.
    m_trace.clear();
    m_manager->queuePassDevice(p);
    EXPECT_EQ(m_trace, "28 PassDevice.init Pass to Ann -1");
}

TEST_F(ScreenManager, InteractableUIIsAScreenUpOrTheHudsDock) {
    EXPECT_FALSE(m_manager->isInteractableUIVisible());
    m_manager->setHudType(IScreenManager::HudNormal);
    m_manager->getScreen(UIManager::kSlotInGame)->visible = 1;
    EXPECT_FALSE(m_manager->isInteractableUIVisible());
    Screen(UIManager::kSlotInGame)->m_flag = true;  // the dock shows
    EXPECT_TRUE(m_manager->isInteractableUIVisible());
    m_manager->setHudType(IScreenManager::HudNone);
    m_manager->getScreen(UIManager::kSlotOptions)->visible = 1;
    EXPECT_TRUE(m_manager->isInteractableUIVisible());
}

TEST_F(ScreenManager, TutorialPointsComeFromTheNamedControlsWithinTheRecord) {
    RecordingScreen* build = Screen(UIManager::kSlotBuild);
    RecordingScreen* trade = Screen(UIManager::kSlotTrade);
    trade->m_rect = CGRectMake(100, 200, 400, 300);
    struct Case {
        const char* name;
        int32_t kind;
        bool allHidden;
        int32_t count;
        std::vector<CGPoint> points;
    };
    const Case cases[] = {
        {"house buttons all hidden", 34, true, 0, {}},
        {"house buttons all shown: six, the record's capacity",
         34,
         false,
         6,
         {CGPointMake(21, 32), CGPointMake(21, 31), CGPointMake(21, 30), CGPointMake(21, 40), CGPointMake(21, 41),
          CGPointMake(21, 42)}},
        {"property container outside table-top",
         14,
         false,
         4,
         {CGPointMake(175, 200), CGPointMake(425, 200), CGPointMake(23, 61), CGPointMake(23, 60)}},
        {"dock buttons of the normal HUD", 45, false, 2, {CGPointMake(13, 105), CGPointMake(13, 106)}},
        {"an unknown kind leaves the record", 99, false, -1, {}},
        // Icon 10 is off: no place to point at.
        {"a dock button not shown", 46, false, 0, {}},
        // The forfeit button alone: one point of the two the path needs (the tutorial shows no pointer then).
        {"the first of two controls a dock button not shown", 39, false, 1, {}},
    };
    // The normal HUD shows its dock with icons 5 and 6.
    m_manager->setHudType(IScreenManager::HudNormal);
    Screen(UIManager::kSlotInGame)->visible = 1;
    Screen(UIManager::kSlotInGame)->m_flag = true;
    m_manager->handleEvent(ScreenEvents::kSetDockIcons, 0x60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) build->m_addHidden[i] = build->m_removeHidden[i] = c.allHidden;
        auto* data = new TutorialPointerAnimData();
        data->m_step = c.kind;
        data->m_pointCount = -1;
        m_manager->handleEvent(ScreenEvents::kTutorialPointer, reinterpret_cast<intptr_t>(data));
        ASSERT_EQ(data->m_pointCount, c.count);  // the tutorial double keeps the record
        for (size_t k = 0; k < c.points.size(); ++k) {
            EXPECT_FLOAT_EQ(data->m_points[k].x, c.points[k].x) << k;
            EXPECT_FLOAT_EQ(data->m_points[k].y, c.points[k].y) << k;
        }
    }
}

TEST_F(ScreenManager, FakeTouchesPressTheFirstControlUpToStepTwoAndTheSecondAfter) {
    struct Case {
        int32_t kind, step;
        const char* trace;
    };
    const Case cases[] = {
        {20, 2, "23 Trade.fakeTouchAcceptButton 1"},   {20, 3, "23 Trade.fakeTouchCancelButton 1"},
        {39, 1, "13 InGame.fakeTouchDockButton 12 1"}, {39, 3, "12 Auction.fakeTouchForfeitButton 1"},
        {45, 3, "13 InGame.fakeTouchDockButton 6 1"},  {7, 1, ""},
    };
    for (const Case& c : cases) {
        auto* touch = new TutorialFakeTouch();
        touch->m_step = c.kind;
        touch->m_pointIndex = c.step;
        touch->m_pressed = true;
        EXPECT_EQ(Handle(10021, reinterpret_cast<intptr_t>(touch)), c.trace) << c.kind << " " << c.step;
    }
}

TEST_F(ScreenManager, ExitAsksOnlyFromTheMainMenuAndTheAnswerEndsTheProgram) {
    m_manager->exitToOS();
    EXPECT_EQ(m_trace, "");
    m_manager->getScreen(UIManager::kSlotMainMenu)->visible = 1;
    m_manager->exitToOS();
    EXPECT_EQ(m_trace, "36 Dialog.loadViews; 36 Dialog.init 0 -");
    Handle(10402);
    EXPECT_EQ(m_root.m_calls, std::vector<std::string>{"exitApplication 0"});
}

}  // namespace
