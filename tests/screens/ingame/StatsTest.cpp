// The statistics screen, the dice heat map and its graph bars on their real layouts: the value texts, the
// buttons, the hand-over of the dice counts after the scale-out, the bars' shares and the delayed tip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/rules/DiceStats.h"
#include "screens/IControllerServices.h"
#include "screens/QuorvaneButton.h"
#include "screens/TipPopup.h"
#include "screens/ingame/GraphBar.h"
#include "screens/ingame/HeatMap.h"
#include "screens/ingame/Stats.h"
#include "screens/vUILabel.h"
#include "services/content/ContentManager.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/screens/testing/QuietControllerServices.h"
#include "tests/screens/testing/ScreensHarness.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dString.h"

namespace {

using Testing::RecordingQueue;

std::string Text(vUILabel* label) {
    Kestrin::dString* text = label ? label->_get_text() : nullptr;
    return text && text->chars() ? text->chars() : "";
}

class StateServices final : public Testing::QuietControllerServices {
public:
    int32_t getControllerState() const override { return m_state; }
    int32_t m_state = 0;
};

class StatsScreens : public Testing::ScreensHarness {
protected:
    void SetUp() override {
        ScreensHarness::SetUp();
        m_manager->setControllerServices(&services);
    }
    void TearDown() override {
        for (RecordingQueue* q : {&ui, &game})
            for (const RecordingQueue::Posted& p : q->posted)
                if (p.id == 10157) delete reinterpret_cast<HeatMapData*>(p.param);
        m_manager->setControllerServices(nullptr);
        ScreensHarness::TearDown();
    }
    Stats* LoadStats() {
        auto* stats = Make<Stats>(UIManager::kSlotStats, "xibStats");
        stats->loadViews();
        return stats;
    }
    HeatMap* LoadHeatMap() {
        auto* map = Make<HeatMap>(UIManager::kSlotHeatMap, "xibHeatMap");
        map->loadViews();
        return map;
    }
    void Settle(BaseViewController* screen) {
        for (int i = 0; i < 100 && screen->isAnimating(); ++i) Step(0.02);
    }

