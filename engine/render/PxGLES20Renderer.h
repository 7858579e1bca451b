/*
 * Declares a renderer whose short setters forward to the wanted state, so a call made here usually
 * has no effect on GL until a flush. Getters for such settings read the same wanted state and so
 * return what was last requested. The enums double as indices into the component, uniform name and
 * key tables and must stay in step with them. Methods that produce GL objects or draw are defined
 * out of line and use the GL interface fetched in the constructor.
 */
#pragma once
// The renderer on OpenGL ES 2.0. Matrix modes are seven stacks (model, view, projection, one texture matrix per
// unit) whose tops feed the wanted state; every draw flushes the wanted state into the committed one, which
// picks a shader program and sends only what changed, then draws. All GL goes through the application's GL
// interface except the extension string, the viewport (read and set) and glFlush.

#include "engine/core/PxSmartPointer.h"
#include "engine/render/PxGLES20ShaderProgram.h"
#include "engine/render/PxGLES20State.h"
#include "engine/render/PxGLRenderer.h"
#include "engine/render/PxShaderComponent.h"

namespace Qel {
namespace Graphics {
// A declaration is enough for the pointer member and spares the users of this header the GL
// interface.
class IOpenGLES20;
}
}  // namespace Qel

namespace pellix {

// Owns both state caches and the matrix stacks by value, and holds its components and programs
// through smart pointers. Code that changes GL directly leaves m_committed out of step with GL, so
// changes should go through these methods.
class PxGLES20Renderer : public PxGLRenderer {
public:
    // Three stacks for model, view and projection plus four for texture units. The base index 3 is
    // written out in setMatrixMode and setMatrixToState, which must change along with this number.
    static constexpr int kNumStacks = 7;
    // Includes the bottom entry, so 31 pushes fit.
    static constexpr int kStackDepth = 32;

    // Values index both g_ffpComponentCode and m_ffpComponents. The final count also ends the rows
    // of the program table, so a new component goes before it and needs its own entry in the code
    // table.
    enum FFPComponent : int32_t {
        FFPVertMVP = 0,
        FFPVertNoLights = 1,
        FFPVertLights2 = 2,
        FFPVertLightsAll = 3,
        FFPVertTexOneCoords = 4,
        FFPVertTexAllCoords = 5,
        FFPFragTexNone = 6,
        FFPFragTexOne = 7,
        FFPFragTexAll = 8,
        FFPFragAlphaTest = 9,
        FFPFragFog = 10,
        NumFFPComponents = 11,
    };
    // Indices into the table of the uniform names the state sets; per-light and per-unit names follow the first.
    enum FFPUniform : int32_t {
        FFPModel = 0,
        FFPView = 1,
        FFPInvView = 2,
        FFPProjection = 3,
        FFPModelView = 4,
        FFPInvModelView = 5,
        FFPModelViewProjection = 6,
        FFPEnableLighting = 7,
        FFPEnableLightingFloat = 8,
        FFPAmbientLightColor = 9,
        // Names ending in 0 open a run of four, one per light or texture unit, and the index is
        // added to them: the position of light 2 is 26 + 2 = 28, the texture of unit 3 is 46 + 3 =
        // 49. More than four would run into the next group.
        FFPEnableLight0 = 10,
        FFPEnableLightFloat0 = 14,
        FFPLightDiffuse0 = 18,
        FFPLightSpecular0 = 22,
        FFPLightPosition0 = 26,
        FFPMaterialBase = 30,
        FFPMaterialSpecular = 31,
        FFPMaterialEmission = 32,
        FFPMaterialShininess = 33,
        FFPEnableTex0 = 34,
        FFPEnableTexFloat0 = 38,
        FFPTextureMat0 = 42,
        FFPTexture0 = 46,
        FFPEnableAlphaTest = 50,
        FFPAlphaTestRef = 51,
        FFPFogEnable = 52,
        FFPFogEnableFloat = 53,
        FFPFogStart = 54,
        FFPFogEnd = 55,
        FFPFogColor = 56,
        FFPFogMode = 57,
        FFPFogDensity = 58,
        // Sizes the key table and bounds the loop that hashes the names, so s_aFFPUniformNames
        // must have exactly this many entries.
        NumFFPUniforms = 59,
    };
    // The number of rows in the table of createFFPPrograms; its compile order must name each row
    // once.
    static constexpr int kNumFFPPrograms = 8;

    // Needs a current GL context: it queries GL, starts the shader cache and compiles the fixed-function
    // programs. init must follow.
    PxGLES20Renderer();
    ~PxGLES20Renderer() override;

