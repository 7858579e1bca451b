#include "game/rules/Game.h"

#include <cstring>

#include "engine/core/PxUtil.h"
#include "game/rules/SaveGameFormat.h"

namespace {
// Built-in computer-player tuning, row after row, one value per level 0..3. Rows 1, 29, 30 and 41 are replaced
// by every rule set that is loaded.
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

int32_t Game::m_aiAIData[Game::kAIDataRows * 4] = {
#define QV_ROW(r) kBuiltInAIData[r * 4], kBuiltInAIData[r * 4 + 1], kBuiltInAIData[r * 4 + 2], kBuiltInAIData[r * 4 + 3]
    QV_ROW(0),  QV_ROW(1),  QV_ROW(2),  QV_ROW(3),  QV_ROW(4),  QV_ROW(5),  QV_ROW(6),  QV_ROW(7),
    QV_ROW(8),  QV_ROW(9),  QV_ROW(10), QV_ROW(11), QV_ROW(12), QV_ROW(13), QV_ROW(14), QV_ROW(15),
    QV_ROW(16), QV_ROW(17), QV_ROW(18), QV_ROW(19), QV_ROW(20), QV_ROW(21), QV_ROW(22), QV_ROW(23),
    QV_ROW(24), QV_ROW(25), QV_ROW(26), QV_ROW(27), QV_ROW(28), QV_ROW(29), QV_ROW(30), QV_ROW(31),
    QV_ROW(32), QV_ROW(33), QV_ROW(34), QV_ROW(35), QV_ROW(36), QV_ROW(37), QV_ROW(38), QV_ROW(39),
    QV_ROW(40), QV_ROW(41), QV_ROW(42), QV_ROW(43), QV_ROW(44), QV_ROW(45),
#undef QV_ROW
};

int32_t Game::getAIData(long row, long level) {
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

Game::Game() {
    for (int16_t& owner : m_propertyOwner) owner = kNoOwner;
    resetAllHouseRules();
    m_randomSeed = pellix::PxUtil::genRandomSeed();
}

Game::~Game() {
    shutdown();
}

bool Game::init() {
    for (int16_t i = 0; i < kMaxPlayers; ++i) getPlayer(i)->init(this, i);
    for (int16_t& owner : m_propertyOwner) owner = kNoOwner;
    m_randomSeed = pellix::PxUtil::genRandomSeed();
    load();
    m_currentDiceStats.reset();
    return true;
}

void Game::process(long a, long b) {
    for (int16_t i = 0; i < m_numPlayers && i < kMaxPlayers; ++i) getPlayer(i)->process(a, b);
}

Player* Game::getPlayer(int16_t id) {
    if (id < 0 || id >= kMaxPlayers) id = 0;  // callers pass 0..3; anything else must not index past the seats
    return &m_players[id];
}

Player* Game::getCurrentPlayer() {
    return getPlayer(m_currentPlayer < 0 ? 0 : m_currentPlayer);
}

Player* Game::getTradePlayer(int16_t side) {
    if (side != 0 && side != 1) return nullptr;
    int16_t id = m_tradePlayer[side];
    if (id < 0 || id >= m_numPlayers) return nullptr;
    return getPlayer(id);
}

Player* Game::getBuildingPlayer() {
    if (m_buildingPlayer < 0 || m_buildingPlayer >= m_numPlayers) return nullptr;
    return getPlayer(m_buildingPlayer);
}

void Game::releaseRuleSet() {
    for (int d = 0; d < kNumDecks; ++d) {
        delete[] m_deckCards[d];
        m_deckCards[d] = nullptr;
        delete[] m_deckOrder[d];
        m_deckOrder[d] = nullptr;
    }
    delete[] m_moneyDenominations;
    m_moneyDenominations = nullptr;
}

void Game::shutdown() {
    releaseRuleSet();
}

void Game::resetAllHouseRules() {
    m_startingMoney = m_ruleSetConstants[RuleConstStartingMoney];
    m_moneyForPassingGo = m_ruleSetConstants[RuleConstGoMoney];
    m_goMoneyDoubling = 0;
    m_freeParkingMoney = 0;
    m_freeParkingMoneyPaid = 0;
    m_freeParkingMoneySetting = 0;
    m_startingProperties = 0;
    m_housesPerHotel = 4;
    m_maxHousesInBank = 32;
    m_maxHotelsInBank = 12;
    m_houseLimit = 1;
    m_auctionSetting = 2;
    m_incomeTaxDivider = m_ruleSetConstants[RuleConstIncomeTaxDivider];
    m_incomeTaxBase = m_ruleSetConstants[RuleConstIncomeTaxBase];
    m_creditCardDebtAmount = m_ruleSetConstants[RuleConstLuxuryTax];
    m_unmortgageInterestDivider = m_ruleSetConstants[RuleConstUnmortgageInterestDivider];
    m_jailCost = m_ruleSetConstants[RuleConstJailCost];
    m_jailMaxTurns = 3;
    m_cheatsEnabled = 0;
    m_timerEnabled = 0;
}

void Game::setNumberOfHousesForHotel(int16_t n) {
    if (n < 1) n = 1;
    if (n > 8) n = 8;
    m_housesPerHotel = n;
}

void Game::setTeacherMode(bool on) {
    m_teacherMode = on ? 1 : 0;
    std::memset(m_tutorialDisplayed, 0, sizeof(m_tutorialDisplayed));
}

void Game::setGenericTutorialsEnabled(uint8_t on) {
    m_genericTutorialsEnabled = on;
    std::memset(m_tutorialDisplayed, 0, sizeof(m_tutorialDisplayed));
}

int32_t Game::getMoneyDenomination(int16_t k) const {
    if (k < 0 || k >= m_numMoneyDenominations || m_moneyDenominations == nullptr) return 0;
    return m_moneyDenominations[k];
}

void Game::reportItemTraded(int16_t from, int16_t to, int16_t item, int32_t amount) {
    if (m_itemTradedCB) m_itemTradedCB(m_callbackListener, from, to, item, amount);
}

void Game::reportPropertyState(int16_t player, int16_t square, PropertyState state, int32_t amount) {
    if (m_propertyStateChangedCB) m_propertyStateChangedCB(m_callbackListener, player, square, state, amount);
}

unsigned long Game::saveGame(char* buffer, unsigned long capacity, unsigned long version, unsigned char network) {
    return SaveGameFormat::saveGame(*this, buffer, capacity, version, network);
}

unsigned long Game::loadGame(const char* buffer, unsigned long length, unsigned long version, unsigned char network) {
    return SaveGameFormat::loadGame(*this, buffer, length, version, network);
}

bool Game::canLoadGame(const char* buffer, unsigned long length, unsigned long version) const {
    return SaveGameFormat::canLoadGame(*this, buffer, length, version);
}

bool Game::writeHouseRulesToBuffer(char* buffer, unsigned long* offset, unsigned short version) {
    if (!offset) return false;
    return SaveGameFormat::writeHouseRules(*this, buffer, *offset + SaveGameFormat::kMaxHouseRulesBlock, offset,
                                           version);
}

bool Game::readHouseRulesFromBuffer(const char* buffer, unsigned long* offset, unsigned short version) {
    if (!offset) return false;
    return SaveGameFormat::readHouseRules(*this, buffer, *offset + SaveGameFormat::kMaxHouseRulesBlock, offset,
                                          version);
}
