#pragma once
// The large animated message texts (slot 30, "xibAnimatedTextDisplay"): three groups of three gradient labels
// (positive, negative, fire) that fly in from outside the screen, over a root that takes no touches.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The behaviour comes with the in-game screens, in place here; until then the game program keeps the
// screen manager's stand-in for this slot, so this library is linked only by the layouts' users.

#include "screens/BaseViewController.h"

class FlyInPulseView;
class FlyInView;
class vUIGradientLabel;

class AnimatedTextDisplay : public BaseViewController {
    D_DECLARE_CLASS(AnimatedTextDisplay, BaseViewController)

public:
    AnimatedTextDisplay() = default;

    // Outlets of the layout (plain pointers into the view tree).
    FlyInView* m_pMessageFlyInView = nullptr;
    vUIGradientLabel* m_apPositiveLabels[3] = {};
    vUIGradientLabel* m_apNegativeLabels[3] = {};
    FlyInPulseView* m_pFireFlyInView = nullptr;
    vUIGradientLabel* m_apFireLabels[3] = {};
    FlyInView* m_pSpareFlyInView = nullptr;

protected:
    ~AnimatedTextDisplay() override = default;
};
