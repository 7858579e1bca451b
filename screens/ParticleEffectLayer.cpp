/*
 * Passes effect calls from the screen manager to the root view and keeps that view sized and
 * turned for the orientation. The registrator ties the layout builder to the layer and its root
 * view class by name, and the builder prepares the root with doInit. The effect calls then look
 * the view up afresh through effectView, which keeps them from reaching a view that is not loaded.
 */
#include "screens/ParticleEffectLayer.h"

#include "engine/core/PxDeviceInfo.h"
#include "screens/ParticleEffect2DView.h"
#include "screens/Particles2d.h"
#include "screens/UIManager.h"
#include "uikit/views/CRegistrator.h"
#include "uikit/views/UIColor.h"

D_IMPLEMENT_CLASS(ParticleEffectLayer);

namespace {

CGRect ScreenRect() {
    return CGRectMake(0, 0, float(pellix::PxDeviceInfo::getScreenWidth()),
                      float(pellix::PxDeviceInfo::getScreenHeight()));
}

// The layer's layout: the root view alone, clear and shown.
void* BuildParticleEffectLayer(UIViewController*, UIView* root) {
    // A nominal size, the same 768 by 1024 the registrator is given; viewDidLoad sets the bounds
    // to the real screen size.
    root->frame = CGRectMake(0, 0, 768, 1024);
    root->backgroundColor = UIColor::colorWithWhite(1, 0);
    root->alpha = 1.0f;
    root->hidden = 0;
    if (auto* view = Kestrin::dobj_cast<ParticleEffect2DView>(root)) view->doInit();
    return nullptr;
}
CRegistrator s_particleEffectLayer("xibParticleEffectLayer", &BuildParticleEffectLayer, "ParticleEffectLayer",
                                   "ParticleEffect2DView", 768, 1024);

}  // namespace

ParticleEffect2DView* ParticleEffectLayer::effectView() const {
    return m_viewsLoaded ? Kestrin::dobj_cast<ParticleEffect2DView>(m_view) : nullptr;
}

void ParticleEffectLayer::viewDidLoad() {
    if (m_view) m_view->bounds = ScreenRect();
}

void ParticleEffectLayer::update(double seconds) {
    if (ParticleEffect2DView* v = effectView()) v->update(seconds);
}

void ParticleEffectLayer::setEffect(uint32_t id) {
    if (ParticleEffect2DView* v = effectView()) v->setEffect(id);
}

void ParticleEffectLayer::stopEffect() {
    if (ParticleEffect2DView* v = effectView()) v->stopEffect();
}

ParticleEmitter* ParticleEffectLayer::getEmitterById(int32_t id) const {
    ParticleEffect2DView* v = effectView();
    return v ? v->getEmitterById(id) : nullptr;
}

ParticleEffector* ParticleEffectLayer::getEffectorById(int32_t id) const {
    ParticleEffect2DView* v = effectView();
    return v ? v->getEffectorById(id) : nullptr;
}

void ParticleEffectLayer::postUnload() {
    // The particles are subviews of the root view, which goes with the unload.
    if (ParticleEffect2DView* v = effectView()) v->detachEffect();
    // The base call comes last because detachEffect needs the root view still in place.
    BaseViewController::postUnload();
}

float ParticleEffectLayer::angleForOrientation(UIInterfaceOrientation orientation) {
    switch (orientation) {
        case 2:
            return 3.1415927f;
        case 3:
            return 4.712389f;
        case 4:
            return 1.5707964f;
        default:
            return 0;
    }
}

void ParticleEffectLayer::changeOrientation(UIInterfaceOrientation orientation) {
    BaseViewController::changeOrientation(orientation);
    if (m_view) {
        m_view->bounds = ScreenRect();
        m_view->frame = ScreenRect();
    }
    BaseViewController::changeOrientation(orientation);
    UIManager* manager = UIManager::getInstance();
    const bool tabletop = manager && manager->isTabletopMode();
    if (!m_view) return;
    if (tabletop) {
        if (m_viewsLoaded) m_view->transform = CGAffineTransformMakeRotation(angleForOrientation(orientation));
    } else {
        // Rotation 0 clears a turn left over from table-top mode, so the layer stands upright
        // again outside it.
        m_view->transform = CGAffineTransformMakeRotation(0);
    }
}

// Example: -1 becomes 4294967295, far above the last id, 20.
void ParticleEffectLayer::setEffect(int32_t effect) {
    // Every id the listing can hold is positive; a negative one reads as a large id, which is refused and logged.
    setEffect(static_cast<uint32_t>(effect));
}

bool ParticleEffectLayer::hasEmitter0() {
    return getEmitterById(0) != nullptr;
}

bool ParticleEffectLayer::hasAttractor0() {
    const ParticleEffector* f = getEffectorById(0);
    return f && f->Find_Object() == ParticleEffector::kKindAttractor;
}

// The position is a fraction of the layer's size: (0.5, 0.5) is the middle, because
// Particle::update multiplies by the screen's width and height.
void ParticleEffectLayer::setEmitter0Position(float x, float y) {
    if (ParticleEmitter* e = getEmitterById(0)) e->setPosition(CGPointMake(x, y));
}

// The kind check in hasAttractor0 is what makes the static_cast valid: effector 0 may be of
// another type, or absent, and the call then does nothing.
void ParticleEffectLayer::setAttractor0Position(float x, float y) {
    if (!hasAttractor0()) return;
    static_cast<EffectorTypeAttractor*>(getEffectorById(0))->setPosition(CGPointMake(x, y));
}
