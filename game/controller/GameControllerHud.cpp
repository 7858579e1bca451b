// The head-up display: the roll button, the dock's buttons as the game state allows them, the players' boxes and
// money, the card shown, the trade indicators, the particles, the heat map, the store's text and the jail icons.

#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "game/net/INetMgr.h"

using controller_detail::tableText;

bool GameController::canShowRollButton() {
    Player* p = m_game.getCurrentPlayer();
    // The application is active: the application tells the controller of each change of focus, and the controller
    // keeps it in its flags (this library does not reach the application's own module).
    const bool active = !(m_machine.m_flags & FlagAppSuspended);
    // Not while a screen shows or hides itself: the screens swallow the touches meanwhile, so the prompt would
    // offer a throw that a finger on the dice could not start.
    return active && !m_board->isAnimating() && !m_screens->isDialogVisible(DialogKinds::DialogsAndPurchase) &&
           !m_screens->isAnyViewAnimating() && m_board->canDiceRoll(DiceRollKind::ArmedAtRest) &&
           m_machine.m_state == StateAwaitAction && isLocalHuman(p) &&
           (!m_game.areTutorialsEnabled() || m_tutorial.m_lastTutorial != TutTurnStart ||
            !m_screens->isTutorialVisible());
}

void GameController::generateAndSendShowRollButton() {
    // Without a primary camera there is no screen point to put the button at. The record's position stays zero:
    // the HUD puts the prompt at a fixed point of its own and reads none, and the projection to device
    // coordinates (UIManager::worldToNDCCoordinates) is the screens', which the controller reaches by its queue only.
    if (!m_scene || !m_scene->getPrimaryCamera()) return;
    postToScreens<ScreenEvents::kShowRollButton>(new EventHudShowRollButton());
}

void GameController::generateAndSendSetRollButtonPosition(uint8_t animate) {
    if (!m_scene || !m_scene->getPrimaryCamera()) return;
    auto* record = new EventHudSetRollButtonPosition();
    record->m_bAnimate = animate;
    postToScreens<ScreenEvents::kSetRollButtonPosition>(record);
}

void GameController::generateAndSendEventSetDockIcons(uint32_t mask) {
    ++m_hud.m_pendingDockIconUpdates;
    postToScreens(ScreenEvents::kSetDockIcons, static_cast<intptr_t>(mask));
}

