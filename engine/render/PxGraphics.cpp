/*
 * Draws 2D lines, rectangles, gradients and textured quads through the renderer singleton, from
 * small vertex arrays. An immediate image draw turns its source into a crop rectangle, then into
 * texture coordinates and corners, which are scaled, rotated and moved in place before blending
 * and shader are chosen and the strip is drawn. The batch path shares the crop step but writes
 * finished vertices into the batch's buffers. The push, pop and load methods change the state
 * these draws read. Untextured draws switch texture unit 0 and its coordinates off and must switch
 * them on again, since image draws rely on finding them on.
 */
#include "engine/render/PxGraphics.h"

#include <cmath>
#include <utility>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxVector.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxTexture.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

using namespace PxRendererDefs;

PxGraphics* PxGraphics::s_pInstance = nullptr;

namespace {

constexpr PxColor::ColorMask kAllChannels = static_cast<PxColor::ColorMask>(15);

// The stacks refuse what does not fit instead of writing past their end; the caller's pushes and pops are then
// unbalanced, which the line names.
bool canPush(int depth, const char* what) {
    // Depth is the index of the next free entry, so pushes succeed at depths 0 to 15 and the
    // seventeenth in a row is refused.
    if (depth < PxGraphics::kStackDepth) return true;
    Qel::Log::Error("PxGraphics: the %s stack is full (%d entries); push ignored", what, PxGraphics::kStackDepth);
    return false;
}

bool canPop(int depth, const char* what) {
    if (depth > 0) return true;
    Qel::Log::Error("PxGraphics: pop of the empty %s stack ignored", what);
    return false;
}

}  // namespace

PxGraphics* PxGraphics::getInstance() {
    if (!s_pInstance) s_pInstance = new PxGraphics();
    return s_pInstance;
}

void PxGraphics::shutdown() {
    delete s_pInstance;
    s_pInstance = nullptr;
}

// The clip rectangle starts as the whole screen at the size the device reports at this moment, so
// the first getInstance should come after that size is known.
PxGraphics::PxGraphics() {
    m_iClipDepth = 0;
    forgetBlendingMode();
    setClipRect(nullptr);
    loadRotation(0);
    setZ(0);
    m_renderBatch.init(PxRenderBatch::ElementTriangles, 1000);
    buildShaders();
}

// Colour, alpha and transform state.

void PxGraphics::setColor(const PxColor& c) {
    if (PxRenderer* r = PxRenderer::getInstance()) r->setColor(c, PxColor::ColorReplace, kAllChannels);
}

void PxGraphics::restoreColor() {
    setColor(PxColor::COLOR_WHITE);
}

void PxGraphics::pushColor() {
    if (!canPush(m_ucColorDepth, "colour")) return;
    m_aColorStack[m_ucColorDepth++] = m_currentColor;
}

// Puts back red, green and blue and leaves alpha alone, although the saved entry holds one,
// because alpha has its own stack. After pushColor, loadAlpha(0.5) and popColor the alpha is still
// 0.5.
void PxGraphics::popColor() {
    if (!canPop(m_ucColorDepth, "colour")) return;
    const PxColor& saved = m_aColorStack[--m_ucColorDepth];
    m_currentColor.r = saved.r;
    m_currentColor.g = saved.g;
    m_currentColor.b = saved.b;
}

void PxGraphics::loadColor(const PxColor& c) {
    m_currentColor.r = c.r;
    m_currentColor.g = c.g;
    m_currentColor.b = c.b;
}

void PxGraphics::getColor(PxColor& out) const {
    out.set(m_currentColor.r, m_currentColor.g, m_currentColor.b, 1.0f);
}

void PxGraphics::pushAlpha() {
    if (!canPush(m_ucAlphaDepth, "alpha")) return;
    m_afAlphaStack[m_ucAlphaDepth++] = m_currentColor.a;
}

void PxGraphics::popAlpha() {
    if (!canPop(m_ucAlphaDepth, "alpha")) return;
    m_currentColor.a = m_afAlphaStack[--m_ucAlphaDepth];
}

void PxGraphics::loadAlpha(float a) {
    m_currentColor.a = a;
}

void PxGraphics::pushScale() {
    if (!canPush(m_ucScaleDepth, "scale")) return;
    m_aScaleStack[m_ucScaleDepth++] = m_currentScale;
}

