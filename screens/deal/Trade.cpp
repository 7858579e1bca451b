/*
 * Runs the trade screen, where two players' squares, cash and jail cards are ticked or dragged
 * into two offer lists. It edits its own copy of the offer, m_TradeData, which setTradeData and
 * refresh fill. Taps arrive at action and typed cash at cashEntered; a finished drag is turned
 * into one of those two calls, so both ways of editing end in _tradeWasModified, which rebuilds
 * the lists. Mode 0 composes an offer, mode 1 locks the screen, mode 2 answers one. Results leave
 * as events, and postLoad has to run before setTradeData, since it sorts the outlets by square.
 */
#include "screens/deal/Trade.h"

#include <algorithm>
#include <string>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/EventRecords.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "layouts/FrameMoves.h"
#include "runtime/trace/Log.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/TipPopup.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "screens/WindowFit.h"
#include "screens/deal/DealScreen.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/ingame/TradeItems.h"
#include "screens/vUILabel.h"
#include "services/util/Utils.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dSet.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIButton.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"
#include "uikit/views/UITouch.h"

D_IMPLEMENT_CLASS(Trade);
D_INSTALL_SELECTOR(Trade, action);
D_INSTALL_SELECTOR(Trade, animationDidStop);

// Turns a place in the layout's outlet lists into a board square: place 2 is square 5. The order
// has to match the order of those lists, because postLoad pairs them by place alone.
const int Trade::kOwnableSquares[Trade::kOwnable] = {1,  3,  5,  6,  8,  9,  11, 12, 13, 14, 15, 16, 18, 19,
                                                     21, 23, 24, 25, 26, 27, 28, 29, 31, 32, 34, 35, 37, 39};

namespace {

// Buffer sizes in char16_t units, with the terminating zero counted in.
constexpr size_t kTradeMoneyUnits = 64;
constexpr size_t kTradeTokenUnits = 64;
constexpr size_t kTradeDialogUnits = 128;
constexpr float kTradeDisabledAlpha = 0.2f;
// The backdrop darkening once the screen has bounced in.
constexpr const char* kBackdropFade = "trade_backdrop_fade";

// Indexed by player number, as are the two check box tables below: player 1 has the yellow marker
// and the yellow boxes. The three tables have to keep the same colour order.
const char* const kTradeMarkerNames[Trade::kColours] = {"auctionMarker_blue", "auctionMarker_yellow",
                                                        "auctionMarker_purple", "auctionMarker_red"};
const char* const kTradeTickedNames[Trade::kColours] = {"checkbox_blue_checked", "checkbox_yellow_checked",
                                                        "checkbox_purple_checked", "checkbox_red_checked"};
const char* const kTradeEmptyNames[Trade::kColours] = {"checkbox_blue", "checkbox_yellow", "checkbox_purple",
                                                       "checkbox_red"};
// The places in this table are what kTradeSquareDragImage, kTradeDragCash and kTradeDragJail refer
// to, so a new picture goes at the end or those numbers move with it.
const char* const kTradeDragNames[Trade::kDragImages] = {
    "drag_brown", "drag_lightblue", "drag_purple",   "drag_orange", "drag_red",       "drag_yellow", "drag_green",
    "drag_blue",  "drag_rail",      "drag_electric", "drag_water",  "drag_offercash", "drag_jail"};
constexpr int kTradeDragCash = 11;
constexpr int kTradeDragJail = 12;

// The drag picture of each square, -1 for none.
constexpr int8_t kTradeSquareDragImage[Trade::kSquares] = {-1, 0, -1, 0,  -1, 8,  1,  -1, 1,  1, -1, 2, 9, 2,
                                                           2,  8, 3,  -1, 3,  3,  -1, 4,  -1, 4, 4,  8, 5, 5,
                                                           10, 5, -1, 6,  6,  -1, 6,  8,  -1, 7, -1, 7};

constexpr float kTradeFeedback[4] = {1.0f, 0.94f, 0.745f, 1.0f};

// Guards the tables that are indexed by player number. An owner outside the range, such as -1,
// counts as no player.
bool TradeIsPlayer(int index) {
    return index >= 0 && index < Trade::kColours;
}

// The number is read as a signed byte, so a stored 0xFF comes out as -1 and fails TradeIsPlayer
// instead of passing for player 255.
int TradePlayerOf(const TradePlayer& side) {
    return int(int8_t(side.m_cPlayer));
}

// Fading goes together with disabling, since the check boxes show the same picture in their
// disabled state. The m_enabled set here on the revert button is also read back by action as the
// sign that the offer was changed.
void TradeEnable(UIControl* control, bool enabled) {
    if (!control) return;
    control->m_enabled = enabled ? 1 : 0;
    control->alpha = enabled ? 1.0f : kTradeDisabledAlpha;
}

void TradeSetText(vUILabel* label, Kestrin::dString* text) {
    if (label) label->setText(text);
}

UIColor* TradeGroupColour(int group) {
    struct Rgb {
        float r, g, b;
    };
    static const Rgb colours[8] = {{0.584f, 0.329f, 0.212f}, {0.671f, 0.882f, 0.98f}, {0.847f, 0.239f, 0.588f},
                                   {0.969f, 0.58f, 0.114f},  {0.929f, 0.11f, 0.141f}, {1.0f, 0.949f, 0.0f},
                                   {0.0f, 0.651f, 0.318f},   {0.0f, 0.447f, 0.737f}};
    // Groups count from 1, so group 3 takes colours[2]. A square whose group is outside 1 to 8
    // gets a white row.
    if (group < 1 || group > 8) return UIColor::colorWithWhite(1, 1);
    const Rgb& c = colours[group - 1];
    return UIColor::colorWithRed(c.r, c.g, c.b, 1);
}

Kestrin::dString* TradeMoneyString(int32_t amount) {
    char16_t money[kTradeMoneyUnits] = {};
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    Utils::convertCashToString(resources ? resources->getStrings() : nullptr, amount, money, kTradeMoneyUnits,
                               DealScreen::UsesShortMoney(), true);
    money[kTradeMoneyUnits - 1] = 0;
    return BaseViewController::convertToNSString_s(money);
}

// The view's screen rectangle as last drawn contains the point.
bool TradeInScreenRect(UIView* view, CGPoint point) {
    return view && CGRectContainsPoint(BaseViewController::getAbsoluteScreenPositionOf(view), point);
}

CGPoint TradeTouchPoint(UITouch* touch) {
    return CGPointMake(float(touch->m_location.x), float(touch->m_location.y));
}

// The quarter-turned border pictures take their turned frame anew at their next draw.
void TradeMarkForRelayout(UIImageView* view) {
    if (auto* a = Kestrin::dobj_cast<RotatedImage270C>(view)) a->m_firstRender = true;
    if (auto* b = Kestrin::dobj_cast<RotatedImage90C>(view)) b->m_firstRender = true;
}

}  // namespace

// Takes over the mode, the two sides and the squares, and nothing else: m_iDenomination keeps the
// value the screen already had.
void Trade::CopyOffer(TradeData& to, const TradeData& from) {
    to.m_iMode = from.m_iMode;
    for (int s = 0; s < kSides; ++s) to.m_aSides[s] = from.m_aSides[s];
    for (int q = 0; q < kSquares; ++q) to.m_aProperties[q] = from.m_aProperties[q];
}

// --- helpers ---

bool Trade::isTrader(int player) const {
    // The range test comes first because a side without a player may hold -1, and an unowned
    // square may too; comparing alone would then call that square a trader's.
    return TradeIsPlayer(player) &&
           (player == TradePlayerOf(m_TradeData.m_aSides[0]) || player == TradePlayerOf(m_TradeData.m_aSides[1]));
}

// Whoever is not side 0's player comes back as side 1, even a player outside the trade, so the
// answer tells something about a trader only.
int Trade::sideOfPlayer(int player) const {
    return player == TradePlayerOf(m_TradeData.m_aSides[0]) ? 0 : 1;
}

// Picture 0 is the ticked one and 1 the empty one, in the colour of the side's player. The four
// control states get the same picture, so a press or a disabled box does not change what the tick
// says.
void Trade::setCheckbox(QuorvaneButton* box, int side, bool ticked) {
    if (!box || side < 0 || side >= kSides) return;
    UIImage* image = m_apCheckboxImage[side][ticked ? 0 : 1];
    for (UIControlState state :
         {UIControlStateNormal, UIControlStateHighlighted, UIControlStateDisabled, UIControlStateSelected})
        box->setImage(image, state);
}

// A tutorial that is still growing in or shrinking out counts as up. The touch handlers for began,
// moved and ended return false on it before they look at a drag.
bool Trade::tutorialUp() const {
    UIManager* manager = UIManager::getInstance();
    BaseViewController* tutorial = manager ? manager->getScreen(UIManager::kSlotTutorial) : nullptr;
    return tutorial && (tutorial->isVisible() || tutorial->isAnimating());
}

bool Trade::pointInView(UIView* view, CGPoint point) const {
    return TradeInScreenRect(view, point);
}

