/*
 * Turns finger drags into a content offset and carries the movement on after release. The touch
 * handlers shift m_contentOffset and, when a drag ends, leave a velocity in m_velocity; _Render
 * advances that motion through motionStep and translates the content by the result. _Render and
 * _PostChildsRender work as a pair: the first saves and replaces the scissor state, the second
 * draws the indicator and puts the state back. m_tracking, m_dragged and m_decelerating tell the
 * drawing side whether a finger is down, has moved, or has left motion running.
 */
#include "uikit/views/UIScrollView.h"

#include <algorithm>
#include <cmath>

#include "compat/clock/Clock.h"
#include "engine/core/PxColor.h"
#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxRenderer.h"
#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/dSet.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UITouch.h"

D_IMPLEMENT_CLASS(UIScrollView);

namespace {

// Dividing the frequency first gives cycles per millisecond (1,000,000 at 1 GHz) and avoids
// multiplying the 64-bit cycle count by 1000, which could overflow.
uint64_t MonotonicMilliseconds() {
    return ClockCycles() / (_syspage_ptr->qtime.cycles_per_sec / 1000);
}

// Shared by all scroll views; while it is null, DragClockSeconds falls back to
// MonotonicMilliseconds.
UIScrollView::DragClock s_dragClock = nullptr;

// Drags follow a single touch taken from the set. A null set gives null, which the touch handlers
// treat as a touch not taken.
UITouch* anyTouch(NSSet* touches) {
    return touches ? static_cast<UITouch*>(touches->anyObject()) : nullptr;
}

// The range of an axis: 0 to the content's excess over the view, never below 0.
float clampAxis(float value, float content, float view) {
    // The inner maximum pins content smaller than the view to 0. With content 500 and view 300 the
    // range is 0 to 200, so 250 becomes 200 and -10 becomes 0.
    return std::min(std::max(value, 0.0f), std::max(0.0f, content - view));
}

}  // namespace

UIScrollView::DragClock UIScrollView::SetDragClock(DragClock clock) {
    DragClock previous = s_dragClock;
    s_dragClock = clock;
    return previous;
}

double UIScrollView::DragClockSeconds() {
    const uint64_t ms = s_dragClock ? s_dragClock() : MonotonicMilliseconds();
    return double(ms) / 1000.0;
}

UIScrollView::UIScrollView() {
    m_dragRecord = new DragRecord();
}

// The destructor is defaulted, so the record made in the constructor has to be freed here. The
// touch handlers use it without a null test and must not run after this.
void UIScrollView::dealloc() {
    delete m_dragRecord;
    m_dragRecord = nullptr;
    UIView::dealloc();
}

// The old offset could lie outside the new content's range, so position and fling are dropped
// together. The delegate is not told.
void UIScrollView::_set_contentSize(const CGSize& size) {
    m_contentSize = size;
    m_contentOffset = CGPointMake(0, 0);
    m_velocity[0] = m_velocity[1] = 0;
    m_decelerating = 0;
}

// The animated flag is ignored, the delegate is not called and a running fling keeps its velocity.
// An offset 10 pixels out of range stays until a drag or motion clamps it; one 16 pixels out is
// pulled back by the next motionStep.
void UIScrollView::setContentOffset(CGPoint offset, bool) {
    m_contentOffset = offset;
}

void UIScrollView::scrollRectToVisible(CGRect, bool) {
    Kestrin::_PrintNotImplemented("virtual void UIScrollView::scrollRectToVisible(CGRect, BOOL)");
}

bool UIScrollView::touchesShouldBegin(NSSet*, UIEvent*, UIView*) {
    Kestrin::_PrintNotImplemented("virtual BOOL UIScrollView::touchesShouldBegin(NSSet*, UIEvent*, UIView*)");
    return false;
}

bool UIScrollView::touchesShouldCancelInContentView(UIView*) {
    Kestrin::_PrintNotImplemented("virtual BOOL UIScrollView::touchesShouldCancelInContentView(UIView*)");
    return false;
}

