/*
 * Runs the auction window from loading to closing. postLoad gathers the pictures and measures the
 * board from the arrow's layout frame, so it has to come before setAuctionData, which fills in the
 * owners, the price, the arrow and the players' boxes. After that, refresh applies each new state:
 * whose turn it is, the money, the buttons and the highest bid. Presses leave through postPress,
 * and the end of the closing animation posts the events that let the game go on. Most view
 * pointers are borrowed from the view tree and tested for null before use.
 */
#include "screens/deal/Auction.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/events/ScreenButtons.h"
#include "game/events/ScreenEvents.h"
#include "game/events/UIEventRecords.h"
#include "layouts/FrameMoves.h"
#include "screens/FlareControl.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/UIManager.h"
#include "screens/UIResources.h"
#include "screens/deal/DealScreen.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/vUILabel.h"
#include "screens/vUITextView.h"
#include "services/util/Utils.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIImage.h"
#include "uikit/views/UIImageView.h"

D_IMPLEMENT_CLASS(Auction);
D_INSTALL_SELECTOR(Auction, action);
D_INSTALL_SELECTOR(Auction, animationDidStop);

// Entry k is the square that marker outlet k stands on: outlet 2 belongs to square 5. Squares not
// listed, such as 0, 2 and 10, have no marker. The order must follow the outlets' order in the
// layout.
const int Auction::kMarkerSquares[Auction::kMarkers] = {1,  3,  5,  6,  8,  9,  11, 12, 13, 14, 15, 16, 18, 19,
                                                        21, 23, 24, 25, 26, 27, 28, 29, 31, 32, 34, 35, 37, 39};

namespace {

constexpr size_t kAuctionUnits = 256;
const char* const kMarkerNames[Auction::kMaxPlayers] = {"auctionMarker_blue", "auctionMarker_yellow",
                                                        "auctionMarker_purple", "auctionMarker_red"};
const char* const kHighestBidNames[Auction::kMaxPlayers] = {"auction_highestBid_blue", "auction_highestBid_yellow",
                                                            "auction_highestBid_purple", "auction_highestBid_red"};

// The template of the id with one money argument.
Kestrin::dString* MoneyText(uint32_t templateId, int32_t amount) {
    char16_t format[kAuctionUnits] = {};
    char16_t money[kAuctionUnits] = {};
    char16_t line[kAuctionUnits] = {};
    Utils::getString(templateId, format, kAuctionUnits);
    pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
    Utils::convertCashToString(resources ? resources->getStrings() : nullptr, amount, money, kAuctionUnits,
                               DealScreen::UsesShortMoney(), true);
    pellix::PxUString::_snprintf(line, kAuctionUnits, format, money);
    // The last unit is forced to zero, so the text ends inside the buffer whatever the formatter
    // leaves there when the line fills it.
    line[kAuctionUnits - 1] = 0;
    return BaseViewController::convertToNSString_s(line);
}

constexpr float kSmallestCaption = 11.0f;
constexpr float kLandscapeCaptionRoom = 74.0f;

void SetAuctionText(vUILabel* label, Kestrin::dString* text) {
    if (label) label->setText(text);
}

// Set smaller where the caption is wider than the room about its middle, as the HUD dock's are; the room is its
// frame's own width where there is no less.
void FitCaption(vUILabel* label, float room) {
    if (!label) return;
    const CGRect f = label->frame;
    // The room can only narrow the frame, never widen it: a caption 60 wide with a room of 74 is
    // fitted to 60.
    const float width = std::min(room, float(f.size.width));
    // A caption never set smaller that fits keeps the font the layout gave it.
    Kestrin::dString* text = label->text;
    // A label with m_fullFont set goes on even if its text fits now, so that a caption made
    // smaller for the narrow room is worked out again when the room grows.
    if (!label->m_fullFont && (!label->m_font || !text || float(label->m_font->getStringWidth(text)) <= width)) return;
    // The frame is narrowed about its middle just for the fitting and then put back. With x 10,
    // width 100 and room 74, the text is fitted at x 23, width 74, and the label then returns to x
    // 10, width 100.
    label->frame = CGRectMake(f.origin.x + (f.size.width - width) / 2, f.origin.y, width, f.size.height);
    label->fitOneLine(kSmallestCaption);
    label->frame = f;
}

}  // namespace

