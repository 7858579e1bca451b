#pragma once
// The game controller: the hub of a running program, created once by the application shell and kept until it
// ends. It owns the rules object of the game, the board and the save slots, runs the game-state machine (each
// state's entry actions in setState, its work frame by frame in update), and talks to the screens only through
// the two event queues: the screens post their answers to the controller's queue (it is an EventHandler), and
// the controller posts what they must show to the screen manager's.
//
// Its neighbours above it (the screen manager, the board with its dice, tokens and scene layer, the content
// catalogue and the presentation helpers) it reaches only through the ports it declares (game/controller/I*.h),
// handed in at init. The controller links none of them: the game hands in the real ones, the simulator and the
// tests the stand-ins that draw nothing.

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/controller/GameState.h"
#include "game/controller/IControllerListener.h"
#include "game/controller/TextRecipe.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/SoundEffects.h"
#include "game/events/UIEventRecords.h"
#include "game/net/NetGame.h"
#include "game/saves/SaveGameMgr.h"
#include "uikit/foundation/CGGeometry.h"

struct StatData;
struct SaveGameSlotData;
struct TutorialPointerAnimData;
class IBoardManager;
class IContentManager;
class IPresentationUtils;
class IScreenManager;
class ISceneManager;
class INetMgr;
class LobbyPacket;
class SystemPacket;
class vPacket;
class vNetworkMgr;
namespace Kestrin {
class dString;
}

namespace pellix {
class PxAudioEffect;
class PxCamera;
class PxDictionary;
struct PxTouchArgs;
}  // namespace pellix

// The player's options, edited by the options screen.
struct OptionsData {
    static constexpr size_t kNameUnits = 10;

    float m_fVolume = 1.0f;        // music
    float m_fEffectVolume = 1.0f;  // sound effects
    uint32_t m_uiMusicState = 0;   // 0-2 one track, 3 the tracks in turn, 4 off
    uint32_t m_uiDice = 0;         // the dice look
    uint8_t m_bAnimations = 1;
    uint8_t m_bDidYouKnow = 0;
    uint8_t m_bTelemetry = 1;
    // The player's name in network games, always zero-terminated inside the field (at most 9 units), since
    // readers copy it up to its terminator.
    char16_t m_aName[kNameUnits] = {};
};

class GameController final : public EventHandler, public IControllerListener {
public:
    // The last network host, for reconnecting.
    struct ReconnectInfo {
        uint32_t m_hostAddress = 0;
        uint16_t m_hostPort = 0;
        uint32_t m_ruleSetId = 0x6246AD7F;
    };
    // What a peer announced in its version message before its connection was complete.
    struct PeerPreConnectionInfo {
        uint32_t m_minVersion = 0;
        uint32_t m_version = 0;
        uint8_t m_known = 0;
    };

    // The string of the localized default player name.
    static constexpr unsigned long kDefaultNameStringId = 0x80c8ca32;
    // The seconds the end-turn timer starts from.
    static constexpr float kEndTurnSeconds = 20.0f;
    // The end-turn warning shows for the last seconds of the timer.
    static constexpr float kEndTurnWarningSeconds = 10.0f;
    // How long a card drawn by a computer or by another device's player stays up.
    static constexpr float kCardSeconds = 5.0f;

    GameController();
    // Saves the options.
    ~GameController();
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // The neighbours the controller reaches, borrowed: each outlives the controller. All are required.
    struct Ports {
        IScreenManager* screens = nullptr;
        IBoardManager* board = nullptr;
        ISceneManager* scene = nullptr;
        IContentManager* content = nullptr;
        IPresentationUtils* utils = nullptr;
    };

    // Called once by the shell during start-up, before the first update: takes the ports, wires the rules, the
    // board and the audio, reads the rule set's house rules and loads the options.
    void init(const Ports& ports);

    // --- the state machine ---
    // Enters the state with its entry actions; entering the current state again does nothing. Answers true:
    // a state change is never refused.
    bool setState(int32_t state);
    // One frame step of dt seconds; answers true.
    bool update(float dt);
    bool updateNetworkOverride(float seconds);

    // --- the controller's queue ---
    // Answers a UI event; 0 leaves it at the head of the queue for the next frame.
    int handleEvent(uint32_t id, intptr_t param) override;
    // The objects a touch can end on, besides the board's squares.
    enum TouchedObject : int {
        TouchNothing = -1,
        TouchPlaySelectedRules = 206,  // the main menu's play, with the rule set selected
        TouchApplyBuildings = 215,     // the manage screen's apply: the build question
        TouchEndOverride = 221,        // ends the network override
        TouchPlayFirstRules = 258,     // the main menu's play, with the catalogue's first rule set
        TouchCardDismissed = 900,      // the card shown was put away
    };
    bool onTouch(int object);
    // A tap on a square of the board (0-39): the manage screen on a property, a highlighted destination.
    void squareTapped(int16_t square) override;
    // The raw touches of a finger, offered to the dice first: true when the dice took the touch.
    bool touchBegan(const pellix::PxTouchArgs& touch) override;
    // The scene's render camera, through which the dice read the finger.
    const pellix::PxCamera* diceCamera() const;
    // The dice hold the finger of a throw: its release is theirs, whatever came up over the board meanwhile.
    bool throwHeld() const;
    bool touchMoved(const pellix::PxTouchArgs& touch) override;
    bool touchEnded(const pellix::PxTouchArgs& touch) override;
    void touchCancelled() override;

