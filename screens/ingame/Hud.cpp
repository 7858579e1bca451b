/*
 * Drives the in-game heads-up display: the dock of action buttons, the roll prompt, the tips, the
 * fast-forward view and the players' boxes. Game state arrives through the processEvent and set
 * methods, which update the views and delete the message objects passed to them; touches go back
 * as events queued on the game controller. HudBase holds what the two layouts share, InGame lines
 * the players up in one bar, and InTabletop puts a box at each side of the table, splits the icons
 * over two docks and turns its layers towards a seat. One icon number serves as the index into the
 * dock table, the bit in the icon mask and the index of the press that is posted. postLoad fills
 * the sizes, containers and delegates that later calls read, and postUnload clears the view
 * pointers, so the methods test for null before they use a view.
 */
#include "screens/ingame/Hud.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerRecords.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "game/events/UIEvents.h"
#include "runtime/trace/Log.h"
#include "screens/IControllerServices.h"
#include "screens/SpecialView.h"
#include "screens/TipPopup.h"
#include "screens/UIManager.h"
#include "screens/WindowFit.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/ingame/RollView.h"
#include "services/content/ContentManager.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dSet.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dValue.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UITouch.h"

D_IMPLEMENT_CLASS(HudBase);
D_IMPLEMENT_CLASS(InGame);
D_IMPLEMENT_CLASS(InTabletop);
D_INSTALL_SELECTOR(HudBase, enableFF);
D_INSTALL_SELECTOR(HudBase, disableFF);
D_INSTALL_SELECTOR(HudBase, skipButton);

// In the order of the dock's buttons (game/events/ScreenButtons.h, which says what each posts).
// clang-format off
const HudBase::DockItem HudBase::kaDockItems[kDockIcons] = {
    {"icon_roll",        0xB1D265C9, false},  // Roll
    {"icon_endturn",     0x66DAF796, false},  // EndTurn
    {"icon_usejailcard", 0xE1006582, false},  // UseJailCard
    {"icon_paybail",     0x6F1C61C7, true},   // PayBail
    {"icon_pass",        0x51178323, false},  // Pass
    {"icon_autosell",    0x07B1BAA3, true},   // Autosell
    {"icon_trade",       0x098D7ED7, false},  // Trade
    {"icon_return",      0xF2A99630, false},  // Back
    {"icon_roll",        0x18E55033, false},  // ChooseSquare
    {"icon_bootclient",  0xE959BD1D, false},  // BootClient
    {"icon_forfeit",     0x4DBD60D4, false},  // EndTurnQuestion
    {"icon_forfeit",     0xF5F02E34, false},  // Resign
    {"icon_manage",      0x1E07B387, false},  // Manage
    {"icon_reset",       0x91C901C4, false},  // Reset
    {"icon_bootclient",  0xD98AF9C3, false},  // Boot
    {"log",              0x58E6BA85, false},  // EventLog
    {"icon_build",       0x53132141, false},  // ShowManage
    {"icon_probability", 0x85730A03, false},  // HideManage
    {"pause",            0xA00DAF5C, false},  // Pause
    {"pause",            0xA00DAF5C, false},  // Chat
};
// clang-format on

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Between the normal HUD's end-turn tip and the top of its dock.
constexpr float kTipAboveDock = 8.0f;
// What the normal HUD's dock keeps clear of the display's sides where the display is narrower than the dock.
constexpr float kDockSideMargin = 4.0f;
// The same id as the Roll icon's caption in kaDockItems, so the prompt's title and that icon read
// alike in every language.
constexpr uint32_t kStringRollTitle = 0xB1D265C9;
constexpr uint32_t kStringRollSubtitle = 0x4642AAE7;
constexpr uint32_t kStringManageTip = 0x78D35B2D;
constexpr uint32_t kStringEndTurnSeconds = 0xE6B0BFD7;
constexpr uint32_t kStringEndTurnOneSecond = 0xB9D70F91;  // the same in the last second

// The countdown's text for the seconds: the singular form in the last second (a table without it says it in
// the plural).
const char16_t* SecondsText(pellix::PxDictionary& strings, int32_t seconds) {
    const char16_t* one = seconds == 1 ? strings.getString(kStringEndTurnOneSecond) : nullptr;
    // This can still be null when the table lacks the plural too; _updateEndTurnText then leaves
    // its format empty.
    return one ? one : strings.getString(kStringEndTurnSeconds);
}

// The size is asked for on each call and not kept, because the layout code runs again after a
// rotation has changed it.
float ScreenW() {
    return float(pellix::PxDeviceInfo::getScreenWidth());
}
float ScreenH() {
    return float(pellix::PxDeviceInfo::getScreenHeight());
}

// A missing view counts as an empty rectangle at the origin, so the arithmetic done with the
// result needs no test of its own.
CGRect FrameOf(UIView* view) {
    return view ? static_cast<CGRect>(view->frame) : CGRectMake(0, 0, 0, 0);
}

// Moves a view without resizing it: the frame is read, given a new origin and written back whole.
void SetOrigin(UIView* view, float x, float y) {
    if (!view) return;
    CGRect f = view->frame;
    f.origin = CGPointMake(x, y);
    view->frame = f;
}

void Hide(UIView* view, bool hide) {
    if (view) view->hidden = hide ? 1 : 0;
}

// Finds a dock picture in the UI pack. A localised picture is looked for under the current
// language code first; a null result means no picture, and the callers decide whether to go on
// without one.
UIImage* DockImage(Kestrin::dBundle* bundle, const char* name, bool localised) {
    if (!bundle) return nullptr;
    Kestrin::dString* file = Kestrin::dString::stringWithCString(name);
    Kestrin::dString* type = Kestrin::dString::stringWithCString("png");
    Kestrin::dString* path = nullptr;
    if (localised)
        if (const char* code = ContentManager::getLocalizationCode())
            path = bundle->pathForResource(file, type, nullptr, Kestrin::dString::stringWithCString(code));
    // Reached by plain pictures, by a localised one when no language code is set, and by one the
    // language has no copy of: they share the lookup without a language.
    if (!path) path = bundle->pathForResource(file, type);
    if (!path) {
        Qel::Log::Error("screens: the UI pack has no dock picture %s.png", name);
        return nullptr;
    }
    return UIImage::imageWithContentsOfFile(path);
}

// Each icon's caption, and its picture where it carries words, in the current language; the icons keep their
// places and whether they show.
void RetextDockIcons(vUIDock* dock) {
    if (!dock) return;
    UIManager* manager = UIManager::getInstance();
    Kestrin::dBundle* bundle = manager ? manager->getUIBundle() : nullptr;
    UIView* container = dock->superview();
    // The container is put in state 0 while its icons change and in state -1 once they are done,
    // the same bracket as in HudBase::processEventSetDockIcons. A return added between the two
    // calls would leave it in state 0.
    SpecialView::setSpecialViewState(0, container);
    for (vUIDockIcon* icon : dock->m_icons) {
        // The icon's own id picks the table row, not its place in the dock, since a tabletop dock
        // carries just part of the icons.
        const int32_t id = icon->m_buttonId;
        if (id < 0 || id >= HudBase::kDockIcons) continue;
        const HudBase::DockItem& item = HudBase::kaDockItems[id];
        icon->setLabel(BaseViewController::getString(item.labelId));
        // Pictures without words are the same in every language and stay as they are. Where the
        // new picture can't be loaded the icon keeps its old one, though its caption has already
        // changed.
        if (item.localised)
            if (UIImage* image = DockImage(bundle, item.image, true)) icon->setImage(image);
    }
    SpecialView::setSpecialViewState(-1, container);
}

// The centre of a view in the root view's coordinates.
CGPoint CentreIn(UIView* root, UIView* view) {
    // A view's centre is given in its parent's coordinates, so the conversion starts from the
    // parent and not from the view. A view without a parent has nothing to convert from, and its
    // centre is returned unchanged.
    if (!root || !view) return CGPointMake(0, 0);
    const CGPoint centre = view->center;
    UIView* parent = view->superview();
    return parent ? root->convertPoint(centre, parent, 0) : centre;
}

}  // namespace

