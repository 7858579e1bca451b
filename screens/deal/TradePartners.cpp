/*
 * Two choosers turn a TradePartnersData record into tappable buttons and remember the token of the
 * partner picked. setTradePartnersData stores tokens and buttons under the same index, so a tap
 * finds its sender in m_apPlayerButton and takes the token from m_aiPartnerPiece. TradePartners
 * only selects on a tap and posts its answer from action, while TradePartnersTT selects and posts
 * in one go. Both use the same helpers to build buttons and to report the end of the show and hide
 * animations. Loading, refilling and unloading each release the previous buttons first, and a
 * pending tip is cancelled before its pointer is cleared.
 */
#include "screens/deal/TradePartners.h"

#include <string_view>

#include "engine/core/PxDeviceInfo.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "runtime/trace/Log.h"
#include "screens/QuorvaneButton.h"
#include "screens/TipPopup.h"
#include "screens/WindowFit.h"
#include "screens/deal/DealScreen.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/vUILabel.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/GhostView.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(TradePartners);
D_INSTALL_SELECTOR(TradePartners, action);
D_INSTALL_SELECTOR(TradePartners, playerButtonTouch);
D_INSTALL_SELECTOR(TradePartners, animationDidStop);

D_IMPLEMENT_CLASS(TradePartnersTT);
D_INSTALL_SELECTOR(TradePartnersTT, action);
D_INSTALL_SELECTOR(TradePartnersTT, playerButtonTouch);
D_INSTALL_SELECTOR(TradePartnersTT, animationDidStop);

// Entry k is the board square of marker outlet k: outlet 0 belongs to square 1, outlet 2 to square
// 5, outlet 27 to square 39. The values index m_apSquareMarker, so each must stay below kSquares.
const int TradePartners::kMarkerSquares[TradePartners::kMarkers] = {
    1, 3, 5, 6, 8, 9, 11, 12, 13, 14, 15, 16, 18, 19, 21, 23, 24, 25, 26, 27, 28, 29, 31, 32, 34, 35, 37, 39};

namespace {

constexpr double kTipDelaySeconds = 3.0;
constexpr int kPartnersKeyBack = 8, kPartnersKeyMenu = 16;
// Indexed by the owner number from the record, so owner 2 gets the purple marker. The order must
// not change on its own.
const char* const kOwnerMarkerNames[4] = {"auctionMarker_blue", "auctionMarker_yellow", "auctionMarker_purple",
                                          "auctionMarker_red"};

// Gives null when the list is missing or empty. Callers test for that before comparing, because a
// button that does not exist is null as well and would otherwise match.
Kestrin::dObject* Sender(Kestrin::dArray* arguments) {
    return arguments && arguments->count() > 0 ? arguments->objectAtIndex(0) : nullptr;
}

// The base's handling of a show or hide block's end, given a copy of the arguments (it may keep them).
void BaseAnimationDidStop(BaseViewController* screen, Kestrin::dArray* arguments) {
    Kestrin::dArray* copy = Kestrin::dArray::_alloc_impl();
    copy->init();
    for (int32_t i = 0; arguments && i < arguments->count(); ++i) copy->addObject(arguments->objectAtIndex(i));
    // The qualified name calls the base's version directly. A virtual call would land in the
    // chooser's own animationDidStop, which called this helper, and recurse without end.
    screen->BaseViewController::animationDidStop(copy);
    copy->release();
}

// kTradePartnersClosed when the hide ended (unload), kEventTradePartnersTutorial when the show's bounce did (the game's
// tutorial page).
void AnswerBlockEnd(Kestrin::dArray* arguments, EventHandler* ui, EventHandler* game) {
    // Names are compared exactly, so the end of another block, such as one without a name, posts
    // nothing.
    const std::string_view name = DealScreen::BlockName(arguments);
    if (name == "scale_anim_out" && ui) ui->enqueueEvent(ScreenEvents::kTradePartnersClosed, intptr_t(0));
    if (name == "scale_anim_bounce" && game)
        game->enqueueEvent(ControllerEvents::kEventTradePartnersTutorial, intptr_t(0));
}

// A button without picture or title over the rectangle, calling the chooser's "playerButtonTouch" on a tap; the
// parent holds its only reference.
UIButton* NewPartnerButton(UIView* parent, const CGRect& frame, UIResponder* target) {
    UIButton* button = UIButton::_alloc_impl();
    button->init();
    button->frame = frame;
    button->backgroundColor = UIColor::clearColor;
    button->addTarget(target, "playerButtonTouch", UIControlEventTouchUpInside);
    parent->addSubviewNoRetain(button);
    return button;
}

// Caps the count at the size of the partner arrays: a record with 5 partners is treated as 3. A
// count of zero passes through, and the callers then build no buttons and select token 0.
int PartnerCount(const TradePartnersData& partners) {
    return partners.m_cCount > TradePartners::kMaxPartners ? TradePartners::kMaxPartners : partners.m_cCount;
}

void SetPartnersText(vUILabel* label, uint32_t id) {
    if (label) label->setText(BaseViewController::getString(id));
}

// An orientation outside 1 to 4 leaves the view turned as it was.
void TurnWithTable(UIView* view, UIInterfaceOrientation orientation) {
    if (view && orientation >= 1 && orientation <= 4)
        view->transform = CGAffineTransformMakeRotation(DealScreen::OrientationAngle(orientation));
}

}  // namespace