    // --- what the board reports ---
    void diceSettled(int16_t first, int16_t second) override;
    void tokenPassedGo(int16_t player) override;
    void tokenAttached(int16_t player, IToken* token) override;
    void playBoardSound(SFX sound) override { _playSFX(sound, 0); }

    // Sees every event the controller answers, as handleEvent starts on it (tools and tests); null removes it.
    using AnswerObserver = void (*)(void* context, uint32_t id, intptr_t param);
    void setAnswerObserver(AnswerObserver observer, void* context) {
        m_observers.m_answerObserver = observer;
        m_observers.m_answerObserverContext = context;
    }
    // Sees every event the controller posts to the screens, with its record, as it is queued (tools and tests);
    // null removes it.
    using PostObserver = void (*)(void* context, uint32_t id, intptr_t param);
    void setPostObserver(PostObserver observer, void* context) {
        m_observers.m_postObserver = observer;
        m_observers.m_postObserverContext = context;
    }

    // --- accessors ---
    int32_t getState() const { return m_machine.m_state; }
    int32_t getLastState() const { return m_machine.m_lastState; }
    int32_t getNextState() const { return m_machine.m_nextState; }
    int32_t getNetworkOverrideState() const { return m_machine.m_networkOverrideState; }
    bool gameStarting() const override { return m_machine.m_state == StateStartNewGame; }
    bool managing() const override { return m_machine.m_state == StateManage; }
    bool manageOverrideRunning() const override { return m_machine.m_networkOverrideState == StateOverrideManage; }
    bool cameFromTrade() const override { return m_machine.m_lastState == StateTrade; }
    bool manageViewOpen() const override { return managing() || manageOverrideRunning(); }
    Game* getGame() { return &m_game; }
    NetGame* getNetGame() { return &m_game; }
    const Game& game() const override { return m_game; }
    bool isNetGame() const override { return m_game.isNetGame(); }
    bool takesSquareTaps() const override;
    IBoardManager* getBoard() { return m_board; }
    IScreenManager* getScreens() const override { return m_screens; }
    void* getScene() const;
    // The board's scene layer (its cameras), null before the scene is set up.
    const ISceneManager* getSceneLayer() const { return m_scene; }
    uint8_t pendingManagePropChanges() const override { return m_manage.m_pendingManagePropChanges; }
    int16_t getActiveAuctionPlayer() const { return m_auction.m_activeAuctionPlayer; }
    int16_t getTradeFirstPlayer() const { return m_trade.m_tradeFirstPlayer; }
    int16_t getTradeOpponent() const { return m_trade.m_tradeOpponent; }
    int16_t getActiveManagePlayer() const { return m_manage.m_activeManagePlayer; }
    INetMgr* getNetMgr() const { return m_net.m_netMgr; }
    SaveGameMgr* getSaveGameMgr() const { return m_saves.m_saveGameMgr; }
    bool isAppSleeping() const { return (m_machine.m_flags & FlagAppSleeping) != 0; }
    bool isPaused() const { return (m_machine.m_flags & FlagPaused) != 0; }
    void setPaused(bool paused);
    uint8_t shouldDefaultSplashBeVisible() const { return m_frontEnd.m_defaultSplashVisible; }
    uint32_t getFlags() const { return m_machine.m_flags; }
    unsigned long getSelectedRuleSet() const override { return s_uiRuleSet; }
    uint32_t getDiceLook() const override { return s_options.m_uiDice; }
    // The string table the controller's texts come from, after a change of language (borrowed).
    // A new dictionary (a language applied): the selected rule pack's tables are added to it again.
    void setStringTable(pellix::PxDictionary* strings);

    void setCurrentLevel(uint32_t level) { m_game.setCurrentLevel(level); }
    void setSoundToPlay(SFX sound) { m_sound.m_soundToPlay = sound; }
    void flagOrientationChanged() { m_machine.m_flags |= FlagOrientationChanged; }
    // The current player is a human on this device: informative dialogs about his moves are shown.
    bool showDialog();

    // Whether games are saved and statistics stored. On by default; a headless run that keeps no saves turns
    // it off, and then performSave, performAutoSave and the end of a game write nothing.
    void setPersistenceEnabled(bool on) { m_saves.m_persistence = on; }
    bool isPersistenceEnabled() const { return m_saves.m_persistence; }

    // --- starting, pausing and leaving a game ---
    void startGame();
    void exitGameToMainMenu();
    // The hardware pause key: asks the screens to open or close the pause screen. FlagPaused follows the pause
    // screen's answers, not this call.
    void togglePause();
    int setNetworkOverrideState(int32_t request, int32_t following);
    bool canShowRollButton();
    void generateAndSendShowRollButton();
    void generateAndSendSetRollButtonPosition(uint8_t animate);
    void showStartingPlayerDialog();

