/*
 * Stands in for the game's screens in tests, recording the calls they receive instead of acting on
 * them. Class records and layouts are put in place for the slots in the UI manager's table that
 * lack them, and a creator for each slot gives the new instance its class name. When the view
 * loads, buildRecording picks a simple picture by slot. Calls then go to ScreenTrace with a short
 * text of their arguments, while getters answer from plain fields or from their own argument.
 * Requests such as the save slots or the player list belong to the screen once handed over, until
 * replaced or until dealloc.
 */
#include "tests/screens/testing/RecordingScreen.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/core/PxDeviceInfo.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEvents.h"
#include "screens/ScreenTrace.h"
#include "screens/UIManager.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dClass.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(RecordingScreen);

namespace {

// Set by buildRecording on the bar's fill and looked up by showLoadStage. Both must use the same
// tag, or the bar stays at its starting width of 0. The track behind it gets no tag.
constexpr int kLoadBarTag = 1;

// The records registerMissing made, by slot.
Kestrin::dClass* s_records[UIManager::kViewCount] = {};

// A function-local static, so the string is constructed on first use whatever order the program's
// other statics are initialised in. registerMissing appends to it in slot order.
std::string& registeredNames() {
    static std::string names;
    return names;
}

// There is no range check here: the slots come from an index sequence that ends below kViewCount.
const char* nameOfSlot(size_t slot) {
    return UIManager::m_aViewControllerNames[slot].className;
}

// The creators are stored without a slot argument, so the slot has to be part of the function
// itself: createForSlot<4> makes a screen bearing the class name in row 4 of the manager's table.
// The name is read when the screen is created, not when the creator is registered.
template <size_t Slot>
Kestrin::dObject* createForSlot() {
    return RecordingScreen::create(nameOfSlot(Slot));
}

// Expands to one function per index, so entry n is the creator for slot n: indices 0, 1, 2 give
// createForSlot<0>, createForSlot<1>, createForSlot<2>. Both callers pass a sequence over
// kViewCount, which lets them index the array with a slot.
template <size_t... Slots>
constexpr auto makeCreators(std::index_sequence<Slots...>) {
    return std::array<Kestrin::dCreateFunction, sizeof...(Slots)>{&createForSlot<Slots>...};
}

// The view is already in its parent when it is returned, so a caller may go on to set a tag or add
// labels but must not add it again. The frame is in the parent's coordinates.
UIView* panel(UIView* parent, CGRect frame, float r, float g, float b, float a) {
    UIView* v = UIView::_alloc_impl()->initWithFrame(frame);
    v->backgroundColor = UIColor::colorWithRed(r, g, b, a);
    parent->addSubviewNoRetain(v);
    return v;
}

// The double's layout: the background screen fills the screen, the splash screen shows a loading bar along
// the bottom, every other screen a panel titled with its class name, tinted by its slot.
void* buildRecording(UIViewController* controller, UIView* root) {
    // registerMissing also registers this builder for layouts whose class the assembly already
    // knew, so the controller need not be a RecordingScreen. The cast then gives null, and the
    // code below has to cope with that.
    auto* screen = Kestrin::dobj_cast<RecordingScreen>(static_cast<Kestrin::dObject*>(controller));
    // A device that reports no size yet gets 1024 by 600, the same size registerMissing gives with
    // the layout. showLoadStage repeats the width fallback and has to stay in step with it.
    const float w = float(pellix::PxDeviceInfo::getScreenWidth() > 0 ? pellix::PxDeviceInfo::getScreenWidth() : 1024);
    const float h = float(pellix::PxDeviceInfo::getScreenHeight() > 0 ? pellix::PxDeviceInfo::getScreenHeight() : 600);
    root->frame = CGRectMake(0, 0, w, h);
    root->backgroundColor = UIColor::clearColor;
    // -1 matches neither special slot, so a controller of another class falls through to the
    // tinted panel.
    const int slot = screen ? screen->getType() : -1;
    if (slot == UIManager::kSlotSplash) {
        // The splash art the root view showed before the screens, with the loading bar over it.
        UIImageView* art = UIImageView::_alloc_impl();
        art->init();
        art->frame = CGRectMake(0, 0, w, h);
        art->m_contentMode = UIViewContentModeScaleToFill;
        // The comparison is strict, so a square screen gets the portrait picture.
        art->image = UIImage::imageNamed(
            Kestrin::dString::stringWithCString(w > h ? "qel_bg_landscape.png" : "qel_bg_portrait.png"));
        root->addSubviewNoRetain(art);
        // Track first, then fill, so the fill lies over the track. They share left edge and top,
        // and the fill starts with width 0. At 1024 by 600 the track starts at x 204.8, y 560 and
        // is 614.4 wide. showLoadStage computes the full width with the same 0.6, so a change to
        // one needs a change to the other.
        panel(root, CGRectMake(w * 0.2f, h - 40, w * 0.6f, 12), 0.15f, 0.15f, 0.2f, 0.8f);
        panel(root, CGRectMake(w * 0.2f, h - 40, 0, 12), 0.95f, 0.75f, 0.2f, 1.0f)->setTag(kLoadBarTag);
        return nullptr;
    }
    if (slot == UIManager::kSlotBackground) {
        root->backgroundColor = UIColor::colorWithRed(0.07f, 0.24f, 0.2f, 1.0f);
        // The band takes up the rest of the height below 0.82: at 600 it starts at 492 and is 108
        // high.
        panel(root, CGRectMake(0, h * 0.82f, w, h * 0.18f), 0.05f, 0.17f, 0.14f, 1.0f);
        return nullptr;
    }
    // A muted tint per slot, from a small palette.
    static const float kTints[6][3] = {{0.20f, 0.32f, 0.55f}, {0.45f, 0.25f, 0.50f}, {0.55f, 0.35f, 0.18f},
                                       {0.18f, 0.45f, 0.40f}, {0.50f, 0.22f, 0.25f}, {0.30f, 0.40f, 0.22f}};
    // Slots six apart share a tint: slot 7 takes entry 1, as slot 1 does. A negative slot is
    // turned into 0 first, because -1 % 6 is -1 in C++ and would index before the palette.
    const float* tint = kTints[(slot < 0 ? 0 : slot) % 6];
    // Centred with half the width and 0.6 of the height: at 1024 by 600 it sits at 256, 120 and
    // measures 512 by 360. The labels below are placed relative to this box, not to the screen.
    UIView* box = panel(root, CGRectMake(w * 0.25f, h * 0.2f, w * 0.5f, h * 0.6f), tint[0], tint[1], tint[2], 0.92f);
    // Without a text service (tools without a display) the panels go untitled; asked once.
    static bool s_noFonts = false;
    // Only a failed lookup is remembered. Once it has returned null the flag stays set, since a
    // skipped lookup leaves font null and the next line sets the flag again. While fonts are
    // found, each panel asks anew.
    UIFont* font =
        s_noFonts ? nullptr : UIFont::fontWithName(Kestrin::dString::stringWithCString("Quorvane Sans"), 28, 400);
    s_noFonts = font == nullptr;
    if (font) {
        vUILabel* title = vUILabel::_alloc_impl();
        title->init();
        // Leaves 10 on either side of the box: at a screen width of 1024 the box is 512 wide and
        // the label 492.
        title->frame = CGRectMake(10, 20, w * 0.5f - 20, 40);
        title->font = font;
        title->textColor = UIColor::whiteColor;
        title->m_textAlignment = 1;
        // The question mark marks a controller that uses this layout without being a
        // RecordingScreen.
        title->setText(Kestrin::dString::stringWithCString(screen ? screen->className() : "?"));
        box->addSubviewNoRetain(title);
        vUILabel* note = vUILabel::_alloc_impl();
        note->init();
        // Measured up from the bottom of the box: with a box height of 360 the label starts at 300
        // and ends at 330.
        note->frame = CGRectMake(10, h * 0.6f - 60, w * 0.5f - 20, 30);
        note->font = UIFont::fontWithName(Kestrin::dString::stringWithCString("Quorvane Sans"), 18, 400);
        note->textColor = UIColor::colorWithWhite(0.9f, 1.0f);
        note->m_textAlignment = 1;
        note->setText(Kestrin::dString::stringWithCString("recording double"));
        box->addSubviewNoRetain(note);
    }
    return nullptr;
}

// Gives flags the same text as the integer overloads of record, where a bool converts to 1 or 0,
// so a trace reads alike whichever way a method passes its flag.
std::string yes(bool b) {
    return b ? "1" : "0";
}

// %g drops trailing zeros, so 100 and 50.5 come out as "100,50.5", with no space between them.
std::string pt(CGPoint p) {
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", double(p.x), double(p.y));
    return text;
}

}  // namespace