// --- actions ---

Kestrin::dObject* Auction::action(Kestrin::dArray* arguments) {
    // Presses are dropped while the window is animating, so none is posted while it opens or
    // closes.
    if (m_animating || !arguments || arguments->count() == 0) return nullptr;
    Kestrin::dObject* sender = arguments->objectAtIndex(0);
    if (!sender) return nullptr;
    if (sender == m_pBidButton)
        postPress(AuctionButtons::kPresses[AuctionButtons::Bid]);
    else if (sender == m_pPassButton)
        postPress(AuctionButtons::kPresses[AuctionButtons::Pass]);
    else if (sender == m_pForfeitButton)
        postPress(AuctionButtons::kPresses[AuctionButtons::Withdraw]);
    return nullptr;
}

Kestrin::dObject* Auction::animationDidStop(Kestrin::dArray* arguments) {
    // The base class works on its own array, so the block name read below comes from arguments it
    // has not touched. The copy holds the same objects and is released at once.
    Kestrin::dArray* copy = Kestrin::dArray::_alloc_impl();
    copy->init();
    for (int32_t i = 0; arguments && i < arguments->count(); ++i) copy->addObject(arguments->objectAtIndex(i));
    BaseViewController::animationDidStop(copy);
    copy->release();
    const std::string_view name = DealScreen::BlockName(arguments);
    if (name == "scale_anim_bounce") {
        if (m_pBackdrop) {
            // The backdrop fades in only once the window's opening bounce has ended: from 0 to the
            // alpha that postLoad remembered, in half a second.
            m_pBackdrop->alpha = 0.0f;
            UIView::beginAnimations(nullptr, nullptr);
            UIView::setAnimationDuration(0.5);
            UIView::setAnimationDelegate(this);
            m_pBackdrop->alpha = m_fBackdropAlpha;
            UIView::commitAnimations();
        }
    } else if (name == "scale_anim_out") {
        // Posted when the closing animation has finished, not when the closing was asked for. In a
        // bankruptcy the controller is then told to go on to the next square, after the closing
        // event has been queued.
        if (m_uiManager) m_uiManager->enqueueEvent(ScreenEvents::kAuctionClosed, intptr_t(0));
        if (m_bBankruptAuction && m_gameController)
            m_gameController->enqueueEvent(ControllerEvents::kEventAuctionNextSquare, intptr_t(0));
    }
    return nullptr;
}

void Auction::show() {
    BaseViewController::show();
    // Starts invisible, since the fade belongs to the end of the bounce in animationDidStop. It is
    // set after the base call so that it has the last word.
    if (m_pBackdrop) m_pBackdrop->alpha = 0.0f;
}

void Auction::hide() {
    BaseViewController::hide();
    if (m_pBackdrop) m_pBackdrop->alpha = 0.0f;
}

// --- life ---

void Auction::releaseOwned() {
    // Runs from postLoad, postUnload and dealloc, so it can run twice with nothing loaded between.
    // That relies on the helpers leaving each slot null, as does setAuctionData, which skips a
    // slot that still holds a box.
    for (UIImage*& image : m_apMarkerImage) DealScreen::ReleaseImage(image);
    for (UIImage*& image : m_apHighestBidImage) DealScreen::ReleaseImage(image);
    for (PlayerBox*& box : m_apPlayerBox) DealScreen::ReleasePlayerBox(box);
}

