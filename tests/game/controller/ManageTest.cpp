// The manage and build screens while a person manages his properties: touches, the manage screen's figures,
// the build screen, the bank line and adding a house.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/PxDictionary.h"
#include "tests/engine/core/StringPackBuilder.h"
#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"

namespace {

namespace S = ScreenEvents;
namespace E = ControllerEvents;

class Manage : public ControllerTest {
protected:
    void SetUp() override { start(2); }
    void start(int players) {
        ControllerTest::SetUp();
        ui->setEventObserver(
            [](void* self, uint32_t id, intptr_t param) {
                auto* t = static_cast<Manage*>(self);
                t->posted.push_back({id, param});
                // Records are freed once handled: what the tests read is copied now.
                if (id == S::kManageInit) t->manage = *reinterpret_cast<const ManageInit*>(param);
                if (id == S::kHouseInfo) t->house = *reinterpret_cast<const HouseInfo*>(param);
                if (id == S::kBuildInit) {
                    t->build = *reinterpret_cast<const BuildInit*>(param);
                    t->buildCount = t->build.m_iPropertyCount;
                }
            },
            this);
        beginFirstTurn(players);
        frame();
    }
    // The person manages with `square` selected.
    void manageAt(int16_t square) {
        c->squareTapped(square);
        ASSERT_EQ(c->getState(), StateManage);
        settle();  // the screen manager reports the manage screen shown
        posted.clear();
    }
    ManageInit manage;
    HouseInfo house;
    BuildInit build;
    int32_t buildCount = -1;
};

TEST_F(Manage, TouchesOpenTheManageScreenOfTheSelectedGroupOnly) {
    struct Case {
        int16_t selected, touched;
        bool opens;
    } const cases[] = {{11, 28, true}, {11, 13, true}, {26, 28, true}, {26, 12, true}, {6, 28, false}, {6, 11, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.selected << " then " << k.touched);
        manageAt(k.selected);
        c->squareTapped(k.touched);
        settle();
        EXPECT_EQ(countPosted(S::kManageInit), k.opens ? 1u : 0u);
        if (k.opens) {
            EXPECT_EQ(board.getCardBeingShown(), k.touched);
            EXPECT_EQ(manage.m_bUnowned, 1);  // nobody owns it: only the always-filled fields
            EXPECT_EQ(manage.m_iOwner, -1);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(Manage, TouchesDuringTheBuildQuestionAreIgnored) {
    manageAt(6);
    c->onTouch(GameController::TouchApplyBuildings);  // the apply button: the build question
    ASSERT_NE(ui->getShownDialog(), nullptr);
    EXPECT_EQ(ui->getShownDialog()->m_aiEvents[DialogInit::SlotPositiveClosed], int32_t(E::kEventBuildCommit));
    c->squareTapped(8);
    settle();
    EXPECT_EQ(countPosted(S::kManageInit), 0u);
    ui->pressDialogButton(DialogButtons::Negative);
    settle();
    EXPECT_FALSE(c->getFlags() & FlagManageBusy);
}

TEST_F(Manage, TheGroupValueCountsTheShownSquaresLevelOnEverySquare) {
    Game& g = *c->getNetGame();
    for (int16_t s : {6, 8, 9}) g.m_propertyOwner[s] = 0;
    g.m_propertyHouses[6] = 0;
    g.m_propertyHouses[8] = 2;
    g.m_propertyHouses[9] = 1;
    manageAt(6);
    c->squareTapped(8);
    settle();
    const int32_t level = 2;
    int32_t value = 0;
    for (int16_t s : {6, 8, 9}) value += g.getPropertyCost(s) + level * g.getPropertyHouseCost(s);
    EXPECT_EQ(manage.m_iOwner, 0);
    EXPECT_EQ(manage.m_iHouses, 2);
    EXPECT_EQ(manage.m_iGroupValue, value);
    EXPECT_EQ(manage.m_iValue, g.getPropertyCost(8) + 2 * g.getPropertyHouseCost(8));
}

// A mortgaged square stands at level -1 in the rules: what was invested in it is still its price.
TEST_F(Manage, AMortgagedSquareHasItsPriceInvested) {
    Game& g = *c->getNetGame();
    for (int16_t s : {6, 8, 9}) g.m_propertyOwner[s] = 0;
    g.setPropertyAsMortgaged(8, 1);
    ASSERT_EQ(g.getPropertyHouses(8), -1);
    manageAt(6);
    c->squareTapped(8);
    settle();
    EXPECT_EQ(manage.m_bMortgaged, 1);
    EXPECT_EQ(manage.m_iValue, g.getPropertyCost(8));
    EXPECT_EQ(manage.m_iGroupValue, g.getPropertyCost(6) + g.getPropertyCost(8) + g.getPropertyCost(9));
}

TEST_F(Manage, AddingAHousePostsTheBankLine) {
    Game& g = *c->getNetGame();
    for (int16_t s : {1, 3}) g.m_propertyOwner[s] = 0;
    manageAt(1);
    EXPECT_FALSE(c->getFlags() & FlagManageBusy);
    auto* param = new BuildParam();
    param->m_iIndex = 1;  // the group's second square, 3
    param->m_bAdd = 1;
    c->handleEvent(E::kEventBuildChangeHouse, reinterpret_cast<intptr_t>(param));
    settle();
    ASSERT_EQ(countPosted(S::kHouseInfo), 1u);
    EXPECT_EQ(house.m_bPendingChanges, 1);
    EXPECT_EQ(g.getPropertyHousesBeingBuilt(3), 1);
    EXPECT_GT(house.m_iBuildCost, 0);
}

TEST_F(Manage, AChangeWaitsForTheBankLineAndThenMayBeApplied) {
    Game& g = *c->getNetGame();
    for (int16_t s : {1, 3}) g.m_propertyOwner[s] = 0;
    manageAt(1);
    auto change = [this](int32_t index) {
        auto* param = new BuildParam();
        param->m_iIndex = index;
        param->m_bAdd = 1;
        c->handleEvent(E::kEventBuildChangeHouse, reinterpret_cast<intptr_t>(param));
    };
    change(1);
    // Until the build screen has shown the new bank line, a second change is ignored.
    EXPECT_TRUE(c->getFlags() & FlagManageBusy);
    change(0);
    EXPECT_EQ(g.getPropertyHousesBeingBuilt(1), 0);
    settle();  // the bank line shows and the build screen says so
    EXPECT_FALSE(c->getFlags() & FlagManageBusy);
    c->onTouch(GameController::TouchApplyBuildings);  // apply: the build question, answered yes
    ASSERT_NE(ui->getShownDialog(), nullptr);
    ui->pressDialogButton(DialogButtons::Positive);
    settle();
    EXPECT_EQ(g.getPropertyHouses(3), 1);
    EXPECT_EQ(c->pendingManagePropChanges(), 0);
    EXPECT_FALSE(c->getFlags() & FlagManageBusy);
}

// Houses taken off bring money in: the question asks to sell them, with a title to match, and offers no free
// house; houses placed are built.
TEST_F(Manage, TheQuestionOfChangesThatOnlySellAsksToSell) {
    constexpr uint32_t kBuildTitle = 0xB4CE4B6B, kBuildQuestion = 0xAA18FEF6, kFreeHouse = 0xB8855E4D;
    constexpr uint32_t kSellTitle = 0x8E53A0B6, kSellQuestion = 0x2B7E4F19;
    StringPackBuilder b;
    b.strings = {{kBuildTitle, u"Build"},
                 {kBuildQuestion, u"Build them?"},
                 {kFreeHouse, u"Free House"},
                 {kSellTitle, u"Sell"},
                 {kSellQuestion, u"Sell them?"}};
    const auto bytes = b.bytes();
    pellix::PxDictionary strings;
    ASSERT_NE(strings.addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
    const struct {
        bool add;
        const char16_t *title, *question;
    } cases[] = {{true, u"Build", u"Build them?"}, {false, u"Sell", u"Sell them?"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.add ? "a house placed" : "a house removed");
        Game& g = *c->getNetGame();
        for (int16_t s : {1, 3}) {
            g.m_propertyOwner[s] = 0;
            g.m_propertyHouses[s] = 1;
        }
        probe(*c).m_strings = &strings;
        manageAt(1);
        auto* param = new BuildParam();
        param->m_iIndex = 1;
        param->m_bAdd = k.add ? 1 : 0;
        c->handleEvent(E::kEventBuildChangeHouse, reinterpret_cast<intptr_t>(param));
        settle();
        ASSERT_EQ(g.getTotalBuildingCost() < 0, !k.add);
        c->onTouch(GameController::TouchApplyBuildings);
        const DialogInit* d = ui->getShownDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(std::u16string(d->m_pTitle) == k.title);
        EXPECT_TRUE(std::u16string(d->m_pMessage) == k.question);
        if (!k.add) {
            EXPECT_EQ(d->m_iKind, DialogInit::KindQuestion);
        }
        ui->pressDialogButton(DialogButtons::Negative);
        settle();
        probe(*c).m_strings = nullptr;
        TearDown();
        SetUp();
    }
}

TEST_F(Manage, TheCameraReportsItsArrivalOnTheGroup) {
    std::vector<uint32_t> answered;
    c->setAnswerObserver(
        [](void* list, uint32_t id, intptr_t) { static_cast<std::vector<uint32_t>*>(list)->push_back(id); }, &answered);
    manageAt(6);
    c->setAnswerObserver(nullptr, nullptr);
    EXPECT_NE(std::find(answered.begin(), answered.end(), E::kEventManageCameraArrived), answered.end());
}

TEST_F(Manage, TheLargestBankShowsTheClassicStock) {
    Game& g = *c->getNetGame();
    for (int16_t s : {1, 3}) g.m_propertyOwner[s] = 0;
    g.setMaxHousesInBank(88);
    g.setMaxHotelsInBank(22);
    manageAt(1);
    c->updateHouseInfo();
    settle();
    EXPECT_EQ(house.m_iHousesInBank, 32);
    EXPECT_EQ(house.m_iHotelsInBank, 12);
}

TEST_F(Manage, TheBuildScreenIsServedOnlyToAPersonHereWithNoDialog) {
    Game& g = *c->getNetGame();
    for (int16_t s : {1, 3}) g.m_propertyOwner[s] = 0;
    manageAt(1);
    c->handleBuildInfo();
    settle();
    EXPECT_EQ(countPosted(S::kBuildInit), 1u);
    EXPECT_EQ(buildCount, 2);  // he may build: both squares get buttons
    posted.clear();
    DialogInit d;
    ui->queueDialog(d, 0);
    c->handleBuildInfo();
    settle();
    EXPECT_EQ(countPosted(S::kBuildInit), 0u);
    EXPECT_EQ(countPosted(S::kHideBuildButtons), 1u);
}

// The build screen's record places the build buttons over the squares' markers only for a player who may build;
// the odds windows get their markers either way.
TEST_F(Manage, TheMarkersOfTheBuildButtonsAreFilledOnlyWhenThePlayerMayBuild) {
    struct MarkedBoard : HeadlessBoardManager {
        bool getSquareMarkerPosition(short square, bool insight, pellix::PxVector3& at) const override {
            at = pellix::PxVector3(float(square), insight ? 1.0f : 0.0f, 0);
            return true;
        }
    } marked;
    struct Case {
        const char* name;
        std::vector<int16_t> owned;
        bool builds;
    } const cases[] = {{"half the group", {6, 8}, false}, {"the whole group", {6, 8, 9}, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        probe(*c).m_board = &marked;
        for (int16_t s : k.owned) c->getNetGame()->m_propertyOwner[s] = 0;
        manageAt(6);
        c->handleBuildInfo();
        settle();
        ASSERT_EQ(buildCount, k.builds ? 3 : 0);
        const int16_t squares[] = {6, 8, 9};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(build.m_aMarkerPos[i].x, k.builds ? float(squares[i]) : 0.0f) << i;
            EXPECT_EQ(build.m_aInsightPos[i].x, float(squares[i])) << i;
            EXPECT_EQ(build.m_aInsightPos[i].y, 1.0f) << i;
        }
        probe(*c).m_board = &board;
        TearDown();
        SetUp();
    }
}

// Manage opens on the squares, to mortgage as much as to build. A person who asks for the build view (Build, after
// Odds) and holds no whole group free of mortgages finds no build buttons on it and no dialog either; one with a
// whole group gets the buttons.
TEST_F(Manage, TheBuildViewWithoutAWholeGroupShowsNoBuildButtonsAndNoDialog) {
    enum How { kManage, kBuildAfterOdds, kDeed };
    struct Case {
        const char* name;
        std::vector<int16_t> owned;
        int16_t mortgaged;  // -1: none
        How how;
        bool buttons;
    } const cases[] = {
        {"manage with nothing owned", {}, -1, kManage, false},
        {"manage with two streets of a group of three", {6, 8}, -1, kManage, false},
        {"build with nothing owned", {}, -1, kBuildAfterOdds, false},
        {"build with two streets of a group of three", {6, 8}, -1, kBuildAfterOdds, false},
        {"build with a whole group, a street mortgaged", {1, 3}, 1, kBuildAfterOdds, false},
        {"a look at a deed", {}, -1, kDeed, false},
        {"build with the whole group shown first", {1, 3}, -1, kBuildAfterOdds, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Game& g = *c->getNetGame();
        for (int16_t s : k.owned) g.m_propertyOwner[s] = 0;
        if (k.mortgaged >= 0) g.setPropertyAsMortgaged(k.mortgaged, 1);
        if (k.how == kDeed)
            c->squareTapped(1);
        else
            c->handleEvent(E::kEventDockManage, 0);
        ASSERT_EQ(c->getState(), StateManage);
        settle();
        if (k.how == kBuildAfterOdds) {
            c->handleEvent(E::kEventDockHideManage, 0);
            settle();
            posted.clear();
            c->handleEvent(E::kEventDockShowManage, 0);
            settle();
            for (int i = 0; i < 120; ++i) frame();  // the camera on the group, then the buttons
            EXPECT_EQ(countPosted(S::kShowBuildButtons) > 0, k.buttons);
        }
        EXPECT_EQ(ui->getShownDialog(), nullptr);
        c->handleBuildInfo();  // the camera on the next group
        settle();
        EXPECT_EQ(ui->getShownDialog(), nullptr);
        TearDown();
        SetUp();
    }
}

// The odds windows give each player still in the game his chance of landing on each square of the group in his
// coming throws. Counted here over every pair of dice: doubles throw again, the third doubles and the go-to-jail
// square end the walk, the current player has his doubles of this turn behind him, and a player in jail leaves
// only with doubles unless this is his last turn there.
TEST_F(Manage, TheOddsWindowsShowEachPlayersChanceOfLandingOnEachSquareOfTheGroup) {
    auto walk = [](int from, int throws, bool jailed) {
        std::vector<double> chance(40, 0.0);
        std::function<void(int, int, double)> step = [&](int pos, int left, double p) {
            for (int a = 1; a <= 6; ++a)
                for (int b = 1; b <= 6; ++b) {
                    const int s = (pos + a + b) % 40;
                    if ((left == 1 && a == b) || (jailed && a != b)) continue;
                    chance[size_t(s)] += p / 36;
                    if (!jailed && left > 1 && a == b && s != 30) step(s, left - 1, p / 36);
                }
        };
        step(from, throws, 1.0);
        return chance;
    };
    struct Seat {
        int16_t square;
        bool jailed = false, out = false;
    };
    struct Case {
        const char* name;
        int16_t selected;
        std::vector<int16_t> squares;  // the windows', in board order
        std::vector<Seat> seats;
        int16_t doubles;  // the current player's (seat 0) this turn
    } const cases[] = {
        {"all on Go, a group beyond one throw", 16, {16, 18, 19}, {{0}, {0}, {0}}, 0},
        {"spread, the group of a utility", 11, {11, 12, 13, 14}, {{5}, {7}, {9}}, 0},
        {"after a double", 6, {6, 8, 9}, {{2}, {36}, {30}}, 1},
        {"one in jail, one out of the game", 26, {26, 27, 28, 29}, {{18}, {10, true}, {22, false, true}}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        start(int(k.seats.size()));
        Game& g = *c->getNetGame();
        g.m_doublesCount = k.doubles;
        for (size_t p = 0; p < k.seats.size(); ++p) {
            Player& who = player(int16_t(p));
            if (k.seats[p].out) who.m_eliminatedFromGame = 1;
            if (k.seats[p].jailed) who.m_jailTurns = 0;
            who.setPosition(k.seats[p].square);
        }
        manageAt(k.selected);
        c->handleEvent(E::kEventDockHideManage, 0);  // the dock's Odds
        settle();
        ASSERT_EQ(build.m_iInsightCount, int32_t(k.squares.size()));
        std::vector<size_t> left;
        for (size_t p = 0; p < k.seats.size(); ++p)
            if (!k.seats[p].out) left.push_back(p);
        for (size_t w = 0; w < k.squares.size(); ++w) {
            const InsightWindowParam& window = build.m_aInsight[w];
            ASSERT_EQ(window.m_cPlayers, left.size());
            for (size_t i = 0; i < left.size(); ++i) {
                const Seat& seat = k.seats[left[i]];
                const int throws = left[i] == 0 ? 3 - k.doubles : 3;
                const double expected = walk(seat.square, throws, seat.jailed)[size_t(k.squares[w])];
                EXPECT_NEAR(window.m_aChances[i], expected, 1e-4) << "seat " << left[i] << " square " << k.squares[w];
                EXPECT_EQ(window.m_aTokens[i], int32_t(player(int16_t(left[i])).getPieceID()));
            }
        }
    }
}

}  // namespace
