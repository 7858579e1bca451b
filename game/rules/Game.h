#pragma once
// The rules engine of one game: four players, the 40 squares of the loaded rule set, two card decks, the bank's
// houses and hotels, the pending build, trade and auction, the house rules, the last roll, the free-parking pot
// and the statistics. It has no user interface: every change is reported through the registered callbacks,
// synchronously, from inside the operation that caused it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/rules/DiceStats.h"
#include "game/rules/GameTypes.h"
#include "game/rules/Player.h"

struct TradeData;

class Game {
public:
    // One square of the rule set.
    struct PropertyData {
        PropertyData() = default;
        ~PropertyData() { delete[] m_rent; }
        PropertyData(const PropertyData&) = delete;
        PropertyData& operator=(const PropertyData&) = delete;

        uint32_t m_nameID = 0;
        uint32_t m_cardNameID = 0;
        int32_t m_groupID = 0;
        int32_t m_cost = 0;
        int32_t m_houseCost = 0;
        int32_t* m_rent = nullptr;
        char m_cardPngName[kCardImageNameSize] = {};
    };

    Game();
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // --- virtual operations, in slot order ---
    virtual bool init();
    virtual void process(long a, long b);
    virtual void startGame();
    virtual Player* getPlayer(int16_t id);
    virtual Player* getCurrentPlayer();
    // The same seats read-only, through the overrides above (a network game keeps seats of its own).
    const Player* getPlayer(int16_t id) const { return const_cast<Game*>(this)->getPlayer(id); }
    const Player* getCurrentPlayer() const { return const_cast<Game*>(this)->getCurrentPlayer(); }
    virtual bool isGameOver();
    virtual void rollDice();
    virtual void finishDiceRoll(int16_t die1, int16_t die2, bool cheat);
    virtual int16_t nextTurn();
    virtual bool doBuilding(bool useFreeHouse);
    virtual void checkMaxBuildings();
    virtual Player* getTradePlayer(int16_t side);
    virtual int32_t setPlayerAuctionBid(int16_t player, int32_t bid);
    virtual void addGameWon();

    void shutdown();
    // Everything a game needs comes with its rule set: there is nothing more to load.
    bool load() { return true; }
    void resetAllHouseRules();

    // --- rule set ---
    // Reads the rule section of a rules pack. The section is checked whole before anything is taken over: a
    // short buffer, a bad count or a zero divisor refuses the load (false, a log line, error() says why) and
    // leaves the loaded rule set and the house rules as they were. A null section only resets the house rules.
    [[nodiscard]] bool loadRuleSet(unsigned short version, const char* data, size_t length);
    const std::string& ruleSetError() const { return m_ruleSetError; }
    int32_t getContentRuleSetConstant(unsigned long k) const {
        return k < kNumRuleSetConstants ? m_ruleSetConstants[k] : 0;
    }
    int32_t getMoneyDenomination(int16_t k) const;
    int32_t getNumMoneyDenominations() const { return m_numMoneyDenominations; }
    uint32_t getRentCount() const { return m_rentCount; }
    // The computer players' tuning of this game: 46 rows of one value per level 0..3. It starts as the built-in
    // table; each rule set loaded into this game replaces rows 1, 29, 30 and 41, and no other game's.
    int32_t getAIData(long row, long level) const;
    void setAIData(long row, long level, int32_t value);
    void resetAIData();  // back to the built-in tuning
    static int32_t getAIGroupValueModifier(int16_t group, long level);
    static int16_t getAIGroupFromPriority(int16_t priority, long level);
    static int32_t getMortgageOrder(int16_t k, long level);
    static int32_t getTradeOrder(int16_t k, long level);
    // The static tuning tables the four readers above answer from (row x 4 + level).
    static const int32_t m_aiColorGroupValueModifier[8 * 4];
    static const int32_t m_aiColorGroupPriorityOrder[8 * 4];
    static const int32_t m_aiSellMortgageOrder[9 * 4];
    static const int32_t m_aiTradeOrder[20 * 4];

