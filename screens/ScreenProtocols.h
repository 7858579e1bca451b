#pragma once
// What the screen manager asks of each screen beyond the screen base: one interface per screen class of the
// table, named after it. A screen class implements its interface besides deriving from BaseViewController; the
// manager finds it on the controller of a slot with screenAs<P>(slot) and answers "not there" (null) for an
// empty slot or a class that does not implement it. The HUD interface and the trade-partner chooser's are the
// interfaces two screens share (the normal and the table-top one).
//
// Records handed to an operation stay the caller's unless the operation says it keeps them. Positions are in
// screen points. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "uikit/foundation/CGGeometry.h"

namespace Kestrin {
class dString;
}
class EventHandler;
class UIViewController;
struct CGAffineTransform;
struct AuctionInit;
struct AuctionUIStateData;
struct BuildInit;
struct CardImageInit;
struct ChatFromPacket;
struct ChatInit;
struct DialogInit;
struct EventHelpAboutTextShow;
struct EventHudSetRollButtonPosition;
struct EventHudShowRollButton;
struct EventSetPlayerMoney;
struct EventSetPlayers;
struct GameSetupAvailabilityCheck;
struct GameSetupClientJoin;
struct GameSetupClientReadiness;
struct HeatMapData;
struct HouseInfo;
struct HouseRulesData;
struct HouseRulesPacketData;
struct HouseRulesTransmitData;
struct LobbyData_Bluetooth;
struct LobbyData_WiFi;
struct ManageInit;
struct OptionsData;
struct PassDeviceInit;
struct PurchaseInit;
struct SaveGameSlotData;
struct StatData;
struct TradeData;
struct TradePartnersData;
struct TutorialInit;
struct TutorialPointerAnimData;
struct WiFiMenuState;

// The texts of a dialog or tutorial request as UI strings, made by the screen manager while the screen takes the
// request. Autoreleased: a screen that keeps one retains it.
struct ScreenRequestTexts {
    Kestrin::dString* title = nullptr;  // the tutorial's first argument
    Kestrin::dString* body = nullptr;   // the tutorial's second argument
    Kestrin::dString* positive = nullptr;
    Kestrin::dString* ok = nullptr;
    Kestrin::dString* negative = nullptr;
};

#define QV_SCREEN_PROTOCOL(Name) \
public:                          \
    virtual ~Name() = default;

// --- the front end ---

class SplashScreenProtocol {
    QV_SCREEN_PROTOCOL(SplashScreenProtocol)
    virtual void setVisible(bool visible) = 0;
    virtual void setLoadStageCount(int32_t count) = 0;
    virtual void setLoadStage(int32_t stage) = 0;
};

class LanguageSelectionProtocol {
    QV_SCREEN_PROTOCOL(LanguageSelectionProtocol)
    // Fills the screen from the manager's language record.
    virtual void setupScreenFromLanguageData() = 0;
};

class MusicPopupProtocol {
    QV_SCREEN_PROTOCOL(MusicPopupProtocol)
    // The application went to the background (true) or came back.
    virtual void backgrounded(bool background) = 0;
};

class MainMenuProtocol {
    QV_SCREEN_PROTOCOL(MainMenuProtocol)
    virtual void setVisible(bool visible) = 0;
    virtual void update(float dt) = 0;
    virtual void setAutosaveNormalAvailable(int32_t resumable, int32_t savesPresent) = 0;
    virtual void setAutosaveTabletopAvailable(int32_t resumable, int32_t savesPresent) = 0;
    virtual void setAutosaveTeacherAvailable(int32_t resumable, int32_t savesPresent) = 0;
};

class WiFiMenuProtocol {
    QV_SCREEN_PROTOCOL(WiFiMenuProtocol)
    virtual void setWiFiMenuData(const WiFiMenuState& state) = 0;
};

class BluetoothMenuProtocol {
    QV_SCREEN_PROTOCOL(BluetoothMenuProtocol)
    virtual void setBluetoothMenuData(bool available) = 0;
};

class LobbyProtocol {
    QV_SCREEN_PROTOCOL(LobbyProtocol)
    virtual void initLobby(int32_t connectionKind) = 0;
    virtual int32_t getConnectionType() = 0;
    // The chosen Bluetooth host's id, the lobby's own (the controller reads it); null on the local network.
    virtual Kestrin::dString* getSelectedHostInfo() = 0;
    virtual void refreshDataFromTCP(const LobbyData_WiFi& hosts) = 0;
    virtual void refreshDataFromBluetooth(const LobbyData_Bluetooth& change) = 0;
};

