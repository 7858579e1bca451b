// Tutorials: when each is shown, once a game, with its texts and close events, and the runs of the trade,
// auction and manage screens.

#include "services/util/Utils.h"
#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"

using namespace ControllerEvents;

class Tutorials : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        beginFirstTurn(3);
        ui->hideAll();
        c->getNetGame()->setGenericTutorialsEnabled(1);
    }
    // The request the tutorial screen shows after the screen manager's drain, or null.
    const TutorialInit* shown() {
        ui->processEvents();
        return ui->getShownTutorial();
    }
    void close() {
        ui->dismissTutorial();
        c->processEvents();
    }
    // The squares of a colour group, in board order.
    std::vector<int16_t> squaresOf(int16_t group) {
        std::vector<int16_t> out;
        for (int16_t s = 0; s < kNumSquares; ++s)
            if (c->getNetGame()->getPropertyGroupID(s) == group) out.push_back(s);
        return out;
    }
    void own(int16_t p, int16_t square) { c->getNetGame()->setPlayerAsPropertyOwner(p, square); }
    struct Run {
        int32_t first, next, chained;
    };
    Run run() {
        const TutorialInit* t = shown();
        if (!t) return {-1, -1, -1};
        Run r{t->m_iTutorial, t->m_iChained > 0 ? t->m_iNextTutorial : -1, t->m_iChained};
        close();
        return r;
    }
};

TEST_F(Tutorials, WithTutorialsOffNothingIsShownOrMarked) {
    c->getNetGame()->setGenericTutorialsEnabled(0);
    c->getNetGame()->initTrade(0, 1);
    EXPECT_FALSE(c->showTutorial(1));
    EXPECT_FALSE(c->setupTradeTutorial());
    EXPECT_FALSE(c->setupAuctionTutorial());
    EXPECT_FALSE(c->setupManageTutorial());
    EXPECT_FALSE(c->checkAndShowColorGroupTutorials());
    for (int k = 0; k < 30; ++k) EXPECT_FALSE(c->getNetGame()->getTutorialDisplayed(k)) << k;
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(Tutorials, EachIsShownOnceAndOnlyWhenNoneShows) {
    EXPECT_FALSE(c->showTutorial(30));
    EXPECT_FALSE(c->showTutorial(-1));
    ASSERT_TRUE(c->showTutorial(1));
    const TutorialInit* t = shown();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_iTutorial, 1);
    EXPECT_EQ(t->m_iEvent, int32_t(kEventTutorialDoneMove));
    EXPECT_EQ(t->m_pHandler, c.get());
    // Another tutorial while one shows: refused and left unmarked for later.
    EXPECT_FALSE(c->showTutorial(2));
    EXPECT_FALSE(c->getNetGame()->getTutorialDisplayed(2));
    close();
    EXPECT_FALSE(c->showTutorial(1));
    EXPECT_TRUE(c->showTutorial(2));
    EXPECT_EQ(c->getLastTutorial(), 2);
}

TEST_F(Tutorials, TheGroupFocusGoesWithTheTutorialOnlyWhenShown) {
    auto* focus = new TutorialGroupFocus();
    ASSERT_TRUE(c->showTutorial(4, reinterpret_cast<intptr_t>(focus)));
    const TutorialInit* t = shown();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_iEvent, int32_t(kEventTutorialGroupClosed));
    EXPECT_EQ(t->m_pEventData, reinterpret_cast<intptr_t>(focus));
    close();  // the close event frees the focus (the sanitizer pass sees a leak otherwise)
    auto* refused = new TutorialGroupFocus();
    EXPECT_FALSE(c->showTutorial(4, reinterpret_cast<intptr_t>(refused)));
    delete refused;  // still the caller's
}

TEST_F(Tutorials, TextsOfTheBailAndTheFirstGroup) {
    GameControllerProbe::s_MK = 0;
    ASSERT_TRUE(c->showTutorial(27));
    const TutorialInit* t = shown();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_iEvent, int32_t(kEventTutorialDoneAfterMove));
    char16_t cost[256];
    Utils::convertCashToString(probe(*c).m_strings, c->getNetGame()->getPropertyHouseCost(1), cost, 256, false, true);
    ASSERT_NE(t->m_pArg2, nullptr);
    EXPECT_EQ(std::u16string(t->m_pArg2), std::u16string(cost));
    ASSERT_NE(t->m_pArg1, nullptr);
    close();
    ASSERT_TRUE(c->showTutorial(21));
    t = shown();
    ASSERT_NE(t, nullptr);
    char16_t bail[256];
    Utils::convertCashToString(probe(*c).m_strings, c->getNetGame()->getJailCost(), bail, 256, false, true);
    EXPECT_EQ(std::u16string(t->m_pArg1), std::u16string(bail));
    EXPECT_EQ(t->m_pHandler, nullptr);
}