    // --- players and turn flow ---
    Player* getPreviousPlayer() { return getPlayer(m_previousPlayer); }
    bool isPlayerValid(int16_t id) const { return id >= 0 && id < m_numPlayers; }
    Player* getBuildingPlayer();
    int16_t setStartingPlayer(int16_t p);
    bool continueGame();
    int16_t getNextPlayerID();
    Player* getNextPlayer() { return getPlayer(getNextPlayerID()); }
    void disableDoubles() { m_doublesEnabled = 0; }
    void undoDiceRoll();
    bool tooManyDoubles() const { return m_doublesCount > 2; }
    int16_t moveCurrentPlayer();
    // The roll of a current player in jail: doubles let him out, anything else keeps him in for this turn.
    JailRoll settleJailRoll();
    int16_t undoCurrentPlayersLastMove();
    AfterMoveAction getAfterMoveAction();
    static int16_t computeMoveToSpaces(int16_t from, int16_t to);
    int16_t getWinnerID() const;
    int16_t setCurrentPlayerToWinner();
    void endGame(bool countGame, bool chooseWinner);
    int16_t getNumberOfPlayersLeft() const;
    int16_t getNumberOfHumanPlayers();
    int16_t getNumberOfHumanPlayersLeft();
    int16_t numberOfPlayersOnSpace(int16_t square);

    // --- money ---
    void changeMoney(int16_t from, int16_t to, int32_t amount, int32_t reason);
    int32_t payRent(uint8_t useCheat, Player* tenant);
    int32_t getPropertyRent(int16_t square);
    int32_t getEstimatedPropertyRent(int16_t square, int16_t level);
    int32_t getPropertyRentData(int16_t square, int16_t index) const;
    int32_t getMoneyForPassingGo() const { return m_moneyForPassingGo; }
    int32_t getMoneyForLandingOnGo() const;
    int32_t getGoMoneyPaid();
    // What the player's last move earns at Go: the landing amount when it ended on Go, the passing amount when it
    // went past Go (a roll or a card that moves forward), nothing for a move that did neither (a trip to jail, a
    // card that moves back). The one place that decides it: the controller pays it when the board's walk reaches
    // Go, a game without a board after each move.
    int32_t getGoMoneyForMove(int16_t player) const;
    bool moveEarnsGoMoney(int16_t player) const;
    // Pays the Go money of the player's last move from the bank (reason Go) when the move passed or reached Go;
    // answers what was paid.
    int32_t payGoMoneyForMove(int16_t player);
    bool givePlayerFreeParkingMoney(int16_t player);
    void addTaxesToFreeParkingMoney(int32_t amount);
    void addCardToFreeParkingMoney(int32_t amount);
    void setFreeParkingMoneySetting(int32_t setting);

    // --- ownership ---
    int16_t getPropertyOwner(int16_t square) const;
    int16_t getPropertyGroupID(int16_t square) const;
    bool isPropertyMortgaged(int16_t square) const { return validSquare(square) && m_propertyHouses[square] == -1; }
    int16_t getPropertyHouses(int16_t square) const { return validSquare(square) ? m_propertyHouses[square] : 0; }
    int16_t setPropertyHouses(int16_t square, int16_t level);
    bool setPropertyAsMortgaged(int16_t square, uint8_t mortgaged);
    bool propertyHasHotel(int16_t square) const { return getPropertyHouses(square) > m_housesPerHotel; }
    int32_t getPropertyMortgageValue(int16_t square) const { return getPropertyCost(square) >> 1; }
    int32_t getPropertyUnMortgageCost(int16_t square) const;
    void setPlayerAsPropertyOwner(int16_t owner, int16_t square);
    void playercb_BuyProperty(int16_t player, int16_t square, uint8_t bought);
    void setPricePaidForProperty(int16_t square, int32_t price, int16_t player = -1);
    void setupStartingProperties();

