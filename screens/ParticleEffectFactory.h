#pragma once
// The reader of the 2D particle effects: a listing maps the effect ids 0-20 to effect files, and each effect
// file gives the effect's emitters with their shapes and effectors (little-endian fields packed one after the
// other; a string is an i16 byte count and the bytes). The factory reads the listing when it is made and builds
// each effect the first time its id is asked for, then hands out that same object for the rest of the run.
//
// Every read is bounded. An effect file that is short, has more than 12 pictures in an emitter, a negative
// string length, or a shape or effector type it does not know gives no effect for that id: one log line names
// the file and the reason, and nothing of it is kept. A listing entry with an id above 20 is skipped with a log
// line; a listing cut short keeps the entries read whole. Strings longer than the room kept for them (510 bytes
// of a listing name, 254 of a picture name) keep their first bytes and are stepped over by their stored count.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>

#include "screens/Particles2d.h"

namespace Qel::IO {
class ByteReader;
}

// The listing the game reads, found by the engine's file manager.
extern const char* const kParticleEffectListing;

class ParticleEffectFactory {
public:
    static constexpr uint32_t kEffectCount = 21;
    static constexpr size_t kNameSize = 512;
    static constexpr size_t kImageNameSize = 256;

    // The process-wide factory, which reads kParticleEffectListing when first asked for.
    static ParticleEffectFactory* getInstance();

    // A factory over the given listing (empty slots when the file manager does not find it).
    explicit ParticleEffectFactory(const char* listing);
    ~ParticleEffectFactory();
    ParticleEffectFactory(const ParticleEffectFactory&) = delete;
    ParticleEffectFactory& operator=(const ParticleEffectFactory&) = delete;

    // Reads another listing over this one: each entry replaces its id's name; effects built stay.
    void appendEffectListing(const char* path);
    // The effect of the id, built on first use, with every emitter drawing into the view; null for an id above
    // 20, one the listing does not name, or a file missing or refused (refused once, not read again).
    ParticleEffect2d* getEffectById(uint32_t id, UIView* renderTarget);
    // Effects are kept for the whole run: nothing.
    void freeEffectById(uint32_t) {}
    // The file name the listing gives the id, with ".bin" ("" for none).
    const char* getEffectFileName(uint32_t id) const { return id < kEffectCount ? m_effectFileNames[id] : ""; }

    // The listing's entries into the name slots; false (logged) when the bytes are cut short.
    bool loadEffectListing(const unsigned char* data, size_t size, const char* fileName);

    // The readers: each reads one record at the reader's offset and returns a new object the caller owns, or
    // null with the reason set (and the reader failed or left where the fault is).
    // A whole effect file: its emitters, then nothing, or its seal (the CRC-32 of the bytes before it), which
    // must match.
    static ParticleEffect2d* readParticleEffect(const unsigned char* data, size_t size, std::string& reason);
    static ParticleEmitter* readParticleEmitter(Qel::IO::ByteReader& reader, std::string& reason);
    static ParticleEmitterShape* readEmitterShape(Qel::IO::ByteReader& reader, std::string& reason);
    static ParticleEffector* readParticleEffector(Qel::IO::ByteReader& reader, std::string& reason);
    static CGPoint readPoint2d(Qel::IO::ByteReader& reader);

private:
    // One listing entry into its id's name slot (the id is below kEffectCount).
    void loadEffectFilename(uint32_t id, const char* name);

    ParticleEffect2d* m_effects[kEffectCount] = {};
    char m_effectFileNames[kEffectCount][kNameSize] = {};
    bool m_refused[kEffectCount] = {};
};
