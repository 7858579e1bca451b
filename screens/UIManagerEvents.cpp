// The screen manager's answers to the UI events in its queue (ScreenEvents.h names them), grouped as the game
// reaches them (start-up and menus, set-up, options and help, the money pad, the game's HUD and overlays, deals,
// chat and effects). What the manager posts to the game controller is named in ControllerEvents.h.
//
// Who frees a record: the dispatch (handleEvent), once the answer is over, by its row's owner in
// game/events/EventRecords.h. An answer that hands its record to a screen that keeps it (the HUD's players and money
// lines, the roll button's requests, the load screen's slots, the tutorial's pointer record, the help text request,
// the heat map's data), or keeps it to show once the card has gone, says so (keepRecord); when the screen is missing
// the dispatch frees the record too.

#include <cstring>
#include <utility>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEvents.h"
#include "game/net/ChatPacket.h"
#include "game/net/vNetFuns.h"
#include "game/saves/QuorvanePreferences.h"
#include "runtime/trace/Log.h"
#include "screens/BaseViewController.h"
#include "screens/FlyInView.h"
#include "screens/IControllerServices.h"
#include "screens/IMainViewController.h"
#include "screens/IScreenRootView.h"
#include "screens/ScreenTrace.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

namespace {

// Looks a text up in the string table loaded for the current language. Without a resource manager
// or a loaded table it gives null, and the dialog requests below pass that on as it is. The text
// belongs to the table, which is why the callers tell initDialog that it does not own the texts.
const char16_t* tableString(uint32_t id) {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    return strings ? strings->getString(id) : nullptr;
}

// A flag travels in the low byte of the event's word and the higher bytes are ignored: 1 and 0x101
// are true, 0 and 0x100 are false. kDidYouKnowCards does not use this and tests the whole word.
bool flagOf(intptr_t data) {
    return (data & 0xFF) != 0;
}

// The language list of the language screen: code, locale and language bit.
struct LanguageRow {
    const char* code;
    const char* locale;
    uint32_t bit;
};
// The row number is the language value that is stored and kept in m_LanguageData, so the order
// must not change. The bits do not follow that order: value 3 is Italian with bit 32, value 4 is
// German with bit 8. Row 0 also serves every value outside the table.
constexpr LanguageRow kLanguages[] = {
    {"en", "enUS", 1}, {"en", "en_GB", 2}, {"fr", "frFR", 4}, {"it", "itIT", 32}, {"de", "deDE", 8}, {"es", "esES", 16},
};

// Makes the record that asks the controller for a set-up. It is allocated here and handed over by
// post, so the caller must not free it: with no controller attached, post frees it by the
// controller's row. The arguments are easy to mix up: (1, 0, 0) asks for a table-top game, (0, 1,
// 0) continues a loaded one, (0, 0, 1) is the learners' game.
GameSetupRequestData* setupRequest(uint8_t tabletop, uint8_t resume, uint8_t teacher) {
    auto* request = new GameSetupRequestData();
    request->m_bTabletop = tabletop;
    request->m_bContinue = resume;
    request->m_bTeacher = teacher;
    return request;
}

}  // namespace

using ScreenEvents::take;

// --- the words of the rows ---

const char* UIManager::classOf(int slot) const {
    // The range test matters because m_iGameSetupSlot is -1 until a set-up begins and is used as a
    // slot by many rows. Such a slot must not index the table.
    return slot >= 0 && slot < kViewCount ? m_aViewControllerNames[slot].className : "?";
}

// The words below call this after they have found their screen, so an empty slot leaves no row in
// the trace. A row says that the word was asked for, not that it changed something: load reports
// even when the views are already in place.
void UIManager::trace(int slot, const char* word, const std::string& arguments) const {
    if (ScreenTrace::active()) ScreenTrace::report(slot, classOf(slot), word, arguments);
}

// True when the slot has a screen, its views are loaded and its root view is a child of the main
// view. Without a main view controller the loaded views alone count. An empty slot or -1 gives
// false, so rows may ask with m_iGameSetupSlot before any set-up was opened.
bool UIManager::hasViews(int slot) const {
    BaseViewController* screen = getScreen(slot);
    if (!screen || !screen->areViewsLoaded()) return false;
    // Built when the screen was made is not loaded until the views are in the main view.
    return !m_pMainViewController || (screen->isViewLoaded() && m_pMainViewController->HasChild(screen->m_view));
}

void UIManager::load(int slot) {
    BaseViewController* screen = getScreen(slot);
    if (!screen) return;
    trace(slot, "loadViews");
    // A screen's views are built when it is made, but reach the main view only when loaded; loaded views
    // already there stay as they are.
    UIView* root = screen->isViewLoaded() ? screen->m_view : nullptr;
    // Views are left alone only when all of this holds: they are loaded, there is a root view, and
    // the main view already has it as a child. If one is missing loadViews runs again, so without
    // a main view controller it runs at each call.
    if (!screen->areViewsLoaded() || !root || !m_pMainViewController || !m_pMainViewController->HasChild(root))
        screen->loadViews();
}

// Does not ask whether views are loaded, so rows may unload a screen that was never opened. The
// visible mark is not touched here; drop clears it as well.
void UIManager::unload(int slot) {
    BaseViewController* screen = getScreen(slot);
    if (!screen) return;
    trace(slot, "unloadViews");
    screen->unloadViews();
}

// The unload comes first because load leaves views that are already in the main view as they are.
// Rows use reload when the views must be built afresh, for example the main menu after a new
// language was chosen, and load when existing views may stay.
void UIManager::reload(int slot) {
    unload(slot);
    load(slot);
}

void UIManager::show(int slot) {
    BaseViewController* screen = getScreen(slot);
    if (!screen) return;
    trace(slot, "show");
    screen->show();
}

int UIManager::showScreen(const char* className, int nth) {
    if (!className) return -1;
    for (int slot = 0; slot < kViewCount; ++slot) {
        // The name is compared first, so nth counts down only on slots of the class asked for.
        // With nth = 1 the first match sees 1 > 0 and is passed over, leaving 0, and the second
        // match sees 0 > 0 and is taken. A negative nth takes the first match. With fewer matches
        // than asked for, the loop ends and the answer is -1.
        if (std::strcmp(m_aViewControllerNames[slot].className, className) != 0 || nth-- > 0) continue;
        if (!getScreen(slot)) loadView(slot);
        // loadView leaves the slot empty when the class is not linked in, so the slot is looked at
        // again before it is used.
        if (!getScreen(slot)) return -1;
        load(slot);
        show(slot);
        return slot;
    }
    return -1;
}

void UIManager::hide(int slot) {
    BaseViewController* screen = getScreen(slot);
    if (!screen) return;
    trace(slot, "hide");
    screen->hide();
}

void UIManager::setVisible(int slot, bool visible) {
    BaseViewController* screen = getScreen(slot);
    if (!screen) return;
    // The splash screen, the main menu and the card have their own.
    if (slot == kSlotSplash) {
        // These three classes bring a setVisible of their own through their protocol, and it
        // replaces the common one. The return leaves before the trace below, so this word reports
        // nothing for them. If the slot's class lacks the protocol, the common path at the end is
        // taken.
        if (auto* own = screenAs<SplashScreenProtocol>(slot)) return own->setVisible(visible);
    } else if (slot == kSlotMainMenu) {
        if (auto* own = screenAs<MainMenuProtocol>(slot)) return own->setVisible(visible);
    } else if (slot == kSlotCard) {
        if (auto* own = screenAs<CardViewControllerProtocol>(slot)) return own->setVisible(visible);
    }
    trace(slot, "setVisible", visible ? "1" : "0");
    screen->setVisible(visible);
}

// Writes the visible field and nothing else: neither the screen's show or hide nor its view's
// hidden flag is touched. Rows use it when a screen should count as shown or gone without its own
// code running, as for the background.
void UIManager::mark(int slot, bool visible) {
    BaseViewController* screen = getScreen(slot);
    if (!screen) return;
    trace(slot, "mark", visible ? "1" : "0");
    screen->visible = visible ? 1 : 0;
}

// Takes a screen away at once, without calling its hide. The mark is cleared before the unload, so
// the slot no longer counts as visible while its views go. An empty slot is passed over by both
// words, which lets kExitToMainMenu run it over nearly the whole table.
void UIManager::drop(int slot) {
    mark(slot, false);
    unload(slot);
}

// Clears the hidden flag of the root view, which is separate from the visible mark: a screen can
// be marked visible and still have a hidden view. That is why many rows call show or setVisible
// and then this.
void UIManager::unhide(int slot) {
    BaseViewController* screen = getScreen(slot);
    if (!screen) return;
    trace(slot, "unhide");
    if (screen->isViewLoaded()) screen->m_view->hidden = 0;
}

// Puts the screen above all others, adding its root view to the main view if it is not there yet.
// Does nothing without a main view controller or before the screen's view is loaded.
void UIManager::raise(int slot) {
    BaseViewController* screen = getScreen(slot);
    if (!screen || !m_pMainViewController) return;
    trace(slot, "raise");
    UIView* root = screen->isViewLoaded() ? screen->m_view : nullptr;
    if (!root) return;
    if (m_pMainViewController->HasChild(root)) {
        m_pMainViewController->bringSubviewToFront(root);
    } else {
        // The retain goes with addSubview alone. The branch above only reorders a child that the
        // main view already holds, so it must not take another reference.
        root->retain();  // the main view takes over this reference
        m_pMainViewController->addSubview(root, slot);
    }
}

// Reorders but never adds. Where the root view may not be a child of the main view yet, raise has
// to come first, as the kFlyInPositive row does.
void UIManager::bringToFront(int slot) {
    BaseViewController* screen = getScreen(slot);
    if (!screen || !m_pMainViewController || !screen->isViewLoaded()) return;
    trace(slot, "bringToFront");
    m_pMainViewController->bringSubviewToFront(screen->m_view);
}

void UIManager::sendToBack(int slot) {
    BaseViewController* screen = getScreen(slot);
    if (!screen || !m_pMainViewController || !screen->isViewLoaded()) return;
    trace(slot, "sendToBack");
    m_pMainViewController->sendSubviewToBack(screen->m_view);
}

void UIManager::post(uint32_t id, intptr_t data) {
    // Without a game to hear it, the event is dropped with what the game would have freed of its record (the
    // controller's row: the two queues give the same number to different events).
    if (m_pGameController)
        m_pGameController->enqueueEvent(id, data);
    else
        ControllerEvents::freeRecord(id, data);
}

// Puts the event behind those already waiting in this manager's own queue. A direct call of
// handleEvent answers at once, inside the current answer. Rows choose between them by order:
// kPurchaseShow starts its particles at once but queues the hiding of the roll button.
void UIManager::queue(uint32_t id, intptr_t data) {
    enqueueEvent(id, data);
}

// Only logs. The caller leaves its row afterwards and the group returns 1, so the event is
// consumed and not tried again once the screen exists.
void UIManager::missing(uint32_t id, const char* what) const {
    Qel::Log::Error("screens: event %u needs %s, which is not there: ignored", unsigned(id), what);
}

bool UIManager::hudThere(const HudProtocol* hud, uint32_t id) const {
    if (hud) return true;
    missing(id, "the HUD");
    return false;
}

// Worked out from the HUD type at each call and not stored, so the first event after setHudType
// already gets the new HUD. After kExitToMainMenu the type is HudNone and this gives null until a
// game sets it again.
HudProtocol* UIManager::getHud() const {
    switch (m_eHudType) {
        case HudNormal:
            return screenAs<HudProtocol>(kSlotInGame);
        case HudTabletop:
            return screenAs<HudProtocol>(kSlotInTabletop);
        default:
            return nullptr;
    }
}

// Follows the HUD type just as getHud does, so the chooser and the HUD of one event belong to the
// same kind of game: slot 24 goes with slot 13, slot 25 with slot 14.
TradePartnersProtocol* UIManager::getTradePartners() const {
    switch (m_eHudType) {
        case HudNormal:
            return screenAs<TradePartnersProtocol>(kSlotTradePartners);
        case HudTabletop:
            return screenAs<TradePartnersProtocol>(kSlotTradePartnersTT);
        default:
            return nullptr;
    }
}

void UIManager::useLanguage(uint32_t value) {
    // A value past the last row falls back to row 0. Value 3 gives "it", "itIT" and bit 32; value
    // 6 gives English (US).
    const LanguageRow& row = kLanguages[value < sizeof kLanguages / sizeof kLanguages[0] ? value : 0];
    // The language is set before the dictionary is loaded: the file name passed below still has an
    // open place in it, which this function does not fill.
    pellix::PxUtil::setLanguage(row.code, row.locale, row.bit);
    if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
        resources->loadDictionary("strings/strings_%s", "dat");
}

