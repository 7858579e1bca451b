#pragma once
// The engine's process-wide event dispatcher: registered handlers and a ring of up to 16 pending events, drained
// once per frame, each event handed to every handler from the most recently registered one to the first.

#include <cstdint>

#include "engine/core/PxLinkedList.h"

namespace pellix {

struct PxEventData {
    int32_t id = -1;  // -1: the slot holds no event
    void* parameter = nullptr;
};

class PxEventHandler : public PxLinkedList::Node {
public:
    virtual void receiveEvent(PxEventData* event) = 0;
};

class PxEvents {
public:
    static constexpr int32_t kQueueCapacity = 16;

    static void addEventHandler(PxEventHandler* handler);
    static void removeEventHandler(PxEventHandler* handler);
    // Forgets every handler without destroying any.
    static void removeAll();
    // Appends an event behind the pending ones; with 16 pending the event is refused (false, "ERROR:  " line).
    static bool postEvent(int32_t id, void* parameter);
    // Delivers and drops every pending event, those posted by the handlers meanwhile included.
    static void processQueue();

    static int32_t getQueueSize() { return s_iQueueSize; }
    static int32_t getQueueHead() { return s_iQueueHead; }
    static int32_t getQueueTail() { return s_iQueueTail; }

private:
    static PxLinkedList s_handlers;
    static PxEventData s_aQueue[kQueueCapacity];
    static int32_t s_iQueueHead;
    static int32_t s_iQueueTail;
    static int32_t s_iQueueSize;
};

}  // namespace pellix
