/*
 * Runs a modal dialog from a request: it fills in texts and buttons, shows the window and reports
 * the player's answer as events queued on the request's handler. `init` stores the request and
 * calls `show`. A button, a key or the auto-close timer leads to `hide`, and `animationDidStop`
 * finishes both directions. An answer can therefore raise two events, one at once and one held in
 * `m_pendingEvent` until the closing animation ends. An event id of -1 means that nothing is sent.
 */
#include "screens/ingame/Dialog.h"

#include <algorithm>
#include <cstring>

#include "engine/core/PxDeviceInfo.h"
#include "game/events/EventHandler.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/UIManager.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UISlider.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(Dialog);
D_INSTALL_SELECTOR(Dialog, actionNegative);
D_INSTALL_SELECTOR(Dialog, actionOK);
D_INSTALL_SELECTOR(Dialog, actionPositive);

namespace {

// The animation names that `animationDidStop` tells apart; `show` also passes the first one itself
// when no opening animation is to be waited for.
const char kShownName[] = "scale_anim_bounce";
const char kClosedName[] = "scale_anim_out";

void Show(UIView* view, bool shown) {
    if (view) view->hidden = shown ? 0 : 1;
}

// The caption is a view apart from its button, so both are switched together. Either may be null.
void SetButton(QuorvaneButton* button, vUILabel* caption, bool on) {
    if (button) {
        button->hidden = on ? 0 : 1;
        button->m_enabled = on ? 1 : 0;
    }
    Show(caption, on);
}

// The first callback argument as a C string. It is never null, even for missing arguments or a
// first argument that is not a string, because the caller hands it straight to `strcmp`.
const char* NameOf(Kestrin::dArray* arguments) {
    auto* name = arguments && arguments->count() > 0 ? Kestrin::dobj_cast<Kestrin::dString>(arguments->objectAtIndex(0))
                                                     : nullptr;
    return name && name->chars() ? name->chars() : "";
}

}  // namespace

// Only the first `kDataSlots` slots carry a data word; an event from a later slot goes out with 0,
// which also keeps the read inside `m_data`.
void Dialog::post(int32_t slot) const {
    const int32_t id = m_events[slot];
    if (!m_handler || id == -1) return;
    m_handler->enqueueEvent(uint32_t(id), slot < DialogInit::kDataSlots ? m_data[slot] : 0);
}

// One press maps to two slots. The closing event is only copied to the pending fields here, and
// `animationDidStop` sends it once the window has gone; the immediate one is queued before the
// close begins.
void Dialog::answer(DialogButtons::Button button) {
    const DialogButtons::Slots slots = DialogButtons::slotsOf(button, m_events);
    m_pendingEvent = m_events[slots.closed];
    m_pendingData = m_data[slots.closed];
    post(slots.immediate);
    hide();
}

// Sets which controls a kind shows. A kind not listed leaves the controls as they are.
void Dialog::setKindControls(int32_t kind) {
    switch (kind) {
        case DialogInit::KindQuestion:
        case DialogInit::KindMessage:
        case DialogInit::KindThreeButtons:
            SetButton(m_pNegativeButton, m_pNegativeLabel, DialogButtons::shows(DialogButtons::Negative, kind));
            SetButton(m_pPositiveButton, m_pPositiveLabel, DialogButtons::shows(DialogButtons::Positive, kind));
            SetButton(m_pOKButton, m_pOKLabel, DialogButtons::shows(DialogButtons::Ok, kind));
            Show(m_pButtonDock, true);
            Show(m_pActivityIndicator, false);
            Show(m_pSheenView, true);
            break;
        case DialogInit::KindBusy:
            // The buttons stay as they were, out of sight in the hidden dock.
            Show(m_pButtonDock, false);
            Show(m_pActivityIndicator, true);
            if (m_pActivityIndicator) m_pActivityIndicator->startAnimating();
            Show(m_pSheenView, false);
            break;
        default:
            break;
    }
}

