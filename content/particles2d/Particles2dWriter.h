#pragma once
// The writer of the 2D particle effect files the screens play: the listing that maps effect ids to effect
// files, and the effect files (emitters with their shape and effectors). Little-endian fields packed one after
// the other; a string is an i16 byte count and the bytes. The content tool writes the default pack's effects
// with it; the tests and the fuzz target make their files with it too.

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Content::Particles2d {

// Shape types: 0 point (no parameters), 1 uniform disk (radius), 2 circle (radius), 3 uniform rectangle
// (width, height).
struct Shape {
    uint32_t type = 0;
    std::vector<float> params;
};

// Effector types and their parameters: 0 uniform acceleration (x, y), 1 repel and 2 attractor (strength,
// maximum acceleration, x, y), 3 scale and 4 alpha (start time, end time, start value, end value), 5 random
// spawn velocity (minimum, maximum speed), 6 drag (drag).
struct Effector {
    uint32_t type = 0;
    int32_t id = 0;
    std::vector<float> params;
};

struct Emitter {
    int32_t id = 0;
    float rate = 0.1f;  // seconds between particles
    float rateVariance = 0;
    float duration = 0;  // 0 without end
    float durationVariance = 0;
    float delay = 0;
    float delayVariance = 0;
    int32_t loops = 0;  // -1 for ever
    Shape shape;
    float x = 0.5f, y = 0.5f;  // screen fractions
    float orientation = 0;
    float orientationVariance = 0;
    float lifetime = 1;  // seconds
    float framesPerSecond = 0;
    std::vector<std::string> images;  // picture names in ui.bundle, without ".png"
    std::vector<Effector> effectors;
};

struct Effect {
    std::vector<Emitter> emitters;
};

struct ListingEntry {
    uint32_t id;
    // Stored as given: the reader skips its first character and appends ".bin".
    std::string name;
};

// Writes what it is given, counts and types unchecked (the tests make faulty files with it); false only for a
// string longer than 32767 bytes.
bool WriteEffect(const Effect& effect, std::vector<uint8_t>& out);
// The effect and its seal after it: the CRC-32 (that of zlib) of the bytes before, which the reader checks.
// What the content tool writes.
bool WriteSealedEffect(const Effect& effect, std::vector<uint8_t>& out);
bool WriteListing(const std::vector<ListingEntry>& entries, std::vector<uint8_t>& out);

// The default pack's effects: ids 5, 6 and 20 the money flying between a player and the bank or another player
// (emitter 0 the payer, effector 0 an attractor at the payee), 7 the sparkles of the buy prompt, 18 the burst
// of a double. Each with its listing name ("/particles2d/<file>").
struct NamedEffect {
    uint32_t id;
    std::string name;
    Effect effect;
};
const std::vector<NamedEffect>& DefaultEffects();

// The folder below the resources and the listing's path in it.
constexpr const char* kFolder = "Quorvane/particles2d";
constexpr const char* kListingPath = "Quorvane/particles2d/particles_listing_2d.bin";

// The sprites the default effects use, RGBA rows from the top, written into ui.bundle.
struct Sprite {
    std::string name;
    uint32_t width, height;
    std::vector<uint8_t> rgba;
};
std::vector<Sprite> DefaultSprites();

}  // namespace Quorvane::Content::Particles2d
