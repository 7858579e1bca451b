#pragma once
// Rolls counted by result 2..12, separately for human and computer players. The layout is stored raw inside
// the statistics record, so it is a file format: 96 bytes, no padding.

#include <cstdint>

class DiceStats {
public:
    enum Types : int32_t { DiceTypeHuman = 0, DiceTypeComputer = 1 };

    void reset();
    // Results outside 2..12 are clamped, so a bad value still counts once.
    void logRoll(long result, Types type);
    uint32_t getTotalRolls(Types type) const { return m_totalRolls[type]; }
    uint32_t getRollsForResult(long result, Types type) const;
    // The 96-byte block of a saved game at offset, which is advanced past it; the buffer holds the block.
    void save(char* buffer, unsigned long& offset);
    void load(const char* buffer, unsigned long& offset);

    uint32_t m_totalRolls[2] = {};
    uint32_t m_rollsForResult[2][11] = {};
};
static_assert(sizeof(DiceStats) == 96, "DiceStats is a file record");

// Lifetime statistics of one rule set on this device (148 bytes, stored raw).
struct StatData {
    int32_t m_gamesPlayed = 0;
    int32_t m_gamesWon = 0;
    int32_t m_mostMoney = 0;
    int32_t m_mostHouses = 0;
    int32_t m_mostHotels = 0;
    int32_t m_gamesPlayedAgainstOpponents[4] = {};
    int32_t m_gamesWonAgainstOpponents[4] = {};
    DiceStats m_diceStats;
};
static_assert(sizeof(StatData) == 148, "StatData is a file record");
