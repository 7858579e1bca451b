// The content tool's writer of the default pack's model files: the two dice of the rules pack and the token
// highlight, a ring that pulses.

#include <cmath>
#include <string>

#include "content/ContentWriter.h"
#include "content/models/ModelWriter.h"
#include "content/models/Shapes.h"

namespace Quorvane::Content::Models {

namespace {

constexpr const char* kRulesModels = "Quorvane/content_full_zerirad/classic/rules/models";
constexpr const char* kCommonFolder = "Quorvane";
constexpr float kDieEdge = 1.588f;

Texture textureOf(uint32_t luid, const std::string& path) {
    Texture t;
    t.guid = luid;
    t.luid = luid;
    t.path = path;
    return t;
}

Material texturedMaterial(uint32_t luid, const std::string& name, uint32_t textureLuid, bool blended) {
    Material m;
    m.guid = luid;
    m.luid = luid;
    m.name = name;
    Pass pass;
    pass.properties.push_back(Property::Color(1, 255, 255, 255));
    pass.properties.push_back(Property::TextureRef(0, textureLuid));
    if (blended) pass.properties.push_back(Property::BlendMode(1));
    m.passes.push_back(pass);
    return m;
}

// A die: faces 1 to 6 on +y, -x, +z, -z, +x and -y, each showing its cell of a 3 x 2 atlas (faces 1 to 3 on the
// top row, left to right).
Mesh die(uint32_t id, const char* name, float x) {
    Geometry g = Box(kDieEdge, kDieEdge, kDieEdge);
    for (uint32_t v = 0; v < g.vertexCount(); ++v) {
        const uint32_t faceIndex = v / 4;
        float& u = g.uvs[2 * v];
        float& w = g.uvs[2 * v + 1];
        u = (static_cast<float>(faceIndex % 3) + u) / 3.0f;
        w = (static_cast<float>(faceIndex / 3) + w) / 2.0f;
    }
    SceneObject o;
    o.guid = id;
    o.luid = id;
    o.t = {x, 0, 0};
    o.name = name;
    o.volumes.push_back({2, {0, 0, 0}, {0, 0, 0, 1}, {kDieEdge * 0.8660254f}});
    Mesh m = MeshOf(g, o);
    m.materials = {1};
    return m;
}

Bytes diceFile() {
    ModelFile f;
    f.Add(textureOf(1, "dice"));
    f.Add(texturedMaterial(1, "dice", 1, false));
    f.Add(die(1, "die01", -1.2f));
    f.Add(die(2, "die02", 1.2f));
    return f.FileBytes();
}

// The highlight ring under a token, pulsing in scale once a second. Its material shows no highlight of its own:
// lit from above, the ring is its seat's colour, not washed white by the renderer's default specular.
Bytes tokenHighlightFile() {
    ModelFile f;
    f.Add(textureOf(1, "tokenhili"));
    Material ringMaterial = texturedMaterial(1, "tokenhili", 1, true);
    ringMaterial.passes[0].properties.push_back(Property::Color(3, 0, 0, 0));
    f.Add(ringMaterial);
    SceneObject o;
    o.guid = 1;
    o.luid = 1;
    o.t = {0, 0.02f, 0};
    o.name = "tokenhili";
    Mesh ring = MeshOf(Ring(0.9f, 1.25f, 32), o);
    ring.materials = {1};
    f.Add(ring);
    Animation pulse;
    pulse.duration = 30;
    pulse.objectLuid = 1;
    Channel scale;
    scale.member = 3;
    for (uint32_t k = 0; k < 30; ++k) {
        const float s = 1.0f + 0.075f * (1.0f - std::cos(2.0f * 3.14159265f * static_cast<float>(k) / 30.0f));
        scale.keys.insert(scale.keys.end(), {s, 1.0f, s});
    }
    pulse.channels.push_back(scale);
    f.Add(pulse);
    return f.FileBytes();
}

bool writeModels(const Output& out) {
    return out.WriteFile(std::string(kRulesModels) + "/dice.pxs", diceFile()) &&
           // The tokens ask for their highlight by its bare name, like the global highlight textures beside it.
           out.WriteFile(std::string(kCommonFolder) + "/token_hili.pxs", tokenHighlightFile());
}

}  // namespace

QV_CONTENT_WRITER("models", writeModels);

}  // namespace Quorvane::Content::Models
