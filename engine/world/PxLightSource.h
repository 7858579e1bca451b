#pragma once
// The light chunk: type, colour, intensity, attenuation, spot angle and exponent and an aim target, stored as
// integers, and in its body the light's own scene object (placement and name).

#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/world/PxBaseObject.h"

namespace pellix {

class PxLightSourceHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 29; }

    uint16_t getType() const { return m_usType; }
    // Each byte / 255, alpha 1.
    PxColor getColor() const;
    // 0 to 1.
    float getIntensity() const { return m_usIntensity / 65535.0f; }
    uint16_t getAttenuation() const { return m_usAttenuation; }
    // Degrees, 0 to 90.
    float getSpotAngle() const { return m_usSpotAngle / 65535.0f * 90.0f; }
    // 0 to 128.
    float getSpotAttenuationExp() const { return m_usSpotExponent / 65535.0f * 128.0f; }
    uint32_t getAimTarget() const { return m_uiAimTarget; }
    const uint8_t* getColorBytes() const { return m_aucColor; }
    uint16_t getIntensityValue() const { return m_usIntensity; }
    uint16_t getSpotAngleValue() const { return m_usSpotAngle; }
    uint16_t getSpotExponentValue() const { return m_usSpotExponent; }

    // The writer's side: channels above 1 store 255, channels above 0 their value x 255 truncated, others 0.
    void setType(uint16_t type) { m_usType = type; }
    void setColor(const PxColor& color);
    // Clamped to 0..1, stored as value x 65535 truncated.
    void setIntensity(float intensity);
    void setAttenuation(uint16_t attenuation) { m_usAttenuation = attenuation; }
    // Clamped to 0..90 degrees, stored as value / 90 x 65535 truncated.
    void setSpotAngle(float degrees);
    // Clamped to 0..128, stored as value / 128 x 65535 truncated.
    void setSpotAttenuationExp(float exponent);
    void setAimTarget(uint32_t target) { m_uiAimTarget = target; }

protected:
    int32_t readFields(PxStream* stream) override;

private:
    uint16_t m_usType = 0;
    uint8_t m_aucColor[3] = {};
    uint16_t m_usIntensity = 0;
    uint16_t m_usAttenuation = 0;
    uint16_t m_usSpotAngle = 65535;
    uint16_t m_usSpotExponent = 0;
    uint32_t m_uiAimTarget = 0;
};

class PxLightSource : public PxBaseObject {
public:
    uint32_t WhichObject() const override { return OBJECT_LIGHT; }

    const PxColor& getColor() const { return m_color; }
    uint32_t getType() const { return m_uiType; }
    float getIntensity() const { return m_fIntensity; }
    float getSpotAngle() const { return m_fSpotAngle; }
    float getSpotAttenuationExp() const { return m_fSpotExponent; }
    uint32_t getAimTarget() const { return m_uiAimTarget; }
    uint32_t getAttenuation() const { return m_uiAttenuation; }

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    PxColor m_color{0, 0, 0, 1};
    float m_fIntensity = 1.0f;
    float m_fSpotAngle = 0;
    float m_fSpotExponent = 0;
    uint32_t m_uiAimTarget = 0;
    uint32_t m_uiType = 0;
    uint32_t m_uiAttenuation = 0;
};

}  // namespace pellix