class GameSetupProtocol {
    QV_SCREEN_PROTOCOL(GameSetupProtocol)
    virtual void setupScreenFromGameSetupData(bool fromNetwork) = 0;
    virtual void clientJoinAttempt(const GameSetupClientJoin& join) = 0;
    // The connection the request arrived on.
    virtual void clientTokenChange(uint32_t connection) = 0;
    virtual void clientDropped(uint32_t clientId) = 0;
    virtual void clientBooted(uint32_t connection) = 0;
    virtual void clientReadiness(const GameSetupClientReadiness& readiness) = 0;
    // The asking device's network version.
    virtual bool doesRoomExistForClient(uint32_t version) = 0;
    virtual void readyAsClient() = 0;
    virtual void checkSendSyncData() = 0;
    virtual void hide() = 0;
};

class DiceRollOffProtocol {
    QV_SCREEN_PROTOCOL(DiceRollOffProtocol)
    virtual void setupScreenFromGameSetupData(const CGAffineTransform* boardTransform) = 0;
    virtual void show() = 0;
};

class EnvironmentSelectProtocol {
    QV_SCREEN_PROTOCOL(EnvironmentSelectProtocol)
    virtual void setupScreenFromGameSetupData() = 0;
    virtual void hideOnly() = 0;
};

class HouseRulesProtocol {
    QV_SCREEN_PROTOCOL(HouseRulesProtocol)
    // Null: the rules of the shared set-up record.
    virtual void setInitialRules(const HouseRulesData* rules) = 0;
    virtual void setupScreenFromGameSetupData() = 0;
    virtual void enableControls(bool enable) = 0;
    virtual void showTimer(bool show) = 0;
    virtual void setStrings(const uint32_t* stringIds) = 0;
    virtual void getHouseRules(HouseRulesTransmitData& out) = 0;
    virtual void updateClientHouseRules(const HouseRulesPacketData& rules) = 0;
    virtual void resetRules() = 0;
    virtual void hideOnly() = 0;
};

class LoadGameProtocol {
    QV_SCREEN_PROTOCOL(LoadGameProtocol)
    // Both keep the record (and free it).
    virtual void processEventShowGameLoad(SaveGameSlotData* slots) = 0;
    virtual void processEventRefreshSlots(SaveGameSlotData* slots) = 0;
    virtual void loadUserSelected() = 0;
    virtual void loadWireless() = 0;
};

class OptionsProtocol {
    QV_SCREEN_PROTOCOL(OptionsProtocol)
    virtual void setOptionData(const OptionsData* options) = 0;
    virtual void setLanguageOptionDisable(bool disable) = 0;
    virtual void showDYK(bool show) = 0;
    virtual void hide() = 0;
};

class HelpAndAboutProtocol {
    QV_SCREEN_PROTOCOL(HelpAndAboutProtocol)
    virtual void setHelpStrings(const uint32_t* stringIds) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void refresh() = 0;
};

class HelpAboutTextControllerProtocol {
    QV_SCREEN_PROTOCOL(HelpAboutTextControllerProtocol)
    virtual void show() = 0;
    virtual void hide() = 0;
    // Keeps the record (and frees it).
    virtual void handleEventHelpAboutTextShow(EventHelpAboutTextShow* request) = 0;
};

class StatsProtocol {
    QV_SCREEN_PROTOCOL(StatsProtocol)
    virtual void setStatData(const StatData* stats, uint32_t ruleSet) = 0;
    virtual intptr_t getGameID() = 0;
};

// --- in a game ---

class HudProtocol {
    QV_SCREEN_PROTOCOL(HudProtocol)
    // The dock's touch delay, counted down to 0 once a frame by the screen manager, whichever HUD shows.
    static float s_HudDockTouchTimer;
    static void update(float dt);

