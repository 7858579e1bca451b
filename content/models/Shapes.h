// Simple solids for model files: boxes, cylinders, quads, rings and spheres, centred on the origin, with unit
// normals, tangents along the texture's u direction and texture coordinates 0 to 1. Triangles wind
// counter-clockwise seen from outside.
#pragma once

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

// Moves every vertex by (x, y, z).
void Translate(Geometry& g, float x, float y, float z);
// Appends b's vertices and triangles to a.
void Append(Geometry& a, const Geometry& b);

// A mesh chunk record of the geometry: positions, normals and the first UV set always; tangents when asked.
Mesh MeshOf(const Geometry& g, const SceneObject& object, bool withTangents = false);

}  // namespace Quorvane::Content::Models
