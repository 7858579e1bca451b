/*
 * Builds particle effects from binary files on first request and caches them by id. A listing,
 * read at construction, maps ids to file names; getEffectById loads the named file, and nested
 * readers turn it into emitters, shapes and effectors. The readers share one cursor whose failure
 * persists, and one reason string that the outermost caller logs. An effect is either read whole
 * or dropped, and a failed id is not tried again until the listing names it anew. The factory owns
 * the effects and lends them, pointing their emitters at the latest caller's view.
 */
#include "screens/ParticleEffectFactory.h"

#include <memory>

#include "engine/core/PxFileManager.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/stdc/Hash.h"
#include "runtime/trace/Log.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"

const char* const kParticleEffectListing = "particles2d/particles_listing_2d.bin";

namespace {

// Sizes the name and string tables in readParticleEmitter, so the count read from a file must be
// checked against it before either is filled.
constexpr uint16_t kMaxImagesPerEmitter = Particle::kMaxImages;
constexpr size_t kSealSize = 4;

// An i16-counted string into out (capacity bytes with the terminator), stepped over by its stored count.
bool ReadString(Qel::IO::ByteReader& reader, char* out, size_t capacity, std::string& reason) {
    const size_t at = reader.offset();
    // Looking at the length through a copy leaves the real reader in front of it, as reader.string
    // expects. If even the length is cut off, the peek fails quietly and the read below reports
    // it.
    Qel::IO::ByteReader peek = reader;
    const int16_t n = peek.i16();
    if (peek.ok() && n < 0) {
        reason = "string at byte " + std::to_string(at) + " has length " + std::to_string(n);
        reader.fail();
        return false;
    }
    if (!reader.string(out, capacity)) {
        reason = "file ends inside the string at byte " + std::to_string(at);
        return false;
    }
    return true;
}

// Lets a caller read several fields and test once afterwards. A reason already set is kept,
// because the inner reader knows more exactly what went wrong.
bool Short(const Qel::IO::ByteReader& reader, std::string& reason, const char* what) {
    if (reader.ok()) return false;
    if (reason.empty()) reason = std::string("file ends inside ") + what;
    return true;
}

}  // namespace

// --- the readers ---

CGPoint ParticleEffectFactory::readPoint2d(Qel::IO::ByteReader& reader) {
    // Two statements fix the order, x then y. As arguments of one call the reads could run in
    // either order.
    const float x = reader.f32();
    const float y = reader.f32();
    return CGPointMake(x, y);
}

// The caller owns the returned shape. Null means the reader has failed and the reason is set.
ParticleEmitterShape* ParticleEffectFactory::readEmitterShape(Qel::IO::ByteReader& reader, std::string& reason) {
    const uint32_t type = reader.u32();
    // Checked before the switch, so that a type cut off by the end of the file is not taken for a
    // real one.
    if (Short(reader, reason, "a shape")) return nullptr;
    std::unique_ptr<ParticleEmitterShape> shape;
    switch (type) {
        case 0:
            shape = std::make_unique<EmitterShapePoint>();
            break;
        case 1:
            shape = std::make_unique<EmitterShapeUniformDisk>(reader.f32());
            break;
        case 2:
            shape = std::make_unique<EmitterShapeCircle>(reader.f32());
            break;
        case 3:
            shape = std::make_unique<EmitterShapeUniformRect>(readPoint2d(reader));
            break;
        default:
            // Its parameters have no known size: the rest of the file cannot be read.
            reason = "unknown shape type " + std::to_string(type);
            reader.fail();
            return nullptr;
    }
    // A shape built from parameters that ran past the end is freed here by its unique_ptr.
    if (Short(reader, reason, "a shape")) return nullptr;
    return shape.release();
}

