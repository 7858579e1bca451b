// The screen manager as the controller meets it: the dialog queue with its event slots, the copied requests, the
// shown screens and their answers.

#include <gtest/gtest.h>

#include <vector>

#include "game/events/ControllerEvents.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "screens/IControllerServices.h"
#include "screens/headless/HeadlessScreenManager.h"

namespace {

class Recorder : public EventHandler {
public:
    std::vector<std::pair<uint32_t, intptr_t>> seen;
    int handleEvent(uint32_t id, intptr_t param) override {
        seen.push_back({id, param});
        return 1;
    }
    std::vector<uint32_t> ids() {
        processEvents();
        std::vector<uint32_t> out;
        for (auto& e : seen) out.push_back(e.first);
        seen.clear();
        return out;
    }
};

class ScreenManager : public ::testing::Test {
protected:
    void SetUp() override {
        ui = HeadlessScreenManager::instantiate(nullptr, &controller);
        ui->discardEvents();
        ui->hideAll();
    }
    void TearDown() override {
        ui->setControllerServices(nullptr);
        ui->discardEvents();
        ui->hideAll();
        ui->setGameController(nullptr);
    }
    DialogInit dialog(int32_t kind) {
        DialogInit d;
        d.m_iKind = kind;
        d.m_pHandler = &controller;
        for (int slot = 0; slot < 7; ++slot) {
            d.m_aiEvents[slot] = 10000 + slot;
            d.m_aData[slot] = 100 + slot;
        }
        return d;
    }
    Recorder controller;
    HeadlessScreenManager* ui = nullptr;
};

TEST_F(ScreenManager, EachButtonPostsItsImmediateThenItsAfterCloseSlot) {
    struct Case {
        int32_t kind;
        DialogButtons::Button button;
        bool okSlotSet;
        std::vector<uint32_t> posted;
    } const cases[] = {
        {DialogInit::KindQuestion, DialogButtons::Positive, true, {10001, 10000}},
        {DialogInit::KindQuestion, DialogButtons::Negative, true, {10003, 10002}},
        {DialogInit::KindMessage, DialogButtons::Ok, false, {10001, 10000}},
        {DialogInit::KindMessage, DialogButtons::Ok, true, {10006, 10005}},
        {DialogInit::KindThreeButtons, DialogButtons::Ok, true, {10006, 10005}},
        {DialogInit::KindQuestion, DialogButtons::Ok, true, {}},       // no such button
        {DialogInit::KindMessage, DialogButtons::Positive, true, {}},  // no such button
    };
    for (const Case& k : cases) {
        DialogInit d = dialog(k.kind);
        if (!k.okSlotSet) d.m_aiEvents[DialogInit::SlotOkClosed] = -1;
        d.m_aiEvents[DialogInit::SlotShown] = -1;
        ui->queueDialog(d, 0);
        const bool pressed = ui->pressDialogButton(k.button);
        EXPECT_EQ(pressed, !k.posted.empty());
        EXPECT_EQ(controller.ids(), k.posted) << "kind " << k.kind << " button " << k.button;
        ui->hideAll();
    }
}

TEST_F(ScreenManager, AnAfterCloseEventArrivesOnlyOnceTheDialogHasGoneAndCarriesItsSlotsData) {
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pHandler = &controller;
    d.m_aiEvents[DialogInit::SlotPositiveClosed] = 10195;
    d.m_aiEvents[DialogInit::SlotNegativeClosed] = 10197;
    d.m_aData[DialogInit::SlotNegativeClosed] = 42;
    ui->queueDialog(d, 0);
    EXPECT_TRUE(controller.ids().empty());  // nothing when it shows
    EXPECT_TRUE(ui->isDialogVisible(DialogKinds::Dialogs));
    ui->pressDialogButton(DialogButtons::Negative);
    EXPECT_FALSE(ui->isDialogVisible(DialogKinds::Dialogs));
    controller.processEvents();
    ASSERT_EQ(controller.seen.size(), 1u);
    EXPECT_EQ(controller.seen[0].first, 10197u);
    EXPECT_EQ(controller.seen[0].second, 42);
}

TEST_F(ScreenManager, ABusyDialogPostsItsShownSlotOnceWhenItShows) {
    DialogInit first = dialog(DialogInit::KindMessage);
    first.m_aiEvents[DialogInit::SlotShown] = -1;
    ui->queueDialog(first, 0);
    DialogInit busy;
    busy.m_iKind = DialogInit::KindBusy;
    busy.m_pHandler = &controller;
    busy.m_aiEvents[DialogInit::SlotShown] = 10168;
    ui->queueDialog(busy, 0);
    EXPECT_TRUE(controller.ids().empty());  // behind the first one
    EXPECT_EQ(ui->queuedDialogs(), 1u);
    ui->pressDialogButton(DialogButtons::Ok);
    EXPECT_EQ(controller.ids(), (std::vector<uint32_t>{10006, 10005, 10168}));
    ui->update(100.0f);
    EXPECT_TRUE(controller.ids().empty());  // never again
    EXPECT_FALSE(ui->pressDialogButton(DialogButtons::Ok));
}

TEST_F(ScreenManager, QueuedRequestsKeepCopiesOfTheirTexts) {
    char16_t text[] = u"first";
    DialogInit d;
    d.m_pMessage = text;
    ui->queueDialog(d, 0);
    text[0] = u'X';
    EXPECT_EQ(std::u16string(ui->getShownDialog()->m_pMessage), u"first");

    char16_t balloon[] = u"pass";
    PassDeviceInit p;
    p.m_pText = balloon;
    p.m_pHandler = &controller;
    p.m_iEvent = 10276;
    p.m_pData = 2;
    ui->queuePassDevice(p);
    balloon[0] = u'Y';
    EXPECT_EQ(std::u16string(ui->getShownPassDevice()->m_pText), u"pass");
    EXPECT_TRUE(ui->dismissPassDevice());
    controller.processEvents();
    ASSERT_EQ(controller.seen.size(), 1u);
    EXPECT_EQ(controller.seen[0].second, 2);

    char16_t arg[] = u"group";
    TutorialInit t;
    t.m_iTutorial = 4;
    t.m_pArg1 = arg;
    ui->queueTutorial(t);
    arg[0] = u'Z';
    EXPECT_FALSE(ui->isTutorialVisible());  // it shows when the manager's queue is drained
    ui->processEvents();
    ASSERT_TRUE(ui->isTutorialVisible());
    EXPECT_EQ(std::u16string(ui->getShownTutorial()->m_pArg1), u"group");
}

TEST_F(ScreenManager, ScreensAnswerAsIfTheyOpenedAndClosedAtOnce) {
    ui->enqueueEvent(ScreenEvents::kSetDockIcons, 0x1003);
    ui->enqueueEvent(ScreenEvents::kTradeHide, 0);
    ScreenEvents::post<ScreenEvents::kShowCard>(*ui, new CardShowData());
    ui->enqueueEvent(ScreenEvents::kHideCard, 0);
    ui->enqueueEvent(ScreenEvents::kHideCard, 0);  // nothing shown any more: no second answer
    ui->processEvents();
    EXPECT_EQ(ui->getDockIcons(), 0x1003u);
    EXPECT_EQ(controller.ids(),
              (std::vector<uint32_t>{ControllerEvents::kEventDockIconsApplied, ControllerEvents::kEventTradeClosed,
                                     ControllerEvents::kEventCardClosed}));
    EXPECT_TRUE(ui->pressDockButton(1));
    EXPECT_TRUE(ui->pressDockButton(12));
    EXPECT_FALSE(ui->pressDockButton(2));  // not enabled
    controller.processEvents();
    ASSERT_EQ(controller.seen.size(), 2u);
    EXPECT_EQ(controller.seen[0], (std::pair<uint32_t, intptr_t>{ControllerEvents::kEventDockEndTurn, 1}));
    EXPECT_EQ(controller.seen[1].first, ControllerEvents::kEventDockManage);
}

// The double's dock and buy prompt post as the drawn ones do, from the same table: a press for the controller goes
// to it; one for the screen manager is answered by the double, which hands the prompt's relays on.
TEST_F(ScreenManager, EveryButtonPressTravelsItsRowOfTheButtonTable) {
    std::vector<uint32_t> seen;  // what the double handled
    ui->setEventObserver(
        [](void* to, uint32_t id, intptr_t) { static_cast<std::vector<uint32_t>*>(to)->push_back(id); }, &seen);
    for (int button = 0; button < DockButtons::kCount; ++button) {
        SCOPED_TRACE(button);
        ui->enqueueEvent(ScreenEvents::kSetDockIcons, 0xFFFFF);
        ui->processEvents();
        controller.ids();
        seen.clear();
        ASSERT_TRUE(ui->pressDockButton(button));
        const ButtonPress& row = DockButtons::kPresses[button];
        controller.processEvents();
        if (row.queue == ButtonPress::ToController) {
            ASSERT_EQ(controller.seen.size(), 1u);
            EXPECT_EQ(controller.seen[0], (std::pair<uint32_t, intptr_t>{row.id, row.param}));
            EXPECT_TRUE(seen.empty());
        } else {
            EXPECT_EQ(seen, std::vector<uint32_t>{row.id});
        }
        controller.seen.clear();
    }
    for (int button = 0; button < PurchaseButtons::kCount; ++button) {
        SCOPED_TRACE(button);
        ScreenEvents::post<ScreenEvents::kPurchaseShow>(*ui, new PurchaseInit());
        ui->processEvents();
        controller.ids();
        seen.clear();
        ASSERT_TRUE(ui->pressPurchaseButton(static_cast<PurchaseButtons::Button>(button)));
        const ButtonPress& row = PurchaseButtons::kPresses[button];
        EXPECT_EQ(controller.ids(), std::vector<uint32_t>{row.id});  // a relay goes on under its own id
        const bool relayed = row.queue == ButtonPress::ToScreens;
        EXPECT_EQ(seen, relayed ? std::vector<uint32_t>{row.id} : std::vector<uint32_t>{});
        EXPECT_EQ(ui->getShownPurchasePrompt() == nullptr, relayed);  // managing and trading hide the prompt
        ui->hideAll();
    }
    ui->setEventObserver(nullptr, nullptr);
}

// A trade screen hidden twice in one frame (the second hide while a real one would still scale out) reports back
// once; a hide in a later frame, with nothing shown, is answered again.
TEST_F(ScreenManager, ATradeScreenHiddenTwiceInOneFrameReportsBackOnce) {
    const uint32_t closed = ControllerEvents::kEventTradeClosed;
    ScreenEvents::post<ScreenEvents::kTradeShow>(*ui, new TradeData());
    ui->processEvents();
    controller.ids();
    ui->enqueueEvent(ScreenEvents::kTradeHide, 0);
    ui->enqueueEvent(ScreenEvents::kTradeHide, 0);
    ui->processEvents();
    ui->enqueueEvent(ScreenEvents::kTradeHide, 0);
    ui->processEvents();
    EXPECT_EQ(controller.ids(), std::vector<uint32_t>{closed});
    ui->update(0.02f);
    ui->enqueueEvent(ScreenEvents::kTradeHide, 0);
    ui->processEvents();
    EXPECT_EQ(controller.ids(), std::vector<uint32_t>{closed});
}

// The controller's pause flag as the screens set it.
class PauseFlag final : public IControllerServices {
public:
    std::vector<bool> set;
    void playSFX(SFX, bool) override {}
    void setPaused(bool paused) override { set.push_back(paused); }
    const OptionsData* getOptions() override { return nullptr; }
    uint32_t getUIRuleSet() const override { return 0; }
    unsigned long getSelectedRuleSet() const override { return 0; }
    void setStringTable(pellix::PxDictionary*) override {}
};

// As the drawn trade screen, the double's pauses the game from its show (a refresh or a second show changes
// nothing) to the hide it takes, and lets it go when everything shown goes at the end of a game: the game's turn
// waits for the same steps behind either screens.
TEST_F(ScreenManager, TheTradeScreenPausesTheGameFromItsShowToItsHide) {
    PauseFlag pause;
    ui->setControllerServices(&pause);
    ScreenEvents::post<ScreenEvents::kTradeShow>(*ui, new TradeData());
    ScreenEvents::post<ScreenEvents::kTradeRefresh>(*ui, new TradeData());
    ScreenEvents::post<ScreenEvents::kTradeShow>(*ui, new TradeData());
    ui->processEvents();
    EXPECT_EQ(pause.set, std::vector<bool>{true});
    ui->enqueueEvent(ScreenEvents::kTradeHide, 0);
    ui->enqueueEvent(ScreenEvents::kTradeHide, 0);  // still going: no hide
    ui->processEvents();
    ui->update(0.02f);
    ui->enqueueEvent(ScreenEvents::kTradeHide, 0);  // nothing shown
    ui->processEvents();
    EXPECT_EQ(pause.set, (std::vector<bool>{true, false}));
    ScreenEvents::post<ScreenEvents::kTradeShow>(*ui, new TradeData());
    ui->processEvents();
    ui->hideAll();
    ui->hideAll();
    EXPECT_EQ(pause.set, (std::vector<bool>{true, false, true, false}));
}

// The trade screen's offer changed as on the real screen, one control at a time: a side's cash box tells the
// controller (10011, 10012) and holds that side's cash only; on an offer received each change says so (10022);
// accept is off while nothing is offered; an amount above the side's money is refused and the offer kept.
TEST_F(ScreenManager, ATradeOfferChangesControlByControlAsOnTheTradeScreen) {
    namespace E = ControllerEvents;
    auto show = [&](int32_t mode, int32_t cash0, int32_t cash1) {
        auto* offer = new TradeData();
        offer->m_iMode = mode;
        for (int side = 0; side < 2; ++side) {
            offer->m_aSides[side].m_cPlayer = uint8_t(side * 2);  // players 0 and 2
            offer->m_aSides[side].m_iMoney = 500;
        }
        offer->m_aSides[0].m_iOffer = cash0;
        offer->m_aSides[1].m_iOffer = cash1;
        offer->m_aSides[1].m_abJailCard[0] = 1;
        offer->m_aProperties[1].m_cOwner = 0;
        offer->m_aProperties[3].m_cOwner = 2;
        offer->m_aProperties[5].m_cOwner = 1;  // a third player's square: no check box
        ScreenEvents::post<ScreenEvents::kTradeShow>(*ui, offer);
        ui->processEvents();
        controller.ids();
    };
    struct Case {
        const char* name;
        int32_t mode, cash0, cash1;  // as shown
        int32_t want0, want1;
        bool card, square1, square3, square5;
        std::vector<uint32_t> posted;
        int32_t got0, got1;
        bool offered5;
    };
    const Case cases[] = {
        {"composing: a square and cash", 0, 0, 0, 100, 0, false, true, false, false, {10011}, 100, 0, false},
        {"received: each change said",
         2,
         0,
         50,
         0,
         50,
         true,
         false,
         true,
         false,
         {E::kEventTradeModified, E::kEventTradeModified},
         0,
         50,
         false},
        {"received: cash of the other side clears it",
         2,
         80,
         0,
         0,
         40,
         false,
         false,
         false,
         false,
         {10012, E::kEventTradeModified},
         0,
         40,
         false},
        {"both sides' cash: the second side's stays",
         0,
         0,
         0,
         30,
         60,
         false,
         false,
         false,
         false,
         {10011, 10012},
         0,
         60,
         false},
        {"cash taken back to nothing", 0, 0, 70, 0, 0, false, false, false, false, {10012}, 0, 0, false},
        {"more than the side has: refused", 0, 0, 0, 900, 0, false, false, false, false, {10011}, 0, 0, false},
        {"a third player's square has no box", 0, 0, 0, 0, 0, false, false, false, true, {}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.mode, c.cash0, c.cash1);
        TradeData want = *ui->getShownTrade();
        want.m_aSides[0].m_iOffer = c.want0;
        want.m_aSides[1].m_iOffer = c.want1;
        want.m_aSides[1].m_abJailCardOffered[0] = c.card;
        want.m_aProperties[1].m_bOffered = c.square1;
        want.m_aProperties[3].m_bOffered = c.square3;
        want.m_aProperties[5].m_bOffered = c.square5;
        ASSERT_TRUE(ui->changeTrade(want));
        EXPECT_EQ(controller.ids(), c.posted);
        const TradeData& now = *ui->getShownTrade();
        EXPECT_EQ(now.m_aSides[0].m_iOffer, c.got0);
        EXPECT_EQ(now.m_aSides[1].m_iOffer, c.got1);
        EXPECT_EQ(now.m_aProperties[5].m_bOffered != 0, c.offered5);
        EXPECT_EQ(ui->getShownDialog() != nullptr, c.want0 > 500);
        // Accept proposes what is offered; with nothing offered it is off.
        const bool any = now.m_aSides[0].m_iOffer || now.m_aSides[1].m_iOffer || now.m_aProperties[1].m_bOffered ||
                         now.m_aProperties[3].m_bOffered || now.m_aSides[1].m_abJailCardOffered[0];
        EXPECT_EQ(ui->pressTradeButton(TradeButtons::Accept), any);
        ui->discardEvents();
        ui->hideAll();
        controller.ids();
    }
    // Locked while the other side decides.
    show(1, 0, 0);
    EXPECT_FALSE(ui->changeTrade(*ui->getShownTrade()));
    EXPECT_FALSE(ui->pressTradeButton(TradeButtons::Cancel));
    // Composing, accept is off until something is offered, revert until something was changed.
    show(0, 0, 0);
    EXPECT_FALSE(ui->pressTradeButton(TradeButtons::Accept));
    EXPECT_FALSE(ui->pressTradeButton(TradeButtons::Revert));
    EXPECT_TRUE(controller.ids().empty());
    TradeData some = *ui->getShownTrade();
    some.m_aProperties[1].m_bOffered = 1;
    ASSERT_TRUE(ui->changeTrade(some));
    EXPECT_TRUE(ui->pressTradeButton(TradeButtons::Revert));
}

// The table-top chooser has no back button: leaving it is the dock's back, which the controller answers by
// asking the chooser to go (10235).
TEST_F(ScreenManager, TheTableTopChooserIsLeftByTheDocksBack) {
    for (const auto hud : {IScreenManager::HudNormal, IScreenManager::HudTabletop}) {
        SCOPED_TRACE(hud);
        ui->setHudType(hud);
        ui->enqueueEvent(ScreenEvents::kSetDockIcons, 1u << DockButtons::Back);
        auto* partners = new TradePartnersData();
        partners->m_cCount = 1;
        partners->m_aPartners[0].m_cPlayer = 1;
        ScreenEvents::post<ScreenEvents::kTradePartners>(*ui, partners);
        ui->processEvents();
        controller.ids();
        ASSERT_TRUE(ui->leaveTradePartners());
        EXPECT_EQ(
            controller.ids(),
            (std::vector<uint32_t>{hud == IScreenManager::HudTabletop ? ControllerEvents::kEventDockBack : 10233u}));
        ui->hideAll();
    }
    ui->setHudType(IScreenManager::HudNormal);
}

TEST_F(ScreenManager, TheBuyPromptShowsUntilTheControllerClosesIt) {
    auto* prompt = new PurchaseInit();
    prompt->m_iPrice = 120;
    ScreenEvents::post<ScreenEvents::kPurchaseShow>(*ui, prompt);
    ui->processEvents();
    ASSERT_NE(ui->getShownPurchasePrompt(), nullptr);
    EXPECT_EQ(ui->getShownPurchasePrompt()->m_iPrice, 120);
    EXPECT_TRUE(ui->isDialogVisible(DialogKinds::DialogsAndPurchase));
    EXPECT_FALSE(ui->isDialogVisible(DialogKinds::Dialogs));
    EXPECT_TRUE(ui->pressPurchaseButton(PurchaseButtons::Pass));
    EXPECT_EQ(controller.ids(), (std::vector<uint32_t>{ControllerEvents::kEventPurchasePass}));
    EXPECT_NE(ui->getShownPurchasePrompt(), nullptr);
    ui->enqueueEvent(ScreenEvents::kPurchaseClose, 0);
    ui->processEvents();
    EXPECT_EQ(ui->getShownPurchasePrompt(), nullptr);
    EXPECT_FALSE(ui->pressPurchaseButton(PurchaseButtons::Buy));
}

}  // namespace

