/*
 * Connects a view to effects that the factory owns and may share with other views. setEffect
 * borrows an effect and plays it, update steps it, and detachEffect gives it up before the view is
 * destroyed.
 */
#include "screens/ParticleEffect2DView.h"

#include "runtime/trace/Log.h"
#include "screens/ParticleEffectFactory.h"
#include "screens/Particles2d.h"

D_IMPLEMENT_CLASS(ParticleEffect2DView);

UIView* ParticleEffect2DView::initWithFrame(const CGRect& frame) {
    if (!UIView::initWithFrame(frame)) return nullptr;
    doInit();
    return this;
}

UIView* ParticleEffect2DView::initWithCoder(NSCoder* coder) {
    if (!UIView::initWithCoder(coder)) return nullptr;
    doInit();
    return this;
}

void ParticleEffect2DView::doInit() {
    m_effect = nullptr;
    m_userInteractionEnabled = 0;
}

void ParticleEffect2DView::setEffect(uint32_t id) {
    // Checked before anything is stopped, so a bad id leaves the current effect playing.
    if (id >= ParticleEffectFactory::kEffectCount) {
        Qel::Log::Error("particle effect %u: ids run from 0 to 20; nothing played", unsigned(id));
        return;
    }
    // The same id yields the same object, so stopping must come before the fetch and play.
    if (m_effect) m_effect->stop();
    m_effect = ParticleEffectFactory::getInstance()->getEffectById(id, this);
    if (m_effect) m_effect->play();
}

void ParticleEffect2DView::stopEffect() {
    if (m_effect) m_effect->stop();
}

void ParticleEffect2DView::update(double seconds) {
    if (m_effect) m_effect->update(float(seconds));
}

ParticleEmitter* ParticleEffect2DView::getEmitterById(int32_t id) const {
    return m_effect ? m_effect->getEmitterById(id) : nullptr;
}

ParticleEffector* ParticleEffect2DView::getEffectorById(int32_t id) const {
    return m_effect ? m_effect->getEffectorById(id) : nullptr;
}

// Safe to repeat, since the pointer is cleared at the end.
void ParticleEffect2DView::detachEffect() {
    if (!m_effect) return;
    bool drawsHere = false;
    for (auto* n = m_effect->getEmitters().getFirst(); n; n = n->getNext())
        drawsHere |= static_cast<ParticleEmitter*>(n)->getRenderTarget() == this;
    // Another view that plays the same id now owns its particles: left alone.
    if (drawsHere) {
        // Stopped while the emitters still have this view as their target.
        m_effect->stop();
        for (auto* n = m_effect->getEmitters().getFirst(); n; n = n->getNext())
            static_cast<ParticleEmitter*>(n)->setRenderTarget(nullptr);
    }
    m_effect = nullptr;
}

void ParticleEffect2DView::dealloc() {
    // Must precede the base dealloc, while the view's sub-views still exist.
    detachEffect();
    UIView::dealloc();
}