// --- HudBase ---

void HudBase::postToGame(uint32_t id, intptr_t param) {
    // Without a game controller the event is dropped silently, so callers need not check for one.
    if (m_gameController) m_gameController->enqueueEvent(id, param);
}

// Builds one record per table row and hands them to initDockWithData, which InTabletop replaces to
// deal them out over two docks.
void HudBase::initImageDockIcons() {
    UIManager* manager = UIManager::getInstance();
    Kestrin::dBundle* bundle = manager ? manager->getUIBundle() : nullptr;
    for (int id = 0; id < kDockIcons; ++id) {
        const DockItem& item = kaDockItems[id];
        parsedData[id].image = DockImage(bundle, item.image, item.localised);
        parsedData[id].label = getString(item.labelId);
        // The row number becomes the button id. It comes back in dockButtonPressed as the index
        // into kPresses and is also the icon's bit in the mask, so reordering the table means
        // reordering both.
        parsedData[id].buttonId = id;
    }
    initDockWithData(parsedData, kDockIcons);
    // The dock's icons keep their own references: the records point at nothing the HUD holds.
    for (DockInitData& item : parsedData) item.image = nullptr, item.label = nullptr;
}

void HudBase::initDockWithData(DockInitData* items, int32_t count) {
    if (m_pDock) m_pDock->setItems(items, count);
}

// Puts the texts into the current language without rebuilding the HUD. The countdown tip is not
// among them: its text is written by _updateEndTurnText when the shown second changes.
void HudBase::retextHud() {
    RetextDockIcons(m_pDock);
    if (m_pRollView) m_pRollView->setText(getString(kStringRollTitle), getString(kStringRollSubtitle));
    if (m_pManageTip) m_pManageTip->setText(getString(kStringManageTip));
}

// Wires up the views once they exist. Both layouts do work of their own around this call, and the
// tabletop one relies on the fast-forward sizes set here when it turns its layers afterwards.
void HudBase::postLoad() {
    UIManager* manager = UIManager::getInstance();
    Kestrin::dBundle* bundle = manager ? manager->getUIBundle() : nullptr;
    m_pDockContainer = m_pDock ? m_pDock->superview() : nullptr;
    initImageDockIcons();
    if (m_pDock) {
        m_pDock->setDockEndCap(Kestrin::dString::stringWithCString("dock_end"),
                               Kestrin::dString::stringWithCString("dock_fill"), bundle);
        // The receiver is named by a string, so renaming dockButtonPressed means changing this
        // text and the one in InTabletop::postLoad as well.
        m_pDock->setIconTouchedReceiver(this, "dockButtonPressed");
    }
    const float W = ScreenW(), H = ScreenH();
    if (m_pEndTurnTip) {
        // The origin depends on the tip's size, so a tip that is to be narrowed has to be narrowed
        // before this point, as InTabletop::postLoad does.
        const CGPoint at = endTurnTipOrigin(W, H, CGRect(m_pEndTurnTip->frame).size);
        SetOrigin(m_pEndTurnTip, at.x, at.y);
        m_pEndTurnTip->hidden = 1;
    }
    // Size and right margin of the fast-forward view. Both changeOrientation methods read these
    // fields again to place it after a turn.
    m_nFFWidth = 85;
    m_nFFHeight = 132;
    m_nFFRightMargin = 35;
    if (m_pFastForwardView) {
        const CGRect f = m_pFastForwardView->frame;
        // With a display 1024 wide this is 1024 - (85 + 35) = 904, which leaves 35 free to the
        // right of the view.
        const uint32_t x = uint32_t(W) - uint32_t(m_nFFWidth + m_nFFRightMargin);
        SetOrigin(m_pFastForwardView, float(x), (H - f.size.height) * 0.5f);
        m_pFastForwardView->hidden = 1;
    }
    if (m_pManageTip) {
        const CGRect f = m_pManageTip->frame;
        SetOrigin(m_pManageTip, (W - f.size.width) * 0.5f, H * 0.6f);
        m_pManageTip->setText(getString(kStringManageTip));
        m_pManageTip->hidden = 1;
        // The full width is remembered because placeManageTip may narrow the tip, and each new
        // search has to start from the original width.
        m_fManageTipWidth = f.size.width;
        // Makes the tip call tipWillOpen here, which is where it gets its real place. The origin
        // set above is the starting layout.
        m_pManageTip->m_openingDelegate = this;
    }
    if (m_pGhostView) m_pGhostView->setGhostViewDelegate(this);
    m_bRotating = false;
    // A countdown with time left shows at least 1, so 0 can't match it and the first update writes
    // the text.
    m_nEndTurnSecondsShown = 0;
    // The timer is shared through HudProtocol and not held per HUD, so a debounce left over from
    // an earlier screen is cleared here.
    HudProtocol::s_HudDockTouchTimer = 0;
    postToGame(ControllerEvents::kEventHudLoaded);
    BaseViewController::postLoad();
}

// Centred across, with a quarter of the spare height above: on 1024 by 768 a tip of 400 by 68
// lands at (312, 175).
CGPoint HudBase::endTurnTipOrigin(float W, float H, CGSize tip) const {
    return CGPointMake((W - tip.width) * 0.5f, (H - tip.height) * 0.25f);
}

// The normal HUD's end-turn tip stands just above the dock: a quarter down the screen it lay where the announcements
// rise to (a floating text goes from 35 to 25 percent of the height), and neither read over the other.
CGPoint InGame::endTurnTipOrigin(float W, float H, CGSize tip) const {
    // A missing dock counts as no height. On a display 768 high with a dock of 87 and a tip of 60
    // the top comes to 768 - 87 - 60 - 8 = 613.
    const float dock = m_pDock ? float(m_pDock->frame->size.height) : 0.0f;
    return CGPointMake((W - tip.width) * 0.5f, H - dock - tip.height - kTipAboveDock);
}

// Takes the prompt out of its parent, detaches it from its controller and releases the controller.
// The pointer ends up null, so a second call, such as dealloc after postUnload, does nothing.
void HudBase::dropRollView() {
    if (!m_pRollView) return;
    if (m_pRollView->isViewLoaded()) {
        UIView* prompt = m_pRollView->m_view;
        if (prompt->superview()) {
            prompt->removeFromSuperview();
            prompt->release();  // the parent's reference, handed over by the removal
        }
        m_pRollView->_set_view(nullptr);
    }
    m_pRollView->release();
    m_pRollView = nullptr;
}

// The roll prompt is released because this class created it; the other pointers are just cleared.
// Events that arrive after an unload then find null and change no view.
void HudBase::postUnload() {
    dropRollView();
    m_pDock = nullptr;
    m_pDockContainer = nullptr;
    m_pShelfContainer = nullptr;
    m_pFastForwardView = nullptr;
    m_pManageTip = nullptr;
    m_pEndTurnTip = nullptr;
    m_pGhostView = nullptr;
    BaseViewController::postUnload();
}

// Covers a HUD that is destroyed while it still holds its roll prompt.
void HudBase::dealloc() {
    dropRollView();
    BaseViewController::dealloc();
}

void HudBase::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    // A load turns the views before postLoad: the container is known from the first turn on.
    m_pDockContainer = m_pDock ? m_pDock->superview() : nullptr;
}

// Fades the prompt out for the length of the turn and raises m_bRotating, which makes a prompt
// shown in the meantime start transparent. didRotateFromInterfaceOrientation undoes both.
void HudBase::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, NSTimeInterval duration) {
    BaseViewController::willAnimateRotationToInterfaceOrientation(orientation, duration);
    postToGame(ControllerEvents::kEventHudRotated);
    if (m_pRollView && m_pRollView->m_bVisible && m_pRollView->isViewLoaded()) {
        UIView::beginAnimations(nullptr, nullptr);
        m_pRollView->m_view->alpha = 0.0f;
        UIView::commitAnimations();
    }
    m_bRotating = true;
}

