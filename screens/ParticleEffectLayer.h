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
#include "screens/ScreenProtocols.h"

class ParticleEffect2DView;
class ParticleEffector;
class ParticleEmitter;

class ParticleEffectLayer : public BaseViewController, public ParticleEffectLayerProtocol {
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
    void stopEffect() override;
    ParticleEmitter* getEmitterById(int32_t id) const;
    ParticleEffector* getEffectorById(int32_t id) const;
    // The root view while the views are loaded, else null.
    ParticleEffect2DView* effectView() const;
    // The layer's turn for an interface orientation in table-top mode: 1 none, 2 a half turn, 3 three quarters,
    // 4 one quarter; 0 for any other.
    static float angleForOrientation(UIInterfaceOrientation orientation);

    // What the screen manager asks of the layer: the calls above, with a negative effect id refused like one
    // above the listing's last, and positions in units of the layer's size.
    void setEffect(int32_t effect) override;
    void updateParticles(double seconds) override { update(seconds); }
    bool hasEmitter0() override;
    bool hasAttractor0() override;
    void setEmitter0Position(float x, float y) override;
    void setAttractor0Position(float x, float y) override;

protected:
    ~ParticleEffectLayer() override = default;
};
