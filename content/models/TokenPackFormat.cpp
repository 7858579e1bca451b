/*
 * Serialises a token pack's description, events, models, skeleton, clips and shadow into byte
 * vectors, without touching the disk. The description and event file are written field by field,
 * while the rest is assembled as ModelFile records. Models, skeleton and clips are separate files
 * that meet through shared bone constants and local ids, so a change to the chain has to reach all
 * three. The look table supplies the effect id that ties a description to its walk events.
 */
#include "content/models/TokenPackFormat.h"

#include "content/models/Keyframes.h"
#include "content/models/Rigging.h"
#include "content/models/Shapes.h"
#include "content/models/TokenShapes.h"
#include "runtime/codec/ByteCodec.h"

namespace Quorvane::Content::Models {

namespace {

constexpr uint32_t kNearModel = 0xB89DB6F7u, kFarModel = 0xC6442F48u;
// Indexed by clip slot, in step with kLoops, kTokenClipNames and kTokenClipFrames; reordering one
// table means reordering all four.
constexpr uint32_t kAnimationIds[9] = {0x82F59BC2u, 0x8389E7EAu, 0xC27CA70Au, 0xBF1E893Au, 0xA7BB8D77u,
                                       0x0A9FE9E2u, 0xF1662567u, 0x1E301362u, 0x48342578u};
constexpr uint32_t kStrideStart = 0x5CF8333Eu, kStrideEnd = 0xAF3096C4u, kStepSound = 0x9CD5DD8Bu;
// Endless for the loops (idle, walk), once for the rest.
constexpr int32_t kLoops[9] = {-1, 0, -1, 0, 0, 0, 0, 0, 0};

constexpr int kBones = 3;
// 2.4 / 3 = 0.8 per bone. The skin weights and the skeleton both use this length, so they agree on
// where the bones lie.
constexpr float kBoneLength = kTokenHeight / kBones;

// Writes a signed 16-bit byte count, then the bytes without a terminator. A string must therefore
// stay within 32767 bytes; an empty one is just its zero count.
void putString(Qel::IO::ByteWriter& out, const std::string& s) {
    out.i16(static_cast<int16_t>(s.size()));
    out.bytes(s.data(), s.size());
}

}  // namespace

const TokenLook& ClassicTokenLook(int token) {
    // Colours a channel more than 64 away from every square's paint.
    static const TokenLook looks[kClassicTokenCount] = {
        {0xED90DAFCu, 0x7A000001u, {10, 10, 10}},  {0x93447CBAu, 0x7A000002u, {0, 255, 255}},
        {0x2C4B7D89u, 0x7A000003u, {255, 0, 255}}, {0x10ADF348u, 0x7A000004u, {0, 255, 0}},
        {0xF87B2317u, 0x7A000005u, {0, 0, 255}},   {0xD0954701u, 0x7A000006u, {128, 0, 255}},
        {0x3CF4B25Eu, 0x7A000007u, {0, 200, 255}}, {0xE477CAECu, 0x7A000008u, {128, 255, 0}},
    };
    // An index outside 0 to 7, such as -1 or 8, falls back to token 0. The table is static, so the
    // returned reference stays valid.
    return looks[(token >= 0 && token < kClassicTokenCount) ? token : 0];
}

// Events are written in the order given, with no sorting by time; an empty list yields just the
// four-byte count.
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

// The walk clip has 30 frames at 30 a second, so one cycle lasts one second and 0.5 is its middle.
// Each stride ends 0.05 before the next half cycle begins.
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

// The order and width of these writes are the format, so a reader has to consume the same fields
// in the same sequence. The effect, model and clip lists start with a 16-bit count that must be
// kept equal to the entries written.
std::vector<uint8_t> TokenDescriptionBytes(int token) {
    const TokenLook& look = ClassicTokenLook(token);
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u32(look.nameId);
    // One event effect: the pack's own, tinted, at the top bone.
    out.u16(1);
    // The same id has to be passed to TokenWalkEventBytes, whose event at 0.5 names this effect
    // and the same bone.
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
    // No count precedes the sounds, so their number and order are fixed by the format.
    for (const char* sound : {"token_step", "token_walk", "token_cheer"}) putString(out, sound);
    return bytes;
}

namespace {

// A mesh skinned to the token's skeleton, in one material of the colour (the textures come with the pack).
Bytes skinnedModel(const Geometry& shape, const std::array<uint8_t, 3>& colour) {
    // Same chain arguments as in TokenSkeletonBytes, so the skinner's bones match the separately
    // written skeleton.
    const std::vector<Bone> bones = Chain(kBones, kBoneLength, "bar");
    SceneObject object;
    object.guid = object.luid = 100;
    object.name = "token";
    // Tangents are included because the pack's normal map needs them for lighting.
    Mesh mesh = MeshOf(shape, object, true);
    mesh.flags = 1;  // rewritten every frame
    mesh.materials = {1};
    Material material;
    material.guid = material.luid = 1;
    material.name = "token";
    material.passes.push_back(Pass{{Property::Color(1, colour[0], colour[1], colour[2])}});
    ModelFile model;
    model.Add(material);
    model.Add(mesh);
    // 100 is the mesh's local id, and the weights come from the same positions as the mesh, which
    // keeps them in its vertex order.
    model.Add(SkinnerOf(100, ChainWeights(shape.positions, kBones, kBoneLength), bones));
    return model.FileBytes();
}

}  // namespace

// A skinned square prism standing on the origin, cut into `segments` slices along y.
Bytes TokenModelBytes(int segments, const std::array<uint8_t, 3>& colour) {
    // Needs at least one segment. Six give slices 0.4 high with centres from 0.2 to 2.2; the cuts
    // between them provide vertices that can follow the bend.
    const float step = kTokenHeight / static_cast<float>(segments);
    Geometry prism;
    for (int s = 0; s < segments; ++s) {
        Geometry piece = Box(kTokenWidth, step, kTokenWidth);
        Translate(piece, 0, (static_cast<float>(s) + 0.5f) * step, 0);
        Append(prism, piece);
    }
    return skinnedModel(prism, colour);
}

// Near and far differ in shape alone: both use the same bones and main paint, so one skeleton and
// one set of clips serve both.
Bytes ClassicTokenModelBytes(int token, bool near) {
    return skinnedModel(ClassicTokenShape(token, near), PaintColour(ClassicTokenMainPaint(token)));
}

Bytes TokenSkeletonBytes() {
    ModelFile skeleton;
    for (const SceneObject& o : SkeletonObjects(Chain(kBones, kBoneLength, "bar"))) skeleton.Add(o);
    return skeleton.FileBytes();
}

// Clip k: the root bobs (idle, walk), the upper bones bend (win and lose forward and back, fidget sideways,
// rise and land a crouch).
Bytes TokenClipBytes(int k) {
    // k must be 0 to 8, since it indexes this table before the switch can reach its default.
    const uint32_t frames = kTokenClipFrames[k];
    ModelFile clip;
    // Animates local id 1, the root bone, and leaves the upper bones without keys.
    auto bob = [&](float amplitude, float cycles) {
        Animation a;
        a.duration = frames;
        a.objectLuid = 1;
        a.channels.push_back(BobKeys(frames, {0, 0, 0}, amplitude, cycles));
        clip.Add(a);
    };
    auto bend = [&](const Vec3& axis, float angle) {
        // Skips the root and gives ids 2 and 3 the full angle each, not a share of it: the win
        // clip passes -0.35 radians to both.
        for (int b = 1; b < kBones; ++b) {
            Animation a;
            a.duration = frames;
            a.objectLuid = static_cast<uint32_t>(b + 1);
            a.channels.push_back(BendKeys(frames, axis, angle));
            clip.Add(a);
        }
    };
    switch (k) {
        case 0:
            bob(0.05f, 1);
            break;  // idle
        case 1:
        case 3:
            bob(0.1f, 0.5f);
            break;  // walk start, walk stop
        // Two bobs match the stride starts at 0 and 0.5 in TokenWalkEventBytes.
        case 2:
            bob(0.25f, 2);
            break;  // walk: two strides a cycle
        case 4:
            bend({1, 0, 0}, -0.35f);
            break;  // win
        case 5:
            bend({1, 0, 0}, 0.6f);
            break;  // lose
        case 6:
            bend({0, 0, 1}, 0.3f);
            break;  // fidget
        case 7:
        case 8:
            bend({0, 0, 1}, 0.15f);
            break;  // rise, land
        default:
            break;
    }
    return clip.FileBytes();
}

Bytes TokenShadowBytes() {
    ModelFile f;
    Texture t;
    t.guid = t.luid = 1;
    // The bare name of the pack's shadow picture, with neither folder nor extension.
    t.path = "token_shadow";
    f.Add(t);
    Material m;
    m.guid = m.luid = 1;
    m.name = "token_shadow";
    m.passes.push_back(Pass{{Property::Color(1, 255, 255, 255), Property::TextureRef(0, 1), Property::BlendMode(1)}});
    f.Add(m);
    SceneObject o;
    o.guid = o.luid = 1;
    o.name = "token_shadow";
    // Lies flat at y = 0 from -0.9 to 0.9, wider than the 1.0 token prism so that its edge shows
    // around it. It has no skinner, so the bone clips do not bend it.
    Mesh quad = MeshOf(Quad(1.8f, 1.8f), o);
    quad.materials = {1};
    f.Add(quad);
    return f.FileBytes();
}

}  // namespace Quorvane::Content::Models