void PxGraphics::popScale() {
    if (!canPop(m_ucScaleDepth, "scale")) return;
    m_currentScale = m_aScaleStack[--m_ucScaleDepth];
}

void PxGraphics::pushOffset() {
    if (!canPush(m_iOffsetDepth, "offset")) return;
    m_afOffsetXStack[m_iOffsetDepth] = m_fOffsetX;
    m_afOffsetYStack[m_iOffsetDepth] = m_fOffsetY;
    // x and y share one depth, so it moves once, after both halves are stored; popOffset steps it
    // back before reading either.
    ++m_iOffsetDepth;
}

void PxGraphics::popOffset() {
    if (!canPop(m_iOffsetDepth, "offset")) return;
    --m_iOffsetDepth;
    m_fOffsetX = m_afOffsetXStack[m_iOffsetDepth];
    m_fOffsetY = m_afOffsetYStack[m_iOffsetDepth];
}

// The divisor is 180 / pi, so 90 degrees becomes about 1.5708 radians. Sine and cosine are kept
// for applyQuadRotation; the batch path reads the angle itself, so all three fields must change
// together.
void PxGraphics::loadRotation(float degrees) {
    m_fRotation = degrees;
    const float radians = degrees / 57.2957763671875f;
    m_fRotationCos = std::cos(radians);
    m_fRotationSin = std::sin(radians);
}

// The mask is remembered even when there is no renderer to receive it, and getColorMask answers
// from that copy rather than from the renderer.
void PxGraphics::setColorMask(PxColor::ColorMask mask) {
    m_colorMask = mask;
    if (PxRenderer* r = PxRenderer::getInstance()) r->colorMask(mask);
}

void PxGraphics::setDepthMask(unsigned char on) {
    m_depthMask = on;
    if (PxRenderer* r = PxRenderer::getInstance()) r->depthMask(on);
}

void PxGraphics::enableAlphaTest(unsigned char on) {
    if (PxRenderer* r = PxRenderer::getInstance()) on ? r->enableCap(CapAlphaTest) : r->disableCap(CapAlphaTest);
}

unsigned char PxGraphics::isAlphaTestEnabled() {
    PxRenderer* r = PxRenderer::getInstance();
    return r ? r->isCapEnabled(CapAlphaTest) : 0;
}

void PxGraphics::setAlphaTestFunc(CompareFunc func, float reference) {
    if (PxRenderer* r = PxRenderer::getInstance()) r->setAlphaFunc(func, reference);
}

// Without a renderer the answer is the comparison that lets everything pass.
CompareFunc PxGraphics::getAlphaTestFunc() {
    PxRenderer* r = PxRenderer::getInstance();
    return r ? r->getAlphaFunc() : CompareAlways;
}

float PxGraphics::getAlphaTestRef() {
    PxRenderer* r = PxRenderer::getInstance();
    return r ? r->getAlphaRef() : 0.0f;
}

void PxGraphics::enableDepthTest(unsigned char on) {
    if (PxRenderer* r = PxRenderer::getInstance()) on ? r->enableCap(CapDepthTest) : r->disableCap(CapDepthTest);
}

unsigned char PxGraphics::isDepthTestEnabled() {
    PxRenderer* r = PxRenderer::getInstance();
    return r ? r->isCapEnabled(CapDepthTest) : 0;
}

void PxGraphics::setDepthTestFunc(CompareFunc func) {
    if (PxRenderer* r = PxRenderer::getInstance()) r->setDepthFunc(func);
}

CompareFunc PxGraphics::getDepthTestFunc() {
    PxRenderer* r = PxRenderer::getInstance();
    return r ? r->getDepthFunc() : CompareLess;
}

// Clipping.

void PxGraphics::setClipRect(const PxRect* r) {
    PxG2DUtil::setScissorRectWithOrientation(r, ScreenOriginMirrorY);
    // A null rectangle is stored as explicit screen bounds, so m_clipRect can be pushed and later
    // sent to the scissor like any other clip.
    if (r)
        m_clipRect = *r;
    else
        m_clipRect.set(0, 0, PxDeviceInfo::getScreenWidth(), PxDeviceInfo::getScreenHeight());
}

