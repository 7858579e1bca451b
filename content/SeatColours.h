#pragma once
// The seats' colours, one per player of a game, as every picture of the pack wears them: the player boxes, the
// table-top plates, the owner markers on the board and on the deal screens' maps of it, the highest bid and the
// chat's check boxes. They are the colours the game itself gives the players (the token highlights, the texts):
// seat 0 blue, 1 yellow, 2 magenta ("purple" in the pictures' names), 3 red, and the grey of an empty or
// eliminated seat.

#include <array>
#include <cstdint>

namespace Quorvane::Content {

using SeatRgb = std::array<uint8_t, 3>;
inline constexpr int kSeats = 4;
inline constexpr int kNoSeat = 4;
inline constexpr SeatRgb kSeatColours[kSeats + 1] = {
    {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {255, 0, 0}, {128, 128, 128}};

}  // namespace Quorvane::Content