    // Per frame: the HUD screen's own work (the end-turn text).
    virtual void update() = 0;
    // The three keep their records (and free them).
    virtual void processEventSetPlayers(EventSetPlayers* players) = 0;
    virtual void processEventSetPlayerMoney(EventSetPlayerMoney* money) = 0;
    virtual void setCurrentPlayer(int32_t current, int32_t next) = 0;
    virtual void setPlayer(int32_t player, bool eliminated) = 0;
    virtual void setPlayerTradeIcon(int32_t player, bool shown) = 0;
    virtual void setPlayerJailIcon(int32_t player, bool shown) = 0;
    virtual void showPlayerShelf(bool show) = 0;
    virtual void processEventSetDockIcons(uint32_t mask) = 0;
    virtual CGPoint getPlayerBoxPosition(int32_t player) = 0;
    virtual int32_t getHudType() = 0;
    // Of the HUD base.
    virtual void processEventShowRollButton(EventHudShowRollButton* request) = 0;
    virtual void processEventHideRollButton() = 0;
    virtual void processEventSetRollButtonPosition(EventHudSetRollButtonPosition* request) = 0;
    virtual void processEventShowDock(bool show) = 0;
    virtual void showManageTip() = 0;
    virtual void hideManageTip() = 0;
    virtual void showEndTurnTimerNotification(bool show) = 0;
    virtual void showFFView(bool show) = 0;
    virtual void setDockIconAnimating(int32_t icon, bool animating) = 0;
    virtual bool isDockVisible() = 0;
    // Whether the dock that holds the icon shows: the one dock of a HUD that has one.
    virtual bool isDockOfIconVisible(int32_t /*icon*/) { return isDockVisible(); }
    virtual CGPoint getDockButtonPositionOnScreen(int32_t button) = 0;
    virtual CGPoint getRollPosition() = 0;
    virtual void fakeTouchDockButton(int32_t button, bool pressed) = 0;
    // Of the normal and the table-top HUD screens.
    virtual void setPulsePlayer(int32_t player, bool pulse) = 0;
    // Once a language is applied: the dock's captions (and its pictures that carry words) and the roll prompt in it.
    // Both are made when the HUD loads, and a language chosen in the game's options would leave them in the one
    // before.
    virtual void retextHud() {}
};

class InTabletopProtocol {
    QV_SCREEN_PROTOCOL(InTabletopProtocol)
    virtual CGRect getPlayerBoxPositionForPlayer(int32_t player) = 0;
    virtual void hideActivePlayerForTradePartnerSelect(bool hide) = 0;
};

class ParticleEffectLayerProtocol {
    QV_SCREEN_PROTOCOL(ParticleEffectLayerProtocol)
    virtual void setEffect(int32_t effect) = 0;
    virtual void stopEffect() = 0;
    virtual void updateParticles(double dt) = 0;
    // Emitter 0 and effector 0 of the effect in force: whether it has one, whether the effector attracts, and
    // their positions in units of the layer's size.
    virtual bool hasEmitter0() = 0;
    virtual bool hasAttractor0() = 0;
    virtual void setEmitter0Position(float x, float y) = 0;
    virtual void setAttractor0Position(float x, float y) = 0;
};

class EventLogProtocol {
    QV_SCREEN_PROTOCOL(EventLogProtocol)
    virtual void addEvent(Kestrin::dString* text, int32_t cardId) = 0;
    virtual void clearEvents() = 0;
    virtual int32_t loadFromBuffer(const uint8_t* block, size_t length) = 0;
};

class HeatMapProtocol {
    QV_SCREEN_PROTOCOL(HeatMapProtocol)
    // The record the screen shows; the screen does not own it.
    virtual HeatMapData* getHeatMapData() = 0;
    virtual void setHeatMapData(HeatMapData* data) = 0;
};

class PurchaseProtocol {
    QV_SCREEN_PROTOCOL(PurchaseProtocol)
    virtual void init(const PurchaseInit& request) = 0;
    virtual void initText() = 0;
    virtual CGPoint getPurchaseButtonPosition() = 0;
    virtual CGPoint getPassButtonPosition() = 0;
    virtual void fakeTouchPurchaseButton(bool pressed) = 0;
    virtual void fakeTouchPassButton(bool pressed) = 0;
    // The bar of buttons shown or out of sight (while a question of the game's stands over the prompt).
    virtual void showButtons(bool) {}
};

class ManageProtocol {
    QV_SCREEN_PROTOCOL(ManageProtocol)
    virtual void init(const ManageInit& request) = 0;
    virtual void setMortgaged(bool mortgaged) = 0;
    virtual CGPoint getMortgageButtonPosition() = 0;
    virtual bool isMortgageButtonHidden() = 0;
    virtual void fakeTouchMortgageButton(bool pressed) = 0;
};

