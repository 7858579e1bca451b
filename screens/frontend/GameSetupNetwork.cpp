// The set-up screen as a network seat list: joins, readiness, token requests, devices that go away or are
// removed, the room question, the host's start and the client's, and the host's synchronisation of the record.
// What a peer sends is bounded before it is used: a name ends within its 16 units, a token list is never longer
// than the data that came with it, and a token request moves only the seat bound to the connection it came on.

#include <cstring>

#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/net/vNetFuns.h"
#include "runtime/trace/Log.h"
#include "screens/PopupList.h"
#include "screens/frontend/GameSetup.h"
#include "services/content/ContentManager.h"

namespace {

// A human seat no device plays yet; the host's own seat is never free.
bool FreeSeat(const GameSetupData& d, int s) {
    const PlayerSelectData& p = d.m_aPlayers[s];
    return p.m_bActive && p.m_bHuman && p.m_uiClientId == 0 && !p.m_bEliminated && s != int(d.m_Wireless.m_cMySlot);
}

// The seat a peer on the connection plays: a seat with a device of its own. The connection alone does not tell:
// connection 0 is both this device's own seats (the host's, the computer players') and the one Bluetooth peer.
bool PeerSeatOn(const PlayerSelectData& p, uint32_t connection) {
    return p.m_uiConnection == connection && p.m_uiClientId != 0 && p.m_uiClientId != vNetFuns::getMyNetId();
}

bool ListHas(const PlayerSelectData& p, uint32_t token) {
    for (uint32_t i = 0; p.m_pTokens && i < p.m_uiTokenCount; ++i)
        if (p.m_pTokens[i] == token) return true;
    return false;
}

}  // namespace

void GameSetup::setOwnTokenList(int seat, bool classicOnly) {
    PlayerSelectData& p = setup().m_aPlayers[seat];
    delete[] p.m_pTokens;
    p.m_pTokens = nullptr;
    p.m_uiTokenCount = 0;
    if (classicOnly) {
        p.m_pTokens = new uint32_t[kClassicTokens];
        std::memcpy(p.m_pTokens, kClassicTokenTable, sizeof kClassicTokenTable);
        p.m_uiTokenCount = kClassicTokens;
        return;
    }
    unsigned long count = 0;
    const uint32_t* owned = nullptr;
    if (ContentManager* content = ContentManager::getInstance()) content->getTokensAsArray(count, owned);
    if (!owned || count == 0) return;
    p.m_pTokens = new uint32_t[count];
    std::memcpy(p.m_pTokens, owned, count * sizeof(uint32_t));
    p.m_uiTokenCount = uint32_t(count);
}

void GameSetup::checkForMaxNetVersion() {
    GameSetupData& d = setup();
    int32_t lowest = 5;
    if (d.m_Wireless.m_bNetworked)
        for (const PlayerSelectData& p : d.m_aPlayers)
            if (p.m_bActive && p.m_bHuman && p.m_uiClientId != 0 && int32_t(p.m_uiNetVersion) < lowest)
                lowest = int32_t(p.m_uiNetVersion);
    d.m_Wireless.m_iNetVersion = lowest;
}

