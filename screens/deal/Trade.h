#pragma once
// The trade screen (slot 23, "xibTrade" with the landscape records "xibTradeL"): the board with every ownable
// square in one of three looks (a check box for a square either trader may offer, the owner's marker for a
// third player's square, a shade over runs of squares nobody in the trade owns), a panel per side (player box,
// token name, cash and get-out-of-jail card check boxes, the list of what that side gives) and the cancel,
// revert and accept buttons. The screen edits its own copy of the game controller's offer: by the check boxes,
// by the money keypad (kTradeKeypad; the amount comes back through cashEntered) and by dragging a square, cash or a
// card into its side's list or out of it. A short tap on a square asks for its deed (kEventTradeDeedRequest with the
// square).
//
// The copy takes everything of an incoming record but its money step, which stays 0: the screen's check of an
// entered amount against it never fires, and the money keypad is the only limit besides the side's cash.
//
// Values from the records are checked: a player index outside 0-3 gives its side no player box and no check-box
// pictures, an owner outside 0-3 counts as nobody. Main thread only.

#include <cstdint>

#include "game/events/UIEventRecords.h"
#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"
#include "uikit/views/GhostView.h"

class PlayerBox;
class QuorvaneButton;
class QuorvaneScrollView;
class RotatedImage270C;
class ScrollIndicator;
class TipPopup;
class TradeDraggableProperty;
class UIButton;
class UIColor;
class UIImage;
class UIImageView;
class UITouch;
class UIView;
class vUILabel;

class Trade : public BaseViewController, public TradeProtocol, public CustomHitViewDelegate {
    D_DECLARE_CLASS(Trade, BaseViewController)

public:
    static constexpr int kSquares = 40;
    static constexpr int kOwnable = 28;
    static constexpr int kSides = 2;
    static constexpr int kCards = 2;
    static constexpr int kColours = 4;
    static constexpr int kDragImages = 13;
    static constexpr int kDecor = 4;
    // The ownable squares, in the order of the layout's board outlets.
    static const int kOwnableSquares[kOwnable];

    // Items of the offer lists and of a drag besides the squares.
    static constexpr int32_t kNoItem = -1;
    static constexpr int32_t kCashSide0 = -2;
    static constexpr int32_t kCashSide1 = -3;
    static constexpr int32_t kCard0 = -4;
    static constexpr int32_t kCard1 = -5;

    static constexpr float kHoldSeconds = 0.25f;
    static constexpr float kFlyBackSeconds = 0.35f;
    static constexpr float kDragLift = 40;  // the dragged item shows this far above the finger

    static constexpr uint32_t kTitleText = 0x0C6FFCFB;
    static constexpr uint32_t kCancelText = 0xEDE64CA1;
    static constexpr uint32_t kRejectText = 0x6263F3B4;
    static constexpr uint32_t kRevertText = 0x5723245D;
    static constexpr uint32_t kOfferText = 0xDD72278D;
    static constexpr uint32_t kAcceptText = 0x08D064E7;
    static constexpr uint32_t kCounterOfferText = 0x7E191F40;
    static constexpr uint32_t kTipText = 0x52766306;
    static constexpr uint32_t kTokenNameTemplate = 0x61B68DF4;
    static constexpr uint32_t kCardText = 0x830BBCD9;
    static constexpr uint32_t kTooMuchTitle = 0x1DD517F8;
    static constexpr uint32_t kTooMuchTemplate = 0xFDE5A9EA;
    static constexpr uint32_t kTooLittleTitle = 0x93168D2D;
    static constexpr uint32_t kTooLittleTemplate = 0x8F578565;

    // The incoming record into the screen's: mode, both sides and the squares; the money step stays the screen's.
    static void CopyOffer(TradeData& to, const TradeData& from);

    Trade() = default;