// Finds the offer row under a point and reports its item number, which is a square or one of the
// cash and card numbers. Children of the list that are not TradeLabel rows are passed over. With a
// row drawn at (100, 40), the point (120, 50) is put to the row as (20, 10). The caller may pass
// null for item when a yes or no is enough.
bool Trade::pointInOfferItem(QuorvaneScrollView* box, CGPoint point, int32_t* item) const {
    if (!box) return false;
    for (int32_t i = 0; i < box->subviewCount(); ++i) {
        auto* label = Kestrin::dobj_cast<TradeLabel>(box->subviewAt(i));
        TradeLabelView* controller = label ? label->getController() : nullptr;
        if (!controller || !TradeInScreenRect(label, point)) continue;
        // The row answers for a point in its own coordinates, from where it was drawn.
        const CGRect drawn = getAbsoluteScreenPositionOf(label);
        if (!controller->testTouch(CGPointMake(point.x - drawn.origin.x, point.y - drawn.origin.y))) continue;
        if (item) *item = controller->getItem();
        return true;
    }
    return false;
}

// Gives the square whose deed is under the point, or -1; 0 is a valid square number and cannot
// stand for none. The first deed hit decides: if its owner is not in the trade or it is offered
// already, the search ends with -1. An offered square is dragged from its list row instead.
int32_t Trade::draggableSquareAt(CGPoint point) const {
    for (int q = 0; q < kSquares; ++q) {
        if (!TradeInScreenRect(m_apDeedButton[q], point)) continue;
        const TradeProperty& p = m_TradeData.m_aProperties[q];
        return isTrader(p.m_cOwner) && !p.m_bOffered ? q : -1;
    }
    return -1;
}

void Trade::whiteBoxes() {
    for (QuorvaneScrollView* box : m_apOfferBox)
        if (box) box->setBackgroundColor(UIColor::colorWithWhite(1, 1));
}

// --- life ---

void Trade::releaseCheckboxImages() {
    for (auto& side : m_apCheckboxImage)
        for (UIImage*& image : side) DealScreen::ReleaseImage(image);
}

void Trade::releasePlayerBoxes() {
    for (PlayerBox*& box : m_apPlayerBox) DealScreen::ReleasePlayerBox(box);
}

// Gives up what the screen itself holds references to, as opposed to the outlets, which belong to
// the view tree. It runs at load, at unload and at dealloc, so the same pointers pass through it
// more than once.
void Trade::releaseOwned() {
    DealScreen::ReleaseImage(m_pShadeImage);
    for (UIImage*& image : m_apMarkerImage) DealScreen::ReleaseImage(image);
    for (UIImage*& image : m_apDragImage) DealScreen::ReleaseImage(image);
    releaseCheckboxImages();
    releasePlayerBoxes();
}

void Trade::postLoad() {
    BaseViewController::postLoad();
    // A second load without an unload between would otherwise keep the first load's pictures and boxes.
    releaseOwned();
    // The arrays by square are emptied before the ownable squares are filled in, so corners and
    // other squares without a deed stay null. The loops over the board rely on that null to skip
    // them.
    for (int q = 0; q < kSquares; ++q) {
        m_apPropertyButton[q] = nullptr;
        m_apOwnerMarker[q] = nullptr;
        m_apWarningImage[q] = nullptr;
        m_apDeedButton[q] = nullptr;
    }
    for (int k = 0; k < kOwnable; ++k) {
        const int q = kOwnableSquares[k];
        m_apPropertyButton[q] = m_apPropertyButtonList[k];
        m_apOwnerMarker[q] = m_apOwnerMarkerList[k];
        m_apWarningImage[q] = m_apWarningImageList[k];
        m_apDeedButton[q] = m_apDeedButtonList[k];
    }

    TradeSetText(m_pTitleLabel, getString(kTitleText));
    TradeSetText(m_pCancelLabel, getString(kCancelText));
    TradeSetText(m_pRevertLabel, getString(kRevertText));
    TradeSetText(m_pAcceptLabel, getString(kOfferText));
    if (m_pTipPopup) {
        m_pTipPopup->setText(getString(kTipText));
        m_pTipPopup->hidden = 1;
    }

    // The pictures loaded here are retained for the screen and given back by releaseOwned.
    m_pShadeImage = DealScreen::RetainedBundleImage("board_shadeout_property");
    for (int p = 0; p < kColours; ++p) m_apMarkerImage[p] = DealScreen::RetainedBundleImage(kTradeMarkerNames[p]);

    // Measures the board from two corner shades, for _addShadowToBoard. Nine squares lie between
    // the corners: with the go corner at x 600 and the jail corner ending at 78, a square is (600
    // - 78) / 9 = 58 wide. A remainder is dropped. Without both corners the former measures stay.
    if (m_pGoCornerShade && m_pJailCornerShade) {
        const CGRect go = m_pGoCornerShade->frame;
        const CGRect jail = m_pJailCornerShade->frame;
        m_iBoardX = int16_t(go.origin.x);
        m_iBoardY = int16_t(go.origin.y);
        m_iSquareDepth = int16_t(go.size.height);
        m_iSquareSize = int16_t(int(go.origin.x - (jail.origin.x + jail.size.width)) / 9);
    }

    for (int i = 0; i < kDragImages; ++i) m_apDragImage[i] = DealScreen::RetainedBundleImage(kTradeDragNames[i]);

    // No side is waiting for an amount from the keypad; cashEntered ignores an amount that comes
    // in this state.
    m_iCashSide = -1;
    // The layout's own darkness is kept here because show sets the backdrop clear;
    // animationDidStop fades it back to this value.
    if (m_pBackdrop) m_fBackdropAlpha = m_pBackdrop->alpha;
    for (int s = 0; s < kSides; ++s)
        if (m_apOfferBoxIndicator[s]) {
            m_apOfferBoxIndicator[s]->initialize();
            m_apOfferBoxIndicator[s]->refresh(m_apOfferBox[s]);
        }
    // The scaling kind of animation matters beyond its looks: animationDidStop waits for the block
    // names scale_anim_bounce and scale_anim_out.
    m_animationType = kScreenAnimationScale;
    m_iDragItem = kNoItem;
    m_pDragTouch = nullptr;
    m_bDragReturning = false;
    m_fHoldTimer = 0;
    // The window now puts its hit tests to hitTestOnCustomHitTestView. postUnload takes the
    // delegate back, or the window would keep a pointer to this screen.
    if (m_pWindow) m_pWindow->setCustomHitViewDelegate(this);
    if (UIImage* cash = m_apDragImage[kTradeDragCash]; cash && cash->getGLImage())
        cash->getGLImage()->SetTextureUVOffset(1, 0);
}

void Trade::postUnload() {
    BaseViewController::postUnload();
    // A tip still waiting to come up would show over a screen that has gone.
    if (m_pTipPopup) m_pTipPopup->cancelShowTip();
    // This has to come before the outlets are cleared below: the rows are found through
    // m_apOfferBox, and their two references would otherwise stay unreleased.
    _clearScrollViews();
    releaseOwned();
    // Also done while the outlet is still set, since the window cannot be reached once it is null.
    if (m_pWindow) m_pWindow->setCustomHitViewDelegate(nullptr);
    m_iDragItem = kNoItem;
    m_pDragTouch = nullptr;
    m_bDragReturning = false;
    m_fHoldTimer = 0;
    // The views go with the root: nothing may reach them through the outlets any more.
    m_pTitleLabel = m_pCancelLabel = m_pRevertLabel = m_pAcceptLabel = nullptr;
    m_pBackdrop = m_pBoardView = m_pBoardInnerView = nullptr;
    m_pWindow = nullptr;
    m_pCancelButton = m_pRevertButton = m_pAcceptButton = nullptr;
    for (int s = 0; s < kSides; ++s) {
        m_apPlayerBoxView[s] = nullptr;
        m_apCashImage[s] = m_apArrowImage[s] = nullptr;
        m_apCashButton[s] = nullptr;
        m_apOfferBox[s] = nullptr;
        m_apOfferBoxIndicator[s] = nullptr;
        m_apTokenNameLabel[s] = nullptr;
        for (int k = 0; k < kCards; ++k) {
            m_apJailCardImage[s][k] = nullptr;
            m_apJailCardButton[s][k] = nullptr;
        }
    }
    m_pBoardImage = m_pJailCornerShade = nullptr;
    m_pGoCornerShade = nullptr;
    m_pDragView = nullptr;
    m_pTipPopup = nullptr;
    for (UIImageView*& decor : m_apDecorImage) decor = nullptr;
    for (int k = 0; k < kOwnable; ++k) {
        m_apPropertyButtonList[k] = nullptr;
        m_apOwnerMarkerList[k] = m_apWarningImageList[k] = nullptr;
        m_apDeedButtonList[k] = nullptr;
    }
    for (int q = 0; q < kSquares; ++q) {
        m_apPropertyButton[q] = nullptr;
        m_apOwnerMarker[q] = m_apWarningImage[q] = nullptr;
        m_apDeedButton[q] = nullptr;
    }
}

