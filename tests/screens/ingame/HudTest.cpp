// The in-game HUDs over their real layouts: the dock's press table and debounce, the icon masks, the roll
// prompt's place and fade, the end-turn countdown text, the fast-forward panel, the player bar's row, the player
// boxes, and the table-top HUD's sides, docks and layers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/events/UIEvents.h"
#include "screens/IControllerServices.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/TipPopup.h"
#include "screens/UIResources.h"
#include "screens/ingame/AnimatedTextDisplay.h"
#include "screens/ingame/CombatText.h"
#include "screens/ingame/Dialog.h"
#include "screens/ingame/Hud.h"
#include "screens/ingame/PassDevice.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/ingame/RollView.h"
#include "screens/vUIDock.h"
#include "screens/vUILabel.h"
#include "screens/vUILabelVariants.h"
#include "services/content/ContentManager.h"
#include "tests/engine/core/StringPackBuilder.h"
#include "tests/screens/PlayerBarTexts.h"
#include "tests/screens/testing/ScreensHarness.h"
#include "tests/support/LogCapture.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/UIEvent.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UITouch.h"

namespace {

using Testing::RecordingQueue;

std::string Text(Kestrin::dString* text) {
    return text && text->chars() ? text->chars() : "";
}

std::string Text(vUILabel* label) {
    return label ? Text(label->_get_text()) : "";
}

// The controller as the HUD reads it: the rule set in use and the end-turn countdown.
class HudServices final : public IControllerServices {
public:
    void playSFX(SFX, bool) override {}
    void setPaused(bool) override {}
    const OptionsData* getOptions() override { return nullptr; }
    uint32_t getUIRuleSet() const override { return ContentManager::kDefaultRulesId; }
    unsigned long getSelectedRuleSet() const override { return ContentManager::kDefaultRulesId; }
    void setStringTable(pellix::PxDictionary*) override {}
    float getEndTurnTimer() const override { return m_endTurnTimer; }
    bool squareOnScreen(int16_t square, CGRect& out) const override {
        if (square < 0 || size_t(square) >= m_squares.size()) return false;
        out = m_squares[size_t(square)];
        return true;
    }
    float m_endTurnTimer = 0;
    std::vector<CGRect> m_squares;  // the board's squares on the screen, as the manage view shows them
};

EventSetPlayers* Players(int count, std::vector<int> sides = {2, 1, 8, 4}) {
    auto* record = new EventSetPlayers;
    record->m_iCount = count;
    for (int i = 0; i < 4; ++i) {
        record->m_aTokens[i] = 0;
        record->m_aOrientations[i] = i < int(sides.size()) ? sides[size_t(i)] : 0;
    }
    return record;
}

EventSetPlayerMoney* Money(int player, int amount) {
    auto* record = new EventSetPlayerMoney;
    record->m_iPlayer = player;
    record->m_iMoney = amount;
    return record;
}

vUIDockIcon* IconOf(vUIDock* dock, int id) {
    for (vUIDockIcon* icon : dock->m_icons)
        if (icon->buttonId() == id) return icon;
    return nullptr;
}

class Hud : public Testing::ScreensHarness {
protected:
    void SetUp() override {
        ScreensHarness::SetUp();
        m_manager->setControllerServices(&services);
        pellix::PxUtil::setTimeAccel(1.0f);
    }
    // The strings of the language, applied to the loaded screens as the options screen applies them.
    void ApplyLanguage(uint32_t language) {
        LanguageSelectionData record;
        record.m_uiLanguage = language;
        record.m_bAskLanguage = 0;
        UIManager::setLanguageData(&record);
        m_manager->enqueueEvent(ScreenEvents::kApplyLanguage, 0);
        m_manager->processEvents();
    }
    void TearDown() override {
        m_manager->setControllerServices(nullptr);
        pellix::PxUtil::setTimeAccel(1.0f);
        HudProtocol::s_HudDockTouchTimer = 0;
        ScreensHarness::TearDown();
    }
    // The normal HUD as the manager leaves it in a game: views loaded and shown, the load's 10263 and the
    // rotation's 10269 drained.
    InGame* Normal() {
        auto* hud = Make<InGame>(UIManager::kSlotInGame, "xibInGame");
        hud->loadViews();
        hud->setVisible(true);
        Drain();
        return hud;
    }
    InTabletop* Tabletop() {
        auto* hud = Make<InTabletop>(UIManager::kSlotInTabletop, "xibInTabletop");
        hud->loadViews();
        hud->setVisible(true);
        Drain();
        return hud;
    }
    void Drain() {
        ui.ids();
        game.ids();
        ui.posted.clear();
        game.posted.clear();
    }
    // Icons set and laid out, so that the dock takes presses.
    static void Icons(HudBase* hud, uint32_t mask) {
        hud->processEventSetDockIcons(mask);
        hud->m_pDock->layoutSubviews();
    }
    // Frames as the screen manager runs them: the HUD's countdown, then the harness's frame.
    void Frames(double seconds) {
        const int frames = int(seconds / 0.02 + 0.5);
        for (int i = 0; i < frames; ++i) {
            HudProtocol::update(0.02f);
            Step(0.02);
        }
    }
    static void Press(HudBase* hud, int id) { hud->dockButtonPressed(Kestrin::dNumber::numberWithInteger(id)); }

    HudServices services;
};

// --- the dock ---

TEST_F(Hud, EveryIconPostsItsEventToItsQueueAndTheEndTurnIconSaysItIsTheDocks) {
    struct Row {
        int icon;
        uint32_t event;
        bool toScreenManager;
    };
    const Row rows[] = {
        {0, 10280, false},  {1, 10294, false},  {2, 10278, false},  {3, 10279, false},  {4, 10283, false},
        {5, 10284, false},  {6, 10285, false},  {7, 10286, false},  {8, 10281, false},  {9, 10305, false},
        {10, 10288, false}, {11, 10289, false}, {12, 10291, false}, {13, 10292, false}, {14, 10105, false},
        {15, 10319, true},  {16, 10109, false}, {17, 10110, false}, {18, 10301, false}, {19, 10375, false},
    };
    InGame* hud = Normal();
    Icons(hud, 0xFFFFF);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.icon);
        Drain();
        Press(hud, row.icon);
        Frames(0.3);
        RecordingQueue& to = row.toScreenManager ? ui : game;
        RecordingQueue& other = row.toScreenManager ? game : ui;
        ASSERT_EQ(to.ids(), std::vector<uint32_t>{row.event});
        EXPECT_EQ(to.posted[0].param, row.icon == 1 ? 1 : 0);
        EXPECT_TRUE(other.ids().empty());
    }
}

TEST_F(Hud, PressesAreDebouncedForAQuarterSecondAlsoByAnUnknownId) {
    struct Row {
        const char* name;
        std::vector<std::pair<double, int>> presses;  // the wait before each press, the icon
        std::vector<uint32_t> posted;
    };
    const Row rows[] = {
        {"0.2 s apart", {{0, 0}, {0.2, 0}}, {10280}},
        {"0.3 s apart", {{0, 0}, {0.3, 0}}, {10280, 10280}},
        {"an id of 20, then roll 0.2 s later", {{0, 20}, {0.2, 0}}, {}},
        {"an id of 20, then roll 0.3 s later", {{0, 20}, {0.3, 0}}, {10280}},
        {"an id of -1", {{0, -1}}, {}},
    };
    InGame* hud = Normal();
    Icons(hud, 0xFFFFF);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Frames(0.5);
        Drain();
        for (const auto& [wait, icon] : row.presses) {
            Frames(wait);
            Press(hud, icon);
        }
        EXPECT_EQ(game.ids(), row.posted);
        EXPECT_TRUE(ui.ids().empty());
    }
}

TEST_F(Hud, APressUnderADialogPostsNothingAndKeepsTheTipsWhileADebouncedOneHidesThem) {
    InGame* hud = Normal();
    Icons(hud, 0xFFFFF);
    m_manager->loadView(UIManager::kSlotDialog);
    BaseViewController* dialog = m_manager->getScreen(UIManager::kSlotDialog);
    ASSERT_NE(dialog, nullptr);
    hud->showEndTurnTimerNotification(true);
    Step(0.3);
    ASSERT_EQ(int(hud->m_pEndTurnTip->hidden), 0);

    dialog->visible = 1;
    Press(hud, 0);
    Step(0.5);
    EXPECT_TRUE(game.ids().empty());
    EXPECT_EQ(int(hud->m_pEndTurnTip->hidden), 0);
    EXPECT_FLOAT_EQ(HudProtocol::s_HudDockTouchTimer, 0.0f);

    dialog->visible = 0;
    HudProtocol::s_HudDockTouchTimer = 0.25f;  // inside the debounce: the tips go, nothing is posted
    Press(hud, 0);
    Step(0.5);
    EXPECT_TRUE(game.ids().empty());
    EXPECT_EQ(int(hud->m_pEndTurnTip->hidden), 1);
}