void PxGraphics::pushClipRect() {
    if (!canPush(m_iClipDepth, "clip")) return;
    m_aClipStack[m_iClipDepth++] = m_clipRect;
    // The clip itself is unchanged by this push; sending it again puts the scissor back in step
    // with m_clipRect if something else has moved it.
    PxG2DUtil::setScissorRectWithOrientation(&m_clipRect, ScreenOriginMirrorY);
}

void PxGraphics::pushClipRect(const PxRect* r) {
    // A refused push must not change the clip either, or the caller's matching pop would restore the wrong one.
    if (!canPush(m_iClipDepth, "clip")) return;
    // This repeats the depth check, but the depth has not changed since the one above, so the
    // inner push cannot be refused. It must come before setClipRect, which overwrites the
    // rectangle being saved.
    pushClipRect();
    setClipRect(r);
}

void PxGraphics::popClipRect() {
    if (!canPop(m_iClipDepth, "clip")) return;
    m_clipRect = m_aClipStack[--m_iClipDepth];
    PxG2DUtil::setScissorRectWithOrientation(&m_clipRect, ScreenOriginMirrorY);
}

// Blending.

void PxGraphics::setupBlendMode(PxTexture* t) {
    PxRenderer* r = PxRenderer::getInstance();
    if (!r) return;
    auto on = [r](BlendFunc source, BlendFunc destination) {
        r->enableCap(CapBlend);
        r->setBlendFunc(source, destination);
    };
    switch (m_blendMode) {
        case BlendModeAuto:
            // Auto blends when the current alpha is below 1 or the texture is RGBA. An opaque
            // colour with a texture of another format, or with none, turns blending off.
            if (m_currentColor.a < 1.0f || (t && t->getFormat() == PxTexture::FormatRGBA)) {
                // Premultiplied texels already carry colour times alpha. Using source alpha as the
                // factor would apply it twice and darken soft edges, so the source factor is one.
                if (t && t->hasPremultipliedAlpha())
                    on(BlendOne, BlendOneMinusSrcAlpha);
                else
                    on(BlendSrcAlpha, BlendOneMinusSrcAlpha);
            } else {
                r->disableCap(CapBlend);
            }
            break;
        case BlendModeNone:
            r->disableCap(CapBlend);
            break;
        case BlendModeAlpha:
            on(BlendSrcAlpha, BlendOneMinusSrcAlpha);
            break;
        case BlendModePremultiplied:
            on(BlendOne, BlendOneMinusSrcAlpha);
            break;
        case BlendModeAdditive:
            // Result is source x alpha + destination: the destination is not dimmed, so
            // overlapping draws brighten.
            on(BlendSrcAlpha, BlendOne);
            break;
        case BlendModeMultiply:
            // The source's own term is zero and the destination is scaled by the source colour:
            // 0.8 on screen under a source of 0.25 becomes 0.2.
            on(BlendZero, BlendSrcColor);
            break;
        case BlendModeInverseMultiply:
            // The destination is scaled by one minus the source colour, so the same 0.8 under 0.25
            // becomes 0.6 and a black source changes nothing.
            on(BlendZero, BlendOneMinusSrcColor);
            break;
        // BlendModeUnmanaged ends here, leaving the blend capability and function as the caller
        // set them.
        default:
            break;
    }
}

// Primitives.

void PxGraphics::setPlainQuad(float x, float y, float w, float h) {
    // Corner order is (left, y + h), (right, y + h), (left, y), (right, y). The strip indices 2,
    // 0, 3, 1 rely on it to form two triangles sharing the diagonal from corner 0 to corner 3; the
    // textured quad uses the same order.
    const float corners[12] = {x, y + h, m_fZ, x + w, y + h, m_fZ, x, y, m_fZ, x + w, y, m_fZ};
    for (int i = 0; i < 12; ++i) m_afPlainQuad[i] = corners[i];
}