void GameController::enableDockIconsFromGameState() {
    namespace D = DockButtons;
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    int16_t managed = g.getCurrentPlayerID();
    if (m_machine.m_state == StateManage && m_machine.m_lastState == StateAuction)
        managed = m_auction.m_activeAuctionPlayer;
    else if (m_machine.m_state == StateManage || m_machine.m_networkOverrideState == StateOverrideManage)
        managed = m_manage.m_activeManagePlayer;
    else if (m_machine.m_state == StateAuction)
        managed = m_auction.m_activeAuctionPlayer;
    uint32_t mask = D::bit(D::EventLog);
    bool roll = false;

    if (m_machine.m_state == StateAuction && managed != -1 && isLocalHuman(g.getPlayer(managed)))
        mask |= D::bit(D::Manage);
    if (isLocalHuman(cur)) {
        const bool jailUsedUp = cur->isInJail() && cur->atMaxTurnsInJail();
        if (m_machine.m_state == StateRollDice) {
            roll = true;
            mask |= D::bit(D::Roll);
        } else if (m_machine.m_state == StateHighlightProperty) {
            mask |= D::bit(D::Back);
        } else if (m_machine.m_state == StateMoveToken || m_machine.m_state == StateAuction) {
        } else if (m_machine.m_state == StateAwaitAction && g.doesPlayerHaveChoiceToBuyProperty()) {
            generateAndSendEventSetDockIcons(0);
            return;
        } else {
            if (cur->hasMovedThisTurn() && !jailUsedUp) {
                if (cur->isBankrupt())
                    mask |= (D::bit(D::Autosell) | D::bit(D::EndTurnQuestion));
                else
                    mask |= g.getTabletopMode() ? (D::bit(D::EndTurn) | D::bit(D::Resign)) : D::bit(D::EndTurn);
            } else {
                if (g.getTabletopMode()) mask |= D::bit(D::Resign);
                const bool mayRoll = !(jailUsedUp && cur->hasMovedThisTurn()) && !cur->isBankrupt() &&
                                     m_machine.m_state != StateManage && m_machine.m_state != StateGameOver &&
                                     m_machine.m_state != StateStartNewGame;
                if (mayRoll) {
                    roll = true;
                    mask |= D::bit(D::Roll);
                    if (!cur->isInJail() && cur->isCheatAvailable(Player::CheatRoll)) mask |= D::bit(D::ChooseSquare);
                } else if (cur->isBankrupt() ||
                           (jailUsedUp && cur->hasMovedThisTurn() && !cur->hasGetOutOfJailFreeCard() &&
                            cur->getMoney() < g.getJailCost())) {
                    mask |= (D::bit(D::Autosell) | D::bit(D::EndTurnQuestion));
                    mask &= ~D::bit(D::Resign);
                }
                if (cur->isInJail() && cur->hasGetOutOfJailFreeCard() && roll) mask |= D::bit(D::UseJailCard);
                if (cur->isInJail()) mask |= D::bit(D::PayBail);
            }
            if (m_machine.m_state != StateTrade && m_machine.m_state != StateAuction)
                mask |= D::bit(D::Trade) | D::bit(D::Manage);
        }
    }
    const bool curRemote = static_cast<NetPlayer*>(cur)->isRemote();
    if ((curRemote || (g.isNetGame() && !cur->isHuman())) && m_machine.m_state != StateAuction)
        mask |= D::bit(D::Manage);
    if (m_machine.m_state == StateManage || m_machine.m_networkOverrideState == StateOverrideManage) {
        mask =
            D::bit(D::Back) | ((m_machine.m_flags & FlagManageHidden) ? D::bit(D::ShowManage) : D::bit(D::HideManage));
        // Managing begun in another's turn goes on into the person's own: his dock offers no throw until he goes
        // back, and the dice and the roll prompt must not either while the build screen lies over the board.
        roll = false;
    }
    mask |= D::bit(D::Pause);
    // A network game over the local network offers chat, and its host the removal of a player on another
    // device; other games, and games over Bluetooth, offer neither.
    if (g.isNetGame() && m_net.m_netMgr && m_net.m_netMgr->getConnectionType() == ConnectionTypeWiFi) {
        mask |= D::bit(D::Chat);
        if (g.isServer() && managed >= 0 && managed < kMaxPlayers && g.getNetPlayer(managed)->isRemote())
            mask |= D::bit(D::Boot);
    } else {
        mask &= ~D::bit(D::Chat);
    }

    // Whole-state overrides, the first that applies.
    switch (m_machine.m_state) {
        case StateLookAtGroup:
        case StateAfterMove:
        case StateGoToJail:
        case StateEndTurn:
        case StateEndTurnCheck:
        case StateNextTurn:
        case StateStartNewGame:
        case StateBankrupt:
        case StateRollDice:
        case StateShowCard:
        case StateMoveToken:
        case StateTrade:
        case StateGameOver:
            if (m_machine.m_state == StateTrade && g.getTabletopMode() && m_trade.m_tradeState == 6) {
                mask = D::bit(D::Back);
                roll = false;
            } else {
                mask = 0;
            }
            break;
        default:
            if (m_machine.m_state == StateTutorialWait && lastTutorialHidesDock())
                mask = 0;
            else if (g.getNumberOfPlayersLeft() <= 1)
                mask = D::bit(D::EventLog);
            break;
    }
    if (m_screens->isDialogVisible(DialogKinds::DialogsAndPurchase)) {
        roll = false;
        mask &= ~D::bit(D::Roll);
    }
    if ((mask & D::bit(D::EndTurn)) && s_endTurnTimer == 0) s_endTurnTimer = kEndTurnSeconds;
    generateAndSendEventSetDockIcons(mask);
    m_board->setDiceCanRoll(roll || m_machine.m_state == StateRollDice);
}