// Fills the gaps in two separate passes per slot: the class record if the assembly has none by
// that name, then each of the two layouts if it has a name and no registration yet. A slot can
// therefore keep its existing class and still get the recording layout. Running it again adds
// nothing that is already there.
void RecordingScreen::registerMissing() {
    static const auto creators = makeCreators(std::make_index_sequence<UIManager::kViewCount>());
    Kestrin::dAssembly* assembly = Kestrin::__assemblyKestrin();
    for (size_t slot = 0; slot < size_t(UIManager::kViewCount); ++slot) {
        const UIManager::ViewControllerName& row = UIManager::m_aViewControllerNames[slot];
        // s_records is tested first, so a repeated call neither makes a second record nor lists
        // the name twice. A class the assembly already knows is left alone and does not appear in
        // coveredNames.
        if (!s_records[slot] && !assembly->classByName(row.className)) {
            // The record lives to the end of the process, like every class record.
            s_records[slot] = new Kestrin::dClass(assembly, row.className, uint32_t(sizeof(RecordingScreen)), 0,
                                                  creators[slot], &RecordingScreen::staticClass, nullptr, nullptr);
            // The separator goes in before the name and only when the list has something in it, so
            // the text has no leading or trailing space.
            registeredNames() += registeredNames().empty() ? "" : " ";
            registeredNames() += row.className;
        }
        // The local-network menu's landscape layout exists nowhere: the menu keeps its one layout's frames.
        for (const char* layout : {row.nibName, row.alternateNibName})
            if (layout && *layout && std::strcmp(layout, "xibWiFiMenuL") != 0 && !CRegistrator::GetReg(layout))
                CRegistrator(layout, &buildRecording, row.className, "UIView", 1024, 600);
    }
}