// The end-turn tip stands just above the dock, below the path of the announcements (a floating text rises from 35
// to 25 percent of the height, two lines of it reaching some 60 points below its centre), on either display.
TEST_F(Hud, TheEndTurnTipStandsAboveTheDockBelowTheAnnouncementsPath) {
    for (const auto& [w, h] : {std::pair{1024, 600}, std::pair{600, 1024}}) {
        SCOPED_TRACE(w);
        SetScreen(w, h, w > h ? pellix::OrientationLandscape : pellix::OrientationPortrait);
        InGame* hud = Normal();
        hud->changeOrientation(w > h ? 3 : 1);
        const CGRect tip = hud->m_pEndTurnTip->frame;
        const CGRect dock = hud->m_pDock->superview()->frame;
        EXPECT_FLOAT_EQ(tip.origin.y + tip.size.height, dock.origin.y - 8);
        EXPECT_GT(tip.origin.y, 0.35f * float(h) + 60);
        EXPECT_FLOAT_EQ(tip.origin.x + tip.size.width / 2, float(w) / 2);
    }
}

// The normal dock is wider (728) than a portrait display (600): its icons and both end caps stay on the display
// there, in the longest language too, the icons drawn smaller with their captions whole where they must, while a
// wide display keeps the dock's own width. (Left at 728, the jail's seven icons ran past both sides, the rounded
// ends cut off at the edges.)
TEST_F(Hud, TheDockAndItsCapsKeepWithinANarrowDisplay) {
    constexpr uint32_t kJail = 0x1 | 0x4 | 0x8 | 0x40 | 0x1000 | 0x8000 | 0x40000;
    constexpr uint32_t kAfterTheThrow = 0x2 | 0x40 | 0x1000 | 0x8000 | 0x40000;
    const bool ownResources = !pellix::PxResourceManager::getInstance();
    if (ownResources) pellix::PxResourceManager::instantiate();
    for (uint32_t language : {0u, 4u}) {
        ApplyLanguage(language);
        for (const auto& [w, h] : {std::pair{600, 1024}, std::pair{1024, 600}}) {
            SetScreen(w, h, w > h ? pellix::OrientationLandscape : pellix::OrientationPortrait);
            InGame* hud = Normal();
            hud->changeOrientation(w > h ? 3 : 1);
            for (uint32_t mask : {kJail, kAfterTheThrow}) {
                SCOPED_TRACE(::testing::Message()
                             << "language " << language << ", " << w << "x" << h << ", mask " << std::hex << mask);
                Icons(hud, mask);
                hud->m_view->Render();
                vUIDock* dock = hud->m_pDock;
                const float x = float(dock->superview()->frame->origin.x + dock->frame->origin.x);
                const CGRect left = dock->m_leftEndCap->frame, right = dock->m_rightEndCap->frame;
                ASSERT_GT(left.size.width, 0);
                EXPECT_GE(x + left.origin.x, 0.0f);
                EXPECT_LE(x + right.origin.x + right.size.width, float(w));
                // The fill reaches from cap to cap, the icons on it.
                EXPECT_FLOAT_EQ(float(dock->m_fill->frame->origin.x), float(left.origin.x + left.size.width));
                EXPECT_FLOAT_EQ(float(dock->m_fill->frame->origin.x + dock->m_fill->frame->size.width),
                                float(right.origin.x));
                EXPECT_EQ(dock->getIconScale() < 1.0f, w < h && mask == kJail);
                // Drawn smaller, the icons keep their captions whole ("Karte nutzen" lost its end).
                for (vUIDockIcon* icon : dock->m_icons) {
                    if (int(icon->m_view->hidden) != 0) continue;
                    EXPECT_FALSE(icon->m_labelView->m_truncated) << Text(icon->m_labelView);
                }
            }
        }
    }
    ApplyLanguage(0);
    if (ownResources) pellix::PxResourceManager::destroy();
}

// The manage tip ("Touch a property to manage it") opens three seconds after the manage view and stays until a
// touch: it stands where it leaves the squares of the manage view in sight (their names are what the player reads to
// choose one) and off the HUD's docks and bar, at every display and at every seat of the table, where it faces the
// seat. The squares are those the manage view shows at each display. (At 0.6 of the height it lay over the names of
// the near row at 768x1024, and at a side seat of the table at 1024x600 it ran over the dock's Return.)
TEST_F(Hud, TheManageTipLeavesTheManageViewsSquaresAndTheDocksInSight) {
    const std::vector<CGRect> wide = {{{701, 323}, {238, 186}},  {{575, 323}, {142, 186}}, {{444, 323}, {137, 186}},
                                      {{307, 323}, {142, 186}},  {{171, 323}, {152, 186}}, {{34, 323}, {162, 186}},
                                      {{-103, 323}, {172, 186}}, {{673, -27}, {189, 80}},  {{679, 53}, {197, 86}},
                                      {{686, 139}, {206, 94}},   {{694, 233}, {215, 102}}};
    const std::vector<CGRect> tall = {{{566, 534}, {219, 175}}, {{445, 534}, {132, 175}}, {{320, 534}, {128, 175}},
                                      {{192, 534}, {132, 175}}, {{63, 534}, {138, 175}},  {{-65, 534}, {145, 175}},
                                      {{533, -41}, {171, 70}},  {{537, 29}, {176, 74}},   {{542, 104}, {181, 78}},
                                      {{546, 182}, {186, 83}},  {{551, 265}, {192, 88}},  {{556, 353}, {198, 93}},
                                      {{561, 446}, {205, 99}}};
    auto meets = [](const CGRect& a, const CGRect& b) {
        return std::min(a.origin.x + a.size.width, b.origin.x + b.size.width) - std::max(a.origin.x, b.origin.x) > 0 &&
               std::min(a.origin.y + a.size.height, b.origin.y + b.size.height) - std::max(a.origin.y, b.origin.y) > 0;
    };
    struct Case {
        int w, h;
        bool table;
        UIInterfaceOrientation seat;
    };
    const Case cases[] = {{768, 1024, false, 1}, {1024, 600, false, 3}, {1024, 600, true, 1},
                          {1024, 600, true, 2},  {1024, 600, true, 3},  {1024, 600, true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.table ? " table seat " : " ") +
                     std::to_string(c.seat));
        SetScreen(c.w, c.h, c.w > c.h ? pellix::OrientationLandscape : pellix::OrientationPortrait);
        services.m_squares = c.w > c.h ? wide : tall;
        if (c.table) m_manager->setFlags(m_manager->getFlags() | UIManager::FlagTabletop);
        HudBase* hud = c.table ? static_cast<HudBase*>(Tabletop()) : static_cast<HudBase*>(Normal());
        hud->changeOrientation(c.seat);
        Icons(hud, 0x10080);  // managing: back and return
        hud->showManageTip();
        Frames(3.5);
        ASSERT_EQ(int(hud->m_pManageTip->hidden), 0);
        const CGRect tip = BaseViewController::getAbsoluteScreenPositionOf(hud->m_pManageTip);
        EXPECT_GE(tip.origin.x, 0);
        EXPECT_GE(tip.origin.y, 0);
        EXPECT_LE(tip.origin.x + tip.size.width, c.w);
        EXPECT_LE(tip.origin.y + tip.size.height, c.h);
        std::vector<CGRect> clear = services.m_squares;
        if (c.table) {
            clear.push_back(CGRectMake(0, 0, float(c.w), 87));  // the docks along the top and the bottom
            clear.push_back(CGRectMake(0, float(c.h) - 87, float(c.w), 87));
        } else {
            clear.push_back(hud->m_pDockContainer->frame);
            clear.push_back(hud->m_pShelfContainer->frame);
        }
        for (const CGRect& r : clear)
            EXPECT_FALSE(meets(tip, r)) << "the tip at (" << tip.origin.x << ", " << tip.origin.y << ", "
                                        << tip.size.width << ", " << tip.size.height << ") over (" << r.origin.x << ", "
                                        << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
        hud->m_pManageTip->hideImmediately();
        m_manager->setFlags(m_manager->getFlags() & ~uint32_t(UIManager::FlagTabletop));
    }
}

