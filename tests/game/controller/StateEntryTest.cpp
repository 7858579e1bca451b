// The entry actions of the game states.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"

namespace {

using StateEntry = ControllerTest;
namespace S = ScreenEvents;
namespace E = ControllerEvents;

// The list of posted events is emptied after the first turn is set up, so anything in it at the
// end comes from the repeated setState. The call still returns true. If the entry code ran again,
// it would show as a posted event, a last state overwritten with StateAwaitAction or a changed
// number of dock updates.
TEST_F(StateEntry, EnteringTheCurrentStateAgainDoesNothing) {
    beginFirstTurn();
    ASSERT_EQ(c->getState(), StateAwaitAction);
    const int32_t last = c->getLastState();
    posted.clear();
    const int32_t pending = c->getPendingDockIconUpdates();
    EXPECT_TRUE(c->setState(StateAwaitAction));
    settle();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(c->getLastState(), last);
    EXPECT_EQ(c->getPendingDockIconUpdates(), pending);
}

TEST_F(StateEntry, LeavingManagePostsTheTipHiddenOnce) {
    beginFirstTurn();
    c->setState(StateManage);
    settle();
    posted.clear();
    // Only the first of these two changes leaves StateManage. The second leaves another state and
    // must not add a second hide event, which is why both run before the count.
    c->setState(StateAwaitAction);
    c->setState(StateRollDice);
    settle();
    EXPECT_EQ(countPosted(S::kHideManageTip), 1u);
}

TEST_F(StateEntry, MainMenuStartsTheMusicOnlyTheFirstTime) {
    c->setState(StateMainMenu);
    EXPECT_EQ(probe(*c).m_musicPlaying, 1);
    EXPECT_TRUE(c->getFlags() & FlagMenuMusicOn);
    // With the music stopped by hand, a second start would bring m_musicPlaying back to 1. The
    // detour through StateNetLobby is needed because setting the state that is already current
    // does nothing.
    c->stopMusic();
    c->setState(StateNetLobby);
    c->setState(StateMainMenu);
    EXPECT_EQ(probe(*c).m_musicPlaying, 0);
}

TEST_F(StateEntry, HighlightPropertyMarksTheSquaresTwoDiceReachWithoutADouble) {
    beginFirstTurn();
    player(0).m_position = 7;
    c->setState(StateHighlightProperty);
    // Two different faces add up to at least 1 + 2 = 3 and at most 5 + 6 = 11, so from square 7
    // the marked range runs from 10 to 18. Totals 2 and 12 need a double, which leaves squares 9
    // and 19 at 1.
    for (int s = 0; s < kNumSquares; ++s)
        EXPECT_EQ(board.getPropertyHighlight(s), (s >= 10 && s <= 18) ? 2 : 1) << "square " << s;
}

TEST_F(StateEntry, NextTurnAdvancesAndTellsTheScreens) {
    setUpGame(3);
    posted.clear();
    const int moves = board.cameraMoves();
    // The player and the camera are checked before any frame runs, so both must change inside
    // setState itself. The arrival in StateAwaitAction is checked only after a frame.
    c->setState(StateNextTurn);
    EXPECT_EQ(c->getNetGame()->getCurrentPlayerID(), 0);
    EXPECT_EQ(board.cameraMoves(), moves + 1);  // player 0 is human
    frame();
    EXPECT_EQ(c->getState(), StateAwaitAction);
}

TEST_F(StateEntry, NextTurnRecordHoldsCurrentAndNextPlayer) {
    setUpGame(3);
    // Neither slot is expected to end at -9, so the checks fail if the event never arrives.
    int16_t seen[2] = {-9, -9};
    // The event's parameter is the address of two int16_t values, current player first. They are
    // copied inside the callback, so the checks do not depend on how long that record lives. The
    // lambda captures nothing and reaches the array through its first argument.
    ui->setEventObserver(
        [](void* out, uint32_t id, intptr_t param) {
            if (id == S::kTurnChanged) std::memcpy(out, reinterpret_cast<const int16_t*>(param), 2 * sizeof(int16_t));
        },
        seen);
    c->setState(StateNextTurn);
    settle();
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 1);
}