    int16_t getNumberOfPropertiesInGroup(int16_t g) const;
    int16_t numberOfGroupOwnedByPlayer(int16_t g, int16_t player) const;
    int16_t numberOfGroupNotOwnedByPlayer(int16_t g, int16_t player) const;
    bool doesPlayerOwnGroup(int16_t g, int16_t player) const;
    bool doesOnePlayerOwnGroup(int16_t g) const;
    int16_t numberOfPlayersThatOwnGroup(int16_t g) const;
    int16_t getGroupOwner(int16_t g, int16_t player) const;
    bool isAnyOfGroupMortgaged(int16_t g) const;
    int16_t getGroupHouses(int16_t g) const;
    bool isGroupCompletelyBuiltUp(int16_t g) const;
    int16_t numberOfPropertiesOwnedByPlayer(int16_t player) const;
    int16_t totalHousesBuiltByPlayer(int16_t player) const;
    int16_t numberOfQuorvanesOwnedByPlayer(int16_t player, bool colourOnly) const;
    int16_t findNextPropertyOfGroup(int16_t g, int16_t s) const;
    int16_t findPreviousPropertyOfGroup(int16_t g, int16_t s) const;
    int16_t getFirstPropertyofGroup(int16_t g) const;
    int16_t getLastPropertyofGroup(int16_t g) const;
    int16_t findPropInNextBuyableGroup(int16_t s, bool forward) const;
    int16_t findPropertyOfGroupWithMostHousesBeingBuiltTo(int16_t g) const;
    void decayPricePaidForProperty(int16_t player);

    // --- cards ---
    void shuffleDeck();
    int16_t drawCard(int16_t deck, int16_t player, uint8_t handle);
    void handleCard(int16_t deck, int16_t card, int16_t player);
    void currentPlayerHandleLastCard();
    int32_t getCardData(int16_t deck, int16_t card, int16_t field) const;
    void setGetOutOfJailCardInDeck(int16_t deck, uint8_t inDeck);
    bool isGetOutOfJailCardOut(int16_t deck) const { return (deck == 0 || deck == 1) && m_getOutOfJailCardOut[deck]; }
    int16_t getLastDeck() const { return m_lastDeck; }
    int16_t getLastCard() const;
    int16_t getLastCard(int16_t deck) const { return (deck == 0 || deck == 1) ? m_lastCard[deck] : -1; }
    int32_t getLastCardType() const;
    int32_t getLastCardType(int16_t deck) const;
    bool hasLastCardBeenHandled() const { return m_lastCardHandled != 0; }
    uint32_t getStringForCard(unsigned long deck, unsigned long card) const;
    uint32_t getImageForCard(unsigned long deck, unsigned long card) const;
    uint32_t getStringForDeck(unsigned long deck, uint8_t alternative) const;
    int32_t getCardsPerDeck() const { return m_cardsPerDeck; }

    // --- building and the bank ---
    void initBuilding(int16_t player);
    void cancelBuild();
    void clearPendingBuild();
    int32_t addAHouseToProperty(int16_t square, int32_t& result, uint8_t commit, uint8_t useFreeHouse);
    int32_t removeAHouseFromProperty(int16_t square, uint8_t commit);
    bool canUseBuildCheat();
    bool areAnyHouseBeingBuilt();
    int16_t getPropertyHousesBeingBuilt(int16_t square) const {
        return validSquare(square) ? m_housesBeingBuilt[square] : 0;
    }
    // The same pending change, under the name the build screens use.
    int16_t getHousesBeingBuilt(int16_t square) const { return getPropertyHousesBeingBuilt(square); }
    int16_t getHousesBeingBuiltTo(int16_t square) const;
    int16_t getHousesBeforeBuild(int16_t square) const;
    int32_t getTotalBuildingCost() const { return m_totalBuildingCost; }
    bool canPlayerAffordAllBuildings();
    int32_t getPropertyRentAfterBuilding(int16_t square);
    int32_t sellAllHousesInGroup(int16_t group);
    int32_t getTotalMoneyForSellingAllBuildingsInGroup(int16_t group) const;
    int16_t getHousesInBank() const;
    int16_t getHotelsInBank() const;
    int16_t getMaxHousesInBank() const { return m_maxHousesInBank; }
    int16_t getMaxHotelsInBank() const { return m_maxHotelsInBank; }
    bool isHouseLimit() const { return m_houseLimit != 0; }
    void setHouseLimit(uint8_t limit) { m_houseLimit = limit ? 1 : 0; }
    void updateBuildingsInBank();