void UIScrollView::setZoomScale(float, bool) {
    Kestrin::_PrintNotImplemented("virtual void UIScrollView::setZoomScale(float, BOOL)");
}

void UIScrollView::zoomToRect(CGRect, bool) {
    Kestrin::_PrintNotImplemented("virtual void UIScrollView::zoomToRect(CGRect, BOOL)");
}

// The scroll view draws its content through its subviews and its clip in _Render: nothing more to draw here.
void UIScrollView::drawRect(const CGRect&, const pellix::PxColor&) {}

// --- geometry ---

int UIScrollView::getAngleOfRotation() {
    // The view's own transform is left out: the walk starts at the superview. The arithmetic
    // expects plain rotations, since acos and asin accept only -1 to 1.
    CGAffineTransform t = CGAffineTransformIdentity;
    for (UIView* v = m_superview; v; v = v->m_superview) t = CGAffineTransformConcat(t, v->transform);
    // In single precision, as the angle of an exact quarter turn then gives exactly 90 degrees.
    const float angle = int(t.a) != 0 ? std::acos(t.a) : std::asin(t.b);
    // The conversion truncates, and anything but a quarter or half turn counts as unrotated: 45
    // degrees gives 0.
    const int degrees = int(angle * 180.0f / 3.1415927f);
    return degrees == 90 || degrees == -90 || degrees == 180 ? degrees : 0;
}

// The offset moves against the finger so that the content moves with it: unrotated, a finger going
// up by 10 (dy = -10) raises the offset's y by 10. At 90 degrees the axes swap, so dx = 10, dy = 0
// gives (0, -10).
CGPoint UIScrollView::offsetChange(int angle, float dx, float dy) {
    switch (angle) {
        case 90:
            return CGPointMake(-dy, -dx);
        case -90:
            return CGPointMake(dy, dx);
        case 180:
            return CGPointMake(-dx, dy);
        default:
            return CGPointMake(-dx, -dy);
    }
}

// Axis 0 is x, anything else y. The result is signed, negative before the start and positive past
// the end, and cut to whole pixels: an offset of -20.7 gives -20, and less than one pixel out
// gives 0.
float UIScrollView::overshoot(int axis) const {
    const CGSize b = CGSizeMake(m_frame.size.width, m_frame.size.height);
    const float value = axis == 0 ? m_contentOffset.x : m_contentOffset.y;
    const float clamped =
        axis == 0 ? clampAxis(value, m_contentSize.width, b.width) : clampAxis(value, m_contentSize.height, b.height);
    return float(int(value - clamped));
}

// Runs after every drag step and motion step, so a drag past an end holds the content at that end.
void UIScrollView::_FixWrongDirectionsMoving() {
    m_contentOffset.x = clampAxis(m_contentOffset.x, m_contentSize.width, m_frame.size.width);
    m_contentOffset.y = clampAxis(m_contentOffset.y, m_contentSize.height, m_frame.size.height);
    _ClampToBounds();
}

void UIScrollView::_ClampToBounds() {
    // One application screen beyond each end when bouncing; the offsets are already inside the range.
    const float sw = m_bounces ? Qel::QuorvaneZerirad::GameApplicationGetWidth() : 0;
    const float sh = m_bounces ? Qel::QuorvaneZerirad::GameApplicationGetHeight() : 0;
    // With a range of 0 to 200 and an application width of 320, x may lie between -320 and 520
    // when bouncing, and between 0 and 200 otherwise. The inner maximum keeps the upper limit from
    // falling below the lower one, which std::clamp requires.
    m_contentOffset.x =
        std::clamp(m_contentOffset.x, -sw, std::max(0.0f, m_contentSize.width - m_frame.size.width) + sw);
    m_contentOffset.y =
        std::clamp(m_contentOffset.y, -sh, std::max(0.0f, m_contentSize.height - m_frame.size.height) + sh);
}

// --- touches ---

