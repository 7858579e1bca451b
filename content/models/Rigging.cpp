/*
 * Turns a list of bones into scene objects for a skeleton and a skinner that ties mesh vertices to
 * them. Bones hold translation, rotation and scale relative to their parent; RestPose composes
 * these into model space in one pass, which needs parents listed before children. SkinnerOf
 * inverts those matrices and regroups per-vertex weights by bone. Its firstId has to match the one
 * given to SkeletonObjects, because a joint reference names its bone by that id.
 */
#include "content/models/Rigging.h"

#include <cmath>
#include <cstdio>

namespace Quorvane::Content::Models {

namespace {

// Holds for a unit quaternion; any other length would also stretch the result.
Vec3 rotate(const Quat& q, const Vec3& v) {
    // v + 2 w (u x v) + 2 u x (u x v)
    const float cx = q[1] * v[2] - q[2] * v[1], cy = q[2] * v[0] - q[0] * v[2], cz = q[0] * v[1] - q[1] * v[0];
    const float dx = q[1] * cz - q[2] * cy, dy = q[2] * cx - q[0] * cz, dz = q[0] * cy - q[1] * cx;
    return {v[0] + 2 * (q[3] * cx + dx), v[1] + 2 * (q[3] * cy + dy), v[2] + 2 * (q[3] * cz + dz)};
}

// Column c is the rotation's column c times s[c], so a point is scaled first, then turned, then
// moved.
Matrix12 trs(const Vec3& t, const Quat& q, const Vec3& s) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z),     2 * (x * z - w * y),
                        2 * (x * y - w * z),     1 - 2 * (x * x + z * z), 2 * (y * z + w * x),
                        2 * (x * z + w * y),     2 * (y * z - w * x),     1 - 2 * (x * x + y * y)};
    Matrix12 m;
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) m[c * 3 + row] = r[c * 3 + row] * s[c];
    m[9] = t[0], m[10] = t[1], m[11] = t[2];
    return m;
}

}  // namespace

Quat AxisAngle(const Vec3& axis, float angle) {
    const float s = std::sin(angle / 2);
    return {axis[0] * s, axis[1] * s, axis[2] * s, std::cos(angle / 2)};
}

// The product turns by b first and by a second, so a parent's rotation goes on the left.
Quat QuatMultiply(const Quat& a, const Quat& b) {
    return {
        a[0] * b[3] + a[3] * b[0] + a[1] * b[2] - a[2] * b[1], a[1] * b[3] + a[3] * b[1] + a[2] * b[0] - a[0] * b[2],
        a[2] * b[3] + a[3] * b[2] + a[0] * b[1] - a[1] * b[0], a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

std::vector<SceneObject> SkeletonObjects(const std::vector<Bone>& bones, uint32_t firstId) {
    std::vector<SceneObject> out;
    for (size_t i = 0; i < bones.size(); ++i) {
        SceneObject o;
        o.guid = o.luid = firstId + static_cast<uint32_t>(i);
        // Parent 0 marks a root, so ids start above it: three chained bones with firstId 1 get ids
        // 1, 2, 3 and parents 0, 1, 2.
        o.parent = bones[i].parent >= 0 ? firstId + static_cast<uint32_t>(bones[i].parent) : 0;
        o.t = bones[i].t;
        o.r = bones[i].r;
        o.s = bones[i].s;
        o.name = bones[i].name;
        out.push_back(o);
    }
    return out;
}

std::vector<Matrix12> RestPose(const std::vector<Bone>& bones) {
    std::vector<Vec3> t(bones.size()), s(bones.size());
    std::vector<Quat> r(bones.size());
    std::vector<Matrix12> out(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        t[i] = bones[i].t, r[i] = bones[i].r, s[i] = bones[i].s;
        const int p = bones[i].parent;
        if (p >= 0) {
            // Entries of p already hold model-space values, as p comes before i. The offset is
            // scaled before it is turned because the parent's scale lies along the parent's own
            // axes. Parent at (0, 3, 0) with scale 2 and no rotation, child offset (0, 1, 0): the
            // child rests at (0, 5, 0).
            for (int k = 0; k < 3; ++k) {
                t[i][k] *= s[p][k];
                s[i][k] *= s[p][k];
            }
            const Vec3 turned = rotate(r[p], t[i]);
            for (int k = 0; k < 3; ++k) t[i][k] = turned[k] + t[p][k];
            r[i] = QuatMultiply(r[p], r[i]);
        }
        // Scale stays three factors down the chain, so a turned child of an unevenly scaled parent
        // gets no shear, unlike in a product of matrices.
        out[i] = trs(t[i], r[i], s[i]);
    }
    return out;
}

Matrix12 Multiply(const Matrix12& a, const Matrix12& b) {
    Matrix12 m;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 3; ++row) {
            // Column 3 is a point and takes a's translation; the others are directions and do not.
            float v = c == 3 ? a[9 + row] : 0;
            for (int k = 0; k < 3; ++k) v += a[k * 3 + row] * b[c * 3 + k];
            m[c * 3 + row] = v;
        }
    return m;
}

Matrix12 Inverse(const Matrix12& m) {
    // The 3 x 3 part by its adjugate, then the translation.
    const float a = m[0], b = m[3], c = m[6], d = m[1], e = m[4], f = m[7], g = m[2], h = m[5], i = m[8];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (det == 0) return kIdentity12;
    const float k = 1 / det;
    const float inv[9] = {(e * i - f * h) * k, (c * h - b * i) * k, (b * f - c * e) * k,
                          (f * g - d * i) * k, (a * i - c * g) * k, (c * d - a * f) * k,
                          (d * h - e * g) * k, (b * g - a * h) * k, (a * e - b * d) * k};
    // inv is row-major: row r, column c at r * 3 + c.
    Matrix12 out;
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) out[col * 3 + row] = inv[row * 3 + col];
    for (int row = 0; row < 3; ++row)
        out[9 + row] = -(inv[row * 3] * m[9] + inv[row * 3 + 1] * m[10] + inv[row * 3 + 2] * m[11]);
    return out;
}