TEST_F(Tutorials, TradeRuns) {
    const std::vector<int16_t> g1 = squaresOf(1);
    // A human's first trade while side 0 owns a property: 6, 7, 8, 9.
    own(0, g1[0]);
    c->getNetGame()->initTrade(0, 1);
    ASSERT_TRUE(c->setupTradeTutorial());
    Run r = run();
    EXPECT_EQ(r.first, 6);
    EXPECT_EQ(r.next, 7);
    EXPECT_EQ(r.chained, 3);
    // All of them shown: nothing more, and the last tutorial stays.
    EXPECT_FALSE(c->setupTradeTutorial());
    EXPECT_EQ(c->getLastTutorial(), 6);
}

TEST_F(Tutorials, TradeRunsOfAComputerAndLaterOnes) {
    // A computer offers while nobody owns anything: 10, 8.
    player(0).setAsHuman(0);
    c->getNetGame()->initTrade(0, 1);
    Run r = run();
    ASSERT_TRUE(r.first == -1);  // nothing queued yet
    ASSERT_TRUE(c->setupTradeTutorial());
    r = run();
    EXPECT_EQ(r.first, 10);
    EXPECT_EQ(r.next, 8);
    EXPECT_EQ(r.chained, 1);
    // A later trade by a human, only side 1 owning: 6, 7, 9.
    player(0).setAsHuman(1);
    own(1, squaresOf(1)[0]);
    ASSERT_TRUE(c->setupTradeTutorial());
    r = run();
    EXPECT_EQ(r.first, 6);
    EXPECT_EQ(r.next, 7);
    EXPECT_EQ(r.chained, 2);
}

TEST_F(Tutorials, SevenAloneWhenTheRestWasShown) {
    for (int k : {6, 8, 9}) c->getNetGame()->setTutorialDisplayed(k, 1);
    own(0, squaresOf(1)[0]);
    c->getNetGame()->initTrade(0, 1);
    ASSERT_TRUE(c->setupTradeTutorial());
    const Run r = run();
    EXPECT_EQ(r.first, 7);
    EXPECT_EQ(r.chained, 0);
}

TEST_F(Tutorials, AuctionOfTheLastSquareOfAGroup) {
    const std::vector<int16_t> g2 = squaresOf(2);
    ASSERT_GE(g2.size(), 2u);
    for (size_t k = 0; k + 1 < g2.size(); ++k) own(1, g2[k]);
    ASSERT_TRUE(c->getNetGame()->initAuction(g2.back()));
    ASSERT_TRUE(c->setupAuctionTutorial());
    Run r = run();
    EXPECT_EQ(r.first, 17);
    EXPECT_EQ(r.next, 18);
    EXPECT_EQ(r.chained, 1);
    c->getNetGame()->setTutorialDisplayed(18, 0);
    ASSERT_TRUE(c->setupAuctionTutorial());
    r = run();
    EXPECT_EQ(r.first, 18);
    EXPECT_EQ(r.chained, 0);
}

TEST_F(Tutorials, ManageAsideShowsTwentyNineAndFourteenMayStillCome) {
    probe(*c).m_flags |= FlagManageHidden;
    ASSERT_TRUE(c->setupManageTutorial());
    EXPECT_EQ(run().first, 29);
    probe(*c).m_flags &= ~FlagManageHidden;
    ASSERT_TRUE(c->setupManageTutorial());
    EXPECT_EQ(run().first, 14);
    EXPECT_FALSE(c->setupManageTutorial());
}