TEST_F(Hud, AMaskEnablesItsIconsAnimatesEndTurnWithBitOneAndClosesItsBracket) {
    const uint32_t masks[] = {0x0, 0x1, 0x3, 0x8041, 0xFFFFF, 0x2};
    InGame* hud = Normal();
    auto* container = Kestrin::dobj_cast<SpecialView>(hud->m_pDock->superview());
    ASSERT_NE(container, nullptr);
    for (uint32_t mask : masks) {
        SCOPED_TRACE(mask);
        hud->processEventSetDockIcons(mask);
        for (int id = 0; id < HudBase::kDockIcons; ++id)
            EXPECT_EQ(hud->m_pDock->isElementEnabled(id), ((mask >> id) & 1u) != 0) << id;
        vUIDockIcon* endTurn = IconOf(hud->m_pDock, 1);
        ASSERT_NE(endTurn, nullptr);
        EXPECT_EQ(endTurn->m_button->m_animating != 0, (mask & 2u) != 0);
        // The bracket is closed; an animating icon holds the container live on its own.
        EXPECT_EQ(container->holdCount(), (mask & 2u) ? 1 : 0);
        EXPECT_EQ(hud->isDockVisible(), mask != 0);
    }
}

TEST_F(Hud, TheDocksShowAndHideWithTheirContainers) {
    InGame* hud = Normal();
    hud->processEventShowDock(false);
    EXPECT_EQ(int(hud->m_pDock->hidden), 1);
    EXPECT_EQ(int(hud->m_pDock->superview()->hidden), 1);
    hud->processEventShowDock(true);
    EXPECT_EQ(int(hud->m_pDock->hidden), 0);
    EXPECT_EQ(int(hud->m_pDock->superview()->hidden), 0);
    // The containers are the special views the layouts put the dock and the bar in; the table-top HUD's two
    // docks hide and show together with theirs.
    EXPECT_EQ(hud->m_pDockContainer, hud->m_pDock->superview());
    EXPECT_EQ(hud->m_pShelfContainer, hud->m_pPlayerBar->superview());
    InTabletop* table = Tabletop();
    ASSERT_NE(table->m_pDockTopContainer, nullptr);
    EXPECT_EQ(table->m_pDockTopContainer, table->m_pDockTop->superview());
    EXPECT_EQ(table->m_pDockContainer, table->m_pDock->superview());
    table->processEventShowDock(false);
    for (UIView* v : {static_cast<UIView*>(table->m_pDock), table->m_pDockContainer,
                      static_cast<UIView*>(table->m_pDockTop), table->m_pDockTopContainer})
        EXPECT_EQ(int(v->hidden), 1);
    table->processEventShowDock(true);
    for (UIView* v : {static_cast<UIView*>(table->m_pDock), table->m_pDockContainer,
                      static_cast<UIView*>(table->m_pDockTop), table->m_pDockTopContainer})
        EXPECT_EQ(int(v->hidden), 0);
}

TEST_F(Hud, ALanguageAppliedInTheGameRetextsBothHudsDocksAndRollPrompts) {
    // The string tables are read through the resource manager; the options' list applies a language so.
    const bool ownResources = !pellix::PxResourceManager::getInstance();
    if (ownResources) pellix::PxResourceManager::instantiate();
    auto apply = [&](uint32_t language) { ApplyLanguage(language); };
    apply(0);
    // The screens the manager shows, so that the language it applies reaches them.
    ASSERT_EQ(m_manager->showScreen("InGame"), int(UIManager::kSlotInGame));
    ASSERT_EQ(m_manager->showScreen("InTabletop"), int(UIManager::kSlotInTabletop));
    auto* normal = Kestrin::dobj_cast<InGame>(m_manager->getScreen(UIManager::kSlotInGame));
    auto* table = Kestrin::dobj_cast<InTabletop>(m_manager->getScreen(UIManager::kSlotInTabletop));
    ASSERT_TRUE(normal && table && normal->m_pDock && table->m_pDockTop);
    ASSERT_FALSE(normal->m_pDock->m_icons.empty());
    auto captions = [](vUIDock* dock) {
        std::vector<std::string> texts;
        for (vUIDockIcon* icon : dock->m_icons) {
            EXPECT_EQ(Text(icon->m_labelText), Text(icon->m_labelView));
            texts.push_back(Text(icon->m_labelView));
        }
        return texts;
    };
    const auto english = captions(normal->m_pDock), englishTop = captions(table->m_pDockTop);
    apply(2);
    for (vUIDock* dock : {normal->m_pDock, table->m_pDock, static_cast<vUIDock*>(table->m_pDockTop)})
        for (vUIDockIcon* icon : dock->m_icons)
            EXPECT_EQ(Text(icon->m_labelView),
                      Text(BaseViewController::getString(HudBase::kaDockItems[icon->buttonId()].labelId)));
    EXPECT_NE(captions(normal->m_pDock), english);
    EXPECT_NE(captions(table->m_pDockTop), englishTop);
    for (HudBase* hud : {static_cast<HudBase*>(normal), static_cast<HudBase*>(table)}) {
        ASSERT_TRUE(hud->m_pRollView && hud->m_pRollView->m_pTitleLabel);
        EXPECT_EQ(Text(hud->m_pRollView->m_pTitleLabel), "Lancer");
        ASSERT_NE(hud->m_pManageTip, nullptr);
        EXPECT_EQ(Text(hud->m_pManageTip->getText()), Text(BaseViewController::getString(0x78D35B2D)));
    }
    apply(0);
    EXPECT_EQ(captions(normal->m_pDock), english);
    if (ownResources) pellix::PxResourceManager::destroy();
}

// The caption beside the next player's puck lies along the display's edge at his corner: in every language it keeps
// clear of the edge ("SIGUIENTE" and "PROSSIMO", set smaller to fit their label, lay flush against it), at every
// corner of a landscape and a portrait display.
TEST_F(Hud, TheNextCaptionKeepsClearOfTheDisplaysEdgeAtEveryCornerInEveryLanguage) {
    const bool ownResources = !pellix::PxResourceManager::getInstance();
    if (ownResources) pellix::PxResourceManager::instantiate();
    for (uint32_t language : {0u, 2u, 3u, 4u, 5u}) {
        ApplyLanguage(language);
        for (const auto& [w, h] : {std::pair{1024, 600}, std::pair{600, 1024}}) {
            SetScreen(w, h, w > h ? pellix::OrientationLandscape : pellix::OrientationPortrait);
            InTabletop* hud = Tabletop();
            hud->processEventSetPlayers(Players(4));
            for (int next = 0; next < 4; ++next) {
                hud->setCurrentPlayer((next + 3) % 4, next);
                hud->m_view->Render();
                vUILabel* label = hud->m_apPlayerBoxes[next]->m_pController->m_pNextLabel;
                ASSERT_EQ(int(label->hidden), 0);
                const vUILabel::TextExtent e = label->textExtent();
                ASSERT_GT(e.laidOut.size.width, 0);
                // The draw's transform takes the label's frame, in its parent, to the screen.
                const CGRect f = label->frame;
                const CGRect laid = CGRectMake(f.origin.x + e.laidOut.origin.x, f.origin.y + e.laidOut.origin.y,
                                               e.laidOut.size.width, e.laidOut.size.height);
                const CGRect at = UIView::ApplyTransform(laid, label->m_screenTransform);
                const float gap = std::min({at.origin.x, at.origin.y, float(w) - at.origin.x - at.size.width,
                                            float(h) - at.origin.y - at.size.height});
                EXPECT_GE(gap, 6.0f) << "language " << language << ", " << w << "x" << h << ", player " << next << ": "
                                     << Text(label) << " drawn at (" << at.origin.x << ", " << at.origin.y << ", "
                                     << at.size.width << " x " << at.size.height << ")";
            }
        }
    }
    ApplyLanguage(0);
    if (ownResources) pellix::PxResourceManager::destroy();
}