// Covers a screen that goes away with pictures or player boxes still held.
void Trade::dealloc() {
    releaseOwned();
    BaseViewController::dealloc();
}

void Trade::show() {
    // A screen already showing, or still moving, stays as it is: pausing for it here would hold the game with
    // nothing to let it go.
    if (isVisible() || isAnimating()) return;
    BaseViewController::show();
    // The tip waits three seconds, so _hideTip and postUnload have to cancel the wait as well as
    // deal with a tip already up.
    if (m_pTipPopup) m_pTipPopup->animateInDelay(3.0);
    // The backdrop starts clear and darkens when the bounce has ended, in animationDidStop.
    if (m_pBackdrop) m_pBackdrop->alpha = 0.0f;
    // This pause is undone by hide. Both sit behind their early returns, so one accepted show is
    // matched by one accepted hide.
    if (UIManager* manager = UIManager::getInstance()) manager->setGamePaused(true);
}

void Trade::hide() {
    // Likewise a hide the screen does not take (hidden, or still growing in) leaves the game held by it.
    if (!isVisible() || isAnimating()) return;
    BaseViewController::hide();
    if (m_pBackdrop) m_pBackdrop->alpha = 0.0f;
    if (UIManager* manager = UIManager::getInstance()) manager->setGamePaused(false);
}

void Trade::_hideTip() {
    if (!m_pTipPopup) return;
    // Cancelling deals with a tip that is still waiting for its delay, animating out with one that
    // is already showing.
    m_pTipPopup->cancelShowTip();
    m_pTipPopup->animateOut();
}

// --- set-up and display ---

void Trade::setTradeData(const TradeData& offer) {
    // The full set-up for a new trade: pictures in the players' colours, player boxes, owner
    // markers and the shading are made here, whereas refresh leaves them as they are. postLoad
    // must have run, for the square arrays, the marker pictures and the board's measures.
    CopyOffer(m_TradeData, offer);
    _refreshButtons();

    // The tick pictures depend on who the two players are. They are loaded ahead of
    // _refreshPlayerBoxes and the board loop because setCheckbox hands out whatever these slots
    // hold at that moment.
    releaseCheckboxImages();
    for (int s = 0; s < kSides; ++s) {
        const int player = TradePlayerOf(m_TradeData.m_aSides[s]);
        if (!TradeIsPlayer(player)) continue;
        m_apCheckboxImage[s][0] = DealScreen::RetainedBundleImage(kTradeTickedNames[player]);
        m_apCheckboxImage[s][1] = DealScreen::RetainedBundleImage(kTradeEmptyNames[player]);
    }

    releasePlayerBoxes();
    for (int s = 0; s < kSides; ++s) {
        const TradePlayer& side = m_TradeData.m_aSides[s];
        const int player = TradePlayerOf(side);
        if (!TradeIsPlayer(player)) {
            Qel::Log::Note("trade: side %d has no player (index %d), so no player box", s, player);
            continue;
        }
        PlayerBox* box = PlayerBox::_alloc_impl();
        // When the box cannot be built, its only reference is released here and the side goes
        // without one. Otherwise m_apPlayerBox keeps the reference until releasePlayerBoxes.
        if (!box->initWithIndex(uint32_t(player), uint32_t(side.m_iToken), false)) {
            box->release();
            continue;
        }
        m_apPlayerBox[s] = box;
        if (m_apPlayerBoxView[s] && box->view) m_apPlayerBoxView[s]->addSubview(box->view);
        box->hideHighlight(false);
        box->setMoney(side.m_iMoney);
        if (m_apTokenNameLabel[s]) {
            char16_t format[kTradeTokenUnits] = {}, name[kTradeTokenUnits] = {}, line[kTradeTokenUnits] = {};
            Utils::getString(kTokenNameTemplate, format, kTradeTokenUnits);
            if (UIResources* resources = UIResources::resources())
                Utils::getString(resources->getTokenNameFromId(uint32_t(side.m_iToken)), name, kTradeTokenUnits);
            // The token's name is set into a template from the string table. Without UIResources
            // the name stays empty, and the last unit is zeroed so that a line filling the buffer
            // still ends.
            pellix::PxUString::_snprintf(line, kTradeTokenUnits, format, name);
            line[kTradeTokenUnits - 1] = 0;
            m_apTokenNameLabel[s]->setText(convertToNSString_s(line));
        }
    }
    _refreshPlayerBoxes();

    // Counts neighbouring squares that belong to neither trader, so that one shade covers them
    // together. If square 5 alone on its side is a trader's, the loop shades 1 to 4 when it
    // reaches 5, and 6 to 9 when it reaches 9.
    int8_t run = 0;
    for (int q = 0; q < kSquares; ++q) {
        // Corners have no owner to show and separate the board's sides, so a run does not carry
        // over from one side to the next.
        if (q % 10 == 0) {
            run = 0;
            continue;
        }
        const TradeProperty& p = m_TradeData.m_aProperties[q];
        const int owner = p.m_cOwner;
        if (m_apWarningImage[q]) m_apWarningImage[q]->hidden = 1;
        if (isTrader(owner)) {
            if (run != 0) {
                _addShadowToBoard(int8_t(q - 1), run);
                run = 0;
            }
            if (m_apOwnerMarker[q]) m_apOwnerMarker[q]->hidden = 1;
            if (QuorvaneButton* box = m_apPropertyButton[q]) {
                box->hidden = 0;
                box->m_enabled = 1;
                setCheckbox(box, sideOfPlayer(owner), p.m_bOffered != 0);
            }
            if (m_apWarningImage[q] && p.m_bLocked) m_apWarningImage[q]->hidden = 0;
        } else {
            ++run;
            // A third player's square shows that player's marker in place of a check box. An
            // unowned square shows neither.
            if (UIImageView* marker = m_apOwnerMarker[q]) {
                marker->hidden = TradeIsPlayer(owner) ? 0 : 1;
                if (TradeIsPlayer(owner)) marker->image = m_apMarkerImage[owner];
            }
            if (QuorvaneButton* box = m_apPropertyButton[q]) {
                box->hidden = 1;
                box->m_enabled = 0;
            }
        }
        // Squares 9, 19, 29 and 39 are the last before a corner, so an open run is drawn here;
        // after the corner its count would be gone.
        if ((q + 1) % 10 == 0 && run != 0) {
            _addShadowToBoard(int8_t(q), run);
            run = 0;
        }
    }

    if (m_pBoardImage) m_pBoardImage->image = DealScreen::BoardPicture("boardTrade.png");
    _refreshScrollViews();
}

// For a changed offer between the same two players. Player boxes, tick colours, owner markers,
// lock warnings and shading are not touched, so a change of players or owners needs setTradeData.
void Trade::refresh(const TradeData& offer) {
    CopyOffer(m_TradeData, offer);
    _refreshPlayerBoxes();
    _refreshBoard();
    _refreshButtons();
    _refreshScrollViews();
}

// Shades count squares ending with square last, which must lie on one side of the board. Numbers
// run leftwards along the first side, up the second, rightwards along the third and down the
// fourth. With X 600 and W 58, last 4 and count 2 start at 600 - 4 * 58 = 368 and are 116 wide,
// which covers squares 4 and 3.
void Trade::_addShadowToBoard(int8_t last, int8_t count) {
    if (!m_pBoardView || count <= 0) return;
    const int16_t X = m_iBoardX, Y = m_iBoardY, W = m_iSquareSize, D = m_iSquareDepth;
    const int16_t n = count;
    UIImageView* shade = nullptr;
    CGRect frame;
    if (last < 10) {
        const int16_t l = last;
        shade = UIImageView::_alloc_impl();
        frame = CGRectMake(float(int16_t(X - l * W)), float(Y), float(int16_t(W * n)), float(D));
    } else if (last < 20) {
        const int16_t l = int16_t(last - 10);
        shade = RotatedImage90C::_alloc_impl();
        frame = CGRectMake(float(int16_t(X - 9 * W - D)), float(int16_t(Y - l * W)), float(D), float(int16_t(W * n)));
    } else if (last < 30) {
        // On this side and the next the numbers grow with the coordinate, so the frame begins at
        // the run's first square and not its last. For last 23 and count 2 that is X + (3 - 2 - 9)
        // * W, or X - 8 * W, where square 22 starts.
        const int16_t l = int16_t(last - 20);
        shade = RotatedImage180::_alloc_impl();
        frame = CGRectMake(float(int16_t(X + (l - n - 9) * W)), float(int16_t(Y - 9 * W - D)), float(int16_t(W * n)),
                           float(D));
    } else {
        const int16_t l = int16_t(last - 30);
        shade = RotatedImage270C::_alloc_impl();
        frame = CGRectMake(float(X), float(int16_t(Y + (l - n - 9) * W)), float(D), float(int16_t(W * n)));
    }
    shade->initWithImage(m_pShadeImage);
    shade->frame = frame;
    // The reference from the allocation goes over to the board view, which is why there is no
    // release here.
    m_pBoardView->addSubviewNoRetain(shade);
}