    StateServices services;
};

// --- statistics ---

TEST_F(StatsScreens, ZeroCountersShowAsNoneOutOfNoneAndTheLayoutsTextsStayUntilTheRecordComes) {
    Stats* stats = LoadStats();
    const std::string before = Text(stats->m_apValueLabel[0]);
    stats->setStatData(nullptr, 0);
    EXPECT_EQ(Text(stats->m_apValueLabel[0]), before);
    const StatData zeros;
    stats->setStatData(&zeros, 0);
    for (int row = 0; row < 5; ++row) EXPECT_EQ(Text(stats->m_apValueLabel[row]), "0/0") << row;
    EXPECT_EQ(Text(stats->m_apValueLabel[6]), "0");
    EXPECT_EQ(Text(stats->m_apValueLabel[7]), "0");
    EXPECT_FALSE(Text(stats->m_apValueLabel[5]).empty());

    StatData some;
    some.m_gamesPlayed = 12;
    some.m_gamesWon = 5;
    some.m_gamesPlayedAgainstOpponents[3] = 4;
    some.m_gamesWonAgainstOpponents[3] = 1;
    some.m_mostHouses = 9;
    some.m_mostHotels = 2;
    some.m_mostMoney = 12345;
    // No rule set 0: the money takes the plain form, not the short one.
    ASSERT_EQ(ContentManager::getInstance()->getRuleSet(0), nullptr);
    const std::string plain = stats->getMoneyAsString(12345, false)->chars();
    ASSERT_NE(plain, stats->getMoneyAsString(12345, true)->chars());
    stats->setStatData(&some, 0);
    EXPECT_EQ(Text(stats->m_apValueLabel[0]), "5/12");
    EXPECT_EQ(Text(stats->m_apValueLabel[4]), "1/4");
    EXPECT_EQ(Text(stats->m_apValueLabel[5]), plain);
    EXPECT_EQ(Text(stats->m_apValueLabel[6]), "9");
    EXPECT_EQ(Text(stats->m_apValueLabel[7]), "2");
}

TEST_F(StatsScreens, TheButtonsPostTheirEventsAndTheHeatMapOnlyAfterTheScaleOutWithACopyOfTheDiceCounts) {
    Stats* stats = LoadStats();
    struct Row {
        QuorvaneButton* button;
        RecordingQueue* queue;
        uint32_t event;
    };
    const Row rows[] = {{stats->m_pReturnButton, &ui, 10153},
                        {stats->m_pResetButton, &ui, 10155},
                        {stats->m_pInGameDiceStatsButton, &game, 10384}};
    for (const Row& row : rows) {
        ui.posted.clear();
        game.posted.clear();
        Press(stats, "action", row.button);
        EXPECT_EQ(row.queue->ids(), std::vector<uint32_t>{row.event});
    }
    ui.posted.clear();
    game.posted.clear();

    StatData data;
    for (int i = 0; i < 40; ++i) data.m_diceStats.logRoll(2 + (i * 7) % 11, DiceStats::Types(i % 2));
    stats->setStatData(&data, 0);
    stats->show();
    Settle(stats);
    Press(stats, "action", stats->m_pDiceStatsButton);
    Press(stats, "action", stats->m_pReturnButton);  // dropped: the screen is closing
    EXPECT_TRUE(ui.ids().empty());
    Settle(stats);
    ASSERT_EQ(ui.ids(), std::vector<uint32_t>{10157});
    const auto* record = reinterpret_cast<const HeatMapData*>(ui.posted[0].param);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::memcmp(&record->m_diceStats, &data.m_diceStats, sizeof(DiceStats)), 0);
    EXPECT_EQ(record->m_iHideScreen, int32_t(UIManager::kSlotStats));
    EXPECT_EQ(record->m_iEvent, 10152);
    EXPECT_EQ(record->m_pHandler, &ui);
}

TEST_F(StatsScreens, BeforeTheStatisticsArriveTheHeatMapGetsZeroedCounts) {
    Stats* stats = LoadStats();
    stats->show();
    Settle(stats);
    Press(stats, "action", stats->m_pDiceStatsButton);
    Settle(stats);
    ASSERT_EQ(ui.ids(), std::vector<uint32_t>{10157});
    const DiceStats zero{};
    EXPECT_EQ(
        std::memcmp(&reinterpret_cast<const HeatMapData*>(ui.posted[0].param)->m_diceStats, &zero, sizeof(DiceStats)),
        0);
}

