// The writer's solids: sizes, unit normals pointing out of each triangle's front face, tangents across the
// normals, texture coordinates in the unit square and indices inside the vertex list.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "content/models/Shapes.h"

namespace {

using namespace Quorvane::Content::Models;

struct V {
    float x, y, z;
};
V at(const std::vector<float>& v, uint32_t i) {
    return {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
}
V sub(V a, V b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V cross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
float len(V a) {
    return std::sqrt(dot(a, a));
}

TEST(Shapes, EverySolidIsWellFormed) {
    struct Case {
        const char* name;
        Geometry g;
        uint32_t vertices, triangles;
        std::function<void(V)> onSurface;  // checks a position
    };
    const Case cases[] = {
        {"box", Box(2, 4, 6), 24, 12,
         [](V p) {
             const bool face = std::fabs(std::fabs(p.x) - 1) < 1e-6f || std::fabs(std::fabs(p.y) - 2) < 1e-6f ||
                               std::fabs(std::fabs(p.z) - 3) < 1e-6f;
             EXPECT_TRUE(face && std::fabs(p.x) <= 1 + 1e-6f && std::fabs(p.y) <= 2 + 1e-6f &&
                         std::fabs(p.z) <= 3 + 1e-6f);
         }},
        {"cylinder", Cylinder(1.5f, 2, 16), 2 * 17 + 2 * 18, 2 * 16 + 2 * 16,
         [](V p) { EXPECT_LE(std::fabs(p.y), 1 + 1e-6f); }},
        {"open cylinder", Cylinder(1, 1, 8, false), 18, 16,
         [](V p) { EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 1, 1e-5f); }},
        {"quad", Quad(3, 1), 4, 2, [](V p) { EXPECT_EQ(p.y, 0); }},
        {"ring", Ring(0.5f, 1, 12), 26, 24,
         [](V p) {
             const float r = std::sqrt(p.x * p.x + p.z * p.z);
             EXPECT_TRUE(std::fabs(r - 0.5f) < 1e-5f || std::fabs(r - 1) < 1e-5f);
         }},
        {"sphere", Sphere(2, 6, 12), 7 * 13, 12 * (2 * 6 - 2), [](V p) { EXPECT_NEAR(len(p), 2, 1e-5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Geometry& g = c.g;
        ASSERT_EQ(g.vertexCount(), c.vertices);
        ASSERT_EQ(g.indices.size(), 3u * c.triangles);
        ASSERT_EQ(g.normals.size(), g.positions.size());
        ASSERT_EQ(g.tangents.size(), g.positions.size());
        ASSERT_EQ(g.uvs.size(), 2u * g.vertexCount());
        for (uint32_t i = 0; i < g.vertexCount(); ++i) {
            c.onSurface(at(g.positions, i));
            EXPECT_NEAR(len(at(g.normals, i)), 1, 1e-5f);
            EXPECT_NEAR(len(at(g.tangents, i)), 1, 1e-5f);
            EXPECT_NEAR(dot(at(g.normals, i), at(g.tangents, i)), 0, 1e-5f);
            for (int k = 0; k < 2; ++k) {
                EXPECT_GE(g.uvs[2 * i + k], -1e-6f);
                EXPECT_LE(g.uvs[2 * i + k], 1 + 1e-6f);
            }
        }
        for (size_t t = 0; t < g.indices.size(); t += 3) {
            const uint16_t a = g.indices[t], b = g.indices[t + 1], d = g.indices[t + 2];
            ASSERT_LT(std::max({a, b, d}), g.vertexCount());
            const V n = cross(sub(at(g.positions, b), at(g.positions, a)), sub(at(g.positions, d), at(g.positions, a)));
            ASSERT_GT(len(n), 0) << "degenerate triangle " << t / 3;
            // Counter-clockwise seen from outside: the face normal agrees with the vertex normals.
            for (uint16_t v : {a, b, d}) EXPECT_GT(dot(n, at(g.normals, v)), 0) << "triangle " << t / 3;
        }
    }
}

TEST(Shapes, TranslateAndAppendKeepEveryVertexAndTriangle) {
    Geometry a = Quad(1, 1);
    Geometry b = Box(1, 1, 1);
    Translate(b, 0, 2, 0);
    EXPECT_FLOAT_EQ(b.positions[1], 2.5f);  // the first vertex of the +y face
    Append(a, b);
    EXPECT_EQ(a.vertexCount(), 28u);
    EXPECT_EQ(a.indices.size(), 6u + 36u);
    EXPECT_EQ(a.indices[6], 4);  // the box's first triangle, moved past the quad's vertices
    const Mesh m = MeshOf(a, SceneObject{}, true);
    EXPECT_EQ(m.vertexCount(), 28u);
    EXPECT_EQ(m.tangents.size(), m.positions.size());
    ASSERT_EQ(m.uvSets.size(), 1u);
    EXPECT_TRUE(MeshOf(a, SceneObject{}).tangents.empty());
}

}  // namespace
