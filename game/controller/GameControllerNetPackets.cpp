// The controller's network packet handlers: the system packets (joining, rejoining, leaving, removing a player,
// the host's answers), the lobby's, the house rules' and the chat's.
//
// A host trusts its clients with nothing it can check itself: system commands that only a host sends
// (a player joined, left or was removed) are ignored when a client sends them, a relayed chat line carries the
// sender of the connection it came on, and a rejoin returns only a seat that a device took (client id not 0).

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/core/PxUString.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/ControllerNetInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/net/ChatPacket.h"
#include "game/net/HouseRulesPacket.h"
#include "game/net/LobbyPacket.h"
#include "runtime/trace/Log.h"

using namespace controller_detail;

// ---------------------------------------------------------------------------------------------------------
// System packets

namespace {
// Reads a packet's payload front to back. Each read moves the position on, so the fields have to
// be taken in the order the sender wrote them, and the handlers ask in.ok() before they act on the
// values.
struct PayloadReader {
    explicit PayloadReader(const SystemPacket& p) : in(p.getData(), static_cast<size_t>(p.getDataSize())) {}
    // Takes a fixed number of 16-bit units whatever the length of the name, so out needs room for
    // that many and a field behind the name would start at a fixed place.
    void name(char16_t* out, int units) {
        for (int i = 0; i < units; ++i) out[i] = in.u16();
    }
    Qel::IO::ByteReader in;
};
}  // namespace

// Ends the running trade when the seat is one of its two sides. With a trade between seats 0 and
// 2, a call for seat 1 changes nothing. The seat handlers call this for whichever seat changed
// hands, without looking for a trade themselves.
void GameController::leaveTradeOf(int16_t slot, bool complete) {
    NetGame& g = m_game;
    if (!g.isTradeInProgress() || (g.getTradePlayerID(0) != slot && g.getTradePlayerID(1) != slot)) return;
    generateAndSendShowTradeIndicatorIcons(false);
    exitTrade();
    (void)complete;
}

// Tells the players that a seat changed hands and lets a waiting game go on. The seat is used
// unchecked, so the packet handlers ask isPlayerValid first.
void GameController::announceSeatChange(int16_t slot, bool always) {
    NetPlayer* p = m_game.getNetPlayer(slot);
    // Without always, a seat held by this very device is not announced, which is why the join
    // handler stores the new client id before it calls. A seat with name id 0 is not announced in
    // either case.
    if ((always || p->getClientId(false) != vNetFuns::getMyNetId()) && p->getNameID() != 0) queueNetMessage(-1);
    // A state held up for a remote player is released here, since the seat it waited for may no
    // longer be played by the same device.
    if (m_machine.m_networkOverrideState == kOverrideWaitRemote) setNetworkOverrideState(StateOverrideEnd, -1);
    enqueueEvent(ControllerEvents::kEventChatPlayersRefresh, 0);
}

// Turns a connection away. A connection with a recorded version is sent code 0 and then booted,
// while an unknown one is sent the reason itself and is not booted: reason 3 reaches an unknown
// connection as 3, but a known one as 0.
void GameController::refuseJoin(uint32_t connection, bool known, uint32_t reason) {
    vNetworkMgr* w = wifi(m_net.m_netMgr);
    if (!w) return;
    w->serverDenyClient(connection, known && reason != 0 ? 0 : static_cast<long>(reason));
    if (known) w->serverBootClient(connection);
}

