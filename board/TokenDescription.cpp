/*
 * Turns a token's stored bytes into a TokenDescription and maps ids to slots and back.
 * ReadTokenDescription goes through the data once, front to back, and its helpers share one
 * ByteReader, so the order of the reads is the format and moving one shifts all that follow. A
 * layout that cannot be read refuses the description, while a record with an unusable id is read
 * to its end and dropped. ReadTokenNameId takes the leading field alone.
 */
#include "board/TokenDescription.h"

#include <cmath>

#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace {

// An id's index here is its slot, so reordering the entries gives every moved clip another slot.
constexpr uint32_t kAnimationIds[TokenDescription::kAnimationSlots] = {
    0x82F59BC2u, 0x8389E7EAu, 0xC27CA70Au, 0xBF1E893Au, 0xA7BB8D77u, 0x0A9FE9E2u, 0xF1662567u, 0x1E301362u, 0x48342578u,
};
constexpr uint32_t kModelIds[TokenDescription::kModelSlots] = {0xB89DB6F7u, 0xC6442F48u};

// The smallest records: every string at least its i16 length.
constexpr size_t kSmallestEffect = 4 + 2 + 1 + 1;
// Id 4, two string lengths 2 + 2, scale 4: 12 bytes with both strings empty.
constexpr size_t kSmallestModel = 4 + 2 + 2 + 4;
// Id 4, file name length 2, frame rate 4, loop count 4, effect count 2: 16 bytes.
constexpr size_t kSmallestAnimation = 4 + 2 + 4 + 4 + 2;

// size must not exceed the buffer's kFileNameSize. On failure out keeps its old value.
bool readString(Qel::IO::ByteReader& in, std::string& out, size_t size) {
    char buffer[TokenDescription::kFileNameSize];
    if (!in.string(buffer, size)) return false;
    out = buffer;
    return true;
}

// A count of records, each at least `smallest` bytes, that the bytes left can hold.
bool readCount(Qel::IO::ByteReader& in, size_t smallest, uint16_t& count) {
    count = in.u16();
    // Checked before anything is sized by the count: with 30 bytes left and records of at least
    // 12, 30 / 12 = 2, so a count of 3 is refused. Passing does not prove that the records fit,
    // since their strings may be longer, so the callers still test ok() for each record.
    return in.ok() && count <= in.remaining() / smallest;
}

bool readEffects(Qel::IO::ByteReader& in, std::vector<TokenDescription::Effect>& out) {
    uint16_t count = 0;
    if (!readCount(in, kSmallestEffect, count)) return false;
    out.resize(count);
    for (TokenDescription::Effect& e : out) {
        e.id = in.u32();
        // The result is dropped here; the ok() test after the last field decides for the whole
        // record.
        readString(in, e.node, TokenDescription::kNodeNameSize);
        e.tinted = in.u8() != 0;
        e.attached = in.u8() != 0;
        if (!in.ok()) return false;
    }
    return true;
}

}  // namespace

int TokenModelSlotOfId(uint32_t id) {
    for (int i = 0; i < TokenDescription::kModelSlots; ++i)
        if (kModelIds[i] == id) return i;
    return -1;
}

int TokenAnimationSlotOfId(uint32_t id) {
    for (int i = 0; i < TokenDescription::kAnimationSlots; ++i)
        if (kAnimationIds[i] == id) return i;
    return -1;
}

// Neither table holds the id 0, so 0 can stand for a slot out of range.
uint32_t TokenAnimationIdOfSlot(int slot) {
    return (slot >= 0 && slot < TokenDescription::kAnimationSlots) ? kAnimationIds[slot] : 0;
}

uint32_t TokenModelIdOfSlot(int slot) {
    return (slot >= 0 && slot < TokenDescription::kModelSlots) ? kModelIds[slot] : 0;
}

// Works because the name is the description's first field; name is written even when the read
// fails.
bool ReadTokenNameId(const unsigned char* data, size_t length, size_t offset, uint32_t& name) {
    Qel::IO::ByteReader in(data, length);
    if (!in.seek(offset)) return false;
    name = in.u32();
    return in.ok();
}

