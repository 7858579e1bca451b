#pragma once
// The UI events the game controller posts to the screen manager's queue, the ids in the screen manager's own
// space (see ControllerEvents.h for the other one). The parameter of each is described where it is posted.

#include <cstdint>

namespace ScreenEvents {

constexpr uint32_t kShowTutorial = 10010;           // TutorialInit*
constexpr uint32_t kExitToMainMenu = 10005;         // value: 1 table-top
constexpr uint32_t kGameLoaded = 10166;             // none
constexpr uint32_t kHeatMapClosed = 10152;          // the heat map's own close event: its text
constexpr uint32_t kShowMoregames = 10156;          // the controller's message buffer
constexpr uint32_t kShowHeatMap = 10157;            // HeatMapData*
constexpr uint32_t kMultipleHumans = 10178;         // value: 1 more than one human
constexpr uint32_t kAuctionShow = 10214;            // AuctionInit*
constexpr uint32_t kAuctionRefresh = 10225;         // AuctionUIStateData*
constexpr uint32_t kAuctionKeypad = 10224;          // none: the money keypad opens for a bid
constexpr uint32_t kAuctionHide = 10226;            // none
constexpr uint32_t kAuctionOfferNext = 10228;       // none: the screen offers the estate's next square (10229)
constexpr uint32_t kTradePartners = 10232;          // TradePartnersData*
constexpr uint32_t kTradeShow = 10240;              // TradeData*
constexpr uint32_t kTradeRefresh = 10241;           // TradeData*
constexpr uint32_t kTradeHide = 10255;              // none: the manager hides the trade screen and answers 10257
constexpr uint32_t kSetPlayers = 10260;             // EventSetPlayers*
constexpr uint32_t kTurnChanged = 10261;            // int16_t[2]: current, next player
constexpr uint32_t kSetPlayerMoney = 10262;         // EventSetPlayerMoney*
constexpr uint32_t kSetDockIcons = 10264;           // value: dock mask; answered with 10265
constexpr uint32_t kShowRollButton = 10266;         // EventHudShowRollButton*
constexpr uint32_t kHideRollButton = 10267;         // none
constexpr uint32_t kSetRollButtonPosition = 10268;  // EventHudSetRollButtonPosition*
constexpr uint32_t kSetHudType = 10270;             // value: HUD type
constexpr uint32_t kShowTradeIcon = 10271;          // value: player
constexpr uint32_t kHideTradeIcon = 10272;          // value: player
constexpr uint32_t kSetJailIcon = 10273;            // value: player
constexpr uint32_t kClearJailIcon = 10274;          // value: player
constexpr uint32_t kPulsePlayer = 10275;            // value: player
constexpr uint32_t kPassDeviceDone = 10276;         // value: player (the pass-device balloon's own answer)
constexpr uint32_t kShowDock = 10277;               // value: bool
constexpr uint32_t kShowCard = 10295;               // CardShowData*
constexpr uint32_t kCameraSettled = 10297;          // none
constexpr uint32_t kPause = 10300;                  // value: saving allowed; the pause screen opens
constexpr uint32_t kResume = 10302;                 // none: the pause screen closes
constexpr uint32_t kEventLogLine = 10320;           // EventLogParam*
constexpr uint32_t kHideCard = 10322;               // none: the manager hides the card and answers 10322
constexpr uint32_t kOrientationChanged = 10324;     // none
constexpr uint32_t kSetOrientation = 10325;         // value: screen orientation
constexpr uint32_t kSetTabletopSide = 10326;        // value: screen orientation
constexpr uint32_t kManageShow = 10328;             // none
constexpr uint32_t kMortgageChanged = 10357;        // uint8_t*: 1 mortgaged, 0 paid off
constexpr uint32_t kManageHide = 10329;             // none
constexpr uint32_t kManageInit = 10330;             // ManageInit*
constexpr uint32_t kBuildInit = 10332;              // BuildInit*
constexpr uint32_t kShowBuildButtons = 10333;       // none
constexpr uint32_t kHideBuildButtons = 10334;       // none
constexpr uint32_t kShowInsight = 10335;            // none
constexpr uint32_t kHideInsight = 10336;            // none
constexpr uint32_t kHouseInfo = 10338;              // HouseInfo*
constexpr uint32_t kBuildCamera = 10364;            // none
constexpr uint32_t kHideManageTip = 10365;          // none
constexpr uint32_t kPlayerEliminated = 10327;       // value: player
constexpr uint32_t kPurchaseShow = 10366;           // PurchaseInit*
constexpr uint32_t kPurchaseClose = 10373;          // none
constexpr uint32_t kLeaveGame = 10379;              // none
constexpr uint32_t kParticlesShow = 10390;          // value: 2D particle effect id
constexpr uint32_t kParticlesHide = 10391;          // none
constexpr uint32_t kParticlesMoney = 10392;         // EventParticlesMoneyBetweenPlayers*
constexpr uint32_t kFlyInPositive = 10393;          // retained dString*
constexpr uint32_t kFlyInDoubles = 10394;           // retained dString*
constexpr uint32_t kFlyInNegative = 10395;          // retained dString*
constexpr uint32_t kWinnerText = 10396;             // retained dString*
constexpr uint32_t kCinematicOver = 10397;          // none
constexpr uint32_t kEndTurnTimerWarning = 10400;    // none
constexpr uint32_t kEndTurnTimerExpired = 10401;    // none
constexpr uint32_t kTokenMoveStarted = 10106;       // none
constexpr uint32_t kTokenMoveEnded = 10107;         // none
constexpr uint32_t kTutorialPointer = 10016;        // the tutorial's pointer record, passed back
constexpr uint32_t kChatPlayers = 10375;            // uint8_t[3]
constexpr uint32_t kChatPlayersRefresh = 10376;     // uint8_t[3]
constexpr uint32_t kBuildingsAnimating = 10360;     // none
constexpr uint32_t kManageClose = 10352;            // none

// The front end.
constexpr uint32_t kLocalNetworkMenu = 10027;   // none: back to the local-network menu
constexpr uint32_t kBluetoothMenu = 10028;      // none: back to the Bluetooth menu
constexpr uint32_t kNewGameSetup = 10206;       // GameSetupData*: copied into the shared record, freed
constexpr uint32_t kLearnersSetup = 10015;      // GameSetupData*: copied into the shared record, freed
constexpr uint32_t kHouseRulesStrings = 10111;  // uint32_t[7]: pack version, the house-rules screen's strings
constexpr uint32_t kHouseRules = 10113;         // HouseRulesData*
constexpr uint32_t kHelpStrings = 10139;        // uint32_t[18]: the help screen's strings
constexpr uint32_t kUsageDataChanged = 10151;   // none
constexpr uint32_t kLoadGameShow = 10165;       // SaveGameSlotData*
constexpr uint32_t kNetworkGameLoaded = 10169;  // none: the load screen closes for a network game
constexpr uint32_t kLoadGameClosed = 10171;     // none
constexpr uint32_t kLoadGameRefresh = 10172;    // SaveGameSlotData*
constexpr uint32_t kMenusClose = 10177;         // none
constexpr uint32_t kPlayMenuState = 10182;      // PlayGameSettings*
constexpr uint32_t kTabletopMenuState = 10183;  // PlayGameSettings*
constexpr uint32_t kTeacherMenuState = 10184;   // PlayGameSettings*
constexpr uint32_t kRuleSetLoaded = 10203;      // none: the screens reload what depends on the rule pack
constexpr uint32_t kStatistics = 10209;         // StatData*, the rules engine's: not freed
constexpr uint32_t kDidYouKnowCards = 10210;    // value: the pack has did-you-know cards
constexpr uint32_t kCardImages = 10259;         // CardImageInit*
constexpr uint32_t kFloatingText = 10296;       // retained dString*
constexpr uint32_t kQuitCancelled = 10304;      // none
constexpr uint32_t kAppBackground = 10006;      // value: 1 to the background, 0 back
constexpr uint32_t kNetworkGameLeft = 10008;    // none

}  // namespace ScreenEvents