    // --- set-up commits, dialogs ---
    void preparePassPhoneDialog(int16_t player);
    void commitPlayerSelect(PlayerSelectData* seats, int8_t startingPlayer, bool continuing);
    void commitHouseRules(const HouseRulesData* rules);
    // A set-up seat's choosable tokens: those this device owns, or the eight classic ones (for a network client
    // too old to know others). The seat's earlier list is freed.
    void setPlayersTokenListToMyTokens(PlayerSelectData* seat);
    void setPlayersTokenListToOriginalTokens(PlayerSelectData* seat);
    // The prompt that asks to end a game from the pause menu, with or without saving it first.
    void prepareQuitDialog(bool save);
    void readHouseRules(HouseRulesData& rules);

    // --- HUD ---
    void enableDockIconsFromGameState();
    void generateAndSendEventSetDockIcons(uint32_t mask);
    void generateAndSendEventSetPlayers();
    void generateAndSendEventSetPlayerMoney(long player);
    void generateAndSendShowCard(long card);
    void generateAndSendShowTradeIndicatorIcons(bool on);
    void generateAndSendParticlesShow(unsigned long effect);
    void generateAndSendParticlesHide();
    void generateAndSendShowHeatmap();
    void generateAndSendShowMoregames();
    void updateAllPlayersHUDJailStatus();
    int32_t getPendingDockIconUpdates() const { return m_hud.m_pendingDockIconUpdates; }

    // --- the buy prompt, manage and build ---
    void showPurchaseDialog();
    void handleBuildInfo();
    // The manage view's first square (the kept one, else square 1, never 12 or 28), its group lit and looked at,
    // and the build window's figures; no change pending.
    void openManageAtFirstSquare();
    void updateHouseInfo();
    bool canManagePlayerBuild();
    // A touch in the manage view, on a square (object TouchNothing) or an object (square -1): taken, or not the
    // manage view's.
    enum class ManageTouch : int32_t { Taken = 1, NotManages = -6 };
    ManageTouch onTouchManage(int object, int16_t square);
    void showManageDialog(uint16_t square);
    void setCurrentManagePropSel(int16_t square) override;
    bool usesMK() const { return s_MK != 0; }

    // --- jail and autosell ---
    void playerAttemptsToPayBail();
    void playerApprovesPayingBail();
    void playerAttemptsToUseJailCard();
    void playerApprovesUsingJailCard();
    bool playerAutosellSuccessful();
    void displayAutosellResults();
    void displayAutosellError();

    // --- trades and auctions ---
    // Stores the trade step (-1 none, 6 choosing the partner, 3 the trade screen, 7 waiting for another
    // device) and refreshes the dock.
    void setTradeState(int16_t state);
    int16_t getTradeState() const { return m_trade.m_tradeState; }
    // The side whose turn it is at the trade screen (0 the player who opened the trade, 1 the partner).
    int16_t getTradeAnswering() const { return m_trade.m_tradeAnswering; }
    // The partner chooser while choosing, else the trade screen, with an offer of a person's own (byHuman).
    void initTradeUI(int byHuman);
    void refreshTradeUI();
    // Takes the screen's offer over into the rules, which leave out what they do not allow.
    void updateTradeFromUI(const TradeData* offer);
    int updateTrade(float dt);
    int handleEventTrade(uint32_t id, intptr_t param);
    // Asks the screens to close the trade screen; its answer (kEventTradeClosed) completes the exit.
    void exitTrade();
    void exitTradeComplete();
    // Moves the auction to another step: the auction screen and the dock are refreshed; a call with the current
    // step does nothing.
    void setAuctionState(int16_t state);
    int16_t getAuctionState() const { return m_auction.m_auctionState; }
    void refreshAuctionUI();
    int updateAuction(float dt);
    int handleEventAuction(uint32_t id, intptr_t param);

    // --- tutorials ---
    // Shows one tutorial when tutorials are on, it was not shown in this game and no other one shows; the data
    // (tutorial 4's group focus) passes to the tutorial only when it is shown.
    bool showTutorial(int32_t tutorial, intptr_t data = 0);
    bool checkAndShowColorGroupTutorials();
    // The runs of up to four tutorials of the manage, trade and auction screens; true when one was queued.
    bool setupManageTutorial();
    // The square a tutorial page names (a colour group's dearest street), or -1; and where the primary camera
    // shows it, the bounding rectangle of its four corners in screen points (false for no square, board or
    // camera). The guide keeps its balloon off it.
    int16_t squareNamedByTutorialPage(int32_t page) const;
    bool namedSquareOnScreen(int32_t page, CGRect& out) const;
    // What of the board a page shown right after a throw or a landing speaks of, on the screen: the token of the
    // player on turn (the pages of the doubles, the buy offer, the pass of Go and the colour groups), and after a
    // double the two dice; appended to out.
    void tutorialPiecesOnScreen(int32_t page, std::vector<CGRect>& out) const;
    bool setupTradeTutorial();
    bool setupAuctionTutorial();
    bool lastTutorialHidesDock() const;
    int32_t getLastTutorial() const { return m_tutorial.m_lastTutorial; }
    // The jail and money tutorials close once the player on turn is no longer in the state they speak of.
    void closeTutorialPastItsMoment();

