// The controller's side of network play: choosing the network manager, hosting and joining, the managers'
// callbacks, the versions peers announce before they connect, the boot question, losing the host and
// reconnecting, and the per-frame receive step that hands each packet to its handler
// (GameControllerNetPackets.cpp). An auction is handed over only into an auction state.

#include <memory>

#include "game/controller/ControllerInternal.h"
#include "game/controller/ControllerNetInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/net/GameStatePacket.h"
#include "game/net/LobbyPacket.h"
#include "runtime/trace/Log.h"

using namespace controller_detail;

// ---------------------------------------------------------------------------------------------------------
// The manager and the two roles

void GameController::setNetworkManagerForConnectionType(int32_t type) {
    // Asking again for the type already in use keeps the current manager and whatever connections
    // it holds. A type that is neither of the two below also leaves the manager as it was.
    if (m_net.m_netMgr && m_net.m_netMgr->getConnectionType() == type) return;
    if (type == ConnectionTypeWiFi) {
        adoptNetworkManager(new vNetworkMgr(&GameController::netBrowserCB, this));
    } else if (type == ConnectionTypeBluetooth) {
        auto* bt = new vBluetoothMgr();
        // Adopting stores the pointer without copying, so bt still names the live manager when the
        // callbacks are registered below.
        adoptNetworkManager(bt);
        bt->setConnectionEstablishedCB(&GameController::bluetoothConnectionEstablishedCB, this);
        bt->setConnectionRequestCB(&GameController::bluetoothConnectionRequestCB, this);
        bt->setErrorCB(&GameController::bluetoothErrorCB, this);
    }
}

// Takes ownership of the manager and deletes the previous one, unless it is the same object.
// Passing nullptr just drops it. The game gets the same pointer, so the two must change together
// here. Pointers taken earlier with wifi() or bluetooth() dangle after a change and have to be
// fetched again.
void GameController::adoptNetworkManager(INetMgr* manager) {
    if (m_net.m_netMgr != manager) delete m_net.m_netMgr;
    m_net.m_netMgr = manager;
    m_game.setNetManager(manager);
}

// The order matters: browsing, availability, client and server are all ended through the manager,
// so it is deleted last.
void GameController::leaveNetworkPlay() {
    if (vNetworkMgr* w = wifi(m_net.m_netMgr)) w->stopNetBrowser();
    if (vBluetoothMgr* b = bluetooth(m_net.m_netMgr)) b->setAvailability(false);
    stopClient();
    stopServer();
    adoptNetworkManager(nullptr);
}

bool GameController::startServer(unsigned long ruleSetId) {
    // Cancels a delayed Bluetooth restart, which would otherwise start the server a second time
    // from updateNetGame.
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
    // The server flag is set here only once the manager has started. Both managers report success
    // as 0, and a failure returns above with the flag untouched.
    m_game.setServer(true);
    return true;
}

// Ends hosting but keeps the manager, so the same network can be hosted on or joined again. It
// also works without a manager, when only the timer and the flags are reset.
bool GameController::stopServer() {
    m_net.m_btKillServerTimer = 0;
    m_game.setServer(false);
    m_game.setNetGame(false);
    if (m_net.m_netMgr) m_net.m_netMgr->killServer();
    return true;
}

bool GameController::startClient(const char* address, int port, unsigned char flag) {
    bool ok = false;
    // Only the local network connects this way. With a Bluetooth manager, or none, ok stays false
    // and the role flags are left alone; Bluetooth joins through kEventConnectToHost.
    if (vNetworkMgr* w = wifi(m_net.m_netMgr)) ok = w->createClient(m_net.m_clientConnection, address, port, flag) == 0;
    if (!ok) return false;
    m_game.setNetGame(true);
    m_game.setServer(false);
    return true;
}

