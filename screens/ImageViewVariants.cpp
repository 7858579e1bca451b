/*
 * Turns, mirrors or pixel-aligns images by adjusting the view and not the picture. The
 * initialisers run the base class's first and then myInit, which sets a transform or, for the
 * rounded view, notes the design frame. Quarter turns need a second step, done once at the first
 * draw, when the layout has given the frame. The rounded view works at each setImage instead,
 * comparing its present size with the design frame it remembered.
 */
#include "screens/ImageViewVariants.h"

#include <cmath>

#include "uikit/views/UIImage.h"

D_IMPLEMENT_CLASS(MirroredImageView);
D_IMPLEMENT_CLASS(FlippedImageView);
D_IMPLEMENT_CLASS(RotatedImage180);
D_IMPLEMENT_CLASS(RotatedImage270C);
D_IMPLEMENT_CLASS(RotatedImage90C);
D_IMPLEMENT_CLASS(RoundedImageView);

namespace {

// The transform, with the frame kept as it was.
void setTransformKeepingFrame(UIView* view, const CGAffineTransform& transform) {
    const CGRect f = view->frame;
    view->transform = transform;
    view->frame = f;
}

// The same centre with width and height exchanged.
void exchangeSides(UIView* view) {
    const CGRect f = view->frame;
    const float w = f.size.width, h = f.size.height;
    view->frame = CGRectMake(f.origin.x - (h - w) / 2, f.origin.y + (h - w) / 2, h, w);
}

}  // namespace

// Every variant's initialisers run the image view's, then the variant's own setting when they succeeded.
#define QV_IMAGE_VARIANT_INITIALISERS_IMPL(Class, InitRunsMyInit)             \
    UIImageView* Class::init() {                                              \
        Kestrin::dObject::init();                                             \
        if (InitRunsMyInit) myInit();                                         \
        return this;                                                          \
    }                                                                         \
    UIImageView* Class::initWithImage(UIImage* image) {                       \
        UIImageView* self = UIImageView::initWithImage(image);                \
        if (self) myInit();                                                   \
        return self;                                                          \
    }                                                                         \
    UIImageView* Class::initWithImage(UIImage* image, UIImage* highlighted) { \
        UIImageView* self = UIImageView::initWithImage(image, highlighted);   \
        if (self) myInit();                                                   \
        return self;                                                          \
    }                                                                         \
    UIView* Class::initWithCoder(NSCoder* coder) {                            \
        UIView* self = UIView::initWithCoder(coder);                          \
        if (self) myInit();                                                   \
        return self;                                                          \
    }

// The second argument says whether plain init also applies the variant's setting; the flipped view
// alone passes false and has awakeFromNib to apply it later.
QV_IMAGE_VARIANT_INITIALISERS_IMPL(MirroredImageView, true)
QV_IMAGE_VARIANT_INITIALISERS_IMPL(FlippedImageView, false)
QV_IMAGE_VARIANT_INITIALISERS_IMPL(RotatedImage180, true)
QV_IMAGE_VARIANT_INITIALISERS_IMPL(RotatedImage270C, true)
QV_IMAGE_VARIANT_INITIALISERS_IMPL(RotatedImage90C, true)

void MirroredImageView::myInit() {
    transform = CGAffineTransformMakeScale(-1, 1);
}

void FlippedImageView::myInit() {
    transform = CGAffineTransformMakeScale(1, -1);
}

void RotatedImage180::myInit() {
    setTransformKeepingFrame(this, CGAffineTransformMakeRotation(3.1415927f));
}

void RotatedImage270C::myInit() {
    // Minus three quarters of a turn ends where plus one quarter does, so this is half a turn away
    // from RotatedImage90C.
    setTransformKeepingFrame(this, CGAffineTransformMakeRotation(-4.712389f));
}

void RotatedImage90C::myInit() {
    setTransformKeepingFrame(this, CGAffineTransformMakeRotation(-1.5707964f));
}

// The exchange waits for the first draw because the layout sets the frame after init. The flag
// keeps it to one time: a second exchange would undo the first.
void RotatedImage270C::_Render(float alpha) {
    if (m_firstRender) {
        exchangeSides(this);
        m_firstRender = false;
    }
    UIImageView::_Render(alpha);
}

void RotatedImage90C::_Render(float alpha) {
    if (m_firstRender) {
        exchangeSides(this);
        m_firstRender = false;
    }
    UIImageView::_Render(alpha);
}

UIImageView* RoundedImageView::initWithImage(UIImage* image) {
    UIImageView* self = UIImageView::initWithImage(image);
    if (self) myInit();
    return self;
}

UIImageView* RoundedImageView::initWithImage(UIImage* image, UIImage* highlighted) {
    UIImageView* self = UIImageView::initWithImage(image, highlighted);
    if (self) myInit();
    return self;
}

UIView* RoundedImageView::initWithCoder(NSCoder* coder) {
    UIView* self = UIView::initWithCoder(coder);
    if (self) myInit();
    return self;
}

// Only a frame with both sides zero counts as not yet given; a frame with one side set is taken as
// the design.
void RoundedImageView::myInit() {
    const CGRect f = frame;
    m_designFrame = f;
    m_awaitingDesignFrame = f.size.width == 0 && f.size.height == 0;
}

void RoundedImageView::_set_frame(const CGRect& value) {
    UIImageView::_set_frame(value);
    // Only the first frame after an empty start is recorded. Later ones, including those setImage
    // writes, must not move the design size, or the adjustments would add up.
    if (!m_awaitingDesignFrame) return;
    m_designFrame = value;
    m_awaitingDesignFrame = false;
}

// Keeps the slack on each side of the image whole. With a design width of 100, an image 51 wide
// leaves 24.5, so the width becomes 101 and the slack 25. A following image 50 wide would leave
// 25.5, so the width returns to 100. Going back to the design size first stops whole-numbered
// frames from growing image by image. The origin stays, so the extra pixel is added at the right
// or bottom.
void RoundedImageView::setImage(UIImage* value) {
    _set_image(value);
    // Nothing to centre (no image, or one whose file was not found): the frame stays for the next image.
    const CGSize* size = value ? value->GetSize() : nullptr;
    if (!size || size->width <= 0 || size->height <= 0) return;
    CGRect f = frame;
    const CGSize s = *size;
    auto whole = [](float v) { return std::floor(v) == v; };
    if (!whole((f.size.width - s.width) / 2))
        f.size.width = f.size.width != m_designFrame.size.width ? m_designFrame.size.width : f.size.width + 1;
    if (!whole((f.size.height - s.height) / 2))
        f.size.height = f.size.height != m_designFrame.size.height ? m_designFrame.size.height : f.size.height + 1;
    frame = f;
}

// A null view is ignored, while a null image is passed on and clears the picture.
void SetImageOf(UIImageView* view, UIImage* image) {
    if (!view) return;
    if (auto* rounded = Kestrin::dobj_cast<RoundedImageView>(view))
        rounded->setImage(image);
    else
        view->image = image;
}
