#include "engine/core/PxEvents.h"

#include <cstdio>

#include "runtime/trace/Log.h"

namespace pellix {

PxLinkedList PxEvents::s_handlers;
PxEventData PxEvents::s_aQueue[PxEvents::kQueueCapacity];
int32_t PxEvents::s_iQueueHead = 0;
int32_t PxEvents::s_iQueueTail = 0;
int32_t PxEvents::s_iQueueSize = 0;

void PxEvents::addEventHandler(PxEventHandler* handler) {
    s_handlers.insertLast(handler);
}

void PxEvents::removeEventHandler(PxEventHandler* handler) {
    s_handlers.remove(handler);
}

void PxEvents::removeAll() {
    s_handlers.clear(false);
}

bool PxEvents::postEvent(int32_t id, void* parameter) {
    if (s_iQueueSize >= kQueueCapacity) {
        Qel::Log::Error("Engine event queue is full (%d pending); event %d dropped", kQueueCapacity, id);
        return false;
    }
    s_aQueue[s_iQueueTail] = PxEventData{id, parameter};
    s_iQueueTail = (s_iQueueTail + 1) % kQueueCapacity;
    ++s_iQueueSize;
    return true;
}

void PxEvents::processQueue() {
    while (s_iQueueSize > 0) {
        // The slot stays counted while the handlers see it, so an event they post cannot overwrite it. A handler
        // may remove itself while it receives the event.
        PxEventData* event = &s_aQueue[s_iQueueHead];
        for (PxLinkedList::Node* node = s_handlers.getLast(); node;) {
            PxLinkedList::Node* previous = node->getPrevious();
            static_cast<PxEventHandler*>(node)->receiveEvent(event);
            node = previous;
        }
        s_aQueue[s_iQueueHead] = PxEventData{};
        --s_iQueueSize;
        s_iQueueHead = (s_iQueueHead + 1) % kQueueCapacity;
    }
}

}  // namespace pellix
