// Reading one effect block into a slot of the particle system's table. The block carries no length or magic;
// the reader is given the size the caller loaded and refuses counts that cannot fit in the bytes left.

#include <new>

#include "engine/world/PxParticleSystem.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

namespace {

// The 8 skipped bytes, then the duration, the reserved word and the effector count at 4 bytes
// each.
constexpr unsigned long kHeadSize = 20;
// Type 4, two points 24, target 4, strength 4, force 12, the world-space byte 1 and four 16-bit
// timer values 8: 57 in all. It must follow readEffector.
constexpr unsigned long kEffectorSize = 57;
// What readEmitter consumes when all three key counts are zero, the 8 skipped bytes included. Keys
// come on top of this.
constexpr unsigned long kEmitterMinSize = 142;
constexpr unsigned long kColorKeySize = 20;
constexpr unsigned long kAlphaKeySize = 12;
constexpr unsigned long kSizeKeySize = 12;

using Reader = Qel::IO::ByteReader;

// The components go through locals because C++ leaves the order of evaluating call arguments open;
// reading inside the call to set could swap them.
void readVector(Reader& r, PxVector3& v) {
    const float x = r.f32();
    const float y = r.f32();
    const float z = r.f32();
    v.set(x, y, z);
}

// A count the bytes left can hold at recordSize each; false for a negative count too.
bool countFits(Reader& r, int32_t count, unsigned long recordSize) {
    // While the reader is still good, a negative count passes here. The callers allocate only for
    // counts above zero, so it acts as an empty list.
    if (!r.ok() || count < 0) return count <= 0 && r.ok();
    // Dividing the bytes left, instead of multiplying the count, cannot overflow. With 100 bytes
    // left and records of 57, one fits and two are refused.
    return static_cast<unsigned long>(count) <= r.remaining() / recordSize;
}

// Reads effectors and planes alike, as both share one record layout. The caller has already
// checked that the records fit.
void readEffector(Reader& r, PxParticleEffector& e) {
    e.type = r.u32();
    readVector(r, e.pointA);
    readVector(r, e.pointB);
    e.target = r.u32();
    e.strength = r.f32();
    readVector(r, e.force);
    e.worldSpace = r.u8();
    e.startDelay = r.i16();
    e.duration = r.i16();
    e.repeatDelay = r.i16();
    e.repeatCount = r.i16();
}

// The key lists lie between the fixed fields, so the order of the reads is the format. On false,
// the keys read so far stay with the emitter, and loadEffect frees them by clearing the effect.
bool readEmitter(Reader& r, PxParticleEmitter& m) {
    m.shape = r.u32();
    readVector(r, m.pointA);
    readVector(r, m.pointB);
    m.interval = r.i32();
    m.burst = r.i32();
    m.flags = r.u32();
    m.effectorMask = r.i16();
    m.planeMask = r.i16();
    m.colorKeyCount = r.i32();
    if (m.colorKeyCount < 0) m.colorKeyCount = 0;
    if (!countFits(r, m.colorKeyCount, kColorKeySize)) return false;
    // With no keys this is an empty array, not null, so readers of the keys must go by the count.
    m.colorKeys = new PxParticleColorKey[m.colorKeyCount > 0 ? m.colorKeyCount : 0];
    for (int32_t i = 0; i < m.colorKeyCount; ++i) {
        PxParticleColorKey& k = m.colorKeys[i];
        k.age = r.i32();
        k.red = r.i32();
        k.green = r.i32();
        k.blue = r.i32();
        k.interpolation = r.u32();
    }
    m.alphaKeyCount = r.i32();
    if (m.alphaKeyCount < 0) m.alphaKeyCount = 0;
    // Checked again here because the colour keys have used up some of the bytes left.
    if (!countFits(r, m.alphaKeyCount, kAlphaKeySize)) return false;
    m.alphaKeys = new PxParticleAlphaKey[m.alphaKeyCount > 0 ? m.alphaKeyCount : 0];
    for (int32_t i = 0; i < m.alphaKeyCount; ++i) {
        PxParticleAlphaKey& k = m.alphaKeys[i];
        k.age = r.i32();
        k.alpha = r.i32();
        k.interpolation = r.u32();
    }
    readVector(r, m.velocity);
    readVector(r, m.velocitySpread);
    m.life = r.i32();
    m.firstFrame = r.i16();
    m.frameCount = r.i16();
    m.frameRate = r.i16();
    m.sizeKeyCount = r.i32();
    if (m.sizeKeyCount < 0) m.sizeKeyCount = 0;
    if (!countFits(r, m.sizeKeyCount, kSizeKeySize)) return false;
    m.sizeKeys = new PxParticleSizeKey[m.sizeKeyCount > 0 ? m.sizeKeyCount : 0];
    for (int32_t i = 0; i < m.sizeKeyCount; ++i) {
        PxParticleSizeKey& k = m.sizeKeys[i];
        k.age = r.i32();
        k.size = r.f32();
        k.interpolation = r.u32();
    }
    float f[9];
    for (float& v : f) v = r.f32();
    // u = f0..f2, v = f3..f5, w = f6..f8 become the columns w, v, u.
    m.orientation.set(f[6], f[3], f[0], 0, f[7], f[4], f[1], 0, f[8], f[5], f[2], 0, 0, 0, 0, 1);
    r.skip(8);
    m.startDelay = r.i16();
    m.duration = r.i16();
    m.repeatDelay = r.i16();
    m.repeatCount = r.i16();
    // The emitter count was checked against the minimum size only, so the keys of earlier emitters
    // can leave too few bytes for the fixed fields of this one.
    return r.ok();
}

// Returns false in every case, so a caller can log the reason and record the failure in one
// expression.
bool refuse(long index, const char* why) {
    Qel::Log::Error("Particle effect for slot %ld refused: %s", index, why);
    return false;
}

}  // namespace