void Trade::_refreshButtons() {
    switch (m_TradeData.m_iMode) {
        // A fresh offer is empty, so it can be cancelled but not sent. The first change enables
        // the other two buttons through _tradeWasModified.
        case 0:
            TradeEnable(m_pCancelButton, true);
            TradeEnable(m_pAcceptButton, false);
            TradeEnable(m_pRevertButton, false);
            TradeSetText(m_pCancelLabel, getString(kCancelText));
            TradeSetText(m_pAcceptLabel, getString(kOfferText));
            break;
        // The offer is being looked at by someone else. Drags are refused in this mode too, and
        // the labels stay as they were.
        case 1:
            TradeEnable(m_pCancelButton, false);
            TradeEnable(m_pAcceptButton, false);
            TradeEnable(m_pRevertButton, false);
            break;
        // An offer to answer can be accepted or rejected as it stands. Disabling revert also marks
        // it as unchanged for action.
        case 2:
            TradeEnable(m_pCancelButton, true);
            TradeEnable(m_pAcceptButton, true);
            TradeEnable(m_pRevertButton, false);
            TradeSetText(m_pCancelLabel, getString(kRejectText));
            TradeSetText(m_pAcceptLabel, getString(kAcceptText));
            break;
        default:
            break;
    }
}

// A card's box is usable when its side holds the card and the mode is not 1; the card's picture
// fades along with it. The cash box depends on the mode alone, so a side without money can still
// open the keypad.
void Trade::_refreshPlayerBoxes() {
    const bool locked = m_TradeData.m_iMode == 1;
    for (int s = 0; s < kSides; ++s) {
        const TradePlayer& p = m_TradeData.m_aSides[s];
        for (int k = 0; k < kCards; ++k) {
            QuorvaneButton* box = m_apJailCardButton[s][k];
            setCheckbox(box, s, p.m_abJailCardOffered[k] != 0);
            const bool usable = p.m_abJailCard[k] != 0 && !locked;
            TradeEnable(box, usable);
            if (m_apJailCardImage[s][k]) m_apJailCardImage[s][k]->alpha = usable ? 1.0f : kTradeDisabledAlpha;
        }
        setCheckbox(m_apCashButton[s], s, p.m_iOffer != 0);
        TradeEnable(m_apCashButton[s], !locked);
    }
}

// Squares without an owner are passed over: their boxes were hidden by setTradeData and have no
// tick colour.
void Trade::_refreshBoard() {
    const bool locked = m_TradeData.m_iMode == 1;
    for (int q = 0; q < kSquares; ++q) {
        const int owner = m_TradeData.m_aProperties[q].m_cOwner;
        QuorvaneButton* box = m_apPropertyButton[q];
        if (!box || !TradeIsPlayer(owner)) continue;
        setCheckbox(box, sideOfPlayer(owner), m_TradeData.m_aProperties[q].m_bOffered != 0);
        TradeEnable(box, !locked);
    }
}

// Has to follow every edit of m_TradeData made on this screen. Revert is enabled by the edit
// itself, not by a comparison: ticking a square and unticking it again leaves the offer counted as
// changed. Accept needs at least one thing offered by either side, so emptying the offer disables
// it.
void Trade::_tradeWasModified() {
    TradeEnable(m_pRevertButton, true);
    bool any = m_TradeData.m_aSides[0].m_iOffer != 0 || m_TradeData.m_aSides[1].m_iOffer != 0;
    for (const TradePlayer& p : m_TradeData.m_aSides)
        for (uint8_t offered : p.m_abJailCardOffered) any = any || offered != 0;
    for (const TradeProperty& p : m_TradeData.m_aProperties) any = any || p.m_bOffered != 0;
    TradeEnable(m_pAcceptButton, any);
    // Outside mode 0 the player is altering somebody else's offer, so accepting becomes a
    // counter-offer and the controller is told of the change.
    if (m_TradeData.m_iMode != 0) {
        TradeSetText(m_pAcceptLabel, getString(kCounterOfferText));
        if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventTradeModified, intptr_t(0));
    }
    _refreshScrollViews();
}

// --- the offer lists ---

void Trade::_clearScrollViews() {
    for (QuorvaneScrollView* box : m_apOfferBox) {
        if (!box) continue;
        // Goes from the last child to the first, because removing one shifts those behind it down
        // by a place and an upward loop would skip rows.
        for (int32_t i = box->subviewCount() - 1; i >= 0; --i) {
            auto* label = Kestrin::dobj_cast<TradeLabel>(box->subviewAt(i));
            if (!label) continue;
            // The controller is fetched while the label is still alive, as the label is the way to
            // it.
            TradeLabelView* controller = label->getController();
            // The list held one reference and the row's controller the other: both go, and the row with them.
            label->removeFromSuperview();
            label->release();
            if (controller) controller->release();
        }
        box->contentSize = CGSizeMake(box->frame->size.width, 0);
    }
}

// Builds both lists anew from m_TradeData, cash first, then cards, then squares in board order.
// Clearing first is needed because _addLabelToScrollView places a row by the number of children
// already there.
void Trade::_refreshScrollViews() {
    _clearScrollViews();
    for (int s = 0; s < kSides; ++s)
        if (m_TradeData.m_aSides[s].m_iOffer != 0)
            _addMoneyToScrollView(m_apOfferBox[s], uint32_t(m_TradeData.m_aSides[s].m_iOffer), s);
    // One row per card, on one side: side 0 is asked first, and side 1 when side 0 does not offer
    // that card.
    for (int k = 0; k < kCards; ++k) {
        const int32_t item = k == 0 ? kCard0 : kCard1;
        if (m_TradeData.m_aSides[0].m_abJailCardOffered[k])
            _addGOOJFToScrollView(m_apOfferBox[0], item);
        else if (m_TradeData.m_aSides[1].m_abJailCardOffered[k])
            _addGOOJFToScrollView(m_apOfferBox[1], item);
    }
    for (int q = 0; q < kSquares; ++q) {
        const TradeProperty& p = m_TradeData.m_aProperties[q];
        if (!TradeIsPlayer(p.m_cOwner) || !p.m_bOffered) continue;
        _addPropertyToScrollView(m_apOfferBox[sideOfPlayer(p.m_cOwner)], uint16_t(q));
    }
    for (int s = 0; s < kSides; ++s) {
        ScrollIndicator* indicator = m_apOfferBoxIndicator[s];
        if (!indicator) continue;
        // The indicator's inner view is brought to the indicator's own size, since
        // willAnimateRotationToInterfaceOrientation changes the outer frame and leaves the inner
        // one behind.
        if (ScrollIndicatorController* controller = indicator->Controller(); controller && controller->m_view) {
            CGRect inner = controller->m_view->frame;
            inner.size = indicator->frame->size;
            controller->m_view->frame = inner;
        }
        indicator->refresh(m_apOfferBox[s]);
    }
}

// The row carries a different item number for each side, from which a later drag knows whose cash
// it is. On success the controller is not released here: that reference is given back by
// _clearScrollViews. The card and square rows below follow the same rule.
void Trade::_addMoneyToScrollView(QuorvaneScrollView* box, uint32_t amount, int side) {
    if (!box) return;
    TradeLabelView* item = TradeLabelView::_alloc_impl();
    if (!item->initWithText(TradeMoneyString(int32_t(amount)), UIColor::colorWithWhite(1, 1),
                            side == 0 ? kCashSide0 : kCashSide1)) {
        item->release();
        return;
    }
    _addLabelToScrollView(box, item->view);
}

void Trade::_addGOOJFToScrollView(QuorvaneScrollView* box, int32_t id) {
    if (!box) return;
    TradeLabelView* item = TradeLabelView::_alloc_impl();
    if (!item->initWithText(getString(kCardText), UIColor::colorWithWhite(1, 1), id)) {
        item->release();
        return;
    }
    _addLabelToScrollView(box, item->view);
}

// The square number itself serves as the row's item number, so pointInOfferItem returns something
// that indexes the board arrays directly.
void Trade::_addPropertyToScrollView(QuorvaneScrollView* box, uint16_t square) {
    if (!box || square >= kSquares) return;
    const TradeProperty& p = m_TradeData.m_aProperties[square];
    TradeLabelView* item = TradeLabelView::_alloc_impl();
    if (!item->initWithText(getString(p.m_uiCardName), TradeGroupColour(p.m_cGroup), int32_t(square))) {
        item->release();
        return;
    }
    _addLabelToScrollView(box, item->view);
}

void Trade::_addLabelToScrollView(QuorvaneScrollView* box, UIView* item) {
    if (!box || !item) return;
    const int w = int(item->frame->size.width), h = int(item->frame->size.height);
    const float boxWidth = box->frame->size.width;
    // A row without width would divide by zero: it gets a column of its own.
    int columns = w > 0 ? int(boxWidth / float(w)) : 1;
    if (columns < 1) columns = 1;
    // Rows fill the list from left to right and then downwards, counting the children before this
    // one is added. In a list 336 wide, rows of 160 by 36 make two columns; the fourth row has n =
    // 3 and lands at (160, 36), and the content becomes 72 high. The sum uses this row's own size,
    // so it expects rows of equal size.
    const int n = box->subviewCount();
    item->frame = CGRectMake(float((n % columns) * w), float((n / columns) * h), float(w), float(h));
    box->addSubview(item);
    box->contentSize = CGSizeMake(boxWidth, float((n / columns) * h + h));
}

