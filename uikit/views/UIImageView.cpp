/*
 * Shows one image or a timed sequence, and does its work once per render. The start methods only
 * record state; _Render then turns the view, lets advanceAnimation choose the current image from
 * the clock, and draws the result by content mode. The animation replaces the normal image, so
 * that image stays changed after the sequence stops. Setters hold a reference to what they store,
 * and dealloc gives those references back.
 */
#include "uikit/views/UIImageView.h"

#include <algorithm>
#include <cmath>

#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(UIImageView);
D_INSTALL_SELECTOR(UIImageView, removeFromSuperview);

namespace {

// Retaining first matters when value is already the member: releasing a sole reference first would
// free the object before it is stored again.
template <class T>
void assign(T*& member, T* value) {
    if (value) value->retain();
    if (member) member->release();
    member = value;
}

}  // namespace

UIImageView* UIImageView::init() {
    Kestrin::dObject::init();
    myInit();
    return this;
}

// A null image leaves the frame as it was.
UIImageView* UIImageView::initWithImage(UIImage* newImage) {
    image = newImage;
    if (newImage) {
        const CGSize size = *newImage->GetSize();
        frame = CGRectMake(0, 0, size.width, size.height);
    }
    alpha = 1.0f;
    return this;
}

UIImageView* UIImageView::initWithImage(UIImage*, UIImage*) {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

void UIImageView::_set_image(UIImage* value) {
    assign(m_image, value);
}

void UIImageView::_set_highlightedImage(UIImage* value) {
    assign(m_highlightedImage, value);
}

void UIImageView::_set_animationImages(Kestrin::NSArray* value) {
    assign(m_animationImages, value);
}

void UIImageView::_set_highlightedAnimationImages(Kestrin::NSArray* value) {
    assign(m_highlightedAnimationImages, value);
}

void UIImageView::startRotatingCW() {
    m_rotation = 0;
    m_rotatingCW = true;
    m_rotatingCCW = false;
}

void UIImageView::startRotatingCCW() {
    m_rotation = 0;
    m_rotatingCCW = true;
    m_rotatingCW = false;
}

// A null or empty array changes nothing, not even an animation already running. The count is taken
// once here, and the negative start time makes the first render start the clock, so a delay before
// it skips no images.
void UIImageView::startAnimating() {
    if (!m_animationImages || m_animationImages->count() == 0) return;
    m_animating = true;
    hidden = 0;
    image = static_cast<UIImage*>(m_animationImages->objectAtIndex(0));
    m_animationIndex = 0;
    m_animationCount = m_animationImages->count();
    m_animationStartedAt = -1.0;
}

void UIImageView::startAnimating(bool repeat) {
    if (!m_animationImages || m_animationImages->count() == 0) return;
    m_animationRepeats = repeat;
    m_animating = true;
    image = static_cast<UIImage*>(m_animationImages->objectAtIndex(0));
    m_animationIndex = 0;
    m_animationCount = m_animationImages->count();
    m_animationStartedAt = -1.0;
}

void UIImageView::stopAnimating() {
    m_animating = false;
}

Kestrin::dObject* UIImageView::removeFromSuperview(Kestrin::dArray* unused) {
    return UIView::removeFromSuperview(unused);
}

// The image is drawn by _Render; there is nothing more to draw.
void UIImageView::drawRect(const CGRect&, const pellix::PxColor&) {}

bool UIImageView::advanceAnimation() {
    const double now = CFAbsoluteTimeGetCurrent();
    if (m_animationStartedAt < 0) m_animationStartedAt = now;
    const int32_t count = m_animationCount;
    // The count is a divisor below, so zero must not get past this point.
    if (count <= 0) {
        m_animating = false;
        return true;
    }
    const double duration = m_animationDuration > 0 ? m_animationDuration : count * kDefaultFrameSeconds;
    // Frames since the start; the small allowance keeps a clock that lands exactly on a frame's start (1/60 s
    // steps summed in doubles) from showing the frame before it.
    const double frames = std::floor(std::max(0.0, now - m_animationStartedAt) * count / duration + 1e-6);
    // With 4 images over 2 seconds, 1.2 seconds gives frame 2, and 2.0 seconds gives 4, which ends
    // a single pass.
    if (frames >= count && !m_animationRepeats) {
        // The pass is over: the view hides, and shows nothing in this render.
        m_animating = false;
        m_animationIndex = count - 1;
        hidden = 1;
        return false;
    }
    // When repeating, the remainder wraps the total: frame 4 of 4 images is index 0 again, and
    // frame 9 is index 1.
    m_animationIndex = int32_t(std::fmod(frames, double(count)));
    // The array may have shrunk since the start; a missing frame keeps the image shown.
    if (m_animationIndex < m_animationImages->count())
        image = static_cast<UIImage*>(m_animationImages->objectAtIndex(m_animationIndex));
    return true;
}

void UIImageView::_Render(float a) {
    // A view this faint neither turns nor starts its animation clock. A clock already running goes
    // on, so the sequence has moved ahead when the view returns.
    if (a < 0.001f) return;
    if (m_rotatingCW || m_rotatingCCW) {
        // The angle is applied before it is stepped, so with the default step the renders show 0,
        // 0.005, 0.010 and so on. The speed follows the render rate, not the clock.
        transform = CGAffineTransformRotate(CGAffineTransformIdentity, m_rotation);
        m_rotation += m_rotatingCW ? m_rotationStep : -m_rotationStep;
    }
    if (m_animating && m_animationImages && !advanceAnimation()) return;
    // The animation sets only the normal image, so a highlighted view does not show it, though its
    // time still passes.
    UIImage* shown = m_highlighted ? m_highlightedImage : m_image;
    if (!shown) return;
    const CGRect f = frame;
    const CGSize size = *shown->GetSize();
    switch (m_contentMode) {
        case UIViewContentModeScaleToFill:
            shown->drawInRect(f, 0, a);
            break;
        case UIViewContentModeScaleAspectFit: {
            // The smaller ratio keeps the whole image inside the frame. A 50 x 50 image in a 200 x
            // 100 frame has ratios 4 and 2, so it is drawn 100 x 100, moved 50 to the right.
            const float s = std::min(f.size.width / size.width, f.size.height / size.height);
            const float w = size.width * s, h = size.height * s;
            shown->drawInRect(
                CGRectMake(f.origin.x + (f.size.width - w) / 2, f.origin.y + (f.size.height - h) / 2, w, h), 0, a);
            break;
        }
        case UIViewContentModeLeft:
            shown->drawAtPoint(f.origin, 0, a);
            break;
        default:
            // Other modes centre the image at its own size. One 140 wide in a frame of 100 starts
            // 20 to the left and overhangs both sides equally.
            shown->drawAtPoint(CGPointMake(f.origin.x + (f.size.width - size.width) / 2,
                                           f.origin.y + (f.size.height - size.height) / 2),
                               0, a);
            break;
    }
}

void UIImageView::dealloc() {
    if (m_animationImages) m_animationImages->release();
    m_animationImages = nullptr;
    if (m_highlightedAnimationImages) m_highlightedAnimationImages->release();
    m_highlightedAnimationImages = nullptr;
    if (m_image) m_image->release();
    m_image = nullptr;
    if (m_highlightedImage) m_highlightedImage->release();
    m_highlightedImage = nullptr;
    UIView::dealloc();
}
