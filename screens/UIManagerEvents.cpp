// The screen manager's answers to the UI events in its queue. The ids have no names of their own: each case is
// the event's number, grouped as the game reaches them (start-up and menus, set-up, options and help, the money
// pad, the game's HUD and overlays, deals, chat and effects).
//
// Who frees a record: a row that consumes its record frees it here (freeRecord); a record handed to a screen
// that keeps it (the HUD's players and money lines, the roll button's requests, the load screen's slots, the
// tutorial's pointer record, the help text request, the heat map's data) is that screen's; when the screen is
// missing the record is freed here too.

#include <cstring>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/UIEvents.h"
#include "game/net/vNetFuns.h"
#include "game/saves/QuorvanePreferences.h"
#include "runtime/trace/Log.h"
#include "screens/BaseViewController.h"
#include "screens/IControllerServices.h"
#include "screens/IMainViewController.h"
#include "screens/IScreenRootView.h"
#include "screens/ScreenRecords.h"
#include "screens/ScreenTrace.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

namespace {

const char16_t* tableString(uint32_t id) {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    return strings ? strings->getString(id) : nullptr;
}

bool flagOf(intptr_t data) {
    return (data & 0xFF) != 0;
}

// The language list of the language screen: code, locale and language bit.
struct LanguageRow {
    const char* code;
    const char* locale;
    uint32_t bit;
};
constexpr LanguageRow kLanguages[] = {
    {"en", "enUS", 1}, {"en", "en_GB", 2}, {"fr", "frFR", 4}, {"it", "itIT", 32}, {"de", "deDE", 8}, {"es", "esES", 16},
};

GameSetupRequestData* setupRequest(uint8_t tabletop, uint8_t resume, uint8_t teacher) {
    auto* request = new GameSetupRequestData();
    request->m_bTabletop = tabletop;
    request->m_bContinue = resume;
    request->m_bTeacher = teacher;
    return request;
}

}  // namespace

// --- the words of the rows ---

const char* UIManager::classOf(int slot) const {
    return slot >= 0 && slot < kViewCount ? m_aViewControllerNames[slot].className : "?";
}

void UIManager::trace(int slot, const char* word, const std::string& arguments) const {
    if (ScreenTrace::active()) ScreenTrace::report(slot, classOf(slot), word, arguments);
}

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
    if (!screen->areViewsLoaded() || !root || !m_pMainViewController || !m_pMainViewController->HasChild(root))
        screen->loadViews();
}

void UIManager::unload(int slot) {
    BaseViewController* screen = getScreen(slot);
    if (!screen) return;
    trace(slot, "unloadViews");
    screen->unloadViews();
}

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
        if (std::strcmp(m_aViewControllerNames[slot].className, className) != 0 || nth-- > 0) continue;
        if (!getScreen(slot)) loadView(slot);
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
        if (auto* own = screenAs<SplashScreenProtocol>(slot)) return own->setVisible(visible);
    } else if (slot == kSlotMainMenu) {
        if (auto* own = screenAs<MainMenuProtocol>(slot)) return own->setVisible(visible);
    } else if (slot == kSlotCard) {
        if (auto* own = screenAs<CardViewControllerProtocol>(slot)) return own->setVisible(visible);
    }
    trace(slot, "setVisible", visible ? "1" : "0");
    screen->setVisible(visible);
}

void UIManager::mark(int slot, bool visible) {
    BaseViewController* screen = getScreen(slot);
    if (!screen) return;
    trace(slot, "mark", visible ? "1" : "0");
    screen->visible = visible ? 1 : 0;
}

void UIManager::drop(int slot) {
    mark(slot, false);
    unload(slot);
}

void UIManager::unhide(int slot) {
    BaseViewController* screen = getScreen(slot);
    if (!screen) return;
    trace(slot, "unhide");
    if (screen->isViewLoaded()) screen->m_view->hidden = 0;
}

void UIManager::raise(int slot) {
    BaseViewController* screen = getScreen(slot);
    if (!screen || !m_pMainViewController) return;
    trace(slot, "raise");
    UIView* root = screen->isViewLoaded() ? screen->m_view : nullptr;
    if (!root) return;
    if (m_pMainViewController->HasChild(root)) {
        m_pMainViewController->bringSubviewToFront(root);
    } else {
        root->retain();  // the main view takes over this reference
        m_pMainViewController->addSubview(root, slot);
    }
}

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
    if (m_pGameController)
        m_pGameController->enqueueEvent(id, data);
    else
        freeRecord(id, data);
}

void UIManager::queue(uint32_t id, intptr_t data) {
    enqueueEvent(id, data);
}

void UIManager::missing(uint32_t id, const char* what) const {
    Qel::Log::Error("screens: event %u needs %s, which is not there: ignored", unsigned(id), what);
}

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

void UIManager::applyLanguage() {
    const uint32_t index = m_LanguageData.m_uiLanguage;
    const LanguageRow& row = kLanguages[index < sizeof kLanguages / sizeof kLanguages[0] ? index : 0];
    pellix::PxUtil::setLanguage(row.code, row.locale, row.bit);
    if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance()) {
        resources->loadDictionary("strings/strings_%s", "dat");
        if (m_pControllerServices) m_pControllerServices->setStringTable(resources->getStrings());
    }
    if (m_pUIResources) m_pUIResources->resetLogoImage();
}

