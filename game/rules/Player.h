#pragma once
// One of the four players embedded in a Game: cash, position, jail state, get-out-of-jail cards, human or
// computer and the computer player's memory. Every rule reaches the virtual operations through the table so
// that the networked seat can mirror them.

#include <cstdint>

#include "engine/core/PxDeviceInfo.h"
#include "game/rules/GameTypes.h"

class Game;
class IToken;

class Player {
public:
    // One remembered trade proposal of the computer player.
    struct AITradeParam {
        int16_t m_propertyFlagged[kNumSquares] = {};
        int16_t m_jailCardFlagged[kNumDecks] = {};
        int32_t m_moneyOffered = 0;
    };

    // What a networked seat adds to its saved-game record after the player's own: its client id and the 16
    // units of its name (40 bytes).
    struct SeatRecord {
        static constexpr int kNameUnits = 16;
    };

    Player() = default;
    ~Player() = default;  // destroyed with its game, never through a base pointer
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // --- virtual operations, in slot order ---
    virtual bool init(Game* game, int16_t id);
    // The player's saved-game record at *offset, which each advances past it; the buffer holds the whole record
    // (at most 512 bytes from *offset). A record is checked whole before anything of it is read into the player.
    [[nodiscard]] virtual bool loadGame(char* buffer, unsigned long* offset, unsigned long version, uint8_t network);
    virtual bool saveGame(char* buffer, unsigned long* offset, unsigned long version, uint8_t network);
    virtual bool payToGetOutOfJail(uint8_t force);
    virtual bool useGetOutOfJailFreeCard(int deck);
    virtual void buyProperty(int16_t square);
    virtual int32_t mortgageProperty(int16_t square);
    virtual bool unmortgageProperty(int16_t square);
    virtual int32_t aiAskBuyProperty(int16_t square);
    virtual int32_t aiHandleAItoAITrades();
    // Whether the record ends with a seat's part. The whole-game reader checks every record before any player
    // reads its own, so it asks each what its record holds.
    virtual bool hasSeatRecord() const { return false; }

    // A player owns nothing to free and has no per-step work of its own.
    void shutdown() {}
    void process(long, long) {}

    // --- turn, movement and jail ---
    void startGame();
    void startTurn();
    int16_t move(int16_t squares);
    void undoMove();
    void setPosition(int16_t square);
    int16_t getPositionAfterMove() const;
    void gotoJail();
    void getOutOfJail();
    void clearJailFlag();
    void stayInJail() { m_movedThisTurn = 1; }
    void nextTurnInJail() { ++m_jailTurns; }
    bool isInJail() const { return m_jailTurns >= 0; }
    bool justLeftJail() const { return m_jailTurns == kJustLeftJail; }
    bool atMaxTurnsInJail() const;
    bool hasGetOutOfJailFreeCard() const { return m_hasGetOutOfJailFreeCard[0] || m_hasGetOutOfJailFreeCard[1]; }
    bool hasGetOutOfJailFreeCard(int16_t deck) const;
    void setHasGetOutOfJailFreeCard(int16_t deck, uint8_t has);
    void goBankrupt(uint8_t toBank);

    // --- money ---
    bool canAfford(int32_t amount) const { return amount < 0 || m_money >= amount; }
    bool isBankrupt() const { return m_money < 0; }
    int32_t payPlayer(int16_t to, int32_t amount);
    int32_t gainMoney(int32_t amount);
    int32_t changeMoney(int32_t delta);
    void setLastPlayerPaid(int16_t player) { m_lastPlayerPaid = player; }
    int32_t payRent(int16_t square, uint8_t useCheat);
    int32_t computeIncomeTax(uint8_t cheaper) const;
    int32_t getIncomeTax();
    int32_t payIncomeTax(long kind);
    int32_t payCreditCardDebt();

    // --- ownership ---
    bool canAffordProperty(int16_t square) const;
    bool doesOwnProperty(int16_t square) const;
    bool canBuildOnProperty(int16_t square) const;

    int32_t getTotalMoneyAvailable() const;
    int32_t getTotalWorth() const;

    // --- kind, level, cheats ---
    void setAsHuman(uint8_t human);
    void setAILevel(long level);
    void resetCheatFlags();
    // The cheats, bits of m_cheatFlags: a free house in a building plan, half rent, dice chosen by the player.
    enum Cheat : int { CheatFreeHouse = 0, CheatRentDodge = 1, CheatRoll = 2 };
    void markCheatAsUsed(int n, bool used);
    bool isCheatAvailable(int n) const;

    // The name of his token: its string id (0 without a token) and that string's text in the current string
    // table, an empty text (never null) without a token or a table.
    const char16_t* getName() const;
    uint32_t getNameID() const;
    void setJailCB(JailCB cb) { m_jailCB = cb; }

