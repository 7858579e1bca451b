// The splash images shown behind staged loading: Quorvane/qel_bg_landscape.png (1024 x 600) and
// Quorvane/qel_bg_portrait.png (600 x 1024). A deep green-blue gradient with a board seen from above in the
// middle: a light square ring of squares around a darker centre.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "content/fontfiles/FontFileWriters.h"

namespace {

std::vector<uint8_t> Splash(uint32_t w, uint32_t h) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    const float side = 0.62f * float(std::min(w, h));
    const float cx = w / 2.0f, cy = h / 2.0f;
    const float ring = side / 11.0f;  // eleven squares along each edge
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const float t = float(y) / float(h - 1);
            float r = 20 + 10 * (1 - t), g = 78 - 40 * t, b = 84 - 36 * t;
            const float dx = std::fabs(x + 0.5f - cx), dy = std::fabs(y + 0.5f - cy);
            const float half = side / 2;
            if (dx < half && dy < half) {
                const bool inRing = dx >= half - ring || dy >= half - ring;
                if (inRing) {
                    // Alternating squares along the ring, a thin groove between them.
                    const float along = dx >= half - ring ? (y + 0.5f - cy + half) : (x + 0.5f - cx + half);
                    const int k = int(along / ring);
                    const float inSquare = along - k * ring;
                    const bool groove = inSquare < 2 || dx >= half - 2 || dy >= half - 2 ||
                                        (dx < half - ring + 2 && dy < half - ring + 2);
                    if (groove) {
                        r = 12, g = 40, b = 44;
                    } else if (k % 2 == 0) {
                        r = 226, g = 218, b = 190;
                    } else {
                        r = 196, g = 186, b = 150;
                    }
                } else {
                    r = 36, g = 112, b = 92;
                }
            }
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(r), p[1] = uint8_t(g), p[2] = uint8_t(b), p[3] = 255;
        }
    return rgba;
}

bool WriteSplash(const Quorvane::Content::Output& out) {
    struct Size {
        const char* name;
        uint32_t w, h;
    };
    const Size sizes[] = {{"Quorvane/qel_bg_landscape.png", 1024, 600}, {"Quorvane/qel_bg_portrait.png", 600, 1024}};
    for (const Size& s : sizes)
        if (!Quorvane::Content::FontFiles::WritePngRgba(out.PathOf(s.name), s.w, s.h, Splash(s.w, s.h))) return false;
    return true;
}

}  // namespace

QV_CONTENT_WRITER("splash", WriteSplash);