// --- actions ---

Kestrin::dObject* Trade::action(Kestrin::dArray* arguments) {
    // The sender is the first element of the array, whether a control sent it or touchesEnded made
    // it for a finished drag. Presses during the screen's animation are dropped.
    if (m_animating || !arguments || arguments->count() == 0) return nullptr;
    Kestrin::dObject* sender = arguments->objectAtIndex(0);
    // The sender is compared with outlets that may be null. A null sender would match the first of
    // these.
    if (!sender) return nullptr;
    _hideTip();
    if (sender == m_pAcceptButton || sender == m_pCancelButton || sender == m_pRevertButton) {
        const TradeButtons::Button button = sender == m_pAcceptButton   ? TradeButtons::Accept
                                            : sender == m_pCancelButton ? TradeButtons::Cancel
                                                                        : TradeButtons::Revert;
        // The offer counts as changed while it can be reverted.
        const bool changed = m_pRevertButton && m_pRevertButton->m_enabled;
        // What a button means depends on the mode and on whether the offer was changed, so the
        // same accept button can lead to different presses. TradeButtons makes that choice, and
        // its word is built from the address of the live offer, not a copy.
        const TradeButtons::Press press = TradeButtons::pressOf(button, m_TradeData.m_iMode, changed);
        postPress(TradeButtons::kPresses[press], TradeButtons::wordOf(press, &m_TradeData));
        return nullptr;
    }
    for (int s = 0; s < kSides; ++s) {
        if (sender != m_apCashButton[s]) continue;
        // The amount comes back later through cashEntered, which is not told a side, so the side
        // is remembered here. Ticking the box also waits until then.
        m_iCashSide = int8_t(s);
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kTradeKeypad, intptr_t(0));
        if (m_gameController)
            m_gameController->enqueueEvent(
                s == 0 ? ControllerEvents::kEventTradeTutorialFirst : ControllerEvents::kEventTradeTutorialSecond,
                intptr_t(0));
        return nullptr;
    }
    for (int s = 0; s < kSides; ++s)
        for (int k = 0; k < kCards; ++k) {
            if (sender != m_apJailCardButton[s][k]) continue;
            // A press toggles, for a card as for a square below. The drags build on this: a press
            // for something not yet offered puts it in, and one for something offered takes it
            // out.
            uint8_t& offered = m_TradeData.m_aSides[s].m_abJailCardOffered[k];
            offered = offered ? 0 : 1;
            setCheckbox(m_apJailCardButton[s][k], s, offered != 0);
            _tradeWasModified();
            return nullptr;
        }
    for (int q = 0; q < kSquares; ++q) {
        if (sender != m_apPropertyButton[q]) continue;
        TradeProperty& p = m_TradeData.m_aProperties[q];
        p.m_bOffered = p.m_bOffered ? 0 : 1;
        setCheckbox(m_apPropertyButton[q], p.m_cOwner == TradePlayerOf(m_TradeData.m_aSides[0]) ? 0 : 1,
                    p.m_bOffered != 0);
        _tradeWasModified();
        return nullptr;
    }
    for (int q = 0; q < kSquares; ++q) {
        if (sender != m_apDeedButton[q]) continue;
        // The deed button changes nothing in the offer; it asks the controller for the deed, with
        // the square number as the event's word.
        if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventTradeDeedRequest, intptr_t(q));
        return nullptr;
    }
    return nullptr;
}

void Trade::cashEntered(int32_t amount) {
    // An amount is taken for the side whose cash box was pressed, and that side is used up at the
    // end. Another amount without a new press finds -1 and is ignored.
    const int s = m_iCashSide;
    if (s != 0 && s != 1) {
        m_iCashSide = -1;
        return;
    }
    TradePlayer& p = m_TradeData.m_aSides[s];
    TradePlayer& o = m_TradeData.m_aSides[1 - s];
    UIManager* manager = UIManager::getInstance();
    // The money step is the screen's own (0 unless set), so this refusal only speaks for a step that was set.
    if (uint32_t(amount) < uint32_t(m_TradeData.m_iDenomination) && manager) {
        char16_t format[kTradeDialogUnits] = {}, money[kTradeMoneyUnits] = {}, title[kTradeDialogUnits] = {},
                 text[kTradeDialogUnits] = {};
        pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
        Utils::convertCashToString(resources ? resources->getStrings() : nullptr, m_TradeData.m_iDenomination, money,
                                   kTradeMoneyUnits, DealScreen::UsesShortMoney(), true);
        Utils::getString(kTooLittleTitle, format, kTradeDialogUnits);
        pellix::PxUString::_snprintf(title, kTradeDialogUnits, format, money);
        Utils::getString(kTooLittleTemplate, format, kTradeDialogUnits);
        pellix::PxUString::_snprintf(text, kTradeDialogUnits, format, money);
        title[kTradeDialogUnits - 1] = text[kTradeDialogUnits - 1] = 0;
        DialogInit request;
        request.m_iKind = DialogInit::KindMessage;
        request.m_pTitle = title;
        request.m_pMessage = text;
        manager->queueDialog(request, 0);
    }
    // A side cannot offer more than it has: with 500 in hand, 500 is taken and 501 refused, and
    // the former offer stays. Zero passes even for a side whose money is below zero, so cash can
    // still be taken out of the offer.
    if (amount > p.m_iMoney && amount != 0) {
        if (manager) {
            char16_t title[kTradeDialogUnits] = {}, format[kTradeDialogUnits] = {}, money[kTradeMoneyUnits] = {};
            char16_t text[kTradeDialogUnits] = {};
            pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
            Utils::convertCashToString(resources ? resources->getStrings() : nullptr, p.m_iMoney, money,
                                       kTradeMoneyUnits, DealScreen::UsesShortMoney(), true);
            Utils::getString(kTooMuchTitle, title, kTradeDialogUnits);
            Utils::getString(kTooMuchTemplate, format, kTradeDialogUnits);
            const char16_t empty[1] = {0};
            pellix::PxUString::_snprintf(text, kTradeDialogUnits, format, p.m_pName ? p.m_pName : empty, money);
            text[kTradeDialogUnits - 1] = 0;
            DialogInit request;
            request.m_iKind = DialogInit::KindMessage;
            request.m_pTitle = title;
            request.m_pMessage = text;
            manager->queueDialog(request, 0);
        }
    } else if (amount != p.m_iOffer || o.m_iOffer != 0) {
        // Cash goes one way, so setting one side's amount clears the other's. If side 0 offers 200
        // and side 1 enters 50, the offer holds 50 from side 1 alone. Entering 0 for side 1 would
        // clear the 200 as well, which is why the condition also looks at the other side's offer.
        p.m_iOffer = amount;
        setCheckbox(m_apCashButton[s], s, amount != 0);
        o.m_iOffer = 0;
        setCheckbox(m_apCashButton[1 - s], 1 - s, false);
        _tradeWasModified();
    }
    m_iCashSide = -1;
}

Kestrin::dObject* Trade::animationDidStop(Kestrin::dArray* arguments) {
    const std::string name(DealScreen::BlockName(arguments));
    // The backdrop's fade and a dragged item's fly-back are not the screen's showing or hiding: passed on, their
    // end would count a screen still scaling out as at rest, and a second hide asked meanwhile would start another
    // whose end unloads the next trade's screen.
    if (name != "trade_anim_canel" && name != kBackdropFade) BaseViewController::animationDidStop(arguments);
    if (name == "scale_anim_bounce") {
        // The fade reports back to this same method under its own name, which matches no branch
        // here, so nothing further happens when it ends.
        UIView::beginAnimations(Kestrin::dString::stringWithCString(kBackdropFade), nullptr);
        UIView::setAnimationDuration(0.5);
        UIView::setAnimationDelegate(this);
        UIView::setAnimationDidStopSelector("animationDidStop");
        if (m_pBackdrop) m_pBackdrop->alpha = m_fBackdropAlpha;
        UIView::commitAnimations();
        if (m_gameController) m_gameController->enqueueEvent(ControllerEvents::kEventTradeTutorialStart, intptr_t(0));
    } else if (name == "scale_anim_out") {
        // The screen manager learns of the closing when the scaling out has ended, not when hide
        // is called.
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kTradeClosed, intptr_t(0));
    } else if (name == "trade_anim_canel") {
        // The drag's state is held until the item has flown back, which keeps a new drag from
        // starting during the flight. The block name compared above must be spelled exactly as
        // endDrag gives it.
        m_bDragReturning = false;
        m_iDragItem = kNoItem;
        if (m_pDragView) m_pDragView->hidden = 1;
        m_pDragTouch = nullptr;
        m_fHoldTimer = 0;
    }
    return nullptr;
}

