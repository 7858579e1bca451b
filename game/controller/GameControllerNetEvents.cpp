// The controller's answers to the network menus, the lobby and the connection events, and the client it takes
// into a running game.

#include <cstring>
#include <memory>

#include "game/controller/ControllerInternal.h"
#include "game/controller/ControllerNetInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/net/ChatPacket.h"
#include "game/net/GameStatePacket.h"
#include "game/net/HouseRulesPacket.h"
#include "game/net/LobbyPacket.h"

using namespace controller_detail;

// ---------------------------------------------------------------------------------------------------------
// The client taken into a running game, and the lobby's seats sent to the clients

void GameController::takeInClient() {
    NetGame& g = m_game;
    vNetworkMgr* w = wifi(m_net.m_netMgr);
    const uint32_t connection = m_net.m_pendingConnectionId;
    // The take-over may have been put off, so the connection and the seat are checked again. If
    // either is gone, a dialog says so and the request is forgotten. Bluetooth has no connection
    // check here.
    if ((w && !w->isConnectionAvailable(connection)) || !g.isPlayerValid(m_net.m_pendingClientSlot)) {
        DialogInit d;
        queueDialogTold(d);
        clearPendingClient();
        return;
    }
    // Certain auction states are stepped onward before the seat changes hands. Each test reads the
    // state afresh, so if the first step ends in state 1 the second one runs as well.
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
    // Read once and kept, because popping deletes the entry and a second call on the host would
    // answer 1.
    const uint32_t version = popPreConnectionVersion(connection);
    seat->setNetVersion(version);
    auto recordVersion = [&] {
        if (vBluetoothMgr* b = bluetooth(m_net.m_netMgr)) b->setPeerVersion(version);
        if (w) w->setClientVersion(version, connection);
    };
    // A version 1 peer is accepted through the manager, and its version is recorded only after
    // that. A newer one has its version recorded first and is then told by packet. Both are given
    // kind 2, which takes them into the running game rather than the lobby.
    if (version < 2) {
        if (w) w->serverAcceptClient(connection, 2, 1);
        recordVersion();
    } else {
        recordVersion();
        auto accepted = valuePacket(SysJoinAccepted, 2);
        txNet(accepted.get(), connection, PacketTxTo);
    }
    // Must be sent before the auction below, since the receiver leaves a hand-over queued until
    // its game is in progress. The packet is built for the peer's version; when none is created
    // nothing is sent.
    if (std::unique_ptr<SyncGamePacket> sync{g.createSyncGamePacket(version)})
        txNet(sync.get(), connection, PacketTxTo);
    if (m_machine.m_state == StateAuction || m_machine.m_state == StateAuctionNext) {
        GameStatePacket handOver(m_machine.m_state);
        handOver.initPayload(GameStatePacket::kAuctionPayloadSize);
        // The fields go out in the order in which takeAuctionHandOver reads them. A change on one
        // side needs the same change on the other.
        Qel::IO::ByteWriter out(handOver.getData(), GameStatePacket::kAuctionPayloadSize);
        out.i16(m_auction.m_auctionState);
        out.i16(g.getAuctionPropertyID());
        out.i16(m_auction.m_activeAuctionPlayer);
        out.i16(m_auction.m_auctionViewer);
        out.i16(m_auction.m_auctionLeader);
        out.i16(m_auction.m_auctionRound);
        out.i32(g.getCurrentMaxAuctionBid());
        // Seats beyond the number of players are written as 0, so the payload keeps its fixed
        // size.
        for (int16_t i = 0; i < kMaxPlayers; ++i) out.i32(i < g.getNumberOfPlayers() ? g.getPlayerAuctionBid(i) : 0);
        txNet(&handOver, connection, PacketTxTo);
    }
    // A trade that involves this seat was made with the player who held it before, so it is ended.
    if (g.isTradeInProgress() && (g.getTradePlayerID(0) == slot || g.getTradePlayerID(1) == slot)) exitTrade();
    queueNetMessage(-1);
    std::vector<uint8_t> b;
    Qel::IO::ByteWriter out(b);
    // The others learn the seat, the client id and the name. This has to be written before
    // clearPendingClient, which wipes the id and the name.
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
    // The packet has a single computer level, and it is taken from the first seat.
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
        // The size comes from the packet's own array, so the whole fixed name field is filled and
        // never overrun.
        std::memcpy(e.m_wName, seat.m_aName, sizeof e.m_wName);
    }
    const uint32_t me = vNetFuns::getMyNetId();
    // One packet serves all receivers: the seats above are the same for everyone, and only the
    // version and the tokens are written anew for each.
    for (const PlayerSelectData& to : setup->m_aPlayers) {
        // Seats without a connection have nobody to send to, and this machine already knows its
        // own lobby.
        if (to.m_uiConnection == 0 || to.m_uiClientId == me) continue;
        p.setVersion(to.m_uiNetVersion);
        // The receiver's version decides which token number all four seats carry: version 5 gets
        // m_iTokenActual, version 4 gets m_iTokenZerirad. The whole set is rewritten each time, so
        // nothing remains from the previous receiver.
        for (int8_t k = 0; k < 4; ++k)
            p.getPlayer(k).m_uiToken = static_cast<uint32_t>(
                to.m_uiNetVersion > 4 ? setup->m_aPlayers[k].m_iTokenActual : setup->m_aPlayers[k].m_iTokenZerirad);
        txNet(&p, to.m_uiConnection, PacketTxTo);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The answers to the network menus, the lobby and the connection events: 1 when the id is one of them.

int GameController::handleEventNet(uint32_t id, intptr_t param) {
    // The three groups are tried in turn and the first that knows the id ends the search. 1 means
    // that the id belongs here, not that its work succeeded.
    return (answerNetSearch(id, param) || answerNetLobby(id, param) || answerNetSeats(id, param)) ? 1 : 0;
}

// Leaving and choosing networks, the search for hosts and the way into one.
int GameController::answerNetSearch(uint32_t id, intptr_t param) {
    NetGame& g = m_game;
    // At most one of the two is set, according to the manager in use when the event came. A case
    // that changes the manager must look it up again, as kEventLocalNetworkChosen does.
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
            // Without a save manager the answer is the same as having no saves.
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
        // Nothing is left to do, but the id is claimed so that it counts as answered.
        case kEventJoinRefusedClosed:
            return 1;
        case kEventLocalNetworkChosen:
            setNetworkManagerForConnectionType(ConnectionTypeWiFi);
            // Browsing starts at once only if an earlier host is remembered and its rule set is
            // still found. Otherwise it waits for kEventSearchHosts.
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
            // The parameter names the network, 1 for Bluetooth and 0 for the local one, and has to
            // match the manager in use; otherwise no search starts. In either case a new join is
            // prepared.
            if (param == 1 && b) {
                // Registered before the client starts, so that no host found early is missed.
                b->setServerDiscoveryCB(&GameController::bluetoothServerDiscoveryCB, this);
                b->startClient(s_uiRuleSet);
            } else if (param == 0 && w) {
                w->startNetBrowser(s_uiRuleSet);
                // Updates the list now instead of waiting for the browser's first notification.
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
            // The browser is stopped first; the call does nothing on Bluetooth. stopClient then
            // works for either network.
            handleEventNet(kEventStopLocalBrowsing, 0);
            stopClient();
            return 1;
        case kEventSendVersion:
            if (g.isClient() && m_net.m_netMgr) {
                // The packet carries the join kind, so it must have been set before this event;
                // the Bluetooth callback sets 0 just before sending it.
                auto p = versionPacket(static_cast<uint32_t>(m_net.m_pendingJoinKind));
                txNet(p.get(), 0, 0);
                // If this runs out, updateNetGame stops waiting and goes on as if the host had
                // version 1.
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
            // Makes a timeout of the wait for the host leave for the main menu, instead of only
            // stopping the client.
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
                // Only announces the departure. The connection and the role flags stay until
                // another event stops them.
                LobbyPacket p(LobbyLeave);
                p.setClientId(vNetFuns::getMyNetId());
                txNet(&p, 0, 0);
            }
            return 1;
        case kEventLobbyReady:
            if (m_net.m_netMgr) {
                LobbyPacket p(LobbyReady);
                // Only the low byte of the parameter counts: 1 means ready, while 256 has an empty
                // low byte and means not ready.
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
            // Ending the wait lets updateNetGame read system packets again. The refusal below does
            // the same but sends no answer.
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
            // startServer sets only the server flag, so the net game flag has to be set here.
            g.setNetGame(true);
            g.setServer(true);
            startServer(s_uiRuleSet);
            setState(StateNetLobby);
            return 1;
        case kEventHouseRulesSendRequest:
            // Nothing is sent to peers yet: the screens get an empty record, and the rules go out
            // with kEventSendHouseRules.
            postToScreens<ScreenEvents::kHouseRulesToFill>(new HouseRulesTransmitData());
            return 1;
        case kEventHouseRulesChanged:
            if (g.isServer()) handleEventNet(kEventHouseRulesSendRequest, 0);
            return 1;
        case kEventSendHouseRules: {
            // The record belongs to this case and is freed on each way out, also when there is no
            // manager to send with.
            auto record = own<kEventSendHouseRules>(param);
            if (!m_net.m_netMgr || !record) return 1;
            HouseRulesPacket p(HouseRulesSet);
            p.m_rules = record->m_Rules;
            // The spare field goes out as 0, whatever the record held.
            p.m_rules.m_cSpare = 0;
            for (PlayerSelectData* to : record->m_apRecipients) {
                // The recipient list may have gaps. Seats without a connection and this machine's
                // own seat are passed over.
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
            // A version announcement comes before any request to join, so here the peer is only
            // let in and answered with this side's version. Its join request arrives later and
            // takes the branch below.
            if (check->m_uiCommand == SysVersion) {
                if (check->m_bRoom) {
                    if (check->m_iAcceptKind == 0 || check->m_iAcceptKind == 1)
                        w->serverAcceptClient(c, check->m_iAcceptKind, 0);
                    // Recorded before the answer is sent, and capped at 5: a peer with version 7
                    // is kept as 5, one with version 3 as 3.
                    w->setClientVersion(check->m_uiNetVersion < 5 ? check->m_uiNetVersion : 5, c);
                    auto answer = versionPacket(kHostAnswerKind);
                    txNet(answer.get(), c, PacketTxTo);
                } else {
                    w->serverDenyClient(c, 0);
                }
            } else if (check->m_bRoom) {
                // A known peer needs only a packet to be accepted. An unknown one is accepted
                // through the manager, and the timer then holds back further system packets until
                // its join is answered.
                if (check->m_bKnown) {
                    // The number mirrors the join kinds of sendPendingJoin: 0 for a new join, 1
                    // for a return.
                    auto accepted = valuePacket(SysJoinAccepted, check->m_uiCommand == SysJoinRequest ? 0 : 1);
                    txNet(accepted.get(), c, PacketTxTo);
                } else {
                    w->serverAcceptClient(c, check->m_uiCommand == SysJoinRequest ? 0 : 1, 1);
                    w->startTimeoutTimer(10.0f, vNetworkMgr::TimeOutWaitClient);
                }
            } else {
                w->serverDenyClient(c, 0);
                // A known peer is cut off as well as denied.
                if (check->m_bKnown) w->serverBootClient(c);
            }
            return 1;
        }
        case kEventClientGameStart: {
            // The client's game came with the host's synchronisation: only the seats' versions are taken here.
            const auto* setup = take<kEventClientGameStart>(param);
            // A networked setup that arrives while the main menu is showing is ignored, so it
            // cannot pull the player into a game.
            if (!setup || (setup->m_Wireless.m_bNetworked && m_machine.m_state == StateMainMenu)) return 1;
            setCurrentLevel(setup->m_uiEnvironment);
            // Players are numbered without gaps while lobby seats may have them: with seats 0, 2
            // and 3 active, their versions go to players 0, 1 and 2.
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
            // In these states a turn is halfway through a step, so the take-over is only noted;
            // acceptPendingClient carries it out later.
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
            // Popped on every network, so a refused peer leaves no entry behind, even where the
            // version is not used.
            const uint32_t version = popPreConnectionVersion(m_net.m_pendingConnectionId);
            if (w) {
                // A version 1 peer is still waiting to be accepted and can be denied. A newer one
                // was let in when it announced its version, so its connection has to be cut.
                if (version <= 1)
                    w->serverDenyClient(m_net.m_pendingConnectionId, 0);
                else
                    w->serverBootClient(m_net.m_pendingConnectionId);
            }
            m_net.m_pendingClientSlot = -1;
            return 1;
        }
        case kEventBootRequest: {
            // The request is freed when the case ends; showBootDialog has taken the connection
            // from it by then.
            auto request = own<kEventBootRequest>(param);
            showBootDialog(request.get());
            return 1;
        }
        case kEventBootFromLobbyConfirmed:
            if (m_net.m_netMgr) {
                LobbyPacket p(LobbyClose);
                // Sent before m_bootConnection is reset below, since that is where the receiver is
                // kept. The screens get the same number.
                txNet(&p, m_net.m_bootConnection, PacketTxTo);
            }
            postToScreens(ScreenEvents::kClientBooted, static_cast<intptr_t>(m_net.m_bootConnection));
            m_net.m_bootConnection = 0;
            m_net.m_bootTimer = 0;
            return 1;
        case kEventBootFromGameConfirmed: {
            SystemPacket p(SysBoot);
            txNet(&p, m_net.m_bootConnection, PacketTxTo);
            // The player is told first, and updateNetGame cuts the connection when this runs out.
            // m_bootConnection has to stay set until then, because it names whom to cut.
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
            // Only the host of a running game may ask, and only while no other boot is being asked
            // about or carried out.
            if (!g.isServer() || !g.isGameInProgres() || m_net.m_bootConnection != 0) return 1;
            // During an auction the game waits for the bidder, not for the player whose turn it
            // is. If there is no valid bidder the current player is meant.
            const int16_t id = (m_machine.m_state == StateAuction && g.isPlayerValid(m_auction.m_activeAuctionPlayer))
                                   ? m_auction.m_activeAuctionPlayer
                                   : g.getCurrentPlayerID();
            // Only a player on another machine has a connection to cut.
            if (!g.isPlayerValid(id) || !g.getNetPlayer(id)->isRemote()) return 1;
            BootPlayerArg request;
            request.m_uiConnection = g.getNetPlayer(id)->getConnectionId();
            request.m_pName = g.getNetPlayer(id)->getName();
            showBootDialog(&request);
            return 1;
        }
        case kEventBootCancelled:
            // Forgetting the connection allows the next boot request, and clearing the timer stops
            // a boot that is already counting down.
            m_net.m_bootConnection = 0;
            m_net.m_bootTimer = 0;
            return 1;
        case kEventLeaveNetwork:
            // Both roles are ended while the manager still exists, since each is stopped through
            // it; deleting it comes last.
            stopServer();
            stopClient();
            adoptNetworkManager(nullptr);
            return 1;
        case kEventSendChat: {
            // The line is owned here, so it is freed even when there is no network to send it on.
            auto line = own<kEventSendChat>(param);
            if (m_net.m_netMgr && line) txNet(line.get(), 0, 0);
            return 1;
        }
        default:
            return 0;
    }
}