// --- TradePartners: actions ---

Kestrin::dObject* TradePartners::action(Kestrin::dArray* arguments) {
    // A press during the scale animation is dropped, not kept for later; the player has to tap
    // again once the window stands still.
    if (m_animating || !m_uiManager) return nullptr;
    Kestrin::dObject* sender = Sender(arguments);
    if (sender && sender == m_pStartButton)
        postPress(TradePartnerButtons::kPresses[TradePartnerButtons::Choose]);
    else if (sender && sender == m_pBackButton)
        postPress(TradePartnerButtons::kPresses[TradePartnerButtons::Back]);
    return nullptr;
}

Kestrin::dObject* TradePartners::playerButtonTouch(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = Sender(arguments);
    // The loop does not stop at the tapped button, because the boxes after it still have to lose
    // their highlight.
    for (int i = 0; i < kMaxPartners; ++i) {
        // An entry without a box has no button either, since setTradePartnersData makes buttons
        // only for boxes it could create.
        if (!m_apPlayerBox[i]) continue;
        if (sender && sender == m_apPlayerButton[i]) {
            m_iSelectedPlayer = m_aiPartnerPiece[i];
            if (m_pPlayerBar) m_pPlayerBar->setHighlightedPlayer(uint32_t(i));
            m_apPlayerBox[i]->hideHighlight(false);
            _hideTip();
        } else {
            m_apPlayerBox[i]->hideHighlight(true);
        }
    }
    return nullptr;
}

Kestrin::dObject* TradePartners::animationDidStop(Kestrin::dArray* arguments) {
    BaseAnimationDidStop(this, arguments);
    // Comes after the base, so the base has dealt with the end of the block before the closing or
    // tutorial event is queued.
    AnswerBlockEnd(arguments, m_uiManager, m_gameController);
    return nullptr;
}

void TradePartners::hardwareKeyPressed(int key) {
    if (key != kPartnersKeyBack && key != kPartnersKeyMenu) return;
    // On its way out the chooser has been answered (its start opens the trade as it hides): a late back key would
    // abandon the trade just opened and show the HUD under the trade screen.
    if (isHiding()) return;
    // Posts the same press as the back button. Unlike action, this path does not test m_animating,
    // so a back key also counts while the window is still scaling in.
    postPress(TradePartnerButtons::kPresses[TradePartnerButtons::Back]);
}

// --- TradePartners: life ---

void TradePartners::postLoad() {
    BaseViewController::postLoad();
    // A second load without an unload between would otherwise keep the first load's pictures and boxes.
    releaseOwned();
    m_iSelectedPlayer = 0;
    for (int i = 0; i < kMaxPartners; ++i) {
        m_apPlayerButton[i] = nullptr;
        m_aiPartnerPiece[i] = 0;
    }
    // Cleared first, so that the 12 squares without a marker stay null and are passed over when
    // the owners are drawn.
    for (UIImageView*& marker : m_apSquareMarker) marker = nullptr;
    // Sorts the outlets by square, so the owner loop can use one index for record and marker: for
    // k = 2 the third outlet goes to slot 5.
    for (int k = 0; k < kMarkers; ++k) m_apSquareMarker[kMarkerSquares[k]] = m_apOwnerMarkers[k];
    SetPartnersText(m_pTitleLabel, kTitleText);
    SetPartnersText(m_pMessageLabel, kMessageText);
    SetPartnersText(m_pBackLabel, kBackText);
    SetPartnersText(m_pStartLabel, kStartText);
    if (m_pTipPopup) {
        m_pTipPopup->setText(getString(kTipText));
        // The tip starts out of sight; show schedules its appearance.
        m_pTipPopup->hideImmediately();
    }
    for (int p = 0; p < 4; ++p) m_apOwnerMarkerImage[p] = DealScreen::RetainedBundleImage(kOwnerMarkerNames[p]);
    m_animationType = kScreenAnimationScale;
}

