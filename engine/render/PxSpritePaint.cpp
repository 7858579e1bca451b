// Painting sprites through the 2D graphics.

#include "engine/render/PxGraphics.h"
#include "engine/render/PxSprite.h"
#include "engine/render/PxTexture.h"

namespace pellix {

using D = PxSpriteData;

bool PxSprite::isHiddenNow() const {
    if (m_uiFlags & OptionHidden) return true;
    return hasAnimation() && (currentStepFlags() & D::StepHidden);
}

void PxSprite::paintFrame(PxGraphics* g, short x, short y, int frame, bool subtractBoxRef, PxRenderBatch* batch) {
    if (!g || !m_pImage) return;
    PxRect source;
    int dx = 0, dy = 0, trimX = 0, trimY = 0;
    if (m_pData) {
        const uint8_t f = static_cast<uint8_t>(frame);
        source = PxRect(m_pData->frameValue(D::FrameSourceX, f), m_pData->frameValue(D::FrameSourceY, f),
                        m_pData->frameValue(D::FrameSourceWidth, f), m_pData->frameValue(D::FrameSourceHeight, f));
        trimX = m_pData->frameValue(D::FrameTrimX, f);
        trimY = m_pData->frameValue(D::FrameTrimY, f);
        dx = m_pData->frameSigned(D::FrameRefX, f) - trimX;
        dy = m_pData->frameSigned(D::FrameRefY, f) - trimY;
        // Without this step, x is where the reference point lands: reference 16 and trim 4 give dx
        // 12, so x 100 draws from 88. With a box reference of 10, dx is 2 and drawing starts at
        // 98, which puts the box's left edge at x. Both cases assume no mirroring and no
        // OptionIgnoreRef.
        if (subtractBoxRef && m_uiAnimation != kNoAnimation) {
            dx -= m_pData->animSigned(D::AnimBoxRefX, m_uiAnimation);
            dy -= m_pData->animSigned(D::AnimBoxRefY, m_uiAnimation);
        }
    } else {
        source = PxRect(0, 0, m_pImage->getWidth(), m_pImage->getHeight());
    }
    float px = x, py = y;
    const bool mirror = (m_uiRenderFlags & RenderMirror) != 0;
    const bool flip = (m_uiRenderFlags & RenderFlip) != 0;
    // The reference point plays no part here. On an axis that is not mirrored or flipped, the trim
    // is added, so the position stands for the corner of the untrimmed frame.
    if (m_uiFlags & OptionIgnoreRef) {
        if (!mirror) px += trimX;
        if (!flip) py += trimY;
    } else {
        // Mirroring measures the reference point from the other edge: a source 20 wide with dx 12
        // draws from x - 8.
        px -= mirror ? source.width - dx : dx;
        py -= flip ? source.height - dy : dy;
    }
    const bool offset = (m_uiFlags & OptionOffset) != 0;
    if (offset) {
        g->pushOffset();
        g->loadOffset(static_cast<float>(dx), static_cast<float>(dy));
    }
    if (batch)
        g->drawImageIntoRenderBatch(m_pImage, &source, px, py, m_uiRenderFlags, batch);
    else
        g->drawImage(m_pImage, &source, px, py, m_uiRenderFlags);
    // Must pair with the push above, or the offset would stay in force for later draws.
    if (offset) g->popOffset();
}

void PxSprite::paint(PxGraphics* g) {
    if (isHiddenNow()) return;
    // Places the reference point at the sprite's own position, whereas the form taking x and y
    // places the animation box there. The two differ whenever the box reference is not 0.
    paintFrame(g, static_cast<short>(m_fX), static_cast<short>(m_fY), m_uiPaintFrame, false, nullptr);
}

void PxSprite::paint(PxGraphics* g, short x, short y) {
    if (isHiddenNow()) return;
    paintFrame(g, x, y, m_uiPaintFrame, true, nullptr);
}

void PxSprite::paintIntoRenderBatch(PxGraphics* g, short x, short y, PxRenderBatch* batch) {
    if (isHiddenNow()) return;
    paintFrame(g, x, y, m_uiPaintFrame, true, batch);
}

void PxSprite::paint(PxGraphics* g, short x, short y, uint8_t frame) {
    if (!m_pData) return;
    paintFrame(g, x, y, frame, false, nullptr);
}

void PxSprite::paint(PxGraphics* g, short x, short y, const PxRect& clip) {
    // Tested here because the clip is pushed before paint() makes its own null test. The pop runs
    // even when a hidden sprite draws nothing, which keeps the clip stack balanced.
    if (!g) return;
    g->pushClipRect(&clip);
    paint(g, x, y);
    g->popClipRect();
}

void PxSprite::paintCentered(PxGraphics* g, short x, short y) {
    paint(g, static_cast<short>(x - (getWidth() >> 1)), static_cast<short>(y - (getHeight() >> 1)));
}

void PxSprite::paintOp(PxGraphics* g, short x, short y, uint32_t op) {
    // The saved flags are put back directly, so op lasts for one draw and m_uiRenderOp is
    // unchanged.
    const uint32_t saved = m_uiRenderFlags;
    m_uiRenderFlags |= op;
    paint(g, x, y);
    m_uiRenderFlags = saved;
}

namespace {
// A weight as the frame byte the frame form takes: truncated, kept within a byte (a value outside would be
// undefined as a conversion).
uint8_t weightAsFrame(float t) {
    // NaN fails both comparisons and becomes 0; 2.9 becomes 2.
    return t >= 255.0f ? 255 : t > 0.0f ? static_cast<uint8_t>(t) : 0;
}
}  // namespace

void PxSprite::paintCrossfade(PxGraphics* g, short x, short y, uint8_t a, uint8_t b, float t) {
    if (t != 0.0f) {
        // Selected before painting because this refreshes the render flags the draw uses. The last
        // animation selected stays current afterwards, with start time 0.
        setAnimation(a, 0);
        paint(g, x, y, weightAsFrame(t));
    }
    if (t != 1.0f) {
        setAnimation(b, 0);
        paint(g, x, y, weightAsFrame(1.0f - t));
    }
}

void PxSprite::paint(PaintCallback callback, short x, short y, const PxRect& clip, void* data) {
    if (!callback || isHiddenNow()) return;
    PxRect source, placed;
    int dx = 0, dy = 0;
    if (m_pData) {
        getImageSourceRect(source);
        short rx = 0, ry = 0;
        getReferencePoints(&rx, &ry);
        dx = rx;
        dy = ry;
        getPaintRect(&placed, x, y);
        if (m_uiAnimation != kNoAnimation) {
            const int bx = m_pData->animSigned(D::AnimBoxRefX, m_uiAnimation);
            const int by = m_pData->animSigned(D::AnimBoxRefY, m_uiAnimation);
            placed.x -= bx;
            placed.y -= by;
            dx -= bx;
            dy -= by;
        }
    } else {
        if (!m_pImage) return;
        source = PxRect(0, 0, m_pImage->getWidth(), m_pImage->getHeight());
        placed = PxRect(source.x + x, source.y + y, source.width, source.height);
    }
    // A cut on the left also moves the source start. For an image placed at 90, 20 wide, with the
    // clip at 100, both widths become 10, source.x grows by 10 and dx drops by 10.
    if (placed.x < clip.x) {
        const int d = clip.x - placed.x;
        placed.width -= d;
        source.width -= d;
        dx -= d;
        source.x += d;
        placed.x = clip.x;
    }
    // Uses the width already reduced by the left cut. Only trailing columns go, so source.x and dx
    // stay.
    if (placed.x + placed.width > clip.x + clip.width) {
        const int d = placed.x + placed.width - (clip.x + clip.width);
        placed.width -= d;
        source.width -= d;
    }
    if (placed.y < clip.y) {
        const int d = clip.y - placed.y;
        placed.height -= d;
        source.height -= d;
        dy -= d;
        source.y += d;
        placed.y = clip.y;
    }
    if (placed.y + placed.height > clip.y + clip.height) {
        const int d = placed.y + placed.height - (clip.y + clip.height);
        placed.height -= d;
        source.height -= d;
    }
    // The source rectangle is a local, so the callback may use its pointer only during the call.
    callback(m_pImage, &source, placed.x, placed.y, dx, dy, m_uiRenderFlags, data);
}

}  // namespace pellix
