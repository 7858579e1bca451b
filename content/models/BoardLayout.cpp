/*
 * Holds the fixed geometry and paint of the board as constants and answers lookups by square
 * number. Positions are computed from the corner a side starts at plus a distance along that side,
 * while colours come straight from a table. Nothing here changes after it is built, so calls may
 * come in any order.
 */
#include "content/models/BoardLayout.h"

namespace Quorvane::Content::Models {

namespace {

// Indexed by square / 10: squares 0, 10, 20 and 30, each the start of the side that follows it.
constexpr float kCorners[4][2] = {{21.5f, 21.5f}, {-21.5f, 21.5f}, {-21.5f, -21.5f}, {21.5f, -21.5f}};
constexpr float kCornerSize = 6.667f;
constexpr float kSideWidth = 4.0929f;
// From a corner's centre to the centre of the first square after it; 3.3335 is half a corner.
constexpr float kFirstSide = 3.3335f + 2.02775f;

// Colour groups run in pairs and threes along the sides; each square of a group takes its own shade.
constexpr Rgb kColours[kBoardSquares] = {
    {120, 200, 120}, {150, 95, 60},   {255, 170, 110}, {110, 70, 45},   {170, 170, 190}, {90, 90, 110},
    {150, 215, 245}, {245, 140, 80},  {120, 190, 235}, {95, 165, 215},  {200, 120, 70},  {215, 75, 160},
    {180, 230, 200}, {195, 55, 140},  {235, 110, 185}, {120, 120, 145}, {245, 150, 40},  {255, 200, 130},
    {225, 125, 25},  {250, 175, 80},  {160, 120, 200}, {215, 45, 45},   {230, 150, 150}, {185, 30, 35},
    {240, 90, 80},   {150, 150, 175}, {245, 225, 70},  {220, 200, 40},  {200, 235, 160}, {250, 240, 120},
    {140, 100, 60},  {40, 160, 80},   {30, 130, 60},   {230, 190, 160}, {80, 185, 110},  {110, 110, 135},
    {205, 170, 120}, {40, 60, 150},   {185, 185, 205}, {70, 95, 190},
};

}  // namespace

// Expects 0 to 39, as square / 10 indexes the corners directly.
SquareRect SquareRectOf(int square) {
    if (square % 10 == 0) {
        const int c = square / 10;
        return {kCorners[c][0], kCorners[c][1], kCornerSize, kCornerSize};
    }
    // Square 13 is third on its side: 5.36125 + 2 * 4.0929 = 13.547, so its cz is 21.5 - 13.547 =
    // 7.953.
    const float along = kFirstSide + static_cast<float>(square % 10 - 1) * kSideWidth;
    // Sides 0 and 2 run along x and the others along z, so width and depth swap between them.
    switch (square / 10) {
        case 0:
            return {kCorners[0][0] - along, kCorners[0][1], kSideWidth, kCornerSize};
        case 1:
            return {kCorners[1][0], kCorners[1][1] - along, kCornerSize, kSideWidth};
        case 2:
            return {kCorners[2][0] + along, kCorners[2][1], kSideWidth, kCornerSize};
        default:
            return {kCorners[3][0], kCorners[3][1] + along, kCornerSize, kSideWidth};
    }
}

Rgb SquareColour(int square) {
    // A number off the board gets the middle's colour instead of reading past the table.
    return (square >= 0 && square < kBoardSquares) ? kColours[square] : kBoardMiddle;
}

const std::vector<EnvironmentLook>& EnvironmentLooks() {
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const std::vector<EnvironmentLook> looks = {
        {"0_harbour", false, {40, 70, 110}, {150, 190, 230}},   {"1_orchard", false, {60, 100, 45}, {190, 220, 160}},
        {"2_glacier", false, {170, 190, 210}, {225, 240, 250}}, {"3_dunes", false, {170, 130, 80}, {240, 210, 160}},
        {"4_lanterns", true, {90, 30, 35}, {40, 30, 60}},
    };
    return looks;
}

}  // namespace Quorvane::Content::Models