// A language applied mid-game reaches the texts the boxes were given before it: the money in both HUDs' boxes
// takes the new language's form and the table-top caption beside the next player's puck is the new word, shown
// or hidden as it was.
TEST_F(Hud, ALanguageAppliedInTheGameRewritesTheBoxesMoneyAndTheNextCaption) {
    constexpr uint32_t kNextCaption = 0x5C137DED;
    const bool ownResources = !pellix::PxResourceManager::getInstance();
    if (ownResources) pellix::PxResourceManager::instantiate();
    auto apply = [&](uint32_t language) { ApplyLanguage(language); };
    // What a box made in the current language shows for the amount.
    auto freshMoney = [](int32_t amount) {
        auto* box = PlayerBox::_alloc_impl();
        EXPECT_EQ(box->initWithIndex(0, 0, false), box);
        box->setMoney(amount);
        const std::string text = Text(box->m_pCashLabel);
        box->release();
        return text;
    };
    apply(0);
    ASSERT_EQ(m_manager->showScreen("InGame"), int(UIManager::kSlotInGame));
    ASSERT_EQ(m_manager->showScreen("InTabletop"), int(UIManager::kSlotInTabletop));
    auto* normal = Kestrin::dobj_cast<InGame>(m_manager->getScreen(UIManager::kSlotInGame));
    auto* table = Kestrin::dobj_cast<InTabletop>(m_manager->getScreen(UIManager::kSlotInTabletop));
    ASSERT_TRUE(normal && table);
    normal->processEventSetPlayers(Players(2));
    normal->processEventSetPlayerMoney(Money(0, 1500));
    normal->processEventSetPlayerMoney(Money(1, 1234567));
    table->processEventSetPlayers(Players(2, {2, 8}));
    table->processEventSetPlayerMoney(Money(0, 1500));
    table->setCurrentPlayer(0, 1);
    PlayerBoxTableTopController* bottom = table->m_apPlayerBoxes[0]->m_pController;
    PlayerBoxTableTopController* top = table->m_apPlayerBoxes[2]->m_pController;
    const std::string english = Text(normal->m_aPlayerBoxes[0]->m_pCashLabel);
    const std::string englishNext = Text(top->m_pNextLabel);
    ASSERT_EQ(english, freshMoney(1500));

    apply(2);
    const std::string french = freshMoney(1500);
    ASSERT_NE(french, english);  // else the switch shows nothing
    EXPECT_EQ(Text(normal->m_aPlayerBoxes[0]->m_pCashLabel), french);
    EXPECT_EQ(Text(normal->m_aPlayerBoxes[0]->m_pCashLabelHiLi), french);
    EXPECT_EQ(Text(normal->m_aPlayerBoxes[1]->m_pCashLabel), freshMoney(1234567));
    EXPECT_EQ(Text(bottom->m_pCashLabel), french);
    const std::string frenchNext = Text(BaseViewController::getString(kNextCaption));
    EXPECT_NE(frenchNext, englishNext);
    EXPECT_EQ(Text(top->m_pNextLabel), frenchNext);
    EXPECT_EQ(int(top->m_pNextLabel->hidden), 0);
    EXPECT_EQ(int(bottom->m_pNextLabel->hidden), 1);
    // The caption is set where it is hidden too, so the next turn shows the new word.
    EXPECT_EQ(Text(bottom->m_pNextLabel), frenchNext);

    apply(0);
    EXPECT_EQ(Text(normal->m_aPlayerBoxes[0]->m_pCashLabel), english);
    EXPECT_EQ(Text(top->m_pNextLabel), englishNext);
    if (ownResources) pellix::PxResourceManager::destroy();
}

// The texts the controller handed over before a language change, told again: an open dialog's title, message
// and caption, the floating text on its way up and those waiting behind it, the money fly-in and the
// pass-device balloon read the new wording; a text that differs is left alone, and a caption the request left to the
// dialog follows the language applied.
TEST_F(Hud, TextsToldAgainInANewLanguageReachTheOpenDialogTheFloatingTextsAndTheFlyIn) {
    const bool ownResources = !pellix::PxResourceManager::getInstance();
    if (ownResources) pellix::PxResourceManager::instantiate();
    auto apply = [&](uint32_t language) { ApplyLanguage(language); };
    apply(0);
    for (const char* screen : {"CombatText", "AnimatedTextDisplay", "Dialog", "PassDevice"})
        ASSERT_GE(m_manager->showScreen(screen), 0) << screen;
    PassDeviceInit pass;
    pass.m_pText = u"Pass the device to Kite.";
    m_manager->queuePassDevice(pass);
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pTitle = u"First player";
    d.m_pMessage = u"Kite goes first.";
    m_manager->queueDialog(d, 1);
    for (const char* text : {"Kite's turn.", "Kite buys Gate.", "Kite's turn."})
        m_manager->enqueueEvent(ScreenEvents::kFloatingText,
                                intptr_t(Kestrin::dString::stringWithCString(text)->retain()));
    m_manager->processEvents();
    auto* dialog = Kestrin::dobj_cast<Dialog>(m_manager->getScreen(UIManager::kSlotDialog));
    auto* combat = Kestrin::dobj_cast<CombatText>(m_manager->getScreen(UIManager::kSlotCombatText));
    auto* flyIn = Kestrin::dobj_cast<AnimatedTextDisplay>(m_manager->getScreen(UIManager::kSlotAnimatedText));
    auto* balloon = Kestrin::dobj_cast<PassDevice>(m_manager->getScreen(UIManager::kSlotPassDevice));
    ASSERT_TRUE(dialog && combat && flyIn && balloon);
    ASSERT_EQ(Text(balloon->m_pMessageLabel), "Pass the device to Kite.");
    combat->update(0.02f);  // the first text starts, the other two wait
    vUILabel* rising = combat->m_slots[0].m_label;
    ASSERT_EQ(Text(rising), "Kite's turn.");
    ASSERT_EQ(combat->queued(), 2);
    const std::string englishYes = Text(dialog->m_pPositiveLabel);
    combat->update(0.3f);
    const float x = rising->center->x, y = rising->center->y;
    // A fly-in once the text is on its way (the texts step out of its way while it flies).
    m_manager->enqueueEvent(ScreenEvents::kFlyInPositive,
                            intptr_t(Kestrin::dString::stringWithCString("+$200")->retain()));
    m_manager->processEvents();

    apply(2);
    m_manager->retellTexts({{u"First player", u"Premier joueur"},
                            {u"Kite goes first.", u"Cerf-volant commence."},
                            {u"Kite's turn.", u"Au tour de Cerf-volant."},
                            {u"+$200", u"+200 $"},
                            {u"Pass the device to Kite.", u"Passez l'appareil à Cerf-volant."}});
    EXPECT_EQ(Text(balloon->m_pMessageLabel), "Passez l'appareil à Cerf-volant.");
    EXPECT_EQ(Text(dialog->m_pTitleLabel), "Premier joueur");
    EXPECT_EQ(Text(dialog->m_pMessageLabel), "Cerf-volant commence.");
    const std::string frenchYes = Text(BaseViewController::getString(Dialog::kPositiveCaption));
    EXPECT_NE(frenchYes, englishYes);
    EXPECT_EQ(Text(dialog->m_pPositiveLabel), frenchYes);
    // The rising text keeps its place and reads the new words; of the waiting ones only the one that matches
    // changes.
    EXPECT_EQ(Text(rising), "Au tour de Cerf-volant.");
    EXPECT_NEAR(rising->center->x, x, 0.5f);
    EXPECT_NEAR(rising->center->y, y, 0.5f);
    std::vector<std::string> waiting;
    for (int k = 0; k < combat->queued(); ++k)
        waiting.push_back(Kestrin::dobj_cast<Kestrin::dString>(combat->m_queue->at(k))->chars());
    EXPECT_EQ(waiting, (std::vector<std::string>{"Kite buys Gate.", "Au tour de Cerf-volant."}));
    for (vUIGradientLabel* label : flyIn->m_apPositiveLabels) EXPECT_EQ(Text(label), "+200 $");
    for (vUIGradientLabel* label : flyIn->m_apNegativeLabels) EXPECT_EQ(Text(label), " ");

    apply(0);
    EXPECT_EQ(Text(dialog->m_pPositiveLabel), englishYes);
    if (ownResources) pellix::PxResourceManager::destroy();
}

// --- the roll prompt, the panel, the tips ---