// The dock buttons' captions are written whole in every language, set smaller where they are longer than their
// room: "Statistiche dadi" was cut to "Statistiche..." and the Spanish "Estadísticas de dados" to "Estadísticas..."
// (too long for the room at any size that reads: "Dados" now, the dice on the button saying the rest).
TEST_F(StatsScreens, TheDockCaptionsAreWrittenWholeInEveryLanguage) {
    for (uint32_t language : {0u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(language);
        LanguageSelectionData record;
        record.m_uiLanguage = language;
        record.m_bAskLanguage = 0;
        UIManager::setLanguageData(&record);
        m_manager->handleEvent(ScreenEvents::kApplyLanguage, 0);
        Stats* stats = LoadStats();
        stats->show();
        Step(0.5);
        // In the menus, then at a game's end.
        for (Stats::StatsState state : {Stats::kStateMenus, Stats::kStateGameOver}) {
            stats->setStatsState(state);
            stats->m_view->Render();
            for (vUILabel* caption : {stats->m_pReturnLabel, stats->m_pResetLabel, stats->m_pDiceStatsLabel,
                                      stats->m_pInGameDiceStatsLabel}) {
                ASSERT_NE(caption, nullptr);
                if (int(caption->hidden) != 0) continue;
                const vUILabel::TextExtent text = caption->textExtent();
                ASSERT_GT(text.laidOut.size.width, 0) << Text(caption);
                EXPECT_FALSE(text.truncated) << Text(caption);
                EXPECT_LE(text.laidOut.size.width, caption->frame->size.width) << Text(caption);
            }
        }
        stats->unloadViews();
    }
}

TEST_F(StatsScreens, AtTheGamesEndOnlyTheMainMenuShowsAndTheBackKeysDoNothing) {
    Stats* stats = LoadStats();  // no menu background here: the end of a game
    EXPECT_EQ(stats->getStatsState(), Stats::kStateGameOver);
    EXPECT_NE(int(stats->m_pReturnButton->hidden), 0);
    EXPECT_NE(int(stats->m_pDiceStatsButton->hidden), 0);
    EXPECT_EQ(int(stats->m_pInGameDiceStatsButton->hidden), 0);
    services.m_state = 42;
    stats->hardwareKeyPressed(8);
    EXPECT_TRUE(ui.ids().empty());
    services.m_state = 3;
    for (int key : {8, 16, 4}) stats->hardwareKeyPressed(key);
    EXPECT_EQ(ui.ids(), (std::vector<uint32_t>{10153, 10153}));
}

// --- the heat map ---

class HeatMapScreen : public StatsScreens {
protected:
    void TearDown() override {
        delete m_data;
        StatsScreens::TearDown();
    }
    HeatMap* WithData(const DiceStats& dice) {
        HeatMap* map = LoadHeatMap();
        delete m_data;
        m_data = new HeatMapData();
        m_data->m_diceStats = dice;
        map->setHeatMapData(m_data);
        return map;
    }
    // The bar's filled height over the view's height.
    static float Fill(GraphBar* bar, bool human) {
        GraphBarController* c = bar->controller();
        UIView* view = c->view;
        UIView* b = human ? c->m_pPlayerBar : c->m_pAIBar;
        return b->frame->size.height / view->frame->size.height;
    }
    HeatMapData* m_data = nullptr;
    Testing::RecordingRootView m_root;
};

// Each bar stands at its total's share of its kind's throws on a scale that reaches the tallest bar: a quarter, as
// long as no total was thrown more often (a sixth then fills two thirds), else the next quarter up. The scale's
// numbers and the chance marks follow the scale. (Capped at a quarter, bars of a third and a half were drawn as high as
// one of a quarter.)
TEST_F(HeatMapScreen, BarsShowEachTotalsShareOfItsKindOnAScaleThatReachesTheTallest) {
    struct Row {
        const char* name;
        std::vector<int> human, computer;  // throws
        int total;
        int top;                       // the scale's top, per cent
        std::vector<float> humanFill;  // by total 2..12; empty: all 0
        std::vector<float> computerFill;
    };
    const std::vector<float> sevens = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    const Row rows[] = {
        {"no throws", {}, {}, 0, 25, {}, {}},
        // A sixth of the throws a 6 and a quarter 7s: two thirds and full on the quarter's scale.
        {"within a quarter",
         {2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 8, 8, 9, 9, 10, 11},
         {},
         24,
         25,
         {1.0f / 3, 1.0f / 3, 1.0f / 3, 1.0f / 3, 2.0f / 3, 1, 1.0f / 3, 1.0f / 3, 1.0f / 6, 1.0f / 6, 0},
         {}},
        // A half, a third and a sixth: the scale to a half.
        {"a half and a third", {7, 7, 7, 6, 6, 8}, {}, 6, 50, {0, 0, 0, 0, 2.0f / 3, 1, 1.0f / 3, 0, 0, 0, 0}, {}},
        {"all sevens", {7, 7, 7}, {}, 3, 100, sevens, {}},
        // The computer's sevens set the scale for both kinds.
        {"a sixth beside all sevens",
         {6, 7, 7, 7, 7, 7},
         {7, 7},
         8,
         100,
         {0, 0, 0, 0, 1.0f / 6, 5.0f / 6, 0, 0, 0, 0, 0},
         sevens},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DiceStats dice{};
        for (int t : row.human) dice.logRoll(t, DiceStats::DiceTypeHuman);
        for (int t : row.computer) dice.logRoll(t, DiceStats::DiceTypeComputer);
        HeatMap* map = WithData(dice);
        EXPECT_NE(Text(map->m_pTotalRollsLabel).find(std::to_string(row.total)), std::string::npos)
            << Text(map->m_pTotalRollsLabel);
        for (int k = 0; k < 11; ++k) {
            EXPECT_NEAR(Fill(map->m_apTotalBar[k], true), row.humanFill.empty() ? 0 : row.humanFill[size_t(k)], 1e-4)
                << "total " << k + 2;
            EXPECT_NEAR(Fill(map->m_apTotalBar[k], false), row.computerFill.empty() ? 0 : row.computerFill[size_t(k)],
                        1e-4)
                << "total " << k + 2;
            // The total's chance with two dice, on the same scale.
            const CGRect b = map->m_apTotalBar[k]->frame, m = map->m_apChanceMark[k]->frame;
            const float chance = float(6 - std::abs(k + 2 - 7)) / 36;
            EXPECT_NEAR(m.origin.y + m.size.height / 2, b.origin.y + b.size.height * (1 - chance * 100 / row.top), 1.0f)
                << "total " << k + 2;
        }
        for (int k = 0; k < HeatMap::kScaleLabels; ++k)
            EXPECT_EQ(Text(map->m_apScaleLabel[k]), std::to_string(k * row.top / 5) + "%");
    }
}

TEST_F(HeatMapScreen, TheTipShowsAfterThreeSecondsUnlessBackOrTheTipButtonCameFirst) {
    struct Row {
        const char* name;
        const char* press;  // at 1 s
        bool shown;
        std::vector<uint32_t> events;
    };
    const Row rows[] = {{"left alone", nullptr, true, {}},
                        {"back", "backButtonPressed", false, {10158}},
                        {"tip button", "tipButtonPressed", false, {10159}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ui.posted.clear();
        HeatMap* map = WithData(DiceStats{});
        map->show();
        Step(1.0);
        if (row.press) Press(map, row.press, nullptr);
        Step(2.5);
        EXPECT_EQ(int(map->m_pTipPopup->hidden) == 0, row.shown);
        EXPECT_EQ(ui.ids(), row.events);
        if (!row.events.empty() && row.events[0] == 10158) {
            EXPECT_EQ(ui.posted[0].param, intptr_t(m_data));
        }
        map->unloadViews();
    }
}

// Throws exactly as two dice's chances have them (1, 2, ... 6, ... 1 of 36): each total's bar ends on the mark of
// its chance, and the total is written under its bar; the share scale runs up the side from 0 to 25.
TEST_F(HeatMapScreen, TheChartNamesItsTotalsAndSharesAndMarksEachTotalsChance) {
    DiceStats dice{};
    for (int t = 2; t <= 12; ++t)
        for (int n = 0; n < 6 - std::abs(t - 7); ++n) dice.logRoll(t, DiceStats::DiceTypeHuman);
    HeatMap* map = WithData(dice);
    std::vector<UIView*> marks;
    std::multimap<std::string, UIView*> labels;
    for (int i = 0; i < map->m_pWindow->subviewCount(); ++i) {
        UIView* v = map->m_pWindow->subviewAt(i);
        if (auto* label = Kestrin::dobj_cast<vUILabel>(v); label && label->getText())
            labels.emplace(Text(label), label);
        else if (Kestrin::dobj_cast<UIImageView>(v) && v->frame->size.height == 5)
            marks.push_back(v);
    }
    ASSERT_EQ(marks.size(), 11u);
    for (int k = 0; k < 11; ++k) {
        GraphBar* bar = map->m_apTotalBar[k];
        const CGRect b = bar->frame;
        const float top = b.origin.y + b.size.height * (1 - Fill(bar, true));
        const CGRect m = marks[size_t(k)]->frame;
        EXPECT_NEAR(m.origin.y + m.size.height / 2, top, 1.0f) << "total " << k + 2;
        EXPECT_NEAR(m.origin.x + m.size.width / 2, b.origin.x + b.size.width / 2, 0.5f) << "total " << k + 2;
        // Under the bar, in the middle of it (the share scale has numbers of its own up the side).
        bool under = false;
        const auto [from, to] = labels.equal_range(std::to_string(k + 2));
        for (auto it = from; it != to; ++it) {
            const CGRect t = it->second->frame;
            under = under || (std::fabs(t.origin.x + t.size.width / 2 - (b.origin.x + b.size.width / 2)) < 0.5f &&
                              t.origin.y >= b.origin.y + b.size.height);
        }
        EXPECT_TRUE(under) << "total " << k + 2;
    }
    for (const char* share : {"0%", "25%"}) EXPECT_NE(labels.find(share), labels.end()) << share;
}

// A short game's throws, half of them 7s and a third 6s: every bar stands at its share on the chart's one scale (a
// share over a quarter is not cut flat at the chart's top), and the scale's numbers reach the largest share.
TEST_F(HeatMapScreen, EveryShareStandsAtItsOwnHeightOnOneScale) {
    DiceStats dice{};
    for (int t : {7, 7, 7, 6, 6, 8}) dice.logRoll(t, DiceStats::DiceTypeHuman);
    HeatMap* map = WithData(dice);
    const float seven = Fill(map->m_apTotalBar[5], true);
    EXPECT_GT(seven, 0.0f);
    EXPECT_NEAR(Fill(map->m_apTotalBar[4], true), seven * 2 / 3, 1e-3) << "the 6s, a third of the throws";
    EXPECT_NEAR(Fill(map->m_apTotalBar[6], true), seven / 3, 1e-3) << "the 8, a sixth of them";
    int top = 0;
    for (int i = 0; i < map->m_pWindow->subviewCount(); ++i)
        if (auto* label = Kestrin::dobj_cast<vUILabel>(map->m_pWindow->subviewAt(i)); label && label->getText()) {
            const std::string text = Text(label);
            if (!text.empty() && text.back() == '%') top = std::max(top, std::atoi(text.c_str()));
        }
    EXPECT_GE(top, 50) << "the scale's highest number";
}

TEST_F(HeatMapScreen, ItsReturnAndTheManagersOwnShowTheStatisticsOnceAndAskForTheirDataOnce) {
    // The screen manager over the real screens, posting to the recording game queue.
    UIManager::destroy();
    m_manager = UIManager::instantiate(&m_root, &game);
    m_manager->init();
    m_manager->handleEvent(ScreenEvents::kApplyLanguage, 0);
    m_manager->setControllerServices(&services);
    m_manager->loadView(UIManager::kSlotStats);
    m_manager->loadView(UIManager::kSlotHeatMap);
    auto* stats = dynamic_cast<Stats*>(m_manager->getScreen(UIManager::kSlotStats));
    auto* map = dynamic_cast<HeatMap*>(m_manager->getScreen(UIManager::kSlotHeatMap));
    ASSERT_NE(stats, nullptr);
    ASSERT_NE(map, nullptr);
    auto drain = [&](double seconds) {
        for (double t = 0; t < seconds; t += 0.02) {
            Step(0.02);
            m_manager->processEvents();
        }
    };
    m_manager->handleEvent(ScreenEvents::kHeatMapClosed, 0);
    drain(0.5);
    EXPECT_EQ(game.ids(), std::vector<uint32_t>{10208});
    Press(stats, "action", stats->m_pDiceStatsButton);
    drain(1.0);  // the statistics' scale-out, then the heat map's scale-in
    ASSERT_TRUE(map->isVisible());
    ASSERT_NE(map->getHeatMapData(), nullptr);
    EXPECT_FALSE(map->isAnimating());
    Press(map, "backButtonPressed", nullptr);
    EXPECT_TRUE(map->isHiding());
    drain(1.0);
    // Both 10152 of the return came: the second finds the statistics shown and asks for nothing.
    EXPECT_EQ(game.ids(), (std::vector<uint32_t>{10208, 10208}));
    EXPECT_TRUE(stats->isVisible());
    EXPECT_FALSE(map->isViewLoaded() && map->isVisible());
}

// --- graph bars ---

TEST_F(StatsScreens, AGraphBarGrowsFromTheBottomAndItsCapsShrinkBelowTheirHeight) {
    GraphBar* bar = GraphBar::_alloc_impl();
    ASSERT_TRUE(bar->initWithFrame(CGRectMake(0, 0, 29, 48)));
    GraphBarController* c = bar->controller();
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->m_pPlayerBar, nullptr);
    struct Row {
        const char* name;
        float value;
        float height, y;                         // the bar in the 48-point view
        float top, fill, bottomHeight, bottomY;  // its three pictures
    };
    const Row rows[] = {
        {"empty", 0, 0, 48, 0, 0, 0, 0},         {"10 high", 10.0f / 48, 10, 38, 10, 0, 5, 5},
        {"24 high", 0.5f, 24, 24, 16, 0, 16, 8}, {"over full", 1.5f, 48, 0, 16, 16, 16, 32},
        {"negative", -0.2f, 0, 48, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bar->setPlayerPercent(row.value, 0);
        UIView* b = c->m_pPlayerBar;
        EXPECT_NEAR(b->frame->size.height, row.height, 1e-4);
        EXPECT_NEAR(b->frame->origin.y, row.y, 1e-4);
        EXPECT_NEAR(b->subviewAt(2)->frame->size.height, row.top, 1e-4);
        EXPECT_NEAR(b->subviewAt(1)->frame->size.height, row.fill, 1e-4);
        EXPECT_NEAR(b->subviewAt(0)->frame->size.height, row.bottomHeight, 1e-4);
        EXPECT_NEAR(b->subviewAt(0)->frame->origin.y, row.bottomY, 1e-4);
        EXPECT_NEAR(c->m_pAIBar->frame->size.height, 0, 1e-4);
    }
    bar->release();
}

}  // namespace

// The window's bar of buttons hangs below its frame: centred on a display 600 high the bar ran past the bottom edge
// under its OK. Alone, at every display, the bar and its OK show whole.
TEST_F(HeatMapScreen, TheWindowAndItsBarShowWholeOnEveryDisplay) {
    for (const auto& [w, h] :
         {std::pair{1024, 600}, std::pair{600, 1024}, std::pair{1024, 768}, std::pair{768, 1024}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        SetScreen(w, h, w > h ? pellix::OrientationLandscape : pellix::OrientationPortrait);
        HeatMap* map = WithData(DiceStats{});
        map->setVisible(true);
        map->m_view->Render();
        ASSERT_NE(map->m_pBackButton, nullptr);
        for (UIView* v : {static_cast<UIView*>(map->m_pBackButton), map->m_pBackButton->superview()}) {
            const CGRect r = BaseViewController::getAbsoluteScreenPositionOf(v);
            EXPECT_TRUE(r.origin.x >= -1 && r.origin.y >= -1 && r.origin.x + r.size.width <= float(w) + 1 &&
                        r.origin.y + r.size.height <= float(h) + 1)
                << "a " << v->runtimeClass()->name() << " drawn at (" << r.origin.x << ", " << r.origin.y << ", "
                << r.size.width << " x " << r.size.height << "), past the display's edges";
        }
        map->setVisible(false);
        map->unloadViews();
    }
}
