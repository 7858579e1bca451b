// Simple solids for model files: boxes, cylinders, quads, rings and spheres, centred on the origin, with unit
// normals, tangents along the texture's u direction and texture coordinates 0 to 1. Triangles wind
// counter-clockwise seen from outside.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "content/models/ModelWriter.h"

namespace Quorvane::Content::Models {

struct Geometry {
    std::vector<float> positions, normals, tangents, uvs;  // 3, 3, 3 and 2 per vertex
    std::vector<uint16_t> indices;
    uint32_t vertexCount() const { return static_cast<uint32_t>(positions.size() / 3); }
};

// Edges sx, sy, sz; each face has its own four vertices and the whole texture.
Geometry Box(float sx, float sy, float sz);
// Axis y, from -height / 2 to +height / 2; the side wraps u once around, each cap is a disc of its own.
Geometry Cylinder(float radius, float height, uint32_t segments, bool caps = true);
// In the x-z plane, facing +y: x from -width / 2 to +width / 2, z from -depth / 2 to +depth / 2.
Geometry Quad(float width, float depth);
// A flat annulus in the x-z plane facing +y; u runs around, v from the inner to the outer edge.
Geometry Ring(float inner, float outer, uint32_t segments);
// Latitude rings from the south to the north pole; u runs around, v from south to north.
Geometry Sphere(float radius, uint32_t rings, uint32_t segments);

// A solid of revolution about the y axis: the profile's (radius, height) points, from the bottom to the top, turned
// once round in `segments` steps. Each point is shared by the profile's two edges that meet there (a smooth
// surface); a point given twice makes a crease. A profile that starts or ends on the axis closes the solid there.
// u runs around, v along the profile.
Geometry Lathe(const std::vector<std::array<float, 2>>& profile, uint32_t segments);
// A tube bent round a circle in the x-y plane (axis z), from angle `from` to angle `to` radians (0 along +x,
// rising towards +y): the whole ring for a full turn, an open arc otherwise.
Geometry Torus(float major, float minor, uint32_t majorSegments, uint32_t minorSegments, float from = 0,
               float to = 6.2831853f);
// A rod from a to b, its radius going from ra at a to rb at b, closed at both ends.
Geometry Rod(const Vec3& a, const Vec3& b, float ra, float rb, uint32_t segments);
// A flat plate of the convex polygon's (x, y) outline, counter-clockwise seen from +z, `thickness` deep along z
// and centred on z = 0.
Geometry Slab(const std::vector<std::array<float, 2>>& outline, float thickness);

// Moves every vertex by (x, y, z).
void Translate(Geometry& g, float x, float y, float z);
// Scales every vertex by (x, y, z) about the origin (normals and tangents follow, the winding stays outward).
void Scale(Geometry& g, float x, float y, float z);
// Turns every vertex by `angle` radians about the x, y or z axis (axis 0, 1 or 2), right-handed.
void Rotate(Geometry& g, int axis, float angle);
// Gives every vertex the same texture coordinates (a picture's one spot: a palette's colour).
void SetUv(Geometry& g, float u, float v);
// Appends b's vertices and triangles to a.
void Append(Geometry& a, const Geometry& b);

// A mesh chunk record of the geometry: positions, normals and the first UV set always; tangents when asked.
Mesh MeshOf(const Geometry& g, const SceneObject& object, bool withTangents = false);

}  // namespace Quorvane::Content::Models
