#pragma once
// The pixel helpers of the card and deed texture generator: power-of-two sizes, byte-wise averages and blends of
// 32-bit pixels, and the scaling of a drawn card to its texture (a half or a quarter by box averages, any other
// size by blends or block averages of the nearest source pixels). All channels of a pixel are treated alike.

#include <cstdint>

namespace CardPixels {

// The smallest power of two not below n, for n >= 1.
uint32_t round2(uint32_t n);
// Each byte halved, then added: the low bits are lost.
uint32_t color_box2(uint32_t a, uint32_t b);
uint32_t color_box4(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// The 4 x 4 block starting at p, rows rowLength pixels apart.
uint32_t color_box16(const uint32_t* p, int32_t rowLength);
// Per byte: the bilinear blend of the four corners by the vertical and horizontal fractions.
uint32_t color_blend(uint32_t topLeft, uint32_t topRight, uint32_t bottomLeft, uint32_t bottomRight, float fy,
                     float fx);

// Each target pixel from the 2 x 2 source block at (2i, 2j): exactly averaged, or by color_box4.
void Box4(int32_t sw, int32_t sh, const uint32_t* source, int32_t tw, int32_t th, uint32_t* target, bool exact);
// Each target pixel is color_box16 of the 4 x 4 source block.
void Box16(int32_t sw, int32_t sh, const uint32_t* source, int32_t tw, int32_t th, uint32_t* target);
void ScaleImage(int32_t sw, int32_t sh, const uint32_t* source, int32_t tw, int32_t th, uint32_t* target, bool exact);

}  // namespace CardPixels