class BuildProtocol {
    QV_SCREEN_PROTOCOL(BuildProtocol)
    virtual void setInitData(const BuildInit& request) = 0;
    virtual void updateBuildInfo(const HouseInfo& info) = 0;
    virtual void showBuildUI(bool show, bool animate) = 0;
    virtual void showInsightUI(bool show, bool animate) = 0;
    virtual void enableImprovementsButtons(bool enable) = 0;
    virtual void updateButtonPos() = 0;
    // Every frame while shown: the buttons and windows move with their squares while the camera that draws the
    // board moves (they are placed when the screen gets its group, often at the start of the camera's way).
    virtual void followCamera() = 0;
    virtual int32_t nextPlayer(int32_t index) = 0;
    virtual CGPoint getPlayerImagePosition(int32_t player) = 0;
    virtual CGPoint getPlayerLabelPosition(int32_t player) = 0;
    virtual CGPoint getAddHouseButtonPosition(int32_t index) = 0;
    virtual CGPoint getRemoveHouseButtonPosition(int32_t index) = 0;
    virtual bool isAddHouseButtonHidden(int32_t index) = 0;
    virtual bool isRemoveHouseButtonHidden(int32_t index) = 0;
    virtual CGPoint getClearButtonPosition() = 0;
    virtual CGPoint getAcceptButtonPosition() = 0;
    virtual void fakeTouchClearButton(bool pressed) = 0;
    virtual void fakeTouchAcceptButton(bool pressed) = 0;
    // Asked to show while its fade-out still runs: it shows again when the fade ends instead of asking to be
    // unloaded. Nothing for a screen that is not fading out.
    virtual void showAgainAfterHide() {}
    // Whether the window and its + and - pairs are up (shown or on their way in) on a screen that shows.
    virtual bool isBuildUIShown() { return false; }
    // Where the screen's scroll arrows show (points, with the room they bounce in), for a tip over the board to
    // leave them in sight; nothing for an arrow not shown.
    virtual void arrowsOnScreen(std::vector<CGRect>&) const {}
};

class CardViewControllerProtocol {
    QV_SCREEN_PROTOCOL(CardViewControllerProtocol)
    virtual void processEventSetCardImages(const CardImageInit& images) = 0;
    virtual void setCardTitle(Kestrin::dString* deckTitle, Kestrin::dString* cardText, int32_t image) = 0;
    virtual void setVisible(bool visible) = 0;
    // The language changed: a text of the card that reads `before` reads `after`.
    virtual void retell(Kestrin::dString* before, Kestrin::dString* after) { (void)before, (void)after; }
};

class PinPadProtocol {
    QV_SCREEN_PROTOCOL(PinPadProtocol)
    virtual void setValue(int32_t value) = 0;
    virtual int32_t getValue() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual CGPoint getNumberButtonPosition(int32_t digit) = 0;
    virtual CGPoint getAcceptButtonPosition() = 0;
    virtual void fakeTouchAcceptButton(bool pressed) = 0;
};

class PassDeviceProtocol {
    QV_SCREEN_PROTOCOL(PassDeviceProtocol)
    virtual void init(const PassDeviceInit& request, Kestrin::dString* text) = 0;
    virtual void retell(Kestrin::dString* before, Kestrin::dString* after) { (void)before, (void)after; }
};

class TutorialProtocol {
    QV_SCREEN_PROTOCOL(TutorialProtocol)
    virtual void init(const TutorialInit& request, const ScreenRequestTexts& texts) = 0;
    virtual void hide() = 0;
    virtual void orientationChange() = 0;
    // Keeps the record (and frees it).
    virtual void passPointerData(TutorialPointerAnimData* data) = 0;
    // The tutorial whose page is up, -1 while none is.
    virtual int32_t shownTutorial() const = 0;
    // Once a frame while shown, after the screens were drawn: the guide keeps clear of what they have come to show.
    // A stand-in screen of the tests has no views to move, so the default does nothing.
    virtual void followScreensBelow() {}
};

class AnimatedTextDisplayProtocol {
    QV_SCREEN_PROTOCOL(AnimatedTextDisplayProtocol)
    virtual void setText(Kestrin::dString* text) = 0;
    virtual void setNegativeText(Kestrin::dString* text) = 0;
    virtual void setFireText(Kestrin::dString* text) = 0;
    virtual void startAnimations() = 0;
    virtual void startNegativeAnimations() = 0;
    virtual void startFireAnimations() = 0;
    virtual void retell(Kestrin::dString* before, Kestrin::dString* after) { (void)before, (void)after; }
};

class PauseProtocol {
    QV_SCREEN_PROTOCOL(PauseProtocol)
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void showSaveAndExit(bool show) = 0;
    virtual void acceptInput() = 0;
};

