#pragma once
// A light source in the scene: a base colour, a diffuse and a specular colour, and a type. A point light
// (type 0) shines from the node's world position, a directional one (type 1) along the node's world forward
// axis; other types are kept but give no light. setupLight loads the light into one of the renderer's slots
// from the world transform of the last update. Main thread only.

#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/world/PxGraphObject.h"

namespace pellix {

class PxLight : public PxGraphObject {
public:
    enum LightType : int32_t {
        LIGHT_POINT = 0,
        LIGHT_DIRECTIONAL = 1,
    };

    // A plain node of type 3: a white point light whose diffuse and specular colours are black.
    PxLight();
    // The node of a model file's object (name, ids and transforms). A light chunk also gives the colour (alpha 1),
    // the diffuse and specular colours (its red, green and blue with alpha 1) and the type as stored.
    PxLight(PxBaseObject* object, uint32_t sceneId);
    ~PxLight() override;

    uint32_t getSize() override { return sizeof(PxLight); }

    // The base colour; the diffuse and specular colours become its red, green and blue with alpha 1, as a
    // light of a model file is made.
    void setColor(const PxColor& color);
    const PxColor& getColor() const { return m_color; }
    void setType(int32_t type) { m_iType = type; }
    int32_t getType() const { return m_iType; }
    const float* getDiffuse() const { return m_afDiffuse; }
    const float* getSpecular() const { return m_afSpecular; }
    // Diffuse and specular red, green and blue become the base colour's times the factor; the alphas stay.
    void applyIntensity(float factor);
    // Enables the renderer's light slot and loads the position (w 1) or the direction towards the light (w 0)
    // and the colours; a light of another type leaves the slot alone.
    void setupLight(uint32_t slot);

private:
    float m_afDiffuse[4] = {0, 0, 0, 0};
    float m_afSpecular[4] = {0, 0, 0, 0};
    int32_t m_iType = LIGHT_POINT;
    PxColor m_color = PxColor::COLOR_WHITE;
};

}  // namespace pellix
