/*
 * Defines an abstract state record: the dirty marks live here behind inline accessors, while
 * storing the values and deciding what a change marks are left to a derived class. The nested
 * structs give the shape of the values for lights, material, texture units and vertex attributes.
 * A state is constructed, then given its mark arrays by init, and only then can light and unit
 * marks be used. Setters record wanted values, and the commit and apply calls take an ApplyType
 * that limits them to one part of the state. The difference calls work between two such records.
 */
#pragma once
// The record of the whole fixed-function state with two levels of dirty marks. A change of a value sets its own
// mark, its group mark and DirtyAny; a light, texture unit or vertex attribute change sets the item's mark, the
// item's any-mark, the group mark and DirtyAny. Readers test DirtyAny first, then the groups, then the details,
// so an idle state costs one test.

#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxRect.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/core/PxVector.h"
#include "engine/render/PxRendererDefs.h"
#include "engine/render/PxTexture.h"

namespace pellix {

class PxRenderer;
class PxShaderProgram;
class PxShaderComponent;

class PxRendererState {
public:
    // The values are bit positions, not masks, spread over the two words of m_auiDirty, so a new
    // one must stay below 64. Groups and details share this one numbering, and related details are
    // not always neighbours: emission is 30 while the other material marks are 17 to 19, so a
    // range test cannot stand in for a group mark.
    enum DirtyState : int32_t {
        DirtyAny = 0,
        DirtyTextureUnits = 1,
        DirtyLights = 2,
        DirtyVertexAttribs = 3,
        DirtyBuffers = 4,
        DirtyMatrices = 5,
        DirtyMaterial = 6,
        DirtyRenderState = 7,
        DirtyMiscState = 8,
        DirtyActiveTextureUnit = 9,
        DirtyModelMatrix = 10,
        DirtyProjectionMatrix = 11,
        DirtyViewMatrix = 12,
        // The model-view and MVP products have marks but no setters of their own; only the model,
        // view and projection matrices they depend on can be set.
        DirtyModelViewMatrix = 13,
        DirtyMVPMatrix = 14,
        DirtyVertexBuffer = 15,
        DirtyIndexBuffer = 16,
        DirtyMaterialBase = 17,
        DirtyMaterialSpecular = 18,
        DirtyMaterialShininess = 19,
        DirtyLightingEnable = 20,
        DirtyCullingMode = 21,
        DirtyDepthBias = 22,
        DirtyDepthFunc = 23,
        DirtyAlphaFunc = 24,
        DirtyBlendFunc = 25,
        DirtyBlendEnable = 26,
        DirtyDepthTestEnable = 27,
        DirtyAlphaTestEnable = 28,
        DirtyDepthWriteEnable = 29,
        DirtyMaterialEmission = 30,
        DirtyClearColor = 31,
        DirtyFrontFace = 32,
        DirtyShadeModel = 33,
        DirtyScissorRect = 34,
        DirtyScissorEnable = 35,
        DirtyColorMask = 36,
        DirtyStencilTestEnable = 37,
        DirtyStencilMask = 38,
        DirtyAmbientLight = 39,
        DirtyFogEnable = 40,
        DirtyFogMode = 41,
        DirtyFogColor = 42,
        DirtyFogDensity = 43,
        DirtyFogStart = 44,
        DirtyFogEnd = 45,
        DirtyCustomBaseProgram = 46,
        DirtyModifierPrograms = 47,
    };
    // Bit positions within one light's word. The matrix stored with a light has no mark of its
    // own, since it belongs to the position.
    enum DirtyLightState : int32_t {
        LightDirtyAny = 0,
        LightDirtyPosition = 1,
        LightDirtyDiffuse = 2,
        LightDirtySpecular = 3,
        LightDirtyEnable = 4,
    };
    enum DirtyTextureUnitState : int32_t {
        UnitDirtyAny = 0,
        // Separate from the name mark below: replacing one texture object by another with the same
        // GL name changes the object but leaves nothing new to bind.
        UnitDirtyTexture = 1,
        // The GL texture to bind changed: the new or the old texture is none, or their GL names differ.
        UnitDirtyTextureName = 2,
        UnitDirtyEnvMode = 3,
        UnitDirtyEnable = 4,
        // Texture matrices are marked per unit here, apart from the model, view and projection
        // marks of DirtyState.
        UnitDirtyMatrix = 5,
    };
    enum DirtyVertexAttribState : int32_t {
        AttribDirtyAny = 0,
        AttribDirtyBinding = 1,
        AttribDirtyEnable = 2,
    };

