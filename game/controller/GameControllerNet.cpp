// The controller's side of network play: the per-frame receive step and its packet handlers, the join and
// reconnect dialogue, choosing the network manager, hosting and joining, removing a player and losing the host,
// and the answers to the network menus, the lobby and the connection events.
//
// A host trusts its clients with nothing it can check itself: system commands that only a host sends
// (a player joined, left or was removed) are ignored when a client sends them, a relayed chat line carries the
// sender of the connection it came on, a rejoin returns only a seat that a device took (client id not 0), and
// an auction is handed over only into an auction state.

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/PxUString.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/net/ChatPacket.h"
#include "game/net/GameStatePacket.h"
#include "game/net/HouseRulesPacket.h"
#include "game/net/LobbyPacket.h"
#include "game/net/SystemPacket.h"
#include "game/net/vBluetoothMgr.h"
#include "game/net/vNetworkMgr.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace {

constexpr uint32_t kHostAnswerKind = 0xFFFFFFFFu;
// The set-up of a hosted game, and the override of a remote player's turn that a joining device ends.
constexpr int32_t kStateNetSetup = 11;
constexpr int32_t kOverrideWaitRemote = 49;
constexpr uint32_t kOldestUsable = 1;

bool isSetupState(int32_t s) {
    return s == StateNetLobby || s == kStateNetSetup;
}

void putName(Qel::IO::ByteWriter& out, const char16_t* name, int units) {
    bool ended = false;
    for (int i = 0; i < units; ++i) {
        const char16_t u = (!ended && name) ? name[i] : 0;
        if (u == 0) ended = true;
        out.u16(u);
    }
}

// A system packet with this payload.
std::unique_ptr<SystemPacket> systemPacket(SystemNetCmd cmd, const std::vector<uint8_t>& payload) {
    auto p = std::make_unique<SystemPacket>(cmd);
    p->initPayload(static_cast<short>(payload.size()));
    if (!payload.empty()) std::memcpy(p->getData(), payload.data(), payload.size());
    return p;
}

std::unique_ptr<SystemPacket> versionPacket(uint32_t kind) {
    std::vector<uint8_t> b;
    Qel::IO::ByteWriter out(b);
    out.u32(kind);
    out.u32(kOldestUsable);
    out.u32(kNetProtocolVersion);
    return systemPacket(SysVersion, b);
}

std::unique_ptr<SystemPacket> namePacket(SystemNetCmd cmd, const char16_t* name) {
    std::vector<uint8_t> b;
    Qel::IO::ByteWriter out(b);
    putName(out, name, SystemPacket::kNameUnits);
    return systemPacket(cmd, b);
}

std::unique_ptr<SystemPacket> valuePacket(SystemNetCmd cmd, uint32_t value) {
    std::vector<uint8_t> b;
    Qel::IO::ByteWriter(b).u32(value);
    return systemPacket(cmd, b);
}