void Trade::hardwareKeyPressed(int key) {
    // A closing trade has been answered already: a late cancel would ask its question again.
    if (m_hiding) return;
    if (key != 16 && key != 8) return;
    // The back keys close nothing by themselves: they ask the screen manager for the cancel
    // question in mode 0 and the reject question in the other modes.
    if (m_uiManager)
        m_uiManager->enqueueEvent(
            m_TradeData.m_iMode == 0 ? ScreenEvents::kTradeCancelQuestion : ScreenEvents::kTradeRejectQuestion,
            intptr_t(0));
}

// --- touches ---

void Trade::adjustTouchForTableTop(UITouch* touch) {
    // Turns a touch from the table's coordinates into those of the drag view's parent, and writes
    // the result into the touch itself. Tests against screen rectangles therefore have to come
    // before this call, and calling it twice for one location would turn it twice.
    if (!touch || !DealScreen::IsTabletopMode()) return;
    UIManager* manager = UIManager::getInstance();
    UIView* parent = m_pDragView ? m_pDragView->superview() : nullptr;
    if (!manager || !parent) return;
    const float W = float(pellix::PxDeviceInfo::getScreenWidth());
    const float H = float(pellix::PxDeviceInfo::getScreenHeight());
    const CGRect F = parent->frame;
    const float x = float(touch->m_location.x), y = float(touch->m_location.y);
    float nx = x, ny = y;
    switch (manager->getPermittedInterfaceOrientations()) {
        // A quarter turn. When the parent is centred in the turned screen, its origin cancels the
        // first term, which leaves x = y and y = W - x. Case 4 is the opposite quarter, x = H - y
        // and y = x.
        case 1:
            nx = (H - F.size.width) * -0.5f + y + F.origin.x;
            ny = (W - F.size.height) * -0.5f + (W - x) + F.origin.y;
            break;
        case 4:
            nx = (H - F.size.width) * -0.5f + (H - y) + F.origin.x;
            ny = (W - F.size.height) * -0.5f + x + F.origin.y;
            break;
        // A half turn: on a screen of 1024 by 768 the touch (100, 200) becomes (924, 568).
        case 8:
            nx = W - x;
            ny = H - y;
            break;
        default:
            return;
    }
    touch->m_location.x = int32_t(nx);
    touch->m_location.y = int32_t(ny);
}

int32_t Trade::testTouchAgainstProperties(UITouch* touch) {
    return touch ? draggableSquareAt(TradeTouchPoint(touch)) : -1;
}

// The answer is the side the list belongs to, 0 or 1, so callers compare it directly with
// m_iDragSide.
int32_t Trade::testTouchAgainstScrollBoxes(UITouch* touch) {
    if (!touch) return -1;
    const CGPoint p = TradeTouchPoint(touch);
    if (pointInView(m_apOfferBox[0], p)) return 0;
    if (pointInView(m_apOfferBox[1], p)) return 1;
    return -1;
}

// Returns -1 for no row, and beginDrag compares the result with kNoItem, so the two values must
// stay equal.
int32_t Trade::testTouchAgainstScrollBoxItems(QuorvaneScrollView* box, UITouch* touch) {
    int32_t item = -1;
    if (touch && pointInOfferItem(box, TradeTouchPoint(touch), &item)) return item;
    return -1;
}

// Squares marked -1 in the table, such as the corners, have no drag picture and give null.
UIImage* Trade::getDragImageForItem(int32_t item) const {
    if (item >= 0 && item < kSquares)
        return kTradeSquareDragImage[item] < 0 ? nullptr : m_apDragImage[kTradeSquareDragImage[item]];
    if (item == kCashSide0 || item == kCashSide1) return m_apDragImage[kTradeDragCash];
    if (item == kCard0 || item == kCard1) return m_apDragImage[kTradeDragJail];
    return nullptr;
}

// While a square is being dragged, its name is given for whatever square is asked about. Cash has
// no name and gives 0, which touchesBegan turns into a null text.
uint32_t Trade::getStringIDForItem(int32_t item) const {
    if (item >= 0 && item < kSquares) {
        const int32_t q = m_iDragItem >= 0 && m_iDragItem < kSquares ? m_iDragItem : item;
        return m_TradeData.m_aProperties[q].m_uiCardName;
    }
    if (item == kCard0 || item == kCard1) return kCardText;
    return 0;
}

// The return point is the middle of the item's place outside the lists, even when the drag began
// in a list. For a card the side picks the picture, so m_iDragSide has to be set before the call.
// Without a source or window the former point stays.
void Trade::setDragReturnToPositionFromItem(int32_t item) {
    UIView* source = nullptr;
    if (item >= 1 && item < kSquares)
        source = m_apDeedButton[item];
    else if (item == kCashSide0)
        source = m_apCashImage[0];
    else if (item == kCashSide1)
        source = m_apCashImage[1];
    else if ((item == kCard0 || item == kCard1) && (m_iDragSide == 0 || m_iDragSide == 1))
        source = m_apJailCardImage[m_iDragSide][item == kCard0 ? 0 : 1];
    if (!source || !m_pWindow) return;
    const CGRect f = source->frame;
    m_DragReturnPoint = source->convertPoint(CGPointMake(f.size.width / 2, f.size.height / 2), m_pWindow, 0);
}

void Trade::setDraggingDestinationFeedback(UITouch* touch) {
    QuorvaneScrollView* box = m_apOfferBox[m_iDragSide != 0 ? 1 : 0];
    if (!box || !touch) return;
    if (pointInView(box, TradeTouchPoint(touch)))
        box->setBackgroundColor(
            UIColor::colorWithRed(kTradeFeedback[0], kTradeFeedback[1], kTradeFeedback[2], kTradeFeedback[3]));
    else
        box->setBackgroundColor(UIColor::colorWithWhite(1, 1));
}

// Looks for something to drag under the touch, in the order squares, cash, cards, offer rows, and
// takes the first it finds. It fills the drag's state but does not move the drag view, which
// touchesBegan does afterwards. The touch must still have its screen location.
bool Trade::beginDrag(UITouch* touch) {
    const CGPoint p = TradeTouchPoint(touch);
    int32_t item = kNoItem;
    int side = 0;
    bool fromBoard = true;
    float hold = 0;
    const TradePlayer* sides = m_TradeData.m_aSides;
    if (const int32_t square = testTouchAgainstProperties(touch); square >= 0) {
        item = square;
        // A square is held back for a moment because a short tap on it asks for its deed. Cash,
        // cards and rows have no such second meaning and appear at once.
        hold = kHoldSeconds;
        side = sideOfPlayer(m_TradeData.m_aProperties[square].m_cOwner);
    } else if (pointInView(m_apCashImage[0], p)) {
        item = kCashSide0;
        side = 0;
    } else if (pointInView(m_apCashImage[1], p)) {
        item = kCashSide1;
        side = 1;
    } else {
        for (int k = 0; k < kCards && item == kNoItem; ++k) {
            int holder = -1;
            // A card can be taken by the side that holds it and has not offered it yet; once
            // offered, it is dragged from its row in the list.
            if (sides[0].m_abJailCard[k] && !sides[0].m_abJailCardOffered[k])
                holder = 0;
            else if (sides[1].m_abJailCard[k] && !sides[1].m_abJailCardOffered[k])
                holder = 1;
            if (holder >= 0 && pointInView(m_apJailCardImage[holder][k], p)) {
                item = k == 0 ? kCard0 : kCard1;
                side = holder;
            }
        }
        for (int s = 0; s < kSides && item == kNoItem; ++s) {
            if (const int32_t found = testTouchAgainstScrollBoxItems(m_apOfferBox[s], touch); found != kNoItem) {
                item = found;
                side = s;
                // Remembers that the item is in the offer already, which reverses what a drop
                // means in touchesEnded.
                fromBoard = false;
            }
        }
    }
    if (item == kNoItem) return false;
    m_iDragItem = item;
    m_iDragSide = side;
    m_bDragFromBoard = fromBoard;
    m_fHoldTimer = hold;
    if (m_pDragView) m_pDragView->hidden = hold != 0 ? 1 : 0;
    setDragReturnToPositionFromItem(item);
    return true;
}

bool Trade::touchesBegan(NSSet* touches, UIEvent* event) {
    if (tutorialUp()) return false;
    if (m_TradeData.m_iMode != 1 && touches) {
        NSSet::Iterator it(*touches);
        while (it.next()) {
            auto* touch = Kestrin::dobj_cast<UITouch>(it.object());
            // One drag at a time: further fingers are ignored while an item is held or still
            // flying back.
            if (!touch || m_iDragItem != kNoItem || m_bDragReturning) continue;
            if (!beginDrag(touch)) continue;
            adjustTouchForTableTop(touch);
            UIView* parent = m_pDragView ? m_pDragView->superview() : nullptr;
            // Measured in the coordinates of the drag view's parent, after the touch has been
            // turned for the table, so that touchesMoved compares like with like.
            m_DragStartPoint = touch->locationInView(parent);
            if (m_pDragView) {
                const uint32_t id = getStringIDForItem(m_iDragItem);
                m_pDragView->setText(id ? getString(id) : nullptr, getDragImageForItem(m_iDragItem));
                // The picture sits kDragLift above the finger, so the finger does not cover it.
                m_pDragView->center = CGPointMake(m_DragStartPoint.x, m_DragStartPoint.y - kDragLift);
            }
            m_pDragTouch = touch;
        }
    }
    BaseViewController::touchesBegan(touches, event);
    if (!m_visible || m_animating) return false;
    _hideTip();
    return true;
}

