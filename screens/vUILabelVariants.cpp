/*
 * Turns labels by a fixed angle. Both ways of initialising one end in myRotatedvUILabelInit, which
 * sets the rotation and keeps the frame; the quarter turns then wait for their first _Render to
 * exchange the frame's sides, with m_swapFramePending as the guard.
 */
#include "screens/vUILabelVariants.h"

D_IMPLEMENT_CLASS(vUIGradientLabel);
D_IMPLEMENT_CLASS(RotatedvUILabel180);
D_IMPLEMENT_CLASS(RotatedvUILabel270C);
D_IMPLEMENT_CLASS(RotatedvUILabel90C);

namespace {

void turn(UIView* view, float angle) {
    // The frame is read before the transform is set and assigned again after it, so the label
    // leaves with the frame it came with.
    const CGRect f = view->frame;
    view->transform = CGAffineTransformMakeRotation(angle);
    view->frame = f;
}

// The same centre, width and height exchanged.
void swapSides(UIView* view) {
    const CGRect f = view->frame;
    const float w = f.size.width, h = f.size.height;
    // A 100 by 40 frame at (0, 0) becomes 40 by 100 at (30, -30); the centre stays at (50, 20).
    view->frame = CGRectMake(f.origin.x + (w - h) / 2, f.origin.y + (h - w) / 2, h, w);
}

}  // namespace

Kestrin::dObject* RotatedvUILabel180::init() {
    Kestrin::dObject* self = Kestrin::dObject::init();
    myRotatedvUILabelInit();
    return self;
}

UIView* RotatedvUILabel180::initWithCoder(NSCoder* coder) {
    UIView* view = vUILabel::initWithCoder(coder);
    if (view == this) myRotatedvUILabelInit();
    return view;
}

void RotatedvUILabel180::myRotatedvUILabelInit() {
    turn(this, 3.14159274f);
}

Kestrin::dObject* RotatedvUILabel270C::init() {
    Kestrin::dObject* self = Kestrin::dObject::init();
    myRotatedvUILabelInit();
    return self;
}

UIView* RotatedvUILabel270C::initWithCoder(NSCoder* coder) {
    UIView* view = vUILabel::initWithCoder(coder);
    if (view == this) myRotatedvUILabelInit();
    return view;
}

void RotatedvUILabel270C::myRotatedvUILabelInit() {
    // Minus three quarters of a turn ends at the same angle as plus one quarter.
    turn(this, -4.71238899f);
}

void RotatedvUILabel270C::_Render(float alpha) {
    // A second exchange would undo the first, so the flag lets it happen once.
    if (m_swapFramePending) {
        swapSides(this);
        m_swapFramePending = false;
    }
    vUILabel::_Render(alpha);
}

Kestrin::dObject* RotatedvUILabel90C::init() {
    Kestrin::dObject* self = Kestrin::dObject::init();
    myRotatedvUILabelInit();
    return self;
}

UIView* RotatedvUILabel90C::initWithCoder(NSCoder* coder) {
    UIView* view = vUILabel::initWithCoder(coder);
    if (view == this) myRotatedvUILabelInit();
    return view;
}

void RotatedvUILabel90C::myRotatedvUILabelInit() {
    turn(this, -1.57079637f);
}

void RotatedvUILabel90C::_Render(float alpha) {
    if (m_swapFramePending) {
        swapSides(this);
        m_swapFramePending = false;
    }
    vUILabel::_Render(alpha);
}
