// The state machine's work frame by frame.

#include <gtest/gtest.h>

#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"

namespace {

using FrameWork = ControllerTest;
namespace S = ScreenEvents;
namespace E = ControllerEvents;

TEST_F(FrameWork, WhilePausedTheQueueDrainsAndTheGameTimeRunsButNothingElse) {
    beginFirstTurn();
    c->setPaused(true);
    // Fixed faces for the next roll, so the outcome does not hang on the random seed.
    board.getDiceManager()->queueFaces(1, 2);
    // The request is only queued here. It is the paused frame's update that has to take it from
    // the queue.
    c->enqueueEvent(E::kEventDockRoll, 0);
    const double gameTime = probe(*c).m_gameTime;
    const float runTime = probe(*c).m_runTime;
    frame(0.5f);
    EXPECT_EQ(c->getState(), StateRollDice);                 // the roll request was answered
    EXPECT_TRUE(board.isAnimating());                        // but the board did not step
    EXPECT_DOUBLE_EQ(probe(*c).m_gameTime, gameTime + 0.5);  // the game time runs
    EXPECT_EQ(probe(*c).m_runTime, runTime);
    c->setPaused(false);
    // One frame of 0.1 s is enough to finish the roll that the pause held back and go on to the
    // move.
    frame();
    EXPECT_EQ(c->getState(), StateMoveToken);
}

TEST_F(FrameWork, EndTurnTimerWarnsOnceAndEndsTheTurnAtZero) {
    // The warning comes as the timer passes a mark between 10.3 and 9.8. The first case falls from
    // 10.3 to 9.8 and warns; 12.0 falls to 11.5, still above it; 0.2 is already below it, so that
    // case expires without a second warning.
    struct Case {
        float timer;
        float step;
        size_t warnings;
        size_t expiries;
    } const cases[] = {{10.3f, 0.5f, 1, 0}, {0.2f, 0.5f, 0, 1}, {12.0f, 0.5f, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.timer);
        beginFirstTurn();
        c->getNetGame()->setTimerEnabled(1);
        GameControllerProbe::s_endTurnTimer = k.timer;
        // What the start of the game posted must not be counted.
        posted.clear();
        frame(k.step);
        EXPECT_EQ(countPosted(S::kEndTurnTimerWarning), k.warnings);
        EXPECT_EQ(countPosted(S::kEndTurnTimerExpired), k.expiries);
        if (k.expiries) {
            // 0.2 less 0.5 would be -0.3; the timer is held at zero.
            EXPECT_EQ(GameControllerProbe::s_endTurnTimer, 0.0f);
            EXPECT_EQ(c->getNetGame()->getCurrentPlayerID(), 1);  // the turn ended as if end turn had been pressed
        }
        restart();
    }
}

TEST_F(FrameWork, EndTurnTimerStandsStillBehindADialogAndWithTheRuleOff) {
    beginFirstTurn();
    GameControllerProbe::s_endTurnTimer = 15.0f;
    frame(1.0f);  // the timer house rule is off
    EXPECT_EQ(GameControllerProbe::s_endTurnTimer, 15.0f);
    c->getNetGame()->setTimerEnabled(1);
    DialogInit d;
    ui->queueDialog(d, 0);
    frame(1.0f);
    EXPECT_EQ(GameControllerProbe::s_endTurnTimer, 15.0f);
    // With the dialog answered, the next second takes the timer from 15 to 14: the time spent
    // behind the dialog is not made up for.
    ui->pressDialogButton(DialogButtons::Ok);
    frame(1.0f);
    EXPECT_EQ(GameControllerProbe::s_endTurnTimer, 14.0f);
}

TEST_F(FrameWork, AComputerPlayersFirstFrameOnlyMovesTheCamera) {
    // Three seats with the person in the last one, so players 0 and 1 are both computers.
    beginFirstTurn(3, false);
    ASSERT_EQ(c->getState(), StateAIAction);
    const int moves = board.cameraMoves();
    // At 0 the first frame goes to the camera. Tests that want the decision in their first frame
    // set this flag to 1.
    probe(*c).m_buyOfferShown = 0;
    frame();
    EXPECT_EQ(board.cameraMoves(), moves + 1);
    EXPECT_EQ(probe(*c).m_aiAction, ActionNone);
    EXPECT_EQ(c->getState(), StateAIAction);
    frame();
    EXPECT_EQ(probe(*c).m_aiAction, ActionRoll);  // the decision comes a frame later
    EXPECT_EQ(c->getState(), StateRollDice);
}

TEST_F(FrameWork, AComputerPlayerPassingOnABuyWithAuctionsOffEndsTheTurn) {
    beginFirstTurn(3, false);
    probe(*c).m_buyOfferShown = 1;
    // The square is written straight into the player below, so no landing work runs and the choice
    // to buy has to be set by hand.
    c->getNetGame()->setPlayerHaveChoiceToBuyProperty(true);
    player(0).m_money = 0;  // cannot buy: passes
    player(0).m_position = 39;
    frame();
    ASSERT_EQ(probe(*c).m_aiAction, ActionDecline);
    // With auctions on offer a refusal could lead elsewhere; setUpGame turned them off. From here
    // each frame takes one step: end of turn, next turn, then the computer's action.
    EXPECT_EQ(c->getState(), StateEndTurn);
    frame();
    EXPECT_EQ(c->getState(), StateNextTurn);
    frame();
    EXPECT_EQ(c->getState(), StateAIAction);  // the next player's turn: player 1, a computer too
    EXPECT_EQ(c->getNetGame()->getCurrentPlayerID(), 1);
}

TEST_F(FrameWork, JailSequenceTakesItsThreeWaitsThenEntersTheNextState) {
    beginFirstTurn();
    player(0).m_prevPosition = 30;
    // Set before the jail state is entered: this is where the sequence goes when its waits are
    // over, and it is cleared to StateNone as it is used.
    probe(*c).m_nextState = StateEndTurn;
    c->setState(StateGoToJail);
    float elapsed = 0;
    int frames = 0;
    // The limit of 200 frames, 20 seconds of game time, makes a sequence that never ends fail
    // instead of hanging the run.
    while (c->getState() == StateGoToJail && frames < 200) {
        frame(0.1f);
        elapsed += 0.1f;
        ++frames;
    }
    EXPECT_NE(c->getState(), StateGoToJail);
    EXPECT_GE(elapsed, 3.0f);
    EXPECT_EQ(c->getNextState(), StateNone);
    EXPECT_EQ(board.getToken(0)->getSquare(), kSquareJail);
    EXPECT_EQ(board.getToken(0)->animationsPlayed(), 1);
    EXPECT_TRUE(board.getJailBars().isVisible());
}

TEST_F(FrameWork, AWaitingNextStateLeavesTheMainMenuEvenBehindADialog) {
    c->setState(StateMainMenu);
    probe(*c).m_nextState = StateNetLobby;
    DialogInit d;
    // A dialog like this one stops a computer's turn in a local game, but the waiting state is
    // entered all the same, in a single frame.
    ui->queueDialog(d, 0);
    frame();
    EXPECT_EQ(c->getState(), StateNetLobby);
    EXPECT_EQ(c->getNextState(), StateNone);
    EXPECT_EQ(probe(*c).m_dialogsHoldGame, 0);
}

TEST_F(FrameWork, ADialogHoldsALocalGame) {
    beginFirstTurn(3, false);
    DialogInit d;
    ui->queueDialog(d, 0);
    // Without this the first frame would only move the camera, and finding no action after it
    // would say nothing about the dialog.
    probe(*c).m_buyOfferShown = 1;
    frame();
    frame();
    EXPECT_EQ(probe(*c).m_aiAction, ActionNone);
    ui->pressDialogButton(DialogButtons::Ok);
    frame();
    EXPECT_NE(probe(*c).m_aiAction, ActionNone);
}

TEST_F(FrameWork, BootGoesToTheMainMenu) {
    c->setState(StateBoot);
    frame();
    EXPECT_EQ(c->getState(), StateMainMenu);
}

TEST_F(FrameWork, AHumanTurnFromTheDock) {
    beginFirstTurn();
    ASSERT_EQ(c->getState(), StateAwaitAction);
    frame();                                   // the once-per-entry work: the dock
    EXPECT_TRUE(ui->getDockIcons() & 1);       // roll
    board.getDiceManager()->queueFaces(1, 2);  // to square 3, which player 0 can buy
    // A button's number is the bit of its icon in the dock's mask: button 0 goes with bit value 1,
    // button 1 with bit value 2.
    ASSERT_TRUE(ui->pressDockButton(0));
    // The roll and the move take several frames; the loop stops as soon as the prompt is up, and
    // after six frames at the latest.
    for (int k = 0; k < 6 && !ui->getShownPurchasePrompt(); ++k) frame();
    ASSERT_NE(ui->getShownPurchasePrompt(), nullptr);
    EXPECT_EQ(player(0).getPosition(), 3);
    ui->pressPurchaseButton(PurchaseButtons::Buy);
    frame();
    ASSERT_NE(ui->getShownDialog(), nullptr);
    // Buying takes two answers: the prompt's button only opens this dialog, and the property
    // changes hands after the dialog's own event has been handled.
    EXPECT_EQ(ui->getShownDialog()->m_aiEvents[DialogInit::SlotPositiveClosed], int32_t(E::kEventBuyConfirmed));
    ui->pressDialogButton(DialogButtons::Positive);
    frame();
    frame();
    EXPECT_EQ(c->getNetGame()->getPropertyOwner(3), 0);
    EXPECT_EQ(ui->getShownPurchasePrompt(), nullptr);
    EXPECT_TRUE(ui->getDockIcons() & 2);  // end turn
    ASSERT_TRUE(ui->pressDockButton(1));
    frame();
    frame();
    EXPECT_EQ(c->getNetGame()->getCurrentPlayerID(), 1);
}

TEST_F(FrameWork, TheDockEndTurnReadsItsFlagFromTheLowByteOnly) {
    beginFirstTurn();
    c->setState(StateManage);
    settle();
    c->handleEvent(E::kEventDockEndTurn, 0x101);  // the dock's flag: ignored while managing
    EXPECT_EQ(c->getState(), StateManage);
    // Taken as a whole number 0x100 is not zero and would count as the flag; read from the low
    // byte it is 0, so the turn may end.
    c->handleEvent(E::kEventDockEndTurn, 0x100);  // low byte 0
    EXPECT_NE(c->getState(), StateManage);
}

TEST_F(FrameWork, DockButtonsPressedBeforeTheLastDockUpdateIsShownAreDropped) {
    beginFirstTurn();
    // Each call adds one update that the screens have yet to confirm. The confirmations are handed
    // in directly below, without a frame, so that the test decides their order.
    c->generateAndSendEventSetDockIcons(1);
    c->generateAndSendEventSetDockIcons(1);
    ASSERT_EQ(c->getPendingDockIconUpdates(), 2);
    c->handleEvent(E::kEventDockIconsApplied, 0);
    // One of the two updates is still unconfirmed, so this press belongs to a dock that is out of
    // date.
    c->handleEvent(E::kEventDockRoll, 0);
    EXPECT_EQ(c->getState(), StateAwaitAction);
    c->handleEvent(E::kEventDockIconsApplied, 0);
    // A third confirmation for two updates: the count stays at 0 and does not go negative, and the
    // next press is accepted.
    c->handleEvent(E::kEventDockIconsApplied, 0);
    EXPECT_EQ(c->getPendingDockIconUpdates(), 0);
    c->handleEvent(E::kEventDockRoll, 0);
    EXPECT_EQ(c->getState(), StateRollDice);
}

}  // namespace
