#pragma once
// The camera chunk: near and far plane distances, the field of view (half the vertical opening angle, in
// degrees), the aspect ratio and an aim target, and in its body the camera's own scene object.

#include <cstdint>

#include "engine/world/PxBaseObject.h"

namespace pellix {

class PxCameraSourceHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 32; }

    float getNearPlane() const { return m_fNear; }
    float getFarPlane() const { return m_fFar; }
    float getFOV() const { return m_fFov; }
    float getAspect() const { return m_fAspect; }
    uint32_t getAimTarget() const { return m_uiAimTarget; }

protected:
    int32_t readFields(PxStream* stream) override;

private:
    float m_fNear = 0;
    float m_fFar = 0;
    float m_fFov = 0;
    float m_fAspect = 1.0f;
    uint32_t m_uiAimTarget = 0;
};

class PxCameraSource : public PxBaseObject {
public:
    // The tag the camera's scene object must carry.
    static constexpr uint32_t kObjectTag = 0x01201001;

    uint32_t WhichObject() const override { return OBJECT_CAMERA; }

    float getNearPlane() const { return m_fNear; }
    float getFarPlane() const { return m_fFar; }
    // Half the vertical opening angle, in degrees.
    float getFov() const { return m_fFov; }
    float getAspect() const { return m_fAspect; }
    uint32_t getAimTarget() const { return m_uiAimTarget; }

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    float m_fNear = 0;
    float m_fFar = 0;
    float m_fFov = 0;
    float m_fAspect = 0;
    uint32_t m_uiAimTarget = 0;
};

}  // namespace pellix
