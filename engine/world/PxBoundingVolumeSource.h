#pragma once
// The bounding-volume chunk of a scene object: a shape type, a placement and as many shape parameters as the type
// carries (type 1 three, type 2 one, type 3 two, any other none). Read and kept; nothing interprets the shapes.

#include <cstdint>

#include "engine/core/PxVector.h"
#include "engine/world/PxDataObjectLoader.h"

namespace pellix {

class PxBoundingVolumeSourceHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 42; }

    uint16_t getShape() const { return m_usShape; }
    const float* getT() const { return m_afT; }
    const float* getR() const { return m_afR; }
    void setShape(uint16_t shape) { m_usShape = shape; }
    void setT(const float* t);
    void setT(const PxVector3& t);
    void setR(const float* r);
    void setR(const PxVector4& r);

protected:
    int32_t readFields(PxStream* stream) override;

private:
    uint16_t m_usShape = 0;
    float m_afT[3] = {};
    float m_afR[4] = {};
};

class PxBoundingVolumeSource : public PxDataObjectLoader {
public:
    enum ShapeType : uint16_t { SHAPE_NONE = 0, SHAPE_THREE = 1, SHAPE_ONE = 2, SHAPE_TWO = 3 };

    uint32_t WhichObject() const override { return OBJECT_BOUNDING_VOLUME; }

    // Stores the type and the parameter count it implies.
    void setType(uint16_t shape);
    uint16_t getShape() const { return m_usShape; }
    const PxVector3& getTranslation() const { return m_vT; }
    const PxVector4& getRotation() const { return m_vR; }
    uint32_t getParamCount() const { return m_uiParamCount; }
    float getParam(uint32_t i) const { return m_afParams[i]; }
    // The parameter count of a shape type.
    static uint32_t paramCountOf(uint16_t shape);

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    uint16_t m_usShape = 0;
    PxVector3 m_vT{0, 0, 0};
    PxVector4 m_vR{0, 0, 0, 0};
    float m_afParams[3] = {};
    uint32_t m_uiParamCount = 0;
};

}  // namespace pellix
