// The eight classic tokens' shapes: an anchor, a lantern, a sitting cat, a hand bell, a bicycle, a crown, a rocket
// and a kettle, each built of the simple solids and painted from one small palette picture (every part's texture
// coordinates fall in the middle of its paint's cell, so the picture is sampled at one colour). A token stands on
// y = 0, faces +z (its walk's direction), stays within kTokenWidth / 2 + 0.05 of the y axis across (x) and within
// 0.95 along z, and below kTokenHeight. The near form has rounder solids and the small parts; the far form keeps
// the outline with a fraction of the vertices.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "content/models/Shapes.h"

namespace Quorvane::Content::Models {

enum TokenPaint : int {
    PaintInk,  // near black
    PaintIvory,
    PaintGold,
    PaintBrass,
    PaintSilver,
    PaintSteel,
    PaintRed,
    PaintBlue,
    PaintWood,
    PaintGreen,
    PaintGlow,  // a lamp's warm light
    PaintTeal,
    PaintNavy,
    PaintEye,
    PaintPink,
    PaintOrange,
    kTokenPaints
};

// The palette picture: 4 x 4 cells of 8 x 8 pixels, paint k in row k / 4, column k % 4 (top row first).
inline constexpr uint32_t kPaletteSize = 32;
const std::array<uint8_t, 3>& PaintColour(int paint);
std::vector<uint8_t> TokenPaletteRgba();
// The texture coordinates of the middle of paint k's cell (v rising from the picture's bottom row).
std::array<float, 2> PaintUv(int paint);
// The paint a texture coordinate falls in.
int PaintAt(float u, float v);

// Token 0..7 in the classic order (anchor, lantern, cat, bell, bicycle, crown, rocket, kettle).
Geometry ClassicTokenShape(int token, bool near);
// The paint most of the token shows, for its highlight and badges.
int ClassicTokenMainPaint(int token);

}  // namespace Quorvane::Content::Models
