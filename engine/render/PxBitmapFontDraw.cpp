// Drawing bitmap-font text: one textured quad per glyph, appended to the 2D graphics' render batch with the
// atlas and one colour, placed by the renderer's model matrix when it is added.

#include <algorithm>

#include "engine/core/PxColor.h"
#include "engine/core/PxUString.h"
#include "engine/render/PxBitmapFont.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxRenderBatch.h"
#include "engine/render/PxRenderer.h"

namespace pellix {

// Lays out a run of UTF-16 text one glyph at a time and appends the visible parts to the render
// batch. alignedStart gives the first pen position; the loop then picks a glyph, trims its source
// rectangle to the clip and crop limits and moves the pen on. Pen and clip positions are unscaled
// and relative to x and y, because translation and scale sit in the model matrix. drawStringUC
// sends an upper-cased copy down the same path with limits that cut nothing.
void PxBitmapFont::drawSubstring(PxGraphics* g, const char16_t* text, long start, long count, long x, long y,
                                 long align, float scale, const PxColor* color, long crop, long clipStart,
                                 long clipWidth) const {
    if (!text || !g) return;
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer) return;
    // The early returns come before this push, so the scale and matrix pushed here are matched by
    // the pops at the end.
    g->pushScale();
    g->loadScale(1.0f);
    renderer->setMatrixMode(PxRendererDefs::MatrixModel);
    renderer->pushMatrix();
    PxRenderBatch* batch = g->getRenderBatch();
    batch->setTexture(m_atlas);
    batch->setTextureEnabled(1);
    batch->setVertexColorEnabled(0);
    batch->setColor(color ? *color : PxColor::COLOR_WHITE);

    long px = 0, py = 0;
    alignedStart(text, start, count, align, &px, &py);
    if (start < 0) start = 0;
    const long end = std::min(start + count, static_cast<long>(PxUString::strlen(text)));
    renderer->translate(static_cast<float>(x), static_cast<float>(y), 0.0f);
    renderer->scale(scale, scale, 1.0f);
    const long left = clipStart, right = clipStart + clipWidth;
    for (long i = start; i < end; ++i) {
        uint16_t c = text[i];
        // A character the font lacks becomes the fallback; if that is lacking too, or is a space,
        // the pen moves and no quad is added.
        if (!isCharInFont(c)) c = m_uiFallback;
        if (!isCharInFont(c) || c == 32) {
            px += m_uiSpaceWidth + m_iSpacing;
            continue;
        }
        const GlyphInfo* rec = getTinyCharInfo(c);
        const long lead = i == start ? 0 : rec->leading;
        // The low byte is read as signed: 0xFE means -2.
        const long top = static_cast<int8_t>(rec->topOffset & 0xFF);
        // 1 marks the first character and 2 the last, so a lone character passes 3.
        const long advance = getCharWidth(c, (i == start ? 1ul : 0ul) + (i == end - 1 ? 2ul : 0ul));
        const long a = px + lead;
        const long width = rec->width;
        // A skipped glyph still advances the pen, or the ones after it would shift.
        if (a + width < left || a > right) {
            px += advance;
            continue;
        }
        long sourceX = rec->sourceX, sourceWidth = width, destX = a;
        // With px 10, no leading, width 8, sourceX 100 and left 14, the source becomes column 104,
        // 4 wide, drawn at 14.
        if (a < left) {
            // The amounts cut are measured from the pen, before the leading offset.
            sourceX = std::max(rec->sourceX + left - px, static_cast<long>(rec->sourceX));
            sourceWidth = std::max(a + width - left, 0l);
            destX = left;
        } else if (a + width > right) {
            sourceWidth = std::max(right - px, 0l);
        }
        long sourceY = rec->sourceY, sourceHeight = rec->height, destY = top + py;
        if (crop > 0) {
            // Crop 5 with topOffset 2 removes 3 rows and draws the rest 3 lower, so the remaining
            // rows stay in place.
            const long cut = std::max(crop - static_cast<long>(rec->topOffset), 0l);
            sourceY += cut;
            sourceHeight -= cut;
            destY = top + py + cut;
        } else if (crop < 0) {
            // Line height 20, crop -6 and topOffset 4 leave at most 10 rows.
            long rows = m_uiLineHeight + crop - static_cast<long>(rec->topOffset);
            if (rows < 0) {
                px += advance;
                continue;
            }
            sourceHeight = std::min(rows, sourceHeight);
        }
        // A top crop beyond the glyph leaves nothing of it.
        if (sourceHeight > 0 && sourceWidth > 0) {
            const PxRect source(static_cast<int32_t>(sourceX), static_cast<int32_t>(sourceY),
                                static_cast<int32_t>(sourceWidth), static_cast<int32_t>(sourceHeight));
            g->drawImageIntoRenderBatch(m_atlas, &source, static_cast<float>(destX), static_cast<float>(destY), 0,
                                        batch);
        }
        px += advance;
    }
    g->popScale();
    renderer->setMatrixMode(PxRendererDefs::MatrixModel);
    renderer->popMatrix();
}

void PxBitmapFont::drawStringUC(PxGraphics* g, const char16_t* text, long x, long y, long align, float scale,
                                const PxColor* color) const {
    if (!text) return;
    char16_t upper[257];
    PxUString::strncpy(upper, text, 257);
    // Longer text is cut to 256 characters, and the terminator is set here whatever the copy did.
    upper[256] = 0;
    PxUString::toUpperCase(upper);
    const long length = static_cast<long>(PxUString::strlen(upper));
    drawSubstring(g, upper, 0, length, x, y, align, scale, color, 0, -0x40000000l, 0x7FFFFFFFl);
}

}  // namespace pellix