    static const unsigned int s_aDrawModeTypes[7];
    static const unsigned int s_aDataTypes[9];
    static const unsigned int s_aClearMasks[7];
    static const unsigned int s_aBufferTargets[2];
    static const unsigned int s_aUsageHints[2];
    static const unsigned int s_aCompareFuncs[8];
    static const unsigned int s_aBlendFuncs[11];
    static const unsigned int s_aFrontFaces[2];
    static const unsigned int s_aTextureParamValues[10];
    static const unsigned int s_aTextureUnits[4];
    // The 59 uniform names the state cache sets, indexed by FFPUniform.
    static const char* const s_aFFPUniformNames[59];

    void init() override { PxGLRenderer::init(); }
    const char* getGLExtensions() override;
    void initCapabilities() override;
    int32_t getVersion() override { return 1; }
    void set2DDefaults() override;
    void set3DDefaults() override;
    float getMaxAnisotropy() override { return m_fMaxAnisotropy; }
    void clear(PxRendererDefs::BufferClearType type) override;
    void commitState() override;
    // Light indices for setLightParams must be below this number.
    unsigned long getMaxLights() override { return m_uiLightCount; }
    // Between 0 and 4, however many units the device has.
    unsigned long getMaxTextureUnits() override { return m_uiTextureUnitCount; }
    void applyLightingState(const PxLightingState* state) override;
    // Gives direct access to the wanted state: changes made through the pointer wait for the next
    // flush like those of the setters. The renderer keeps ownership.
    PxRendererState* getVirtualState() override { return &m_wanted; }
    PxTexture* createTextureInstance() override;
    void getViewport(PxRect* out) override;
    void setViewport(const PxRect& rect) override;
    void bufferData(PxRendererDefs::BufferTarget target, long size, const void* data,
                    PxRendererDefs::UsageHint usage) override;
    void bufferSubData(PxRendererDefs::BufferTarget target, long offset, long size, const void* data) override;
    // Callers get null for every target and have to upload with bufferData or bufferSubData
    // instead.
    void* mapBuffer(PxRendererDefs::BufferTarget) override {
        return nullptr;
    }                                                           // Buffers cannot be mapped on GL ES 2.0.
    void unmapBuffer(PxRendererDefs::BufferTarget) override {}  // Nothing was mapped.
    void genBuffers(long n, unsigned long* ids) override;
    void deleteBuffers(long n, unsigned long* ids) override;
    void drawElements(PxRendererDefs::DrawMode mode, long count, PxRendererDefs::VertexAttribDataType type,
                      const void* indices) override;
    void drawArrays(PxRendererDefs::DrawMode mode, long first, long count) override;
    void setMatrixMode(PxRendererDefs::MatrixMode mode) override;
    // A push onto a full stack and a pop of an empty one are refused with a log line.
    void pushMatrix() override;
    void popMatrix() override;
    void loadIdentity() override;
    void loadMatrix(const PxMatrix44& m) override;
    void multMatrix(const PxMatrix44& m) override;
    void rotate(float degrees, float x, float y, float z) override { rotate(degrees, PxVector3(x, y, z)); }
    void rotate(float degrees, const PxVector3& axis) override;
    void translate(float x, float y, float z) override;
    void translate(const PxVector3& v) override { translate(v.x, v.y, v.z); }
    void scale(float x, float y, float z) override;
    void scale(const PxVector3& v) override { scale(v.x, v.y, v.z); }
    void setCap(PxRendererDefs::CapType cap, unsigned char on) override;
    void enableCap(PxRendererDefs::CapType cap) override { setCap(cap, 1); }
    void disableCap(PxRendererDefs::CapType cap) override { setCap(cap, 0); }
    unsigned char isCapEnabled(PxRendererDefs::CapType cap) override;
    void enableLight(unsigned long light) override { m_wanted.setLightEnable(light, 1); }
    void disableLight(unsigned long light) override { m_wanted.setLightEnable(light, 0); }
    void setLightParams(unsigned long light, PxRendererDefs::LightParam param, const float* values) override;
    void setLightModelAmbient(const float* rgba) override;
    void enableTexture(unsigned long unit) override { m_wanted.setTextureUnitEnable(unit, 1); }
    void disableTexture(unsigned long unit) override { m_wanted.setTextureUnitEnable(unit, 0); }
    void bindTexture(unsigned long unit, PxTexture* texture) override { m_wanted.setTextureBinding(unit, texture); }
    void unbindAllTextures() override;
    // Also decides which texture matrix getMatrix reads and which stack the next
    // setMatrixMode(MatrixTexture) selects.
    void activateTexture(unsigned long unit) override { m_wanted.setActiveTextureUnit(unit); }
    void setTextureEnvMode(unsigned long unit, PxRendererDefs::TextureEnvMode mode) override {
        m_wanted.setTextureEnvMode(unit, mode);
    }
    void setDepthBias(float bias) override { m_wanted.setDepthBias(bias); }
    const PxRect& getScissor() const override { return m_wanted.getScissorRect(); }
    void setScissor(const PxRect& rect) override { m_wanted.setScissorRect(rect); }
    void setFrontFace(PxRendererDefs::FrontFace face) override { m_wanted.setFrontFace(face); }
    void setCullingMode(PxRendererDefs::CullingMode mode) override { m_wanted.setCullingMode(mode); }
    void depthMask(unsigned char on) override { m_wanted.setDepthWriteEnable(on); }
    void colorMask(PxColor::ColorMask mask) override { m_wanted.setColorMask(mask); }
    void setBlendFunc(PxRendererDefs::BlendFunc src, PxRendererDefs::BlendFunc dst) override {
        m_wanted.setBlendFunc(src, dst);
    }
    PxRendererDefs::BlendFunc getSrcBlendFunc() override { return m_wanted.getSrcBlendFunc(); }
    PxRendererDefs::BlendFunc getDstBlendFunc() override { return m_wanted.getDstBlendFunc(); }
    // ES 2.0 has no alpha test of its own, so function and reference work through shader code such
    // as FFPFragAlphaTest.
    void setAlphaFunc(PxRendererDefs::CompareFunc func, float reference) override {
        m_wanted.setAlphaFunc(func, reference);
    }
    void setDepthFunc(PxRendererDefs::CompareFunc func) override { m_wanted.setDepthFunc(func); }
    PxRendererDefs::CompareFunc getDepthFunc() override { return m_wanted.getDepthFunc(); }
    PxRendererDefs::CompareFunc getAlphaFunc() override { return m_wanted.getAlphaFunc(); }
    float getAlphaRef() override { return m_wanted.getAlphaRef(); }
    void setFog(PxRendererDefs::FogMode mode, float density, float start, float end) override;
    void setFogColor(const float* rgba) override;
    const PxMatrix44& getMatrix(PxRendererDefs::MatrixMode mode) override;
    // The current colour is the base colour of the material; op and mask say how the new colour is
    // combined with the old one.
    void setColor(const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) override {
        m_wanted.setMaterialBaseColor(color, op, mask);
    }
    void setClearColor(const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) override {
        m_wanted.setClearColor(color, op, mask);
    }
    void getClearColor(PxColor& out) override { m_wanted.getClearColor(out); }
    void setMaterial(PxRendererDefs::MaterialParam param, const PxColor& color, PxColor::ColorOperation op,
                     PxColor::ColorMask mask) override;
    // Clamped to 0 .. 128.
    void setMaterialShininess(float shininess) override;
    void setShadeModel(PxRendererDefs::ShadeModel model) override { m_wanted.setShadeModel(model); }
    void enableVertexAttribArray(PxRendererDefs::VertexAttrib attrib) override {
        m_wanted.setVertexAttributeEnable(attrib, 1);
    }
    void disableVertexAttribArray(PxRendererDefs::VertexAttrib attrib) override {
        m_wanted.setVertexAttributeEnable(attrib, 0);
    }
    // Records the layout without reading any data. When the pointer refers to client memory, that
    // memory must stay valid until the draws that use it have been issued. The last flag is
    // ignored.
    void setVertexAttribPointer(PxRendererDefs::VertexAttrib attrib, long size,
                                PxRendererDefs::VertexAttribDataType type, long stride, void* pointer,
                                unsigned char normalized, unsigned char) override {
        m_wanted.setVertexAttributeBinding(attrib, pointer, size, type, stride, normalized);
    }
    void bindBuffer(PxRendererDefs::BufferTarget target, unsigned long id) override;
    void flushState(PxRendererDefs::ApplyType type) override;
    void flush() override;
    void setCustomBaseProgram(PxShaderProgram* program) override { m_wanted.setCustomBaseProgram(program); }
    void addModifierProgram(PxShaderComponent* component) override { m_wanted.addModifierProgram(component); }
    void removeModifierProgram(PxShaderComponent* component) override { m_wanted.removeModifierProgram(component); }
    void purgeCustomPrograms() override;
    void purgeProgram() override;
    PxShaderProgram* getActiveProgram() const override { return m_activeProgram; }
    PxShaderProgram* getLastActiveProgram() const override { return m_lastActiveProgram; }
    PxShaderProgram* createShaderProgram() override;
    PxShaderComponent* createShaderComponent(long uniformCapacity) override;
    // Has the same effect as the final step of set3DDefaults, without touching other state.
    void restoreDefault3DBaseProgram() override { setCustomBaseProgram(m_default3DProgram); }