// The build pages (16) speak of the build buttons: not while the screen is put aside for the odds, where 29 alone
// comes; they come with the screen back.
TEST_F(Tutorials, TheBuildPagesWaitUntilTheScreenIsBackFromTheOdds) {
    const std::vector<int16_t> g1 = squaresOf(1);
    for (int16_t s : g1) own(0, s);
    probe(*c).m_activeManagePlayer = 0;
    probe(*c).m_managePropSel = g1[0];
    probe(*c).m_flags |= FlagManageHidden;
    ASSERT_TRUE(c->setupManageTutorial());
    Run r = run();
    EXPECT_EQ(r.first, 29);
    EXPECT_EQ(r.chained, 0);
    EXPECT_FALSE(c->getNetGame()->getTutorialDisplayed(16));
    probe(*c).m_flags &= ~FlagManageHidden;
    ASSERT_TRUE(c->setupManageTutorial());
    r = run();
    EXPECT_EQ(r.first, 14);
    EXPECT_EQ(r.next, 16);
    EXPECT_EQ(r.chained, 1);
}

TEST_F(Tutorials, ColourGroupTutorialsAfterAMove) {
    // A square of group 2 has none.
    place(0, squaresOf(2)[0]);
    EXPECT_FALSE(c->checkAndShowColorGroupTutorials());
    // With the pass-Go tutorial still up, the game waits at once; its close goes on after the move.
    ASSERT_TRUE(c->showTutorial(3));
    ui->processEvents();
    EXPECT_TRUE(c->checkAndShowColorGroupTutorials());
    EXPECT_EQ(c->getState(), StateTutorialWait);
    close();
    EXPECT_NE(c->getState(), StateTutorialWait);
    // Back after the move, a square for sale asks for the buy offer's tutorial: it is read first.
    if (shown()) close();
    // Group 4 shows 23.
    c->setState(StateAwaitAction);
    place(0, squaresOf(4)[0]);
    EXPECT_TRUE(c->checkAndShowColorGroupTutorials());
    EXPECT_EQ(c->getLastTutorial(), 23);
    EXPECT_EQ(c->getState(), StateTutorialWait);
}

TEST_F(Tutorials, ATokenPastGoIsPaidAndAHumanOnTurnIsToldOnce) {
    NetGame& g = *c->getNetGame();
    const int16_t me = g.getCurrentPlayerID();
    ASSERT_TRUE(player(me).isHuman());
    const int32_t money = player(me).getMoney();
    player(me).m_passedGo = 1;  // his move went past Go
    g.setMoneyForPassingGo(0);  // house rules that pay nothing tell nothing
    c->tokenPassedGo(me);
    EXPECT_EQ(player(me).getMoney(), money);
    EXPECT_EQ(shown(), nullptr);
    g.setMoneyForPassingGo(200);
    const int32_t paid = g.getGoMoneyPaid();
    ASSERT_GT(paid, 0);
    player(me).m_isHuman = 0;  // a computer on turn is paid, not told
    c->tokenPassedGo(me);
    EXPECT_EQ(player(me).getMoney(), money + paid);
    EXPECT_EQ(shown(), nullptr);
    player(me).m_isHuman = 1;
    c->tokenPassedGo(me);
    EXPECT_EQ(player(me).getMoney(), money + 2 * paid);
    const TutorialInit* t = shown();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_iTutorial, 3);
    close();
    c->tokenPassedGo(me);
    EXPECT_EQ(player(me).getMoney(), money + 3 * paid);
    EXPECT_EQ(shown(), nullptr);
}

TEST_F(Tutorials, WhichTutorialsHideTheDock) {
    EXPECT_FALSE(c->lastTutorialHidesDock());  // none yet
    for (int32_t id = 0; id < 30; ++id) {
        probe(*c).m_lastTutorial = id;
        const bool hides = id == 1 || id == 3 || (id >= 23 && id <= 28);
        EXPECT_EQ(c->lastTutorialHidesDock(), hides) << id;
    }
}

