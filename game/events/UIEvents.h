#pragma once
// The UI events that the rules engine posts to the screen manager, with their parameter records. The receiver
// frees each record.

#include <cstdint>

#include "game/events/ScreenEvents.h"

// ScreenEvents::kSetPlayerMoney: one player's money line for the head-up display.
struct EventSetPlayerMoney {
    int32_t m_iPlayer = 0;
    int32_t m_iMoney = 0;
};