TEST_F(Hud, AtTenTwentyFourBySevenSixtyEightThePromptAndThePanelSitWhereTheyShould) {
    InGame* hud = Normal();
    ASSERT_NE(hud->m_pRollView, nullptr);
    UIView* prompt = hud->m_pRollView->m_view;
    EXPECT_EQ(prompt->superview(), hud->m_view);
    EXPECT_EQ(hud->m_view->subviewAt(0), prompt);  // behind every HUD control
    const float w = prompt->frame->size.width;
    hud->processEventShowRollButton(new EventHudShowRollButton{});
    EXPECT_FLOAT_EQ(hud->getRollPosition().x, 512 - w / 2);
    EXPECT_FLOAT_EQ(hud->getRollPosition().y, 460.8f);
    // The arrow is on its way up once shown: a move puts the prompt at the point itself.
    hud->processEventSetRollButtonPosition(new EventHudSetRollButtonPosition{});
    EXPECT_FLOAT_EQ(prompt->frame->origin.x, 512 - w / 2);
    EXPECT_FLOAT_EQ(prompt->frame->origin.y, 460.8f);

    const CGRect panel = hud->m_pFastForwardView->frame;
    EXPECT_EQ(std::vector<float>({panel.origin.x, panel.origin.y, panel.size.width, panel.size.height}),
              std::vector<float>({904, 318, 85, 132}));
    EXPECT_EQ(int(hud->m_pFastForwardView->hidden), 1);
    hud->showFFView(true);
    EXPECT_EQ(int(hud->m_pFastForwardView->hidden), 0);
    Testing::ScreensHarness::Press(hud, "enableFF", nullptr);
    EXPECT_FLOAT_EQ(pellix::PxUtil::getTimeAccel(), 2.0f);
    Step(1.0);
    EXPECT_FLOAT_EQ(pellix::PxUtil::getTimeAccel(), 2.0f);
    Testing::ScreensHarness::Press(hud, "disableFF", nullptr);
    EXPECT_FLOAT_EQ(pellix::PxUtil::getTimeAccel(), 1.0f);
    Testing::ScreensHarness::Press(hud, "skipButton", nullptr);
    EXPECT_EQ(game.ids(), std::vector<uint32_t>{10108});
}

TEST_F(Hud, APromptShownDuringARotationStaysTransparentUntilItEnds) {
    InGame* hud = Normal();
    hud->willAnimateRotationToInterfaceOrientation(3, 0.3);
    hud->processEventShowRollButton(new EventHudShowRollButton{});
    Step(0.5);
    EXPECT_FLOAT_EQ(hud->m_pRollView->m_view->alpha, 0.0f);
    hud->didRotateFromInterfaceOrientation(3);
    Step(0.5);
    EXPECT_FLOAT_EQ(hud->m_pRollView->m_view->alpha, 1.0f);
    EXPECT_EQ(game.ids(), (std::vector<uint32_t>{10269, 10269}));
}

TEST_F(Hud, AMoveWhileThePromptIsHiddenChangesNothing) {
    InGame* hud = Normal();
    UIView* prompt = hud->m_pRollView->m_view;
    const CGRect before = prompt->frame;
    auto* move = new EventHudSetRollButtonPosition{};
    move->m_bAnimate = 1;
    hud->processEventSetRollButtonPosition(move);  // freed here; a leak shows under the sanitizer
    Step(0.3);
    EXPECT_FLOAT_EQ(prompt->frame->origin.x, before.origin.x);
    EXPECT_FLOAT_EQ(prompt->frame->origin.y, before.origin.y);
    EXPECT_FLOAT_EQ(prompt->alpha, 0.0f);
    EXPECT_FLOAT_EQ(hud->getRollPosition().x, 0.0f);
}

TEST_F(Hud, TheEndTurnTextCountsWholeSecondsUp) {
    struct Row {
        float timer;
        const char* digits;
        const char* ending;  // the last second in the singular
    };
    const Row rows[] = {{12.3f, "13", "13 seconds"},
                        {12.0f, "13", "13 seconds"},
                        {11.99f, "12", "12 seconds"},
                        {0.2f, "1", "1 second"}};
    InGame* hud = Normal();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.timer);
        hud->m_nEndTurnSecondsShown = 0;
        services.m_endTurnTimer = row.timer;
        hud->showEndTurnTimerNotification(true);
        const std::string text = Text(hud->m_pEndTurnTip->m_controller->getText());
        EXPECT_NE(text.find(row.digits), std::string::npos) << text;
        EXPECT_EQ(text.find(std::string(row.digits) + "0"), std::string::npos) << text;
        EXPECT_TRUE(text.size() >= std::strlen(row.ending) &&
                    text.compare(text.size() - std::strlen(row.ending), std::string::npos, row.ending) == 0)
            << text;
        hud->showEndTurnTimerNotification(false);
        EXPECT_EQ(int(hud->m_pEndTurnTip->hidden), 1);
    }
    // Shown, the text follows the countdown once a frame, only when the whole second changes.
    hud->showEndTurnTimerNotification(true);
    services.m_endTurnTimer = 8.5f;
    hud->update();
    EXPECT_EQ(hud->m_nEndTurnSecondsShown, 9);
}

TEST_F(Hud, TheBackgroundTouchHidesTheTipsAndSaysThePlayerIsActive) {
    InGame* hud = Normal();
    hud->ghostViewWasTouched(hud->m_pDock);  // not the background
    hud->ghostViewWasTouched(hud->m_pGhostView);
    EXPECT_EQ(game.ids(), std::vector<uint32_t>{10399});
}

TEST_F(Hud, TheRollBoxFitsTheLongerText) {
    auto* roll = RollView::_alloc_impl();
    ASSERT_NE(roll->init(), nullptr);
    UIView* root = roll->view;
    ASSERT_NE(root, nullptr);
    Kestrin::dString* title = Testing::S("Roll");
    Kestrin::dString* subtitle = Testing::S("Touch here or throw the dice");
    roll->setText(title, subtitle);
    // Widths as the texts need: the subtitle 30 too wide, the title 5 to spare.
    auto setWidth = [](UIView* v, float w) {
        CGRect f = v->frame;
        f.size.width = w;
        v->frame = f;
    };
    setWidth(roll->m_pSubtitleLabel, roll->m_pSubtitleLabel->getMaxLineWidth() - 30);
    setWidth(roll->m_pTitleLabel, roll->m_pTitleLabel->getMaxLineWidth() + 5);
    struct Widths {
        float title, subtitle, root, fill, piece0, piece1, arrowX, rightX;
    };
    auto widths = [&] {
        return Widths{roll->m_pTitleLabel->frame->size.width,
                      roll->m_pSubtitleLabel->frame->size.width,
                      root->frame->size.width,
                      roll->m_pFillView->frame->size.width,
                      roll->m_pFillView->subviewAt(0)->frame->size.width,
                      roll->m_pFillView->subviewAt(1)->frame->size.width,
                      roll->m_pArrowImage->frame->origin.x,
                      roll->m_pRightCap->frame->origin.x};
    };
    const Widths before = widths();
    roll->setText(title, subtitle);
    const Widths after = widths();
    EXPECT_FLOAT_EQ(after.title, before.title + 30);
    EXPECT_FLOAT_EQ(after.subtitle, before.subtitle + 30);
    EXPECT_FLOAT_EQ(after.root, before.root + 30);
    EXPECT_FLOAT_EQ(after.fill, before.fill + 30);
    EXPECT_FLOAT_EQ(after.piece0, after.fill);
    EXPECT_FLOAT_EQ(after.piece1, after.fill - 4);
    EXPECT_FLOAT_EQ(after.arrowX, before.arrowX + 15);
    EXPECT_FLOAT_EQ(after.rightX, before.rightX + 30);
    // Texts that fit exactly change nothing.
    roll->setText(title, subtitle);
    EXPECT_FLOAT_EQ(widths().root, after.root);
    roll->release();
}

TEST_F(Hud, ThePromptBouncesOnlyWhileVisibleAndSettingTheSameValueRestartsNothing) {
    InGame* hud = Normal();
    RollView* roll = hud->m_pRollView;
    roll->visible = 1;
    Step(0.3);
    EXPECT_TRUE(roll->m_bArrowUp);
    const float midway = roll->m_pArrowImage->frame->origin.y;
    roll->visible = 1;  // no restart
    Step(0.02);
    EXPECT_LE(roll->m_pArrowImage->frame->origin.y, midway);
    Step(0.5);
    EXPECT_FALSE(roll->m_bArrowUp);  // on its way down
    roll->visible = 0;
    Step(1.5);
    EXPECT_FLOAT_EQ(roll->m_view->alpha, 0.0f);
    EXPECT_FALSE(roll->m_bArrowUp);
    roll->visible = 1;
    EXPECT_TRUE(roll->m_bArrowUp);  // a new show starts upward
}