void HudBase::didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::didRotateFromInterfaceOrientation(orientation);
    // The same event as before the turn, posted a second time now that the display has its new
    // size.
    postToGame(ControllerEvents::kEventHudRotated);
    if (m_pRollView && m_pRollView->m_bVisible && m_pRollView->isViewLoaded()) {
        UIView::beginAnimations(nullptr, nullptr);
        m_pRollView->m_view->alpha = 1.0f;
        UIView::commitAnimations();
    }
    m_bRotating = false;
}

// Creates the roll prompt on the first call and reuses it later. It starts hidden;
// processEventShowRollButton gives it a position and shows it.
void HudBase::createAndAddRollViewToView(UIView* parent) {
    if (!m_pRollView) {
        m_pRollView = RollView::_alloc_impl();
        if (!m_pRollView->init()) {
            m_pRollView->release();
            m_pRollView = nullptr;
        }
    }
    UIView* prompt = m_pRollView ? static_cast<UIView*>(m_pRollView->view) : nullptr;
    if (prompt && parent) {
        // A repeated call with the same parent must not add the prompt again, as dropRollView
        // gives back just one parent's reference.
        if (prompt->superview() != parent) parent->addSubview(prompt);
        m_pRollView->setText(getString(kStringRollTitle), getString(kStringRollSubtitle));
        m_pRollView->visible = 0;
        // Behind its siblings, so the dock, boxes and tips that share the parent are drawn over
        // the prompt.
        parent->sendSubviewToBack(prompt);
    }
    // Set even when the prompt could not be created or had no parent to go into.
    m_viewsLoaded = true;
}

void HudBase::update() {
    _updateEndTurnText();
}

// Writes the countdown into the end-turn tip. It runs on every update, so it leaves early while
// the tip is hidden or the second has not changed.
void HudBase::_updateEndTurnText() {
    if (!m_pEndTurnTip || m_pEndTurnTip->hidden) return;
    UIManager* manager = UIManager::getInstance();
    IControllerServices* services = manager ? manager->getControllerServices() : nullptr;
    const float left = services ? services->getEndTurnTimer() : 0.0f;
    // Truncating after adding one makes a started second count in full: 4.2 left shows 5, 0.5
    // shows 1, and 0 still shows 1.
    const int32_t seconds = int32_t(left + 1.0f);
    if (seconds == m_nEndTurnSecondsShown) return;
    m_nEndTurnSecondsShown = seconds;
    // Both buffers start zeroed and the copy stops after 255 characters, so the format keeps its
    // terminator however long the table's text is.
    char16_t format[256] = {};
    char16_t text[256] = {};
    if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
        if (pellix::PxDictionary* strings = resources->getStrings())
            if (const char16_t* found = SecondsText(*strings, seconds))
                for (int i = 0; i < 255 && found[i]; ++i) format[i] = found[i];
    // With no format found the text stays empty, and the tip is given an empty string instead of
    // keeping the previous second.
    if (format[0]) pellix::PxUString::_snprintf(text, 256, format, int(seconds));
    text[255] = 0;
    m_pEndTurnTip->setText(convertToNSString_s(text));
}

// Shows the tip with an animation but takes it away at once.
void HudBase::showEndTurnTimerNotification(bool show) {
    if (!m_pEndTurnTip) return;
    if (show) {
        m_pEndTurnTip->animateIn();
        // This follows animateIn because _updateEndTurnText returns without writing anything while
        // the tip is hidden.
        _updateEndTurnText();
    } else {
        m_pEndTurnTip->hideImmediately();
    }
}

// Dismisses both tips together; the dock, the ghost view and the hiding of the roll prompt lead
// here.
void HudBase::_hideTip() {
    if (m_pManageTip) m_pManageTip->animateOut();
    if (m_pEndTurnTip) m_pEndTurnTip->animateOut();
}

void HudBase::tipWillOpen(TipPopup* tip) {
    // The end-turn tip keeps its fixed place, so just the manage tip is positioned when it opens.
    if (tip && tip == m_pManageTip) placeManageTip();
}

namespace {

// True when two rectangles share some area. The comparison is strict, so those that merely touch
// don't meet: spans 0 to 10 and 10 to 20 give 10 > 10, which is false.
bool Meet(const CGRect& a, const CGRect& b) {
    return std::min(a.origin.x + a.size.width, b.origin.x + b.size.width) > std::max(a.origin.x, b.origin.x) &&
           std::min(a.origin.y + a.size.height, b.origin.y + b.size.height) > std::max(a.origin.y, b.origin.y);
}

}  // namespace

// Finds the manage tip a place that covers neither the board nor the controls. It gathers the
// occupied rectangles, then scans the display for the free place nearest the layout's own,
// narrowing the tip when there is none. The search works in screen coordinates, and put converts
// the result into the tip's layer.
void HudBase::placeManageTip() {
    TipPopup* tip = m_pManageTip;
    UIView* layer = tip ? tip->superview() : nullptr;
    UIManager* manager = UIManager::getInstance();
    IControllerServices* services = manager ? manager->getControllerServices() : nullptr;
    // The width is stored by postLoad, so until then there is nothing sensible to place.
    if (!layer || m_fManageTipWidth <= 0) return;
    const float W = ScreenW(), H = ScreenH();
    // The layer the tip is in, turned about its centre to face the seat at the table (upright otherwise): a point
    // of it on the screen is C + M (p - c), its own centre c standing at the screen's C, M the turn as the views
    // are drawn with it (x' = a x + b y, y' = c x + d y).
    const CGRect bounds = layer->bounds;
    const CGPoint c = CGPointMake(bounds.size.width / 2, bounds.size.height / 2), C = layer->center;
    const CGAffineTransform T = layer->transform;
    // T.b is the sine part of the turn: 0 when upright or upside down, 1 or -1 for a quarter turn.
    // The threshold of 0.5 keeps rounding in the matrix from mattering.
    const bool across = std::fabs(T.b) > 0.5f;  // a quarter turn: the tip runs down the screen
    const float h = tip->drawnHeight();
    // The layout's place: centred, its top at 0.6 of the height.
    const CGPoint wanted = CGPointMake(c.x, bounds.size.height * 0.6f + h / 2);
    // The wanted place moved through the layer's turn to the screen. Upright, with the layer
    // centred on the display, it stays the same point; upside down it is mirrored through the
    // centre.
    const CGPoint onScreen = CGPointMake(C.x + T.a * (wanted.x - c.x) + T.b * (wanted.y - c.y),
                                         C.y + T.c * (wanted.x - c.x) + T.d * (wanted.y - c.y));
    // Takes a centre on the screen and sets the frame in the layer's own coordinates. Width and
    // height stay along the tip's own axes, since the layer's turn swaps them on the screen.
    auto put = [&](CGPoint centre, float width) {
        const float dx = centre.x - C.x, dy = centre.y - C.y;
        // Back through the turn (its inverse is its transpose).
        const CGPoint at = CGPointMake(c.x + T.a * dx + T.c * dy, c.y + T.b * dx + T.d * dy);
        tip->frame = CGRectMake(at.x - width / 2, at.y - h / 2, width, h);
    };
    // The tip goes to the layout's place at full width before the search. The early returns below
    // then leave it there, and a narrowing from an earlier opening is undone.
    put(onScreen, m_fManageTipWidth);
    std::vector<CGRect> clear;
    // Asks for the 40 squares of the board in turn. Squares outside the display are left out, so a
    // close camera doesn't block places with parts of the board nobody sees.
    for (int16_t q = 0; services && q < 40; ++q) {
        CGRect r;
        if (services->squareOnScreen(q, r) && Meet(r, CGRectMake(0, 0, W, H))) clear.push_back(r);
    }
    if (clear.empty()) return;  // no board in sight: the layout's place
    manageTipKeepsClearOf(clear);
    // The nearest free place on a grid of a few points, the tip at its own width and then narrower (its text on
    // two or three lines) while none is free.
    constexpr float kMargin = 4, kStep = 8, kNarrowest = 220, kNarrowing = 40;
    // The room along the tip's length: on 1024 by 768 it is 1024 - 8 = 1016 upright and 768 - 8 =
    // 760 when the tip runs down the screen.
    const float longest = (across ? H : W) - 2 * kMargin;
    // A tip 400 wide is tried at 400, 360, 320, 280, 240 and 220. The loop has no condition of its
    // own and ends at a free place or at the narrowest width; a tip that starts below 220 gets one
    // pass.
    for (float width = std::min(m_fManageTipWidth, longest);; width = std::max(kNarrowest, width - kNarrowing)) {
        // The tip's extent on the screen, with width and height exchanged for a quarter turn.
        const float fw = across ? h : width, fh = across ? width : h;
        bool found = false;
        CGPoint best = onScreen;
        float bestDistance = 0;
        for (float y = kMargin; y + fh <= H - kMargin; y += kStep)
            for (float x = kMargin; x + fw <= W - kMargin; x += kStep) {
                // The candidate is grown by the margin on its four sides before the test, which
                // keeps at least 4 points between the tip and what it avoids.
                const CGRect place = CGRectMake(x - kMargin, y - kMargin, fw + 2 * kMargin, fh + 2 * kMargin);
                if (std::any_of(clear.begin(), clear.end(), [&](const CGRect& r) { return Meet(place, r); })) continue;
                const CGPoint centre = CGPointMake(x + fw / 2, y + fh / 2);
                const float distance = std::hypot(centre.x - onScreen.x, centre.y - onScreen.y);
                // Because the comparison is strict, the first of two equally near places wins: the
                // upper one, or the left one in the same row.
                if (!found || distance < bestDistance) best = centre, bestDistance = distance, found = true;
            }
        if (found) {
            put(best, width);
            return;
        }
        if (width <= kNarrowest) return;  // nowhere free: the layout's place
    }
}