bool UIScrollView::touchesBegan(NSSet* touches, UIEvent* event) {
    UITouch* touch = anyTouch(touches);
    // The hit test compares screen positions with the screen rectangle; the drag itself is
    // measured in the view's own coordinates.
    if (!touch || !CGRectContainsPoint(m_screenRect, touch->locationInView(nullptr))) return false;
    UIView::touchesBegan(touches, event);
    m_tracking = 1;
    // Putting a finger down stops a running fling: the flag is cleared here and the velocity
    // below.
    m_decelerating = 0;
    const CGPoint p = touch->locationInView(this);
    m_dragRecord->startX = m_dragRecord->lastX = int32_t(p.x);
    m_dragRecord->startY = m_dragRecord->lastY = int32_t(p.y);
    m_dragRecord->startTime = DragClockSeconds();
    m_dragRecord->phase = kDragBegan;
    m_velocity[0] = m_velocity[1] = 0;
    return true;
}

bool UIScrollView::touchesMoved(NSSet* touches, UIEvent* event) {
    UITouch* touch = anyTouch(touches);
    if (!touch || !CGRectContainsPoint(m_screenRect, touch->locationInView(nullptr))) return false;
    UIView::touchesMoved(touches, event);
    m_dragged = 1;
    if (m_tracking) {
        const CGPoint p = touch->locationInView(this);
        // Both ends of each step are cut to whole pixels and the cut value is stored, so fractions
        // are not lost over a drag: moving from 10.6 to 11.2 counts as 10 to 11, one pixel.
        const int32_t x = int32_t(p.x), y = int32_t(p.y);
        const CGPoint change =
            offsetChange(getAngleOfRotation(), float(x - m_dragRecord->lastX), float(y - m_dragRecord->lastY));
        m_contentOffset.x += change.x;
        m_contentOffset.y += change.y;
        m_dragRecord->lastX = x;
        m_dragRecord->lastY = y;
        m_dragRecord->phase = kDragMoved;
        _FixWrongDirectionsMoving();
        // Called after clamping, so the delegate reads an offset that is within range.
        if (m_delegate) m_delegate->scrollViewDidScroll(this);
    }
    return true;
}

bool UIScrollView::touchesEnded(NSSet* touches, UIEvent* event) {
    UITouch* touch = anyTouch(touches);
    if (!touch || !CGRectContainsPoint(m_screenRect, touch->locationInView(nullptr))) return false;
    UIView::touchesEnded(touches, event);
    const CGPoint p = touch->locationInView(this);
    m_dragRecord->lastX = int32_t(p.x);
    m_dragRecord->lastY = int32_t(p.y);
    // Has to read m_dragged before it is cleared below: a tap that never moved must not start a
    // motion.
    m_decelerating = m_dragged;
    m_tracking = 0;
    m_dragged = 0;
    const double duration = DragClockSeconds() - m_dragRecord->startTime;
    const int32_t dx = m_dragRecord->lastX - m_dragRecord->startX, dy = m_dragRecord->lastY - m_dragRecord->startY;
    if (duration > 0 && dx != 0 && dy != 0) {
        const CGPoint change = offsetChange(getAngleOfRotation(), float(dx), float(dy));
        // Index 0 is y and index 1 is x. A drag whose offset change is 300 pixels in 0.5 seconds
        // gives 300 / 0.5 * 0.3 = 180 pixels per second; 400 pixels would give 240, which the
        // clamp below cuts to 200.
        m_velocity[0] = double(change.y) / duration * SCROLLING_SPEED_FACTOR;
        m_velocity[1] = double(change.x) / duration * SCROLLING_SPEED_FACTOR;
    } else {
        m_velocity[0] = m_velocity[1] = 0;
        m_dragRecord->phase = kDragStopped;
    }
    for (double& v : m_velocity) v = std::clamp(v, -SCROLLING_MAX_SPEED, SCROLLING_MAX_SPEED);
    return true;
}

// --- drawing and motion ---

