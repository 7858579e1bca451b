#pragma once
// The screen manager that draws nothing (the simulator's, the tests' and, until the screens draw, the game's): a
// process-wide event handler whose queue receives everything the game logic wants shown. It has no screens. It keeps
// what a screen would show (the dialogs with their queue, the pass-device balloon, a tutorial, the buy prompt, the
// drawn card, the dock buttons, the auction screen and its keypad, the trade-partner chooser, the trade screen's offer,
// the manage window) until it is answered, frees the records it is sent, and answers the controller as if every screen
// opened and closed at once: a dock update is acknowledged (kEventDockIconsApplied), the property card that it closed
// (kEventManageShown), the build screen that a bank line has shown (kEventManageQuestionClosed), a hidden trade screen
// reports back (kEventTradeClosed), a hidden card continues the turn (kEventCardClosed), and a pressed dialog button
// posts its immediate and its after-close event. Given the controller's services, the trade screen pauses the game from
// its show to its hide, as the drawn one does. A headless player or a test presses the buttons through the answering
// interface below, each as the drawn screen's button posts, and names each button by its row there
// (game/events/ScreenButtons.h: the one list of the buttons). It frees what it consumes as
// the drawn manager does, from the table of event records (game/events/EventRecords.h).
//
// Main thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "game/controller/ControllerRecords.h"
#include "game/controller/IScreenManager.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenButtons.h"
#include "game/events/UIEventRecords.h"
#include "game/events/UIEvents.h"
#include "screens/headless/HeadlessViewController.h"

class IContentManager;
class IControllerServices;

class HeadlessScreenManager final : public EventHandler, public IScreenManager {
public:
    // Creates the manager when there is none; its answers go to the game controller's queue (null: nowhere).
    // It then installs its queue as the screen queue of the layers below (ScreenQueue).
    static HeadlessScreenManager* instantiate(void* rootView, EventHandler* gameController);
    // The manager; created without a controller on first use.
    static HeadlessScreenManager* getInstance() { return s_instance ? s_instance : instantiate(nullptr, nullptr); }
    static void destroy();
    // Destroys the manager and puts the shared set-up and language records back to their defaults, as in a new
    // process. For tests.
    static void resetForTests();

    // Consumes every event; frees the parameter records it knows.
    int handleEvent(uint32_t id, intptr_t param) override;
    // Counts the auto-close time of the shown dialog down.
    void update(float dt);

    EventHandler* getEventQueue() override { return this; }
    EventHandler* getGameController() const override { return m_pGameController; }
    void setGameController(EventHandler* controller) override { m_pGameController = controller; }
    // The controller's pause flag as the real screens reach it: the trade screen pauses the game while it shows,
    // as the drawn one does (the controller still takes its events, its turn waits). Borrowed; null: the trade
    // screen pauses nothing.
    void setControllerServices(IControllerServices* services) { m_services = services; }
    // The catalogue whose active UI pack initUI sets; null: initUI changes nothing there.
    void setContentManager(IContentManager* content) { m_content = content; }

    // The shared game set-up record and the language record.
    static GameSetupData* getGameSetupData() { return &m_GameSetupData; }
    static LanguageSelectionData* getLanguageData() { return &m_LanguageData; }
    // Copies the given record into the manager's (null changes nothing).
    static void setLanguageData(const LanguageSelectionData* data);
    GameSetupData* getSetupData() override { return &m_GameSetupData; }
    const LanguageSelectionData* getLanguageSelection() const override { return &m_LanguageData; }
    void setLanguageSelection(const LanguageSelectionData* data) override { setLanguageData(data); }

    // --- requests of the controller, copied with their texts ---
    // Shows the dialog, or queues it behind the one showing. A busy dialog (kind 2) posts its slot 4 once, when
    // it shows. The dialog screen never animates here, so force changes nothing.
    void queueDialog(DialogInit& init, unsigned char force) override;
    // The dialogs' and the pass-device balloon's texts that read `before` read `after`, as the screens' do; every
    // change is kept.
    void retellTexts(const std::vector<RetoldText>& texts) override;
    const std::vector<RetoldText>& retoldTexts() const { return m_retold; }
    void queuePassDevice(PassDeviceInit& init) override;
    // Posts the copy to the manager's own queue as event kShowTutorial, which shows it.
    void queueTutorial(TutorialInit& init) override;
    // A run's later tutorials are not followed here: only the one it began with closes.
    void closeTutorial(int32_t tutorial) override {
        if (m_tutorial && m_tutorial->m_iTutorial == tutorial) dismissTutorial();
    }

