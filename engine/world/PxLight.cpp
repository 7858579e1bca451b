/*
 * Turns a light node into the parameters of one renderer slot. The base colour flows into the
 * diffuse and specular arrays, unchanged through setColor or scaled through applyIntensity, and
 * setupLight sends those arrays with a placement read from the node's world frame. Setting the
 * colour again discards an earlier intensity.
 */
#include "engine/world/PxLight.h"

#include "engine/render/PxRenderer.h"
#include "engine/world/PxLightSource.h"

namespace pellix {

PxLight::PxLight() : PxGraphObject(nullptr, 0) {
    // PxLightManager casts a node to PxLight on the strength of this type alone.
    m_uiObjectType = OBJECT_TYPE_LIGHT;
}

PxLight::PxLight(PxBaseObject* object, uint32_t sceneId) : PxGraphObject(object, sceneId) {
    m_uiObjectType = OBJECT_TYPE_LIGHT;
    // An object of another kind leaves the member defaults: white base colour, black diffuse and
    // specular, point type.
    if (!object || object->WhichObject() != PxDataObjectLoader::OBJECT_LIGHT) return;
    const PxLightSource* source = static_cast<const PxLightSource*>(object);
    setColor(source->getColor());
    m_iType = static_cast<int32_t>(source->getType());
}

PxLight::~PxLight() = default;

void PxLight::setColor(const PxColor& color) {
    m_color.set(color.r, color.g, color.b, 1.0f);
    const float rgb1[4] = {color.r, color.g, color.b, 1.0f};
    for (int i = 0; i < 4; ++i) m_afDiffuse[i] = m_afSpecular[i] = rgb1[i];
}

void PxLight::applyIntensity(float factor) {
    // Scaling starts from the base colour, so factors don't build up: 0.5 applied twice leaves
    // half, not a quarter.
    const float rgb[3] = {m_color.r, m_color.g, m_color.b};
    for (int i = 0; i < 3; ++i) m_afDiffuse[i] = m_afSpecular[i] = rgb[i] * factor;
}

void PxLight::setupLight(uint32_t slot) {
    float position[4];
    if (m_iType == LIGHT_POINT) {
        const PxVector3& p = getWorldPosition();
        position[0] = p.x;
        position[1] = p.y;
        position[2] = p.z;
        position[3] = 1;
    } else if (m_iType == LIGHT_DIRECTIONAL) {
        PxVector3 up, forward;
        getWorldUpAt(up, forward);
        // A forward axis of (0, 0, 1) is sent as (0, 0, -1, 0).
        position[0] = -forward.x;
        position[1] = -forward.y;
        position[2] = -forward.z;
        position[3] = 0;
    } else {
        return;
    }
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer) return;
    const float none[4] = {0, 0, 0, 0};
    renderer->enableLight(slot);
    renderer->setLightParams(slot, PxRendererDefs::LightAmbient, none);
    renderer->setLightParams(slot, PxRendererDefs::LightPosition, position);
    renderer->setLightParams(slot, PxRendererDefs::LightDiffuse, m_afDiffuse);
    renderer->setLightParams(slot, PxRendererDefs::LightSpecular, m_afSpecular);
}

}  // namespace pellix