// --- the player bar ---

TEST_F(Hud, TheBarLaysItsBubblesOutBetweenTheCaps) {
    struct Row {
        float barWidth;
        float containerX;
    };
    const Row rows[] = {{800, 220}, {801, 221}, {359, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.barWidth);
        auto* bar = PlayerBar::_alloc_impl();
        bar->init();
        bar->frame = CGRectMake(0, 0, row.barWidth, 92);
        bar->m_pTrayLeft->frame = CGRectMake(0, 0, 20, 92);
        bar->m_pTrayRight->frame = CGRectMake(0, 0, 30, 92);
        std::vector<UIView*> bubbles;
        for (int i = 0; i < 3; ++i) {
            UIView* bubble = UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 100, 75));
            bubbles.push_back(bubble);
            bar->addBubble(bubble);
        }
        bar->finalizeShelf();
        EXPECT_EQ(bar->getFirstPlayerX(), 30);
        EXPECT_EQ(bar->getPlayerWidth(), 100);
        const CGRect container = bar->getContainer()->frame;
        EXPECT_FLOAT_EQ(container.origin.x, row.containerX);
        EXPECT_FLOAT_EQ(container.size.width, 360);
        EXPECT_FLOAT_EQ(bar->m_pTrayLeft->frame->origin.x, 10);
        EXPECT_FLOAT_EQ(bar->m_pTrayFill->frame->origin.x, 30);
        EXPECT_FLOAT_EQ(bar->m_pTrayFill->frame->size.width, 300);
        EXPECT_FLOAT_EQ(bar->m_pTrayRight->frame->origin.x, 330);
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(bubbles[size_t(i)]->frame->origin.x, 30 + 100 * i);
        // Bubbles lie above the highlight.
        EXPECT_EQ(bar->getContainer()->subviewAt(bar->getContainer()->subviewCount() - 1), bubbles[2]);
        for (UIView* bubble : bubbles) bubble->release();
        bar->release();
    }
    EXPECT_FLOAT_EQ(PlayerBar::RoundGap(220.5f), 221);
    EXPECT_FLOAT_EQ(PlayerBar::RoundGap(220.4f), 220);
    EXPECT_FLOAT_EQ(PlayerBar::RoundGap(-0.5f), -1);
}

TEST_F(Hud, AFifthBubbleIsIgnoredWithALogLineAndAnEmptyBarIsNotLaidOut) {
    auto* bar = PlayerBar::_alloc_impl();
    bar->init();
    bar->frame = CGRectMake(0, 0, 800, 92);
    bar->finalizeShelf();
    EXPECT_FALSE(bar->m_bFinalized);
    std::vector<UIView*> bubbles;
    qv_test::LogCapture log;
    for (int i = 0; i < 5; ++i) {
        bubbles.push_back(UIView::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 100, 75)));
        bar->addBubble(bubbles.back());
    }
    EXPECT_EQ(bar->m_nBubbleCount, 4u);
    EXPECT_NE(log.text().find("one more is ignored"), std::string::npos);
    bar->finalizeShelf();
    EXPECT_EQ(bubbles[4]->superview(), nullptr);
    for (UIView* bubble : bubbles) bubble->release();
    bar->release();
}

// --- the player boxes on the normal HUD ---

TEST_F(Hud, TwoPlayersMakeTwoBoxesAndCallsForOthersChangeNothing) {
    InGame* hud = Normal();
    hud->processEventSetPlayers(Players(2));
    EXPECT_NE(hud->m_aPlayerBoxes[0], nullptr);
    EXPECT_NE(hud->m_aPlayerBoxes[1], nullptr);
    EXPECT_EQ(hud->m_aPlayerBoxes[2], nullptr);
    EXPECT_EQ(hud->m_aPlayerBoxes[3], nullptr);
    EXPECT_EQ(hud->m_pPlayerBar->m_nBubbleCount, 2u);
    hud->processEventSetPlayerMoney(Money(0, 1500));
    hud->processEventSetPlayerMoney(Money(2, 900));
    hud->processEventSetPlayerMoney(Money(7, 900));
    EXPECT_NE(Text(hud->m_aPlayerBoxes[0]->m_pCashLabel).find("1500"), std::string::npos);
    // Players 2, 3 and 9 have no box: the flags, the pulse and the current player skip them.
    for (int player : {2, 3, 9, -1}) {
        hud->setPlayer(player, true);
        hud->setPlayerTradeIcon(player, true);
        hud->setPlayerJailIcon(player, true);
        hud->setPulsePlayer(player, true);
    }
    hud->setCurrentPlayer(1, 0);
    hud->setCurrentPlayer(3, 0);
    hud->setCurrentPlayer(-1, 0);
    EXPECT_EQ(hud->m_nCurrentPlayer, 1);
    EXPECT_EQ(hud->m_pPlayerBar->m_nHighlightedPlayer, 1);
    EXPECT_FALSE(hud->m_aPlayerBoxes[1]->m_bHighlightHidden);
    EXPECT_TRUE(hud->m_aPlayerBoxes[0]->m_bHighlightHidden);
    // A new players record replaces the boxes, and the bar holds only the new ones.
    hud->processEventSetPlayers(Players(4));
    EXPECT_EQ(hud->m_pPlayerBar->m_nBubbleCount, 4u);
    EXPECT_NE(hud->m_aPlayerBoxes[3], nullptr);
    // The shelf hidden for an auction and shown again keeps its boxes and money.
    hud->processEventSetPlayerMoney(Money(3, 250));
    hud->showPlayerShelf(false);
    EXPECT_EQ(int(hud->m_pPlayerBar->superview()->hidden), 1);
    hud->showPlayerShelf(true);
    EXPECT_EQ(int(hud->m_pPlayerBar->hidden), 0);
    EXPECT_NE(Text(hud->m_aPlayerBoxes[3]->m_pCashLabel).find("250"), std::string::npos);
    const CGPoint centre = hud->getPlayerBoxPosition(3);
    EXPECT_GT(centre.x, 0);
    EXPECT_EQ(hud->getPlayerBoxPosition(7).x, 0);
    EXPECT_EQ(hud->getHudType(), 1);
}

// Each box's money lies on the bar's tray, whoever is lit: not on a bubble or a token, nor on the lit tray behind
// the next box (the tray drawn 23 before its box's slot lay under the money of the box before).
TEST_F(Hud, TheMoneyInTheBarLiesOnTheTrayWhoeverIsLit) {
    InGame* hud = Normal();
    hud->processEventSetPlayers(Players(4));
    for (int p = 0; p < 4; ++p) hud->processEventSetPlayerMoney(Money(p, 1500 - 100 * p));
    Testing::BarPictures pictures;
    for (int lit = 0; lit < 4; ++lit) {
        hud->setCurrentPlayer(lit, (lit + 1) % 4);
        Frames(0.5);  // the lit tray slides to its box
        for (const std::string& fault : pictures.TextsOverPictures(hud->m_pPlayerBar))
            ADD_FAILURE() << "player " << lit << " lit: " << fault;
    }
}

TEST_F(Hud, ABoxShowsItsMoneyInTheLabelOfItsHighlightAndNoneWhenEliminated) {
    UIResources* resources = UIResources::resources();
    ASSERT_NE(resources, nullptr);
    auto* box = PlayerBox::_alloc_impl();
    ASSERT_EQ(box->initWithIndex(2, 0, false), box);
    EXPECT_EQ(box->m_pBubbleImage->image, resources->getPlayerBubblesNormal()[2]);
    EXPECT_EQ(int(box->m_pCashLabel->hidden), 0);
    EXPECT_EQ(int(box->m_pCashLabelHiLi->hidden), 1);
    box->hideHighlight(false);
    EXPECT_EQ(int(box->m_pCashLabel->hidden), 1);
    EXPECT_EQ(int(box->m_pCashLabelHiLi->hidden), 0);
    box->setEliminated(true);
    EXPECT_EQ(box->m_pBubbleImage->image, resources->getPlayerBubbleOut());
    EXPECT_EQ(int(box->m_pCashLabel->hidden) + int(box->m_pCashLabelHiLi->hidden), 2);
    box->setEliminated(false);  // back: the colour and the lit label
    EXPECT_EQ(box->m_pBubbleImage->image, resources->getPlayerBubblesNormal()[2]);
    EXPECT_EQ(int(box->m_pCashLabelHiLi->hidden), 0);
    // Only four colours: an index beyond them shows the blank bubble.
    box->setIndex(7);
    EXPECT_EQ(box->m_pBubbleImage->image, resources->getPlayerBubbleOut());
    box->release();

    auto* out = PlayerBox::_alloc_impl();
    ASSERT_EQ(out->initWithIndex(1, 0, true), out);
    EXPECT_EQ(out->m_pBubbleImage->image, resources->getPlayerBubbleOut());
    out->hideHighlight(false);
    EXPECT_EQ(int(out->m_pCashLabel->hidden) + int(out->m_pCashLabelHiLi->hidden), 2);
    out->release();
}

