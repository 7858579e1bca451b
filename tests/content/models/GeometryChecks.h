// What every solid of the model writer must be, as gtest expectations: unit normals, tangents across them, texture
// coordinates in the unit square, indices inside the vertex list and triangles counter-clockwise seen from
// outside (each one's face normal agreeing with its vertices' normals).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/models/Shapes.h"

namespace qv_test {

struct V {
    float x, y, z;
};
inline V At(const std::vector<float>& v, uint32_t i) {
    return {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
}
inline V Sub(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline V Cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float Len(V a) {
    return std::sqrt(Dot(a, a));
}

inline void ExpectWellFormed(const Quorvane::Content::Models::Geometry& g) {
    ASSERT_EQ(g.normals.size(), g.positions.size());
    ASSERT_EQ(g.tangents.size(), g.positions.size());
    ASSERT_EQ(g.uvs.size(), 2u * g.vertexCount());
    for (uint32_t i = 0; i < g.vertexCount(); ++i) {
        EXPECT_NEAR(Len(At(g.normals, i)), 1, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(Len(At(g.tangents, i)), 1, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(Dot(At(g.normals, i), At(g.tangents, i)), 0, 1e-5f) << "vertex " << i;
        for (int k = 0; k < 2; ++k) {
            EXPECT_GE(g.uvs[2 * i + k], -1e-6f);
            EXPECT_LE(g.uvs[2 * i + k], 1 + 1e-6f);
        }
    }
    for (size_t t = 0; t < g.indices.size(); t += 3) {
        const uint16_t a = g.indices[t], b = g.indices[t + 1], d = g.indices[t + 2];
        ASSERT_LT(std::max({a, b, d}), g.vertexCount());
        const V n = Cross(Sub(At(g.positions, b), At(g.positions, a)), Sub(At(g.positions, d), At(g.positions, a)));
        ASSERT_GT(Len(n), 0) << "degenerate triangle " << t / 3;
        for (uint16_t v : {a, b, d}) EXPECT_GT(Dot(n, At(g.normals, v)), 0) << "triangle " << t / 3;
    }
}

}  // namespace qv_test
