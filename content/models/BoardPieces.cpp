#include "content/models/BoardPieces.h"

#include <cmath>

#include "content/models/Shapes.h"

namespace Quorvane::Content::Models {

namespace {

SceneObject PieceNode(uint32_t id, const std::string& name, uint32_t parent = 0, Vec3 t = {0, 0, 0}) {
    SceneObject o;
    o.guid = 0x1000 + id;
    o.luid = id;
    o.parent = parent ? 0x1000 + parent : 0;  // a parent is named by its guid
    o.t = t;
    o.name = name;
    return o;
}

// The loader shares materials between files by their guid: every prop's material has one of its own. Under the
// board's light a prop shows a small soft highlight (the renderer's default, a white specular of exponent 0,
// would wash every lit face white).
Material PieceMaterial(uint32_t guid, Rgb c) {
    Material m;
    m.guid = guid;
    m.luid = 1;
    Pass pass;
    pass.properties.push_back(Property::Color(1, c[0], c[1], c[2]));
    pass.properties.push_back(Property::Color(3, 60, 60, 60));
    pass.properties.push_back(Property::Shininess(24));
    m.passes.push_back(pass);
    return m;
}

// A vertical move of one object over the frames, easing in: from below the board up to its place, or back down.
Animation VerticalMove(uint32_t object, uint32_t frames, float from, float to) {
    Animation a;
    a.duration = frames;
    a.objectLuid = object;
    Channel move;
    move.member = 1;
    for (uint32_t k = 0; k < frames; ++k) {
        const float t = frames > 1 ? static_cast<float>(k) / static_cast<float>(frames - 1) : 1.0f;
        move.keys.insert(move.keys.end(), {0, from + (to - from) * t * t, 0});
    }
    a.channels.push_back(move);
    return a;
}

}  // namespace

std::vector<NamedModel> BuildingModelFiles() {
    std::vector<NamedModel> files;
    struct Kind {
        const char* name;
        Rgb colour;
        Vec3 size;
    };
    uint32_t guid = 0x5A01;
    for (const Kind& k :
         {Kind{"house", kHouseColour, {0.9f, 0.8f, 1.1f}}, Kind{"hotel", kHotelColour, {1.6f, 1.0f, 1.2f}}}) {
        const Material material = PieceMaterial(guid++, k.colour);
        const std::string build = std::string(k.name) + "build";
        Geometry g = Box(k.size[0], k.size[1], k.size[2]);
        Translate(g, 0, k.size[1] / 2, 0);
        // The standing model: its mesh is the node shown while the building stands.
        ModelFile standing;
        standing.Add(material);
        Mesh mesh = MeshOf(g, PieceNode(1, build));
        mesh.materials = {1};
        standing.Add(mesh);
        files.emplace_back(std::string(k.name) + "_static", standing.FileBytes());
        // The rise: the group climbs out of the board.
        ModelFile rise;
        rise.Add(VerticalMove(1, 15, -1.5f, 0));
        files.emplace_back(build, rise.FileBytes());
        // The fall: the group the clips move, with a copy of the building in it, and its way down.
        ModelFile fall;
        fall.Add(material);
        fall.Add(PieceNode(1, build + "_group"));
        Mesh moving = MeshOf(g, PieceNode(2, build + "_anim", 1));
        moving.materials = {1};
        fall.Add(moving);
        fall.Add(VerticalMove(1, 15, 0, -1.5f));
        files.emplace_back(std::string(k.name) + "destroy", fall.FileBytes());
    }
    return files;
}

std::vector<NamedModel> JailModelFiles() {
    constexpr uint32_t kBars = 12;
    constexpr float kRadius = 2.4f, kHeight = 3.2f, kDepth = 3.6f;
    ModelFile model;
    model.Add(PieceMaterial(0x5A03, {70, 70, 80}));
    // The bars and their top ring first: the group they hang in is the last object, the node the clips move.
    Geometry cage;
    for (uint32_t b = 0; b < kBars; ++b) {
        const float a = 6.2831853f * static_cast<float>(b) / static_cast<float>(kBars);
        Geometry bar = Cylinder(0.12f, kHeight, 8);
        Translate(bar, kRadius * std::cos(a), kHeight / 2, kRadius * std::sin(a));
        Append(cage, bar);
    }
    // The top ring: a band over the bars, open in the middle so the token shows from above.
    Geometry ring = Cylinder(kRadius + 0.15f, 0.2f, 24, false);
    Translate(ring, 0, kHeight, 0);
    Append(cage, ring);
    Mesh bars = MeshOf(cage, PieceNode(2, "jailbars_cage", 1));
    bars.materials = {1};
    model.Add(bars);
    model.Add(PieceNode(1, "jailbars_group"));
    model.Add(VerticalMove(1, 2, 0, 0));  // the rest pose
    ModelFile build, destroy;
    build.Add(VerticalMove(1, 20, -kDepth, 0));
    destroy.Add(VerticalMove(1, 20, 0, -kDepth));
    return {{"jail_model", model.FileBytes()}, {"jailbuild", build.FileBytes()}, {"jaildestroy", destroy.FileBytes()}};
}

}  // namespace Quorvane::Content::Models