    // --- what shows ---
    // A modal overlay: a dialog, the pass-device balloon or, with includePurchase, the buy prompt.
    bool isDialogVisible(DialogKinds kinds) const override;
    // A full-window screen: trade or auction.
    bool isWindowScreenVisible() const override { return m_tradeShown || m_auctionShown; }
    bool isTutorialVisible() const override { return m_tutorial != nullptr; }
    bool isTutorialComing() const override { return hasPendingEvent(ScreenEvents::kShowTutorial); }
    bool isInteractableUIVisible() const override { return true; }
    bool isAnyViewAnimating() const override { return false; }  // nothing animates here
    // The view controller of a screen slot, or null for a slot this manager does not keep. The dialog screen
    // (slot 36) shows while a dialog does; the pause screen (slot 31) from kPause to kResume.
    HeadlessViewController* getViewController(int slot) override;
    // The double keeps no event log lines; it keeps the last block a loaded game handed on, as it came.
    int32_t loadEventLog(const char* block, size_t length) override {
        m_loadedEventLog.assign(block, length);
        return int32_t(length);
    }
    const std::string& loadedEventLog() const { return m_loadedEventLog; }
    void setHudType(HudType type) override { m_hudType = type; }
    // The headless screens keep the natural portrait orientation unless a test turns them.
    int32_t getCurrentOrientation() const override { return m_orientation; }
    void setCurrentOrientation(int32_t orientation) { m_orientation = orientation; }
    HudType getHudType() const { return m_hudType; }

    // --- the answering interface ---
    // The dialog showing (texts are the manager's copies), or null; dialogs waiting behind it.
    const DialogInit* getShownDialog() const;
    size_t queuedDialogs() const { return m_dialogs.empty() ? 0 : m_dialogs.size() - 1; }
    // Presses a button of the shown dialog (DialogButtons): its immediate event, then its after-close event, go to
    // the dialog's handler; the next queued dialog shows. False when no dialog shows or its kind has no such button.
    bool pressDialogButton(DialogButtons::Button button);
    const PassDeviceInit* getShownPassDevice() const;
    // The balloon goes; it posts its event. False when none shows.
    bool dismissPassDevice();
    const TutorialInit* getShownTutorial() const { return m_tutorial.get(); }
    // The tutorial closes; it posts its event when it has a handler and an event. False when none shows.
    bool dismissTutorial();
    // The buy prompt, shown from event kPurchaseShow until the controller closes it (kPurchaseClose), or null.
    const PurchaseInit* getShownPurchasePrompt() const { return m_purchaseShown ? &m_purchase : nullptr; }
    // Presses the button (PurchaseButtons): buy and pass go to the controller, manage and trade hide the prompt on
    // their way to it; false without a prompt.
    bool pressPurchaseButton(PurchaseButtons::Button button);
    // The dock mask of the last update (event kSetDockIcons): bit k enables button k.
    uint32_t getDockIcons() const { return m_uDockIcons; }
    // Presses an enabled dock button as the drawn dock does (DockButtons: the end-turn button with its value 1);
    // false when the button is not enabled.
    bool pressDockButton(int button);
    // The auction screen's buttons (AuctionButtons): pass, withdraw and bid, each a question or the money
    // keypad the controller answers with; false when the auction screen does not show.
    bool pressAuctionButton(AuctionButtons::Button button);
    bool isAuctionShown() const { return m_auctionShown; }
    // The money keypad (opened by kAuctionKeypad) takes an amount: it closes and posts kEventAuctionBid with it. False
    // when it does not show.
    bool enterAmount(int32_t amount);
    // The manage window of one square (kManageInit), shown until it is closed, or null.
    const ManageInit* getShownManageWindow() const { return m_manageWindowShown ? &m_manageWindow : nullptr; }
    // The window's mortgage button (kEventMortgageToggle: the controller asks to mortgage or pay off the square); false
    // when it does not show or the square is not the manager's to change.
    bool pressMortgageButton();
    // The window closes and the controller hears kEventManageShown, then kEventManageTutorial; false when it does not
    // show.
    bool closeManageWindow();
    // The trade-partner chooser, shown from kTradePartners until a partner is chosen or the chooser is left, or null.
    const TradePartnersData* getShownTradePartners() const {
        return m_tradePartners.isVisible() ? &m_tradePartnersRecord : nullptr;
    }
    // Chooses entry k (0 to 2) of the chooser: it closes and posts kEventTradePartnerChosen with that player's token.
    // False when the chooser does not show or the entry is empty.
    bool chooseTradePartner(int entry);
    // The chooser's back button: it closes and the controller hears kEventTradeAbandon (the trade is abandoned). The
    // table-top chooser has none: there the dock's back is pressed (false when the dock does not offer it).
    bool leaveTradePartners();
    // The trade screen's offer as it shows (opened by kTradeShow, refreshed by kTradeRefresh), or null.
    const TradeData* getShownTrade() const { return m_tradeShown ? &m_trade : nullptr; }
    // Changes the shown offer towards offer as a person does on the trade screen, one control at a time: the
    // cash (the side's cash box, kEventTradeTutorialFirst or kEventTradeTutorialSecond, then the amount on the keypad;
    // the screen holds one side's cash only, so the other side's goes), then the get-out-of-jail cards' and the
    // squares' check boxes (the two traders' squares only). Each change enables revert and, on an offer received (mode
    // 2), says so (kEventTradeModified); accept is enabled while anything is offered. An amount above the side's money
    // is refused with a message and the offer kept. False when the trade screen does not show or is locked (mode 1).
    bool changeTrade(const TradeData& offer);
    // The trade screen's buttons (TradeButtons). Accept proposes the offer (kEventTradePropose) while composing or once
    // it was changed, else asks to accept it as it came (answered kEventTradeAccepted); it does nothing while disabled
    // (an offer of nothing, and while composing until something is offered). Revert is off until the offer was changed,
    // and every button while the offer is locked (mode 1). Cancel asks to withdraw the offer while composing
    // (kEventTradeRejectSent, then the screen closes) or else to decline it (kEventTradeRejected); revert asks to take
    // the rules' offer back (kEventTradeRevert).
    bool pressTradeButton(TradeButtons::Button button);
    // Presses a button of the pause screen (PauseButtons): resume closes the screen and the controller hears
    // kEventResume; save-and-exit (kEventSaveAndQuitRequest) and abandon (kEventQuitRequest) go to the controller.
    // False when the screen does not show.
    bool pressPauseButton(PauseButtons::Button button);
    // The dice statistics screen showing since kShowHeatMap, or null; it closes when its close event comes back.
    const HeatMapData* getShownHeatMap() const { return m_heatMap.get(); }
    bool isCardShown() const { return m_cardShown; }
    // A tap on the drawn card: it goes and the turn goes on (kEventCardClosed), as the card view's tap does. False
    // when no card shows.
    bool dismissCard();
    bool isRollButtonShown() const { return m_rollButtonShown; }

