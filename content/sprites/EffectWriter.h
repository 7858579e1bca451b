// Writes 3D particle effect blocks: a 20-byte head, the effectors and collision planes (57 bytes each), the
// emitters (142 bytes and their keys), then the blending byte and its two factor codes. Little-endian. And the
// description file that names a particle system's sheet, pool and effects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Content::Particles {

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

struct Effector {
    uint32_t type = 8;  // 0 attractor, 2 plane, 3 box force, 8 force
    Vec3 pointA, pointB;
    uint32_t target = 1;  // 0 moves the position, otherwise the velocity
    float strength = 0;
    Vec3 force;
    bool worldSpace = false;
    int16_t startDelay = 0, duration = -1, repeatDelay = 0, repeatCount = 0;
};

struct ColorKey {
    int32_t age = 0, red = 255, green = 255, blue = 255;
    uint32_t interpolation = 2;
};
struct AlphaKey {
    int32_t age = 0, alpha = 255;
    uint32_t interpolation = 2;
};
struct SizeKey {
    int32_t age = 0;
    float size = 16;
    uint32_t interpolation = 2;
};

struct Emitter {
    uint32_t shape = 0;
    Vec3 pointA, pointB;
    int32_t interval = 0, burst = 0;
    uint32_t flags = 0;
    int16_t effectorMask = -1, planeMask = -1;
    std::vector<ColorKey> colorKeys;
    std::vector<AlphaKey> alphaKeys;
    Vec3 velocity, velocitySpread;
    int32_t life = 60;
    int16_t firstFrame = 0, frameCount = 0, frameRate = 0;
    std::vector<SizeKey> sizeKeys;
    // The three vectors u, v, w as stored; the reader makes w, v and u the matrix's columns, so (0 0 1),
    // (0 1 0), (1 0 0) is the identity.
    float orientation[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    int16_t startDelay = 0, duration = -1, repeatDelay = 0, repeatCount = 0;
};

struct Effect {
    int32_t duration = -1;
    uint32_t reserved = 0;
    std::vector<Effector> effectors;
    std::vector<Effector> planes;
    std::vector<Emitter> emitters;
    bool blending = true;
    uint8_t srcCode = 4, dstCode = 5;  // GL order: 4 source alpha, 5 one minus source alpha, 1 one
};

// False, with the reason in error, for a blend code above 10.
bool WriteEffect(const Effect& effect, std::vector<uint8_t>& out, std::string& error);

// A particle system's description file: the sprite sheet's name, the particle pool as width x height, and the
// effects, each an id and the name of its effect block's file (without extension). Strings are an i16 length
// and the bytes; numbers little-endian u32.
struct Description {
    std::string sheet;
    uint32_t width = 0, height = 0;
    struct Entry {
        uint32_t id = 0;
        std::string name;
    };
    std::vector<Entry> effects;
};

// False, with the reason in error, for a name longer than the reader's 256 characters.
bool WriteDescription(const Description& description, std::vector<uint8_t>& out, std::string& error);

}  // namespace Quorvane::Content::Particles