    // --- sounds ---
    // The hook the board, the dice and the screens play sounds through (the controller as context); force 1
    // plays even in a paused network game.
    static void playSFX(void* controller, SFX sfx, unsigned char force);
    void _playSFX(SFX sfx, unsigned char force);
    bool updateSound();
    void playMusic();
    void stopMusic();
    // The music list of the music option, or null for none.
    const char* getMusicList() const;
    void loadSounds(SoundCategory category);
    void unloadSounds(SoundCategory category);

    // --- rule packs ---
    // Loads a rule pack: its header, the board's section and the rule set. A pack that is missing or refused
    // changes nothing but the statistics (those of the id are loaded first) and answers false. The screens hear
    // kRuleSetLoaded either way.
    bool loadRuleSet(unsigned long contentId);
    void setSelectedRuleSet(unsigned long contentId);
    // Makes the first UI pack of the selected pack's content set the active UI; a set without one changes nothing.
    void setUIFromRules();
    bool isUIForRuleSetActive(unsigned long contentId) const;
    void loadUI(unsigned long uiPackId);
    bool usesDYKCards() const { return (m_machine.m_flags & FlagDidYouKnowCards) != 0; }

    // --- saving, loading and the event log ---
    // False when the game could not be saved (nothing to save is no failure). The failure dialog is shown once
    // while saves keep failing, and every time when the person asked for this save (alwaysTell).
    bool performSave(bool alwaysTell = false);
    void performAutoSave();
    void loadLocalGame(long slot);
    void loadWirelessGame(long slot);
    void resumeAutosave();
    void generateAndSendGameLoadShow();
    void generateAndSendGameLoadRefreshSlots();
    int generateSaveGameSlotData(SaveGameSlotData& record);
    int32_t getSaveSlot() const { return m_saves.m_saveSlot; }
    int32_t getHostVersion() const { return m_net.m_hostVersion; }
    void addEventToLog(const char16_t* text, bool announce, long player);
    // The two halves of addEventToLog: a line of the event log (player -1: the current player) and a text over
    // the board (none while a network game is paused).
    void postLogLine(const char16_t* text, long player);
    void postFloatingText(const char16_t* text);
    long eventLogSaveToBuffer(char* buffer);
    // The stored log record and its length in bytes, so that a reader never runs past it.
    long eventLogLoadFromBuffer(const char* buffer, size_t length);
    void acceptPendingClient();

    // --- network play (GameControllerNet.cpp) ---
    // The receive step of a frame: packets by type, the join and reconnect timers. Answers 1.
    int updateNetGame(float dt);
    void checkLobbyPackets();
    void checkHouseRulesPackets();
    void checkChatPackets();
    LobbyPacket* createPlayerJoinPacket();
    void setNetworkManagerForConnectionType(int32_t type);
    // Makes the manager the one in use (owned; null deletes the current one) and hands it to the game.
    void adoptNetworkManager(INetMgr* manager);
    bool startServer(unsigned long ruleSetId);
    bool stopServer();
    bool startClient(const char* address, int port, unsigned char flag);
    bool stopClient();
    bool isServer() const { return m_game.isServer(); }
    bool isClient() const { return m_game.isClient(); }
    int16_t getMyID() { return m_game.getMyId(); }
    static void bluetoothConnectionEstablishedCB(int32_t result, Kestrin::dString* peer, void* context);
    static void bluetoothConnectionRequestCB(Kestrin::dString* peer, void* context);
    static void bluetoothErrorCB(int32_t error, void* context);
    static void bluetoothServerDiscoveryCB(int32_t kind, Kestrin::dString* id, Kestrin::dString* name, void* context);
    void bluetoothServerDenyClient();
    static void netBrowserCB(void* context, unsigned long, unsigned long, bool);
    void updateTCPServerList() {}  // the browser finds no host without a transport: no list to refresh
    uint32_t popPreConnectionVersion(unsigned long connectionId);
    void clearPreConnectionMap();
    void storeHostVersion(unsigned long connectionId);
    void showBootDialog(const BootPlayerArg* request);
    bool boot();
    bool lostHost();
    void showTimeOutDialog();
    void updateLastHostInfo();
    bool canReconnect();
    // The answer to a network menu, lobby or connection event; 0 when the id is none of them.
    int handleEventNet(uint32_t id, intptr_t param);
    // --- the front end ---
    // The platform services the legal pages need: the folder the content is read from and the web browser. The
    // application installs them; without them no page opens.
    class PlatformServices {
    public:
        virtual ~PlatformServices() = default;
        // The content's folder as an absolute path, or null when it is not known.
        virtual const char* contentFolder() = 0;
        // 0 when a browser was started with the address.
        virtual int openBrowser(const char* uri) = 0;
    };
    static void setPlatformServices(PlatformServices* services) { s_platform = services; }
    static PlatformServices* getPlatformServices() { return s_platform; }
    // The pack's file of a legal page (kEventShowLicence, kEventShowPrivacy, kEventShowTerms) for a language code,
    // below the content's folder; null for a language that has none.
    static const char* legalPageFile(uint32_t event, uint32_t language);
    // The file address of that page in a content folder (absolute); empty when there is none.
    static std::string legalPageAddress(uint32_t event, uint32_t language, const char* folder);
    // Opens the legal page of the current language; when no browser opens it, a message says so. False when
    // nothing was opened.
    bool showLegalPage(uint32_t event);