// Puts the double in place of a slot's class even when the assembly already has one, and returns
// the record it displaced. Hand that result to restoreRecord to undo the swap. Null means there is
// nothing to put back: the slot is out of range, no class had the name, or the double was already
// in place.
const Kestrin::dClass* RecordingScreen::recordingFor(int slot) {
    static const auto creators = makeCreators(std::make_index_sequence<UIManager::kViewCount>());
    if (slot < 0 || slot >= UIManager::kViewCount) return nullptr;
    Kestrin::dAssembly* assembly = Kestrin::__assemblyKestrin();
    const char* name = UIManager::m_aViewControllerNames[slot].className;
    // Has to be looked up before the double's record goes in, since both carry the same name and a
    // later lookup could find the double.
    const Kestrin::dClass* previous = assembly->classByName(name);
    // Kept apart from s_records, so forcing a slot works whether or not registerMissing made a
    // record for it.
    static Kestrin::dClass* forced[UIManager::kViewCount] = {};
    // One record per slot is made and then reused: after a restoreRecord, the next call adds the
    // same record to the assembly again instead of building another.
    if (!forced[slot])
        forced[slot] = new Kestrin::dClass(assembly, name, uint32_t(sizeof(RecordingScreen)), 0, creators[size_t(slot)],
                                           &RecordingScreen::staticClass, nullptr, nullptr);
    else
        assembly->addClass(forced[slot]);
    // A second call without a restore in between finds the double itself. Returning null then
    // keeps the caller from restoring the double as if it were the displaced class, so the result
    // of the first call is the one to keep.
    return previous == forced[slot] ? nullptr : previous;
}

// Takes the result of recordingFor as it is: null is accepted and leaves the assembly unchanged.
void RecordingScreen::restoreRecord(const Kestrin::dClass* record) {
    if (record) Kestrin::__assemblyKestrin()->addClass(record);
}

// Returns a copy, so later registrations do not change a text the caller already holds. It is
// empty as long as registerMissing has made no record, and classes put in by recordingFor are not
// listed.
std::string RecordingScreen::coveredNames() {
    return registeredNames();
}

// All the slots' creators end here and make the same C++ type. The class name set on the instance
// is what tells one slot's screen from another's in the title and in the trace.
Kestrin::dObject* RecordingScreen::create(const char* className) {
    RecordingScreen* screen = RecordingScreen::_alloc_impl();
    screen->m_className = className;
    return screen;
}

// Frees the requests the screen took over and its own copy of the trade offer. m_heatMapData is
// not among them: setHeatMapData stores that pointer without taking it over.
void RecordingScreen::dealloc() {
    delete m_tradeData;
    delete m_pointer;
    delete m_helpText;
    delete m_slots;
    delete m_players;
    delete m_money;
    delete m_rollButton;
    delete m_rollPosition;
    // Cleared before the base class's dealloc runs, so code reached from there finds null instead
    // of a deleted object.
    m_tradeData = nullptr;
    m_pointer = nullptr;
    m_helpText = nullptr;
    m_slots = nullptr;
    m_players = nullptr;
    m_money = nullptr;
    m_rollButton = nullptr;
    m_rollPosition = nullptr;
    BaseViewController::dealloc();
}

// Stage and count may have been set before there was a view, when showLoadStage returns without
// drawing. Calling it once more after the base class has finished loading brings the bar up to
// date.
void RecordingScreen::postLoad() {
    BaseViewController::postLoad();
    showLoadStage();
}

// The other overloads end here. This one does not ask whether a trace is active, so callers that
// build a costly text check that themselves, as the per-frame updates do.
void RecordingScreen::record(const char* operation, const std::string& arguments) const {
    ScreenTrace::report(m_type, m_className, operation, arguments);
}

// The check comes before the conversion, so no string is built while nothing is tracing. Narrower
// integers and bools widen to 64 bits on the way in, which keeps large unsigned ids positive.
void RecordingScreen::record(const char* operation, int64_t a) const {
    if (ScreenTrace::active()) record(operation, std::to_string(a));
}

// The two numbers are joined by one space: 2 and 1500 are traced as "2 1500".
void RecordingScreen::record(const char* operation, int64_t a, int64_t b) const {
    if (ScreenTrace::active()) record(operation, std::to_string(a) + " " + std::to_string(b));
}

// Redraws the bar from the stored stage and count, so it may be called at any time and in any
// order with the setters. It does nothing before the view is loaded, while the count is not
// positive (which also rules out dividing by zero), or on a layout without the tagged bar.
void RecordingScreen::showLoadStage() {
    if (!isViewLoaded() || m_loadStageCount <= 0) return;
    UIView* bar = m_view->viewWithTag(kLoadBarTag);
    if (!bar) return;
    const float full =
        float(pellix::PxDeviceInfo::getScreenWidth() > 0 ? pellix::PxDeviceInfo::getScreenWidth() : 1024) * 0.6f;
    CGRect frame = bar->frame;
    // Clamped to 0 up to the count, so the fill never leaves its track. With a count of 4 on a
    // width of 1024, stage 2 gives 614.4 * 2 / 4 = 307.2, stage 9 the full 614.4 and stage -1 a
    // width of 0.
    const int32_t stage = m_loadStage < 0 ? 0 : (m_loadStage > m_loadStageCount ? m_loadStageCount : m_loadStage);
    frame.size.width = full * float(stage) / float(m_loadStageCount);
    bar->frame = frame;
}

