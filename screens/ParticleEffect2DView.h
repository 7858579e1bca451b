#pragma once
// A view that plays one 2D particle effect at a time: it takes the effect of an id from the factory, becomes
// the render target of the effect's emitters (every particle's image view is one of its subviews) and steps the
// effect once a frame. Touches pass through it to the views beneath. Effects are shared per id with the
// factory's cache: the view that asked for an id last is where its particles go.
//
// A view that goes away while its effect still draws into it stops the effect first and leaves the emitters
// without a render target, so that no particle outlives the view it was added to. Main thread only.

#include <cstdint>

#include "uikit/views/UIView.h"

class ParticleEffect2d;
class ParticleEffector;
class ParticleEmitter;
class NSCoder;

class ParticleEffect2DView : public UIView {
    D_DECLARE_CLASS(ParticleEffect2DView, UIView)

public:
    ParticleEffect2DView() = default;

    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    void dealloc() override;
    // No effect; touches pass through.
    void doInit();
    // Stops the effect playing and plays the id's from its start (the same id again restarts it). An id above
    // 20 does nothing; an id without an effect stops the current one and leaves none.
    void setEffect(uint32_t id);
    // Its particles go at once; the effect stays assigned and keeps being stepped.
    void stopEffect();
    void update(double seconds);
    // The current effect's, or null without an effect.
    ParticleEmitter* getEmitterById(int32_t id) const;
    ParticleEffector* getEffectorById(int32_t id) const;
    ParticleEffect2d* getEffect() const { return m_effect; }
    // Stops the effect when its emitters draw into this view and leaves them without a render target; the view
    // forgets the effect.
    void detachEffect();

    ParticleEffect2d* m_effect = nullptr;  // the factory's

protected:
    ~ParticleEffect2DView() override = default;
};
