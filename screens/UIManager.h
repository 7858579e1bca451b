#pragma once
// The screen manager: the one object that owns every screen of the game. It holds the screen controllers of the
// 39 slots, the bundle of the active UI pack, the fonts of the current language, the shared language and game
// set-up records, and the UI's orientation: the orientations the game permits, the current one, and the
// rotation of the main view controller's view that turns the whole UI with the device (except in table-top
// mode, where the tablet lies flat and the UI never turns).
//
// It is an event queue: the game controller posts UI events to it and it posts its answers to the controller's
// queue. The game controller reaches it only through the screen port (game/controller/IScreenManager.h); the
// screens and widgets reach it through getInstance.
//
// A process-wide singleton made by the root GL view (instantiate) and destroyed with it (destroy). Main thread
// only; nothing is locked.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/PxVector.h"
#include "game/controller/IScreenManager.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/SoundEffects.h"
#include "game/events/UIEventRecords.h"
#include "screens/ScreenProtocols.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/CGGeometry.h"

namespace Kestrin {
class dBundle;
class dString;
}  // namespace Kestrin
namespace pellix {
class PxCamera;
}
class BaseViewController;
class IControllerServices;
class IMainViewController;
class IScreenRootView;
class UIResources;
class UIViewController;

// A font record of the current language, for the labels' glyph path. The drawing layer's font service makes no
// font in this system, so a record carries none.
struct EventParticlesMoneyBetweenPlayers;
struct TutorialFakeTouch;
struct TutorialPointerAnimData;

struct FontData {
    CGFontRef m_pFont = nullptr;
    int32_t m_aReserved[2] = {};
    CGRect m_glyphBox = CGRectMake(0, 0, 0, 0);
};

class UIManager final : public EventHandler, public IScreenManager {
public:
    static constexpr int kViewCount = 39;
    // The scratch buffer of convertToNSString: UTF-8 bytes with the terminator.
    static constexpr size_t kStrBufBytes = 1026;
    // At most this many UTF-16 units of a text are converted.
    static constexpr size_t kStrBufUnits = 512;

    // The screen slots.
    enum Slot : int {
        kSlotSplash = 0,
        kSlotBackground,
        kSlotLanguage,
        kSlotMainMenu,
        kSlotWiFiMenu,
        kSlotBluetoothMenu,
        kSlotLobby,
        kSlotGameSetup,
        kSlotGameSetupTT,
        kSlotDiceRollOff,
        kSlotLoadGame,
        kSlotEnvironment,
        kSlotAuction,
        kSlotInGame,
        kSlotInTabletop,
        kSlotParticles,
        kSlotEventLog,
        kSlotStats,
        kSlotHeatMap,
        kSlotPurchase,
        kSlotManage,
        kSlotBuild,
        kSlotCard,
        kSlotTrade,
        kSlotTradePartners,
        kSlotTradePartnersTT,
        kSlotTradeDeed,
        kSlotPinPad,
        kSlotPassDevice,
        kSlotTutorial,
        kSlotAnimatedText,
        kSlotPause,
        kSlotHouseRules,
        kSlotOptions,
        kSlotHelp,
        kSlotHelpText,
        kSlotDialog,
        kSlotChat,
        kSlotCombatText,
    };

    // Bits of m_uFlags.
    enum Flags : uint32_t {
        FlagPausedInGame = 1,
        FlagSetupPending = 2,
        FlagTipsOn = 8,
        FlagPadToAuction = 16,
        FlagPadToController = 32,
        FlagPadToTrade = 64,
        FlagPauseClosing = 128,
        FlagTabletop = 512,
        FlagConfirmNetworkSetup = 1024,
    };

    // --- the singleton ---
    // Creates the manager (once) with the root GL view and the game controller's queue, and installs its queue
    // as the screen queue of the layers below. Either may be null (tests, tools): then the UI is not attached
    // anywhere, or the answers go nowhere.
    static UIManager* instantiate(IScreenRootView* rootView, EventHandler* gameController);
    // Null before instantiate and after destroy.
    static UIManager* getInstance() { return s_instance; }
    static void destroy();

    // The shared records, for the whole process.
    static GameSetupData* getGameSetupData() { return &m_GameSetupData; }
    static LanguageSelectionData* getLanguageData() { return &m_LanguageData; }

    int handleEvent(uint32_t id, intptr_t param) override;