    // --- the application's lifecycle and game time ---
    void applicationTerminating();
    void applicationSuspended();
    void applicationActivated();
    // A local-network manager with a browser or a published service, or a Bluetooth manager as client or host.
    bool networkManagerActive() const;
    void applicationEnteringBackground();
    void applicationEnteringForeground();
    void applicationMemoryLow();
    void appStoreDidExit();
    // The main menu shows no list of games and no message banner.
    void refreshMainMenuGames() {}
    void setMainMenuMessageData(int, unsigned char, void*) {}
    double getGameTime() const { return m_times.m_gameTime; }
    void setGameTime(double seconds) { m_times.m_gameTime = seconds; }

    // --- options and statistics ---
    // Reads the option records into s_options, m_reconnectInfo and the screen manager's language record, and
    // hands the volumes and the music choice to the audio effect manager. Missing or damaged records leave
    // their defaults.
    void optionsLoad();
    // Writes every option record; does nothing before init has finished. A failed write is ignored: the
    // values in memory stay and the next save writes them again.
    void optionsSave();
    // Fills the record with the statistics stored for that rule set, or resets it when there are none.
    void statsLoad(StatData* record, unsigned long ruleSetId);
    void statsSave(StatData* record, unsigned long ruleSetId);
    // The default player name as it is stored in the name field (at most 9 units and a zero unit): string
    // kDefaultNameStringId of the string table, or a built-in name when there is no table or no such string.
    void getDefaultName(char16_t (&name)[OptionsData::kNameUnits]) const;

    // --- the rules' callbacks ---
    static void ruleSetChanged(unsigned long contentId, void* listener);
    static unsigned long getSelectedRuleSetCB(void* listener);
    static void moneyChangedHandsCB(void* listener, int16_t from, int16_t to, int32_t amount, int32_t reason);
    static void diceRollCB(void* listener);
    static void buildingsChangedCB(void* listener, int16_t player, int16_t square, int16_t oldLevel, int16_t newLevel);
    static void itemTradedCB(void* listener, int16_t from, int16_t to, int16_t item, int32_t amount);
    static void propertyStateChangedCB(void* listener, int16_t player, int16_t square, PropertyState state,
                                       int32_t amount);
    static void propertyChangedHandsCB(void* listener, int16_t square, int16_t previousOwner);
    static void buildingCheatUsedCB(void* listener, int16_t player);
    static void playerJailStateChanged(long player, uint8_t inJail);

    // The money particles and the fly-in text of one movement of money.
    void showMoneyChangingHands(int16_t to, int16_t from, long amount, bool animate);
    // A card paid to or collected from each player: true when the report is one and its shares were shown.
    bool showCardShares(int16_t from, int16_t to, int32_t total);
    // Starts the rent effect of the square; true when one was started.
    bool playRentAnimation(int16_t square);
    void playMoneyAnimation(int16_t playerA, unsigned long effectA, int16_t playerB, unsigned long effectB);
    // The last sound effect asked for (the sounds themselves are silent here), or SfxNone.
    SFX lastSoundPlayed() const { return m_sound.m_lastSoundPlayed; }

    // A player's name: the network name in a network game, else the string of the player's name id.
    const char16_t* getPlayerName(Player* player);
    // The string id of a player's name outside network games: his token's name.
    uint32_t playerNameId(Player* player) const;

    // --- reading the controller's state (fields and process-wide values stay private; tests reach them through
    // a probe, GameControllerProbe, declared a friend)
    static const OptionsData& getOptions() { return s_options; }
    // The options' music choice (0 to 4, as the options screen sets it); playMusic starts it.
    static void setMusicChoice(uint32_t choice) { s_options.m_uiMusicState = choice; }
    static float getEndTurnTimer() { return s_endTurnTimer; }
    const HouseRulesData& getDefaultHouseRules() const { return m_houseRules.m_defaultHouseRules; }
    // The controller's record of the house rules of local games, which a set-up record may point to.
    HouseRulesData* getNormalHouseRules() { return &m_houseRules.m_normalHouseRules; }
    int16_t getManagePropSel() const { return m_manage.m_managePropSel; }

    // Puts the controller's process-wide values (the options, the selected rule set, the short-money flag, the
    // end-turn timer, the platform services) back to those of a new process. For tests; no controller may exist.
    static void resetForTests();

private:
    friend struct GameControllerProbe;

    // A text and what it was made of. For m_text and m_moneyText: a buffer written otherwise no longer reads
    // as its recipe made it and is taken as it is.
    struct MadeText {
        controller_detail::TextRecipe recipe;
        std::u16string text;
    };