    // --- trades ---
    void initTrade(int16_t side0Player, int16_t side1Player);
    void performInitTradeCallBack();
    void cancelTrade();
    void setTradePlayer(int16_t player, int16_t side);
    uint8_t flagPropertyForTrade(int16_t item, uint8_t flag);
    uint8_t flagGetOutJailCardForTrade(int16_t deck, uint8_t flag);
    int32_t setTradeMoney(int32_t money);
    void tradeDataChanged();
    void backupTradeData();
    void restoreTradeData();
    void clearTradeDataBackup();
    bool doTrade();
    bool isPropertyFlaggedForTrade(int16_t item) const;
    bool isGetOutJailCardFlaggedForTrade(int16_t deck) const {
        return (deck == 0 || deck == 1) && m_getOutJailCardFlaggedForTrade[deck];
    }
    int16_t numberOfPropertiesForTrade(int16_t side);
    bool willHousesBeSoldForTrade(int16_t side);
    bool areMortgagedPropertiesUpForTrade(int16_t side);
    // The same tests on a trade screen's offer instead of the stored flags: a square counts when the record
    // offers it; who owns it is still the board's.
    bool willHousesBeSoldForTrade(const TradeData* items, int16_t side);
    bool areMortgagedPropertiesUpForTrade(const TradeData* items, int16_t side);

    // --- auctions ---
    bool initAuction(int16_t square);
    void cancelAuction();
    void clearAuctionBids();
    int32_t getPlayerAuctionBid(int16_t player) const {
        return (player >= 0 && player < kMaxPlayers) ? m_auctionBid[player] : -1;
    }
    int16_t determineCurrentAuctionWinner();
    int16_t completeAuction();
    bool isAuctionInProgress() const { return m_auctionInProgress != 0; }
    int16_t getAuctionPropertyID() const { return m_auctionProperty; }
    bool isAuctionATie() const { return m_auctionIsTie != 0; }
    int32_t getCurrentMaxAuctionBid() const { return m_maxAuctionBid; }
    int16_t getPlayerIDWithMaxAuctionBid() const { return m_auctionLeader; }
    Player* getPlayerWithMaxAuctionBid();
    int16_t findNextPropertyForAuction(int16_t after) const;
    int16_t getNumberOfPlayersLeftInAuction() const;
    int32_t getAuctionSetting() const { return m_auctionSetting; }
    void setAuctionSetting(int32_t setting) { m_auctionSetting = setting; }

    // --- saved games: the whole game and its four seats in one buffer (layout in SaveGameFormat) ---
    // Bytes written, the CRC included; 0 when the buffer is smaller than the game needs or the version unknown.
    unsigned long saveGame(char* buffer, unsigned long capacity, unsigned long version, unsigned char network);
    template <size_t N>
    unsigned long saveGame(char (&buffer)[N], unsigned long version, unsigned char network) {
        return saveGame(buffer, N, version, network);
    }
    // Bytes consumed, or 0 when the buffer is refused (the game is then unchanged).
    unsigned long loadGame(const char* buffer, unsigned long length, unsigned long version, unsigned char network);
    bool canLoadGame(const char* buffer, unsigned long length, unsigned long version) const;
    // The house-rules block at *offset, advanced past it; the buffer holds at least 25 bytes from *offset. A
    // block with a value out of range is refused and leaves the rules as they were.
    bool writeHouseRulesToBuffer(char* buffer, unsigned long* offset, unsigned short version);
    bool readHouseRulesFromBuffer(const char* buffer, unsigned long* offset, unsigned short version);