    // --- computer player (its decisions live in their own files) ---
    void aiInitTrade(int16_t side);
    int32_t aiComputeTradeValues();
    int32_t aiEstimatePropertyValue(int16_t square, int16_t forPlayer);
    int32_t getEstimatedTradeValue(int16_t side) const { return (side == 0 || side == 1) ? m_aiTradeValue[side] : 0; }
    void recomputeChanceToLandOnProperties();
    void recursiveRecomputeChanceToLandOnProperties(int8_t depth, int16_t square, float chance);
    float getChanceToLandOnProperty(int16_t square) const;
    int32_t aiDoTurn();
    bool aiCheckPayToGetOutOFJail();
    int32_t aiCheckTradeForGetOutOFJailCard();
    int32_t aiBuildHouses();
    int32_t aiUnmortgageProperty(long reserve);
    bool aiMortgageGroup(int16_t group, long target);
    int32_t aiSellAndMortgage(long target, uint8_t keepCompleteGroups);
    int32_t aiGetMinCashReserve();
    int32_t aiCostPerTurn();
    int32_t aiNextMovesEstimatedCost();
    bool aiIsAPlayerLikelyToLandOnGroup(int16_t group);
    bool aiIsAPlayerLikelyToLandOnProperty(int16_t square);
    int32_t aiMinPropertyValue(int16_t square, int32_t value, uint8_t usePricePaid);
    int32_t aiMakeAuctionBid();
    int32_t aiAskApproveTrade();
    int32_t aiCheckOfferTrade();
    int16_t aiFindPropertyToTradeFor(bool longList, int16_t partner);
    int32_t aiAddTradeMoney(uint8_t generous);
    bool aiDoIOwnAnyOfGroupFlaggedForTrade(int16_t group);
    bool aiCompareTradeToPrevious(int partner);
    void aiRemeberTrade(int partner);

    // --- plain accessors ---
    int16_t getId() const { return m_id; }
    int32_t getMoney() const { return m_money; }
    int16_t getPosition() const { return m_position; }
    int16_t getPrevPosition() const { return m_prevPosition; }
    bool isHuman() const { return m_isHuman != 0; }
    bool isEliminatedFromGame() const { return m_eliminatedFromGame != 0; }
    bool hasMovedThisTurn() const { return m_movedThisTurn != 0; }
    void setMovedThisTurn(bool moved) { m_movedThisTurn = moved ? 1 : 0; }
    uint32_t getPieceID() const { return m_pieceID; }
    void setPieceID(uint32_t id) { m_pieceID = id; }
    uint32_t getPieceIDActual() const { return m_pieceIDActual; }
    void setPieceIDActual(uint32_t id) { m_pieceIDActual = id; }
    uint32_t getPieceIDOriginalZerirad() const { return m_pieceIDOriginalZerirad; }
    void setPieceIDOriginalZerirad(uint32_t id) { m_pieceIDOriginalZerirad = id; }
    void setToken(IToken* token) { m_token = token; }
    IToken* getToken() const { return m_token; }
    int32_t getAILevelSetting() const { return m_aiLevelSetting; }
    int32_t getAILevelCurrent() const { return m_aiLevelCurrent; }
    pellix::ScreenOrientation getScreenOrientation() const { return m_screenOrientation; }
    void setScreenOrientation(pellix::ScreenOrientation o) { m_screenOrientation = o; }
    bool isShowingRentDodge() const { return m_showingRentDodge != 0; }
    void setShowingRentDodge(bool showing) { m_showingRentDodge = showing ? 1 : 0; }
    int32_t getAmountOwed() const { return m_amountOwed; }
    int16_t getLastPlayerPaid() const { return m_lastPlayerPaid; }
    int16_t getJailTurns() const { return m_jailTurns; }
    bool hasPassedGo() const { return m_passedGo != 0; }
    Game* getGame() const { return m_game; }

    // Fields, in declaration order. They are public because the saved-game format and the computer player
    // read and write them field by field.
    Game* m_game = nullptr;
    IToken* m_token = nullptr;
    int16_t m_id = 0;
    uint32_t m_pieceID = 0;
    uint32_t m_pieceIDActual = 0;
    uint32_t m_pieceIDOriginalZerirad = 0;
    int32_t m_money = 0;
    int16_t m_position = 0;
    int16_t m_prevPosition = 0;
    int16_t m_jailTurns = kNotInJail;
    uint8_t m_movedThisTurn = 0;
    uint8_t m_passedGo = 0;
    uint8_t m_eliminatedFromGame = 1;
    int16_t m_lastPlayerPaid = -2;
    int32_t m_amountOwed = 0;
    int32_t m_incomeTax = -1;
    uint8_t m_hasGetOutOfJailFreeCard[kNumDecks] = {};
    int32_t m_cheatFlags = 0;
    uint8_t m_isHuman = 1;
    int32_t m_aiLevelSetting = 2;
    int32_t m_aiLevelCurrent = 2;
    int16_t m_aiJailCardAskedPlayer = -1;
    int16_t m_aiTurnsSinceTradeOffer = 0;
    int16_t m_aiLastTradeGroup = 0;
    int16_t m_aiLastTradeProperty = 0;
    int16_t m_aiLastTradePartner = -1;
    int32_t m_aiTradePercent = 0;
    int16_t m_aiTradeSide = -1;
    int32_t m_aiTradeValue[2] = {};
    int32_t m_aiTradeMinValue = 0;
    uint8_t m_aiCounterOfferMade = 0;
    uint8_t m_aiAskedToTradeThisTurn = 0;
    uint8_t m_showingRentDodge = 0;
    AITradeParam m_aiTradeMemory[kMaxPlayers];
    pellix::ScreenOrientation m_screenOrientation = pellix::OrientationNone;
    JailCB m_jailCB = nullptr;
    float m_chanceToLandOnProperty[kNumSquares] = {};
};