// Adds what the two layouts have in common. Hidden views add nothing, so the tip may use the room
// they would take; the subclasses call this first and append their own.
void HudBase::manageTipKeepsClearOf(std::vector<CGRect>& rects) const {
    if (m_pDockContainer && int(m_pDockContainer->hidden) == 0) rects.push_back(m_pDockContainer->frame);
    if (m_pFastForwardView && int(m_pFastForwardView->hidden) == 0) rects.push_back(m_pFastForwardView->frame);
    // The manage view's scroll arrows, the build screen's.
    UIManager* manager = UIManager::getInstance();
    BaseViewController* build = manager ? manager->getScreen(UIManager::kSlotBuild) : nullptr;
    // The cast gives null both for an absent build screen and for one that isn't a BuildProtocol,
    // so isVisible is reached just for a real one.
    if (auto* arrows = dynamic_cast<BuildProtocol*>(build); arrows && build->isVisible()) arrows->arrowsOnScreen(rects);
}

void InGame::manageTipKeepsClearOf(std::vector<CGRect>& rects) const {
    HudBase::manageTipKeepsClearOf(rects);
    // The shelf is avoided through its container, whose frame is the one placed on the screen; the
    // bar's own frame is relative to it.
    if (m_pShelfContainer && int(m_pShelfContainer->hidden) == 0) rects.push_back(m_pShelfContainer->frame);
}

void InTabletop::manageTipKeepsClearOf(std::vector<CGRect>& rects) const {
    HudBase::manageTipKeepsClearOf(rects);
    // The docks' depth along the top and the bottom edge, as every window at the table leaves it, whether or not a
    // dock shows its icons; and the side boxes.
    const float W = ScreenW(), H = ScreenH(), depth = WindowFit::kTableDockDepth;
    rects.push_back(CGRectMake(0, 0, W, depth));
    rects.push_back(CGRectMake(0, H - depth, W, depth));
    // Entries without an area are skipped. The rest are the places postLoad computed for the side
    // boxes.
    for (const CGRect& r : m_aSideRects)
        if (r.size.width > 0 && r.size.height > 0) rects.push_back(r);
}

void HudBase::showManageTip() {
    if (m_pManageTip) m_pManageTip->animateInDelay(3.0);
}

void HudBase::hideManageTip() {
    if (m_pManageTip) m_pManageTip->animateOut();
}

// A HUD without a dock has nothing that could be busy, so it counts as ready.
bool HudBase::dockAcceptsInput() {
    return !m_pDock || m_pDock->isSafeToAcceptInput();
}

// Receives the touches of the docks. A press gets through when no dialog is open, the dock is
// ready, no view is animating and the debounce has run out; the icon number then selects the press
// to post.
void HudBase::dockButtonPressed(Kestrin::dNumber* buttonId) {
    UIManager* manager = UIManager::getInstance();
    if (manager && manager->isDialogVisible(DialogKinds::DialogsAndPurchase)) return;
    // The tips go away even when the tests below refuse the press, but not when a dialog is in
    // front.
    _hideTip();
    if (!dockAcceptsInput() || (manager && manager->isAnyViewAnimating()) || HudProtocol::s_HudDockTouchTimer > 0)
        return;
    // The debounce starts before the id is looked at: a press of an unknown id blocks as long as a real one.
    HudProtocol::s_HudDockTouchTimer = kHudDockTouchTimerTime;
    // A missing number becomes -1 and fails the range test, which also protects the index into
    // kPresses.
    const int32_t id = buttonId ? buttonId->intValue() : -1;
    if (id < 0 || id >= kDockIcons) return;
    postPress(DockButtons::kPresses[id]);
}

void HudBase::ghostViewWasTouched(UIView* touched) {
    // Accepts touches of this HUD's own ghost view only; a null view is refused even while
    // m_pGhostView is null too.
    if (!touched || touched != m_pGhostView) return;
    _hideTip();
    postToGame(ControllerEvents::kEventEndTurnTimerTouched);
}

// Bit n of the mask switches icon n: a mask of 3 turns on Roll (0) and EndTurn (1) and turns off
// the remaining icons.
void HudBase::processEventSetDockIcons(uint32_t mask) {
    if (!m_pDock) return;
    SpecialView::setSpecialViewState(0, m_pDockContainer);
    for (int id = 0; id < kDockIcons; ++id) m_pDock->setElement(id, (mask >> id) & 1u);
    // Icon 1, EndTurn, animates whenever it is shown, so its animation follows the same bit.
    m_pDock->setElementAnimating(1, (mask >> 1) & 1u);
    SpecialView::setSpecialViewState(-1, m_pDockContainer);
}

// Changes a single icon and leaves the others alone, with the same rule that EndTurn animates
// while it is on.
void HudBase::setDockButton(InGameIcons icon, int enabled) {
    if (!m_pDock) return;
    m_pDock->setElement(icon, enabled);
    if (icon == 1) m_pDock->setElementAnimating(1, enabled ? 1 : 0);
}

void HudBase::setDockIconAnimating(int32_t icon, bool animating) {
    if (m_pDock) m_pDock->setElementAnimating(icon, animating ? 1 : 0);
}

void HudBase::processEventShowDock(bool show) {
    if (!m_pDock) return;
    // The dock and its container are hidden together. manageTipKeepsClearOf looks at the
    // container's flag, so hiding just the dock would still keep the tip away from an empty strip.
    Hide(m_pDock, !show);
    Hide(m_pDockContainer, !show);
}

// Gives the middle of the display and six tenths of its height: (512, 460.8) on 1024 by 768. The
// callers subtract half the prompt's width from x and leave y as it is.
void HudBase::CalculateRollButtonPosition(float& x, float& y) {
    const float W = ScreenW(), H = ScreenH();
    x = W * 0.5f;
    y = H + H * -0.4f;
}

// Takes over the request and deletes it even when there is no prompt to show. A null request is
// accepted and means no animation.
void HudBase::processEventShowRollButton(EventHudShowRollButton* request) {
    float x = 0, y = 0;
    CalculateRollButtonPosition(x, y);
    if (m_pRollView && m_pRollView->isViewLoaded()) {
        x -= FrameOf(m_pRollView->m_view).size.width / 2;
        m_pRollView->setTarget(CGPointMake(x, y), request && request->m_bAnimate);
        m_pRollView->visible = 1;
        // During a turn the prompt is made visible but transparent;
        // didRotateFromInterfaceOrientation sees it visible and fades it in at its new place.
        if (m_bRotating) m_pRollView->setAlphaNow(0.0f);
    }
    delete request;
}

