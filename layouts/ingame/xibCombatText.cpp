// The floating texts: two labels sharing one frame on a pass-through root, drawn with a soft shadow (four
// blurring passes); the one made second is added first, so it lies under the other.

#include "layouts/LayoutKit.h"
#include "screens/ingame/CombatText.h"
#include "screens/vUILabel.h"
#include "uikit/views/GhostView.h"

using namespace Layouts;

QV_LAYOUT(xibCombatText, CombatText, GhostView)

namespace xibCombatText_1024x768_init_namespace {
vUILabel* FloatingText() {
    vUILabel* label = NewLabel<vUILabel>(
        CGRectMake(25, 63, 580, 186), {.alignment = 1, .baseline = 1}, {"Quorvane Sans", 42, 600}, "",
        {.colour = Rgba(1, 0.961f, 0.725f), .shadow = 1, .shadowOffsetSet = true, .shadowOffset = CGSizeMake(4, 4)});
    label->m_shadowBlurOn = true;
    label->m_shadowPasses = 4;
    return label;
}
}  // namespace xibCombatText_1024x768_init_namespace

CombatText* xibCombatText_1024x768_init_namespace::xibCombatText_init_impl(CombatText* controller, GhostView* root) {
    vUILabel* text1 = FloatingText();
    QV_OUTLET(controller, m_pTextLabel1, text1);
    vUILabel* text0 = FloatingText();
    QV_OUTLET(controller, m_pTextLabel0, text0);
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});

    Add(root, text0);
    Add(root, text1);

    controller->view = root;
    return controller;
}
