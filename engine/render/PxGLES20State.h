#pragma once
// The fixed-function state on OpenGL ES 2.0. The renderer keeps two: the wanted state, which its operations
// write and which never calls GL, and the committed state, which mirrors what GL and the active program were
// given. A flush lets the committed state take over the marked values of the wanted one (its setters compare
// again, so a value set and set back costs nothing), clears the wanted marks and sends what really changed:
// GL switches as GL calls, everything GL ES 2.0 lacks (matrices, lights, material, fog, alpha test, texture
// switches) as uniforms of the program chosen for the state.

#include "engine/render/PxRendererState.h"
#include "engine/render/PxShaderComponent.h"
#include "engine/render/PxShaderProgram.h"

namespace Qel {
namespace Graphics {
class IOpenGLES20;
}
}  // namespace Qel

namespace pellix {

class PxGLES20Renderer;
class PxShaderUniform;

class PxGLES20State : public PxRendererState {
public:
    static constexpr int kMaxLights = 4;
    static constexpr int kMaxTextureUnits = 4;
    static constexpr int kMaxModifiers = 8;
    static constexpr int kMaxEnabledComponents = 32;

    // White colours, identity matrices, zero values: init then sets the defaults, which leaves them marked.
    PxGLES20State();
    virtual ~PxGLES20State();

    static const unsigned int s_aGLCompareFuncs[8];
    static const unsigned int s_aGLBlendFuncs[11];
    static const unsigned int s_aGLPolygonWindings[2];
    static const unsigned int s_aGLTextureUsageTypes[2];

    void init(PxRenderer* renderer) override;
    void clearDirty(PxRendererDefs::ApplyType type) override;
    void setLightDiffuseColor(unsigned long light, const PxColor& color) override;
    void setLightSpecularColor(unsigned long light, const PxColor& color) override;
    // Captured with the current view x model.
    void setLightPosition(unsigned long light, const PxVector4& position) override;
    void setLightPositionWithModelView(unsigned long light, const PxVector4& position, const PxMatrix44& modelView);
    void setLightEnable(unsigned long light, unsigned char on) override;
    void setVertexAttributeEnable(unsigned long attrib, unsigned char on) override;
    void setVertexAttributeBinding(unsigned long attrib, void* pointer, long size,
                                   PxRendererDefs::VertexAttribDataType type, long stride,
                                   unsigned char normalized) override;
    void setLightingEnable(unsigned char on) override;
    void setMaterialBaseColor(const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) override;
    void setMaterialSpecularColor(const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) override;
    void setMaterialShininess(float shininess) override;
    void setVertexBuffer(unsigned long id) override;
    void setModelMatrix(const PxMatrix44& m) override;
    void setCullingMode(PxRendererDefs::CullingMode mode) override;
    void setDepthBias(float bias) override;
    void setDepthFunc(PxRendererDefs::CompareFunc func) override;
    void setAlphaFunc(PxRendererDefs::CompareFunc func, float reference) override;
    void setBlendFunc(PxRendererDefs::BlendFunc src, PxRendererDefs::BlendFunc dst) override;
    PxRendererDefs::BlendFunc getSrcBlendFunc() override { return m_srcBlend; }
    PxRendererDefs::BlendFunc getDstBlendFunc() override { return m_dstBlend; }
    void setBlendEnable(unsigned char on) override;
    void setDepthTestEnable(unsigned char on) override;
    void setAlphaTestEnable(unsigned char on) override;
    void setDepthWriteEnable(unsigned char on) override;
    void setMaterialEmissionColor(const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) override;
    void setIndexBuffer(unsigned long id) override;
    void setProjectionMatrix(const PxMatrix44& m) override;
    void setViewMatrix(const PxMatrix44& m) override;
    void setClearColor(const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) override;
    void getClearColor(PxColor& out) override { out = m_clearColor; }
    void setFrontFace(PxRendererDefs::FrontFace face) override;
    void setShadeModel(PxRendererDefs::ShadeModel model) override;
    const PxRect& getScissorRect() const override { return m_scissor; }
    void setScissorRect(const PxRect& rect) override;
    void setScissorEnable(unsigned char on) override;
    void setColorMask(PxColor::ColorMask mask) override;
    void setStencilTestEnable(unsigned char on) override;
    // Only the low 8 bits are kept.
    void setStencilMask(unsigned long mask) override;
    void setAmbientLightColor(const PxColor& color) override;
    void setFogEnable(unsigned char on) override;
    void setFogMode(PxRendererDefs::FogMode mode) override;
    void setFogColor(const PxColor& color) override;
    void setFogDensity(float density) override;
    void setFogStart(float start) override;
    void setFogEnd(float end) override;
    void setActiveTextureUnit(unsigned long unit) override;
    void setTextureUnitEnable(unsigned long unit, unsigned char on) override;
    void setTextureEnvMode(unsigned long unit, PxRendererDefs::TextureEnvMode mode) override;
    void setTextureBinding(unsigned long unit, PxTexture* texture) override;
    void setTextureMatrix(unsigned long unit, const PxMatrix44& m) override;
    unsigned char isLightingEnabled() override { return m_bLighting; }
    unsigned char isBlendEnabled() override { return m_bBlend; }
    unsigned char isScissorEnabled() override { return m_bScissor; }
    unsigned char isFogEnabled() override { return m_bFog; }
    unsigned char isAlphaTestEnabled() override { return m_bAlphaTest; }
    PxRendererDefs::CompareFunc getAlphaFunc() override { return m_alphaFunc; }
    float getAlphaRef() override { return m_fAlphaRef; }
    unsigned char isDepthTestEnabled() override { return m_bDepthTest; }
    PxRendererDefs::CompareFunc getDepthFunc() override { return m_depthFunc; }
    const PxMatrix44& getModelMatrix() const override { return m_model; }
    const PxMatrix44& getViewMatrix() const override { return m_view; }
    const PxMatrix44& getProjectionMatrix() const override { return m_projection; }
    unsigned long getVertexBuffer() const override { return m_uiVertexBuffer; }
    unsigned long getIndexBuffer() const override { return m_uiIndexBuffer; }
    unsigned long getActiveTextureUnit() const override { return m_uiActiveUnit; }
    const PxMatrix44& getTextureMatrix(unsigned long unit) const override { return m_textureMatrices[unit]; }
    void commit(PxRendererDefs::ApplyType type) override;
    void commitDirty(PxRendererDefs::ApplyType type) override;
    void applyDifferencesFromState(const PxRendererState& other, PxRendererDefs::ApplyType type) override;
    void applyDirtyDifferencesFromState(PxRendererState& wanted, PxRendererDefs::ApplyType type) override;

