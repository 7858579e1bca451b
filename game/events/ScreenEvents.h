#pragma once
// The UI events of the screen manager's queue: what the game controller, the screens and the manager itself post
// there, in the screen manager's own id space (see ControllerEvents.h for the controller's). The comment after
// each says its parameter; the record an event carries, and who frees it, is its row in EventRecords.h.

#include <cstdint>

namespace ScreenEvents {

// Start-up, language, the main menu and leaving the game.
constexpr uint32_t kStartUp = 10000;         // none: reads the stored language and shows the splash
constexpr uint32_t kSplashDone = 10001;      // none: the splash goes, the language window or the main menu comes
constexpr uint32_t kLoadStageCount = 10002;  // value: the number of load steps
constexpr uint32_t kLoadStage = 10003;       // value: the load step reached
constexpr uint32_t kExitToMainMenu = 10005;  // value: 1 table-top
constexpr uint32_t kAppBackground = 10006;   // value: 1 to the background, 0 back
constexpr uint32_t kMainMenuLeft = 10029;    // none: the main menu goes
constexpr uint32_t kMainMenuFromLocalNetwork = 10035;  // none: back from the local-network menu
constexpr uint32_t kMainMenuFromBluetooth = 10039;     // none: back from the Bluetooth menu
constexpr uint32_t kBackToMainMenu = 10051;            // none: the set-up and network screens go, the main menu shows
constexpr uint32_t kShowLanguage = 10122;              // none
constexpr uint32_t kApplyLanguage = 10123;             // none: the language record's language is applied
constexpr uint32_t kLanguageChosen = 10124;            // none: the language window goes, the main menu comes
constexpr uint32_t kMenusClose = 10177;                // none
constexpr uint32_t kPlayMenuState = 10182;             // PlayGameSettings*
constexpr uint32_t kTabletopMenuState = 10183;         // PlayGameSettings*
constexpr uint32_t kTeacherMenuState = 10184;          // PlayGameSettings*
constexpr uint32_t kExitApplication = 10402;           // none

// Dialog, pass-device and tutorial requests.
constexpr uint32_t kShowDialog = 10007;         // DialogInit*: retried while the dialog cannot take it
constexpr uint32_t kHideDialog = 10008;         // none
constexpr uint32_t kShowPassDevice = 10009;     // PassDeviceInit*: retried while the prompt cannot take it
constexpr uint32_t kShowTutorial = 10010;       // TutorialInit*: retried while the tutorial cannot take it
constexpr uint32_t kTutorialPointer = 10016;    // the tutorial's pointer record, passed back
constexpr uint32_t kTutorialFakeTouch = 10021;  // TutorialFakeTouch*

// Network menus, the lobby and the game set-up.
constexpr uint32_t kLearnersSetup = 10015;           // GameSetupData*: copied into the shared record, freed
constexpr uint32_t kNewGame = 10024;                 // none: the set-up of a game on this device
constexpr uint32_t kNewTabletopGame = 10025;         // none: the set-up of a table-top game
constexpr uint32_t kNewLearnersGame = 10026;         // none: the learner's game
constexpr uint32_t kLocalNetworkMenu = 10027;        // none: back to the local-network menu
constexpr uint32_t kBluetoothMenu = 10028;           // none: back to the Bluetooth menu
constexpr uint32_t kHostSetup = 10036;               // none: the set-up of a hosted game
constexpr uint32_t kHideLocalNetworkMenu = 10037;    // none
constexpr uint32_t kLocalNetworkMenuClosed = 10038;  // none
constexpr uint32_t kHideBluetoothMenu = 10041;       // none
constexpr uint32_t kBluetoothMenuClosed = 10042;     // none
constexpr uint32_t kLocalMenuState = 10044;          // WiFiMenuState*
constexpr uint32_t kBluetoothSaves = 10046;          // value: saved Bluetooth games exist
constexpr uint32_t kShowLocalLobby = 10052;          // none
constexpr uint32_t kShowBluetoothLobby = 10053;      // none
constexpr uint32_t kLocalHosts = 10054;              // LobbyData_WiFi*
constexpr uint32_t kBluetoothHosts = 10055;          // LobbyData_Bluetooth*
constexpr uint32_t kJoinBusy = 10057;                // none: the busy dialog before joining the chosen host
constexpr uint32_t kJoinChosenHost = 10058;          // none
constexpr uint32_t kHideLobby = 10061;               // none
constexpr uint32_t kLobbyBack = 10062;               // none: back from the lobby to its network menu
constexpr uint32_t kLobbyClosed = 10065;             // none
constexpr uint32_t kLobbyAsClient = 10066;           // none: the set-up as a client
constexpr uint32_t kRejoinBusy = 10069;              // none
constexpr uint32_t kLobbyUpdate = 10071;             // GameSetupData*: the host's set-up
constexpr uint32_t kLobbyClientJoin = 10072;         // GameSetupClientJoin*
constexpr uint32_t kLobbyClientLeft = 10073;         // value: the client's connection
constexpr uint32_t kLobbyClientReady = 10074;        // GameSetupClientReadiness*
constexpr uint32_t kPeerLostInLobby = 10077;         // value: the client's connection
constexpr uint32_t kHouseRulesToFill = 10083;        // HouseRulesTransmitData*: filled and handed on
constexpr uint32_t kHouseRulesReceived = 10085;      // HouseRulesPacketData*
constexpr uint32_t kClientAvailability = 10089;      // GameSetupAvailabilityCheck*: answered
constexpr uint32_t kClientBooted = 10099;            // value: the client's connection
constexpr uint32_t kClientLobbyStart = 10100;        // none
constexpr uint32_t kClientSetupLeft = 10101;         // none: what a client's set-up leaves for (a marker, never posted)
constexpr uint32_t kClientGameStartRelay = 10103;    // GameSetupData*, the shared record: handed on
constexpr uint32_t kGameJoined = 10104;              // none
constexpr uint32_t kHouseRulesStrings = 10111;       // uint32_t[7]: pack version, the house-rules screen's strings
constexpr uint32_t kHouseRulesOpen = 10112;          // HouseRulesInit
constexpr uint32_t kHouseRules = 10113;              // HouseRulesData*
constexpr uint32_t kHideHouseRules = 10114;          // none
constexpr uint32_t kHouseRulesClosed = 10115;        // none
constexpr uint32_t kResetHouseRules = 10116;         // none
constexpr uint32_t kSetupToEnvironment = 10117;      // none: the set-up hides for the board choice
constexpr uint32_t kShowEnvironment = 10118;         // none
constexpr uint32_t kHideEnvironment = 10119;         // none
constexpr uint32_t kEnvironmentClosed = 10120;       // none: the set-up shows again
constexpr uint32_t kSetupSyncCheck = 10121;          // none
constexpr uint32_t kSetupBack = 10185;               // none: the set-up is left
constexpr uint32_t kSetupClosed = 10187;             // none: back to the main menu
constexpr uint32_t kStartGame = 10188;               // GameSetupData*, the shared record
constexpr uint32_t kRollOffDone = 10189;             // GameSetupData*, the shared record
constexpr uint32_t kRollOffClosed = 10190;           // none
constexpr uint32_t kSetupScreensClosed = 10191;      // none
constexpr uint32_t kStartGameRelay = 10192;          // GameSetupData*: handed on as kStartGame
constexpr uint32_t kNewGameSetup = 10206;            // GameSetupData*: copied into the shared record, freed
constexpr uint32_t kSetupReady = 10207;              // none
constexpr uint32_t kSetupToRollOff = 10211;          // none: the set-up hides for the roll-off
constexpr uint32_t kShowRollOff = 10212;             // the board's transform

// Options, help, statistics, the heat map, the load screen.
constexpr uint32_t kShowOptions = 10125;         // none
constexpr uint32_t kShowOptionsInGame = 10126;   // none
constexpr uint32_t kHideOptions = 10127;         // none
constexpr uint32_t kOptionsClosed = 10128;       // none
constexpr uint32_t kHelpStrings = 10139;         // uint32_t[18]: the help screen's strings
constexpr uint32_t kShowHelp = 10140;            // none
constexpr uint32_t kHelpClosed = 10141;          // none
constexpr uint32_t kShowHelpText = 10142;        // EventHelpAboutTextShow*
constexpr uint32_t kHelpTextClosed = 10143;      // none
constexpr uint32_t kUsageDataChanged = 10151;    // none
constexpr uint32_t kHeatMapClosed = 10152;       // none: the statistics show (again, when the heat map closes)
constexpr uint32_t kHideStats = 10153;           // none
constexpr uint32_t kStatsClosed = 10154;         // none
constexpr uint32_t kResetStatsQuestion = 10155;  // none
constexpr uint32_t kShowMoregames = 10156;       // the controller's message buffer
constexpr uint32_t kShowHeatMap = 10157;         // HeatMapData*
constexpr uint32_t kHeatMapClosing = 10158;      // none
constexpr uint32_t kHeatMapExplain = 10159;      // none: the chart explained, from its information button
constexpr uint32_t kLoadGameShow = 10165;        // SaveGameSlotData*
constexpr uint32_t kGameLoaded = 10166;          // none
constexpr uint32_t kNetworkGameLoaded = 10169;   // none: the load screen closes for a network game
constexpr uint32_t kLoadedGameSetup = 10170;     // none: the set-up of a loaded network game
constexpr uint32_t kLoadGameClosed = 10171;      // none
constexpr uint32_t kLoadGameRefresh = 10172;     // SaveGameSlotData*
constexpr uint32_t kRuleSetLoaded = 10203;       // none: the screens reload what depends on the rule pack
constexpr uint32_t kStatistics = 10209;          // StatData*, the rules engine's: not freed
constexpr uint32_t kDidYouKnowCards = 10210;     // value: the pack has did-you-know cards

// The money keypad.
constexpr uint32_t kShowPinPad = 10160;        // none
constexpr uint32_t kPinPadCancelled = 10161;   // none
constexpr uint32_t kPinPadEntered = 10162;     // none: its value goes where the keypad was opened for
constexpr uint32_t kPinPadClosed = 10163;      // none
constexpr uint32_t kAuctionKeypad = 10224;     // none: the money keypad opens for a bid
constexpr uint32_t kTradeKeypad = 10242;       // none: the money keypad opens for the trade's cash
constexpr uint32_t kControllerKeypad = 10306;  // none: the money keypad opens for the controller

// The head-up display and the overlays of a game.
constexpr uint32_t kTokenMoveStarted = 10106;       // none
constexpr uint32_t kTokenMoveEnded = 10107;         // none
constexpr uint32_t kMultipleHumans = 10178;         // value: 1 more than one human
constexpr uint32_t kCardImages = 10259;             // CardImageInit*
constexpr uint32_t kSetPlayers = 10260;             // EventSetPlayers*
constexpr uint32_t kTurnChanged = 10261;            // int16_t[2]: current, next player
constexpr uint32_t kSetPlayerMoney = 10262;         // EventSetPlayerMoney*
constexpr uint32_t kSetDockIcons = 10264;           // value: dock mask; answered with kEventDockIconsApplied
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
constexpr uint32_t kFloatingText = 10296;           // retained dString*
constexpr uint32_t kCameraSettled = 10297;          // none
constexpr uint32_t kCameraMoving = 10298;           // none: the HUD hides
constexpr uint32_t kPause = 10300;                  // value: saving allowed; the pause screen opens
constexpr uint32_t kResume = 10302;                 // none: the pause screen closes
constexpr uint32_t kPauseClosed = 10303;            // none
constexpr uint32_t kQuitCancelled = 10304;          // none
constexpr uint32_t kShowEventLog = 10317;           // none
constexpr uint32_t kHideEventLog = 10318;           // none
constexpr uint32_t kToggleEventLog = 10319;         // none
constexpr uint32_t kEventLogLine = 10320;           // EventLogParam*
constexpr uint32_t kClearEventLog = 10321;          // none
constexpr uint32_t kHideCard = 10322;               // none: the manager hides the card and answers kEventCardClosed
constexpr uint32_t kCardClosed = 10323;             // none
constexpr uint32_t kOrientationChanged = 10324;     // none
constexpr uint32_t kSetOrientation = 10325;         // value: screen orientation
constexpr uint32_t kSetTabletopSide = 10326;        // value: screen orientation
constexpr uint32_t kPlayerEliminated = 10327;       // value: player
constexpr uint32_t kBuildCamera = 10364;            // none
constexpr uint32_t kHideManageTip = 10365;          // none
constexpr uint32_t kLeaveGame = 10379;              // none
constexpr uint32_t kPresentModal = 10388;           // UIViewController*
constexpr uint32_t kDismissModal = 10389;           // none
constexpr uint32_t kEndTurnTimerWarning = 10400;    // none
constexpr uint32_t kEndTurnTimerExpired = 10401;    // none

// Chat, particles and animated texts.
constexpr uint32_t kChatPlayers = 10375;         // uint8_t[3]
constexpr uint32_t kChatPlayersRefresh = 10376;  // uint8_t[3]
constexpr uint32_t kChatClosed = 10377;          // none
constexpr uint32_t kChatInit = 10378;            // ChatInit*
constexpr uint32_t kChatLine = 10380;            // ChatFromPacket*
constexpr uint32_t kChatSend = 10381;            // the packet: handed on to the controller
constexpr uint32_t kMoreGamesYesRelay = 10382;   // none: handed on to the controller
constexpr uint32_t kMoreGamesNoRelay = 10383;    // none: handed on to the controller
constexpr uint32_t kParticlesShow = 10390;       // value: 2D particle effect id
constexpr uint32_t kParticlesHide = 10391;       // none
constexpr uint32_t kParticlesMoney = 10392;      // EventParticlesMoneyBetweenPlayers*
constexpr uint32_t kFlyInPositive = 10393;       // retained dString*
constexpr uint32_t kFlyInDoubles = 10394;        // retained dString*
constexpr uint32_t kFlyInNegative = 10395;       // retained dString*
constexpr uint32_t kWinnerText = 10396;          // retained dString*
constexpr uint32_t kCinematicOver = 10397;       // none
constexpr uint32_t kRollTextShownRelay = 10398;  // none: handed on to the controller

// Auctions, trades, managing, building and buying.
constexpr uint32_t kAuctionShow = 10214;     // AuctionInit*
constexpr uint32_t kAuctionRefresh = 10225;  // AuctionUIStateData*
constexpr uint32_t kAuctionHide = 10226;     // none
constexpr uint32_t kAuctionClosed = 10227;   // none
// None: the screen offers the estate's next square (kEventAuctionNextSquare).
constexpr uint32_t kAuctionOfferNext = 10228;
constexpr uint32_t kTradePartners = 10232;          // TradePartnersData*
constexpr uint32_t kTradePartnersChosen = 10233;    // none: the chooser's choice goes to the controller
constexpr uint32_t kTradePartnersBack = 10235;      // none
constexpr uint32_t kTradePartnersClosed = 10236;    // none
constexpr uint32_t kTradeDeedShow = 10238;          // TradeDeedData*
constexpr uint32_t kTradeDeedHide = 10239;          // none
constexpr uint32_t kTradeShow = 10240;              // TradeData*
constexpr uint32_t kTradeRefresh = 10241;           // TradeData*
constexpr uint32_t kTradeRevertQuestion = 10243;    // none
constexpr uint32_t kTradeAcceptQuestion = 10245;    // none
constexpr uint32_t kTradeCancelQuestion = 10246;    // none
constexpr uint32_t kTradeRejectQuestion = 10247;    // none
constexpr uint32_t kTradeProposeConfirmed = 10249;  // none: the screens answer kEventTradeOfferTaken with their offer
constexpr uint32_t kTradeRejectRelay = 10253;       // none: handed on to the controller
constexpr uint32_t kTradeHide = 10255;         // none: the manager hides the trade screen and answers kEventTradeClosed
constexpr uint32_t kTradeClosed = 10256;       // none
constexpr uint32_t kManageShow = 10328;        // none
constexpr uint32_t kManageHide = 10329;        // none
constexpr uint32_t kManageInit = 10330;        // ManageInit*
constexpr uint32_t kBuildInit = 10332;         // BuildInit*
constexpr uint32_t kShowBuildButtons = 10333;  // none
constexpr uint32_t kHideBuildButtons = 10334;  // none
constexpr uint32_t kShowInsight = 10335;       // none
constexpr uint32_t kHideInsight = 10336;       // none
constexpr uint32_t kBuildClosed = 10337;       // none
constexpr uint32_t kHouseInfo = 10338;         // HouseInfo*
constexpr uint32_t kManageShownRelay = 10351;  // none: handed on to the controller
constexpr uint32_t kManageClose = 10352;       // none
constexpr uint32_t kManageClosed = 10353;      // none
constexpr uint32_t kMortgageChanged = 10357;   // uint8_t*: 1 mortgaged, 0 paid off
constexpr uint32_t kBuildingsAnimating = 10360;   // none
constexpr uint32_t kBuildingsSettled = 10361;     // none
constexpr uint32_t kPurchaseShow = 10366;         // PurchaseInit*
constexpr uint32_t kPurchaseManageRelay = 10369;  // none: the prompt hides, the id goes on to the controller
constexpr uint32_t kPurchaseTradeRelay = 10370;   // none: the prompt hides, the id goes on to the controller
constexpr uint32_t kPurchaseClose = 10373;        // none
constexpr uint32_t kPurchaseClosed = 10374;       // none

}  // namespace ScreenEvents