// Has to run before cleanup, because it empties the player bar through m_pPlayerBar and cleanup
// sets that pointer to null.
void TradePartners::releaseOwned() {
    // The owner pictures were taken at load and are given back here, so reloads keep none alive.
    for (UIImage*& image : m_apOwnerMarkerImage) DealScreen::ReleaseImage(image);
    for (UIButton*& button : m_apPlayerButton) DealScreen::RemoveAndRelease(button);
    for (PlayerBox*& box : m_apPlayerBox) DealScreen::ReleasePlayerBox(box);
    if (m_pPlayerBar) m_pPlayerBar->clearBubbles();
}

// Only forgets the layout's views and releases none. m_apSquareMarker points at the same views as
// m_apOwnerMarkers, so the two are cleared together.
void TradePartners::cleanup() {
    m_pWindow = nullptr;
    m_pTitleLabel = m_pMessageLabel = m_pBackLabel = m_pStartLabel = nullptr;
    m_pBackButton = m_pStartButton = nullptr;
    m_pPlayerBar = nullptr;
    m_pBoardImage = nullptr;
    m_pTipPopup = nullptr;
    for (UIImageView*& marker : m_apOwnerMarkers) marker = nullptr;
    for (UIImageView*& marker : m_apSquareMarker) marker = nullptr;
}

void TradePartners::postUnload() {
    // The tip is cancelled while m_pTipPopup can still be reached; after cleanup the call would do
    // nothing and a scheduled tip would stay pending.
    _hideTip();
    releaseOwned();
    cleanup();
    BaseViewController::postUnload();
}

void TradePartners::dealloc() {
    _hideTip();
    releaseOwned();
    // All members are dealt with before the base's dealloc, after which the object may no longer
    // exist.
    cleanup();
    BaseViewController::dealloc();
}

// --- TradePartners: the screen manager's port ---

void TradePartners::setTradePartnersData(const TradePartnersData& partners) {
    // A second record without an unload between replaces the first one's boxes and buttons.
    for (UIButton*& button : m_apPlayerButton) DealScreen::RemoveAndRelease(button);
    for (PlayerBox*& box : m_apPlayerBox) DealScreen::ReleasePlayerBox(box);
    if (m_pPlayerBar) m_pPlayerBar->clearBubbles();

    const int count = PartnerCount(partners);
    // Writes all slots, not just the used ones, so a shorter record leaves no old token behind:
    // with 2 partners, slot 2 becomes 0.
    for (int i = 0; i < kMaxPartners; ++i) m_aiPartnerPiece[i] = i < count ? partners.m_aPartners[i].m_iToken : 0;
    // The first partner is selected in advance, so start has a valid answer without a tap. Box 0
    // is the one left highlighted below to match.
    m_iSelectedPlayer = count > 0 ? m_aiPartnerPiece[0] : 0;

    for (int i = 0; i < count; ++i) {
        const TradePartnersPlayer& who = partners.m_aPartners[i];
        // An entry without a player shows no box.
        if (who.m_cPlayer > 3) continue;
        PlayerBox* box = PlayerBox::_alloc_impl();
        // On failure the new box is given back and its slot stays null. The later loops test for
        // that, and the remaining partners are still shown.
        if (!box->initWithIndex(who.m_cPlayer, uint32_t(who.m_iToken), false)) {
            box->release();
            continue;
        }
        m_apPlayerBox[i] = box;
        box->setMoney(who.m_iMoney);
        if (m_pPlayerBar) m_pPlayerBar->addBubble(box->m_view);
        box->hideHighlight(i != 0);
    }

    if (m_pPlayerBar) {
        // Follows the last addBubble and precedes the reads of player width and first x, which
        // place the buttons over the finished row of bubbles.
        m_pPlayerBar->finalizeShelf();
        m_pPlayerBar->setHighlightedPlayer(0);
        const float w = float(m_pPlayerBar->getPlayerWidth());
        float x = float(m_pPlayerBar->getFirstPlayerX());
        const CGRect barFrame = m_pPlayerBar->frame;
        const float h = barFrame.size.height;
        UIView* container = m_pPlayerBar->getContainer();
        for (int i = 0; i < count; ++i) {
            if (!m_apPlayerBox[i]) continue;
            if (container) m_apPlayerButton[i] = NewPartnerButton(container, CGRectMake(x, 0, w, h), this);
            // Moves on only past entries that have a box, so the buttons follow the bubbles
            // without a gap. With a first x of 10, a width of 100 and no box for entry 1, button 0
            // lies at 10 and button 2 at 110.
            x += w;
        }
    }

    if (m_pBoardImage) m_pBoardImage->image = DealScreen::BoardPicture("boardTrade.png");
    for (int square = 0; square < kSquares; ++square) {
        UIImageView* marker = m_apSquareMarker[square];
        // Null for squares that carry no marker, and for a marker the layout did not supply.
        if (!marker) continue;
        const int owner = partners.m_acOwners[square];
        // An owner outside 0 to 3 counts as nobody and hides the marker. Both branches set hidden,
        // because the marker may still show the state of an earlier record.
        if (owner >= 0 && owner < 4) {
            marker->image = m_apOwnerMarkerImage[owner];
            marker->hidden = 0;
        } else {
            marker->hidden = 1;
        }
    }
}

