// The screen manager's frame, HUD choice and effects, and the requests every part of the game makes of the
// three overlay screens: the dialog, the pass-device prompt and the tutorial, with the visibility tests and the
// tutorial's look-ups and presses of controls.

#include <cstring>
#include <iterator>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "runtime/trace/Log.h"
#include "screens/BaseViewController.h"
#include "screens/IControllerServices.h"
#include "screens/IMainViewController.h"
#include "screens/ScreenTrace.h"
#include "screens/UIManager.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIView.h"

// One value for the whole class, not one per HUD, so the table-top and in-game HUDs count down the
// same timer.
float HudProtocol::s_HudDockTouchTimer = 0.0f;

// Stops at exactly zero and never goes negative: with 0.02 left and a dt of 0.033 the result is 0,
// not -0.013. A reader can therefore compare it with zero.
void HudProtocol::update(float dt) {
    s_HudDockTouchTimer = s_HudDockTouchTimer > dt ? s_HudDockTouchTimer - dt : 0.0f;
}

// --- the frame ---

void UIManager::update(float dt) {
    // Updated without a visibility test, unlike the trade, build and main menu screens below,
    // which are stepped only while they are on show.
    if (auto* s = screenAs<DialogProtocol>(kSlotDialog)) s->update(dt);
    // While a card shows the announcements wait: a text started now would rise behind the card. A card's screen
    // gone by another way than its close (hidden with the HUD, a game left) gives them back too.
    if (!cardOnScreen()) {
        // The flag makes the unhide happen once, on the first frame with no card up. Without it
        // the layer would be unhidden again on every frame, undoing a hide made for another
        // reason.
        if (m_bTextsAsideForCard) {
            m_bTextsAsideForCard = false;
            unhide(kSlotCombatText);
        }
        if (auto* s = screenAs<CombatTextProtocol>(kSlotCombatText)) s->update(dt);
    }
    // The game's questions over the buy prompt (to confirm a purchase or a pass) stand for its buttons while they
    // are up: the question's bar lay over the prompt's, half the prompt's captions showing below it.
    if (isScreenVisible(kSlotPurchase))
        if (auto* s = screenAs<PurchaseProtocol>(kSlotPurchase)) s->showButtons(!isScreenVisible(kSlotDialog));
    if (isScreenVisible(kSlotTrade))
        if (auto* s = screenAs<TradeProtocol>(kSlotTrade)) s->update(dt);
    if (isScreenVisible(kSlotBuild))
        if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) s->followCamera();
    // Two different updates: this one steps the current HUD, if there is one. The static one
    // further down runs down the shared dock timer and is called once a frame even when there is
    // no HUD.
    if (HudProtocol* hud = getHud()) hud->update();
    if (isScreenVisible(kSlotMainMenu))
        if (auto* s = screenAs<MainMenuProtocol>(kSlotMainMenu)) s->update(dt);
    HudProtocol::update(dt);
    updateParticles(double(dt));
    // The qualified call runs the base class's own update, not an override in the screen's class.
    // It comes after the screens' own steps above, for each visible screen in the table.
    for (BaseViewController* screen : m_apViewControllers)
        if (screen && screen->isVisible()) screen->BaseViewController::update();
    // A tutorial about a screen ends with it (as soon as its page is at rest: hide waits for that).
    if (auto* tutorial = screenAs<TutorialProtocol>(kSlotTutorial)) {
        // tutorialScreen gives -1 for a tutorial that belongs to no particular screen. The test
        // for that comes first, so -1 is never used as a slot and such a tutorial is not closed
        // here.
        if (const int about = tutorialScreen(tutorial->shownTutorial()); about >= 0 && !isScreenVisible(about))
            tutorial->hide();
        // Visibility is asked afresh, after the hide above, so a tutorial that has just gone is
        // not moved about.
        if (isScreenVisible(kSlotTutorial)) tutorial->followScreensBelow();
    }
}

void UIManager::updateParticles(double dt) {
    if (auto* s = screenAs<ParticleEffectLayerProtocol>(kSlotParticles)) s->updateParticles(dt);
}

