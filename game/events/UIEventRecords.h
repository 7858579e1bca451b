#pragma once
// The parameter records of the UI events the game controller and the screens exchange. Each is a plain record:
// its constructor sets the defaults, the sender fills what it uses. Which event carries which record, and who
// frees it (with the arrays and texts it owns, where a record says so), is the event's row in EventRecords.h. A
// record handed to the screen manager's queueDialog, queuePassDevice or queueTutorial is filled on the caller's
// stack and copied, texts included, before the call returns.
//
// Texts are zero-terminated UTF-16. A value that fits a pointer-sized word travels in the event's parameter
// itself (a flag only in its lowest byte), so nothing here assumes the size of a pointer.
//
// These records hold plain values only, so every layer of the game includes them. The records that carry the
// rules', the engine's or the UI toolkit's objects (positions, dice statistics, UI strings, save-slot metadata)
// are the controller's: game/controller/ControllerRecords.h.

#include <cstdint>
#include <cstring>

class EventHandler;
class GameController;

// ---------------------------------------------------------------------------------------------------------
// Dialogs, the pass-device balloon and tutorials

// A request for the modal dialog screen.
struct DialogInit {
    enum Kind : int32_t { KindQuestion = 0, KindMessage = 1, KindBusy = 2, KindThreeButtons = 3 };
    // The event slots. Each button posts its immediate slot at once and its after-close slot when the dialog
    // has gone; slot n posts m_aData[n] (slot 7 posts null).
    enum Slot : int {
        SlotPositiveClosed = 0,
        SlotPositive = 1,
        SlotNegativeClosed = 2,
        SlotNegative = 3,
        SlotShown = 4,
        SlotOkClosed = 5,
        SlotOk = 6,
        SlotReplaced = 7,
    };
    static constexpr int kEventSlots = 8;
    static constexpr int kDataSlots = 7;

    DialogInit() {
        for (int32_t& e : m_aiEvents) e = -1;
    }

    int32_t m_iKind = KindMessage;
    const char16_t* m_pTitle = nullptr;
    const char16_t* m_pMessage = nullptr;
    EventHandler* m_pHandler = nullptr;  // null posts nothing
    int32_t m_aiEvents[kEventSlots];     // -1: none
    intptr_t m_aData[kDataSlots] = {};
    const char16_t* m_pPositiveTitle = nullptr;  // null: the default titles of the string table
    const char16_t* m_pOkTitle = nullptr;
    const char16_t* m_pNegativeTitle = nullptr;
    float m_fAutoClose = 0.0f;  // > 0: closes by itself after that time, posting nothing
};

// The pass-the-device balloon of a hot-seat game.
struct PassDeviceInit {
    const char16_t* m_pText = nullptr;
    EventHandler* m_pHandler = nullptr;
    int32_t m_iEvent = -1;  // posted to m_pHandler when the balloon has gone; -1 none
    intptr_t m_pData = 0;
};

// One tutorial page sequence.
struct TutorialInit {
    int32_t m_iTutorial = 0;
    const char16_t* m_pArg1 = nullptr;  // texts substituted into the tutorial's text
    const char16_t* m_pArg2 = nullptr;
    intptr_t m_pData = 0;         // handed back with kEventTutorialFocusGroup on the group-highlight page
    int32_t m_iChained = 0;       // further tutorials shown in a row
    int32_t m_iNextTutorial = 0;  // the one that follows while m_iChained > 0
    EventHandler* m_pHandler = nullptr;
    int32_t m_iEvent = -1;  // posted to m_pHandler when the tutorial closes; -1 none
    intptr_t m_pEventData = 0;
};