void PxGraphics::fillRect(float x, float y, float w, float h, PxColor c) {
    // Written as a negated comparison so that a NaN alpha is turned away together with zero and
    // negative ones.
    if (!(c.a > 0)) return;
    PxRenderer* r = PxRenderer::getInstance();
    if (!r) return;
    setPlainQuad(x, y, w, h);
    // The blend decision sees the fill colour's alpha; the drawing state is saved here rather than on the
    // stacks, so a fill works with the stacks full.
    const PxColor saved = m_currentColor;
    // This has to precede setupBlendMode, whose Auto case reads m_currentColor: a fill with alpha
    // 0.5 then blends even when the drawing state is opaque.
    m_currentColor = c;
    setupBlendMode(nullptr);
    r->disableTexture(0);
    r->setColor(c, PxColor::ColorReplace, kAllChannels);
    r->setVertexAttribPointer(AttribPosition, 3, DataFloat, 0, m_afPlainQuad, 0, 0);
    r->disableVertexAttribArray(AttribTexCoord0);
    activate2DShader(false, ColorModulationConstant);
    r->drawElements(DrawTriangleStrip, 4, DataUnsignedByte, m_aucStripIndices);
    // Texture unit 0 and its coordinate array are expected to be on between draws, so they are put
    // back before returning.
    r->enableTexture(0);
    r->enableVertexAttribArray(AttribTexCoord0);
    // Two colours are restored separately: the renderer's goes to white, while the drawing state
    // gets back the value saved above.
    restoreColor();
    m_currentColor = saved;
}

void PxGraphics::fillRect(const PxRect* rect, PxColor c) {
    if (!rect) return;
    fillRect(float(rect->x), float(rect->y), float(rect->width), float(rect->height), c);
}

// Requires count to be at most 100, the size of the local index array. The vertices are packed (x,
// y, z) triples that belong to the caller.
void PxGraphics::drawLinePrimitive(const float* vertices, long count, DrawMode mode, const PxColor& c) {
    PxRenderer* r = PxRenderer::getInstance();
    if (!r) return;
    // Lines and circles hold at most 100 points.
    unsigned char indices[100];
    for (long i = 0; i < count; ++i) indices[i] = static_cast<unsigned char>(i);
    setupBlendMode(nullptr);
    setColor(c);
    r->disableTexture(0);
    r->disableVertexAttribArray(AttribTexCoord0);
    // The array lives in the calling method's frame, so it has to be drawn before this method
    // returns.
    r->setVertexAttribPointer(AttribPosition, 3, DataFloat, 0, const_cast<float*>(vertices), 0, 0);
    activate2DShader(false, ColorModulationConstant);
    r->drawElements(mode, count, DataUnsignedByte, indices);
    r->enableTexture(0);
    r->enableVertexAttribArray(AttribTexCoord0);
    restoreColor();
}

void PxGraphics::drawLine(float x1, float y1, float x2, float y2, PxColor c) {
    const float vertices[6] = {x1, y1, 0, x2, y2, 0};
    drawLinePrimitive(vertices, 2, DrawLines, c);
}

void PxGraphics::drawPixel(float x, float y, PxColor c) {
    drawLine(x, y, x, y, c);
}

// Four separate lines, so four draw calls with their own state changes. The far edges lie at x + w
// and y + h: x 10 and width 30 put the right side at 40.
void PxGraphics::drawRect(float x, float y, float w, float h, PxColor c) {
    drawLine(x, y, x + w, y, c);
    drawLine(x, y, x, y + h, c);
    drawLine(x + w, y + h, x, y + h, c);
    drawLine(x + w, y + h, x + w, y, c);
}

void PxGraphics::drawRect(const PxRect* rect, PxColor c) {
    if (!rect) return;
    drawRect(float(rect->x), float(rect->y), float(rect->width), float(rect->height), c);
}

void PxGraphics::drawRect(const PxRect* rect, PxColor c, int thickness) {
    if (!rect) return;
    // Rings go inward one pixel at a time starting on the rectangle itself: thickness 3 draws
    // insets 0, 1 and 2. Zero or a negative thickness draws nothing.
    for (int i = 0; i < thickness; ++i) {
        PxRect inset;
        inset.inset(*rect, i, i);
        drawRect(&inset, c);
    }
}

void PxGraphics::drawCircle(float cx, float cy, float radius, PxColor c) {
    float vertices[300];
    for (int i = 0; i < 100; ++i) {
        // One hundred points are 3.6 degrees apart; i = 25 gives a quarter turn, the point (cx, cy
        // + radius). The line loop joins point 99 to point 0, so the start is not repeated. A
        // higher count would also need larger vertex and index arrays.
        const float angle = static_cast<float>((2.0 * i) * 3.14159265 / 100.0);
        vertices[i * 3] = std::cos(angle) * radius + cx;
        vertices[i * 3 + 1] = std::sin(angle) * radius + cy;
        vertices[i * 3 + 2] = 0;
    }
    drawLinePrimitive(vertices, 100, DrawLineLoop, c);
}