    // These three act on GL at once and are not tracked by the state caches, so there is no getter
    // for the bound framebuffer.
    virtual void genFrameBuffers(long n, unsigned long* ids);
    virtual void bindFrameBuffer(unsigned long id);
    virtual void attachTextureToFrameBuffer(unsigned long texture);
    // Clears without sending pending state first.
    virtual void clearFrameBuffer(PxRendererDefs::BufferClearType type);
    // Stacks 0 to 2 are model, view and projection, and 3 + u is texture unit u. updateTop calls
    // it after a change to the top of the current stack, so an override sees those changes too.
    virtual void setMatrixToState(int32_t stack, const PxMatrix44& m);

    // Keeps a reference but does not select the program; set3DDefaults or
    // restoreDefault3DBaseProgram does that.
    void setDefault3DProgram(PxGLES20ShaderProgram* program) { m_default3DProgram = program; }
    // Makes the program current when it is not the active one (or always when forced); true on a change.
    bool activateProgram(PxGLES20ShaderProgram* program, unsigned char force);
    PxGLES20ShaderComponent* getFFPComponent(FFPComponent c) const { return m_ffpComponents[c]; }
    // The index must be 0 to 7 and is the row in the table of createFFPPrograms. The result is
    // null if the renderer was built without a GL interface.
    PxGLES20ShaderProgram* getFFPProgram(int i) const { return m_ffpPrograms[i]; }
    // Finds the uniform by the hashed key of its name. Null when no program is active, so callers
    // have to check.
    PxShaderUniform* getProgramUniform(FFPUniform u) const {
        return m_activeProgram ? m_activeProgram->getUniform(m_auiUniformKeys[u]) : nullptr;
    }
    PxShaderUniform* getProgramUniform(PxShaderProgram* program, FFPUniform u) const {
        return program ? program->getUniform(m_auiUniformKeys[u]) : nullptr;
    }
    // Without an active program this is -1, the number GL itself uses for an attribute that a
    // program does not have.
    long getVertAttribLocation(PxRendererDefs::VertexAttrib attrib) const {
        return m_activeProgram ? m_activeProgram->getVertAttribLocation(attrib) : -1;
    }
    uint32_t getUniformKey(FFPUniform u) const { return m_auiUniformKeys[u]; }
    PxGLES20State& getCommittedState() { return m_committed; }
    PxGLES20State& getWantedState() { return m_wanted; }
    int32_t getCurrentStack() const { return m_iCurrentStack; }
    // Counts the pushes above the bottom: 0 means one entry, 2 means three. The stack index must
    // be 0 to 6.
    int32_t getStackDepth(int32_t stack) const { return m_aiStackDepths[stack]; }

protected:
    void createFFPComponents();
    void createFFPPrograms();
    // Refers to the live entry. After writing through it, call updateTop, or the wanted state and
    // the shaders keep the old matrix.
    PxMatrix44& top() { return m_stacks[m_iCurrentStack][m_aiStackDepths[m_iCurrentStack]]; }
    void updateTop() { setMatrixToState(m_iCurrentStack, top()); }

