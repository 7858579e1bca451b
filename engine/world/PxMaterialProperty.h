#pragma once
// Material properties: one piece of render state each (a colour, a texture on a unit, blending, alpha test,
// culling, depth bias, depth test and writes, the colour mask, fog, a custom shader program, or a pair of
// callbacks) that a material pass applies to the renderer before it draws. A property that takes its state back
// afterwards says so through registerEnd, and its end writes the renderer's fixed 3D default of that state,
// never a value read back before begin. Properties talk only to the renderer singleton; main thread only.

#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/render/PxRendererDefs.h"

namespace pellix {

class PxTexture;
class PxShaderProgram;
class PxShaderComponent;

class PxMaterialProperty {
public:
    // The values identify_ObjectOf answers.
    enum PropertyType : uint32_t {
        TYPE_NONE = 0,
        TYPE_COLOR = 1,
        TYPE_SHININESS = 2,
        TYPE_TEXTURE = 3,
        TYPE_TEXTURE_ENV_MODE = 4,
        TYPE_TEXTURE_MATRIX = 5,
        TYPE_DISABLE_TEXTURE = 6,
        TYPE_ALPHA_BLEND = 7,
        TYPE_ALPHA_TEST = 8,
        TYPE_POLYGON_CULLING = 9,
        TYPE_DEPTH_BIAS = 10,
        TYPE_DEPTH_TEST = 11,
        TYPE_DEPTH_WRITE = 12,
        TYPE_COLOR_MASK = 13,
        TYPE_FOG = 14,
        TYPE_CUSTOM_PROGRAM = 15,
        TYPE_CALLBACK = 16,
    };

    PxMaterialProperty() = default;
    virtual ~PxMaterialProperty() = default;
    PxMaterialProperty(const PxMaterialProperty&) = delete;
    PxMaterialProperty& operator=(const PxMaterialProperty&) = delete;

    // A new property equal to this one, owned by the caller; null for a kind that cannot be cloned.
    virtual PxMaterialProperty* clone() const { return nullptr; }
    virtual void begin() = 0;
    // Most kinds leave nothing to take back and nothing changes per frame.
    virtual void end() {}
    virtual void update(float) {}
    virtual bool registerEnd() const { return false; }
    virtual bool isDynamic() const { return false; }
    virtual uint32_t identify_ObjectOf() const { return TYPE_NONE; }
};

class PxColorProperty : public PxMaterialProperty {
public:
    PxColorProperty(const PxColor& color, PxColor::ColorOperation operation, PxColor::ColorMask mask)
        : m_color(color), m_operation(operation), m_mask(mask) {}
    // All four channels; used to fade and highlight live materials.
    void setColor(const PxColor& color) { m_color = color; }
    const PxColor& getColor() const { return m_color; }
    uint32_t identify_ObjectOf() const override { return TYPE_COLOR; }

protected:
    PxColor m_color;
    PxColor::ColorOperation m_operation;
    PxColor::ColorMask m_mask;
};

// The base (diffuse) material colour.
class PxBaseColorProperty : public PxColorProperty {
public:
    using PxColorProperty::PxColorProperty;
    PxMaterialProperty* clone() const override { return new PxBaseColorProperty(m_color, m_operation, m_mask); }
    void begin() override;
};

class PxSpecularColorProperty : public PxColorProperty {
public:
    using PxColorProperty::PxColorProperty;
    PxMaterialProperty* clone() const override { return new PxSpecularColorProperty(m_color, m_operation, m_mask); }
    void begin() override;
};

// Ends on black emission.
class PxEmissionColorProperty : public PxColorProperty {
public:
    using PxColorProperty::PxColorProperty;
    PxMaterialProperty* clone() const override { return new PxEmissionColorProperty(m_color, m_operation, m_mask); }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
};

class PxShininessProperty : public PxMaterialProperty {
public:
    explicit PxShininessProperty(float shininess) : m_fShininess(shininess) {}
    PxMaterialProperty* clone() const override { return new PxShininessProperty(m_fShininess); }
    void begin() override;
    uint32_t identify_ObjectOf() const override { return TYPE_SHININESS; }

private:
    float m_fShininess;
};

// A texture on a unit. Without a texture the renderer's white default texture is bound, so the unit samples
// white instead of whatever the last draw left there. end disables every unit but 0.
class PxTextureProperty : public PxMaterialProperty {
public:
    PxTextureProperty(uint32_t unit, PxTexture* texture);
    ~PxTextureProperty() override;
    PxMaterialProperty* clone() const override { return new PxTextureProperty(m_uiUnit, m_pTexture); }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_TEXTURE; }
    // Takes a reference on the new texture and gives back the one on the old.
    void setTexture(PxTexture* texture);
    PxTexture* getTexture() const { return m_pTexture; }
    uint32_t getUnit() const { return m_uiUnit; }

private:
    uint32_t m_uiUnit;
    PxSmartPointer<PxTexture> m_pTexture;
};

