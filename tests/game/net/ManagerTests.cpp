// The network managers with their empty transport: what each call answers, the connection list, the send
// ring's room and the time-out timers.

#include <gtest/gtest.h>

#include "game/net/GamePacket.h"
#include "game/net/NetGame.h"
#include "game/net/vBluetoothMgr.h"
#include "game/net/vNetworkMgr.h"

TEST(NetworkManagers, StubAnswers) {
    vNetworkMgr wifi(nullptr, nullptr);
    int port = -7;
    EXPECT_EQ(wifi.createServer(port, u"Host", 0x6246AD7F), vNetworkMgr::kServerCreated);
    EXPECT_EQ(port, -7);  // not written
    EXPECT_TRUE(wifi.isHostRunning());
    ASSERT_NE(wifi.getNetService(), nullptr);
    EXPECT_EQ(std::u16string(wifi.getNetService()->getName()), u"Host");
    EXPECT_EQ(wifi.killServer(), 0);
    EXPECT_TRUE(wifi.isHostStopped());
    EXPECT_EQ(wifi.getNetService(), nullptr);
    int connection = -3;
    EXPECT_EQ(wifi.createClient(connection, "10.0.0.1", 5001, 0), 0);
    EXPECT_EQ(connection, -3);
    EXPECT_EQ(wifi.killClient(), 0);
    EXPECT_TRUE(wifi.isClientStopped());
    GamePacket p(CmdEndTurn);
    EXPECT_EQ(wifi.txPacket(&p, 1, PacketTxTo), 0);
    for (PacketType t : {PacketTypeSystem, PacketTypeGame, PacketTypeSyncGame}) EXPECT_EQ(wifi.popPacket(t), nullptr);
    EXPECT_TRUE(wifi.startNetBrowser(0x6246AD7F));
    ASSERT_NE(wifi.getNetBrowser(), nullptr);
    EXPECT_EQ(wifi.getNetBrowser()->getServiceName(0), 0u);
    wifi.stopNetBrowser();
    EXPECT_EQ(wifi.getNetBrowser(), nullptr);
    EXPECT_EQ(wifi.getConnectionType(), ConnectionTypeWiFi);
    EXPECT_FALSE(vNetFuns::isNetworkingAvaliable());
    EXPECT_EQ(vNetFuns::getMACAddressAsInt(vNetFuns::kDefaultInterfaceName), vNetFuns::getMyNetId());

    // The role starts as neither: a Bluetooth manager is no host and no client until something makes it one.
    vBluetoothMgr bt;
    EXPECT_EQ(bt.getConnectionType(), ConnectionTypeBluetooth);
    EXPECT_FALSE(bt.isServer());
    EXPECT_FALSE(bt.isClient());
    EXPECT_EQ(bt.setAvailability(true), NetErrorUnavailable);
    EXPECT_EQ(bt.startServer(1), 0);
    EXPECT_EQ(bt.startClient(1), 0);
    EXPECT_FALSE(bt.canTxPacket(1));
    EXPECT_EQ(bt.txPacket(&p, 0, PacketTxTo), 0);
    EXPECT_EQ(bt.popPacket(PacketTypeLobby), nullptr);
    bt.setPeerVersion(3);
    EXPECT_EQ(bt.getPeerVersion(), 3u);
}