void PxGraphics::fillGradient(float x, float y, float w, float h, PxColor first, PxColor second) {
    PxRenderer* r = PxRenderer::getInstance();
    if (!r) return;
    setPlainQuad(x, y, w, h);
    float colors[16];
    for (int corner = 0; corner < 4; ++corner) {
        // Corners 0 and 1 lie on the edge at y + h and take the first colour, corners 2 and 3 on
        // the edge at y take the second; the rasteriser interpolates between them.
        const PxColor& c = corner < 2 ? first : second;
        colors[corner * 4] = c.r;
        colors[corner * 4 + 1] = c.g;
        colors[corner * 4 + 2] = c.b;
        colors[corner * 4 + 3] = c.a;
    }
    setupBlendMode(nullptr);
    r->disableTexture(0);
    r->setVertexAttribPointer(AttribPosition, 3, DataFloat, 0, m_afPlainQuad, 0, 0);
    r->disableVertexAttribArray(AttribTexCoord0);
    // The colour array is on for this draw alone. It is switched off at the end because the other
    // draws supply no per-vertex colours.
    r->enableVertexAttribArray(AttribColor);
    r->setVertexAttribPointer(AttribColor, 4, DataFloat, 0, colors, 0, 0);
    activate2DShader(false, ColorModulationVertex);
    r->drawElements(DrawTriangleStrip, 4, DataUnsignedByte, m_aucStripIndices);
    r->enableTexture(0);
    r->enableVertexAttribArray(AttribTexCoord0);
    r->disableVertexAttribArray(AttribColor);
}

void PxGraphics::hilightRect(const PxRect* rect, int rings, PxColor inner, PxColor outer) {
    if (!rect) return;
    for (int i = 1; i <= rings; ++i) {
        PxRect ring;
        // A negative inset grows the rectangle, by one pixel more for each ring. Ring 1 already
        // lies outside the given rectangle, whose own outline is left undrawn. With four rings the
        // blend positions are 0, 1, 2 and 3 out of 3.
        ring.inset(*rect, -i, -i);
        // One ring has no span to blend over: it takes the inner colour, as the ring next to r always does.
        const PxColor c = rings > 1 ? PxG2DUtil::blendColors(inner, outer, float(i - 1), float(rings - 1)) : inner;
        drawRect(&ring, c);
    }
}

// Images.

void PxGraphics::setCropRect(float x, float y, float w, float h, unsigned long flags) {
    m_afCropRect[0] = x;
    m_afCropRect[1] = y;
    m_afCropRect[2] = w;
    m_afCropRect[3] = h;
    // A mirrored axis starts at the far edge and runs backwards: x 10 and width 20 become a start
    // of 30 and an extent of -20, which covers the same texels in reverse.
    if (flags & FlipHorizontal) {
        m_afCropRect[0] = x + w;
        m_afCropRect[2] = -w;
    }
    if (flags & FlipVertical) {
        m_afCropRect[1] = y + h;
        m_afCropRect[3] = -h;
    }
}

void PxGraphics::setCropRect(float x, float y, float w, float h, unsigned long flags, float ox, float oy, float ow,
                             float oh, bool) {
    m_afCropRect[0] = x;
    m_afCropRect[1] = y;
    m_afCropRect[2] = w;
    m_afCropRect[3] = h;
    if (flags & FlipHorizontal) {
        // The o values describe the full source, while x and w may be trimmed. For a source 32
        // wide at 0, drawImage passes x 0 and w 31, so a flip starts at 32 and runs -31, ending at
        // 1. When both rectangles are equal, as in the batch path, the result matches the shorter
        // overload.
        m_afCropRect[0] = x == ox ? ox + ow : ox + w;
        m_afCropRect[2] = -w;
    }
    if (flags & FlipVertical) {
        m_afCropRect[1] = y == oy ? oy + oh : oy + h;
        m_afCropRect[3] = -h;
    }
}

