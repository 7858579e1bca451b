#pragma once
// The roll prompt ("xibRollView"): a box with a large title and a small subtitle under an arrow that bounces
// towards the dice. An item controller the HUD owns: it fits its box to the longer of its two texts, goes to the
// point it is given (10 points lower while the arrow is on its way down) and, while visible, bounces the arrow
// 10 points up and back every second.

#include "uikit/views/UIViewController.h"

class UIImageView;
class UIView;
class vUILabel;

class RollView : public UIViewController {
    D_DECLARE_CLASS(RollView, UIViewController)

public:
    static constexpr float kArrowBounce = 10.0f;
    static constexpr double kBounceHalf = 0.5;

    RollView() = default;

    D_PROPERTY(RollView, int, visible);
    // Fades in and starts the bounce (true), or fades out; the current value changes nothing.
    virtual void _set_visible(const int& value);
    virtual int _get_visible() const { return m_bVisible; }

    // Names "xibRollView" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;
    void viewDidLoad() override;
    // The roll view is placed by its screen at each turn; the rotation leaves it where it is.
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation, NSTimeInterval) override {}
    virtual Kestrin::dObject* arrowBounceUpStop(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* arrowBounceDownStop(Kestrin::dArray* arguments);

    void setTarget(CGPoint point, bool animated);
    // Both texts, the box widened (or narrowed) by the longer one's overflow.
    void setText(Kestrin::dString* title, Kestrin::dString* subtitle);
    CGPoint getTargetPosition() const { return m_ptTarget; }
    // The alpha at once, a running fade dropped (the bounce goes on).
    void setAlphaNow(float alpha);
    // The flag alone, with no fade and no bounce.
    void setVisible(bool shown) { m_bVisible = shown ? 1 : 0; }
    void arrowBounceUp();
    void arrowBounceDown();

    // Outlets of the layout.
    vUILabel* m_pTitleLabel = nullptr;
    vUILabel* m_pSubtitleLabel = nullptr;
    UIImageView* m_pArrowImage = nullptr;
    UIImageView* m_pLeftCap = nullptr;
    UIImageView* m_pFillView = nullptr;
    UIImageView* m_pRightCap = nullptr;
    UIView* m_pBox = nullptr;

    int m_bVisible = 0;
    bool m_bArrowUp = false;
    float m_fArrowRestY = 0;
    CGPoint m_ptTarget = CGPointMake(0, 0);

protected:
    ~RollView() override = default;
};
