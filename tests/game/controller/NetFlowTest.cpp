// The controller's network flow over a recording manager: the version and join dialogue, what a host takes from
// its clients and what it ignores, chat relaying, the auction hand-over, the managers and the timers.

#include <cstring>

#include "game/net/ChatPacket.h"
#include "game/net/GamePacket.h"
#include "game/net/GameStatePacket.h"
#include "game/net/HouseRulesPacket.h"
#include "game/net/SyncGamePacket.h"
#include "game/net/SystemPacket.h"
#include "game/net/vBluetoothMgr.h"
#include "game/net/vNetFuns.h"
#include "runtime/codec/ByteCodec.h"
#include "services/content/ContentManager.h"
#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"
#include "tests/game/net/NetTestKit.h"
#include "tests/support/LogCapture.h"

namespace E = ControllerEvents;

namespace {
constexpr uint32_t kHostId = 11, kClientId = 22;
constexpr uint32_t kConn = 5, kOtherConn = 6;

std::unique_ptr<SystemPacket> sys(SystemNetCmd cmd, std::initializer_list<uint32_t> words, int16_t slot = -1) {
    std::vector<uint8_t> b;
    Qel::IO::ByteWriter out(b);
    if (slot >= 0) out.i16(slot);
    for (uint32_t w : words) out.u32(w);
    if (cmd == SysJoinRequest || cmd == SysRejoinRequest || cmd == SysPlayerJoined || cmd == SysPlayerLeft)
        out.zeros(20);
    auto p = std::make_unique<SystemPacket>(cmd);
    p->initPayload(static_cast<short>(b.size()));
    if (!b.empty()) std::memcpy(p->getData(), b.data(), b.size());
    return p;
}
}  // namespace

class NetFlow : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        net = new net_test::RecordingNetMgr();
        c->adoptNetworkManager(net);
    }
    void TearDown() override {
        vNetFuns::setMyNetId(0);
        ControllerTest::TearDown();
    }
    // A hosted game in progress: seat 0 this device, seat 1 played from kConn, seats 2 and 3 computers.
    void hostGame() {
        vNetFuns::setMyNetId(kHostId);
        setUpGame(4);
        NetGame& g = *c->getNetGame();
        g.setServer(true);
        g.getNetPlayer(0)->setClientId(kHostId, true);
        g.getNetPlayer(1)->setClientId(kClientId, true);
        g.getNetPlayer(1)->setConnectionId(kConn);
        g.getNetPlayer(1)->setAsHuman(1);
        auto* connection = vNetworkMgr::createConnection();
        connection->m_connectionId = kConn;
        net->addConnection(connection);
    }
    void deliver(vPacket& p, uint32_t connection = kConn) { net->deliver(p, connection); }
    void step() { c->updateNetGame(0.1f); }
    net_test::RecordingNetMgr* net = nullptr;
};

TEST_F(NetFlow, HostIgnoresWhatOnlyAHostSends) {
    hostGame();
    NetGame& g = *c->getNetGame();
    auto joined = sys(SysPlayerJoined, {kClientId}, 2);
    auto left = sys(SysPlayerLeft, {}, 0);
    SystemPacket boot(SysBoot);
    deliver(*joined);
    deliver(*left);
    deliver(boot);
    step();
    EXPECT_FALSE(g.getPlayer(2)->isHuman());  // seat 2 stays the host's computer
    EXPECT_EQ(g.getNetPlayer(2)->getClientId(false), 0u);
    EXPECT_TRUE(g.getPlayer(0)->isHuman());
    EXPECT_TRUE(g.isServer());  // not removed
    EXPECT_EQ(ui->getShownDialog(), nullptr);
}