void UIScrollView::_ScrollToPage(double dt) {
    const double screenWidth = Qel::QuorvaneZerirad::GameApplicationGetWidth();
    const double page = m_frame.size.width;
    if (page <= 0) return;
    double& vx = m_velocity[1];
    const double x = m_contentOffset.x;
    // Adding half a page before truncating rounds to the nearest page: with pages of 320, x = 200
    // gives int(360 / 320) = 1 and a target of 320, while x = 150 gives 0.
    const double target = double(int(double(int((x + page / 2) / page)) * page));
    // Within three frames' travel of the target the offset snaps onto it; otherwise a step could
    // jump over the page and swing back.
    if (std::fabs(x - target) < std::fabs(vx) * dt * 3) {
        m_contentOffset.x = float(target);
        vx = 0;
        return;
    }
    if (target == x) return;
    // The slowest paging speed, a sixth of the screen width per second, which keeps a page from
    // stalling halfway. Below it the velocity is turned towards the target; a faster fling keeps
    // its own direction until it has faded.
    const double minimum = screenWidth / 6;
    const double direction = target > x ? 1 : -1;
    if (std::fabs(vx) < minimum) vx = std::fabs(vx) * direction;
    m_contentOffset.x = float(x + vx * dt);
    const double fade = screenWidth / 40 * dt;
    vx += vx > 0 ? -fade : fade;
    if (std::fabs(vx) < minimum) vx = minimum * (vx < 0 ? -1 : 1);
}

// Advances the motion by dt seconds. It does nothing to the offset while the view is at rest,
// unless the offset lies more than 15 whole pixels out of range.
void UIScrollView::motionStep(double dt) {
    const float overX = overshoot(0), overY = overshoot(1);
    const bool far = std::fabs(overX) > 15 || std::fabs(overY) > 15;
    bool bounce = false;
    if (m_decelerating || far) {
        if (m_pagingEnabled) {
            _ScrollToPage(dt);
        } else {
            double& vy = m_velocity[0];
            double& vx = m_velocity[1];
            m_contentOffset.y = float(double(m_contentOffset.y) + vy * dt);
            // The fade is 90 pixels per second each second, so a fling of 180 falls below the stop
            // speed of 15 after about 1.8 seconds.
            vy += vy > 0 ? -SCROLLING_SPEED_FADE * dt : SCROLLING_SPEED_FADE * dt;
            m_contentOffset.x = float(double(m_contentOffset.x) + vx * dt);
            vx += vx > 0 ? -SCROLLING_SPEED_FADE * dt : SCROLLING_SPEED_FADE * dt;
        }
        // Keeps m_decelerating set for one more step after an out-of-range offset was pulled back,
        // even with no velocity left.
        bounce = !m_tracking && far;
        _FixWrongDirectionsMoving();
        if (m_delegate) m_delegate->scrollViewDidScroll(this);
        m_lastScrollTime = CFAbsoluteTimeGetCurrent();
    }
    // The fade alone would step back and forth around 0, so small velocities are set to exactly 0,
    // which the test below relies on.
    for (double& v : m_velocity)
        if (std::fabs(v) < SCROLLING_STOP_SPEED) v = 0;
    m_decelerating = m_velocity[0] != 0 || m_velocity[1] != 0 || bounce;
}

void UIScrollView::_Render(float a) {
    pellix::PxRenderer* renderer = pellix::PxRenderer::getInstance();
    if (!renderer) return;
    // Saved before the scissor is changed, so that _PostChildsRender can restore what the
    // surrounding drawing used.
    m_savedScissorEnabled = renderer->isCapEnabled(pellix::PxRendererDefs::CapScissorTest) != 0;
    m_savedScissorBox = renderer->getScissor();
    m_scissorSaved = true;
    const float screenHeight = Qel::QuorvaneZerirad::GameApplicationGetHeight();
    const CGRect& s = m_screenRect;
    // View coordinates run down from the top, the scissor box up from the bottom. On a 480 high
    // screen, a view at y = 100 with height 200 gets a box starting at 480 - 100 - 200 = 180.
    const pellix::PxRect box(int32_t(s.origin.x), int32_t(screenHeight - s.origin.y - s.size.height),
                             int32_t(s.size.width), int32_t(s.size.height));
    renderer->enableCap(pellix::PxRendererDefs::CapScissorTest);
    renderer->setScissor(box);
    drawRect(CGRectMake(float(box.x), float(box.y), float(box.width), float(box.height)), pellix::PxColor::COLOR_BLUE);
    UIView::_Render(a);
    const double now = CFAbsoluteTimeGetCurrent();
    // Zero means that no frame has been drawn yet; without this test the first dt would be the
    // whole clock reading.
    if (m_lastFrameTime == 0) {
        // The first frame neither moves nor shifts the content.
        m_lastFrameTime = now;
        return;
    }
    motionStep(now - m_lastFrameTime);
    // Comes after UIView::_Render, so the shift does not apply to what that call draws, and after
    // motionStep, so it uses this frame's offset.
    renderer->translate(-m_contentOffset.x, -m_contentOffset.y, 0);
    m_lastFrameTime = now;
}