// Host side of joining and rejoining. A busy host refuses, a host in the set-up passes the
// question to the screens, and a running game looks first for the device's own seat and then for a
// computer seat to take over. Outside both the set-up and a game, the request gets no answer.
void GameController::handleJoinRequest(SystemPacket& p) {
    NetGame& g = m_game;
    vNetworkMgr* w = wifi(m_net.m_netMgr);
    const uint32_t connection = p.getConnectionId();
    auto it = m_net.m_preConnectionVersions.find(connection);
    const bool known = it != m_net.m_preConnectionVersions.end();
    const uint32_t version = known ? it->second->m_version : 0;
    // One newcomer is handled at a time. A pending slot other than -1 means an earlier request
    // still awaits its outcome, and going on would overwrite the m_pending fields that outcome
    // relies on.
    if (w->timeoutTimerRunning(vNetworkMgr::TimeOutWaitClient) || m_net.m_pendingClientSlot != -1) {
        w->serverDenyClient(connection, 2);
        if (known) w->serverBootClient(connection);
        return;
    }
    // Before the game starts the seats belong to the set-up screens, so they get the connection,
    // the command and the version and decide there. No pending client is recorded on this path.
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
    // These two settings need a peer with a recorded protocol version of at least 3: version 3
    // passes, while version 2 or a connection without a recorded version is refused with reason 3.
    if ((g.areCheatsEnabled() || g.getFreeParkingMoneySetting() == -2) && (!known || version <= 2)) {
        refuseJoin(connection, known, 3);
        return;
    }
    // The request is copied into the pending fields because the packet is gone by the time a
    // dialog answer or a postponed take-in uses them. The slot stays -1 until a seat is found.
    m_net.m_pendingClient = 0;
    m_net.m_pendingClientId = p.getNetId();
    m_net.m_pendingClientSlot = -1;
    m_net.m_pendingConnectionId = connection;
    for (char16_t& u : m_net.m_pendingClientName) u = 0;
    PayloadReader(p).name(m_net.m_pendingClientName, SystemPacket::kNameUnits);
    // In these three states a seat can't be handed over at once. A returning device is then marked
    // with m_pendingClient = 1 instead of being taken in by the event.
    const bool interruptible =
        m_machine.m_state != StateMoveToken && m_machine.m_state != StateShowCard && m_machine.m_state != StateGoToJail;
    const int16_t n = g.getNumberOfPlayers();
    // A device gets back only a seat that a device took: client id 0 marks the host's own and computer seats.
    for (int16_t i = 0; i < n && i < kMaxPlayers && m_net.m_pendingClientId != 0; ++i) {
        NetPlayer* seat = g.getNetPlayer(i);
        // The seat of a lost device keeps its client id although the computer plays it, and this
        // comparison finds it again. An eliminated seat is not given back.
        if (seat->isEliminatedFromGame() || seat->getClientId(false) != m_net.m_pendingClientId) continue;
        m_net.m_pendingClientSlot = i;
        if (interruptible)
            handleEvent(ControllerEvents::kEventTakeInClient, 0);
        else
            m_net.m_pendingClient = 1;
        return;
    }
    int16_t slot = -1;
    // The first pass takes a computer seat that has no device's id, the second any computer seat
    // still in play. If seat 1 was left by device 77 and seat 2 has id 0, the newcomer is offered
    // seat 2, so that device 77 can still come back to seat 1.
    for (int pass = 0; pass < 2 && slot < 0; ++pass)
        for (int16_t i = 0; i < n && i < kMaxPlayers; ++i) {
            NetPlayer* seat = g.getNetPlayer(i);
            if (seat->isHuman() || seat->isEliminatedFromGame() || (pass == 0 && seat->getClientId(false) != 0))
                continue;
            slot = i;
            break;
        }
    // No seat is free. The pending fields are cleared after the refusal so that nothing of this
    // request remains for the next one.
    if (slot < 0) {
        refuseJoin(connection, known, 0);
        clearPendingClient();
        return;
    }
    // Setting the slot before the question opens makes the check at the top refuse further
    // requests with code 2 while the host decides.
    m_net.m_pendingClientSlot = slot;
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pMessage = m_texts.m_text;
    d.m_pHandler = this;
    // The seat does not change hands here. The answer comes back to this controller as one of two
    // events, which work from the pending fields.
    d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventTakeOverAccepted;
    d.m_aiEvents[DialogInit::SlotNegativeClosed] = ControllerEvents::kEventTakeOverRefused;
    queueDialogTold(d);
}

