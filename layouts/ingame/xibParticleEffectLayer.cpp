// The 2D particle layer: its root alone, a full-screen particle view set up with no effect loaded; the layer's
// controller adds the effects at run time.

#include "layouts/LayoutKit.h"
#include "screens/ParticleEffect2DView.h"
#include "screens/ParticleEffectLayer.h"

using namespace Layouts;

QV_LAYOUT(xibParticleEffectLayer, ParticleEffectLayer, ParticleEffect2DView)

ParticleEffectLayer* xibParticleEffectLayer_1024x768_init_namespace::xibParticleEffectLayer_init_impl(
    ParticleEffectLayer* controller, ParticleEffect2DView* root) {
    Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(1, 0)});
    root->doInit();
    controller->view = root;
    return controller;
}