// Keeps m_eHudType and FlagTabletop in step: the flag is set for HudTabletop and cleared for the
// other two. A value outside the three changes neither, but the dock icons are still sent again at
// the end.
void UIManager::setHudType(HudType type) {
    switch (type) {
        case HudNone:
        case HudNormal:
            m_eHudType = type;
            m_uFlags &= ~uint32_t(FlagTabletop);
            break;
        case HudTabletop:
            // The table-top views are loaded on the first switch to them and not again. This is
            // done before the type changes, so the icons sent below reach a HUD that has its
            // views.
            if (BaseViewController* table = getScreen(kSlotInTabletop); table && !table->areViewsLoaded())
                load(kSlotInTabletop);
            m_eHudType = type;
            m_uFlags |= FlagTabletop;
            break;
        default:
            break;
    }
    // The icon mask is kept in the manager, not in the HUD, so a change of HUD needs it handed
    // over again. It must follow the switch, once the type is settled.
    if (HudProtocol* hud = getHud()) hud->processEventSetDockIcons(m_uDockIcons);
}

void UIManager::handleParticlesMoneyBetweenPlayers(EventParticlesMoneyBetweenPlayers* request) {
    BaseViewController* layer = getScreen(kSlotParticles);
    auto* effects = screenAs<ParticleEffectLayerProtocol>(kSlotParticles);
    if (layer && effects && request) {
        // Loaded first: the positions are in units of the layer's size, which an unloaded layer does not have.
        load(kSlotParticles);
        // The layer may still have no view after the load. The size then falls back to 1 by 1,
        // which keeps the divisions below away from zero and passes the positions on unscaled.
        UIView* root = layer->isViewLoaded() ? layer->m_view : nullptr;
        const CGRect bounds = root ? static_cast<CGRect>(root->bounds) : CGRectMake(0, 0, 0, 0);
        const float w = bounds.size.width > 0 ? bounds.size.width : 1.0f;
        const float h = bounds.size.height > 0 ? bounds.size.height : 1.0f;
        // The effect is set before the hasEmitter0 and hasAttractor0 tests, since they ask about
        // the effect now in the layer. Asked earlier, they would answer for the previous one.
        effects->setEffect(request->m_iEffect);
        show(kSlotParticles);
        HudProtocol* hud = getHud();
        // The position becomes a fraction of the layer: a player box at (512, 192) in a layer of
        // 1024 by 768 gives (0.5, 0.25). A negative player has no box, so the emitter's position
        // is not touched; the attractor below follows the same rule.
        if (hud && effects->hasEmitter0() && request->m_sFromPlayer >= 0) {
            const CGPoint p = hud->getPlayerBoxPosition(request->m_sFromPlayer);
            effects->setEmitter0Position(p.x / w, p.y / h);
        }
        if (hud && effects->hasAttractor0() && request->m_sToPlayer >= 0) {
            const CGPoint p = hud->getPlayerBoxPosition(request->m_sToPlayer);
            effects->setAttractor0Position(p.x / w, p.y / h);
        }
        unhide(kSlotParticles);
        bringToFront(kSlotParticles);
    }
}

void UIManager::exitToOS() {
    // The question is asked only over the main menu, and not while a dialog is already up, so
    // asking twice does not replace the first question with a second.
    if (!isScreenVisible(kSlotMainMenu) || isScreenVisible(kSlotDialog)) return;
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pTitle = nullptr;
    if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
        if (pellix::PxDictionary* strings = resources->getStrings()) {
            d.m_pTitle = strings->getString(0xdf6d9a07);
            d.m_pMessage = strings->getString(0x3fcaf43c);
        }
    d.m_pHandler = this;
    // Nothing is closed here: the request names this manager as its handler and kExitApplication
    // as its event, so leaving goes through the event queue. The local record may end with this
    // method because queueDialog works on a copy.
    d.m_aiEvents[0] = ScreenEvents::kExitApplication;
    queueDialog(d, 0);
}

void UIManager::setGamePaused(bool paused) {
    // Without controller services the request does nothing; playSound below holds to the same
    // rule.
    if (m_pControllerServices) m_pControllerServices->setPaused(paused);
}

void UIManager::playSound(SFX sound) {
    if (m_pControllerServices) m_pControllerServices->playSFX(sound, true);
}

// --- dialog, pass-device and tutorial requests ---

namespace {

// A new buffer holding the text with its terminator, or null.
const char16_t* duplicate(const char16_t* text) {
    // The copies are released with delete[] in this file, so the buffer has to come from new[].
    // Null stays null, and since delete[] accepts null the callers need no test of their own.
    return text ? pellix::PxUString::strdup(text) : nullptr;
}

}  // namespace