// Scales about the local origin, where drawImage has placed the pivot, so this must run before the
// quad is moved. Corners are five floats apart, with x and y first.
void PxGraphics::applyQuadScale(float sx, float sy) {
    for (int corner = 0; corner < 4; ++corner) {
        if (sx != 1.0f) m_afTexturedQuad[corner * 5] *= sx;
        if (sy != 1.0f) m_afTexturedQuad[corner * 5 + 1] *= sy;
    }
}

void PxGraphics::applyQuadRotation() {
    if (m_fRotation == 0.0f) return;
    for (int corner = 0; corner < 4; ++corner) {
        float* p = m_afTexturedQuad + corner * 5;
        // Both coordinates are copied first because the new y still needs the old x. With y
        // pointing down, a positive angle turns clockwise on screen: at 90 degrees (1, 0) goes to
        // about (0, 1), which is below the pivot.
        const float x = p[0], y = p[1];
        p[0] = x * m_fRotationCos - y * m_fRotationSin;
        p[1] = x * m_fRotationSin + y * m_fRotationCos;
    }
}

void PxGraphics::applyQuadTranslation(float tx, float ty) {
    for (int corner = 0; corner < 4; ++corner) {
        if (tx != 0.0f) m_afTexturedQuad[corner * 5] += tx;
        if (ty != 0.0f) m_afTexturedQuad[corner * 5 + 1] += ty;
    }
}

void PxGraphics::setZValue() {
    for (int corner = 0; corner < 4; ++corner) m_afTexturedQuad[corner * 5 + 2] = m_fZ;
}

// The array holds four (u, v) pairs in corner order. Bit 2 exchanges left and right (corners 0
// with 1, 2 with 3) and bit 1 exchanges the two rows (0 with 2, 1 with 3); both together turn the
// image by half a turn.
void PxGraphics::applyUVFlipFlags(float* uv) const {
    if (m_uiUVFlipFlags & 2) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
        std::swap(uv[4], uv[6]);
        std::swap(uv[5], uv[7]);
    }
    if (m_uiUVFlipFlags & 1) {
        std::swap(uv[0], uv[4]);
        std::swap(uv[1], uv[5]);
        std::swap(uv[2], uv[6]);
        std::swap(uv[3], uv[7]);
    }
}

void PxGraphics::drawImage(PxTexture* t, const PxRectF* source, float x, float y, unsigned long flags) {
    PxRenderer* r = PxRenderer::getInstance();
    if (!t || !r) return;
    const float W = t->getWidth(), H = t->getHeight();
    // The source counts y from the top, but textures store the bottom row first, so the crop is
    // based on H - y - height: in a texture 256 high, y 10 and height 20 give 226.
    const PxRectF s = source ? *source : PxRectF(0, 0, W, H);
    // Sampling one texel in from the left and one up from the bottom edge of the source; sheets are padded by
    // the content that relies on this.
    setCropRect(s.x, H - s.y - s.height + 1, s.width - 1, s.height, flags, s.x, H - s.y - s.height, s.width, s.height,
                false);
    const float iW = t->getWidthInv(), iH = t->getHeightInv();
    // This rectangle holds two edges, not a position and a size: width and height carry the far u
    // and v, and they are read back that way below. Keep that meaning when passing it through
    // transformNormalizedRect.
    PxRectF uv(m_afCropRect[0] * iW, m_afCropRect[1] * iH, (m_afCropRect[0] + m_afCropRect[2]) * iW,
               (m_afCropRect[1] + m_afCropRect[3]) * iH);
    t->transformNormalizedRect(uv, uv);
    const float uA = uv.x, vA = uv.y, uB = uv.width, vB = uv.height;
    const float ox = m_fOffsetX, oy = m_fOffsetY;
    float uvs[8] = {uA, vA, uB, vA, uA, vB, uB, vB};
    applyUVFlipFlags(uvs);
    // Corners are laid out with the pivot at the origin: a 32 x 32 image with offset (16, 16)
    // spans -16 to 16 on both axes.
    const float corners[8] = {-ox, s.height - oy, s.width - ox, s.height - oy, -ox, -oy, s.width - ox, -oy};
    for (int corner = 0; corner < 4; ++corner) {
        float* p = m_afTexturedQuad + corner * 5;
        p[0] = corners[corner * 2];
        p[1] = corners[corner * 2 + 1];
        p[2] = 0;
        p[3] = uvs[corner * 2];
        p[4] = uvs[corner * 2 + 1];
    }
    // The order matters: scale, then rotation, both about the pivot, then the move that adds the
    // offset back. With x 100, offset 16, width 32 and scale 2, the left edge becomes -32 + 116 =
    // 84 and the right 148, so the pivot stays at 116.
    applyQuadScale(m_currentScale.x, m_currentScale.y);
    applyQuadRotation();
    applyQuadTranslation(x + ox, y + oy);
    setZValue();
    if (m_blendMode != BlendModeUnmanaged) {
        r->setColor(m_currentColor, PxColor::ColorReplace, kAllChannels);
        setupBlendMode(t);
    }
    const PxColor& c = m_currentColor;
    // Multiplying by opaque white changes nothing, so that case takes the program that outputs the
    // texture alone.
    const bool tinted = c.r != 1.0f || c.g != 1.0f || c.b != 1.0f || c.a != 1.0f;
    activate2DShader(true, tinted ? ColorModulationConstant : ColorModulationNone);
    // The stride of 20 bytes is one corner of five floats. Position starts at float 0 and the
    // texture coordinates at float 3, so changing the corner layout means changing both pointers
    // and the quad steps above.
    r->setVertexAttribPointer(AttribPosition, 3, DataFloat, 20, m_afTexturedQuad, 0, 0);
    r->bindTexture(0, t);
    r->setVertexAttribPointer(AttribTexCoord0, 2, DataFloat, 20, m_afTexturedQuad + 3, 0, 0);
    r->drawElements(DrawTriangleStrip, 4, DataUnsignedByte, m_aucStripIndices);
}