// --- front end ---

void RecordingScreen::setVisible(bool visible) {
    record("setVisible", yes(visible));
    BaseViewController::setVisible(visible);
}
// Only redraws. The end of the splash screen is decided in setLoadStage, so the count has to be
// set before the last stage is reported.
void RecordingScreen::setLoadStageCount(int32_t count) {
    record("setLoadStageCount", count);
    m_loadStageCount = count;
    showLoadStage();
}
void RecordingScreen::setLoadStage(int32_t stage) {
    record("setLoadStage", stage);
    m_loadStage = stage;
    showLoadStage();
    // The splash screen ends once loading has reached its last stage: the front end follows.
    if (m_type == UIManager::kSlotSplash && m_loadStageCount > 0 && stage >= m_loadStageCount && !m_splashEnded) {
        // Makes the event go out at most once per screen: with a count of 5, stage 5 queues it and
        // a repeated 5 or a later 6 does not. The test for a positive count keeps stage 0 of 0
        // from ending the splash screen at once.
        m_splashEnded = true;
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kSplashDone, intptr_t(0));
    }
}
void RecordingScreen::setupScreenFromLanguageData() {
    record("setupScreenFromLanguageData");
}
void RecordingScreen::backgrounded(bool background) {
    record("backgrounded", yes(background));
}
void RecordingScreen::update(float dt) {
    // Runs every frame, hence the check before the text is built. The time is cut to whole
    // milliseconds: 0.25 is traced as "250ms", anything under a millisecond as "0ms".
    if (ScreenTrace::active()) record("update", std::to_string(int(dt * 1000)) + "ms");
}
void RecordingScreen::setAutosaveNormalAvailable(int32_t a, int32_t b) {
    record("setAutosaveNormalAvailable", a, b);
}
void RecordingScreen::setAutosaveTabletopAvailable(int32_t a, int32_t b) {
    record("setAutosaveTabletopAvailable", a, b);
}
void RecordingScreen::setAutosaveTeacherAvailable(int32_t a, int32_t b) {
    record("setAutosaveTeacherAvailable", a, b);
}
void RecordingScreen::setWiFiMenuData(const WiFiMenuState& state) {
    record("setWiFiMenuData", state.m_bCanReconnect, state.m_bSavesPresent);
}
void RecordingScreen::setBluetoothMenuData(bool available) {
    record("setBluetoothMenuData", yes(available));
}
void RecordingScreen::initLobby(int32_t kind) {
    record("initLobby", kind);
}
// Answers from m_value, which getGameID, getValue and getSelectedPlayer also return. A setValue
// call therefore changes all four answers.
int32_t RecordingScreen::getConnectionType() {
    record("getConnectionType");
    return m_value;
}
Kestrin::dString* RecordingScreen::getSelectedHostInfo() {
    record("getSelectedHostInfo");
    return nullptr;
}
void RecordingScreen::refreshDataFromTCP(const LobbyData_WiFi& hosts) {
    record("refreshDataFromTCP", hosts.m_iCount);
}
void RecordingScreen::refreshDataFromBluetooth(const LobbyData_Bluetooth& change) {
    record("refreshDataFromBluetooth", change.m_iChange);
}
void RecordingScreen::setupScreenFromGameSetupData(bool fromNetwork) {
    record("setupScreenFromGameSetupData", yes(fromNetwork));
}
void RecordingScreen::clientJoinAttempt(const GameSetupClientJoin& join) {
    record("clientJoinAttempt", join.m_uiClientId);
}
void RecordingScreen::clientTokenChange(uint32_t clientId) {
    record("clientTokenChange", clientId);
}
void RecordingScreen::clientDropped(uint32_t clientId) {
    record("clientDropped", clientId);
}
void RecordingScreen::clientBooted(uint32_t clientId) {
    record("clientBooted", clientId);
}
void RecordingScreen::clientReadiness(const GameSetupClientReadiness& readiness) {
    record("clientReadiness", readiness.m_uiConnection, readiness.m_bReady);
}
// m_flag is also the answer of isDockVisible and isMortgageButtonHidden, so the three cannot be
// set apart on one screen.
bool RecordingScreen::doesRoomExistForClient(uint32_t clientId) {
    record("doesRoomExistForClient", clientId);
    return m_flag;
}
void RecordingScreen::readyAsClient() {
    record("readyAsClient");
}
void RecordingScreen::checkSendSyncData() {
    record("checkSendSyncData");
}
void RecordingScreen::hide() {
    record("hide");
    BaseViewController::hide();
}
// Traced exactly like the overload without parameters; the transform is ignored. Only the bool
// overload adds an argument to its line.
void RecordingScreen::setupScreenFromGameSetupData(const CGAffineTransform*) {
    record("setupScreenFromGameSetupData");
}
void RecordingScreen::show() {
    record("show");
    BaseViewController::show();
}
void RecordingScreen::setupScreenFromGameSetupData() {
    record("setupScreenFromGameSetupData");
}
// Calls the base class's hide directly instead of this class's own, so the trace shows hideOnly
// without a "hide" after it.
void RecordingScreen::hideOnly() {
    record("hideOnly");
    BaseViewController::hide();
}
void RecordingScreen::setInitialRules(const HouseRulesData* rules) {
    record("setInitialRules", rules ? "record" : "none");
}
void RecordingScreen::enableControls(bool enable) {
    record("enableControls", yes(enable));
}
void RecordingScreen::showTimer(bool show) {
    record("showTimer", yes(show));
}
// Only the first id is traced, and a list must hold at least one. The cast to 64 bits keeps an id
// of 4294967295 apart from the -1 that stands for no list.
void RecordingScreen::setStrings(const uint32_t* stringIds) {
    record("setStrings", stringIds ? int64_t(stringIds[0]) : -1);
}
void RecordingScreen::getHouseRules(HouseRulesTransmitData&) {
    record("getHouseRules");
}
void RecordingScreen::updateClientHouseRules(const HouseRulesPacketData&) {
    record("updateClientHouseRules");
}
void RecordingScreen::resetRules() {
    record("resetRules");
}
// Takes ownership of the slots. The previous object is deleted unless the same pointer comes in
// again, which would otherwise leave m_slots pointing at freed memory. Null is traced as -1 and
// drops what was held. processEventRefreshSlots shares the field and the rule.
void RecordingScreen::processEventShowGameLoad(SaveGameSlotData* slots) {
    record("processEventShowGameLoad", slots ? slots->m_iCount : -1);
    if (slots != m_slots) delete m_slots;
    m_slots = slots;
}
void RecordingScreen::processEventRefreshSlots(SaveGameSlotData* slots) {
    record("processEventRefreshSlots", slots ? slots->m_iCount : -1);
    if (slots != m_slots) delete m_slots;
    m_slots = slots;
}
void RecordingScreen::loadUserSelected() {
    record("loadUserSelected");
}
void RecordingScreen::loadWireless() {
    record("loadWireless");
}
void RecordingScreen::setOptionData(const OptionsData* options) {
    record("setOptionData", options ? "record" : "none");
}
void RecordingScreen::setLanguageOptionDisable(bool disable) {
    record("setLanguageOptionDisable", yes(disable));
}
void RecordingScreen::showDYK(bool show) {
    record("showDYK", yes(show));
}
void RecordingScreen::setHelpStrings(const uint32_t* stringIds) {
    record("setHelpStrings", stringIds ? int64_t(stringIds[0]) : -1);
}
void RecordingScreen::refresh() {
    record("refresh");
}
// Keeps the request under the same ownership rule as the save slots, with its close event as the
// traced number.
void RecordingScreen::handleEventHelpAboutTextShow(EventHelpAboutTextShow* request) {
    record("handleEventHelpAboutTextShow", request ? int64_t(request->m_closeEvent) : -1);
    if (request != m_helpText) delete m_helpText;
    m_helpText = request;
}
void RecordingScreen::setStatData(const StatData*, uint32_t ruleSet) {
    record("setStatData", ruleSet);
}
intptr_t RecordingScreen::getGameID() {
    record("getGameID");
    return m_value;
}