// True means the request is finished with: shown, handed to the port, or dropped for want of a
// screen. False means the dialog is animating and the request still stands, to be tried again or
// let go by the caller. With ownsTexts the five buffers are freed on every path that returns true
// and on none that returns false.
bool UIManager::initDialog(DialogInit& init, bool ownsTexts, bool force) {
    BaseViewController* screen = getScreen(kSlotDialog);
    auto* dialog = screenAs<DialogProtocol>(kSlotDialog);
    const char16_t* texts[] = {init.m_pTitle, init.m_pMessage, init.m_pPositiveTitle, init.m_pOkTitle,
                               init.m_pNegativeTitle};
    // The pointers in the request are cleared along with the buffers, so whoever holds the record
    // afterwards cannot free or read them a second time.
    auto freeTexts = [&]() {
        if (!ownsTexts) return;
        for (const char16_t* t : texts) delete[] const_cast<char16_t*>(t);
        init.m_pTitle = init.m_pMessage = init.m_pPositiveTitle = init.m_pOkTitle = init.m_pNegativeTitle = nullptr;
    };
    // A port takes the place of the dialog screen altogether: this comes before the tests of the
    // screen, so a request can go through with no dialog screen present.
    if (m_pDialogPort) {
        // The port copies what it keeps.
        m_pDialogPort->queueDialog(init, force ? 1 : 0);
        freeTexts();
        return true;
    }
    if (!screen || !dialog) {
        Qel::Log::Error("screens: a dialog was asked for, but there is no dialog screen: dropped");
        freeTexts();
        return true;
    }
    if (screen->isAnimating()) {
        // A message with an answer hears at once that it was not shown; a request retried frame after frame
        // is answered once. A forced one is shown anyway, and its OK after-close event comes when it closes:
        // answering now too would post it twice.
        if (!force && init.m_iKind == DialogInit::KindMessage && init.m_pHandler && init.m_aiEvents[5] != -1 &&
            m_pDialogAnswered != &init) {
            // Only the address is remembered, as a mark that this request has had its answer. The
            // next try with the same record finds the mark and posts nothing more; a question gets
            // no event here, just the false below.
            init.m_pHandler->enqueueEvent(uint32_t(init.m_aiEvents[5]), init.m_aData[0]);
            m_pDialogAnswered = &init;
        }
        if (!force) return false;
    }
    // The request is about to be shown, so its mark goes. Left in place, it would silence the
    // answer of a later request that happened to lie at the same address.
    if (m_pDialogAnswered == &init) m_pDialogAnswered = nullptr;
    // The strings are made before the buffers are freed. After that an owned request has null text
    // pointers, so the dialog must take its texts from this record and not from init.
    ScreenRequestTexts strings;
    strings.title = convertToNSString(init.m_pTitle);
    strings.body = convertToNSString(init.m_pMessage);
    strings.positive = convertToNSString(init.m_pPositiveTitle);
    strings.ok = convertToNSString(init.m_pOkTitle);
    strings.negative = convertToNSString(init.m_pNegativeTitle);
    freeTexts();
    load(kSlotDialog);
    dialog->init(init, strings);
    // Applies when the dialog's view is already showing: it has just been given new contents and
    // is raised so they do not stay beneath another screen.
    if (screen->isViewLoaded() && !screen->m_view->hidden) raise(kSlotDialog);
    return true;
}

// Tries at once and keeps nothing for later, whatever the result. The caller's record and texts
// remain the caller's; the copy is needed because initDialog frees the texts it is told it owns. A
// message turned away by a running animation still gets its after-close event from initDialog, if
// it names a handler and an event.
void UIManager::queueDialog(DialogInit& init, unsigned char force) {
    auto* copy = new DialogInit(init);
    copy->m_pTitle = duplicate(init.m_pTitle);
    copy->m_pMessage = duplicate(init.m_pMessage);
    copy->m_pPositiveTitle = duplicate(init.m_pPositiveTitle);
    copy->m_pOkTitle = duplicate(init.m_pOkTitle);
    copy->m_pNegativeTitle = duplicate(init.m_pNegativeTitle);
    if (!initDialog(*copy, true, force != 0)) {
        // Not shown: the copy's texts are still its own.
        for (const char16_t* t :
             {copy->m_pTitle, copy->m_pMessage, copy->m_pPositiveTitle, copy->m_pOkTitle, copy->m_pNegativeTitle})
            delete[] const_cast<char16_t*>(t);
    }
    // Done before the delete: the allocator may give the same address to the next request, which
    // would then be taken for one already answered.
    if (m_pDialogAnswered == copy) m_pDialogAnswered = nullptr;
    delete copy;
}