CGPoint TradePartners::getPlayerButtonPositions(int32_t index) {
    if (index < 0 || index >= kMaxPartners || !m_apPlayerButton[index]) return CGPointMake(0, 0);
    // Answers in screen coordinates, although the button's own frame is relative to the player
    // bar's container.
    return DealScreen::ScreenCentreOf(m_apPlayerButton[index]);
}

CGPoint TradePartners::getStartButtonPosition() {
    return DealScreen::ScreenCentreOf(m_pStartButton);
}

void TradePartners::fakeTouchStartButton(bool pressed) {
    DealScreen::FakeTouch(m_pStartButton, pressed);
}

void TradePartners::show() {
    BaseViewController::show();
    if (m_pTipPopup) m_pTipPopup->animateInDelay(kTipDelaySeconds);
}

void TradePartners::_hideTip() {
    if (m_pTipPopup) m_pTipPopup->cancelShowTip();
}

// The records give the tagged views frames in their parents, which the root's size does not change: applied once,
// after the root has taken the screen's size (a second pass set the same frames again, and inside an animation
// block started every frame's animation twice).
void TradePartners::changeOrientation(UIInterfaceOrientation orientation) {
    DealScreen::FitToScreen(m_view);
    BaseViewController::changeOrientation(orientation);
    if (!m_pWindow) return;
    if (DealScreen::IsTabletopMode()) {
        TurnWithTable(m_pWindow, orientation);
    } else {
        DealScreen::CentreOnScreen(m_pWindow);
        // Set before the fit below, because writing the identity afterwards would undo any scale
        // the fit puts into the transform.
        m_pWindow->transform = CGAffineTransformIdentity;
        // Taller than a display 600 high: drawn smaller, so that the dock shows.
        WindowFit::FitOnDisplay(m_pWindow);
    }
}

// --- TradePartnersTT ---

Kestrin::dObject* TradePartnersTT::playerButtonTouch(Kestrin::dArray* arguments) {
    Kestrin::dObject* sender = Sender(arguments);
    for (int i = 0; i < kMaxPartners; ++i) {
        UIButton* button = m_apPlayerButton[i];
        // A null sender is refused explicitly, and a button that has already been used is passed
        // over through its m_enabled flag.
        if (!button || !sender || sender != button || !button->m_enabled) continue;
        // Disabled, so that a second tap before the chooser is gone starts nothing.
        button->m_enabled = 0;
        // Stored before the press is posted, so whoever handles the press finds the right token in
        // getSelectedPlayer.
        m_iSelectedPlayer = m_aiPartnerPiece[i];
        _hideTip();
        postPress(TradePartnerButtons::kPresses[TradePartnerButtons::Choose]);
    }
    return nullptr;
}