class PxTextureEnvModeProperty : public PxMaterialProperty {
public:
    PxTextureEnvModeProperty(uint32_t unit, PxRendererDefs::TextureEnvMode mode) : m_uiUnit(unit), m_mode(mode) {}
    PxMaterialProperty* clone() const override { return new PxTextureEnvModeProperty(m_uiUnit, m_mode); }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_TEXTURE_ENV_MODE; }

private:
    uint32_t m_uiUnit;
    PxRendererDefs::TextureEnvMode m_mode;
};

// Pushes the unit's texture matrix and loads (method 1) or multiplies in (any other) its own; end pops it.
class PxTextureMatrixProperty : public PxMaterialProperty {
public:
    PxTextureMatrixProperty(uint32_t unit, const PxMatrix44& matrix, PxRendererDefs::MatrixApplyMethod method)
        : m_uiUnit(unit), m_matrix(matrix), m_method(method) {}
    PxMaterialProperty* clone() const override { return new PxTextureMatrixProperty(m_uiUnit, m_matrix, m_method); }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_TEXTURE_MATRIX; }

private:
    uint32_t m_uiUnit;
    PxMatrix44 m_matrix;
    PxRendererDefs::MatrixApplyMethod m_method;
};

// Disables a unit; end enables unit 0 again and leaves other units as they are.
class PxDisableTextureProperty : public PxMaterialProperty {
public:
    explicit PxDisableTextureProperty(uint32_t unit) : m_uiUnit(unit) {}
    PxMaterialProperty* clone() const override { return new PxDisableTextureProperty(m_uiUnit); }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_DISABLE_TEXTURE; }

private:
    uint32_t m_uiUnit;
};

class PxAlphaBlendProperty : public PxMaterialProperty {
public:
    PxAlphaBlendProperty(PxRendererDefs::BlendFunc source, PxRendererDefs::BlendFunc destination)
        : m_src(source), m_dst(destination) {}
    PxMaterialProperty* clone() const override { return new PxAlphaBlendProperty(m_src, m_dst); }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_ALPHA_BLEND; }
    PxRendererDefs::BlendFunc getSrcFunc() const { return m_src; }
    // A pass holding a blend whose destination factor is not zero is transparent.
    PxRendererDefs::BlendFunc getDstFunc() const { return m_dst; }

private:
    PxRendererDefs::BlendFunc m_src;
    PxRendererDefs::BlendFunc m_dst;
};

class PxAlphaTestProperty : public PxMaterialProperty {
public:
    PxAlphaTestProperty(PxRendererDefs::CompareFunc function, float reference)
        : m_function(function), m_fReference(reference) {}
    PxMaterialProperty* clone() const override { return new PxAlphaTestProperty(m_function, m_fReference); }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_ALPHA_TEST; }

private:
    PxRendererDefs::CompareFunc m_function;
    float m_fReference;
};