// Swaps texts already on the screens, or waiting for them, for their new wording. The pairs are
// applied in order, each to the result of those before it: with A to B followed by B to C, a
// waiting fly-in A ends as C.
void UIManager::retellTexts(const std::vector<RetoldText>& texts) {
    for (const RetoldText& told : texts) {
        Kestrin::dString* before = BaseViewController::convertToNSString_s(told.before.c_str());
        Kestrin::dString* after = BaseViewController::convertToNSString_s(told.after.c_str());
        if (!before || !after) continue;
        if (auto* s = screenAs<DialogProtocol>(kSlotDialog)) s->retell(before, after);
        if (auto* s = screenAs<CombatTextProtocol>(kSlotCombatText)) s->retell(before, after);
        if (auto* s = screenAs<AnimatedTextDisplayProtocol>(kSlotAnimatedText)) s->retell(before, after);
        if (auto* s = screenAs<CardViewControllerProtocol>(kSlotCard)) s->retell(before, after);
        if (auto* s = screenAs<PassDeviceProtocol>(kSlotPassDevice)) s->retell(before, after);
        // The fly-ins that wait for the card to close show when it does: in the new language too.
        for (auto& [id, record] : m_afterCard) {
            // The records are plain integers whose meaning depends on the event id. These three
            // ids carry a dString; the cast below would be wrong for another kind of record, so
            // the rest are passed over.
            if (id != ScreenEvents::kFlyInPositive && id != ScreenEvents::kFlyInNegative &&
                id != ScreenEvents::kFlyInDoubles)
                continue;
            // The whole text must be equal; a waiting text that merely contains the old wording is
            // left alone.
            auto* waiting = reinterpret_cast<Kestrin::dString*>(record);
            if (!waiting || !waiting->isEqualToString(before)) continue;
            // The waiting record holds its own reference, so the new string is retained for it and
            // the old one released. Retaining first matters if both are the same object: the
            // release could otherwise destroy it before it is stored.
            after->retain();
            waiting->release();
            record = reinterpret_cast<intptr_t>(after);
        }
    }
}

// The result means the same as in initDialog: false only while the prompt is animating, and then
// the text has not been freed, so the same record can be offered again.
bool UIManager::initPassDevice(PassDeviceInit& init, bool ownsText) {
    BaseViewController* screen = getScreen(kSlotPassDevice);
    auto* prompt = screenAs<PassDeviceProtocol>(kSlotPassDevice);
    if (screen && screen->isAnimating()) return false;
    // Converted before the buffer is freed just below; the prompt gets its text from this string,
    // because an owned request reaches it with a null m_pText.
    Kestrin::dString* text = convertToNSString(init.m_pText);
    if (ownsText) {
        delete[] const_cast<char16_t*>(init.m_pText);
        init.m_pText = nullptr;
    }
    if (!screen || !prompt) {
        Qel::Log::Error("screens: the pass-device prompt was asked for, but there is no such screen: dropped");
        // Reported as dealt with, so the caller does not go on retrying for a screen that will not
        // appear.
        return true;
    }
    // Only a game passed between people loads the prompt when it starts; a request in any other game would
    // otherwise show on views that are not there, and its answer would never come.
    if (!screen->areViewsLoaded()) load(kSlotPassDevice);
    prompt->init(init, text);
    if (screen->isViewLoaded() && !screen->m_view->hidden) raise(kSlotPassDevice);
    return true;
}

// Unlike queueDialog, a request that cannot be taken now is kept. The first attempt is made
// directly; a result of 0 means it was not taken, and the same copy is then posted. The copy is
// not deleted here, as it travels with the event, and the caller's text stays the caller's.
void UIManager::queuePassDevice(PassDeviceInit& init) {
    auto* copy = new PassDeviceInit(init);
    copy->m_pText = duplicate(init.m_pText);
    // A prompt that is still animating takes the request later: it waits in the queue, so its answer comes.
    if (handleEvent(ScreenEvents::kShowPassDevice, ScreenEvents::word<ScreenEvents::kShowPassDevice>(copy)) == 0)
        ScreenEvents::post<ScreenEvents::kShowPassDevice>(*this, copy);
}

