#pragma once
// The game's own bases of a view and a view controller, each with an optional parent link. The view base adds a
// landscape flag, a turn of a view to landscape and the mapping of a touch point by the device orientation.
//
// Main thread only.

#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class ViewBase : public UIView {
    D_DECLARE_CLASS(ViewBase, UIView)

public:
    ViewBase() = default;

    // The root initialiser; clears the landscape flag and the parent.
    ViewBase* init() override;
    ViewBase* initWithParent(ViewBase* parent);
    // Clears the landscape flag; the parent is left as it is.
    UIView* initWithFrame(const CGRect& frame) override;
    void dealloc() override { UIView::dealloc(); }

    void rotateToLandscape();
    // Centres the view on the turned screen (the screen's width and height swapped) and turns it a quarter.
    void rotateViewToLandscape(UIView* view);
    // The point mapped by the engine's current orientation, on the unscaled native screen.
    CGPoint translatePoint(CGPoint point);
    // The per-frame hook of views that move on their own; a plain view has nothing to do.
    virtual void update(float) {}

    virtual void _set_parent(ViewBase* parent) { m_parent = parent; }
    virtual ViewBase* _get_parent() const { return m_parent; }

    bool isLandscape() const { return m_isLandscape; }

protected:
    ~ViewBase() override = default;

    bool m_isLandscape = false;
    ViewBase* m_parent = nullptr;
};

class ViewControllerBase : public UIViewController {
    D_DECLARE_CLASS(ViewControllerBase, UIViewController)

public:
    ViewControllerBase() = default;

    // The root initialiser; clears the parent.
    ViewControllerBase* init() override;
    ViewControllerBase* initWithParent(ViewControllerBase* parent);
    // The per-frame hook of controllers that animate on their own; a plain controller has nothing to do.
    virtual void update(float) {}

    virtual void _set_parent(ViewControllerBase* parent) { m_parent = parent; }
    virtual ViewControllerBase* _get_parent() const { return m_parent; }

protected:
    ~ViewControllerBase() override = default;

    ViewControllerBase* m_parent = nullptr;
};