// Event 10071: the fields a network client takes from the host's set-up.
void UIManager::setupScreenPlayers(const GameSetupData& from) {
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

void UIManager::freeRecord(uint32_t id, intptr_t data) {
    if (!data) return;
    switch (id) {
        case 10007: {
            auto* d = reinterpret_cast<DialogInit*>(data);
            for (const char16_t* t :
                 {d->m_pTitle, d->m_pMessage, d->m_pPositiveTitle, d->m_pOkTitle, d->m_pNegativeTitle})
                delete[] const_cast<char16_t*>(t);
            delete d;
            break;
        }
        case 10009: {
            auto* d = reinterpret_cast<PassDeviceInit*>(data);
            delete[] const_cast<char16_t*>(d->m_pText);
            delete d;
            break;
        }
        case 10010: {
            auto* d = reinterpret_cast<TutorialInit*>(data);
            delete[] const_cast<char16_t*>(d->m_pArg1);
            delete[] const_cast<char16_t*>(d->m_pArg2);
            delete d;
            break;
        }
        case 10015:
        case 10071:
        case 10206:
            delete reinterpret_cast<GameSetupData*>(data);
            break;
        case 10016:
            delete reinterpret_cast<TutorialPointerAnimData*>(data);
            break;
        case 10021:
            delete reinterpret_cast<TutorialFakeTouch*>(data);
            break;
        case 10044:
            delete reinterpret_cast<WiFiMenuState*>(data);
            break;
        case 10054:
            delete reinterpret_cast<LobbyData_WiFi*>(data);
            break;
        case 10055:
            delete reinterpret_cast<LobbyData_Bluetooth*>(data);
            break;
        case 10072:
            delete reinterpret_cast<GameSetupClientJoin*>(data);
            break;
        case 10074:
            delete reinterpret_cast<GameSetupClientReadiness*>(data);
            break;
        case 10085:
            delete reinterpret_cast<HouseRulesPacketData*>(data);
            break;
        case 10111:
        case 10139:
            delete[] reinterpret_cast<uint32_t*>(data);
            break;
        case 10112:
            delete[] reinterpret_cast<uint8_t*>(data);
            break;
        case 10261:
            delete[] reinterpret_cast<int16_t*>(data);
            break;
        case 10113:
            delete reinterpret_cast<HouseRulesData*>(data);
            break;
        case 10142:
            delete reinterpret_cast<EventHelpAboutTextShow*>(data);
            break;
        case 10157:
            delete reinterpret_cast<HeatMapData*>(data);
            break;
        case 10165:
        case 10172:
            delete reinterpret_cast<SaveGameSlotData*>(data);
            break;
        case 10182:
        case 10183:
        case 10184:
            delete reinterpret_cast<PlayGameSettings*>(data);
            break;
        case 10214:
            delete reinterpret_cast<AuctionInit*>(data);
            break;
        case 10225:
            delete reinterpret_cast<AuctionUIStateData*>(data);
            break;
        case 10232:
            delete reinterpret_cast<TradePartnersData*>(data);
            break;
        case 10238:
            delete reinterpret_cast<TradeDeedData*>(data);
            break;
        case 10240:
        case 10241:
            delete reinterpret_cast<TradeData*>(data);
            break;
        case 10259:
            delete reinterpret_cast<CardImageInit*>(data);
            break;
        case 10260:
            delete reinterpret_cast<EventSetPlayers*>(data);
            break;
        case 10262:
            delete reinterpret_cast<EventSetPlayerMoney*>(data);
            break;
        case 10266:
            delete reinterpret_cast<EventHudShowRollButton*>(data);
            break;
        case 10268:
            delete reinterpret_cast<EventHudSetRollButtonPosition*>(data);
            break;
        case 10295:
            delete reinterpret_cast<CardShowData*>(data);
            break;
        case 10320:
            delete reinterpret_cast<EventLogParam*>(data);
            break;
        case 10330:
            delete reinterpret_cast<ManageInit*>(data);
            break;
        case 10332:
            delete reinterpret_cast<BuildInit*>(data);
            break;
        case 10338:
            delete reinterpret_cast<HouseInfo*>(data);
            break;
        case 10357:
            delete reinterpret_cast<uint8_t*>(data);
            break;
        case 10366:
            delete reinterpret_cast<PurchaseInit*>(data);
            break;
        case 10375:
        case 10376:
            delete[] reinterpret_cast<uint8_t*>(data);
            break;
        case 10378:
            delete reinterpret_cast<ChatInit*>(data);
            break;
        case 10380:
            delete reinterpret_cast<ChatFromPacket*>(data);
            break;
        case 10392:
            delete reinterpret_cast<EventParticlesMoneyBetweenPlayers*>(data);
            break;
        case 10296:
        case 10393:
        case 10394:
        case 10395:
        case 10396:
            reinterpret_cast<Kestrin::dString*>(data)->release();
            break;
        default:
            break;  // a value in the word, a record the sender keeps, or one passed on
    }
}

// --- the handler ---

int UIManager::handleEvent(uint32_t id, intptr_t data) {
    bool handled = true;
    int result = handleEventSetup(id, data, handled);
    if (!handled) {
        handled = true;
        result = handleEventGame(id, data, handled);
    }
    if (!handled) {
        handled = true;
        result = handleEventDeals(id, data, handled);
    }
    // Any other id is consumed; a record it might carry is freed.
    if (!handled) freeRecord(id, data);
    return result;
}

int UIManager::handleEventSetup(uint32_t id, intptr_t data, bool& handled) {
    switch (id) {
        // --- start-up, language, menus and exit ---
        case 10000: {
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
            handleEvent(10123, 0);
            reload(kSlotSplash);
            setVisible(kSlotSplash, true);
            unhide(kSlotSplash);
            break;
        }
        case 10001: {
            setVisible(kSlotSplash, false);
            unload(kSlotSplash);
            reload(kSlotBackground);
            mark(kSlotBackground, true);
            unhide(kSlotBackground);
            if (m_pRootView) m_pRootView->followDeviceRotation();
            uint8_t ask = 1;
            if (!QuorvanePreferences::load("LanguageSelection.flag", &ask, 1)) ask = 1;
            if (ask) {
                reload(kSlotLanguage);
                setVisible(kSlotLanguage, true);
                if (auto* s = screenAs<LanguageSelectionProtocol>(kSlotLanguage)) s->setupScreenFromLanguageData();
                unhide(kSlotLanguage);
                m_LanguageData.m_bAskLanguage = 0;
            } else {
                handleEvent(10123, 0);
                reload(kSlotMainMenu);
                setVisible(kSlotMainMenu, true);
                unhide(kSlotMainMenu);
            }
            post(10034);
            break;
        }
        case 10002:
            if (auto* s = screenAs<SplashScreenProtocol>(kSlotSplash)) s->setLoadStageCount(int32_t(data));
            break;
        case 10003:
            if (auto* s = screenAs<SplashScreenProtocol>(kSlotSplash)) s->setLoadStage(int32_t(data));
            break;
        case 10005:
            if (auto* s = screenAs<EventLogProtocol>(kSlotEventLog)) s->clearEvents();
            unload(kSlotEventLog);
            for (int slot = 0; slot < kViewCount; ++slot)
                if (slot != kSlotDialog) drop(slot);
            m_uFlags &= ~uint32_t(FlagPausedInGame | FlagConfirmNetworkSetup);
            m_eHudType = HudNone;
            load(kSlotBackground);
            mark(kSlotBackground, true);
            unhide(kSlotBackground);
            reload(kSlotMainMenu);
            setVisible(kSlotMainMenu, true);
            unhide(kSlotMainMenu);
            post(10034);
            if (flagOf(data)) {
                if (m_pRootView) m_pRootView->forceOrientation(m_eOrientation, true);
                handleEventSetPermittedOrientations(uint32_t(pellix::PxDeviceInfo::getOrientation()), false);
            }
            break;
        case 10006:
            for (int slot : {int(kSlotOptions), int(kSlotMainMenu)})
                if (auto* s = screenAs<MusicPopupProtocol>(slot)) s->backgrounded(flagOf(data));
            break;
        case 10122:
            load(kSlotLanguage);
            setVisible(kSlotLanguage, true);
            // As at the first start: the chosen language's name, not the layout's placeholder.
            if (auto* s = screenAs<LanguageSelectionProtocol>(kSlotLanguage)) s->setupScreenFromLanguageData();
            unhide(kSlotLanguage);
            break;
        case 10123:
            applyLanguage();
            // The options screen that chose it shows the new language at once.
            if (hasViews(kSlotOptions))
                if (auto* s = screenAs<OptionsProtocol>(kSlotOptions))
                    s->setOptionData(m_pControllerServices ? m_pControllerServices->getOptions() : nullptr);
            break;
        case 10124:
            setVisible(kSlotLanguage, false);
            unload(kSlotLanguage);
            reload(kSlotBackground);
            reload(kSlotMainMenu);
            setVisible(kSlotMainMenu, true);
            unhide(kSlotMainMenu);
            break;
        case 10029:
        case 10177:
            drop(kSlotMainMenu);
            break;
        case 10035:
        case 10039:
            load(kSlotMainMenu);
            setVisible(kSlotMainMenu, true);
            post(10034);
            if (id == 10035) post(10049);
            break;
        case 10051:
            for (int slot : {int(kSlotHouseRules), int(kSlotEnvironment), int(kSlotGameSetup), int(kSlotWiFiMenu),
                             int(kSlotBluetoothMenu)})
                if (hasViews(slot)) {
                    mark(slot, false);
                    unload(slot);
                }
            if (!hasViews(kSlotMainMenu)) {
                load(kSlotMainMenu);
                post(10034);
            }
            setVisible(kSlotMainMenu, true);
            break;
        case 10182:
        case 10183:
        case 10184:
            if (auto* menu = screenAs<MainMenuProtocol>(kSlotMainMenu);
                menu && isScreenVisible(kSlotMainMenu) && data) {
                const auto* s = reinterpret_cast<const PlayGameSettings*>(data);
                if (id == 10182) menu->setAutosaveNormalAvailable(s->m_bResumable, s->m_bSavesPresent);
                if (id == 10183) menu->setAutosaveTabletopAvailable(s->m_bResumable, s->m_bSavesPresent);
                if (id == 10184) menu->setAutosaveTeacherAvailable(s->m_bResumable, s->m_bSavesPresent);
            }
            freeRecord(id, data);
            break;
        case 10402:
            if (m_pRootView) m_pRootView->exitApplication(0);
            break;

        // --- dialog, pass-device and tutorial requests ---
        case 10007: {
            auto* d = reinterpret_cast<DialogInit*>(data);
            if (!d) break;
            if (!initDialog(*d, true, false)) return 0;
            // The texts went with the conversion; the record goes now.
            delete d;
            break;
        }
        case 10008:
            if (auto* s = screenAs<DialogProtocol>(kSlotDialog)) s->hide();
            break;
        case 10009: {
            auto* d = reinterpret_cast<PassDeviceInit*>(data);
            if (!d) break;
            if (!initPassDevice(*d, true)) return 0;
            delete d;
            break;
        }
        case 10010: {
            auto* d = reinterpret_cast<TutorialInit*>(data);
            if (!d) break;
            if (!initTutorial(*d, true)) return 0;
            delete d;
            break;
        }
        case 10016:
            tutorialFindPositionData(reinterpret_cast<TutorialPointerAnimData*>(data));
            break;
        case 10021:
            if (data) tutorialFakeTouch(*reinterpret_cast<const TutorialFakeTouch*>(data));
            freeRecord(id, data);
            break;

        // --- network menus, lobby and game set-up ---
        case 10015: {
            if (data) m_GameSetupData = *reinterpret_cast<const GameSetupData*>(data);
            freeRecord(id, data);
            setHudType(HudNormal);
            DialogInit d;
            d.m_iKind = DialogInit::KindBusy;
            d.m_pTitle = tableString(0xee947261);
            d.m_pMessage = tableString(0xdd05b656);
            d.m_pHandler = this;
            d.m_aiEvents[4] = 10192;
            d.m_aData[4] = reinterpret_cast<intptr_t>(&m_GameSetupData);
            queueDialog(d, 0);
            m_uFlags |= FlagConfirmNetworkSetup;
            break;
        }
        case 10024:
        case 10025: {
            const bool tabletop = id == 10025;
            m_iGameSetupSlot = tabletop ? kSlotGameSetupTT : kSlotGameSetup;
            drop(kSlotMainMenu);
            post(10204, reinterpret_cast<intptr_t>(setupRequest(tabletop ? 1 : 0, 0, 0)));
            load(m_iGameSetupSlot);
            show(m_iGameSetupSlot);
            unhide(m_iGameSetupSlot);
            m_uFlags |= FlagSetupPending;
            break;
        }
        case 10026:
            setVisible(kSlotMainMenu, false);
            unload(kSlotMainMenu);
            post(10205, reinterpret_cast<intptr_t>(setupRequest(0, 0, 1)));
            break;
        case 10027:
            if (!vNetFuns::isNetworkingAvaliable()) {
                post(10051);
                break;
            }
            // The local-network menu is not made while loading: its first opening makes it.
            if (!getScreen(kSlotWiFiMenu)) loadView(kSlotWiFiMenu);
            if (!getScreen(kSlotWiFiMenu)) {
                missing(id, "the local-network menu");
                break;
            }
            drop(kSlotMainMenu);
            post(10048);
            post(10043);
            load(kSlotWiFiMenu);
            show(kSlotWiFiMenu);
            break;
        case 10028:
            drop(kSlotMainMenu);
            post(10050);
            post(10045);
            load(kSlotBluetoothMenu);
            show(kSlotBluetoothMenu);
            break;
        case 10036:
            m_iGameSetupSlot = kSlotGameSetup;
            post(10087);
            post(10204, reinterpret_cast<intptr_t>(setupRequest(0, 0, 0)));
            load(m_iGameSetupSlot);
            show(m_iGameSetupSlot);
            m_uFlags |= FlagSetupPending;
            break;
        case 10037:
        case 10038:
        case 10044:
            if (!getScreen(kSlotWiFiMenu)) {
                missing(id, "the local-network menu");
            } else if (id == 10037) {
                hide(kSlotWiFiMenu);
            } else if (id == 10038) {
                unload(kSlotWiFiMenu);
            } else if (auto* s = screenAs<WiFiMenuProtocol>(kSlotWiFiMenu); s && data) {
                s->setWiFiMenuData(*reinterpret_cast<const WiFiMenuState*>(data));
            }
            freeRecord(id, data);
            break;
        case 10041:
            hide(kSlotBluetoothMenu);
            break;
        case 10042:
            unload(kSlotBluetoothMenu);
            break;
        case 10046:
            if (auto* s = screenAs<BluetoothMenuProtocol>(kSlotBluetoothMenu)) s->setBluetoothMenuData(flagOf(data));
            break;
        case 10052:
        case 10053: {
            const bool bluetooth = id == 10053;
            if (!bluetooth) post(10049);
            load(kSlotLobby);
            show(kSlotLobby);
            if (auto* s = screenAs<LobbyProtocol>(kSlotLobby)) s->initLobby(bluetooth ? 1 : 0);
            post(10056, bluetooth ? 1 : 0);
            break;
        }
        case 10054:
            if (auto* s = screenAs<LobbyProtocol>(kSlotLobby); s && data)
                s->refreshDataFromTCP(*reinterpret_cast<const LobbyData_WiFi*>(data));
            freeRecord(id, data);
            break;
        case 10055:
            if (auto* s = screenAs<LobbyProtocol>(kSlotLobby); s && data)
                s->refreshDataFromBluetooth(*reinterpret_cast<const LobbyData_Bluetooth*>(data));
            freeRecord(id, data);
            break;
        case 10057: {
            DialogInit d;
            d.m_iKind = DialogInit::KindBusy;
            d.m_pHandler = this;
            d.m_aiEvents[4] = 10058;
            initDialog(d, false, false);
            break;
        }
        case 10058:
            if (auto* s = screenAs<LobbyProtocol>(kSlotLobby)) {
                const int32_t kind = s->getConnectionType();
                if (kind == 0) post(10059, s->getSelectedHostInfo());
                if (kind == 1) post(10060, s->getSelectedHostInfo());
            }
            break;
        case 10061:
            hide(kSlotLobby);
            post(10064);
            break;
        case 10062:
            if (auto* s = screenAs<LobbyProtocol>(kSlotLobby)) {
                const int32_t kind = s->getConnectionType();
                if (kind == 1) {
                    post(10050);
                    post(10045);
                    load(kSlotBluetoothMenu);
                    show(kSlotBluetoothMenu);
                } else if (kind == 0) {
                    if (!getScreen(kSlotWiFiMenu)) loadView(kSlotWiFiMenu);
                    if (!getScreen(kSlotWiFiMenu)) {
                        missing(id, "the local-network menu");
                        break;
                    }
                    post(10048);
                    post(10043);
                    load(kSlotWiFiMenu);
                    show(kSlotWiFiMenu);
                }
            }
            break;
        case 10065:
            unload(kSlotLobby);
            break;
        case 10066:
            m_iGameSetupSlot = kSlotGameSetup;
            hide(kSlotLobby);
            post(10063);
            post(10204, reinterpret_cast<intptr_t>(setupRequest(0, 0, 0)));
            load(m_iGameSetupSlot);
            show(m_iGameSetupSlot);
            m_uFlags |= FlagSetupPending;
            break;
        case 10069: {
            DialogInit d;
            d.m_iKind = DialogInit::KindBusy;
            initDialog(d, false, false);
            post(10069);
            break;
        }
        case 10071:
            if (data) setupScreenPlayers(*reinterpret_cast<const GameSetupData*>(data));
            if (hasViews(m_iGameSetupSlot))
                if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->setupScreenFromGameSetupData(true);
            if (hasViews(kSlotEnvironment))
                if (auto* s = screenAs<EnvironmentSelectProtocol>(kSlotEnvironment)) s->setupScreenFromGameSetupData();
            freeRecord(id, data);
            break;
        case 10072:
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot); s && data)
                s->clientJoinAttempt(*reinterpret_cast<const GameSetupClientJoin*>(data));
            if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->setupScreenFromGameSetupData();
            freeRecord(id, data);
            break;
        case 10073:
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->clientTokenChange(uint32_t(data));
            break;
        case 10074:
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot); s && data)
                s->clientReadiness(*reinterpret_cast<const GameSetupClientReadiness*>(data));
            freeRecord(id, data);
            break;
        case 10077:
        case 10099:
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) {
                if (id == 10077)
                    s->clientDropped(uint32_t(data));
                else
                    s->clientBooted(uint32_t(data));
            }
            if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->setupScreenFromGameSetupData();
            break;
        case 10083:
            if (auto* d = reinterpret_cast<HouseRulesTransmitData*>(data)) {
                if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->getHouseRules(*d);
                for (int p = 0; p < 4; ++p) d->m_apRecipients[p] = &m_GameSetupData.m_aPlayers[p];
                post(10084, data);
            }
            break;
        case 10085:
            if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules); s && data)
                s->updateClientHouseRules(*reinterpret_cast<const HouseRulesPacketData*>(data));
            freeRecord(id, data);
            break;
        case 10089:
            if (auto* d = reinterpret_cast<GameSetupAvailabilityCheck*>(data)) {
                auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot);
                d->m_bRoom = s && s->doesRoomExistForClient(d->m_uiNetVersion) ? 1 : 0;
                post(10090, data);
            }
            break;
        case 10100:
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->readyAsClient();
            break;
        case 10103:
            post(10102, data);
            break;
        case 10104:
            drop(kSlotLobby);
            setHudType(HudNormal);
            handleEvent(10178, 0);
            break;
        case 10111:
            if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules))
                s->setStrings(reinterpret_cast<const uint32_t*>(data));
            freeRecord(id, data);
            break;
        case 10112: {
            const auto* bytes = reinterpret_cast<const uint8_t*>(data);
            auto* rules = screenAs<HouseRulesProtocol>(kSlotHouseRules);
            if (rules) rules->setInitialRules(nullptr);
            reload(kSlotHouseRules);
            if (rules && bytes) {
                rules->enableControls(bytes[0] != 0);
                rules->showTimer(bytes[1] != 0);
            }
            delete[] bytes;
            if (m_uFlags & FlagPausedInGame) {
                if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->hide();
            } else if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) {
                s->hide();
            }
            break;
        }
        case 10113: {
            auto* rules = screenAs<HouseRulesProtocol>(kSlotHouseRules);
            const auto* record = reinterpret_cast<const HouseRulesData*>(data);
            if (m_uFlags & FlagPausedInGame) {
                if (rules && record) rules->showTimer(record->m_bTabletop != 0);
                if (rules) rules->setInitialRules(record);
                show(kSlotHouseRules);
                raise(kSlotHouseRules);
            } else {
                if (rules) rules->setInitialRules(nullptr);
                show(kSlotHouseRules);
            }
            // Unread or read, the record ends here.
            freeRecord(id, data);
            break;
        }
        case 10114:
            hide(kSlotHouseRules);
            break;
        case 10115:
            unload(kSlotHouseRules);
            if (m_uFlags & FlagPausedInGame) {
                if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->show();
            } else {
                show(m_iGameSetupSlot);
            }
            break;
        case 10116:
            if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->resetRules();
            break;
        case 10117:
        case 10211:
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->hide();
            break;
        case 10118:
            show(kSlotEnvironment);
            break;
        case 10119:
            hide(kSlotEnvironment);
            break;
        case 10120:
            show(m_iGameSetupSlot);
            break;
        case 10121:
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->checkSendSyncData();
            break;
        case 10185:
            post(10186);
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->hide();
            break;
        case 10187:
            unload(m_iGameSetupSlot);
            unload(kSlotHouseRules);
            unload(kSlotEnvironment);
            load(kSlotMainMenu);
            setVisible(kSlotMainMenu, true);
            unhide(kSlotMainMenu);
            post(10034);
            post(10023);
            break;
        case 10188:
        case 10189: {
            const auto* setup = reinterpret_cast<const GameSetupData*>(data);
            setHudType(setup && setup->m_Rules.m_bTabletop ? HudTabletop : HudNormal);
            if (id == 10188) {
                if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->hide();
                if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->hideOnly();
                if (auto* s = screenAs<EnvironmentSelectProtocol>(kSlotEnvironment)) s->hideOnly();
            } else {
                unload(m_iGameSetupSlot);
                unload(kSlotHouseRules);
                unload(kSlotEnvironment);
                hide(kSlotDiceRollOff);
            }
            // The record is the shared set-up record, or the sender's (10192 hands on the shared one).
            break;
        }
        case 10190:
            unload(kSlotDiceRollOff);
            break;
        case 10191:
            unload(m_iGameSetupSlot);
            unload(kSlotHouseRules);
            unload(kSlotEnvironment);
            break;
        case 10192:
            post(10188, data);
            break;
        case 10206:
            if (data) m_GameSetupData = *reinterpret_cast<const GameSetupData*>(data);
            freeRecord(id, data);
            if (auto* s = screenAs<GameSetupProtocol>(m_iGameSetupSlot)) s->setupScreenFromGameSetupData(false);
            if (!(m_uFlags & FlagSetupPending)) {
                if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->setupScreenFromGameSetupData();
                if (auto* s = screenAs<EnvironmentSelectProtocol>(kSlotEnvironment)) s->setupScreenFromGameSetupData();
            }
            break;
        case 10207:
            if (m_uFlags & FlagSetupPending) {
                m_uFlags &= ~uint32_t(FlagSetupPending);
                if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->setInitialRules(nullptr);
                load(kSlotHouseRules);
                load(kSlotEnvironment);
                raise(kSlotHouseRules);
            }
            if (auto* s = screenAs<HouseRulesProtocol>(kSlotHouseRules)) s->setupScreenFromGameSetupData();
            if (auto* s = screenAs<EnvironmentSelectProtocol>(kSlotEnvironment)) s->setupScreenFromGameSetupData();
            break;
        case 10212:
            reload(kSlotDiceRollOff);
            raise(kSlotDiceRollOff);
            unhide(kSlotDiceRollOff);
            if (auto* s = screenAs<DiceRollOffProtocol>(kSlotDiceRollOff)) {
                s->setupScreenFromGameSetupData(data);
                s->show();
            }
            break;

        // --- options, help, statistics, heat map, load game ---
        case 10125:
            if (isScreenVisible(kSlotOptions)) break;
            if (auto* s = screenAs<OptionsProtocol>(kSlotOptions))
                s->setOptionData(m_pControllerServices ? m_pControllerServices->getOptions() : nullptr);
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
        case 10126:
            if (!(m_uFlags & FlagPausedInGame)) break;
            if (auto* s = screenAs<OptionsProtocol>(kSlotOptions)) s->setLanguageOptionDisable(true);
            raise(kSlotOptions);
            unhide(kSlotOptions);
            if (auto* s = screenAs<OptionsProtocol>(kSlotOptions)) s->showDYK((m_uFlags & FlagTipsOn) != 0);
            show(kSlotOptions);
            break;
        case 10127:
            if (auto* s = screenAs<OptionsProtocol>(kSlotOptions)) s->hide();
            break;
        case 10128:
            post(10129);
            unload(kSlotOptions);
            if (m_uFlags & FlagPausedInGame) {
                if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->show();
            } else {
                reload(kSlotBackground);
                load(kSlotMainMenu);
                setVisible(kSlotMainMenu, true);
                unhide(kSlotMainMenu);
                post(10034);
            }
            break;
        case 10139:
            if (auto* s = screenAs<HelpAndAboutProtocol>(kSlotHelp))
                s->setHelpStrings(reinterpret_cast<const uint32_t*>(data));
            freeRecord(id, data);
            break;
        case 10140:
            if (isScreenVisible(kSlotHelp)) break;
            load(kSlotHelp);
            if (auto* s = screenAs<HelpAndAboutProtocol>(kSlotHelp)) s->show();
            unhide(kSlotHelp);
            if (m_uFlags & FlagPausedInGame) {
                if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->hide();
            } else {
                drop(kSlotMainMenu);
            }
            break;
        case 10141:
            if (auto* s = screenAs<HelpAndAboutProtocol>(kSlotHelp)) s->hide();
            unload(kSlotHelp);
            if (m_uFlags & FlagPausedInGame) {
                if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->show();
            } else {
                load(kSlotMainMenu);
                setVisible(kSlotMainMenu, true);
                unhide(kSlotMainMenu);
                post(10034);
            }
            break;
        case 10142:
            load(kSlotHelpText);
            if (auto* s = screenAs<HelpAboutTextControllerProtocol>(kSlotHelpText)) {
                s->show();
                s->handleEventHelpAboutTextShow(reinterpret_cast<EventHelpAboutTextShow*>(data));
            } else {
                freeRecord(id, data);
            }
            unhide(kSlotHelpText);
            break;
        case 10143:
            if (auto* s = screenAs<HelpAboutTextControllerProtocol>(kSlotHelpText)) s->hide();
            unload(kSlotHelpText);
            if (auto* s = screenAs<HelpAndAboutProtocol>(kSlotHelp)) s->show();
            break;
        case 10151:
            if (auto* s = screenAs<HelpAndAboutProtocol>(kSlotHelp)) s->refresh();
            break;
        case 10152:
            if (isScreenVisible(kSlotStats)) break;
            post(10208);
            drop(kSlotMainMenu);
            load(kSlotStats);
            show(kSlotStats);
            break;
        case 10153:
            hide(kSlotStats);
            break;
        case 10154:
            unload(kSlotStats);
            load(kSlotMainMenu);
            setVisible(kSlotMainMenu, true);
            unhide(kSlotMainMenu);
            post(10034);
            break;
        case 10155: {
            DialogInit d;
            d.m_iKind = DialogInit::KindQuestion;
            d.m_pTitle = tableString(0x8fb60e65);
            d.m_pMessage = tableString(0x610a41d1);
            d.m_pHandler = m_pGameController;
            d.m_aiEvents[0] = 10155;
            if (auto* s = screenAs<StatsProtocol>(kSlotStats)) d.m_aData[0] = s->getGameID();
            initDialog(d, false, false);
            break;
        }
        case 10156: {
            DialogInit d;
            d.m_iKind = DialogInit::KindQuestion;
            d.m_pTitle = tableString(0x240870f6);
            d.m_pMessage = reinterpret_cast<const char16_t*>(data);
            d.m_pHandler = this;
            d.m_aiEvents[0] = 10382;
            d.m_aiEvents[2] = 10383;
            queueDialog(d, 0);
            break;
        }
        case 10382:
        case 10383:
            post(id);
            break;
        case 10157: {
            auto* record = reinterpret_cast<HeatMapData*>(data);
            unload(kSlotStats);
            if (record && record->m_iHideScreen != -1 && record->m_iHideScreen != kSlotStats)
                hide(record->m_iHideScreen);
            auto* map = screenAs<HeatMapProtocol>(kSlotHeatMap);
            if (!map) {
                freeRecord(id, data);
                break;
            }
            load(kSlotHeatMap);
            unhide(kSlotHeatMap);
            raise(kSlotHeatMap);
            show(kSlotHeatMap);
            // A record still shown is replaced: the screen never owns it, the manager does.
            if (HeatMapData* old = map->getHeatMapData(); old && old != record) delete old;
            map->setHeatMapData(record);
            break;
        }
        case 10158: {
            auto* map = screenAs<HeatMapProtocol>(kSlotHeatMap);
            HeatMapData* record = map ? map->getHeatMapData() : nullptr;
            if (map) map->setHeatMapData(nullptr);
            queue(10152);
            if (record && record->m_pHandler && record->m_iEvent != -1)
                record->m_pHandler->enqueueEvent(uint32_t(record->m_iEvent),
                                                 reinterpret_cast<intptr_t>(record->m_pEventData));
            unload(kSlotHeatMap);
            // The answer's data points into the record: it is kept until the next heat map closes.
            delete m_pClosedHeatMap;
            m_pClosedHeatMap = record;
            break;
        }
        case 10159: {
            DialogInit d;
            d.m_iKind = DialogInit::KindMessage;
            d.m_pTitle = tableString(0x3313982e);
            d.m_pMessage = tableString(0xde46d7c7);
            queueDialog(d, 0);
            break;
        }
        case 10209:
            if (auto* s = screenAs<StatsProtocol>(kSlotStats))
                s->setStatData(reinterpret_cast<const StatData*>(data),
                               m_pControllerServices ? m_pControllerServices->getUIRuleSet() : 0);
            break;
        case 10210:
            if (data)
                m_uFlags |= FlagTipsOn;
            else
                m_uFlags &= ~uint32_t(FlagTipsOn);
            break;
        case 10165:
        case 10172:
            if (auto* s = screenAs<LoadGameProtocol>(kSlotLoadGame)) {
                if (id == 10165)
                    s->processEventShowGameLoad(reinterpret_cast<SaveGameSlotData*>(data));
                else
                    s->processEventRefreshSlots(reinterpret_cast<SaveGameSlotData*>(data));
            } else {
                freeRecord(id, data);
            }
            break;
        case 10166:
            if (auto* s = screenAs<LoadGameProtocol>(kSlotLoadGame)) s->loadUserSelected();
            hide(kSlotLoadGame);
            unload(kSlotLoadGame);
            break;
        case 10169:
            m_iGameSetupSlot = kSlotGameSetup;
            if (auto* s = screenAs<LoadGameProtocol>(kSlotLoadGame)) s->loadWireless();
            hide(kSlotLoadGame);
            break;
        case 10170:
            post(10204, reinterpret_cast<intptr_t>(setupRequest(0, 1, 0)));
            load(m_iGameSetupSlot);
            show(m_iGameSetupSlot);
            m_uFlags |= FlagSetupPending;
            break;
        case 10171:
            unload(kSlotLoadGame);
            load(kSlotMainMenu);
            setVisible(kSlotMainMenu, true);
            unhide(kSlotMainMenu);
            post(10034);
            break;
        case 10203:
            if (m_pUIResources)
                m_pUIResources->loadResourcesFromRules(
                    m_pControllerServices ? m_pControllerServices->getSelectedRuleSet() : 0);
            break;

        // --- the money pad ---
        case 10160:
            if (isScreenVisible(kSlotPinPad)) break;
            reload(kSlotPinPad);
            if (auto* s = screenAs<PinPadProtocol>(kSlotPinPad)) {
                s->setValue(0);
                s->show();
            }
            unhide(kSlotPinPad);
            raise(kSlotPinPad);
            break;
        case 10161:
            if (auto* s = screenAs<PinPadProtocol>(kSlotPinPad)) s->hide();
            m_uFlags &= ~uint32_t(FlagPadToAuction | FlagPadToTrade | FlagPadToController);
            break;
        case 10162: {
            auto* pad = screenAs<PinPadProtocol>(kSlotPinPad);
            if (pad) pad->hide();
            const int32_t value = pad ? pad->getValue() : 0;
            if (m_uFlags & FlagPadToAuction) {
                post(10222, value);
                m_uFlags &= ~uint32_t(FlagPadToAuction);
            }
            if (m_uFlags & FlagPadToController) {
                post(10307, value);
                m_uFlags &= ~uint32_t(FlagPadToController);
            }
            if (m_uFlags & FlagPadToTrade) {
                if (auto* s = screenAs<TradeProtocol>(kSlotTrade)) s->cashEntered(value);
                m_uFlags &= ~uint32_t(FlagPadToTrade);
            }
            break;
        }
        case 10163:
            unload(kSlotPinPad);
            break;
        case 10224:
            m_uFlags |= FlagPadToAuction;
            load(kSlotPinPad);
            if (auto* s = screenAs<PinPadProtocol>(kSlotPinPad)) {
                s->setValue(0);
                s->show();
            }
            if (BaseViewController* pad = getScreen(kSlotPinPad); pad && pad->isViewLoaded() && !pad->m_view->hidden)
                raise(kSlotPinPad);
            break;
        case 10242:
            m_uFlags |= FlagPadToTrade;
            handleEvent(10160, 0);
            break;
        case 10306:
            m_uFlags |= FlagPadToController;
            handleEvent(10160, 0);
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