    // The answers to the UI events, a group each: false when the id is none of the group's.
    bool answerGameFlow(uint32_t id, intptr_t param);
    bool answerDock(uint32_t id, intptr_t param);
    bool answerTurnEvents(uint32_t id, intptr_t param);
    bool answerTutorialsAndHud(uint32_t id, intptr_t param);
    void placeOnSelectedMarker(TutorialPointerAnimData& record);
    // Answers the pointer's request for the marker, or keeps it until the manage camera is at rest.
    void answerMarkerRequest(TutorialPointerAnimData* record);
    bool answerManage(uint32_t id, intptr_t param);
    // The network's answers, a group each: 0 when the id is none of the group's.
    int answerNetSearch(uint32_t id, intptr_t param);
    int answerNetLobby(uint32_t id, intptr_t param);
    int answerNetSeats(uint32_t id, intptr_t param);
    // A touch that ended on an object, or (object TouchNothing) on a square.
    bool answerTouch(int object, int16_t square);
    // A property square of a colour group, a station or a utility.
    bool isPropertySquare(int16_t square) const;

    // --- the state machine's units (game/controller/states/) ---
    // A state's unit: what entering it does, its work frame by frame, its answer to a touch.
    struct StateUnit {
        void (GameController::*enter)();
        void (GameController::*work)(float dt);
        void (GameController::*touch)(int object, int16_t square);
    };
    // A slot per state value, in a table as long as there are values.
    static const std::array<StateUnit, StateCount> s_stateUnits;
    // The unit of a state value, or null outside the table.
    static const StateUnit* unitOf(int32_t state);
    void enterState(int32_t state);
    void stateWork(float dt);
    void stateTouch(int object, int16_t square);
    void touchIgnored(int object, int16_t square);
    // The front end, a game's start.
    void enterMainMenu();
    void touchMainMenu(int object, int16_t square);
    void enterStartNewGame();
    void workStartNewGame(float dt);
    void workResumeGame(float dt);
    // A turn's frame.
    void enterNextTurn();
    void workTurnStart(float dt);
    void enterAwaitAction();
    void workAwaitAction(float dt);
    void touchAwaitAction(int object, int16_t square);
    void enterEndTurn();
    void workEndTurn(float dt);
    // A move.
    void enterRollDice();
    void workRollDice(float dt);
    void enterMoveToken();
    void workMoveToken(float dt);
    void enterAfterMove();
    void enterLookAtGroup();
    void workLookAtGroup(float dt);
    void enterHighlightProperty();
    void touchHighlightProperty(int object, int16_t square);
    void enterGoToJail();
    void workGoToJail(float dt);
    // What a square asks.
    void enterPurchasePrompt();
    void touchPurchasePrompt(int object, int16_t square);
    void enterPayRent();
    void enterPayTax();
    void workPayment(float dt);
    void touchPayment(int object, int16_t square);
    void enterShowCard();
    void workShowCard(float dt);
    void touchShowCard(int object, int16_t square);
    // The deals.
    void enterTrade();
    void workTrade(float dt);
    void enterTradeMessage();
    void enterManage();
    void touchManage(int object, int16_t square);
    void enterAuction();
    void workAuction(float dt);
    void enterAuctionSub();
    void enterAuctionNext();
    // A computer's or another device's turn.
    void enterAIAction();
    void workAIAction(float dt);
    void touchAIAction(int object, int16_t square);
    void enterDialog35();
    void workComputerMessage(float dt);
    // The end of a player, and of the game.
    void enterBankrupt();
    void workBankrupt(float dt);
    void enterGameOver();
    void touchGameOver(int object, int16_t square);

    static OptionsData s_options;
    static uint32_t s_uiRuleSet;
    static uint8_t s_MK;
    static float s_endTurnTimer;
    static pellix::PxAudioEffect* s_soundEffects;
    static uint16_t s_soundEffectCount;

    // Posts an event to the screen manager's queue, with a value or nothing.
    void postToScreens(uint32_t id, intptr_t param = 0);
    // Posts an event with its record (the event's row in game/events/EventRecords.h says who frees it).
    template <uint32_t Id>
    void postToScreens(typename ScreenEvents::Record<Id>::Pointer record) {
        postToScreens(Id, ScreenEvents::word<Id>(record));
    }
    void leaveNetworkPlay();
    void recordPeerVersion(uint32_t connection, uint32_t oldest, uint32_t version);
    void queueNetMessage(int32_t okClosedEvent);
    void clearPendingClient();
    int txNet(vPacket* packet, unsigned long connection, int32_t exclusion);
    void sendPendingJoin();
    // A Bluetooth client that knows its host's version, or waited long enough for it, asks to join the lobby.
    void joinHostsLobby();
    bool takeAuctionHandOver();
    void handleJoinRequest(SystemPacket& packet);
    void refuseJoin(uint32_t connection, bool known, uint32_t reason);
    bool handleSystemPacketWiFi(SystemPacket& packet);
    // A client the host takes into its running game loads the game the host sends at once: true once it is
    // loaded, false when the wait for the host has run out first.
    bool loadHostsGame(vNetworkMgr& manager);
    bool handleSystemPacketBluetooth(SystemPacket& packet);
    void leaveTradeOf(int16_t slot, bool complete);
    void announceSeatChange(int16_t slot, bool always);
    void takeInClient();
    void sendLobbyUpdate(const GameSetupData* setup);
    void addDiceEventText();
    void logText(bool announce);
    // m_text in the event log alone, or over the board alone: an event told in both is told once in each.
    void logTextOnly();
    void announceTextOnly();
    // The card just drawn, with its deck and text, in the event log.
    void logCardDrawn(long card);
    void formatText(uint32_t stringId, ...);
    // The same into m_titleText, for a dialog whose title is formatted beside its message.
    void formatTitle(uint32_t stringId, ...);
    void formatMoney(int32_t amount);

