/*
 * Turns each property into calls on the renderer singleton, begin to apply it and end to take it
 * back. Resets to a default do not nest: with two depth biases in one pass the last begin wins,
 * and the first end already sets 0. The texture matrix does nest, since it pushes and pops. Base
 * colour, specular colour and shininess have no end, so they stay set until something else writes
 * them.
 */
#include "engine/world/PxMaterialProperty.h"

#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxShaderComponent.h"
#include "engine/render/PxShaderProgram.h"
#include "engine/render/PxTexture.h"

namespace pellix {

using namespace PxRendererDefs;

namespace {

// Properties are applied only while a renderer exists; without one (a model built before the renderer, a
// tool) they do nothing.
PxRenderer* renderer() {
    return PxRenderer::getInstance();
}

}  // namespace

void PxBaseColorProperty::begin() {
    if (PxRenderer* r = renderer()) r->setColor(m_color, m_operation, m_mask);
}

void PxSpecularColorProperty::begin() {
    if (PxRenderer* r = renderer()) r->setMaterial(MaterialSpecular, m_color, m_operation, m_mask);
}

void PxEmissionColorProperty::begin() {
    if (PxRenderer* r = renderer()) r->setMaterial(MaterialEmission, m_color, m_operation, m_mask);
}

// Uses its own operation and mask instead of the property's, so the way begin combined or masked
// the colour does not limit the reset.
void PxEmissionColorProperty::end() {
    if (PxRenderer* r = renderer())
        r->setMaterial(MaterialEmission, PxColor(0, 0, 0, 1), PxColor::ColorReplace, PxColor::ColorMask(15));
}

void PxShininessProperty::begin() {
    if (PxRenderer* r = renderer()) r->setMaterialShininess(m_fShininess);
}

PxTextureProperty::PxTextureProperty(uint32_t unit, PxTexture* texture) : m_uiUnit(unit), m_pTexture(texture) {}

PxTextureProperty::~PxTextureProperty() = default;

void PxTextureProperty::setTexture(PxTexture* texture) {
    m_pTexture = texture;
}

void PxTextureProperty::begin() {
    PxRenderer* r = renderer();
    if (!r) return;
    r->enableTexture(m_uiUnit);
    PxTexture* texture = m_pTexture;
    r->bindTexture(m_uiUnit, texture ? texture : PxG2DUtil::getSystemDefaultTexture());
}

void PxTextureProperty::end() {
    // Unit 0 stays enabled, the same state PxDisableTextureProperty returns to.
    if (m_uiUnit == 0) return;
    if (PxRenderer* r = renderer()) r->disableTexture(m_uiUnit);
}

void PxTextureEnvModeProperty::begin() {
    if (PxRenderer* r = renderer()) r->setTextureEnvMode(m_uiUnit, m_mode);
}

void PxTextureEnvModeProperty::end() {
    if (PxRenderer* r = renderer()) r->setTextureEnvMode(m_uiUnit, 0);
}

void PxTextureMatrixProperty::begin() {
    PxRenderer* r = renderer();
    if (!r) return;
    r->activateTexture(m_uiUnit);
    r->setMatrixMode(MatrixTexture);
    // Both methods below change only the pushed copy, so the single pop in end brings the former
    // matrix back. Every begin therefore needs its end.
    r->pushMatrix();
    if (m_method == MatrixLoad)
        r->loadMatrix(m_matrix);
    else
        r->multMatrix(m_matrix);
}

void PxTextureMatrixProperty::end() {
    PxRenderer* r = renderer();
    if (!r) return;
    // Unit and mode are selected again because other properties run in between. With matrices on
    // units 0 and 1, unit 1 is active after both begins, and without this call the first end would
    // pop the wrong unit.
    r->activateTexture(m_uiUnit);
    r->setMatrixMode(MatrixTexture);
    r->popMatrix();
}

void PxDisableTextureProperty::begin() {
    if (PxRenderer* r = renderer()) r->disableTexture(m_uiUnit);
}

void PxDisableTextureProperty::end() {
    if (m_uiUnit != 0) return;
    if (PxRenderer* r = renderer()) r->enableTexture(0);
}

void PxAlphaBlendProperty::begin() {
    PxRenderer* r = renderer();
    if (!r) return;
    r->enableCap(CapBlend);
    r->setBlendFunc(m_src, m_dst);
}

// Only the switch goes back; the blend factors stay until the next blend property sets its own.
void PxAlphaBlendProperty::end() {
    if (PxRenderer* r = renderer()) r->disableCap(CapBlend);
}

void PxAlphaTestProperty::begin() {
    PxRenderer* r = renderer();
    if (!r) return;
    r->enableCap(CapAlphaTest);
    r->setAlphaFunc(m_function, m_fReference);
}

void PxAlphaTestProperty::end() {
    if (PxRenderer* r = renderer()) r->disableCap(CapAlphaTest);
}

void PxPolygonCullingProperty::begin() {
    if (PxRenderer* r = renderer()) r->setCullingMode(m_mode);
}

void PxPolygonCullingProperty::end() {
    if (PxRenderer* r = renderer()) r->setCullingMode(CullBack);
}

void PxDepthBiasProperty::begin() {
    if (PxRenderer* r = renderer()) r->setDepthBias(m_fBias);
}

void PxDepthBiasProperty::end() {
    if (PxRenderer* r = renderer()) r->setDepthBias(0.0f);
}

void PxDepthTestProperty::begin() {
    PxRenderer* r = renderer();
    if (!r) return;
    r->setCap(CapDepthTest, m_bEnabled ? 1 : 0);
    if (m_bEnabled) r->setDepthFunc(m_function);
}

// Does not look at m_bEnabled: a disabled test needs the switch back on, an enabled one needs the
// function back at CompareLess, and writing both covers either case.
void PxDepthTestProperty::end() {
    PxRenderer* r = renderer();
    if (!r) return;
    r->setCap(CapDepthTest, 1);
    r->setDepthFunc(CompareLess);
}

void PxDepthWriteProperty::begin() {
    if (PxRenderer* r = renderer()) r->depthMask(m_bEnabled ? 1 : 0);
}

void PxDepthWriteProperty::end() {
    if (PxRenderer* r = renderer()) r->depthMask(1);
}

void PxColorMaskProperty::begin() {
    if (PxRenderer* r = renderer()) r->colorMask(m_mask);
}

void PxColorMaskProperty::end() {
    if (PxRenderer* r = renderer()) r->colorMask(PxColor::ColorMask(15));
}

void PxFogProperty::begin() {
    PxRenderer* r = renderer();
    if (!r) return;
    r->enableCap(CapFog);
    r->setFog(m_mode, m_fDensity, m_fStart, m_fEnd);
    const float rgba[4] = {m_color.r, m_color.g, m_color.b, m_color.a};
    r->setFogColor(rgba);
}

// Mode, distances and colour stay in the renderer; the next fog property writes them all again in
// begin.
void PxFogProperty::end() {
    if (PxRenderer* r = renderer()) r->disableCap(CapFog);
}

// Each constructor fills one pointer and leaves the other null; begin, end and clone tell the two
// kinds apart by which one is set.
PxCustomProgramProperty::PxCustomProgramProperty(PxShaderProgram* program) : m_pProgram(program) {}

PxCustomProgramProperty::PxCustomProgramProperty(PxShaderComponent* component) : m_pComponent(component) {}

PxCustomProgramProperty::~PxCustomProgramProperty() = default;

PxMaterialProperty* PxCustomProgramProperty::clone() const {
    // The casts turn the smart pointer into a raw one and so pick the constructor. The clone
    // shares the program or component instead of copying it. With neither set, the component
    // constructor gives another property with two null pointers, which behaves the same.
    if (m_pProgram) return new PxCustomProgramProperty(static_cast<PxShaderProgram*>(m_pProgram));
    return new PxCustomProgramProperty(static_cast<PxShaderComponent*>(m_pComponent));
}

void PxCustomProgramProperty::begin() {
    PxRenderer* r = renderer();
    if (!r) return;
    if (m_pProgram)
        r->setCustomBaseProgram(m_pProgram);
    else if (m_pComponent)
        r->addModifierProgram(m_pComponent);
    else
        r->setCustomBaseProgram(nullptr);
}

void PxCustomProgramProperty::end() {
    PxRenderer* r = renderer();
    if (!r) return;
    // Must choose as begin did: with both pointers null, begin set a null base program, so that
    // case belongs to the restore branch and not to the component one.
    if (m_pProgram || !m_pComponent)
        r->restoreDefault3DBaseProgram();
    else
        r->removeModifierProgram(m_pComponent);
}

// Needs no renderer, unlike the other kinds, so the callbacks run even when none exists.
void PxCallbackProperty::begin() {
    if (m_begin) m_begin(m_pBeginUser);
}

void PxCallbackProperty::end() {
    if (m_end) m_end(m_pEndUser);
}

}  // namespace pellix