TEST_F(NetFlow, ARejoinNeverReturnsASeatNobodyTook) {
    hostGame();
    c->setState(StateAwaitAction);
    // A device whose id is 0, as every id was before ids were given: it matches the computer seats' 0.
    auto rejoin = sys(SysRejoinRequest, {});
    NetGame& g = *c->getNetGame();
    std::vector<char> bytes = net_test::bytesOf(*rejoin);
    Qel::IO::StoreU32(bytes.data() + 5, 0);
    net->m_queues[PacketTypeSystem].push_back(net_test::reread(bytes, 5, kConn));
    step();
    EXPECT_EQ(net->sentOfType(PacketTypeSyncGame).size(), 0u);  // nobody taken in
    EXPECT_EQ(g.getNetPlayer(2)->getClientId(false), 0u);
    // The host is asked instead, for the first free computer seat.
    ASSERT_NE(ui->getShownDialog(), nullptr);
    EXPECT_EQ(ui->getShownDialog()->m_aiEvents[DialogInit::SlotPositiveClosed], 10092);
    EXPECT_EQ(probe(*c).m_pendingClientSlot, 2);

    // A device that took a seat gets it back at once.
    probe(*c).m_pendingClientSlot = -1;
    g.getNetPlayer(1)->setConnectionId(kOtherConn);
    auto back = sys(SysRejoinRequest, {});
    std::vector<char> b2 = net_test::bytesOf(*back);
    Qel::IO::StoreU32(b2.data() + 5, kClientId);
    net->m_queues[PacketTypeSystem].push_back(net_test::reread(b2, 5, kConn));
    step();
    EXPECT_EQ(g.getNetPlayer(1)->getConnectionId(), kConn);
    EXPECT_EQ(net->sentOfType(PacketTypeSyncGame).size(), 1u);
}

TEST_F(NetFlow, RelayedChatCarriesTheSenderOfItsConnection) {
    hostGame();
    NetGame& g = *c->getNetGame();
    g.getNetPlayer(3)->setAsHuman(1);
    g.getNetPlayer(3)->setClientId(33, true);
    g.getNetPlayer(3)->setConnectionId(kOtherConn);
    ChatPacket line(3, 2);  // claims to be seat 3, to seat 2
    line.initMessage(2);
    line.getMessage()[0] = u'h';
    deliver(line);
    posted.clear();
    step();
    ui->processEvents();
    EXPECT_EQ(countPosted(10380), 0u);  // not for this device's seat
    auto relayed = net->sentOfType(PacketTypeChat);
    ASSERT_EQ(relayed.size(), 1u);  // to seat 3's device, not back to the sender
    EXPECT_EQ(relayed[0].connection, kOtherConn);
    EXPECT_EQ(static_cast<ChatPacket&>(*net_test::reread(relayed[0].bytes)).getSender(), 1);
    // A line to all is shown here too.
    ChatPacket all(1, -1);
    deliver(all);
    step();
    ui->processEvents();
    EXPECT_EQ(countPosted(10380), 1u);  // the headless screen manager frees the line it shows
}

TEST_F(NetFlow, AnAuctionIsHandedOverOnlyIntoAnAuctionState) {
    vNetFuns::setMyNetId(kClientId);
    setUpGame(4);
    c->getNetGame()->setNetGame(true);
    board.startGame();
    c->setState(StateAwaitAction);
    const int32_t before = c->getState();
    for (int32_t state : {16, 42, 33}) {
        GameStatePacket p(state);
        p.initPayload(GameStatePacket::kAuctionPayloadSize);
        Qel::IO::ByteWriter out(p.getData(), 32);
        out.i16(6);
        out.i16(1);
        out.i16(2);
        out.i16(2);
        out.i16(-1);
        out.i16(3);
        out.i32(40);
        for (int i = 0; i < 4; ++i) out.i32(i == 2 ? 40 : 0);
        deliver(p, 0);
        step();
        if (state == 33) {
            EXPECT_EQ(c->getState(), StateAuctionNext);
            EXPECT_EQ(c->getActiveAuctionPlayer(), 2);
            EXPECT_EQ(c->getNetGame()->getCurrentMaxAuctionBid(), 40);
            EXPECT_EQ(c->getAuctionState(), 10);
        } else {
            EXPECT_EQ(c->getState(), before) << state;
        }
    }
}

