/*
 * Builds a bendable bar and returns it as the bytes of three files. Stacked boxes form one mesh,
 * and a single bone chain feeds both its skinner and the skeleton. The clip finds those bones by
 * local id, so the files belong together.
 */
#include "content/models/SkinnedBar.h"

#include "content/models/Keyframes.h"
#include "content/models/Rigging.h"
#include "content/models/Shapes.h"

namespace Quorvane::Content::Models {

SkinnedModelFiles SkinnedBar(const SkinnedBarSpec& spec) {
    const float step = spec.height / static_cast<float>(spec.segments);
    const float length = spec.height / static_cast<float>(spec.bones);
    Geometry bar;
    for (int s = 0; s < spec.segments; ++s) {
        Geometry piece = Box(spec.width, step, spec.width);
        // Box is centred on the origin, so the half step stands slice s on s * step: by default
        // slice 0 is centred at 0.125 and spans 0 to 0.25.
        Translate(piece, 0, (static_cast<float>(s) + 0.5f) * step, 0);
        Append(bar, piece);
    }
    const std::vector<Bone> bones = Chain(spec.bones, length, "bar");

    SceneObject object;
    object.guid = object.luid = 100;
    object.name = "bar";
    Mesh mesh = MeshOf(bar, object);
    mesh.flags = 1;  // rewritten every frame
    mesh.materials = {1};
    Material material;
    material.guid = material.luid = 1;
    material.name = "bar";
    material.passes.push_back(Pass{{Property::Color(1, spec.color[0], spec.color[1], spec.color[2])}});
    ModelFile model;
    model.Add(material);
    model.Add(mesh);
    model.Add(SkinnerOf(100, ChainWeights(bar.positions, spec.bones, length), bones));

    ModelFile skeleton;
    for (const SceneObject& o : SkeletonObjects(bones)) skeleton.Add(o);

    ModelFile clip;
    // Starts at 1 to keep the root still; ids run one ahead of b, so four bones give ids 2, 3 and
    // 4.
    for (int b = 1; b < spec.bones; ++b) {
        Animation bend;
        bend.duration = spec.frames;
        bend.objectLuid = static_cast<uint32_t>(b + 1);
        bend.channels.push_back(BendKeys(spec.frames, {0, 0, 1}, spec.bendPerBone));
        clip.Add(bend);
    }
    return {model.FileBytes(), skeleton.FileBytes(), {clip.FileBytes()}};
}

}  // namespace Quorvane::Content::Models
