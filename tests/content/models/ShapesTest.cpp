// The writer's solids: sizes, unit normals pointing out of each triangle's front face, tangents across the
// normals, texture coordinates in the unit square and indices inside the vertex list.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "content/models/Shapes.h"
#include "tests/content/models/GeometryChecks.h"

namespace {

using namespace Quorvane::Content::Models;

using qv_test::At;
using qv_test::Dot;
using qv_test::Len;
using qv_test::Sub;
using qv_test::V;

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
        {"sphere", Sphere(2, 6, 12), 7 * 13, 12 * (2 * 6 - 2), [](V p) { EXPECT_NEAR(Len(p), 2, 1e-5f); }},
        // Closed at the bottom on the axis, a crease at the shoulder, open at the top.
        {"lathe", Lathe({{0, 0}, {1, 0}, {1, 0}, {1.2f, 1}, {0.5f, 2}, {0.5f, 2}, {0.6f, 2.5f}}, 8), 7 * 9,
         8 + 3 * 2 * 8,
         [](V p) {
             EXPECT_GE(p.y, -1e-6f);
             EXPECT_LE(p.y, 2.5f + 1e-6f);
         }},
        {"torus", Torus(2, 0.5f, 12, 6), 13 * 7, 2 * 12 * 6,
         [](V p) {
             const float ring = std::sqrt(p.x * p.x + p.y * p.y) - 2;
             EXPECT_NEAR(std::sqrt(ring * ring + p.z * p.z), 0.5f, 1e-5f);
         }},
        {"torus arc", Torus(1, 0.2f, 4, 4, 0, 3.14159265f), 5 * 5, 2 * 4 * 4,
         [](V p) { EXPECT_GE(p.y, -0.2f - 1e-6f); }},
        // A tapering rod leaning in all three axes.
        {"rod", Rod({1, 0, -1}, {2, 3, 1}, 0.3f, 0.1f, 6), 6 * 7, 6 + 2 * 6 + 6,
         [](V p) {
             // Between the two end planes of the rod's axis.
             const V axis{1, 3, 2};
             const float t = Dot(Sub(p, {1, 0, -1}), axis) / Dot(axis, axis);
             EXPECT_GE(t, -1e-5f);
             EXPECT_LE(t, 1 + 1e-5f);
         }},
        {"slab", Slab({{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}}, 0.5f), 2 * 5 + 4 * 5, 2 * 3 + 2 * 5,
         [](V p) { EXPECT_NEAR(std::fabs(p.z), 0.25f, 1e-6f); }},
        // Turned and mirrored: the normals and the winding still face out.
        {"turned mirrored sphere",
         [] {
             Geometry g = Sphere(1, 4, 8);
             Scale(g, -2, 1, 0.5f);
             Rotate(g, 0, 0.7f);
             Rotate(g, 1, -1.1f);
             Rotate(g, 2, 2.0f);
             return g;
         }(),
         5 * 9, 8 * (2 * 4 - 2), [](V p) { EXPECT_LE(Len(p), 2 + 1e-5f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Geometry& g = c.g;
        ASSERT_EQ(g.vertexCount(), c.vertices);
        ASSERT_EQ(g.indices.size(), 3u * c.triangles);
        for (uint32_t i = 0; i < g.vertexCount(); ++i) c.onSurface(At(g.positions, i));
        qv_test::ExpectWellFormed(g);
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