    // --- statistics ---
    static void resetStats(StatData* record);
    StatData* getStatData() { return &m_stats; }
    const DiceStats* getCurrentDiceStats() const { return &m_currentDiceStats; }
    void addGamePlayed();
    int32_t getGamesPlayed() const { return m_stats.m_gamesPlayed; }
    int32_t getGamesWon() const { return m_stats.m_gamesWon; }
    int32_t getMostMoney() const { return m_stats.m_mostMoney; }
    int32_t getMostHouses() const { return m_stats.m_mostHouses; }
    int32_t getMostHotels() const { return m_stats.m_mostHotels; }
    int32_t getGamesPlayedAgainstOpponents(long level) const;
    int32_t getGamesWonAgainstOpponents(long level) const;
    int32_t getTotalGamesAgainstOpponentsPlayed() const { return getGamesPlayedAgainstOpponents(4); }
    int32_t getTotalGamesWonAgainstOpponents() const { return getGamesWonAgainstOpponents(4); }
    int32_t getStat(long index) const;

    // --- house rules ---
    void setStartingProperties(int16_t n) { m_startingProperties = n; }
    int16_t getStartingProperties() const { return m_startingProperties; }
    // Saved games and the house-rules screen pass this; a building level is i16 and the levels up to the hotel
    // must fit the fixed per-square arrays, so it is kept within 1..8.
    void setNumberOfHousesForHotel(int16_t n);
    int16_t getNumberOfHousesForHotel() const { return m_housesPerHotel; }
    void setMaxHousesInBank(int16_t n) { m_maxHousesInBank = n; }
    void setMaxHotelsInBank(int16_t n) { m_maxHotelsInBank = n; }
    int32_t getFreeParkingMoneySetting() const { return m_freeParkingMoneySetting; }
    void setStartingMoney(int32_t money) { m_startingMoney = money; }
    int32_t getStartingMoney() const { return m_startingMoney; }
    void setMoneyForPassingGo(int32_t money) { m_moneyForPassingGo = money; }
    void setGoMoneyDoubling(uint8_t on) { m_goMoneyDoubling = on; }
    bool isGoMoneyDoubledForLandingOnGo() const { return m_goMoneyDoubling != 0; }
    void enableCheats(uint8_t on) { m_cheatsEnabled = on ? 1 : 0; }
    bool areCheatsEnabled() const { return m_cheatsEnabled != 0; }
    void setTabletopMode(uint8_t on) { m_tabletopMode = on; }
    uint8_t getTabletopMode() const { return m_tabletopMode; }
    void setTeacherMode(bool on);
    bool getTeacherMode() const { return m_teacherMode != 0; }
    void setTimerEnabled(uint8_t on) { m_timerEnabled = on; }
    bool isTimerEnabled() const { return m_timerEnabled != 0; }
    int8_t getJailMaxTurns() const { return m_jailMaxTurns; }
    int32_t getJailCost() const { return m_jailCost; }
    int32_t getIncomeTaxBase() const { return m_incomeTaxBase; }
    int32_t getIncomeTaxDivider() const { return m_incomeTaxDivider; }
    int32_t getCreditCardDebtAmount() const { return m_creditCardDebtAmount; }
    int32_t getUnmortgageInterestDivider() const { return m_unmortgageInterestDivider; }
    void setGenericTutorialsEnabled(uint8_t on);
    bool areTutorialsEnabled() const { return m_teacherMode || m_genericTutorialsEnabled; }
    bool getTutorialDisplayed(long id) const { return id >= 0 && id < kNumTutorials && m_tutorialDisplayed[id]; }
    void setTutorialDisplayed(long id, uint8_t shown) {
        if (id >= 0 && id < kNumTutorials) m_tutorialDisplayed[id] = shown;
    }