    // --- the screen table and start-up ---
    // Per slot: the screen controller's class, its main layout and its alternate layout ("" for none).
    struct ViewControllerName {
        const char* className;
        const char* nibName;
        const char* alternateNibName;
    };
    static const ViewControllerName m_aViewControllerNames[kViewCount];
    // An uninitialised controller of a class the table names; null for any other name or a class not linked in.
    static BaseViewController* malloc_ClassFromString(const char* className);
    // Every layout the table names (main and alternate) that no layout registered, one error line each; the
    // Wi-Fi menu's alternate is left out, as it is never built. The count of missing layouts.
    static int checkLayouts();
    // Takes the device orientation, clears the view animations and starts a UI pack chosen at random among the
    // installed ones (none installed: logged, no pack).
    void init();
    // Creates the slot's screen again (releasing the one there) and hands it to the main view controller; a
    // class that is not linked in leaves the slot empty.
    void loadView(int slot);
    // Once a frame, after drawing: the dialog, the floating text, a visible trade screen, the HUD, a visible main
    // menu, the dock's touch delay, the particle layer, then every visible screen's own update.
    void update(float dt);
    // Applies the kind of HUD (other values change nothing), then the dock icons to the HUD when one is set.
    void setHudType(HudType type) override;
    HudType getHudType() const { return m_eHudType; }
    // Money flying between two players' HUD boxes; the request stays the caller's.
    void handleParticlesMoneyBetweenPlayers(EventParticlesMoneyBetweenPlayers* request);
    void updateParticles(double dt);
    // The back key on the main menu: asks whether to leave the game (event kExitApplication leaves).
    void exitToOS();
    void setGamePaused(bool paused);
    // The application regained focus: every special container goes back to live drawing.
    void onApplicationResume();
    // Hides the splash screen (slot 0), when it shows, and drops its views.
    void killSplashScreen();
    // Brings up the first slot of the named screen class (the nth, from 0, for a class with several) as the event
    // rows do: made when the slot has no screen yet (the screens made on first use), its views loaded, then
    // shown. The slot, or -1 for a class the table does not name or one not linked in.
    int showScreen(const char* className, int nth = 0);
    // Takes every visible slot of the named screen class away at once, without its hide animation, and drops its
    // views. The number of slots taken away, or -1 for a class the table does not name.
    int hideScreen(const char* className);

    // --- access ---
    // The controller in the slot; null for an empty slot or one outside 0-38.
    BaseViewController* getScreen(int slot) const;
    // The slot's controller as the interface of its screen class; null for an empty slot or a class without it.
    template <class Protocol>
    Protocol* screenAs(int slot) const {
        return dynamic_cast<Protocol*>(getScreen(slot));
    }
    // The HUD and the trade-partner chooser of the HUD type in force; null without a HUD type or its screen.
    HudProtocol* getHud() const;
    TradePartnersProtocol* getTradePartners() const;
    // The set-up screen in use (slot 7 or 8), or null.
    BaseViewController* getGameSetupController() const { return getScreen(m_iGameSetupSlot); }
    IViewController* getViewController(int slot) override;
    int32_t loadEventLog(const char* block, size_t length) override;
    Kestrin::dBundle* getUIBundle() const { return m_pUIBundle; }
    bool isTabletopMode() const { return (m_uFlags & FlagTabletop) != 0; }
    uint32_t getFlags() const { return m_uFlags; }
    // Sets the event bits as they would be after earlier events (tests and tools).
    void setFlags(uint32_t flags) { m_uFlags = flags; }
    uint32_t getDockIcons() const { return m_uDockIcons; }
    // The controller's services (sounds, pause, options, rule set, string table); null: none.
    void setControllerServices(IControllerServices* services) { m_pControllerServices = services; }
    IControllerServices* getControllerServices() const { return m_pControllerServices; }
    // Plays a sound effect through the controller (always, even in a paused network game).
    void playSound(SFX sound);
    // Copies both fields (null changes nothing).
    static void setLanguageData(const LanguageSelectionData* data);
    // Makes language value 0 to 5 (another: English US) the process's language and loads its string table; the
    // screens and the controller are not told (applyLanguage tells them).
    static void useLanguage(uint32_t value);
    // The record at the index; null outside the table.
    FontData* getFontDataById(unsigned index) const;
    // The record whose font's full name equals the name in its ASCII letters, any case; without a match the
    // second record, or the only one, or null for an empty table.
    FontData* getFontDataByName(const char* name) const;
    unsigned getFontCount() const { return m_nFontCount; }
    // Replaces the font table with that of the language bit (PxUtil::getLanguage's values).
    void setFontTableForLanguage(uint32_t language);
    // Called for each record of a new font table; a record needs nothing loaded beyond its font.
    void loadFontData(unsigned index) { (void)index; }
    // The text as an autoreleased UI string, made through the shared scratch buffer: at most 512 units, and never
    // more whole characters than the buffer holds with its terminator. Null for null. Use or retain the result
    // before the next conversion.
    Kestrin::dString* convertToNSString(const char16_t* text);
    Kestrin::dString* convertToNSString(const void* text) {
        return convertToNSString(static_cast<const char16_t*>(text));
    }
    IMainViewController* getMainViewController() const { return m_pMainViewController; }
    IScreenRootView* getRootView() const { return m_pRootView; }
    UIResources* getUIResources() const { return m_pUIResources; }

