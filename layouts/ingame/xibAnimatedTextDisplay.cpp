// The animated message texts: a positive and a negative group of three gradient labels sharing one fly-in view,
// and a fire group in a pulsing fly-in view, each label waiting at one of three places outside the screen
// (above left, below far left, below right); a third fly-in view stays empty. The root takes no touches, so the
// game below keeps them while a message flies.
//
// The fly-in views record their children's start centres and alphas once the children are in them, before the
// views themselves are added.

#include "layouts/LayoutKit.h"
#include "screens/FlyInView.h"
#include "screens/ingame/AnimatedTextDisplay.h"
#include "screens/vUILabelVariants.h"

using namespace Layouts;

QV_LAYOUT(xibAnimatedTextDisplay, AnimatedTextDisplay, UIView)

namespace xibAnimatedTextDisplay_1024x768_init_namespace {
// Packed with red in the lowest byte, then green, blue, alpha.
constexpr uint32_t kRed = 0xff0000ff, kGreen = 0xff00ff00, kYellow = 0xff00ffff;

vUIGradientLabel* Message(const CGRect& frame, UIColor* colour, uint32_t firstGradient) {
    vUIGradientLabel* label =
        NewLabel<vUIGradientLabel>(frame, {.alignment = 1, .baseline = 1, .shadow = 1}, {"Quorvane Sans", 96, 700},
                                   "Quorvane Sans Bold", {.colour = colour}, {.alpha = 0.85f});
    label->m_gradient = true;
    label->m_gradientTopColor = firstGradient;
    label->m_gradientBottomColor = kYellow;
    return label;
}

// Set after the member is stored.
void CacheText(vUIGradientLabel* label) {
    label->m_useTextCache = true;
}

FlyInView* Layer(FlyInView* view) {
    Configure(view, CGRectMake(0, 0, 768, 1024), {.interaction = 0});
    return view;
}
}  // namespace xibAnimatedTextDisplay_1024x768_init_namespace

AnimatedTextDisplay* xibAnimatedTextDisplay_1024x768_init_namespace::xibAnimatedTextDisplay_init_impl(
    AnimatedTextDisplay* controller, UIView* root) {
    UIColor* negative = Rgba(0.867f, 0.024f, 0.024f);
    UIColor* positive = Rgba(0, 1, 0);
    UIColor* fire = Rgba(1, 0, 0);
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0), .interaction = 0});

    vUIGradientLabel* negative2 = Message(CGRectMake(384, 1024, 1536, 299), negative, kRed);
    QV_OUTLET(controller, m_apNegativeLabels[2], negative2);
    CacheText(negative2);
    vUIGradientLabel* fire2 = Message(CGRectMake(384, 1024, 1536, 300), fire, kRed);
    QV_OUTLET(controller, m_apFireLabels[2], fire2);
    CacheText(fire2);
    FlyInView* messageFlyIn = Layer(Make<FlyInView>());
    QV_OUTLET(controller, m_pMessageFlyInView, messageFlyIn);
    vUIGradientLabel* positive0 = Message(CGRectMake(-363, -299, 1536, 299), positive, kGreen);
    QV_OUTLET(controller, m_apPositiveLabels[0], positive0);
    CacheText(positive0);
    vUIGradientLabel* negative1 = Message(CGRectMake(-1152, 1024, 1536, 299), negative, kRed);
    QV_OUTLET(controller, m_apNegativeLabels[1], negative1);
    CacheText(negative1);
    FlyInPulseView* fireFlyIn = static_cast<FlyInPulseView*>(Layer(Make<FlyInPulseView>()));
    QV_OUTLET(controller, m_pFireFlyInView, fireFlyIn);
    vUIGradientLabel* negative0 = Message(CGRectMake(-363, -299, 1536, 299), negative, kRed);
    QV_OUTLET(controller, m_apNegativeLabels[0], negative0);
    CacheText(negative0);
    vUIGradientLabel* fire0 = Message(CGRectMake(-363, -300, 1536, 300), fire, kRed);
    QV_OUTLET(controller, m_apFireLabels[0], fire0);
    CacheText(fire0);
    vUIGradientLabel* positive1 = Message(CGRectMake(-1152, 1024, 1536, 299), positive, kGreen);
    QV_OUTLET(controller, m_apPositiveLabels[1], positive1);
    CacheText(positive1);
    FlyInView* spareFlyIn = Layer(Make<FlyInView>());
    QV_OUTLET(controller, m_pSpareFlyInView, spareFlyIn);
    vUIGradientLabel* fire1 = Message(CGRectMake(-1152, 1024, 1536, 300), fire, kRed);
    QV_OUTLET(controller, m_apFireLabels[1], fire1);
    CacheText(fire1);
    vUIGradientLabel* positive2 = Message(CGRectMake(384, 1024, 1536, 299), positive, kGreen);
    QV_OUTLET(controller, m_apPositiveLabels[2], positive2);
    CacheText(positive2);

    Add(messageFlyIn, positive0);
    Add(messageFlyIn, positive1);
    Add(messageFlyIn, positive2);
    Add(messageFlyIn, negative2);
    Add(messageFlyIn, negative1);
    Add(messageFlyIn, negative0);
    messageFlyIn->myInit();
    Add(root, messageFlyIn);
    Add(fireFlyIn, fire0);
    Add(fireFlyIn, fire1);
    Add(fireFlyIn, fire2);
    fireFlyIn->myInit();
    Add(root, fireFlyIn);
    spareFlyIn->myInit();
    Add(root, spareFlyIn);

    controller->view = root;
    return controller;
}