// Moves a prompt that is already showing and does not show a hidden one. The request is deleted in
// either case.
void HudBase::processEventSetRollButtonPosition(EventHudSetRollButtonPosition* request) {
    float x = 0, y = 0;
    CalculateRollButtonPosition(x, y);
    if (m_pRollView && m_pRollView->m_bVisible && m_pRollView->isViewLoaded()) {
        x -= FrameOf(m_pRollView->m_view).size.width / 2;
        m_pRollView->setTarget(CGPointMake(x, y), request && request->m_bAnimate);
        m_pRollView->setAlphaNow(1.0f);
    }
    delete request;
}

void HudBase::processEventHideRollButton() {
    if (m_pRollView && m_pRollView->isViewLoaded()) m_pRollView->visible = 0;
    _hideTip();
}

// The base has no player boxes to fill, but the message is handed over with the call, so it is
// still deleted here. The same goes for the money message below.
void HudBase::processEventSetPlayers(EventSetPlayers* players) {
    delete players;
}

void HudBase::processEventSetPlayerMoney(EventSetPlayerMoney* money) {
    delete money;
}

// Doubles the speed of game time; disableFF sets it back to normal. The array is unused and the
// null result carries no meaning.
Kestrin::dObject* HudBase::enableFF(Kestrin::dArray*) {
    pellix::PxUtil::setTimeAccel(2.0f);
    return nullptr;
}

Kestrin::dObject* HudBase::disableFF(Kestrin::dArray*) {
    pellix::PxUtil::setTimeAccel(1.0f);
    return nullptr;
}

Kestrin::dObject* HudBase::skipButton(Kestrin::dArray*) {
    postToGame(ControllerEvents::kEventSkipTokenMove);
    return nullptr;
}

// Changes just the view. The speed itself is switched by enableFF and disableFF.
void HudBase::showFFView(bool show) {
    Hide(m_pFastForwardView, !show);
}

CGPoint HudBase::getDockButtonPositionOnScreen(int32_t button) {
    return m_pDock ? m_pDock->getDockButtonPositionOnScreen(button) : CGPointMake(0, 0);
}

CGPoint HudBase::getDockButtonPosition(int32_t button) {
    return m_pDock ? m_pDock->getDockButtonPosition(button) : CGPointMake(0, 0);
}

// Reports where the prompt is heading, which can differ from where it is drawn while it moves.
CGPoint HudBase::getRollPosition() {
    return m_pRollView ? m_pRollView->getTargetPosition() : CGPointMake(0, 0);
}

void HudBase::fakeTouchDockButton(int32_t button, bool pressed) {
    if (m_pDock) m_pDock->fakeTouchDockButton(button, pressed);
}

// Visible here means that at least one icon is switched on; the view's hidden flag is not
// consulted.
bool HudBase::isDockVisible() {
    return m_pDock && m_pDock->getEnabledElementCount() > 0;
}

// --- InGame ---

void InGame::postLoad() {
    m_pShelfContainer = m_pPlayerBar ? m_pPlayerBar->superview() : nullptr;
    HudBase::postLoad();
    createAndAddRollViewToView(isViewLoaded() ? m_view : nullptr);
}

// Null for a number outside 0 to 3 and for a slot without a box, so the setters below can be
// called for any player.
PlayerBox* InGame::boxOf(int32_t player) const {
    return player >= 0 && player < 4 ? m_aPlayerBoxes[player] : nullptr;
}

// Frees the boxes and empties their slots, both before a new set of players and when the views
// unload. A bubble gives back its parent's reference first, then the box itself is released.
void InGame::dropBoxes() {
    for (PlayerBox*& box : m_aPlayerBoxes) {
        if (!box) continue;
        if (box->isViewLoaded()) {
            UIView* bubble = box->m_view;
            if (bubble->superview()) {
                bubble->removeFromSuperview();
                bubble->release();  // the reference the removal handed over
            }
        }
        box->release();
        box = nullptr;
    }
    // The bar must not keep pointers to the views just freed.
    if (m_pPlayerBar) m_pPlayerBar->clearBubbles();
}

void InGame::postUnload() {
    // This has to come before the bar's pointer is cleared, because dropBoxes tells the bar to
    // forget its bubbles.
    dropBoxes();
    m_pPlayerBar = nullptr;
    HudBase::postUnload();
}

// The tokens belong to the message, so the boxes are built from them before it is deleted.
void InGame::processEventSetPlayers(EventSetPlayers* players) {
    if (players) {
        m_nPlayerCount = players->m_iCount;
        regeneratePlayersWithIconIndicies(players->m_aTokens);
    }
    delete players;
}

// Rebuilds the boxes for up to four players. The array needs a token for each player that is
// counted.
void InGame::regeneratePlayersWithIconIndicies(const int32_t* tokens) {
    dropBoxes();
    for (int32_t i = 0; i < 4 && i < m_nPlayerCount; ++i) {
        PlayerBox* box = PlayerBox::_alloc_impl();
        // A box that fails to initialise leaves its slot null, and the players after it keep their
        // own numbers.
        if (!box->initWithIndex(uint32_t(i), uint32_t(tokens[i]), false)) {
            box->release();
            continue;
        }
        m_aPlayerBoxes[i] = box;
        if (m_pPlayerBar) m_pPlayerBar->addBubble(box->m_view);
    }
    // The shelf is finished once, after the last bubble has gone in.
    if (m_pPlayerBar) m_pPlayerBar->finalizeShelf();
}

// Gives the position of the first entry with this id, or -1. A null table and null entries are
// tolerated.
int32_t InGame::tokenIdToIndex(uint32_t tokenId, const ContentManager::Content_Token* const* tokens, int32_t count) {
    for (int32_t i = 0; tokens && i < count; ++i)
        if (tokens[i] && tokens[i]->m_id == tokenId) return i;
    return -1;
}

void InGame::processEventSetPlayerMoney(EventSetPlayerMoney* money) {
    if (money) setPlayerMoney(money->m_iPlayer, money->m_iMoney);
    delete money;
}

void InGame::retextHud() {
    HudBase::retextHud();
    for (PlayerBox* box : m_aPlayerBoxes)
        if (box) box->retext();
}

void InGame::setPlayerMoney(int32_t player, int32_t money) {
    // No players have been announced yet, so there is no box the amount could belong to.
    if (m_nPlayerCount == 0) return;
    if (PlayerBox* box = boxOf(player)) box->setMoney(money);
}

void InGame::setPlayer(int32_t player, bool eliminated) {
    if (PlayerBox* box = boxOf(player)) box->setEliminated(eliminated);
}

void InGame::setPlayerTradeIcon(int32_t player, bool shown) {
    if (PlayerBox* box = boxOf(player)) box->setTradeIconVisible(shown);
}

void InGame::setPlayerJailIcon(int32_t player, bool shown) {
    if (PlayerBox* box = boxOf(player)) box->setJailIconVisible(shown);
}

void InGame::setPulsePlayer(int32_t player, bool pulse) {
    // A player without a box (out of range, or not in the game) has nothing to pulse.
    if (PlayerBox* box = boxOf(player)) box->setPulseToken(pulse);
}

void InGame::setCurrentPlayer(int32_t current, int32_t) {
    // A player without a box (none yet, or out of range) has nothing to light: the highlight stays.
    PlayerBox* box = boxOf(current);
    if (!box) return;
    // The argument means hide: the whole row is dimmed with true, then the current player's box is
    // lit with false. The order matters, as the lit box is part of the loop.
    for (PlayerBox* other : m_aPlayerBoxes)
        if (other) other->hideHighlight(true);
    box->hideHighlight(false);
    if (m_pPlayerBar) m_pPlayerBar->setHighlightedPlayer(uint32_t(current));
    m_nCurrentPlayer = current;
}

