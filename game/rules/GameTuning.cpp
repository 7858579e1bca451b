// The computer players' tuning: the table of 46 rows that a rule set partly replaces, and the fixed tables of
// colour-group values and priorities, raising-cash steps and trade wishes. The rules engine values squares with
// them too (traded squares' prices, the decay of remembered prices), so they live with the game.

#include <cstring>

#include "game/rules/Game.h"

namespace {
// Built-in computer-player tuning, row after row, one value per level 0..3. Every game starts with it; rows 1,
// 29, 30 and 41 are replaced by each rule set loaded into the game.
constexpr int32_t kBuiltInAIData[Game::kAIDataRows * 4] = {
    0,   0,    1,    1,   4000, 2000, 1000, 500, 4,   3,  2,  2,  7,  5,  4,  4,  10,  10,  8,  6,  1,   2,   3,
    3,   35,   25,   25,  25,   36,   25,   0,   -30, 1,  2,  4,  6,  10, 15, 15, 15,  0,   0,  0,  1,   -5,  -10,
    -20, -30,  25,   50,  75,   100,  10,   20,  30,  40, 0,  0,  20, 30, 10, 25, 50,  75,  15, 30, 60,  90,  -10,
    -15, -25,  -30,  -50, -50,  -45,  -40,  0,   0,   5,  10, 40, 30, 20, 10, 40, 55,  70,  85, 20, 15,  10,  5,
    40,  50,   60,   70,  20,   15,   10,   5,   5,   5,  5,  0,  15, 10, 10, 10, 100, 100, 95, 75, 130, 120, 100,
    90,  2000, 1000, 800, 600,  300,  200,  150, 100, 85, 70, 50, 25, 3,  2,  1,  0,   0,   0,  1,  1,   0,   1,
    1,   1,    0,    1,   1,    1,    30,   40,  50,  60, 0,  0,  0,  1,  0,  0,  0,   50,  3,  1,  0,   0,   250,
    300, 350,  400,  50,  100,  150,  200,  0,   0,   0,  1,  0,  0,  0,  1,  15, 10,  2,   0,  5,  1,   0,   0,
};
}  // namespace

int32_t Game::getAIData(long row, long level) const {
    if (row < 0 || row >= kAIDataRows || level < 0 || level > 3) return 0;
    return m_aiAIData[row * 4 + level];
}

void Game::setAIData(long row, long level, int32_t value) {
    if (row < 0 || row >= kAIDataRows || level < 0 || level > 3) return;
    m_aiAIData[row * 4 + level] = value;
}

void Game::resetAIData() {
    std::memcpy(m_aiAIData, kBuiltInAIData, sizeof(m_aiAIData));
}

// Percent added to a square's price by colour group (rows: groups 1..8; columns: levels 0..3).
const int32_t Game::m_aiColorGroupValueModifier[8 * 4] = {
    10, 20, 25,  25,   //
    5,  5,  10,  15,   //
    -5, 0,  5,   15,   //
    -5, 0,  10,  20,   //
    -5, 0,  5,   10,   //
    0,  0,  0,   0,    //
    0,  -5, -10, -15,  //
    -5, -5, -10, -15,
};

// Colour group at priority 1..8 (8 is the most wanted for building, 1 the first given up).
const int32_t Game::m_aiColorGroupPriorityOrder[8 * 4] = {
    4, 1, 1, 1,  //
    5, 2, 2, 2,  //
    6, 3, 3, 7,  //
    3, 4, 4, 8,  //
    8, 5, 5, 3,  //
    7, 6, 6, 6,  //
    2, 7, 7, 5,  //
    1, 8, 8, 4,
};

// Row 0: number of steps; rows 1..8: the steps of raising cash (see aiSellAndMortgage).
const int32_t Game::m_aiSellMortgageOrder[9 * 4] = {
    6, 6, 6, 8,  //
    8, 8, 5, 1,  //
    5, 5, 4, 2,  //
    4, 4, 3, 3,  //
    3, 3, 6, 4,  //
    7, 7, 7, 5,  //
    9, 9, 9, 6,  //
    0, 0, 0, 7,  //
    0, 0, 0, 9,
};

// Rows 0..17: what to ask for in trades (need * 100 + group); row 18: short list length; row 19: long.
const int32_t Game::m_aiTradeOrder[20 * 4] = {
    108, 108, 108, 104,  //
    107, 107, 107, 105,  //
    106, 106, 106, 106,  //
    105, 105, 105, 103,  //
    104, 104, 104, 108,  //
    103, 103, 103, 107,  //
    102, 102, 102, 102,  //
    101, 101, 101, 101,  //
    110, 110, 109, 109,  //
    109, 109, 110, 110,  //
    207, 207, 207, 204,  //
    206, 206, 206, 205,  //
    205, 205, 205, 206,  //
    204, 204, 204, 203,  //
    203, 203, 203, 207,  //
    202, 202, 202, 209,  //
    209, 209, 209, 202,  //
    309, 309, 309, 309,  //
    10,  10,  10,  9,    //
    18,  18,  18,  18,
};

namespace {

long clampLevel(long level) {
    return level < 0 ? 0 : (level > 3 ? 3 : level);
}

}  // namespace

int32_t Game::getAIGroupValueModifier(int16_t group, long level) {
    if (group < 1 || group > 8) return 0;
    return m_aiColorGroupValueModifier[(group - 1) * 4 + clampLevel(level)];
}

int16_t Game::getAIGroupFromPriority(int16_t priority, long level) {
    if (priority < 1 || priority > 8) return priority;
    return static_cast<int16_t>(m_aiColorGroupPriorityOrder[(priority - 1) * 4 + clampLevel(level)]);
}

// The two order tables are read with whatever index the caller has; an index outside the table answers 0
// (no step, no code) rather than reading past it.
int32_t Game::getMortgageOrder(int16_t k, long level) {
    if (k < 0 || k > 8) return 0;
    return m_aiSellMortgageOrder[k * 4 + clampLevel(level)];
}

int32_t Game::getTradeOrder(int16_t k, long level) {
    if (k < 0 || k > 19) return 0;
    return m_aiTradeOrder[k * 4 + clampLevel(level)];
}