void GameSetup::clientJoinAttempt(const GameSetupClientJoin& join) {
    GameSetupData& d = setup();
    const GameSetupWirelessData& w = d.m_Wireless;
    int seat = -1;
    if (w.m_bContinue) {
        for (int s = 0; s < 4 && seat < 0; ++s)
            if (FreeSeat(d, s) && d.m_aPlayers[s].m_uiSavedClientId == join.m_uiClientId) seat = s;
    } else if (w.m_iConnectionType == 1) {
        seat = 1;
    }
    for (int s = 0; s < 4 && seat < 0; ++s)
        if (FreeSeat(d, s)) seat = s;
    if (seat < 0) {
        Qel::Log::Note("game set-up: no seat for the device joining on connection %u", join.m_uiConnection);
        if (m_gameController)
            m_gameController->enqueueEvent(ControllerEvents::kEventClientJoinRefused, intptr_t(join.m_uiConnection));
        return;
    }
    PlayerSelectData& p = d.m_aPlayers[seat];
    // Bluetooth's seat 2 is the joining player's, whatever it held.
    p.m_bActive = 1;
    p.m_bHuman = 1;
    p.m_uiClientId = join.m_uiClientId;
    p.m_uiConnection = join.m_uiConnection;
    p.m_bReady = 0;
    // The peer's name ends within the record, terminated even when it sent all 16 units.
    std::memset(p.m_aName, 0, sizeof p.m_aName);
    for (int i = 0; i < PlayerSelectData::kNameUnits - 1 && join.m_aName[i]; ++i) p.m_aName[i] = join.m_aName[i];
    p.m_uiNetVersion = join.m_uiNetVersion;
    if (join.m_uiNetVersion > 4) {
        delete[] p.m_pTokens;
        p.m_pTokens = nullptr;
        p.m_uiTokenCount = 0;
        // The count is the peer's claim: without the list behind it there is none.
        const uint32_t count = join.m_pTokens ? join.m_uiTokenCount : 0;
        if (count > 0) {
            p.m_pTokens = new uint32_t[count];
            std::memcpy(p.m_pTokens, join.m_pTokens, count * sizeof(uint32_t));
            p.m_uiTokenCount = count;
        }
        if (!ListHas(p, uint32_t(p.m_iTokenActual))) _advanceTokenForPlayer(seat);
    } else {
        // The controller's setPlayersTokenListToOriginalTokens does the same, but the screens link no controller
        // code: the seat takes the same eight classic tokens from the screen's own table.
        setOwnTokenList(seat, true);
        if (!ContentManager::isTokenInOriginalZeriradPack(uint32_t(p.m_iTokenActual))) {
            _advanceTokenForPlayer(seat);
            // A classic seat plays its classic token.
            if (ContentManager::isTokenInOriginalZeriradPack(uint32_t(p.m_iTokenZerirad)))
                setTokenId(uint32_t(p.m_iTokenZerirad), seat);
        }
    }
    checkForMaxNetVersion();
    if (d.m_Wireless.m_iNetVersion <= 2) {
        d.m_Rules.m_bCheats = 0;
        if (m_cheatsPopup) m_cheatsPopup->hideImmediately();
        if (d.m_Rules.m_iFreeParking == -2) d.m_Rules.m_iFreeParking = -1;
    }
    setupScreenFromGameSetupData(true);
    if (m_gameController) {
        m_gameController->enqueueEvent(ControllerEvents::kEventClientJoinAccepted, intptr_t(join.m_uiConnection));
        ControllerEvents::post<ControllerEvents::kEventSendLobbyUpdate>(*m_gameController, &d);
        m_gameController->enqueueEvent(ControllerEvents::kEventHouseRulesSendRequest, 0);
    }
}

bool GameSetup::doesRoomExistForClient(uint32_t version) {
    const GameSetupData& d = setup();
    bool room = false;
    for (int s = 0; s < 4; ++s) room = room || FreeSeat(d, s);
    if (room && version <= 2 && d.m_Wireless.m_bContinue && (d.m_Rules.m_bCheats || d.m_Rules.m_iFreeParking == -2))
        room = false;
    return room;
}

void GameSetup::clientReadiness(const GameSetupClientReadiness& readiness) {
    if (m_bGameStarting) return;
    GameSetupData& d = setup();
    // Only a peer's own seat: a report naming connection 0 must not ready the host's seat.
    for (PlayerSelectData& p : d.m_aPlayers)
        if (PeerSeatOn(p, readiness.m_uiConnection)) p.m_bReady = readiness.m_bReady ? 1 : 0;
    setupScreenFromGameSetupData(true);
    checkSendSyncData();
    if (readiness.m_bReady) checkGameStart();
}

