/*
 * Builds simple solids and flat pieces as indexed triangles with normals, tangents and one UV set,
 * for use as meshes in model files. The builders push vertices through one helper that keeps the
 * parallel arrays in step, and wind triangles counter-clockwise seen from the side their normals
 * face. Round shapes repeat their first column of vertices at the end, so that u can reach 1 at
 * the seam instead of jumping back to 0. The results can be scaled, turned, moved and joined with
 * Append before MeshOf copies them into a mesh record. Turning and scaling work about the origin,
 * so their order relative to Translate matters.
 */
#include "content/models/Shapes.h"

#include <algorithm>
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

// Indices are stored in 16 bits, so vertex numbers have to stay below 65536.
void triangle(Geometry& g, uint32_t a, uint32_t b, uint32_t c) {
    g.indices.insert(g.indices.end(), {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint16_t>(c)});
}

// A rectangle from its centre c, the half vectors along u and v, and its normal u x v.
void face(Geometry& g, const float c[3], const float hu[3], const float hv[3]) {
    // The cross product gives the facing side, so swapping hu and hv flips the rectangle. Neither
    // may be zero nor may they be parallel, as the lengths below are divisors.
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

// Faces share no vertices, since each corner needs three different normals: 24 vertices and 12
// triangles.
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

// A tube about the y axis, centred on the origin. Column i of the side holds vertex 2i at the
// bottom and 2i + 1 at the top. Segments must be at least 3 to enclose a volume, and 0 would
// divide by zero. With 8 segments the side has 18 vertices and the two caps add 10 each.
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
    // Caps get their own rim vertices: their normals point along y, while those of the side point
    // away from the axis.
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
                // Rising angle runs counter-clockwise seen from above, so the bottom cap swaps two
                // corners to face down. The sign of s in v likewise keeps its picture from being
                // mirrored.
                if (end)
                    triangle(g, centre, centre + 1 + i, centre + 2 + i);
                else
                    triangle(g, centre, centre + 2 + i, centre + 1 + i);
            }
        }
    }
    return g;
}

// The second half vector runs towards -z so that the cross product in face points up; v therefore
// rises towards -z.
Geometry Quad(float width, float depth) {
    Geometry g;
    const float c[3] = {0, 0, 0}, hu[3] = {width / 2, 0, 0}, hv[3] = {0, 0, -depth / 2};
    face(g, c, hu, hv);
    return g;
}

// A flat band at y = 0 facing up, with the inner vertex of column i at 2i and the outer at 2i + 1.
// u runs around it and v from the inner edge to the outer.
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

// Rows run from the bottom pole to the top one. A pole is a whole row of vertices in one place,
// each with its own u and tangent. With 4 rings and 8 segments there are 45 vertices and 48
// triangles.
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
            // In the first ring a and b both lie on the bottom pole, and in the last c and d on
            // the top one, so one triangle of the pair has no area and is skipped.
            if (r > 0) triangle(g, a, b, d);
            if (r + 1 < rings) triangle(g, a, d, c);
        }
    return g;
}

// Revolves a profile of (radius, height) points about the y axis. For outward faces the outer side
// must run upwards, which means a closed solid goes from the bottom of the axis, out, up and back
// in. Radii must not be negative. Fewer than two points or three segments give an empty shape.
Geometry Lathe(const std::vector<std::array<float, 2>>& profile, uint32_t segments) {
    Geometry g;
    const size_t n = profile.size();
    if (n < 2 || segments < 3) return g;
    // The profile's length along it, for v, and each point's normal in the (radius, height) plane: the mean of
    // its edges' outward normals, or one edge's where the point repeats (a crease).
    std::vector<float> along(n, 0);
    for (size_t k = 1; k < n; ++k)
        along[k] = along[k - 1] + std::hypot(profile[k][0] - profile[k - 1][0], profile[k][1] - profile[k - 1][1]);
    // Keeps v at 0 rather than 0 / 0 when the points all coincide.
    const float total = along[n - 1] > 0 ? along[n - 1] : 1;
    auto edgeNormal = [&](size_t k) -> std::array<float, 2> {  // of the edge k to k + 1
        const float dr = profile[k + 1][0] - profile[k][0], dy = profile[k + 1][1] - profile[k][1];
        const float l = std::hypot(dr, dy);
        return l > 0 ? std::array<float, 2>{dy / l, -dr / l} : std::array<float, 2>{0, 0};
    };
    const uint32_t row = segments + 1;
    for (size_t k = 0; k < n; ++k) {
        std::array<float, 2> nk{0, 0};
        // A point given twice makes two rows in one place: the first takes the normal of the edge
        // before, the second that of the edge after. In Rod's profile with equal radii, the first
        // (ra, 0) gets (0, -1) from the end disc and the second gets (1, 0) from the side, so the
        // rim stays sharp.
        const bool repeatsBefore = k > 0 && profile[k] == profile[k - 1];
        const bool repeatsAfter = k + 1 < n && profile[k] == profile[k + 1];
        if (k + 1 < n && !repeatsAfter) nk = edgeNormal(k);
        if (k > 0 && !repeatsBefore) {
            const std::array<float, 2> before = edgeNormal(k - 1);
            if (repeatsAfter || k + 1 == n)
                nk = before;
            else
                nk = {nk[0] + before[0], nk[1] + before[1]};
        }
        // The sum of two unit normals is made unit again; a zero one is left alone, as it has no
        // direction.
        const float nl = std::hypot(nk[0], nk[1]);
        if (nl > 0) nk = {nk[0] / nl, nk[1] / nl};
        for (uint32_t i = 0; i <= segments; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            const float c = std::cos(a), s = std::sin(a);
            vertex(g, profile[k][0] * c, profile[k][1], -profile[k][0] * s, nk[0] * c, nk[1], -nk[0] * s, -s, 0, -c,
                   static_cast<float>(i) / static_cast<float>(segments), along[k] / total);
        }
    }
    for (size_t k = 0; k + 1 < n; ++k) {
        // The two rows of a crease span no area between them.
        if (profile[k] == profile[k + 1]) continue;
        for (uint32_t i = 0; i < segments; ++i) {
            const uint32_t a = static_cast<uint32_t>(k) * row + i, b = a + 1, c = a + row, d = c + 1;
            // Going up the profile with the angle rising: outward is a, b, d (the side faces away from the axis
            // when the profile runs upwards on the outside).
            if (profile[k][0] > 0) triangle(g, a, b, d);
            // A row at radius 0 has shrunk to a point on the axis, so the triangle with two
            // corners on it is left out, as at the poles of Sphere.
            if (profile[k + 1][0] > 0) triangle(g, a, d, c);
        }
    }
    return g;
}