// Gives the slot a tutorial speaks about, or -1 when it is tied to none, so callers must test for
// a negative result before using it. Tutorial 9, for example, gives kSlotTrade. Both initTutorial
// and the frame's update rely on this table: a tutorial added here is refused without its screen
// and closed along with it.
int UIManager::tutorialScreen(int32_t tutorial) const {
    switch (tutorial) {
        case 5:  // the trade partners
            // The partner chooser has a slot for each kind of HUD, so the answer can change with
            // setHudType; the other tutorials have a fixed slot.
            return m_eHudType == HudTabletop ? kSlotTradePartnersTT : kSlotTradePartners;
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
            return kSlotTrade;
        case 14:  // managing, its build view and the odds beside it
        case 16:
        case 29:
            return kSlotBuild;
        case 15:  // a square's deed
            return kSlotManage;
        case 17:
        case 18:
            return kSlotAuction;
        default:
            return -1;
    }
}

bool UIManager::initTutorial(TutorialInit& init, bool ownsTexts) {
    BaseViewController* screen = getScreen(kSlotTutorial);
    auto* tutorial = screenAs<TutorialProtocol>(kSlotTutorial);
    // This wait comes before the screen test below, so a request held back by turning pages is
    // tested against the screens again when its turn comes. Nothing is freed yet, as the record
    // must survive for the next try.
    if (screen && screen->isVisible() && screen->isAnimating()) return false;
    // Asked for a screen that has gone meanwhile (a trade taken before its tips came): its pages would speak of
    // controls that are not there. The answer goes as if it had been read.
    if (const int about = tutorialScreen(init.m_iTutorial); about >= 0 && !isScreenVisible(about)) {
        Qel::Log::Note("screens: tutorial %d comes after its screen (slot %d) has gone: not shown",
                       int(init.m_iTutorial), about);
        if (ownsTexts) {
            delete[] const_cast<char16_t*>(init.m_pArg1);
            delete[] const_cast<char16_t*>(init.m_pArg2);
            init.m_pArg1 = init.m_pArg2 = nullptr;
        }
        // An event of -1 means that no answer is wanted. Otherwise whoever waits for the tutorial
        // is released, though no page was shown.
        if (init.m_pHandler && init.m_iEvent != -1)
            init.m_pHandler->enqueueEvent(uint32_t(init.m_iEvent), init.m_pEventData);
        return true;
    }
    ScreenRequestTexts strings;
    strings.title = convertToNSString(init.m_pArg1);
    strings.body = convertToNSString(init.m_pArg2);
    if (ownsTexts) {
        delete[] const_cast<char16_t*>(init.m_pArg1);
        delete[] const_cast<char16_t*>(init.m_pArg2);
        init.m_pArg1 = init.m_pArg2 = nullptr;
    }
    if (!screen || !tutorial) {
        Qel::Log::Error("screens: a tutorial was asked for, but there is no tutorial screen: dropped");
        return true;
    }
    load(kSlotTutorial);
    tutorial->init(init, strings);
    return true;
}

// Never tries at once: the request is posted, and its screen is looked up when the event is
// handled, not now. The copy and its two texts go with the event, so the caller may drop its own
// as soon as this returns.
void UIManager::queueTutorial(TutorialInit& init) {
    auto* copy = new TutorialInit(init);
    copy->m_pArg1 = duplicate(init.m_pArg1);
    copy->m_pArg2 = duplicate(init.m_pArg2);
    ScreenEvents::post<ScreenEvents::kShowTutorial>(*this, copy);
}

// --- visibility ---

bool UIManager::isDialogVisible(DialogKinds kinds) const {
    static const int kOverlays[] = {kSlotDialog,  kSlotManage,     kSlotPause, kSlotHouseRules,
                                    kSlotOptions, kSlotPassDevice, kSlotStats, kSlotHeatMap};
    for (int slot : kOverlays)
        if (isScreenVisible(slot)) return true;
    // The buy prompt counts only for callers that ask for it by kind; the slots above count for
    // both kinds.
    return kinds == DialogKinds::DialogsAndPurchase && isScreenVisible(kSlotPurchase);
}

// Shares no slot with isDialogVisible, so a caller that needs to know about either group has to
// ask both.
bool UIManager::isWindowScreenVisible() const {
    static const int kWindows[] = {kSlotTrade, kSlotTradePartners, kSlotPinPad, kSlotHelp, kSlotHelpText, kSlotAuction};
    for (int slot : kWindows)
        if (isScreenVisible(slot)) return true;
    return false;
}

