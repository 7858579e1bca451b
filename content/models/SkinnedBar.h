// A skinned bar for demonstrations and tests: a square prism standing on the origin along +y, cut into segments,
// bound to a chain of bones (weights blended between neighbouring bones' middles), with a clip that bends every
// bone but the first about +z from straight to its full angle.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "content/models/ModelWriter.h"

namespace Quorvane::Content::Models {

struct SkinnedBarSpec {
    float width = 0.6f;   // of the square cross-section
    float height = 4.0f;  // from y = 0
    int segments = 16;
    int bones = 4;
    float bendPerBone = 0.5f;  // radians at the clip's last frame
    uint32_t frames = 31;
    std::array<uint8_t, 3> color{230, 120, 40};
};

// The three files of a skinned model: the model (mesh "bar", local id 100, dynamic, positions, normals and
// texture coordinates, with its skinner), the skeleton (bones "bar00" ... with local ids 1 ...) and one clip.
struct SkinnedModelFiles {
    Bytes model;
    Bytes skeleton;
    std::vector<Bytes> clips;
};

SkinnedModelFiles SkinnedBar(const SkinnedBarSpec& spec = {});

}  // namespace Quorvane::Content::Models
