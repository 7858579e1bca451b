#include "screens/headless/HeadlessScreenManager.h"

#include <iterator>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "game/controller/IContentManager.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "game/events/ScreenQueue.h"
#include "screens/IControllerServices.h"

using ScreenEvents::take;

HeadlessScreenManager* HeadlessScreenManager::s_instance = nullptr;
LanguageSelectionData HeadlessScreenManager::m_LanguageData;
GameSetupData HeadlessScreenManager::m_GameSetupData;

namespace {

std::u16string copyOf(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

// The tutorial screen owns the texts of its request.
void freeTutorial(TutorialInit* t) {
    if (t) EventRecords::deleteRecord(t);
}

constexpr uint32_t kTradeTooMuchTitle = 0x1dd517f8;

// A text of the string table, or null (the dialog's default) without one.
const char16_t* stringText(uint32_t id) {
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
    return strings ? strings->getString(id) : nullptr;
}

}  // namespace

// A queued dialog with its own copies of the texts.
struct HeadlessScreenManager::ShownDialog {
    explicit ShownDialog(const DialogInit& from)
        : init(from),
          title(copyOf(from.m_pTitle)),
          message(copyOf(from.m_pMessage)),
          positive(copyOf(from.m_pPositiveTitle)),
          ok(copyOf(from.m_pOkTitle)),
          negative(copyOf(from.m_pNegativeTitle)) {
        // A null text stays null: it means the default (button titles) or nothing.
        init.m_pTitle = from.m_pTitle ? title.c_str() : nullptr;
        init.m_pMessage = from.m_pMessage ? message.c_str() : nullptr;
        init.m_pPositiveTitle = from.m_pPositiveTitle ? positive.c_str() : nullptr;
        init.m_pOkTitle = from.m_pOkTitle ? ok.c_str() : nullptr;
        init.m_pNegativeTitle = from.m_pNegativeTitle ? negative.c_str() : nullptr;
    }
    DialogInit init;
    std::u16string title, message, positive, ok, negative;
    bool shown = false;
};

struct HeadlessScreenManager::ShownPassDevice {
    explicit ShownPassDevice(const PassDeviceInit& from) : init(from), text(copyOf(from.m_pText)) {
        init.m_pText = from.m_pText ? text.c_str() : nullptr;
    }
    PassDeviceInit init;
    std::u16string text;
};

HeadlessScreenManager* HeadlessScreenManager::instantiate(void*, EventHandler* gameController) {
    if (!s_instance) {
        s_instance = new HeadlessScreenManager();
        ScreenQueue::install(s_instance);
    }
    s_instance->m_pGameController = gameController;
    return s_instance;
}

void HeadlessScreenManager::destroy() {
    delete s_instance;
    s_instance = nullptr;
}

void HeadlessScreenManager::resetForTests() {
    destroy();
    m_LanguageData = LanguageSelectionData();
    m_GameSetupData = GameSetupData();
}

HeadlessScreenManager::~HeadlessScreenManager() {
    if (ScreenQueue::get() == this) ScreenQueue::install(nullptr);
    // The controller's services may be gone before the manager: nothing is paused or let go from here.
    m_services = nullptr;
    discardEvents();
    hideAll();
}

void HeadlessScreenManager::postToController(uint32_t id, intptr_t param) {
    if (m_pGameController) m_pGameController->enqueueEvent(id, param);
}

void HeadlessScreenManager::setTradePause(bool paused) {
    if (m_services) m_services->setPaused(paused);
}

void HeadlessScreenManager::post(EventHandler* handler, int32_t event, intptr_t param) {
    if (handler && event != -1) handler->enqueueEvent(static_cast<uint32_t>(event), param);
}

void HeadlessScreenManager::press(const ButtonPress& button, intptr_t param) {
    if (!param) param = button.param;
    // What the drawn screens post to the screen manager's queue is answered here at once: this manager's screens
    // neither animate nor wait for a frame.
    if (button.queue == ButtonPress::ToController)
        postToController(button.id, param);
    else
        handleEvent(button.id, param);
}

void HeadlessScreenManager::tradeQuestion(const TradeButtons::Question& q) {
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pTitle = stringText(TradeButtons::kQuestionTitle);
    d.m_pMessage = stringText(q.message);
    d.m_pHandler = q.yesTo == ButtonPress::ToController ? m_pGameController : this;
    d.m_aiEvents[DialogInit::SlotPositiveClosed] = static_cast<int32_t>(q.yesClosed);
    d.m_aData[DialogInit::SlotPositiveClosed] =
        q.withOffer ? ControllerEvents::word<ControllerEvents::kEventTradeAccepted>(&m_trade) : 0;
    d.m_aiEvents[DialogInit::SlotPositive] = q.yesAtPress;
    queueDialog(d, 0);
}

void HeadlessScreenManager::freeRecord(uint32_t id, intptr_t param) {
    ScreenEvents::freeRecord(id, param);
}

int HeadlessScreenManager::handleEvent(uint32_t id, intptr_t param) {
    if (m_observer) m_observer(m_observerContext, id, param);
    if (answerGameScreens(id, param) || answerOtherScreens(id, param)) return 1;
    freeRecord(id, param);
    return 1;
}

// The turn's screens: the dock, tutorials, the purchase prompt, cards, trades, auctions and manage. True when the
// screen keeps the record.
bool HeadlessScreenManager::answerGameScreens(uint32_t id, intptr_t param) {
    switch (id) {
        case ScreenEvents::kSetDockIcons:
            m_uDockIcons = static_cast<uint32_t>(param) & 0xFFFFFu;
            postToController(ControllerEvents::kEventDockIconsApplied, 0);
            break;
        case ScreenEvents::kShowTutorial:
            freeTutorial(m_tutorial.release());
            m_tutorial.reset(take<ScreenEvents::kShowTutorial>(param));
            return true;  // the tutorial keeps its request
        case ScreenEvents::kPurchaseShow:
            if (param) {
                m_purchase = *take<ScreenEvents::kPurchaseShow>(param);
                m_purchaseShown = true;
                // The prompt covers the roll button.
                enqueueEvent(ScreenEvents::kHideRollButton, 0);
            }
            break;
        case ScreenEvents::kPurchaseClose:
            m_purchaseShown = false;
            break;
        case ScreenEvents::kShowCard:
            m_cardShown = true;
            break;
        case ScreenEvents::kHideCard:
            // The card view hides and, once hidden, the turn goes on.
            if (m_cardShown) {
                m_cardShown = false;
                postToController(ControllerEvents::kEventCardClosed, 0);
            }
            break;
        case ScreenEvents::kTradePartners:
            if (param) {
                m_tradePartnersRecord = *take<ScreenEvents::kTradePartners>(param);
                m_tradePartners.setVisible(true);
                // The chooser tells the controller it shows, which may start its tutorial.
                postToController(ControllerEvents::kEventTradePartnersTutorial, 0);
            }
            break;
        case ScreenEvents::kTradePartnersChosen: {
            // The chooser's choice: it goes, and the controller hears the partner's token.
            m_tradePartners.setVisible(false);
            const TradePartnersPlayer& p = m_tradePartnersRecord.m_aPartners[m_chosenPartner];
            postToController(ControllerEvents::kEventTradePartnerChosen, static_cast<intptr_t>(p.m_iToken));
            break;
        }
        case ScreenEvents::kTradePartnersBack:
            // The chooser's or the dock's back button while the chooser shows: the chooser goes and the trade is
            // abandoned.
            m_tradePartners.setVisible(false);
            postToController(ControllerEvents::kEventTradeAbandon, 0);
            break;
        case ScreenEvents::kTradeAcceptQuestion:
        case ScreenEvents::kTradeCancelQuestion:
        case ScreenEvents::kTradeRejectQuestion:
        case ScreenEvents::kTradeRevertQuestion:
            tradeQuestion(*TradeButtons::questionFor(id));
            break;
        case ScreenEvents::kPurchaseManageRelay:
        case ScreenEvents::kPurchaseTradeRelay:
            // Managing and trading hide the prompt on their way (the controller shows it again afterwards): until
            // then it no longer stands in the way of the board's touches. The press goes on under the same id.
            m_purchaseShown = false;
            postToController(id, 0);
            break;
        case ScreenEvents::kTradeShow:
            if (!m_tradeShown) setTradePause(true);
            m_tradeShown = true;
            m_tradeGoing = false;
            if (param) m_trade = *take<ScreenEvents::kTradeShow>(param);
            m_tradeChanged = false;
            m_tradeAcceptEnabled = m_trade.m_iMode == 2;
            // As the chooser: the trade screen's tutorials start once it shows.
            postToController(ControllerEvents::kEventTradeTutorialStart, 0);
            break;
        case ScreenEvents::kTradeRefresh:
            if (m_tradeShown && param) {
                m_trade = *take<ScreenEvents::kTradeRefresh>(param);
                m_tradeChanged = false;
                m_tradeAcceptEnabled = m_trade.m_iMode == 2;
            }
            break;
        case ScreenEvents::kTradeProposeConfirmed:
            // The controller reads the screen's own offer and frees nothing.
            postToController(ControllerEvents::kEventTradeOfferTaken,
                             ControllerEvents::word<ControllerEvents::kEventTradeOfferTaken>(&m_trade));
            break;
        case ScreenEvents::kTradeRejectRelay:
            postToController(ControllerEvents::kEventTradeRejectSent, 0);
            break;
        case ScreenEvents::kTradeHide:
            // A trade screen hidden in this frame would still be scaling out on a real one, which takes a second
            // hide meanwhile as no hide at all: the screen reports back once. With none shown or going, the hide
            // is answered at once.
            if (m_tradeShown || !m_tradeGoing) postToController(ControllerEvents::kEventTradeClosed, 0);
            if (m_tradeShown) {
                m_tradeGoing = true;
                setTradePause(false);
            }
            m_tradeShown = false;
            break;
        case ScreenEvents::kAuctionShow:
            m_auctionShown = true;
            break;
        case ScreenEvents::kAuctionHide:
            m_auctionShown = false;
            m_moneyKeypad.setVisible(false);
            break;
        case ScreenEvents::kManageShow:
            // The build screen shows at once. It says nothing: only the property card's close tells the controller
            // (kEventManageShown); the build screen answers its stock lines (kEventManageQuestionClosed).
            m_buildScreen.setVisible(true);
            break;
        case ScreenEvents::kManageHide:
            m_buildScreen.setVisible(false);
            m_manageWindowShown = false;
            break;
        case ScreenEvents::kManageInit:
            if (param) {
                m_manageWindow = *take<ScreenEvents::kManageInit>(param);
                m_manageWindowShown = true;
            }
            break;
        case ScreenEvents::kManageClose:
            // The manage window closes and says so.
            if (m_manageWindowShown) manageWindowClosed();
            break;
        case ScreenEvents::kHouseInfo:
            // The build screen has shown the bank line and says so; until then the controller ignores changes.
            if (m_buildScreen.isVisible()) postToController(ControllerEvents::kEventManageQuestionClosed, 0);
            break;
        case ScreenEvents::kAuctionKeypad:
            m_moneyKeypad.setVisible(true);
            break;
        case ScreenEvents::kAuctionOfferNext:
            // The screen offers the estate's next square at once.
            postToController(ControllerEvents::kEventAuctionNextSquare, 0);
            break;
        default:
            break;
    }
    return false;
}

// The roll button, orientation, pausing, texts, the heat map, set-up and loading. True when the screen keeps the
// record.
bool HeadlessScreenManager::answerOtherScreens(uint32_t id, intptr_t param) {
    switch (id) {
        case ScreenEvents::kShowRollButton:
            m_rollButtonShown = true;
            break;
        case ScreenEvents::kHideRollButton:
            m_rollButtonShown = false;
            break;
        case ScreenEvents::kSetOrientation:
        case ScreenEvents::kSetTabletopSide:
            // Passed on: the controller turns the dice to the side.
            postToController(ControllerEvents::kEventOrientationChanged, param);
            break;
        case ScreenEvents::kExitToMainMenu:
            hideAll();
            break;
        case ScreenEvents::kPause:
            m_pauseScreen.setVisible(true);
            postToController(ControllerEvents::kEventPauseRequest, 0);
            break;
        case ScreenEvents::kResume:
            m_pauseScreen.setVisible(false);
            postToController(ControllerEvents::kEventResume, 0);
            break;
        case ScreenEvents::kFlyInPositive:
        case ScreenEvents::kFlyInDoubles:
        case ScreenEvents::kFlyInNegative:
            // The text flies in and out at once.
            postToController(ControllerEvents::kEventRollTextShown, 0);
            break;
        case ScreenEvents::kShowHeatMap:
            if (param) {
                m_heatMap.reset(take<ScreenEvents::kShowHeatMap>(param));
                // Closed at once: its event goes out while the record still holds the text it points at.
                post(m_heatMap->m_pHandler, m_heatMap->m_iEvent, EventRecords::untypedWord(m_heatMap->m_pEventData));
            }
            return true;  // the screen keeps its record until the close event has been handled
        case ScreenEvents::kHeatMapClosed:
            m_heatMap.reset();
            break;
        case ScreenEvents::kNewGameSetup:
        case ScreenEvents::kLearnersSetup:
            // The set-up screens take the controller's set-up into the shared record.
            if (param) m_GameSetupData = *take<ScreenEvents::kNewGameSetup, ScreenEvents::kLearnersSetup>(param);
            break;
        case ScreenEvents::kLoadGameShow:
        case ScreenEvents::kLoadGameRefresh:
            if (param && (id == ScreenEvents::kLoadGameShow || m_loadScreen)) {
                m_loadScreen.reset(take<ScreenEvents::kLoadGameShow, ScreenEvents::kLoadGameRefresh>(param));
                return true;  // the load screen keeps its list
            }
            break;
        case ScreenEvents::kGameLoaded:
            // The load screen takes the game and hides; once hidden the controller puts up its notice.
            if (m_loadScreen) {
                m_loadScreen.reset();
                postToController(ControllerEvents::kEventLoadStarting, 0);
            }
            break;
        case ScreenEvents::kNetworkGameLoaded:
            m_loadScreen.reset();
            break;
        case ScreenEvents::kSetHudType:
            // The game's head-up display is up: a notice that the game is being loaded goes.
            while (!m_dialogs.empty() && m_dialogs.front()->init.m_iKind == DialogInit::KindBusy) {
                m_dialogs.pop_front();
                dialogShown();
            }
            syncDialogScreen();
            break;
        default:
            break;
    }
    return false;
}

void HeadlessScreenManager::update(float dt) {
    m_tradeGoing = false;
    if (m_dialogs.empty()) return;
    DialogInit& d = m_dialogs.front()->init;
    if (d.m_fAutoClose <= 0) return;
    d.m_fAutoClose -= dt;
    if (d.m_fAutoClose > 0) return;
    // Closes by itself, posting nothing.
    m_dialogs.pop_front();
    dialogShown();
    syncDialogScreen();
}

void HeadlessScreenManager::discardEvents() {
    while (!m_events.empty()) {
        Event e = m_events.front();
        m_events.pop_front();
        freeRecord(e.id, e.param);
    }
}

void HeadlessScreenManager::hideAll() {
    m_dialogs.clear();
    m_heatMap.reset();
    m_loadScreen.reset();
    for (HeadlessViewController* v :
         {&m_eventLog, &m_buildScreen, &m_tradePartners, &m_moneyKeypad, &m_pauseScreen, &m_dialogScreen})
        v->reset();
    m_passDevice.reset();
    freeTutorial(m_tutorial.release());
    m_purchaseShown = false;
    m_cardShown = false;
    // A trade screen that goes with everything else lets the game go.
    if (m_tradeShown) setTradePause(false);
    m_tradeShown = m_tradeGoing = false;
    m_tradeChanged = false;
    m_tradeAcceptEnabled = false;
    m_manageWindowShown = false;
    m_auctionShown = false;
    m_rollButtonShown = false;
}

HeadlessViewController* HeadlessScreenManager::getViewController(int slot) {
    switch (slot) {
        case SlotEventLog:
            return &m_eventLog;
        case SlotBuild:
            return &m_buildScreen;
        case SlotTradePartners:
            return &m_tradePartners;
        case SlotMoneyKeypad:
            return &m_moneyKeypad;
        case SlotPause:
            return &m_pauseScreen;
        case SlotDialog:
            return &m_dialogScreen;
        default:
            return nullptr;
    }
}

bool HeadlessScreenManager::pressAuctionButton(AuctionButtons::Button button) {
    if (!m_auctionShown || m_moneyKeypad.isVisible()) return false;
    if (button < 0 || button >= AuctionButtons::kCount) return false;
    press(AuctionButtons::kPresses[button]);
    return true;
}

bool HeadlessScreenManager::enterAmount(int32_t amount) {
    if (!m_moneyKeypad.isVisible()) return false;
    m_moneyKeypad.setVisible(false);
    postToController(ControllerEvents::kEventAuctionBid, static_cast<intptr_t>(amount));
    return true;
}

bool HeadlessScreenManager::pressMortgageButton() {
    if (!m_manageWindowShown || !m_manageWindow.m_bMayManage) return false;
    press(ManageButtons::kPresses[ManageButtons::Mortgage]);
    return true;
}

bool HeadlessScreenManager::closeManageWindow() {
    if (!m_manageWindowShown) return false;
    press(ManageButtons::kPresses[ManageButtons::Close]);
    return true;
}

void HeadlessScreenManager::manageWindowClosed() {
    m_manageWindowShown = false;
    // As the property card at the end of its hide: closed, then unloaded (which may start its tutorial).
    postToController(ControllerEvents::kEventManageShown, 0);
    postToController(ControllerEvents::kEventManageTutorial, 0);
}

bool HeadlessScreenManager::chooseTradePartner(int entry) {
    if (!m_tradePartners.isVisible() || entry < 0 || entry >= 3) return false;
    if (m_tradePartnersRecord.m_aPartners[entry].m_cPlayer == 255) return false;
    m_chosenPartner = entry;
    press(TradePartnerButtons::kPresses[TradePartnerButtons::Choose]);
    return true;
}

bool HeadlessScreenManager::leaveTradePartners() {
    if (!m_tradePartners.isVisible()) return false;
    // The table-top chooser has no back button of its own: the dock's back leads out (the controller then asks
    // the chooser to go, kTradePartnersBack).
    if (m_hudType == HudTabletop) return pressDockButton(DockButtons::Back);
    press(TradePartnerButtons::kPresses[TradePartnerButtons::Back]);
    return true;
}

bool HeadlessScreenManager::changeTrade(const TradeData& offer) {
    if (!m_tradeShown || m_trade.m_iMode == 1) return false;
    auto modified = [this]() {
        m_tradeChanged = true;
        bool any = m_trade.m_aSides[0].m_iOffer != 0 || m_trade.m_aSides[1].m_iOffer != 0;
        for (const TradePlayer& p : m_trade.m_aSides)
            for (uint8_t offered : p.m_abJailCardOffered) any = any || offered != 0;
        for (const TradeProperty& p : m_trade.m_aProperties) any = any || p.m_bOffered != 0;
        m_tradeAcceptEnabled = any;
        if (m_trade.m_iMode != 0) postToController(ControllerEvents::kEventTradeModified, 0);
    };
    auto enterCash = [&](int side, int32_t amount) {
        postToController(
            side == 0 ? ControllerEvents::kEventTradeTutorialFirst : ControllerEvents::kEventTradeTutorialSecond, 0);
        TradePlayer& p = m_trade.m_aSides[side];
        TradePlayer& o = m_trade.m_aSides[1 - side];
        if (amount > p.m_iMoney && amount != 0) {
            DialogInit d;
            d.m_iKind = DialogInit::KindMessage;
            d.m_pTitle = stringText(kTradeTooMuchTitle);
            queueDialog(d, 0);
        } else if (amount != p.m_iOffer || o.m_iOffer != 0) {
            p.m_iOffer = amount;
            o.m_iOffer = 0;
            modified();
        }
    };
    // The side whose cash is wanted is entered, which clears the other's; with none wanted, the side that gives
    // cash now is set to nothing.
    const int32_t want[2] = {offer.m_aSides[0].m_iOffer, offer.m_aSides[1].m_iOffer};
    for (int side = 0; side < 2; ++side)
        if (want[side] != 0 && (want[side] != m_trade.m_aSides[side].m_iOffer || m_trade.m_aSides[1 - side].m_iOffer))
            enterCash(side, want[side]);
    if (want[0] == 0 && want[1] == 0)
        for (int side = 0; side < 2; ++side)
            if (m_trade.m_aSides[side].m_iOffer != 0) enterCash(side, 0);
    for (int side = 0; side < 2; ++side)
        for (int deck = 0; deck < 2; ++deck) {
            uint8_t& offered = m_trade.m_aSides[side].m_abJailCardOffered[deck];
            if (!m_trade.m_aSides[side].m_abJailCard[deck] ||
                !offered == !offer.m_aSides[side].m_abJailCardOffered[deck])
                continue;
            offered = offered ? 0 : 1;
            modified();
        }
    const int traders[2] = {m_trade.m_aSides[0].m_cPlayer, m_trade.m_aSides[1].m_cPlayer};
    for (size_t square = 0; square < std::size(m_trade.m_aProperties); ++square) {
        TradeProperty& p = m_trade.m_aProperties[square];
        const int owner = p.m_cOwner;
        if (owner < 0 || owner > 3 || (owner != traders[0] && owner != traders[1])) continue;
        if (!p.m_bOffered == !offer.m_aProperties[square].m_bOffered) continue;
        p.m_bOffered = p.m_bOffered ? 0 : 1;
        modified();
    }
    return true;
}

bool HeadlessScreenManager::pressTradeButton(TradeButtons::Button button) {
    // Locked while the other side decides: every button is off.
    if (!m_tradeShown || m_trade.m_iMode == 1) return false;
    if (button < 0 || button >= TradeButtons::kCount) return false;
    // Accept is off while nothing is offered, revert until the offer was changed.
    if (button == TradeButtons::Accept && !m_tradeAcceptEnabled) return false;
    if (button == TradeButtons::Revert && !m_tradeChanged) return false;
    const TradeButtons::Press pressed = TradeButtons::pressOf(button, m_trade.m_iMode, m_tradeChanged);
    press(TradeButtons::kPresses[pressed], TradeButtons::wordOf(pressed, &m_trade));
    return true;
}

bool HeadlessScreenManager::pressPauseButton(PauseButtons::Button button) {
    if (!m_pauseScreen.isVisible() || button < 0 || button >= PauseButtons::kCount) return false;
    press(PauseButtons::kPresses[button]);
    return true;
}

void HeadlessScreenManager::initUI(unsigned long uiPackId) {
    unsigned short version = 0;
    unsigned long offset = 0;
    if (m_content) delete[] m_content->loadContent(IContentManager::DLC_UI, uiPackId, version, offset);
}

bool HeadlessScreenManager::pressLoadSlot(int k) {
    if (!m_pGameController || !m_loadScreen || k < 0 || k >= m_loadScreen->m_iCount || k >= 20 ||
        !m_loadScreen->m_apSlots[k])
        return false;
    auto* record = new LoadGameData();
    record->m_iSlot = m_loadScreen->m_apSlots[k]->m_id;
    record->m_cSaveType = static_cast<uint8_t>(m_loadScreen->m_apSlots[k]->m_type);
    press(LoadButtons::kPresses[LoadButtons::Slot], ControllerEvents::word<ControllerEvents::kEventLoadSlot>(record));
    return true;
}

bool HeadlessScreenManager::pressLoadBack() {
    if (!m_loadScreen) return false;
    m_loadScreen.reset();
    press(LoadButtons::kPresses[LoadButtons::Back]);
    return true;
}

void HeadlessScreenManager::setLanguageData(const LanguageSelectionData* data) {
    if (data) m_LanguageData = *data;
}

void HeadlessScreenManager::queueDialog(DialogInit& init, unsigned char) {
    m_dialogs.push_back(std::make_unique<ShownDialog>(init));
    if (m_dialogs.size() == 1) dialogShown();
    syncDialogScreen();
}

void HeadlessScreenManager::retellTexts(const std::vector<RetoldText>& texts) {
    for (const RetoldText& told : texts) {
        m_retold.push_back(told);
        if (m_passDevice && m_passDevice->init.m_pText && m_passDevice->text == told.before) {
            m_passDevice->text = told.after;
            m_passDevice->init.m_pText = m_passDevice->text.c_str();
        }
        for (auto& d : m_dialogs) {
            std::pair<std::u16string*, const char16_t**> fields[] = {{&d->title, &d->init.m_pTitle},
                                                                     {&d->message, &d->init.m_pMessage},
                                                                     {&d->positive, &d->init.m_pPositiveTitle},
                                                                     {&d->ok, &d->init.m_pOkTitle},
                                                                     {&d->negative, &d->init.m_pNegativeTitle}};
            for (auto [text, shown] : fields) {
                if (!*shown || *text != told.before) continue;
                *text = told.after;
                *shown = text->c_str();
            }
        }
    }
}

void HeadlessScreenManager::dialogShown() {
    if (m_dialogs.empty()) return;
    ShownDialog& d = *m_dialogs.front();
    if (d.shown) return;
    d.shown = true;
    if (d.init.m_iKind == DialogInit::KindBusy) {
        // Fully shown at once: its slot 4 posts once and is cleared.
        post(d.init.m_pHandler, d.init.m_aiEvents[DialogInit::SlotShown], d.init.m_aData[DialogInit::SlotShown]);
        d.init.m_aiEvents[DialogInit::SlotShown] = -1;
    }
}

const DialogInit* HeadlessScreenManager::getShownDialog() const {
    return m_dialogs.empty() ? nullptr : &m_dialogs.front()->init;
}

bool HeadlessScreenManager::pressDialogButton(DialogButtons::Button button) {
    if (m_dialogs.empty()) return false;
    const DialogInit d = m_dialogs.front()->init;
    if (button < 0 || button >= DialogButtons::kCount || !DialogButtons::shows(button, d.m_iKind)) return false;
    const DialogButtons::Slots slots = DialogButtons::slotsOf(button, d.m_aiEvents);
    post(d.m_pHandler, d.m_aiEvents[slots.immediate], d.m_aData[slots.immediate]);
    // The hide animation is over at once: the dialog goes, then its after-close event is posted.
    m_dialogs.pop_front();
    post(d.m_pHandler, d.m_aiEvents[slots.closed], d.m_aData[slots.closed]);
    dialogShown();
    syncDialogScreen();
    return true;
}

void HeadlessScreenManager::queuePassDevice(PassDeviceInit& init) {
    m_passDevice = std::make_unique<ShownPassDevice>(init);
}

const PassDeviceInit* HeadlessScreenManager::getShownPassDevice() const {
    return m_passDevice ? &m_passDevice->init : nullptr;
}

bool HeadlessScreenManager::dismissPassDevice() {
    if (!m_passDevice) return false;
    const PassDeviceInit d = m_passDevice->init;
    m_passDevice.reset();
    post(d.m_pHandler, d.m_iEvent, d.m_pData);
    return true;
}

bool HeadlessScreenManager::dismissCard() {
    if (!m_cardShown) return false;
    m_cardShown = false;
    postToController(ControllerEvents::kEventCardClosed, 0);
    return true;
}

void HeadlessScreenManager::queueTutorial(TutorialInit& init) {
    auto* copy = new TutorialInit(init);
    copy->m_pArg1 = pellix::PxUString::strdup(init.m_pArg1);
    copy->m_pArg2 = pellix::PxUString::strdup(init.m_pArg2);
    ScreenEvents::post<ScreenEvents::kShowTutorial>(*this, copy);
}

bool HeadlessScreenManager::dismissTutorial() {
    if (!m_tutorial) return false;
    const TutorialInit t = *m_tutorial;
    freeTutorial(m_tutorial.release());
    post(t.m_pHandler, t.m_iEvent, t.m_pEventData);
    return true;
}

bool HeadlessScreenManager::isDialogVisible(DialogKinds kinds) const {
    return !m_dialogs.empty() || m_passDevice || (kinds == DialogKinds::DialogsAndPurchase && m_purchaseShown);
}

bool HeadlessScreenManager::pressPurchaseButton(PurchaseButtons::Button button) {
    if (!m_purchaseShown) return false;
    if (button < 0 || button >= PurchaseButtons::kCount) return false;
    press(PurchaseButtons::kPresses[button]);
    return true;
}

bool HeadlessScreenManager::pressDockButton(int button) {
    if (button < 0 || button >= DockButtons::kCount) return false;
    if (!(m_uDockIcons & (1u << button))) return false;
    press(DockButtons::kPresses[button]);
    return true;
}