    void formatInto(char16_t (&out)[256], MadeText& made, uint32_t stringId, va_list args);
    // The value as a made text: its recipe and the text it reads now.
    MadeText madeOf(const char16_t* value) const;
    // What a value passed to a format or handed over is: one of the controller's made texts, a table text, or
    // a literal.
    controller_detail::TextRecipe::Piece partOf(const char16_t* value) const;
    void noteShown(const char16_t* text);
    void noteShown(controller_detail::TextRecipe recipe, std::u16string text);
    // The id's text as a string object of the utilities holds it (a fly-in's, the card's).
    void noteShownEntry(uint32_t id);
    // Hands the dialog to the screens, its texts noted.
    void queueDialogTold(DialogInit& d, unsigned char force = 0);
    // After a language change: every noted text told again, those that read differently sent to the screens.
    void retellShownTexts();
    void queueMessageDialog(uint32_t titleId, const char16_t* message, EventHandler* handler, int32_t slot0,
                            intptr_t data0);
    void startAuction();
    void auctionNextBidder();
    void auctionComputerTurn();
    void auctionHaveAIBid();
    void auctionClose();
    void queueAuctionMessage(uint32_t message);
    bool stillBidding(int16_t player) const;
    void fillTradeData(TradeData& record, int32_t mode);
    void tradeProposeQuestion(const TradeData* offer);
    void tradeChangesHands();
    void tradeAccept();
    void tradeDecline();
    void queueTradeMessage(uint32_t stringId, Player* named, int32_t closedEvent);
    Player* tradeActingPlayer();
    void updateMoneyStacks(int16_t from, int16_t to);
    const char16_t* squareName(int16_t square);
    void resume();
    void postChatPlayers(uint32_t id);
    void manageLeave();
    void manageLeaveForGood();
    void clearHighlights();
    bool manageDialogFree() const;
    void groupTail();
    void queueManageQuestion(uint32_t positive);
    void changeHouse(BuildParam* param);
    void mortgageQuestion();
    void mortgageShownSquare();
    void unmortgageShownSquare();
    void answerRent(uint32_t id, intptr_t param);
    void doAIAction(int32_t action, long value);
    void answerOfferFromAnotherDevice();
    void colourGroupScan();
    bool isLocalHuman(Player* player);
    bool answerFrontEnd(uint32_t id, intptr_t param);
    void buildSetup(uint32_t id, intptr_t param);
    void seatsOfSavedGame(GameSetupData& setup);
    void seatsOfNewGame(GameSetupData& setup, const uint32_t* tokens, unsigned long count, bool tabletop);
    void networkPartOfSetup(GameSetupData& setup, bool continuing);
    bool applyRulePack(const uint8_t* data, size_t size, const char* folder);
    void queueLoadMessage(uint32_t message);
    // True for a loadable slot; otherwise the message that says why it cannot be loaded is queued.
    bool loadable(SaveGameMgr::LoadCheck check);
    bool afterFailedLoad(uint32_t previousRuleSet);
    bool runTaken(TutorialInit& request, int32_t tutorial);

    static PlatformServices* s_platform;

    // --- the controller's state, a record per concern; each member keeps its field's own name
    // (m_auction.m_auctionState) ---

    // The rules object, and the neighbours the controller reaches through their ports (borrowed).
    NetGame m_game;
    IBoardManager* m_board = nullptr;
    IScreenManager* m_screens = nullptr;
    IContentManager* m_content = nullptr;
    IPresentationUtils* m_utils = nullptr;
    ISceneManager* m_scene = nullptr;

    // The state machine: where the game is, where it came from and goes next, the network override's state, and
    // the ControllerFlag bits.
    struct Machine {
        int32_t m_state = StateNone;
        int32_t m_lastState = StateNone;
        int32_t m_nextState = StateNone;
        int32_t m_networkOverrideState = StateNone;
        uint8_t m_overrideKeepCamera = 0;
        uint32_t m_flags = 0;
        uint8_t m_initialised = 0;
    } m_machine;

    // The turn of the player on it: the device passed to him, a computer's or another device's chosen action,
    // the dice's text, the card shown, the buy offer, and a resignation announced by the bankrupt state.
    struct Turn {
        int16_t m_passDevicePlayer = 0;
        int32_t m_aiAction = -1;
        uint8_t m_dialogsHoldGame = 0;
        float m_cardDisplayTime = 0;
        int32_t m_rollTextStep = 0;
        uint8_t m_buyOfferShown = 0;
        int16_t m_resignedPlayer = -1;  // his leaving, announced by the bankrupt state, was a resignation
    } m_turn;

    // The HUD: its jail status shown, the dock's updates not yet acknowledged, the roll button on screen.
    struct Hud {
        uint8_t m_hudReady = 0;
        int32_t m_pendingDockIconUpdates = 0;
        uint8_t m_rollButtonShown = 0;
    } m_hud;

    // The go-to-jail sequence.
    struct Jail {
        int16_t m_jailStep = 0;
        float m_jailTimer = 0;
    } m_jail;