bool GameController::stopClient() {
    // Both timers would act later in updateNetGame, one sending a join and the other starting a
    // server, so they must not outlive the client.
    m_net.m_versionReplyTimer = 0;
    m_net.m_btRestartServerTimer = 0;
    m_game.setServer(false);
    m_game.setNetGame(false);
    if (m_net.m_netMgr) m_net.m_netMgr->killClient();
    // -1 stands for no answer yet. A local network client does not try to synchronise in
    // updateNetGame until this changes.
    m_net.m_joinAnswerKind = -1;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Callbacks of the managers

void GameController::bluetoothConnectionEstablishedCB(int32_t result, Kestrin::dString*, void* context) {
    // The context is the controller that was passed as this when the callback was registered; a
    // static callback has no other way to reach it.
    auto* self = static_cast<GameController*>(context);
    if (!self) return;
    // A host stops advertising once a peer is linked and never looks at the result. The code below
    // is for the joining side.
    if (self->m_game.isServer()) {
        if (vBluetoothMgr* b = bluetooth(self->m_net.m_netMgr)) b->setAvailability(false);
        return;
    }
    if (result == BTResultNotConnected) {
        self->handleEvent(ControllerEvents::kEventBluetoothConnected, 0);
    } else if (result == BTResultConnected) {
        // The join kind and the role are set before the event, because the answer to
        // kEventSendVersion puts the kind into its packet and sends only when the game is a
        // client.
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
        // When Bluetooth is unavailable the player leaves for the main menu only on closing the
        // dialog. Other errors leave at once, without one.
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

// Turns the peer away by killing the whole server. updateNetGame starts it again when the restart
// timer, set to 0.5 here, runs out.
void GameController::bluetoothServerDenyClient() {
    vBluetoothMgr* b = bluetooth(m_net.m_netMgr);
    if (!m_game.isServer() || !b) return;
    m_net.m_denyPending = 1;
    b->killServer();
    m_net.m_btRestartServerTimer = 0.5f;
}

void GameController::netBrowserCB(void* context, unsigned long, unsigned long, bool) {
    // The browser's other arguments are ignored: each notification leads to the same update of the
    // host list.
    if (context) static_cast<GameController*>(context)->updateTCPServerList();
}

// ---------------------------------------------------------------------------------------------------------
// Versions announced before a connection is complete

uint32_t GameController::popPreConnectionVersion(unsigned long connectionId) {
    // The answer when nothing was announced under this id: a client falls back on the host version
    // it already holds, a host assumes version 1.
    uint32_t result = m_game.isClient() ? static_cast<uint32_t>(m_net.m_hostVersion) : 1u;
    auto it = m_net.m_preConnectionVersions.find(static_cast<uint32_t>(connectionId));
    if (it == m_net.m_preConnectionVersions.end()) return result;
    const PeerPreConnectionInfo* info = it->second;
    // The lower of the two versions is used, so neither side is sent something it does not know. A
    // peer one version ahead of kNetProtocolVersion gets kNetProtocolVersion, and one behind keeps
    // its own.
    result = info->m_known ? (info->m_version < kNetProtocolVersion ? info->m_version : kNetProtocolVersion) : 1u;
    // An entry can be read once. A second call with the same id gets the fallback from the top, so
    // callers keep the result in a variable.
    delete info;
    m_net.m_preConnectionVersions.erase(it);
    return result;
}

void GameController::clearPreConnectionMap() {
    // The map holds owning raw pointers, so each record is deleted before the entries go.
    for (auto& entry : m_net.m_preConnectionVersions) delete entry.second;
    m_net.m_preConnectionVersions.clear();
}

void GameController::storeHostVersion(unsigned long connectionId) {
    // The host's version has to be popped before the map is cleared, or only the fallback would be
    // left to store.
    m_net.m_hostVersion = static_cast<int32_t>(popPreConnectionVersion(connectionId));
    clearPreConnectionMap();
}

void GameController::recordPeerVersion(uint32_t connection, uint32_t oldest, uint32_t version) {
    // The first announcement of a connection stands until it is popped or the map is cleared.
    // Returning here also keeps the stored record from being overwritten without being deleted.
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
    // The events that close the dialog do not bring the connection along, so it is kept here for
    // their handlers. Nothing else of the request is needed after this call, which lets the caller
    // pass a local object.
    m_net.m_bootConnection = request->m_uiConnection;
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pMessage = m_texts.m_text;
    d.m_pHandler = this;
    d.m_aiEvents[DialogInit::SlotPositiveClosed] = request->m_bFromSetup
                                                       ? ControllerEvents::kEventBootFromLobbyConfirmed
                                                       : ControllerEvents::kEventBootFromGameConfirmed;
    d.m_aiEvents[DialogInit::SlotNegativeClosed] = ControllerEvents::kEventBootCancelled;
    // A dialog pushed out by another counts as cancelled. That resets m_bootConnection, and
    // kEventDockBoot refuses new requests while it is not 0.
    d.m_aiEvents[DialogInit::SlotReplaced] = ControllerEvents::kEventBootCancelled;
    queueDialogTold(d);
}

void GameController::queueNetMessage(int32_t okClosedEvent) {
    DialogInit d;
    d.m_pMessage = m_texts.m_text;
    // A negative event gives a plain message that nobody answers; takeInClient passes -1 for this.
    // Otherwise the event arrives when the message is closed.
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
    // Once the game is over the loss of the host changes nothing, and false tells the caller that
    // it was not acted on.
    if (m_machine.m_state == StateGameOver) return false;
    stopClient();
    DialogInit d;
    queueDialogTold(d);
    exitGameToMainMenu();
    return true;
}

// Completes a take-over that kEventTakeOverAccepted put off because a token was moving, a card was
// shown or a player was going to jail.
void GameController::acceptPendingClient() {
    if (!m_game.isServer() || !m_net.m_pendingClient) return;
    // Cleared before the event, so that a call made while the client is being taken in does not
    // start the same take-over again.
    m_net.m_pendingClient = 0;
    handleEvent(ControllerEvents::kEventTakeInClient, 0);
}

void GameController::showTimeOutDialog() {
    DialogInit d;
    queueDialogTold(d);
}

void GameController::updateLastHostInfo() {
    // The locals start with the stored values, so without a local network manager the old address
    // and port are written back unchanged.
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

// The caller owns the packet and must still set its version, as joinHostsLobby does.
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
    // The slot is reset to -1 because 0 is a real seat.
    m_net.m_pendingClientSlot = -1;
    m_net.m_pendingConnectionId = 0;
    for (char16_t& u : m_net.m_pendingClientName) u = 0;
}

// Callers may send without checking for a manager: 9 is returned when it or the packet is missing.
// The packet is not deleted here and stays the caller's, many of which pass one from the stack.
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
        // Back to 0, which means off, so a timer fires once. With 0.5 and steps of 0.2 it holds
        // 0.3, then 0.1, and fires on the third step.
        timer = 0;
        return true;
    }
    return false;
}
}  // namespace