void GameSetup::clientTokenChange(uint32_t connection) {
    if (m_bGameStarting) return;
    GameSetupData& d = setup();
    for (int s = 0; s < 4; ++s) {
        PlayerSelectData& p = d.m_aPlayers[s];
        if (!PeerSeatOn(p, connection)) continue;
        if (p.m_bReady) return;
        _advanceTokenForPlayer(s);
        break;
    }
    checkSendSyncData();
}

void GameSetup::_adjustTokensFromPlayerLeaving(int seat) {
    GameSetupData& d = setup();
    PlayerSelectData& p = d.m_aPlayers[seat];
    for (int s = 0; s < 4; ++s) {
        const PlayerSelectData& o = d.m_aPlayers[s];
        if (s != seat && o.m_bActive && o.m_uiNetVersion > 4 && ListHas(o, uint32_t(p.m_iTokenActual))) return;
    }
    p.m_iTokenActual = p.m_iToken;
}

void GameSetup::clientDropped(uint32_t clientId) {
    // The id comes with a packet: this device's own id never frees its own seat.
    if (m_bGameStarting || clientId == 0 || clientId == vNetFuns::getMyNetId()) return;
    GameSetupData& d = setup();
    for (int s = 0; s < 4; ++s) {
        PlayerSelectData& p = d.m_aPlayers[s];
        if (p.m_uiClientId != clientId) continue;
        p.m_uiClientId = 0;
        p.m_uiConnection = 0;
        p.m_bReady = 0;
        p.m_uiNetVersion = 5;
        setOwnTokenList(s, false);
        _adjustTokensFromPlayerLeaving(s);
        checkForMaxNetVersion();
        setupScreenFromGameSetupData(true);
        checkSendSyncData();
        return;
    }
}

void GameSetup::clientBooted(uint32_t connection) {
    GameSetupData& d = setup();
    for (int s = 0; s < 4; ++s) {
        PlayerSelectData& p = d.m_aPlayers[s];
        if (!PeerSeatOn(p, connection)) continue;
        p.m_bHuman = 0;
        p.m_uiClientId = 0;
        p.m_uiConnection = 0;
        p.m_bReady = 0;
        p.m_uiNetVersion = 5;
        setOwnTokenList(s, false);
        _adjustTokensFromPlayerLeaving(s);
        checkForMaxNetVersion();
        setupScreenFromGameSetupData(true);
        checkSendSyncData();
        return;
    }
}

void GameSetup::checkSendSyncData() {
    GameSetupData& d = setup();
    if (d.m_Wireless.m_bNetworked && d.m_Wireless.m_bHost && m_gameController)
        ControllerEvents::post<ControllerEvents::kEventSendLobbyUpdate>(*m_gameController, &d);
}

void GameSetup::checkGameStart() {
    GameSetupData& d = setup();
    if (!d.m_Wireless.m_bNetworked || !d.m_Wireless.m_bHost) return;
    int active = 0;
    bool allReady = true;
    for (int s = 0; s < 4; ++s) {
        const PlayerSelectData& p = d.m_aPlayers[s];
        if (!p.m_bActive) continue;
        ++active;
        if (!p.m_bHuman) continue;
        // A human seat still waiting for a device is not ready; the host's own seat is this device's.
        const bool seated = p.m_uiClientId != 0 || p.m_bEliminated || s == int(d.m_Wireless.m_cMySlot);
        if (!p.m_bReady || !seated) allReady = false;
    }
    if (active < 2) allReady = false;
    if (!allReady) return;
    setStartingPlayer();
    m_bGameStarting = 1;
    m_pendingEvent = ScreenEvents::kStartGame;
    if (m_uiManager) ScreenEvents::post<ScreenEvents::kStartGame>(*m_uiManager, &d);
}

void GameSetup::readyAsClient() {
    m_pendingEvent = ScreenEvents::kClientSetupLeft;
    if (m_uiManager) ScreenEvents::post<ScreenEvents::kStartGame>(*m_uiManager, &setup());
}