int UIManager::handleEventGame(uint32_t id, intptr_t data, bool& handled) {
    HudProtocol* hud = getHud();
    const int hudSlot = m_eHudType == HudTabletop ? kSlotInTabletop : kSlotInGame;
    // Rows that need the HUD without asking whether there is one: consumed with a log line when there is none.
    auto needHud = [&]() {
        if (!hud) {
            missing(id, "the HUD");
            freeRecord(id, data);
        }
        return hud != nullptr;
    };
    switch (id) {
        case 10106:
        case 10107:
            if (needHud()) hud->showFFView(id == 10106);
            break;
        case 10178:
            if (m_eHudType == HudNone) {
                missing(id, "the HUD");
                break;
            }
            drop(kSlotBackground);
            reload(hudSlot);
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
        case 10260:
        case 10262:
        case 10266:
        case 10268:
            // The HUD keeps these records.
            if (id == 10266 ? !needHud() : !hud) {
                if (id != 10266) freeRecord(id, data);
                break;
            }
            if (id == 10260) hud->processEventSetPlayers(reinterpret_cast<EventSetPlayers*>(data));
            if (id == 10262) hud->processEventSetPlayerMoney(reinterpret_cast<EventSetPlayerMoney*>(data));
            if (id == 10266) hud->processEventShowRollButton(reinterpret_cast<EventHudShowRollButton*>(data));
            if (id == 10268)
                hud->processEventSetRollButtonPosition(reinterpret_cast<EventHudSetRollButtonPosition*>(data));
            break;
        case 10261:
            if (hud && data) {
                const auto* players = reinterpret_cast<const int16_t*>(data);
                hud->setCurrentPlayer(players[0], players[1]);
            }
            freeRecord(id, data);
            break;
        case 10264:
            m_uDockIcons = uint32_t(data);
            if (hud) hud->processEventSetDockIcons(m_uDockIcons);
            post(10265);
            break;
        case 10267:
            if (hud) hud->processEventHideRollButton();
            break;
        case 10270:
            setHudType(HudType(int32_t(data)));
            break;
        case 10271:
        case 10272:
            if (hud) hud->setPlayerTradeIcon(int32_t(data), id == 10271);
            break;
        case 10273:
        case 10274:
            if (hud) hud->setPlayerJailIcon(int32_t(data), id == 10273);
            break;
        case 10275:
        case 10276:
            if (needHud()) hud->setPulsePlayer(int16_t(data), id == 10275);
            break;
        case 10277:
            if (needHud()) hud->processEventShowDock(flagOf(data));
            break;
        case 10297:
            if (hud && !isScreenVisible(hudSlot)) show(hudSlot);
            break;
        case 10298:
            if (hud && isScreenVisible(hudSlot)) hide(hudSlot);
            break;
        case 10327:
            if (hud) hud->setPlayer(int32_t(data), true);
            break;
        case 10364:
            if (hud && isScreenVisible(hudSlot)) hud->showManageTip();
            break;
        case 10365:
            if (hud) hud->hideManageTip();
            break;
        case 10400:
        case 10401:
            if (needHud()) hud->showEndTurnTimerNotification(id == 10400);
            break;
        case 10300:
            if (isScreenVisible(kSlotPause) || (m_uFlags & (FlagPausedInGame | FlagPauseClosing))) break;
            if (!needHud()) break;
            hide(hudSlot);
            hide(kSlotEventLog);
            unload(kSlotEventLog);
            m_uFlags |= FlagPausedInGame;
            load(kSlotPause);
            raise(kSlotPause);
            if (auto* s = screenAs<PauseProtocol>(kSlotPause)) {
                s->showSaveAndExit(flagOf(data));
                s->show();
            }
            post(10300);
            break;
        case 10302:
            if (!(m_uFlags & FlagPausedInGame)) break;
            m_uFlags = (m_uFlags & ~uint32_t(FlagPausedInGame)) | FlagPauseClosing;
            if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->hide();
            post(10302);
            break;
        case 10303:
            if (!(m_uFlags & FlagPauseClosing)) break;
            unload(kSlotPause);
            m_uFlags &= ~uint32_t(FlagPauseClosing);
            break;
        case 10304:
            if (auto* s = screenAs<PauseProtocol>(kSlotPause)) s->acceptInput();
            break;
        case 10317:
            load(kSlotEventLog);
            show(kSlotEventLog);
            break;
        case 10318:
            hide(kSlotEventLog);
            unload(kSlotEventLog);
            break;
        case 10319:
            if (isScreenVisible(kSlotEventLog)) {
                hide(kSlotEventLog);
                unload(kSlotEventLog);
            } else {
                load(kSlotEventLog);
                show(kSlotEventLog);
            }
            break;
        case 10320:
            if (auto* s = screenAs<EventLogProtocol>(kSlotEventLog); s && data) {
                const auto* line = reinterpret_cast<const EventLogParam*>(data);
                s->addEvent(line->m_pText, line->m_iPlayer);
            }
            freeRecord(id, data);
            break;
        case 10321:
            if (auto* s = screenAs<EventLogProtocol>(kSlotEventLog)) s->clearEvents();
            break;
        case 10259:
            if (auto* s = screenAs<CardViewControllerProtocol>(kSlotCard); s && data)
                s->processEventSetCardImages(*reinterpret_cast<const CardImageInit*>(data));
            freeRecord(id, data);
            break;
        case 10295:
            if (const auto* card = reinterpret_cast<const CardShowData*>(data)) {
                if (auto* s = screenAs<CardViewControllerProtocol>(kSlotCard))
                    s->setCardTitle(card->m_pDeckTitle, card->m_pCardText, card->m_iImage);
                load(kSlotCard);
                show(kSlotCard);
                unhide(kSlotCard);
                setVisible(kSlotCard, true);
                m_bCardShown = true;
            }
            freeRecord(id, data);
            break;
        case 10322:
            hide(kSlotCard);
            handleEvent(10323, 0);
            break;
        case 10323:
            unload(kSlotCard);
            // A close unloads the card at once and its hide's end comes once more (a tap and the game's own close
            // the same): the game hears of each card's close once, or it would take the second for the next card.
            if (!m_bCardShown) break;
            m_bCardShown = false;
            post(10322);
            break;
        case 10296:
            if (auto* s = screenAs<CombatTextProtocol>(kSlotCombatText))
                s->processEventShowCombatText(reinterpret_cast<Kestrin::dString*>(data));
            // The text is the event's reference; a screen that keeps it retains it.
            freeRecord(id, data);
            break;
        case 10324:
            if (isScreenVisible(kSlotBuild))
                if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) s->updateButtonPos();
            if (isScreenVisible(kSlotChat))
                if (auto* s = screenAs<ChatProtocol>(kSlotChat)) s->updateView(false, 0, 0);
            if (isScreenVisible(kSlotTutorial))
                if (auto* s = screenAs<TutorialProtocol>(kSlotTutorial)) s->orientationChange();
            break;
        case 10325:
        case 10326:
            handleEventSetPermittedOrientations(uint32_t(data), id == 10325);
            post(10325, data);
            break;
        case 10388:
            if (m_pMainViewController)
                m_pMainViewController->controller()->presentModalViewController(
                    reinterpret_cast<UIViewController*>(data), true);
            break;
        case 10389:
            if (m_pMainViewController) m_pMainViewController->controller()->dismissModalViewControllerAnimated(true);
            break;

        // --- chat, particles and animated text ---
        case 10375:
        case 10376:
        case 10377:
        case 10378:
        case 10380:
            // The chat is not made while loading: the first event that needs it makes it.
            if (!getScreen(kSlotChat) && (id == 10375 || id == 10378 || id == 10380)) loadView(kSlotChat);
            if (!getScreen(kSlotChat)) {
                missing(id, "the chat screen");
                freeRecord(id, data);
                break;
            }
            if (id == 10375) {
                load(kSlotChat);
                if (auto* s = screenAs<ChatProtocol>(kSlotChat)) {
                    s->reinit(reinterpret_cast<const uint8_t*>(data));
                    s->rebuildLog();
                }
                show(kSlotChat);
                if (auto* h = screenAs<HudProtocol>(kSlotInGame)) h->setDockIconAnimating(19, false);
            } else if (id == 10376) {
                if (auto* s = screenAs<ChatProtocol>(kSlotChat))
                    s->reinitPlayers(reinterpret_cast<const uint8_t*>(data));
            } else if (id == 10377) {
                unload(kSlotChat);
            } else if (id == 10378) {
                if (auto* s = screenAs<ChatProtocol>(kSlotChat); s && data)
                    s->init(*reinterpret_cast<const ChatInit*>(data));
            } else if (const auto* line = reinterpret_cast<const ChatFromPacket*>(data)) {
                if (auto* s = screenAs<ChatProtocol>(kSlotChat))
                    s->addToLog(line->m_aMessage, line->m_sDestination, line->m_sSender);
                if (!isScreenVisible(kSlotChat))
                    if (auto* h = screenAs<HudProtocol>(kSlotInGame)) h->setDockIconAnimating(19, true);
            }
            freeRecord(id, data);
            break;
        case 10381:
            post(10381, data);
            break;
        case 10390:
            if (!hasViews(kSlotParticles)) load(kSlotParticles);
            if (auto* s = screenAs<ParticleEffectLayerProtocol>(kSlotParticles)) s->setEffect(int32_t(data));
            show(kSlotParticles);
            unhide(kSlotParticles);
            sendToBack(kSlotParticles);
            break;
        case 10391:
            if (auto* s = screenAs<ParticleEffectLayerProtocol>(kSlotParticles)) s->stopEffect();
            hide(kSlotParticles);
            unload(kSlotParticles);
            break;
        case 10392:
            if (!needHud()) break;
            handleParticlesMoneyBetweenPlayers(reinterpret_cast<EventParticlesMoneyBetweenPlayers*>(data));
            break;
        case 10394:
            // The doubles text flies in as a money text (its end answers 10398) beside the doubles effect.
            queue(10390, 18);
            [[fallthrough]];
        case 10393:
        case 10395:
        case 10396: {
            if (id == 10394) id = 10393;
            auto* text = reinterpret_cast<Kestrin::dString*>(data);
            if (!hasViews(kSlotAnimatedText)) load(kSlotAnimatedText);
            show(kSlotAnimatedText);
            if (auto* s = screenAs<AnimatedTextDisplayProtocol>(kSlotAnimatedText)) {
                if (id == 10393) {
                    s->setText(text);
                    s->startAnimations();
                } else if (id == 10395) {
                    s->setNegativeText(text);
                    s->startNegativeAnimations();
                } else {
                    s->setFireText(text);
                    s->startFireAnimations();
                }
            }
            if (id == 10393) {
                BaseViewController* screen = getScreen(kSlotAnimatedText);
                if (screen && screen->isViewLoaded() && m_pMainViewController &&
                    !m_pMainViewController->HasChild(screen->m_view))
                    raise(kSlotAnimatedText);
                bringToFront(kSlotAnimatedText);
            } else {
                unhide(kSlotAnimatedText);
                raise(kSlotAnimatedText);
            }
            freeRecord(id, data);
            break;
        }
        case 10397:
            drop(kSlotAnimatedText);
            break;
        case 10398:
            post(10398);
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}