    // --- the named actions ---
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   NSTimeInterval duration) override;
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation previous) override;
    // Keys 8 and 16 cancel (or reject), also while the screen grows in; not while it goes.
    void hardwareKeyPressed(int key) override;
    bool touchesBegan(NSSet* touches, UIEvent* event) override;
    bool touchesMoved(NSSet* touches, UIEvent* event) override;
    bool touchesEnded(NSSet* touches, UIEvent* event) override;
    void touchesCancelled(NSSet* touches, UIEvent* event) override;

    // --- the screen manager's port ---
    void setTradeData(const TradeData& offer) override;
    void refresh(const TradeData& offer) override;
    TradeData* getTradeData() override { return &m_TradeData; }
    // The backdrop is transparent while the window grows in and fades back after the bounce; the game pauses.
    void show() override;
    void hide() override;
    void update(float dt) override;
    void cashEntered(int32_t amount) override;
    CGRect getPropertyContainerRect() override;
    CGPoint getMoneyButtonPosition(int32_t side) override;
    CGPoint getHumanMoneyButtonPosition(bool flag) override;
    int32_t nextPropertyMarker(int32_t start) override;
    CGPoint getPropertyMarkerPosition(int32_t square) override;
    CGPoint getPropertyButtonPosition(int32_t square) override;
    CGPoint getRevertButtonPosition() override;
    CGPoint getAcceptButtonPosition() override;
    CGPoint getCancelButtonPosition() override;
    void fakeTouchRevertButton(bool pressed) override;
    void fakeTouchAcceptButton(bool pressed) override;
    void fakeTouchCancelButton(bool pressed) override;

    // --- the window's hit tests ---
    bool hitTestOnCustomHitTestView(UIView* view, CGPoint point) override;
    // The window's hit test by what lies under the screen point: a square a trader may offer, a cash picture, a
    // card still held, an item of an offer list.
    bool hitTestAgainstProperties(CGPoint point);
    bool hitTestAgainstMoney(CGPoint point);
    bool hitTestAgainstGOOJF(CGPoint point);
    bool hitTestAgainstScrollBoxes(CGPoint point);

    // --- touches (screen points) ---
    // The table-top seat's correction of the touch, written back into it.
    void adjustTouchForTableTop(UITouch* touch);
    // The square under the touch that may be dragged from the board, else -1.
    int32_t testTouchAgainstProperties(UITouch* touch);
    int32_t testTouchAgainstScrollBoxes(UITouch* touch);
    int32_t testTouchAgainstScrollBoxItems(QuorvaneScrollView* box, UITouch* touch);
    UIImage* getDragImageForItem(int32_t item) const;
    uint32_t getStringIDForItem(int32_t item) const;
    void setDragReturnToPositionFromItem(int32_t item);
    void setDraggingDestinationFeedback(UITouch* touch);
    // The item placed in the list's grid after the items it holds (columns of the item's width, at least one),
    // the list's content as tall as the rows.
    void _addLabelToScrollView(QuorvaneScrollView* box, UIView* item);

    // Outlets of the layouts (the landscape layout fills those of its own, hidden controller).
    vUILabel* m_pTitleLabel = nullptr;
    UIView* m_pBackdrop = nullptr;
    CustomHitTestView* m_pWindow = nullptr;
    QuorvaneButton* m_pCancelButton = nullptr;
    vUILabel* m_pCancelLabel = nullptr;
    QuorvaneButton* m_pRevertButton = nullptr;
    vUILabel* m_pRevertLabel = nullptr;
    QuorvaneButton* m_pAcceptButton = nullptr;
    vUILabel* m_pAcceptLabel = nullptr;
    UIView* m_apPlayerBoxView[kSides] = {};
    UIImageView* m_apJailCardImage[kSides][kCards] = {};
    UIImageView* m_apCashImage[kSides] = {};
    QuorvaneButton* m_apJailCardButton[kSides][kCards] = {};
    QuorvaneButton* m_apCashButton[kSides] = {};
    QuorvaneScrollView* m_apOfferBox[kSides] = {};
    ScrollIndicator* m_apOfferBoxIndicator[kSides] = {};
    vUILabel* m_apTokenNameLabel[kSides] = {};
    UIImageView* m_apArrowImage[kSides] = {};
    UIView* m_pBoardView = nullptr;
    UIView* m_pBoardInnerView = nullptr;
    UIImageView* m_pBoardImage = nullptr;
    QuorvaneButton* m_apPropertyButtonList[kOwnable] = {};  // the check boxes
    UIImageView* m_apOwnerMarkerList[kOwnable] = {};
    UIImageView* m_apWarningImageList[kOwnable] = {};
    UIButton* m_apDeedButtonList[kOwnable] = {};  // over the printed squares
    RotatedImage270C* m_pGoCornerShade = nullptr;
    UIImageView* m_pJailCornerShade = nullptr;
    TradeDraggableProperty* m_pDragView = nullptr;
    TipPopup* m_pTipPopup = nullptr;
    UIImageView* m_apDecorImage[kDecor] = {};

    // Own.
    QuorvaneButton* m_apPropertyButton[kSquares] = {};  // by square; null for squares without a property
    UIImageView* m_apOwnerMarker[kSquares] = {};
    UIImageView* m_apWarningImage[kSquares] = {};
    UIButton* m_apDeedButton[kSquares] = {};
    PlayerBox* m_apPlayerBox[kSides] = {};       // one reference each
    UIImage* m_pShadeImage = nullptr;            // one reference
    UIImage* m_apMarkerImage[kColours] = {};     // one reference each; blue, yellow, purple, red
    UIImage* m_apCheckboxImage[kSides][2] = {};  // per side: ticked, empty; one reference each
    UIImage* m_apDragImage[kDragImages] = {};    // one reference each
    int16_t m_iBoardX = 0;
    int16_t m_iBoardY = 0;
    int16_t m_iSquareSize = 0;
    int16_t m_iSquareDepth = 0;
    TradeData m_TradeData;
    float m_fBackdropAlpha = 0;
    int8_t m_iCashSide = -1;

    // Drag state.
    int32_t m_iDragItem = kNoItem;
    int32_t m_iDragSide = 0;
    bool m_bDragFromBoard = false;
    float m_fHoldTimer = 0;
    CGPoint m_DragStartPoint = CGPointMake(0, 0);
    CGPoint m_DragReturnPoint = CGPointMake(0, 0);
    UITouch* m_pDragTouch = nullptr;  // not owned
    bool m_bDragReturning = false;

