// Model files made with the content writer for the reader's tests and the fuzz target: one that holds every chunk
// kind in each of its forms, and the records it is made of, so that tests can compare field by field.
#pragma once

#include <cstdint>
#include <vector>

#include "content/models/ModelWriter.h"
#include "content/models/Shapes.h"

namespace PxsSamples {

using namespace Quorvane::Content::Models;

// The source records, kept by value so that a test can hold what the reader returns against them.
// A new member has to be filled in everyKind and added in everyKindFile, or it never reaches the
// file.
struct EveryKind {
    SceneObject plain, second;
    Mesh separate, interleaved;
    Light light;
    Camera camera;
    Texture texture;
    Material material;
    Animation animation;
    Skinner skinner;
};

// The ids refer to each other: parents and aim targets name a guid (10 is the root, 30 the box),
// while materials, texture references, the animation and the skinner name a luid (41, 71, 31).
// Renumbering one record means following its references.
inline EveryKind everyKind() {
    EveryKind k;
    k.plain.guid = 10;
    k.plain.luid = 11;
    k.plain.parent = 0;
    k.plain.t = {1.5f, -2, 3.25f};
    k.plain.s = {2, 2, 0.5f};
    k.plain.r = {0, 0.70710677f, 0, 0.70710677f};
    k.plain.sort = 7;
    k.plain.name = "root";
    // The last lists hold three, one, two and no values, so a reader that assumes one fixed length
    // slips on the volume after.
    k.plain.volumes = {{1, {0, 1, 0}, {0, 0, 0, 1}, {1, 2, 3}},
                       {2, {0, 0, 0}, {0, 0, 0, 1}, {4}},
                       {3, {1, 1, 1}, {0, 0, 0, 1}, {5, 6}},
                       {7, {0, 0, 0}, {0, 0, 0, 1}, {}}};
    // Name, transform, sort and volumes are left alone here, which puts an object with default
    // fields in the file next to the full one.
    k.second.member = 2;
    k.second.guid = 20;
    k.second.luid = 21;
    k.second.parent = 10;

    Geometry box = Box(1, 2, 3);
    SceneObject boxObject;
    boxObject.guid = 30;
    boxObject.luid = 31;
    boxObject.parent = 10;
    boxObject.name = "box";
    k.separate = MeshOf(box, boxObject, true);
    k.separate.binormals = box.normals;
    // Four bytes per vertex, different for neighbours so that a shifted read shows: vertex 3 gets
    // 3, 252, 128, 255.
    for (uint32_t v = 0; v < box.vertexCount(); ++v)
        k.separate.colors.insert(k.separate.colors.end(),
                                 {static_cast<uint8_t>(v), static_cast<uint8_t>(255 - v), 128, 255});
    k.separate.uvSets.push_back(box.uvs);
    // Index 1 is the set just pushed only while MeshOf leaves exactly one set before it. Halving
    // makes the two sets differ, so mixing them up is noticed.
    for (float& f : k.separate.uvSets[1]) f *= 0.5f;
    k.separate.strips = {1, 2, 3};
    k.separate.materials = {41, 42};
    k.separate.culling = 2;
    k.separate.flags = 1;

    Geometry ring = Ring(0.5f, 1, 12);
    SceneObject ringObject;
    ringObject.guid = 32;
    ringObject.luid = 33;
    ringObject.name = "ring";
    k.interleaved = MeshOf(ring, ringObject, true);
    k.interleaved.interleaved = true;
    k.interleaved.materials = {41};

    k.light.object.guid = 50;
    k.light.object.luid = 51;
    k.light.object.name = "lamp";
    k.light.object.t = {0, 10, 0};
    k.light.type = 1;
    k.light.color = {255, 128, 0};
    // 32768 and 65535 do not fit a signed 16-bit number; read that way they would come back as
    // -32768 and -1.
    k.light.intensity = 32768;
    k.light.attenuation = 3;
    k.light.spotAngle = 65535;
    k.light.spotExponent = 16384;
    k.light.aimTarget = 30;

    k.camera.object.guid = 60;
    k.camera.object.luid = 61;
    k.camera.object.name = "CameraOverhead";
    k.camera.object.t = {0, 40, -30};
    k.camera.nearPlane = 0.5f;
    k.camera.farPlane = 500;
    k.camera.fov = 22.5f;
    k.camera.aspect = 1.7f;
    k.camera.aimTarget = 10;

    k.texture.guid = 70;
    k.texture.luid = 71;
    k.texture.type = 2;
    k.texture.magFilter = 3;
    k.texture.minFilter = 4;
    k.texture.wrapS = 0;
    k.texture.wrapT = 5;
    k.texture.first = "first";
    k.texture.path = "board";
    k.texture.third = "third";

    k.material.guid = 40;
    k.material.luid = 41;
    k.material.mergeMode = 1;
    k.material.name = "boardmat";
    Pass first;
    // Nine properties here against one in the second pass, so a wrong pass boundary changes the
    // counts. The first entry has no payload at all.
    first.properties = {{0, {}},
                        Property::Color(1, 255, 0, 51),
                        Property::Color(2, 1, 2, 3),
                        Property::Color(3, 10, 20, 30),
                        Property::Shininess(12.5f),
                        {5, {1, 2, 3, 4}},
                        Property::TextureRef(1, 71),
                        Property::ShadeModel(1),
                        Property::BlendMode(2)};
    Pass second;
    second.properties = {Property::Color(1, 9, 9, 9)};
    k.material.passes = {first, second};

    k.animation.duration = 10;
    k.animation.objectLuid = 31;
    Channel t, r, s;
    t.member = 1;
    r.member = 2;
    s.member = 3;
    s.keyBlock = false;
    // Ten keys per channel: three floats each for t and s, four for r. Key 4 is (4, 8, -4), (0,
    // 0.4, 0, 1) and (1, 1.4, 1). The r keys are not unit length after key 0, so they suit field
    // comparison, not use as ready rotations.
    for (int f = 0; f < 10; ++f) {
        t.keys.insert(t.keys.end(), {static_cast<float>(f), static_cast<float>(2 * f), -static_cast<float>(f)});
        r.keys.insert(r.keys.end(), {0, static_cast<float>(f) / 10, 0, 1});
        s.keys.insert(s.keys.end(), {1, 1 + static_cast<float>(f) / 10, 1});
    }
    k.animation.channels = {t, r, s};

    k.skinner.meshLuid = 31;
    k.skinner.bindPose = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.5f, 0, 0};
    JointRef a, b;
    a.jointLuid = 101;
    a.indices = {0, 1, 2};
    a.weights = {1, 0.5f, 0.25f};
    b.jointLuid = 102;
    b.inverseBind = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0};
    // Indices pair with weights by position, and the weights of both joints add up to 1 per
    // vertex: vertex 1 gets 0.5 + 0.5, vertex 2 gets 0.25 + 0.75, and vertex 0 belongs to the
    // first joint alone.
    b.indices = {1, 2};
    b.weights = {0.5f, 0.75f};
    k.skinner.joints = {a, b};
    return k;
}

// Every chunk kind in file order: objects, meshes, light, camera, texture, material, animation, skinner.
inline std::vector<uint8_t> everyKindFile(const EveryKind& k) {
    ModelFile f;
    f.Add(k.plain);
    f.Add(k.second);
    f.Add(k.separate);
    f.Add(k.interleaved);
    f.Add(k.light);
    f.Add(k.camera);
    f.Add(k.texture);
    f.Add(k.material);
    f.Add(k.animation);
    f.Add(k.skinner);
    return f.FileBytes();
}

}  // namespace PxsSamples