// Each effector starts with its type and id, then has parameters whose number depends on the type.
// The caller owns the result.
ParticleEffector* ParticleEffectFactory::readParticleEffector(Qel::IO::ByteReader& reader, std::string& reason) {
    const uint32_t type = reader.u32();
    const int32_t id = reader.i32();
    if (Short(reader, reason, "an effector")) return nullptr;
    std::unique_ptr<ParticleEffector> effector;
    switch (type) {
        case 0:
            effector = std::make_unique<EffectorTypeUniformAcceleration>(id, readPoint2d(reader));
            break;
        case 1:
        // Both types have the same layout. Values are read into locals because the constructors
        // take the position first, while the file has it last.
        case 2: {
            // Strength and maximum come before the position in the file.
            const float strength = reader.f32();
            const float maximum = reader.f32();
            const CGPoint position = readPoint2d(reader);
            if (type == 1)
                effector = std::make_unique<EffectorTypeRepel>(id, position, strength, maximum);
            else
                effector = std::make_unique<EffectorTypeAttractor>(id, position, strength, maximum);
            break;
        }
        case 3:
        case 4: {
            // Declarators in one declaration are evaluated from left to right, so these reads
            // follow the file's order, which constructor arguments would not ensure.
            const float t0 = reader.f32(), t1 = reader.f32(), v0 = reader.f32(), v1 = reader.f32();
            if (type == 3)
                effector = std::make_unique<EffectorTypeScale>(id, t0, t1, v0, v1);
            else
                effector = std::make_unique<EffectorTypeAlpha>(id, t0, t1, v0, v1);
            break;
        }
        case 5: {
            const float lo = reader.f32(), hi = reader.f32();
            effector = std::make_unique<EffectorTypeRandomSpawnVelocity>(id, lo, hi);
            break;
        }
        case 6:
            effector = std::make_unique<EffectorTypeDrag>(id, reader.f32());
            break;
        default:
            reason = "unknown effector type " + std::to_string(type);
            // The length of an unknown type's parameters cannot be told, so there is no point at
            // which the next effector could be picked up.
            reader.fail();
            return nullptr;
    }
    if (Short(reader, reason, "an effector")) return nullptr;
    return effector.release();
}

// The order of these statements is the file format: moving one shifts the meaning of every field
// after it. On any failure the unique_ptr drops the partly filled emitter and null is returned.
ParticleEmitter* ParticleEffectFactory::readParticleEmitter(Qel::IO::ByteReader& reader, std::string& reason) {
    auto emitter = std::make_unique<ParticleEmitter>();
    emitter->setId(reader.i32());
    emitter->setEmissionRate(reader.f32());
    emitter->setEmissionVariance(reader.f32());
    emitter->setEmissionDuration(reader.f32());
    emitter->setEmissionDurationVariance(reader.f32());
    emitter->setEmissionDelay(reader.f32());
    emitter->setEmissionDelayVariance(reader.f32());
    emitter->setLoopCount(reader.i32());
    if (Short(reader, reason, "an emitter")) return nullptr;
    ParticleEmitterShape* shape = readEmitterShape(reader, reason);
    if (!shape) return nullptr;
    emitter->setEmitterShape(shape);
    emitter->setPosition(readPoint2d(reader));
    emitter->setStartingOrientation(reader.f32());
    emitter->setStartingOrientationVariance(reader.f32());
    emitter->setParticleLifetimeSeconds(reader.f32());
    emitter->setFramesPerSecond(reader.f32());
    const uint16_t imageCount = reader.u16();
    if (Short(reader, reason, "an emitter")) return nullptr;
    // The count can be as high as 65535 in the file, and names below has a fixed number of rows.
    // The reader itself has not failed here; the null return is what stops the caller.
    if (imageCount > kMaxImagesPerEmitter) {
        reason =
            std::to_string(imageCount) + " pictures in emitter " + std::to_string(emitter->getId()) + " (at most 12)";
        return nullptr;
    }
    char names[kMaxImagesPerEmitter][kImageNameSize] = {};
    for (uint16_t i = 0; i < imageCount; ++i)
        if (!ReadString(reader, names[i], kImageNameSize - 1, reason)) return nullptr;
    const uint16_t effectorCount = reader.u16();
    if (Short(reader, reason, "an emitter")) return nullptr;
    // Effectors are handed to the emitter one by one, in file order. If a later one fails, those
    // already added go with the emitter.
    for (uint16_t i = 0; i < effectorCount; ++i) {
        ParticleEffector* effector = readParticleEffector(reader, reason);
        if (!effector) return nullptr;
        emitter->pushParticleEffector(effector);
    }
    // The pictures are resolved last, once the record has been read whole.
    Kestrin::dString* strings[kMaxImagesPerEmitter] = {};
    // The strings made below are autoreleased into this pool. It has to outlast setImageNames,
    // which reads them, and its release then frees them without waiting for an outer pool.
    Kestrin::dAutoPool* pool = Kestrin::dAutoPool::_alloc_impl();
    pool->init();
    for (uint16_t i = 0; i < imageCount; ++i) strings[i] = Kestrin::dString::stringWithCString(names[i]);
    emitter->setImageNames(strings, imageCount);
    pool->release();
    return emitter.release();
}

