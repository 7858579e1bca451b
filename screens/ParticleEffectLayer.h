#pragma once
// The particle layer: a full-screen screen (slot 15 of the screen manager) whose root view is a
// ParticleEffect2DView. The screen manager starts and stops effects through it, steps it once a frame, and moves
// the first emitter and the first effector (an attractor) of the money effect onto the players' boxes:
//
//     layer->setEffect(id);
//     if (ParticleEmitter* e = layer->getEmitterById(0)) e->setPosition(CGPointMake(x / w, y / h));
//     if (ParticleEffector* f = layer->getEffectorById(0); f && f->Find_Object() == ParticleEffector::kKindAttractor)
//         static_cast<EffectorTypeAttractor*>(f)->setPosition(...);
//
// Every operation acts only while the screen's views are loaded; otherwise it does nothing and the look-ups
// answer null. Unloading the views stops the effect and leaves its emitters without a render target. In
// table-top mode the layer turns to face the side of the table the screen faces. Main thread only.

#include <cstdint>

#include "screens/BaseViewController.h"

class ParticleEffect2DView;
class ParticleEffector;
class ParticleEmitter;

class ParticleEffectLayer : public BaseViewController {
    D_DECLARE_CLASS(ParticleEffectLayer, BaseViewController)

public:
    ParticleEffectLayer() = default;

    // The root view's bounds become the screen's size (the base's own viewDidLoad is not run).
    void viewDidLoad() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void postUnload() override;
    // Steps the effect (the base's update, which runs a waiting rotation, stays as it is).
    using BaseViewController::update;
    void update(double seconds);
    void setEffect(uint32_t id);
    void stopEffect();
    ParticleEmitter* getEmitterById(int32_t id) const;
    ParticleEffector* getEffectorById(int32_t id) const;
    // The root view while the views are loaded, else null.
    ParticleEffect2DView* effectView() const;
    // The layer's turn for an interface orientation in table-top mode: 1 none, 2 a half turn, 3 three quarters,
    // 4 one quarter; 0 for any other.
    static float angleForOrientation(UIInterfaceOrientation orientation);

protected:
    ~ParticleEffectLayer() override = default;
};