void InGame::showPlayerShelf(bool show) {
    if (!m_pPlayerBar) return;
    Hide(m_pPlayerBar, !show);
    Hide(m_pShelfContainer, !show);
}

// The centre of the box in the HUD's coordinates. Both views must be loaded, and (0, 0) stands for
// no position.
CGPoint InGame::getPlayerBoxPosition(int32_t player) {
    PlayerBox* box = boxOf(player);
    if (!box || !box->isViewLoaded() || !isViewLoaded()) return CGPointMake(0, 0);
    return CentreIn(m_view, box->m_view);
}

// Lays the normal HUD out again for the display's new size. The dock and the player bar sit in
// containers: the container is placed on the screen, and the view goes to its top left corner.
void InGame::changeOrientation(UIInterfaceOrientation orientation) {
    HudBase::changeOrientation(orientation);
    m_pShelfContainer = m_pPlayerBar ? m_pPlayerBar->superview() : nullptr;
    const float W = ScreenW(), H = ScreenH();
    if (isViewLoaded()) {
        m_view->bounds = CGRectMake(0, 0, W, H);
        m_view->frame = CGRectMake(0, 0, W, H);
    }
    if (m_pDock) {
        const CGRect f = m_pDock->frame;
        if (UIView* parent = m_pDock->superview())
            parent->frame = CGRectMake((W - f.size.width) * 0.5f, H - f.size.height, f.size.width, f.size.height);
        m_pDock->frame = CGRectMake(0, 0, f.size.width, f.size.height);
        // The dock is wider than a portrait display (600): its icons and end caps keep within the display, the
        // icons drawn smaller where they must. Left at the dock's width, a dock of five icons or more ran past
        // both sides and the rounded ends were cut off at the display's edges.
        m_pDock->setRoom(W - 2 * kDockSideMargin);
    }
    if (m_pPlayerBar) {
        const CGRect f = m_pPlayerBar->frame;
        if (UIView* parent = m_pPlayerBar->superview())
            parent->frame = CGRectMake((W - f.size.width) * 0.5f, -1, f.size.width, f.size.height);
        m_pPlayerBar->frame = CGRectMake(0, -1, f.size.width, f.size.height);
        // The shelf is arranged again after the bar has its new frame.
        m_pPlayerBar->finalizeShelf();
    }
    if (m_pFastForwardView) {
        const uint32_t x = uint32_t(W) - uint32_t(m_nFFWidth + m_nFFRightMargin);
        // Centred down the screen: (768 - 132) / 2 = 318 on a display 768 high.
        const double y = (double(H) - double(m_nFFHeight)) / 2;
        m_pFastForwardView->frame = CGRectMake(float(x), float(y), float(m_nFFWidth), float(m_nFFHeight));
    }
    // A provisional place; placeManageTip works out the final one when the tip opens.
    if (m_pManageTip) m_pManageTip->center = CGPointMake(W * 0.5f, H * 0.6f);
    if (m_pEndTurnTip) {
        const CGPoint at = endTurnTipOrigin(W, H, CGRect(m_pEndTurnTip->frame).size);
        SetOrigin(m_pEndTurnTip, at.x, at.y);
    }
    for (UIView* v : {static_cast<UIView*>(m_pDock), static_cast<UIView*>(m_pPlayerBar),
                      static_cast<UIView*>(m_pManageTip), m_pFastForwardView})
        if (v) v->setNeedsLayout();
}

// --- InTabletop ---

PlayerBoxTableTop* InTabletop::boxOfSide(int32_t side) const {
    switch (side) {
        case 2:
            return m_apPlayerBoxes[0];
        case 1:
            return m_apPlayerBoxes[1];
        case 8:
            return m_apPlayerBoxes[2];
        case 4:
            return m_apPlayerBoxes[3];
        default:
            return nullptr;
    }
}

// Looks up by player, where boxOfSide looks up by seat. The table behind it is filled by
// processEventSetPlayers.
PlayerBoxTableTop* InTabletop::boxOf(int32_t player) const {
    return player >= 0 && player < 4 ? m_aBoxOfPlayer[player] : nullptr;
}

// The bits of kFirstDockIcons tell which icons live in m_pDock; the rest are in m_pDockTop. The
// result is null for an unknown icon or an absent dock.
vUIDock* InTabletop::dockOf(int32_t icon) const {
    if (icon < 0 || icon >= kDockIcons) return nullptr;
    return (kFirstDockIcons >> icon) & 1u ? m_pDock : static_cast<vUIDock*>(m_pDockTop);
}

// Places the four side boxes, limits the docks to the room between them and sizes the layers, then
// runs the shared setup and turns the layers to the current seat.
void InTabletop::postLoad() {
    const float W = ScreenW(), H = ScreenH();
    // Sides 1, 8, 4 and 2, each box turned to face its edge and its parent put against that edge by the tray.
    const int32_t sides[4] = {1, 8, 4, 2};
    for (int i = 0; i < 4; ++i) {
        PlayerBoxTableTop* box = boxOfSide(sides[i]);
        UIView* parent = box ? box->superview() : nullptr;
        // A side without a box or parent is passed over, and its entry in m_aSideRects is not
        // written.
        if (!box || !parent) continue;
        const CGRect own = box->frame;
        const float w = own.size.width, h = own.size.height;
        UIImageView* trayView = box->m_pController ? box->m_pController->m_pTrayImage : nullptr;
        const CGRect tray = FrameOf(trayView);
        const float tx = tray.origin.x, ty = tray.origin.y, tw = tray.size.width, th = tray.size.height;
        CGPoint origin = CGPointMake(0, 0);
        float angle = 0;
        switch (sides[i]) {
            case 2:
                // The tray, not the box around it, is brought into the corner. On 1024 by 768 a
                // tray at (0, 20) of 200 by 80 gives the origin (824, 668), and its lower right
                // corner lands exactly at (1024, 768).
                origin = CGPointMake(W - (tx + tw), H - (ty + th));
                break;
            case 1:
                angle = -kPi / 2;
                origin = CGPointMake(ty + th - h, H - (tx + tw));
                break;
            case 8:
                angle = kPi;
                // Half a turn brings the tray's lower right corner to the upper left. A box 240
                // wide whose tray ends at 200 starts at x = -40, so the empty strip lies outside
                // the display.
                origin = CGPointMake(tx + tw - w, ty + th - h);
                break;
            case 4:
                angle = -3 * kPi / 2;
                origin = CGPointMake(W - (h - ty), tx + tw - w);
                break;
        }
        // The box is turned inside its parent, which stays upright and carries the position.
        box->transform = CGAffineTransformMakeRotation(angle);
        const CGRect placed = CGRectMake(origin.x, origin.y, w, h);
        parent->frame = placed;
        SpecialView::setSpecialViewState(-1, parent);
        // Stored in the order of sides, which getPlayerBoxPositionForPlayer has to repeat to find
        // the right entry.
        m_aSideRects[i] = placed;
    }
    // The docks' icons keep between the corner trays, which reach a tray's width in from each side, and the "next"
    // mark along a tray's inner edge: on a narrow screen (600 wide) five icons would run under them.
    float reach = 0;
    for (PlayerBoxTableTop* box : m_apPlayerBoxes) {
        auto* controller = box ? box->m_pController : nullptr;
        UIImageView* tray = controller ? controller->m_pTrayImage : nullptr;
        if (!tray) continue;
        const CGRect f = FrameOf(tray);
        // How far the label rises above the tray. A label that starts lower, or none at all,
        // counts as zero.
        const float mark =
            controller->m_pNextLabel ? std::max(0.0f, f.origin.y - FrameOf(controller->m_pNextLabel).origin.y) : 0.0f;
        // The longer edge is taken because the boxes on two sides are turned by a quarter. A tray
        // of 200 by 80 with a mark of 20 reaches 220, which on a width of 1024 leaves the docks
        // 584.
        reach = std::max(reach, std::max(f.size.width, f.size.height) + mark);
    }
    for (vUIDock* dock : {m_pDock, static_cast<vUIDock*>(m_pDockTop)})
        if (dock && reach > 0) dock->setRoom(W - 2 * reach);
    UIManager* manager = UIManager::getInstance();
    Kestrin::dBundle* bundle = manager ? manager->getUIBundle() : nullptr;
    // The upper dock is stretched over the full width. Its container gets the same frame, so the
    // icons have the whole strip.
    if (m_pDockTop) {
        CGRect f = m_pDockTop->frame;
        f.size.width = W;
        m_pDockTopContainer = m_pDockTop->superview();
        if (m_pDockTopContainer) m_pDockTopContainer->frame = f;
        m_pDockTop->frame = f;
        m_pDockTop->setIconTouchedReceiver(this, "dockButtonPressed");
        m_pDockTop->setDockEndCap(Kestrin::dString::stringWithCString("dock_end"),
                                  Kestrin::dString::stringWithCString("dock_fill"), bundle);
    }
    if (m_pTipLayer) m_pTipLayer->frame = CGRectMake(0, 0, W, H);
    if (m_pFastForwardLayer) m_pFastForwardLayer->frame = CGRectMake(0, 0, W, H);
    // The turn timer's warning stands inside the ring of squares, which leaves the board's middle free. The
    // table's overview shows the board 95% as high as a screen wider than tall and 84% as wide as a taller one,
    // never reaching the docks (its camera sees to that); the ring takes this share of the board's side on
    // either side.
    if (m_pEndTurnTip) {
        constexpr float kWideShare = 0.95f, kTallShare = 0.84f, kRingShare = 0.135f, kDocks = 2 * (87 + 4);
        constexpr float kMargin = 8;
        // On 1024 by 768 the height less the docks decides: min(768 * 0.95, 768 - 182) = 586.
        const float board = std::min(std::min(W, H) * (W > H ? kWideShare : kTallShare), H - kDocks);
        const float middle = board * (1 - 2 * kRingShare) - 2 * kMargin;
        // For a board of 586 the middle is 586 * 0.73 - 16, about 412, so a tip 500 wide loses
        // about 88. This has to precede HudBase::postLoad, which centres the tip by its width.
        m_pEndTurnTip->narrowBy(float(CGRect(m_pEndTurnTip->frame).size.width) - middle);
    }
    HudBase::postLoad();
    // Translates the seat's side code into the interface orientation that changeOrientation
    // expects; side 8, for example, becomes 2, half a turn. It runs after HudBase::postLoad
    // because the turn uses the fast-forward sizes set there.
    switch (manager ? manager->getCurrentOrientation() : 0) {
        case 1:
            changeOrientation(3);
            break;
        case 2:
            changeOrientation(1);
            break;
        case 4:
            changeOrientation(4);
            break;
        case 8:
            changeOrientation(2);
            break;
        default:
            break;
    }
    // The prompt goes into the tip layer, so it turns with it to face the seat.
    createAndAddRollViewToView(m_pTipLayer);
}