bool PxParticleSystem::loadEffect(long index, unsigned long id, const unsigned char* data, unsigned long size,
                                  PxSprite* sprite) {
    if (index < 0 || index >= m_iEffectCount) {
        Qel::Log::Error("Particle effect slot %ld is outside the table of %d", index, m_iEffectCount);
        return false;
    }
    PxParticleEffect& effect = m_pEffects[index];
    // Loading over a used slot frees its former contents first. The id and sprite are set before
    // the first refusal, so a refused slot can still be found by its id.
    effect.clear();
    m_pIds[index] = static_cast<uint32_t>(id);
    effect.sprite = sprite;
    if (!data || size < kHeadSize) return refuse(index, "the block is shorter than its head");

    Reader r(data, size);
    r.skip(8);
    effect.duration = r.i32();
    effect.reserved = r.u32();
    const int32_t effectors = r.i32();
    bool ok = true;
    if (!countFits(r, effectors, kEffectorSize)) {
        ok = refuse(index, "its effectors run past the end");
    } else if (effectors > 0) {
        effect.effectors = new PxParticleEffector[effectors];
        effect.effectorCount = effectors;
        for (int32_t i = 0; i < effectors; ++i) readEffector(r, effect.effectors[i]);
    }
    int32_t planes = 0;
    if (ok) {
        planes = r.i32();
        if (!countFits(r, planes, kEffectorSize)) {
            ok = refuse(index, "its planes run past the end");
        } else if (planes > 0) {
            effect.planes = new PxParticleEffector[planes];
            effect.planeCount = planes;
            for (int32_t i = 0; i < planes; ++i) readEffector(r, effect.planes[i]);
        }
    }
    if (ok) {
        const int32_t emitters = r.i32();
        if (!countFits(r, emitters, kEmitterMinSize)) {
            ok = refuse(index, "its emitters run past the end");
        } else if (emitters > 0) {
            effect.emitters = new PxParticleEmitter[emitters];
            effect.emitterCount = emitters;
            for (int32_t i = 0; i < emitters && ok; ++i)
                if (!readEmitter(r, effect.emitters[i])) ok = refuse(index, "an emitter runs past the end");
        }
    }
    if (ok) {
        effect.blending = r.u8();
        // The two factor codes are present only when the blending byte is not zero. Otherwise the
        // factors keep the values clear() gave them.
        if (effect.blending) {
            const uint8_t src = r.u8();
            const uint8_t dst = r.u8();
            if (src > 10 || dst > 10) {
                ok = refuse(index, "a blend factor code is above 10");
            } else {
                effect.srcFactor = s_blendFuncMap[src];
                effect.dstFactor = s_blendFuncMap[dst];
            }
        }
        // Catches a block that ends inside the blend settings, which no count check covers.
        if (ok && !r.ok()) ok = refuse(index, "the blend settings run past the end");
    }
    if (!ok) {
        // A refused block leaves an empty slot with its id, which never emits.
        effect.clear();
        effect.sprite = sprite;
        return false;
    }
    return true;
}

}  // namespace pellix