    // --- callbacks ---
    void setCallbackListener(void* listener) { m_callbackListener = listener; }
    void* getCallbackListener() const { return m_callbackListener; }
    void setMoneyChangedHandsCB(MoneyChangedHandsCB cb) { m_moneyChangedHandsCB = cb; }
    void setDiceRolledCB(DiceRolledCB cb) { m_diceRolledCB = cb; }
    void setBuildingsChangedCB(BuildingsChangedCB cb) { m_buildingsChangedCB = cb; }
    void setItemTradedCB(ItemTradedCB cb) { m_itemTradedCB = cb; }
    void setPropertyStateChangedCB(PropertyStateChangedCB cb) { m_propertyStateChangedCB = cb; }
    PropertyStateChangedCB getPropertyStateChangedCB() const { return m_propertyStateChangedCB; }
    void setPropertyChangedHandsCB(PropertyChangedHandsCB cb) { m_propertyChangedHandsCB = cb; }
    void setBuildingCheatUsedCB(BuildingCheatUsedCB cb) { m_buildingCheatUsedCB = cb; }
    void registerRuleSetChangedFunc(RuleSetChangedFunc f) { m_ruleSetChangedFunc = f; }
    void registerRuleSetCheckFunc(RuleSetCheckFunc f) { m_ruleSetCheckFunc = f; }

    // --- plain accessors ---
    int16_t getCurrentPlayerID() const { return m_currentPlayer; }
    int16_t getNumberOfPlayers() const { return m_numPlayers; }
    // Kept within the four seats: every per-player table has four entries.
    void setNumberOfPlayers(int16_t n) {
        m_numPlayers = n < 1 ? int16_t(1) : (n > kMaxPlayers ? int16_t(kMaxPlayers) : n);
    }
    int16_t getCurrentTurn() const { return m_currentTurn; }
    bool isGameInProgres() const { return m_gameInProgress != 0; }
    void setGameInProgress(bool on) { m_gameInProgress = on ? 1 : 0; }
    unsigned long getCurrentLevel() const { return m_currentLevel; }
    void setCurrentLevel(unsigned long level) { m_currentLevel = static_cast<uint32_t>(level); }
    int16_t getLastRoll() const { return m_lastRoll; }
    uint8_t getDie1() const { return m_die1; }
    uint8_t getDie2() const { return m_die2; }
    bool isDoubles() const { return m_isDoubles != 0; }
    bool wasLastRollACheat() const { return m_lastRollWasCheat != 0; }
    int16_t getDoublesCount() const { return m_doublesCount; }
    int32_t getRandomSeed() const { return m_randomSeed; }
    int32_t getFreeParkingMoney() const { return m_freeParkingMoney; }
    int32_t getFreeParkingMoneyPaid() const { return m_freeParkingMoneyPaid; }
    bool doesPlayerHaveChoiceToBuyProperty() const { return m_playerHasChoiceToBuy != 0; }
    void setPlayerHaveChoiceToBuyProperty(bool on) { m_playerHasChoiceToBuy = on ? 1 : 0; }
    void setSpecialPayRentFlag(uint8_t on) { m_specialPayRentFlag = on; }
    bool getSpecialPayRentFlag() const { return m_specialPayRentFlag != 0; }
    bool isBuildInProgress() const { return m_buildInProgress != 0; }
    int16_t getBuildingPlayerID() const { return m_buildingPlayer; }
    bool isTradeInProgress() const { return m_tradeInProgress != 0; }
    int32_t getTradeBackupState() const { return m_tradeBackupState; }
    int32_t getTradeMoney() const { return m_tradeMoney; }
    int16_t getTradePlayerID(int16_t side) const { return (side == 0 || side == 1) ? m_tradePlayer[side] : -1; }
    void approveTrade(int16_t side, uint8_t flag) {
        if (side == 0 || side == 1) m_tradeApproved[side] = flag;
    }
    bool isTradeApproved(int16_t side) const { return (side == 0 || side == 1) && m_tradeApproved[side]; }
    int16_t getPropertyLandedOnCount(int16_t square) const {
        return validSquare(square) ? m_propertyLandedOnCount[square] : 0;
    }
    int32_t getPropertyTotalIncome(int16_t square) const {
        return validSquare(square) ? m_propertyTotalIncome[square] : 0;
    }
    uint32_t getPropertyName(uint16_t square) const { return square < kNumSquares ? m_properties[square].m_nameID : 0; }
    uint32_t getPropertyCardName(uint16_t square) const {
        return square < kNumSquares ? m_properties[square].m_cardNameID : 0;
    }
    const char* getPropertyCardPngName(uint16_t square) const {
        return square < kNumSquares ? m_properties[square].m_cardPngName : "";
    }
    int32_t getPropertyCost(int16_t square) const { return validSquare(square) ? m_properties[square].m_cost : 0; }
    int32_t getPropertyHouseCost(int16_t square) const {
        return validSquare(square) ? m_properties[square].m_houseCost : 0;
    }
    uint32_t getGroupName(uint16_t group) const {
        return (group >= 1 && group <= kNumGroups) ? m_groupName[group - 1] : 0;
    }
    int32_t getPricePaidForProperty(int16_t square) const {
        return validSquare(square) ? m_pricePaidForProperty[square] : 0;
    }
    int16_t getPropertyTurnsOwned(int16_t square) const {
        return validSquare(square) ? m_propertyTurnsOwned[square] : 0;
    }