// Loads the new table first and hands it to the controller afterwards, so the controller is given
// the table of the language now in force. The logo is reset at the end. Screens already built keep
// their old texts until they are told; the kApplyLanguage row does that for the dialog captions,
// the HUDs and the options.
void UIManager::applyLanguage() {
    useLanguage(m_LanguageData.m_uiLanguage);
    if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
        if (m_pControllerServices) m_pControllerServices->setStringTable(resources->getStrings());
    if (m_pUIResources) m_pUIResources->resetLogoImage();
}

// kLobbyUpdate: the fields a network client takes from the host's set-up.
void UIManager::setupScreenPlayers(const GameSetupData& from) {
    // Copies chosen fields, not the whole record: of the rules, m_bCheats alone is taken here, so
    // the client's other rules stay as they are. A field added to the set-up reaches a network
    // client through kLobbyUpdate only if it is added here too.
    GameSetupData& to = m_GameSetupData;
    to.m_Wireless = from.m_Wireless;
    to.m_uiEnvironment = from.m_uiEnvironment;
    to.m_Rules.m_bCheats = from.m_Rules.m_bCheats;
    for (int p = 0; p < 4; ++p) {
        const PlayerSelectData& a = from.m_aPlayers[p];
        PlayerSelectData& b = to.m_aPlayers[p];
        b.m_bActive = a.m_bActive;
        b.m_bHuman = a.m_bHuman;
        b.m_bReady = a.m_bReady;
        b.m_bEliminated = a.m_bEliminated;
        b.m_iAILevel = a.m_iAILevel;
        b.m_iTokenActual = a.m_iTokenActual;
        b.m_iToken = a.m_iToken;
        b.m_iTokenZerirad = a.m_iTokenZerirad;
        // The token list is copied into an array of its own, because the event's record is dealt
        // with by the dispatch after the answer and a shared pointer could outlive it. The new
        // array is made before the old one is freed. A null list or a count of 0 leaves null and
        // 0, so pointer and count always agree: a null list with a count of 3 ends as 0 tokens.
        uint32_t* tokens = nullptr;
        if (a.m_pTokens && a.m_uiTokenCount) {
            tokens = new uint32_t[a.m_uiTokenCount];
            std::memcpy(tokens, a.m_pTokens, a.m_uiTokenCount * sizeof(uint32_t));
        }
        delete[] b.m_pTokens;
        b.m_pTokens = tokens;
        b.m_uiTokenCount = tokens ? a.m_uiTokenCount : 0;
        b.m_uiClientId = a.m_uiClientId;
        std::memcpy(b.m_aName, a.m_aName, sizeof b.m_aName);
    }
}

// --- the handler ---

int UIManager::handleEvent(uint32_t id, intptr_t data) {
    // An answer may hand on events of its own to be answered at once: each answer keeps or leaves its own record.
    const bool outerKept = std::exchange(m_recordKept, false);
    // The result decides the event's fate: 0 leaves it in the queue with its record, anything else
    // consumes it. The dialog, pass-device and tutorial requests are the rows that can answer 0.
    const int result = answerEvent(id, data);
    // Answered, the record goes by its row's owner, unless a screen or the wait for the card kept it; an event
    // left at the front of the queue (a zero answer) keeps its record for the next try.
    if (result != 0 && !m_recordKept) freeRecord(id, data);
    // Rows call handleEvent for events of their own, for example kTradeKeypad for kShowPinPad, and
    // the inner answer uses the same flag. Putting the outer value back keeps the two apart:
    // otherwise a record that the outer answer had kept could be freed, or one that the inner
    // answer kept could leave the outer record unfreed.
    m_recordKept = outerKept;
    return result;
}

int UIManager::answerEvent(uint32_t id, intptr_t data) {
    // Each group answers its own ids and leaves handled false for any other, which is consumed.
    using Group = int (UIManager::*)(uint32_t, intptr_t, bool&);
    // The groups are asked in this order and the first one that knows the id ends the search. A
    // new group must be entered here, or its events would be consumed in silence by the return at
    // the end. If two groups had the same id, the earlier one would win.
    static constexpr Group kGroups[] = {
        &UIManager::handleEventStartUp,     &UIManager::handleEventRequests,       &UIManager::handleEventNewGame,
        &UIManager::handleEventLobby,       &UIManager::handleEventSetupFlow,      &UIManager::handleEventOptions,
        &UIManager::handleEventStats,       &UIManager::handleEventMoneyPad,       &UIManager::handleEventHud,
        &UIManager::handleEventLogAndCards, &UIManager::handleEventChatAndEffects, &UIManager::handleEventAuction,
        &UIManager::handleEventTrade,       &UIManager::handleEventManage,
    };
    for (const Group group : kGroups) {
        // Set anew for each group, since a group clears it in its default branch and never sets
        // it. A zero answer from a group still counts as handled, so the search ends and the zero
        // reaches the dispatch.
        bool handled = true;
        const int result = (this->*group)(id, data, handled);
        if (handled) return result;
    }
    // No group knows the id. The event is consumed so that it does not block the queue, and the
    // dispatch still frees its record by its row.
    return 1;
}