// Blocks the calling thread until the game is loaded or the time is up. The caller must have
// started the TimeOutWaitHost timer, because a timer that is not running counts as a time-out.
bool GameController::loadHostsGame(vNetworkMgr& manager) {
    // The host sends its game right behind the acceptance. The manager fills its queue and runs its time-out on
    // threads of its own; one that runs no timer is given the timer's ten seconds by the clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        // The load is tried before the time is checked, so a game that arrived just as the timer
        // ran out is still taken. A failed load is simply tried again until then.
        if (m_game.syncFromServer()) return true;
        if (!manager.timeoutTimerRunning(vNetworkMgr::TimeOutWaitHost) ||
            std::chrono::steady_clock::now() >= deadline) {
            Qel::Log::Error("network: the host's game did not come, or could not be loaded");
            return false;
        }
        // The pause keeps the loop from using a whole core while the manager's threads fill the
        // queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Returns false when handling the packet has led out of the session, through exitGameToMainMenu or
// lostHost, and true otherwise, also for packets it ignores. Payload fields are checked with ok()
// before a seat is touched.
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
            // Kinds 0 and 1 lead to the lobby: the client sends its join and waits up to ten
            // seconds, until checkLobbyPackets takes a lobby packet and stops the timer. Kind 2
            // leads straight into a running game.
            if (m_net.m_joinAnswerKind == 0 || m_net.m_joinAnswerKind == 1) {
                std::unique_ptr<LobbyPacket> join(createPlayerJoinPacket());
                join->setVersion(p.getVersion());
                txNet(join.get(), p.getConnectionId(), PacketTxTo);
                w->startTimeoutTimer(10.0f, vNetworkMgr::TimeOutWaitHost);
            } else if (m_net.m_joinAnswerKind == 2) {
                // The timer has to run before loadHostsGame is entered, or the wait would end
                // after one try. It is stopped afterwards whether or not the game was loaded.
                w->startTimeoutTimer(10.0f, vNetworkMgr::TimeOutWaitHost);
                const bool loaded = loadHostsGame(*w);
                w->stopTimeoutTimer(vNetworkMgr::TimeOutWaitHost);
                if (loaded) {
                    m_net.m_lobbyReady = 0;
                    updateLastHostInfo();
                    postToScreens(ScreenEvents::kHideDialog);
                    postToScreens(ScreenEvents::kGameJoined);
                    setState(StateResumeGame);
                } else {
                    // The game never came, or came and could not be loaded: the client role ends with a word.
                    queueNetMessage(ControllerEvents::kEventLeaveToMainMenu);
                    stopClient();
                    m_machine.m_nextState = StateNone;
                }
            }
            break;
        }
        case SysJoinDenied:
            queueNetMessage(ControllerEvents::kEventJoinRefusedClosed);
            // With the lobby flag set, a refusal ends in the main menu and the handler returns at
            // once. Otherwise the client is shut down and the search for hosts starts afresh.
            if (m_net.m_lobbyReady) {
                exitGameToMainMenu();
                return false;
            }
            w->stopNetBrowser();
            stopClient();
            adoptNetworkManager(nullptr);
            setNetworkManagerForConnectionType(ConnectionTypeWiFi);
            // The manager is fetched anew because w still points to the one that was just
            // replaced.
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
            // The id is stored before announceSeatChange runs, which compares it with this
            // device's own id to leave out news about itself.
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
            // The seat's client id is left as it is. The change is announced with always set, so
            // it is reported whichever device held the seat.
            leaveTradeOf(slot, true);
            g.getNetPlayer(slot)->setAsHuman(0);
            announceSeatChange(slot, true);
            break;
        }
        // Gives the seat of a lost device to the computer and sends the others a SysPlayerLeft.
        // Outside a game there is no seat to change, and a host in the lobby just passes the
        // client id to its screens.
        case SysPeerLost: {
            const uint32_t client = r.in.u32();
            if (!r.in.ok()) break;
            if (!inGame) {
                if (host && m_machine.m_state == StateNetLobby) postToScreens(ScreenEvents::kPeerLostInLobby, client);
                break;
            }
            for (int16_t i = 0; i < g.getNumberOfPlayers() && i < kMaxPlayers; ++i) {
                NetPlayer* seat = g.getNetPlayer(i);
                // A booted device is recognised by its connection, any other by its client id. Id
                // 0 is shared by the host's own and computer seats and must not match: with client
                // 0 and no boot under way, no seat is touched.
                const bool booted = m_net.m_bootConnection != 0 && seat->getConnectionId() == m_net.m_bootConnection;
                if (!((client != 0 && seat->getClientId(false) == client) || booted)) continue;
                if (booted) {
                    m_net.m_bootTimer = 0;
                    m_net.m_bootConnection = 0;
                    // Clearing the id takes away the booted device's claim to the seat, since
                    // handleJoinRequest gives a seat back by this id.
                    seat->setClientId(0, true);
                }
                for (char16_t& u : m_texts.m_moneyText) u = 0;
                pellix::PxUString::strncpy(m_texts.m_moneyText, seat->m_netName, NetPlayer::kNetNameUnits);
                seat->setAsHuman(0);
                // If the auction was waiting for this seat, the computer bids in its place. The
                // seat is already marked as not human when the bid is asked for.
                if (m_machine.m_state == StateAuction && m_auction.m_activeAuctionPlayer == i) auctionHaveAIBid();
                leaveTradeOf(i, true);
                seat->setAsHuman(1);
                seat->setAsHuman(0);
                queueNetMessage(-1);
                if (m_machine.m_networkOverrideState == kOverrideWaitRemote)
                    setNetworkOverrideState(StateOverrideEnd, -1);
                // The slot and then the name, in the order in which the SysPlayerLeft case reads
                // them.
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
        // Both sides exchange the oldest and the newest protocol they speak and use the lower of
        // the two newest ones. If this side speaks 5 and the peer 7, usable is 5.
        case SysVersion: {
            const uint32_t kind = r.in.u32();
            const uint32_t oldest = r.in.u32();
            const uint32_t version = r.in.u32();
            if (!r.in.ok()) break;
            const uint32_t usable = version < kNetProtocolVersion ? version : kNetProtocolVersion;
            if (host) {
                if (oldest <= kNetProtocolVersion && version != 0) {
                    recordPeerVersion(p.getConnectionId(), oldest, version);
                    // Kinds other than 0 and 1 have their version recorded and answered, but the
                    // connection is not accepted here.
                    if (kind == 0 || kind == 1) w->serverAcceptClient(p.getConnectionId(), static_cast<long>(kind), 0);
                    w->setClientVersion(usable, p.getConnectionId());
                    auto answer = versionPacket(kHostAnswerKind);
                    txNet(answer.get(), p.getConnectionId(), PacketTxTo);
                } else {
                    // Code 4 means the peer's oldest protocol is newer than this host's. Code 3
                    // remains for a peer that reported version 0.
                    w->serverDenyClient(p.getConnectionId(), oldest <= kNetProtocolVersion ? 3 : 4);
                }
            } else {
                m_net.m_versionReplyTimer = 0;
                w->setServerVersion(usable);
                recordPeerVersion(p.getConnectionId(), oldest, version);
                // The join goes out last, after the host's version has been set and recorded.
                sendPendingJoin();
            }
            break;
        }
        default:
            break;
    }
    return true;
}