Kestrin::dObject* TradePartnersTT::animationDidStop(Kestrin::dArray* arguments) {
    BaseAnimationDidStop(this, arguments);
    AnswerBlockEnd(arguments, m_uiManager, m_gameController);
    return nullptr;
}

void TradePartnersTT::postLoad() {
    BaseViewController::postLoad();
    // Takes away buttons left from an earlier load that was not followed by an unload.
    releaseButtons();
    m_iSelectedPlayer = 0;
    for (int32_t& piece : m_aiPartnerPiece) piece = 0;
    if (m_pTipPopup) {
        m_pTipPopup->setText(getString(TradePartners::kTipText));
        m_pTipPopup->hideImmediately();
    }
    m_animationType = kScreenAnimationScale;
    // The overlay is given the size of the actual screen, whatever size the layout had for it.
    if (m_pOverlayView)
        m_pOverlayView->frame = CGRectMake(0, 0, float(pellix::PxDeviceInfo::getScreenWidth()),
                                           float(pellix::PxDeviceInfo::getScreenHeight()));
}

void TradePartnersTT::releaseButtons() {
    for (UIButton*& button : m_apPlayerButton) DealScreen::RemoveAndRelease(button);
}

void TradePartnersTT::postUnload() {
    // Cancels a scheduled tip before the pointer to it is cleared below.
    _hideTip();
    releaseButtons();
    m_iSelectedPlayer = 0;
    m_pOverlayView = nullptr;
    m_pTipPopup = nullptr;
    BaseViewController::postUnload();
}

void TradePartnersTT::dealloc() {
    _hideTip();
    releaseButtons();
    m_pOverlayView = nullptr;
    m_pTipPopup = nullptr;
    BaseViewController::dealloc();
}

void TradePartnersTT::setTradePartnersData(const TradePartnersData& partners) {
    releaseButtons();
    const int count = PartnerCount(partners);
    for (int i = 0; i < kMaxPartners; ++i) m_aiPartnerPiece[i] = i < count ? partners.m_aPartners[i].m_iToken : 0;
    m_iSelectedPlayer = count > 0 ? m_aiPartnerPiece[0] : 0;
    UIView* root = m_view;
    // Without a root view there is nothing to put buttons on, but the tokens and the preselection
    // above are already stored.
    if (!root) return;
    for (int i = 0; i < count; ++i) {
        // The four floats are x, y, width and height in the root's coordinates: {100, 50, 200, 80}
        // gives a button 200 wide and 80 high at (100, 50).
        const float* r = partners.m_aPartners[i].m_afPlayerBoxRect;
        m_apPlayerButton[i] = NewPartnerButton(root, CGRectMake(r[0], r[1], r[2], r[3]), this);
        // playerButtonTouch ignores a button whose flag is 0, so each new button has to start
        // enabled.
        m_apPlayerButton[i]->m_enabled = 1;
    }
}

CGPoint TradePartnersTT::getPlayerButtonPositions(int32_t index) {
    if (index < 0 || index >= kMaxPartners || !m_apPlayerButton[index]) return CGPointMake(0, 0);
    return DealScreen::ScreenCentreOf(m_apPlayerButton[index]);
}

void TradePartnersTT::show() {
    BaseViewController::show();
    if (!m_pTipPopup) return;
    // Works on a copy of the frame, which takes effect only when it is written back below. On a
    // screen 1024 wide, a tip 400 wide gets x = (1024 - 400) * 0.5 = 312.
    CGRect frame = m_pTipPopup->frame;
    frame.origin.x = (float(pellix::PxDeviceInfo::getScreenWidth()) - frame.size.width) * 0.5f;
    frame.origin.y = (float(pellix::PxDeviceInfo::getScreenHeight()) - frame.size.height) * 0.5f;
    m_pTipPopup->frame = frame;
    m_pTipPopup->animateInDelay(kTipDelaySeconds);
}

void TradePartnersTT::_hideTip() {
    if (m_pTipPopup) m_pTipPopup->cancelShowTip();
}

void TradePartnersTT::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    UIView* root = m_view;
    DealScreen::FitToScreen(root);
    // Only the overlay turns. The partner buttons hang on the root, so their rectangles stay where
    // the record put them.
    if (DealScreen::IsTabletopMode()) TurnWithTable(m_pOverlayView, orientation);
}
