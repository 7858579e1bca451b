#pragma once
// One of the board's two dice: an ODE rigid body with a box of edge 1.588, the scene node that shows it, its
// shadow node, a fading material and the particle effect that trails it while a finger holds it. It keeps the
// node in step with the body, pulls the body towards the finger, reads the face that points up and, at the end of
// a roll, turns the body so that this face lies exactly flat.
//
// Faces by the local axis whose outside they are on: 1 +Y, 2 -X, 3 +Z, 4 -Z, 5 +X, 6 -Y (opposite faces add up to
// seven). ODE is built in double precision here: every physics value is a dReal.
//
// Main thread only; the body and its box belong to the ODE world and space the dice manager owns.

#include <ode/ode.h>

#include <cstdint>

#include "board/FaceQuaternions.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/core/PxVector.h"

namespace pellix {
class PxBaseColorProperty;
class PxGraphObject;
class PxMaterial;
class PxParticleSystem;
class PxRunningParticleEffect;
}  // namespace pellix

// Added to the physics library: the contact record a contact joint holds, null for any other kind of joint. A
// null joint is a caller's fault and goes to ODE's debug handler (which by default aborts).
extern "C" const dContact* dJointGetContact(dJointID joint);

class Die {
public:
    static constexpr dReal kEdge = 1.588;
    static constexpr dReal kMass = 1.588;
    // An axis counts as vertical when its horizontal parts both lie within this.
    static constexpr dReal kUprightTolerance = 0.15;
    static constexpr uint32_t kHeldEffect = 0xBA6049A7u;

    Die();
    ~Die();
    Die(const Die&) = delete;
    Die& operator=(const Die&) = delete;

    // The body (mass 1.588 spread over the cube), its box, and the rest thresholds ODE puts it to sleep by.
    void init(dWorldID world, dSpaceID space);
    void setModel(pellix::PxGraphObject* node) {
        m_model = node;
        applyModifierMaterial();
    }
    // The die's own material stays off its node (the board gives the node the dice material), so this is empty.
    void applyModifierMaterial() {}
    void setShadow(pellix::PxGraphObject* node) { m_shadow = node; }
    pellix::PxGraphObject* getModel() const { return m_model; }
    pellix::PxGraphObject* getShadow() const { return m_shadow; }
    dBodyID getBody() const { return m_body; }
    dGeomID getGeom() const { return m_geom; }

    // The face pointing up (1-6), or 0 for a die leaning on something.
    int16_t getResult() const;
    // Turns the body so that the face read (a random one when none is; the face shown, when 1 to 6 is given)
    // points straight up; writes the face.
    void lockOrientation(int16_t& face, int16_t shown = 0);

    // The held die is pulled by a spring towards the finger point, kept within the held radius of it and spun
    // as if it rolled along.
    void followTouch(const pellix::PxVector3& point) { applySpringForce(point, m_springLength, m_springConstant); }
    void applySpringForce(const pellix::PxVector3& point, float restLength, float constant);
    // The point as four floats (w is not used).
    void applySpringForce(float x, float y, float z, float w, float restLength, float constant) {
        static_cast<void>(w);
        applySpringForce(pellix::PxVector3(x, y, z), restLength, constant);
    }
    void constrainToTouch(const pellix::PxVector3& point);
    void constrainToSphere(const pellix::PxVector3& point, float radius);
    void setHeld(float constant, float length, float radius) {
        m_springConstant = constant;
        m_springLength = length;
        m_heldRadius = radius;
    }

    // The box the game collides with; the rounded shapes are alternatives it never builds: four capsules along
    // the edges of the faces +Y and -Y in the given rotation, or eight spheres at the corners.
    void createCollisionGeometry(dSpaceID space);
    void createCylinderArray(const dMatrix3 rotation, dSpaceID space);
    void createSphereArray(dSpaceID space);

    void syncGraphicsToPhysics();
    void setAlpha(float alpha);
    // Starts or ends the effect that follows the die.
    void playParticleEffect(bool on);
    bool hasParticleEffect() const { return m_effect != nullptr; }

private:
    dBodyID m_body = nullptr;
    dGeomID m_geom = nullptr;
    dMass m_mass{};
    pellix::PxGraphObject* m_model = nullptr;
    pellix::PxGraphObject* m_shadow = nullptr;
    PxSmartPointer<pellix::PxMaterial> m_material;
    pellix::PxBaseColorProperty* m_colour = nullptr;
    pellix::PxParticleSystem* m_particles = nullptr;
    pellix::PxRunningParticleEffect* m_effect = nullptr;
    float m_springConstant = 800;
    float m_springLength = 0;
    float m_heldRadius = 3;
};