    // Sees every event as it is handled, before its record is freed (tests and tools); null removes it.
    using EventObserver = void (*)(void* context, uint32_t id, intptr_t param);
    void setEventObserver(EventObserver observer, void* context) {
        m_observer = observer;
        m_observerContext = context;
    }

    // --- the front end ---
    // Makes the UI pack the active one; the views have nothing to load here.
    void initUI(unsigned long uiPackId) override;
    void loadAllViews() override {}
    void finishUIInit() override {}
    // The load screen, shown from event kLoadGameShow (its slots refreshed by kLoadGameRefresh) until a game is taken
    // (kGameLoaded) or the screen is left; null while it does not show.
    const SaveGameSlotData* getShownLoadScreen() const { return m_loadScreen.get(); }
    // Presses the button of slot k of the list: the controller hears kEventLoadSlot. False without the screen or slot.
    bool pressLoadSlot(int k);
    // The load screen's back button: it hides and the controller hears kEventLoadGameClosed.
    bool pressLoadBack();

    // Drops every queued event, freeing the records it knows, and everything shown (tests and shutdown).
    void discardEvents();
    void hideAll();

private:
    struct ShownDialog;
    struct ShownPassDevice;

    HeadlessScreenManager() = default;
    ~HeadlessScreenManager();
    void postToController(uint32_t id, intptr_t param);
    void setTradePause(bool paused);
    void post(EventHandler* handler, int32_t event, intptr_t param);
    // A button's press (its row's value, or param when given).
    void press(const ButtonPress& button, intptr_t param = 0);
    void tradeQuestion(const TradeButtons::Question& question);
    void manageWindowClosed();
    void dialogShown();
    void syncDialogScreen() { m_dialogScreen.setVisible(!m_dialogs.empty()); }
    static void freeRecord(uint32_t id, intptr_t param);
    // The answers to the events of a group of screens each; true when the screen keeps the event's record.
    bool answerGameScreens(uint32_t id, intptr_t param);
    bool answerOtherScreens(uint32_t id, intptr_t param);

    static HeadlessScreenManager* s_instance;
    static LanguageSelectionData m_LanguageData;
    static GameSetupData m_GameSetupData;

    EventHandler* m_pGameController = nullptr;
    IContentManager* m_content = nullptr;
    IControllerServices* m_services = nullptr;
    EventObserver m_observer = nullptr;
    void* m_observerContext = nullptr;
    int32_t m_orientation = 2;
    HudType m_hudType = HudNormal;
    uint32_t m_uDockIcons = 0;
    std::deque<std::unique_ptr<ShownDialog>> m_dialogs;  // the front one shows
    std::vector<RetoldText> m_retold;
    std::unique_ptr<ShownPassDevice> m_passDevice;
    std::unique_ptr<TutorialInit> m_tutorial;
    PurchaseInit m_purchase;
    bool m_purchaseShown = false;
    bool m_cardShown = false;
    bool m_tradeShown = false;
    bool m_tradeGoing = false;  // hidden in this frame: a second hide before the next update is no hide
    ManageInit m_manageWindow;
    bool m_manageWindowShown = false;
    TradeData m_trade;
    bool m_tradeChanged = false;        // the revert button is enabled
    bool m_tradeAcceptEnabled = false;  // the accept button is
    TradePartnersData m_tradePartnersRecord;
    int m_chosenPartner = 0;
    bool m_auctionShown = false;
    bool m_rollButtonShown = false;
    std::unique_ptr<HeatMapData> m_heatMap;
    std::unique_ptr<SaveGameSlotData> m_loadScreen;
    [[maybe_unused]] int8_t m_loadSaveType = 0;
    std::string m_loadedEventLog;
    HeadlessViewController m_eventLog, m_buildScreen, m_tradePartners, m_moneyKeypad, m_pauseScreen, m_dialogScreen;
};