    // --- orientation ---
    int32_t getCurrentOrientation() const override { return m_eOrientation; }
    uint32_t getPermittedInterfaceOrientations() const { return m_uPermittedOrientations; }
    static int32_t screenOrientationToUIInterfaceOrientation(int32_t orientation);
    // A permitted orientation: the orientation itself, else the next bits down (0 after 1 becoming 8), four
    // tries; 2 when none is permitted.
    static int32_t getNearestOrientation(int32_t orientation, uint32_t mask);
    // Permits the mask's orientations and turns the UI to the nearest one (the flag has no effect).
    void handleEventSetPermittedOrientations(uint32_t mask, bool flag);
    // Takes the orientation and tells the main view controller (and through it the screens) at once.
    void changeOrientation(int32_t orientation);
    // Resizes and turns the main view and the root view for the nearest permitted orientation and returns it;
    // in table-top mode only returns it.
    int32_t updateRotationAndBounds(int32_t orientation);
    // The point through the camera's view, post-orientation and projection matrices, divided by w.
    static pellix::PxVector3 worldToNDCCoordinates(const pellix::PxVector3& point, const pellix::PxCamera& camera);
    // A fixed point of the screen by its size and orientation (the point is not used).
    void ndcToScreenCoordinates(const pellix::PxVector3& point, float& x, float& y) const;

    // --- the screen port ---
    EventHandler* getEventQueue() override { return this; }
    EventHandler* getGameController() const override { return m_pGameController; }
    void setGameController(EventHandler* controller) override { m_pGameController = controller; }
    GameSetupData* getSetupData() override { return &m_GameSetupData; }
    const LanguageSelectionData* getLanguageSelection() const override { return &m_LanguageData; }
    void setLanguageSelection(const LanguageSelectionData* data) override { setLanguageData(data); }
    void queueDialog(DialogInit& init, unsigned char force) override;
    void retellTexts(const std::vector<RetoldText>& texts) override;
    void queuePassDevice(PassDeviceInit& init) override;
    void queueTutorial(TutorialInit& init) override;
    void closeTutorial(int32_t tutorial) override;
    bool isDialogVisible(DialogKinds kinds) const override;
    bool isWindowScreenVisible() const override;
    bool isTutorialVisible() const override;
    bool isTutorialComing() const override { return hasPendingEvent(ScreenEvents::kShowTutorial); }
    bool isInteractableUIVisible() const override;
    bool isAnyViewAnimating() const override;
    // The dialog screen takes the request, or not while it animates (unless forced). With ownsTexts the request's
    // texts are new[] buffers, freed here once converted.
    bool initDialog(DialogInit& init, bool ownsTexts, bool force);
    // Every dialog asked of the manager (its own questions and its screens' messages) goes to this port instead
    // of the dialog screen, while one is set: a program that shows some screens real and the rest elsewhere
    // answers them all in one place.
    void setDialogPort(IScreenManager* port) { m_pDialogPort = port; }
    bool initPassDevice(PassDeviceInit& init, bool ownsText);
    // The flag says who frees the record's texts: the queued event hands them over, a caller with its own texts keeps
    // them; without it, texts copied for the queue would never be freed.
    bool initTutorial(TutorialInit& init, bool ownsTexts);
    // The screen a tutorial's pages speak of, point at and press on (the trade chooser, trade, auction, build and
    // manage screens' tutorials), -1 for one about the board and the dock. Its pages show only while
    // that screen does: a request for it comes to nothing once the screen has gone, and a page up when it goes
    // closes the tutorial.
    int tutorialScreen(int32_t tutorial) const;
    // Finds the points of the control the record names and hands the record to the tutorial screen; true when the
    // screen took it (it keeps and frees it), false when there is none.
    bool tutorialFindPositionData(TutorialPointerAnimData* data);
    void tutorialFakeTouch(const TutorialFakeTouch& touch);
    void initUI(unsigned long uiPackId) override;
    void loadAllViews() override;
    void finishUIInit() override;

private:
    UIManager(IScreenRootView* rootView, EventHandler* gameController);
    ~UIManager();
    bool isScreenVisible(int slot) const;