// The ring lies in the xy plane about z, unlike Ring, which lies flat in xz. Angles are in
// radians, and 0 to 2 pi closes it; a shorter arc leaves the tube's ends open. The winding faces
// outwards when to is greater than from.
Geometry Torus(float major, float minor, uint32_t majorSegments, uint32_t minorSegments, float from, float to) {
    Geometry g;
    if (majorSegments < 1 || minorSegments < 3) return g;
    for (uint32_t i = 0; i <= majorSegments; ++i) {
        const float a = from + (to - from) * static_cast<float>(i) / static_cast<float>(majorSegments);
        const float ca = std::cos(a), sa = std::sin(a);
        for (uint32_t j = 0; j <= minorSegments; ++j) {
            const float b = 2 * kPi * static_cast<float>(j) / static_cast<float>(minorSegments);
            const float cb = std::cos(b), sb = std::sin(b);
            // The tube's normal: outward in the ring's plane by cos b, along +z by sin b.
            const float nx = ca * cb, ny = sa * cb, nz = sb;
            vertex(g, (major + minor * cb) * ca, (major + minor * cb) * sa, minor * sb, nx, ny, nz, -sa, ca, 0,
                   static_cast<float>(i) / static_cast<float>(majorSegments),
                   static_cast<float>(j) / static_cast<float>(minorSegments));
        }
    }
    const uint32_t row = minorSegments + 1;
    for (uint32_t i = 0; i < majorSegments; ++i)
        for (uint32_t j = 0; j < minorSegments; ++j) {
            const uint32_t a = i * row + j, b = a + 1, c = a + row, d = c + 1;
            triangle(g, a, c, d);
            triangle(g, a, d, b);
        }
    return g;
}

// A round bar from a to b, built standing on the origin along +y and then turned and moved into
// place. The radii may differ, and one of 0 gives a cone.
Geometry Rod(const Vec3& a, const Vec3& b, float ra, float rb, uint32_t segments) {
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    Geometry g = Lathe({{0, 0}, {ra, 0}, {ra, 0}, {rb, length}, {rb, length}, {0, length}}, segments);
    // Without a length there is no direction, and the division below would be 0 / 0.
    if (length <= 0) return g;
    // Turn +y onto the rod's direction: first about x (towards +z), then about y.
    const float pitch = std::acos(std::fmax(-1.0f, std::fmin(1.0f, dy / length)));
    // The pitch has put the rod in the yz plane, leaning to +z, and yaw swings it to its heading.
    // For a rod along +x both are 90 degrees: +y goes to +z, then to +x.
    const float yaw = std::atan2(dx, dz);
    Rotate(g, 0, pitch);
    Rotate(g, 1, yaw);
    Translate(g, a[0], a[1], a[2]);
    return g;
}