void UIManager::closeTutorial(int32_t tutorial) {
    // Not while its pages come or turn: hide does nothing then but let the display turn again.
    BaseViewController* screen = getScreen(kSlotTutorial);
    auto* shown = screenAs<TutorialProtocol>(kSlotTutorial);
    // The number must match the tutorial on show, so a late request to close one tutorial cannot
    // take away another that has replaced it.
    if (shown && screen->isVisible() && !screen->isAnimating() && shown->shownTutorial() == tutorial) shown->hide();
}

bool UIManager::isTutorialVisible() const {
    return isScreenVisible(kSlotTutorial);
}

// The dialog, the pass-device prompt and the tutorial are not counted here: isDialogVisible covers
// the first two and isTutorialVisible the third.
bool UIManager::isInteractableUIVisible() const {
    static const int kInteractive[] = {kSlotMainMenu,   kSlotGameSetup, kSlotEnvironment, kSlotPurchase, kSlotManage,
                                       kSlotBuild,      kSlotAuction,   kSlotTrade,       kSlotPinPad,   kSlotPause,
                                       kSlotHouseRules, kSlotOptions,   kSlotHelp};
    for (int slot : kInteractive)
        if (isScreenVisible(slot)) return true;
    // Only the chooser belonging to the current HUD is looked at, and with HudNone neither is.
    if (m_eHudType != HudNone && isScreenVisible(m_eHudType == HudTabletop ? kSlotTradePartnersTT : kSlotTradePartners))
        return true;
    HudProtocol* hud = getHud();
    // A HUD on the screen is not enough by itself: it counts only while its dock is showing.
    return hud && isScreenVisible(m_eHudType == HudTabletop ? kSlotInTabletop : kSlotInGame) && hud->isDockVisible();
}

// Screens without loaded views are passed over before they are asked anything more, and an
// animation on a hidden screen does not count.
bool UIManager::isAnyViewAnimating() const {
    for (const BaseViewController* screen : m_apViewControllers)
        if (screen && screen->areViewsLoaded() && screen->isVisible() && screen->isAnimating()) return true;
    return false;
}

// --- the tutorial's controls ---