void UIScrollView::_PostChildsRender(float a) {
    // Drawn before the scissor is restored, so the indicator is still clipped to the view.
    _RenderScrollIndicators(a);
    // Only a render that saved the scissor state puts it back.
    if (!m_scissorSaved) return;
    m_scissorSaved = false;
    pellix::PxRenderer* renderer = pellix::PxRenderer::getInstance();
    if (!renderer) return;
    renderer->setScissor(m_savedScissorBox);
    if (m_savedScissorEnabled)
        renderer->enableCap(pellix::PxRendererDefs::CapScissorTest);
    else
        renderer->disableCap(pellix::PxRendererDefs::CapScissorTest);
}

void UIScrollView::_RenderScrollIndicators(float a) {
    const float C = m_contentSize.height, B = m_frame.size.height;
    // Content that fits needs no indicator, and leaving here also keeps the divisor C - B above 0.
    if (!m_showsVerticalScrollIndicator || !(C > B)) return;
    float opacity;
    if (m_dragged || m_decelerating) {
        opacity = 0.75f;
    } else {
        const double e = CFAbsoluteTimeGetCurrent() - m_lastScrollTime;
        // Fades over 0.75 seconds after the last motion step: 0.5625 at the start, 0.375 after
        // 0.25 seconds, 0 at the end, each times a. A negative e, from a clock set back, counts as
        // the start of the fade.
        opacity = e < 0 ? 0.5625f * a : e <= 0.75 ? float((0.75 - e) * 0.75) * a : 0.0f;
    }
    if (opacity <= 0) return;
    const CGRect f = m_frame;
    int32_t length = int32_t(f.size.height / 6);
    const int32_t x = int32_t(f.origin.x + f.size.width - 5);
    const float fraction = m_contentOffset.y / (C - B);
    const int32_t percent = int32_t(fraction * 100);
    if (percent < 0 || percent > 100) {
        // Out of range, the bar shrinks by one pixel per percent, to no less than 4 pixels: a 40
        // pixel bar at 110 percent becomes 30. The clamp keeps the remainder from wrapping round
        // to 0 at -100 or 200.
        const int32_t q = std::clamp(percent, -99, 199);
        length = int32_t(float(length) - float(std::min(std::abs(q) % 100, length - 4)));
    }
    const float t = std::clamp(fraction, 0.0f, 1.0f);
    // The bar travels over the height it does not fill: a height of 240 and a bar of 40 put it 100
    // pixels down at half way.
    int32_t y = int32_t(f.origin.y + (f.size.height - float(length)) * t);
    y = int32_t(std::clamp(float(y), f.origin.y + 4, f.origin.y + f.size.height - 5));
    CGLImage::FillRectangle(CRectangle(x, y, 5, length), opacity, 0.5f, 0.5f, 0.5f);
    // One narrower row above and one below the bar round off its ends.
    CGLImage::FillRectangle(CRectangle(x + 1, y - 1, 3, 1), opacity, 0.5f, 0.5f, 0.5f);
    CGLImage::FillRectangle(CRectangle(x + 1, y + length, 3, 1), opacity, 0.5f, 0.5f, 0.5f);
}