// A quad container places its box's view by its content mode, the box keeping its size; a new box replaces the
// old one's view, and the container lets go of what it holds.
TEST_F(Hud, AQuadContainerAlignsItsBoxByItsContentMode) {
    const struct {
        int32_t mode;
        int horizontal, vertical;
    } table[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0},  {3, 0, 0},  {4, 1, 1},  {5, 1, 0},  {6, 1, 2}, {7, 0, 1},
                 {8, 2, 1}, {9, 0, 0}, {10, 2, 0}, {11, 0, 2}, {12, 2, 2}, {13, 0, 0}, {-1, 0, 0}};
    for (const auto& row : table) {
        const PlayerQuadContainer::Alignment a = PlayerQuadContainer::uiViewContentModeToContentAlignment(row.mode);
        EXPECT_EQ(a.horizontal, row.horizontal) << row.mode;
        EXPECT_EQ(a.vertical, row.vertical) << row.mode;
    }

    auto* container = PlayerQuadContainer::_alloc_impl();
    ASSERT_NE(container->initWithFrame(CGRectMake(10, 20, 300, 200)), nullptr);
    auto* box = PlayerBox::_alloc_impl();
    ASSERT_EQ(box->initWithIndex(0, 0, false), box);
    UIView* view = box->view;
    ASSERT_NE(view, nullptr);
    const CGSize size = static_cast<CGRect>(view->frame).size;
    ASSERT_LT(size.width, 300);
    ASSERT_LT(size.height, 200);
    container->setPlayerBox(box);
    EXPECT_EQ(view->superview(), container);
    for (const auto& [mode, x, y] :
         {std::tuple{6, (300 - size.width) / 2, 200 - size.height}, std::tuple{0, 0.f, 0.f},
          std::tuple{12, 300 - size.width, 200 - size.height}, std::tuple{7, 0.f, (200 - size.height) / 2}}) {
        SCOPED_TRACE(mode);
        container->m_contentMode = UIViewContentMode(mode);
        container->setNeedsLayout();
        container->layoutIfNeeded();
        const CGRect placed = view->frame;
        EXPECT_FLOAT_EQ(placed.origin.x, x);
        EXPECT_FLOAT_EQ(placed.origin.y, y);
        EXPECT_FLOAT_EQ(placed.size.width, size.width);
        EXPECT_FLOAT_EQ(placed.size.height, size.height);
    }

    auto* other = PlayerBox::_alloc_impl();
    ASSERT_EQ(other->initWithIndex(1, 0, false), other);
    const int held = int(box->retainCount);
    container->setPlayerBox(other);
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(int(box->retainCount), held - 1);
    EXPECT_EQ(static_cast<UIView*>(other->view)->superview(), container);
    container->playerBox = other;
    EXPECT_EQ(static_cast<PlayerBox*>(container->playerBox), other);
    const int otherHeld = int(other->retainCount);
    container->release();
    EXPECT_EQ(int(other->retainCount), otherHeld - 2);
    box->release();
    other->release();
}

TEST_F(Hud, MoneyTakesTheShortFormExactlyWithTheRulePacksFlag) {
    ContentManager::Content_Rules* rules = ContentManager::getInstance()->getRuleSet(ContentManager::kDefaultRulesId);
    ASSERT_NE(rules, nullptr);
    const bool saved = rules->m_shortMoney;
    auto* box = PlayerBox::_alloc_impl();
    ASSERT_EQ(box->initWithIndex(0, 0, false), box);
    rules->m_shortMoney = false;
    box->setMoney(1500000);
    const std::string longForm = Text(box->m_pCashLabel);
    rules->m_shortMoney = true;
    box->setMoney(1500000);
    const std::string shortForm = Text(box->m_pCashLabel);
    rules->m_shortMoney = saved;
    // Thousands without the flag, millions with it; each with its unit and the one "$" the label draws as the
    // pack's currency sign.
    EXPECT_EQ(longForm, "$1500K");
    EXPECT_EQ(shortForm, "$1.50M");
    EXPECT_EQ(Text(box->m_pCashLabelHiLi), shortForm);
    box->release();
}

TEST_F(Hud, ThePulseKeepsOneTimerAndARunningGrowShrinksBackAfterTheStop) {
    auto* box = PlayerBox::_alloc_impl();
    ASSERT_EQ(box->initWithIndex(0, 0, false), box);
    Kestrin::dRunLoop* loop = Kestrin::dRunLoop::mainThreadRunLoop();
    const int32_t timersBefore = loop->timers() ? loop->timers()->count() : 0;
    box->setPulseToken(true);
    Kestrin::dTimer* first = box->m_pPulseTimer;
    box->setPulseToken(true);
    EXPECT_EQ(box->m_pPulseTimer, first);
    EXPECT_EQ(loop->timers()->count(), timersBefore + 1);
    Step(0.7);  // one tick: the grow half runs
    EXPECT_TRUE(box->m_bPulsing);
    box->setPulseToken(false);
    EXPECT_EQ(box->m_pPulseTimer, nullptr);
    box->setPulseToken(false);  // no timer: nothing
    Step(0.6);
    EXPECT_FALSE(box->m_bPulsing);
    EXPECT_FLOAT_EQ(box->m_pTokenImage->transform->a, 1.0f);
    box->release();
}

TEST_F(Hud, IconFadesHoldTheContainerLiveUntilEachEnds) {
    InGame* hud = Normal();
    hud->processEventSetPlayers(Players(1));
    PlayerBox* box = hud->m_aPlayerBoxes[0];
    auto* container = Kestrin::dobj_cast<SpecialView>(hud->m_pPlayerBar->superview());
    ASSERT_NE(container, nullptr);
    Step(0.5);
    const int before = container->holdCount();
    hud->setPlayerTradeIcon(0, true);
    hud->setPlayerJailIcon(0, true);
    EXPECT_EQ(container->holdCount(), before + 2);
    Step(0.5);
    EXPECT_EQ(container->holdCount(), before);
    EXPECT_FLOAT_EQ(box->m_pTradeIcon->alpha, 1.0f);
    EXPECT_FLOAT_EQ(box->m_pJailIcon->alpha, 1.0f);
}

// --- the table-top HUD ---

TEST_F(Hud, TableTopSidesGiveThePlayersTheirBoxes) {
    struct Row {
        const char* name;
        int count;
        std::vector<int> sides;
        std::vector<int> shownSideBoxes;  // indices of m_apPlayerBoxes: bottom, left, top, right
    };
    const Row rows[] = {
        {"sides 2 and 8", 2, {2, 8}, {0, 2}},
        {"four sides", 4, {2, 1, 8, 4}, {0, 1, 2, 3}},
        {"side 16", 2, {16, 4}, {3}},
    };
    InTabletop* hud = Tabletop();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hud->processEventSetPlayers(Players(row.count, row.sides));
        for (int i = 0; i < 4; ++i) {
            const bool shown =
                std::find(row.shownSideBoxes.begin(), row.shownSideBoxes.end(), i) != row.shownSideBoxes.end();
            EXPECT_EQ(int(hud->m_apPlayerBoxes[i]->hidden), shown ? 0 : 1) << i;
            EXPECT_EQ(int(hud->m_apPlayerBoxes[i]->superview()->hidden), shown ? 0 : 1) << i;
        }
    }
    // Side 16: player 0 has no box, so money and flags for it change nothing.
    EXPECT_EQ(hud->m_aBoxOfPlayer[0], nullptr);
    hud->processEventSetPlayerMoney(Money(0, 500));
    hud->setPlayer(0, true);
    hud->setPulsePlayer(0, true);
    EXPECT_EQ(hud->getPlayerBoxPositionForPlayer(0).size.width, 0);
    EXPECT_EQ(hud->getHudType(), 2);
}

