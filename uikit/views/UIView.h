#pragma once
// A node of the UI tree: a frame in its superview's coordinates and retained subviews in drawing order (the last
// on top). The superview is not retained.

#include <vector>

#include "uikit/foundation/CGGeometry.h"
#include "uikit/views/UIResponder.h"

class UIView : public UIResponder {
    D_DECLARE_CLASS(UIView, UIResponder)

public:
    UIView() = default;

    virtual UIView* initWithFrame(const CGRect& frame);
    // Releases the subviews, the top one first.
    void dealloc() override;

    // The frame setter also copies the frame into the screen rectangle, which each render then replaces.
    virtual void _set_frame(const CGRect& frame);
    virtual CGRect _get_frame() const { return m_frame; }

    // Appends the view on top (moving it there when it already is a subview); the view is retained.
    virtual void addSubview(UIView* view);
    // Takes the view out of its superview's subviews. The reference the superview held stays with the view: the
    // caller who wants it gone releases it.
    virtual void removeFromSuperview();

    UIView* m_superview = nullptr;
    std::vector<UIView*> m_subviews;
    CGRect m_screenRect;
    CGRect m_frame;

protected:
    ~UIView() override = default;
};
