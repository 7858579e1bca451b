#pragma once
// The engine's one drawing interface: a fixed-function, immediate-mode API (matrix stacks, capabilities, four
// lights, a material, fog, alpha test, texture units, vertex arrays and buffers, draws). Everything that draws
// reaches it through getInstance. Setting state never reaches GL at once: draws, clears and buffer uploads send
// what changed (flushState sends it for code that issues GL calls of its own).

#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxRect.h"
#include "engine/core/PxVector.h"
#include "engine/render/PxRendererDefs.h"

namespace pellix {

// The matrix operations take angles in degrees: rotate multiplies the top by the rotation of degrees times this
// many radians.
inline constexpr float kRadiansPerDegree = 0.017453292f;

class PxLightingState;
class PxRendererState;
class PxTexture;
class PxShaderProgram;
class PxShaderComponent;

class PxRenderer {
public:
    PxRenderer();
    virtual ~PxRenderer();
    PxRenderer(const PxRenderer&) = delete;
    PxRenderer& operator=(const PxRenderer&) = delete;

    // The most recently constructed renderer; null before the first and after shutdown.
    static PxRenderer* getInstance() { return s_pInstance; }
    static void setInstance(PxRenderer* renderer) { s_pInstance = renderer; }
    // Destroys the singleton; harmless without one.
    static void shutdown();
    // The number of primitives n vertices make in the mode (integer division).
    static unsigned long getElementCountByVertexCount(PxRendererDefs::DrawMode mode, unsigned long n);

    bool isCapSupported(PxRendererDefs::RendererCap cap) const {
        return cap >= 0 && cap < PxRendererDefs::NumRendererCaps && (m_caps[cap] & 0xFF) != 0;
    }
    void incrementSubmittedElementCount(unsigned long n) { m_uiSubmittedElements += static_cast<uint32_t>(n); }
    void incrementSubmittedVertexCount(unsigned long n) { m_uiSubmittedVertices += static_cast<uint32_t>(n); }
    uint32_t getSubmittedElementCount() const { return m_uiSubmittedElements; }
    uint32_t getSubmittedVertexCount() const { return m_uiSubmittedVertices; }

