#pragma once
// Lettering for the board's pictures (the board and the deeds): lines of text rendered by FreeType through the
// text engine's outline font, laid into an RGBA picture along any frame (turned to face a side of the board, or
// a corner), with greedy word wrapping that shrinks the size until the text fits its box.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Quorvane::Content::Models {

using LetterRgb = std::array<uint8_t, 3>;

// One face from the bytes of a font file. Sizes are in pixels (the em at 72 dots per inch).
class LetterFace {
public:
    LetterFace();
    ~LetterFace();
    LetterFace(const LetterFace&) = delete;
    LetterFace& operator=(const LetterFace&) = delete;

    // False, with a log line, when the bytes are not a face FreeType opens.
    bool Open(std::vector<uint8_t> bytes, const std::string& name);
    bool IsOpen() const { return m_font != nullptr; }
    // Lines a pixel wider in every stroke: a heavier look for a face that has no bold.
    void SetEmboldened(bool on) { m_embolden = on; }
    // True when the face has a glyph for every character of the text (spaces and soft hyphens aside).
    bool Covers(const std::u16string& text);
    float Width(const std::u16string& text, float size);
    // The text's coverage on one line: w x h bytes, the baseline at row baseline, the pen starting at column pad.
    struct Line {
        uint32_t width = 0, height = 0;
        float baseline = 0, pad = 0, advance = 0;
        std::vector<uint8_t> alpha;
    };
    Line Render(const std::u16string& text, float size);
    // The height of capital letters above the baseline at a size.
    float CapHeight(float size);

private:
    bool Size(float size);
    void* OpenAt(float size);
    std::vector<uint8_t> m_bytes;
    std::map<float, void*> m_sizes;  // the text engine's OutlineFont at each size
    void* m_font = nullptr;          // the one of the size last asked for
    bool m_embolden = false;
};

// Where text goes in a picture: the pixel (x, y) of the box's top left, and the picture's pixel steps for one
// pixel to the right along the line and one pixel down across it.
struct LetterFrame {
    float x, y;
    float rightX, rightY;
    float downX, downY;
};

struct LetterPicture {
    std::vector<uint8_t>& rgba;
    uint32_t width, height;
};

// Lays one rendered line with its pen start at (left, baseline) of the frame's own pixels, the coverage blended
// in the ink colour (bilinear where the frame is turned by other than a right angle).
void StampLine(LetterPicture picture, const LetterFrame& frame, const LetterFace::Line& line, float left,
               float baseline, LetterRgb ink);

// A soft hyphen (U+00AD) marks where a long word may break, as the German compounds are marked: it is never
// drawn, and a line that breaks there ends in a hyphen.
constexpr char16_t kSoftHyphen = 0x00AD;

// The lines of text, broken at spaces (and, freely, between CJK characters; with hyphens, at soft hyphens), each
// at most width wide at the size where a break allows.
std::vector<std::u16string> WrapText(LetterFace& face, const std::u16string& text, float size, float width,
                                     bool freely = true, bool hyphens = true);

// The size and lines SetText sets the text in (the lines as drawn, without soft hyphens).
struct TextPlan {
    float size = 0;
    std::vector<std::u16string> lines;
};

struct TextBox {
    float width, height;  // in the frame's pixels, from the frame's origin
    float size;           // the largest size to try
    float minimum;        // the smallest: below it the text is set at this size, its lines clipped by the picture
    int maxLines;
    float lineGap = 1.15f;  // line pitch in sizes
    bool centred = true;    // else from the box's left
};

// The plan of SetText: as large as fits. A word breaks at its soft hyphens only where the text set whole would
// have to shrink below four fifths of the largest size; a CJK text between its characters only where it fits no
// other way.
TextPlan PlanText(LetterFace& face, const std::u16string& text, const TextBox& box);

// Sets text centred in the box, as large as fits (lines no wider than the box, at most maxLines, their pitch
// within the height). Answers the size used, or 0 when the face did not render.
float SetText(LetterPicture picture, const LetterFrame& frame, LetterFace& face, const std::u16string& text,
              const TextBox& box, LetterRgb ink);

}  // namespace Quorvane::Content::Models