TEST_F(NetFlow, VersionCheckOnTheHost) {
    vNetFuns::setMyNetId(kHostId);
    c->getNetGame()->setServer(true);
    struct Case {
        uint32_t oldest, version;
        long denied;  // -1: accepted
    } cases[] = {{6, 7, 4}, {1, 0, 3}, {1, 7, -1}};
    uint32_t connection = 20;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.oldest * 10 + k.version);
        net->m_denied.clear();
        net->m_sent.clear();
        auto v = sys(SysVersion, {0, k.oldest, k.version});
        deliver(*v, ++connection);
        step();
        if (k.denied >= 0) {
            ASSERT_EQ(net->m_denied.size(), 1u);
            EXPECT_EQ(net->m_denied[0].second, k.denied);
        } else {
            EXPECT_TRUE(net->m_denied.empty());
            ASSERT_EQ(net->sentOfType(PacketTypeSystem).size(), 1u);  // the host's answer
            EXPECT_EQ(static_cast<int>(net->sentOfType(PacketTypeSystem)[0].bytes.size()), 30);
            EXPECT_EQ(c->popPreConnectionVersion(connection), 5u);  // 7 clamped
        }
    }
    // No record: 1 on a host, the host's version on a client.
    EXPECT_EQ(c->popPreConnectionVersion(999), 1u);
    c->getNetGame()->setServer(false);
    c->getNetGame()->setNetGame(true);
    probe(*c).m_hostVersion = 3;
    EXPECT_EQ(c->popPreConnectionVersion(999), 3u);
    c->storeHostVersion(999);
    EXPECT_TRUE(probe(*c).m_preConnectionVersions.empty());
}

TEST_F(NetFlow, AJoinWhileAnotherJoinsIsRefusedAsBusy) {
    hostGame();
    c->setState(StateAwaitAction);
    auto v = sys(SysVersion, {0, 1, 5});
    deliver(*v);
    step();
    net->startTimeoutTimer(10.0f, vNetworkMgr::TimeOutWaitClient);
    auto join = sys(SysJoinRequest, {});
    deliver(*join);
    step();  // held while the joining timer runs
    EXPECT_TRUE(net->m_denied.empty());
    net->stopTimeoutTimer(vNetworkMgr::TimeOutWaitClient);
    probe(*c).m_pendingClientSlot = 2;  // another device's take-over is being decided
    step();
    ASSERT_EQ(net->m_denied.size(), 1u);
    EXPECT_EQ(net->m_denied[0].second, 2);
    EXPECT_EQ(net->m_booted, (std::vector<unsigned long>{kConn}));  // known: booted as well
}

TEST_F(NetFlow, ManagersRolesAndTimers) {
    c->setNetworkManagerForConnectionType(ConnectionTypeWiFi);
    EXPECT_EQ(c->getNetMgr(), net);  // the recording manager is a local-network one: kept
    c->setNetworkManagerForConnectionType(ConnectionTypeBluetooth);
    ASSERT_NE(c->getNetMgr(), nullptr);
    EXPECT_EQ(c->getNetMgr()->getConnectionType(), ConnectionTypeBluetooth);
    EXPECT_EQ(c->getNetGame()->getNetManager(), c->getNetMgr());
    // The Bluetooth host's start works, the local-network host's (createServer answers 8) does not.
    EXPECT_TRUE(c->startServer(1));
    EXPECT_TRUE(c->isServer());
    c->setNetworkManagerForConnectionType(ConnectionTypeWiFi);
    EXPECT_FALSE(c->startServer(1));
    EXPECT_FALSE(c->canReconnect());
    c->stopServer();
    GameController::bluetoothConnectionEstablishedCB(BTResultConnected, nullptr, c.get());
    EXPECT_TRUE(c->isClient());

    // The version reply timer with whole-second frames lands on 0: it stops without firing.
    probe(*c).m_pendingJoinKind = 0;
    probe(*c).m_versionReplyTimer = 5.0f;
    for (int i = 0; i < 6; ++i) c->updateNetGame(1.0f);
    EXPECT_EQ(probe(*c).m_versionReplyTimer, 0.0f);
    EXPECT_EQ(probe(*c).m_pendingJoinKind, 0);
    probe(*c).m_versionReplyTimer = 5.0f;
    c->updateNetGame(5.5f);  // below 0: the host is taken as version 1 and the join goes out
    EXPECT_EQ(probe(*c).m_hostVersion, 1);
    EXPECT_EQ(probe(*c).m_pendingJoinKind, -1);

    // Without a manager the calls that need one log and return.
    c->adoptNetworkManager(nullptr);
    EXPECT_FALSE(c->startServer(1));
    EXPECT_EQ(c->updateNetGame(0.1f), 1);
}