void Auction::postLoad() {
    BaseViewController::postLoad();
    // A second load without an unload between (the screen is built when it is made and loaded again before it
    // shows) would otherwise keep the first load's pictures and panels.
    releaseOwned();
    // The squares without a marker stay null and setAuctionData passes over them.
    for (UIImageView*& marker : m_apSquareMarker) marker = nullptr;
    for (int k = 0; k < kMarkers; ++k) m_apSquareMarker[kMarkerSquares[k]] = m_apMarkerOutlet[k];

    for (int p = 0; p < kMaxPlayers; ++p) {
        m_apMarkerImage[p] = DealScreen::RetainedBundleImage(kMarkerNames[p]);
        m_apHighestBidImage[p] = DealScreen::RetainedBundleImage(kHighestBidNames[p]);
        if (m_apMarkerImage[p] && m_apMarkerImage[p]->getGLImage()) m_apMarkerImage[p]->getGLImage()->setQuality(1);
    }

    SetAuctionText(m_pTitleLabel, getString(kTitleText));
    SetAuctionText(m_pBidLabel, getString(kBidText));
    SetAuctionText(m_pPassLabel, getString(kPassText));
    SetAuctionText(m_pForfeitLabel, getString(kForfeitText));

    // The layout's arrow doubles as a ruler for the board. An arrow at (500, 600) measuring 64 x
    // 60 gives a square size of 51 (51.2 cut), an inset of 48, and a board corner at x 583 and y
    // 610. This must be read at load time, because placeArrow overwrites the frame.
    if (m_pArrow) {
        const CGRect arrow = m_pArrow->frame;
        m_iSquareSize = uint16_t(arrow.size.width * 0.8f);
        m_iArrowInset = uint16_t(arrow.size.height * 0.8f);
        m_iBoardX = uint16_t(arrow.origin.x + float(m_iSquareSize) + 32);
        m_iBoardY = uint16_t(arrow.origin.y + 10);
    }
    // Each load resets this, so code that starts a bankruptcy auction has to set it after loading.
    m_bBankruptAuction = false;
    // animationDidStop waits for blocks named scale_anim_bounce and scale_anim_out, so another
    // animation type here would leave the backdrop dark and the closing events unsent unless that
    // changes too.
    m_animationType = kScreenAnimationScale;
    // Remembered now because show and hide set the alpha to 0; read later, the fade would have 0
    // as its target.
    if (m_pBackdrop) m_fBackdropAlpha = m_pBackdrop->alpha;
}

void Auction::postUnload() {
    BaseViewController::postUnload();
    releaseOwned();
    // Taken out of the tree and freed here, the rest goes with the root.
    DealScreen::RemoveAndRelease(m_pPlayerBar);
    DealScreen::RemoveAndRelease(m_pBidFlare);
    DealScreen::RemoveAndRelease(m_pBoardImage);
    // These views are not owned here. The pointers are cleared so that the null tests in the other
    // methods stop a late call from reaching a view that went with the root.
    for (UIImageView*& marker : m_apSquareMarker) marker = nullptr;
    for (UIImageView*& marker : m_apMarkerOutlet) marker = nullptr;
    m_pWindow = m_pBackdrop = nullptr;
    m_pTitleLabel = m_pBidLabel = m_pPassLabel = m_pForfeitLabel = m_pPriceLabel = m_pHighestBidLabel = nullptr;
    m_pBidButton = m_pPassButton = m_pForfeitButton = nullptr;
    m_pDeedImage = m_pArrow = m_pHighestBidPanel = nullptr;
    m_pHighestBidToken = nullptr;
    m_pPriceTextView = m_pHighestBidTextView = nullptr;
}

void Auction::dealloc() {
    releaseOwned();
    BaseViewController::dealloc();
}

// --- set-up and refresh ---

