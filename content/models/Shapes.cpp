#include "content/models/Shapes.h"

#include <cmath>

namespace Quorvane::Content::Models {

namespace {

constexpr float kPi = 3.14159265358979f;

void vertex(Geometry& g, float px, float py, float pz, float nx, float ny, float nz, float tx, float ty, float tz,
            float u, float v) {
    g.positions.insert(g.positions.end(), {px, py, pz});
    g.normals.insert(g.normals.end(), {nx, ny, nz});
    g.tangents.insert(g.tangents.end(), {tx, ty, tz});
    g.uvs.insert(g.uvs.end(), {u, v});
}

void triangle(Geometry& g, uint32_t a, uint32_t b, uint32_t c) {
    g.indices.insert(g.indices.end(), {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c)});
}

// A rectangle from its centre c, the half vectors along u and v, and its normal u x v.
void face(Geometry& g, const float c[3], const float hu[3], const float hv[3]) {
    const float n[3] = {hu[1] * hv[2] - hu[2] * hv[1], hu[2] * hv[0] - hu[0] * hv[2], hu[0] * hv[1] - hu[1] * hv[0]};
    const float nl = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const float ul = std::sqrt(hu[0] * hu[0] + hu[1] * hu[1] + hu[2] * hu[2]);
    const uint32_t base = g.vertexCount();
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& k : corners)
        vertex(g, c[0] + k[0] * hu[0] + k[1] * hv[0], c[1] + k[0] * hu[1] + k[1] * hv[1],
               c[2] + k[0] * hu[2] + k[1] * hv[2], n[0] / nl, n[1] / nl, n[2] / nl, hu[0] / ul, hu[1] / ul, hu[2] / ul,
               (k[0] + 1) / 2, (k[1] + 1) / 2);
    triangle(g, base, base + 1, base + 2);
    triangle(g, base, base + 2, base + 3);
}

}  // namespace

Geometry Box(float sx, float sy, float sz) {
    const float x = sx / 2, y = sy / 2, z = sz / 2;
    Geometry g;
    // +y, -x, +z, -z, +x, -y: each face's u and v chosen so that u x v points outwards.
    const float faces[6][3][3] = {
        {{0, y, 0}, {x, 0, 0}, {0, 0, -z}},  {{-x, 0, 0}, {0, 0, z}, {0, y, 0}}, {{0, 0, z}, {x, 0, 0}, {0, y, 0}},
        {{0, 0, -z}, {-x, 0, 0}, {0, y, 0}}, {{x, 0, 0}, {0, 0, -z}, {0, y, 0}}, {{0, -y, 0}, {x, 0, 0}, {0, 0, z}},
    };
    for (const auto& f : faces) face(g, f[0], f[1], f[2]);
    return g;
}

Geometry Cylinder(float radius, float height, uint32_t segments, bool caps) {
    Geometry g;
    const float h = height / 2;
    for (uint32_t i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a), s = std::sin(a);
        // u runs with the angle, so the tangent is d/da of (c, 0, -s) ... seen from +y the side turns clockwise
        // for rising u when the vertex is (r c, y, -r s).
        for (int end = 0; end < 2; ++end)
            vertex(g, radius * c, end ? h : -h, -radius * s, c, 0, -s, -s, 0, -c,
                   static_cast<float>(i) / static_cast<float>(segments), static_cast<float>(end));
    }
    for (uint32_t i = 0; i < segments; ++i) {
        const uint32_t a = 2 * i, b = 2 * i + 2;
        triangle(g, a, b, b + 1);
        triangle(g, a, b + 1, a + 1);
    }
    if (caps) {
        for (int end = 0; end < 2; ++end) {
            const float ny = end ? 1.0f : -1.0f;
            const uint32_t centre = g.vertexCount();
            vertex(g, 0, end ? h : -h, 0, 0, ny, 0, 1, 0, 0, 0.5f, 0.5f);
            for (uint32_t i = 0; i <= segments; ++i) {
                const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
                const float c = std::cos(a), s = std::sin(a);
                vertex(g, radius * c, end ? h : -h, -radius * s, 0, ny, 0, 1, 0, 0, 0.5f + c / 2,
                       0.5f + (end ? s : -s) / 2);
            }
            for (uint32_t i = 0; i < segments; ++i) {
                if (end)
                    triangle(g, centre, centre + 1 + i, centre + 2 + i);
                else
                    triangle(g, centre, centre + 2 + i, centre + 1 + i);
            }
        }
    }
    return g;
}

Geometry Quad(float width, float depth) {
    Geometry g;
    const float c[3] = {0, 0, 0}, hu[3] = {width / 2, 0, 0}, hv[3] = {0, 0, -depth / 2};
    face(g, c, hu, hv);
    return g;
}

Geometry Ring(float inner, float outer, uint32_t segments) {
    Geometry g;
    for (uint32_t i = 0; i <= segments; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float c = std::cos(a), s = std::sin(a);
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        vertex(g, inner * c, 0, -inner * s, 0, 1, 0, -s, 0, -c, u, 0);
        vertex(g, outer * c, 0, -outer * s, 0, 1, 0, -s, 0, -c, u, 1);
    }
    for (uint32_t i = 0; i < segments; ++i) {
        const uint32_t a = 2 * i, b = 2 * i + 2;
        triangle(g, a, a + 1, b + 1);
        triangle(g, a, b + 1, b);
    }
    return g;
}

Geometry Sphere(float radius, uint32_t rings, uint32_t segments) {
    Geometry g;
    for (uint32_t r = 0; r <= rings; ++r) {
        const float lat = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
        const float cl = std::cos(lat), sl = std::sin(lat);
        for (uint32_t i = 0; i <= segments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            const float c = std::cos(a), s = std::sin(a);
            const float nx = cl * c, ny = sl, nz = -cl * s;
            vertex(g, radius * nx, radius * ny, radius * nz, nx, ny, nz, -s, 0, -c,
                   static_cast<float>(i) / static_cast<float>(segments),
                   static_cast<float>(r) / static_cast<float>(rings));
        }
    }
    const uint32_t row = segments + 1;
    for (uint32_t r = 0; r < rings; ++r)
        for (uint32_t i = 0; i < segments; ++i) {
            const uint32_t a = r * row + i, b = a + 1, c = a + row, d = c + 1;
            if (r > 0) triangle(g, a, b, d);
            if (r + 1 < rings) triangle(g, a, d, c);
        }
    return g;
}

void Translate(Geometry& g, float x, float y, float z) {
    for (size_t i = 0; i + 2 < g.positions.size(); i += 3) {
        g.positions[i] += x;
        g.positions[i + 1] += y;
        g.positions[i + 2] += z;
    }
}

void Append(Geometry& a, const Geometry& b) {
    const uint32_t base = a.vertexCount();
    a.positions.insert(a.positions.end(), b.positions.begin(), b.positions.end());
    a.normals.insert(a.normals.end(), b.normals.begin(), b.normals.end());
    a.tangents.insert(a.tangents.end(), b.tangents.begin(), b.tangents.end());
    a.uvs.insert(a.uvs.end(), b.uvs.begin(), b.uvs.end());
    for (uint16_t i : b.indices) a.indices.push_back(static_cast<uint16_t>(base + i));
}

Mesh MeshOf(const Geometry& g, const SceneObject& object, bool withTangents) {
    Mesh m;
    m.object = object;
    m.positions = g.positions;
    m.normals = g.normals;
    if (withTangents) m.tangents = g.tangents;
    m.uvSets.push_back(g.uvs);
    m.indices = g.indices;
    return m;
}

}  // namespace Quorvane::Content::Models
