// A turn's frame: its start, the wait for the player on turn, and its end.

#include "game/controller/GameController.h"
#include "game/events/ScreenEvents.h"
#include "game/net/vNetFuns.h"

namespace {

// The record of ScreenEvents::kTurnChanged: the current and the next player.
int16_t* turnRecord(NetGame& g) {
    // The kTurnChanged row is int16_t[] with owner Receiver, so the pair must come from new[]:
    // freeRecord releases it with delete[]. The ids are read at the moment of the call, so both
    // callers run nextTurn() first.
    auto* record = new int16_t[2];
    record[0] = g.getCurrentPlayerID();
    record[1] = g.getNextPlayerID();
    return record;
}

}  // namespace

// Moves the game to the next player and announces it. Everything after nextTurn() describes the
// new player; only previous still refers to the old one.
void GameController::enterNextTurn() {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    // Must be read before nextTurn(); the camera test below needs to know who has just played.
    const int16_t previous = g.getCurrentPlayerID();
    g.nextTurn();
    // Fetched again because the pointer taken above belongs to the player whose turn has ended.
    cur = g.getCurrentPlayer();
    if (!g.isNetGame() && cur->isHuman()) {
        if (g.getNumberOfHumanPlayersLeft() > 1) {
            preparePassPhoneDialog(g.getCurrentPlayerID());
            m_turn.m_passDevicePlayer = g.getCurrentPlayerID();
        } else if (g.getTabletopMode()) {
            // The dice and the screens get the same side, so both face the player on turn.
            const int32_t side = cur->getScreenOrientation();
            m_board->getDiceManager()->setDiceOrientation(side);
            postToScreens(ScreenEvents::kSetTabletopSide, side);
        }
    }
    if (g.getNumberOfPlayersLeft() > 1) {
        formatText(0xC3697A76, getPlayerName(cur));
        logText(true);
    }
    // The camera moves when either the new or the previous player is human; between two computer
    // players no move is requested here.
    if (cur->isHuman() || g.getPlayer(previous)->isHuman()) m_board->lookAtCurrentPlayer(0.5f);
    performAutoSave();
    postToScreens<ScreenEvents::kTurnChanged>(turnRecord(g));
}

// Picks the state in which the player on turn goes on. A tutorial that shows ends the call before
// any setState, so the choice is left to a later call.
void GameController::workTurnStart(float) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    const bool localHuman = isLocalHuman(cur);
    if (g.areTutorialsEnabled() && cur->isHuman()) {
        bool shown = showTutorial(TutTurnStart);
        // The jail tutorial is tried only if the turn-start one did not show. With 10 unowned
        // properties the first text is chosen, with 9 the second.
        if (!shown && cur->isInJail())
            shown = showTutorial(g.numberOfPropertiesOwnedByPlayer(kNoOwner) > 9 ? TutJailManyUnowned : TutJail);
        if (shown) return;
    }
    const bool over = g.isGameOver();
    if (over) {
        setState(StateGameOver);
    } else if (localHuman) {
        // The purchase shortcut needs StateTurn14 as well as an unowned square and a pending
        // choice; a local human in another state goes to StateAwaitAction.
        if (m_machine.m_state == StateTurn14 && g.getPropertyOwner(cur->getPosition()) == kNoOwner &&
            g.doesPlayerHaveChoiceToBuyProperty()) {
            showPurchaseDialog();
            setState(StateAfterMove);
        } else {
            setState(StateAwaitAction);
        }
    } else {
        setState(StateAIAction);
    }
    // A finished game takes the bars down even if the player is still in jail.
    if (cur->isInJail() && !over) {
        m_board->setJailBarsState(IBoardManager::JailBarsBuilt, 1);
        generateAndSendParticlesShow(4);
    } else {
        m_board->setJailBarsState(IBoardManager::JailBarsDestroy, 0);
    }
}

void GameController::enterAwaitAction() {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    performAutoSave();
    // Rearms workAwaitAction, which does its camera and offer step once for each entry into this
    // state.
    m_turn.m_buyOfferShown = 0;
    if (!isLocalHuman(cur)) {
        setState(StateAIAction);
        return;
    }
    // While a card is up, workAwaitAction returns before it reaches its own dock call, so the dock
    // is brought up here.
    if (m_board->getCardBeingShown() != -1) {
        postToScreens(ScreenEvents::kShowDock, 1);
        enableDockIconsFromGameState();
    }
    if (g.areTutorialsEnabled()) {
        const int32_t money = cur->getMoney();
        // A balance of -1 gives the negative text, 0 to 100 the low-money text, and from 101 on
        // the colour groups are scanned.
        if (money < 0)
            showTutorial(TutNegativeMoney);
        else if (money <= 100)
            showTutorial(TutLowMoney);
        else
            colourGroupScan();
    }
}

