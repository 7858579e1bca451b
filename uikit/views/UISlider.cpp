/*
 * Keeps a slider's value in step with three image views: two tracks and a thumb. Programmatic
 * changes store the value or image and ask for a layout, and layoutSubviews derives the frames
 * from the value. A drag goes the other way: touchesMoved derives the value from the finger and
 * writes the frames itself, then reports control events.
 */
#include "uikit/views/UISlider.h"

#include <algorithm>
#include <cmath>

#include "uikit/foundation/dSet.h"
#include "uikit/views/UITouch.h"

D_IMPLEMENT_CLASS(UISlider);
D_IMPLEMENT_CLASS(UIActivityIndicatorView);

UISlider::UISlider() {
    // The slider holds a reference to each of the three views from here until dealloc releases
    // them, so the other methods use the pointers without a null test.
    m_minimumTrackView = UIImageView::_alloc_impl();
    m_minimumTrackView->init();
    m_maximumTrackView = UIImageView::_alloc_impl();
    m_maximumTrackView->init();
    m_thumbView = UIImageView::_alloc_impl();
    m_thumbView->init();
    addSubview(m_minimumTrackView);
    addSubview(m_maximumTrackView);
    addSubview(m_thumbView);
    m_thumbView->m_contentMode = UIViewContentModeCenter;
}

void UISlider::dealloc() {
    m_maximumTrackView->release();
    m_minimumTrackView->release();
    m_thumbView->release();
    UIControl::dealloc();
}

// The value is stored as given, without clamping to the range, and no control event is sent. The
// animated flag is ignored.
void UISlider::setValue(float newValue, bool) {
    m_value = newValue;
    setNeedsLayout();
}

// The second argument is ignored here and in the two track setters, so one image serves every
// state.
void UISlider::setThumbImage(UIImage* image, uint32_t) {
    m_thumbView->image = image;
    setNeedsLayout();
}

void UISlider::setMinimumTrackImage(UIImage* image, uint32_t) {
    m_minimumTrackView->image = image;
    setNeedsLayout();
}

void UISlider::setMaximumTrackImage(UIImage* image, uint32_t) {
    m_maximumTrackView->image = image;
    setNeedsLayout();
}

CGRect UISlider::minimumValueImageRectForBounds(CGRect bounds) {
    Kestrin::_PrintNotImplemented("CGRect UISlider::minimumValueImageRectForBounds(CGRect)");
    return bounds;
}

CGRect UISlider::maximumValueImageRectForBounds(CGRect bounds) {
    Kestrin::_PrintNotImplemented("CGRect UISlider::maximumValueImageRectForBounds(CGRect)");
    return bounds;
}

// layoutSubviews does not consult this or the other rect methods, so overriding them does not
// change the layout.
CGRect UISlider::trackRectForBounds(CGRect bounds) {
    Kestrin::_PrintNotImplemented("CGRect UISlider::trackRectForBounds(CGRect)");
    return bounds;
}

CGRect UISlider::thumbRectForBounds(CGRect bounds, CGRect, float) {
    Kestrin::_PrintNotImplemented("CGRect UISlider::thumbRectForBounds(CGRect, CGRect, float)");
    return bounds;
}

// Subtracts the view's screen origin from the touch's screen position. This does not undo a
// rotation, which is why touchesMoved picks an axis by angle. Without a touch, the screen's (0, 0)
// is used.
CGPoint UISlider::locationInTouchView(NSSet* touches, UIView* view) {
    UITouch* touch = touches ? static_cast<UITouch*>(touches->anyObject()) : nullptr;
    CGPoint p = touch ? touch->locationInView(nullptr) : CGPointMake(0, 0);
    if (view) {
        p.x -= view->m_screenRect.origin.x;
        p.y -= view->m_screenRect.origin.y;
    }
    return p;
}

// Takes the accumulated transform from the caller. For a turn of -90 degrees a is 0 and b is -1,
// so asin is used and gives -90; for a half turn a is -1 and acos gives 180.
int UISlider::getAngleOfRotation(CGAffineTransform t) {
    // In single precision, as the angle of an exact quarter turn then gives exactly 90 degrees.
    const float angle = int(t.a) != 0 ? std::acos(t.a) : std::asin(t.b);
    const int degrees = int(angle * 180.0f / 3.1415927f);
    return degrees == 90 || degrees == -90 || degrees == 180 ? degrees : 0;
}

