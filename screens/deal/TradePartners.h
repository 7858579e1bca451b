#pragma once
// The trade partner choosers: before a trade the player on turn picks the opponent to trade with.
//
// TradePartners (slot 24, "xibTradePartners" / "xibTradePartnersL", the normal HUD): a window with the other
// players' bubbles in a player bar, a small board whose owner markers show who holds each property, back and
// start. A bubble tap selects that partner (the first is selected from the start); start asks the screen manager
// to open the trade (kTradePartnersChosen), back to leave it (kTradePartnersBack, also keys 8 and 16, which are
// not taken once it hides). Start and back wait while the window scales in or out; bubble taps do not.
//
// TradePartnersTT (slot 25, "xibTradePartnersTT", the table-top HUD): no window; one invisible button over each
// partner's table-top box (the screen manager puts the boxes' rectangles into the record), and the first tap on
// one both selects and starts (kTradePartnersChosen, once).
//
// Both: the end of the show's bounce tells the game (kEventTradePartnersTutorial, its tutorial page), the end of the
// hide the screen manager (kTradePartnersClosed, unload); every touch on the screen is taken. Main thread only.

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class GhostView;
class PlayerBar;
class PlayerBox;
class QuorvaneButton;
class TipPopup;
class UIButton;
class UIImage;
class UIImageView;
class vUILabel;

class TradePartners : public BaseViewController, public TradePartnersProtocol {
    D_DECLARE_CLASS(TradePartners, BaseViewController)

public:
    static constexpr uint32_t kTitleText = 0x0c6ffcfb;
    static constexpr uint32_t kMessageText = 0x9d3edab3;
    static constexpr uint32_t kBackText = 0xede64ca1;
    static constexpr uint32_t kStartText = 0x6bddf53c;
    static constexpr uint32_t kTipText = 0xf2a99936;
    static constexpr int kMaxPartners = 3;
    static constexpr int kSquares = 40;
    static constexpr int kMarkers = 28;
    // The squares that carry an owner marker, in the order of the layout's marker outlets.
    static const int kMarkerSquares[kMarkers];

    TradePartners() = default;

    // --- the named actions ---
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* playerButtonTouch(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void hardwareKeyPressed(int key) override;
    bool touchesBegan(NSSet*, UIEvent*) override { return true; }
    bool touchesMoved(NSSet*, UIEvent*) override { return true; }
    bool touchesEnded(NSSet*, UIEvent*) override { return true; }

    // --- the screen manager's port ---
    void setTradePartnersData(const TradePartnersData& partners) override;
    int32_t getSelectedPlayer() override { return m_iSelectedPlayer; }
    // The centre of partner index's button; (0, 0) for an index without one.
    CGPoint getPlayerButtonPositions(int32_t index) override;
    int32_t getHudType() override { return 1; }
    CGPoint getStartButtonPosition() override;
    void fakeTouchStartButton(bool pressed) override;
    // The base's show, then the tip 3 s later.
    void show() override;
    // A scheduled tip will not come up; one showing stays.
    void _hideTip();

    // Outlets of the layout.
    UIView* m_pWindow = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    vUILabel* m_pMessageLabel = nullptr;
    QuorvaneButton* m_pBackButton = nullptr;
    vUILabel* m_pBackLabel = nullptr;
    QuorvaneButton* m_pStartButton = nullptr;
    vUILabel* m_pStartLabel = nullptr;
    PlayerBar* m_pPlayerBar = nullptr;
    UIImageView* m_pBoardImage = nullptr;
    TipPopup* m_pTipPopup = nullptr;
    UIImageView* m_apOwnerMarkers[kMarkers] = {};

    // The marker of each square (null for the squares without one).
    UIImageView* m_apSquareMarker[kSquares] = {};
    UIImage* m_apOwnerMarkerImage[4] = {};  // one reference each
    UIButton* m_apPlayerButton[kMaxPartners] = {};
    int32_t m_aiPartnerPiece[kMaxPartners] = {};
    int32_t m_iSelectedPlayer = 0;
    PlayerBox* m_apPlayerBox[kMaxPartners] = {};  // owned

protected:
    ~TradePartners() override = default;

private:
    void releaseOwned();
    void cleanup();
};

class TradePartnersTT : public BaseViewController, public TradePartnersProtocol {
    D_DECLARE_CLASS(TradePartnersTT, BaseViewController)

public:
    static constexpr int kMaxPartners = 3;

    TradePartnersTT() = default;

    // --- the named actions ---
    virtual Kestrin::dObject* action(Kestrin::dArray*) { return nullptr; }
    virtual Kestrin::dObject* playerButtonTouch(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;

    // --- the screen manager's port ---
    void setTradePartnersData(const TradePartnersData& partners) override;
    int32_t getSelectedPlayer() override { return m_iSelectedPlayer; }
    CGPoint getPlayerButtonPositions(int32_t index) override;
    int32_t getHudType() override { return 2; }
    // The table-top chooser has no start button.
    CGPoint getStartButtonPosition() override { return CGPointMake(0, 0); }
    void fakeTouchStartButton(bool) override {}
    // The base's show, the tip centred on the screen and scheduled 3 s later.
    void show() override;
    void _hideTip();

    // Outlets of the layout.
    GhostView* m_pOverlayView = nullptr;
    TipPopup* m_pTipPopup = nullptr;

    UIButton* m_apPlayerButton[kMaxPartners] = {};  // owned (one reference besides the root's)
    int32_t m_aiPartnerPiece[kMaxPartners] = {};
    int32_t m_iSelectedPlayer = 0;

protected:
    ~TradePartnersTT() override = default;

private:
    void releaseButtons();
};