void GameController::workAwaitAction(float) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    IScreenManager* ui = m_screens;
    const bool localHuman = isLocalHuman(cur);
    // The flag ends the work once the step is done; a card or dialog merely postpones it.
    if (m_turn.m_buyOfferShown || m_board->getCardBeingShown() != -1 ||
        ui->isDialogVisible(DialogKinds::DialogsAndPurchase))
        return;
    postToScreens(ScreenEvents::kShowDock, 1);
    const int16_t square = cur->getPosition();
    const bool offer = g.doesPlayerHaveChoiceToBuyProperty() && !g.isGameOver() && localHuman &&
                       g.getPropertyOwner(square) == kNoOwner && (cur->hasMovedThisTurn() || g.isDoubles());
    bool taken;
    if (offer)
        taken = g.getTabletopMode() ? m_board->lookAtCurrentToken(0.5f) : m_board->lookAtPropertyGroup(square, 0.5f);
    else
        taken = m_board->lookAtCurrentPlayer(0.5f);
    // A zero answer leaves m_buyOfferShown clear, so the next call asks the camera again; the
    // purchase dialog or rent state waits for it.
    if (!taken) return;
    postToScreens(ScreenEvents::kCameraSettled);
    postToScreens(ScreenEvents::kShowDock, 1);
    if (offer)
        showPurchaseDialog();
    else if (cur->isShowingRentDodge())
        setState(StatePayRent);
    // Set even when nothing was offered: it marks the whole step as done, not just the dialog.
    m_turn.m_buyOfferShown = 1;
    enableDockIconsFromGameState();
}

void GameController::touchAwaitAction(int, int16_t square) {
    IScreenManager* ui = m_screens;
    if (ui->isWindowScreenVisible() || ui->isDialogVisible(DialogKinds::DialogsAndPurchase)) return;
    if (isPropertySquare(square)) {
        // The selection is stored before the state change, so it is in place when StateManage
        // starts.
        m_manage.m_managePropSel = square;
        m_manage.m_keepManagePropSel = 1;
        _playSFX(SFX::SfxSelect, 0);
        setState(StateManage);
    }
}

void GameController::enterEndTurn() {
    enableDockIconsFromGameState();
}

void GameController::workEndTurn(float) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    if (g.isGameOver()) {
        setState(StateGameOver);
        return;
    }
    if (cur->isBankrupt()) {
        NetPlayer* np = static_cast<NetPlayer*>(cur);
        // In a bankruptcy the turn is ended by the machine whose net id the player carries, or by
        // the server for a computer player. The others only change state.
        if (np->getClientId(false) == vNetFuns::getMyNetId() || (!cur->isHuman() && g.isServer())) g.endTurn();
        setState(StateBankrupt);
        return;
    }
    // The rules' turn is ended only in StateEndTurn; in another state this method just chooses
    // what follows.
    if (m_machine.m_state == StateEndTurn) g.endTurn();
    NetPlayer* next = g.getNextNetPlayer();
    // The next player is on this machine and was managing under the override. Managing continues
    // without passing through StateNextTurn, so the turn change, autosave and kTurnChanged of
    // enterNextTurn are done here; entering that state as well would advance the turn twice.
    if (next->getClientId(false) == vNetFuns::getMyNetId() && g.isNetGame() &&
        m_machine.m_networkOverrideState == StateOverrideManage) {
        setNetworkOverrideState(StateOverrideEndKeepCamera, StateManage);
        g.nextTurn();
        performAutoSave();
        postToScreens<ScreenEvents::kTurnChanged>(turnRecord(g));
        m_manage.m_keepManagePropSel = 1;
        setState(StateManage);
    } else {
        setState(StateNextTurn);
    }
}

// Looks for the first colour group on the board in which the current player owns all squares but
// one and another player owns that one. A group of 3 with 2 mine and 1 other matches; with 2 mine
// and 1 unowned, others stays 0 and it does not.
void GameController::colourGroupScan() {
    const int16_t me = m_game.getCurrentPlayerID();
    int16_t group = 0, total = 0, mine = 0, others = 0, otherSquare = -1;
    auto found = [&] { return group >= 1 && others == 1 && mine == total - 1; };
    for (int16_t s = 0; s < kNumSquares; ++s) {
        const int16_t g = m_game.getPropertyGroupID(s);
        if (g < 1 || g > 8) continue;
        // A group is judged when the first square of the next one turns up, so its squares must
        // not be interrupted by those of another group from 1 to 8. Breaking before the reset
        // keeps group and otherSquare for the record below.
        if (g != group) {
            if (found()) break;
            group = g;
            total = mine = others = 0;
            otherSquare = -1;
        }
        ++total;
        // An unowned square raises total alone: with 1 mine, 1 other and 1 unowned, mine is 1 but
        // total - 1 is 2, so the test fails.
        const int16_t owner = m_game.getPropertyOwner(s);
        if (owner == me) {
            ++mine;
        } else if (owner >= 0) {
            ++others;
            otherSquare = s;
        }
    }
    // The group that ends the board is tested too, so that its last square counts like any other.
    if (!found()) return;
    auto* focus = new TutorialGroupFocus();
    focus->m_iSquare = otherSquare;
    focus->m_iGroup = group;
    // The tutorial hands the record back with its focus page and frees it with its close.
    if (!showTutorial(TutGroupOneMissing, ControllerEvents::word<ControllerEvents::kEventTutorialGroupClosed>(focus)))
        delete focus;
}