namespace {

TEST_F(ScreenManager, PauseScreenFlyInTextsAndScreenSides) {
    namespace E = ControllerEvents;
    namespace S = ScreenEvents;
    HeadlessViewController* pause = ui->getViewController(HeadlessScreenManager::SlotPause);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(ui->getViewController(20), nullptr);  // a slot the manager does not keep
    EXPECT_FALSE(ui->pressPauseButton(PauseButtons::Resume));
    ui->enqueueEvent(S::kPause, 1);
    ui->processEvents();
    EXPECT_TRUE(pause->isVisible());
    EXPECT_EQ(controller.ids(), std::vector<uint32_t>{E::kEventPauseRequest});
    EXPECT_TRUE(ui->pressPauseButton(PauseButtons::Resume));
    EXPECT_FALSE(pause->isVisible());
    ui->enqueueEvent(S::kPause, 0);
    ui->enqueueEvent(S::kResume, 0);  // the pause key while paused
    ui->processEvents();
    EXPECT_FALSE(pause->isVisible());
    EXPECT_EQ(controller.ids(), (std::vector<uint32_t>{E::kEventResume, E::kEventPauseRequest, E::kEventResume}));

    // Each fly-in text reports the end of its animation; both screen-side events reach the controller as 10325.
    for (uint32_t id : {S::kFlyInPositive, S::kFlyInDoubles, S::kFlyInNegative})
        ui->enqueueEvent(id, reinterpret_cast<intptr_t>(Kestrin::dString::_alloc_impl()->initWithCString("+10")));
    ui->enqueueEvent(S::kSetTabletopSide, 8);
    ui->enqueueEvent(S::kSetOrientation, 255);
    ui->processEvents();
    EXPECT_EQ(controller.ids(),
              (std::vector<uint32_t>{E::kEventRollTextShown, E::kEventRollTextShown, E::kEventRollTextShown,
                                     E::kEventOrientationChanged, E::kEventOrientationChanged}));

    // The dialog screen's slot shows while a dialog does.
    DialogInit d = dialog(DialogInit::KindMessage);
    ui->queueDialog(d, 0);
    EXPECT_TRUE(ui->getViewController(HeadlessScreenManager::SlotDialog)->isVisible());
    ui->pressDialogButton(DialogButtons::Ok);
    EXPECT_FALSE(ui->getViewController(HeadlessScreenManager::SlotDialog)->isVisible());
}

}  // namespace