// Returns an effect the caller owns, or null with a reason. An emitter count of 0 is accepted and
// gives an empty effect.
ParticleEffect2d* ParticleEffectFactory::readParticleEffect(const unsigned char* data, size_t size,
                                                            std::string& reason) {
    // getEffectById passes in a reason that is already filled, and Short writes only into an empty
    // one, so old text would hide the real cause.
    reason.clear();
    Qel::IO::ByteReader reader(data, size);
    const uint16_t count = reader.u16();
    if (Short(reader, reason, "the emitter count")) return nullptr;
    auto effect = std::make_unique<ParticleEffect2d>();
    for (uint16_t i = 0; i < count; ++i) {
        ParticleEmitter* emitter = readParticleEmitter(reader, reason);
        if (!emitter) {
            // Puts the position in front of the inner reason, as in "emitter 2: unknown shape type
            // 9".
            reason = "emitter " + std::to_string(i) + ": " + reason;
            return nullptr;
        }
        effect->addEmitter(emitter);
    }
    // A sealed file (the content tool's) ends with the CRC-32 of the bytes before: the values of an effect have
    // no other check. Any other bytes after the emitters are a seal cut short or data no count accounts for.
    const size_t left = reader.remaining();
    // Take a file of 300 bytes. Emitters ending at 296 leave 4, and the checksum is computed over
    // the first 296, the emitter count included. Emitters ending at 300 mean an unsealed file,
    // which is accepted; ending at 298 leaves 2 bytes and is refused.
    if (left == kSealSize) {
        const uint32_t stored = reader.u32();
        if (stored != Qel::StdC::CRC32Reverse(data, uint32_t(size - kSealSize))) {
            reason = "the seal does not match the contents";
            return nullptr;
        }
    } else if (left != 0) {
        reason = std::to_string(left) + " bytes after the last emitter, which are no seal";
        return nullptr;
    }
    return effect.release();
}

// --- the listing and the cache ---

ParticleEffectFactory* ParticleEffectFactory::getInstance() {
    // Kept to process exit; the effects it built hold image views of the object model.
    static ParticleEffectFactory* instance = new ParticleEffectFactory(kParticleEffectListing);
    return instance;
}

ParticleEffectFactory::ParticleEffectFactory(const char* listing) {
    appendEffectListing(listing);
}

// Effects handed out by getEffectById are borrowed, so this is where they are freed; no view may
// still hold one.
ParticleEffectFactory::~ParticleEffectFactory() {
    for (ParticleEffect2d*& effect : m_effects) {
        delete effect;
        effect = nullptr;
    }
}

void ParticleEffectFactory::appendEffectListing(const char* path) {
    if (!path) return;
    uint32_t size = 0;
    unsigned char* data = pellix::PxFileManager::getInstance()->loadFile(path, &size);
    if (!data) {
        Qel::Log::Error("particle listing %s: no such file; its effects do not play", path);
        return;
    }
    // The result is not needed: errors are logged inside, and the entries read before a failure
    // stay usable.
    loadEffectListing(data, size, path);
    delete[] data;
}