    // Obtained from the application and not released by this class. Stays null when the
    // application offers no such interface.
    Qel::Graphics::IOpenGLES20* m_pGL = nullptr;
    // 0 when the device does not report the anisotropy limit.
    float m_fMaxAnisotropy = 0;
    uint32_t m_uiLightCount = 4;
    uint32_t m_uiTextureUnitCount = 0;
    // What callers have asked for; it can run ahead of m_committed between flushes.
    PxGLES20State m_wanted;
    // What has been sent to GL. Flushes compare against it, so it must not be changed without
    // sending the change.
    PxGLES20State m_committed;
    int32_t m_iCurrentStack = 0;
    // Entries above the current depth are leftovers from earlier pushes and are overwritten by the
    // next push.
    PxMatrix44 m_stacks[kNumStacks][kStackDepth];
    int32_t m_aiStackDepths[kNumStacks] = {};
    // Filled once in the constructor and indexed by FFPUniform.
    uint32_t m_auiUniformKeys[NumFFPUniforms] = {};
    PxSmartPointer<PxGLES20ShaderComponent> m_ffpComponents[NumFFPComponents];
    PxSmartPointer<PxGLES20ShaderProgram> m_ffpPrograms[kNumFFPPrograms];
    // A counted reference, so the active program stays alive even if the shader cache lets go of
    // it.
    PxSmartPointer<PxGLES20ShaderProgram> m_activeProgram;
    PxSmartPointer<PxGLES20ShaderProgram> m_lastActiveProgram;
    // Set from outside through setDefault3DProgram and released in the destructor.
    PxSmartPointer<PxGLES20ShaderProgram> m_default3DProgram;
};

}  // namespace pellix
