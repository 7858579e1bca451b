#pragma once
// The toolkit's scrolling container. Its subviews are the content, in content coordinates; it clips them to
// its screen rectangle and shifts them by the content offset when it draws. A finger drag moves the offset; on
// release the view keeps moving with a fling velocity that fades linearly; the offset stays between 0 and the
// content size minus the view's size. A thin grey vertical indicator shows the position and fades out.
//
// Two clocks: the UI clock (CFAbsoluteTimeGetCurrent) for the motion of each frame, and a monotonic millisecond
// clock for the duration of a drag. Both can be replaced by tests.

#include <cstdint>

#include "engine/core/PxRect.h"
#include "uikit/views/UIView.h"

class UIScrollView;

class UIScrollViewDelegate {
public:
    virtual void scrollViewDidScroll(UIScrollView* scrollView) = 0;

protected:
    ~UIScrollViewDelegate() = default;
};

class UIScrollView : public UIView {
    D_DECLARE_CLASS(UIScrollView, UIView)

public:
    static constexpr double SCROLLING_SPEED_FACTOR = 0.3;
    static constexpr double SCROLLING_SPEED_FADE = 90;
    static constexpr double SCROLLING_STOP_SPEED = 15;
    static constexpr double SCROLLING_MAX_SPEED = 200;

    enum DragPhase : int32_t { kDragBegan = 0, kDragMoved = 1, kDragStopped = 2 };
    // The current drag: points in whole pixels of the scroll view's coordinates, the start time in seconds of
    // the drag clock.
    struct DragRecord {
        int32_t startX = 0, startY = 0;
        int32_t lastX = 0, lastY = 0;
        double startTime = 0;
        DragPhase phase = kDragStopped;
    };

    // The drag clock: milliseconds of a monotonic clock. Returns the previous source (null: the default).
    typedef uint64_t (*DragClock)();
    static DragClock SetDragClock(DragClock clock);
    static double DragClockSeconds();

    UIScrollView();

    D_PROPERTY(UIScrollView, CGSize, contentSize);

    // Resets the offset to (0, 0) and stops every motion.
    virtual void _set_contentSize(const CGSize& size);
    virtual CGSize _get_contentSize() const { return m_contentSize; }
    // Stored as given, unclamped.
    virtual void setContentOffset(CGPoint offset, bool animated);
    virtual void scrollRectToVisible(CGRect rect, bool animated);
    virtual void flashScrollIndicators() {}  // the game's scroll indicator shows itself (screens/QuorvaneScrollView)
    virtual bool touchesShouldBegin(NSSet* touches, UIEvent* event, UIView* view);
    virtual bool touchesShouldCancelInContentView(UIView* view);
    virtual void setZoomScale(float scale, bool animated);
    virtual void zoomToRect(CGRect rect, bool animated);

    void dealloc() override;
    bool touchesBegan(NSSet* touches, UIEvent* event) override;
    bool touchesMoved(NSSet* touches, UIEvent* event) override;
    bool touchesEnded(NSSet* touches, UIEvent* event) override;
    void _Render(float alpha) override;
    void _PostChildsRender(float alpha) override;
    void drawRect(const CGRect& rect, const pellix::PxColor& colour) override;

    // Clamps both offsets into the content's range.
    void _FixWrongDirectionsMoving();
    void _ClampToBounds();
    void _ScrollToPage(double dt);
    void _RenderScrollIndicators(float alpha);
    // The ancestors' accumulated rotation in whole degrees (only 90, -90 and 180 count).
    int getAngleOfRotation();
    CGPoint contentOffset() const { return m_contentOffset; }

    CGSize m_contentSize;
    DragRecord* m_dragRecord = nullptr;
    double m_lastFrameTime = 0;
    double m_lastScrollTime = 0;
    double m_velocity[2] = {0, 0};  // y, then x, pixels per second
    CGPoint m_contentOffset;
    UIScrollViewDelegate* m_delegate = nullptr;  // not owned
    int32_t m_bounces = 1;
    int32_t m_pagingEnabled = 0;
    int32_t m_showsHorizontalScrollIndicator = 1;
    int32_t m_showsVerticalScrollIndicator = 1;
    // Written by the layouts; the touch handling reads none of them.
    int32_t m_directionalLockEnabled = 0;
    int32_t m_alwaysBounceVertical = 0;
    int32_t m_alwaysBounceHorizontal = 0;
    int32_t m_scrollEnabled = 1;
    int32_t m_delaysContentTouches = 1;
    int32_t m_canCancelContentTouches = 1;
    int32_t m_bouncesZoom = 1;
    int32_t m_indicatorStyle = 0;
    float m_minimumZoomScale = 1;
    float m_maximumZoomScale = 1;
    int32_t m_tracking = 0;
    int32_t m_dragged = 0;
    int32_t m_decelerating = 0;
    bool m_savedScissorEnabled = false;
    pellix::PxRect m_savedScissorBox;

protected:
    ~UIScrollView() override = default;

private:
    bool m_scissorSaved = false;
    // The offset change for a finger movement in this view's coordinates at the angle.
    static CGPoint offsetChange(int angle, float dx, float dy);
    float overshoot(int axis) const;
    void motionStep(double dt);
};