void PxGraphics::drawImage(PxTexture* t, const PxRect* source, float x, float y, unsigned long flags) {
    if (!source) return;
    const PxRectF s(float(source->x), float(source->y), float(source->width), float(source->height));
    drawImage(t, &s, x, y, flags);
}

void PxGraphics::drawImage(PxTexture* t, float x, float y) {
    // The cast chooses the floating-point overload; a bare nullptr would fit both pointer
    // overloads and not compile.
    drawImage(t, static_cast<const PxRectF*>(nullptr), x, y, 0);
}

void PxGraphics::drawImage(PxTexture* t, float x, float y, const PxRect& source) {
    drawImage(t, &source, x, y, 0);
}

void PxGraphics::drawImage(PxTexture* t, float x, float y, const PxRectF& source) {
    drawImage(t, &source, x, y, 0);
}

void PxGraphics::drawImage(PxTexture* t, const PxRect& source, const PxRect& destination) {
    drawImage(t, &source, float(destination.x), float(destination.y), 0);
}

void PxGraphics::drawImage(PxTexture* t, const PxRectF& source, const PxRectF& destination) {
    drawImage(t, &source, destination.x, destination.y, 0);
}

void PxGraphics::drawImageRenderOp(PxTexture* t, float x, float y, int flags) {
    drawImage(t, static_cast<const PxRectF*>(nullptr), x, y, static_cast<unsigned long>(flags));
}