class DialogProtocol {
    QV_SCREEN_PROTOCOL(DialogProtocol)
    virtual void init(const DialogInit& request, const ScreenRequestTexts& texts) = 0;
    virtual void update(float dt) = 0;
    virtual void hide() = 0;
    virtual void retell(Kestrin::dString* before, Kestrin::dString* after) { (void)before, (void)after; }
    // The language changed: the captions the request left to the dialog are read again.
    virtual void retextDefaultCaptions() {}
};

class ChatProtocol {
    QV_SCREEN_PROTOCOL(ChatProtocol)
    virtual void init(const ChatInit& players) = 0;
    // The three player bytes of the chat's players.
    virtual void reinit(const uint8_t* players) = 0;
    virtual void reinitPlayers(const uint8_t* players) = 0;
    virtual void rebuildLog() = 0;
    virtual void addToLog(const char16_t* text, int16_t destination, int16_t sender) = 0;
    virtual void updateView(bool animated, float duration, int32_t curve) = 0;
    // A key typed on a keyboard: a character (a UTF-16 unit below 0xF000), or the platform's backspace (0xF008)
    // and return keys (0xF00D, the keypad's 0xF08D). Whether the chat's message field took it.
    virtual bool typeKey(uint32_t) { return false; }
};

class CombatTextProtocol {
    QV_SCREEN_PROTOCOL(CombatTextProtocol)
    virtual void processEventShowCombatText(Kestrin::dString* text) = 0;
    virtual void update(float dt) = 0;
    // Shown and waiting texts that read `before` read `after`.
    virtual void retell(Kestrin::dString* before, Kestrin::dString* after) { (void)before, (void)after; }
    // A fly-in is on its way to the screen's middle for the seconds: no text stands in its way meanwhile.
    virtual void makeWayForFlyIn(float seconds) { (void)seconds; }
};

// --- deals ---

class AuctionProtocol {
    QV_SCREEN_PROTOCOL(AuctionProtocol)
    virtual void setAuctionData(const AuctionInit& request) = 0;
    virtual void refresh(const AuctionUIStateData& state) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void inBankruptAuction() = 0;
    virtual CGPoint getBidButtonPosition() = 0;
    virtual CGPoint getForfeitButtonPosition() = 0;
    virtual void fakeTouchBidButton(bool pressed) = 0;
    virtual void fakeTouchForfeitButton(bool pressed) = 0;
};

class TradeProtocol {
    QV_SCREEN_PROTOCOL(TradeProtocol)
    virtual void setTradeData(const TradeData& offer) = 0;
    virtual void refresh(const TradeData& offer) = 0;
    // The screen's own offer (it stays the screen's).
    virtual TradeData* getTradeData() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void update(float dt) = 0;
    virtual void cashEntered(int32_t amount) = 0;
    virtual CGRect getPropertyContainerRect() = 0;
    virtual CGPoint getMoneyButtonPosition(int32_t index) = 0;
    virtual CGPoint getHumanMoneyButtonPosition(bool give) = 0;
    virtual int32_t nextPropertyMarker(int32_t index) = 0;
    virtual CGPoint getPropertyMarkerPosition(int32_t index) = 0;
    virtual CGPoint getPropertyButtonPosition(int32_t index) = 0;
    virtual CGPoint getRevertButtonPosition() = 0;
    virtual CGPoint getAcceptButtonPosition() = 0;
    virtual CGPoint getCancelButtonPosition() = 0;
    virtual void fakeTouchRevertButton(bool pressed) = 0;
    virtual void fakeTouchAcceptButton(bool pressed) = 0;
    virtual void fakeTouchCancelButton(bool pressed) = 0;
};

class TradeDeedProtocol {
    QV_SCREEN_PROTOCOL(TradeDeedProtocol)
    virtual void setProperty(const char* deedImage, int32_t price, uint8_t mortgaged, int8_t houses,
                             int8_t housesPerHotel) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

// The trade-partner chooser, normal (TradePartners) and table-top (TradePartnersTT).
class TradePartnersProtocol {
    QV_SCREEN_PROTOCOL(TradePartnersProtocol)
    virtual void setTradePartnersData(const TradePartnersData& partners) = 0;
    virtual int32_t getSelectedPlayer() = 0;
    virtual CGPoint getPlayerButtonPositions(int32_t player) = 0;
    virtual int32_t getHudType() = 0;
    // Of the normal chooser.
    virtual CGPoint getStartButtonPosition() = 0;
    virtual void fakeTouchStartButton(bool pressed) = 0;
    // Of the table-top chooser.
    virtual void show() = 0;
};

#undef QV_SCREEN_PROTOCOL
