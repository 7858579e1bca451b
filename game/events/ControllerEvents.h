#pragma once
// The UI events the game controller answers: what the screens, the dialogs, the head-up display and the
// controller itself post to the controller's queue. The screen manager's queue has an id space of its own
// (ScreenEvents.h): several numbers mean one thing there and another here, so an id is only ever read against
// the queue it was posted to.

#include <cstdint>

namespace ControllerEvents {

// Loading, main menu, saves, set-up.
constexpr uint32_t kEventLoadingDone = 10004;
constexpr uint32_t kEventExitToMainMenu = 10005;
constexpr uint32_t kEventNoticeAndMainMenu = 10051;
constexpr uint32_t kEventLeaveToMainMenu = 10091;
constexpr uint32_t kEventLoadNoticeShown = 10168;
constexpr uint32_t kEventStartGame = 10188;
constexpr uint32_t kEventSaveAndQuitConfirmed = 10195;
constexpr uint32_t kEventQuitConfirmed = 10196;
constexpr uint32_t kEventQuitCancelled = 10197;
constexpr uint32_t kEventResumeLoadedGame = 10198;
constexpr uint32_t kEventNoAction = 10202;

// The front end: menus and their pop-ups, options, legal pages, statistics, the load screen, the pause menu's
// way out and the set-up.
constexpr uint32_t kEventShowLicence = 10133;
constexpr uint32_t kEventShowPrivacy = 10134;
constexpr uint32_t kEventShowTerms = 10135;
constexpr uint32_t kEventDiceOptionChanged = 10129;
constexpr uint32_t kEventUsageDataQuestion = 10130;
constexpr uint32_t kEventUsageDataOn = 10131;
constexpr uint32_t kEventUsageDataOff = 10132;
constexpr uint32_t kEventMusicOn = 10136;
constexpr uint32_t kEventMusicOff = 10138;
constexpr uint32_t kEventHouseRulesRequest = 10113;
constexpr uint32_t kEventResetStatistics = 10155;  // value: the rule set id
constexpr uint32_t kEventLoadSaveType = 10164;     // value: save type
constexpr uint32_t kEventShowLoadGame = 10165;
constexpr uint32_t kEventLoadStarting = 10167;
constexpr uint32_t kEventLoadGameClosed = 10171;
constexpr uint32_t kEventLoadSlot = 10173;             // LoadGameData*, freed
constexpr uint32_t kEventDeleteSlotQuestion = 10174;   // value: slot id
constexpr uint32_t kEventDeleteSlotConfirmed = 10175;  // value: slot id
constexpr uint32_t kEventResumeAutosave = 10176;
constexpr uint32_t kEventPlayMenuStateRequest = 10179;
constexpr uint32_t kEventTabletopMenuStateRequest = 10180;
constexpr uint32_t kEventTeacherMenuStateRequest = 10181;
constexpr uint32_t kEventSaveAndQuitRequest = 10193;
constexpr uint32_t kEventQuitRequest = 10194;
constexpr uint32_t kEventNewGameSetup = 10204;   // GameSetupRequestData*, freed
constexpr uint32_t kEventLearnersSetup = 10205;  // GameSetupRequestData*, freed
constexpr uint32_t kEventStatisticsRequest = 10208;
constexpr uint32_t kEventMoreGamesYes = 10382;
constexpr uint32_t kEventMoreGamesNo = 10383;
constexpr uint32_t kEventStatsToMenu = 10384;
constexpr uint32_t kEventStoreClosed = 10386;

// Tutorials and the game's start.
constexpr uint32_t kEventTradeTutorialFirst = 10011;
constexpr uint32_t kEventTradeTutorialSecond = 10012;
constexpr uint32_t kEventTutorialDoneAfterMove = 10013;
constexpr uint32_t kEventTutorialDoneMove = 10014;
constexpr uint32_t kEventTutorialPointerRequest = 10016;
constexpr uint32_t kEventTutorialFocusGroup = 10017;
constexpr uint32_t kEventTutorialGroupClosed = 10018;
constexpr uint32_t kEventTradeTutorialStart = 10019;
constexpr uint32_t kEventTradePartnersTutorial = 10020;
constexpr uint32_t kEventTradeModified = 10022;
constexpr uint32_t kEventStartingPlayerOk = 10199;
constexpr uint32_t kEventIntroTutorialsOff = 10200;
constexpr uint32_t kEventIntroTutorialsOn = 10201;

// Auctions and trades, handed on whole to their flows.
constexpr uint32_t kFirstAuctionEvent = 10214;
constexpr uint32_t kEventAuctionStep = 10215;
constexpr uint32_t kEventAuctionPassQuestion = 10216;
constexpr uint32_t kEventAuctionPass = 10217;
constexpr uint32_t kEventAuctionWithdrawQuestion = 10218;
constexpr uint32_t kEventAuctionWithdraw = 10219;
constexpr uint32_t kEventAuctionBidRequest = 10220;
constexpr uint32_t kEventAuctionBid = 10222;  // value: the amount
constexpr uint32_t kEventAuctionNextSquare = 10229;
constexpr uint32_t kLastAuctionEvent = 10229;
constexpr uint32_t kFirstTradeEvent = 10232;
constexpr uint32_t kEventTradeAccepted = 10252;
constexpr uint32_t kEventTradeRejected = 10254;
constexpr uint32_t kEventTradeClosed = 10257;
constexpr uint32_t kLastTradeEvent = 10257;

// Head-up display and dock.
constexpr uint32_t kEventDockBoot = 10105;
constexpr uint32_t kEventSkipTokenMove = 10108;
constexpr uint32_t kEventDockShowManage = 10109;
constexpr uint32_t kEventDockHideManage = 10110;
constexpr uint32_t kEventHudLoaded = 10263;
constexpr uint32_t kEventHudRotated = 10269;
constexpr uint32_t kEventDockIconsApplied = 10265;
constexpr uint32_t kEventDockUseJailCard = 10278;
constexpr uint32_t kEventDockPayBail = 10279;
constexpr uint32_t kEventDockRoll = 10280;
constexpr uint32_t kEventDockHighlightSquare = 10281;
constexpr uint32_t kEventDockAutosell = 10284;
constexpr uint32_t kEventDockTrade = 10285;
constexpr uint32_t kEventDockBack = 10286;
constexpr uint32_t kEventDockEndTurnQuestion = 10288;
constexpr uint32_t kEventDockResignQuestion = 10289;
constexpr uint32_t kEventResignConfirmed = 10290;
constexpr uint32_t kEventDockManage = 10291;
constexpr uint32_t kEventDockEndTurn = 10294;
constexpr uint32_t kEventDockPause = 10301;
constexpr uint32_t kEventDockChat = 10375;
constexpr uint32_t kEventDockPass = 10283;
constexpr uint32_t kEventDockReset = 10292;
constexpr uint32_t kEventDockBootClient = 10305;
constexpr uint32_t kEventChatPlayersRefresh = 10376;

// Pausing, the cameras and the fly-in texts.
constexpr uint32_t kEventCinematicDone = 10299;
constexpr uint32_t kEventPauseRequest = 10300;
constexpr uint32_t kEventResume = 10302;
constexpr uint32_t kEventRollTextShown = 10398;

// Jail, rent, cards, bankruptcy.
constexpr uint32_t kEventBailConfirmed = 10308;
constexpr uint32_t kEventJailCardConfirmed = 10309;
constexpr uint32_t kEventEndTurnConfirmed = 10310;
constexpr uint32_t kEventPayRent = 10311;
constexpr uint32_t kEventPayRentDodge = 10312;
constexpr uint32_t kEventPayRentNet = 10313;
constexpr uint32_t kEventPayRentDodgeNet = 10314;
constexpr uint32_t kEventOtherPaysRent = 10315;
constexpr uint32_t kEventOtherPaysRentDodge = 10316;
constexpr uint32_t kEventCardClosed = 10322;
constexpr uint32_t kEventBankruptcyShown = 10327;

// Manage and build.
constexpr uint32_t kEventManageCameraArrived = 10331;
constexpr uint32_t kEventBuildApply = 10339;
constexpr uint32_t kEventBuildCommitNext = 10340;
constexpr uint32_t kEventBuildCommitNextFree = 10341;
constexpr uint32_t kEventBuildCommitPrevious = 10342;
constexpr uint32_t kEventBuildCommitPreviousFree = 10343;
constexpr uint32_t kEventBuildClearQuestion = 10346;
constexpr uint32_t kEventBuildDiscardNext = 10347;
constexpr uint32_t kEventBuildDiscardPrevious = 10348;
constexpr uint32_t kEventBuildDiscardConfirmed = 10349;
constexpr uint32_t kEventManageLeaveConfirmed = 10350;
constexpr uint32_t kEventManageShown = 10351;
constexpr uint32_t kEventManageCloseRelay = 10352;
constexpr uint32_t kEventManageTutorial = 10353;
constexpr uint32_t kEventMortgageToggle = 10354;
constexpr uint32_t kEventMortgageConfirmed = 10355;
constexpr uint32_t kEventUnmortgageConfirmed = 10356;
constexpr uint32_t kEventManageLeave = 10358;
constexpr uint32_t kEventBuildingsAnimatingRelay = 10360;
constexpr uint32_t kEventBuildChangeHouse = 10362;
constexpr uint32_t kEventManageQuestionClosed = 10363;
constexpr uint32_t kEventBuildCommit = 10344;
constexpr uint32_t kEventBuildCommitFree = 10345;

// The buy-property prompt.
constexpr uint32_t kEventPurchaseBuy = 10367;
constexpr uint32_t kEventPurchasePass = 10368;
constexpr uint32_t kEventPurchaseManage = 10369;
constexpr uint32_t kEventPurchaseTrade = 10370;
constexpr uint32_t kEventBuyConfirmed = 10371;
constexpr uint32_t kEventPassConfirmed = 10372;
constexpr uint32_t kEventPurchaseCloseRelay = 10373;

// The screen side.
constexpr uint32_t kEventOrientationChanged = 10325;

// The end-turn timer.
constexpr uint32_t kEventEndTurnTimerTouched = 10399;

// Network play: the network menus, the lobby, joining, the host's checks and the chat.
constexpr uint32_t kEventStopNetworking = 10023;
constexpr uint32_t kEventLocalMenuStateRequest = 10043;
constexpr uint32_t kEventBluetoothSavesRequest = 10045;
constexpr uint32_t kEventJoinRefusedClosed = 10047;
constexpr uint32_t kEventLocalNetworkChosen = 10048;
constexpr uint32_t kEventStopBrowsing = 10049;
constexpr uint32_t kEventBluetoothChosen = 10050;
constexpr uint32_t kEventSearchHosts = 10056;
constexpr uint32_t kEventPrepareJoin = 10059;
constexpr uint32_t kEventConnectToHost = 10060;
constexpr uint32_t kEventStopLocalBrowsing = 10063;
constexpr uint32_t kEventLeaveHostSearch = 10064;
constexpr uint32_t kEventSendVersion = 10067;
constexpr uint32_t kEventSendJoinRequest = 10068;
constexpr uint32_t kEventRejoinChosen = 10069;
constexpr uint32_t kEventBluetoothConnected = 10070;
constexpr uint32_t kEventLeaveLobby = 10075;
constexpr uint32_t kEventLobbyReady = 10076;
constexpr uint32_t kEventClientJoinAccepted = 10078;
constexpr uint32_t kEventClientJoinRefused = 10079;
constexpr uint32_t kEventSendLobbyUpdate = 10080;
constexpr uint32_t kEventHouseRulesSendRequest = 10081;
constexpr uint32_t kEventHouseRulesChanged = 10082;
constexpr uint32_t kEventSendHouseRules = 10084;
constexpr uint32_t kEventJoinLobbyAsClient = 10086;
constexpr uint32_t kEventHostGame = 10087;
constexpr uint32_t kEventClientRoomAnswer = 10090;
constexpr uint32_t kEventTakeOverAccepted = 10092;
constexpr uint32_t kEventTakeInClient = 10093;
constexpr uint32_t kEventTakeOverRefused = 10094;
constexpr uint32_t kEventBootRequest = 10095;
constexpr uint32_t kEventBootFromLobbyConfirmed = 10096;
constexpr uint32_t kEventBootFromGameConfirmed = 10097;
constexpr uint32_t kEventBootCancelled = 10098;
constexpr uint32_t kEventLeaveNetwork = 10186;
constexpr uint32_t kEventSendChat = 10381;
constexpr uint32_t kEventClientGameStart = 10102;

// The steps of a trade that only the trade flow posts or answers.
constexpr uint32_t kEventTradeAbandon = 10233;
constexpr uint32_t kEventTradePartnerChosen = 10234;  // value: the partner
constexpr uint32_t kEventTradeDeedRequest = 10237;
constexpr uint32_t kEventTradePropose = 10244;
constexpr uint32_t kEventTradeRevert = 10248;
constexpr uint32_t kEventTradeOfferTaken = 10250;  // TradeData*, the screen's
constexpr uint32_t kEventTradeChangeHands = 10251;
constexpr uint32_t kEventTradeRejectSent = 10253;

// What the screens report and the controller lets pass: the main menu shown, the money keypad's value when it
// was opened for the controller, the "more games" button.
constexpr uint32_t kEventMainMenuShown = 10034;
constexpr uint32_t kEventKeypadValue = 10307;  // value: the amount
constexpr uint32_t kEventMoreGames = 10385;

}  // namespace ControllerEvents