// The middle of the display, inside the ring of squares that postLoad narrowed the tip for.
CGPoint InTabletop::endTurnTipOrigin(float W, float H, CGSize tip) const {
    return CGPointMake((W - tip.width) * 0.5f, (H - tip.height) * 0.5f);
}

void InTabletop::postUnload() {
    for (PlayerBoxTableTop*& box : m_aBoxOfPlayer) box = nullptr;
    for (PlayerBoxTableTop*& box : m_apPlayerBoxes) box = nullptr;
    HudBase::postUnload();
    m_pDockTop = nullptr;
    m_pDockTopContainer = nullptr;
    m_pTipLayer = nullptr;
    m_pFastForwardLayer = nullptr;
}

void InTabletop::retextHud() {
    HudBase::retextHud();
    RetextDockIcons(m_pDockTop);
    // Every side's box, also those no player sits at: a later game may seat one there.
    for (PlayerBoxTableTop* box : m_apPlayerBoxes)
        if (box) box->retext();
}

// Deals the records out over the two docks in table order. It reads kDockIcons records whatever
// the count says. The button id travels inside the record, so a press still names the right icon
// wherever it ends up.
void InTabletop::initDockWithData(DockInitData* items, int32_t) {
    DockInitData first[kDockIcons], second[kDockIcons];
    int32_t nFirst = 0, nSecond = 0;
    for (int id = 0; id < kDockIcons; ++id) {
        if ((kFirstDockIcons >> id) & 1u)
            first[nFirst++] = items[id];
        else
            second[nSecond++] = items[id];
    }
    if (m_pDock) m_pDock->setItems(first, nFirst);
    if (m_pDockTop) m_pDockTop->setItems(second, nSecond);
}

// Reports whether at least one of the touches lands on a view of this HUD. Nothing is dispatched
// here, and objects in the set that aren't touches are skipped.
bool InTabletop::touchesBegan(NSSet* touches, UIEvent* event) {
    UIView* root = m_view;
    if (!root || !touches) return false;
    bool hit = false;
    Kestrin::dSet::Core::Iterator it(*touches);
    while (it.next()) {
        auto* touch = Kestrin::dobj_cast<UITouch>(it.object());
        if (touch && root->hitTest(touch->locationInView(root), event)) hit = true;
    }
    return hit;
}

// The mask has the same meaning as in HudBase, but each icon is looked up in the dock that holds
// it.
void InTabletop::processEventSetDockIcons(uint32_t mask) {
    for (int id = 0; id < kDockIcons; ++id) {
        vUIDock* dock = dockOf(id);
        if (!dock) continue;
        const bool on = (mask >> id) & 1u;
        dock->setElement(id, on ? 1 : 0);
        if (id == 1) dock->setElementAnimating(1, on ? 1 : 0);
    }
    if (m_pDock) SpecialView::setSpecialViewState(-1, m_pDockContainer);
    if (m_pDockTop) SpecialView::setSpecialViewState(-1, m_pDockTopContainer);
}

void InTabletop::processEventShowDock(bool show) {
    Hide(m_pDock, !show);
    Hide(m_pDockContainer, !show);
    Hide(m_pDockTop, !show);
    Hide(m_pDockTopContainer, !show);
}

// True when both docks have an icon switched on. For a single dock, and with the hidden flag taken
// into account, there is isDockOfIconVisible.
bool InTabletop::isDockVisible() {
    return m_pDock && m_pDockTop && m_pDock->getEnabledElementCount() > 0 && m_pDockTop->getEnabledElementCount() > 0;
}

bool InTabletop::isDockOfIconVisible(int32_t icon) {
    vUIDock* dock = dockOf(icon);
    return dock && int(dock->hidden) == 0 && dock->getEnabledElementCount() > 0;
}

CGPoint InTabletop::getDockButtonPositionOnScreen(int32_t button) {
    vUIDock* dock = dockOf(button);
    return dock ? dock->getDockButtonPositionOnScreen(button) : CGPointMake(0, 0);
}

CGPoint InTabletop::getDockButtonPosition(int32_t button) {
    vUIDock* dock = dockOf(button);
    return dock ? dock->getDockButtonPosition(button) : CGPointMake(0, 0);
}

void InTabletop::fakeTouchDockButton(int32_t button, bool pressed) {
    if (vUIDock* dock = dockOf(button)) dock->fakeTouchDockButton(button, pressed);
}

// Both docks have to be ready, so a press on one is refused while the other is busy. A missing
// dock doesn't block.
bool InTabletop::dockAcceptsInput() {
    return (!m_pDockTop || m_pDockTop->isSafeToAcceptInput()) && HudBase::dockAcceptsInput();
}

