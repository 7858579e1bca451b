#pragma once
// The engine's immediate-mode 2D drawing: rectangles, lines, circles, gradients and textured images, each drawn
// at once through the renderer from a few vertices kept inside this object, and textured quads appended to a
// render batch for callers that draw many small images. It keeps a small drawing state (colour and alpha, scale,
// pivot offset, rotation, depth, blend mode, clip rectangle) with stacks of 16 entries; a push onto a full stack
// and a pop of an empty one are refused with a log line.
//
// It sets no matrices for immediate drawing: it draws in the caller's model, view and projection, and relies on
// the renderer's 2D defaults (texture unit 0 on, the position and first texture-coordinate attributes on).
// Coordinates are screen pixels, origin top-left, y down; textures hold their images bottom row first.

#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/core/PxRect.h"
#include "engine/render/PxRenderBatch.h"
#include "engine/render/PxRendererDefs.h"

namespace pellix {

class PxTexture;
class PxShaderProgram;

class PxGraphics {
public:
    static constexpr int32_t kStackDepth = 16;

    struct Scale {
        float x = 1;
        float y = 1;
    };

    enum BlendMode : int32_t {
        BlendModeAuto = 0,
        BlendModeNone = 1,
        BlendModeAlpha = 2,
        BlendModePremultiplied = 3,
        BlendModeAdditive = 4,
        BlendModeMultiply = 5,
        BlendModeInverseMultiply = 6,
        // The renderer's blend state and colour stay as the caller left them.
        BlendModeUnmanaged = 7,
    };

    // Where the colour of a 2D draw comes from.
    enum PxGraphicsColorModulationMode : int32_t {
        ColorModulationNone = 0,      // the texture alone
        ColorModulationConstant = 1,  // the renderer's current colour
        ColorModulationVertex = 2,    // the per-vertex colours
    };

    // Image flags: 1 mirrors the source vertically, 2 horizontally.
    enum ImageFlags : unsigned long {
        FlipVertical = 1,
        FlipHorizontal = 2,
    };

    enum ShaderIndex : int32_t {
        Shader2DConstantColor = 0,
        Shader2DTexturing = 1,
        Shader2DConstantColorTexturing = 2,
        Shader2DVertexColorTexturing = 3,
        NumShaders = 4,
    };

    // The singleton, made on the first call (which also builds the 2D programs).
    static PxGraphics* getInstance();
    // Destroys the singleton; a later getInstance makes a fresh one. The 2D programs stay.
    static void shutdown();

    // The four 2D programs, built once while a renderer with shader programs exists.
    static void buildShaders();
    // Makes the program for the draw the renderer's base program; an invalid mode is refused with a log line.
    static void activate2DShader(bool textured, PxGraphicsColorModulationMode mode);
    // Drops the 2D programs while the renderer's GL interface is still there; the next use builds them again.
    static void releaseShaders();
    static bool areShadersBuilt() { return s_shadersBuilt; }
    static PxShaderProgram* getShaderProgram(int32_t index) {
        return index >= 0 && index < NumShaders ? s_spShaderPrograms[index] : nullptr;
    }

    // Colour, alpha and transform state.
    void setColor(const PxColor& c);  // the renderer's colour only
    void restoreColor();              // the renderer's colour back to white
    void pushColor();
    void popColor();
    void loadColor(const PxColor& c);   // red, green and blue; alpha is kept
    void getColor(PxColor& out) const;  // alpha always 1
    void pushAlpha();
    void popAlpha();
    void loadAlpha(float a);
    float getAlpha() const { return m_currentColor.a; }
    const PxColor& getCurrentColor() const { return m_currentColor; }
    void pushScale();
    void popScale();
    void loadScale(float s) { m_currentScale.x = m_currentScale.y = s; }
    void loadXScale(float s) { m_currentScale.x = s; }
    void loadYScale(float s) { m_currentScale.y = s; }
    const Scale& getScale() const { return m_currentScale; }
    void pushOffset();
    void popOffset();
    void loadOffset(float x, float y) {
        m_fOffsetX = x;
        m_fOffsetY = y;
    }
    float getOffsetX() const { return m_fOffsetX; }
    float getOffsetY() const { return m_fOffsetY; }
    void loadRotation(float degrees);
    float getRotation() const { return m_fRotation; }
    void setZ(float z) { m_fZ = z; }
    float getZ() const { return m_fZ; }
    void setBlendingMode(BlendMode mode) { m_blendMode = mode; }
    void forgetBlendingMode() { m_blendMode = BlendModeAuto; }
    BlendMode getBlendingMode() const { return m_blendMode; }
    void setColorMask(PxColor::ColorMask mask);
    PxColor::ColorMask getColorMask() const { return m_colorMask; }
    void setDepthMask(unsigned char on);
    unsigned char getDepthMask() const { return m_depthMask; }
    void enableAlphaTest(unsigned char on);
    unsigned char isAlphaTestEnabled();
    void setAlphaTestFunc(PxRendererDefs::CompareFunc func, float reference);
    PxRendererDefs::CompareFunc getAlphaTestFunc();
    float getAlphaTestRef();
    void enableDepthTest(unsigned char on);
    unsigned char isDepthTestEnabled();
    void setDepthTestFunc(PxRendererDefs::CompareFunc func);
    PxRendererDefs::CompareFunc getDepthTestFunc();

