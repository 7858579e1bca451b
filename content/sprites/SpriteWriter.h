// Writes sprite files: a frame table (source rectangle in the sheet, trim offset, frame size, reference point)
// and animations (box, rate, loop flag and steps of frame, flags and offsets), in either byte order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quorvane::Content::Sprites {

struct Frame {
    uint16_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    uint16_t trimX = 0, trimY = 0, width = 0, height = 0;
    int16_t refX = 0, refY = 0;
};

struct Step {
    uint8_t frame = 0;
    uint8_t flags = 0;  // 1 flip, 2 mirror, 4 hidden
    int8_t x = 0, y = 0;
};

struct Animation {
    uint16_t boxWidth = 0, boxHeight = 0;
    int16_t boxRefX = 0, boxRefY = 0;
    uint8_t rate = 0;  // steps per second, 0 to 63
    bool loops = false;
    std::vector<Step> steps;
};

struct Sheet {
    std::vector<Frame> frames;
    std::vector<Animation> animations;
};

// False, with the reason in error, for more than 255 frames or animations, an animation of more than 255 steps,
// a rate above 63 or a step naming a frame that does not exist.
bool WriteSprite(const Sheet& sheet, bool bigEndian, std::vector<uint8_t>& out, std::string& error);

// The 2D image draw (PxGraphics::drawImage) samples a source one texel row above where it lies: the row above a
// frame, or the image's last row for a frame at the top (the texture repeats), shows along the frame's top edge,
// and the frame's own last row is not drawn. A sheet drawn so must keep a clear (fully transparent) row above every
// frame. The image is width x height RGBA texels, top row first; false, with the frame named in error, otherwise.
bool FramesHaveClearRowAbove(const Sheet& sheet, int width, int height, const std::vector<uint8_t>& rgba,
                             std::string& error);

// A sheet of equal square tiles laid out in rows, each tile its own frame (reference point at its centre) and
// its own one-step animation; tile i lies at column i % columns, row i / columns, pad pixels around every tile.
Sheet TileSheet(int tiles, int columns, int tileSize, int pad);

}  // namespace Quorvane::Content::Sprites
