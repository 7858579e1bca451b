#pragma once
// The token packs of the default content: each token's description (the part of its pack.bin after the version
// and the particle ids) and the walking clip's event file, as bytes, so that the content tool, the tests and the
// fuzz targets share them. The eight classic tokens share one skeleton, each skinned to it in a shape of its own
// (content/models/TokenShapes.h).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Content::Models {

inline constexpr int kClassicTokenCount = 8;
// The clip files of the nine animation slots, in slot order (idle, walk start, walk, walk stop, win, lose,
// fidget, rise, land), and their lengths in frames at 30 frames a second.
inline constexpr const char* kTokenClipNames[9] = {"idle", "walkstart", "walk", "walkstop", "win",
                                                   "lose", "fidget",    "rise", "land"};
inline constexpr uint32_t kTokenClipFrames[9] = {60, 10, 30, 10, 45, 45, 40, 18, 12};
inline constexpr float kTokenHeight = 2.4f;
inline constexpr float kTokenWidth = 1.0f;
inline constexpr float kTokenWalkVelocity = 6.0f;

struct TokenLook {
    uint32_t nameId;    // string id of the token's name
    uint32_t effectId;  // the pack's particle effect, started by the walk's events
    std::array<uint8_t, 3> colour;
};
const TokenLook& ClassicTokenLook(int token);

// The description of token 0..7.
std::vector<uint8_t> TokenDescriptionBytes(int token);
// The walk's events: the stride's start and end twice a cycle, a step sound at each start and the pack's effect
// at the bone "bar02" at the cycle's middle.
std::vector<uint8_t> TokenWalkEventBytes(uint32_t effectId);

// The event-file form, for writers and tests: a signed count, then per event a type, a time and a data string.
struct TokenEvent {
    uint32_t type;
    float time;
    std::string data;
};
std::vector<uint8_t> TokenEventFileBytes(const std::vector<TokenEvent>& events);

// The model files: the skeleton (bones "bar00" to "bar02", ids 1 to 3, up the token's height), a skinned prism of
// that many slices in the colour (mesh "token", dynamic, with tangents), classic token 0..7's own shape (near or
// far) skinned the same way and painted from the palette picture, clip k of the nine, and the shadow quad.
std::vector<uint8_t> TokenSkeletonBytes();
std::vector<uint8_t> TokenModelBytes(int slices, const std::array<uint8_t, 3>& colour);
std::vector<uint8_t> ClassicTokenModelBytes(int token, bool near);
std::vector<uint8_t> TokenClipBytes(int k);
std::vector<uint8_t> TokenShadowBytes();

}  // namespace Quorvane::Content::Models
