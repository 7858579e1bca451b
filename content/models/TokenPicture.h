// Pictures of a token drawn from its model: the shape seen from the front and a little to its right and above,
// lit from the upper left, painted from the palette, fitted into the box and outlined in a dark line, around it
// transparent. The set-up, the HUD and the splash show these, so a token looks the same there as on the board.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "content/models/Shapes.h"

namespace Quorvane::Content::Models {

struct TokenPictureStyle {
    float yaw = 0.55f;     // radians the token is turned to show its right side
    float pitch = 0.3f;    // radians it is tipped towards the viewer (seen from above)
    float margin = 1.5f;   // pixels kept clear on every side, outside the outline
    float outline = 1.0f;  // the outline's width in pixels (0: none)
};

// How classic token 0..7 is best seen: the kettle turned further, its spout in profile.
TokenPictureStyle ClassicTokenPictureStyle(int token);

// w x h RGBA, top row first.
std::vector<uint8_t> DrawTokenPicture(const Geometry& shape, uint32_t w, uint32_t h,
                                      const TokenPictureStyle& style = {});

// The picture of classic token 0..7 drawn over a round plate of diameter `diameter` centred at (w / 2, cy): a light
// disc in a darker rim, the token inside it.
std::vector<uint8_t> DrawTokenBadge(int token, uint32_t w, uint32_t h, float diameter, float cy);

}  // namespace Quorvane::Content::Models
