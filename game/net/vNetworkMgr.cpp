/*
 * Owns the local-network manager's connection records, its browser for hosts and its published
 * service. Starting a browser or service first stops the previous one, so at most one of each is
 * held, and the destructor releases both along with the remaining connections. Received bytes pass
 * through processRead into the manager's packet queue, while update advances the timers.
 */
#include "game/net/vNetworkMgr.h"

uint32_t vNetworkMgr::s_uiClientIdCounter = 0;
bool vNetworkMgr::s_updateTime = false;

vNetworkMgr::vNetworkMgr(NetBrowserCallback browserCallback, void* context)
    : m_browserCallback(browserCallback), m_browserContext(context) {
    s_updateTime = true;
}

// Dequeuing moves m_connections to the next record before the old one is destroyed, which lets the
// loop end without touching freed memory.
vNetworkMgr::~vNetworkMgr() {
    stopNetBrowser();
    stopNetService();
    while (m_connections) destroyConnection(vNetFuns::dequeueConnection(m_connections));
}

int vNetworkMgr::killClient() {
    m_clientStopped = true;
    return 0;
}

int vNetworkMgr::killServer() {
    stopNetService();
    m_hostStopped = true;
    return 0;
}

NetworkConnection* vNetworkMgr::createConnection() {
    auto* c = new NetworkConnection();
    vNetFuns::initConn(c);
    // The counter is shared by all managers and incremented first, so ids start at 1 and 0 stays
    // free for the host.
    c->m_connectionId = ++s_uiClientIdCounter;
    return c;
}

int vNetworkMgr::createServer(int&, const char16_t* serviceName, unsigned long ruleSetId) {
    // Starting with a nonzero error lets the loop run; it ends at the first port where both socket
    // calls answer 0, or after kLastPort.
    int error = 2;
    NetworkConnection* host = createConnection();
    host->m_flags |= NetworkConnection::kFlagHost;
    // This replaces the id just drawn from the counter, so each attempt to create a server leaves
    // a gap in the client ids.
    host->m_connectionId = 0;
    m_elapsed = 0.0f;
    for (int port = kFirstPort; error != 0 && port <= kLastPort; ++port) {
        error = vNetFuns::vSocket(host->m_socket, 1, 0);
        if (error != 0) {
            vNetFuns::releaseConn(host);
            continue;
        }
        error = vNetFuns::vListen(host->m_socket, 10);
        if (error != 0) vNetFuns::releaseConn(host);
    }
    if (error != 0) {
        vNetFuns::releaseConn(host);
        destroyConnection(host);
        return error;
    }
    // The record only serves the set-up and never joins m_connections. The service receives the
    // socket number by value, so the record can be destroyed on success too.
    startNetService(host->m_socket, serviceName, ruleSetId);
    m_hostRunning = true;
    m_hostStopped = false;
    vNetFuns::releaseConn(host);
    destroyConnection(host);
    return kServerCreated;
}

bool vNetworkMgr::startNetBrowser(unsigned long ruleSetId) {
    stopNetBrowser();
    auto* b = new NetBrowser(ruleSetId);
    // The callback is set before init, so it is in place for whatever the browser reports from its
    // start.
    b->setCallBackFunction(m_browserCallback, m_browserContext);
    for (int attempt = 0; attempt < 6; ++attempt)
        if (b->init()) {
            m_browser = b;
            return true;
        }
    // After six failed attempts the browser is deleted and m_browser stays null from the stop
    // above.
    delete b;
    return false;
}

void vNetworkMgr::stopNetBrowser() {
    delete m_browser;
    // Clearing the pointer makes a repeated stop harmless, since deleting null does nothing.
    m_browser = nullptr;
}

bool vNetworkMgr::startNetService(int socket, const char16_t* name, unsigned long ruleSetId) {
    stopNetService();
    auto* s = new NetService(name, ruleSetId);
    for (int attempt = 0; attempt < 6; ++attempt)
        if (s->init(socket)) {
            m_service = s;
            return true;
        }
    delete s;
    return false;
}

void vNetworkMgr::stopNetService() {
    delete m_service;
    m_service = nullptr;
}

// Offers the unread rest of the buffer until the queue refuses it, and returns the bytes consumed.
// If 300 bytes hold packets of 100 and 150 and the last 50 are refused, the result is 250, and the
// caller can tell where the tail begins.
long vNetworkMgr::processRead(vNetworkMgr* manager, const char* data, long length, unsigned long connection,
                              unsigned long clientId) {
    long total = 0;
    while (manager && total < length) {
        long consumed = 0;
        if (manager->enqueuePacket(data + total, length - total, consumed, connection, clientId) == 0) break;
        // A transport that accepts without consuming would loop for ever.
        if (consumed <= 0) break;
        total += consumed;
    }
    return total;
}

void vNetworkMgr::serverBootClient(unsigned long connectionId) {
    NetworkConnection* c = vNetFuns::findConnection(connectionId, m_connections);
    if (c) serverDropClient(c, 1);
}

void vNetworkMgr::serverSetClientIdForConnection(unsigned long connectionId, unsigned long clientId) {
    if (connectionId == 0) return;
    for (NetworkConnection* c = m_connections; c; c = c->m_next)
        if ((c->m_flags & NetworkConnection::kFlagHost) && c->m_connectionId == connectionId) {
            c->m_clientId = static_cast<uint32_t>(clientId);
            return;
        }
}

bool vNetworkMgr::isConnectionAvailable(unsigned long connectionId) const {
    return vNetFuns::findConnection(connectionId, m_connections) != nullptr;
}

void vNetworkMgr::setClientVersion(unsigned long version, unsigned long connectionId) {
    if (NetworkConnection* c = vNetFuns::findConnection(connectionId, m_connections))
        c->m_version = static_cast<uint32_t>(version);
}

void vNetworkMgr::setServerVersion(unsigned long version) {
    // The version goes to the first record of the list; with no connections the call does nothing.
    if (m_connections) m_connections->m_version = static_cast<uint32_t>(version);
}

void vNetworkMgr::update(float seconds) {
    for (float& t : m_timers) {
        // A timer at zero has run out and is left alone. One at 0.5 with an update of 0.7 seconds
        // is held at 0 rather than going to -0.2.
        if (t <= 0.0f) continue;
        t -= seconds;
        if (t < 0.0f) t = 0.0f;
    }
    m_elapsed += seconds;
}