void Dialog::init(const DialogInit& request, const ScreenRequestTexts& texts) {
    // The handler of the request being replaced is told first, since its id and handler are
    // overwritten below.
    if (isVisible() && m_handler && m_events[DialogInit::SlotReplaced] != -1)
        m_handler->enqueueEvent(uint32_t(m_events[DialogInit::SlotReplaced]), 0);
    setKindControls(request.m_iKind);
    // At the table what the window shows decides how it fits between the docks: the busy kind has no buttons.
    if (OverlayScreen::IsTabletopMode()) OverlayScreen::FaceSeat(m_pWindow, m_placedOrientation);
    m_kind = request.m_iKind;
    m_handler = request.m_pHandler;
    // The sizes are those of the dialog's own arrays, so the request's arrays must be at least as
    // large.
    std::memcpy(m_events, request.m_aiEvents, sizeof m_events);
    std::memcpy(m_data, request.m_aData, sizeof m_data);
    m_autoCloseTime = request.m_fAutoClose;
    m_pendingEvent = -1;
    m_pendingData = 0;
    Kestrin::dString* empty = Kestrin::dString::stringWithCString("");
    if (m_pTitleLabel) m_pTitleLabel->_set_text(texts.title ? texts.title : empty);
    if (m_pMessageLabel) m_pMessageLabel->_set_text(texts.body ? texts.body : empty);
    // Remembers which captions the request left out, in the order positive, ok, negative.
    // `retextDefaultCaptions` relies on the same order to renew only those and leave the request's
    // own wording alone.
    m_defaultCaptions[0] = !texts.positive;
    m_defaultCaptions[1] = !texts.ok;
    m_defaultCaptions[2] = !texts.negative;
    if (m_pPositiveLabel) m_pPositiveLabel->_set_text(texts.positive ? texts.positive : getString(kPositiveCaption));
    if (m_pOKLabel) m_pOKLabel->_set_text(texts.ok ? texts.ok : getString(kOkCaption));
    if (m_pNegativeLabel) m_pNegativeLabel->_set_text(texts.negative ? texts.negative : getString(kNegativeCaption));
    // The text view is fitted after the message is set, and the scroll indicator refreshed after
    // that, as each step depends on the one before.
    if (m_pTextView && m_pMessageLabel) sizeTextViewToLabel(m_pTextView, m_pMessageLabel);
    if (m_pScrollIndicator) m_pScrollIndicator->refresh(m_pTextView);
    // Comes last because `show` may call `animationDidStop` directly, which then already needs the
    // new kind, handler and events.
    show();
}

void Dialog::retell(Kestrin::dString* before, Kestrin::dString* after) {
    OverlayScreen::Retell(m_pTitleLabel, before, after);
    for (vUILabel* caption : {m_pPositiveLabel, m_pOKLabel, m_pNegativeLabel})
        OverlayScreen::Retell(caption, before, after);
    if (OverlayScreen::Retell(m_pMessageLabel, before, after)) {
        // Another language's message may take more or fewer lines.
        if (m_pTextView) sizeTextViewToLabel(m_pTextView, m_pMessageLabel);
        if (m_pScrollIndicator) m_pScrollIndicator->refresh(m_pTextView);
    }
}

// Fetches the standard captions again, for the buttons whose request gave no text.
void Dialog::retextDefaultCaptions() {
    const uint32_t ids[3] = {kPositiveCaption, kOkCaption, kNegativeCaption};
    vUILabel* labels[3] = {m_pPositiveLabel, m_pOKLabel, m_pNegativeLabel};
    for (int k = 0; k < 3; ++k)
        if (m_defaultCaptions[k] && labels[k]) labels[k]->_set_text(getString(ids[k]));
}

void Dialog::show() {
    if (isHiding()) {
        // A request forced in while the dialog closes: it comes up again once the close has ended, instead of
        // being taken down with the old content.
        m_showAfterClose = true;
        return;
    }
    // The arguments built here mimic the end of an opening animation: its name, then 1 for
    // finished. A busy request that takes over an open dialog thus still gets its shown event.
    if (isVisible() || isAnimating()) {
        // Already up or coming up: the new content counts as shown at once.
        Kestrin::dObject* items[] = {Kestrin::dString::stringWithCString(kShownName),
                                     Kestrin::dNumber::numberWithInteger(1)};
        animationDidStop(Kestrin::NSArray::arrayWithObjects(items, 2));
    }
    BaseViewController::show();
    if (m_pBackdrop) m_pBackdrop->alpha = 0.0f;
    if (m_pScrollIndicator) m_pScrollIndicator->forceAnimate(1);
}

void Dialog::hide() {
    // An explicit hide also cancels a reopening that `show` had put off.
    m_showAfterClose = false;
    BaseViewController::hide();
    m_autoCloseTime = 0;
    if (m_pBackdrop) m_pBackdrop->alpha = 0.0f;
    if (m_pScrollIndicator) m_pScrollIndicator->forceAnimate(0);
}

// Counts the auto-close time down; zero or less means no timer is running. With 0.05 left and
// steps of 0.02 the rest is 0.03, 0.01, then -0.01, so the third update closes the dialog.
void Dialog::update(float dt) {
    if (m_autoCloseTime <= 0) return;
    m_autoCloseTime -= dt;
    if (m_autoCloseTime > 0) return;
    m_autoCloseTime = 0;
    if (isVisible()) {
        // A dialog that closes by itself answers nothing.
        m_pendingEvent = -1;
        hide();
    }
}

// Presses during an animation are ignored, so a second tap while the window closes cannot answer
// again.
Kestrin::dObject* Dialog::actionPositive(Kestrin::dArray*) {
    if (!isAnimating()) answer(DialogButtons::Positive);
    return nullptr;
}

Kestrin::dObject* Dialog::actionNegative(Kestrin::dArray*) {
    if (!isAnimating()) answer(DialogButtons::Negative);
    return nullptr;
}

Kestrin::dObject* Dialog::actionOK(Kestrin::dArray*) {
    if (!isAnimating()) answer(DialogButtons::Ok);
    return nullptr;
}

