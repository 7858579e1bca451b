#pragma once
// A small hint bubble a screen's layout places (the look comes from the layout "xibTipPopup" through its
// controller's one label). The screen shows it with a pop-up scale of 0.15 s, at once (animateIn) or after a
// delay on a run-loop timer (animateInDelay: whole seconds, as the run loop counts them), and hides it at once
// (animateOut). A tip counts as an open popup: opening it closes the others (and opens anyway), and the touch
// dispatch may close it like any open popup. Main thread only.

#include <vector>

#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

namespace Kestrin {
class dTimer;
}
class vUILabel;

class TipPopupController : public UIViewController {
    D_DECLARE_CLASS(TipPopupController, UIViewController)

public:
    TipPopupController() = default;

    // initWithNibName ("xibTipPopup", the UI bundle).
    Kestrin::dObject* init() override;
    void dealloc() override;
    // Does nothing.
    virtual Kestrin::dObject* initWithText(Kestrin::dString* text);

    // Keeps the text (one reference) and shows it in the label.
    void setText(Kestrin::dString* text);
    Kestrin::dString* getText() const { return m_text; }

    vUILabel* m_label = nullptr;  // the layout's outlet, not retained
    Kestrin::dString* m_text = nullptr;

protected:
    ~TipPopupController() override = default;
};

class TipPopup;

// Told as a tip begins to open (at once or at the end of its delay), so that its screen may place it for what the
// screen shows at that moment.
class TipOpeningDelegate {
public:
    virtual void tipWillOpen(TipPopup* tip) = 0;

protected:
    ~TipOpeningDelegate() = default;
};

class TipPopup : public UIView {
    D_DECLARE_CLASS(TipPopup, UIView)

public:
    TipPopup() = default;

    Kestrin::dObject* init() override;
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    void dealloc() override;
    void hideImmediately() override;
    bool isAnimating() override { return m_animating; }
    // Explicit callers only (the touch dispatch does not ask): a shown tip closes and claims the point.
    UIView* hitTest(CGPoint point, UIEvent* event) override;
    // The box follows the tip's width (fitContent).
    void _set_frame(const CGRect& frame) override;

    // The named actions.
    virtual Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* showTimerFired(Kestrin::dArray* arguments);

    // Marks the view as a popup and puts the controller's view in it at this view's size.
    void doInit();
    // Makes the tip this much narrower (by half its width at most).
    void narrowBy(float points);
    // The box drawn as wide as the tip: from the layout's pieces, those right of its middle move by the difference
    // of the widths and those across the middle (the box's fill, the text) take it, so the box stays whole at any
    // width down to where a stretched piece would vanish. The pieces keep the layout's height.
    void fitContent();
    // How high the box is drawn: the layout's pieces' height (the tip's frame may be given another).
    float drawnHeight() const;
    void setText(Kestrin::dString* text);
    Kestrin::dString* getText() const;
    void animateIn();
    // Opens after the delay; nothing while a delayed show waits or the tip animates.
    void animateInDelay(double seconds);
    // A waiting delayed show will not happen: its timer goes too (it holds this tip until it fires, so a screen
    // unloaded within the delay would keep its tip alive till then).
    void cancelShowTip() {
        m_showPending = false;
        dropTimer();
    }
    void animateOut();

    TipPopupController* m_controller = nullptr;  // owned
    Kestrin::dTimer* m_timer = nullptr;          // one reference, until it fires
    bool m_showPending = false;
    bool m_animating = false;
    // The content's pieces as the layout made them, and the layout's width: fitContent starts from them each time.
    std::vector<CGRect> m_layoutPieces;
    float m_layoutWidth = 0;
    TipOpeningDelegate* m_openingDelegate = nullptr;  // not owned; outlives the tip's showing

protected:
    ~TipPopup() override = default;

    // Invalidates the timer while it is installed and gives up the reference.
    void dropTimer();
};