    // Clipping: the renderer's scissor rectangle only; whether the scissor test is on is the caller's state. A
    // nested clip replaces the outer one rather than narrowing it.
    void setClipRect(const PxRect* r);  // null: the whole screen
    void pushClipRect();
    void pushClipRect(const PxRect* r);
    void popClipRect();
    const PxRect& getClipRect() const { return m_clipRect; }

    // Primitives.
    void drawLine(float x1, float y1, float x2, float y2, PxColor c);
    void drawPixel(float x, float y, PxColor c);
    void drawRect(float x, float y, float w, float h, PxColor c);
    void drawRect(const PxRect* r, PxColor c);
    void drawRect(const PxRect* r, PxColor c, int thickness);
    void fillRect(float x, float y, float w, float h, PxColor c);
    void fillRect(const PxRect* r, PxColor c);
    // first along the edge at y + h, second along the edge at y.
    void fillGradient(float x, float y, float w, float h, PxColor first, PxColor second);
    void drawCircle(float cx, float cy, float radius, PxColor c);
    // Rings grown outward from r, blending from inner (next to r) to outer.
    void hilightRect(const PxRect* r, int rings, PxColor inner, PxColor outer);

    // Images; a source is measured in pixels from the image's top-left corner, null meaning the whole image.
    void drawImage(PxTexture* t, const PxRectF* source, float x, float y, unsigned long flags);
    void drawImage(PxTexture* t, const PxRect* source, float x, float y, unsigned long flags);
    void drawImage(PxTexture* t, float x, float y);
    void drawImage(PxTexture* t, float x, float y, const PxRect& source);
    void drawImage(PxTexture* t, float x, float y, const PxRectF& source);
    // At the destination's corner; its size is not used.
    void drawImage(PxTexture* t, const PxRect& source, const PxRect& destination);
    void drawImage(PxTexture* t, const PxRectF& source, const PxRectF& destination);
    void drawImageRenderOp(PxTexture* t, float x, float y, int flags);
    // Appends one textured quad to the batch; the batch's colour, texture and blending are the caller's.
    void drawImageIntoRenderBatch(PxTexture* t, const PxRectF* source, float x, float y, unsigned long flags,
                                  PxRenderBatch* batch);
    void drawImageIntoRenderBatch(PxTexture* t, const PxRect* source, float x, float y, unsigned long flags,
                                  PxRenderBatch* batch);
    PxRenderBatch* getRenderBatch() { return &m_renderBatch; }

    // The steps of the image draws.
    void setupBlendMode(PxTexture* t);
    void setCropRect(float x, float y, float w, float h, unsigned long flags);
    void setCropRect(float x, float y, float w, float h, unsigned long flags, float ox, float oy, float ow, float oh,
                     bool unused);
    const float* getCropRect() const { return m_afCropRect; }
    void applyQuadScale(float sx, float sy);
    void applyQuadRotation();
    void applyQuadTranslation(float tx, float ty);
    void setZValue();
    void applyUVFlipFlags(float* uv) const;
    // The textured quad: four corners of (x, y, z, u, v).
    const float* getTexturedQuad() const { return m_afTexturedQuad; }
    // The untextured quad: four corners of (x, y, z).
    const float* getPlainQuad() const { return m_afPlainQuad; }

private:
    PxGraphics();
    ~PxGraphics() = default;
    PxGraphics(const PxGraphics&) = delete;
    PxGraphics& operator=(const PxGraphics&) = delete;

    void setPlainQuad(float x, float y, float w, float h);
    // The state steps shared by lines and circles.
    void drawLinePrimitive(const float* vertices, long count, PxRendererDefs::DrawMode mode, const PxColor& c);

    float m_afPlainQuad[12] = {};
    unsigned char m_aucStripIndices[4] = {2, 0, 3, 1};
    float m_afTexturedQuad[20] = {};
    float m_afCropRect[4] = {};
    PxRect m_clipRect{0, 0, 0, 0};
    PxRect m_aClipStack[kStackDepth] = {};
    int32_t m_iClipDepth = 0;
    PxRenderBatch m_renderBatch;
    PxColor::ColorMask m_colorMask = static_cast<PxColor::ColorMask>(15);
    unsigned char m_depthMask = 0;
    float m_afAlphaStack[kStackDepth] = {};
    unsigned char m_ucAlphaDepth = 0;
    PxColor m_aColorStack[kStackDepth];
    unsigned char m_ucColorDepth = 0;
    PxColor m_currentColor;
    Scale m_aScaleStack[kStackDepth];
    unsigned char m_ucScaleDepth = 0;
    Scale m_currentScale;
    float m_fRotation = 0;
    float m_fRotationCos = 1;
    float m_fRotationSin = 0;
    float m_afOffsetXStack[kStackDepth] = {};
    float m_afOffsetYStack[kStackDepth] = {};
    int32_t m_iOffsetDepth = 0;
    float m_fOffsetX = 0;
    float m_fOffsetY = 0;
    BlendMode m_blendMode = BlendModeAuto;
    float m_fZ = 0;
    uint32_t m_uiUVFlipFlags = 0;

    static PxGraphics* s_pInstance;
    static bool s_shadersBuilt;
    // One reference each, given back by releaseShaders. Plain pointers on purpose: a static smart pointer would
    // release its program at program exit, through a GL interface that may be gone by then.
    static PxShaderProgram* s_spShaderPrograms[NumShaders];
};

}  // namespace pellix
