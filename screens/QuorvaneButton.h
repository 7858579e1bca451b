#pragma once
// The game's button: a UIButton that answers its own control events with a short scale animation (pressed it
// grows to 1.2 times its size in 0.2 s; released or left it shrinks back) and can pulse (grow and shrink for
// ever, 0.3 s each way) to draw attention. Its own targets are registered at initialisation, so they run before
// the screen's action, which the layout adds afterwards. Each change of its look is bracketed for the nearest
// special container (SpecialView): 0 when an animation starts, -1 when it ends.
//
// The turned variants face the other sides of the tablet: a half turn and a quarter turn either way, the scales
// applied on top of the turn; the quarter turns exchange the sides of their frame about its centre at their first
// draw. Main thread only.

#include <cstdint>

#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/views/UIButton.h"

class QuorvaneButton : public UIButton {
    D_DECLARE_CLASS(QuorvaneButton, UIButton)

public:
    QuorvaneButton() = default;

    Kestrin::dObject* init() override;
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    // True while pulsing; a button whose icon view animates takes that over.
    bool isAnimating() override;

    // The named actions.
    virtual Kestrin::dObject* highlight(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* removeHighlight(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* highlightAnimationDidStop(Kestrin::dArray* arguments);

    // Starts or stops the pulse; with a popup list open it only closes the lists.
    void setAnimating(uint8_t on);
    void myInit();

    CGAffineTransform m_baseTransform = CGAffineTransformIdentity;
    uint8_t m_highlighted = 0;
    uint8_t m_animating = 0;
    void** m_pendingTimerRef = nullptr;  // the main menu's intro timer variable, not owned

protected:
    ~QuorvaneButton() override = default;

    // The view transform scaled about the base transform.
    void scaleTo(float s);
    // Turns the button by the angle, keeping its frame, and makes the turn the base of the scales.
    void turn(float angle);
};

class RotatedQuorvaneButton180 : public QuorvaneButton {
    D_DECLARE_CLASS(RotatedQuorvaneButton180, QuorvaneButton)

public:
    RotatedQuorvaneButton180() = default;
    Kestrin::dObject* init() override;
    UIView* initWithCoder(NSCoder* coder) override;
    void myRotatedQuorvaneButtonInit() { turn(3.1415927f); }

protected:
    ~RotatedQuorvaneButton180() override = default;
};

class RotatedQuorvaneButton270C : public QuorvaneButton {
    D_DECLARE_CLASS(RotatedQuorvaneButton270C, QuorvaneButton)

public:
    RotatedQuorvaneButton270C() = default;
    Kestrin::dObject* init() override;
    UIView* initWithCoder(NSCoder* coder) override;
    void _Render(float alpha) override;
    void myRotatedQuorvaneButtonInit() { turn(-4.712389f); }

    uint8_t m_frameFixPending = 1;

protected:
    ~RotatedQuorvaneButton270C() override = default;
};

class RotatedQuorvaneButton90C : public QuorvaneButton {
    D_DECLARE_CLASS(RotatedQuorvaneButton90C, QuorvaneButton)

public:
    RotatedQuorvaneButton90C() = default;
    Kestrin::dObject* init() override;
    UIView* initWithCoder(NSCoder* coder) override;
    void _Render(float alpha) override;
    void myRotatedQuorvaneButtonInit() { turn(-1.5707964f); }

    uint8_t m_frameFixPending = 1;

protected:
    ~RotatedQuorvaneButton90C() override = default;
};