bool UIManager::tutorialFindPositionData(TutorialPointerAnimData* data) {
    // Collects the points the tutorial's pointer visits for the step in the record, then hands the
    // record to the tutorial. The result says whether there is a tutorial screen, not whether
    // points were found. A step whose screen is absent simply adds none.
    if (!data) return false;
    TutorialPointerAnimData& d = *data;
    HudProtocol* hud = screenAs<HudProtocol>(isTabletopMode() ? kSlotInTabletop : kSlotInGame);
    auto* purchase = screenAs<PurchaseProtocol>(kSlotPurchase);
    auto* trade = screenAs<TradeProtocol>(kSlotTrade);
    auto* pad = screenAs<PinPadProtocol>(kSlotPinPad);
    auto* build = screenAs<BuildProtocol>(kSlotBuild);
    auto* manage = screenAs<ManageProtocol>(kSlotManage);
    auto* auction = screenAs<AuctionProtocol>(kSlotAuction);
    TradePartnersProtocol* chooser = getTradePartners();
    int n = 0;
    // Every point goes through here: the record holds at most kMaxPoints.
    auto add = [&](CGPoint p) {
        // Points beyond the limit are dropped without a word, so n also stays within the array and
        // can be stored as the count.
        if (n < TutorialPointerAnimData::kMaxPoints) d.m_points[n++] = p;
    };
    // A dock icon that is not shown (the dock empty, its icon off, the HUD away) has no place on the screen: it
    // gives no point, and a path short of its points shows no pointer (Tutorial::passPointerData), rather than one
    // at the screen's corner or where the icon was last drawn.
    const int hudSlot = isTabletopMode() ? kSlotInTabletop : kSlotInGame;
    auto dock = [&](int32_t button) {
        // The mask has one bit per icon: icon 6 is tested with 1 << 6, or 0x40. The bit alone is
        // not enough; the HUD and the part of the dock that holds the icon must be showing too.
        if (hud && (m_uDockIcons & (1u << button)) && isScreenVisible(hudSlot) && hud->isDockOfIconVisible(button))
            add(hud->getDockButtonPositionOnScreen(button));
    };
    bool known = true;
    // The order of the points matters: tutorialFakeTouch uses the same step numbers and picks
    // between two controls by the point reached. A step changed here needs the same change there.
    switch (d.m_step) {
        case 4:
            if (purchase) add(purchase->getPurchaseButtonPosition());
            break;
        case 5:
            if (purchase) add(purchase->getPassButtonPosition());
            break;
        case 10:
            dock(6);
            break;
        case 12:
            if (chooser) {
                add(chooser->getPlayerButtonPositions(0));
                add(chooser->getPlayerButtonPositions(1));
            }
            break;
        case 13:
            if (chooser) add(chooser->getStartButtonPosition());
            break;
        case 14:
            if (trade) {
                const CGRect r = trade->getPropertyContainerRect();
                const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height, inset = 75.0f;
                // The path runs along one edge of the property area, chosen by orientation in
                // table-top mode and otherwise the top one. The inset keeps it off the corners:
                // for an area at (100, 50) of 400 by 300, the default gives (175, 50) and (425,
                // 50), while orientation 4 gives (100, 275) and (100, 125).
                switch (isTabletopMode() ? m_eOrientation : 2) {
                    case 1:
                        add(CGPointMake(x + w, y + inset));
                        add(CGPointMake(x + w, y + h - inset));
                        break;
                    case 4:
                        add(CGPointMake(x, y + h - inset));
                        add(CGPointMake(x, y + inset));
                        break;
                    case 8:
                        add(CGPointMake(x + w - inset, y + h));
                        add(CGPointMake(x + inset, y + h));
                        break;
                    default:
                        add(CGPointMake(x + inset, y));
                        add(CGPointMake(x + w - inset, y));
                        break;
                }
                add(trade->getMoneyButtonPosition(1));
                add(trade->getMoneyButtonPosition(0));
            }
            break;
        case 15:
            if (trade) {
                // m_itemIndex lives in the caller's record and carries over between calls, so each
                // call searches on from the marker the last one found.
                d.m_itemIndex = trade->nextPropertyMarker(d.m_itemIndex);
                add(trade->getPropertyMarkerPosition(d.m_itemIndex));
            }
            break;
        case 16:
            if (trade) {
                // Searching from one place back lets the marker left by the step before be found
                // again, so the button shown can belong to the property just pointed at.
                d.m_itemIndex = trade->nextPropertyMarker(d.m_itemIndex - 1);
                add(trade->getPropertyButtonPosition(d.m_itemIndex));
            }
            break;
        case 17:
        case 18:
            if (trade) add(trade->getHumanMoneyButtonPosition(d.m_step == 18));
            break;
        case 19:
        case 22:
            if (trade) {
                add(trade->getRevertButtonPosition());
                add(trade->getAcceptButtonPosition());
            }
            break;
        case 20:
            if (trade) {
                // Accept comes first here, where steps 19 and 22 have it second; the press for
                // step 20 follows this order.
                add(trade->getAcceptButtonPosition());
                add(trade->getCancelButtonPosition());
            }
            break;
        case 21:
            if (trade) add(trade->getAcceptButtonPosition());
            break;
        case 23:
        case 24:
            if (pad) {
                // Three digits and then the accept button make four points, in the order the
                // pointer visits them.
                for (int32_t digit : {1, 3, 9}) add(pad->getNumberButtonPosition(digit));
                add(pad->getAcceptButtonPosition());
            }
            break;
        case 27:
            dock(17);
            break;
        case 28:
        case 29:
            if (build) {
                d.m_itemIndex = build->nextPlayer(d.m_itemIndex);
                add(d.m_step == 28 ? build->getPlayerImagePosition(d.m_itemIndex)
                                   : build->getPlayerLabelPosition(d.m_itemIndex));
            }
            break;
        case 31:
            if (manage) {
                add(manage->getMortgageButtonPosition());
                // The position is given even for a hidden button; the flag travels beside it so
                // the receiver can tell the two cases apart.
                d.m_stepFlag = manage->isMortgageButtonHidden();
            }
            break;
        case 34:
            if (build) {
                // The add buttons run from 2 down to 0 and the remove buttons from 0 up to 2, so
                // the path goes one way and comes back. Hidden buttons are left out, giving
                // anything from no points to six.
                for (int32_t i : {2, 1, 0})
                    if (!build->isAddHouseButtonHidden(i)) add(build->getAddHouseButtonPosition(i));
                for (int32_t i : {0, 1, 2})
                    if (!build->isRemoveHouseButtonHidden(i)) add(build->getRemoveHouseButtonPosition(i));
            }
            break;
        case 37:
            if (build) {
                add(build->getClearButtonPosition());
                add(build->getAcceptButtonPosition());
            }
            break;
        case 38:
            if (auction) add(auction->getBidButtonPosition());
            break;
        case 39:
            // Two screens share this path. With icon 12 away, only the forfeit button's point is
            // left and the count is 1.
            dock(12);
            if (auction) add(auction->getForfeitButtonPosition());
            break;
        case 45:
            dock(5);
            dock(6);
            break;
        case 46:
            dock(10);
            break;
        case 48:
            if (hud) add(hud->getRollPosition());
            break;
        case 49:
            dock(3);
            break;
        default:
            known = false;
            break;
    }
    // A known step overwrites the count even when it found nothing, so points from an earlier call
    // are not used again. An unknown step leaves the caller's count and points as they were.
    if (known) d.m_pointCount = n;
    auto* tutorial = screenAs<TutorialProtocol>(kSlotTutorial);
    if (tutorial) tutorial->passPointerData(data);
    return tutorial != nullptr;
}