// The next-player caption takes no arguments: a text holding conversions shows them as they stand.
TEST_F(Hud, TheNextPlayerCaptionIsCopiedNeverUsedAsAFormat) {
    constexpr uint32_t kNextCaption = 0x5C137DED;
    pellix::PxDictionary* strings = pellix::PxResourceManager::getInstance()->getStrings();
    ASSERT_NE(strings, nullptr);
    const char16_t* before = strings->getString(kNextCaption);
    const std::u16string original = before ? before : u"";
    auto setCaption = [&](const std::u16string& text) {
        StringPackBuilder b;
        b.strings = {{kNextCaption, text}};
        const auto bytes = b.bytes();
        ASSERT_NE(strings->addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
    };
    setCaption(u"NEXT %s %@ %d%%");
    InTabletop* hud = Tabletop();
    hud->processEventSetPlayers(Players(2, {2, 8}));
    hud->setCurrentPlayer(0, 1);
    EXPECT_EQ(Text(hud->m_apPlayerBoxes[2]->m_pController->m_pNextLabel), "NEXT %s %@ %d%%");
    setCaption(original);
}

TEST_F(Hud, TableTopBoxesLightTheCurrentPlayerCaptionTheNextAndDimForTheChooser) {
    InTabletop* hud = Tabletop();
    hud->processEventSetPlayers(Players(2, {2, 8}));
    PlayerBoxTableTop* bottom = hud->m_apPlayerBoxes[0];
    PlayerBoxTableTop* top = hud->m_apPlayerBoxes[2];
    EXPECT_EQ(int(bottom->m_pController->m_pNextLabel->hidden), 1);  // hidden after load
    hud->setCurrentPlayer(0, 1);
    EXPECT_EQ(int(bottom->m_pController->m_pTrayImageHiLi->hidden), 0);
    EXPECT_EQ(int(bottom->m_pController->m_pTrayImage->hidden), 1);
    EXPECT_EQ(int(top->m_pController->m_pTrayImageHiLi->hidden), 1);
    EXPECT_EQ(int(top->m_pController->m_pNextLabel->hidden), 0);
    EXPECT_FALSE(Text(top->m_pController->m_pNextLabel).empty());
    hud->hideActivePlayerForTradePartnerSelect(true);
    EXPECT_FLOAT_EQ(bottom->alpha, 0.75f);
    hud->hideActivePlayerForTradePartnerSelect(false);
    EXPECT_FLOAT_EQ(bottom->alpha, 1.0f);
    const CGRect side = hud->getPlayerBoxPositionForPlayer(1);
    EXPECT_FLOAT_EQ(side.origin.x, top->superview()->frame->origin.x);
    EXPECT_FLOAT_EQ(side.origin.y, top->superview()->frame->origin.y);
}

// Touches at window points, in a set and an event of the current pool.
struct WindowTouches {
    NSSet* set;
    UIEvent* event;
    explicit WindowTouches(std::initializer_list<CGPoint> points) {
        set = NSSet::_alloc_impl();
        set->init();
        for (const CGPoint& p : points) {
            UITouch* touch = UITouch::_alloc_impl();
            touch->m_location = {int(p.x), int(p.y)};
            set->addObject(touch);
            touch->release();
        }
        set->autorelease();
        event = UIEvent::_alloc_impl()->initWithTouches(set);
        event->autorelease();
    }
};

// The window point of a view's centre.
CGPoint WindowCentre(UIView* view) {
    CGPoint p = view->center;
    for (UIView* v = view->superview(); v; v = v->superview()) {
        const CGRect frame = v->frame;
        p.x += frame.origin.x;
        p.y += frame.origin.y;
    }
    return p;
}

// The table-top HUD asks its root ghost view about every touch of the set: a touch on the background says the
// player is active and leaves the touch to the board (the boxes and docks take theirs through the toolkit's own
// dispatch); a shown tip claims the touch, anywhere, and closes.
TEST_F(Hud, TableTopTakesATouchOnlyWhenATipClaimsIt) {
    InTabletop* hud = Tabletop();
    hud->processEventSetPlayers(Players(2, {2, 8}));
    const CGPoint bottomBox = WindowCentre(hud->m_apPlayerBoxes[0]);
    const CGPoint middle = CGPointMake(512, 384);
    EXPECT_FALSE(hud->touchesBegan(WindowTouches({bottomBox}).set, nullptr));
    EXPECT_EQ(game.ids(), std::vector<uint32_t>{10399});
    const WindowTouches both({middle, bottomBox});
    EXPECT_FALSE(hud->touchesBegan(both.set, both.event));
    EXPECT_FALSE(hud->touchesBegan(nullptr, nullptr));

    TipPopup* tip = hud->m_pManageTip;
    ASSERT_NE(tip, nullptr);
    tip->animateIn();
    Step(0.5);
    ASSERT_EQ(int(tip->hidden), 0);
    Drain();
    EXPECT_TRUE(hud->touchesBegan(WindowTouches({middle, bottomBox}).set, nullptr));
    Step(0.5);
    EXPECT_EQ(int(tip->hidden), 1);
    EXPECT_FALSE(hud->touchesBegan(WindowTouches({middle}).set, nullptr));
}

TEST_F(Hud, TableTopIconsSplitBetweenTheDocks) {
    InTabletop* hud = Tabletop();
    for (int id : {0, 1, 4, 5, 6, 11}) {
        EXPECT_NE(IconOf(hud->m_pDockTop, id), nullptr) << id;
        EXPECT_EQ(IconOf(hud->m_pDock, id), nullptr) << id;
    }
    for (int id : {2, 3, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19}) {
        EXPECT_NE(IconOf(hud->m_pDock, id), nullptr) << id;
        EXPECT_EQ(IconOf(hud->m_pDockTop, id), nullptr) << id;
    }
    hud->processEventSetDockIcons((1u << 0) | (1u << 1) | (1u << 12));
    EXPECT_TRUE(hud->m_pDockTop->isElementEnabled(0));
    EXPECT_TRUE(hud->m_pDock->isElementEnabled(12));
    EXPECT_NE(IconOf(hud->m_pDockTop, 1)->m_button->m_animating, 0);
    EXPECT_TRUE(hud->isDockVisible());
    hud->processEventSetDockIcons(1u << 12);
    EXPECT_FALSE(hud->isDockVisible());  // the far side's dock is empty
}

TEST_F(Hud, TableTopFastForwardLayerFollowsTheSide) {
    InTabletop* hud = Tabletop();
    const float W = 1024, H = 768;
    ASSERT_EQ(m_manager->getCurrentOrientation(), 1);  // landscape: side 1
    hud->changeOrientation(3);
    const CGRect layer = hud->m_pFastForwardLayer->bounds;
    EXPECT_FLOAT_EQ(layer.size.width, H);
    EXPECT_FLOAT_EQ(layer.size.height, W);
    const CGRect panel = hud->m_pFastForwardView->frame;
    EXPECT_FLOAT_EQ(panel.origin.x, H - 120);
    EXPECT_FLOAT_EQ(panel.origin.y, (W - 132) / 2);
    EXPECT_FLOAT_EQ(panel.size.width, 85);
    EXPECT_FLOAT_EQ(panel.size.height, 132);
    EXPECT_FLOAT_EQ(hud->m_pFastForwardLayer->center->x, W / 2);
}

// Every screen hears of a turn of the device, loaded or not: the table-top HUD, unloaded after a game on the
// normal HUD, kept its layers and boxes and turned them when the table-top set-up turned the screen.
TEST_F(Hud, AnUnloadedTableTopHudForgetsItsViewsAndTurnsThemOnlyWhenLoadedAgain) {
    InTabletop* hud = Tabletop();
    hud->unloadViews();
    EXPECT_EQ(hud->m_pTipLayer, nullptr);
    EXPECT_EQ(hud->m_pFastForwardLayer, nullptr);
    EXPECT_EQ(hud->m_pGhostView, nullptr);
    EXPECT_EQ(hud->m_pDockTop, nullptr);
    for (PlayerBoxTableTop* box : hud->m_apPlayerBoxes) EXPECT_EQ(box, nullptr);
    hud->willAnimateRotationToInterfaceOrientation(2, 0);
    hud->loadViews();
    ASSERT_NE(hud->m_pFastForwardLayer, nullptr);
    hud->willAnimateRotationToInterfaceOrientation(2, 0);
    EXPECT_EQ(hud->m_nOrientation, 2);
}

}  // namespace