// The Bluetooth counterpart handles fewer commands and uses 0 wherever the Wi-Fi handler names a
// connection. It returns false after leaving for the main menu.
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
                // After this host has refused a peer, the loss of that peer is expected. The flag
                // uses up that one loss, while any other loss in these states ends the session.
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
            // The kind is not used here, but it has to be read to reach the two versions behind
            // it.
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
                    // The refusal travels as a packet of its own, with the same codes 3 and 4 as
                    // over Wi-Fi. The flag set below keeps the following loss of the peer from
                    // ending the host's session.
                    auto deny = valuePacket(SysJoinDenied, oldest <= kNetProtocolVersion ? 3 : 4);
                    txNet(deny.get(), 0, 0);
                    m_net.m_denyPending = 1;
                    m_net.m_btKillServerTimer = 1.5f;
                }
            } else {
                m_net.m_versionReplyTimer = 0;
                b->setPeerVersion(usable);
                recordPeerVersion(0, oldest, version);
                if (m_net.m_pendingJoinKind == 0) joinHostsLobby();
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
    // Whichever lobby packet arrives shows that the host has answered, so the wait started with
    // the join ends here.
    if (vNetworkMgr* w = wifi(m_net.m_netMgr)) w->stopTimeoutTimer(vNetworkMgr::TimeOutWaitHost);
    auto& p = static_cast<LobbyPacket&>(*taken);
    NetGame& g = m_game;
    int cmd = p.getCommand();
    if (!g.isServer()) {
        // Over Wi-Fi the answer only says yes or no. Over Bluetooth it also carries the lobby
        // itself, so it is handled as an update below.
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
            // 255 stands for no seat found yet. The loop replaces it with the first seat that
            // carries this device's id and leaves later matches alone.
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
            // Without a match over Bluetooth the client takes slot 1. Over Wi-Fi the slot stays
            // 255.
            if (bt && setup->m_Wireless.m_cMySlot == 255) setup->m_Wireless.m_cMySlot = 1;
            content->adjustTokensFromActualTokens(*setup, 0);
            // The level is read from the set-up before the pointer is handed to the screens.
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
            // The version is taken out of the map by connection, with key 0 for Bluetooth. A
            // Bluetooth client without a version is refused, whereas a Wi-Fi client is passed on
            // with version 0.
            const uint32_t version = popPreConnectionVersion(bt ? 0 : p.getConnectionId());
            if (bt && version == 0) {
                bluetoothServerDenyClient();
                break;
            }
            auto* join = new GameSetupClientJoin();
            join->m_uiClientId = static_cast<uint32_t>(p.getClientId());
            join->m_uiConnection = p.getConnectionId();
            join->m_uiNetVersion = version;
            // The token list is read from version 5 on. For version 4 the count and the pointer
            // are left as the constructor set them.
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
    // The rules are copied because the packet is freed when this method returns.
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
            // Seats with id 0 are passed over, as no remote device plays them and their connection
            // number says nothing about a sender.
            if (seat->getClientId(false) != 0 && seat->getConnectionId() == p.getConnectionId()) {
                sender = i;
                break;
            }
        }
        if (sender < 0) {
            Qel::Log::Error("network: chat line from connection %u that plays no seat dropped", p.getConnectionId());
            return;
        }
        // Set before the line is shown or relayed, so that the host and the clients see the same
        // sender.
        p.setSender(static_cast<signed char>(sender));
    }
    // Destination -1 is for everybody. A line for a single seat is shown only there, though the
    // host still relays it to the others, and each receiver makes this same test.
    if (p.getDestination() == -1 || p.getDestination() == g.getMyId()) {
        auto* line = new ChatFromPacket();
        line->m_sDestination = static_cast<int16_t>(p.getDestination());
        line->m_sSender = static_cast<int16_t>(p.getSender());
        // At most 255 units are copied: a message of 300 units gives 255, or 510 bytes.
        const int n = p.getMessageLen() < 255 ? p.getMessageLen() : 255;
        std::memcpy(line->m_aMessage, p.getMessage(), static_cast<size_t>(n) * sizeof(char16_t));
        postToScreens<ScreenEvents::kChatLine>(line);
        _playSFX(SFX::SfxChatMessage, 0);
    }
    if (g.isServer()) {
        const uint32_t me = vNetFuns::getMyNetId();
        for (int16_t i = 0; i < kMaxPlayers; ++i) {
            NetPlayer* seat = g.getNetPlayer(i);
            // Left out are the sender, who wrote the line, seats without a device, and the host's
            // own device, which has already been served above.
            if (i == p.getSender() || seat->getClientId(false) == 0 || seat->getClientId(false) == me) continue;
            txNet(&p, seat->getConnectionId(), PacketTxTo);
        }
    }
}