TEST_F(NetFlow, BootQuestionAndLosingTheHost) {
    BootPlayerArg fromSetup{kConn, nullptr, 1}, inGame{kConn, nullptr, 0};
    c->showBootDialog(&fromSetup);
    ASSERT_NE(ui->getShownDialog(), nullptr);
    EXPECT_EQ(ui->getShownDialog()->m_aiEvents[DialogInit::SlotPositiveClosed], 10096);
    EXPECT_EQ(ui->getShownDialog()->m_aiEvents[DialogInit::SlotNegativeClosed], 10098);
    ui->pressDialogButton(DialogButtons::Negative);
    settle();
    EXPECT_EQ(probe(*c).m_bootConnection, 0u);
    c->showBootDialog(&inGame);
    EXPECT_EQ(ui->getShownDialog()->m_aiEvents[DialogInit::SlotPositiveClosed], 10097);
    probe(*c).m_state = StateGameOver;
    EXPECT_FALSE(c->lostHost());
    // A house-rules packet without the set command posts nothing.
    HouseRulesPacket none;
    deliver(none, 0);
    posted.clear();
    c->checkHouseRulesPackets();
    ui->processEvents();
    EXPECT_EQ(countPosted(10085), 0u);
}

// The dock's chat (bit 19) and remove-player (bit 14) buttons: chat in network games over the local network,
// removal for the host when the player in question plays on another device. (Both were never offered.)
TEST_F(NetFlow, DockOffersChatAndRemovalOverTheLocalNetwork) {
    struct Case {
        const char* name;
        ConnectionType type;
        bool host;
        int16_t current;  // the player on turn: 0 this device, 1 another
        uint32_t bits;
    } const cases[] = {
        {"host, a remote player on turn", ConnectionTypeWiFi, true, 1, 0x84000},
        {"host, its own player on turn", ConnectionTypeWiFi, true, 0, 0x80000},
        {"client, a remote player on turn", ConnectionTypeWiFi, false, 1, 0x80000},
        {"over Bluetooth", ConnectionTypeBluetooth, true, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        hostGame();
        NetGame& g = *c->getNetGame();
        g.setNetGame(true);
        g.setServer(k.host);
        net->m_type = k.type;
        while (g.getCurrentPlayerID() != k.current) g.nextTurn();
        probe(*c).m_state = StateAIAction;
        posted.clear();
        c->enableDockIconsFromGameState();
        ui->processEvents();
        uint32_t mask = 0xFFFFFFFFu;
        for (const auto& e : posted)
            if (e.first == ScreenEvents::kSetDockIcons) mask = static_cast<uint32_t>(e.second);
        EXPECT_EQ(mask & 0x84000u, k.bits) << std::hex << mask;
        TearDown();
        SetUp();
    }
}

// Rejoining a saved game takes up its rule set with that set's UI, as the menus would have it.
TEST_F(NetFlow, RejoiningSelectsTheSavedRuleSetWithItsUI) {
    ContentManager* content = ContentManager::getInstance();
    GameControllerProbe::s_uiRuleSet = 0;
    probe(*c).m_reconnectInfo.m_ruleSetId = ContentManager::kDefaultRulesId;
    ASSERT_FALSE(c->isUIForRuleSetActive(ContentManager::kDefaultRulesId));
    c->handleEvent(E::kEventRejoinChosen, 0);
    EXPECT_EQ(GameControllerProbe::s_uiRuleSet, ContentManager::kDefaultRulesId);
    EXPECT_EQ(content->getActiveUIID(), ContentManager::kClassicUIPackId);
    EXPECT_TRUE(c->getNetGame()->isNetGame());
    EXPECT_FALSE(c->isServer());
    EXPECT_EQ(probe(*c).m_lobbyReady, 1);
}

// A host's wait for a client it accepted ends when the set-up takes or refuses the client, over either link;
// only the local network answers the join with a packet.
TEST_F(NetFlow, AnAcceptedOrRefusedClientEndsTheWaitOnEitherLink) {
    for (const uint32_t event : {E::kEventClientJoinAccepted, E::kEventClientJoinRefused}) {
        for (const ConnectionType type : {ConnectionTypeWiFi, ConnectionTypeBluetooth}) {
            SCOPED_TRACE(std::to_string(event) + (type == ConnectionTypeWiFi ? " local" : " Bluetooth"));
            if (type == ConnectionTypeWiFi) {
                net = new net_test::RecordingNetMgr();
                c->adoptNetworkManager(net);
            } else {
                c->setNetworkManagerForConnectionType(ConnectionTypeBluetooth);
            }
            INetMgr* manager = c->getNetMgr();
            manager->startTimeoutTimer(10.0f, INetMgr::TimeOutWaitClient);
            c->handleEvent(event, kConn);
            EXPECT_FALSE(manager->timeoutTimerRunning(INetMgr::TimeOutWaitClient));
            EXPECT_EQ(manager->getTimer(INetMgr::TimeOutWaitClient), -1.0f);
            if (type == ConnectionTypeWiFi) {
                EXPECT_EQ(net->sentOfType(PacketTypeLobby).size(), event == E::kEventClientJoinAccepted ? 1u : 0u);
            }
        }
    }
}

// A new network game's set-up takes its link from the manager; the host sits in seat 0 under its own network id
// and the options' name, and a client's own seat is 0 until the host's lobby says otherwise.
TEST_F(NetFlow, ANewNetworkSetUpTakesTheLinkAndTheHostsSeat) {
    vNetFuns::setMyNetId(kHostId);
    const std::u16string name = u"Hosting";
    std::copy(name.begin(), name.end() + 1, GameControllerProbe::s_options.m_aName);
    net->m_type = ConnectionTypeBluetooth;
    NetGame& g = *c->getNetGame();
    for (const bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "client");
        g.setNetGame(true);
        g.setServer(host);
        c->handleEvent(E::kEventNewGameSetup, reinterpret_cast<intptr_t>(new GameSetupRequestData()));
        ui->processEvents();
        const GameSetupData& s = *HeadlessScreenManager::getGameSetupData();
        EXPECT_EQ(s.m_Wireless.m_iConnectionType, ConnectionTypeBluetooth);
        EXPECT_EQ(s.m_Wireless.m_bNetworked, 1);
        EXPECT_EQ(s.m_Wireless.m_bHost, host ? 1 : 0);
        EXPECT_EQ(s.m_Wireless.m_cMySlot, 0);
        EXPECT_EQ(s.m_aPlayers[1].m_bHuman, host ? 1 : 0);
        if (!host) continue;
        EXPECT_EQ(s.m_aPlayers[0].m_uiClientId, kHostId);
        EXPECT_EQ(s.m_aPlayers[0].m_uiConnection, 0u);
        EXPECT_TRUE(std::u16string(s.m_aPlayers[0].m_aName) == name);
    }
}

