#pragma once
// The read-only description of a 3D particle effect: its emitters, effectors (forces), collision planes, blend
// settings and sprite sheet. Time counts simulation steps; positions, velocities and forces are in the effect's
// local space (a velocity is a distance per step); sizes are sprite pixels; colours and alpha run 0 to 255.

#include <cstdint>

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/core/PxVector.h"
#include "engine/render/PxRendererDefs.h"
#include "engine/render/PxSprite.h"

namespace pellix {

enum PxParticleSystemInterpolation : uint32_t {
    InterpEaseOut = 0,
    InterpEaseIn = 1,
    InterpLinear = 2,
    InterpStep = 3,
};

struct PxParticleColorKey {
    int32_t age;
    int32_t red, green, blue;
    uint32_t interpolation;
};
struct PxParticleAlphaKey {
    int32_t age;
    int32_t alpha;
    uint32_t interpolation;
};
struct PxParticleSizeKey {
    int32_t age;
    float size;
    uint32_t interpolation;
};

class PxParticleEmitter {
public:
    enum Shape : uint32_t {
        EmitterShapePoint = 0,
        EmitterShapeLine = 1,
        EmitterShapeRing = 4,
        EmitterShapeDisc = 5,
        EmitterShapeSphere = 7,
    };
    enum Flags : uint32_t {
        EmitterFlagFree = 8,
        EmitterFlagOriented = 0x10,
        EmitterFlagOwnOrientation = 0x20,
        EmitterFlagRandomRotation = 0x40,
        EmitterFlagRandomFrame = 0x80,
        EmitterFlagAnimated = 0x100,
        EmitterFlagLoop = 0x200,
        EmitterFlagDieAtEnd = 0x400,
    };

    PxParticleEmitter() = default;
    ~PxParticleEmitter();
    PxParticleEmitter(const PxParticleEmitter&) = delete;
    PxParticleEmitter& operator=(const PxParticleEmitter&) = delete;

    // A point of the shape, from one or two draws of the engine's generator (shapes without a point give the
    // origin).
    PxVector3 getPointOnEmitter() const;
    // Whether effector (or plane) j acts on this emitter's particles; those from 16 on follow bit 15.
    bool effectorApplies(int j) const { return (static_cast<uint16_t>(effectorMask) >> (j < 16 ? j : 15)) & 1; }
    bool planeApplies(int j) const { return (static_cast<uint16_t>(planeMask) >> (j < 16 ? j : 15)) & 1; }

    uint32_t shape = 0;
    PxVector3 pointA{0, 0, 0};
    PxVector3 pointB{0, 0, 0};
    int32_t interval = 0;
    int32_t burst = 0;
    uint32_t flags = 0;
    int16_t effectorMask = 0;
    int16_t planeMask = 0;
    PxVector3 velocity{0, 0, 0};
    PxVector3 velocitySpread{0, 0, 0};
    int32_t life = 0;
    int16_t firstFrame = 0;
    int16_t frameCount = 0;
    int16_t frameRate = 0;
    PxParticleAlphaKey* alphaKeys = nullptr;
    int32_t alphaKeyCount = 0;
    PxParticleSizeKey* sizeKeys = nullptr;
    int32_t sizeKeyCount = 0;
    PxParticleColorKey* colorKeys = nullptr;
    int32_t colorKeyCount = 0;
    PxMatrix44 orientation = PxMatrix44::IDENTITY;
    int16_t startDelay = 0;
    int16_t duration = 0;
    int16_t repeatDelay = 0;
    int16_t repeatCount = 0;
};

class PxParticleEffector {
public:
    enum Type : uint32_t {
        EffectorAttractor = 0,
        EffectorPlane = 2,
        EffectorBoxForce = 3,
        EffectorForce = 8,
    };

    uint32_t type = 0;
    PxVector3 pointA{0, 0, 0};
    PxVector3 pointB{0, 0, 0};
    uint32_t target = 0;
    float strength = 0;
    PxVector3 force{0, 0, 0};
    unsigned char worldSpace = 0;
    int16_t startDelay = 0;
    int16_t duration = 0;
    int16_t repeatDelay = 0;
    int16_t repeatCount = 0;
};

class PxParticleEffect {
public:
    PxParticleEffect() = default;
    ~PxParticleEffect() { clear(); }
    PxParticleEffect(const PxParticleEffect&) = delete;
    PxParticleEffect& operator=(const PxParticleEffect&) = delete;

    // Back to the defaults: no emitters, effectors or planes, blending on with source alpha, no sprite.
    void clear();

    int32_t duration = 0;
    unsigned char blending = 1;
    PxRendererDefs::BlendFunc srcFactor = PxRendererDefs::BlendSrcAlpha;
    PxRendererDefs::BlendFunc dstFactor = PxRendererDefs::BlendOneMinusSrcAlpha;
    uint32_t reserved = 0;
    PxParticleEmitter* emitters = nullptr;
    int32_t emitterCount = 0;
    PxParticleEffector* effectors = nullptr;
    int32_t effectorCount = 0;
    PxParticleEffector* planes = nullptr;
    int32_t planeCount = 0;
    PxSmartPointer<PxSprite> sprite;
};

// The block's blend factor codes, in the order of the GL blend factor constants.
extern const PxRendererDefs::BlendFunc s_blendFuncMap[11];

}  // namespace pellix