// The colour-group tutorial's focus (tutorial 4).
struct TutorialGroupFocus {
    int32_t m_iSquare = 0;
    int32_t m_iGroup = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Buy, manage and build

struct PurchaseInit {
    uint32_t m_uiNameId = 0;
    int32_t m_iPrice = 0;
    uint8_t m_bShortMoney = 0;
    const char* m_pDeedImage = nullptr;  // not owned
};

struct ManageInit {
    uint8_t m_bUnowned = 0;
    uint8_t m_bMayManage = 0;
    uint8_t m_bShortMoney = 0;
    uint8_t m_bHotel = 0;
    uint8_t m_bMortgaged = 0;
    int32_t m_iOwner = -1;
    int32_t m_iOwnerToken = 0;
    int32_t m_iGroup = 0;
    int32_t m_iLandedCount = 0;
    int32_t m_iHouses = 0;
    int32_t m_iRent = 0;
    int32_t m_iIncome = 0;
    int32_t m_iValue = 0;
    int32_t m_iGroupIncome = 0;
    int32_t m_iGroupValue = 0;
    const char* m_pDeedImage = nullptr;  // not owned
    GameController* m_pController = nullptr;
};

// Landing statistics of one square.
struct InsightWindowParam {
    int32_t m_aTokens[4] = {};
    float m_aChances[4] = {};
    uint8_t m_cPlayers = 4;
};

// The bank and cost line of the build screen.
struct HouseInfo {
    uint8_t m_bShortMoney = 0;
    uint8_t m_bPendingChanges = 0;
    int32_t m_iHousesInBank = 0;
    int32_t m_iHotelsInBank = 0;
    int32_t m_iBuildCost = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Auctions and trades

struct AuctionParticipant {
    int32_t m_iMoney = 0;
    int32_t m_iToken = 0;
    uint8_t m_bEliminated = 0;
};

struct AuctionInit {
    const char* m_pDeedImage = nullptr;  // not owned
    int8_t m_acOwners[40] = {};          // -1 for none
    int32_t m_iPlayers = 0;
    int32_t m_iPrice = 0;
    int32_t m_iSquare = 0;
    AuctionParticipant m_aParticipants[4];
};

struct AuctionUIStateData {
    int32_t m_iBidder = 0;
    int32_t m_iBidderBid = 0;
    uint8_t m_bBidderIsLocalHuman = 0;
    uint8_t m_bBiddingOpen = 0;
    int32_t m_iHighestBid = 0;
    int32_t m_iLeader = -1;
    int32_t m_iLeaderToken = 0;  // filled when m_iLeader is 0..3
    int32_t m_aMoney[4] = {};
};

struct TradePartnersPlayer {
    int32_t m_iMoney = 0;
    int32_t m_iToken = 0;
    uint8_t m_cPlayer = 255;  // 255: none
    // x, y, width, height of the player's table-top box on the screen: filled by the screen manager in table-top
    // mode only, for the table-top chooser's buttons.
    float m_afPlayerBoxRect[4] = {};
};

struct TradePartnersData {
    TradePartnersData() { std::memset(m_acOwners, -1, sizeof m_acOwners); }
    uint8_t m_cCount = 0;  // players left minus one
    TradePartnersPlayer m_aPartners[3];
    int8_t m_acOwners[40];
};

struct TradeProperty {
    uint32_t m_uiCardName = 0;
    int8_t m_cGroup = -1;
    int8_t m_cOwner = -1;
    uint8_t m_bOffered = 0;
    uint8_t m_bLocked = 0;  // houses or a mortgage: cannot be traded
};

struct TradePlayer {
    int32_t m_iToken = 0;
    int32_t m_iMoney = 0;
    int32_t m_iOffer = 0;  // money this side gives, never negative
    uint8_t m_abJailCard[2] = {};
    uint8_t m_abJailCardOffered[2] = {};
    uint8_t m_cPlayer = 255;
    const char16_t* m_pName = nullptr;  // not owned
};

// The trade screen's offer. Copies copy every field; the trade screen keeps its own copy and takes the money
// step from it.
struct TradeData {
    TradeProperty m_aProperties[40];
    TradePlayer m_aSides[2];
    int32_t m_iMode = 0;
    int32_t m_iDenomination = 0;
};

struct TradeDeedData {
    const char* m_pDeedImage = nullptr;  // not owned
    uint8_t m_bMortgaged = 0;
    uint8_t m_cHouses = 0;
    uint8_t m_cHousesPerHotel = 0;
    int32_t m_iPrice = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Head-up display, event log, cards, chat

// Money flying between two players' boxes (kParticlesMoney): the effect's emitter sits on the payer's box and its
// attractor on the receiver's, each only for a player id (-1 is the bank).
struct EventParticlesMoneyBetweenPlayers {
    int32_t m_iEffect = 0;
    int16_t m_sToPlayer = 0;
    int16_t m_sFromPlayer = 0;
};

struct EventSetPlayers {
    int32_t m_iCount = 0;
    int32_t m_aTokens[4] = {};
    int32_t m_aOrientations[4] = {};
};

// The chat screen's players. Only the first four fields have defaults; the sender fills one entry of each array
// per other player.
struct ChatInit {
    uint8_t m_cOthers = 0;
    int32_t m_iMyId = 0;
    int32_t m_iMyToken = 0;
    const char16_t* m_pMyName = nullptr;
    int32_t m_aIds[3];
    int32_t m_aTokens[3];
    const char16_t* m_aNames[3];
};

struct ChatFromPacket {
    int16_t m_sDestination = 0;  // -1: everybody
    int16_t m_sSender = 0;
    char16_t m_aMessage[256] = {};
};

// ---------------------------------------------------------------------------------------------------------
// Game set-up, house rules and menus

// The house rules screen's request: whether its rules can be changed, and whether the timer row shows.
struct HouseRulesInit {
    uint8_t m_bEditable = 1;
    uint8_t m_bShowTimer = 1;
};

// The house rules of a game, field for field the rules engine's settings.
struct HouseRulesData {
    int16_t m_sStartingProperties = 0;
    int16_t m_sHousesPerHotel = 0;
    int16_t m_sMaxHouses = 0;
    int16_t m_sMaxHotels = 0;
    int32_t m_iFreeParking = 0;
    int32_t m_iStartingMoney = 0;
    int32_t m_iGoMoney = 0;
    uint8_t m_bDoubleGoMoney = 0;
    int32_t m_iAuction = 0;
    uint8_t m_bCheats = 0;
    uint8_t m_bTabletop = 0;
    uint8_t m_bTeacher = 0;
    uint8_t m_bTimer = 0;