// --- in a game ---

void RecordingScreen::update() {
    record("update");
}
void RecordingScreen::processEventSetPlayers(EventSetPlayers* players) {
    record("processEventSetPlayers", players ? players->m_iCount : -1);
    if (players != m_players) delete m_players;
    m_players = players;
}
// Null is traced without arguments, so it cannot be taken for a player and an amount. The request
// is owned by the screen afterwards, and null releases the one held.
void RecordingScreen::processEventSetPlayerMoney(EventSetPlayerMoney* money) {
    if (money)
        record("processEventSetPlayerMoney", money->m_iPlayer, money->m_iMoney);
    else
        record("processEventSetPlayerMoney");
    if (money != m_money) delete m_money;
    m_money = money;
}
void RecordingScreen::setCurrentPlayer(int32_t current, int32_t next) {
    record("setCurrentPlayer", current, next);
}
void RecordingScreen::setPlayer(int32_t player, bool eliminated) {
    record("setPlayer", player, eliminated);
}
void RecordingScreen::setPlayerTradeIcon(int32_t player, bool shown) {
    record("setPlayerTradeIcon", player, shown);
}
void RecordingScreen::setPlayerJailIcon(int32_t player, bool shown) {
    record("setPlayerJailIcon", player, shown);
}
void RecordingScreen::showPlayerShelf(bool show) {
    record("showPlayerShelf", yes(show));
}
void RecordingScreen::processEventSetDockIcons(uint32_t mask) {
    record("processEventSetDockIcons", mask);
}
// Spreads the boxes along a diagonal so that each player's position is different: player 0 is at
// 100, 50 and player 2 at 300, 150.
CGPoint RecordingScreen::getPlayerBoxPosition(int32_t player) {
    record("getPlayerBoxPosition", player);
    return CGPointMake(100.0f * float(player + 1), 50.0f * float(player + 1));
}
int32_t RecordingScreen::getHudType() {
    return m_hudType;
}
// The request stays with the screen until another replaces it; processEventHideRollButton only
// records and does not release it.
void RecordingScreen::processEventShowRollButton(EventHudShowRollButton* request) {
    record("processEventShowRollButton");
    if (request != m_rollButton) delete m_rollButton;
    m_rollButton = request;
}
void RecordingScreen::processEventHideRollButton() {
    record("processEventHideRollButton");
}
void RecordingScreen::processEventSetRollButtonPosition(EventHudSetRollButtonPosition* request) {
    record("processEventSetRollButtonPosition");
    if (request != m_rollPosition) delete m_rollPosition;
    m_rollPosition = request;
}
void RecordingScreen::processEventShowDock(bool show) {
    record("processEventShowDock", yes(show));
}
void RecordingScreen::showManageTip() {
    record("showManageTip");
}
void RecordingScreen::hideManageTip() {
    record("hideManageTip");
}
void RecordingScreen::showEndTurnTimerNotification(bool show) {
    record("showEndTurnTimerNotification", yes(show));
}
void RecordingScreen::showFFView(bool show) {
    record("showFFView", yes(show));
}
void RecordingScreen::setDockIconAnimating(int32_t icon, bool animating) {
    record("setDockIconAnimating", icon, animating);
}
// Not traced, like a number of the other plain state getters, so polling it adds no lines to the
// trace.
bool RecordingScreen::isDockVisible() {
    return m_flag;
}
CGPoint RecordingScreen::getDockButtonPositionOnScreen(int32_t button) {
    record("getDockButtonPositionOnScreen", button);
    return at(100 + button);
}
CGPoint RecordingScreen::getRollPosition() {
    record("getRollPosition");
    return at(1);
}
void RecordingScreen::fakeTouchDockButton(int32_t button, bool pressed) {
    record("fakeTouchDockButton", button, pressed);
}
void RecordingScreen::setPulsePlayer(int32_t player, bool pulse) {
    record("setPulsePlayer", player, pulse);
}
// Returns the same m_rect as getPropertyContainerRect, whichever player is asked for.
CGRect RecordingScreen::getPlayerBoxPositionForPlayer(int32_t player) {
    record("getPlayerBoxPositionForPlayer", player);
    return m_rect;
}
void RecordingScreen::hideActivePlayerForTradePartnerSelect(bool hide) {
    record("hideActivePlayerForTradePartnerSelect", yes(hide));
}
void RecordingScreen::setEffect(int32_t effect) {
    record("setEffect", effect);
}
void RecordingScreen::stopEffect() {
    record("stopEffect");
}
void RecordingScreen::updateParticles(double dt) {
    if (ScreenTrace::active()) record("updateParticles", std::to_string(int(dt * 1000)) + "ms");
}
bool RecordingScreen::hasEmitter0() {
    return m_hasEmitter;
}
bool RecordingScreen::hasAttractor0() {
    return m_hasAttractor;
}
void RecordingScreen::setEmitter0Position(float x, float y) {
    record("setEmitter0Position", pt(CGPointMake(x, y)));
}
void RecordingScreen::setAttractor0Position(float x, float y) {
    record("setAttractor0Position", pt(CGPointMake(x, y)));
}
// A null string or null characters are traced as "-", so card 7 without text gives "- 7", while an
// empty text gives " 7".
void RecordingScreen::addEvent(Kestrin::dString* text, int32_t cardId) {
    record("addEvent",
           (text && text->chars() ? std::string(text->chars()) : std::string("-")) + " " + std::to_string(cardId));
}
void RecordingScreen::clearEvents() {
    record("clearEvents");
}
// The length is passed along because the block may contain zero bytes or lack a terminator; the
// trace holds its bytes unchanged. The whole length is returned as the result, even for a null
// block.
int32_t RecordingScreen::loadFromBuffer(const uint8_t* block, size_t length) {
    record("loadFromBuffer", block ? std::string(reinterpret_cast<const char*>(block), length) : std::string("-"));
    return int32_t(length);
}
// Borrows the data: neither this setter nor dealloc deletes it, so the caller has to keep it alive
// and free it.
void RecordingScreen::setHeatMapData(HeatMapData* data) {
    record("setHeatMapData", data ? "record" : "none");
    m_heatMapData = data;
}
// The init overloads are all traced as "init". What the number means, a price here and a rent or a
// tutorial elsewhere, follows from the screen named on the same line.
void RecordingScreen::init(const PurchaseInit& request) {
    record("init", request.m_iPrice);
}
void RecordingScreen::initText() {
    record("initText");
}
CGPoint RecordingScreen::getPurchaseButtonPosition() {
    record("getPurchaseButtonPosition");
    return at(1);
}
CGPoint RecordingScreen::getPassButtonPosition() {
    record("getPassButtonPosition");
    return at(2);
}
void RecordingScreen::fakeTouchPurchaseButton(bool pressed) {
    record("fakeTouchPurchaseButton", yes(pressed));
}
void RecordingScreen::fakeTouchPassButton(bool pressed) {
    record("fakeTouchPassButton", yes(pressed));
}
void RecordingScreen::init(const ManageInit& request) {
    record("init", request.m_iRent);
}
void RecordingScreen::setMortgaged(bool mortgaged) {
    record("setMortgaged", yes(mortgaged));
}
CGPoint RecordingScreen::getMortgageButtonPosition() {
    record("getMortgageButtonPosition");
    return at(1);
}
bool RecordingScreen::isMortgageButtonHidden() {
    return m_flag;
}
void RecordingScreen::fakeTouchMortgageButton(bool pressed) {
    record("fakeTouchMortgageButton", yes(pressed));
}
void RecordingScreen::setInitData(const BuildInit& request) {
    record("setInitData", request.m_iPropertyCount);
}
void RecordingScreen::updateBuildInfo(const HouseInfo& info) {
    record("updateBuildInfo", info.m_iHousesInBank);
}
void RecordingScreen::showBuildUI(bool show, bool animate) {
    record("showBuildUI", show, animate);
    m_buildUIShown = show;
}
void RecordingScreen::showInsightUI(bool show, bool animate) {
    record("showInsightUI", show, animate);
}
void RecordingScreen::enableImprovementsButtons(bool enable) {
    record("enableImprovementsButtons", yes(enable));
}
void RecordingScreen::updateButtonPos() {
    record("updateButtonPos");
}
// Simply counts up without wrapping or checking for an upper end: 2 gives 3.
int32_t RecordingScreen::nextPlayer(int32_t index) {
    record("nextPlayer", index);
    return index + 1;
}
// The indexed getters from here on start at different tens: 10 for images, 20 for labels, 30 and
// 40 for the house buttons. That keeps the numbers apart for indices 0 to 9; player 10 here would
// pass 20, the same as label 0.
CGPoint RecordingScreen::getPlayerImagePosition(int32_t player) {
    return at(10 + player);
}
CGPoint RecordingScreen::getPlayerLabelPosition(int32_t player) {
    return at(20 + player);
}
CGPoint RecordingScreen::getAddHouseButtonPosition(int32_t index) {
    return at(30 + index);
}
CGPoint RecordingScreen::getRemoveHouseButtonPosition(int32_t index) {
    return at(40 + index);
}
// Three buttons have a flag, indices 0 to 2. Any other index reads no flag and counts as not
// hidden.
bool RecordingScreen::isAddHouseButtonHidden(int32_t index) {
    return index >= 0 && index < 3 && m_addHidden[index];
}
bool RecordingScreen::isRemoveHouseButtonHidden(int32_t index) {
    return index >= 0 && index < 3 && m_removeHidden[index];
}
CGPoint RecordingScreen::getClearButtonPosition() {
    return at(3);
}
CGPoint RecordingScreen::getAcceptButtonPosition() {
    return at(4);
}
void RecordingScreen::fakeTouchClearButton(bool pressed) {
    record("fakeTouchClearButton", yes(pressed));
}
void RecordingScreen::fakeTouchAcceptButton(bool pressed) {
    record("fakeTouchAcceptButton", yes(pressed));
}
void RecordingScreen::processEventSetCardImages(const CardImageInit& images) {
    record("processEventSetCardImages", images.m_uiCount);
}
// The second text is ignored; the trace holds the deck title, or "-" without one, and the image
// number.
void RecordingScreen::setCardTitle(Kestrin::dString* deckTitle, Kestrin::dString*, int32_t image) {
    record("setCardTitle", (deckTitle && deckTitle->chars() ? std::string(deckTitle->chars()) : std::string("-")) +
                               " " + std::to_string(image));
}
void RecordingScreen::setValue(int32_t value) {
    record("setValue", value);
    m_value = value;
}
int32_t RecordingScreen::getValue() {
    return m_value;
}
CGPoint RecordingScreen::getNumberButtonPosition(int32_t digit) {
    return at(50 + digit);
}
void RecordingScreen::init(const PassDeviceInit& request, Kestrin::dString* text) {
    record("init", (text && text->chars() ? std::string(text->chars()) : std::string("-")) + " " +
                       std::to_string(request.m_iEvent));
}
void RecordingScreen::init(const TutorialInit& request, const ScreenRequestTexts&) {
    record("init", request.m_iTutorial);
    m_tutorial = request.m_iTutorial;
}
void RecordingScreen::orientationChange() {
    record("orientationChange");
}
// The pointer data passes into the screen's ownership, as the save slots do; null is traced as -1
// and releases the data held before.
void RecordingScreen::passPointerData(TutorialPointerAnimData* data) {
    record("passPointerData", data ? data->m_pointCount : -1);
    if (data != m_pointer) delete m_pointer;
    m_pointer = data;
}
void RecordingScreen::setText(Kestrin::dString* text) {
    record("setText", text && text->chars() ? text->chars() : "-");
}
void RecordingScreen::setNegativeText(Kestrin::dString* text) {
    record("setNegativeText", text && text->chars() ? text->chars() : "-");
}
void RecordingScreen::setFireText(Kestrin::dString* text) {
    record("setFireText", text && text->chars() ? text->chars() : "-");
}
void RecordingScreen::startAnimations() {
    record("startAnimations");
}
void RecordingScreen::startNegativeAnimations() {
    record("startNegativeAnimations");
}
void RecordingScreen::startFireAnimations() {
    record("startFireAnimations");
}
void RecordingScreen::showSaveAndExit(bool show) {
    record("showSaveAndExit", yes(show));
}
void RecordingScreen::acceptInput() {
    record("acceptInput");
}
// The trace holds the dialog's kind and its title: kind 3 without a title gives "3 -".
void RecordingScreen::init(const DialogInit& request, const ScreenRequestTexts& texts) {
    record("init", std::to_string(request.m_iKind) + " " +
                       (texts.title && texts.title->chars() ? std::string(texts.title->chars()) : std::string("-")));
}
void RecordingScreen::init(const ChatInit& players) {
    record("init", players.m_cOthers);
}
void RecordingScreen::reinit(const uint8_t*) {
    record("reinit");
}
void RecordingScreen::reinitPlayers(const uint8_t*) {
    record("reinitPlayers");
}
void RecordingScreen::rebuildLog() {
    record("rebuildLog");
}
// The message itself is not traced, only who it is for and who sent it, in that order.
void RecordingScreen::addToLog(const char16_t*, int16_t destination, int16_t sender) {
    record("addToLog", destination, sender);
}
// The duration is cut to a whole number, so true, 0.25 and 7 are traced as "1 0 7".
void RecordingScreen::updateView(bool animated, float duration, int32_t curve) {
    record("updateView", yes(animated) + " " + std::to_string(int(duration)) + " " + std::to_string(curve));
}
void RecordingScreen::processEventShowCombatText(Kestrin::dString* text) {
    record("processEventShowCombatText", text && text->chars() ? text->chars() : "-");
}

