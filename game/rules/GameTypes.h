#pragma once
// Codes shared by the rules engine, its players and the game controller.

#include <cstdint>

// Owner codes; -1 also stands for the bank as payer or payee.
constexpr int16_t kNoOwner = -1;
constexpr int16_t kOwnerAuction = -2;
constexpr int16_t kNotOwnable = -3;

constexpr int16_t kGetOutOfJailCardGroup = -32;
constexpr int16_t kStationGroup = 9;
constexpr int16_t kUtilityGroup = 10;

constexpr int kNumSquares = 40;
constexpr int kMaxPlayers = 4;
constexpr int kNumDecks = 2;
constexpr int kNumTutorials = 30;
constexpr int kNumGroups = 10;
constexpr int kNumRuleSetConstants = 16;
constexpr int kCardImageNameSize = 32;

// Cash saturates instead of wrapping round: sums of amounts (cash, prices, rents, pots) are taken in 64 bits and
// brought back into the 32 bits money is kept in with this.
constexpr int32_t saturateMoney(int64_t amount) {
    return static_cast<int32_t>(amount < INT32_MIN ? INT32_MIN : amount > INT32_MAX ? INT32_MAX : amount);
}

// Fixed squares of the board.
constexpr int16_t kSquareGo = 0;
constexpr int16_t kSquareIncomeTax = 4;
constexpr int16_t kSquareJail = 10;
constexpr int16_t kSquareFreeParking = 20;
constexpr int16_t kSquareGoToJail = 30;
constexpr int16_t kSquareLuxuryTax = 38;

// Jail counter values of a player that is not in jail.
constexpr int16_t kNotInJail = -1;
constexpr int16_t kJustLeftJail = -2;

constexpr int16_t kDealAllProperties = 256;

enum MoneyChangeReason : int32_t {
    MoneyReasonBankruptcy = 0,
    MoneyReasonTrade = 1,
    MoneyReasonPurchase = 2,
    MoneyReasonBail = 3,
    MoneyReasonCard = 4,
    MoneyReasonGo = 5,
    MoneyReasonRent = 6,
    MoneyReasonFreeParking = 7,
    MoneyReasonTax = 8,
    MoneyReasonBuilding = 9,
    MoneyReasonAuction = 10,
    MoneyReasonMortgage = 11,
};

// What a roll did for a player in jail (Game::settleJailRoll).
enum class JailRoll : int8_t {
    NotInJail,  // he was not in jail: the roll moves him
    Leaves,     // doubles: he is out and moves by the roll
    Stays,      // no doubles: he stays in jail this turn
};

enum PropertyState : int32_t {
    PropertyStateBought = 1,
    PropertyStateMortgaged = 2,
    PropertyStateUnmortgaged = 3,
};

// Item codes of the item-traded callback besides squares 0..39 and the card ids ~0, ~1.
constexpr int16_t TradeItemMoney = -10;
constexpr int16_t TradeItemStart = -11;
constexpr int16_t TradeItemExecute = -12;
constexpr int16_t TradeItemEnd = -13;

enum AfterMoveAction : int16_t {
    AfterMoveNone = 0,
    AfterMoveMayBuy = 1,
    AfterMovePayRent = 2,
    AfterMoveCardDeck1 = 3,
    AfterMoveCardDeck0 = 4,
    AfterMoveFreeParking = 5,
    AfterMoveGoToJail = 6,
    AfterMoveIncomeTax = 7,
    AfterMoveLuxuryTax = 8,
};

enum CardType : uint16_t {
    CardTypeCollect = 1,
    CardTypeCollectFromEachPlayer = 2,
    CardTypePay = 3,
    CardTypeRepairs = 4,
    CardTypePayEachPlayer = 5,
    CardTypeAdvanceTo = 6,
    CardTypeAdvanceToStation = 7,
    CardTypeAdvanceToUtility = 8,
    CardTypeGoBack = 9,
    CardTypeGoToJail = 10,
    CardTypeGetOutOfJailFree = 11,
};

// Free-parking settings besides a fixed amount.
constexpr int32_t kFreeParkingOff = 0;
constexpr int32_t kFreeParkingTaxes = -1;
constexpr int32_t kFreeParkingTaxesAndCards = -2;

enum AuctionSettingValue : int32_t {
    AuctionOff = 0,
    AuctionOneBidEach = 1,
    AuctionOpen = 2,
};

// Result flags of Game::addAHouseToProperty.
constexpr int32_t kBuildBankEmpty = 1;
constexpr int32_t kBuildCannotAfford = 2;

// Constant table indexes of a rule set.
enum RuleConst : int {
    RuleConstJailCost = 1,
    RuleConstJailCardTradePrice = 2,
    RuleConstStartingMoneyChoice1 = 3,
    RuleConstStartingMoney = 4,
    RuleConstStartingMoneyChoice3 = 5,
    RuleConstGoMoney = 6,
    RuleConstGoMoneyChoice2 = 7,
    RuleConstFreeParkingFixed = 8,
    RuleConstIncomeTaxBase = 9,
    RuleConstIncomeTaxDivider = 10,
    RuleConstLuxuryTax = 11,
    RuleConstUnmortgageInterestDivider = 12,
    RuleConstTradeMoneyStep = 13,
};

// The actions the computer player's deciders and the replay of network commands answer.
enum PlayerAction : int32_t {
    ActionNone = -1,
    ActionRoll = 0,
    ActionPaidBail = 1,
    ActionUsedJailCard = 2,
    ActionTradeOffered = 3,
    ActionTradeDone = 4,
    ActionBuilt = 5,
    ActionSoldAssets = 6,
    ActionEndTurn = 7,
    ActionRemoteEndTurn = 8,
    ActionTradeAccepted = 9,
    ActionTradeRejected = 10,
    ActionTradeCountered = 11,
    ActionBuy = 12,
    ActionDecline = 13,
    ActionBidRaiseCash = 14,
    ActionBid = 15,
    ActionPass = 16,
    ActionPayRent = 17,
    ActionPayRentHalf = 18,
};

// One card as stored in the rule set (24 bytes).
struct CardData {
    uint32_t m_textID = 0;
    uint32_t m_imageID = 0;
    uint8_t m_unused[6] = {};
    uint16_t m_type = 0;
    int32_t m_value1 = 0;
    int32_t m_value2 = 0;
};
static_assert(sizeof(CardData) == 24, "CardData is a file record");

// Callback signatures; the listener is the first argument of every one.
using MoneyChangedHandsCB = void (*)(void* listener, int16_t from, int16_t to, int32_t amount, int32_t reason);
using DiceRolledCB = void (*)(void* listener);
using BuildingsChangedCB = void (*)(void* listener, int16_t player, int16_t square, int16_t oldLevel, int16_t newLevel);
using ItemTradedCB = void (*)(void* listener, int16_t from, int16_t to, int16_t item, int32_t amount);
using PropertyStateChangedCB = void (*)(void* listener, int16_t player, int16_t square, PropertyState state,
                                        int32_t amount);
using PropertyChangedHandsCB = void (*)(void* listener, int16_t square, int16_t previousOwner);
using BuildingCheatUsedCB = void (*)(void* listener, int16_t player);
using RuleSetChangedFunc = void (*)(unsigned long contentId, void* listener);
using RuleSetCheckFunc = unsigned long (*)(void* listener);
using JailCB = void (*)(long player, uint8_t inJail);
