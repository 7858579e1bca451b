/*
 * Keeps a material's passes and a pass's properties as owning lists and forwards begin, end and
 * update to them. A pass sorts each property into extra lists as it is added, so end and update
 * reach only those that asked for them. The material takes its flags from a pass at the moment it
 * is added, so properties added to that pass later do not change them.
 */
#include "engine/world/PxMaterial.h"

#include <algorithm>

#include "engine/world/PxMaterialProperty.h"

namespace pellix {

namespace {

void eraseFirst(std::vector<PxMaterialProperty*>& list, PxMaterialProperty* property) {
    auto at = std::find(list.begin(), list.end(), property);
    if (at != list.end()) list.erase(at);
}

}  // namespace

void PxMaterial::Pass::addProperty(PxMaterialProperty* property) {
    if (!property) return;
    if (property->identify_ObjectOf() == PxMaterialProperty::TYPE_ALPHA_BLEND &&
        static_cast<PxAlphaBlendProperty*>(property)->getDstFunc() != PxRendererDefs::BlendZero)
        m_bTransparent = true;
    // This list owns the object; the other two hold the same pointer. registerEnd and isDynamic
    // must answer the same for the property's whole life, or removeProperty would leave a deleted
    // pointer behind.
    m_properties.push_back(property);
    if (property->registerEnd()) m_end.push_back(property);
    if (property->isDynamic()) m_dynamic.push_back(property);
}

void PxMaterial::Pass::removeProperty(PxMaterialProperty* property) {
    auto at = std::find(m_properties.begin(), m_properties.end(), property);
    if (at == m_properties.end()) return;
    m_properties.erase(at);
    if (property->registerEnd()) eraseFirst(m_end, property);
    if (property->isDynamic()) eraseFirst(m_dynamic, property);
    // Comes last because registerEnd and isDynamic are still called on the property above.
    delete property;
}

void PxMaterial::Pass::clear() {
    std::for_each(m_properties.begin(), m_properties.end(), PxDeleteObjectFunc());
    m_properties.clear();
    m_end.clear();
    m_dynamic.clear();
    m_bTransparent = false;
}

void PxMaterial::Pass::preRender() {
    for (PxMaterialProperty* p : m_properties) p->begin();
}

void PxMaterial::Pass::postRender() {
    for (PxMaterialProperty* p : m_end) p->end();
}

void PxMaterial::Pass::update(float seconds) {
    for (PxMaterialProperty* p : m_dynamic) p->update(seconds);
}

PxMaterial::Pass* PxMaterial::Pass::clone() const {
    auto* pass = new Pass();
    // A property whose clone returns null is left out, as addProperty ignores null.
    for (const PxMaterialProperty* p : m_properties) pass->addProperty(p->clone());
    return pass;
}

void PxMaterial::addPass(Pass* pass) {
    if (!pass) return;
    // Tested before the push, while an empty list still means that this is the first pass.
    if (pass->isTransparent() && m_passes.empty()) m_bTransparent = true;
    if (pass->isDynamic()) m_bDynamic = true;
    m_passes.push_back(pass);
}

void PxMaterial::clear() {
    std::for_each(m_passes.begin(), m_passes.end(), PxDeleteObjectFunc());
    m_passes.clear();
    m_bDynamic = false;
    m_bTransparent = false;
}

void PxMaterial::preRender(uint32_t pass) {
    if (pass < m_passes.size()) m_passes[pass]->preRender();
}

void PxMaterial::postRender(uint32_t pass) {
    if (pass < m_passes.size()) m_passes[pass]->postRender();
}

void PxMaterial::update(float seconds) {
    for (Pass* p : m_passes) p->update(seconds);
}

}  // namespace pellix