// --- deals ---

void RecordingScreen::setAuctionData(const AuctionInit& request) {
    record("setAuctionData", request.m_iPrice);
}
void RecordingScreen::refresh(const AuctionUIStateData& state) {
    record("refresh", state.m_iHighestBid);
}
void RecordingScreen::inBankruptAuction() {
    record("inBankruptAuction");
}
CGPoint RecordingScreen::getBidButtonPosition() {
    return at(5);
}
CGPoint RecordingScreen::getForfeitButtonPosition() {
    return at(6);
}
void RecordingScreen::fakeTouchBidButton(bool pressed) {
    record("fakeTouchBidButton", yes(pressed));
}
void RecordingScreen::fakeTouchForfeitButton(bool pressed) {
    record("fakeTouchForfeitButton", yes(pressed));
}
// The offer is assigned into an object of the screen's own, made on the first call and reused
// after that, so the caller keeps ownership of what it passed. refresh with a TradeData updates
// the same object, and either may come first.
void RecordingScreen::setTradeData(const TradeData& offer) {
    record("setTradeData", offer.m_iMode);
    if (!m_tradeData) m_tradeData = new TradeData();
    *m_tradeData = offer;
}
void RecordingScreen::refresh(const TradeData& offer) {
    record("refresh", offer.m_iMode);
    if (!m_tradeData) m_tradeData = new TradeData();
    *m_tradeData = offer;
}
void RecordingScreen::cashEntered(int32_t amount) {
    record("cashEntered", amount);
}
CGRect RecordingScreen::getPropertyContainerRect() {
    return m_rect;
}
CGPoint RecordingScreen::getMoneyButtonPosition(int32_t index) {
    return at(60 + index);
}
// 70 and 71 continue the numbers of getMoneyButtonPosition, which stay clear of them for indices 0
// to 9.
CGPoint RecordingScreen::getHumanMoneyButtonPosition(bool give) {
    return at(give ? 71 : 70);
}
int32_t RecordingScreen::nextPropertyMarker(int32_t index) {
    record("nextPropertyMarker", index);
    return index + 1;
}
CGPoint RecordingScreen::getPropertyMarkerPosition(int32_t index) {
    return at(200 + index);
}
CGPoint RecordingScreen::getPropertyButtonPosition(int32_t index) {
    return at(300 + index);
}
CGPoint RecordingScreen::getRevertButtonPosition() {
    return at(7);
}
CGPoint RecordingScreen::getCancelButtonPosition() {
    return at(8);
}
void RecordingScreen::fakeTouchRevertButton(bool pressed) {
    record("fakeTouchRevertButton", yes(pressed));
}
void RecordingScreen::fakeTouchCancelButton(bool pressed) {
    record("fakeTouchCancelButton", yes(pressed));
}
// Mortgaged and houses are byte-sized, but std::to_string takes them as integers, so they appear
// as digits and not as characters: price 200, mortgaged 1, houses 3 gives "200 1 3". The name and
// the last parameter are left out.
void RecordingScreen::setProperty(const char*, int32_t price, uint8_t mortgaged, int8_t houses, int8_t) {
    record("setProperty", std::to_string(price) + " " + std::to_string(mortgaged) + " " + std::to_string(houses));
}
void RecordingScreen::setTradePartnersData(const TradePartnersData& partners) {
    record("setTradePartnersData", partners.m_cCount);
}
// Returns m_value, so a test picks the partner with setValue before the screen is asked.
int32_t RecordingScreen::getSelectedPlayer() {
    record("getSelectedPlayer");
    return m_value;
}
CGPoint RecordingScreen::getPlayerButtonPositions(int32_t player) {
    return at(80 + player);
}
CGPoint RecordingScreen::getStartButtonPosition() {
    return at(9);
}
void RecordingScreen::fakeTouchStartButton(bool pressed) {
    record("fakeTouchStartButton", yes(pressed));
}