// Names are stored as they are read, so false means the listing was cut short or malformed, not
// that nothing was loaded.
bool ParticleEffectFactory::loadEffectListing(const unsigned char* data, size_t size, const char* fileName) {
    Qel::IO::ByteReader reader(data, size);
    const uint16_t count = reader.u16();
    std::string reason;
    for (uint16_t i = 0; reader.ok() && i < count; ++i) {
        const uint32_t id = reader.u32();
        char name[kNameSize] = {};
        if (!reader.ok() || !ReadString(reader, name, kNameSize - 1, reason)) break;
        // Tested after the name has been read, so skipping the entry leaves the reader at the
        // start of the next one.
        if (id >= kEffectCount) {
            Qel::Log::Error("particle listing %s: entry %u has effect id %u (0-20)", fileName, unsigned(i),
                            unsigned(id));
            continue;
        }
        loadEffectFilename(id, name);
    }
    if (!reader.ok()) {
        if (reason.empty()) reason = "file ends early";
        Qel::Log::Error("particle listing %s: %s", fileName, reason.c_str());
        return false;
    }
    return true;
}

// Replaces any earlier name for the id, so with duplicates the last entry counts. An effect
// already built stays in the cache under its old contents.
void ParticleEffectFactory::loadEffectFilename(uint32_t id, const char* name) {
    // The name, a point and "bin", within 511 bytes with the terminator.
    const std::string file = std::string(name) + ".bin";
    // An overlong name is cut at the end, which takes the extension first. std::string::copy adds
    // no terminator, hence the explicit zero after it.
    const size_t keep = file.size() < kNameSize - 2 ? file.size() : kNameSize - 2;
    file.copy(m_effectFileNames[id], keep);
    m_effectFileNames[id][keep] = 0;
    // A new name earns a new attempt, even if the old one had failed.
    m_refused[id] = false;
}

// Returns a borrowed effect, or null for an id out of range, unlisted, or whose file is missing or
// unreadable.
ParticleEffect2d* ParticleEffectFactory::getEffectById(uint32_t id, UIView* renderTarget) {
    if (id >= kEffectCount) {
        Qel::Log::Error("particle effect %u: ids run from 0 to 20", unsigned(id));
        return nullptr;
    }
    // Loads at most once per name. The refused flag keeps a broken effect from being read and
    // logged again at every request.
    if (!m_effects[id] && !m_refused[id]) {
        // The stored name's first character is not part of the path.
        const char* path = m_effectFileNames[id][0] ? m_effectFileNames[id] + 1 : "";
        uint32_t size = 0;
        // A listed name "/particles2d/smoke" is stored as "/particles2d/smoke.bin" and opened as
        // "particles2d/smoke.bin". An id without a name skips the load.
        unsigned char* data = *path ? pellix::PxFileManager::getInstance()->loadFile(path, &size) : nullptr;
        // Set in advance for the cases where no data arrives; readParticleEffect replaces it once
        // there is a file to read.
        std::string reason = *path ? "not found" : "not in the listing " + std::string(kParticleEffectListing);
        if (data) {
            // A picture the effect names and the bundle lacks is the effect file's fault.
            Qel::Log::FileScope scope(path);
            m_effects[id] = readParticleEffect(data, size, reason);
        }
        // Also reached when nothing was loaded, since delete[] accepts null. The effect is built
        // by now and the bytes are no longer needed.
        delete[] data;
        if (!m_effects[id]) {
            Qel::Log::Error("particle effect %u (%s): %s", unsigned(id), *path ? path : "-", reason.c_str());
            m_refused[id] = true;
        }
    }
    ParticleEffect2d* effect = m_effects[id];
    // Done for cached effects too: the object is shared by id, so a new request moves its emitters
    // from the earlier view to this one.
    if (effect)
        for (auto* n = effect->getEmitters().getFirst(); n; n = n->getNext())
            static_cast<ParticleEmitter*>(n)->setRenderTarget(renderTarget);
    return effect;
}