    bool operator==(const HouseRulesData&) const = default;
};

// One set-up seat. The token list is the seat's own: a copy gets a copy of it.
struct PlayerSelectData {
    static constexpr int kNameUnits = 16;

    PlayerSelectData() = default;
    ~PlayerSelectData() { delete[] m_pTokens; }
    PlayerSelectData(const PlayerSelectData& other) { *this = other; }
    PlayerSelectData& operator=(const PlayerSelectData& other) {
        if (this == &other) return *this;
        uint32_t* tokens = nullptr;
        if (other.m_pTokens && other.m_uiTokenCount) {
            tokens = new uint32_t[other.m_uiTokenCount];
            std::memcpy(tokens, other.m_pTokens, other.m_uiTokenCount * sizeof(uint32_t));
        }
        delete[] m_pTokens;
        m_bActive = other.m_bActive;
        m_bHuman = other.m_bHuman;
        m_bReady = other.m_bReady;
        m_bEliminated = other.m_bEliminated;
        m_iAILevel = other.m_iAILevel;
        m_iTokenActual = other.m_iTokenActual;
        m_iToken = other.m_iToken;
        m_iTokenZerirad = other.m_iTokenZerirad;
        m_uiTokenCount = tokens ? other.m_uiTokenCount : 0;
        m_pTokens = tokens;
        m_uiClientId = other.m_uiClientId;
        m_uiSavedClientId = other.m_uiSavedClientId;
        m_uiConnection = other.m_uiConnection;
        std::memcpy(m_aName, other.m_aName, sizeof m_aName);
        m_uiNetVersion = other.m_uiNetVersion;
        m_iOrientation = other.m_iOrientation;
        return *this;
    }

