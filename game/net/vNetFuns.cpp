/*
 * Keeps this device's network id and manages connection records as a doubly linked list threaded
 * through the records themselves. The list functions relink without allocating or freeing, so
 * ownership stays with the caller. Adding and removing return the head, which the caller must
 * store, while dequeuing updates it by reference.
 */
#include "game/net/vNetFuns.h"

#include <cstring>

uint32_t vNetFuns::m_uiClientID = 0;
bool vNetFuns::m_bNetworkAvailable = false;

uint32_t vNetFuns::getMACAddressAsInt(const char*) {
    return m_uiClientID;
}

int vNetFuns::getMACAddress(unsigned char (&)[6], const char*) {
    return 0;
}

int vNetFuns::vSocket(int&, int, int) {
    return 0;
}

int vNetFuns::vListen(int, int) {
    return 0;
}

void vNetFuns::initConn(NetworkConnection* c) {
    if (!c) return;
    std::memset(static_cast<void*>(c), 0, sizeof *c);
    // Zero can be a real socket descriptor, so "no socket" has to be set again after the clear.
    c->m_socket = -1;
}

void vNetFuns::releaseConn(NetworkConnection*) {}

void vNetFuns::queueConnForRemoval(NetworkConnection* c) {
    if (c) c->m_flags |= NetworkConnection::kFlagRemove;
}

NetworkConnection* vNetFuns::enqueueConnection(NetworkConnection* c, NetworkConnection* head) {
    if (!c) return head;
    c->m_next = nullptr;
    if (!head) {
        c->m_prev = nullptr;
        return c;
    }
    NetworkConnection* tail = head;
    while (tail->m_next) tail = tail->m_next;
    tail->m_next = c;
    c->m_prev = tail;
    return head;
}

NetworkConnection* vNetFuns::dequeueConnection(NetworkConnection*& head) {
    NetworkConnection* first = head;
    if (!first) return nullptr;
    head = first->m_next;
    if (head) head->m_prev = nullptr;
    first->m_next = first->m_prev = nullptr;
    return first;
}

// The record must belong to the list that starts at head. It is unlinked but not deleted, and the
// returned head changes only if it was the first.
NetworkConnection* vNetFuns::removeConnection(NetworkConnection* c, NetworkConnection* head) {
    if (!c) return head;
    NetworkConnection* next = c->m_next;
    if (c->m_prev) c->m_prev->m_next = next;
    if (next) next->m_prev = c->m_prev;
    const bool wasHead = c == head;
    c->m_next = c->m_prev = nullptr;
    return wasHead ? next : head;
}

NetworkConnection* vNetFuns::findConnection(unsigned long connectionId, NetworkConnection* head) {
    for (NetworkConnection* c = head; c; c = c->m_next)
        if (c->m_connectionId == connectionId) return c;
    return nullptr;
}

bool vNetFuns::canTxPacket(const NetworkConnection* c, long size) {
    if (!c) return false;
    long room = NetworkConnection::kRingBytes;
    if (c->m_queueCount != 0) {
        // The newest packet sits one entry before the next free one; when that index is 0, it has
        // wrapped to entry 9.
        const int newest = c->m_queueTail == 0 ? NetworkConnection::kQueueEntries - 1 : c->m_queueTail - 1;
        const long tail = static_cast<long>(c->m_queue[newest].m_start) + c->m_queue[newest].m_length;
        const long head = c->m_queue[c->m_queueHead % NetworkConnection::kQueueEntries].m_start;
        // If the newest packet ends at 1200 and the oldest starts at 0, 15184 bytes are free, both
        // ends of the ring counted. If the data have wrapped, with the end at 150 and the start at
        // 5000, the gap of 4850 is free.
        room = tail < head ? head - tail : NetworkConnection::kRingBytes - tail + head;
    }
    return room >= size;
}
