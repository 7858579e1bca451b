#include "screens/ingame/AnimatedTextDisplay.h"

#include "screens/FlyInView.h"
#include "screens/ingame/OverlayScreen.h"
#include "screens/vUILabelVariants.h"
#include "uikit/foundation/dInvocation.h"
#include "uikit/foundation/dString.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(AnimatedTextDisplay);

namespace {

void SetSet(vUIGradientLabel* const (&labels)[3], Kestrin::dString* text) {
    for (vUIGradientLabel* label : labels) {
        if (!label) continue;
        Kestrin::dString* copy = text ? text->copy() : nullptr;
        label->setText(copy);
        if (copy) copy->release();
    }
}

}  // namespace

void AnimatedTextDisplay::setText(Kestrin::dString* text) {
    SetSet(m_apPositiveLabels, text);
    SetSet(m_apNegativeLabels, m_blankText);
}

void AnimatedTextDisplay::setNegativeText(Kestrin::dString* text) {
    SetSet(m_apNegativeLabels, text);
    SetSet(m_apPositiveLabels, m_blankText);
}

void AnimatedTextDisplay::setFireText(Kestrin::dString* text) {
    SetSet(m_apFireLabels, text);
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
