// Skeletons and skinners for model files: bones as scene objects, their rest pose composed the way the engine's
// joints compose it (a child's translation scaled by its parent's accumulated scale and turned by its rotation,
// rotations multiplied parent first, scales multiplied), and skinner chunks that bind a mesh's vertices to bones
// with inverse bind matrices of that rest pose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "content/models/ModelWriter.h"

namespace Quorvane::Content::Models {

struct Bone {
    std::optional<std::string> name;
    int parent = -1;  // an earlier bone, or -1 for a root
    Vec3 t{0, 0, 0};
    Quat r{0, 0, 0, 1};
    Vec3 s{1, 1, 1};
};

// The scene objects of a skeleton file: bone i has global and local id firstId + i and its parent's global id.
std::vector<SceneObject> SkeletonObjects(const std::vector<Bone>& bones, uint32_t firstId = 1);

// Each bone's model-space rest matrix.
std::vector<Matrix12> RestPose(const std::vector<Bone>& bones);
// The inverse of an affine matrix (the identity for a singular one).
Matrix12 Inverse(const Matrix12& m);
// a x b of affine matrices.
Matrix12 Multiply(const Matrix12& a, const Matrix12& b);
// The rotation by `angle` radians about a unit axis, as a quaternion (right-handed: the engine's matrix of it
// turns +x towards +y for the z axis).
Quat AxisAngle(const Vec3& axis, float angle);
Quat QuatMultiply(const Quat& a, const Quat& b);

// Per vertex, the (bone index, weight) pairs that move it.
using VertexWeights = std::vector<std::vector<std::pair<int, float>>>;

// The skinner chunk of a mesh: one joint reference per bone that moves a vertex (in bone order), its inverse bind
// the inverse of the bone's rest matrix; the mesh's bind pose as given.
Skinner SkinnerOf(uint32_t meshLuid, const VertexWeights& weights, const std::vector<Bone>& bones, uint32_t firstId = 1,
                  const Matrix12& bindPose = kIdentity12);

// Weights along a chain of `bones` bones standing on the y axis from y = 0, each `length` long: a vertex at
// height y blends the two bones whose middles lie around it, linearly (bones below the first middle or above the
// last take one bone).
VertexWeights ChainWeights(const std::vector<float>& positions, int bones, float length);
// The chain itself: bone 0 at the origin, each next one `length` higher, named prefix + index ("bar00", ...).
std::vector<Bone> Chain(int bones, float length, const std::string& prefix);

}  // namespace Quorvane::Content::Models
