// A move: the roll, the token's walk, what the square does after it, the roll cheat's highlighted squares and the way
// to jail.

#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ScreenEvents.h"

using controller_detail::tableText;

// Step 0 makes the first workRollDice after this write the dice text, so it has to be reset for
// each roll.
void GameController::enterRollDice() {
    m_turn.m_rollTextStep = 0;
    m_board->rollDice((m_machine.m_flags & FlagRollByTouch) ? 1 : 0);
    enableDockIconsFromGameState();
}

// Waits for the text step, then settles the roll. Step 0 writes the dice text and goes on in the
// same frame, step 1 gives up one frame and becomes 2, and any other value but 2 does nothing.
// Past that point each path changes the state, so a roll is settled once.
void GameController::workRollDice(float) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    IScreenManager* ui = m_screens;
    if (m_turn.m_rollTextStep == 0) {
        m_turn.m_rollTextStep = 2;
        addDiceEventText();
    } else if (m_turn.m_rollTextStep == 1) {
        m_turn.m_rollTextStep = 2;
        return;
    }
    if (m_turn.m_rollTextStep != 2) return;
    const JailRoll jail = g.settleJailRoll();
    if (jail != JailRoll::NotInJail) {
        if (jail == JailRoll::Leaves) {
            enableDockIconsFromGameState();
            _playSFX(SFX::SfxJailBars, 0);
            m_board->setJailBarsState(IBoardManager::JailBarsDestroy, 0);
            formatText(0x3678707E, getPlayerName(cur));
            logText(false);
            // setState runs the new state's entry action before it returns, so the autosave after
            // it stores the game with that entry already done.
            setState(StateMoveToken);
            performAutoSave();
        } else {
            setState(StateAwaitAction);
            performAutoSave();
        }
    } else if (cur->isHuman() && g.isDoubles()) {
        // The order matters: when a tutorial is already visible, showTutorial is not called and
        // the state simply waits for the one on screen.
        if (ui->isTutorialVisible() || showTutorial(TutDoubles))
            setState(StateTutorialWait);
        else
            setState(StateMoveToken);
    } else {
        setState(StateMoveToken);
    }
}

// Moves the player in the game's data first, then shows it on the board. A card still unhandled
// decides the move; otherwise the dice do. touchShowCard relies on this for the advance cards,
// which it sends here without handling them.
void GameController::enterMoveToken() {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    const bool animations = s_options.m_bAnimations != 0;
    // Read before the move, because moveCurrentPlayer can itself put the player in jail. Comparing
    // the two values tells that case from a player who was already there.
    const bool wasInJail = cur->isInJail();
    if (!g.hasLastCardBeenHandled()) {
        g.currentPlayerHandleLastCard();
    } else {
        g.moveCurrentPlayer();
        if (g.isNetGame() && m_machine.m_networkOverrideState == StateOverrideManage) handleBuildInfo();
        if (cur->isInJail() && !wasInJail) {
            // workGoToJail reads m_nextState when its sequence ends, so it must be set before the
            // state changes. The token's walk below is skipped on this path.
            m_machine.m_nextState =
                (g.isNetGame() && static_cast<NetPlayer*>(cur)->isRemote()) ? StateAIAction : StateEndTurn;
            if (animations)
                m_board->lookAtCurrentToken(0);
            else
                m_board->lookAtCurrentPlayer(0.5f);
            setState(StateGoToJail);
            return;
        }
    }
    performAutoSave();
    postToScreens(ScreenEvents::kShowDock, 1);
    if (animations) {
        // Under the manage override the token still moves, but the screens are not told of it and
        // the camera stays where it is.
        if (m_machine.m_networkOverrideState != StateOverrideManage) {
            postToScreens(ScreenEvents::kTokenMoveStarted);
            m_board->lookAtCurrentToken(0);
            enableDockIconsFromGameState();
        }
        m_board->moveToken(g.getCurrentPlayerID());
    } else {
        m_board->skipAnimCheckPassGo(g.getCurrentPlayerID());
        m_board->teleportToken(g.getCurrentPlayerID(), cur->getPosition());
        m_board->lookAtCurrentPlayer(0);
    }
}