    void setCustomBaseProgram(PxShaderProgram* program);
    // A ninth component is refused with a log line.
    void addModifierProgram(PxShaderComponent* component);
    void removeModifierProgram(PxShaderComponent* component);
    void setModifierPrograms(long count, PxShaderComponent** list);
    void setDirtyStatesForProgramChange();
    PxShaderProgram* getProgramForState();
    void addFFPComponentsToEnabledList();

    // Read-only views for the renderer and for inspection.
    unsigned char isStencilTestEnabled() const { return m_bStencilTest; }
    uint8_t getStencilMask() const { return m_uiStencilMask; }
    unsigned char isDepthWriteEnabled() const { return m_bDepthWrite; }
    PxColor::ColorMask getColorMask() const { return m_colorMask; }
    PxRendererDefs::CullingMode getCullingMode() const { return m_cullingMode; }
    PxRendererDefs::FrontFace getFrontFace() const { return m_frontFace; }
    float getDepthBias() const { return m_fDepthBias; }
    PxRendererDefs::FogMode getFogMode() const { return m_fogMode; }
    const MaterialInfo& getMaterial() const { return m_material; }
    const LightInfo& getLight(unsigned long light) const { return m_lights[light]; }
    const TextureUnitInfo& getTextureUnit(unsigned long unit) const { return m_units[unit]; }
    const VertexAttribInfo& getVertexAttrib(unsigned long attrib) const { return m_attribs[attrib]; }
    PxShaderProgram* getCustomBaseProgram() const { return m_customBase; }
    long getModifierCount() const { return m_iModifierCount; }
    PxShaderComponent* getModifier(long slot) const { return m_modifiers[slot]; }
    const PxMatrix44& getProjectionUniformMatrix() const { return m_biasedProjection; }
    static long getNumEnabledComponents() { return s_numEnabledComponents; }
    static PxShaderComponent* getEnabledComponent(long i) { return s_apEnabledComponents[i]; }

private:
    void mark(DirtyState item, DirtyState group) {
        setDirtyState(item);
        setDirtyState(group);
        setDirtyState(DirtyAny);
    }
    void markLight(unsigned long light, DirtyLightState item) {
        setLightDirtyState(light, item);
        setLightDirtyState(light, LightDirtyAny);
        setDirtyState(DirtyLights);
        setDirtyState(DirtyAny);
    }
    void markUnit(unsigned long unit, DirtyTextureUnitState item) {
        setTextureUnitDirtyState(unit, item);
        setTextureUnitDirtyState(unit, UnitDirtyAny);
        setDirtyState(DirtyTextureUnits);
        setDirtyState(DirtyAny);
    }
    void markAttrib(unsigned long attrib, DirtyVertexAttribState item) {
        setVertexAttribDirtyState(attrib, item);
        setVertexAttribDirtyState(attrib, AttribDirtyAny);
        setDirtyState(DirtyVertexAttribs);
        setDirtyState(DirtyAny);
    }
    void sortModifiers();
    void addEnabledComponent(PxShaderComponent* component);