// The jail and money pages close once the player on turn is out of the state they speak of (a tap that reached the
// dock while they came up threw him out of jail, or the turn went on), and stay while he is in it; the tutorial of
// another moment is left to its reader.
TEST_F(Tutorials, JailAndMoneyPagesCloseOnceTheirMomentHasPassed) {
    NetGame& g = *c->getNetGame();
    Player& p = player(g.getCurrentPlayerID());
    ASSERT_TRUE(p.isHuman());
    struct State {
        int16_t jailTurns;  // -1: not in jail
        int32_t money;
        bool human;
    };
    struct Case {
        const char* name;
        int32_t tutorial;
        State before, after;
        bool closes;
    } const cases[] = {
        {"in jail, still in jail", TutJail, {0, 500, true}, {1, 500, true}, false},
        {"in jail, out of it", TutJail, {0, 500, true}, {-1, 500, true}, true},
        {"in jail with much unowned, out of it", TutJailManyUnowned, {0, 500, true}, {-1, 500, true}, true},
        {"in jail, the turn gone to a computer", TutJail, {0, 500, true}, {0, 500, false}, true},
        {"in debt, still in debt", TutNegativeMoney, {-1, -50, true}, {-1, -20, true}, false},
        {"in debt, paid off", TutNegativeMoney, {-1, -50, true}, {-1, 0, true}, true},
        {"short of money, still short", TutLowMoney, {-1, 80, true}, {-1, 20, true}, false},
        {"short of money, richer", TutLowMoney, {-1, 80, true}, {-1, 150, true}, true},
        {"short of money, in debt", TutLowMoney, {-1, 80, true}, {-1, -10, true}, true},
        {"the Go page, out of jail", TutTurnStart, {0, 500, true}, {-1, 500, true}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g.setGenericTutorialsEnabled(1);  // every tutorial may come again
        auto put = [&](const State& s) {
            p.m_jailTurns = s.jailTurns;
            p.m_money = s.money;
            p.m_isHuman = s.human ? 1 : 0;
        };
        put(k.before);
        ASSERT_TRUE(c->showTutorial(k.tutorial));
        ASSERT_NE(shown(), nullptr);
        c->update(0.02f);
        ASSERT_NE(shown(), nullptr) << "closed while its moment held";
        put(k.after);
        c->update(0.02f);
        EXPECT_EQ(shown() == nullptr, k.closes);
        if (shown()) close();
        put({-1, 500, true});
    }
}

// A tutorial asked for while another's request is still on its way to the screens is refused and left unmarked,
// as while one shows: the screens would put it in the place of the first (the trade's run, asked in the frame of
// the trade's first tap on a side, was replaced by that side's page and never shown, though marked).
TEST_F(Tutorials, OneAskedForWhileAnotherIsOnItsWayWaits) {
    NetGame& g = *c->getNetGame();
    g.initTrade(g.getCurrentPlayerID(), static_cast<int16_t>((g.getCurrentPlayerID() + 1) % 3));
    ASSERT_TRUE(c->setupTradeTutorial());
    EXPECT_FALSE(c->showTutorial(TutTradeSideHuman));
    EXPECT_FALSE(g.getTutorialDisplayed(TutTradeSideHuman));
    EXPECT_FALSE(c->setupManageTutorial());
    const TutorialInit* t = shown();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_iTutorial, TutTradeByHuman);
    close();
    EXPECT_TRUE(c->showTutorial(TutTradeSideHuman));
}

namespace {

// A board whose property squares have their markers at (square, 0, 0), and a scene whose primary camera shows the
// world point (x, y, z) at (10 x + 5, 20): enough to see which marker the pointer is sent to.
class MarkedBoard : public HeadlessBoardManager {
public:
    bool flying = false;  // the manage camera on its way
    bool isPropertyCamAnimating() const override { return flying; }
    bool getSquareMarkerPosition(short square, bool, pellix::PxVector3& at) const override {
        at = pellix::PxVector3(float(square), 0, 0);
        return true;
    }
};

class CameraScene : public ISceneManager {
public:
    bool inView = true;
    void* getScene() const override { return nullptr; }
    void* getPrimaryCamera() const override { return nullptr; }
    const pellix::PxCamera* getRenderCamera() const override { return nullptr; }
    bool getPointOnScreen(const pellix::PxVector3& at, float& x, float& y) const override {
        x = 10 * at.x + 5;
        y = 20;
        return inView;
    }
    void backupCamera() override {}
    void restoreCameraFromBackup(bool, float) override {}
    bool stepManageView(int) override { return false; }
};

}  // namespace