void PxGraphics::drawImageIntoRenderBatch(PxTexture* t, const PxRectF* source, float x, float y, unsigned long flags,
                                          PxRenderBatch* batch) {
    PxRenderer* r = PxRenderer::getInstance();
    if (!t || !batch || !r) return;
    // Byte pointers, because the batch's stride is in bytes. The four vertices are written from
    // where these point, one stride apart.
    uint8_t* texCoords = static_cast<uint8_t*>(batch->getWritableVertexTextureBuffer());
    uint8_t* positions = static_cast<uint8_t*>(batch->getWritableVertexPositionBuffer());
    // Quads are written as floats, four vertices at a time: a batch of other types or without room for a
    // whole quad takes none.
    if (!texCoords || !positions || batch->getVertexPositionDataType() != DataFloat ||
        batch->getVertexTextureDataType() != DataFloat || batch->getVertexCount() + 4 > batch->getVertexCapacity())
        return;
    const float W = t->getWidth(), H = t->getHeight();
    const PxRectF s = source ? *source : PxRectF(0, 0, W, H);
    // The exact texel edges of the source.
    setCropRect(s.x, H - s.y - s.height, s.width, s.height, flags, s.x, H - s.y - s.height, s.width, s.height, false);
    const float iW = t->getWidthInv(), iH = t->getHeightInv();
    // As in drawImage, width and height hold the far edges rather than sizes. The crop rectangle
    // is the shared member, so a batch call replaces what getCropRect returns.
    PxRectF uv(m_afCropRect[0] * iW, m_afCropRect[1] * iH, (m_afCropRect[0] + m_afCropRect[2]) * iW,
               (m_afCropRect[1] + m_afCropRect[3]) * iH);
    t->transformNormalizedRect(uv, uv);
    const int32_t stride = batch->getStride();
    const float uvs[8] = {uv.x, uv.y, uv.width, uv.y, uv.x, uv.height, uv.width, uv.height};
    for (int corner = 0; corner < 4; ++corner) {
        float* to = reinterpret_cast<float*>(texCoords + corner * stride);
        to[0] = uvs[corner * 2];
        to[1] = uvs[corner * 2 + 1];
    }
    const float ox = m_fOffsetX, oy = m_fOffsetY;
    // The corners go through view x model x translation x rotation x scale. The model matrix is moved, turned
    // and scaled on a copy, by the operations and with the skips of the renderer's translate, rotate and scale
    // (top := top x transform), so the result is the one a push, the three and a pop would give; the renderer's
    // stack and its record of changed state are left alone, as the pop would leave them. Sprites and glyphs come
    // here thousands of times a frame.
    PxMatrix44 model = r->getMatrix(MatrixModel);
    // The corners below start at minus the offset, so adding it here brings the pivot to (x +
    // offset), as in the immediate path.
    const float tx = ox + x, ty = oy + y;
    if (tx != 0 || ty != 0) model.translate(tx, ty, 0);
    if (m_fRotation != 0) model.rotate(m_fRotation * kRadiansPerDegree, PxVector3(0, 0, 1));
    // Each operation multiplies on the right, so a corner meets them in reverse: scale first, then
    // rotation, then translation. Reordering these calls would make batched quads differ from
    // drawImage.
    if (m_currentScale.x != 1 || m_currentScale.y != 1) model.scale(m_currentScale.x, m_currentScale.y, 1);
    PxMatrix44 m;
    // View and model are applied here on the CPU, so the stored positions no longer follow later
    // changes to either matrix. Projection is not included.
    m.setMultiply(r->getMatrix(MatrixView), model);
    // The four corners (-ox, sh - oy), (sw - ox, sh - oy), (-ox, -oy), (sw - ox, -oy) at depth z, one per lane,
    // each multiplied by m as PxMatrix44::multiply does it (the same products summed in the same order).
    using detail::Px4f;
    const float left = -ox, right = s.width - ox, top = s.height - oy, bottom = -oy;
    const Px4f cx = {left, right, left, right}, cy = {top, top, bottom, bottom};
    const float z = m_fZ;
    // Elements 12 to 14 hold the translation of this column-major matrix. Only x, y and z are
    // formed, with no w row and no divide, which suits affine view and model matrices.
    const Px4f px = m.m[0] * cx + m.m[4] * cy + m.m[8] * z + m.m[12];
    const Px4f py = m.m[1] * cx + m.m[5] * cy + m.m[9] * z + m.m[13];
    const Px4f pz = m.m[2] * cx + m.m[6] * cy + m.m[10] * z + m.m[14];
    for (int corner = 0; corner < 4; ++corner) {
        float* to = reinterpret_cast<float*>(positions + corner * stride);
        to[0] = px[corner];
        to[1] = py[corner];
        to[2] = pz[corner];
    }
    // The matrix mode is left as the push and pop would leave it.
    r->setMatrixMode(MatrixModel);
    // The quad is added after its positions and coordinates are written; the capacity check above
    // has already ensured room for its four vertices.
    batch->setupQuad();
    batch->addAQuad();
}

void PxGraphics::drawImageIntoRenderBatch(PxTexture* t, const PxRect* source, float x, float y, unsigned long flags,
                                          PxRenderBatch* batch) {
    if (!source) {
        // Null is handed on as a null floating-point source, which selects the whole texture;
        // reading its fields below would not be possible.
        drawImageIntoRenderBatch(t, static_cast<const PxRectF*>(nullptr), x, y, flags, batch);
        return;
    }
    const PxRectF s(float(source->x), float(source->y), float(source->width), float(source->height));
    drawImageIntoRenderBatch(t, &s, x, y, flags, batch);
}

}  // namespace pellix