// An offer that another device's player makes on its own turn: made to this device's player, the trade screen
// opens for the answer; made to one of the host's computers, the computer answers it at once (here it takes the
// money it is given, and the devices are told).
TEST_F(NetFlow, AnOfferFromAnotherDeviceIsAnsweredHere) {
    for (const int16_t partner : {0, 2}) {
        SCOPED_TRACE(partner);
        hostGame();
        NetGame& g = *c->getNetGame();
        while (g.getCurrentPlayerID() != 1) g.nextTurn();
        probe(*c).m_state = StateAIAction;
        probe(*c).m_buyOfferShown = 1;
        const int32_t before[2] = {g.getPlayer(1)->getMoney(), g.getPlayer(partner)->getMoney()};
        std::vector<uint8_t> b;
        Qel::IO::ByteWriter out(b);
        out.i16(1);
        out.i16(partner);
        out.i32(50);  // seat 1 gives 50
        out.i16(0);
        out.i16(0);
        GamePacket offer(CmdTradeOffer);
        offer.initPayload(static_cast<short>(b.size()));
        std::memcpy(offer.getData(), b.data(), b.size());
        deliver(offer);
        posted.clear();
        c->update(0.1f);
        ui->processEvents();
        if (partner == 0) {
            EXPECT_EQ(c->getState(), StateTrade);
            EXPECT_EQ(c->getTradeAnswering(), 1);
            EXPECT_EQ(c->getTradeFirstPlayer(), 1);
            EXPECT_EQ(c->getTradeOpponent(), 0);
            EXPECT_EQ(countPosted(ScreenEvents::kTradeShow), 1u);
        } else {
            EXPECT_EQ(c->getState(), StateAIAction);
            EXPECT_EQ(g.getPlayer(1)->getMoney(), before[0] - 50);
            EXPECT_EQ(g.getPlayer(partner)->getMoney(), before[1] + 50);
            bool accepted = false;
            for (const auto& s : net->sentOfType(PacketTypeGame)) accepted = accepted || s.bytes[13] == CmdTradeAccept;
            EXPECT_TRUE(accepted);
            EXPECT_EQ(countPosted(ScreenEvents::kTradeHide), 1u);
        }
        TearDown();
        SetUp();
    }
}