void GameController::generateAndSendEventSetPlayers() {
    auto* record = new EventSetPlayers();
    record->m_iCount = m_game.getNumberOfPlayers();
    for (int16_t i = 0; i < kMaxPlayers; ++i) {
        record->m_aTokens[i] = static_cast<int32_t>(m_game.getPlayer(i)->getPieceID());
        record->m_aOrientations[i] = m_game.getPlayer(i)->getScreenOrientation();
    }
    postToScreens<ScreenEvents::kSetPlayers>(record);
}

void GameController::generateAndSendEventSetPlayerMoney(long player) {
    auto* record = new EventSetPlayerMoney();
    record->m_iPlayer = static_cast<int32_t>(player);
    record->m_iMoney = m_game.getPlayer(static_cast<int16_t>(player))->getMoney();
    postToScreens<ScreenEvents::kSetPlayerMoney>(record);
}

void GameController::generateAndSendShowCard(long card) {
    const long perDeck = m_game.getCardsPerDeck();
    if (perDeck <= 0 || card < 0) return;
    const unsigned long deck = card >= perDeck ? 1 : 0;
    const unsigned long k = static_cast<unsigned long>(card % perDeck);
    auto* record = new CardShowData();
    record->m_pDeckTitle = m_utils->getNSString(m_game.getStringForDeck(deck, 0));
    record->m_pCardText = m_utils->getNSString(m_game.getStringForCard(deck, k));
    noteShownEntry(static_cast<uint32_t>(m_game.getStringForDeck(deck, 0)));
    noteShownEntry(static_cast<uint32_t>(m_game.getStringForCard(deck, k)));
    record->m_iImage = static_cast<int32_t>(m_game.getImageForCard(deck, k));
    postToScreens<ScreenEvents::kShowCard>(record);
}

void GameController::generateAndSendShowTradeIndicatorIcons(bool on) {
    for (int16_t side = 0; side < 2; ++side)
        postToScreens(on ? ScreenEvents::kShowTradeIcon : ScreenEvents::kHideTradeIcon, m_game.getTradePlayerID(side));
}

void GameController::generateAndSendParticlesShow(unsigned long effect) {
    postToScreens(ScreenEvents::kParticlesShow, static_cast<intptr_t>(effect));
}

void GameController::generateAndSendParticlesHide() {
    postToScreens(ScreenEvents::kParticlesHide);
}

void GameController::generateAndSendShowHeatmap() {
    formatText(0x92B78F07, getPlayerName(m_game.getCurrentPlayer()));
    auto* record = new HeatMapData();
    if (const DiceStats* stats = m_game.getCurrentDiceStats()) record->m_diceStats = *stats;
    record->m_iHideScreen = -1;
    record->m_iEvent = static_cast<int32_t>(ScreenEvents::kHeatMapClosed);
    record->m_pHandler = m_screens->getEventQueue();
    // The record keeps its own copy: m_text is rewritten by the next message while the heat map still shows.
    record->setText(m_texts.m_text);
    postToScreens<ScreenEvents::kShowHeatMap>(record);
}

void GameController::generateAndSendShowMoregames() {
    formatText(0x92B78F07, getPlayerName(m_game.getCurrentPlayer()));
    postToScreens<ScreenEvents::kShowMoregames>(m_texts.m_text);
}

void GameController::updateAllPlayersHUDJailStatus() {
    // All four slots, whatever the number of players: the boxes of unused seats are cleared too.
    for (int16_t i = 0; i < kMaxPlayers; ++i)
        postToScreens(m_game.getPlayer(i)->isInJail() ? ScreenEvents::kSetJailIcon : ScreenEvents::kClearJailIcon, i);
}