// Finishes the move in one call, since every path changes the state. A human's landing is logged,
// and a human on an unowned square that belongs to a group sees that group first; computers go
// straight on.
void GameController::workMoveToken(float) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    postToScreens(ScreenEvents::kTokenMoveEnded);
    if (cur->isHuman()) {
        const int16_t square = cur->getPosition();
        // Free Parking with money paid out is left out here because enterAfterMove logs its own
        // line for it, with the amount.
        if (!(square == kSquareFreeParking && g.getFreeParkingMoneyPaid())) {
            formatText(0xAA4F7C98, getPlayerName(cur),
                       tableText(m_texts.m_strings, g.getPropertyName(static_cast<uint16_t>(square))));
            logText(false);
        }
        if (g.getPropertyOwner(square) < 0 && g.getPropertyGroupID(square) >= 0)
            setState(StateLookAtGroup);
        else
            setState(StateAfterMove);
    } else {
        setState(StateAfterMove);
    }
}

// Turns the square's action into the next state. Most of these states do their work in their own
// entry action, which runs inside setState, so the rent, for example, is dealt with before this
// method returns.
void GameController::enterAfterMove() {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    // workLookAtGroup sets this flag when a tutorial came up before the purchase dialog. The
    // dialog is made up for here, and the flag is cleared so that it shows once. When a new
    // tutorial comes up instead, the method returns with the square's action not yet taken.
    if (m_machine.m_flags & FlagPurchaseAfterTutorial) {
        m_machine.m_flags &= ~FlagPurchaseAfterTutorial;
        showPurchaseDialog();
    } else if (checkAndShowColorGroupTutorials()) {
        return;
    }
    const AfterMoveAction action = g.getAfterMoveAction();
    bool mayAccept = true;
    switch (action) {
        case AfterMoveMayBuy:
            setState(StateAwaitAction);
            if (cur->isHuman()) showTutorial(TutBuyOffer);
            break;
        case AfterMovePayRent:
            setState(StatePayRent);
            break;
        case AfterMoveCardDeck1:
        case AfterMoveCardDeck0:
            mayAccept = false;
            setState(StateShowCard);
            break;
        case AfterMoveFreeParking:
            if (g.getFreeParkingMoneyPaid()) {
                // formatMoney leaves the amount in m_texts.m_moneyText, which formatText then
                // takes as an argument, so the two calls cannot change places.
                formatMoney(g.getFreeParkingMoneyPaid());
                formatText(0x8A060E47, getPlayerName(cur),
                           tableText(m_texts.m_strings, g.getPropertyName(static_cast<uint16_t>(cur->getPosition()))),
                           m_texts.m_moneyText);
                logText(true);
            }
            setState(StateAwaitAction);
            break;
        case AfterMoveGoToJail:
            mayAccept = false;
            enableDockIconsFromGameState();
            m_machine.m_nextState =
                (g.isNetGame() && static_cast<NetPlayer*>(cur)->isRemote()) ? StateAIAction : StateEndTurn;
            setState(StateGoToJail);
            break;
        case AfterMoveIncomeTax:
        case AfterMoveLuxuryTax:
            setState(StatePayTax);
            return;
        default:
            setState(StateAwaitAction);
            break;
    }
    // A waiting client is let in only by the server, and only after the new state has been
    // entered. The card, jail and tax cases pass this by.
    if (mayAccept && m_net.m_pendingClient && g.isServer()) acceptPendingClient();
}

void GameController::enterLookAtGroup() {
    Player* cur = m_game.getCurrentPlayer();
    const bool animations = s_options.m_bAnimations != 0;
    if (m_board->isAnimating()) return;
    enableDockIconsFromGameState();
    if (!static_cast<NetPlayer*>(cur)->isRemote())
        m_board->lookAtPropertyGroup(cur->getPosition(), animations ? 0.5f : 0.0f);
}

// Offers the purchase after the group has been shown. A remote player's offer is not opened on
// this device.
void GameController::workLookAtGroup(float) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    if (!g.isNetGame()) {
        // The fields are set directly instead of through setState, so enterAfterMove does not run
        // yet. If a tutorial comes up, the flag hands the purchase dialog over to the later run of
        // that entry.
        m_machine.m_lastState = StateLookAtGroup;
        m_machine.m_state = StateAfterMove;
        if (checkAndShowColorGroupTutorials()) {
            m_machine.m_flags |= FlagPurchaseAfterTutorial;
            return;
        }
    }
    if (!static_cast<NetPlayer*>(cur)->isRemote()) showPurchaseDialog();
    // In a net game this runs enterAfterMove. In a local game m_state already holds
    // StateAfterMove, so unless the dialog call changed it, setState returns at once and the entry
    // action is not run.
    setState(StateAfterMove);
}

