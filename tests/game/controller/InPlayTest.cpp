// A game in play: finger throws and board touches, the dock from the game state, dismissed cards, the network
// override's requests and the pause key.

#include <gtest/gtest.h>

#include "engine/core/PxTouchManager.h"
#include "services/content/ContentManager.h"
#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"

namespace {

namespace S = ScreenEvents;
namespace E = ControllerEvents;

class InPlay : public ControllerTest {
protected:
    // The dock mask of the last update the controller posted.
    uint32_t lastMask() {
        ui->processEvents();
        for (auto it = posted.rbegin(); it != posted.rend(); ++it)
            if (it->first == S::kSetDockIcons) return static_cast<uint32_t>(it->second);
        ADD_FAILURE() << "no dock update";
        return 0;
    }
    static pellix::PxTouchArgs touchAt(int32_t id, int32_t x, int32_t y) {
        pellix::PxTouchArgs t;
        t.touchId = id;
        t.x = t.prevX = x;
        t.y = t.prevY = y;
        return t;
    }
    static constexpr int32_t kDiceX = HeadlessDiceManager::kDiceLeft + 5, kDiceY = HeadlessDiceManager::kDiceTop + 5;
};

TEST_F(InPlay, DockMaskFollowsTheGameState) {
    struct Case {
        const char* name;
        int32_t state;
        bool jailedWithCard, moved, tabletop, dialog, hidden;
        uint32_t mask;
        bool diceMayRoll;
    } const cases[] = {
        // roll, use a card, pay the bail, trade, manage, event log, pause
        {"jailed human holding a card", StateAwaitAction, true, false, false, false, false, 0x4904D, true},
        {"a dialog takes the roll away", StateAwaitAction, true, false, false, true, false, 0x4904C, false},
        {"not rolled yet", StateAwaitAction, false, false, false, false, false, 0x49041, true},
        {"moved: end the turn", StateAwaitAction, false, true, false, false, false, 0x49042, false},
        {"table-top adds resign", StateAwaitAction, false, false, true, false, false, 0x49841, true},
        {"table-top, moved", StateAwaitAction, false, true, true, false, false, 0x49842, false},
        {"rolling: empty dock, dice live", StateRollDice, false, false, false, false, false, 0, true},
        {"managing", StateManage, false, false, false, false, false, 0x60080, false},
        {"managing, screen put aside", StateManage, false, false, false, false, true, 0x50080, false},
        {"choosing the square", StateHighlightProperty, false, false, false, false, false, 0x48080, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        beginFirstTurn(2);
        Player& me = player(0);
        if (k.jailedWithCard) {
            me.m_jailTurns = 0;
            me.setHasGetOutOfJailFreeCard(0, 1);
        }
        me.setMovedThisTurn(k.moved);
        c->getNetGame()->setTabletopMode(k.tabletop ? 1 : 0);
        if (k.hidden) probe(*c).m_flags |= FlagManageHidden;
        if (k.dialog) {
            DialogInit d;
            ui->queueDialog(d, 0);
        }
        probe(*c).m_state = k.state;
        c->enableDockIconsFromGameState();
        EXPECT_EQ(lastMask(), k.mask) << std::hex << lastMask();
        EXPECT_EQ(board.canDiceRoll(DiceRollKind::Armed), k.diceMayRoll);
        restart();
    }
}

// Waiting for a tutorial that leaves the dock up, with one player left in the game: only the pause button (the
// players-left override applied in every other state but not in this one).
TEST_F(InPlay, TutorialWaitWithOnePlayerLeftOffersOnlyPause) {
    beginFirstTurn(2);
    player(1).m_eliminatedFromGame = 1;
    probe(*c).m_lastTutorial = 2;
    ASSERT_FALSE(c->lastTutorialHidesDock());
    probe(*c).m_state = StateTutorialWait;
    c->enableDockIconsFromGameState();
    EXPECT_EQ(lastMask(), 0x8000u) << std::hex << lastMask();
}

TEST_F(InPlay, TheEndTurnTimerStartsOnce) {
    beginFirstTurn(2);
    player(0).setMovedThisTurn(true);
    ASSERT_EQ(GameController::getEndTurnTimer(), 0.0f);
    c->enableDockIconsFromGameState();
    EXPECT_EQ(GameControllerProbe::s_endTurnTimer, GameController::kEndTurnSeconds);
    GameControllerProbe::s_endTurnTimer = 7.5f;
    c->enableDockIconsFromGameState();  // the end-turn button again: the running count is kept
    EXPECT_EQ(GameControllerProbe::s_endTurnTimer, 7.5f);
}

TEST_F(InPlay, AComputersTurnOffersOnlyTheLogAndPause) {
    beginFirstTurn(2, false);  // player 0 is the computer
    ASSERT_EQ(c->getState(), StateAIAction);
    c->enableDockIconsFromGameState();
    EXPECT_EQ(lastMask(), 0x48000u);
    probe(*c).m_state = StateAwaitAction;
    c->getNetGame()->nextTurn();
    c->getNetGame()->setPlayerHaveChoiceToBuyProperty(true);  // the human may buy where he stands: no dock at all
    c->enableDockIconsFromGameState();
    EXPECT_EQ(lastMask(), 0u);
}

TEST_F(InPlay, FingerThrowsFromTheDice) {
    struct Case {
        const char* name;
        int32_t upX, upY;
        int32_t state;  // after the finger lifts
        bool thrown;
    } const cases[] = {
        {"a drag of 60 pixels throws", kDiceX + 60, kDiceY, StateRollDice, true},
        {"a weak throw is called off", kDiceX + 10, kDiceY + 10, StateAwaitAction, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        beginFirstTurn(2);
        frame();
        board.getDiceManager()->queueFaces(3, 4);
        const int32_t saveCount = c->getNetGame()->getCurrentTurn();
        ASSERT_TRUE(c->touchBegan(touchAt(1, kDiceX, kDiceY)));
        EXPECT_EQ(c->getState(), StateRollDice);
        EXPECT_TRUE(c->getFlags() & FlagRollByTouch);
        EXPECT_TRUE(board.isAnimating());  // nothing goes on while the finger holds the dice
        EXPECT_TRUE(c->touchMoved(touchAt(1, k.upX, k.upY)));
        posted.clear();
        EXPECT_TRUE(c->touchEnded(touchAt(1, k.upX, k.upY)));
        EXPECT_EQ(c->getState(), k.state);
        frame();
        EXPECT_EQ(c->getNetGame()->getLastRoll(), k.thrown ? 7 : 0);
        if (!k.thrown) {
            // Back in the idle state without its entry work: the buy offer is looked at again, the dice are back.
            EXPECT_EQ(probe(*c).m_buyOfferShown, 1);
            EXPECT_FALSE(board.isAnimating());
            EXPECT_EQ(c->getNetGame()->getCurrentTurn(), saveCount);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(InPlay, TouchesTheDiceDoNotTake) {
    beginFirstTurn(2);
    frame();
    EXPECT_FALSE(c->touchBegan(touchAt(1, HeadlessDiceManager::kDiceLeft - 1, kDiceY)));  // beside the dice
    DialogInit d;
    ui->queueDialog(d, 0);
    EXPECT_FALSE(c->touchBegan(touchAt(1, kDiceX, kDiceY)));  // a dialog shows
    EXPECT_EQ(c->getState(), StateAwaitAction);
    ui->pressDialogButton(DialogButtons::Ok);
    EXPECT_FALSE(c->touchEnded(touchAt(1, kDiceX, kDiceY)));  // no finger holds the dice
}

// A tutorial that comes up while the finger holds the dice keeps new touches from them, not the held throw's
// release: kept from the dice, it left the throw in the finger for good.
TEST_F(InPlay, AThrowHeldWhenATutorialComesUpThrowsOnRelease) {
    beginFirstTurn(2);
    frame();
    board.getDiceManager()->queueFaces(3, 4);
    ASSERT_TRUE(c->touchBegan(touchAt(1, kDiceX, kDiceY)));
    EXPECT_TRUE(c->touchMoved(touchAt(1, kDiceX + 60, kDiceY)));
    TutorialInit tutorial;
    ui->queueTutorial(tutorial);
    ui->processEvents();
    ASSERT_TRUE(ui->isTutorialVisible());
    EXPECT_TRUE(c->touchEnded(touchAt(1, kDiceX + 60, kDiceY)));
    frame();
    EXPECT_EQ(c->getNetGame()->getLastRoll(), 7);
    EXPECT_FALSE(c->touchBegan(touchAt(2, kDiceX, kDiceY)));  // while it shows, a new finger starts nothing
}

TEST_F(InPlay, ASecondFingerCallsTheRunningThrowOff) {
    beginFirstTurn(2);
    frame();
    ASSERT_TRUE(c->touchBegan(touchAt(1, kDiceX, kDiceY)));
    ASSERT_TRUE(c->touchBegan(touchAt(2, kDiceX + 20, kDiceY)));  // the first throw is called off, then taken anew
    EXPECT_FALSE(c->touchEnded(touchAt(1, kDiceX + 80, kDiceY)));
    EXPECT_TRUE(c->touchEnded(touchAt(2, kDiceX + 80, kDiceY)));
    frame();
    EXPECT_GT(c->getNetGame()->getLastRoll(), 0);
}

TEST_F(InPlay, PausingCallsARunningThrowOff) {
    beginFirstTurn(2);
    frame();
    ASSERT_TRUE(c->touchBegan(touchAt(1, kDiceX, kDiceY)));
    c->handleEvent(E::kEventPauseRequest, 0);
    EXPECT_TRUE(c->isPaused());
    EXPECT_EQ(c->getState(), StateAwaitAction);
    EXPECT_FALSE(board.isAnimating());
}

TEST_F(InPlay, ChoosingTheSquareToMoveTo) {
    struct Case {
        int16_t ahead;
        int16_t die1, die2;  // 0: nothing happens
    } const cases[] = {{7, 4, 3}, {3, 2, 1}, {11, 6, 5}, {2, 0, 0}, {12, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ahead);
        beginFirstTurn(2);
        place(0, 35);
        c->setState(StateHighlightProperty);
        c->squareTapped(static_cast<int16_t>((35 + k.ahead) % kNumSquares));
        if (k.die1) {
            EXPECT_EQ(c->getNetGame()->getDie1(), k.die1);
            EXPECT_EQ(c->getNetGame()->getDie2(), k.die2);
            EXPECT_TRUE(c->getNetGame()->wasLastRollACheat());
            EXPECT_EQ(board.getPropertyHighlight(35 + 3 - kNumSquares + kNumSquares), 0);
            EXPECT_NE(c->getState(), StateHighlightProperty);
        } else {
            EXPECT_EQ(c->getState(), StateHighlightProperty);
            EXPECT_EQ(c->getNetGame()->getLastRoll(), 0);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(InPlay, TouchingASquareManagesItOrStartsTheOverride) {
    beginFirstTurn(2);
    frame();
    c->squareTapped(6);  // a colour square in the person's own turn: the manage screen on it
    EXPECT_EQ(c->getState(), StateManage);
    EXPECT_EQ(probe(*c).m_managePropSel, 6);
    c->handleEvent(E::kEventDockBack, 0);  // nothing pending: the screen goes at once
    EXPECT_EQ(c->getState(), StateAwaitAction);
    c->squareTapped(4);  // the tax square is no property
    EXPECT_EQ(c->getState(), StateAwaitAction);

    TearDown();
    SetUp();
    beginFirstTurn(2, false);  // a computer on turn
    c->squareTapped(15);
    EXPECT_EQ(c->getNetworkOverrideState(), StateOverrideManage);
    EXPECT_EQ(c->getState(), StateAIAction);  // the game goes on underneath
    EXPECT_EQ(probe(*c).m_managePropSel, 15);
    c->handleEvent(E::kEventDockBack, 0);
    EXPECT_EQ(c->getNetworkOverrideState(), StateNone);
    EXPECT_FALSE(neighbours.utils.isNetworkOverriding());
    EXPECT_FALSE(scene.hasCameraBackup());
}

// The person manages his squares while a computer plays (the build screen over the board) and is still at it when
// his own turn comes: neither the dock, the dice nor the roll prompt offer a throw until he goes back.
TEST_F(InPlay, ManagingBegunInAComputersTurnHoldsTheThrowOfThePersonsOwn) {
    beginFirstTurn(2, false);  // player 0 the computer, player 1 the person
    c->squareTapped(15);
    ASSERT_EQ(c->getNetworkOverrideState(), StateOverrideManage);
    c->getNetGame()->endTurn();
    c->setState(StateNextTurn);
    for (int k = 0; k < 50 && c->getState() != StateAwaitAction; ++k) {
        frame();
        settle();
    }
    ASSERT_EQ(c->getState(), StateAwaitAction);
    ASSERT_EQ(c->getNetGame()->getCurrentPlayerID(), 1);
    ASSERT_EQ(c->getNetworkOverrideState(), StateOverrideManage);
    EXPECT_EQ(lastMask() & 0x1u, 0u) << std::hex << lastMask();
    EXPECT_FALSE(board.canDiceRoll(DiceRollKind::Armed));
    EXPECT_FALSE(c->canShowRollButton());

    c->handleEvent(E::kEventDockBack, 0);
    settle();
    EXPECT_EQ(c->getNetworkOverrideState(), StateNone);
    EXPECT_EQ(lastMask() & 0x1u, 0x1u) << std::hex << lastMask();
    EXPECT_TRUE(board.canDiceRoll(DiceRollKind::Armed));
    EXPECT_TRUE(c->canShowRollButton());
}

// The roll prompt is offered only while the application has the focus: not once it has lost it.
TEST_F(InPlay, TheRollPromptWaitsWhileTheApplicationIsNotActive) {
    beginFirstTurn();
    ASSERT_EQ(c->getState(), StateAwaitAction);
    ASSERT_TRUE(c->canShowRollButton());
    c->applicationSuspended();
    EXPECT_FALSE(c->canShowRollButton());
}

// What the board asks before it reports a tap on a square: only while the turn waits for its player, and never
// during a manage override.
TEST_F(InPlay, SquareTapsCountWhileTheTurnWaitsForItsPlayer) {
    struct Case {
        int32_t state;
        bool netGame;
        int32_t override;
        bool counts;
    } const cases[] = {
        {StateAwaitAction, false, StateNone, true},
        {StateHighlightProperty, false, StateNone, true},
        {StateAIAction, true, StateNone, true},
        {StateAIAction, false, StateNone, false},
        {StateNextTurn, false, StateNone, false},
        {StateManage, false, StateNone, false},
        {StateAwaitAction, false, StateOverrideManage, false},
        {StateAIAction, true, StateOverrideManage, false},
    };
    for (const Case& k : cases) {
        probe(*c).m_state = k.state;
        probe(*c).m_networkOverrideState = k.override;
        c->getNetGame()->setNetGame(k.netGame);
        EXPECT_EQ(c->takesSquareTaps(), k.counts) << k.state << " net " << k.netGame << " override " << k.override;
    }
    c->getNetGame()->setNetGame(false);
}

TEST_F(InPlay, OverrideRequests) {
    beginFirstTurn(2);
    EXPECT_EQ(c->setNetworkOverrideState(49, StateNone), -4);
    EXPECT_EQ(c->getNetworkOverrideState(), StateNone);
    EXPECT_FALSE(neighbours.utils.isNetworkOverriding());

    // Ending with no override running backs the camera up and restores it.
    EXPECT_EQ(c->setNetworkOverrideState(StateOverrideEnd, StateNone), 1);
    EXPECT_EQ(c->getNetworkOverrideState(), StateNone);
    EXPECT_FALSE(scene.hasCameraBackup());

    // Ending to keep managing in one's own turn keeps the highlights, the camera and the manage screen.
    EXPECT_EQ(c->setNetworkOverrideState(StateOverrideManage, StateNone), 1);
    EXPECT_EQ(c->setNetworkOverrideState(StateOverrideManage, StateNone), 1);  // the same request: nothing
    board.setPropertyHighlight(6, 2);
    posted.clear();
    neighbours.utils.setOverrideCallIsValid(true);
    EXPECT_EQ(c->setNetworkOverrideState(StateOverrideEndKeepCamera, StateManage), 1);
    settle();
    EXPECT_EQ(countPosted(S::kManageHide), 0u);
    EXPECT_EQ(board.getPropertyHighlight(6), 2);
    EXPECT_TRUE(scene.hasCameraBackup());
    EXPECT_EQ(probe(*c).m_overrideKeepCamera, 0);
}

TEST_F(InPlay, DismissingACardByItsType) {
    struct Case {
        uint16_t type;
        int32_t value1;
        bool human;
        int32_t state;
        bool carriedOut;
    } const cases[] = {
        {CardTypeCollect, 50, true, StateAwaitAction, true},
        {CardTypeRepairs, 25, true, StateAwaitAction, true},
        {CardTypeAdvanceTo, 24, true, StateMoveToken, true},  // carried out on entering the move
        {CardTypeGoBack, 3, true, StateLookAtGroup, true},    // 9 back to 6: nobody owns it
        {CardTypeGoBack, 3, false, StateAIAction, true},      // after the move, on to the computer's action
        {CardTypeGoToJail, 0, true, StateGoToJail, true},
        {CardTypeGetOutOfJailFree, 0, true, StateAwaitAction, true},
        {99, 0, true, StateAwaitAction, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "type " << k.type << (k.human ? " human" : " computer"));
        beginFirstTurn(2, k.human);
        place(0, 9);
        Game& g = *c->getNetGame();
        CardData& card = g.m_deckCards[0][0];
        card.m_type = k.type;
        card.m_value1 = k.value1;
        g.m_lastDeck = 0;
        g.m_lastCard[0] = 0;
        g.m_lastCardHandled = 0;
        const int deals = board.deals();
        probe(*c).m_state = StateShowCard;
        c->onTouch(899);  // only the dismissed card counts
        EXPECT_EQ(c->getState(), StateShowCard);
        c->onTouch(GameController::TouchCardDismissed);
        EXPECT_EQ(c->getState(), k.state);
        EXPECT_EQ(g.hasLastCardBeenHandled(), k.carriedOut);
        if (k.type == CardTypeGoBack) {
            EXPECT_EQ(board.getToken(0)->getSquare(), 6);
        }
        if (k.type == CardTypeGoToJail) {
            EXPECT_EQ(c->getNextState(), StateEndTurn);
        }
        if (k.type == CardTypeGetOutOfJailFree) {
            EXPECT_GT(board.deals(), deals);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(InPlay, PauseKey) {
    struct Case {
        const char* name;
        int32_t state;
        int slotOpen;  // a screen slot showing, or 0
        bool popup;
        bool opens;
    } const cases[] = {
        {"in a turn", StateNextTurn, 0, false, true},
        {"over", StateGameOver, 0, false, false},
        {"not started yet", StateStartNewGame, 0, false, false},
        {"money keypad", StateAwaitAction, HeadlessScreenManager::SlotMoneyKeypad, false, false},
        {"event log", StateAwaitAction, HeadlessScreenManager::SlotEventLog, false, false},
        {"trade partners", StateAwaitAction, HeadlessScreenManager::SlotTradePartners, false, false},
        {"build popup closes first", StateNextTurn, 0, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        beginFirstTurn(2);
        probe(*c).m_state = k.state;
        if (k.slotOpen) ui->getViewController(k.slotOpen)->setVisible(true);
        if (k.popup) ui->getViewController(HeadlessScreenManager::SlotBuild)->openPopup();
        posted.clear();
        c->togglePause();
        settle();
        EXPECT_EQ(countPosted(S::kPause), k.opens ? 1u : 0u);
        EXPECT_EQ(c->isPaused(), k.opens);
        EXPECT_EQ(ui->getViewController(HeadlessScreenManager::SlotPause)->isVisible(), k.opens);
        if (k.popup) {
            EXPECT_FALSE(ui->getViewController(HeadlessScreenManager::SlotBuild)->hasPopupOpen());
            c->togglePause();  // the second press opens the pause screen
            settle();
            EXPECT_TRUE(c->isPaused());
        }
        TearDown();
        SetUp();
    }
}

TEST_F(InPlay, PauseKeyResumesOnlyFromAQuietPauseScreen) {
    beginFirstTurn(2);
    c->togglePause();
    settle();
    ASSERT_TRUE(c->isPaused());
    HeadlessViewController* pause = ui->getViewController(HeadlessScreenManager::SlotPause);
    pause->setAnimating(true);
    c->togglePause();
    settle();
    EXPECT_TRUE(c->isPaused());
    pause->setAnimating(false);
    DialogInit d;
    ui->queueDialog(d, 0);  // the quit question, say, over the pause screen
    c->togglePause();
    settle();
    EXPECT_TRUE(c->isPaused());
    ui->pressDialogButton(DialogButtons::Ok);
    settle();
    EXPECT_EQ(c->getFlags() & FlagPaused, 0u + FlagPaused);
    c->togglePause();
    settle();
    EXPECT_FALSE(c->isPaused());
    EXPECT_FALSE(pause->isVisible());
    // The dock's pause button opens it as well, and the screen's resume button closes it.
    c->handleEvent(E::kEventDockPause, 0);
    settle();
    EXPECT_TRUE(c->isPaused());
    EXPECT_TRUE(ui->pressPauseButton(PauseButtons::Resume));
    settle();
    EXPECT_FALSE(c->isPaused());
}

TEST_F(InPlay, TheFlyInTextEndingLetsTheRollGoOn) {
    beginFirstTurn(2);
    probe(*c).m_state = StateRollDice;
    probe(*c).m_rollTextStep = 1;
    c->handleEvent(E::kEventRollTextShown, 0);
    EXPECT_EQ(probe(*c).m_rollTextStep, 2);
    probe(*c).m_rollTextStep = 1;
    probe(*c).m_state = StateAwaitAction;
    c->handleEvent(E::kEventRollTextShown, 0);
    EXPECT_EQ(probe(*c).m_rollTextStep, 1);
}

TEST_F(InPlay, TheCinematicsEndShowsTheHeatMapWithItsOwnText) {
    struct Seen {
        bool ownText = false;
        int32_t hideScreen = 0, closeEvent = 0;
        int closed = 0;
    } seen;
    ui->setEventObserver(
        [](void* context, uint32_t id, intptr_t param) {
            auto& s = *static_cast<Seen*>(context);
            if (id == S::kShowHeatMap) {
                const auto* record = reinterpret_cast<const HeatMapData*>(param);
                s.ownText = record->m_pEventData == record->m_aText;
                s.hideScreen = record->m_iHideScreen;
                s.closeEvent = record->m_iEvent;
            }
            if (id == S::kHeatMapClosed) ++s.closed;
        },
        &seen);
    beginFirstTurn(2);
    board.startCinematicCam(HeadlessBoardManager::CinematicGoToJail);
    c->processEvents();   // the camera's report, 10299
    ui->processEvents();  // the heat map opens, closes and frees its record
    EXPECT_TRUE(seen.ownText);
    EXPECT_EQ(seen.hideScreen, -1);
    EXPECT_EQ(seen.closeEvent, int32_t(S::kHeatMapClosed));
    EXPECT_EQ(seen.closed, 1);
    EXPECT_EQ(ui->getShownHeatMap(), nullptr);
}

TEST(HeatMapRecord, KeepsItsOwnTerminatedCopyOfTheText) {
    HeatMapData r;
    char16_t text[300];
    for (char16_t& u : text) u = u'x';
    text[299] = 0;
    r.setText(text);
    text[0] = u'y';  // the sender's buffer changes afterwards
    EXPECT_EQ(r.m_pEventData, r.m_aText);
    EXPECT_EQ(r.m_aText[0], u'x');
    EXPECT_EQ(std::u16string(r.m_aText).size(), HeatMapData::kTextUnits - 1);
    r.setText(nullptr);
    EXPECT_EQ(r.m_aText[0], 0);
}

TEST_F(InPlay, TokenListsReplacedTwiceLeaveNothingBehind) {
    PlayerSelectData seat;
    c->setPlayersTokenListToOriginalTokens(&seat);
    c->setPlayersTokenListToOriginalTokens(&seat);
    ASSERT_EQ(seat.m_uiTokenCount, 8u);
    EXPECT_EQ(seat.m_pTokens[0], 0xB75C0EFBu);
    EXPECT_EQ(seat.m_pTokens[7], 0x48097F82u);
    c->setPlayersTokenListToMyTokens(&seat);
    c->setPlayersTokenListToMyTokens(&seat);
    unsigned long count = 0;
    const uint32_t* owned = nullptr;
    ContentManager::getInstance()->getTokensAsArray(count, owned);
    ASSERT_EQ(seat.m_uiTokenCount, count);
    for (unsigned long k = 0; k < count; ++k) EXPECT_EQ(seat.m_pTokens[k], owned[k]);
}

}  // namespace