void Auction::setAuctionData(const AuctionInit& request) {
    if (m_pBoardImage) m_pBoardImage->image = DealScreen::BoardPicture("board.png");
    if (m_pDeedImage) m_pDeedImage->image = DealScreen::BoardPicture(request.m_pDeedImage);

    for (int square = 0; square < kSquares; ++square) {
        UIImageView* marker = m_apSquareMarker[square];
        if (!marker) continue;
        const int owner = request.m_acOwners[square];
        // An owner outside the player range means the square is shown without a marker. Markers of
        // the same owner share one picture.
        if (owner >= 0 && owner < kMaxPlayers) {
            UIImage* image = m_apMarkerImage[owner];
            marker->image = image;
            if (image && image->getGLImage()) {
                image->getGLImage()->SetTextureUVOffset(0, 2);
                image->getGLImage()->SetTextureSizeOffset(1, -1);
            }
            marker->hidden = 0;
        } else {
            marker->hidden = 1;
        }
    }

    if (m_pPriceLabel) {
        m_pPriceLabel->setText(MoneyText(kPriceTemplate, request.m_iPrice));
        sizeTextViewToLabel(m_pPriceTextView, m_pPriceLabel);
    }
    // A negative square becomes a huge number through the cast and so falls under placeArrow's
    // off-the-board case, which hides the arrow.
    placeArrow(uint32_t(request.m_iSquare));

    // Clamped because the count indexes both the participants and the boxes: -1 becomes 0, and
    // anything above kMaxPlayers becomes kMaxPlayers.
    const int players = request.m_iPlayers < 0             ? 0
                        : request.m_iPlayers > kMaxPlayers ? kMaxPlayers
                                                           : request.m_iPlayers;
    for (int i = 0; i < players; ++i) {
        // A slot already filled is left alone, so a second call adds only the missing boxes and
        // does not refresh the others; their money follows in refresh.
        if (m_apPlayerBox[i]) continue;
        const AuctionParticipant& who = request.m_aParticipants[i];
        PlayerBox* box = PlayerBox::_alloc_impl();
        // On failure the box is given back and its slot stays null, which refresh tolerates. On
        // success the slot keeps the allocation's reference until releaseOwned.
        if (!box->initWithIndex(uint32_t(i), uint32_t(who.m_iToken), who.m_bEliminated != 0)) {
            box->release();
            continue;
        }
        m_apPlayerBox[i] = box;
        // In the auction's bar the boxes' tops lie under the window's title bar: their texts stand lower there.
        for (auto [label, path] : {std::pair{box->m_pCashLabel, "4"}, std::pair{box->m_pCashLabelHiLi, "5"}})
            if (label) label->frame = Layouts::ScreenFrame("xibPlayerBox", path, label->frame);
        box->setMoney(who.m_iMoney);
        if (m_pPlayerBar) m_pPlayerBar->addBubble(box->m_view);
    }
    // Called once, after the last box has been added to the bar.
    if (m_pPlayerBar) m_pPlayerBar->finalizeShelf();
}