    // The manage view: whose properties, the selected square, changes not yet applied, and where it came from.
    struct Manage {
        int16_t m_activeManagePlayer = 0;
        int16_t m_managePropSel = 0;
        uint8_t m_pendingManagePropChanges = 0;
        uint8_t m_keepManagePropSel = 0;
        uint8_t m_manageFromPurchase = 0;
    } m_manage;

    // The auction (GameControllerAuction.cpp).
    struct Auction {
        int16_t m_activeAuctionPlayer = -1;
        uint8_t m_auctionPassFlag = 0;
        int16_t m_auctionState = 0;
        uint8_t m_auctionResumed = 0;
        int16_t m_auctionViewer = 0;
        int16_t m_auctionLeader = 0;
        int16_t m_auctionRound = 0;
        float m_auctionTimer = 0;
    } m_auction;

    // The trade (GameControllerTrade.cpp).
    struct Trade {
        int16_t m_tradeFirstPlayer = 0;
        int16_t m_tradeOpponent = 0;
        int16_t m_tradeAnswering = 0;
        int16_t m_tradeState = -1;
        uint8_t m_tradeByHuman = 0;
        uint8_t m_tradePending = 0;
    } m_trade;

    // The tutorials (GameControllerTutorial.cpp).
    struct Tutorial {
        int32_t m_lastTutorial = -1;
        // The tutorial's request for the selected marker asked while the manage camera moved (owned here until
        // the camera at rest lets it be answered).
        TutorialPointerAnimData* m_markerRequestWaiting = nullptr;
    } m_tutorial;

    // Network play (GameControllerNet*.cpp): the manager, the client waiting to be taken in, the last host, the
    // join and version dialogue and its timers.
    struct Net {
        INetMgr* m_netMgr = nullptr;
        int32_t m_clientConnection = -1;
        uint32_t m_bootConnection = 0;
        uint8_t m_pendingClient = 0;
        int16_t m_pendingClientSlot = -1;
        uint32_t m_pendingClientId = 0;
        uint32_t m_pendingConnectionId = 0;
        char16_t m_pendingClientName[256] = {};
        ReconnectInfo m_reconnectInfo;
        float m_bootTimer = 0;
        float m_versionReplyTimer = 0;
        float m_btKillServerTimer = 0;
        float m_btRestartServerTimer = 0;
        uint8_t m_denyPending = 0;
        int32_t m_hostVersion = 5;
        int32_t m_pendingJoinKind = -1;
        int32_t m_joinAnswerKind = -1;
        uint8_t m_lobbyReady = 0;
        std::unordered_map<uint32_t, PeerPreConnectionInfo*> m_preConnectionVersions;  // records owned
        uint8_t m_statePacketBuffer[256] = {};  // unused: a game-state packet carries its own payload (initPayload)
    } m_net;

    static constexpr size_t kShownTextsKept = 24;
    // The texts: the string table (borrowed from the resource manager), the buffers texts are formatted in and
    // what each was made of, and the texts shown lately.
    struct Texts {
        pellix::PxDictionary* m_strings = nullptr;
        char16_t m_text[256] = {};
        char16_t m_moneyText[256] = {};
        char16_t m_titleText[256] = {};
        MadeText m_textMade, m_moneyMade, m_titleMade;
        // The texts handed to the screens lately that another language tells differently, oldest first: a
        // dialog's, the texts over the board, the card. Kept beyond their time on screen, as the controller does
        // not hear when they go; a text no longer shown matches nothing there.
        std::deque<MadeText> m_shownTexts;
    } m_texts;

    // The sounds and the music (GameControllerSounds.cpp).
    struct Sound {
        SFX m_soundToPlay = SFX::SfxNone;
        uint8_t m_musicPlaying = 0;
        uint8_t m_soundDoubleSpeed = 0;  // never set, and the sound step has no time it would double: inert
        SFX m_lastSoundPlayed = SFX::SfxNone;
    } m_sound;

    // The clocks: unpaused run time, the latest frame's time, and the game time a save keeps.
    struct Times {
        float m_runTime = 0;
        float m_lastFrameTime = 0;
        double m_gameTime = 0;
    } m_times;

    // The front end: the store view open, the default splash.
    struct FrontEnd {
        uint8_t m_storeOpen = 0;
        uint8_t m_defaultSplashVisible = 1;
    } m_frontEnd;

    // Saving and loading (GameControllerSaves.cpp).
    struct Saves {
        int32_t m_saveSlot = -1;
        SaveGameMgr* m_saveGameMgr = nullptr;  // owned
        int32_t m_loadSaveType = 0;
        bool m_persistence = true;
    } m_saves;

    // The house rules: the rule set's own, and those last used in each kind of game.
    struct HouseRules {
        HouseRulesData m_defaultHouseRules;
        HouseRulesData m_normalHouseRules;
        HouseRulesData m_tabletopHouseRules;
        HouseRulesData m_networkHouseRules;
    } m_houseRules;

    // The tools' and tests' observers of the two queues.
    struct Observers {
        AnswerObserver m_answerObserver = nullptr;
        void* m_answerObserverContext = nullptr;
        PostObserver m_postObserver = nullptr;
        void* m_postObserverContext = nullptr;
    } m_observers;
};
