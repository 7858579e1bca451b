/*
 * Counts dice results per player type: a logged roll raises one total and one result slot.
 */
#include "game/rules/DiceStats.h"

void DiceStats::reset() {
    *this = DiceStats();
}

void DiceStats::logRoll(long result, Types type) {
    if (type != DiceTypeHuman && type != DiceTypeComputer) return;
    if (result < 2) result = 2;
    if (result > 12) result = 12;
    ++m_totalRolls[type];
    // Result 2 lands in slot 0, result 12 in slot 10.
    ++m_rollsForResult[type][result - 2];
}

uint32_t DiceStats::getRollsForResult(long result, Types type) const {
    if (result < 2 || result > 12 || (type != DiceTypeHuman && type != DiceTypeComputer)) return 0;
    return m_rollsForResult[type][result - 2];
}