    // The sends of single items.
    PxShaderUniform* uniform(int ffpUniform) const;
    void setSwitchUniforms(int boolUniform, int floatUniform, unsigned char on);
    void commitUnitSelection(unsigned long unit);
    void commitUnitEnable(unsigned long unit);
    void commitUnitTexture(unsigned long unit);
    void commitUnitMatrix(unsigned long unit);
    void commitAttribEnable(unsigned long attrib, bool force = false);
    void commitAttribBinding(unsigned long attrib);
    // A texture unit's enable, texture, matrix and sampling state: all of it, or what is marked.
    void commitUnit(unsigned long u, bool all);
    void commitLightEnable(unsigned long light);
    void commitLightDiffuse(unsigned long light);
    void commitLightSpecular(unsigned long light);
    void commitLightPosition(unsigned long light);
    void commitModel();
    void commitView();
    void commitProjection();
    void commitModelView();
    void commitMVP();
    void commitMaterialBase();
    void commitItem(int item);
    // Units other than the active one, with their texture-coordinate attributes, under their marks (or all).
    void commitOtherUnits(bool all);
    void commitActiveUnit(bool all);
    PxShaderProgram* chooseProgram();

    Qel::Graphics::IOpenGLES20* m_pGL = nullptr;
    PxGLES20Renderer* m_pRenderer = nullptr;
    PxColor m_clearColor;
    PxRendererDefs::FrontFace m_frontFace = PxRendererDefs::FrontFaceCW;
    PxRendererDefs::ShadeModel m_shadeModel = 0;
    PxRendererDefs::CullingMode m_cullingMode = PxRendererDefs::CullNone;
    float m_fDepthBias = 0;
    PxRendererDefs::CompareFunc m_depthFunc = PxRendererDefs::CompareNever;
    PxRendererDefs::CompareFunc m_alphaFunc = PxRendererDefs::CompareNever;
    float m_fAlphaRef = 0;
    PxRendererDefs::BlendFunc m_srcBlend = PxRendererDefs::BlendZero;
    PxRendererDefs::BlendFunc m_dstBlend = PxRendererDefs::BlendZero;
    PxRect m_scissor{0, 0, 0, 0};
    unsigned char m_bBlend = 0;
    unsigned char m_bScissor = 0;
    unsigned char m_bDepthTest = 0;
    unsigned char m_bStencilTest = 0;
    unsigned char m_bAlphaTest = 0;
    unsigned char m_bLighting = 0;
    unsigned char m_bFog = 0;
    PxColor::ColorMask m_colorMask = static_cast<PxColor::ColorMask>(0);
    unsigned char m_bDepthWrite = 0;
    uint8_t m_uiStencilMask = 0;
    uint32_t m_uiActiveUnit = 0;
    TextureUnitInfo m_units[kMaxTextureUnits];
    MaterialInfo m_material;
    PxColor m_ambient;
    LightInfo m_lights[kMaxLights];
    PxRendererDefs::FogMode m_fogMode = PxRendererDefs::FogLinear;
    PxColor m_fogColor;
    float m_fFogDensity = 0;
    float m_fFogStart = 0;
    float m_fFogEnd = 0;
    uint32_t m_uiIndexBuffer = 0;
    uint32_t m_uiVertexBuffer = 0;
    VertexAttribInfo m_attribs[PxRendererDefs::NumVertexAttribs];
    PxMatrix44 m_projection = PxMatrix44::IDENTITY;
    PxMatrix44 m_view = PxMatrix44::IDENTITY;
    PxMatrix44 m_model = PxMatrix44::IDENTITY;
    PxMatrix44 m_textureMatrices[kMaxTextureUnits] = {PxMatrix44::IDENTITY, PxMatrix44::IDENTITY, PxMatrix44::IDENTITY,
                                                      PxMatrix44::IDENTITY};
    PxMatrix44 m_biasedProjection = PxMatrix44::IDENTITY;
    PxMatrix44 m_modelViewProjection = PxMatrix44::IDENTITY;
    PxMatrix44 m_modelView = PxMatrix44::IDENTITY;
    PxMatrix44 m_invModelView = PxMatrix44::IDENTITY;
    PxMatrix44 m_invView = PxMatrix44::IDENTITY;
    PxSmartPointer<PxShaderProgram> m_customBase;
    PxSmartPointer<PxShaderComponent> m_modifiers[kMaxModifiers];
    int32_t m_iModifierCount = 0;
    // The attribute arrays GL was last told to switch on, and which of them GL was told about at all.
    uint32_t m_uiAttribSentOn = 0;
    uint32_t m_uiAttribSentKnown = 0;

    static PxShaderComponent* s_apEnabledComponents[kMaxEnabledComponents];
    static long s_numEnabledComponents;
};

}  // namespace pellix