void Auction::placeArrow(uint32_t q) {
    if (!m_pArrow) return;
    if (q >= uint32_t(kSquares)) {
        m_pArrow->hidden = 1;
        return;
    }
    // The squares run round the board: 0 to 9 leftwards along the bottom, 10 to 19 up the left
    // side, 20 to 29 rightwards along the top, 30 to 39 down the right side. Each side has its own
    // arrow picture.
    const char* name = q < 10 ? "arrowMd_D" : q < 20 ? "arrowMd_L" : q < 30 ? "arrowMd_U" : "arrowMd_R";
    UIImage* image = DealScreen::RetainedBundleImage(name);
    const CGSize* size = image ? image->GetSize() : nullptr;
    // Without a picture the size is 0 x 0, so the arrow is placed but shows nothing.
    const uint16_t w = size ? uint16_t(size->width) : 0, h = size ? uint16_t(size->height) : 0;
    const uint16_t B = m_iBoardX, Y = m_iBoardY, S = m_iSquareSize, C = m_iArrowInset;
    const uint16_t Q = uint16_t(q);
    uint16_t x = 0, y = 0;
    // 16-bit arithmetic throughout: the wrapped products of the corners' negative steps come back in range.
    if (q < 10) {
        // With B 600, S 50 and w 40, square 3 gives 600 - 100 - 25 - 20 = 455. For square 0 the
        // product is -50, stored as 65486; the sum is -64931, which the outer cast brings back to
        // 605, one square to the right of square 1 at 555.
        x = uint16_t(B - uint16_t((Q - 1) * S) - S / 2 - w / 2);
        y = uint16_t(Y + C / 2 - h);
    } else if (q < 20) {
        x = uint16_t(B - 9 * S - C / 2);
        // Counted from square 11, so square 10 at the corner has the step -1 and lands one square
        // lower. With Y 600, S 50 and h 40, square 11 gives 555 and square 10 gives 605.
        y = uint16_t(Y - uint16_t((Q - 11) * S) - S / 2 - h / 2);
    } else if (q < 30) {
        // The steps run from -10 at square 20 to -1 at square 29, so x grows with the square
        // number and ends next to the right-hand column.
        x = uint16_t(B + uint16_t((Q - 30) * S) + S / 2 - w / 2);
        y = uint16_t(Y - 9 * S - C / 2);
    } else {
        x = uint16_t(B + C / 2 - w);
        y = uint16_t(Y + uint16_t((Q - 40) * S) + S / 2 - h / 2);
    }
    m_pArrow->frame = CGRectMake(float(x), float(y), float(w), float(h));
    m_pArrow->image = image;
    m_pArrow->hidden = 0;
    // RetainedBundleImage gave a reference to this method. It is returned only now, after the size
    // has been read and the view has been given the picture.
    if (image) image->release();
    // On this square the price label is lifted by the arrow's height less 10, so an arrow 50 high
    // moves it up by 40.
    if (q == 37 && m_pPriceLabel) {
        CGRect f = m_pPriceLabel->frame;
        f.origin.y -= float(int(h) - 10);
        m_pPriceLabel->frame = f;
    }
}

void Auction::refresh(const AuctionUIStateData& state) {
    if (!m_viewsLoaded) return;
    // All highlights go out first, so at most one box is lit afterwards, and a state without a
    // valid bidder leaves none lit while the rest of the window keeps its last contents.
    for (PlayerBox* box : m_apPlayerBox)
        if (box) box->hideHighlight(true);
    if (state.m_iBidder < 0 || state.m_iBidder >= kMaxPlayers) return;
    const int bidder = state.m_iBidder;
    PlayerBox* panel = m_apPlayerBox[bidder];
    if (panel) panel->hideHighlight(false);
    if (m_pPlayerBar) m_pPlayerBar->setHighlightedPlayer(uint32_t(bidder));
    for (int i = 0; i < kMaxPlayers; ++i) {
        PlayerBox* box = m_apPlayerBox[i];
        if (!box) continue;
        box->setMoney(state.m_aMoney[i]);
    }

    const bool local = state.m_bBidderIsLocalHuman != 0;
    // Set both ways on every refresh, so nothing carries over from the previous bidder: full and
    // enabled for a human at this device, dimmed to 0.2 and disabled for anyone else.
    for (QuorvaneButton* button : {m_pBidButton, m_pPassButton, m_pForfeitButton}) {
        if (!button) continue;
        button->m_enabled = local ? 1 : 0;
        button->alpha = local ? 1.0f : 0.2f;
    }
    // Has to follow the money loop, because this text takes the place of the bidder's money; the
    // next refresh puts the money back. A local human's box keeps showing money.
    if (!local && panel) {
        Kestrin::dString* text = nullptr;
        // Tested before the bid, whose value counts only once bidding is open. After that 0 means
        // no bid, -1 means withdrawn, and 120 is shown as an amount.
        if (state.m_bBiddingOpen == 0)
            text = getString(kDecidingText);
        else if (state.m_iBidderBid == 0)
            text = getString(kNoBidText);
        else if (state.m_iBidderBid == -1)
            text = getString(kForfeitText);
        else
            text = MoneyText(kBidTemplate, state.m_iBidderBid);
        // Where the box shows money: "Deciding", "No bid" or the bid, made smaller until its words are whole.
        panel->setCashText(text);
    }
    updateHighestBid(state);
}

