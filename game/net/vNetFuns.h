#pragma once
// Class-level network functions: this device's network id, whether networking can be used, the connection
// records of the local-network manager and their send rings. The platform's socket calls are empty here: no
// socket is ever opened.

#include <cstdint>

struct NetworkConnection {
    static constexpr int kRingBytes = 16384;
    static constexpr int kQueueEntries = 10;
    static constexpr uint8_t kFlagHost = 1;
    static constexpr uint8_t kFlagRemove = 8;

    NetworkConnection* m_prev = nullptr;
    NetworkConnection* m_next = nullptr;
    int32_t m_port = 5001;
    int32_t m_socket = -1;
    uint32_t m_connectionId = 0;
    uint32_t m_clientId = 0;
    uint16_t m_queueHead = 0;  // the oldest queued packet
    uint16_t m_queueTail = 0;  // the next free entry
    uint16_t m_queueCount = 0;
    struct Entry {
        uint16_t m_start = 0;
        uint16_t m_length = 0;
    } m_queue[kQueueEntries];
    uint8_t m_ring[kRingBytes] = {};
    uint8_t m_flags = 0;
    uint32_t m_version = 5;
};

class vNetFuns {
public:
    static uint32_t getMyNetId() { return m_uiClientID; }
    // A transport gives the device its id; nothing on this platform does, so it stays 0.
    static void setMyNetId(uint32_t id) { m_uiClientID = id; }
    static uint32_t getMACAddressAsInt(const char* interfaceName);
    static int getMACAddress(unsigned char (&address)[6], const char* interfaceName);
    static bool isNetworkingAvaliable() { return m_bNetworkAvailable; }

    static int vSocket(int& socket, int kind, int flags);
    static int vListen(int socket, int backlog);
    static void initConn(NetworkConnection* c);
    static void releaseConn(NetworkConnection* c);
    static void queueConnForRemoval(NetworkConnection* c);
    static NetworkConnection* enqueueConnection(NetworkConnection* c, NetworkConnection* head);
    static NetworkConnection* dequeueConnection(NetworkConnection*& head);
    static NetworkConnection* removeConnection(NetworkConnection* c, NetworkConnection* head);
    static NetworkConnection* findConnection(unsigned long connectionId, NetworkConnection* head);
    // Whether the connection's send ring has room for size bytes.
    static bool canTxPacket(const NetworkConnection* c, long size);
    static int _checkNetworkThread(void*) { return 0; }
    static void ignoreSigpipe() {}

    static uint32_t m_uiClientID;
    static bool m_bNetworkAvailable;
    static constexpr const char* kDefaultInterfaceName = "en0";
};
