// The content tool's writer of the classic token packs' files: per pack a skeleton, the near and far skinned
// models, the nine clips drawn from analytic curves, the walk's event file, the shadow and the surface textures.
// (The descriptions go into the packs' pack.bin with the catalogue.)

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/catalogue/DefaultCatalogue.h"
#include "content/models/Keyframes.h"
#include "content/models/ModelWriter.h"
#include "content/models/Rigging.h"
#include "content/models/Shapes.h"
#include "content/models/TokenPackFormat.h"
#include "content/pvr/PvrWriter.h"

namespace Quorvane::Content::Models {

namespace {

constexpr const char* kTokensFolder = "Quorvane/content_full_zerirad/classic/tokens";
constexpr int kBones = 3;
constexpr float kBoneLength = kTokenHeight / kBones;
constexpr float kPi = 3.14159265f;

// A skinned square prism standing on the origin, cut into `segments` slices along y.
Bytes tokenModel(int segments, const std::array<uint8_t, 3>& colour) {
    const float step = kTokenHeight / static_cast<float>(segments);
    Geometry prism;
    for (int s = 0; s < segments; ++s) {
        Geometry piece = Box(kTokenWidth, step, kTokenWidth);
        Translate(piece, 0, (static_cast<float>(s) + 0.5f) * step, 0);
        Append(prism, piece);
    }
    const std::vector<Bone> bones = Chain(kBones, kBoneLength, "bar");
    SceneObject object;
    object.guid = object.luid = 100;
    object.name = "token";
    Mesh mesh = MeshOf(prism, object, true);
    mesh.flags = 1;  // rewritten every frame
    mesh.materials = {1};
    Material material;
    material.guid = material.luid = 1;
    material.name = "token";
    material.passes.push_back(Pass{{Property::Color(1, colour[0], colour[1], colour[2])}});
    ModelFile model;
    model.Add(material);
    model.Add(mesh);
    model.Add(SkinnerOf(100, ChainWeights(prism.positions, kBones, kBoneLength), bones));
    return model.FileBytes();
}

Bytes skeletonFile() {
    ModelFile skeleton;
    for (const SceneObject& o : SkeletonObjects(Chain(kBones, kBoneLength, "bar"))) skeleton.Add(o);
    return skeleton.FileBytes();
}

// Clip k: the root bobs (idle, walk), the upper bones bend (win and lose forward and back, fidget sideways,
// rise and land a crouch).
Bytes clipFile(int k) {
    const uint32_t frames = kTokenClipFrames[k];
    ModelFile clip;
    auto bob = [&](float amplitude, float cycles) {
        Animation a;
        a.duration = frames;
        a.objectLuid = 1;
        a.channels.push_back(BobKeys(frames, {0, 0, 0}, amplitude, cycles));
        clip.Add(a);
    };
    auto bend = [&](const Vec3& axis, float angle) {
        for (int b = 1; b < kBones; ++b) {
            Animation a;
            a.duration = frames;
            a.objectLuid = static_cast<uint32_t>(b + 1);
            a.channels.push_back(BendKeys(frames, axis, angle));
            clip.Add(a);
        }
    };
    switch (k) {
        case 0: bob(0.05f, 1); break;                   // idle
        case 1: case 3: bob(0.1f, 0.5f); break;         // walk start, walk stop
        case 2: bob(0.25f, 2); break;                   // walk: two strides a cycle
        case 4: bend({1, 0, 0}, -0.35f); break;         // win
        case 5: bend({1, 0, 0}, 0.6f); break;           // lose
        case 6: bend({0, 0, 1}, 0.3f); break;           // fidget
        case 7: case 8: bend({0, 0, 1}, 0.15f); break;  // rise, land
        default: break;
    }
    return clip.FileBytes();
}

Bytes shadowModel() {
    ModelFile f;
    Texture t;
    t.guid = t.luid = 1;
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
    Mesh quad = MeshOf(Quad(1.8f, 1.8f), o);
    quad.materials = {1};
    f.Add(quad);
    return f.FileBytes();
}

// A square picture of one colour, or a dark disc fading out (the shadow).
bool writeTexture(const Output& out, const std::string& path, const std::array<uint8_t, 4>& rgba, bool disc) {
    constexpr uint32_t kSize = 32;
    Pvr::Image image;
    image.width = image.height = kSize;
    image.rgba.resize(size_t(kSize) * kSize * 4);
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x) {
            uint8_t* p = &image.rgba[(size_t(y) * kSize + x) * 4];
            p[0] = rgba[0], p[1] = rgba[1], p[2] = rgba[2], p[3] = rgba[3];
            if (disc) {
                const float dx = (static_cast<float>(x) + 0.5f) / kSize - 0.5f;
                const float dy = (static_cast<float>(y) + 0.5f) / kSize - 0.5f;
                const float r = std::sqrt(dx * dx + dy * dy) * 2;
                p[3] = static_cast<uint8_t>(r >= 1 ? 0 : 160 * (1 - r * r));
            }
        }
    Pvr::Options options;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!Pvr::WritePvr({image}, options, bytes, error)) {
        std::fprintf(stderr, "content: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return out.WriteFile(path + ".pvr", bytes);
}

bool writeTokens(const Output& out) {
    const auto& tokens = Catalogue::classicTokens();
    for (size_t i = 0; i < tokens.size() && i < size_t(kClassicTokenCount); ++i) {
        const TokenLook& look = ClassicTokenLook(static_cast<int>(i));
        const std::string folder = std::string(kTokensFolder) + "/" + tokens[i].name;
        bool ok = out.WriteFile(folder + "/models/skeleton.pxs", skeletonFile()) &&
                  out.WriteFile(folder + "/models/token_near.pxs", tokenModel(12, look.colour)) &&
                  out.WriteFile(folder + "/models/token_far.pxs", tokenModel(3, look.colour)) &&
                  out.WriteFile(folder + "/models/token_shadow.pxs", shadowModel()) &&
                  out.WriteFile(folder + "/events/walk.bin", TokenWalkEventBytes(look.effectId)) &&
                  writeTexture(out, folder + "/textures/token_shadow", {0, 0, 0, 160}, true) &&
                  writeTexture(out, folder + "/textures/normal_map", {128, 128, 255, 255}, false) &&
                  writeTexture(out, folder + "/textures/color_map",
                               {look.colour[0], look.colour[1], look.colour[2], 255}, false) &&
                  writeTexture(out, folder + "/textures/spec_map", {40, 40, 40, 255}, false);
        for (int k = 0; ok && k < 9; ++k)
            ok = out.WriteFile(folder + "/animations/" + kTokenClipNames[k] + ".pxs", clipFile(k));
        if (!ok) return false;
    }
    return true;
}

}  // namespace

QV_CONTENT_WRITER("tokens", writeTokens);

}  // namespace Quorvane::Content::Models
