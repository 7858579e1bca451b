/*
 * Serialises particle effects and particle system descriptions into byte vectors. Both writers
 * check their input before clearing the output, so a refused call leaves the caller's bytes as
 * they were. Every list is preceded by its count, and the fields have no tags, so the order of the
 * writes is the format itself.
 */
#include "content/sprites/EffectWriter.h"

#include "runtime/codec/ByteCodec.h"

namespace Quorvane::Content::Particles {

namespace {

void vec(Qel::IO::ByteWriter& w, const Vec3& v) {
    w.f32(v.x);
    w.f32(v.y);
    w.f32(v.z);
}

// The four timing fields, 8 bytes, close both effector and emitter records.
void window(Qel::IO::ByteWriter& w, int16_t startDelay, int16_t duration, int16_t repeatDelay, int16_t repeatCount) {
    w.i16(startDelay);
    w.i16(duration);
    w.i16(repeatDelay);
    w.i16(repeatCount);
}

void effector(Qel::IO::ByteWriter& w, const Effector& e) {
    w.u32(e.type);
    vec(w, e.pointA);
    vec(w, e.pointB);
    w.u32(e.target);
    w.f32(e.strength);
    vec(w, e.force);
    w.u8(e.worldSpace ? 1 : 0);
    window(w, e.startDelay, e.duration, e.repeatDelay, e.repeatCount);
}

}  // namespace

bool WriteEffect(const Effect& effect, std::vector<uint8_t>& out, std::string& error) {
    // The codes are checked only when blending is on, since otherwise they are not written.
    if (effect.blending && (effect.srcCode > 10 || effect.dstCode > 10)) {
        error = "blend factor codes run from 0 to 10";
        return false;
    }
    out.clear();
    Qel::IO::ByteWriter w(out);
    w.u32(0);
    w.u32(0);
    w.i32(effect.duration);
    w.u32(effect.reserved);
    w.i32(static_cast<int32_t>(effect.effectors.size()));
    for (const Effector& e : effect.effectors) effector(w, e);
    // Planes use the same 57-byte record as effectors; only the list they stand in tells them
    // apart.
    w.i32(static_cast<int32_t>(effect.planes.size()));
    for (const Effector& e : effect.planes) effector(w, e);
    w.i32(static_cast<int32_t>(effect.emitters.size()));
    for (const Emitter& m : effect.emitters) {
        w.u32(m.shape);
        vec(w, m.pointA);
        vec(w, m.pointB);
        w.i32(m.interval);
        w.i32(m.burst);
        w.u32(m.flags);
        w.i16(m.effectorMask);
        w.i16(m.planeMask);
        // Keys sit inside the emitter's record, so the offsets of later fields vary. With one
        // colour key (20 bytes), two alpha keys and two size keys (12 each), an emitter takes 142
        // + 20 + 24 + 24 = 210 bytes.
        w.i32(static_cast<int32_t>(m.colorKeys.size()));
        for (const ColorKey& k : m.colorKeys) {
            w.i32(k.age);
            w.i32(k.red);
            w.i32(k.green);
            w.i32(k.blue);
            w.u32(k.interpolation);
        }
        w.i32(static_cast<int32_t>(m.alphaKeys.size()));
        for (const AlphaKey& k : m.alphaKeys) {
            w.i32(k.age);
            w.i32(k.alpha);
            w.u32(k.interpolation);
        }
        vec(w, m.velocity);
        vec(w, m.velocitySpread);
        w.i32(m.life);
        w.i16(m.firstFrame);
        w.i16(m.frameCount);
        w.i16(m.frameRate);
        w.i32(static_cast<int32_t>(m.sizeKeys.size()));
        for (const SizeKey& k : m.sizeKeys) {
            w.i32(k.age);
            w.f32(k.size);
            w.u32(k.interpolation);
        }
        for (float f : m.orientation) w.f32(f);
        // These bytes have no field in Emitter but count towards its fixed 142.
        w.zeros(8);
        window(w, m.startDelay, m.duration, m.repeatDelay, m.repeatCount);
    }
    // The block ends in 3 bytes with blending and in 1 without.
    w.u8(effect.blending ? 1 : 0);
    if (effect.blending) {
        w.u8(effect.srcCode);
        w.u8(effect.dstCode);
    }
    return w.ok();
}

bool WriteDescription(const Description& description, std::vector<uint8_t>& out, std::string& error) {
    // The reader takes names into 257-byte buffers.
    constexpr size_t kLongestName = 256;
    // The length is counted in bytes, so a multi-byte character uses up more than one of the 256.
    if (description.sheet.size() > kLongestName) {
        error = "the sheet's name is longer than 256 characters";
        return false;
    }
    for (const Description::Entry& e : description.effects)
        if (e.name.size() > kLongestName) {
            error = "effect " + std::to_string(e.id) + ": the name is longer than 256 characters";
            return false;
        }
    out.clear();
    Qel::IO::ByteWriter w(out);
    w.string(description.sheet);
    w.u32(description.width);
    w.u32(description.height);
    w.u32(static_cast<uint32_t>(description.effects.size()));
    for (const Description::Entry& e : description.effects) {
        w.u32(e.id);
        w.string(e.name);
    }
    return w.ok();
}

}  // namespace Quorvane::Content::Particles