bool ReadTokenDescription(const unsigned char* data, size_t length, size_t& offset, TokenDescription& out,
                          const char* what) {
    out = TokenDescription();
    Qel::IO::ByteReader in(data, length);
    // refuse captures this by reference, so it has to be set before each section for the log line
    // to name the right one.
    const char* part = "its start";
    auto refuse = [&] {
        Qel::Log::Error("%s: the token's description is malformed at %s", what ? what : "?", part);
        return false;
    };
    if (!in.seek(offset)) return refuse();
    out.name = in.u32();
    part = "the event effects";
    if (!readEffects(in, out.eventEffects)) return refuse();
    part = "the speed";
    out.eventSounds = in.u8() != 0;
    out.velocity = in.f32();
    part = "the skeleton";
    if (!readString(in, out.skeleton, TokenDescription::kFileNameSize)) return refuse();

    part = "the models";
    uint16_t models = 0;
    if (!readCount(in, kSmallestModel, models)) return refuse();
    for (uint16_t k = 0; k < models; ++k) {
        TokenDescription::Model m;
        std::string unused;
        const uint32_t id = in.u32();
        m.slot = TokenModelSlotOfId(id);
        // A model record holds two strings and only the second is kept; the first is still read to
        // bring the reader to the next field.
        readString(in, unused, TokenDescription::kFileNameSize);
        readString(in, m.file, TokenDescription::kFileNameSize);
        m.scale = in.f32();
        if (!in.ok()) return refuse();
        bool taken = m.slot < 0;
        // One model per slot: the first record wins, so out.models never holds more than
        // kModelSlots entries.
        for (const TokenDescription::Model& b : out.models) taken = taken || b.slot == m.slot;
        if (taken) {
            Qel::Log::Error("%s: model %s (id %08X) is %s; the token does without it", what ? what : "?",
                            m.file.c_str(), static_cast<unsigned>(id),
                            m.slot < 0 ? "no model of a token" : "a second model for its slot");
            continue;
        }
        // Written as a negation so that NaN, which fails every comparison, is caught too; isfinite
        // adds infinity.
        if (!(m.scale > 0) || !std::isfinite(m.scale)) {
            Qel::Log::Error("%s: model %s has the scale %g; it is drawn at 1", what ? what : "?", m.file.c_str(),
                            static_cast<double>(m.scale));
            m.scale = 1;
        }
        out.models.push_back(std::move(m));
    }

    part = "the animations";
    if (!readCount(in, kSmallestAnimation, out.animationCount)) return refuse();
    for (uint16_t k = 0; k < out.animationCount; ++k) {
        TokenDescription::Animation a;
        const uint32_t id = in.u32();
        a.slot = TokenAnimationSlotOfId(id);
        readString(in, a.file, TokenDescription::kFileNameSize);
        a.framesPerSecond = in.f32();
        a.loopCount = in.i32();
        // The effects are read before the slot is judged, as a dropped record must also be
        // consumed to its end.
        if (!in.ok() || !readEffects(in, a.effects)) return refuse();
        // A second record for a slot is read past like an unknown one; the clips are numbered as kept.
        bool taken = a.slot < 0;
        for (const TokenDescription::Animation& b : out.animations) taken = taken || b.slot == a.slot;
        if (taken) {
            Qel::Log::Error("%s: animation %s (id %08X) is %s; the token does without it", what ? what : "?",
                            a.file.c_str(), static_cast<unsigned>(id),
                            a.slot < 0 ? "no animation of a token" : "a second animation for its slot");
            continue;
        }
        // Counts kept records only: of three records with an unknown second one, the clips get 0
        // and 1 while animationCount stays 3.
        a.clipIndex = static_cast<uint32_t>(out.animations.size());
        out.animations.push_back(std::move(a));
    }

    part = "the sounds";
    // The sounds have no count in the data: exactly kSoundSlots strings follow, and an unused slot
    // still needs its length.
    for (std::string& s : out.sounds)
        if (!readString(in, s, TokenDescription::kFileNameSize)) return refuse();
    offset = in.offset();
    return true;
}
