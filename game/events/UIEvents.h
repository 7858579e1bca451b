#pragma once
// The UI events that the rules engine posts to the screen manager, with their parameter records. The receiver
// frees each record.

#include <cstdint>

// Event 10262: one player's money line for the head-up display.
constexpr uint32_t kEventSetPlayerMoney = 10262;
struct EventSetPlayerMoney {
    int32_t m_iPlayer = 0;
    int32_t m_iMoney = 0;
};
