#pragma once
// The two decisions of a computer player that sit in the player's virtual table, so that a networked seat can
// mirror them: whether to buy the square it stands on (Player::aiAskBuyProperty) and how to settle a trade it
// has offered another computer player (Player::aiHandleAItoAITrades). The computer player (game/ai) sits above
// the rules engine and installs its decisions here when its library is linked into a program. Without it a
// computer seat decides nothing: it answers ActionNone, as a human seat does, and a trade it left open is
// cancelled.
//
// Main thread only.

#include <cstdint>

class Player;

class ComputerPlayer {
public:
    virtual ~ComputerPlayer() = default;

    virtual int32_t askBuyProperty(Player& player, int16_t square) const = 0;
    virtual int32_t handleAItoAITrades(Player& player) const = 0;

    // The installed decisions, or null.
    static const ComputerPlayer* get() { return s_decisions; }
    // Installs decisions (null removes the ones installed).
    static void install(const ComputerPlayer* decisions) { s_decisions = decisions; }

private:
    static inline const ComputerPlayer* s_decisions = nullptr;
};
