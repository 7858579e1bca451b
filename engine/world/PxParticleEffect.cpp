/*
 * Releases what an effect description owns and picks the points where particles are born. An
 * effect owns its arrays of emitters, effectors and planes, and an emitter owns its key arrays, so
 * clear() frees the whole tree. The loader clears a slot before filling it; the simulation asks
 * for a point at each spawn.
 */
#include "engine/world/PxParticleEffect.h"

#include <cmath>

#include "engine/core/PxUtil.h"

namespace pellix {

using namespace PxRendererDefs;

// Indexed by a code from 0 to 10, which the loader checks before the lookup. Codes 4 and 5 give
// the pair that clear() sets.
const BlendFunc s_blendFuncMap[11] = {
    BlendZero,
    BlendOne,
    BlendSrcColor,
    BlendOneMinusSrcColor,
    BlendSrcAlpha,
    BlendOneMinusSrcAlpha,
    BlendDstAlpha,
    BlendOneMinusDstAlpha,
    BlendDstColor,
    BlendOneMinusDstColor,
    BlendSrcAlphaSaturate,
};

PxParticleEmitter::~PxParticleEmitter() {
    delete[] alphaKeys;
    delete[] sizeKeys;
    delete[] colorKeys;
}

PxVector3 PxParticleEmitter::getPointOnEmitter() const {
    constexpr float kTurn = 6.2831855f;
    auto draw = [] { return static_cast<float>(PxUtil::getRandom(1000)) / 1000.0f; };
    switch (shape) {
        case EmitterShapePoint:
            return pointA;
        case EmitterShapeLine: {
            const float r1 = draw();
            // r1 is the weight of pointA: 0.25 gives a point three quarters of the way from A to
            // B.
            return PxVector3(pointA.x * r1 + pointB.x * (1 - r1), pointA.y * r1 + pointB.y * (1 - r1),
                             pointA.z * r1 + pointB.z * (1 - r1));
        }
        case EmitterShapeRing: {
            const float theta = draw() * kTurn;
            // Only the length of pointB matters here: (3, 4, 0) gives a radius of 5.
            const float r = pointB.length();
            return PxVector3(pointA.x + r * std::cos(theta), pointA.y, pointA.z + r * std::sin(theta));
        }
        case EmitterShapeDisc: {
            const float theta = draw() * kTurn;
            const float r = draw() * pointB.length();
            return PxVector3(pointA.x + r * std::cos(theta), pointA.y, pointA.z + r * std::sin(theta));
        }
        case EmitterShapeSphere: {
            const float theta = draw() * kTurn;
            const float phi = draw() * kTurn;
            const float r = pointB.length();
            return PxVector3(pointA.x + r * std::cos(theta) * std::sin(phi),
                             pointA.y + r * std::sin(theta) * std::sin(phi), pointA.z + r * std::cos(phi));
        }
        default:
            return PxVector3(0, 0, 0);
    }
}

// Pointers return to null and counts to zero, so a second call, as from the destructor, frees
// nothing twice.
void PxParticleEffect::clear() {
    delete[] emitters;
    emitters = nullptr;
    delete[] effectors;
    effectors = nullptr;
    delete[] planes;
    planes = nullptr;
    emitterCount = effectorCount = planeCount = 0;
    duration = 0;
    blending = 1;
    srcFactor = BlendSrcAlpha;
    dstFactor = BlendOneMinusSrcAlpha;
    reserved = 0;
    sprite = nullptr;
}

}  // namespace pellix