void UIManager::tutorialFakeTouch(const TutorialFakeTouch& touch) {
    const bool pressed = touch.m_pressed != 0;
    // Splits a path with two controls: for step 20 a point index of 2 presses accept and 3 presses
    // cancel. Steps with a single control ignore it.
    const bool first = touch.m_pointIndex <= 2;
    auto* hud = screenAs<HudProtocol>(kSlotInGame);
    auto* trade = screenAs<TradeProtocol>(kSlotTrade);
    auto dock = [&](int32_t button) {
        if (hud) hud->fakeTouchDockButton(button, pressed);
    };
    // Press and release take the same route, differing only in the flag passed on. Steps 12, 14 to
    // 18, 27 to 29, 34 and 48 have points to show but no press, and fall to the default.
    switch (touch.m_step) {
        case 4:
        case 5:
            if (auto* s = screenAs<PurchaseProtocol>(kSlotPurchase)) {
                if (touch.m_step == 4)
                    s->fakeTouchPurchaseButton(pressed);
                else
                    s->fakeTouchPassButton(pressed);
            }
            break;
        case 10:
            dock(6);
            break;
        case 13:
            if (TradePartnersProtocol* chooser = getTradePartners()) chooser->fakeTouchStartButton(pressed);
            break;
        case 19:
        case 22:
            if (trade) {
                if (first)
                    trade->fakeTouchRevertButton(pressed);
                else
                    trade->fakeTouchAcceptButton(pressed);
            }
            break;
        case 20:
            if (trade) {
                if (first)
                    trade->fakeTouchAcceptButton(pressed);
                else
                    trade->fakeTouchCancelButton(pressed);
            }
            break;
        case 21:
            if (trade) trade->fakeTouchAcceptButton(pressed);
            break;
        case 23:
        case 24:
            // Only the accept button is pressed, although the pointer's path also passes over
            // three digits, so no number is entered by the demonstration.
            if (auto* s = screenAs<PinPadProtocol>(kSlotPinPad)) s->fakeTouchAcceptButton(pressed);
            break;
        case 31:
            if (auto* s = screenAs<ManageProtocol>(kSlotManage)) s->fakeTouchMortgageButton(pressed);
            break;
        case 37:
            if (auto* s = screenAs<BuildProtocol>(kSlotBuild)) {
                if (first)
                    s->fakeTouchClearButton(pressed);
                else
                    s->fakeTouchAcceptButton(pressed);
            }
            break;
        case 38:
            if (auto* s = screenAs<AuctionProtocol>(kSlotAuction)) s->fakeTouchBidButton(pressed);
            break;
        case 39:
            // The two controls lie on different screens: the early points press a dock icon on the
            // HUD, the later ones the auction's forfeit button, if that screen exists.
            if (first)
                dock(12);
            else if (auto* s = screenAs<AuctionProtocol>(kSlotAuction))
                s->fakeTouchForfeitButton(pressed);
            break;
        case 45:
            dock(first ? 5 : 6);
            break;
        case 46:
            dock(10);
            break;
        case 49:
            dock(3);
            break;
        default:
            break;
    }
}
