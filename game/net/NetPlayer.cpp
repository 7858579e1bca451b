/*
 * Carries out one seat's actions through the Player rules and mirrors them to the other devices.
 * The overrides run the Player operation and hand a matching command to NetGame::txCommand, which
 * itself sends nothing while network mode is off, so here a null check on m_netGame is enough.
 * Loading and saving append the seat's client id and name to the player's record, and that client
 * id later decides whether the seat is played elsewhere.
 */
#include "game/net/NetPlayer.h"

#include "engine/core/PxUString.h"
#include "game/net/NetGame.h"
#include "game/net/vNetFuns.h"
#include "game/rules/SaveGameFormat.h"
#include "runtime/codec/ByteCodec.h"

namespace {
std::vector<uint8_t> squarePayload(int16_t square) {
    uint8_t field[2];
    Qel::IO::StoreU16(field, static_cast<uint16_t>(square));
    return {field[0], field[1]};
}
}  // namespace

void NetPlayer::setClientId(unsigned long id, bool alsoAtSetup) {
    m_clientId = static_cast<uint32_t>(id);
    if (alsoAtSetup) m_setupClientId = static_cast<uint32_t>(id);
}

// A computer seat ignores m_netName, even if one was loaded or set, and takes the name from
// Player.
const char16_t* NetPlayer::getName() const {
    return isHuman() ? m_netName : Player::getName();
}

void NetPlayer::setName(const char16_t* name) {
    pellix::PxUString::strncpy(m_netName, name, kNetNameUnits);
}

bool NetPlayer::loadGame(char* buffer, unsigned long* offset, unsigned long version, uint8_t network) {
    // The player's part checks the whole record, the seat's part included, before it reads anything.
    if (!Player::loadGame(buffer, offset, version, network)) return false;
    return SaveGameFormat::loadSeat(buffer, offset, m_clientId, m_netName);
}

bool NetPlayer::saveGame(char* buffer, unsigned long* offset, unsigned long version, uint8_t network) {
    return Player::saveGame(buffer, offset, version, network) &&
           SaveGameFormat::saveSeat(buffer, offset, m_clientId, m_netName);
}

// Without a network game no seat is remote. The host plays the computer seats itself, so they are
// local there whatever client id they hold; other seats are remote when their client id differs
// from this device's.
bool NetPlayer::isRemote() const {
    if (m_netGame == nullptr || !m_netGame->isNetGame()) return false;
    if (m_netGame->isServer() && !isHuman()) return false;
    return m_clientId != vNetFuns::getMyNetId();
}

bool NetPlayer::payToGetOutOfJail(uint8_t force) {
    // The rule runs first, so a refused payment returns before a command is sent.
    if (!Player::payToGetOutOfJail(force)) return false;
    if (m_netGame) m_netGame->txCommand(CmdPayJailFee, m_id, {});
    return true;
}

bool NetPlayer::useGetOutOfJailFreeCard(int) {
    // The card is always chosen by the rule for -1, the same rule the replay on the other devices uses.
    if (!Player::useGetOutOfJailFreeCard(-1)) return false;
    if (m_netGame) m_netGame->txCommand(CmdUseJailCard, m_id, {});
    return true;
}

void NetPlayer::buyProperty(int16_t square) {
    // A square of -1 means the one the player stands on. It is resolved to m_position for the
    // command, so the other devices receive an actual square; the rule below still gets the
    // argument unchanged.
    if (m_netGame) m_netGame->txCommand(CmdBuyProperty, m_id, squarePayload(square == -1 ? m_position : square));
    Player::buyProperty(square);
}

int32_t NetPlayer::mortgageProperty(int16_t square) {
    if (m_netGame) m_netGame->txCommand(CmdMortgage, m_id, squarePayload(square));
    return Player::mortgageProperty(square);
}

bool NetPlayer::unmortgageProperty(int16_t square) {
    if (m_netGame) m_netGame->txCommand(CmdUnmortgage, m_id, squarePayload(square));
    return Player::unmortgageProperty(square);
}

int32_t NetPlayer::aiAskBuyProperty(int16_t square) {
    int32_t answer = Player::aiAskBuyProperty(square);
    // Only a decline is announced here; other answers go back to the caller unsent.
    if (answer == ActionDecline && m_netGame) m_netGame->txCommand(CmdPassProperty, m_id, {});
    return answer;
}

// The decision is the computer player's; the two sends make the other devices carry out the same trade.
int32_t NetPlayer::aiHandleAItoAITrades() {
    if (!m_netGame || !m_netGame->isNetGame()) return Player::aiHandleAItoAITrades();
    NetGame& g = *m_netGame;
    Player* partner = g.isPlayerValid(m_aiLastTradePartner) ? g.getPlayer(m_aiLastTradePartner) : nullptr;
    if (g.isTradeInProgress() && partner && partner != this) {
        // The partner judges the trade first. If it counters, this player must accept the
        // countered trade, otherwise control falls through to cancelTrade and nothing is sent.
        const int32_t r = partner->aiAskApproveTrade();
        if (r == ActionTradeAccepted || (r == ActionTradeCountered && aiAskApproveTrade() == ActionTradeAccepted)) {
            // The offer goes out before the acceptance, so the other devices have a trade to
            // accept. Both sides are then approved locally through the Game versions, called by
            // qualified name so that no override runs.
            g.tradeOffer();
            g.tradeAccept();
            g.Game::approveTrade(0, 1);
            g.Game::approveTrade(1, 1);
            if (g.Game::doTrade()) return ActionTradeDone;
        }
    }
    g.cancelTrade();
    return ActionNone;
}
