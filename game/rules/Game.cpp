/*
 * Sets up a game's seats, owners and default house rules, gives checked access to the seats, and
 * passes saving and loading on to SaveGameFormat. The constructor leaves the fields with defined
 * values; init then ties the seats to this game and clears the ownership and the current dice
 * counts. The rule-set arrays belong to the game and are freed through shutdown, which the
 * destructor calls.
 */
#include "game/rules/Game.h"

#include <cstring>

#include "engine/core/PxUtil.h"
#include "game/rules/SaveGameFormat.h"

Game::Game() {
    resetAIData();
    // The owner array has no initializer in the class, so it is filled here before anything can
    // read it.
    for (int16_t& owner : m_propertyOwner) owner = kNoOwner;
    // The rule-set constants are still zero at this point, so starting money, Go money and jail
    // cost are 0 until this runs again with constants loaded.
    resetAllHouseRules();
    m_randomSeed = pellix::PxUtil::genRandomSeed();
}

Game::~Game() {
    shutdown();
}

bool Game::init() {
    // All four seats are set up, whatever the number of players. getPlayer is virtual, so a
    // derived game's own seats are the ones initialized.
    for (int16_t i = 0; i < kMaxPlayers; ++i) getPlayer(i)->init(this, i);
    for (int16_t& owner : m_propertyOwner) owner = kNoOwner;
    m_randomSeed = pellix::PxUtil::genRandomSeed();
    load();
    // Only this game's dice counts are cleared; the lifetime record in m_stats stays.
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

// Unlike getPlayer, which falls back to seat 0, this answers null for a bad side or a seat not in
// play, so callers must test it. In a two-player game a stored id of 2 gives null although that
// seat exists.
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

// The pointers are cleared after the delete, so a second call does nothing. The squares' rent
// arrays are not touched: PropertyData frees its own.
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

// Amounts that depend on the board come from the rule-set constants, the rest are fixed defaults.
// The free-parking pot is emptied as well, so a call during a game loses it.
void Game::resetAllHouseRules() {
    m_startingMoney = m_ruleSetConstants[RuleConstStartingMoney];
    m_moneyForPassingGo = m_ruleSetConstants[RuleConstGoMoney];
    m_goMoneyDoubling = 0;
    m_freeParkingMoney = 0;
    m_freeParkingMoneyPaid = 0;
    m_freeParkingMoneySetting = 0;
    m_startingProperties = 0;
    // A level above this number is a hotel: with 4, levels 1 to 4 are houses and 5 is the hotel.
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
    // The shown marks are cleared on every call, even if the mode stays the same, so each tutorial
    // counts as not yet displayed.
    std::memset(m_tutorialDisplayed, 0, sizeof(m_tutorialDisplayed));
}

void Game::setGenericTutorialsEnabled(uint8_t on) {
    m_genericTutorialsEnabled = on;
    std::memset(m_tutorialDisplayed, 0, sizeof(m_tutorialDisplayed));
}

int32_t Game::getMoneyDenomination(int16_t k) const {
    // The pointer is tested too because releaseRuleSet drops the array but leaves the count.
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
    // The limit is computed from the offset, not from the buffer's real size, so the caller must
    // provide that much room.
    return SaveGameFormat::writeHouseRules(*this, buffer, *offset + SaveGameFormat::kMaxHouseRulesBlock, offset,
                                           version);
}

bool Game::readHouseRulesFromBuffer(const char* buffer, unsigned long* offset, unsigned short version) {
    if (!offset) return false;
    return SaveGameFormat::readHouseRules(*this, buffer, *offset + SaveGameFormat::kMaxHouseRulesBlock, offset,
                                          version);
}
