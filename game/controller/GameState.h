#pragma once
// The states of the game controller's state machine. Values 46 to 48 are never the current state: they are the
// network override's value and its two end requests.

#include <cstdint>

enum GameState : int32_t {
    StateNone = -1,
    StateBoot = 1,
    StateMainMenu = 3,
    StateNetLobby = 10,
    StateStartNewGame = 12,
    StateResumeGame = 13,
    StateTurn14 = 14,
    StateNextTurn = 15,
    StateAwaitAction = 16,
    StateRollDice = 17,
    StateMoveToken = 18,
    StateAfterMove = 19,
    StateLookAtGroup = 21,
    StatePurchasePrompt = 22,
    StatePayRent = 23,
    StatePayTax = 24,
    StateShowCard = 25,
    StateTrade = 26,
    StateManage = 27,
    StateAuction = 31,
    StateAuctionSub = 32,
    StateAuctionNext = 33,
    StateAIAction = 34,
    StateDialog35 = 35,
    StateAutosell = 36,
    StateTradeMessage = 37,
    StateBankrupt = 39,
    StateEndTurn = 40,
    StateGameOver = 42,
    StateEndTurnCheck = 45,
    StateOverrideManage = 46,
    StateOverrideEnd = 47,
    StateOverrideEndKeepCamera = 48,
    StateGoToJail = 50,
    StateHighlightProperty = 51,
    StateTutorialWait = 52,
    // One past the last value: the length of the state machine's table, which a new state must stay below.
    StateCount = 53,
};

// The bits of the controller's flag word.
enum ControllerFlag : uint32_t {
    FlagPaused = 0x1,
    FlagAppSleeping = 0x2,
    FlagAppSuspended = 0x4,
    FlagMenuMusicOn = 0x10,
    FlagDidYouKnowCards = 0x40,
    FlagManageBusy = 0x100,
    FlagOrientationChanged = 0x200,
    FlagRollByTouch = 0x800,
    FlagStartPending = 0x1000,
    FlagManageHidden = 0x2000,
    FlagPurchaseAfterTutorial = 0x4000,
    FlagNoSave = 0x8000,
    FlagSaveFailed = 0x10000,
    FlagIgnoreTouchesOnStart = 0x20000,
    FlagTradeExiting = 0x40000,
};

// The tutorials, each shown at most once a game (the rules keep a shown mark per id).
enum TutorialID : int32_t {
    TutTurnStart = 0,
    TutDoubles = 1,
    TutBuyOffer = 2,
    TutPassGo = 3,
    TutGroupOneMissing = 4,
    TutTradePartners = 5,
    TutTradeByHuman = 6,
    TutTradeProperties = 7,
    TutTradeGeneral = 8,
    TutTradeByHumanNext = 9,
    TutTradeByComputer = 10,
    TutTradeModified = 11,
    TutTradeSideHuman = 12,
    TutTradeSideComputer = 13,
    TutManage = 14,
    TutManageOwnSquare = 15,
    TutManageCanBuild = 16,
    TutAuction = 17,
    TutAuctionLastOfGroup = 18,
    TutLowMoney = 19,
    TutNegativeMoney = 20,
    TutJailManyUnowned = 21,
    TutJail = 22,
    TutGroup4 = 23,
    TutGroup5 = 24,
    TutGroup8 = 25,
    TutStations = 26,
    TutGroup1 = 27,
    TutUtilities = 28,
    TutManageHidden = 29,
    kNumTutorialIds = 30,
};

// The groups of sounds loadSounds and unloadSounds handle; only the game's effects are loaded.
enum SoundCategory : int32_t {
    SoundCategoryGame = 0,
};
