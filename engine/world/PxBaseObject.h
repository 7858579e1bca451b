#pragma once
// The scene-object chunk: the common record of every placed object of a model (plain node, mesh, light,
// camera): ids, the parent's global id, the local translation, scale and rotation, a sort value, and in its body
// an optional name and any number of bounding volumes. Mesh, light and camera readers derive from it and read
// their embedded scene-object chunk into themselves.

#include <cstdint>

#include "engine/core/PxVector.h"
#include "engine/world/PxDataObjectLoader.h"

namespace pellix {

class PxBoundingVolumeSource;

class PxBaseObjectHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 68; }

    uint32_t getGuid() const { return m_uiGuid; }
    uint32_t getLuid() const { return m_uiLuid; }
    uint32_t getParent() const { return m_uiParent; }
    const float* getT() const { return m_afT; }
    const float* getS() const { return m_afS; }
    const float* getR() const { return m_afR; }
    uint32_t getSort() const { return m_uiSort; }
    void setT(const float* t);
    void setT(const PxVector3& t);
    void setS(const float* s);
    void setS(const PxVector3& s);
    void setR(const float* r);
    void setR(const PxVector4& r);

protected:
    int32_t readFields(PxStream* stream) override;

private:
    uint32_t m_uiGuid = 0;
    uint32_t m_uiLuid = 0;
    uint32_t m_uiParent = 0;
    float m_afT[3] = {};
    float m_afS[3] = {};
    float m_afR[4] = {};
    uint32_t m_uiSort = 0;
};

class PxBaseObject : public PxDataObjectLoader {
public:
    // The name chunk and the bounding-volume chunk inside a scene object.
    static constexpr uint32_t kNameTag = 0x00800401;
    static constexpr uint32_t kBoundingVolumeTag = 0x00800802;

    PxBaseObject() = default;
    ~PxBaseObject() override;
    PxBaseObject(const PxBaseObject&) = delete;
    PxBaseObject& operator=(const PxBaseObject&) = delete;

    uint32_t WhichObject() const override { return OBJECT_BASE_OBJECT; }

    uint32_t getGuid() const { return m_uiGuid; }
    uint32_t getLuid() const { return m_uiLuid; }
    uint32_t getParentId() const { return m_uiParentId; }
    // Null when the chunk had no name.
    const char* getName() const { return m_pName; }
    const PxVector3& getLocalTranslation() const { return m_vTranslation; }
    const PxVector3& getLocalScale() const { return m_vScale; }
    const PxVector4& getLocalRotation() const { return m_vRotation; }
    uint32_t getSort() const { return m_uiSort; }
    uint32_t getNumBoundingVolumes() const { return m_uiVolumeCount; }
    const PxBoundingVolumeSource* getBoundingVolume(uint32_t i) const { return m_ppVolumes[i]; }
    // Stores a copy of the text (null clears the name).
    void setName(const char* name);

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;
    void setData(const PxBaseObjectHeader& header);

private:
    void freeVolumes();

    uint32_t m_uiGuid = 0;
    uint32_t m_uiLuid = 0;
    uint32_t m_uiParentId = 0;
    PxVector3 m_vTranslation{0, 0, 0};
    PxVector3 m_vScale{0, 0, 0};
    PxVector4 m_vRotation{0, 0, 0, 0};
    uint32_t m_uiSort = 0;
    char* m_pName = nullptr;
    uint32_t m_uiVolumeCount = 0;
    PxBoundingVolumeSource** m_ppVolumes = nullptr;
};

}  // namespace pellix