// What the landing calls for, the state it leads to and its side effects.
TEST_F(StateEntry, AfterMoveFollowsTheLanding) {
    struct Case {
        const char* what;
        int16_t square;
        int16_t owner;  // of the square, -1 none
        bool mortgaged;
        int32_t endState;
        int32_t cashChange;  // of player 0
    };
    // Only an owner of 0 or more is given the square, so -1 and -3 both leave the ownership
    // untouched. Of cashChange only the sign counts: -1 asks for less money than before, whatever
    // the rent or tax, and 0 for exactly the same amount.
    const Case cases[] = {
        {"unowned square: may buy", 1, -1, false, StateAwaitAction, 0},
        {"owned by the other player: rent", 1, 1, false, StateAwaitAction, -1},
        {"mortgaged: no rent, no question", 1, 1, true, StateAwaitAction, 0},
        {"card square", 2, -3, false, StateShowCard, 0},
        {"income tax", kSquareIncomeTax, -3, false, StateAwaitAction, -1},
        {"go to jail", kSquareGoToJail, -3, false, StateGoToJail, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        beginFirstTurn();
        Game& g = *c->getNetGame();
        if (k.owner >= 0) {
            g.setPlayerAsPropertyOwner(k.owner, k.square);
            if (k.mortgaged) g.setPropertyAsMortgaged(k.square, 1);
        }
        place(0, k.square);
        const int32_t before = player(0).getMoney();
        posted.clear();
        c->setState(StateAfterMove);
        settle();
        EXPECT_EQ(c->getState(), k.endState);
        if (k.cashChange < 0)
            EXPECT_LT(player(0).getMoney(), before);
        else
            EXPECT_EQ(player(0).getMoney(), before);
        EXPECT_EQ(ui->getShownDialog(), nullptr);  // no rent-dodge question without cheats
        if (k.endState == StateGoToJail) {
            EXPECT_EQ(c->getNextState(), StateEndTurn);
        }
        if (k.endState == StateShowCard) {
            EXPECT_EQ(countPosted(S::kShowCard), 1u);
        }
        if (k.square == 1 && k.owner < 0) {
            EXPECT_TRUE(g.doesPlayerHaveChoiceToBuyProperty());
        }
        // Each row needs a new fixture, since a landing leaves behind an owner, a mortgage, spent
        // money and another state that would distort the next row.
        TearDown();
        SetUp();
    }
}

TEST_F(StateEntry, TaxLandingDoesNotTakeInAWaitingClient) {
    beginFirstTurn();
    c->getNetGame()->setServer(true);
    probe(*c).m_pendingClient = 1;
    place(0, kSquareLuxuryTax);
    c->setState(StateAfterMove);
    // Checked straight after setState, with no frame or settle between, so this covers the entry
    // action alone.
    EXPECT_EQ(probe(*c).m_pendingClient, 1);  // accepting would clear it
    c->getNetGame()->setServer(false);
    c->getNetGame()->setNetGame(false);
}

TEST_F(StateEntry, AuctionWithAuctionsOffGoesStraightOnAndPostsNothingOfAnAuction) {
    beginFirstTurn();
    posted.clear();
    c->setState(StateAuction);
    settle();
    EXPECT_EQ(c->getState(), StateAwaitAction);
    EXPECT_EQ(countPosted(S::kAuctionShow), 0u);
    EXPECT_EQ(c->getActiveAuctionPlayer(), -1);
}

TEST_F(StateEntry, RollDiceThrowsOnTheBoardAndTheFacesReachTheRulesNextFrame) {
    beginFirstTurn();
    // The faces must be queued before the state is entered, because the throw starts during entry.
    board.getDiceManager()->queueFaces(2, 5);
    c->setState(StateRollDice);
    EXPECT_TRUE(board.isAnimating());
    EXPECT_EQ(probe(*c).m_rollTextStep, 0);
    // One frame hands the faces to the rules and enters StateMoveToken, whose entry moves the
    // player at once: 2 + 5 takes him from square 0 to 7.
    frame();
    EXPECT_EQ(c->getNetGame()->getLastRoll(), 7);
    EXPECT_EQ(c->getState(), StateMoveToken);
    EXPECT_EQ(player(0).getPosition(), 7);
}

TEST_F(StateEntry, MoveTokenWalksAndPaysGoWhenPassing) {
    beginFirstTurn();
    player(0).m_position = 38;
    // The roll goes straight to the rules, with no dice on the board. From 38, a roll of 1 + 3
    // gives 42, which wraps round the 40 squares to 2 and so passes Go once.
    c->getNetGame()->finishDiceRoll(1, 3, false);
    const int32_t before = player(0).getMoney();
    c->setState(StateMoveToken);
    EXPECT_EQ(player(0).getPosition(), 2);
    EXPECT_EQ(player(0).getMoney(), before + c->getNetGame()->getMoneyForPassingGo());
    EXPECT_EQ(board.goPayments(), 1);
    EXPECT_EQ(board.getToken(0)->getSquare(), 2);
}

TEST_F(StateEntry, AThirdDoubleSendsToJailWithoutAWalk) {
    beginFirstTurn();
    player(0).m_position = 5;
    // The three doubles are reported with no move between them, so the rules count them as one
    // turn's. Entering StateMoveToken then leads on to StateGoToJail within the same setState
    // call.
    for (int k = 0; k < 3; ++k) c->getNetGame()->finishDiceRoll(2, 2, false);
    c->setState(StateMoveToken);
    EXPECT_EQ(c->getState(), StateGoToJail);
    EXPECT_EQ(c->getNextState(), StateEndTurn);
    EXPECT_EQ(probe(*c).m_jailStep, 0);
    EXPECT_EQ(board.goPayments(), 0);
}

TEST_F(StateEntry, GoToJailStepFollowsThePreviousSquareAndTheAnimationsOption) {
    // The first two rows differ only in the previous square: coming from the jail square starts at
    // step 1 instead of 0. The third repeats the first with animations off and starts at step 4.
    struct Case {
        int16_t previous;
        uint8_t animations;
        int16_t step;
    } const cases[] = {{30, 1, 0}, {kSquareJail, 1, 1}, {30, 0, 4}};
    for (const Case& k : cases) {
        beginFirstTurn();
        GameControllerProbe::s_options.m_bAnimations = k.animations;
        player(0).m_prevPosition = k.previous;
        c->setState(StateGoToJail);
        EXPECT_EQ(probe(*c).m_jailStep, k.step) << "previous " << k.previous;
        TearDown();
        SetUp();
    }
}

TEST_F(StateEntry, AComputerPlayersTurnGoesToTheActionState) {
    beginFirstTurn(3, false);
    EXPECT_EQ(c->getState(), StateAIAction);
    EXPECT_EQ(probe(*c).m_buyOfferShown, 0);
}

TEST_F(StateEntry, GameOverEndsTheGameAndShowsOnlyTheWinner) {
    beginFirstTurn(3);
    // The richest player wins, and he is deliberately not player 0, whose turn it is, so showing
    // the current player's token instead of the winner's would fail.
    player(1).m_money = 100000;
    posted.clear();
    c->setState(StateGameOver);
    settle();
    EXPECT_FALSE(c->getNetGame()->isGameInProgres());
    EXPECT_EQ(c->getNetGame()->getWinnerID(), 1);
    EXPECT_TRUE(board.getToken(1)->isVisible());
    EXPECT_FALSE(board.getToken(0)->isVisible());
    EXPECT_FALSE(board.getToken(2)->isVisible());
    EXPECT_EQ(countPosted(S::kWinnerText), 1u);
    EXPECT_EQ(board.lastCinematic(), HeadlessBoardManager::CinematicWinner);
}

TEST_F(StateEntry, BankruptcyOfTheCurrentPlayerEliminatesHim) {
    beginFirstTurn(3);
    player(0).m_money = -10;
    c->setState(StateBankrupt);
    EXPECT_TRUE(player(0).isEliminatedFromGame());
    EXPECT_FALSE(board.getToken(1)->isVisible());  // only the current player's token shows
}

TEST_F(StateEntry, ShowCardShowsTheDrawnCardOnTheLanding) {
    beginFirstTurn();
    // The landing goes through StateAfterMove so that the card is really drawn, unlike in the next
    // test, which writes the deck and card itself.
    place(0, 2);
    c->setState(StateAfterMove);
    settle();
    ASSERT_EQ(c->getState(), StateShowCard);
    EXPECT_TRUE(ui->isCardShown());
}

// A person at this device puts his card away with a tap, however long he reads it; a computer's card and another
// device's player's go by themselves after five seconds.
TEST_F(StateEntry, ADrawnCardStaysUpForItsPlayersTapOrFiveSeconds) {
    struct Case {
        const char* what;
        int16_t current;
        bool human;
        bool network;
        bool waitsForTap;
    };
    const Case cases[] = {
        {"a person at this device", 0, true, false, true},
        {"a computer", 0, false, false, false},
        {"a second person at this device", 1, true, false, true},
        {"a network game: this device's person", 0, true, true, true},
        {"a network game: another device's person", 1, true, true, false},
        {"a network game: a computer", 1, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        beginFirstTurn();
        NetGame& g = *c->getNetGame();
        // The seat, its kind and the network mark are written directly, before StateShowCard is
        // entered, so a single opening turn serves every row.
        g.m_currentPlayer = k.current;
        player(k.current).m_isHuman = k.human ? 1 : 0;
        g.setNetGame(k.network);
        g.m_lastDeck = 1;
        g.m_lastCard[1] = 3;  // money from the bank: the turn goes on to its idle state
        c->setState(StateShowCard);
        settle();
        ASSERT_TRUE(ui->isCardShown());
        for (int f = 0; f < 48; ++f) frame();  // 4.8 s
        EXPECT_TRUE(ui->isCardShown());
        EXPECT_EQ(c->getState(), StateShowCard);
        if (k.waitsForTap) {
            for (int f = 0; f < 600; ++f) frame();  // a minute more
            EXPECT_TRUE(ui->isCardShown());
            EXPECT_EQ(c->getState(), StateShowCard);
            EXPECT_TRUE(ui->dismissCard());
        } else {
            // At 0.1 s a frame, 48 + 3 frames make 5.1 s, just past the limit, while the 4.8 s
            // above stay just under it.
            for (int f = 0; f < 3; ++f) frame();
        }
        settle();
        EXPECT_FALSE(ui->isCardShown());
        EXPECT_NE(c->getState(), StateShowCard);
        // This loop keeps one fixture for all rows, so the network mark and whatever is still on
        // the screen are cleared by hand before the next game begins.
        g.setNetGame(false);
        ui->hideAll();
    }
}

}  // namespace
