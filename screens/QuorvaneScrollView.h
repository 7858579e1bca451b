#pragma once
// The game's scroll view and its scroll indicator.
//
// QuorvaneScrollView is the scroll view the layouts place: a UIScrollView with only the vertical indicator, a
// delegate told when a hit test lands on it, and an answer of "animating" to the special containers (its
// content moves by itself).
//
// ScrollIndicator is a view laid over a scrollable area: two arrows (the layout "xibScrollIndicator", loaded by
// its ScrollIndicatorController) that bounce towards each other and back, one second a cycle, while the
// content is longer than the scroll view; a screen refreshes it from its scroll view after each change of
// content. Hidden (content fits) <-> shown (visible, alpha 1, arrows bouncing).

#include "uikit/views/UIScrollView.h"
#include "uikit/views/UIViewController.h"

class QuorvaneScrollViewDelegate {
public:
    virtual void scrollViewTouched() = 0;

protected:
    ~QuorvaneScrollViewDelegate() = default;
};

class QuorvaneScrollView : public UIScrollView {
    D_DECLARE_CLASS(QuorvaneScrollView, UIScrollView)

public:
    QuorvaneScrollView();

    bool isAnimating() override { return true; }
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    // The view's hit test; a view found is reported to the delegate.
    UIView* hitTest(CGPoint point, UIEvent* event) override;

    // Once per object: the vertical indicator only.
    void myInit();
    // Not owned.
    void setQuorvaneScrollDelegate(QuorvaneScrollViewDelegate* delegate) { m_scrollDelegate = delegate; }

    bool m_initialised = false;
    QuorvaneScrollViewDelegate* m_scrollDelegate = nullptr;

protected:
    ~QuorvaneScrollView() override = default;
};

class ScrollIndicatorController : public UIViewController {
    D_DECLARE_CLASS(ScrollIndicatorController, UIViewController)

public:
    ScrollIndicatorController() = default;

    D_PROPERTY(ScrollIndicatorController, int, visible);

    // Loads "xibScrollIndicator" from the screen manager's UI bundle.
    Kestrin::dObject* init() override;
    void dealloc() override;

    virtual Kestrin::dObject* arrowBounceInStop(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* arrowBounceOutStop(Kestrin::dArray* arguments);
    // Setting the current value does nothing; setting it fades the arrows in and starts the bounce, clearing it
    // makes them transparent at once (the bounce ends at its next step).
    virtual void _set_visible(const int& value);
    virtual int _get_visible() const { return m_visible; }

    // The arrows' rest positions from the view's height.
    void refresh();
    void beginAnimating();
    void forceAnimate(int on);
    void arrowBounceIn();
    void arrowBounceOut();

    UIView* m_topArrow = nullptr;     // outlet of the layout
    UIView* m_bottomArrow = nullptr;  // outlet of the layout
    float m_topRestY = 0;
    float m_bottomRestY = 0;
    uint8_t m_visible = 0;

protected:
    ~ScrollIndicatorController() override = default;
};

class ScrollIndicator : public UIView {
    D_DECLARE_CLASS(ScrollIndicator, UIView)

public:
    ScrollIndicator() = default;

    Kestrin::dObject* init() override;
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    void dealloc() override;
    // Never claims a point.
    UIView* hitTest(CGPoint, UIEvent*) override { return nullptr; }
    // The arrows come and go with the controller's fade, not by a timer of the indicator's.
    virtual void showTimerFired(Kestrin::dObject*) {}

    // Makes the controller on the first call; every call fits its view to the indicator and refreshes it.
    void doInit();
    // Hidden while the scroll view's content is not taller than the scroll view, shown otherwise.
    void refresh(UIScrollView* scrollView);
    void initialize();
    void forceAnimate(uint8_t on);
    ScrollIndicatorController* Controller() const { return m_controller; }

    ScrollIndicatorController* m_controller = nullptr;  // one reference

protected:
    ~ScrollIndicator() override = default;
};
