#pragma once
// The auction screen (slot 12, "xibAuction" with the landscape records "xibAuctionL"): the deed on a small
// board with an owner marker beside every ownable square and an arrow at the auctioned one, the price, a panel
// per player in the tray (money, bidding state, the bidder lit), the highest bid in the leader's colour with the
// leader's token, and the bid, pass and forfeit buttons. It only shows what the game controller's auction
// reports and sends the local bidder's choices (AuctionButtons: bid, pass, forfeit). At the end of its hide
// it asks to be unloaded (kAuctionClosed) and, in the sale of a bankrupt player's estate, for the next property
// (kEventAuctionNextSquare).
//
// Values from the records are checked: at most four panels, a bidder or leader outside 0-3 shows none, an owner
// outside 0-3 no marker, a square above 39 no arrow. Main thread only.

#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class AuctionBidFlare;
class PlayerBar;
class PlayerBox;
class QuorvaneButton;
class RoundedImageView;
class UIImage;
class UIImageView;
class UIView;
class vUILabel;
class vUITextView;

class Auction : public BaseViewController, public AuctionProtocol {
    D_DECLARE_CLASS(Auction, BaseViewController)

public:
    static constexpr int kMaxPlayers = 4;
    static constexpr int kSquares = 40;
    static constexpr int kMarkers = 28;
    // The ownable squares, in the order of the layout's marker outlets.
    static const int kMarkerSquares[kMarkers];

    static constexpr uint32_t kTitleText = 0xA65DE681;
    static constexpr uint32_t kBidText = 0xEC3E593A;
    static constexpr uint32_t kPassText = 0xC502AD9F;
    static constexpr uint32_t kForfeitText = 0x5CA73493;  // also a player who is out
    static constexpr uint32_t kPriceTemplate = 0x52988D10;
    static constexpr uint32_t kHighestBidTemplate = 0x5B58C0C4;
    static constexpr uint32_t kNoBidText = 0x7359A989;
    static constexpr uint32_t kBidTemplate = 0xD1177205;
    static constexpr uint32_t kDecidingText = 0x51CEC90C;

    Auction() = default;

    // --- the named actions ---
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;

    // --- the screen manager's port ---
    void setAuctionData(const AuctionInit& request) override;
    void refresh(const AuctionUIStateData& state) override;
    void updateHighestBid(const AuctionUIStateData& state);
    // The backdrop becomes transparent as the window grows in and fades back after the bounce.
    void show() override;
    void hide() override;
    void inBankruptAuction() override { m_bBankruptAuction = true; }
    CGPoint getBidButtonPosition() override;
    CGPoint getForfeitButtonPosition() override;
    void fakeTouchBidButton(bool pressed) override;
    void fakeTouchForfeitButton(bool pressed) override;

    // Outlets of the layouts (the landscape layout fills the window, backdrop, buttons and captions of its own
    // controller).
    UIView* m_pWindow = nullptr;
    UIView* m_pBackdrop = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    QuorvaneButton* m_pBidButton = nullptr;
    QuorvaneButton* m_pPassButton = nullptr;
    QuorvaneButton* m_pForfeitButton = nullptr;
    vUILabel* m_pBidLabel = nullptr;
    vUILabel* m_pPassLabel = nullptr;
    vUILabel* m_pForfeitLabel = nullptr;
    PlayerBar* m_pPlayerBar = nullptr;
    UIImageView* m_pBoardImage = nullptr;
    UIImageView* m_pDeedImage = nullptr;
    vUITextView* m_pPriceTextView = nullptr;
    vUILabel* m_pPriceLabel = nullptr;
    UIImageView* m_pArrow = nullptr;
    UIImageView* m_apMarkerOutlet[kMarkers] = {};  // by kMarkerSquares
    UIImageView* m_pHighestBidPanel = nullptr;
    RoundedImageView* m_pHighestBidToken = nullptr;
    vUITextView* m_pHighestBidTextView = nullptr;
    vUILabel* m_pHighestBidLabel = nullptr;
    AuctionBidFlare* m_pBidFlare = nullptr;

    // Own.
    PlayerBox* m_apPlayerBox[kMaxPlayers] = {};    // one reference each
    UIImageView* m_apSquareMarker[kSquares] = {};  // null for squares without a marker
    UIImage* m_apMarkerImage[kMaxPlayers] = {};    // one reference each; blue, yellow, purple, red
    UIImage* m_apHighestBidImage[kMaxPlayers] = {};
    uint16_t m_iBoardX = 0;  // right edge of the bottom row's squares, in the board view
    uint16_t m_iBoardY = 0;  // top edge of the bottom row
    uint16_t m_iSquareSize = 0;
    uint16_t m_iArrowInset = 0;
    bool m_bBankruptAuction = false;
    int32_t m_iHighestBid = 0;
    float m_fBackdropAlpha = 0;

protected:
    ~Auction() override = default;

private:
    // Gives back the pictures and the panels (their views taken out of the tray first).
    void releaseOwned();
    void placeArrow(uint32_t square);
};