TEST_F(Tutorials, TheBoardPointerGoesToTheSelectedPropertysMarkerOrNowhere) {
    MarkedBoard marked;
    CameraScene camera;
    // What the screens get back for a board request asked with the given board and scene (read as it is handled:
    // the record goes with that).
    static TutorialPointerAnimData back;
    ui->setEventObserver(
        [](void*, uint32_t id, intptr_t param) {
            if (id == ScreenEvents::kTutorialPointer && param)
                back = *reinterpret_cast<const TutorialPointerAnimData*>(param);
        },
        nullptr);
    auto ask = [&](IBoardManager* withBoard, ISceneManager* withScene) {
        probe(*c).m_board = withBoard;
        probe(*c).m_scene = withScene;
        auto* record = new TutorialPointerAnimData();
        record->m_step = 26;
        back = TutorialPointerAnimData();
        back.m_step = -2;
        ControllerEvents::post<kEventTutorialPointerRequest>(*c, record);
        c->processEvents();
        ui->processEvents();
        probe(*c).m_board = &board;
        probe(*c).m_scene = &scene;
        return back;
    };
    probe(*c).m_managePropSel = 24;
    const TutorialPointerAnimData got = ask(&marked, &camera);
    EXPECT_EQ(got.m_step, 26);
    EXPECT_EQ(got.m_pointCount, 1);
    EXPECT_FLOAT_EQ(got.m_points[0].x, 245);
    EXPECT_FLOAT_EQ(got.m_points[0].y, 20);
    // The marker out of the camera's view, a board without markers, no scene: no point, so no pointer.
    camera.inView = false;
    EXPECT_EQ(ask(&marked, &camera).m_pointCount, 0);
    camera.inView = true;
    EXPECT_EQ(ask(&board, &camera).m_pointCount, 0);
    EXPECT_EQ(ask(&marked, nullptr).m_pointCount, 0);

    // Asked while the manage camera flies to the group: no answer until it is at rest, and then the marker of
    // the square selected by then. Of two asked on the way only the later is answered.
    probe(*c).m_board = &marked;
    probe(*c).m_scene = &camera;
    marked.flying = true;
    int answers = 0;
    static int* counted = nullptr;
    counted = &answers;
    ui->setEventObserver(
        [](void*, uint32_t id, intptr_t param) {
            if (id != ScreenEvents::kTutorialPointer || !param) return;
            back = *reinterpret_cast<const TutorialPointerAnimData*>(param);
            ++*counted;
        },
        nullptr);
    for (int32_t layout : {1, 2}) {
        auto* record = new TutorialPointerAnimData();
        record->m_step = 26;
        record->m_layoutCount = layout;
        ControllerEvents::post<kEventTutorialPointerRequest>(*c, record);
        c->processEvents();
        ui->processEvents();
    }
    EXPECT_EQ(answers, 0);
    c->update(0.02f);
    ui->processEvents();
    EXPECT_EQ(answers, 0) << "answered on the way";
    probe(*c).m_managePropSel = 21;
    marked.flying = false;
    c->update(0.02f);
    ui->processEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(back.m_layoutCount, 2);
    EXPECT_EQ(back.m_pointCount, 1);
    EXPECT_FLOAT_EQ(back.m_points[0].x, 215);
    c->update(0.02f);
    ui->processEvents();
    EXPECT_EQ(answers, 1) << "answered twice";
    probe(*c).m_board = &board;
    probe(*c).m_scene = &scene;
}

// Managing as the person does it, through the dock: the manage page comes with the screen, the build page with it
// when the group on show is all his and unmortgaged, the deed's page when he taps a square of his own; each once.
namespace {

// A board whose token p lies in the world box (p, 0, 0) to (p + 1, 1, 1) and whose dice lie at x 10 and 12 (the
// second not drawn when asked), and a scene that shows (x, y, z) at (10 x, 20 z + 5 y).
class PiecesBoard : public HeadlessBoardManager {
public:
    bool secondDieDrawn = true;
    bool getPieceBox(int piece, pellix::PxVector3& lo, pellix::PxVector3& hi) const override {
        if (piece == kMaxPlayers + 1 && !secondDieDrawn) return false;
        const float x = piece < kMaxPlayers ? float(piece) : float(10 + 2 * (piece - kMaxPlayers));
        lo = pellix::PxVector3(x, 0, 0);
        hi = pellix::PxVector3(x + 1, 1, 1);
        return true;
    }
};

class FlatScene : public CameraScene {
public:
    bool getPointOnScreen(const pellix::PxVector3& at, float& x, float& y) const override {
        x = 10 * at.x;
        y = 20 * at.z + 5 * at.y;
        return true;
    }
};

}  // namespace

