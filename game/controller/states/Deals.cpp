// The deals between the players and with the bank: trades, auctions and the manage screen.

#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"

using controller_detail::tableText;

// Opens a trade in one of two ways. A human whose turn it is builds an offer, so the partner is
// looked for here; for a computer the offer already exists, and both sides are read from the
// rules.
void GameController::enterTrade() {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    m_trade.m_tradeAnswering = 0;
    setTradeState(6);
    if (cur->isHuman()) {
        m_trade.m_tradeByHuman = 1;
        m_trade.m_tradeFirstPlayer = g.getCurrentPlayerID();
        m_trade.m_tradeOpponent = m_trade.m_tradeFirstPlayer;
        // Takes the next player in turn order who is still in the game. With 4 players and player
        // 2 trading, it tries 3, 0 and 1. The last step comes back to player 2 and is skipped, so
        // without a candidate the opponent stays the player himself.
        for (int k = 1; k <= g.getNumberOfPlayers(); ++k) {
            const int16_t p = static_cast<int16_t>((m_trade.m_tradeFirstPlayer + k) % g.getNumberOfPlayers());
            if (p != m_trade.m_tradeFirstPlayer && !g.getPlayer(p)->isEliminatedFromGame()) {
                m_trade.m_tradeOpponent = p;
                break;
            }
        }
        // With two players left there is no partner to choose, so the trade starts at once and
        // state 3 replaces the 6 set above.
        if (g.getNumberOfPlayersLeft() <= 2) {
            g.initTrade(m_trade.m_tradeFirstPlayer, m_trade.m_tradeOpponent);
            setTradeState(3);
        }
        initTradeUI(1);
    } else {
        m_trade.m_tradeByHuman = 0;
        m_trade.m_tradeFirstPlayer = g.getTradePlayerID(0);
        m_trade.m_tradeOpponent = g.getTradePlayerID(1);
        Player* first = g.getPlayer(m_trade.m_tradeFirstPlayer);
        Player* second = g.getPlayer(m_trade.m_tradeOpponent);
        // Set only when a computer's offer has to be answered by a human.
        if (!first->isHuman() && second->isHuman()) m_trade.m_tradeAnswering = 1;
        // With several humans left, the device is to go to the side of the trade whose turn it is
        // not.
        if (g.getNumberOfHumanPlayersLeft() > 1)
            preparePassPhoneDialog(m_trade.m_tradeFirstPlayer == g.getCurrentPlayerID() ? m_trade.m_tradeOpponent
                                                                                        : m_trade.m_tradeFirstPlayer);
        setTradeState(3);
        initTradeUI(0);
    }
}

void GameController::workTrade(float dt) {
    updateTrade(dt);
}

void GameController::enterTradeMessage() {
    NetGame& g = m_game;
    // Both names come from the rules' trade, so its two player ids must still be there when this
    // state is entered.
    formatText(0xE1A8821A, tableText(m_texts.m_strings, playerNameId(g.getPlayer(g.getTradePlayerID(0)))),
               tableText(m_texts.m_strings, playerNameId(g.getPlayer(g.getTradePlayerID(1)))));
    // The trade has its line in the log already, from the moment it was carried out.
    announceTextOnly();
}

void GameController::enterManage() {
    NetGame& g = m_game;
    postToScreens(ScreenEvents::kManageShow);
    // During an auction the active bidder manages, not the player whose turn it is; -1 means no
    // auction player is set.
    m_manage.m_activeManagePlayer =
        m_auction.m_activeAuctionPlayer != -1 ? m_auction.m_activeAuctionPlayer : g.getCurrentPlayerID();
    // Has to run before m_managePropSel is read for the group to back up.
    openManageAtFirstSquare();
    m_board->backUpBuildings(g.getPropertyGroupID(m_manage.m_managePropSel), false);
    g.initBuilding(m_manage.m_activeManagePlayer);
    enableDockIconsFromGameState();
    postToScreens(ScreenEvents::kBuildCamera);
    setupManageTutorial();
}

void GameController::touchManage(int id, int16_t square) {
    onTouchManage(id, square);
}

void GameController::enterAuction() {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    // Checked first, so nothing of the auction is set up when auctions are off.
    if (g.getAuctionSetting() == AuctionOff) {
        setState(StateAwaitAction);
        return;
    }
    startAuction();
    setAuctionState(0);
    if (m_utils->isNetworkOverriding()) setNetworkOverrideState(StateOverrideEnd, StateNone);
    formatText(0xDF051D1D, getPlayerName(cur),
               tableText(m_texts.m_strings, g.getPropertyName(static_cast<uint16_t>(cur->getPosition()))));
    logText(false);
    // The property on sale is the square the current player stands on.
    g.initAuction(cur->getPosition());
    handleEvent(ControllerEvents::kEventAuctionStep, 0);
    refreshAuctionUI();
}

void GameController::workAuction(float dt) {
    updateAuction(dt);
}

// Returns to an auction already under way: neither startAuction nor initAuction is called, so
// leader, round and property are kept. m_state is set directly, as enterAuction would begin a new
// one.
void GameController::enterAuctionSub() {
    m_auction.m_auctionResumed = 1;
    m_machine.m_state = StateAuction;
    handleEvent(ControllerEvents::kEventAuctionStep, 0);
    setAuctionState(0);
}

void GameController::enterAuctionNext() {
    NetGame& g = m_game;
    startAuction();
    // The property comes from the rules' search, not from the current player's square as in
    // enterAuction; setting m_state directly below keeps enterAuction from replacing it.
    g.initAuction(g.findNextPropertyForAuction(0));
    m_machine.m_state = StateAuction;
    refreshAuctionUI();
    handleEvent(ControllerEvents::kEventAuctionStep, 0);
    setAuctionState(0);
    enableDockIconsFromGameState();
}

// Resets the shared auction fields, with -1 for no leader, round or viewer yet. Callers run it
// before initAuction.
void GameController::startAuction() {
    NetGame& g = m_game;
    m_auction.m_activeAuctionPlayer = g.getCurrentPlayerID();
    m_auction.m_auctionLeader = -1;
    m_auction.m_auctionRound = -1;
    m_auction.m_auctionPassFlag = 0;
    m_auction.m_auctionViewer = -1;
    const int16_t n = g.getNumberOfPlayers();
    for (int16_t k = 0; k < n; ++k) {
        // Looks for a human backwards from the current player: with 4 players and player 1
        // current, the order is 1, 0, 3, 2. Adding n keeps the index from going negative: (1 - 2)
        // % 4 is -1, which becomes 3. With no human in the game the viewer stays -1.
        const int16_t p = static_cast<int16_t>(((g.getCurrentPlayerID() - k) % n + n) % n);
        if (g.getPlayer(p)->isHuman()) {
            m_auction.m_auctionViewer = p;
            break;
        }
    }
}