Skinner SkinnerOf(uint32_t meshLuid, const VertexWeights& weights, const std::vector<Bone>& bones, uint32_t firstId,
                  const Matrix12& bindPose) {
    const std::vector<Matrix12> rest = RestPose(bones);
    std::vector<JointRef> joints(bones.size());
    for (size_t v = 0; v < weights.size(); ++v)
        for (const auto& [bone, weight] : weights[v]) {
            joints[static_cast<size_t>(bone)].indices.push_back(static_cast<uint32_t>(v));
            joints[static_cast<size_t>(bone)].weights.push_back(weight);
        }
    Skinner s;
    s.meshLuid = meshLuid;
    s.bindPose = bindPose;
    for (size_t b = 0; b < bones.size(); ++b) {
        // Bones that move no vertex are left out, so a position in s.joints is not a bone number;
        // jointLuid tells which bone it is.
        if (joints[b].indices.empty()) continue;
        joints[b].jointLuid = firstId + static_cast<uint32_t>(b);
        joints[b].inverseBind = Inverse(rest[b]);
        s.joints.push_back(joints[b]);
    }
    return s;
}

VertexWeights ChainWeights(const std::vector<float>& positions, int bones, float length) {
    VertexWeights out(positions.size() / 3);
    for (size_t v = 0; v < out.size(); ++v) {
        const float y = positions[3 * v + 1];
        // Bone b's middle stands at (b + 0.5) length.
        const float at = y / length - 0.5f;
        if (at <= 0 || bones == 1) {
            out[v] = {{0, 1.0f}};
        } else if (at >= static_cast<float>(bones - 1)) {
            out[v] = {{bones - 1, 1.0f}};
        } else {
            // Here at lies strictly between 0 and bones - 1, so below + 1 is an existing bone.
            // With three bones of length 2, y = 2.5 gives at = 0.75: bone 0 takes 0.25 and bone 1
            // takes 0.75.
            const int below = static_cast<int>(std::floor(at));
            const float t = at - static_cast<float>(below);
            out[v] = {{below, 1 - t}, {below + 1, t}};
            // Exactly on a middle one bone is enough; a pair of weight 0 would make SkinnerOf list
            // the vertex under a bone that does not move it.
            if (t == 0) out[v].pop_back();
        }
    }
    return out;
}

std::vector<Bone> Chain(int bones, float length, const std::string& prefix) {
    std::vector<Bone> out;
    for (int b = 0; b < bones; ++b) {
        Bone bone;
        char name[64];
        std::snprintf(name, sizeof name, "%s%02d", prefix.c_str(), b);
        bone.name = name;
        // Bone 0 gets -1, the mark of a root. Offsets are relative to the parent, so bone 3 rests
        // at 3 x length.
        bone.parent = b - 1;
        bone.t = {0, b == 0 ? 0 : length, 0};
        out.push_back(bone);
    }
    return out;
}

}  // namespace Quorvane::Content::Models