class PxPolygonCullingProperty : public PxMaterialProperty {
public:
    explicit PxPolygonCullingProperty(PxRendererDefs::CullingMode mode) : m_mode(mode) {}
    PxMaterialProperty* clone() const override { return new PxPolygonCullingProperty(m_mode); }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_POLYGON_CULLING; }

private:
    PxRendererDefs::CullingMode m_mode;
};

class PxDepthBiasProperty : public PxMaterialProperty {
public:
    explicit PxDepthBiasProperty(float bias) : m_fBias(bias) {}
    PxMaterialProperty* clone() const override { return new PxDepthBiasProperty(m_fBias); }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_DEPTH_BIAS; }

private:
    float m_fBias;
};

// Switches the depth test; the compare function is set only when the test is on.
class PxDepthTestProperty : public PxMaterialProperty {
public:
    PxDepthTestProperty(bool enabled, PxRendererDefs::CompareFunc function)
        : m_bEnabled(enabled), m_function(function) {}
    PxMaterialProperty* clone() const override { return new PxDepthTestProperty(m_bEnabled, m_function); }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_DEPTH_TEST; }

private:
    bool m_bEnabled;
    PxRendererDefs::CompareFunc m_function;
};

class PxDepthWriteProperty : public PxMaterialProperty {
public:
    explicit PxDepthWriteProperty(bool enabled) : m_bEnabled(enabled) {}
    PxMaterialProperty* clone() const override { return new PxDepthWriteProperty(m_bEnabled); }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_DEPTH_WRITE; }

private:
    bool m_bEnabled;
};

class PxColorMaskProperty : public PxMaterialProperty {
public:
    explicit PxColorMaskProperty(PxColor::ColorMask mask) : m_mask(mask) {}
    PxMaterialProperty* clone() const override { return new PxColorMaskProperty(m_mask); }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_COLOR_MASK; }

private:
    PxColor::ColorMask m_mask;
};

class PxFogProperty : public PxMaterialProperty {
public:
    PxFogProperty(PxRendererDefs::FogMode mode, const PxColor& color, float density, float start, float end)
        : m_mode(mode), m_color(color), m_fDensity(density), m_fStart(start), m_fEnd(end) {}
    PxMaterialProperty* clone() const override {
        return new PxFogProperty(m_mode, m_color, m_fDensity, m_fStart, m_fEnd);
    }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_FOG; }

private:
    PxRendererDefs::FogMode m_mode;
    PxColor m_color;
    float m_fDensity;
    float m_fStart;
    float m_fEnd;
};

// A custom base program, or a component added to whatever program is chosen; end restores the default 3D
// program, or removes the component again.
class PxCustomProgramProperty : public PxMaterialProperty {
public:
    explicit PxCustomProgramProperty(PxShaderProgram* program);
    explicit PxCustomProgramProperty(PxShaderComponent* component);
    ~PxCustomProgramProperty() override;
    PxMaterialProperty* clone() const override;
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_CUSTOM_PROGRAM; }

private:
    PxSmartPointer<PxShaderProgram> m_pProgram;
    PxSmartPointer<PxShaderComponent> m_pComponent;
};

// Calls a function with its user pointer when the pass begins, and another when it ends; either may be unset.
class PxCallbackProperty : public PxMaterialProperty {
public:
    using Function = void (*)(void* user);
    PxCallbackProperty(Function begin, void* beginUser, Function end, void* endUser)
        : m_begin(begin), m_pBeginUser(beginUser), m_end(end), m_pEndUser(endUser) {}
    PxMaterialProperty* clone() const override {
        return new PxCallbackProperty(m_begin, m_pBeginUser, m_end, m_pEndUser);
    }
    void begin() override;
    void end() override;
    bool registerEnd() const override { return true; }
    uint32_t identify_ObjectOf() const override { return TYPE_CALLBACK; }

private:
    Function m_begin;
    void* m_pBeginUser;
    Function m_end;
    void* m_pEndUser;
};

}  // namespace pellix