bool Trade::touchesMoved(NSSet* touches, UIEvent* event) {
    if (tutorialUp()) return false;
    if (m_TradeData.m_iMode == 1) return BaseViewController::touchesMoved(touches, event);
    auto* touch = touches ? Kestrin::dobj_cast<UITouch>(touches->anyObject()) : nullptr;
    if (touch && m_iDragItem != kNoItem && !m_bDragReturning) {
        // Asked before the touch is turned for the table, as the lists are compared in screen
        // coordinates. The colour shows for the list of the item's own side; over the partner's
        // list both stay white.
        const int32_t d = testTouchAgainstScrollBoxes(touch);
        if (d >= 0 && d == m_iDragSide && m_apOfferBox[d])
            m_apOfferBox[d]->setBackgroundColor(
                UIColor::colorWithRed(kTradeFeedback[0], kTradeFeedback[1], kTradeFeedback[2], kTradeFeedback[3]));
        else
            whiteBoxes();
        adjustTouchForTableTop(touch);
        const CGPoint p = touch->locationInView(m_pDragView ? m_pDragView->superview() : nullptr);
        if (m_fHoldTimer != 0) {
            const float dx = p.x - m_DragStartPoint.x, dy = p.y - m_DragStartPoint.y;
            // Moving more than 8 units ends the waiting and makes the tap a drag: 6 across and 6
            // down give 72 and start it, 5 and 6 give 61 and do not.
            if (dx * dx + dy * dy > 64) {
                m_fHoldTimer = 0;
                if (m_pDragView) m_pDragView->hidden = 0;
            }
        }
        if (m_pDragView) m_pDragView->center = CGPointMake(p.x, p.y - kDragLift);
    }
    BaseViewController::touchesMoved(touches, event);
    return true;
}

// With flyBack the item number is kept and the rest is finished by animationDidStop when the
// flight ends. Without a drag view no animation would report an end, so the state is then cleared
// at once.
void Trade::endDrag(bool flyBack) {
    if (flyBack && m_pDragView) {
        UIView::beginAnimations(Kestrin::dString::stringWithCString("trade_anim_canel"), nullptr);
        UIView::setAnimationDuration(kFlyBackSeconds);
        UIView::setAnimationDelegate(this);
        UIView::setAnimationDidStopSelector("animationDidStop");
        m_pDragView->center = m_DragReturnPoint;
        UIView::commitAnimations();
        m_bDragReturning = true;
    } else {
        m_iDragItem = kNoItem;
        if (m_pDragView) m_pDragView->hidden = 1;
    }
    m_pDragTouch = nullptr;
    m_fHoldTimer = 0;
    whiteBoxes();
}

bool Trade::touchesEnded(NSSet* touches, UIEvent* event) {
    if (tutorialUp()) return false;
    auto* touch = touches ? Kestrin::dobj_cast<UITouch>(touches->anyObject()) : nullptr;
    if (touch && m_TradeData.m_iMode != 1 && m_iDragItem != kNoItem && !m_bDragReturning) {
        const int32_t item = m_iDragItem;
        const int side = m_iDragSide;
        if (m_fHoldTimer != 0) {
            // Released before it began to move: a tap, which asks for the square's deed.
            if (item > 0 && item < kSquares && m_apDeedButton[item]) {
                // The tap is passed on as a press of the deed button, since a drag that has not
                // started leaves the offer alone.
                Kestrin::dArray* sender = NSArray::arrayWithObject(m_apDeedButton[item]);
                action(sender);
            }
            m_iDragItem = kNoItem;
            if (m_pDragView) m_pDragView->hidden = 1;
            m_pDragTouch = nullptr;
            m_fHoldTimer = 0;
        } else {
            // The location has not been turned for the table here, so it can be compared with the
            // lists as it is.
            const bool ownBox = testTouchAgainstScrollBoxes(touch) == side;
            UIControl* box = nullptr;
            bool cashOut = false;
            if (item >= 0 && item < kSquares)
                box = m_apPropertyButton[item];
            else if (item == kCashSide0 || item == kCashSide1)
                box = m_apCashButton[side];
            else if (item == kCard0 || item == kCard1)
                box = m_apJailCardButton[side][item == kCard0 ? 0 : 1];
            // From the board, a drop on the own list presses the box and any other drop flies back
            // unchanged. From a list, a drop on the same list leaves things as they are, and a
            // drop elsewhere takes the item out and flies it back to its place.
            bool press = false, flyBack = false;
            if (m_bDragFromBoard) {
                press = ownBox;
                flyBack = !ownBox;
            } else if (!ownBox) {
                flyBack = true;
                if (item == kCashSide0 || item == kCashSide1)
                    cashOut = true;
                else
                    press = true;
            }
            if (press && box) action(NSArray::arrayWithObject(box));
            // Cash taken out of a list does not go through its box, as that press would open the
            // keypad. An amount of 0 is entered instead, and the side is set first because
            // cashEntered ignores an amount without one.
            if (cashOut) {
                m_iCashSide = int8_t(side);
                cashEntered(0);
            }
            endDrag(flyBack);
        }
    }
    BaseViewController::touchesEnded(touches, event);
    if (!m_visible || m_animating) return false;
    _hideTip();
    return true;
}

// Drops the item where it is, without flight or change to the offer. It also ends a flight under
// way; when that animation reports its end, animationDidStop clears the same state again.
void Trade::cancelDrag() {
    m_iDragItem = kNoItem;
    if (m_pDragView) m_pDragView->hidden = 1;
    m_pDragTouch = nullptr;
    m_fHoldTimer = 0;
    m_bDragReturning = false;
    whiteBoxes();
}

void Trade::touchesCancelled(NSSet* touches, UIEvent* event) {
    if (m_TradeData.m_iMode != 1 && m_iDragItem != kNoItem && touches && touches->anyObject()) cancelDrag();
    BaseViewController::touchesCancelled(touches, event);
}

// Zero means that no wait is running, so the timer is set to exactly 0 when it runs out. From then
// on the item shows under a resting finger, and letting go counts as a drop, not a tap.
void Trade::update(float dt) {
    if (m_fHoldTimer == 0) return;
    m_fHoldTimer -= dt;
    if (m_fHoldTimer <= 0) {
        if (m_pDragView) m_pDragView->hidden = 0;
        m_fHoldTimer = 0;
    }
}

bool Trade::hitTestOnCustomHitTestView(UIView* view, CGPoint point) {
    // Says yes where beginDrag would find something to take, and no in the locked mode or during a
    // drag. The tests below have to follow the same rules as beginDrag when either changes.
    if (m_TradeData.m_iMode == 1 || view != m_pWindow || !m_pWindow || m_iDragItem != kNoItem) return false;
    // The window asks in its own coordinates; the rectangles compared are the screen's.
    const CGRect window = getAbsoluteScreenPositionOf(m_pWindow);
    // With the window drawn at (100, 50), the point (20, 30) is compared as (120, 80).
    const CGPoint p = CGPointMake(point.x + window.origin.x, point.y + window.origin.y);
    return hitTestAgainstProperties(p) || hitTestAgainstMoney(p) || hitTestAgainstGOOJF(p) ||
           hitTestAgainstScrollBoxes(p);
}

bool Trade::hitTestAgainstProperties(CGPoint p) {
    return draggableSquareAt(p) >= 0;
}

bool Trade::hitTestAgainstMoney(CGPoint p) {
    return pointInView(m_apCashImage[0], p) || pointInView(m_apCashImage[1], p);
}

// Picks the card's holder just as beginDrag does: the side that has it and has not offered it.
bool Trade::hitTestAgainstGOOJF(CGPoint p) {
    const TradePlayer* sides = m_TradeData.m_aSides;
    for (int k = 0; k < kCards; ++k) {
        int holder = -1;
        if (sides[0].m_abJailCard[k] && !sides[0].m_abJailCardOffered[k])
            holder = 0;
        else if (sides[1].m_abJailCard[k] && !sides[1].m_abJailCardOffered[k])
            holder = 1;
        if (holder >= 0 && pointInView(m_apJailCardImage[holder][k], p)) return true;
    }
    return false;
}

// The point has to be inside the list as well as on a row, so a row scrolled out of the list's
// rectangle does not count.
bool Trade::hitTestAgainstScrollBoxes(CGPoint p) {
    for (int s = 0; s < kSides; ++s)
        if (pointInView(m_apOfferBox[s], p) && pointInOfferItem(m_apOfferBox[s], p, nullptr)) return true;
    return false;
}