// Sends the request that waited for the host's version: kind 0 is a new join, kind 1 a return to a
// game. The kind ends at -1, so another call sends nothing until a new join is prepared.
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

void GameController::joinHostsLobby() {
    postToScreens(ScreenEvents::kHideDialog);
    // Must come before the packet gets its version, which is read from m_hostVersion. If the host
    // announced nothing under id 0, a client keeps the value it had.
    storeHostVersion(0);
    std::unique_ptr<LobbyPacket> join(createPlayerJoinPacket());
    join->setVersion(static_cast<unsigned long>(m_net.m_hostVersion));
    txNet(join.get(), 0, 0);
    handleEvent(ControllerEvents::kEventJoinLobbyAsClient, 0);
    m_net.m_pendingJoinKind = -1;
}

bool GameController::takeAuctionHandOver() {
    // Tested before the packet is popped, so a hand-over that arrives ahead of the game stays
    // queued until the board has started.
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
    // The sender's auction state is read only to move past it; this side enters state 10 below.
    // The fields must keep the order in which takeInClient writes them, 32 bytes in all: six of 16
    // bits, then five of 32.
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
    // -1 means no seat. With three players -1 to 2 pass and 3 is refused.
    auto seatOrNone = [n](int16_t s) { return s >= -1 && s < n; };
    if (square < 0 || square >= kNumSquares || !seatOrNone(bidder) || !seatOrNone(viewer) || !seatOrNone(leader)) {
        Qel::Log::Error("network: auction hand-over refused: fields out of range");
        return false;
    }
    // Nothing of the running game is changed before this point, so a refused packet leaves the
    // local state as it was.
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

// Runs once per frame. Handlers called from here can stop the client or replace the manager, so
// m_netMgr is looked up again in the packet loops. dt is in the same unit as the timers.
int GameController::updateNetGame(float dt) {
    NetGame& g = m_game;
    // A waiting client's game arrives with the host's synchronisation.
    if (g.isNetGame() && g.isClient() && !g.isGameInProgres() &&
        (m_machine.m_state == StateNetLobby || m_machine.m_state == StateMainMenu) && m_net.m_netMgr &&
        (m_net.m_netMgr->getConnectionType() == ConnectionTypeBluetooth || m_net.m_joinAnswerKind != -1)) {
        if (g.syncFromServer()) {
            checkLobbyPackets();
            if (m_net.m_netMgr->getConnectionType() == ConnectionTypeWiFi) updateLastHostInfo();
            // 2 is the kind takeInClient sends when it accepts a player into a running game; other
            // kinds lead to the lobby.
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
            // Set by kEventRejoinChosen: a failed return goes to the main menu, and w is not used
            // again after that. Otherwise only the client is stopped.
            if (m_net.m_lobbyReady) {
                exitGameToMainMenu();
                return 1;
            }
            if (g.isClient()) stopClient();
        }
        // Also ends the step after a timeout, since stopClient has just cleared the net game flag.
        if (!g.isNetGame()) return 1;
        if (m_net.m_bootTimer != 0) {
            m_net.m_bootTimer -= dt;
            // Unlike runTimer this fires on exactly 0 too. The delay lets the boot packet go out
            // before the connection is cut.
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
            // No version came back within the time kEventSendVersion allows, so the host is
            // treated as version 1, and the join that was held back goes out now.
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
        // While a newcomer's wait timer runs, system packets stay queued, so one newcomer is dealt
        // with at a time. The answer to the join stops the timer and the loop resumes.
        while (m_net.m_netMgr && !wifi(m_net.m_netMgr)->timeoutTimerRunning(vNetworkMgr::TimeOutWaitClient)) {
            INetMgr* from = m_net.m_netMgr;
            std::unique_ptr<vPacket> p(from->popPacket(PacketTypeSystem));
            if (!p) break;
            // A system packet shows that the other side is answering, which ends the wait for the
            // host before the packet is handled.
            wifi(from)->stopTimeoutTimer(vNetworkMgr::TimeOutWaitHost);
            if (!handleSystemPacketWiFi(static_cast<SystemPacket&>(*p))) break;
            // The handler may have dropped or changed the manager, so the pointer is tested again
            // and w is no longer used.
            if (!wifi(m_net.m_netMgr)) break;
        }
        return 1;
    }

    vBluetoothMgr* b = bluetooth(m_net.m_netMgr);
    if (!b) return 1;
    if (takeAuctionHandOver()) postToScreens(ScreenEvents::kHideDialog);
    if (runTimer(m_net.m_versionReplyTimer, dt)) {
        b->setPeerVersion(1);
        // Unlike the local network, a linked Bluetooth client enters the lobby without first
        // asking to join.
        joinHostsLobby();
    }
    if (runTimer(m_net.m_btKillServerTimer, dt)) {
        b->killServer();
        // The restart timer is checked just below in the same frame: with a dt of 0.1 it already
        // stands at 0.4 when this step ends.
        m_net.m_btRestartServerTimer = 0.5f;
    }
    // Calls the manager directly, so the role flags stay as they are across the restart.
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
