/*
 * Binds references to fields spread over the controller's records, so that a test can read or
 * overwrite them in place. Construction copies no field values: a write through a probe lands in
 * the controller at once and stays after the probe is gone. The static members work without a
 * probe and reach values shared by all controllers in the process, so what one test leaves there
 * is seen by the next until it is reset. Writing a field runs none of the controller's own code. A
 * test that sets one therefore calls the method under test afterwards, as the dock tests set
 * m_state and then call enableDockIconsFromGameState.
 */
#pragma once
// White-box access to a game controller for tests: every field as a reference of the name it has inside its
// record (m_auctionState for the controller's m_auction.m_auctionState), and the process-wide values as static
// references. Construct one over a controller (probe(c)) for each use.

#include "game/controller/GameController.h"

// The reference members rule out assigning one probe to another, and a const probe still allows
// writes, since const does not reach through a reference. The controller must outlive the probe;
// once it is destroyed and built anew, a kept probe dangles.
struct GameControllerProbe {
    // The initialisers follow the order of the declarations below, which is the order the language
    // runs them in; a new field goes in the same place in both lists. Each reference needs the
    // exact type of its field, so changing a type in the controller stops the build here instead
    // of binding to a converted temporary.
    explicit GameControllerProbe(GameController& c)
        : m_game(c.m_game),
          m_board(c.m_board),
          m_screens(c.m_screens),
          m_content(c.m_content),
          m_utils(c.m_utils),
          m_passDevicePlayer(c.m_turn.m_passDevicePlayer),
          m_aiAction(c.m_turn.m_aiAction),
          m_dialogsHoldGame(c.m_turn.m_dialogsHoldGame),
          m_scene(c.m_scene),
          m_state(c.m_machine.m_state),
          m_lastState(c.m_machine.m_lastState),
          m_nextState(c.m_machine.m_nextState),
          m_networkOverrideState(c.m_machine.m_networkOverrideState),
          m_flags(c.m_machine.m_flags),
          m_hudReady(c.m_hud.m_hudReady),
          m_initialised(c.m_machine.m_initialised),
          m_pendingDockIconUpdates(c.m_hud.m_pendingDockIconUpdates),
          m_strings(c.m_texts.m_strings),
          m_soundToPlay(c.m_sound.m_soundToPlay),
          m_musicPlaying(c.m_sound.m_musicPlaying),
          m_runTime(c.m_times.m_runTime),
          m_lastFrameTime(c.m_times.m_lastFrameTime),
          m_cardDisplayTime(c.m_turn.m_cardDisplayTime),
          m_soundDoubleSpeed(c.m_sound.m_soundDoubleSpeed),
          m_rollTextStep(c.m_turn.m_rollTextStep),
          m_activeManagePlayer(c.m_manage.m_activeManagePlayer),
          m_managePropSel(c.m_manage.m_managePropSel),
          m_pendingManagePropChanges(c.m_manage.m_pendingManagePropChanges),
          m_keepManagePropSel(c.m_manage.m_keepManagePropSel),
          m_manageFromPurchase(c.m_manage.m_manageFromPurchase),
          m_activeAuctionPlayer(c.m_auction.m_activeAuctionPlayer),
          m_auctionPassFlag(c.m_auction.m_auctionPassFlag),
          m_auctionState(c.m_auction.m_auctionState),
          m_auctionResumed(c.m_auction.m_auctionResumed),
          m_auctionViewer(c.m_auction.m_auctionViewer),
          m_auctionLeader(c.m_auction.m_auctionLeader),
          m_auctionRound(c.m_auction.m_auctionRound),
          m_auctionTimer(c.m_auction.m_auctionTimer),
          m_tradeFirstPlayer(c.m_trade.m_tradeFirstPlayer),
          m_tradeOpponent(c.m_trade.m_tradeOpponent),
          m_tradeAnswering(c.m_trade.m_tradeAnswering),
          m_tradeState(c.m_trade.m_tradeState),
          m_tradeByHuman(c.m_trade.m_tradeByHuman),
          m_tradePending(c.m_trade.m_tradePending),
          m_jailStep(c.m_jail.m_jailStep),
          m_jailTimer(c.m_jail.m_jailTimer),
          m_storeOpen(c.m_frontEnd.m_storeOpen),
          m_statePacketBuffer(c.m_net.m_statePacketBuffer),
          m_text(c.m_texts.m_text),
          m_moneyText(c.m_texts.m_moneyText),
          m_titleText(c.m_texts.m_titleText),
          m_buyOfferShown(c.m_turn.m_buyOfferShown),
          m_overrideKeepCamera(c.m_machine.m_overrideKeepCamera),
          m_gameTime(c.m_times.m_gameTime),
          m_lastTutorial(c.m_tutorial.m_lastTutorial),
          m_netMgr(c.m_net.m_netMgr),
          m_clientConnection(c.m_net.m_clientConnection),
          m_bootConnection(c.m_net.m_bootConnection),
          m_pendingClient(c.m_net.m_pendingClient),
          m_pendingClientSlot(c.m_net.m_pendingClientSlot),
          m_pendingClientId(c.m_net.m_pendingClientId),
          m_pendingConnectionId(c.m_net.m_pendingConnectionId),
          m_pendingClientName(c.m_net.m_pendingClientName),
          m_reconnectInfo(c.m_net.m_reconnectInfo),
          m_bootTimer(c.m_net.m_bootTimer),
          m_versionReplyTimer(c.m_net.m_versionReplyTimer),
          m_btKillServerTimer(c.m_net.m_btKillServerTimer),
          m_btRestartServerTimer(c.m_net.m_btRestartServerTimer),
          m_denyPending(c.m_net.m_denyPending),
          m_hostVersion(c.m_net.m_hostVersion),
          m_pendingJoinKind(c.m_net.m_pendingJoinKind),
          m_joinAnswerKind(c.m_net.m_joinAnswerKind),
          m_lobbyReady(c.m_net.m_lobbyReady),
          m_preConnectionVersions(c.m_net.m_preConnectionVersions),
          m_saveSlot(c.m_saves.m_saveSlot),
          m_saveGameMgr(c.m_saves.m_saveGameMgr),
          m_loadSaveType(c.m_saves.m_loadSaveType),
          m_defaultSplashVisible(c.m_frontEnd.m_defaultSplashVisible),
          m_defaultHouseRules(c.m_houseRules.m_defaultHouseRules),
          m_normalHouseRules(c.m_houseRules.m_normalHouseRules),
          m_tabletopHouseRules(c.m_houseRules.m_tabletopHouseRules),
          m_networkHouseRules(c.m_houseRules.m_networkHouseRules),
          m_rollButtonShown(c.m_hud.m_rollButtonShown),
          m_persistence(c.m_saves.m_persistence),
          m_lastSoundPlayed(c.m_sound.m_lastSoundPlayed),
          m_answerObserver(c.m_observers.m_answerObserver),
          m_answerObserverContext(c.m_observers.m_answerObserverContext) {}

