#include "content/models/TokenPackFormat.h"

#include "io/codec/ByteCodec.h"

namespace Quorvane::Content::Models {

namespace {

constexpr uint32_t kNearModel = 0xB89DB6F7u, kFarModel = 0xC6442F48u;
constexpr uint32_t kAnimationIds[9] = {0x82F59BC2u, 0x8389E7EAu, 0xC27CA70Au, 0xBF1E893Au, 0xA7BB8D77u,
                                       0x0A9FE9E2u, 0xF1662567u, 0x1E301362u, 0x48342578u};
constexpr uint32_t kStrideStart = 0x5CF8333Eu, kStrideEnd = 0xAF3096C4u, kStepSound = 0x9CD5DD8Bu;
// Endless for the loops (idle, walk), once for the rest.
constexpr int32_t kLoops[9] = {-1, 0, -1, 0, 0, 0, 0, 0, 0};

void putString(Qel::IO::ByteWriter& out, const std::string& s) {
    out.i16(static_cast<int16_t>(s.size()));
    out.bytes(s.data(), s.size());
}

}  // namespace

const TokenLook& ClassicTokenLook(int token) {
    // Colours a channel more than 64 away from every square's paint.
    static const TokenLook looks[kClassicTokenCount] = {
        {0x5A1E0001u, 0x7A000001u, {10, 10, 10}},   {0x5A1E0002u, 0x7A000002u, {0, 255, 255}},
        {0x5A1E0003u, 0x7A000003u, {255, 0, 255}},  {0x5A1E0004u, 0x7A000004u, {0, 255, 0}},
        {0x5A1E0005u, 0x7A000005u, {0, 0, 255}},    {0x5A1E0006u, 0x7A000006u, {128, 0, 255}},
        {0x5A1E0007u, 0x7A000007u, {0, 200, 255}},  {0x5A1E0008u, 0x7A000008u, {128, 255, 0}},
    };
    return looks[(token >= 0 && token < kClassicTokenCount) ? token : 0];
}

std::vector<uint8_t> TokenEventFileBytes(const std::vector<TokenEvent>& events) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.i32(static_cast<int32_t>(events.size()));
    for (const TokenEvent& e : events) {
        out.u32(e.type);
        out.f32(e.time);
        putString(out, e.data);
    }
    return bytes;
}

std::vector<uint8_t> TokenWalkEventBytes(uint32_t effectId) {
    return TokenEventFileBytes({
        {kStrideStart, 0.0f, ""},
        {kStepSound, 0.0f, ""},
        {kStrideEnd, 0.45f, ""},
        {effectId, 0.5f, "bar02"},
        {kStrideStart, 0.5f, ""},
        {kStepSound, 0.5f, ""},
        {kStrideEnd, 0.95f, ""},
    });
}

std::vector<uint8_t> TokenDescriptionBytes(int token) {
    const TokenLook& look = ClassicTokenLook(token);
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u32(look.nameId);
    // One event effect: the pack's own, tinted, at the top bone.
    out.u16(1);
    out.u32(look.effectId);
    putString(out, "bar02");
    out.u8(1);
    out.u8(0);
    out.u8(1);  // the walk's events play the sounds and pace the walk
    out.f32(kTokenWalkVelocity);
    putString(out, "skeleton");
    out.u16(2);
    for (uint32_t id : {kNearModel, kFarModel}) {
        out.u32(id);
        putString(out, id == kNearModel ? "near" : "far");
        putString(out, id == kNearModel ? "token_near" : "token_far");
        out.f32(1.0f);
    }
    out.u16(9);
    for (int k = 0; k < 9; ++k) {
        out.u32(kAnimationIds[k]);
        putString(out, kTokenClipNames[k]);
        out.f32(30.0f);
        out.i32(kLoops[k]);
        out.u16(0);
    }
    for (const char* sound : {"token_step", "token_walk", "token_cheer"}) putString(out, sound);
    return bytes;
}

}  // namespace Quorvane::Content::Models