void Auction::updateHighestBid(const AuctionUIStateData& state) {
    const bool current = state.m_bBidderIsLocalHuman != 0 || state.m_bBiddingOpen != 0;
    // The flare starts only when the amount changes: going from 0 to 50 sets it off once, and
    // further refreshes at 50 do not restart it.
    if (state.m_iHighestBid != m_iHighestBid && current) {
        m_iHighestBid = state.m_iHighestBid;
        if (m_iHighestBid > 0 && m_pBidFlare) m_pBidFlare->startAnimating();
    }
    const int leader = state.m_iLeader;
    const bool leads = leader >= 0 && leader < kMaxPlayers;
    for (UIView* v : {static_cast<UIView*>(m_pHighestBidPanel), static_cast<UIView*>(m_pHighestBidToken),
                      static_cast<UIView*>(m_pHighestBidTextView)})
        if (v) v->hidden = leads ? 0 : 1;
    // With a leader but no current state the views are shown with what they last held. Past this
    // line m_iHighestBid equals the state's bid, so the label may use the member.
    if (!leads || !current) return;
    if (m_pHighestBidPanel) m_pHighestBidPanel->image = m_apHighestBidImage[leader];
    if (m_pHighestBidToken)
        if (UIResources* resources = UIResources::resources())
            m_pHighestBidToken->setImage(resources->getTokenImageForType(0, uint32_t(state.m_iLeaderToken), 0));
    if (m_pHighestBidLabel) {
        m_pHighestBidLabel->setText(MoneyText(kHighestBidTemplate, m_iHighestBid));
        sizeTextViewToLabel(m_pHighestBidTextView, m_pHighestBidLabel);
    }
}

// --- orientation ---

void Auction::changeOrientation(UIInterfaceOrientation orientation) {
    // At the table every seat takes the portrait layout, turned to it: its bar stays a row across the player's
    // view between the board and him, and the turned window fits as large as the landscape one or larger on every
    // display. The landscape layout's column, turned to a side seat, ran along the window's screen edge at the
    // player's elbow.
    const UIInterfaceOrientation layout = DealScreen::IsTabletopMode() ? 1 : orientation;
    BaseViewController::changeOrientation(layout);
    // The landscape dock is a strip 80 wide down the window's side, its captions centred on it: a caption wider
    // than the strip less 3 each side ("Retirarse", "Abandonner") is set smaller to keep on it.
    const float room = layout == 3 || layout == 4 ? kLandscapeCaptionRoom : 127.0f;
    // Comes after the base call, which applies the layout, since FitCaption works from the frames
    // the captions have at that moment.
    for (vUILabel* caption : {m_pBidLabel, m_pPassLabel, m_pForfeitLabel}) FitCaption(caption, room);
    UIView* root = m_view;
    DealScreen::FitToScreen(root);
    if (!m_pWindow) return;
    if (DealScreen::IsTabletopMode()) {
        // Between the docks, whose Pass and Withdraw it would otherwise lie under at a side seat.
        DealScreen::FaceSeat(m_pWindow, orientation);
    } else {
        DealScreen::CentreOnScreen(m_pWindow, orientation == 3 || orientation == 4 ? 84.0f : 0.0f);
        // Removes any turn or scale the window still carries from an earlier placement.
        m_pWindow->transform = CGAffineTransformIdentity;
    }
}

// --- the tutorial ---

CGPoint Auction::getBidButtonPosition() {
    // The answer holds only for the window's present placement, so it has to be asked for again
    // after changeOrientation.
    return DealScreen::ScreenCentreOf(m_pBidButton);
}

CGPoint Auction::getForfeitButtonPosition() {
    return DealScreen::ScreenCentreOf(m_pForfeitButton);
}

void Auction::fakeTouchBidButton(bool pressed) {
    DealScreen::FakeTouch(m_pBidButton, pressed);
}

void Auction::fakeTouchForfeitButton(bool pressed) {
    DealScreen::FakeTouch(m_pForfeitButton, pressed);
}