// Back and Escape count as the negative button, and only for a question; other kinds ignore them.
void Dialog::hardwareKeyPressed(int key) {
    if ((key == kBackKey || key == kEscapeKey) && m_kind == DialogInit::KindQuestion) answer(DialogButtons::Negative);
}

Kestrin::dObject* Dialog::animationDidStop(Kestrin::dArray* arguments) {
    const char* name = NameOf(arguments);
    {
        Kestrin::dObject* items[3] = {};
        // At most three arguments are passed on to the base; null arguments become an empty list.
        const int32_t n = arguments ? std::min<int32_t>(arguments->count(), 3) : 0;
        for (int32_t i = 0; i < n; ++i) items[i] = arguments->objectAtIndex(i);
        BaseViewController::animationDidStop(Kestrin::NSArray::arrayWithObjects(items, n));
    }
    if (std::strcmp(name, kShownName) == 0) {
        UIManager* manager = UIManager::getInstance();
        if (manager && manager->isInteractableUIVisible() && m_pBackdrop) {
            UIView::beginAnimations(nullptr, nullptr);
            UIView::setAnimationDuration(0.5);
            UIView::setAnimationDelegate(this);
            m_pBackdrop->alpha = 0.998f;
            m_pBackdrop->_set_backgroundColor(UIColor::clearColor);
            UIView::commitAnimations();
        }
        if (m_kind == DialogInit::KindBusy && m_handler && m_events[DialogInit::SlotShown] != -1) {
            post(DialogInit::SlotShown);
            // Cleared after sending, so a further opening callback for the same request does not
            // report it twice.
            m_events[DialogInit::SlotShown] = -1;
        }
    } else if (std::strcmp(name, kClosedName) == 0) {
        if (m_handler && m_pendingEvent != -1) m_handler->enqueueEvent(uint32_t(m_pendingEvent), m_pendingData);
        m_pendingEvent = -1;
        m_pendingData = 0;
        if (m_showAfterClose) {
            // The flag is cleared before `show`, which may set it again.
            m_showAfterClose = false;
            show();
        }
    }
    return nullptr;
}

void Dialog::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    const float w = float(pellix::PxDeviceInfo::getScreenWidth()), h = float(pellix::PxDeviceInfo::getScreenHeight());
    if (isViewLoaded()) {
        m_view->bounds = CGRectMake(0, 0, w, h);
        m_view->frame = CGRectMake(0, 0, w, h);
    }
    // Centres a view by its frame and keeps its size: a 400 by 300 window on a 1024 by 768 screen
    // lands at (312, 234).
    const auto centre = [w, h](UIView* view) {
        const CGRect frame = view->frame;
        const CGSize size = frame.size;
        view->frame = CGRectMake((w - size.width) * 0.5f, (h - size.height) * 0.5f, size.width, size.height);
    };
    if (m_pBackdrop) centre(m_pBackdrop);
    if (!m_pWindow) return;
    // Kept for `init`, which places the window again for the same seat when a new request changes
    // what it shows.
    m_placedOrientation = orientation;
    if (OverlayScreen::IsTabletopMode()) {
        OverlayScreen::FaceSeat(m_pWindow, orientation);
    } else {
        centre(m_pWindow);
        m_pWindow->transform = CGAffineTransformIdentity;
    }
}

void Dialog::postLoad() {
    BaseViewController::postLoad();
    // A freshly loaded dialog has no request: no handler, every event id -1 and nothing pending,
    // so nothing can be sent before `init`.
    m_kind = -1;
    m_handler = nullptr;
    for (int32_t& id : m_events) id = -1;
    for (intptr_t& data : m_data) data = 0;
    m_pendingEvent = -1;
    m_pendingData = 0;
    m_showAfterClose = false;
    if (m_pScrollIndicator) {
        m_pScrollIndicator->initialize();
        m_pScrollIndicator->refresh(m_pTextView);
        m_pScrollIndicator->doInit();
    }
    m_autoCloseTime = 0;
    m_animationType = kScreenAnimationScale;
}

// Nulls the outlets without releasing them. The null checks throughout the class then turn later
// calls into no-ops for those views instead of touching views that are gone.
void Dialog::forgetOutlets() {
    m_pWindow = m_pBackdrop = m_pButtonDock = nullptr;
    m_pTitleLabel = m_pMessageLabel = m_pNegativeLabel = m_pPositiveLabel = m_pOKLabel = nullptr;
    m_pTextView = nullptr;
    m_pScrollIndicator = nullptr;
    m_pNegativeButton = m_pPositiveButton = m_pOKButton = nullptr;
    m_pActivityIndicator = nullptr;
    m_pSheenView = nullptr;
}

void Dialog::postUnload() {
    BaseViewController::postUnload();
    forgetOutlets();
}

void Dialog::dealloc() {
    // Done before the base call, after which the object's members must no longer be touched.
    forgetOutlets();
    BaseViewController::dealloc();
}
