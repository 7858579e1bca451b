/*
 * Turns a sheet description into the bytes of a sprite file, and supplies two helpers for sheets.
 * TileSheet fills a Sheet with equal tiles, FramesHaveClearRowAbove compares a sheet's frames with
 * the pixels of its image, and WriteSprite serialises the sheet. WriteSprite checks the whole
 * sheet before it touches the output, then sends each value through Words, which alone decides the
 * byte order. The three share no state beyond the Sheet, so each can be called without the others.
 */
#include "content/sprites/SpriteWriter.h"

namespace Quorvane::Content::Sprites {

namespace {

// Appends to a vector it only refers to, so that vector must outlive the Words object. The byte
// order is fixed at construction: 0x1234 goes out as 12 34 when big-endian and as 34 12 otherwise.
class Words {
public:
    Words(std::vector<uint8_t>& out, bool bigEndian) : m_out(out), m_big(bigEndian) {}
    void u16(uint16_t v) {
        const uint8_t lo = static_cast<uint8_t>(v), hi = static_cast<uint8_t>(v >> 8);
        m_out.push_back(m_big ? hi : lo);
        m_out.push_back(m_big ? lo : hi);
    }
    void i16(int16_t v) { u16(static_cast<uint16_t>(v)); }
    void u8(uint8_t v) { m_out.push_back(v); }

private:
    std::vector<uint8_t>& m_out;
    bool m_big;
};

}  // namespace

bool WriteSprite(const Sheet& sheet, bool bigEndian, std::vector<uint8_t>& out, std::string& error) {
    // Both counts, and each animation's step count below, are stored in one byte, so 256 would be
    // written as 0.
    if (sheet.frames.size() > 255 || sheet.animations.size() > 255) {
        error = "a sprite holds at most 255 frames and 255 animations";
        return false;
    }
    for (const Animation& a : sheet.animations) {
        if (a.steps.size() > 255) {
            error = "an animation holds at most 255 steps";
            return false;
        }
        if (a.rate > 63) {
            error = "an animation's rate is at most 63 steps per second";
            return false;
        }
        // Frame numbers start at 0, so with 8 frames the last valid one is 7, and a sheet without
        // frames refuses any step.
        for (const Step& s : a.steps)
            if (s.frame >= sheet.frames.size()) {
                error = "a step names frame " + std::to_string(s.frame) + ", which the sheet lacks";
                return false;
            }
    }
    // Reached only when the sheet has passed the checks, so a refused sheet leaves the caller's
    // earlier bytes in place.
    out.clear();
    Words w(out, bigEndian);
    w.u8(0);
    w.u8(0);
    w.u8(0);
    w.u8(bigEndian ? 1 : 0);
    w.u8(static_cast<uint8_t>(sheet.frames.size()));
    w.u8(static_cast<uint8_t>(sheet.animations.size()));
    // The tables are stored by column: the sourceX of all frames, then the sourceY of all frames,
    // and so on. Changing the order of these loops changes the file format.
    for (const Frame& f : sheet.frames) w.u16(f.sourceX);
    for (const Frame& f : sheet.frames) w.u16(f.sourceY);
    for (const Frame& f : sheet.frames) w.u16(f.sourceWidth);
    for (const Frame& f : sheet.frames) w.u16(f.sourceHeight);
    for (const Frame& f : sheet.frames) w.u16(f.trimX);
    for (const Frame& f : sheet.frames) w.u16(f.trimY);
    for (const Frame& f : sheet.frames) w.u16(f.width);
    for (const Frame& f : sheet.frames) w.u16(f.height);
    for (const Frame& f : sheet.frames) w.i16(f.refX);
    for (const Frame& f : sheet.frames) w.i16(f.refY);
    if (sheet.animations.empty()) return true;
    for (const Animation& a : sheet.animations) w.u16(a.boxWidth);
    for (const Animation& a : sheet.animations) w.u16(a.boxHeight);
    for (const Animation& a : sheet.animations) w.i16(a.boxRefX);
    for (const Animation& a : sheet.animations) w.i16(a.boxRefY);
    for (const Animation& a : sheet.animations) w.u8(static_cast<uint8_t>(a.steps.size()));
    // The rate takes the low six bits, hence the limit of 63, and 0x40 is the loop flag. A looping
    // animation at rate 12 is stored as 0x0C | 0x40 = 0x4C.
    for (const Animation& a : sheet.animations) w.u8(static_cast<uint8_t>(a.rate | (a.loops ? 0x40 : 0)));
    for (const Animation& a : sheet.animations) {
        for (const Step& s : a.steps) w.u8(s.frame);
        for (const Step& s : a.steps) w.u8(s.flags);
        for (const Step& s : a.steps) w.u8(static_cast<uint8_t>(s.x));
        for (const Step& s : a.steps) w.u8(static_cast<uint8_t>(s.y));
    }
    return true;
}

bool FramesHaveClearRowAbove(const Sheet& sheet, int width, int height, const std::vector<uint8_t>& rgba,
                             std::string& error) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        error = "the image is not width x height RGBA texels";
        return false;
    }
    for (size_t i = 0; i < sheet.frames.size(); ++i) {
        const Frame& f = sheet.frames[i];
        if (f.sourceWidth == 0 || f.sourceHeight == 0) continue;
        // Row -1 wraps to the image's last row, as the repeating texture does. A frame at sourceY
        // 2 is tested against row 1, one at sourceY 0 in a 40-row image against row 39.
        const int row = f.sourceY == 0 ? height - 1 : f.sourceY - 1;
        for (int x = f.sourceX; x < f.sourceX + f.sourceWidth && x < width; ++x)
            if (rgba[(size_t(row) * size_t(width) + size_t(x)) * 4 + 3] != 0) {
                error = "frame " + std::to_string(i) + " has no clear row above it (row " + std::to_string(row) +
                        ", column " + std::to_string(x) + "): the 2D image draw shows that row along its top edge";
                return false;
            }
    }
    return true;
}

Sheet TileSheet(int tiles, int columns, int tileSize, int pad) {
    Sheet sheet;
    // Padding lies on both sides of a tile, so neighbours are two pads apart. With 4 columns, size
    // 16 and pad 2 the pitch is 20, and tile 5 (column 1, row 1) starts at 22, 22.
    const int pitch = tileSize + 2 * pad;
    for (int i = 0; i < tiles; ++i) {
        Frame f;
        f.sourceX = static_cast<uint16_t>((i % columns) * pitch + pad);
        f.sourceY = static_cast<uint16_t>((i / columns) * pitch + pad);
        f.sourceWidth = f.sourceHeight = f.width = f.height = static_cast<uint16_t>(tileSize);
        f.refX = f.refY = static_cast<int16_t>(tileSize / 2);
        sheet.frames.push_back(f);
        Animation a;
        a.boxWidth = a.boxHeight = static_cast<uint16_t>(tileSize);
        a.boxRefX = a.boxRefY = static_cast<int16_t>(tileSize / 2);
        a.rate = 1;
        a.steps.push_back(Step{static_cast<uint8_t>(i), 0, 0, 0});
        sheet.animations.push_back(a);
    }
    return sheet;
}

}  // namespace Quorvane::Content::Sprites