    uint8_t m_bActive = 0;
    uint8_t m_bHuman = 1;
    uint8_t m_bReady = 1;  // computer and eliminated seats are always ready
    uint8_t m_bEliminated = 0;
    int32_t m_iAILevel = 2;
    int32_t m_iTokenActual = 0;
    int32_t m_iToken = 0;
    int32_t m_iTokenZerirad = 0;
    uint32_t m_uiTokenCount = 0;
    uint32_t* m_pTokens = nullptr;
    uint32_t m_uiClientId = 0;  // 0: this device or nobody
    uint32_t m_uiSavedClientId = 0;
    uint32_t m_uiConnection = 0;
    char16_t m_aName[kNameUnits] = {};
    uint32_t m_uiNetVersion = 5;
    int32_t m_iOrientation = 0;
};

struct GameSetupWirelessData {
    uint8_t m_bNetworked = 0;
    int32_t m_iConnectionType = -1;  // 0 local network, 1 Bluetooth, -1 not networked
    uint8_t m_bContinue = 0;
    uint8_t m_bHost = 0;
    int32_t m_iNetVersion = 5;
    uint8_t m_cMySlot = 255;  // 255: none
};

// Everything the set-up screens show and edit for one game.
struct GameSetupData {
    PlayerSelectData m_aPlayers[4];
    HouseRulesData m_Rules;
    HouseRulesData m_DefaultRules;
    HouseRulesData* m_pRememberedRules = nullptr;  // the controller's record of this kind of game; not owned
    GameSetupWirelessData m_Wireless;
    int32_t m_aRuleConstants[16] = {};
    uint32_t m_uiEnvironment = 0;
    uint8_t m_cStartingPlayer = 0;
};

// The main menu's request for a new set-up (kEventNewGameSetup and kEventLearnersSetup).
struct GameSetupRequestData {
    uint8_t m_bTabletop = 0;
    uint8_t m_bContinue = 0;
    uint8_t m_bTeacher = 0;
};

// The house rules in the compact form sent to network clients.
struct HouseRulesPacketData {
    int8_t m_cStartingProperties = 0;
    int8_t m_cHousesPerHotel = 0;
    int8_t m_cMaxHouses = 0;
    int8_t m_cSpare = 0;  // carries nothing
    int8_t m_cFreeParking = 0;
    int8_t m_cStartingMoney = 0;
    int8_t m_cGoMoney = 0;
    int8_t m_cDoubleGoMoney = 0;
    int8_t m_cAuction = 0;
};

struct HouseRulesTransmitData {
    HouseRulesPacketData m_Rules;
    PlayerSelectData* m_apRecipients[4] = {};  // seats of the shared set-up; not owned
};

struct GameSetupClientJoin {
    GameSetupClientJoin() = default;
    ~GameSetupClientJoin() { delete[] m_pTokens; }
    GameSetupClientJoin(const GameSetupClientJoin&) = delete;
    GameSetupClientJoin& operator=(const GameSetupClientJoin&) = delete;

    uint32_t m_uiClientId = 0;
    uint32_t m_uiConnection = 0;
    uint32_t m_uiNetVersion = 0;
    uint32_t m_uiTokenCount = 0;
    uint32_t* m_pTokens = nullptr;
    char16_t m_aName[16] = {};
};

struct GameSetupClientReadiness {
    uint32_t m_uiConnection = 0;
    uint8_t m_bReady = 0;
};

struct GameSetupAvailabilityCheck {
    uint32_t m_uiConnection = 0;
    uint32_t m_uiCommand = 0;
    uint8_t m_bKnown = 0;
    uint8_t m_bRoom = 0;
    int32_t m_iAcceptKind = 0;
    int32_t m_iReserved = 0;
    uint32_t m_uiNetVersion = 0;
};

struct BootPlayerArg {
    uint32_t m_uiConnection = 0;
    const char16_t* m_pName = nullptr;  // not owned
    uint8_t m_bFromSetup = 0;
};

struct WiFiMenuState {
    uint8_t m_bCanReconnect = 0;
    uint8_t m_bSavesPresent = 0;
};

struct PlayGameSettings {
    uint8_t m_bResumable = 0;
    uint8_t m_bSavesPresent = 0;
};

// The language choice. The screen manager clears m_bAskLanguage once it has shown the language screen.
struct LanguageSelectionData {
    uint32_t m_uiLanguage = 0;   // the language value: 0 English (US), 1 English (UK), 2 French, 3 Italian,
                                 // 4 German, 5 Spanish (not the list index, which depends on the region)
    uint8_t m_bAskLanguage = 1;  // show the language screen at start-up
};

// The load-game screen's request (kEventLoadSlot).
struct LoadGameData {
    int32_t m_iSlot = 0;
    uint8_t m_cSaveType = 0;
};

// The build screen's add or remove request (kEventBuildChangeHouse).
struct BuildParam {
    int32_t m_iIndex = 0;
    uint8_t m_bAdd = 0;
};
