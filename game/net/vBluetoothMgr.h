#pragma once
// The Bluetooth manager: a peer-to-peer link with one peer (connection 0). Every platform call is empty here;
// the manager answers as the rest of the program expects and its callbacks are never called.

#include "game/net/INetMgr.h"

namespace Kestrin {
class dString;
}

enum BTConnectionResult : int32_t {
    BTResultConnected = 0,
    BTResultNotConnected = 1,
};
enum BTServerDiscovery : int32_t {
    BTServerFound = 0,
    BTServerLost = 1,
};

class vBluetoothMgr : public INetMgr {
public:
    // The role starts as neither: no operation makes this device a Bluetooth host or client on its own.
    enum Role : int32_t {
        RoleNone = 0,
        RoleHost = 1,
        RoleClient = 2,
    };
    // The kinds, results and errors are passed as their 32-bit values (BTServerDiscovery, BTConnectionResult,
    // NetworkError).
    using DiscoveryCB = void (*)(int32_t kind, Kestrin::dString* id, Kestrin::dString* name, void* context);
    using ConnectionCB = void (*)(int32_t result, Kestrin::dString* peer, void* context);
    using RequestCB = void (*)(Kestrin::dString* peer, void* context);
    using ErrorCB = void (*)(int32_t error, void* context);

    ConnectionType getConnectionType() override { return ConnectionTypeBluetooth; }
    int txPacket(vPacket*, unsigned long, PacketTxExc) override { return 0; }
    vPacket* popPacket(PacketType) override { return nullptr; }
    int killClient() override { return 0; }
    int killServer() override { return 0; }

    bool canTxPacket(long) const { return false; }
    static int peerListen(void*) { return 0; }
    NetworkError setAvailability(bool) { return NetErrorUnavailable; }
    int startServer(unsigned long) { return 0; }
    int startClient(unsigned long) { return 0; }
    bool isServer() const { return m_role == RoleHost; }
    bool isClient() const { return m_role == RoleClient; }
    int clientConnectToServer(Kestrin::dString*, float) { return 0; }
    int serverHandleClientConnectionRequest(Kestrin::dString*) { return 0; }
    void invalidateSession() {}

    void setServerDiscoveryCB(DiscoveryCB cb, void* context) {
        m_discoveryCB = cb;
        m_discoveryContext = context;
    }
    void setConnectionEstablishedCB(ConnectionCB cb, void* context) {
        m_connectionCB = cb;
        m_connectionContext = context;
    }
    void setConnectionRequestCB(RequestCB cb, void* context) {
        m_requestCB = cb;
        m_requestContext = context;
    }
    void setErrorCB(ErrorCB cb, void* context) {
        m_errorCB = cb;
        m_errorContext = context;
    }
    int enqueuePacket(vPacket*) { return 1; }
    int enqueuePacket(const char*, long) { return 1; }
    void setPeerVersion(unsigned long version) { m_peerVersion = static_cast<uint32_t>(version); }
    uint32_t getPeerVersion() const { return m_peerVersion; }
    int32_t getRole() const { return m_role; }

    static void receiveDataCB() {}
    static void peerDidChangeStateCB() {}
    static void didReceiveConnectionRequestFromPeerCB() {}
    static void connectionWithPeerFailedCB() {}
    static void didFailWithErrorCB() {}

    ErrorCB getErrorCB() const { return m_errorCB; }
    ConnectionCB getConnectionCB() const { return m_connectionCB; }

private:
    uint32_t m_peerVersion = 5;
    int32_t m_role = RoleNone;
    DiscoveryCB m_discoveryCB = nullptr;
    void* m_discoveryContext = nullptr;
    ConnectionCB m_connectionCB = nullptr;
    void* m_connectionContext = nullptr;
    RequestCB m_requestCB = nullptr;
    void* m_requestContext = nullptr;
    ErrorCB m_errorCB = nullptr;
    void* m_errorContext = nullptr;
};
