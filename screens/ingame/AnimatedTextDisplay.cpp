#include "screens/ingame/AnimatedTextDisplay.h"

#include <algorithm>

#include "screens/FlyInView.h"
#include "screens/WindowFit.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabelVariants.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(AnimatedTextDisplay);

namespace {

// The smallest size a text is set at to fit, and the margin it keeps from each end of its room.
constexpr float kSmallestText = 20.0f, kTextMargin = 16.0f;

// The labels' text, each set smaller where at its full size it would be wider than the room along its line (the
// labels are far wider than any display, their text centred in them): the winner's banner, 96 points and uppercase,
// ran off a display 600 high at a side seat ("ETTLE WINS THE GAM").
void SetSet(vUIGradientLabel* const (&labels)[3], Kestrin::dString* text, float room) {
    for (vUIGradientLabel* label : labels) {
        if (!label) continue;
        Kestrin::dString* copy = text ? text->copy() : nullptr;
        label->setText(copy);
        if (copy) copy->release();
        const CGRect f = label->frame;
        const float width = std::min(room, float(f.size.width));
        label->frame = CGRectMake(f.origin.x + (f.size.width - width) / 2, f.origin.y, width, f.size.height);
        label->fitOneLine(kSmallestText);
        label->frame = f;
    }
}

}  // namespace

float AnimatedTextDisplay::textRoom() const {
    // At the table the root turns to the seat: a quarter turn lays the texts along the display's height, between
    // the docks at its top and bottom edges.
    const bool table = OverlayScreen::IsTabletopMode();
    const bool across = table && (m_placedOrientation == 3 || m_placedOrientation == 4);
    const float room =
        across ? OverlayScreen::ScreenHeight() - 2 * WindowFit::kTableDockDepth : OverlayScreen::ScreenWidth();
    return room - 2 * kTextMargin;
}

void AnimatedTextDisplay::setText(Kestrin::dString* text) {
    SetSet(m_apPositiveLabels, text, textRoom());
    SetSet(m_apNegativeLabels, m_blankText, textRoom());
}

void AnimatedTextDisplay::setNegativeText(Kestrin::dString* text) {
    SetSet(m_apNegativeLabels, text, textRoom());
    SetSet(m_apPositiveLabels, m_blankText, textRoom());
}

void AnimatedTextDisplay::setFireText(Kestrin::dString* text) {
    SetSet(m_apFireLabels, text, textRoom());
}

void AnimatedTextDisplay::retell(Kestrin::dString* before, Kestrin::dString* after) {
    for (auto* set : {&m_apPositiveLabels, &m_apNegativeLabels, &m_apFireLabels})
        for (vUIGradientLabel* label : *set) OverlayScreen::Retell(label, before, after);
}

void AnimatedTextDisplay::startAnimations() {
    if (m_pMessageFlyInView) m_pMessageFlyInView->playAnimation();
}

void AnimatedTextDisplay::startNegativeAnimations() {
    if (m_pMessageFlyInView) m_pMessageFlyInView->playAnimation();
}

void AnimatedTextDisplay::startFireAnimations() {
    if (m_pFireFlyInView) m_pFireFlyInView->playAnimation();
}

void AnimatedTextDisplay::postLoad() {
    BaseViewController::postLoad();
    if (m_blankText) m_blankText->release();
    m_blankText = Kestrin::dString::_alloc_impl()->initWithCString(" ");
    UIView* root = m_view;
    OverlayScreen::FitToScreen(root);
    OverlayScreen::FitToScreen(m_pMessageFlyInView);
    OverlayScreen::FitToScreen(m_pFireFlyInView);
    OverlayScreen::FitToScreen(m_pSpareFlyInView);
}

void AnimatedTextDisplay::cleanup() {
    // Out of the tree at once, so that the pulse stops; a removed view keeps the parent's reference, given back here.
    for (UIView* flyIn : {static_cast<UIView*>(m_pMessageFlyInView), static_cast<UIView*>(m_pFireFlyInView)}) {
        if (!flyIn || !flyIn->superview()) continue;
        flyIn->removeFromSuperview();
        flyIn->release();
    }
    m_pMessageFlyInView = nullptr;
    m_pFireFlyInView = nullptr;
    m_pSpareFlyInView = nullptr;
    for (auto* set : {&m_apPositiveLabels, &m_apNegativeLabels, &m_apFireLabels})
        for (vUIGradientLabel*& label : *set) label = nullptr;
    if (m_blankText) m_blankText->release();
    m_blankText = nullptr;
}

void AnimatedTextDisplay::postUnload() {
    cleanup();
    BaseViewController::postUnload();
}

void AnimatedTextDisplay::dealloc() {
    cleanup();
    BaseViewController::dealloc();
}

void AnimatedTextDisplay::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    m_placedOrientation = orientation;
    UIView* root = m_view;
    if (!root) return;
    if (OverlayScreen::IsTabletopMode()) {
        OverlayScreen::FitToScreen(root);
        root->transform = CGAffineTransformMakeRotation(OverlayScreen::FlyAngle(orientation));
        return;
    }
    const CGPoint before = root->center;
    OverlayScreen::FitToScreen(root);
    const CGPoint after = root->center;
    const CGAffineTransform t = root->transform;
    root->transform = CGAffineTransformMakeTranslation(t.tx + after.x - before.x, t.ty + after.y - before.y);
}