    static bool validSquare(int16_t square) { return square >= 0 && square < kNumSquares; }

    // Fields, in declaration order. Public: the saved-game format, the network replay and the computer player
    // read and write them field by field.
    int16_t m_currentPlayer = 0;
    int16_t m_previousPlayer = 0;
    int16_t m_numPlayers = 2;
    uint8_t m_cheatsEnabled = 0;
    uint8_t m_tabletopMode = 0;
    uint8_t m_genericTutorialsEnabled = 0;
    uint8_t m_teacherMode = 0;
    uint8_t m_tutorialDisplayed[kNumTutorials] = {};
    uint8_t m_die1 = 0;
    uint8_t m_die2 = 0;
    int16_t m_lastRoll = 0;
    int16_t m_doublesCount = 0;
    uint8_t m_isDoubles = 0;
    uint8_t m_doublesEnabled = 1;
    uint8_t m_lastRollWasCheat = 0;
    int32_t m_randomSeed = 0;
    int16_t m_propertyOwner[kNumSquares];
    int16_t m_buildingPlayer = 0;
    int16_t m_housesBeingBuilt[kNumSquares] = {};
    uint8_t m_buildInProgress = 0;
    int32_t m_totalBuildingCost = 0;
    uint8_t m_buildCheatUsed = 0;
    int16_t m_tradePlayer[2] = {};
    int32_t m_auctionBid[kMaxPlayers] = {};
    int32_t m_maxAuctionBid = 0;
    void* m_callbackListener = nullptr;
    MoneyChangedHandsCB m_moneyChangedHandsCB = nullptr;
    DiceRolledCB m_diceRolledCB = nullptr;
    BuildingsChangedCB m_buildingsChangedCB = nullptr;
    ItemTradedCB m_itemTradedCB = nullptr;
    PropertyStateChangedCB m_propertyStateChangedCB = nullptr;
    PropertyChangedHandsCB m_propertyChangedHandsCB = nullptr;
    BuildingCheatUsedCB m_buildingCheatUsedCB = nullptr;
    int32_t m_pricePaidForProperty[kNumSquares] = {};
    int16_t m_propertyTurnsOwned[kNumSquares] = {};
    uint8_t m_gameInProgress = 0;
    int16_t m_currentTurn = 0;
    Player m_players[kMaxPlayers];
    uint32_t m_currentLevel = 0;
    RuleSetChangedFunc m_ruleSetChangedFunc = nullptr;
    RuleSetCheckFunc m_ruleSetCheckFunc = nullptr;
    int32_t* m_moneyDenominations = nullptr;
    int32_t m_numMoneyDenominations = 0;
    int32_t m_startingMoney = 0;
    int32_t m_moneyForPassingGo = 0;
    uint8_t m_goMoneyDoubling = 0;
    int32_t m_freeParkingMoney = 0;
    int32_t m_freeParkingMoneyPaid = 0;
    int32_t m_freeParkingMoneySetting = 0;
    int32_t m_incomeTaxDivider = 0;
    int32_t m_incomeTaxBase = 0;
    int32_t m_creditCardDebtAmount = 0;
    int32_t m_jailCost = 0;
    int8_t m_jailMaxTurns = 3;
    int32_t m_unmortgageInterestDivider = 0;
    uint8_t m_timerEnabled = 0;
    int16_t m_lastDeck = -1;
    int16_t m_lastCard[kNumDecks] = {-1, -1};
    uint8_t m_getOutOfJailCardOut[kNumDecks] = {};
    uint8_t m_specialPayRentFlag = 0;
    uint8_t m_lastCardHandled = 1;
    int16_t* m_deckOrder[kNumDecks] = {};
    int16_t m_deckPosition[kNumDecks] = {};
    int32_t m_cardsPerDeck = 0;
    CardData* m_deckCards[kNumDecks] = {};
    uint32_t m_deckName[kNumDecks] = {};
    uint32_t m_deckNameAlt[kNumDecks] = {};
    int16_t m_propertyLandedOnCount[kNumSquares] = {};
    int32_t m_propertyTotalIncome[kNumSquares] = {};
    int16_t m_startingProperties = 0;
    int16_t m_housesPerHotel = 4;
    int16_t m_propertyHouses[kNumSquares] = {};
    PropertyData m_properties[kNumSquares];
    uint32_t m_rentCount = 0;
    uint32_t m_groupName[kNumGroups] = {};
    uint8_t m_playerHasChoiceToBuy = 0;
    int32_t m_ruleSetConstants[kNumRuleSetConstants] = {};
    int32_t m_auctionSetting = 2;
    int16_t m_auctionLeader = 0;
    int16_t m_auctionProperty = 0;
    int16_t m_auctionFirstBidder = 0;
    uint8_t m_auctionWinnerDetermined = 0;
    uint8_t m_auctionIsTie = 0;
    uint8_t m_auctionInProgress = 0;
    uint8_t m_houseLimit = 1;
    int16_t m_maxHousesInBank = 32;
    int16_t m_maxHotelsInBank = 12;
    int16_t m_housesInBank = 0;
    int16_t m_hotelsInBank = 0;
    int16_t m_pendingHouseChange = 0;
    int16_t m_pendingHotelChange = 0;
    int32_t m_tradeMoney = 0;
    uint8_t m_propertyFlaggedForTrade[kNumSquares] = {};
    uint8_t m_getOutJailCardFlaggedForTrade[kNumDecks] = {};
    uint8_t m_tradeApproved[2] = {};
    uint8_t m_tradeInProgress = 0;
    int32_t m_tradeBackupState = 0;
    int32_t m_tradeMoneyBackup = 0;
    uint8_t m_tradeApprovedBackup[2] = {};
    uint8_t m_propertyFlaggedForTradeBackup[kNumSquares] = {};
    uint8_t m_getOutJailCardFlaggedForTradeBackup[kNumDecks] = {};
    StatData m_stats;
    DiceStats m_currentDiceStats;

    static constexpr int kAIDataRows = 46;
    int32_t m_aiAIData[kAIDataRows * 4];

protected:
    // Group of a square as the rules compare it (16-bit).
    int16_t groupOf(int16_t square) const {
        return validSquare(square) ? static_cast<int16_t>(m_properties[square].m_groupID) : 0;
    }
    void reportItemTraded(int16_t from, int16_t to, int16_t item, int32_t amount);
    void reportPropertyState(int16_t player, int16_t square, PropertyState state, int32_t amount);
    int16_t groupSquaresChosenLast(int16_t square, int16_t* out) const;
    int32_t stepUpPrice(int16_t s) const;
    void releaseRuleSet();

    std::string m_ruleSetError;
};