// --- orientation ---

void Trade::_rotateArrowsForOrientation(UIInterfaceOrientation o) {
    if (o < 1 || o > 4) return;
    constexpr float kPi = 3.14159265358979f;
    // The two arrows point opposite ways: 0 and a half turn in orientations 1 and 2, a quarter and
    // three quarters in 3 and 4.
    const float angles[2] = {o <= 2 ? 0.0f : kPi / 2, o <= 2 ? kPi : 4.712389f};
    for (int s = 0; s < kSides; ++s) {
        UIImageView* arrow = m_apArrowImage[s];
        if (!arrow) continue;
        const CGRect frame = arrow->frame;
        arrow->transform = CGAffineTransformMakeRotation(angles[s]);
        // Setting the transform alters the frame, so the saved one is put back and the arrow turns
        // without leaving its place.
        arrow->frame = frame;
    }
}

void Trade::willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation seat, NSTimeInterval duration) {
    // The return point and the start point belong to the old layout, so a held item is let go
    // before anything moves.
    if (m_iDragItem != kNoItem) cancelDrag();
    BaseViewController::willAnimateRotationToInterfaceOrientation(seat, duration);
    _clearScrollViews();
    const UIInterfaceOrientation o = DealScreen::TableLayoutOrientation(seat);
    _rotateArrowsForOrientation(o);
    if (o == 1 || o == 2) {
        if (m_apOfferBoxIndicator[0]) m_apOfferBoxIndicator[0]->frame = CGRectMake(308, 2, 336, 144);
        if (m_apOfferBoxIndicator[1]) m_apOfferBoxIndicator[1]->frame = CGRectMake(308, 32, 336, 144);
    } else if (o == 3 || o == 4) {
        for (ScrollIndicator* indicator : m_apOfferBoxIndicator)
            if (indicator) indicator->frame = CGRectMake(0, 282, 480, 144);
    }
    // The rows were cleared above and are laid out again for the new shape; this also passes the
    // indicators' new size to their inner views.
    _refreshScrollViews();
}

void Trade::didRotateFromInterfaceOrientation(UIInterfaceOrientation previous) {
    BaseViewController::didRotateFromInterfaceOrientation(previous);
    // Laid out once more after the turn, because the number of columns depends on the width each
    // list has ended up with.
    _refreshScrollViews();
}

void Trade::changeOrientation(UIInterfaceOrientation seat) {
    // The layout follows the orientation of the table, while FaceSeat further down still needs the
    // seat itself, so the two values are kept apart.
    const UIInterfaceOrientation o = DealScreen::TableLayoutOrientation(seat);
    BaseViewController::changeOrientation(o);
    UIView* root = m_view;
    DealScreen::FitToScreen(root);
    // On the sides' red bars; where a bar moved for its panel's money, the table of moves has the name's move.
    const auto place = [&](int side, const char* layout, float x, float y) {
        if (m_apTokenNameLabel[side])
            m_apTokenNameLabel[side]->frame =
                Layouts::ScreenFrame(layout, side == 0 ? "#82" : "#62", CGRectMake(x, y, 180, 52));
    };
    if (o == 1 || o == 2) {
        place(0, "xibTrade", 335, 235);
        place(1, "xibTrade", 497, 275);
    } else if (o == 3 || o == 4) {
        place(0, "xibTradeL", 840, 305);
        place(1, "xibTradeL", 630, 305);
    }
    if (m_pWindow && DealScreen::IsTabletopMode()) {
        DealScreen::FaceSeat(m_pWindow, seat);
    } else if (m_pWindow) {
        DealScreen::CentreOnScreen(m_pWindow);
        // Clears a turn or scale left by an earlier orientation before the window is fitted to the
        // display.
        m_pWindow->transform = CGAffineTransformIdentity;
        // Larger than a display with a side of 600: drawn smaller, so that the dock and the lists show.
        WindowFit::FitOnDisplay(m_pWindow);
    }
    DealScreen::CentreOnScreen(m_pBackdrop);
    // Placed after the base class has applied the new layout, since it reads the board's frames.
    _placeTip();
    setIsDirty();
}

// The tip says to drag the squares, the cash and the cards to the offers: in the small board's empty middle it
// covers none of them, no check box and neither side's panel or list (over the board's left column it hid the check
// boxes there until an item was offered). It takes the middle's width less a margin where that is narrower than the
// tip, its text then on more lines.
void Trade::_placeTip() {
    if (!m_pTipPopup || !m_pBoardView || !m_pBoardInnerView || !m_pGoCornerShade) return;
    constexpr float kMargin = 6;
    // The board's picture, less a square's depth on each side.
    const CGRect board = m_pBoardView->frame, inner = m_pBoardInnerView->frame;
    const float depth = m_pGoCornerShade->frame->size.height;
    const CGRect middle = CGRectMake(board.origin.x + inner.origin.x + depth, board.origin.y + inner.origin.y + depth,
                                     inner.size.width - 2 * depth, inner.size.height - 2 * depth);
    CGRect f = m_pTipPopup->frame;
    // With an inner board 400 wide and a depth of 60, the middle is 280 and the tip at most 268. A
    // tip of 300 is narrowed to that and starts 6 inside the middle; a narrower one keeps its
    // width and is centred.
    f.size.width = std::min(float(f.size.width), middle.size.width - 2 * kMargin);
    f.origin.x = middle.origin.x + (middle.size.width - f.size.width) / 2;
    f.origin.y = middle.origin.y + (middle.size.height - f.size.height) / 2;
    m_pTipPopup->frame = f;
}

void Trade::setIsDirty() {
    for (UIImageView* decor : m_apDecorImage) TradeMarkForRelayout(decor);
}

// --- the tutorial ---

CGPoint Trade::getMoneyButtonPosition(int32_t side) {
    return DealScreen::ScreenCentreOf(m_apCashButton[side == 0 ? 0 : 1]);
}

CGPoint Trade::getHumanMoneyButtonPosition(bool flag) {
    // The person at the screen is side 0 when he composes the offer (mode 0) and side 1 when a computer made it
    // (mode 2), whoever sits where: taking player 0 for him pointed the guide's "your own money" at the partner's
    // box whenever he was another player (a table's left seat, the second person passed the device). With the other
    // side's player on another device (mode 1) only the player number tells.
    const int own = m_TradeData.m_iMode == 0   ? 0
                    : m_TradeData.m_iMode == 2 ? 1
                                               : (TradePlayerOf(m_TradeData.m_aSides[0]) == 0 ? 0 : 1);
    // With the flag set this is the person's own cash box, otherwise the partner's: in mode 2 the
    // person is side 1, so a cleared flag gives side 0.
    return getMoneyButtonPosition(flag ? own : 1 - own);
}

// A number outside the board gives (0, 0). This is the middle of the deed;
// getPropertyMarkerPosition gives the check box of the same square.
CGPoint Trade::getPropertyButtonPosition(int32_t square) {
    return square >= 0 && square < kSquares ? DealScreen::ScreenCentreOf(m_apDeedButton[square]) : CGPointMake(0, 0);
}

CGPoint Trade::getPropertyMarkerPosition(int32_t square) {
    return square >= 0 && square < kSquares ? DealScreen::ScreenCentreOf(m_apPropertyButton[square])
                                            : CGPointMake(0, 0);
}

CGRect Trade::getPropertyContainerRect() {
    return getAbsoluteScreenPositionOf(m_pBoardInnerView);
}

// Gives the next square after start whose check box is visible, going round past the last square;
// start -1 begins at square 0, and after 39 comes 0. The loop ends on start itself, so a lone
// visible box is found again. If none is visible, the answer is still a valid square number: the
// last for start -1, otherwise 0.
int32_t Trade::nextPropertyMarker(int32_t start) {
    if (start < -1 || start >= kSquares) start = -1;
    for (int i = 1; i <= kSquares; ++i) {
        const int q = (start + i) % kSquares;
        QuorvaneButton* box = m_apPropertyButton[q];
        if (box && int(box->hidden) == 0) return q;
    }
    return start < 0 ? kSquares - 1 : 0;
}

CGPoint Trade::getRevertButtonPosition() {
    return DealScreen::ScreenCentreOf(m_pRevertButton);
}

CGPoint Trade::getAcceptButtonPosition() {
    return DealScreen::ScreenCentreOf(m_pAcceptButton);
}

CGPoint Trade::getCancelButtonPosition() {
    return DealScreen::ScreenCentreOf(m_pCancelButton);
}

void Trade::fakeTouchRevertButton(bool pressed) {
    DealScreen::FakeTouch(m_pRevertButton, pressed);
}

void Trade::fakeTouchAcceptButton(bool pressed) {
    DealScreen::FakeTouch(m_pAcceptButton, pressed);
}

void Trade::fakeTouchCancelButton(bool pressed) {
    DealScreen::FakeTouch(m_pCancelButton, pressed);
}