// Extrudes an outline in the xy plane evenly to both sides of z = 0. The faces are fans from the
// first point, so the outline should be convex and counter-clockwise seen from +z. Vertices share
// the UV (0.5, 0.5), so the slab samples one spot of its texture; SetUv can move it.
Geometry Slab(const std::vector<std::array<float, 2>>& outline, float thickness) {
    Geometry g;
    const size_t n = outline.size();
    if (n < 3) return g;
    const float h = thickness / 2;
    for (int side = 0; side < 2; ++side) {
        const float z = side ? h : -h, nz = side ? 1.0f : -1.0f;
        const uint32_t base = g.vertexCount();
        for (const auto& p : outline) vertex(g, p[0], p[1], z, 0, 0, nz, 1, 0, 0, 0.5f, 0.5f);
        for (uint32_t k = 1; k + 1 < n; ++k) {
            if (side)
                triangle(g, base, base + k, base + k + 1);
            else
                triangle(g, base, base + k + 1, base + k);
        }
    }
    for (size_t k = 0; k < n; ++k) {
        const auto& p = outline[k];
        const auto& q = outline[(k + 1) % n];
        float ex = q[0] - p[0], ey = q[1] - p[1];
        const float l = std::hypot(ex, ey);
        // Skips repeated points, including a last point equal to the first, as the loop closes the
        // outline itself.
        if (l <= 0) continue;
        ex /= l, ey /= l;
        // Counter-clockwise seen from +z: the outward normal is the edge turned clockwise.
        const float nx = ey, ny = -ex;
        const uint32_t base = g.vertexCount();
        vertex(g, p[0], p[1], -h, nx, ny, 0, ex, ey, 0, 0.5f, 0.5f);
        vertex(g, q[0], q[1], -h, nx, ny, 0, ex, ey, 0, 0.5f, 0.5f);
        vertex(g, q[0], q[1], h, nx, ny, 0, ex, ey, 0, 0.5f, 0.5f);
        vertex(g, p[0], p[1], h, nx, ny, 0, ex, ey, 0, 0.5f, 0.5f);
        triangle(g, base, base + 1, base + 2);
        triangle(g, base, base + 2, base + 3);
    }
    return g;
}

// No factor may be 0, as normals use the inverses. Those keep normals at right angles to the
// surface: with x scaled by 2, normal (0.707, 0.707, 0) becomes (0.447, 0.894, 0) and tangent
// (0.707, -0.707, 0) becomes (0.894, -0.447, 0), still perpendicular.
void Scale(Geometry& g, float x, float y, float z) {
    for (size_t i = 0; i + 2 < g.positions.size(); i += 3) {
        g.positions[i] *= x;
        g.positions[i + 1] *= y;
        g.positions[i + 2] *= z;
    }
    // Normals by the inverse scale, tangents by the scale, both made unit again.
    auto rescale = [](std::vector<float>& v, float a, float b, float c) {
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            v[i] *= a, v[i + 1] *= b, v[i + 2] *= c;
            const float l = std::sqrt(v[i] * v[i] + v[i + 1] * v[i + 1] + v[i + 2] * v[i + 2]);
            if (l > 0) v[i] /= l, v[i + 1] /= l, v[i + 2] /= l;
        }
    };
    rescale(g.normals, 1 / x, 1 / y, 1 / z);
    rescale(g.tangents, x, y, z);
    // A mirroring scale turns the triangles inside out: wind them back.
    if (x * y * z < 0)
        for (size_t i = 0; i + 2 < g.indices.size(); i += 3) std::swap(g.indices[i + 1], g.indices[i + 2]);
}

void Rotate(Geometry& g, int axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // The two coordinates the turn moves, in the right-handed order (y to z about x, z to x about y, x to y
    // about z).
    const int p = axis == 0 ? 1 : axis == 1 ? 2 : 0, q = axis == 0 ? 2 : axis == 1 ? 0 : 1;
    for (std::vector<float>* v : {&g.positions, &g.normals, &g.tangents})
        for (size_t i = 0; i + 2 < v->size(); i += 3) {
            float& a = (*v)[i + p];
            float& b = (*v)[i + q];
            // Both results are worked out before either is stored, since a and b refer into the
            // array.
            const float na = c * a - s * b, nb = s * a + c * b;
            a = na, b = nb;
        }
}

void SetUv(Geometry& g, float u, float v) {
    for (size_t i = 0; i + 1 < g.uvs.size(); i += 2) g.uvs[i] = u, g.uvs[i + 1] = v;
}

// Normals and tangents are directions, which a move does not change.
void Translate(Geometry& g, float x, float y, float z) {
    for (size_t i = 0; i + 2 < g.positions.size(); i += 3) {
        g.positions[i] += x;
        g.positions[i + 1] += y;
        g.positions[i + 2] += z;
    }
}

// The base is taken before a grows, so that b's indices shift past the vertices a had: with 24 in
// a, b's index 0 becomes 24. The joined count must still fit 16-bit indices, and b must not be a
// itself, because a vector cannot insert its own range.
void Append(Geometry& a, const Geometry& b) {
    const uint32_t base = a.vertexCount();
    a.positions.insert(a.positions.end(), b.positions.begin(), b.positions.end());
    a.normals.insert(a.normals.end(), b.normals.begin(), b.normals.end());
    a.tangents.insert(a.tangents.end(), b.tangents.begin(), b.tangents.end());
    a.uvs.insert(a.uvs.end(), b.uvs.begin(), b.uvs.end());
    for (uint16_t i : b.indices) a.indices.push_back(static_cast<uint16_t>(base + i));
}

// Colours, binormals, strips and materials stay empty for the caller to fill in.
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