// A manager is asked for its own kind: another that reports the same connection type (a stand-in) is no
// Wi-Fi or Bluetooth manager, and taking it for one would call into an object it is not.
vNetworkMgr* wifi(INetMgr* m) {
    return (m && m->getConnectionType() == ConnectionTypeWiFi) ? dynamic_cast<vNetworkMgr*>(m) : nullptr;
}
vBluetoothMgr* bluetooth(INetMgr* m) {
    return (m && m->getConnectionType() == ConnectionTypeBluetooth) ? dynamic_cast<vBluetoothMgr*>(m) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// The manager and the two roles

void GameController::setNetworkManagerForConnectionType(int32_t type) {
    if (m_net.m_netMgr && m_net.m_netMgr->getConnectionType() == type) return;
    if (type == ConnectionTypeWiFi) {
        adoptNetworkManager(new vNetworkMgr(&GameController::netBrowserCB, this));
    } else if (type == ConnectionTypeBluetooth) {
        auto* bt = new vBluetoothMgr();
        adoptNetworkManager(bt);
        bt->setConnectionEstablishedCB(&GameController::bluetoothConnectionEstablishedCB, this);
        bt->setConnectionRequestCB(&GameController::bluetoothConnectionRequestCB, this);
        bt->setErrorCB(&GameController::bluetoothErrorCB, this);
    }
}

void GameController::adoptNetworkManager(INetMgr* manager) {
    if (m_net.m_netMgr != manager) delete m_net.m_netMgr;
    m_net.m_netMgr = manager;
    m_game.setNetManager(manager);
}

void GameController::leaveNetworkPlay() {
    if (vNetworkMgr* w = wifi(m_net.m_netMgr)) w->stopNetBrowser();
    if (vBluetoothMgr* b = bluetooth(m_net.m_netMgr)) b->setAvailability(false);
    stopClient();
    stopServer();
    adoptNetworkManager(nullptr);
}

bool GameController::startServer(unsigned long ruleSetId) {
    m_net.m_btRestartServerTimer = 0;
    if (!m_net.m_netMgr) {
        Qel::Log::Error("network: no manager to host with");
        return false;
    }
    if (vNetworkMgr* w = wifi(m_net.m_netMgr)) {
        w->stopNetBrowser();
        int port = 0;
        if (w->createServer(port, s_options.m_aName, ruleSetId) != 0) return false;
    } else if (vBluetoothMgr* b = bluetooth(m_net.m_netMgr)) {
        if (b->startServer(ruleSetId) != 0) return false;
    } else {
        return false;
    }
    m_game.setServer(true);
    return true;
}

bool GameController::stopServer() {
    m_net.m_btKillServerTimer = 0;
    m_game.setServer(false);
    m_game.setNetGame(false);
    if (m_net.m_netMgr) m_net.m_netMgr->killServer();
    return true;
}

bool GameController::startClient(const char* address, int port, unsigned char flag) {
    bool ok = false;
    if (vNetworkMgr* w = wifi(m_net.m_netMgr)) ok = w->createClient(m_net.m_clientConnection, address, port, flag) == 0;
    if (!ok) return false;
    m_game.setNetGame(true);
    m_game.setServer(false);
    return true;
}

bool GameController::stopClient() {
    m_net.m_versionReplyTimer = 0;
    m_net.m_btRestartServerTimer = 0;
    m_game.setServer(false);
    m_game.setNetGame(false);
    if (m_net.m_netMgr) m_net.m_netMgr->killClient();
    m_net.m_joinAnswerKind = -1;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Callbacks of the managers

void GameController::bluetoothConnectionEstablishedCB(int32_t result, Kestrin::dString*, void* context) {
    auto* self = static_cast<GameController*>(context);
    if (!self) return;
    if (self->m_game.isServer()) {
        if (vBluetoothMgr* b = bluetooth(self->m_net.m_netMgr)) b->setAvailability(false);
        return;
    }
    if (result == BTResultNotConnected) {
        self->handleEvent(ControllerEvents::kEventBluetoothConnected, 0);
    } else if (result == BTResultConnected) {
        self->m_net.m_pendingJoinKind = 0;
        self->m_game.setNetGame(true);
        self->m_game.setServer(false);
        self->handleEvent(ControllerEvents::kEventSendVersion, 0);
    }
}

void GameController::bluetoothConnectionRequestCB(Kestrin::dString* peer, void* context) {
    auto* self = static_cast<GameController*>(context);
    if (self && self->m_game.isServer())
        if (vBluetoothMgr* b = bluetooth(self->m_net.m_netMgr)) b->serverHandleClientConnectionRequest(peer);
}

void GameController::bluetoothErrorCB(int32_t error, void* context) {
    auto* self = static_cast<GameController*>(context);
    if (!self || error == 0) return;
    if (error == NetErrorUnavailable) {
        DialogInit d;
        d.m_pHandler = self;
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventExitToMainMenu;
        self->queueDialogTold(d);
    } else {
        self->exitGameToMainMenu();
    }
}

void GameController::bluetoothServerDiscoveryCB(int32_t kind, Kestrin::dString* id, Kestrin::dString* name,
                                                void* context) {
    auto* self = static_cast<GameController*>(context);
    if (!self) return;
    auto* record = new LobbyData_Bluetooth();
    record->m_iChange = kind;
    record->m_pHostId = id;
    record->m_pHostName = name;
    self->postToScreens<ScreenEvents::kBluetoothHosts>(record);
}

void GameController::bluetoothServerDenyClient() {
    vBluetoothMgr* b = bluetooth(m_net.m_netMgr);
    if (!m_game.isServer() || !b) return;
    m_net.m_denyPending = 1;
    b->killServer();
    m_net.m_btRestartServerTimer = 0.5f;
}

void GameController::netBrowserCB(void* context, unsigned long, unsigned long, bool) {
    if (context) static_cast<GameController*>(context)->updateTCPServerList();
}

// ---------------------------------------------------------------------------------------------------------
// Versions announced before a connection is complete

uint32_t GameController::popPreConnectionVersion(unsigned long connectionId) {
    uint32_t result = m_game.isClient() ? static_cast<uint32_t>(m_net.m_hostVersion) : 1u;
    auto it = m_net.m_preConnectionVersions.find(static_cast<uint32_t>(connectionId));
    if (it == m_net.m_preConnectionVersions.end()) return result;
    const PeerPreConnectionInfo* info = it->second;
    result = info->m_known ? (info->m_version < kNetProtocolVersion ? info->m_version : kNetProtocolVersion) : 1u;
    delete info;
    m_net.m_preConnectionVersions.erase(it);
    return result;
}

void GameController::clearPreConnectionMap() {
    for (auto& entry : m_net.m_preConnectionVersions) delete entry.second;
    m_net.m_preConnectionVersions.clear();
}

void GameController::storeHostVersion(unsigned long connectionId) {
    m_net.m_hostVersion = static_cast<int32_t>(popPreConnectionVersion(connectionId));
    clearPreConnectionMap();
}

void GameController::recordPeerVersion(uint32_t connection, uint32_t oldest, uint32_t version) {
    if (m_net.m_preConnectionVersions.count(connection)) return;
    auto* info = new PeerPreConnectionInfo();
    info->m_minVersion = oldest;
    info->m_version = version;
    info->m_known = 1;
    m_net.m_preConnectionVersions[connection] = info;
}

// ---------------------------------------------------------------------------------------------------------
// Players, the host, reconnecting

void GameController::showBootDialog(const BootPlayerArg* request) {
    if (!request) return;
    m_net.m_bootConnection = request->m_uiConnection;
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pMessage = m_texts.m_text;
    d.m_pHandler = this;
    d.m_aiEvents[DialogInit::SlotPositiveClosed] = request->m_bFromSetup
                                                       ? ControllerEvents::kEventBootFromLobbyConfirmed
                                                       : ControllerEvents::kEventBootFromGameConfirmed;
    d.m_aiEvents[DialogInit::SlotNegativeClosed] = ControllerEvents::kEventBootCancelled;
    d.m_aiEvents[DialogInit::SlotReplaced] = ControllerEvents::kEventBootCancelled;
    queueDialogTold(d);
}

void GameController::queueNetMessage(int32_t okClosedEvent) {
    DialogInit d;
    d.m_pMessage = m_texts.m_text;
    if (okClosedEvent >= 0) {
        d.m_pHandler = this;
        d.m_aiEvents[DialogInit::SlotOkClosed] = okClosedEvent;
    }
    queueDialogTold(d);
}

bool GameController::boot() {
    stopClient();
    queueNetMessage(ControllerEvents::kEventLeaveToMainMenu);
    return true;
}

bool GameController::lostHost() {
    if (m_machine.m_state == StateGameOver) return false;
    stopClient();
    DialogInit d;
    queueDialogTold(d);
    exitGameToMainMenu();
    return true;
}

void GameController::acceptPendingClient() {
    if (!m_game.isServer() || !m_net.m_pendingClient) return;
    m_net.m_pendingClient = 0;
    handleEvent(ControllerEvents::kEventTakeInClient, 0);
}

void GameController::showTimeOutDialog() {
    DialogInit d;
    queueDialogTold(d);
}

void GameController::updateLastHostInfo() {
    unsigned long address = m_net.m_reconnectInfo.m_hostAddress;
    unsigned short port = m_net.m_reconnectInfo.m_hostPort;
    if (vNetworkMgr* w = wifi(m_net.m_netMgr)) w->getLastHostData(address, port);
    m_net.m_reconnectInfo.m_hostAddress = static_cast<uint32_t>(address);
    m_net.m_reconnectInfo.m_hostPort = port;
    m_net.m_reconnectInfo.m_ruleSetId = s_uiRuleSet;
}

bool GameController::canReconnect() {
    // No transport remembers a host's address here, so there is never a host to return to.
    return false;
}

LobbyPacket* GameController::createPlayerJoinPacket() {
    auto* p = new LobbyPacket(LobbyJoin);
    p->setClientId(vNetFuns::getMyNetId());
    p->setMyClientName(s_options.m_aName);
    unsigned long count = 0;
    const uint32_t* ids = nullptr;
    m_content->getTokensAsArray(count, ids);
    p->setTokens(count, ids);
    return p;
}

void GameController::clearPendingClient() {
    m_net.m_pendingClientId = 0;
    m_net.m_pendingClientSlot = -1;
    m_net.m_pendingConnectionId = 0;
    for (char16_t& u : m_net.m_pendingClientName) u = 0;
}

int GameController::txNet(vPacket* packet, unsigned long connection, int32_t exclusion) {
    if (!m_net.m_netMgr || !packet) return 9;
    return m_net.m_netMgr->txPacket(packet, connection, static_cast<PacketTxExc>(exclusion));
}

// ---------------------------------------------------------------------------------------------------------
// The receive step

namespace {
// A timer that fires when the subtraction takes it below 0; one that lands on 0 just stops.
bool runTimer(float& timer, float dt) {
    if (timer == 0) return false;
    timer -= dt;
    if (timer < 0) {
        timer = 0;
        return true;
    }
    return false;
}
}  // namespace

void GameController::sendPendingJoin() {
    if (m_net.m_pendingJoinKind == 0) {
        handleEvent(ControllerEvents::kEventSendJoinRequest, 0);
    } else if (m_net.m_pendingJoinKind == 1) {
        auto p = namePacket(SysRejoinRequest, s_options.m_aName);
        txNet(p.get(), 0, 0);
        if (vNetworkMgr* w = wifi(m_net.m_netMgr)) w->startTimeoutTimer(20.0f, vNetworkMgr::TimeOutWaitHost);
    }
    m_net.m_pendingJoinKind = -1;
}

bool GameController::takeAuctionHandOver() {
    if (!m_game.isGameInProgres() || !m_board->hasBoardStarted() || !m_net.m_netMgr) return false;
    std::unique_ptr<vPacket> taken(m_net.m_netMgr->popPacket(PacketTypeGameState));
    if (!taken) return false;
    auto& p = static_cast<GameStatePacket&>(*taken);
    // Only a host hands an auction over, and only into an auction state with the whole payload.
    if (m_game.isServer() || (p.getState() != StateAuction && p.getState() != StateAuctionNext) ||
        p.getDataSize() != GameStatePacket::kAuctionPayloadSize) {
        Qel::Log::Error("network: auction hand-over refused (state %d, %d bytes)", p.getState(), p.getDataSize());
        return false;
    }
    Qel::IO::ByteReader in(p.getData(), static_cast<size_t>(p.getDataSize()));
    in.i16();
    const int16_t square = in.i16();
    const int16_t bidder = in.i16();
    const int16_t viewer = in.i16();
    const int16_t leader = in.i16();
    const int16_t round = in.i16();
    const int32_t maxBid = in.i32();
    int32_t bids[4];
    for (int32_t& b : bids) b = in.i32();
    const int16_t n = m_game.getNumberOfPlayers();
    auto seatOrNone = [n](int16_t s) { return s >= -1 && s < n; };
    if (square < 0 || square >= kNumSquares || !seatOrNone(bidder) || !seatOrNone(viewer) || !seatOrNone(leader)) {
        Qel::Log::Error("network: auction hand-over refused: fields out of range");
        return false;
    }
    m_machine.m_state = p.getState();
    m_auction.m_activeAuctionPlayer = bidder;
    m_auction.m_auctionViewer = viewer;
    m_auction.m_auctionLeader = leader;
    m_auction.m_auctionRound = round;
    m_game.initAuction(square, maxBid, bids);
    setAuctionState(10);
    handleEvent(ControllerEvents::kEventAuctionStep, 0);
    refreshAuctionUI();
    return true;
}

int GameController::updateNetGame(float dt) {
    NetGame& g = m_game;
    // A waiting client's game arrives with the host's synchronisation.
    if (g.isNetGame() && g.isClient() && !g.isGameInProgres() &&
        (m_machine.m_state == StateNetLobby || m_machine.m_state == StateMainMenu) && m_net.m_netMgr &&
        (m_net.m_netMgr->getConnectionType() == ConnectionTypeBluetooth || m_net.m_joinAnswerKind != -1)) {
        if (g.syncFromServer()) {
            checkLobbyPackets();
            if (m_net.m_netMgr->getConnectionType() == ConnectionTypeWiFi) updateLastHostInfo();
            if (m_net.m_joinAnswerKind == 2) {
                // Taken into the running game: the wait for the host is over.
                if (vNetworkMgr* w = wifi(m_net.m_netMgr)) w->stopTimeoutTimer(vNetworkMgr::TimeOutWaitHost);
                postToScreens(ScreenEvents::kHideDialog);
                postToScreens(ScreenEvents::kGameJoined);
                setState(StateResumeGame);
            } else {
                postToScreens(ScreenEvents::kClientLobbyStart);
            }
        }
    }
    if (!m_net.m_netMgr) return 1;

    if (vNetworkMgr* w = wifi(m_net.m_netMgr)) {
        if (w->timeoutOccurred(vNetworkMgr::TimeOutWaitHost)) {
            w->stopTimeoutTimer(vNetworkMgr::TimeOutWaitHost);
            showTimeOutDialog();
            if (m_net.m_lobbyReady) {
                exitGameToMainMenu();
                return 1;
            }
            if (g.isClient()) stopClient();
        }
        if (!g.isNetGame()) return 1;
        if (m_net.m_bootTimer != 0) {
            m_net.m_bootTimer -= dt;
            if (m_net.m_bootTimer <= 0) {
                m_net.m_bootTimer = 0;
                w->serverBootClient(m_net.m_bootConnection);
                for (int16_t i = 0; i < kMaxPlayers; ++i)
                    if (g.getNetPlayer(i)->getConnectionId() == m_net.m_bootConnection) {
                        g.getNetPlayer(i)->setClientId(0, true);
                        break;
                    }
            }
        }
        if (runTimer(m_net.m_versionReplyTimer, dt)) {
            m_net.m_hostVersion = 1;
            w->setServerVersion(1);
            sendPendingJoin();
        }
        if (takeAuctionHandOver()) {
            enableDockIconsFromGameState();
            postToScreens(ScreenEvents::kCameraSettled);
            postToScreens(ScreenEvents::kShowDock, 1);
        }
        checkLobbyPackets();
        checkHouseRulesPackets();
        checkChatPackets();
        while (m_net.m_netMgr && !wifi(m_net.m_netMgr)->timeoutTimerRunning(vNetworkMgr::TimeOutWaitClient)) {
            INetMgr* from = m_net.m_netMgr;
            std::unique_ptr<vPacket> p(from->popPacket(PacketTypeSystem));
            if (!p) break;
            wifi(from)->stopTimeoutTimer(vNetworkMgr::TimeOutWaitHost);
            if (!handleSystemPacketWiFi(static_cast<SystemPacket&>(*p))) break;
            if (!wifi(m_net.m_netMgr)) break;
        }
        return 1;
    }

    vBluetoothMgr* b = bluetooth(m_net.m_netMgr);
    if (!b) return 1;
    if (takeAuctionHandOver()) postToScreens(ScreenEvents::kHideDialog);
    if (runTimer(m_net.m_versionReplyTimer, dt)) {
        b->setPeerVersion(1);
        postToScreens(ScreenEvents::kHideDialog);
        storeHostVersion(0);
        std::unique_ptr<LobbyPacket> join(createPlayerJoinPacket());
        join->setVersion(static_cast<unsigned long>(m_net.m_hostVersion));
        txNet(join.get(), 0, 0);
        handleEvent(ControllerEvents::kEventJoinLobbyAsClient, 0);
        m_net.m_pendingJoinKind = -1;
    }
    if (runTimer(m_net.m_btKillServerTimer, dt)) {
        b->killServer();
        m_net.m_btRestartServerTimer = 0.5f;
    }
    if (runTimer(m_net.m_btRestartServerTimer, dt)) b->startServer(s_uiRuleSet);
    checkLobbyPackets();
    checkHouseRulesPackets();
    checkChatPackets();
    while (bluetooth(m_net.m_netMgr)) {
        std::unique_ptr<vPacket> p(m_net.m_netMgr->popPacket(PacketTypeSystem));
        if (!p) break;
        if (!handleSystemPacketBluetooth(static_cast<SystemPacket&>(*p))) break;
    }
    return 1;
}

namespace {
struct PayloadReader {
    explicit PayloadReader(const SystemPacket& p) : in(p.getData(), static_cast<size_t>(p.getDataSize())) {}
    void name(char16_t* out, int units) {
        for (int i = 0; i < units; ++i) out[i] = in.u16();
    }
    Qel::IO::ByteReader in;
};
}  // namespace

void GameController::leaveTradeOf(int16_t slot, bool complete) {
    NetGame& g = m_game;
    if (!g.isTradeInProgress() || (g.getTradePlayerID(0) != slot && g.getTradePlayerID(1) != slot)) return;
    generateAndSendShowTradeIndicatorIcons(false);
    exitTrade();
    (void)complete;
}

void GameController::announceSeatChange(int16_t slot, bool always) {
    NetPlayer* p = m_game.getNetPlayer(slot);
    if ((always || p->getClientId(false) != vNetFuns::getMyNetId()) && p->getNameID() != 0) queueNetMessage(-1);
    if (m_machine.m_networkOverrideState == kOverrideWaitRemote) setNetworkOverrideState(StateOverrideEnd, -1);
    enqueueEvent(ControllerEvents::kEventChatPlayersRefresh, 0);
}

void GameController::refuseJoin(uint32_t connection, bool known, uint32_t reason) {
    vNetworkMgr* w = wifi(m_net.m_netMgr);
    if (!w) return;
    w->serverDenyClient(connection, known && reason != 0 ? 0 : static_cast<long>(reason));
    if (known) w->serverBootClient(connection);
}

void GameController::handleJoinRequest(SystemPacket& p) {
    NetGame& g = m_game;
    vNetworkMgr* w = wifi(m_net.m_netMgr);
    const uint32_t connection = p.getConnectionId();
    auto it = m_net.m_preConnectionVersions.find(connection);
    const bool known = it != m_net.m_preConnectionVersions.end();
    const uint32_t version = known ? it->second->m_version : 0;
    if (w->timeoutTimerRunning(vNetworkMgr::TimeOutWaitClient) || m_net.m_pendingClientSlot != -1) {
        w->serverDenyClient(connection, 2);
        if (known) w->serverBootClient(connection);
        return;
    }
    if (isSetupState(m_machine.m_state)) {
        auto* check = new GameSetupAvailabilityCheck();
        check->m_uiConnection = connection;
        check->m_uiCommand = static_cast<uint32_t>(p.getCommand());
        check->m_bKnown = known ? 1 : 0;
        check->m_uiNetVersion = version;
        postToScreens<ScreenEvents::kClientAvailability>(check);
        return;
    }
    if (!g.isGameInProgres()) return;
    if ((g.areCheatsEnabled() || g.getFreeParkingMoneySetting() == -2) && (!known || version <= 2)) {
        refuseJoin(connection, known, 3);
        return;
    }
    m_net.m_pendingClient = 0;
    m_net.m_pendingClientId = p.getNetId();
    m_net.m_pendingClientSlot = -1;
    m_net.m_pendingConnectionId = connection;
    for (char16_t& u : m_net.m_pendingClientName) u = 0;
    PayloadReader(p).name(m_net.m_pendingClientName, SystemPacket::kNameUnits);
    const bool interruptible =
        m_machine.m_state != StateMoveToken && m_machine.m_state != StateShowCard && m_machine.m_state != StateGoToJail;
    const int16_t n = g.getNumberOfPlayers();
    // A device gets back only a seat that a device took: client id 0 marks the host's own and computer seats.
    for (int16_t i = 0; i < n && i < kMaxPlayers && m_net.m_pendingClientId != 0; ++i) {
        NetPlayer* seat = g.getNetPlayer(i);
        if (seat->isEliminatedFromGame() || seat->getClientId(false) != m_net.m_pendingClientId) continue;
        m_net.m_pendingClientSlot = i;
        if (interruptible)
            handleEvent(ControllerEvents::kEventTakeInClient, 0);
        else
            m_net.m_pendingClient = 1;
        return;
    }
    int16_t slot = -1;
    for (int pass = 0; pass < 2 && slot < 0; ++pass)
        for (int16_t i = 0; i < n && i < kMaxPlayers; ++i) {
            NetPlayer* seat = g.getNetPlayer(i);
            if (seat->isHuman() || seat->isEliminatedFromGame() || (pass == 0 && seat->getClientId(false) != 0))
                continue;
            slot = i;
            break;
        }
    if (slot < 0) {
        refuseJoin(connection, known, 0);
        clearPendingClient();
        return;
    }
    m_net.m_pendingClientSlot = slot;
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pMessage = m_texts.m_text;
    d.m_pHandler = this;
    d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventTakeOverAccepted;
    d.m_aiEvents[DialogInit::SlotNegativeClosed] = ControllerEvents::kEventTakeOverRefused;
    queueDialogTold(d);
}

bool GameController::handleSystemPacketWiFi(SystemPacket& p) {
    NetGame& g = m_game;
    vNetworkMgr* w = wifi(m_net.m_netMgr);
    PayloadReader r(p);
    const bool host = g.isServer();
    const bool inGame = g.isGameInProgres();
    switch (p.getCommand()) {
        case SysJoinRequest:
        case SysRejoinRequest:
            if (host) handleJoinRequest(p);
            break;
        case SysJoinAccepted: {
            if (host) break;
            m_net.m_joinAnswerKind = static_cast<int32_t>(r.in.u32());
            if (!r.in.ok()) break;
            if (m_net.m_joinAnswerKind == 0 || m_net.m_joinAnswerKind == 1) {
                std::unique_ptr<LobbyPacket> join(createPlayerJoinPacket());
                join->setVersion(p.getVersion());
                txNet(join.get(), p.getConnectionId(), PacketTxTo);
                w->startTimeoutTimer(10.0f, vNetworkMgr::TimeOutWaitHost);
            } else if (m_net.m_joinAnswerKind == 2) {
                // The sync follows in the next frames: step 1 of the receive step loads it.
                w->startTimeoutTimer(10.0f, vNetworkMgr::TimeOutWaitHost);
                m_net.m_lobbyReady = 0;
            }
            break;
        }
        case SysJoinDenied:
            queueNetMessage(ControllerEvents::kEventJoinRefusedClosed);
            if (m_net.m_lobbyReady) {
                exitGameToMainMenu();
                return false;
            }
            w->stopNetBrowser();
            stopClient();
            adoptNetworkManager(nullptr);
            setNetworkManagerForConnectionType(ConnectionTypeWiFi);
            wifi(m_net.m_netMgr)->startNetBrowser(s_uiRuleSet);
            break;
        case SysPlayerJoined: {
            // Only a host announces who plays a seat.
            if (host || !inGame) break;
            const int16_t slot = r.in.i16();
            const uint32_t client = r.in.u32();
            for (char16_t& u : m_texts.m_moneyText) u = 0;
            r.name(m_texts.m_moneyText, SystemPacket::kNameUnits);
            if (!r.in.ok() || !g.isPlayerValid(slot)) break;
            NetPlayer* seat = g.getNetPlayer(slot);
            seat->setClientId(client, false);
            seat->setAsHuman(1);
            seat->setConnectionId(p.getConnectionId());
            seat->setName(m_texts.m_moneyText);
            leaveTradeOf(slot, false);
            announceSeatChange(slot, false);
            break;
        }
        case SysPlayerLeft: {
            if (host || !inGame) break;
            const int16_t slot = r.in.i16();
            for (char16_t& u : m_texts.m_moneyText) u = 0;
            r.name(m_texts.m_moneyText, SystemPacket::kNameUnits);
            if (!r.in.ok() || !g.isPlayerValid(slot)) break;
            leaveTradeOf(slot, true);
            g.getNetPlayer(slot)->setAsHuman(0);
            announceSeatChange(slot, true);
            break;
        }
        case SysPeerLost: {
            const uint32_t client = r.in.u32();
            if (!r.in.ok()) break;
            if (!inGame) {
                if (host && m_machine.m_state == StateNetLobby) postToScreens(ScreenEvents::kPeerLostInLobby, client);
                break;
            }
            for (int16_t i = 0; i < g.getNumberOfPlayers() && i < kMaxPlayers; ++i) {
                NetPlayer* seat = g.getNetPlayer(i);
                const bool booted = m_net.m_bootConnection != 0 && seat->getConnectionId() == m_net.m_bootConnection;
                if (!((client != 0 && seat->getClientId(false) == client) || booted)) continue;
                if (booted) {
                    m_net.m_bootTimer = 0;
                    m_net.m_bootConnection = 0;
                    seat->setClientId(0, true);
                }
                for (char16_t& u : m_texts.m_moneyText) u = 0;
                pellix::PxUString::strncpy(m_texts.m_moneyText, seat->m_netName, NetPlayer::kNetNameUnits);
                seat->setAsHuman(0);
                if (m_machine.m_state == StateAuction && m_auction.m_activeAuctionPlayer == i) auctionHaveAIBid();
                leaveTradeOf(i, true);
                seat->setAsHuman(1);
                seat->setAsHuman(0);
                queueNetMessage(-1);
                if (m_machine.m_networkOverrideState == kOverrideWaitRemote)
                    setNetworkOverrideState(StateOverrideEnd, -1);
                std::vector<uint8_t> b;
                Qel::IO::ByteWriter out(b);
                out.i16(i);
                putName(out, m_texts.m_moneyText, SystemPacket::kNameUnits);
                auto left = systemPacket(SysPlayerLeft, b);
                g.txPacket(left.get());
                break;
            }
            enqueueEvent(ControllerEvents::kEventChatPlayersRefresh, 0);
            break;
        }
        case SysHostLost:
            if (!host && lostHost()) return false;
            break;
        case SysBoot:
            // Only a host removes a device.
            if (!host) boot();
            break;
        case SysVersion: {
            const uint32_t kind = r.in.u32();
            const uint32_t oldest = r.in.u32();
            const uint32_t version = r.in.u32();
            if (!r.in.ok()) break;
            const uint32_t usable = version < kNetProtocolVersion ? version : kNetProtocolVersion;
            if (host) {
                if (oldest <= kNetProtocolVersion && version != 0) {
                    recordPeerVersion(p.getConnectionId(), oldest, version);
                    if (kind == 0 || kind == 1) w->serverAcceptClient(p.getConnectionId(), static_cast<long>(kind), 0);
                    w->setClientVersion(usable, p.getConnectionId());
                    auto answer = versionPacket(kHostAnswerKind);
                    txNet(answer.get(), p.getConnectionId(), PacketTxTo);
                } else {
                    w->serverDenyClient(p.getConnectionId(), oldest <= kNetProtocolVersion ? 3 : 4);
                }
            } else {
                m_net.m_versionReplyTimer = 0;
                w->setServerVersion(usable);
                recordPeerVersion(p.getConnectionId(), oldest, version);
                sendPendingJoin();
            }
            break;
        }
        default:
            break;
    }
    return true;
}

bool GameController::handleSystemPacketBluetooth(SystemPacket& p) {
    vBluetoothMgr* b = bluetooth(m_net.m_netMgr);
    PayloadReader r(p);
    switch (p.getCommand()) {
        case SysJoinDenied:
            queueNetMessage(-1);
            stopClient();
            break;
        case SysPeerLost:
            if (m_machine.m_state == StateNetLobby || m_machine.m_state == kStateNetSetup || m_game.isGameInProgres()) {
                if (m_net.m_denyPending) {
                    m_net.m_denyPending = 0;
                } else {
                    queueNetMessage(-1);
                    exitGameToMainMenu();
                    return false;
                }
            }
            break;
        case SysVersion: {
            r.in.u32();
            const uint32_t oldest = r.in.u32();
            const uint32_t version = r.in.u32();
            if (!r.in.ok()) break;
            const uint32_t usable = version < kNetProtocolVersion ? version : kNetProtocolVersion;
            if (m_game.isServer()) {
                if (oldest <= kNetProtocolVersion && version != 0) {
                    recordPeerVersion(0, oldest, version);
                    b->setPeerVersion(usable);
                    auto answer = versionPacket(kHostAnswerKind);
                    txNet(answer.get(), 0, 0);
                } else {
                    auto deny = valuePacket(SysJoinDenied, oldest <= kNetProtocolVersion ? 3 : 4);
                    txNet(deny.get(), 0, 0);
                    m_net.m_denyPending = 1;
                    m_net.m_btKillServerTimer = 1.5f;
                }
            } else {
                m_net.m_versionReplyTimer = 0;
                b->setPeerVersion(usable);
                recordPeerVersion(0, oldest, version);
                if (m_net.m_pendingJoinKind == 0) {
                    postToScreens(ScreenEvents::kHideDialog);
                    storeHostVersion(0);
                    std::unique_ptr<LobbyPacket> join(createPlayerJoinPacket());
                    join->setVersion(static_cast<unsigned long>(m_net.m_hostVersion));
                    txNet(join.get(), 0, 0);
                    handleEvent(ControllerEvents::kEventJoinLobbyAsClient, 0);
                    m_net.m_pendingJoinKind = -1;
                }
            }
            break;
        }
        default:
            break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Lobby, house rules and chat

void GameController::checkLobbyPackets() {
    if (!m_net.m_netMgr) return;
    const bool bt = m_net.m_netMgr->getConnectionType() == ConnectionTypeBluetooth;
    std::unique_ptr<vPacket> taken(m_net.m_netMgr->popPacket(PacketTypeLobby));
    if (!taken) return;
    if (vNetworkMgr* w = wifi(m_net.m_netMgr)) w->stopTimeoutTimer(vNetworkMgr::TimeOutWaitHost);
    auto& p = static_cast<LobbyPacket&>(*taken);
    NetGame& g = m_game;
    int cmd = p.getCommand();
    if (!g.isServer()) {
        if (cmd == LobbyJoinAnswer && !bt) {
            if (!p.getAcceptance()) {
                clearPreConnectionMap();
            } else {
                m_net.m_lobbyReady = 0;
                storeHostVersion(p.getConnectionId());
                postToScreens(ScreenEvents::kHideDialog);
                handleEvent(ControllerEvents::kEventJoinLobbyAsClient, 0);
            }
            return;
        }
        if (cmd == LobbyJoinAnswer) cmd = LobbyUpdate;
        if (cmd == LobbyClose) {
            boot();
        } else if (cmd == LobbyUpdate) {
            IContentManager* content = m_content;
            auto* setup = new GameSetupData();
            setup->m_uiEnvironment = static_cast<uint32_t>(content->remapEnvironment(p.getBoard(), 0));
            setup->m_Wireless.m_bNetworked = 1;
            setup->m_Wireless.m_bHost = 0;
            setup->m_Wireless.m_bContinue = p.getContinueGame() ? 1 : 0;
            setup->m_Wireless.m_iConnectionType = bt ? 1 : 0;
            setup->m_Wireless.m_cMySlot = 255;
            setup->m_Rules.m_bCheats = p.getCheats() ? 1 : 0;
            for (int8_t k = 0; k < 4; ++k) {
                const LobbyPktPlayer& s = p.getPlayer(k);
                PlayerSelectData& seat = setup->m_aPlayers[k];
                seat.m_bActive = s.m_bActive;
                seat.m_bHuman = !s.m_bComputer;
                seat.m_iAILevel = p.getAILevel();
                seat.m_iTokenActual = static_cast<int32_t>(s.m_uiToken);
                seat.m_uiClientId = s.m_uiClientId;
                seat.m_bReady = s.m_bReady;
                seat.m_bEliminated = s.m_bEliminated;
                std::memcpy(seat.m_aName, s.m_wName, sizeof seat.m_aName);
                if (s.m_uiClientId == vNetFuns::getMyNetId() && setup->m_Wireless.m_cMySlot == 255)
                    setup->m_Wireless.m_cMySlot = static_cast<uint8_t>(k);
            }
            if (bt && setup->m_Wireless.m_cMySlot == 255) setup->m_Wireless.m_cMySlot = 1;
            content->adjustTokensFromActualTokens(*setup, 0);
            setCurrentLevel(setup->m_uiEnvironment);
            postToScreens<ScreenEvents::kLobbyUpdate>(setup);
        }
        return;
    }
    switch (cmd) {
        case LobbyLeave:
            // A client's token request: the set-up moves the seat bound to the connection it came on, never the
            // one the packet names.
            postToScreens(ScreenEvents::kLobbyClientLeft, static_cast<intptr_t>(p.getConnectionId()));
            break;
        case LobbyReady: {
            auto* r = new GameSetupClientReadiness();
            r->m_uiConnection = p.getConnectionId();
            r->m_bReady = p.getReadiness() ? 1 : 0;
            postToScreens<ScreenEvents::kLobbyClientReady>(r);
            break;
        }
        case LobbyJoin: {
            const uint32_t version = popPreConnectionVersion(bt ? 0 : p.getConnectionId());
            if (bt && version == 0) {
                bluetoothServerDenyClient();
                break;
            }
            auto* join = new GameSetupClientJoin();
            join->m_uiClientId = static_cast<uint32_t>(p.getClientId());
            join->m_uiConnection = p.getConnectionId();
            join->m_uiNetVersion = version;
            if (version > 4) {
                unsigned long count = 0;
                uint32_t* ids = nullptr;
                p.getTokens(count, &ids);
                join->m_uiTokenCount = static_cast<uint32_t>(count);
                join->m_pTokens = ids;
            }
            std::memcpy(join->m_aName, p.getClientName(), sizeof join->m_aName);
            postToScreens<ScreenEvents::kLobbyClientJoin>(join);
            break;
        }
        default:
            break;
    }
}

void GameController::checkHouseRulesPackets() {
    if (!m_net.m_netMgr) return;
    std::unique_ptr<vPacket> taken(m_net.m_netMgr->popPacket(PacketTypeHouseRules));
    if (!taken) return;
    auto& p = static_cast<HouseRulesPacket&>(*taken);
    // Only the host sets the rules.
    if (p.getCommand() != HouseRulesSet || m_game.isServer()) return;
    auto* rules = new HouseRulesPacketData(p.m_rules);
    rules->m_cSpare = 0;
    postToScreens<ScreenEvents::kHouseRulesReceived>(rules);
}

void GameController::checkChatPackets() {
    if (!m_net.m_netMgr) return;
    std::unique_ptr<vPacket> taken(m_net.m_netMgr->popPacket(PacketTypeChat));
    if (!taken) return;
    auto& p = static_cast<ChatPacket&>(*taken);
    NetGame& g = m_game;
    if (g.isServer()) {
        // The sender of a relayed line is the seat played over the connection it came on, whatever it says.
        int16_t sender = -1;
        for (int16_t i = 0; i < kMaxPlayers; ++i) {
            NetPlayer* seat = g.getNetPlayer(i);
            if (seat->getClientId(false) != 0 && seat->getConnectionId() == p.getConnectionId()) {
                sender = i;
                break;
            }
        }
        if (sender < 0) {
            Qel::Log::Error("network: chat line from connection %u that plays no seat dropped", p.getConnectionId());
            return;
        }
        p.setSender(static_cast<signed char>(sender));
    }
    if (p.getDestination() == -1 || p.getDestination() == g.getMyId()) {
        auto* line = new ChatFromPacket();
        line->m_sDestination = static_cast<int16_t>(p.getDestination());
        line->m_sSender = static_cast<int16_t>(p.getSender());
        const int n = p.getMessageLen() < 255 ? p.getMessageLen() : 255;
        std::memcpy(line->m_aMessage, p.getMessage(), static_cast<size_t>(n) * sizeof(char16_t));
        postToScreens<ScreenEvents::kChatLine>(line);
        _playSFX(SFX::SfxChatMessage, 0);
    }
    if (g.isServer()) {
        const uint32_t me = vNetFuns::getMyNetId();
        for (int16_t i = 0; i < kMaxPlayers; ++i) {
            NetPlayer* seat = g.getNetPlayer(i);
            if (i == p.getSender() || seat->getClientId(false) == 0 || seat->getClientId(false) == me) continue;
            txNet(&p, seat->getConnectionId(), PacketTxTo);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// The answers to the network menus, the lobby and the connection events: 1 when the id is one of them.

void GameController::takeInClient() {
    NetGame& g = m_game;
    vNetworkMgr* w = wifi(m_net.m_netMgr);
    const uint32_t connection = m_net.m_pendingConnectionId;
    if ((w && !w->isConnectionAvailable(connection)) || !g.isPlayerValid(m_net.m_pendingClientSlot)) {
        DialogInit d;
        queueDialogTold(d);
        clearPendingClient();
        return;
    }
    if (m_machine.m_state == StateAuction || m_machine.m_state == StateAuctionNext) {
        if (m_auction.m_auctionState == 8) updateAuction(1.5f);
        if (m_auction.m_auctionState == 1) updateAuction(0);
        if (m_auction.m_auctionState == 9) updateAuction(0);
    }
    const int16_t slot = m_net.m_pendingClientSlot;
    NetPlayer* seat = g.getNetPlayer(slot);
    seat->setClientId(m_net.m_pendingClientId, false);
    seat->setConnectionId(connection);
    seat->setAsHuman(1);
    seat->setName(m_net.m_pendingClientName);
    const uint32_t version = popPreConnectionVersion(connection);
    seat->setNetVersion(version);
    auto recordVersion = [&] {
        if (vBluetoothMgr* b = bluetooth(m_net.m_netMgr)) b->setPeerVersion(version);
        if (w) w->setClientVersion(version, connection);
    };
    if (version < 2) {
        if (w) w->serverAcceptClient(connection, 2, 1);
        recordVersion();
    } else {
        recordVersion();
        auto accepted = valuePacket(SysJoinAccepted, 2);
        txNet(accepted.get(), connection, PacketTxTo);
    }
    if (std::unique_ptr<SyncGamePacket> sync{g.createSyncGamePacket(version)})
        txNet(sync.get(), connection, PacketTxTo);
    if (m_machine.m_state == StateAuction || m_machine.m_state == StateAuctionNext) {
        GameStatePacket handOver(m_machine.m_state);
        handOver.initPayload(GameStatePacket::kAuctionPayloadSize);
        Qel::IO::ByteWriter out(handOver.getData(), GameStatePacket::kAuctionPayloadSize);
        out.i16(m_auction.m_auctionState);
        out.i16(g.getAuctionPropertyID());
        out.i16(m_auction.m_activeAuctionPlayer);
        out.i16(m_auction.m_auctionViewer);
        out.i16(m_auction.m_auctionLeader);
        out.i16(m_auction.m_auctionRound);
        out.i32(g.getCurrentMaxAuctionBid());
        for (int16_t i = 0; i < kMaxPlayers; ++i) out.i32(i < g.getNumberOfPlayers() ? g.getPlayerAuctionBid(i) : 0);
        txNet(&handOver, connection, PacketTxTo);
    }
    if (g.isTradeInProgress() && (g.getTradePlayerID(0) == slot || g.getTradePlayerID(1) == slot)) exitTrade();
    queueNetMessage(-1);
    std::vector<uint8_t> b;
    Qel::IO::ByteWriter out(b);
    out.i16(slot);
    out.u32(m_net.m_pendingClientId);
    putName(out, m_net.m_pendingClientName, SystemPacket::kNameUnits);
    auto joined = systemPacket(SysPlayerJoined, b);
    txNet(joined.get(), 0, 0);
    enqueueEvent(ControllerEvents::kEventChatPlayersRefresh, 0);
    clearPendingClient();
}

void GameController::sendLobbyUpdate(const GameSetupData* setup) {
    if (!m_net.m_netMgr || !setup) return;
    LobbyPacket p(LobbyUpdate);
    p.setAILevel(static_cast<signed char>(setup->m_aPlayers[0].m_iAILevel));
    p.setContinueGame(setup->m_Wireless.m_bContinue != 0);
    p.setCheats(setup->m_Rules.m_bCheats != 0);
    p.setBoard(setup->m_uiEnvironment);
    for (int8_t k = 0; k < 4; ++k) {
        const PlayerSelectData& seat = setup->m_aPlayers[k];
        LobbyPktPlayer& e = p.getPlayer(k);
        e.m_cSlot = k;
        e.m_bActive = seat.m_bActive;
        e.m_bComputer = !seat.m_bHuman;
        e.m_uiClientId = seat.m_uiClientId;
        e.m_bReady = seat.m_bReady;
        e.m_bEliminated = seat.m_bEliminated;
        std::memcpy(e.m_wName, seat.m_aName, sizeof e.m_wName);
    }
    const uint32_t me = vNetFuns::getMyNetId();
    for (const PlayerSelectData& to : setup->m_aPlayers) {
        if (to.m_uiConnection == 0 || to.m_uiClientId == me) continue;
        p.setVersion(to.m_uiNetVersion);
        for (int8_t k = 0; k < 4; ++k)
            p.getPlayer(k).m_uiToken = static_cast<uint32_t>(
                to.m_uiNetVersion > 4 ? setup->m_aPlayers[k].m_iTokenActual : setup->m_aPlayers[k].m_iTokenZerirad);
        txNet(&p, to.m_uiConnection, PacketTxTo);
    }
}

int GameController::handleEventNet(uint32_t id, intptr_t param) {
    return (answerNetSearch(id, param) || answerNetLobby(id, param) || answerNetSeats(id, param)) ? 1 : 0;
}

// Leaving and choosing networks, the search for hosts and the way into one.
int GameController::answerNetSearch(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    vNetworkMgr* w = wifi(m_net.m_netMgr);
    vBluetoothMgr* b = bluetooth(m_net.m_netMgr);
    using namespace ControllerEvents;
    switch (id) {
        case kEventStopNetworking:
            if (g.isServer())
                stopServer();
            else if (g.isClient())
                stopClient();
            return 1;
        case kEventLocalMenuStateRequest: {
            auto* state = new WiFiMenuState();
            state->m_bCanReconnect = canReconnect() ? 1 : 0;
            state->m_bSavesPresent = (m_saves.m_saveGameMgr &&
                                      m_saves.m_saveGameMgr->saveGamesPresent(static_cast<SaveGameMgr::SaveGameTp>(1)))
                                         ? 1
                                         : 0;
            postToScreens<ScreenEvents::kLocalMenuState>(state);
            return 1;
        }
        case kEventBluetoothSavesRequest:
            postToScreens(ScreenEvents::kBluetoothSaves,
                          (m_saves.m_saveGameMgr &&
                           m_saves.m_saveGameMgr->saveGamesPresent(static_cast<SaveGameMgr::SaveGameTp>(2)))
                              ? 1
                              : 0);
            return 1;
        case kEventJoinRefusedClosed:
            return 1;
        case kEventLocalNetworkChosen:
            setNetworkManagerForConnectionType(ConnectionTypeWiFi);
            if (m_net.m_reconnectInfo.m_hostAddress && m_net.m_reconnectInfo.m_hostPort &&
                m_content->getRuleSetFolder(m_net.m_reconnectInfo.m_ruleSetId))
                wifi(m_net.m_netMgr)->startNetBrowser(m_net.m_reconnectInfo.m_ruleSetId);
            return 1;
        case kEventStopBrowsing:
            if (w) w->stopNetBrowser();
            return 1;
        case kEventBluetoothChosen:
            setNetworkManagerForConnectionType(ConnectionTypeBluetooth);
            return 1;
        case kEventSearchHosts:
            if (param == 1 && b) {
                b->setServerDiscoveryCB(&GameController::bluetoothServerDiscoveryCB, this);
                b->startClient(s_uiRuleSet);
            } else if (param == 0 && w) {
                w->startNetBrowser(s_uiRuleSet);
                updateTCPServerList();
            }
            m_net.m_pendingJoinKind = 0;
            return 1;
        case kEventPrepareJoin:
            m_net.m_pendingJoinKind = 0;
            return 1;
        case kEventConnectToHost:
            if (b) b->clientConnectToServer(take<kEventConnectToHost>(param), 30.0f);
            return 1;
        case kEventStopLocalBrowsing:
            if (w) w->stopNetBrowser();
            return 1;
        case kEventLeaveHostSearch:
            handleEventNet(kEventStopLocalBrowsing, 0);
            stopClient();
            return 1;
        case kEventSendVersion:
            if (g.isClient() && m_net.m_netMgr) {
                auto p = versionPacket(static_cast<uint32_t>(m_net.m_pendingJoinKind));
                txNet(p.get(), 0, 0);
                m_net.m_versionReplyTimer = 5.0f;
            }
            return 1;
        case kEventSendJoinRequest:
            if (g.isClient() && m_net.m_netMgr) {
                auto p = namePacket(SysJoinRequest, s_options.m_aName);
                txNet(p.get(), 0, 0);
            }
            return 1;
        case kEventRejoinChosen:
            g.setNetGame(true);
            g.setServer(false);
            m_net.m_lobbyReady = 1;
            setSelectedRuleSet(m_net.m_reconnectInfo.m_ruleSetId);
            setUIFromRules();
            return 1;
        case kEventBluetoothConnected: {
            DialogInit d;
            queueDialogTold(d);
            return 1;
        }
        default:
            return 0;
    }
}

// The lobby: its seats, house rules and the game's start.
int GameController::answerNetLobby(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    vNetworkMgr* w = wifi(m_net.m_netMgr);
    using namespace ControllerEvents;
    switch (id) {
        case kEventLeaveLobby:
            if (m_net.m_netMgr) {
                LobbyPacket p(LobbyLeave);
                p.setClientId(vNetFuns::getMyNetId());
                txNet(&p, 0, 0);
            }
            return 1;
        case kEventLobbyReady:
            if (m_net.m_netMgr) {
                LobbyPacket p(LobbyReady);
                p.setMyReadiness((param & 0xFF) != 0);
                txNet(&p, 0, 0);
            }
            return 1;
        case kEventClientJoinAccepted:
            // A Bluetooth peer is already in the lobby once linked: only the local network answers the join.
            if (w) {
                LobbyPacket p(LobbyJoinAnswer);
                p.setAcceptance(true);
                txNet(&p, static_cast<unsigned long>(param), PacketTxTo);
            }
            if (m_net.m_netMgr) m_net.m_netMgr->stopTimeoutTimer(INetMgr::TimeOutWaitClient);
            return 1;
        case kEventClientJoinRefused:
            if (m_net.m_netMgr) m_net.m_netMgr->stopTimeoutTimer(INetMgr::TimeOutWaitClient);
            return 1;
        case kEventSendLobbyUpdate:
            sendLobbyUpdate(take<kEventSendLobbyUpdate>(param));
            return 1;
        case kEventJoinLobbyAsClient:
            g.setNetGame(true);
            g.setServer(false);
            postToScreens(ScreenEvents::kLobbyAsClient);
            setState(StateNetLobby);
            return 1;
        case kEventHostGame:
            g.setNetGame(true);
            g.setServer(true);
            startServer(s_uiRuleSet);
            setState(StateNetLobby);
            return 1;
        case kEventHouseRulesSendRequest:
            postToScreens<ScreenEvents::kHouseRulesToFill>(new HouseRulesTransmitData());
            return 1;
        case kEventHouseRulesChanged:
            if (g.isServer()) handleEventNet(kEventHouseRulesSendRequest, 0);
            return 1;
        case kEventSendHouseRules: {
            auto record = own<kEventSendHouseRules>(param);
            if (!m_net.m_netMgr || !record) return 1;
            HouseRulesPacket p(HouseRulesSet);
            p.m_rules = record->m_Rules;
            p.m_rules.m_cSpare = 0;
            for (PlayerSelectData* to : record->m_apRecipients) {
                if (!to || to->m_uiConnection == 0 || to->m_uiClientId == vNetFuns::getMyNetId()) continue;
                p.setVersion(to->m_uiNetVersion);
                txNet(&p, to->m_uiConnection, PacketTxTo);
            }
            return 1;
        }
        case kEventClientRoomAnswer: {
            auto check = own<kEventClientRoomAnswer>(param);
            if (!check || !w) return 1;
            const uint32_t c = check->m_uiConnection;
            if (check->m_uiCommand == SysVersion) {
                if (check->m_bRoom) {
                    if (check->m_iAcceptKind == 0 || check->m_iAcceptKind == 1)
                        w->serverAcceptClient(c, check->m_iAcceptKind, 0);
                    w->setClientVersion(check->m_uiNetVersion < 5 ? check->m_uiNetVersion : 5, c);
                    auto answer = versionPacket(kHostAnswerKind);
                    txNet(answer.get(), c, PacketTxTo);
                } else {
                    w->serverDenyClient(c, 0);
                }
            } else if (check->m_bRoom) {
                if (check->m_bKnown) {
                    auto accepted = valuePacket(SysJoinAccepted, check->m_uiCommand == SysJoinRequest ? 0 : 1);
                    txNet(accepted.get(), c, PacketTxTo);
                } else {
                    w->serverAcceptClient(c, check->m_uiCommand == SysJoinRequest ? 0 : 1, 1);
                    w->startTimeoutTimer(10.0f, vNetworkMgr::TimeOutWaitClient);
                }
            } else {
                w->serverDenyClient(c, 0);
                if (check->m_bKnown) w->serverBootClient(c);
            }
            return 1;
        }
        case kEventClientGameStart: {
            // The client's game came with the host's synchronisation: only the seats' versions are taken here.
            const auto* setup = take<kEventClientGameStart>(param);
            if (!setup || (setup->m_Wireless.m_bNetworked && m_machine.m_state == StateMainMenu)) return 1;
            setCurrentLevel(setup->m_uiEnvironment);
            int16_t next = 0;
            for (const PlayerSelectData& seat : setup->m_aPlayers)
                if (seat.m_bActive && next < kMaxPlayers) g.getNetPlayer(next++)->setNetVersion(seat.m_uiNetVersion);
            setState(setup->m_Wireless.m_bContinue ? StateResumeGame : StateStartNewGame);
            postToScreens(ScreenEvents::kMultipleHumans, 0);
            return 1;
        }
        default:
            return 0;
    }
}

// A running network game's seats: take-overs, boots, leaving and chat.
int GameController::answerNetSeats(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    vNetworkMgr* w = wifi(m_net.m_netMgr);
    using namespace ControllerEvents;
    switch (id) {
        case kEventTakeOverAccepted:
            if (m_machine.m_state == StateMoveToken || m_machine.m_state == StateShowCard ||
                m_machine.m_state == StateGoToJail)
                m_net.m_pendingClient = 1;
            else
                handleEventNet(kEventTakeInClient, 0);
            return 1;
        case kEventTakeInClient:
            takeInClient();
            return 1;
        case kEventTakeOverRefused: {
            const uint32_t version = popPreConnectionVersion(m_net.m_pendingConnectionId);
            if (w) {
                if (version <= 1)
                    w->serverDenyClient(m_net.m_pendingConnectionId, 0);
                else
                    w->serverBootClient(m_net.m_pendingConnectionId);
            }
            m_net.m_pendingClientSlot = -1;
            return 1;
        }
        case kEventBootRequest: {
            auto request = own<kEventBootRequest>(param);
            showBootDialog(request.get());
            return 1;
        }
        case kEventBootFromLobbyConfirmed:
            if (m_net.m_netMgr) {
                LobbyPacket p(LobbyClose);
                txNet(&p, m_net.m_bootConnection, PacketTxTo);
            }
            postToScreens(ScreenEvents::kClientBooted, static_cast<intptr_t>(m_net.m_bootConnection));
            m_net.m_bootConnection = 0;
            m_net.m_bootTimer = 0;
            return 1;
        case kEventBootFromGameConfirmed: {
            SystemPacket p(SysBoot);
            txNet(&p, m_net.m_bootConnection, PacketTxTo);
            m_net.m_bootTimer = 5.0f;
            if (g.isTradeInProgress())
                for (int side = 0; side < 2; ++side) {
                    const int16_t id = g.getTradePlayerID(static_cast<int16_t>(side));
                    if (g.isPlayerValid(id) && g.getNetPlayer(id)->getConnectionId() == m_net.m_bootConnection) {
                        exitTrade();
                        break;
                    }
                }
            return 1;
        }
        case ControllerEvents::kEventDockBoot: {
            if (!g.isServer() || !g.isGameInProgres() || m_net.m_bootConnection != 0) return 1;
            const int16_t id = (m_machine.m_state == StateAuction && g.isPlayerValid(m_auction.m_activeAuctionPlayer))
                                   ? m_auction.m_activeAuctionPlayer
                                   : g.getCurrentPlayerID();
            if (!g.isPlayerValid(id) || !g.getNetPlayer(id)->isRemote()) return 1;
            BootPlayerArg request;
            request.m_uiConnection = g.getNetPlayer(id)->getConnectionId();
            request.m_pName = g.getNetPlayer(id)->getName();
            showBootDialog(&request);
            return 1;
        }
        case kEventBootCancelled:
            m_net.m_bootConnection = 0;
            m_net.m_bootTimer = 0;
            return 1;
        case kEventLeaveNetwork:
            stopServer();
            stopClient();
            adoptNetworkManager(nullptr);
            return 1;
        case kEventSendChat: {
            auto line = own<kEventSendChat>(param);
            if (m_net.m_netMgr && line) txNet(line.get(), 0, 0);
            return 1;
        }
        default:
            return 0;
    }
}