    // Keeping the matrix beside the position fixes the light in place when later matrix changes
    // follow. A point light set at (0, 0, 0, 1) under a matrix that translates by -5 along z is
    // sent as (0, 0, -5, 1), and stays there until its position is set again.
    struct LightInfo {
        // View x model in force when the position was set; the position is sent transformed by it.
        PxMatrix44 modelView = PxMatrix44::IDENTITY;
        // w = 0: directional (the shader takes the direction from x, y, z); w = 1: a point light.
        PxVector4 position{0, 0, 0, 0};
        PxColor diffuse;
        PxColor specular;
        unsigned char enabled = 0;
    };
    struct MaterialInfo {
        // The current colour; also the colour attribute's value when no colour array is enabled.
        PxColor base;
        PxColor specular;
        PxColor emission;
        float shininess = 0;
    };
    struct TextureUnitInfo {
        PxSmartPointer<PxTexture> texture;
        PxRendererDefs::TextureEnvMode envMode = 0;
        unsigned char enabled = 0;
    };
    // The arguments of a GL attribute pointer call. In GL, size counts components rather than
    // bytes, a stride of 0 means tightly packed, and normalized maps integers to a unit range, so
    // an unsigned byte of 255 arrives as 1.0.
    struct VertexAttribInfo {
        void* pointer = nullptr;
        int32_t size = 0;
        PxRendererDefs::VertexAttribDataType type = PxRendererDefs::DataFloat;
        int32_t stride = 0;
        unsigned char normalized = 0;
        unsigned char enabled = 0;
        // GL reads an attribute pointer as an offset into the vertex buffer bound when it is set, so the same
        // pointer under another buffer is another binding.
        uint32_t buffer = 0;
    };

    PxRendererState() = default;
    ~PxRendererState();
    // The object owns two raw arrays that its destructor deletes; a member-wise copy would delete
    // them twice.
    PxRendererState(const PxRendererState&) = delete;
    PxRendererState& operator=(const PxRendererState&) = delete;

    // Indices are the caller's to keep in range: lights below the light count, units below the unit count,
    // attributes below 8.
    void setDirtyState(DirtyState s) { m_auiDirty[s >> 5] |= 1u << (s & 31); }
    // The upper bits of the value choose the word and the low five the bit: DirtyFogColor is 42,
    // so it is bit 10 of word 1.
    bool isStateDirty(DirtyState s) const { return (m_auiDirty[s >> 5] >> (s & 31)) & 1u; }
    // Clears the one bit only; the group mark and DirtyAny stay set, because other details may
    // still need them.
    void clearDirtyState(DirtyState s) { m_auiDirty[s >> 5] &= ~(1u << (s & 31)); }
    // Leaves the per-light, per-unit and per-attribute words alone; those have their own clearing
    // calls below.
    void clearAllDirtyStates() { m_auiDirty[0] = m_auiDirty[1] = 0; }
    // The index is 0 or 1. DirtyAny is bit 0 of word 0, so word 1 alone does not show it.
    uint32_t getDirtyWord(int i) const { return m_auiDirty[i]; }

    // Sets just the bit it is given. The light's any-mark, DirtyLights and DirtyAny need calls of
    // their own, or a reader that tests from the top down never gets to this bit. The array is
    // null until init has run.
    void setLightDirtyState(unsigned long light, DirtyLightState s) { m_puiLightDirty[light] |= 1u << s; }
    bool isLightStateDirty(unsigned long light, DirtyLightState s) const { return (m_puiLightDirty[light] >> s) & 1u; }
    void clearAllLightDirtyStates(unsigned long light) { m_puiLightDirty[light] = 0; }