    NetGame& m_game;
    // A reference to the pointer itself: assigning replaces the controller's pointer and does not
    // destroy the object it pointed to. The other pointer members behave the same way.
    IBoardManager*& m_board;
    IScreenManager*& m_screens;
    IContentManager*& m_content;
    IPresentationUtils*& m_utils;
    int16_t& m_passDevicePlayer;
    int32_t& m_aiAction;
    uint8_t& m_dialogsHoldGame;
    ISceneManager*& m_scene;
    // Assigning bypasses setState, so no entry or exit work runs for the new state.
    int32_t& m_state;
    int32_t& m_lastState;
    int32_t& m_nextState;
    // Kept apart from m_state: tapping square 15 in a computer's turn sets this to
    // StateOverrideManage while m_state stays StateAIAction. It is StateNone when no override
    // runs.
    int32_t& m_networkOverrideState;
    // A set of bits: add one with |=, as a plain assignment would clear the others, the pause bit
    // among them.
    uint32_t& m_flags;
    uint8_t& m_hudReady;
    uint8_t& m_initialised;
    int32_t& m_pendingDockIconUpdates;
    pellix::PxDictionary*& m_strings;
    SFX& m_soundToPlay;
    uint8_t& m_musicPlaying;
    float& m_runTime;
    float& m_lastFrameTime;
    float& m_cardDisplayTime;
    uint8_t& m_soundDoubleSpeed;
    // The end of the fly-in text moves this from 1 to 2 in StateRollDice; in StateAwaitAction the
    // same event leaves it at 1.
    int32_t& m_rollTextStep;
    int16_t& m_activeManagePlayer;
    // The index of the selected square: tapping square 6 in the person's own turn leaves 6 here.
    int16_t& m_managePropSel;
    uint8_t& m_pendingManagePropChanges;
    uint8_t& m_keepManagePropSel;
    uint8_t& m_manageFromPurchase;
    int16_t& m_activeAuctionPlayer;
    uint8_t& m_auctionPassFlag;
    int16_t& m_auctionState;
    uint8_t& m_auctionResumed;
    int16_t& m_auctionViewer;
    int16_t& m_auctionLeader;
    int16_t& m_auctionRound;
    float& m_auctionTimer;
    int16_t& m_tradeFirstPlayer;
    int16_t& m_tradeOpponent;
    int16_t& m_tradeAnswering;
    int16_t& m_tradeState;
    uint8_t& m_tradeByHuman;
    uint8_t& m_tradePending;
    int16_t& m_jailStep;
    float& m_jailTimer;
    uint8_t& m_storeOpen;
    // A reference to the whole array, not a pointer to its first element: sizeof still gives 256,
    // and a field of another length would not bind. The parentheses are required, since without
    // them this would declare an array of references, which the language forbids.
    uint8_t (&m_statePacketBuffer)[256];
    // The length counts char16_t units including the terminator, so the text holds at most 255 of
    // them and sizeof gives 512.
    char16_t (&m_text)[256];
    char16_t (&m_moneyText)[256];
    char16_t (&m_titleText)[256];
    uint8_t& m_buyOfferShown;
    uint8_t& m_overrideKeepCamera;
    double& m_gameTime;
    int32_t& m_lastTutorial;
    INetMgr*& m_netMgr;
    int32_t& m_clientConnection;
    uint32_t& m_bootConnection;
    uint8_t& m_pendingClient;
    int16_t& m_pendingClientSlot;
    uint32_t& m_pendingClientId;
    uint32_t& m_pendingConnectionId;
    char16_t (&m_pendingClientName)[256];
    GameController::ReconnectInfo& m_reconnectInfo;
    float& m_bootTimer;
    float& m_versionReplyTimer;
    float& m_btKillServerTimer;
    float& m_btRestartServerTimer;
    uint8_t& m_denyPending;
    int32_t& m_hostVersion;
    int32_t& m_pendingJoinKind;
    int32_t& m_joinAnswerKind;
    uint8_t& m_lobbyReady;
    // The map holds raw pointers: erasing or overwriting an entry here does not delete the record
    // it points to.
    std::unordered_map<uint32_t, GameController::PeerPreConnectionInfo*>& m_preConnectionVersions;
    int32_t& m_saveSlot;
    SaveGameMgr*& m_saveGameMgr;
    int32_t& m_loadSaveType;
    uint8_t& m_defaultSplashVisible;
    HouseRulesData& m_defaultHouseRules;
    HouseRulesData& m_normalHouseRules;
    HouseRulesData& m_tabletopHouseRules;
    HouseRulesData& m_networkHouseRules;
    uint8_t& m_rollButtonShown;
    // A bool where the other flags are uint8_t; a reference to one cannot bind to the other.
    bool& m_persistence;
    SFX& m_lastSoundPlayed;
    GameController::AnswerObserver& m_answerObserver;
    void*& m_answerObserverContext;

    // Unlike the fields, this runs the controller's own code, with whatever state changes that
    // brings.
    static void doAIAction(GameController& c, int32_t action, long value) { c.doAIAction(action, value); }
    // These references are bound to static objects before any dynamic initialisation, so their use
    // does not depend on the order in which source files are initialised.
    static inline OptionsData& s_options = GameController::s_options;
    static inline uint32_t& s_uiRuleSet = GameController::s_uiRuleSet;
    static inline uint8_t& s_MK = GameController::s_MK;
    // Starts at kEndTurnSeconds when the end-turn button is first offered. Offering it again keeps
    // a running count: a test that sets 7.5 still reads 7.5 after the next dock update.
    static inline float& s_endTurnTimer = GameController::s_endTurnTimer;
    static inline pellix::PxAudioEffect*& s_soundEffects = GameController::s_soundEffects;
    static inline uint16_t& s_soundEffectCount = GameController::s_soundEffectCount;
    static inline GameController::PlatformServices*& s_platform = GameController::s_platform;
};

// Meant for use within one expression: in probe(*c).m_state = StateManage the temporary probe ends
// with the statement, but the value stays in the controller.
inline GameControllerProbe probe(GameController& c) {
    return GameControllerProbe(c);
}