void GameController::enterHighlightProperty() {
    Player* cur = m_game.getCurrentPlayer();
    const int16_t here = cur->getPosition();
    for (int16_t i = 0; i < kNumSquares; ++i) {
        // Distance forward from the player, wrapped round the board. The second modulo is needed
        // because % keeps the sign in C++: with 40 squares, from 38 to 3 gives -35, then 5, so the
        // square is highlighted.
        const int d = ((i - here) % kNumSquares + kNumSquares) % kNumSquares;
        m_board->setPropertyHighlight(i, (d >= 3 && d <= 11) ? 2 : 1);
    }
    enableDockIconsFromGameState();
}

// Takes a touched square as the roll's result. A touch off the board or outside 3 to 11 spaces
// changes nothing, and the choice stays open; the bounds must match those in
// enterHighlightProperty.
void GameController::touchHighlightProperty(int, int16_t square) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    if (square < 0) return;
    const int16_t distance = Game::computeMoveToSpaces(cur->getPosition(), square);
    if (distance < 3 || distance > 11) return;
    // The split never gives doubles and keeps both dice within 1 to 6 for just this range: 3
    // becomes 2 and 1, 8 becomes 5 and 3, 11 becomes 6 and 5. A distance of 12 would need a 7, and
    // 2 would leave a 0.
    const int16_t die1 = static_cast<int16_t>(distance / 2 + 1);
    g.finishDiceRoll(die1, static_cast<int16_t>(distance - die1), true);
    for (int s = 0; s < kNumSquares; ++s) m_board->setPropertyHighlight(s, 0);
    addDiceEventText();
    setState(StateMoveToken);
}

void GameController::enterGoToJail() {
    Player* cur = m_game.getCurrentPlayer();
    const bool animations = s_options.m_bAnimations != 0;
    performAutoSave();
    if (animations) {
        // Picks where workGoToJail begins: step 0 plays the token's way to jail, step 1 leaves it
        // out when the previous position was already the jail square, and step 4 does everything
        // in a single frame without animation.
        m_jail.m_jailStep = cur->getPrevPosition() == kSquareJail ? 1 : 0;
        generateAndSendParticlesShow(3);
    } else {
        m_jail.m_jailStep = 4;
    }
}

// Plays the way to jail as numbered steps, one per frame at most, with the timer restarted at each
// change. From step 0 the waits add up to more than 3.0 of dt (0.5, 0.5 and 2.0), and longer if
// the token's own animation takes more time.
void GameController::workGoToJail(float dt) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    m_jail.m_jailTimer += dt;
    IToken* token = m_board->getToken(g.getCurrentPlayerID());
    switch (m_jail.m_jailStep) {
        case 0:
            if (m_utils->isNetworkOverriding()) setNetworkOverrideState(StateOverrideEnd, StateNone);
            m_jail.m_jailTimer = 0;
            if (token) token->setState(TokenStateGoToJail);
            _playSFX(SFX::SfxJailBars, 0);
            m_jail.m_jailStep = 1;
            break;
        case 1:
            // Both must hold: the token has left its go-to-jail state, and the shortest wait is
            // over. A missing token counts as finished, so the sequence cannot hang on it.
            if ((!token || token->getState() != TokenStateGoToJail) && m_jail.m_jailTimer > 0.5f) {
                m_jail.m_jailTimer = 0;
                m_board->teleportToken(g.getCurrentPlayerID(), kSquareJail);
                m_board->startCinematicCam(IBoardManager::CinematicGoToJail);
                formatText(0xE0B52446, getPlayerName(cur));
                logText(true);
                m_jail.m_jailStep = 2;
            }
            break;
        case 2:
            if (m_jail.m_jailTimer > 0.5f) {
                m_jail.m_jailTimer = 0;
                m_board->setJailBarsState(IBoardManager::JailBarsBuild, 1);
                m_jail.m_jailStep = 3;
            }
            break;
        case 3:
            if (m_jail.m_jailTimer > 2.0f) {
                generateAndSendParticlesHide();
                // Copied and cleared before setState, because the next state's entry action runs
                // inside that call and a value it stored in m_nextState would otherwise be wiped.
                const int32_t next = m_machine.m_nextState;
                m_machine.m_nextState = StateNone;
                setState(next);
            }
            break;
        // The path without animation puts token and bars in their final places at once. It hides
        // no particles, since enterGoToJail shows them only with animations on.
        default: {
            m_board->teleportToken(g.getCurrentPlayerID(), kSquareJail);
            m_board->setJailBarsState(IBoardManager::JailBarsBuilt, 1);
            formatText(0xE0B52446, getPlayerName(cur));
            logText(true);
            const int32_t next = m_machine.m_nextState;
            m_machine.m_nextState = StateNone;
            setState(next);
            break;
        }
    }
}
