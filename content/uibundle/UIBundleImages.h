#pragma once
// The pictures of the default UI pack's bundle, drawn from code: each is a function of the column and the row
// (from the top) giving an RGBA pixel, so that the content tool and the tests that redraw them agree.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "content/ContentWriter.h"

namespace Quorvane::Content::UIBundle {

struct Picture {
    const char* name;  // the file name in ui.bundle/
    uint32_t width, height;
    // RGBA, row 0 at the top.
    std::vector<uint8_t> (*draw)(uint32_t width, uint32_t height);
};

// Every picture of the bundle, in file name order.
const std::vector<Picture>& Pictures();

// Where the default UI pack lives below the resources, and its bundle inside it.
constexpr const char* kUIPackFolder = "Quorvane/content_full_zerirad/ui_zerirad";
constexpr const char* kBundleFolder = "Quorvane/content_full_zerirad/ui_zerirad/ui.bundle";

// Lettering: the colour, and the height of the letters' middle in the picture (below 0: the picture's middle).
struct Ink {
    uint8_t rgb[3] = {255, 255, 255};
    float middle = -1;
};
// Letters the text on one line, centred across the picture, through the text engine's outline font (FreeType) of
// the face's bytes at the size in pixels, the coverage blended over what is there. False when the face does not
// open.
bool Letter(std::vector<uint8_t>& rgba, uint32_t w, uint32_t h, const std::vector<uint8_t>& face, const char* text,
            float size, Ink ink = {});

// Writes each picture into the bundle folder as a PNG; false, with a log line, at the first it cannot write.
bool WritePictures(const Output& out, std::span<const Picture> pictures);

}  // namespace Quorvane::Content::UIBundle