TEST(NetworkManagers, ConnectionRecordsAndList) {
    const uint32_t before = vNetworkMgr::s_uiClientIdCounter;
    NetworkConnection* a = vNetworkMgr::createConnection();
    NetworkConnection* b = vNetworkMgr::createConnection();
    EXPECT_EQ(a->m_connectionId, before + 1);
    EXPECT_EQ(b->m_connectionId, before + 2);
    EXPECT_EQ(a->m_socket, -1);
    EXPECT_EQ(a->m_port, 0);  // cleared: only the socket's -1 survives
    vNetworkMgr host(nullptr, nullptr);
    int port = 0;
    host.createServer(port, nullptr, 1);  // its temporary record takes a number like any other
    NetworkConnection* c = vNetworkMgr::createConnection();
    EXPECT_EQ(c->m_connectionId, before + 4);
    vNetworkMgr::destroyConnection(c);

    NetworkConnection* head = nullptr;
    head = vNetFuns::enqueueConnection(a, head);
    EXPECT_EQ(head, a);
    head = vNetFuns::enqueueConnection(b, head);
    EXPECT_EQ(vNetFuns::findConnection(b->m_connectionId, head), b);
    EXPECT_EQ(vNetFuns::findConnection(9999, head), nullptr);
    head = vNetFuns::removeConnection(a, head);
    EXPECT_EQ(head, b);
    NetworkConnection* one = vNetFuns::dequeueConnection(head);
    EXPECT_EQ(one, b);
    EXPECT_EQ(head, nullptr);

    // The manager's own list: versions, client ids of host-side connections, booting an unknown id.
    vNetworkMgr m(nullptr, nullptr);
    m.setServerVersion(3);  // empty list: nothing
    a->m_flags = NetworkConnection::kFlagHost;
    m.addConnection(a);
    m.addConnection(b);
    m.setServerVersion(2);
    EXPECT_EQ(a->m_version, 2u);
    m.setClientVersion(4, b->m_connectionId);
    EXPECT_EQ(b->m_version, 4u);
    m.serverSetClientIdForConnection(a->m_connectionId, 77);
    m.serverSetClientIdForConnection(b->m_connectionId, 88);  // not a host-side connection
    EXPECT_EQ(a->m_clientId, 77u);
    EXPECT_EQ(b->m_clientId, 0u);
    EXPECT_TRUE(m.isConnectionAvailable(b->m_connectionId));
    EXPECT_FALSE(m.isConnectionAvailable(12345));
    m.serverBootClient(12345);
    vNetFuns::queueConnForRemoval(b);
    EXPECT_EQ(b->m_flags & NetworkConnection::kFlagRemove, NetworkConnection::kFlagRemove);
}

TEST(NetworkManagers, SendRingRoom) {
    NetworkConnection c;
    vNetFuns::initConn(&c);
    EXPECT_TRUE(vNetFuns::canTxPacket(&c, 16384));
    EXPECT_FALSE(vNetFuns::canTxPacket(&c, 16385));
    c.m_queue[0] = {0, 100};
    c.m_queueHead = 0;
    c.m_queueTail = 1;
    c.m_queueCount = 1;
    EXPECT_TRUE(vNetFuns::canTxPacket(&c, 16284));
    EXPECT_FALSE(vNetFuns::canTxPacket(&c, 16285));
    // Wrapped: the newest entry is the last slot when the next free one is 0.
    c.m_queue[9] = {16000, 300};
    c.m_queue[3] = {5000, 100};
    c.m_queueHead = 3;
    c.m_queueTail = 0;
    c.m_queueCount = 7;
    EXPECT_TRUE(vNetFuns::canTxPacket(&c, 16384 - 16300 + 5000));
    EXPECT_FALSE(vNetFuns::canTxPacket(&c, 16384 - 16300 + 5001));
}

TEST(NetworkManagers, TimeOutTimers) {
    vNetworkMgr m(nullptr, nullptr);
    EXPECT_EQ(m.getTimer(vNetworkMgr::TimeOutWaitHost), -1.0f);
    m.startTimeoutTimer(20.0f, vNetworkMgr::TimeOutWaitHost);
    EXPECT_TRUE(m.timeoutTimerRunning(vNetworkMgr::TimeOutWaitHost));
    m.update(5.0f);
    EXPECT_FALSE(m.timeoutOccurred(vNetworkMgr::TimeOutWaitHost));
    m.update(25.0f);
    EXPECT_EQ(m.getTimer(vNetworkMgr::TimeOutWaitHost), 0.0f);
    EXPECT_TRUE(m.timeoutOccurred(vNetworkMgr::TimeOutWaitHost));
    EXPECT_FALSE(m.timeoutTimerRunning(vNetworkMgr::TimeOutWaitHost));
    m.update(3.0f);  // a timer that ran out stays at 0 until started or stopped
    EXPECT_TRUE(m.timeoutOccurred(vNetworkMgr::TimeOutWaitHost));
    EXPECT_EQ(m.getTimer(vNetworkMgr::TimeOutWaitClient), -1.0f);  // a stopped one stays stopped
    m.stopTimeoutTimer(vNetworkMgr::TimeOutWaitHost);
    EXPECT_FALSE(m.timeoutOccurred(vNetworkMgr::TimeOutWaitHost));
    EXPECT_FLOAT_EQ(m.getElapsed(), 33.0f);
}
