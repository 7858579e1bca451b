#pragma once
// The recording double of the screen classes of the screen manager's table, for the tests of the manager and for
// the programs and tests that link only some of the screens. One class answers as any of them: registered under
// each class name that has no class in the program (registerMissing), it builds a small layout of its own (a
// panel titled with the class name; the splash screen's is a loading bar, the background's a full-screen fill)
// and implements every screen interface of screens/ScreenProtocols.h by reporting the call to the screen trace
// ("<slot> <Class>.<operation> <arguments>") and doing the least that keeps the game going: records it is given
// to keep are freed, getters answer what the test set (positions from the slot and the index by default). The
// splash screen's double ends itself (event 10001) when loading reaches its last stage, as the splash does.
//
// A screen's own class, when linked in, keeps its name: registerMissing leaves names that have a class.
//
// Main thread only.

#include <cstdint>
#include <string>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class RecordingScreen final : public BaseViewController,
                              public SplashScreenProtocol,
                              public LanguageSelectionProtocol,
                              public MusicPopupProtocol,
                              public MainMenuProtocol,
                              public WiFiMenuProtocol,
                              public BluetoothMenuProtocol,
                              public LobbyProtocol,
                              public GameSetupProtocol,
                              public DiceRollOffProtocol,
                              public EnvironmentSelectProtocol,
                              public HouseRulesProtocol,
                              public LoadGameProtocol,
                              public OptionsProtocol,
                              public HelpAndAboutProtocol,
                              public HelpAboutTextControllerProtocol,
                              public StatsProtocol,
                              public HudProtocol,
                              public InTabletopProtocol,
                              public ParticleEffectLayerProtocol,
                              public EventLogProtocol,
                              public HeatMapProtocol,
                              public PurchaseProtocol,
                              public ManageProtocol,
                              public BuildProtocol,
                              public CardViewControllerProtocol,
                              public PinPadProtocol,
                              public PassDeviceProtocol,
                              public TutorialProtocol,
                              public AnimatedTextDisplayProtocol,
                              public PauseProtocol,
                              public DialogProtocol,
                              public ChatProtocol,
                              public CombatTextProtocol,
                              public AuctionProtocol,
                              public TradeProtocol,
                              public TradeDeedProtocol,
                              public TradePartnersProtocol {
    D_DECLARE_CLASS(RecordingScreen, BaseViewController)

public:
    // Registers a class record (and its two layouts) for every class name of the screen table that has no class,
    // so that the screen manager makes the double for it; the local-network menu's landscape layout, which no
    // layout provides, stays unregistered. Once per process is enough; later calls add nothing.
    static void registerMissing();
    // The class names registerMissing covered, so far.
    static std::string coveredNames();
    // A record of the double for the slot's class name even where a class has the name, for the tests; the record it
    // replaced (null for none) is returned, and goes back with restoreRecord.
    static const Kestrin::dClass* recordingFor(int slot);
    static void restoreRecord(const Kestrin::dClass* record);

    RecordingScreen() = default;

    using BaseViewController::init;
    void dealloc() override;
    void postLoad() override;
    const char* className() const { return m_className; }

    // --- what the tests set ---
    bool m_animatingOverride = false;  // answers isAnimating with true while set
    int32_t m_value = 0;               // getValue, getConnectionType, getSelectedPlayer, getGameID, nextPlayer...
    int32_t m_hudType = 1;
    int32_t m_tutorial = -1;                           // the tutorial init took last
    bool m_flag = false;                               // isDockVisible, doesRoomExistForClient, isMortgageButtonHidden
    bool m_addHidden[3] = {}, m_removeHidden[3] = {};  // the build screen's house buttons
    bool m_buildUIShown = false;                       // the build screen's window, as showBuildUI left it
    CGRect m_rect = CGRectMake(0, 0, 0, 0);            // getPropertyContainerRect, getPlayerBoxPositionForPlayer
    bool m_hasEmitter = true, m_hasAttractor = true;

    // The point the position getters answer: (slot, code), code numbering the getter and its index.
    CGPoint at(int code) const { return CGPointMake(float(m_type), float(code)); }

    bool isAnimating() const override { return m_animatingOverride || BaseViewController::isAnimating(); }

    // --- the screens' operations ---
    void setVisible(bool visible) override;
    void setLoadStageCount(int32_t count) override;
    void setLoadStage(int32_t stage) override;
    void setupScreenFromLanguageData() override;
    void backgrounded(bool background) override;
    void update(float dt) override;
    void setAutosaveNormalAvailable(int32_t a, int32_t b) override;
    void setAutosaveTabletopAvailable(int32_t a, int32_t b) override;
    void setAutosaveTeacherAvailable(int32_t a, int32_t b) override;
    void setWiFiMenuData(const WiFiMenuState& state) override;
    void setBluetoothMenuData(bool available) override;
    void initLobby(int32_t kind) override;
    int32_t getConnectionType() override;
    Kestrin::dString* getSelectedHostInfo() override;
    void refreshDataFromTCP(const LobbyData_WiFi& hosts) override;
    void refreshDataFromBluetooth(const LobbyData_Bluetooth& change) override;
    void setupScreenFromGameSetupData(bool fromNetwork) override;
    void clientJoinAttempt(const GameSetupClientJoin& join) override;
    void clientTokenChange(uint32_t clientId) override;
    void clientDropped(uint32_t clientId) override;
    void clientBooted(uint32_t clientId) override;
    void clientReadiness(const GameSetupClientReadiness& readiness) override;
    bool doesRoomExistForClient(uint32_t clientId) override;
    void readyAsClient() override;
    void checkSendSyncData() override;
    void hide() override;
    void setupScreenFromGameSetupData(const CGAffineTransform* boardTransform) override;
    void show() override;
    void setupScreenFromGameSetupData() override;
    void hideOnly() override;
    void setInitialRules(const HouseRulesData* rules) override;
    void enableControls(bool enable) override;
    void showTimer(bool show) override;
    void setStrings(const uint32_t* stringIds) override;
    void getHouseRules(HouseRulesTransmitData& out) override;
    void updateClientHouseRules(const HouseRulesPacketData& rules) override;
    void resetRules() override;
    void processEventShowGameLoad(SaveGameSlotData* slots) override;
    void processEventRefreshSlots(SaveGameSlotData* slots) override;
    void loadUserSelected() override;
    void loadWireless() override;
    void setOptionData(const OptionsData* options) override;
    void setLanguageOptionDisable(bool disable) override;
    void showDYK(bool show) override;
    void setHelpStrings(const uint32_t* stringIds) override;
    void refresh() override;
    void handleEventHelpAboutTextShow(EventHelpAboutTextShow* request) override;
    void setStatData(const StatData* stats, uint32_t ruleSet) override;
    intptr_t getGameID() override;
    void update() override;
    void processEventSetPlayers(EventSetPlayers* players) override;
    void processEventSetPlayerMoney(EventSetPlayerMoney* money) override;
    void setCurrentPlayer(int32_t current, int32_t next) override;
    void setPlayer(int32_t player, bool eliminated) override;
    void setPlayerTradeIcon(int32_t player, bool shown) override;
    void setPlayerJailIcon(int32_t player, bool shown) override;
    void showPlayerShelf(bool show) override;
    void processEventSetDockIcons(uint32_t mask) override;
    CGPoint getPlayerBoxPosition(int32_t player) override;
    int32_t getHudType() override;
    void processEventShowRollButton(EventHudShowRollButton* request) override;
    void processEventHideRollButton() override;
    void processEventSetRollButtonPosition(EventHudSetRollButtonPosition* request) override;
    void processEventShowDock(bool show) override;
    void showManageTip() override;
    void hideManageTip() override;
    void showEndTurnTimerNotification(bool show) override;
    void showFFView(bool show) override;
    void setDockIconAnimating(int32_t icon, bool animating) override;
    bool isDockVisible() override;
    CGPoint getDockButtonPositionOnScreen(int32_t button) override;
    CGPoint getRollPosition() override;
    void fakeTouchDockButton(int32_t button, bool pressed) override;
    void setPulsePlayer(int32_t player, bool pulse) override;
    CGRect getPlayerBoxPositionForPlayer(int32_t player) override;
    void hideActivePlayerForTradePartnerSelect(bool hide) override;
    void setEffect(int32_t effect) override;
    void stopEffect() override;
    void updateParticles(double dt) override;
    bool hasEmitter0() override;
    bool hasAttractor0() override;
    void setEmitter0Position(float x, float y) override;
    void setAttractor0Position(float x, float y) override;
    void addEvent(Kestrin::dString* text, int32_t cardId) override;
    void clearEvents() override;
    int32_t loadFromBuffer(const uint8_t* block, size_t length) override;
    HeatMapData* getHeatMapData() override { return m_heatMapData; }
    void setHeatMapData(HeatMapData* data) override;
    void init(const PurchaseInit& request) override;
    void initText() override;
    CGPoint getPurchaseButtonPosition() override;
    CGPoint getPassButtonPosition() override;
    void fakeTouchPurchaseButton(bool pressed) override;
    void fakeTouchPassButton(bool pressed) override;
    void init(const ManageInit& request) override;
    void setMortgaged(bool mortgaged) override;
    CGPoint getMortgageButtonPosition() override;
    bool isMortgageButtonHidden() override;
    void fakeTouchMortgageButton(bool pressed) override;
    void setInitData(const BuildInit& request) override;
    void updateBuildInfo(const HouseInfo& info) override;
    void showBuildUI(bool show, bool animate) override;
    bool isBuildUIShown() override { return m_buildUIShown; }
    void showInsightUI(bool show, bool animate) override;
    void enableImprovementsButtons(bool enable) override;
    void updateButtonPos() override;
    void followCamera() override {}
    int32_t nextPlayer(int32_t index) override;
    CGPoint getPlayerImagePosition(int32_t player) override;
    CGPoint getPlayerLabelPosition(int32_t player) override;
    CGPoint getAddHouseButtonPosition(int32_t index) override;
    CGPoint getRemoveHouseButtonPosition(int32_t index) override;
    bool isAddHouseButtonHidden(int32_t index) override;
    bool isRemoveHouseButtonHidden(int32_t index) override;
    CGPoint getClearButtonPosition() override;
    CGPoint getAcceptButtonPosition() override;
    void fakeTouchClearButton(bool pressed) override;
    void fakeTouchAcceptButton(bool pressed) override;
    void processEventSetCardImages(const CardImageInit& images) override;
    void setCardTitle(Kestrin::dString* deckTitle, Kestrin::dString* cardText, int32_t image) override;
    void setValue(int32_t value) override;
    int32_t getValue() override;
    CGPoint getNumberButtonPosition(int32_t digit) override;
    void init(const PassDeviceInit& request, Kestrin::dString* text) override;
    void init(const TutorialInit& request, const ScreenRequestTexts& texts) override;
    void orientationChange() override;
    void passPointerData(TutorialPointerAnimData* data) override;
    // The tutorial last taken, while the double is visible.
    int32_t shownTutorial() const override { return isVisible() ? m_tutorial : -1; }
    void setText(Kestrin::dString* text) override;
    void setNegativeText(Kestrin::dString* text) override;
    void setFireText(Kestrin::dString* text) override;
    void startAnimations() override;
    void startNegativeAnimations() override;
    void startFireAnimations() override;
    void showSaveAndExit(bool show) override;
    void acceptInput() override;
    void init(const DialogInit& request, const ScreenRequestTexts& texts) override;
    void init(const ChatInit& players) override;
    void reinit(const uint8_t* players) override;
    void reinitPlayers(const uint8_t* players) override;
    void rebuildLog() override;
    void addToLog(const char16_t* text, int16_t destination, int16_t sender) override;
    void updateView(bool animated, float duration, int32_t curve) override;
    void processEventShowCombatText(Kestrin::dString* text) override;
    void setAuctionData(const AuctionInit& request) override;
    void refresh(const AuctionUIStateData& state) override;
    void inBankruptAuction() override;
    CGPoint getBidButtonPosition() override;
    CGPoint getForfeitButtonPosition() override;
    void fakeTouchBidButton(bool pressed) override;
    void fakeTouchForfeitButton(bool pressed) override;
    void setTradeData(const TradeData& offer) override;
    void refresh(const TradeData& offer) override;
    TradeData* getTradeData() override { return m_tradeData; }
    void cashEntered(int32_t amount) override;
    CGRect getPropertyContainerRect() override;
    CGPoint getMoneyButtonPosition(int32_t index) override;
    CGPoint getHumanMoneyButtonPosition(bool give) override;
    int32_t nextPropertyMarker(int32_t index) override;
    CGPoint getPropertyMarkerPosition(int32_t index) override;
    CGPoint getPropertyButtonPosition(int32_t index) override;
    CGPoint getRevertButtonPosition() override;
    CGPoint getCancelButtonPosition() override;
    void fakeTouchRevertButton(bool pressed) override;
    void fakeTouchCancelButton(bool pressed) override;
    void setProperty(const char* deedImage, int32_t price, uint8_t mortgaged, int8_t houses,
                     int8_t housesPerHotel) override;
    void setTradePartnersData(const TradePartnersData& partners) override;
    int32_t getSelectedPlayer() override;
    CGPoint getPlayerButtonPositions(int32_t player) override;
    CGPoint getStartButtonPosition() override;
    void fakeTouchStartButton(bool pressed) override;

    // Made by the class records of registerMissing; the name is one of the table's.
    static Kestrin::dObject* create(const char* className);

protected:
    ~RecordingScreen() override = default;

private:
    void record(const char* operation, const std::string& arguments = std::string()) const;
    void record(const char* operation, int64_t a) const;
    void record(const char* operation, int64_t a, int64_t b) const;
    void showLoadStage();

    const char* m_className = "RecordingScreen";
    int32_t m_loadStageCount = 0;
    int32_t m_loadStage = 0;
    bool m_splashEnded = false;
    HeatMapData* m_heatMapData = nullptr;                     // not owned
    TradeData* m_tradeData = nullptr;                         // owned
    TutorialPointerAnimData* m_pointer = nullptr;             // owned
    EventHelpAboutTextShow* m_helpText = nullptr;             // owned
    SaveGameSlotData* m_slots = nullptr;                      // owned
    EventSetPlayers* m_players = nullptr;                     // owned
    EventSetPlayerMoney* m_money = nullptr;                   // owned
    EventHudShowRollButton* m_rollButton = nullptr;           // owned
    EventHudSetRollButtonPosition* m_rollPosition = nullptr;  // owned
};
