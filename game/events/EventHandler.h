#pragma once
// A first-in, first-out queue of UI events with one consumer operation. The game logic and the screens talk only
// through two of these: the screens post to the game controller, the controller posts to the screen manager.
// Header-only so that the screen framework can derive from it without linking the game library.

#include <cstddef>
#include <cstdint>
#include <deque>

class EventHandler {
public:
    struct Event {
        uint32_t id;
        intptr_t param;  // null, a heap record the receiver frees, a retained object, or a small value
    };

    EventHandler() = default;
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    // Appends at the back; delivers nothing by itself. A record goes with its event through the typed helpers of
    // EventRecords.h (post<Id>, word<Id>), which make its word.
    void enqueueEvent(uint32_t id, intptr_t param) { m_events.push_back(Event{id, param}); }

    // Delivers events front first. A zero answer leaves the event at the front, untouched, for the next drain.
    // Events enqueued while handling are delivered in the same drain, after those already waiting.
    void processEvents() {
        while (!m_events.empty()) {
            Event e = m_events.front();
            if (handleEvent(e.id, e.param) == 0) return;
            m_events.pop_front();
            if (s_drainWatcher) s_drainWatcher(s_drainContext, this, e.id);
        }
    }

    // Told of every event a queue has delivered and taken off, after its handling (the game program's trace);
    // null removes the watcher. Main thread only.
    using DrainWatcher = void (*)(void* context, const EventHandler* queue, uint32_t id);
    static void setDrainWatcher(DrainWatcher watcher, void* context) {
        s_drainWatcher = watcher;
        s_drainContext = watcher ? context : nullptr;
    }

    size_t pendingEvents() const { return m_events.size(); }
    bool hasPendingEvent(uint32_t id) const {
        for (const Event& e : m_events)
            if (e.id == id) return true;
        return false;
    }
    const Event* peekEvent() const { return m_events.empty() ? nullptr : &m_events.front(); }

    virtual int handleEvent(uint32_t id, intptr_t param) = 0;

protected:
    // Destroyed through the derived class only; queued events are dropped undelivered.
    ~EventHandler() = default;

    std::deque<Event> m_events;

private:
    static inline DrainWatcher s_drainWatcher = nullptr;
    static inline void* s_drainContext = nullptr;
};