void UISlider::layoutSubviews() {
    // Written as a negation so that a NaN limit also ends the layout.
    if (!(m_maximumValue > m_minimumValue)) return;
    UIImage* thumb = m_thumbView->m_image;
    UIImage* minimumTrack = m_minimumTrackView->m_image;
    UIImage* maximumTrack = m_maximumTrackView->m_image;
    if (!thumb || !minimumTrack || !maximumTrack) return;
    const float range = float(int(m_maximumValue - m_minimumValue));
    // A range below one whole unit would divide by zero: such a slider is not laid out.
    if (range == 0) return;
    const CGRect b = bounds;
    const float usable = b.size.width - 5;
    // With a width of 105, a range of 0 to 10 and a value of 5, the thumb starts at 5 * 100 / 10 =
    // 50.
    const float t = (m_value - m_minimumValue) * usable / range;
    const float minimumHeight = minimumTrack->GetSize()->height;
    // The minimum track spans the full width; it is the maximum track that ends at the thumb.
    m_minimumTrackView->frame = CGRectMake(0, (b.size.height - minimumHeight) / 2, b.size.width, minimumHeight);
    const float thumbWidth = thumb->GetSize()->width;
    m_thumbView->frame = CGRectMake(t, 0, thumbWidth, b.size.height);
    const float maximumHeight = maximumTrack->GetSize()->height;
    // Read after the thumb has been placed, because the maximum track runs from 0 to the thumb's
    // centre: a 20 wide thumb at 50 gives a width of 60.
    const CGRect thumbFrame = m_thumbView->frame;
    m_maximumTrackView->frame = CGRectMake(0, (b.size.height - maximumHeight) / 2,
                                           thumbFrame.origin.x + thumbFrame.size.width / 2, maximumHeight);
}

bool UISlider::touchesBegan(NSSet*, UIEvent*) {
    // The slider takes the touch; the thumb follows it in touchesMoved.
    return true;
}

bool UISlider::touchesMoved(NSSet* touches, UIEvent*) {
    // The touch is still reported as taken, but value, frames and events are left alone.
    if (!m_dragging) return true;
    const CGPoint p = locationInTouchView(touches, this);
    UIImage* thumb = m_thumbView->m_image;
    const float T = thumb ? thumb->GetSize()->width : 0;
    const float R = m_maximumValue - m_minimumValue;
    const CGRect b = bounds;
    const float U = b.size.width - T / 2;
    CGAffineTransform accumulated = CGAffineTransformIdentity;
    for (UIView* v = m_superview; v; v = v->m_superview)
        accumulated = CGAffineTransformConcat(accumulated, v->transform);
    int q;
    // q is the thumb's left edge, placed so that its centre lies under the finger. With a width of
    // 200 and a thumb of 20, U is 190: a finger at x = 60 gives q = 50 unrotated and 190 - 60 =
    // 130 upside down. Quarter turns read y instead.
    switch (getAngleOfRotation(accumulated)) {
        case 180:
            q = int(U - p.x);
            break;
        case -90:
            q = int(p.y - T / 2);
            break;
        case 90:
            q = int(U - p.y);
            break;
        default:
            q = int(p.x - T / 2);
            break;
    }
    if (float(q) < -T / 2) q = 0;
    if (float(q) > U) q = int(U - T / 2);
    // An empty range or width leaves the value where it is.
    if (U > 0 && R != 0) {
        // A q of 95 with U = 190 gives half the range. A slightly negative q lets the thumb hang
        // over the left edge, but counts as 0 for the value.
        m_value = float(std::max(q, 0)) / U * R + m_minimumValue;
        const float ratio = (m_value - m_minimumValue) / R;
        CGRect thumbFrame = m_thumbView->frame;
        thumbFrame.origin.x = float(q);
        m_thumbView->frame = thumbFrame;
        CGRect maximumFrame = m_maximumTrackView->frame;
        maximumFrame.size.width = float(int(thumbFrame.size.width / 2 + float(q)));
        m_maximumTrackView->frame = maximumFrame;
        // The minimum track fades out as the value rises, from opaque at the minimum to half
        // transparent in the middle.
        m_minimumTrackView->alpha = 1 - ratio;
        m_maximumTrackView->alpha = 1.0f;
    }
    // Sent after m_value is updated, so handlers read the new value. It is sent for every move
    // handled, even one that leaves the value unchanged.
    if (m_continuous) doPerformControlEvents(UIControlEventValueChanged | UIControlEventTouchUpInside);
    return true;
}

bool UISlider::touchesEnded(NSSet*, UIEvent*) {
    m_dragging = 0;
    // A continuous slider has reported its value during the drag, so the release sends the touch
    // event alone; otherwise this is where the change is reported.
    doPerformControlEvents(m_continuous ? UIControlEventTouchUpInside
                                        : UIControlEventValueChanged | UIControlEventTouchUpInside);
    return true;
}

// Records the style and returns this, so that the call can be chained.
UIActivityIndicatorView* UIActivityIndicatorView::initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style) {
    m_activityIndicatorViewStyle = style;
    return this;
}
