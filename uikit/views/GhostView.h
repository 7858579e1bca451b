#pragma once
// Two containers that change only how they answer hitTest. A GhostView never claims a point itself: it answers
// with the front-most visible subview that does, so its empty areas let touches through, and it tells its
// delegate of every hit test. A CustomHitTestView lets its delegate claim points. The touch dispatch routes by
// screen rectangles and never calls hitTest: these answer only where code asks explicitly.

#include "uikit/views/UIView.h"

class GhostViewDelegate {
public:
    virtual void ghostViewWasTouched(UIView* view) = 0;

protected:
    ~GhostViewDelegate() = default;
};

class GhostView : public UIView {
    D_DECLARE_CLASS(GhostView, UIView)

public:
    GhostView() = default;
    void dealloc() override { UIView::dealloc(); }
    UIView* initWithFrame(const CGRect& frame) override { return UIView::initWithFrame(frame); }
    UIView* initWithCoder(NSCoder* coder) override { return UIView::initWithCoder(coder); }
    UIView* hitTest(CGPoint point, UIEvent* event) override;
    // Not owned.
    void setGhostViewDelegate(GhostViewDelegate* delegate) { m_delegate = delegate; }

    GhostViewDelegate* m_delegate = nullptr;

protected:
    ~GhostView() override = default;
};

class CustomHitViewDelegate {
public:
    // Whether the delegate claims the point (in the view's coordinates).
    virtual bool hitTestOnCustomHitTestView(UIView* view, CGPoint point) = 0;

protected:
    ~CustomHitViewDelegate() = default;
};

class CustomHitTestView : public UIView {
    D_DECLARE_CLASS(CustomHitTestView, UIView)

public:
    CustomHitTestView() = default;
    UIView* hitTest(CGPoint point, UIEvent* event) override;
    // Not owned.
    void setCustomHitViewDelegate(CustomHitViewDelegate* delegate) { m_delegate = delegate; }

    CustomHitViewDelegate* m_delegate = nullptr;

protected:
    ~CustomHitTestView() override = default;
};