    // Set-up that needs a current GL context.
    virtual void init() = 0;
    virtual int32_t getVersion() = 0;
    virtual void set2DDefaults() = 0;
    virtual void set3DDefaults() = 0;
    virtual float getMaxAnisotropy() = 0;
    // Flushes all pending state first.
    virtual void clear(PxRendererDefs::BufferClearType type) = 0;
    // Sends the whole wanted state to GL again (after the GL state may have been disturbed).
    virtual void commitState() = 0;
    virtual unsigned long getMaxLights() = 0;
    virtual unsigned long getMaxTextureUnits() = 0;
    virtual void applyLightingState(const PxLightingState* state) = 0;
    virtual PxRendererState* getVirtualState() = 0;
    virtual PxTexture* createTextureInstance() = 0;
    virtual void getViewport(PxRect* out) = 0;
    virtual void setViewport(const PxRect& rect) = 0;
    virtual void bufferData(PxRendererDefs::BufferTarget target, long size, const void* data,
                            PxRendererDefs::UsageHint usage) = 0;
    virtual void bufferSubData(PxRendererDefs::BufferTarget target, long offset, long size, const void* data) = 0;
    virtual void* mapBuffer(PxRendererDefs::BufferTarget target) = 0;
    virtual void unmapBuffer(PxRendererDefs::BufferTarget target) = 0;
    virtual void genBuffers(long n, unsigned long* ids) = 0;
    virtual void deleteBuffers(long n, unsigned long* ids) = 0;
    virtual void drawElements(PxRendererDefs::DrawMode mode, long count, PxRendererDefs::VertexAttribDataType type,
                              const void* indices) = 0;
    virtual void drawArrays(PxRendererDefs::DrawMode mode, long first, long count) = 0;
    virtual void setMatrixMode(PxRendererDefs::MatrixMode mode) = 0;
    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;
    virtual void loadIdentity() = 0;
    virtual void loadMatrix(const PxMatrix44& m) = 0;
    virtual void multMatrix(const PxMatrix44& m) = 0;
    // Angles in degrees.
    virtual void rotate(float degrees, float x, float y, float z) = 0;
    virtual void rotate(float degrees, const PxVector3& axis) = 0;
    virtual void translate(float x, float y, float z) = 0;
    virtual void translate(const PxVector3& v) = 0;
    virtual void scale(float x, float y, float z) = 0;
    virtual void scale(const PxVector3& v) = 0;
    virtual void setCap(PxRendererDefs::CapType cap, unsigned char on) = 0;
    virtual void enableCap(PxRendererDefs::CapType cap) = 0;
    virtual void disableCap(PxRendererDefs::CapType cap) = 0;
    virtual unsigned char isCapEnabled(PxRendererDefs::CapType cap) = 0;
    virtual void enableLight(unsigned long light) = 0;
    virtual void disableLight(unsigned long light) = 0;
    virtual void setLightParams(unsigned long light, PxRendererDefs::LightParam param, const float* values) = 0;
    virtual void setLightModelAmbient(const float* rgba) = 0;
    virtual void enableTexture(unsigned long unit) = 0;
    virtual void disableTexture(unsigned long unit) = 0;
    virtual void bindTexture(unsigned long unit, PxTexture* texture) = 0;
    virtual void unbindAllTextures() = 0;
    virtual void activateTexture(unsigned long unit) = 0;
    virtual void setTextureEnvMode(unsigned long unit, PxRendererDefs::TextureEnvMode mode) = 0;
    virtual void setDepthBias(float bias) = 0;
    virtual const PxRect& getScissor() const = 0;
    virtual void setScissor(const PxRect& rect) = 0;
    virtual void setFrontFace(PxRendererDefs::FrontFace face) = 0;
    virtual void setCullingMode(PxRendererDefs::CullingMode mode) = 0;
    virtual void depthMask(unsigned char on) = 0;
    virtual void colorMask(PxColor::ColorMask mask) = 0;
    virtual void setBlendFunc(PxRendererDefs::BlendFunc src, PxRendererDefs::BlendFunc dst) = 0;
    virtual PxRendererDefs::BlendFunc getSrcBlendFunc() = 0;
    virtual PxRendererDefs::BlendFunc getDstBlendFunc() = 0;
    virtual void setAlphaFunc(PxRendererDefs::CompareFunc func, float reference) = 0;
    virtual void setDepthFunc(PxRendererDefs::CompareFunc func) = 0;
    virtual PxRendererDefs::CompareFunc getDepthFunc() = 0;
    virtual PxRendererDefs::CompareFunc getAlphaFunc() = 0;
    virtual float getAlphaRef() = 0;
    virtual void setFog(PxRendererDefs::FogMode mode, float density, float start, float end) = 0;
    virtual void setFogColor(const float* rgba) = 0;
    virtual const PxMatrix44& getMatrix(PxRendererDefs::MatrixMode mode) = 0;
    virtual void setColor(const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) = 0;
    virtual void setClearColor(const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) = 0;
    virtual void getClearColor(PxColor& out) = 0;
    virtual void setMaterial(PxRendererDefs::MaterialParam param, const PxColor& color, PxColor::ColorOperation op,
                             PxColor::ColorMask mask) = 0;
    virtual void setMaterialShininess(float shininess) = 0;
    virtual void setShadeModel(PxRendererDefs::ShadeModel model) = 0;
    virtual void enableVertexAttribArray(PxRendererDefs::VertexAttrib attrib) = 0;
    virtual void disableVertexAttribArray(PxRendererDefs::VertexAttrib attrib) = 0;
    // The last argument has no effect.
    virtual void setVertexAttribPointer(PxRendererDefs::VertexAttrib attrib, long size,
                                        PxRendererDefs::VertexAttribDataType type, long stride, void* pointer,
                                        unsigned char normalized, unsigned char flag) = 0;
    virtual void bindBuffer(PxRendererDefs::BufferTarget target, unsigned long id) = 0;
    virtual void flushState(PxRendererDefs::ApplyType type) = 0;
    // A full flush, then a GL flush.
    virtual void flush() = 0;
    // A program in place of the fixed-function ones (null: fixed function).
    virtual void setCustomBaseProgram(PxShaderProgram* program) = 0;
    // Components added to every program chosen; at most eight.
    virtual void addModifierProgram(PxShaderComponent* component) = 0;
    virtual void removeModifierProgram(PxShaderComponent* component) = 0;
    virtual void purgeCustomPrograms() = 0;
    virtual void purgeProgram() = 0;
    virtual PxShaderProgram* getActiveProgram() const = 0;
    virtual PxShaderProgram* getLastActiveProgram() const = 0;
    // New objects of the renderer's kind; the caller takes the first reference.
    virtual PxShaderProgram* createShaderProgram() = 0;
    virtual PxShaderComponent* createShaderComponent(long uniformCapacity) = 0;
    virtual void restoreDefault3DBaseProgram() = 0;
    virtual void initCapabilities() = 0;

protected:
    // Only the low byte of a word is the answer.
    uint32_t m_caps[PxRendererDefs::NumRendererCaps];
    uint32_t m_uiSubmittedElements = 0;
    uint32_t m_uiSubmittedVertices = 0;

private:
    static PxRenderer* s_pInstance;
};

}  // namespace pellix
