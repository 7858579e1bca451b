#pragma once
// The screen manager: a process-wide event handler whose queue receives everything the game logic wants shown.
// Only the queue and the records it frees are here so far; the screens answer the events as they land.

#include <cstdint>

#include "game/EventHandler.h"

// Event 10262: one player's money line for the head-up display.
struct EventSetPlayerMoney {
    int32_t m_iPlayer = 0;
    int32_t m_iMoney = 0;
};

class UIManager : public EventHandler {
public:
    static constexpr uint32_t kEventSetPlayerMoney = 10262;

    static UIManager* getInstance();

    // Consumes every event; frees the parameter records it knows.
    int handleEvent(uint32_t id, intptr_t param) override;

    // Drops every queued event, freeing the records it knows (tests and shutdown).
    void discardEvents();

private:
    UIManager() = default;
    ~UIManager();
};