    // The words of the event rows, each reported to the screen trace. A slot without a screen is skipped.
    const char* classOf(int slot) const;
    void trace(int slot, const char* word, const std::string& arguments = std::string()) const;
    void load(int slot);
    void unload(int slot);
    void reload(int slot);
    void show(int slot);
    void hide(int slot);
    void setVisible(int slot, bool visible);
    void mark(int slot, bool visible);
    void drop(int slot);
    void unhide(int slot);
    void raise(int slot);
    void bringToFront(int slot);
    void sendToBack(int slot);
    bool hasViews(int slot) const;
    void post(uint32_t id, intptr_t data = 0);
    // Posts a record to the controller (its row in game/events/EventRecords.h).
    template <uint32_t Id>
    void post(typename ControllerEvents::Record<Id>::Pointer record) {
        post(Id, ControllerEvents::word<Id>(record));
    }
    void queue(uint32_t id, intptr_t data = 0);
    void requestDialog(DialogInit& init, bool queued);
    // A row that needs the HUD, the chooser or a screen made only later (slots 4 and 37) while it is missing.
    void missing(uint32_t id, const char* what) const;
    // For a row that needs the HUD: true when it is there, else the row is consumed with a log line.
    bool hudThere(const HudProtocol* hud, uint32_t id) const;
    void applyLanguage();
    void setupScreenPlayers(const GameSetupData& from);
    // Frees a record the manager consumes, with what it owns (the row of its event).
    static void freeRecord(uint32_t id, intptr_t data);
    // The answer to an event, from the group that answers its id; the dispatch (handleEvent) frees its record after.
    int answerEvent(uint32_t id, intptr_t data);
    // Said by an answer whose record a screen keeps, or that waits for the card: the dispatch leaves it.
    void keepRecord() { m_recordKept = true; }
    // The answers to the events of one screen or group of screens each; handled turns false on an id that is
    // none of the group's.
    int handleEventStartUp(uint32_t id, intptr_t data, bool& handled);
    int handleEventRequests(uint32_t id, intptr_t data, bool& handled);
    int handleEventNewGame(uint32_t id, intptr_t data, bool& handled);
    int handleEventLobby(uint32_t id, intptr_t data, bool& handled);
    int handleEventSetupFlow(uint32_t id, intptr_t data, bool& handled);
    int handleEventOptions(uint32_t id, intptr_t data, bool& handled);
    int handleEventStats(uint32_t id, intptr_t data, bool& handled);
    int handleEventMoneyPad(uint32_t id, intptr_t data, bool& handled);
    int handleEventHud(uint32_t id, intptr_t data, bool& handled);
    int handleEventLogAndCards(uint32_t id, intptr_t data, bool& handled);
    int handleEventChatAndEffects(uint32_t id, intptr_t data, bool& handled);
    int handleEventAuction(uint32_t id, intptr_t data, bool& handled);
    int handleEventTrade(uint32_t id, intptr_t data, bool& handled);
    int handleEventManage(uint32_t id, intptr_t data, bool& handled);

    static UIManager* s_instance;
    static LanguageSelectionData m_LanguageData;
    static GameSetupData m_GameSetupData;

    IMainViewController* m_pMainViewController = nullptr;  // one reference, on its controller()
    uint32_t m_uFlags = 0;
    bool m_bCardShown = false;          // from a card's show until its close has been passed to the game once
    bool m_bTextsAsideForCard = false;  // the announcements hidden for the card on screen
    // What waits for the card on the screen to close, in the order it came: the money fly-ins, the coins and the
    // roll prompt's request (each event's id and record), which would be drawn over the card's text.
    std::vector<std::pair<uint32_t, intptr_t>> m_afterCard;
    // Keeps the event for the card's close when a card shows (its record kept with it).
    bool deferredForTheCard(uint32_t id, intptr_t data);
    // Drops what waits for the card with that id (0: all of it), with its records.
    void dropWaiting(uint32_t id);
    bool m_recordKept = false;  // the answer in progress keeps its record
    bool cardOnScreen() const;
    IScreenRootView* m_pRootView = nullptr;
    Kestrin::dBundle* m_pUIBundle = nullptr;
    EventHandler* m_pGameController = nullptr;
    FontData* m_pFontData = nullptr;
    unsigned m_nFontCount = 0;
    BaseViewController* m_apViewControllers[kViewCount] = {};
    UIResources* m_pUIResources = nullptr;  // released at destruction
    uint32_t m_uPermittedOrientations = 255;
    int32_t m_eOrientation = 0;
    uint32_t m_uDockIcons = 0;
    HudType m_eHudType = HudNone;
    int m_iGameSetupSlot = -1;
    IControllerServices* m_pControllerServices = nullptr;
    IScreenManager* m_pDialogPort = nullptr;
    HeatMapData* m_pClosedHeatMap = nullptr;
    const DialogInit* m_pDialogAnswered = nullptr;  // a waiting request whose not-shown answer was posted  // the last
                                                    // closed heat map's record: its answer points into it
    char m_UIStrBuf[kStrBufBytes] = {};
};