// A manager whose transport runs the time-out on a thread of its own: each look at an empty queue of the host's
// game finds half a second more gone.
class TimedNetMgr : public net_test::RecordingNetMgr {
public:
    vPacket* popPacket(PacketType type) override {
        vPacket* p = RecordingNetMgr::popPacket(type);
        if (!p && type == PacketTypeSyncGame) {
            update(0.5f);
            ++m_emptyLooks;
        }
        return p;
    }
    int m_emptyLooks = 0;
};

// A client the host takes into its running game (join kind 2) loads the host's game where the acceptance is
// handled and resumes it. When the game does not come before the wait for the host runs out, or cannot be
// loaded, the client role ends with the message that leaves to the main menu, and no state is pending.
TEST_F(NetFlow, AClientTakenIntoARunningGameLoadsItInPlaceOrEndsItsRole) {
    enum Arrival { kBehindTheAcceptance, kNever, kDamaged };
    for (Arrival arrival : {kBehindTheAcceptance, kNever, kDamaged}) {
        SCOPED_TRACE(arrival);
        auto* timed = new TimedNetMgr();
        c->adoptNetworkManager(timed);
        net = timed;
        vNetFuns::setMyNetId(kClientId);
        setUpGame(4);
        NetGame& g = *c->getNetGame();
        g.getNetPlayer(1)->setClientId(kClientId, true);
        g.getNetPlayer(1)->setAsHuman(1);
        // The saved game names its rule set, board and tokens, which must be installed.
        GameControllerProbe::s_uiRuleSet = ContentManager::kDefaultRulesId;
        c->setCurrentLevel(static_cast<uint32_t>(ContentManager::getEnvPackForZeriradEnv(0)));
        for (int16_t i = 0; i < 4; ++i) {
            const auto token =
                static_cast<uint32_t>(ContentManager::getTokenPackForZeriradToken(static_cast<unsigned long>(i)));
            g.getPlayer(i)->setPieceID(token);
            g.getPlayer(i)->setPieceIDActual(token);
        }
        std::unique_ptr<SyncGamePacket> hosts(g.createSyncGamePacket(kNetProtocolVersion));
        if (arrival == kDamaged) hosts->getData()[100] ^= 0x40;
        const int32_t money = g.getPlayer(2)->getMoney();
        g.getPlayer(2)->m_money = money + 1234;  // this device's copy differs until the host's game arrives
        g.setGameInProgress(false);
        g.setNetGame(true);
        g.setServer(false);
        probe(*c).m_state = StateNetLobby;
        probe(*c).m_nextState = StateResumeGame;
        auto accepted = sys(SysJoinAccepted, {2});
        deliver(*accepted, 0);
        if (arrival != kNever) deliver(*hosts, 0);
        posted.clear();
        qv_test::LogCapture log;
        step();
        settle();
        EXPECT_FALSE(net->timeoutTimerRunning(INetMgr::TimeOutWaitHost));
        EXPECT_FALSE(net->timeoutOccurred(INetMgr::TimeOutWaitHost)) << "no time-out box as well";
        if (arrival == kBehindTheAcceptance) {
            EXPECT_EQ(c->getState(), StateResumeGame);
            EXPECT_TRUE(g.isGameInProgres());
            EXPECT_EQ(g.getPlayer(2)->getMoney(), money);
            EXPECT_EQ(countPosted(ScreenEvents::kGameJoined), 1u);
            EXPECT_EQ(timed->m_emptyLooks, 0);
        } else {
            EXPECT_EQ(c->getState(), StateNetLobby);
            EXPECT_EQ(probe(*c).m_nextState, StateNone);
            EXPECT_FALSE(g.isNetGame());
            EXPECT_FALSE(g.isGameInProgres());
            EXPECT_EQ(countPosted(ScreenEvents::kGameJoined), 0u);
            const DialogInit* shown = ui->getShownDialog();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->m_aiEvents[DialogInit::SlotOkClosed], int32_t(E::kEventLeaveToMainMenu));
            EXPECT_EQ(ui->queuedDialogs(), 0u);
            EXPECT_EQ(timed->m_emptyLooks, 20) << "polled until the ten seconds of the wait had run out";
            EXPECT_FALSE(log.errors().empty());
        }
        restart();
    }
}