// Seats the players anew: the boxes are hidden and the player table emptied, then each player gets
// the box of the side named in the message. With a null message the boxes stay hidden.
void InTabletop::processEventSetPlayers(EventSetPlayers* players) {
    for (PlayerBoxTableTop* box : m_apPlayerBoxes) {
        Hide(box, true);
        if (box) Hide(box->superview(), true);
    }
    for (PlayerBoxTableTop*& box : m_aBoxOfPlayer) box = nullptr;
    if (players) {
        m_nPlayerCount = players->m_iCount;
        for (int32_t i = 0; i < 4; ++i) {
            // An orientation of 8 for player 0 makes m_apPlayerBoxes[2] that player's box. The
            // orientation is read for all four entries, also beyond the player count.
            PlayerBoxTableTop* box = boxOfSide(players->m_aOrientations[i]);
            if (!box || i >= m_nPlayerCount) continue;
            m_aBoxOfPlayer[i] = box;
            Hide(box->superview(), false);
            Hide(box, false);
            box->setToken(uint32_t(players->m_aTokens[i]));
            box->setIndex(uint32_t(i));
        }
    }
    delete players;
}

void InTabletop::processEventSetPlayerMoney(EventSetPlayerMoney* money) {
    if (money) setPlayerMoney(money->m_iPlayer, money->m_iMoney);
    delete money;
}

void InTabletop::setPlayerMoney(int32_t player, int32_t money) {
    if (m_nPlayerCount == 0) return;
    if (PlayerBoxTableTop* box = boxOf(player)) box->setMoney(money);
}

void InTabletop::setPlayer(int32_t player, bool eliminated) {
    if (PlayerBoxTableTop* box = boxOf(player)) box->setEliminated(eliminated);
}

void InTabletop::setPlayerTradeIcon(int32_t player, bool shown) {
    if (PlayerBoxTableTop* box = boxOf(player)) box->setTradeIconVisible(shown);
}

void InTabletop::setPlayerJailIcon(int32_t player, bool shown) {
    if (PlayerBoxTableTop* box = boxOf(player)) box->setJailIconVisible(shown);
}

void InTabletop::setPulsePlayer(int32_t player, bool pulse) {
    if (PlayerBoxTableTop* box = boxOf(player)) box->setPulseToken(pulse);
}

// Lights the current player's box and marks the next player's. A current player without a box
// changes nothing; a next player without one leaves the mark off.
void InTabletop::setCurrentPlayer(int32_t current, int32_t next) {
    if (!boxOf(current)) return;
    for (PlayerBoxTableTop* box : m_aBoxOfPlayer) {
        if (!box) continue;
        box->hideHighlight(true);
        box->showNextLabel(false);
    }
    if (PlayerBoxTableTop* box = boxOf(current)) box->hideHighlight(false);
    if (PlayerBoxTableTop* box = boxOf(next)) box->showNextLabel(true);
    m_nCurrentPlayer = current;
}

// There is no shelf at the table, so the boxes of the seated players are shown or hidden instead.
// Their parents keep their state.
void InTabletop::showPlayerShelf(bool show) {
    for (int32_t i = 0; i < m_nPlayerCount && i < 4; ++i) Hide(m_aBoxOfPlayer[i], !show);
}

CGPoint InTabletop::getPlayerBoxPosition(int32_t player) {
    PlayerBoxTableTop* box = boxOf(player);
    if (!box || !isViewLoaded()) return CGPointMake(0, 0);
    return CentreIn(m_view, box);
}

// Returns the rectangle of the player's side on the screen. The sides are listed in the order
// postLoad stored them; an empty rectangle means the player has no box.
CGRect InTabletop::getPlayerBoxPositionForPlayer(int32_t player) {
    PlayerBoxTableTop* box = boxOf(player);
    const int32_t sides[4] = {1, 8, 4, 2};
    for (int i = 0; box && i < 4; ++i)
        if (boxOfSide(sides[i]) == box) return m_aSideRects[i];
    return CGRectMake(0, 0, 0, 0);
}

// Dims the current player's box to 0.75 while a trade partner is chosen and restores it
// afterwards. It goes by m_nCurrentPlayer, so the player must not change between the two calls.
void InTabletop::hideActivePlayerForTradePartnerSelect(bool hide) {
    PlayerBoxTableTop* box = boxOf(m_nCurrentPlayer);
    if (!box) return;
    box->alpha = hide ? 0.75f : 1.0f;
    SpecialView::setSpecialViewState(-1, box->superview());
}

void InTabletop::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation, NSTimeInterval) {
    m_nOrientation = orientation;
    // Every screen hears of a turn, loaded or not; the layers are turned when the views next load.
    if (isViewLoaded()) changeOrientation(orientation);
}

// Turns the tip layer, the fast-forward layer and the icons to the given orientation. The docks
// themselves stay along their edges.
void InTabletop::changeOrientation(UIInterfaceOrientation orientation) {
    HudBase::changeOrientation(orientation);
    m_pDockTopContainer = m_pDockTop ? m_pDockTop->superview() : nullptr;
    const float W = ScreenW(), H = ScreenH();
    if (isViewLoaded()) {
        m_view->bounds = CGRectMake(0, 0, W, H);
        m_view->frame = CGRectMake(0, 0, W, H);
    }
    float a = 0;
    switch (orientation) {
        case 2:
            a = kPi;
            break;
        case 3:
            a = 3 * kPi / 2;
            break;
        case 4:
            a = kPi / 2;
            break;
        default:
            break;
    }
    UIManager* manager = UIManager::getInstance();
    const int32_t side = manager ? manager->getCurrentOrientation() : 0;
    const uint32_t margin = uint32_t(m_nFFWidth + m_nFFRightMargin);
    CGPoint origin;
    // For the seats at sides 1 and 4 the layer will lie across the screen, so the view is placed
    // with width and height exchanged: on 1024 by 768 at (768 - 120, (1024 - 132) / 2) = (648,
    // 446).
    if (side == 1 || side == 4) {
        origin = CGPointMake(float(uint32_t(H) - margin), float(uint32_t((double(W) - m_nFFHeight) / 2)));
        if (m_pFastForwardLayer) m_pFastForwardLayer->frame = CGRectMake(0, 0, H, W);
    } else {
        origin = CGPointMake(float(uint32_t(W) - margin), float(uint32_t((double(H) - m_nFFHeight) / 2)));
        if (m_pFastForwardLayer) m_pFastForwardLayer->frame = CGRectMake(0, 0, W, H);
    }
    // The turn is made about the centre, so a layer of H by W centred here covers the W by H
    // display once it is turned by a quarter.
    if (m_pFastForwardLayer) m_pFastForwardLayer->center = CGPointMake(W / 2, H / 2);
    if (m_pFastForwardView)
        m_pFastForwardView->frame = CGRectMake(origin.x, origin.y, float(m_nFFWidth), float(m_nFFHeight));
    if (m_pFastForwardLayer) m_pFastForwardLayer->transform = CGAffineTransformMakeRotation(a);
    if (manager && manager->isTabletopMode()) {
        if (m_pDock) {
            const CGRect f = m_pDock->frame;
            if (UIView* parent = m_pDock->superview())
                parent->frame = CGRectMake((W - f.size.width) * 0.5f, H - f.size.height, f.size.width, f.size.height);
            m_pDock->frame = CGRectMake(0, 0, W - 40, 87);
        }
        if (m_pTipLayer) m_pTipLayer->transform = CGAffineTransformMakeRotation(a);
        // Just the icons turn inside the docks, by the same angle as the tip layer, so that they
        // face the same seat.
        if (m_pDock) m_pDock->setIconRotation(a);
        if (m_pDockTop) m_pDockTop->setIconRotation(a);
    } else {
        if (m_pDock) {
            // Away from tabletop mode the container keeps 20 free on the left and right, and the
            // dock fills it from its own origin.
            if (UIView* parent = m_pDock->superview()) parent->frame = CGRectMake(20, H - 86, W - 40, 87);
            m_pDock->frame = CGRectMake(0, 0, W - 40, 87);
        }
        if (m_pManageTip) m_pManageTip->doInit();
        for (UIView* v : {static_cast<UIView*>(m_pDock), static_cast<UIView*>(m_pManageTip), m_pFastForwardView})
            if (v) v->setNeedsLayout();
    }
    if (m_pDock) SpecialView::setSpecialViewState(-1, m_pDockContainer);
    if (m_pDockTop) SpecialView::setSpecialViewState(-1, m_pDockTopContainer);
}