// The figure stood over the token on the square just landed on and over a die after a double: the pages shown as
// a token has moved (the doubles, the buy offer, the pass of Go, the colour groups) tell where the token of the
// player on turn stands, those of a double the dice too; other pages nothing.
TEST_F(Tutorials, ThePagesAfterAMoveTellWhereTheTokenJustMovedAndTheDiceOfADoubleStand) {
    PiecesBoard pieces;
    FlatScene flat;
    probe(*c).m_board = &pieces;
    probe(*c).m_scene = &flat;
    const int16_t current = c->getNetGame()->getCurrentPlayerID();
    const CGRect token = CGRectMake(10 * current, 0, 10, 25);
    struct Case {
        int32_t page;
        std::vector<CGRect> shown;
    } const cases[] = {{2, {token, CGRectMake(100, 0, 10, 25), CGRectMake(120, 0, 10, 25)}},
                       {4, {token}},
                       {7, {token}},
                       {53, {token}},
                       {63, {token}},
                       {1, {}},
                       {17, {}},
                       {26, {}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.page);
        std::vector<CGRect> out;
        c->tutorialPiecesOnScreen(k.page, out);
        ASSERT_EQ(out.size(), k.shown.size());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_FLOAT_EQ(out[i].origin.x, k.shown[i].origin.x);
            EXPECT_FLOAT_EQ(out[i].origin.y, k.shown[i].origin.y);
            EXPECT_FLOAT_EQ(out[i].size.width, k.shown[i].size.width);
            EXPECT_FLOAT_EQ(out[i].size.height, k.shown[i].size.height);
        }
    }
    // A die not drawn is not told; without a scene nothing is.
    pieces.secondDieDrawn = false;
    std::vector<CGRect> out;
    c->tutorialPiecesOnScreen(3, out);
    EXPECT_EQ(out.size(), 2u);
    out.clear();
    probe(*c).m_scene = nullptr;
    c->tutorialPiecesOnScreen(4, out);
    EXPECT_TRUE(out.empty());
    probe(*c).m_board = &board;
    probe(*c).m_scene = &scene;
}

TEST_F(Tutorials, ThePagesOfManagingComeWhenThePersonManages) {
    struct Case {
        bool ownsGroup, mortgaged;
        int32_t next;  // the build page, or -1
    } const cases[] = {{true, false, 16}, {true, true, -1}, {false, false, -1}};
    const std::vector<int16_t> g1 = squaresOf(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "owns " << k.ownsGroup << " mortgaged " << k.mortgaged);
        for (int t = 0; t < 30; ++t) c->getNetGame()->setTutorialDisplayed(t, 0);
        for (size_t s = 0; s < g1.size(); ++s) own(k.ownsGroup || s == 0 ? 0 : 1, g1[s]);
        c->getNetGame()->setPropertyAsMortgaged(g1.back(), k.mortgaged ? 1 : 0);
        c->handleEvent(kEventDockManage, 0);
        ASSERT_EQ(c->getState(), StateManage);
        settle();
        Run r = run();
        EXPECT_EQ(r.first, 14);
        EXPECT_EQ(r.next, k.next);
        // The camera's arrival asks again: nothing more comes.
        c->handleEvent(kEventManageCameraArrived, 0);
        settle();
        EXPECT_EQ(shown(), nullptr);
        // A square of his own, then one of another's: the deed's page once, for his own.
        c->squareTapped(g1[0]);
        settle();
        EXPECT_EQ(run().first, 15);
        c->squareTapped(g1[0]);
        settle();
        EXPECT_EQ(shown(), nullptr);
        c->getNetGame()->setTutorialDisplayed(15, 0);
        if (!k.ownsGroup) {
            c->squareTapped(g1[1]);
            settle();
            EXPECT_EQ(shown(), nullptr);
            EXPECT_FALSE(c->getNetGame()->getTutorialDisplayed(15));
        }
        c->handleEvent(kEventManageShown, 0);  // the deed closed
        c->setState(StateAwaitAction);
        settle();
        // Back in the turn, a group one square short asks for its own page, whose record its close frees.
        while (shown()) close();
    }
}

// The odds asked for from the dock while managing: the page of the screen put aside comes, once.
TEST_F(Tutorials, ThePageOfTheOddsComesWhenThePersonPutsTheScreenAside) {
    c->handleEvent(kEventDockManage, 0);
    settle();
    EXPECT_EQ(run().first, 14);
    c->handleEvent(kEventDockHideManage, 0);
    settle();
    EXPECT_EQ(run().first, 29);
    c->handleEvent(kEventDockShowManage, 0);
    c->handleEvent(kEventDockHideManage, 0);
    settle();
    EXPECT_EQ(shown(), nullptr);
}
