#pragma once
// The trade screen's item views. TradeDraggableProperty is the picture that follows the finger while an item is
// dragged between the two sides (its name over its card), built on a TradeDraggablePropertyController over
// "xibTradeDraggableProperty". TradeLabelView is one row of a side's list of offered items over
// "xibTradeLabelView" (root TradeLabel, which points back to it): a colour swatch, a text, and the caller's
// item id; only the 40 x 40 touch area over the swatch counts for testTouch.
//
// The texts, colours and images handed in are not retained: they go to the views at once (or when the row's
// view is built, right after initWithText), so the caller keeps them alive only until then. Main thread only.

#include <cstdint>

#include "uikit/foundation/CGGeometry.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class UIColor;
class UIImage;
class UIImageView;
class vUILabel;

class TradeDraggablePropertyController : public UIViewController {
    D_DECLARE_CLASS(TradeDraggablePropertyController, UIViewController)

public:
    TradeDraggablePropertyController() = default;

    // Names "xibTradeDraggableProperty" in the screen manager's UI bundle; null on failure.
    Kestrin::dObject* init() override;
    // Nothing uses it: does nothing and answers null.
    TradeDraggablePropertyController* initWithText(Kestrin::dString*, UIImage*) { return nullptr; }
    // The name and the card shown (either may be null), both made visible; the view must be loaded.
    void setText(Kestrin::dString* text, UIImage* image);

    // Outlets of the layout.
    vUILabel* m_pItemNameLabel = nullptr;
    UIImageView* m_pItemImage = nullptr;

    Kestrin::dString* m_pText = nullptr;  // not retained
    UIImage* m_pImage = nullptr;          // not retained

protected:
    ~TradeDraggablePropertyController() override = default;
};

class TradeDraggableProperty : public UIView {
    D_DECLARE_CLASS(TradeDraggableProperty, UIView)

public:
    TradeDraggableProperty() = default;

    Kestrin::dObject* init() override;
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    void dealloc() override;
    // Makes the controller and shows its view (loaded at once) at this view's size.
    void doInit();
    void setText(Kestrin::dString* text, UIImage* image);

    TradeDraggablePropertyController* m_pController = nullptr;  // one reference

protected:
    ~TradeDraggableProperty() override = default;
};

class TradeLabelView;

class TradeLabel : public UIView {
    D_DECLARE_CLASS(TradeLabel, UIView)

public:
    TradeLabel() = default;

    void setController(TradeLabelView* controller) { m_pController = controller; }
    // Null until a TradeLabelView has loaded this view.
    TradeLabelView* getController() const { return m_pController; }

    TradeLabelView* m_pController = nullptr;  // not retained

protected:
    ~TradeLabel() override = default;
};

// The black frame round a row's colour swatch, one point wide. On a window that the fit draws at less than a
// pixel a point, a point-wide edge can fall between two pixel centres and vanish: the frame of the white swatch of
// money and cards then lost its left edge and read as a stray glyph before the amount ("\u2290 200 \u20AC"). The
// frame draws its edges again over the swatch, each at least a pixel wide there.
class TradeSwatchFrame : public UIView {
    D_DECLARE_CLASS(TradeSwatchFrame, UIView)

public:
    TradeSwatchFrame() = default;
    void _PostChildsRender(float alpha) override;

protected:
    ~TradeSwatchFrame() override = default;
};

class TradeLabelView : public UIViewController {
    D_DECLARE_CLASS(TradeLabelView, UIViewController)

public:
    TradeLabelView() = default;

    // The layout named and the row's text, colour and item kept; the view is built when first read.
    TradeLabelView* initWithText(Kestrin::dString* text, UIColor* colour, int32_t item);
    void viewDidLoad() override;
    void dealloc() override;

    int32_t getItem() const { return m_nItem; }
    // Whether the point, in the row's own coordinates, lies in the touch area.
    bool testTouch(CGPoint point) const;

    Kestrin::dString* m_pText = nullptr;  // not retained
    UIColor* m_pColour = nullptr;         // not retained
    int32_t m_nItem = 0;
    // Outlets of the layout.
    UIView* m_pColourBox = nullptr;
    UIView* m_pTouchArea = nullptr;
    vUILabel* m_pTextLabel = nullptr;

protected:
    ~TradeLabelView() override = default;
};