int UIManager::handleEventDeals(uint32_t id, intptr_t data, bool& handled) {
    HudProtocol* hud = getHud();
    const int hudSlot = m_eHudType == HudTabletop ? kSlotInTabletop : kSlotInGame;
    TradePartnersProtocol* chooser = getTradePartners();
    const int chooserSlot = m_eHudType == HudTabletop ? kSlotTradePartnersTT : kSlotTradePartners;
    auto needHud = [&]() {
        if (!hud) {
            missing(id, "the HUD");
            freeRecord(id, data);
        }
        return hud != nullptr;
    };
    auto needChooser = [&]() {
        if (!chooser) {
            missing(id, "the trade-partner chooser");
            freeRecord(id, data);
        }
        return chooser != nullptr;
    };
    auto dialog = [&](uint32_t body, EventHandler* handler, int32_t first, intptr_t firstData, int32_t second) {
        DialogInit d;
        d.m_iKind = DialogInit::KindQuestion;
        d.m_pTitle = tableString(0x0c6ffcfb);
        d.m_pMessage = tableString(body);
        d.m_pHandler = handler;
        d.m_aiEvents[0] = first;
        d.m_aData[0] = firstData;
        d.m_aiEvents[1] = second;
        initDialog(d, false, false);
    };
    switch (id) {
        case 10214:
            if (!needHud()) break;
            if (!isScreenVisible(kSlotAuction)) {
                load(kSlotAuction);
                if (auto* s = screenAs<AuctionProtocol>(kSlotAuction); s && data) {
                    s->setAuctionData(*reinterpret_cast<const AuctionInit*>(data));
                    s->show();
                }
                unhide(kSlotAuction);
                hud->showPlayerShelf(false);
                raise(hudSlot);
            }
            freeRecord(id, data);
            break;
        case 10225:
            if (auto* s = screenAs<AuctionProtocol>(kSlotAuction); s && data)
                s->refresh(*reinterpret_cast<const AuctionUIStateData*>(data));
            freeRecord(id, data);
            break;
        case 10226:
            if (!needHud()) break;
            if (auto* s = screenAs<AuctionProtocol>(kSlotAuction)) s->hide();
            hud->showPlayerShelf(true);
            break;
        case 10227:
            unload(kSlotAuction);
            break;
        case 10228:
            // Then hidden as by 10226: the estate's next square is asked for (10229) only at the end of the
            // hide, and the controller waits for it.
            if (auto* s = screenAs<AuctionProtocol>(kSlotAuction)) s->inBankruptAuction();
            if (!needHud()) break;
            if (auto* s = screenAs<AuctionProtocol>(kSlotAuction)) s->hide();
            hud->showPlayerShelf(true);
            break;
        case 10232: {
            if (!needHud() || !needChooser()) break;
            const bool tabletop = isTabletopMode();
            const bool shown = isScreenVisible(chooserSlot);
            if (!tabletop && !shown) hide(hudSlot);
            if (!shown && data) {
                auto* record = reinterpret_cast<TradePartnersData*>(data);
                // The table-top chooser lays its buttons over the partners' boxes on the table.
                if (tabletop)
                    if (auto* table = screenAs<InTabletopProtocol>(kSlotInTabletop)) {
                        const int count = record->m_cCount > 3 ? 3 : record->m_cCount;
                        for (int i = 0; i < count; ++i) {
                            TradePartnersPlayer& who = record->m_aPartners[i];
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
            freeRecord(id, data);
            break;
        }
        case 10233:
        case 10235:
            if (!needHud() || !needChooser()) break;
            if (id == 10233) {
                post(10234, chooser->getSelectedPlayer());
                hide(chooserSlot);
            } else {
                post(10233);
            }
            if (isTabletopMode())
                if (auto* s = screenAs<InTabletopProtocol>(kSlotInTabletop))
                    s->hideActivePlayerForTradePartnerSelect(false);
            if (id == 10235) {
                hide(chooserSlot);
                if (!isTabletopMode()) show(hudSlot);
            }
            break;
        case 10236:
            if (chooser) unload(chooserSlot);
            break;
        case 10238:
            if (const auto* deed = reinterpret_cast<const TradeDeedData*>(data)) {
                if (auto* s = screenAs<TradeDeedProtocol>(kSlotTradeDeed)) {
                    s->setProperty(deed->m_pDeedImage, deed->m_iPrice, deed->m_bMortgaged, deed->m_cHouses,
                                   deed->m_cHousesPerHotel);
                    s->show();
                }
                unhide(kSlotTradeDeed);
            }
            freeRecord(id, data);
            break;
        case 10239:
            if (auto* s = screenAs<TradeDeedProtocol>(kSlotTradeDeed)) s->hide();
            break;
        case 10240:
            if (!needHud()) break;
            hide(hudSlot);
            reload(kSlotTrade);
            unhide(kSlotTrade);
            if (auto* s = screenAs<TradeProtocol>(kSlotTrade); s && data) {
                s->setTradeData(*reinterpret_cast<const TradeData*>(data));
                s->show();
            }
            load(kSlotTradeDeed);
            mark(kSlotTradeDeed, false);
            freeRecord(id, data);
            break;
        case 10241:
            if (auto* s = screenAs<TradeProtocol>(kSlotTrade); s && data)
                s->refresh(*reinterpret_cast<const TradeData*>(data));
            freeRecord(id, data);
            break;
        case 10243:
            dialog(0xf597a80b, m_pGameController, 10248, 0, -1);
            break;
        case 10245: {
            auto* s = screenAs<TradeProtocol>(kSlotTrade);
            dialog(0xaa64e8b1, m_pGameController, 10252, s ? reinterpret_cast<intptr_t>(s->getTradeData()) : 0, -1);
            break;
        }
        case 10246:
            dialog(0x4f52c0f7, this, 10253, 0, 10255);
            break;
        case 10247:
            dialog(0xe0c9b3f9, m_pGameController, 10254, 0, -1);
            break;
        case 10249:
            if (auto* s = screenAs<TradeProtocol>(kSlotTrade))
                post(10250, reinterpret_cast<intptr_t>(s->getTradeData()));
            break;
        case 10253:
            post(10253);
            break;
        case 10255:
            mark(kSlotTradeDeed, false);
            if (hasViews(kSlotTrade) && isScreenVisible(kSlotTrade)) {
                if (auto* s = screenAs<TradeProtocol>(kSlotTrade)) s->hide();
            } else {
                post(10257);
            }
            break;
        case 10256:
            if (!needHud()) break;
            drop(kSlotTrade);
            drop(kSlotTradeDeed);
            show(hudSlot);
            post(10257);
            break;
        case 10328:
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
                s->showBuildUI(false, true);
                s->showInsightUI(false, true);
            }
            break;
        case 10329:
            hide(kSlotBuild);
            break;
        case 10332:
            if (auto* s = screenAs<BuildProtocol>(kSlotBuild); s && data)
                s->setInitData(*reinterpret_cast<const BuildInit*>(data));
            if (hud) hud->hideManageTip();
            freeRecord(id, data);
            break;
        case 10333:
            if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) s->showBuildUI(true, false);
            if (hud) hud->hideManageTip();
            break;
        case 10334:
            if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) s->showBuildUI(false, false);
            break;
        case 10335:
        case 10336:
            if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) s->showInsightUI(id == 10335, true);
            break;
        case 10337:
            if (!isScreenVisible(kSlotBuild)) unload(kSlotBuild);
            break;
        case 10338:
            if (isScreenVisible(kSlotBuild))
                if (auto* s = screenAs<BuildProtocol>(kSlotBuild); s && data)
                    s->updateBuildInfo(*reinterpret_cast<const HouseInfo*>(data));
            freeRecord(id, data);
            break;
        case 10360:
        case 10361:
            if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) s->enableImprovementsButtons(id == 10361);
            break;
        case 10330:
            if (auto* s = screenAs<ManageProtocol>(kSlotManage); s && data)
                s->init(*reinterpret_cast<const ManageInit*>(data));
            unhide(kSlotManage);
            freeRecord(id, data);
            break;
        case 10351:
            post(10351);
            break;
        case 10352:
            hide(kSlotManage);
            break;
        case 10353:
            unload(kSlotManage);
            break;
        case 10357:
            if (auto* s = screenAs<ManageProtocol>(kSlotManage); s && data)
                s->setMortgaged(*reinterpret_cast<const uint8_t*>(data) != 0);
            freeRecord(id, data);
            break;
        case 10366: {
            auto* s = screenAs<PurchaseProtocol>(kSlotPurchase);
            if (!isScreenVisible(kSlotPurchase)) {
                reload(kSlotPurchase);
                if (s && data) s->init(*reinterpret_cast<const PurchaseInit*>(data));
                show(kSlotPurchase);
                unhide(kSlotPurchase);
                if (isScreenVisible(kSlotTutorial)) raise(kSlotTutorial);
            }
            if (s) s->initText();
            freeRecord(id, data);
            handleEvent(10390, 7);
            queue(10267);
            break;
        }
        case 10369:
        case 10370:
        case 10373:
            hide(kSlotPurchase);
            if (id != 10373) post(id);
            handleEvent(10391, 0);
            break;
        case 10374:
            unload(kSlotPurchase);
            break;
        default:
            handled = false;
            break;
    }
    return 1;
}