protected:
    ~Trade() override = default;

private:
    void releaseOwned();
    void releaseCheckboxImages();
    void releasePlayerBoxes();
    void _refreshButtons();
    void _refreshPlayerBoxes();
    void _refreshBoard();
    void _addShadowToBoard(int8_t last, int8_t count);
    void _clearScrollViews();
    void _refreshScrollViews();
    void _addMoneyToScrollView(QuorvaneScrollView* box, uint32_t amount, int side);
    void _addGOOJFToScrollView(QuorvaneScrollView* box, int32_t item);
    void _addPropertyToScrollView(QuorvaneScrollView* box, uint16_t square);
    void _tradeWasModified();
    void _hideTip();
    // The tip in the small board's middle, within its ring of squares (placed for the layout each turn takes).
    void _placeTip();
    void _rotateArrowsForOrientation(UIInterfaceOrientation orientation);
    void setIsDirty();
    // The side's ticked (true) or empty picture on the four states of the check box.
    void setCheckbox(QuorvaneButton* box, int side, bool ticked);
    // The side whose player owns the square's owner index; 1 for anyone else.
    int sideOfPlayer(int player) const;
    bool isTrader(int player) const;
    bool tutorialUp() const;
    void endDrag(bool flyBack);
    void cancelDrag();
    void whiteBoxes();
    bool pointInView(UIView* view, CGPoint point) const;
    bool pointInOfferItem(QuorvaneScrollView* box, CGPoint point, int32_t* item) const;
    int32_t draggableSquareAt(CGPoint point) const;
    // The first touch of the set that can start a drag, as touchesBegan tries them.
    bool beginDrag(UITouch* touch);
};
