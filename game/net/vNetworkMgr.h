#pragma once
// The local-network manager: a listening host on ports 5001 to 5016, a published service, a browser that
// lists hosts, and the connection list. The platform's socket, service and browser calls are empty here, so
// a send succeeds without effect, nothing is received and no thread is started; every call still answers as
// a working transport would expect of it.

#include "game/net/INetMgr.h"
#include "game/net/NetBrowser.h"
#include "game/net/NetService.h"
#include "game/net/vNetFuns.h"

class vNetworkMgr : public INetMgr {
public:
    static constexpr int kFirstPort = 5001;
    static constexpr int kLastPort = 5016;
    // What createServer answers once the host is set up.
    static constexpr int kServerCreated = 8;

    vNetworkMgr(NetBrowserCallback browserCallback, void* context);
    // Releases the browser, the service and the connections it still holds.
    ~vNetworkMgr() override;

    ConnectionType getConnectionType() override { return ConnectionTypeWiFi; }
    int txPacket(vPacket*, unsigned long, PacketTxExc) override { return 0; }
    int txPacket(vPacket*, NetworkConnection*) { return 0; }
    vPacket* popPacket(PacketType) override { return nullptr; }
    int killClient() override;
    int killServer() override;

    int createServer(int& port, const char16_t* serviceName, unsigned long ruleSetId);
    int createClient(int&, const char*, int, unsigned char) { return 0; }
    bool startNetBrowser(unsigned long ruleSetId);
    void stopNetBrowser();
    bool startNetService(int socket, const char16_t* name, unsigned long ruleSetId);
    void stopNetService();
    NetBrowser* getNetBrowser() const { return m_browser; }
    NetService* getNetService() const { return m_service; }

    int enqueuePacket(const char*, long, long&, unsigned long, unsigned long) { return 1; }
    int enqueuePacket(vPacket*, unsigned long) { return 1; }
    static long processRead(vNetworkMgr* manager, const char* data, long length, unsigned long connection,
                            unsigned long clientId);
    static NetworkConnection* createConnection();
    static void destroyConnection(NetworkConnection* c) { delete c; }
    int connectionWrite(NetworkConnection*) { return 0; }
    int serverAddClient(NetworkConnection*) { return 1; }
    void serverDropClient(NetworkConnection*, unsigned char) {}
    // The three decisions on a client are where a transport acts; they are virtual so that one can.
    virtual void serverBootClient(unsigned long connectionId);
    virtual void serverAcceptClient(unsigned long, long, unsigned char) {}
    virtual void serverDenyClient(unsigned long, long) {}
    void serverSetClientIdForConnection(unsigned long connectionId, unsigned long clientId);
    bool isConnectionAvailable(unsigned long connectionId) const;
    void setClientVersion(unsigned long version, unsigned long connectionId);
    void setServerVersion(unsigned long version);
    void updateLastHost(unsigned long) {}
    void getLastHostData(unsigned long&, unsigned short&) {}

    // Advances the time-out timers (INetMgr) and the elapsed time.
    void update(float seconds);

    static int serverListen(void*) { return 0; }
    static int serverClientListen(void*) { return 0; }
    static int clientListen(void*) { return 0; }
    static int updateThread(void*) { return 0; }

    // Connections of the list (tests and a transport).
    NetworkConnection* getConnections() const { return m_connections; }
    void addConnection(NetworkConnection* c) { m_connections = vNetFuns::enqueueConnection(c, m_connections); }
    bool isHostRunning() const { return m_hostRunning; }
    bool isHostStopped() const { return m_hostStopped; }
    bool isClientStopped() const { return m_clientStopped; }
    float getElapsed() const { return m_elapsed; }

    static uint32_t s_uiClientIdCounter;
    static bool s_updateTime;

private:
    NetworkConnection* m_connections = nullptr;
    bool m_hostRunning = false;
    NetService* m_service = nullptr;
    NetBrowser* m_browser = nullptr;
    bool m_hostStopped = false;
    bool m_clientStopped = false;
    float m_elapsed = 0.0f;
    NetBrowserCallback m_browserCallback;
    void* m_browserContext;
};