// Start-up, the language, the menus and the exit.
int UIManager::handleEventStartUp(uint32_t id, intptr_t data, bool& handled) {
    switch (id) {
        case ScreenEvents::kStartUp: {
            // Stays 0, English (US), when nothing is stored or the stored value is refused, and
            // m_LanguageData then keeps the value it had.
            uint32_t language = 0;
            // The stored field is the language value 0 to 5; anything else is not a language this game offers.
            if (QuorvanePreferences::load("LanguageSelection.data", &language, 4)) {
                if (language < 6)
                    m_LanguageData.m_uiLanguage = language;
                else
                    Qel::Log::Error("screens: the stored language %u is none of 0 to 5: English (US) instead",
                                    unsigned(language));
            }
            m_LanguageData.m_bAskLanguage = 1;
            // Answered at once, not queued, so that the string table is loaded before the splash
            // screen's views are built in the next step.
            handleEvent(ScreenEvents::kApplyLanguage, 0);
            reload(kSlotSplash);
            setVisible(kSlotSplash, true);
            unhide(kSlotSplash);
            break;
        }
        case ScreenEvents::kSplashDone: {
            setVisible(kSlotSplash, false);
            unload(kSlotSplash);
            reload(kSlotBackground);
            mark(kSlotBackground, true);
            unhide(kSlotBackground);
            // From here on the root view follows the device's rotation; the splash screen has
            // already gone.
            if (m_pRootView) m_pRootView->followDeviceRotation();
            uint8_t ask = 1;
            // Set to 1 again when the load fails, whatever the failed load left in the variable.
            // So a first start, with no stored flag, opens the language screen, and a stored 0
            // goes straight to the main menu.
            if (!QuorvanePreferences::load("LanguageSelection.flag", &ask, 1)) ask = 1;
            if (ask) {
                reload(kSlotLanguage);
                setVisible(kSlotLanguage, true);
                if (auto* s = screenAs<LanguageSelectionProtocol>(kSlotLanguage)) s->setupScreenFromLanguageData();
                unhide(kSlotLanguage);
                m_LanguageData.m_bAskLanguage = 0;
            } else {
                handleEvent(ScreenEvents::kApplyLanguage, 0);
                reload(kSlotMainMenu);
                setVisible(kSlotMainMenu, true);
                unhide(kSlotMainMenu);
            }
            // Posted on both paths, also when the language screen comes up first. kLanguageChosen,
            // which opens the main menu afterwards, posts nothing itself.
            post(ControllerEvents::kEventMainMenuShown);
            break;
        }
        case ScreenEvents::kLoadStageCount:
            // For this event and the next the word is a plain number, not a record. Both are
            // ignored when the splash slot has no screen of that kind.
            if (auto* s = screenAs<SplashScreenProtocol>(kSlotSplash)) s->setLoadStageCount(int32_t(data));
            break;
        case ScreenEvents::kLoadStage:
            if (auto* s = screenAs<SplashScreenProtocol>(kSlotSplash)) s->setLoadStage(int32_t(data));
            break;
        case ScreenEvents::kExitToMainMenu:
            // The log's lines belong to the screen object and not to its views, so unloading the
            // views would not empty it. They are cleared here so that the next game starts with an
            // empty log.
            if (auto* s = screenAs<EventLogProtocol>(kSlotEventLog)) s->clearEvents();
            unload(kSlotEventLog);
            // Every slot but the dialog is dropped without its hide. The dialog is spared so that
            // a message on the screen stays up over the main menu.
            for (int slot = 0; slot < kViewCount; ++slot)
                if (slot != kSlotDialog) drop(slot);
            m_uFlags &= ~uint32_t(FlagPausedInGame | FlagConfirmNetworkSetup);
            // Written directly because setHudType ignores values that are no kind of HUD. From
            // here getHud gives null, and late game events that need the HUD are consumed with a
            // log line.
            m_eHudType = HudNone;
            load(kSlotBackground);
            mark(kSlotBackground, true);
            unhide(kSlotBackground);
            reload(kSlotMainMenu);
            setVisible(kSlotMainMenu, true);
            unhide(kSlotMainMenu);
            post(ControllerEvents::kEventMainMenuShown);
            // With the flag set the UI is forced to its current orientation and then only the
            // device's own orientation is permitted. This comes last, after the main menu has been
            // set up.
            if (flagOf(data)) {
                if (m_pRootView) m_pRootView->forceOrientation(m_eOrientation, true);
                handleEventSetPermittedOrientations(uint32_t(pellix::PxDeviceInfo::getOrientation()), false);
            }
            break;
        case ScreenEvents::kAppBackground:
            // Both the options and the main menu can carry the music popup, so both are told,
            // whether or not they are visible.
            for (int slot : {int(kSlotOptions), int(kSlotMainMenu)})
                if (auto* s = screenAs<MusicPopupProtocol>(slot)) s->backgrounded(flagOf(data));
            break;
        case ScreenEvents::kShowLanguage:
            // Uses load where kSplashDone uses reload, so a language screen whose views are still
            // in place is shown as it is. The texts are filled in after the load, when there are
            // views to fill.
            load(kSlotLanguage);
            setVisible(kSlotLanguage, true);
            // As at the first start: the chosen language's name, not the layout's placeholder.
            if (auto* s = screenAs<LanguageSelectionProtocol>(kSlotLanguage)) s->setupScreenFromLanguageData();
            unhide(kSlotLanguage);
            break;
        case ScreenEvents::kApplyLanguage:
            // The new table must be in force before any screen is asked to renew its texts below.
            applyLanguage();
            if (auto* s = screenAs<DialogProtocol>(kSlotDialog)) s->retextDefaultCaptions();
            // Both HUD slots are tried instead of getHud, so that a HUD with views is retold
            // whatever the type in force. Screens without views are passed over here, having
            // nothing on the screen to renew.
            for (int hud : {kSlotInGame, kSlotInTabletop})
                if (hasViews(hud))
                    if (auto* s = screenAs<HudProtocol>(hud)) s->retextHud();
            // The options screen that chose it shows the new language at once.
            if (hasViews(kSlotOptions))
                if (auto* s = screenAs<OptionsProtocol>(kSlotOptions))
                    s->setOptionData(m_pControllerServices ? m_pControllerServices->getOptions() : nullptr);
            break;
        case ScreenEvents::kLanguageChosen:
            setVisible(kSlotLanguage, false);
            unload(kSlotLanguage);
            reload(kSlotBackground);
            // Reloaded and not just loaded: views left from before the choice would keep the texts
            // of the former language. The background is rebuilt for the same reason.
            reload(kSlotMainMenu);
            setVisible(kSlotMainMenu, true);
            unhide(kSlotMainMenu);
            break;
        case ScreenEvents::kMainMenuLeft:
        case ScreenEvents::kMenusClose:
            drop(kSlotMainMenu);
            break;
        case ScreenEvents::kMainMenuFromLocalNetwork:
        case ScreenEvents::kMainMenuFromBluetooth:
            load(kSlotMainMenu);
            setVisible(kSlotMainMenu, true);
            post(ControllerEvents::kEventMainMenuShown);
            // The local-network menu searches for hosts while it is open, so leaving it also ends
            // the browsing. The Bluetooth way back has nothing of the kind to stop here.
            if (id == ScreenEvents::kMainMenuFromLocalNetwork) post(ControllerEvents::kEventStopBrowsing);
            break;
        case ScreenEvents::kBackToMainMenu:
            // Closes whichever of these five screens has its views up and leaves the others alone.
            // Each is marked and unloaded at once, without its hide.
            for (int slot : {int(kSlotHouseRules), int(kSlotEnvironment), int(kSlotGameSetup), int(kSlotWiFiMenu),
                             int(kSlotBluetoothMenu)})
                if (hasViews(slot)) {
                    mark(slot, false);
                    unload(slot);
                }
            // The controller is told only when the menu really has to be loaded. If it was still
            // there behind the closed screens, it is just made visible again and no second
            // kEventMainMenuShown is sent.
            if (!hasViews(kSlotMainMenu)) {
                load(kSlotMainMenu);
                post(ControllerEvents::kEventMainMenuShown);
            }
            setVisible(kSlotMainMenu, true);
            break;
        case ScreenEvents::kPlayMenuState:
        case ScreenEvents::kTabletopMenuState:
        case ScreenEvents::kTeacherMenuState:
            if (auto* menu = screenAs<MainMenuProtocol>(kSlotMainMenu);
                menu && isScreenVisible(kSlotMainMenu) && data) {
                // The three events share one record type, so one take reads them all and the id
                // picks the menu's setter. A state that arrives while the menu is not visible is
                // dropped, not kept for its next show.
                const auto* s = take<ScreenEvents::kPlayMenuState, ScreenEvents::kTabletopMenuState,
                                     ScreenEvents::kTeacherMenuState>(data);
                if (id == ScreenEvents::kPlayMenuState)
                    menu->setAutosaveNormalAvailable(s->m_bResumable, s->m_bSavesPresent);
                if (id == ScreenEvents::kTabletopMenuState)
                    menu->setAutosaveTabletopAvailable(s->m_bResumable, s->m_bSavesPresent);
                if (id == ScreenEvents::kTeacherMenuState)
                    menu->setAutosaveTeacherAvailable(s->m_bResumable, s->m_bSavesPresent);
            }
            break;
        case ScreenEvents::kExitApplication:
            if (m_pRootView) m_pRootView->exitApplication(0);
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// The dialog, pass-device and tutorial requests.
int UIManager::handleEventRequests(uint32_t id, intptr_t data, bool& handled) {
    switch (id) {
        case ScreenEvents::kShowDialog: {
            auto* d = take<ScreenEvents::kShowDialog>(data);
            if (!d) break;
            // The texts go with the conversion, the record after the answer; a dialog not shown yet waits in the
            // queue with its record.
            if (!initDialog(*d, true, false)) return 0;
            break;
        }
        case ScreenEvents::kHideDialog:
            if (auto* s = screenAs<DialogProtocol>(kSlotDialog)) s->hide();
            break;
        case ScreenEvents::kShowPassDevice: {
            auto* d = take<ScreenEvents::kShowPassDevice>(data);
            if (!d) break;
            // Works like the dialog above: true says that the record's text may be freed once it
            // is converted, and a refusal leaves the event waiting with its record.
            if (!initPassDevice(*d, true)) return 0;
            break;
        }
        case ScreenEvents::kShowTutorial: {
            auto* d = take<ScreenEvents::kShowTutorial>(data);
            if (!d) break;
            // The texts were copied for the queue, so true hands them over to be freed. A refusal
            // answers 0 and the request waits with its record untouched by the dispatch.
            if (!initTutorial(*d, true)) return 0;
            break;
        }
        case ScreenEvents::kTutorialPointer:
            // The record is kept only when the tutorial screen took it. On false nobody holds it
            // and the dispatch frees it.
            if (tutorialFindPositionData(take<ScreenEvents::kTutorialPointer>(data))) keepRecord();
            break;
        case ScreenEvents::kTutorialFakeTouch:
            if (data) tutorialFakeTouch(*take<ScreenEvents::kTutorialFakeTouch>(data));
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// A new game and the network menus.
int UIManager::handleEventNewGame(uint32_t id, intptr_t data, bool& handled) {
    switch (id) {
        case ScreenEvents::kLearnersSetup: {
            // Copies the event's record into the shared set-up record, whose address goes out with
            // the dialog below. The event's own record could not be used for that, since the
            // dispatch deals with it as soon as this answer is over.
            if (data) m_GameSetupData = *take<ScreenEvents::kLearnersSetup>(data);
            setHudType(HudNormal);
            DialogInit d;
            d.m_iKind = DialogInit::KindBusy;
            d.m_pTitle = tableString(0xee947261);
            d.m_pMessage = tableString(0xdd05b656);
            // The ids of an answer belong to the queue of its handler. kStartGameRelay is one of
            // this manager's events, so the handler must be this object. The relay then posts
            // kEventStartGame to the controller, which is how the game's start waits for the busy
            // dialog.
            d.m_pHandler = this;
            d.m_aiEvents[4] = ScreenEvents::kStartGameRelay;
            // The word is the address of the static shared record, so it stays valid however long
            // the dialog takes to send it back.
            d.m_aData[DialogInit::SlotShown] = ScreenEvents::word<ScreenEvents::kStartGameRelay>(&m_GameSetupData);
            queueDialog(d, 0);
            m_uFlags |= FlagConfirmNetworkSetup;
            break;
        }
        case ScreenEvents::kNewGame:
        case ScreenEvents::kNewTabletopGame: {
            const bool tabletop = id == ScreenEvents::kNewTabletopGame;
            // Set before anything else in the row, because the load, the show and all later set-up
            // events (kNewGameSetup, kSetupReady, kStartGame) work on this slot. A table-top game
            // uses slot 8, any other slot 7.
            m_iGameSetupSlot = tabletop ? kSlotGameSetupTT : kSlotGameSetup;
            drop(kSlotMainMenu);
            post<ControllerEvents::kEventNewGameSetup>(setupRequest(tabletop ? 1 : 0, 0, 0));
            load(m_iGameSetupSlot);
            show(m_iGameSetupSlot);
            unhide(m_iGameSetupSlot);
            // Stands until kSetupReady. Until then kNewGameSetup fills the set-up screen alone,
            // because the house rules and environment screens get their views only at kSetupReady.
            m_uFlags |= FlagSetupPending;
            break;
        }
        case ScreenEvents::kNewLearnersGame:
            setVisible(kSlotMainMenu, false);
            unload(kSlotMainMenu);
            post<ControllerEvents::kEventLearnersSetup>(setupRequest(0, 0, 1));
            break;
        case ScreenEvents::kLocalNetworkMenu:
            // Asked before the main menu is touched. Without networking the menu stays up and the
            // controller is asked for a notice instead.
            if (!vNetFuns::isNetworkingAvaliable()) {
                post(ControllerEvents::kEventNoticeAndMainMenu);
                break;
            }
            // The local-network menu is not made while loading: its first opening makes it.
            if (!getScreen(kSlotWiFiMenu)) loadView(kSlotWiFiMenu);
            // loadView may leave the slot empty. Checking here, before the main menu is dropped,
            // means that a failure leaves the player on the menu and not on an empty screen.
            if (!getScreen(kSlotWiFiMenu)) {
                missing(id, "the local-network menu");
                break;
            }
            drop(kSlotMainMenu);
            // Both posts go out before the menu's views are loaded. The state asked for comes back
            // as kLocalMenuState, which needs the screen object but not its views.
            post(ControllerEvents::kEventLocalNetworkChosen);
            post(ControllerEvents::kEventLocalMenuStateRequest);
            load(kSlotWiFiMenu);
            show(kSlotWiFiMenu);
            break;
        case ScreenEvents::kBluetoothMenu:
            drop(kSlotMainMenu);
            post(ControllerEvents::kEventBluetoothChosen);
            post(ControllerEvents::kEventBluetoothSavesRequest);
            load(kSlotBluetoothMenu);
            show(kSlotBluetoothMenu);
            break;
        case ScreenEvents::kHostSetup:
            // A hosted game always uses the normal set-up screen, slot 7, also when the last
            // set-up was a table-top one.
            m_iGameSetupSlot = kSlotGameSetup;
            // Posted before the set-up request, so the controller knows that it is hosting when it
            // reads the request.
            post(ControllerEvents::kEventHostGame);
            post<ControllerEvents::kEventNewGameSetup>(setupRequest(0, 0, 0));
            load(m_iGameSetupSlot);
            show(m_iGameSetupSlot);
            m_uFlags |= FlagSetupPending;
            break;
        case ScreenEvents::kHideLocalNetworkMenu:
        case ScreenEvents::kLocalNetworkMenuClosed:
        case ScreenEvents::kLocalMenuState:
            // None of these three makes the screen. If it was never opened, there is nothing to
            // hide, unload or fill, and the event is consumed with a log line.
            if (!getScreen(kSlotWiFiMenu)) {
                missing(id, "the local-network menu");
            } else if (id == ScreenEvents::kHideLocalNetworkMenu) {
                hide(kSlotWiFiMenu);
            } else if (id == ScreenEvents::kLocalNetworkMenuClosed) {
                unload(kSlotWiFiMenu);
            } else if (auto* s = screenAs<WiFiMenuProtocol>(kSlotWiFiMenu); s && data) {
                s->setWiFiMenuData(*take<ScreenEvents::kLocalMenuState>(data));
            }
            break;
        case ScreenEvents::kHideBluetoothMenu:
            hide(kSlotBluetoothMenu);
            break;
        case ScreenEvents::kBluetoothMenuClosed:
            unload(kSlotBluetoothMenu);
            break;
        case ScreenEvents::kBluetoothSaves:
            if (auto* s = screenAs<BluetoothMenuProtocol>(kSlotBluetoothMenu)) s->setBluetoothMenuData(flagOf(data));
            break;
        case ScreenEvents::kShowLocalLobby:
        case ScreenEvents::kShowBluetoothLobby: {
            const bool bluetooth = id == ScreenEvents::kShowBluetoothLobby;
            // The browsing that served the local-network menu is stopped before the lobby's own
            // search is asked for below. For a Bluetooth lobby that step is left out.
            if (!bluetooth) post(ControllerEvents::kEventStopBrowsing);
            load(kSlotLobby);
            show(kSlotLobby);
            // The number is the connection type that the lobby keeps: 0 for the local network, 1
            // for Bluetooth. kJoinChosenHost and kLobbyBack read it back with getConnectionType,
            // so the values must agree in all three rows, and in the search request that follows.
            if (auto* s = screenAs<LobbyProtocol>(kSlotLobby)) s->initLobby(bluetooth ? 1 : 0);
            post(ControllerEvents::kEventSearchHosts, bluetooth ? 1 : 0);
            break;
        }
        case ScreenEvents::kLocalHosts:
            if (auto* s = screenAs<LobbyProtocol>(kSlotLobby); s && data)
                s->refreshDataFromTCP(*take<ScreenEvents::kLocalHosts>(data));
            break;
        case ScreenEvents::kBluetoothHosts:
            if (auto* s = screenAs<LobbyProtocol>(kSlotLobby); s && data)
                s->refreshDataFromBluetooth(*take<ScreenEvents::kBluetoothHosts>(data));
            break;
        case ScreenEvents::kJoinBusy: {
            DialogInit d;
            d.m_iKind = DialogInit::KindBusy;
            d.m_pHandler = this;
            // The join itself waits for this dialog's answer, which comes back to this queue as
            // kJoinChosenHost. The row after this one then reads the chosen host from the lobby.
            d.m_aiEvents[4] = ScreenEvents::kJoinChosenHost;
            initDialog(d, false, false);
            break;
        }
        case ScreenEvents::kJoinChosenHost:
            if (auto* s = screenAs<LobbyProtocol>(kSlotLobby)) {
                // A local host (0) is first prepared by the controller, without a record. A
                // Bluetooth host (1) is connected to directly, with the lobby's selected host as
                // the record. Any other type posts nothing.
                const int32_t kind = s->getConnectionType();
                if (kind == 0) post(ControllerEvents::kEventPrepareJoin);
                if (kind == 1) post<ControllerEvents::kEventConnectToHost>(s->getSelectedHostInfo());
            }
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// The network lobby.
int UIManager::handleEventLobby(uint32_t id, intptr_t data, bool& handled) {
    switch (id) {
        case ScreenEvents::kHideLobby:
            // The views stay loaded through the hide. They go with kLobbyClosed, a row of its own.
            hide(kSlotLobby);
            post(ControllerEvents::kEventLeaveHostSearch);
            break;
        case ScreenEvents::kLobbyBack:
            if (auto* s = screenAs<LobbyProtocol>(kSlotLobby)) {
                // Goes back to the menu that the lobby was opened from, by its connection type,
                // and repeats that menu's opening posts so that its contents are asked for again.
                // The lobby itself is not hidden or unloaded here.
                const int32_t kind = s->getConnectionType();
                if (kind == 1) {
                    post(ControllerEvents::kEventBluetoothChosen);
                    post(ControllerEvents::kEventBluetoothSavesRequest);
                    load(kSlotBluetoothMenu);
                    show(kSlotBluetoothMenu);
                } else if (kind == 0) {
                    if (!getScreen(kSlotWiFiMenu)) loadView(kSlotWiFiMenu);
                    // As in kLocalNetworkMenu, the slot is checked again after loadView. When the
                    // screen cannot be made, nothing is posted to the controller.
                    if (!getScreen(kSlotWiFiMenu)) {
                        missing(id, "the local-network menu");
                        break;
                    }
                    post(ControllerEvents::kEventLocalNetworkChosen);
                    post(ControllerEvents::kEventLocalMenuStateRequest);
                    load(kSlotWiFiMenu);
                    show(kSlotWiFiMenu);
                }
            }
            break;
        case ScreenEvents::kLobbyClosed:
            unload(kSlotLobby);
            break;
        case ScreenEvents::kLobbyAsClient:
            // A client always gets the normal set-up screen, slot 7. The steps are those of
            // kHostSetup, except that the lobby is hidden and browsing stopped in place of
            // announcing a host.
            m_iGameSetupSlot = kSlotGameSetup;
            hide(kSlotLobby);
            post(ControllerEvents::kEventStopLocalBrowsing);
            post<ControllerEvents::kEventNewGameSetup>(setupRequest(0, 0, 0));
            load(m_iGameSetupSlot);
            show(m_iGameSetupSlot);
            m_uFlags |= FlagSetupPending;
            break;
        case ScreenEvents::kRejoinBusy: {
            DialogInit d;
            d.m_iKind = DialogInit::KindBusy;
            initDialog(d, false, false);
            post(ControllerEvents::kEventRejoinChosen);
            break;
        }
        case ScreenEvents::kLobbyUpdate:
            // The shared record is updated first and the screens then read from it. An event
            // without a record still refreshes both screens.
            if (data) setupScreenPlayers(*take<ScreenEvents::kLobbyUpdate>(data));
            // Screens without views are passed over. They lose nothing, since the data stays in
            // the shared record and other rows fill them from it. m_iGameSetupSlot may still be -1
            // here, which hasViews answers with false.
            if (hasViews(m_iGameSetupSlot))
                if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->setupScreenFromGameSetupData(true);
            if (hasViews(kSlotEnvironment))
                if (auto* s = screenAs<EnvironmentSelectProtocol>(kSlotEnvironment)) s->setupScreenFromGameSetupData();
            break;
        case ScreenEvents::kLobbyClientJoin:
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot); s && data)
                s->clientJoinAttempt(*take<ScreenEvents::kLobbyClientJoin>(data));
            // The house rules screen is filled again after each join, drop or boot, because what
            // it shows comes from the shared set-up, which those events concern.
            if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->setupScreenFromGameSetupData();
            break;
        case ScreenEvents::kLobbyClientLeft:
            // The word is the client's number and not a record, as it is for kPeerLostInLobby and
            // kClientBooted below.
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->clientTokenChange(uint32_t(data));
            break;
        case ScreenEvents::kLobbyClientReady:
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot); s && data)
                s->clientReadiness(*take<ScreenEvents::kLobbyClientReady>(data));
            break;
        case ScreenEvents::kPeerLostInLobby:
        case ScreenEvents::kClientBooted:
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) {
                if (id == ScreenEvents::kPeerLostInLobby)
                    s->clientDropped(uint32_t(data));
                else
                    s->clientBooted(uint32_t(data));
            }
            if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->setupScreenFromGameSetupData();
            break;
        case ScreenEvents::kHouseRulesToFill:
            if (auto* d = take<ScreenEvents::kHouseRulesToFill>(data)) {
                if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->getHouseRules(*d);
                // The recipients are the addresses of the shared record's four players, not
                // copies. The shared record is static, so the addresses stay valid until the
                // controller reads them.
                for (int p = 0; p < 4; ++p) d->m_apRecipients[p] = &m_GameSetupData.m_aPlayers[p];
                // The same record travels on to the controller. Nothing here calls keepRecord, so
                // the event's row in EventRecords.h must not have this dispatch free it, or the
                // controller would get a dead pointer. kClientAvailability and kChatSend hand
                // their records on under the same rule.
                post<ControllerEvents::kEventSendHouseRules>(d);
            }
            break;
        case ScreenEvents::kHouseRulesReceived:
            if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules); s && data)
                s->updateClientHouseRules(*take<ScreenEvents::kHouseRulesReceived>(data));
            break;
        case ScreenEvents::kClientAvailability:
            if (auto* d = take<ScreenEvents::kClientAvailability>(data)) {
                auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot);
                // Reads as (s && room) ? 1 : 0. Without a set-up screen the answer is 0, no room,
                // and it is still posted, so a client that asks gets an answer either way.
                d->m_bRoom = s && s->doesRoomExistForClient(d->m_uiNetVersion) ? 1 : 0;
                post<ControllerEvents::kEventClientRoomAnswer>(d);
            }
            break;
        case ScreenEvents::kClientLobbyStart:
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->readyAsClient();
            break;
        case ScreenEvents::kClientGameStartRelay:
            post(ControllerEvents::kEventClientGameStart, data);
            break;
        case ScreenEvents::kGameJoined:
            drop(kSlotLobby);
            // The HUD type must be set before the next line: kMultipleHumans refuses to run while
            // the type is HudNone. Its word of 0 means that the pass-device screen is not loaded
            // for a joined network game.
            setHudType(HudNormal);
            handleEvent(ScreenEvents::kMultipleHumans, 0);
            break;
        case ScreenEvents::kHouseRulesStrings:
            if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules))
                s->setStrings(take<ScreenEvents::kHouseRulesStrings>(data));
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// The set-up screens: house rules, environment and the roll-off, to the game's start.
int UIManager::handleEventSetupFlow(uint32_t id, intptr_t data, bool& handled) {
    switch (id) {
        case ScreenEvents::kHouseRulesOpen: {
            const auto* request = take<ScreenEvents::kHouseRulesOpen>(data);
            auto* rules = screenAs<HouseRulesProtocol>(kSlotHouseRules);
            // Clears the former initial rules before the views are built again. The controls and
            // the timer row are set after the reload, since they work on the new views.
            if (rules) rules->setInitialRules(nullptr);
            reload(kSlotHouseRules);
            if (rules && request) {
                rules->enableControls(request->m_bEditable != 0);
                rules->showTimer(request->m_bShowTimer != 0);
            }
            // The screen that the rules were opened from gives way: the pause menu in a paused
            // game, else the set-up screen. The rules themselves are not shown here but by
            // kHouseRules. kHouseRulesClosed makes the same choice to find the way back.
            if (m_uFlags & FlagPausedInGame) {
                if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->hide();
            } else if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) {
                s->hide();
            }
            break;
        }
        case ScreenEvents::kHouseRules: {
            auto* rules = screenAs<HouseRulesProtocol>(kSlotHouseRules);
            const auto* record = take<ScreenEvents::kHouseRules>(data);
            if (m_uFlags & FlagPausedInGame) {
                // In a paused game the screen shows the rules of the running game from the record,
                // with the timer row only for a table-top game. In the set-up branch below the
                // initial rules are null.
                if (rules && record) rules->showTimer(record->m_bTabletop != 0);
                if (rules) rules->setInitialRules(record);
                show(kSlotHouseRules);
                raise(kSlotHouseRules);
            } else {
                if (rules) rules->setInitialRules(nullptr);
                show(kSlotHouseRules);
            }
            break;
        }
        case ScreenEvents::kHideHouseRules:
            hide(kSlotHouseRules);
            break;
        case ScreenEvents::kHouseRulesClosed:
            unload(kSlotHouseRules);
            if (m_uFlags & FlagPausedInGame) {
                if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->show();
            } else {
                show(m_iGameSetupSlot);
            }
            break;
        case ScreenEvents::kResetHouseRules:
            if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->resetRules();
            break;
        case ScreenEvents::kSetupToEnvironment:
        case ScreenEvents::kSetupToRollOff:
            // Both events just hide the set-up screen. The next screen is opened by an event of
            // its own, kShowEnvironment or kShowRollOff.
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->hide();
            break;
        case ScreenEvents::kShowEnvironment:
            show(kSlotEnvironment);
            break;
        case ScreenEvents::kHideEnvironment:
            hide(kSlotEnvironment);
            break;
        case ScreenEvents::kEnvironmentClosed:
            show(m_iGameSetupSlot);
            break;
        case ScreenEvents::kSetupSyncCheck:
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->checkSendSyncData();
            break;
        case ScreenEvents::kSetupBack:
            // The controller leaves the network as soon as back is pressed. The screens are
            // unloaded and the main menu is opened later, by kSetupClosed.
            post(ControllerEvents::kEventLeaveNetwork);
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->hide();
            break;
        case ScreenEvents::kSetupClosed:
            unload(m_iGameSetupSlot);
            unload(kSlotHouseRules);
            unload(kSlotEnvironment);
            load(kSlotMainMenu);
            setVisible(kSlotMainMenu, true);
            unhide(kSlotMainMenu);
            post(ControllerEvents::kEventMainMenuShown);
            post(ControllerEvents::kEventStopNetworking);
            break;
        case ScreenEvents::kStartGame:
        case ScreenEvents::kRollOffDone: {
            const auto* setup = take<ScreenEvents::kStartGame, ScreenEvents::kRollOffDone>(data);
            // Reads as (setup && tabletop) ? HudTabletop : HudNormal, so a missing record gives
            // the normal HUD. The type is set before the screens go, and from then on the rows
            // that need the HUD find it.
            setHudType(setup && setup->m_Rules.m_bTabletop ? HudTabletop : HudNormal);
            if (id == ScreenEvents::kStartGame) {
                // At a direct start the set-up screens are only hidden, and kSetupScreensClosed
                // unloads them later. After a roll-off they are unloaded at once, and it is the
                // roll-off screen that is hidden and then unloaded by kRollOffClosed.
                if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->hide();
                if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->hideOnly();
                if (auto* s = screenAs<EnvironmentSelectProtocol>(kSlotEnvironment)) s->hideOnly();
            } else {
                unload(m_iGameSetupSlot);
                unload(kSlotHouseRules);
                unload(kSlotEnvironment);
                hide(kSlotDiceRollOff);
            }
            // The record is the shared set-up record, or the sender's (kStartGameRelay hands on the shared one).
            break;
        }
        case ScreenEvents::kRollOffClosed:
            unload(kSlotDiceRollOff);
            break;
        case ScreenEvents::kSetupScreensClosed:
            unload(m_iGameSetupSlot);
            unload(kSlotHouseRules);
            unload(kSlotEnvironment);
            break;
        case ScreenEvents::kStartGameRelay:
            // The word goes on unchanged, still the address of the shared record that
            // kLearnersSetup put into its dialog. The controller reads the live record and not a
            // copy.
            post(ControllerEvents::kEventStartGame, data);
            break;
        case ScreenEvents::kNewGameSetup:
            if (data) m_GameSetupData = *take<ScreenEvents::kNewGameSetup>(data);
            // False here, true in kLobbyUpdate: the screen is told whether the data is a new
            // set-up or an update from the network.
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->setupScreenFromGameSetupData(false);
            // While the set-up is pending the two other screens have no views of this set-up yet.
            // kSetupReady loads them and then fills them from the same shared record.
            if (!(m_uFlags & FlagSetupPending)) {
                if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->setupScreenFromGameSetupData();
                if (auto* s = screenAs<EnvironmentSelectProtocol>(kSlotEnvironment)) s->setupScreenFromGameSetupData();
            }
            break;
        case ScreenEvents::kSetupReady:
            // Runs once for each set-up, since the flag is cleared at once. Later kSetupReady
            // events skip the loading and only fill the two screens again.
            if (m_uFlags & FlagSetupPending) {
                m_uFlags &= ~uint32_t(FlagSetupPending);
                if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->setInitialRules(nullptr);
                load(kSlotHouseRules);
                load(kSlotEnvironment);
                // Raised after both loads, so the house rules end up above the environment screen.
                raise(kSlotHouseRules);
            }
            if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->setupScreenFromGameSetupData();
            if (auto* s = screenAs<EnvironmentSelectProtocol>(kSlotEnvironment)) s->setupScreenFromGameSetupData();
            break;
        case ScreenEvents::kShowRollOff:
            reload(kSlotDiceRollOff);
            raise(kSlotDiceRollOff);
            unhide(kSlotDiceRollOff);
            if (auto* s = screenAs<DiceRollOffProtocol>(kSlotDiceRollOff)) {
                // The screen is filled before its show, so the players are in place when it
                // appears.
                s->setupScreenFromGameSetupData(take<ScreenEvents::kShowRollOff>(data));
                s->show();
            }
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// The options, help and usage-data screens.
int UIManager::handleEventOptions(uint32_t id, intptr_t data, bool& handled) {
    switch (id) {
        case ScreenEvents::kShowOptions:
            // A second request while the screen is up is ignored, so the settings the player is
            // changing are not overwritten by setOptionData.
            if (isScreenVisible(kSlotOptions)) break;
            if (auto* s = screenAs<OptionsProtocol>(kSlotOptions))
                s->setOptionData(m_pControllerServices ? m_pControllerServices->getOptions() : nullptr);
            // Decides what lies behind the options: the pause menu is hidden and keeps its views,
            // the main menu is dropped. kOptionsClosed mirrors this by showing the one again or
            // loading the other anew.
            if (m_uFlags & FlagPausedInGame) {
                if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->hide();
            } else {
                drop(kSlotMainMenu);
            }
            load(kSlotOptions);
            raise(kSlotOptions);
            unhide(kSlotOptions);
            if (auto* s = screenAs<OptionsProtocol>(kSlotOptions)) s->showDYK((m_uFlags & FlagTipsOn) != 0);
            show(kSlotOptions);
            break;
        case ScreenEvents::kShowOptionsInGame:
            // Ignored unless the game is paused. The language choice is switched off before the
            // screen is raised and shown.
            if (!(m_uFlags & FlagPausedInGame)) break;
            if (auto* s = screenAs<OptionsProtocol>(kSlotOptions)) s->setLanguageOptionDisable(true);
            raise(kSlotOptions);
            unhide(kSlotOptions);
            if (auto* s = screenAs<OptionsProtocol>(kSlotOptions)) s->showDYK((m_uFlags & FlagTipsOn) != 0);
            show(kSlotOptions);
            break;
        case ScreenEvents::kHideOptions:
            if (auto* s = screenAs<OptionsProtocol>(kSlotOptions)) s->hide();
            break;
        case ScreenEvents::kOptionsClosed:
            // Posted each time the options close, whether or not the dice option was touched.
            post(ControllerEvents::kEventDiceOptionChanged);
            unload(kSlotOptions);
            if (m_uFlags & FlagPausedInGame) {
                if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->show();
            } else {
                // The language may have changed while the options were open, so the background is
                // rebuilt. The main menu was dropped when they opened, so a plain load is enough
                // for it.
                reload(kSlotBackground);
                load(kSlotMainMenu);
                setVisible(kSlotMainMenu, true);
                unhide(kSlotMainMenu);
                post(ControllerEvents::kEventMainMenuShown);
            }
            break;
        case ScreenEvents::kHelpStrings:
            if (auto* s = screenAs<HelpAndAboutProtocol>(kSlotHelp))
                s->setHelpStrings(take<ScreenEvents::kHelpStrings>(data));
            break;
        case ScreenEvents::kShowHelp:
            if (isScreenVisible(kSlotHelp)) break;
            load(kSlotHelp);
            if (auto* s = screenAs<HelpAndAboutProtocol>(kSlotHelp)) s->show();
            unhide(kSlotHelp);
            // The same choice as for the options: the pause menu keeps its views, the main menu
            // loses them, and kHelpClosed brings back the right one.
            if (m_uFlags & FlagPausedInGame) {
                if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->hide();
            } else {
                drop(kSlotMainMenu);
            }
            break;
        case ScreenEvents::kHelpClosed:
            if (auto* s = screenAs<HelpAndAboutProtocol>(kSlotHelp)) s->hide();
            unload(kSlotHelp);
            if (m_uFlags & FlagPausedInGame) {
                if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->show();
            } else {
                load(kSlotMainMenu);
                setVisible(kSlotMainMenu, true);
                unhide(kSlotMainMenu);
                post(ControllerEvents::kEventMainMenuShown);
            }
            break;
        case ScreenEvents::kShowHelpText:
            load(kSlotHelpText);
            if (auto* s = screenAs<HelpAboutTextControllerProtocol>(kSlotHelpText)) {
                s->show();
                s->handleEventHelpAboutTextShow(take<ScreenEvents::kShowHelpText>(data));
                keepRecord();
            }
            unhide(kSlotHelpText);
            break;
        case ScreenEvents::kHelpTextClosed:
            if (auto* s = screenAs<HelpAboutTextControllerProtocol>(kSlotHelpText)) s->hide();
            unload(kSlotHelpText);
            // The help screen was left under the text, so closing the text shows it again without
            // loading anything.
            if (auto* s = screenAs<HelpAndAboutProtocol>(kSlotHelp)) s->show();
            break;
        case ScreenEvents::kUsageDataChanged:
            if (auto* s = screenAs<HelpAndAboutProtocol>(kSlotHelp)) s->refresh();
            break;
        case ScreenEvents::kHeatMapClosed:
            // This row is also what opens the statistics: the heat map's closing queues it, and it
            // asks the controller for the figures, which come back as kStatistics. If the
            // statistics are up already, nothing is asked for again.
            if (isScreenVisible(kSlotStats)) break;
            post(ControllerEvents::kEventStatisticsRequest);
            drop(kSlotMainMenu);
            load(kSlotStats);
            show(kSlotStats);
            break;
        case ScreenEvents::kHideStats:
            hide(kSlotStats);
            break;
        case ScreenEvents::kStatsClosed:
            unload(kSlotStats);
            load(kSlotMainMenu);
            setVisible(kSlotMainMenu, true);
            unhide(kSlotMainMenu);
            post(ControllerEvents::kEventMainMenuShown);
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// Statistics, more games, the heat map, the load screen and rule sets.
int UIManager::handleEventStats(uint32_t id, intptr_t data, bool& handled) {
    switch (id) {
        case ScreenEvents::kResetStatsQuestion: {
            DialogInit d;
            d.m_iKind = DialogInit::KindQuestion;
            d.m_pTitle = tableString(0x8fb60e65);
            d.m_pMessage = tableString(0x610a41d1);
            // The answer goes straight to the controller, so the event below must be one of the
            // controller's ids. An id of this manager's queue would mean another event there.
            d.m_pHandler = m_pGameController;
            d.m_aiEvents[0] = ControllerEvents::kEventResetStatistics;
            // The game id travels as the answer's word, so the controller resets the game that the
            // screen showed when the question was asked.
            if (auto* s = screenAs<StatsProtocol>(kSlotStats)) d.m_aData[0] = s->getGameID();
            initDialog(d, false, false);
            break;
        }
        case ScreenEvents::kShowMoregames: {
            DialogInit d;
            d.m_iKind = DialogInit::KindQuestion;
            d.m_pTitle = tableString(0x240870f6);
            d.m_pMessage = take<ScreenEvents::kShowMoregames>(data);
            // The answers come back to this queue first and are passed on by the two relay rows
            // below.
            d.m_pHandler = this;
            d.m_aiEvents[0] = ScreenEvents::kMoreGamesYesRelay;
            d.m_aiEvents[2] = ScreenEvents::kMoreGamesNoRelay;
            queueDialog(d, 0);
            break;
        }
        case ScreenEvents::kMoreGamesYesRelay:
        case ScreenEvents::kMoreGamesNoRelay:
            // Posted under its own number: the controller's queue must know these two events by
            // the same values, although the two queues number other events differently.
            post(id);
            break;
        case ScreenEvents::kShowHeatMap: {
            auto* record = take<ScreenEvents::kShowHeatMap>(data);
            unload(kSlotStats);
            // -1 means that no further screen is to be hidden. The statistics are left out because
            // the line above has already unloaded them.
            if (record && record->m_iHideScreen != -1 && record->m_iHideScreen != kSlotStats)
                hide(record->m_iHideScreen);
            auto* map = screenAs<HeatMapProtocol>(kSlotHeatMap);
            // Leaves before keepRecord, so without a heat map screen the dispatch frees the
            // record.
            if (!map) break;
            load(kSlotHeatMap);
            unhide(kSlotHeatMap);
            raise(kSlotHeatMap);
            show(kSlotHeatMap);
            // A record still shown is replaced: the screen never owns it, the manager does.
            if (HeatMapData* old = map->getHeatMapData(); old && old != record) delete old;
            map->setHeatMapData(record);
            keepRecord();
            break;
        }
        case ScreenEvents::kHeatMapClosing: {
            auto* map = screenAs<HeatMapProtocol>(kSlotHeatMap);
            HeatMapData* record = map ? map->getHeatMapData() : nullptr;
            // The screen lets go of the record before its views are unloaded, so it cannot read it
            // again once the record has passed to m_pClosedHeatMap.
            if (map) map->setHeatMapData(nullptr);
            queue(ScreenEvents::kHeatMapClosed);
            // An event of -1 or no handler means that nobody waits for an answer. kHeatMapClosed
            // was queued just before, so if the handler is this same queue its answer comes after
            // it.
            if (record && record->m_pHandler && record->m_iEvent != -1)
                record->m_pHandler->enqueueEvent(uint32_t(record->m_iEvent),
                                                 EventRecords::untypedWord(record->m_pEventData));
            unload(kSlotHeatMap);
            // The answer's data points into the record: it is kept until the next heat map closes.
            delete m_pClosedHeatMap;
            m_pClosedHeatMap = record;
            break;
        }
        case ScreenEvents::kHeatMapExplain: {
            DialogInit d;
            d.m_iKind = DialogInit::KindMessage;
            d.m_pTitle = tableString(0x3313982e);
            d.m_pMessage = tableString(0xde46d7c7);
            queueDialog(d, 0);
            break;
        }
        case ScreenEvents::kStatistics:
            if (auto* s = screenAs<StatsProtocol>(kSlotStats))
                s->setStatData(take<ScreenEvents::kStatistics>(data),
                               m_pControllerServices ? m_pControllerServices->getUIRuleSet() : 0);
            break;
        case ScreenEvents::kDidYouKnowCards:
            // Tests the whole word, not just its low byte: a word of 0x100 turns the tips on here,
            // while flagOf would read it as false.
            if (data)
                m_uFlags |= FlagTipsOn;
            else
                m_uFlags &= ~uint32_t(FlagTipsOn);
            break;
        case ScreenEvents::kLoadGameShow:
        case ScreenEvents::kLoadGameRefresh:
            if (auto* s = screenAs<LoadGameProtocol>(kSlotLoadGame)) {
                if (id == ScreenEvents::kLoadGameShow)
                    s->processEventShowGameLoad(take<ScreenEvents::kLoadGameShow>(data));
                else
                    s->processEventRefreshSlots(take<ScreenEvents::kLoadGameRefresh>(data));
                keepRecord();
            }
            break;
        case ScreenEvents::kGameLoaded:
            // The user's choice is acted on before the screen is hidden and unloaded, while the
            // selection is still there. kNetworkGameLoaded calls loadWireless instead and leaves
            // the unload to kLoadGameClosed.
            if (auto* s = screenAs<LoadGameProtocol>(kSlotLoadGame)) s->loadUserSelected();
            hide(kSlotLoadGame);
            unload(kSlotLoadGame);
            break;
        case ScreenEvents::kNetworkGameLoaded:
            // Chooses the slot for kLoadedGameSetup below, which opens m_iGameSetupSlot without
            // setting it.
            m_iGameSetupSlot = kSlotGameSetup;
            if (auto* s = screenAs<LoadGameProtocol>(kSlotLoadGame)) s->loadWireless();
            hide(kSlotLoadGame);
            break;
        case ScreenEvents::kLoadedGameSetup:
            // The second argument marks the set-up as the continuation of a saved game; every
            // other request in this file has 0 there.
            post<ControllerEvents::kEventNewGameSetup>(setupRequest(0, 1, 0));
            load(m_iGameSetupSlot);
            show(m_iGameSetupSlot);
            m_uFlags |= FlagSetupPending;
            break;
        case ScreenEvents::kLoadGameClosed:
            unload(kSlotLoadGame);
            load(kSlotMainMenu);
            setVisible(kSlotMainMenu, true);
            unhide(kSlotMainMenu);
            post(ControllerEvents::kEventMainMenuShown);
            break;
        case ScreenEvents::kRuleSetLoaded:
            if (m_pUIResources)
                m_pUIResources->loadResourcesFromRules(
                    m_pControllerServices ? m_pControllerServices->getSelectedRuleSet() : 0);
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// The money pad.
int UIManager::handleEventMoneyPad(uint32_t id, intptr_t, bool& handled) {
    // One pad serves the auction, the controller and the trade screen. The asker's flag is set
    // before the pad opens, and kPinPadEntered sends the value to whoever has its flag up.
    switch (id) {
        case ScreenEvents::kShowPinPad:
            // A pad that is already open keeps the digits typed so far. The asker's flag has been
            // set by then, so the value will reach it as well.
            if (isScreenVisible(kSlotPinPad)) break;
            reload(kSlotPinPad);
            if (auto* s = screenAs<PinPadProtocol>(kSlotPinPad)) {
                s->setValue(0);
                s->show();
            }
            unhide(kSlotPinPad);
            raise(kSlotPinPad);
            break;
        case ScreenEvents::kPinPadCancelled:
            if (auto* s = screenAs<PinPadProtocol>(kSlotPinPad)) s->hide();
            // All three flags go, so a value entered the next time cannot reach an asker who has
            // given up.
            m_uFlags &= ~uint32_t(FlagPadToAuction | FlagPadToTrade | FlagPadToController);
            break;
        case ScreenEvents::kPinPadEntered: {
            auto* pad = screenAs<PinPadProtocol>(kSlotPinPad);
            if (pad) pad->hide();
            // Without a pad screen the value is 0, and it is still delivered below so that the
            // asker gets an answer.
            const int32_t value = pad ? pad->getValue() : 0;
            // The three flags are tested one by one, not as alternatives: with both
            // FlagPadToAuction (16) and FlagPadToTrade (64) set, a value of 250 goes out as a bid
            // and to the trade. Each flag is cleared once it is served.
            if (m_uFlags & FlagPadToAuction) {
                post(ControllerEvents::kEventAuctionBid, value);
                m_uFlags &= ~uint32_t(FlagPadToAuction);
            }
            if (m_uFlags & FlagPadToController) {
                post(ControllerEvents::kEventKeypadValue, value);
                m_uFlags &= ~uint32_t(FlagPadToController);
            }
            if (m_uFlags & FlagPadToTrade) {
                if (auto* s = screenAs<TradeProtocol>(kSlotTrade)) s->cashEntered(value);
                m_uFlags &= ~uint32_t(FlagPadToTrade);
            }
            break;
        }
        case ScreenEvents::kPinPadClosed:
            unload(kSlotPinPad);
            break;
        case ScreenEvents::kAuctionKeypad:
            // Opens the pad by its own steps and not through kShowPinPad: an open pad is set back
            // to 0 here, and its views are loaded only if needed.
            m_uFlags |= FlagPadToAuction;
            load(kSlotPinPad);
            if (auto* s = screenAs<PinPadProtocol>(kSlotPinPad)) {
                s->setValue(0);
                s->show();
            }
            // Raised only when its view is loaded and not hidden. Unlike kShowPinPad, this row
            // does not clear the hidden flag itself.
            if (BaseViewController* pad = getScreen(kSlotPinPad); pad && pad->isViewLoaded() && !pad->m_view->hidden)
                raise(kSlotPinPad);
            break;
        case ScreenEvents::kTradeKeypad:
            m_uFlags |= FlagPadToTrade;
            handleEvent(ScreenEvents::kShowPinPad, 0);
            break;
        case ScreenEvents::kControllerKeypad:
            m_uFlags |= FlagPadToController;
            handleEvent(ScreenEvents::kShowPinPad, 0);
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// The game's head-up display, the dock and pausing.
// A money fly-in, the coins of a payment or the roll prompt while a card shows wait for the card's close
// (kCardClosed shows them then): each was drawn over the card's text. Answers true when the event's record was
// kept for then.
bool UIManager::cardOnScreen() const {
    // Both tests are needed. kExitToMainMenu drops the card's slot without clearing m_bCardShown,
    // so the flag alone could hold events back for a card that is no longer there.
    return m_bCardShown && isScreenVisible(kSlotCard);
}

bool UIManager::deferredForTheCard(uint32_t id, intptr_t data) {
    if (!cardOnScreen()) return false;
    // Stored with the id it arrived with, so that it can go through the whole dispatch again.
    // keepRecord speaks for the event being answered now, so the caller must leave its row at once
    // when this returns true.
    m_afterCard.emplace_back(id, data);
    keepRecord();
    return true;
}

int UIManager::handleEventHud(uint32_t id, intptr_t data, bool& handled) {
    HudProtocol* hud = getHud();
    // Falls back to the normal HUD's slot when the type is HudNone, so the slot number alone does
    // not prove that there is a HUD. The rows below ask for hud first.
    const int hudSlot = m_eHudType == HudTabletop ? kSlotInTabletop : kSlotInGame;
    // Rows that need the HUD without asking whether there is one: consumed with a log line when there is none.
    auto needHud = [&]() { return hudThere(hud, id); };
    switch (id) {
        case ScreenEvents::kTokenMoveStarted:
        case ScreenEvents::kTokenMoveEnded:
            if (needHud()) hud->showFFView(id == ScreenEvents::kTokenMoveStarted);
            break;
        case ScreenEvents::kMultipleHumans:
            // Tested by type because the steps below work on hudSlot, which would name slot 13
            // even without a HUD type.
            if (m_eHudType == HudNone) {
                missing(id, "the HUD");
                break;
            }
            drop(kSlotBackground);
            reload(hudSlot);
            // With several people on one device the pass-device screen is loaded ahead of time but
            // marked as not visible. It comes up with kShowPassDevice.
            if (flagOf(data)) {
                load(kSlotPassDevice);
                mark(kSlotPassDevice, false);
            }
            load(kSlotCombatText);
            mark(kSlotCombatText, true);
            unhide(kSlotCombatText);
            if (auto* s = screenAs<DialogProtocol>(kSlotDialog)) s->hide();
            if (auto* s = screenAs<TutorialProtocol>(kSlotTutorial)) s->hide();
            break;
        case ScreenEvents::kSetPlayers:
        case ScreenEvents::kSetPlayerMoney:
        case ScreenEvents::kShowRollButton:
        case ScreenEvents::kSetRollButtonPosition:
            // Of these four only the roll prompt would be drawn over a card, so only it waits. The
            // players, the money and the button's position are taken at once.
            if (id == ScreenEvents::kShowRollButton && deferredForTheCard(id, data)) break;
            // A missing HUD is logged for the roll button and passed over in silence for the other
            // three. Either way the row is left before keepRecord, so the dispatch frees the
            // record.
            if (id == ScreenEvents::kShowRollButton ? !needHud() : !hud) break;
            // The HUD keeps these records.
            keepRecord();
            if (id == ScreenEvents::kSetPlayers) hud->processEventSetPlayers(take<ScreenEvents::kSetPlayers>(data));
            if (id == ScreenEvents::kSetPlayerMoney)
                hud->processEventSetPlayerMoney(take<ScreenEvents::kSetPlayerMoney>(data));
            if (id == ScreenEvents::kShowRollButton)
                hud->processEventShowRollButton(take<ScreenEvents::kShowRollButton>(data));
            if (id == ScreenEvents::kSetRollButtonPosition)
                hud->processEventSetRollButtonPosition(take<ScreenEvents::kSetRollButtonPosition>(data));
            break;
        case ScreenEvents::kTurnChanged:
            if (hud && data) {
                // The record is a plain array, and its first two entries go to the HUD.
                const auto* players = take<ScreenEvents::kTurnChanged>(data);
                hud->setCurrentPlayer(players[0], players[1]);
            }
            break;
        case ScreenEvents::kSetDockIcons:
            // Stored even without a HUD, so that setHudType can give the icons to the HUD that
            // comes later. The controller gets its answer in either case.
            m_uDockIcons = uint32_t(data);
            if (hud) hud->processEventSetDockIcons(m_uDockIcons);
            post(ControllerEvents::kEventDockIconsApplied);
            break;
        case ScreenEvents::kHideRollButton:
            // A prompt that waited for the card is not wanted any more.
            dropWaiting(ScreenEvents::kShowRollButton);
            if (hud) hud->processEventHideRollButton();
            break;
        case ScreenEvents::kSetHudType:
            setHudType(HudType(int32_t(data)));
            break;
        case ScreenEvents::kShowTradeIcon:
        case ScreenEvents::kHideTradeIcon:
            if (hud) hud->setPlayerTradeIcon(int32_t(data), id == ScreenEvents::kShowTradeIcon);
            break;
        case ScreenEvents::kSetJailIcon:
        case ScreenEvents::kClearJailIcon:
            if (hud) hud->setPlayerJailIcon(int32_t(data), id == ScreenEvents::kSetJailIcon);
            break;
        case ScreenEvents::kPulsePlayer:
        case ScreenEvents::kPassDeviceDone:
            // The player is read from the low 16 bits as a signed number, so a word of 0xFFFF
            // means -1 and not 65535.
            if (needHud()) hud->setPulsePlayer(int16_t(data), id == ScreenEvents::kPulsePlayer);
            break;
        case ScreenEvents::kShowDock:
            if (needHud()) hud->processEventShowDock(flagOf(data));
            break;
        case ScreenEvents::kCameraSettled:
            // The HUD leaves while the camera moves and returns when it settles. The visibility
            // test in both rows keeps repeated camera events from starting the same show or hide
            // twice.
            if (hud && !isScreenVisible(hudSlot)) show(hudSlot);
            break;
        case ScreenEvents::kCameraMoving:
            if (hud && isScreenVisible(hudSlot)) hide(hudSlot);
            break;
        case ScreenEvents::kPlayerEliminated:
            if (hud) hud->setPlayer(int32_t(data), true);
            break;
        case ScreenEvents::kBuildCamera:
            // The tip says to touch a property; while the build window is up it would come 3 s later over the
            // window and the + and - pairs that the game has just put there.
            if (hud && isScreenVisible(hudSlot)) {
                auto* build = isScreenVisible(kSlotBuild) ? screenAs<BuildProtocol>(kSlotBuild) : nullptr;
                if (!build || !build->isBuildUIShown()) hud->showManageTip();
            }
            break;
        case ScreenEvents::kHideManageTip:
            if (hud) hud->hideManageTip();
            break;
        case ScreenEvents::kEndTurnTimerWarning:
        case ScreenEvents::kEndTurnTimerExpired:
            if (needHud()) hud->showEndTurnTimerNotification(id == ScreenEvents::kEndTurnTimerWarning);
            break;
        case ScreenEvents::kPause:
            // FlagPauseClosing covers the time between kResume and kPauseClosed. A new pause in
            // that time would load the screen whose unload is still to come.
            if (isScreenVisible(kSlotPause) || (m_uFlags & (FlagPausedInGame | FlagPauseClosing))) break;
            if (!needHud()) break;
            hide(hudSlot);
            hide(kSlotEventLog);
            unload(kSlotEventLog);
            // Set before the pause screen is loaded. The options, help and house rules rows read
            // this flag to know whether to return to the pause menu or to the main menu.
            m_uFlags |= FlagPausedInGame;
            load(kSlotPause);
            raise(kSlotPause);
            if (auto* s = screenAs<PauseProtocol>(kSlotPause)) {
                s->showSaveAndExit(flagOf(data));
                s->show();
            }
            post(ControllerEvents::kEventPauseRequest);
            break;
        case ScreenEvents::kResume:
            if (!(m_uFlags & FlagPausedInGame)) break;
            // Trades one flag for the other in a single step: flags of 9 (paused and tips on)
            // become 136 (pause closing and tips on). The views stay until kPauseClosed, so the
            // screen's hide can run.
            m_uFlags = (m_uFlags & ~uint32_t(FlagPausedInGame)) | FlagPauseClosing;
            if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->hide();
            post(ControllerEvents::kEventResume);
            break;
        case ScreenEvents::kPauseClosed:
            // When the pause menu is hidden only to make room for the options, help or house
            // rules, FlagPausedInGame stays set and FlagPauseClosing does not. The event is then
            // ignored and the views stay for the way back.
            if (!(m_uFlags & FlagPauseClosing)) break;
            unload(kSlotPause);
            m_uFlags &= ~uint32_t(FlagPauseClosing);
            break;
        case ScreenEvents::kQuitCancelled:
            // The question about leaving was answered with no, so the pause menu, still up, takes
            // touches again.
            if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->acceptInput();
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// A saved game's log, handed on by the controller as it loads the game; the ring outlives the log's views.
int32_t UIManager::loadEventLog(const char* block, size_t length) {
    auto* log = screenAs<EventLogProtocol>(kSlotEventLog);
    // Answers 0 without a log screen or without a block. The log's views need not be loaded.
    return log && block ? log->loadFromBuffer(reinterpret_cast<const uint8_t*>(block), length) : 0;
}

// The event log, the cards, floating texts, orientation and modal screens.
int UIManager::handleEventLogAndCards(uint32_t id, intptr_t data, bool& handled) {
    switch (id) {
        case ScreenEvents::kShowEventLog:
            load(kSlotEventLog);
            show(kSlotEventLog);
            break;
        case ScreenEvents::kHideEventLog:
            // Unloaded straight after the hide is asked for, without waiting for a closing event.
            // kToggleEventLog does the same when the log is up.
            hide(kSlotEventLog);
            unload(kSlotEventLog);
            break;
        case ScreenEvents::kToggleEventLog:
            if (isScreenVisible(kSlotEventLog)) {
                hide(kSlotEventLog);
                unload(kSlotEventLog);
            } else {
                load(kSlotEventLog);
                show(kSlotEventLog);
            }
            break;
        case ScreenEvents::kEventLogLine:
            // Lines are added whether or not the log is on the screen, so it is complete when it
            // is next opened.
            if (auto* s = screenAs<EventLogProtocol>(kSlotEventLog); s && data) {
                const auto* line = take<ScreenEvents::kEventLogLine>(data);
                s->addEvent(line->m_pText, line->m_iPlayer);
            }
            break;
        case ScreenEvents::kClearEventLog:
            if (auto* s = screenAs<EventLogProtocol>(kSlotEventLog)) s->clearEvents();
            break;
        case ScreenEvents::kCardImages:
            if (auto* s = screenAs<CardViewControllerProtocol>(kSlotCard); s && data)
                s->processEventSetCardImages(*take<ScreenEvents::kCardImages>(data));
            break;
        case ScreenEvents::kShowCard:
            if (const auto* card = take<ScreenEvents::kShowCard>(data)) {
                if (auto* s = screenAs<CardViewControllerProtocol>(kSlotCard))
                    s->setCardTitle(card->m_pDeckTitle, card->m_pCardText, card->m_iImage);
                load(kSlotCard);
                show(kSlotCard);
                unhide(kSlotCard);
                setVisible(kSlotCard, true);
                m_bCardShown = true;
                // The throw that draws a card announces itself just before: its text rose behind the card, half
                // covered. The announcements step aside while the card shows (those still waiting start after
                // its close, see update).
                if (BaseViewController* texts = getScreen(kSlotCombatText); texts && texts->isViewLoaded()) {
                    texts->m_view->hidden = 1;
                    m_bTextsAsideForCard = true;
                }
            }
            break;
        case ScreenEvents::kHideCard:
            hide(kSlotCard);
            // Answered at once, inside this answer: the card's views go and the controller is told
            // before the next event in the queue is looked at.
            handleEvent(ScreenEvents::kCardClosed, 0);
            break;
        case ScreenEvents::kCardClosed:
            unload(kSlotCard);
            // Its views gone, the card shows no more. A close while it still scaled in found its hide refused (a
            // screen in an animation does not start another) and left it shown: it took the next tap anywhere on
            // the screen for one on the card.
            if (isScreenVisible(kSlotCard)) setVisible(kSlotCard, false);
            // A close unloads the card at once and its hide's end comes once more (a tap and the game's own close
            // the same): the game hears of each card's close once, or it would take the second for the next card.
            if (!m_bCardShown) break;
            // Cleared before the waiting events are answered below. Otherwise cardOnScreen could
            // still be true for them and they would be put off once more.
            m_bCardShown = false;
            m_bTextsAsideForCard = false;
            unhide(kSlotCombatText);
            // Posted before the waiting events are shown, so the controller has the card's close
            // in its queue ahead of anything that those events post.
            post(ControllerEvents::kEventCardClosed);
            // What waited for the card now shows, in its order.
            for (auto waiting = std::exchange(m_afterCard, {}); const auto& [deferred, record] : waiting)
                handleEvent(deferred, record);
            break;
        case ScreenEvents::kFloatingText:
            if (auto* s = screenAs<CombatTextProtocol>(kSlotCombatText))
                s->processEventShowCombatText(take<ScreenEvents::kFloatingText>(data));
            // The text is the event's reference, released after the answer; a screen that keeps it retains it.
            break;
        case ScreenEvents::kOrientationChanged:
            // Only screens that are visible are told. updateButtonPos, updateView and
            // orientationChange place things for the new orientation.
            if (isScreenVisible(kSlotBuild))
                if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) s->updateButtonPos();
            if (isScreenVisible(kSlotChat))
                if (auto* s = screenAs<ChatProtocol>(kSlotChat)) s->updateView(false, 0, 0);
            if (isScreenVisible(kSlotTutorial))
                if (auto* s = screenAs<TutorialProtocol>(kSlotTutorial)) s->orientationChange();
            break;
        case ScreenEvents::kSetOrientation:
        case ScreenEvents::kSetTabletopSide:
            // The orientations are applied to the UI first, then the controller is told with the
            // same word.
            handleEventSetPermittedOrientations(uint32_t(data), id == ScreenEvents::kSetOrientation);
            post(ControllerEvents::kEventOrientationChanged, data);
            break;
        case ScreenEvents::kPresentModal:
            if (m_pMainViewController)
                m_pMainViewController->controller()->presentModalViewController(take<ScreenEvents::kPresentModal>(data),
                                                                                true);
            break;
        case ScreenEvents::kDismissModal:
            if (m_pMainViewController) m_pMainViewController->controller()->dismissModalViewControllerAnimated(true);
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// Chat, particles and animated texts.
int UIManager::handleEventChatAndEffects(uint32_t id, intptr_t data, bool& handled) {
    HudProtocol* hud = getHud();
    // Rows that need the HUD without asking whether there is one: consumed with a log line when there is none.
    auto needHud = [&]() { return hudThere(hud, id); };
    switch (id) {
        case ScreenEvents::kChatPlayers:
        case ScreenEvents::kChatPlayersRefresh:
        case ScreenEvents::kChatClosed:
        case ScreenEvents::kChatInit:
        case ScreenEvents::kChatLine:
            // The chat is not made while loading: the first event that needs it makes it.
            if (!getScreen(kSlotChat) &&
                (id == ScreenEvents::kChatPlayers || id == ScreenEvents::kChatInit || id == ScreenEvents::kChatLine))
                loadView(kSlotChat);
            // kChatPlayersRefresh and kChatClosed do not make the screen, and loadView may fail
            // for the other three. In each case the event ends here with a log line.
            if (!getScreen(kSlotChat)) {
                missing(id, "the chat screen");
                break;
            }
            if (id == ScreenEvents::kChatPlayers) {
                load(kSlotChat);
                if (auto* s = screenAs<ChatProtocol>(kSlotChat)) {
                    // The players are set before the log is rebuilt, and both come before the
                    // show, so the chat opens with its lines in place.
                    s->reinit(take<ScreenEvents::kChatPlayers>(data));
                    s->rebuildLog();
                }
                show(kSlotChat);
                if (auto* h = screenAs<HudProtocol>(kSlotInGame)) h->setDockIconAnimating(DockButtons::Chat, false);
            } else if (id == ScreenEvents::kChatPlayersRefresh) {
                if (auto* s = screenAs<ChatProtocol>(kSlotChat))
                    s->reinitPlayers(take<ScreenEvents::kChatPlayersRefresh>(data));
            } else if (id == ScreenEvents::kChatClosed) {
                unload(kSlotChat);
            } else if (id == ScreenEvents::kChatInit) {
                if (auto* s = screenAs<ChatProtocol>(kSlotChat); s && data)
                    s->init(*take<ScreenEvents::kChatInit>(data));
            } else if (const auto* line = take<ScreenEvents::kChatLine>(data)) {
                if (auto* s = screenAs<ChatProtocol>(kSlotChat))
                    s->addToLog(line->m_aMessage, line->m_sDestination, line->m_sSender);
                // The dock's chat icon moves to announce a line that nobody can see yet. With the
                // chat open it stays still, and opening the chat stops it.
                if (!isScreenVisible(kSlotChat))
                    if (auto* h = screenAs<HudProtocol>(kSlotInGame)) h->setDockIconAnimating(DockButtons::Chat, true);
            }
            break;
        case ScreenEvents::kChatSend:
            post<ControllerEvents::kEventSendChat>(take<ScreenEvents::kChatSend>(data));
            break;
        case ScreenEvents::kParticlesShow:
            // A running particle layer keeps its views and just changes the effect, so one effect
            // can follow another without a reload.
            if (!hasViews(kSlotParticles)) load(kSlotParticles);
            if (auto* s = screenAs<ParticleEffectLayerProtocol>(kSlotParticles)) s->setEffect(int32_t(data));
            show(kSlotParticles);
            unhide(kSlotParticles);
            // Sent behind the other screens, after show and unhide, so that the effect never
            // covers a window.
            sendToBack(kSlotParticles);
            break;
        case ScreenEvents::kParticlesHide:
            if (auto* s = screenAs<ParticleEffectLayerProtocol>(kSlotParticles)) s->stopEffect();
            hide(kSlotParticles);
            unload(kSlotParticles);
            break;
        case ScreenEvents::kParticlesMoney:
            if (deferredForTheCard(id, data)) break;
            if (!needHud()) break;
            handleParticlesMoneyBetweenPlayers(take<ScreenEvents::kParticlesMoney>(data));
            break;
        case ScreenEvents::kFlyInDoubles:
            if (deferredForTheCard(id, data)) break;
            // The doubles text flies in as a money text (its end answers kRollTextShownRelay) beside the doubles
            // effect.
            queue(ScreenEvents::kParticlesShow, 18);
            [[fallthrough]];
        case ScreenEvents::kFlyInPositive:
        case ScreenEvents::kFlyInNegative:
        case ScreenEvents::kWinnerText: {
            // The winner's text never waits for a card. For doubles the question was already asked
            // above, and no card can have come up since.
            if (id != ScreenEvents::kWinnerText && deferredForTheCard(id, data)) break;
            // From here on doubles are treated as a positive text. Only the local id changes: the
            // dispatch has its own copy and frees the record by the row of the event that arrived.
            if (id == ScreenEvents::kFlyInDoubles) id = ScreenEvents::kFlyInPositive;
            auto* text =
                take<ScreenEvents::kFlyInPositive, ScreenEvents::kFlyInNegative, ScreenEvents::kWinnerText>(data);
            if (!hasViews(kSlotAnimatedText)) load(kSlotAnimatedText);
            show(kSlotAnimatedText);
            if (auto* s = screenAs<AnimatedTextDisplayProtocol>(kSlotAnimatedText)) {
                if (id == ScreenEvents::kFlyInPositive) {
                    s->setText(text);
                    s->startAnimations();
                } else if (id == ScreenEvents::kFlyInNegative) {
                    s->setNegativeText(text);
                    s->startNegativeAnimations();
                } else {
                    s->setFireText(text);
                    s->startFireAnimations();
                }
            }
            // The announcements keep out of the way of the money and doubles texts while they fly to the middle.
            if (id != ScreenEvents::kWinnerText)
                if (auto* texts = screenAs<CombatTextProtocol>(kSlotCombatText))
                    texts->makeWayForFlyIn(FlyInView::kFlightSeconds);
            if (id == ScreenEvents::kFlyInPositive) {
                BaseViewController* screen = getScreen(kSlotAnimatedText);
                // bringToFront does not add a view, so a root view missing from the main view is
                // added by raise first.
                if (screen && screen->isViewLoaded() && m_pMainViewController &&
                    !m_pMainViewController->HasChild(screen->m_view))
                    raise(kSlotAnimatedText);
                bringToFront(kSlotAnimatedText);
            } else {
                unhide(kSlotAnimatedText);
                raise(kSlotAnimatedText);
            }
            break;
        }
        case ScreenEvents::kCinematicOver:
            drop(kSlotAnimatedText);
            break;
        case ScreenEvents::kRollTextShownRelay:
            post(ControllerEvents::kEventRollTextShown);
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// The auction screen and the trade-partner chooser.
int UIManager::handleEventAuction(uint32_t id, intptr_t data, bool& handled) {
    HudProtocol* hud = getHud();
    const int hudSlot = m_eHudType == HudTabletop ? kSlotInTabletop : kSlotInGame;
    // The chooser and the HUD both follow the HUD type, and each may be missing on its own, so the
    // rows below test them separately.
    TradePartnersProtocol* chooser = getTradePartners();
    const int chooserSlot = m_eHudType == HudTabletop ? kSlotTradePartnersTT : kSlotTradePartners;
    auto needHud = [&]() { return hudThere(hud, id); };
    auto needChooser = [&]() {
        if (!chooser) missing(id, "the trade-partner chooser");
        return chooser != nullptr;
    };
    switch (id) {
        case ScreenEvents::kAuctionShow:
            if (!needHud()) break;
            // An auction already on the screen is left as it is; kAuctionRefresh brings its new
            // data.
            if (!isScreenVisible(kSlotAuction)) {
                load(kSlotAuction);
                if (auto* s = screenAs<AuctionProtocol>(kSlotAuction); s && data) {
                    s->setAuctionData(*take<ScreenEvents::kAuctionShow>(data));
                    s->show();
                }
                unhide(kSlotAuction);
                hud->showPlayerShelf(false);
                // Raised last, so the HUD lies above the auction, with its player shelf put away.
                // kAuctionHide brings the shelf back.
                raise(hudSlot);
            }
            break;
        case ScreenEvents::kAuctionRefresh:
            if (auto* s = screenAs<AuctionProtocol>(kSlotAuction); s && data)
                s->refresh(*take<ScreenEvents::kAuctionRefresh>(data));
            break;
        case ScreenEvents::kAuctionHide:
            if (!needHud()) break;
            if (auto* s = screenAs<AuctionProtocol>(kSlotAuction)) s->hide();
            hud->showPlayerShelf(true);
            break;
        case ScreenEvents::kAuctionClosed:
            unload(kSlotAuction);
            break;
        case ScreenEvents::kAuctionOfferNext:
            // Then hidden as by kAuctionHide: the estate's next square is asked for (kEventAuctionNextSquare) only at
            // the end of the hide, and the controller waits for it.
            if (auto* s = screenAs<AuctionProtocol>(kSlotAuction)) s->inBankruptAuction();
            if (!needHud()) break;
            if (auto* s = screenAs<AuctionProtocol>(kSlotAuction)) s->hide();
            hud->showPlayerShelf(true);
            break;
        case ScreenEvents::kTradePartners: {
            if (!needHud() || !needChooser()) break;
            const bool tabletop = isTabletopMode();
            const bool shown = isScreenVisible(chooserSlot);
            // In table-top mode the HUD stays, because the chooser places its buttons over the
            // players' boxes on it. In the normal mode it goes, and kTradePartnersBack or
            // kTradeClosed shows it again.
            if (!tabletop && !shown) hide(hudSlot);
            if (!shown && data) {
                auto* record = take<ScreenEvents::kTradePartners>(data);
                // The table-top chooser lays its buttons over the partners' boxes on the table.
                if (tabletop)
                    if (auto* table = screenAs<InTabletopProtocol>(kSlotInTabletop)) {
                        // At most three partners are read, the other players of a game of four,
                        // whatever count the record gives.
                        const int count = record->m_cCount > 3 ? 3 : record->m_cCount;
                        for (int i = 0; i < count; ++i) {
                            TradePartnersPlayer& who = record->m_aPartners[i];
                            // The box is written into the record before setTradePartnersData reads
                            // it below. The record keeps it as four floats: x, y, width, height.
                            const CGRect box = table->getPlayerBoxPositionForPlayer(who.m_cPlayer);
                            who.m_afPlayerBoxRect[0] = box.origin.x;
                            who.m_afPlayerBoxRect[1] = box.origin.y;
                            who.m_afPlayerBoxRect[2] = box.size.width;
                            who.m_afPlayerBoxRect[3] = box.size.height;
                        }
                        table->hideActivePlayerForTradePartnerSelect(true);
                    }
                load(chooserSlot);
                unhide(chooserSlot);
                chooser->setTradePartnersData(*record);
                // The chooser's own show: the screen's, then its tip.
                trace(chooserSlot, "show");
                chooser->show();
            }
            break;
        }
        case ScreenEvents::kTradePartnersChosen:
        case ScreenEvents::kTradePartnersBack:
            if (!needHud() || !needChooser()) break;
            if (id == ScreenEvents::kTradePartnersChosen) {
                // The selection is read before the chooser is hidden. The HUD is not shown on this
                // path: it comes back with kTradePartnersBack, or with kTradeClosed once the trade
                // is over.
                post(ControllerEvents::kEventTradePartnerChosen, chooser->getSelectedPlayer());
                hide(chooserSlot);
            } else {
                post(ControllerEvents::kEventTradeAbandon);
            }
            if (isTabletopMode())
                if (auto* s = screenAs<InTabletopProtocol>(kSlotInTabletop))
                    s->hideActivePlayerForTradePartnerSelect(false);
            if (id == ScreenEvents::kTradePartnersBack) {
                hide(chooserSlot);
                if (!isTabletopMode()) show(hudSlot);
            }
            break;
        case ScreenEvents::kTradePartnersClosed:
            // The other chooser rows log when there is no chooser; here a missing one simply means
            // that there is nothing to unload.
            if (chooser) unload(chooserSlot);
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// The trade screen.
int UIManager::handleEventTrade(uint32_t id, intptr_t data, bool& handled) {
    HudProtocol* hud = getHud();
    const int hudSlot = m_eHudType == HudTabletop ? kSlotInTabletop : kSlotInGame;
    auto needHud = [&]() { return hudThere(hud, id); };
    // The trade screen's questions (game/events/ScreenButtons.h), asked as the double asks them.
    auto question = [&](const TradeButtons::Question& q) {
        DialogInit d;
        d.m_iKind = DialogInit::KindQuestion;
        d.m_pTitle = tableString(TradeButtons::kQuestionTitle);
        d.m_pMessage = tableString(q.message);
        // Each question says whose queue its answer belongs to, and the ids below are numbers of
        // that queue. The wrong handler would take them for other events.
        d.m_pHandler = q.yesTo == ButtonPress::ToController ? m_pGameController : static_cast<EventHandler*>(this);
        // Two answers can be set for yes: this one under SlotPositiveClosed, and yesAtPress
        // further down under SlotPositive. Only this one can carry the offer as its word.
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = static_cast<int32_t>(q.yesClosed);
        if (auto* s = screenAs<TradeProtocol>(kSlotTrade); s && q.withOffer)
            d.m_aData[DialogInit::SlotPositiveClosed] =
                ControllerEvents::word<ControllerEvents::kEventTradeAccepted>(s->getTradeData());
        d.m_aiEvents[DialogInit::SlotPositive] = q.yesAtPress;
        initDialog(d, false, false);
    };
    switch (id) {
        case ScreenEvents::kTradeDeedShow:
            if (const auto* deed = take<ScreenEvents::kTradeDeedShow>(data)) {
                if (auto* s = screenAs<TradeDeedProtocol>(kSlotTradeDeed)) {
                    // The record's bytes carry signed counts: the deed reads them as such.
                    s->setProperty(deed->m_pDeedImage, deed->m_iPrice, deed->m_bMortgaged,
                                   static_cast<int8_t>(deed->m_cHouses), static_cast<int8_t>(deed->m_cHousesPerHotel));
                    s->show();
                }
                unhide(kSlotTradeDeed);
            }
            break;
        case ScreenEvents::kTradeDeedHide:
            if (auto* s = screenAs<TradeDeedProtocol>(kSlotTradeDeed)) s->hide();
            break;
        case ScreenEvents::kTradeShow:
            if (!needHud()) break;
            // The HUD goes before the trade screen is built, and kTradeClosed shows it again. The
            // trade data is set between the reload and the show, so the screen opens filled.
            hide(hudSlot);
            reload(kSlotTrade);
            unhide(kSlotTrade);
            if (auto* s = screenAs<TradeProtocol>(kSlotTrade); s && data) {
                s->setTradeData(*take<ScreenEvents::kTradeShow>(data));
                s->show();
            }
            load(kSlotTradeDeed);
            // The deed is loaded along with the trade but counts as not visible until
            // kTradeDeedShow fills and shows it.
            mark(kSlotTradeDeed, false);
            break;
        case ScreenEvents::kTradeRefresh:
            if (auto* s = screenAs<TradeProtocol>(kSlotTrade); s && data)
                s->refresh(*take<ScreenEvents::kTradeRefresh>(data));
            break;
        case ScreenEvents::kTradeRevertQuestion:
        case ScreenEvents::kTradeAcceptQuestion:
        case ScreenEvents::kTradeCancelQuestion:
        case ScreenEvents::kTradeRejectQuestion:
            // The result is used without a test, so the table in ScreenButtons.h must hold a
            // question for each of the four ids that lead here.
            question(*TradeButtons::questionFor(id));
            break;
        case ScreenEvents::kTradeProposeConfirmed:
            // The offer is read from the trade screen when the confirmation arrives, so it is the
            // one then on the table.
            if (auto* s = screenAs<TradeProtocol>(kSlotTrade))
                post<ControllerEvents::kEventTradeOfferTaken>(s->getTradeData());
            break;
        case ScreenEvents::kTradeRejectRelay:
            post(ControllerEvents::kEventTradeRejectSent);
            break;
        case ScreenEvents::kTradeHide:
            mark(kSlotTradeDeed, false);
            // A visible trade screen is hidden, and kTradeClosed tells the controller afterwards.
            // With no trade on the screen there is no hide to wait for, so the controller is told
            // right here.
            if (hasViews(kSlotTrade) && isScreenVisible(kSlotTrade)) {
                if (auto* s = screenAs<TradeProtocol>(kSlotTrade)) s->hide();
            } else {
                post(ControllerEvents::kEventTradeClosed);
            }
            break;
        case ScreenEvents::kTradeClosed:
            if (!needHud()) break;
            drop(kSlotTrade);
            drop(kSlotTradeDeed);
            show(hudSlot);
            post(ControllerEvents::kEventTradeClosed);
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

// The manage and build screens and the purchase prompt.
int UIManager::handleEventManage(uint32_t id, intptr_t data, bool& handled) {
    HudProtocol* hud = getHud();
    switch (id) {
        case ScreenEvents::kManageShow:
            if (hasViews(kSlotBuild)) {
                // Managing left and entered again before the screen went: unloaded by the fade's end it would
                // leave the manage screen without it, and the game waiting for ever on its bank line's answer.
                // Still fading out, it shows again with what it was sent meanwhile; faded out, its unload waiting
                // in the queue, it is loaded anew now (and the waiting unload passes it by).
                BaseViewController* screen = getScreen(kSlotBuild);
                if (screen && screen->isHiding()) {
                    if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) s->showAgainAfterHide();
                    break;
                }
                if (isScreenVisible(kSlotBuild)) break;
                unload(kSlotBuild);
            }
            load(kSlotBuild);
            show(kSlotBuild);
            unhide(kSlotBuild);
            if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) {
                // The build buttons and the insight panel both start switched off.
                // kShowBuildButtons and kShowInsight turn them on.
                s->showBuildUI(false, true);
                s->showInsightUI(false, true);
            }
            // Managing takes the turn's throw away until it ends: the prompt would stand in the build screen's
            // middle, under its + and - pairs, until the game's next frame took it down. The game still posts
            // its own hide, which then finds it gone.
            dropWaiting(ScreenEvents::kShowRollButton);
            if (hud) hud->processEventHideRollButton();
            break;
        case ScreenEvents::kManageHide:
            hide(kSlotBuild);
            break;
        case ScreenEvents::kBuildInit:
            if (auto* s = screenAs<BuildProtocol>(kSlotBuild); s && data)
                s->setInitData(*take<ScreenEvents::kBuildInit>(data));
            if (hud) hud->hideManageTip();
            break;
        case ScreenEvents::kShowBuildButtons:
            if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) s->showBuildUI(true, false);
            if (hud) hud->hideManageTip();
            break;
        case ScreenEvents::kHideBuildButtons:
            if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) s->showBuildUI(false, false);
            break;
        case ScreenEvents::kShowInsight:
        case ScreenEvents::kHideInsight:
            if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) s->showInsightUI(id == ScreenEvents::kShowInsight, true);
            break;
        case ScreenEvents::kBuildClosed:
            // Managing may have been entered again since this event was queued. If the screen is
            // visible once more, the old unload passes it by.
            if (!isScreenVisible(kSlotBuild)) unload(kSlotBuild);
            break;
        case ScreenEvents::kHouseInfo:
            // Figures that arrive while the build screen is not visible are dropped, not kept for
            // later.
            if (isScreenVisible(kSlotBuild))
                if (auto* s = screenAs<BuildProtocol>(kSlotBuild); s && data)
                    s->updateBuildInfo(*take<ScreenEvents::kHouseInfo>(data));
            break;
        case ScreenEvents::kBuildingsAnimating:
        case ScreenEvents::kBuildingsSettled:
            // The + and - buttons are off while buildings are moving and on again once they have
            // settled.
            if (auto* s = screenAs<BuildProtocol>(kSlotBuild))
                s->enableImprovementsButtons(id == ScreenEvents::kBuildingsSettled);
            break;
        case ScreenEvents::kManageInit:
            if (auto* s = screenAs<ManageProtocol>(kSlotManage); s && data)
                s->init(*take<ScreenEvents::kManageInit>(data));
            unhide(kSlotManage);
            break;
        case ScreenEvents::kManageShownRelay:
            post(ControllerEvents::kEventManageShown);
            break;
        case ScreenEvents::kManageClose:
            hide(kSlotManage);
            break;
        case ScreenEvents::kManageClosed:
            unload(kSlotManage);
            break;
        case ScreenEvents::kMortgageChanged:
            if (auto* s = screenAs<ManageProtocol>(kSlotManage); s && data)
                s->setMortgaged(*take<ScreenEvents::kMortgageChanged>(data) != 0);
            break;
        case ScreenEvents::kPurchaseShow: {
            auto* s = screenAs<PurchaseProtocol>(kSlotPurchase);
            // A prompt that is already up is not built or filled again; only its texts and the
            // effect below are renewed. The reload replaces the views and not the screen object,
            // so the pointer taken above stays good.
            if (!isScreenVisible(kSlotPurchase)) {
                reload(kSlotPurchase);
                if (s && data) s->init(*take<ScreenEvents::kPurchaseShow>(data));
                show(kSlotPurchase);
                unhide(kSlotPurchase);
                // The prompt has just been placed, so a tutorial that is showing is lifted above
                // it again.
                if (isScreenVisible(kSlotTutorial)) raise(kSlotTutorial);
            }
            if (s) s->initText();
            handleEvent(ScreenEvents::kParticlesShow, 7);
            // Queued and not answered here, so the roll button goes in an answer of its own,
            // together with any prompt still waiting for a card.
            queue(ScreenEvents::kHideRollButton);
            break;
        }
        case ScreenEvents::kPurchaseManageRelay:
        case ScreenEvents::kPurchaseTradeRelay:
        case ScreenEvents::kPurchaseClose:
            hide(kSlotPurchase);
            // The manage and trade buttons are passed on under their own numbers, which the
            // controller's queue must share. A plain close sends nothing to the controller here.
            if (id != ScreenEvents::kPurchaseClose) post(id);
            // Ends the effect that kPurchaseShow started. It is answered at once, while the
            // prompt's own views wait for kPurchaseClosed.
            handleEvent(ScreenEvents::kParticlesHide, 0);
            break;
        case ScreenEvents::kPurchaseClosed:
            unload(kSlotPurchase);
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}