    void setTextureUnitDirtyState(unsigned long unit, DirtyTextureUnitState s) { m_puiUnitDirty[unit] |= 1u << s; }
    bool isTextureUnitStateDirty(unsigned long unit, DirtyTextureUnitState s) const {
        return (m_puiUnitDirty[unit] >> s) & 1u;
    }
    void clearAllTextureUnitDirtyStates(unsigned long unit) { m_puiUnitDirty[unit] = 0; }

    // Attribute words sit in a fixed array inside the object, so unlike the light and unit words
    // they exist before init.
    void setVertexAttribDirtyState(unsigned long attrib, DirtyVertexAttribState s) {
        m_auiAttribDirty[attrib] |= 1u << s;
    }
    bool isVertexAttribStateDirty(unsigned long attrib, DirtyVertexAttribState s) const {
        return (m_auiAttribDirty[attrib] >> s) & 1u;
    }
    void clearAllVertexAttribDirtyStates(unsigned long attrib) { m_auiAttribDirty[attrib] = 0; }

    // Both counts are 0 until init.
    uint32_t getTextureUnitCount() const { return m_uiTextureUnitCount; }
    uint32_t getLightCount() const { return m_uiLightCount; }

    // Takes the counts from the renderer, makes the mark arrays and clears every mark.
    virtual void init(PxRenderer* renderer);
    // init calls this with ApplyAll as its last step, when the mark arrays already exist.
    virtual void clearDirty(PxRendererDefs::ApplyType type) = 0;
    virtual void setLightDiffuseColor(unsigned long light, const PxColor& color) = 0;
    virtual void setLightSpecularColor(unsigned long light, const PxColor& color) = 0;
    // No matrix is passed, so the model and view matrices must be set before the position that is
    // meant to use them.
    virtual void setLightPosition(unsigned long light, const PxVector4& position) = 0;
    virtual void setLightEnable(unsigned long light, unsigned char on) = 0;
    virtual void setVertexAttributeEnable(unsigned long attrib, unsigned char on) = 0;
    // No buffer is passed either: the binding refers to the vertex buffer in force, so
    // setVertexBuffer comes first. After a change of buffer, the same pointer has to be set again
    // to refer to the new one.
    virtual void setVertexAttributeBinding(unsigned long attrib, void* pointer, long size,
                                           PxRendererDefs::VertexAttribDataType type, long stride,
                                           unsigned char normalized) = 0;
    virtual void setLightingEnable(unsigned char on) = 0;
    virtual void setMaterialBaseColor(const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) = 0;
    virtual void setMaterialSpecularColor(const PxColor& color, PxColor::ColorOperation op,
                                          PxColor::ColorMask mask) = 0;
    virtual void setMaterialShininess(float shininess) = 0;
    virtual void setVertexBuffer(unsigned long id) = 0;
    virtual void setModelMatrix(const PxMatrix44& m) = 0;
    // CullNone is one of the modes, so culling has no separate enable call or mark.
    virtual void setCullingMode(PxRendererDefs::CullingMode mode) = 0;
    virtual void setDepthBias(float bias) = 0;
    virtual void setDepthFunc(PxRendererDefs::CompareFunc func) = 0;
    // Function and reference share one mark. With CompareGreater and a reference of 0.5, a
    // fragment with alpha 0.5 is rejected and one with 0.6 passes.
    virtual void setAlphaFunc(PxRendererDefs::CompareFunc func, float reference) = 0;
    // Both factors share one mark, apart from the enable mark. With BlendSrcAlpha and
    // BlendOneMinusSrcAlpha, a source of 0.8 at alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5.
    virtual void setBlendFunc(PxRendererDefs::BlendFunc src, PxRendererDefs::BlendFunc dst) = 0;
    virtual PxRendererDefs::BlendFunc getSrcBlendFunc() = 0;
    virtual PxRendererDefs::BlendFunc getDstBlendFunc() = 0;
    virtual void setBlendEnable(unsigned char on) = 0;
    virtual void setDepthTestEnable(unsigned char on) = 0;
    virtual void setAlphaTestEnable(unsigned char on) = 0;
    // GL applies the depth mask to clears too: while depth writes are off, a depth clear leaves
    // the buffer as it was.
    virtual void setDepthWriteEnable(unsigned char on) = 0;
    virtual void setMaterialEmissionColor(const PxColor& color, PxColor::ColorOperation op,
                                          PxColor::ColorMask mask) = 0;
    virtual void setIndexBuffer(unsigned long id) = 0;
    virtual void setProjectionMatrix(const PxMatrix44& m) = 0;
    virtual void setViewMatrix(const PxMatrix44& m) = 0;
    virtual void setClearColor(const PxColor& color, PxColor::ColorOperation op, PxColor::ColorMask mask) = 0;
    virtual void getClearColor(PxColor& out) = 0;
    virtual void setFrontFace(PxRendererDefs::FrontFace face) = 0;
    virtual void setShadeModel(PxRendererDefs::ShadeModel model) = 0;
    virtual const PxRect& getScissorRect() const = 0;
    virtual void setScissorRect(const PxRect& rect) = 0;
    virtual void setScissorEnable(unsigned char on) = 0;
    virtual void setColorMask(PxColor::ColorMask mask) = 0;
    virtual void setStencilTestEnable(unsigned char on) = 0;
    virtual void setStencilMask(unsigned long mask) = 0;
    virtual void setAmbientLightColor(const PxColor& color) = 0;
    virtual void setFogEnable(unsigned char on) = 0;
    virtual void setFogMode(PxRendererDefs::FogMode mode) = 0;
    virtual void setFogColor(const PxColor& color) = 0;
    virtual void setFogDensity(float density) = 0;
    virtual void setFogStart(float start) = 0;
    virtual void setFogEnd(float end) = 0;
    virtual void setActiveTextureUnit(unsigned long unit) = 0;
    virtual void setTextureUnitEnable(unsigned long unit, unsigned char on) = 0;
    virtual void setTextureEnvMode(unsigned long unit, PxRendererDefs::TextureEnvMode mode) = 0;
    virtual void setTextureBinding(unsigned long unit, PxTexture* texture) = 0;
    virtual void setTextureMatrix(unsigned long unit, const PxMatrix44& m) = 0;
    virtual unsigned char isLightingEnabled() = 0;
    virtual unsigned char isBlendEnabled() = 0;
    virtual unsigned char isScissorEnabled() = 0;
    virtual unsigned char isFogEnabled() = 0;
    virtual unsigned char isAlphaTestEnabled() = 0;
    virtual PxRendererDefs::CompareFunc getAlphaFunc() = 0;
    virtual float getAlphaRef() = 0;
    virtual unsigned char isDepthTestEnabled() = 0;
    virtual PxRendererDefs::CompareFunc getDepthFunc() = 0;
    // The matrix getters return references, which may show later changes; a caller that wants to
    // restore a matrix copies it first.
    virtual const PxMatrix44& getModelMatrix() const = 0;
    virtual const PxMatrix44& getViewMatrix() const = 0;
    virtual const PxMatrix44& getProjectionMatrix() const = 0;
    virtual unsigned long getVertexBuffer() const = 0;
    virtual unsigned long getIndexBuffer() const = 0;
    virtual unsigned long getActiveTextureUnit() const = 0;
    virtual const PxMatrix44& getTextureMatrix(unsigned long unit) const = 0;
    virtual void commit(PxRendererDefs::ApplyType type) = 0;
    virtual void commitDirty(PxRendererDefs::ApplyType type) = 0;
    // The const reference keeps this call from clearing the other record's marks; the dirty
    // variant below takes the wanted state non-const and can clear them.
    virtual void applyDifferencesFromState(const PxRendererState& other, PxRendererDefs::ApplyType type) = 0;
    virtual void applyDirtyDifferencesFromState(PxRendererState& wanted, PxRendererDefs::ApplyType type) = 0;

protected:
    uint32_t m_uiTextureUnitCount = 0;
    uint32_t m_uiLightCount = 0;
    // Room for 64 marks, of which 0 to 47 are named.
    uint32_t m_auiDirty[2] = {0, 0};
    uint32_t m_auiAttribDirty[PxRendererDefs::NumVertexAttribs] = {};
    // Owned arrays with one word per light and per texture unit, and at least one word each even
    // for a count of 0.
    uint32_t* m_puiLightDirty = nullptr;
    uint32_t* m_puiUnitDirty = nullptr;
};

}  // namespace pellix
