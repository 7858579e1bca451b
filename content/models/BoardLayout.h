#pragma once
// The board's layout as the default pack paints it: where each of the 40 squares lies on the board (the board's
// own formulas: corner centres at +-21.5, corners 6.667 wide, side squares 4.0929 wide) and the flat colour
// each square is painted and each environment's colours (the players' marker colours are the seats', in
// content/SeatColours.h).

#include <array>
#include <cstdint>
#include <vector>

namespace Quorvane::Content::Models {

inline constexpr int kBoardSquares = 40;
using Rgb = std::array<uint8_t, 3>;

struct SquareRect {
    float cx, cz;        // centre on the board (x, z)
    float width, depth;  // along x and along z
};
SquareRect SquareRectOf(int square);
// The painted colour of a square; no two squares share one.
Rgb SquareColour(int square);
inline constexpr Rgb kBoardMiddle = {236, 230, 206};
inline constexpr Rgb kSquareLine = {48, 44, 40};

struct EnvironmentLook {
    const char* folder;
    bool tabletop;  // the environment whose table is "tabletop2050"
    Rgb table, sky;
};
const std::vector<EnvironmentLook>& EnvironmentLooks();

}  // namespace Quorvane::Content::Models
