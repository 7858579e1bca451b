#pragma once
// The material chunks: a material (ids, merge mode, name, passes), its passes (properties in order), the
// properties (a type and its payload) and the material reference a mesh names its material by.

#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/world/PxDataObjectLoader.h"
#include "engine/world/PxDynArray.h"

namespace pellix {

class PxMaterialPropSourceHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 16; }
    uint32_t getType() const { return m_uiType; }

protected:
    int32_t readFields(PxStream* stream) override { return stream->readUInt32(&m_uiType); }

private:
    uint32_t m_uiType = 0;
};

// One render-state property of a pass. Types 0 to 8 carry payloads of 0, 3, 3, 3, 4, 4, 6, 2 and 2 bytes; a
// chunk without a body carries none, and then every getter answers false.
class PxMaterialPropSource : public PxDataObjectLoader {
public:
    static constexpr uint32_t kTag = 0x01802c01;
    static constexpr uint32_t kTypeCount = 9;
    // The payload size of each type.
    static const uint32_t _orderedSize[kTypeCount];

    struct TextureRef {
        uint32_t luid = 0;
        uint16_t unit = 0;
    };

    PxMaterialPropSource() = default;
    ~PxMaterialPropSource() override { delete[] m_pData; }
    PxMaterialPropSource(const PxMaterialPropSource&) = delete;
    PxMaterialPropSource& operator=(const PxMaterialPropSource&) = delete;

    uint32_t WhichObject() const override { return OBJECT_MATERIAL_PROPERTY; }

    uint32_t getType() const { return m_uiType; }
    uint32_t getDataSize() const { return m_uiDataSize; }
    const uint8_t* getData() const { return m_pData; }

    // Each answers true and fills its output only for its own type with a payload: colours for types 1 to 3
    // (bytes / 255, alpha 1), the shininess for 4, the texture reference for 6, the shade model for 7 and the
    // blend mode for 8. Otherwise the output is left as it is.
    bool getColor(PxColor& out) const;
    bool getShininess(float& out) const;
    bool getTextureRef(TextureRef& out) const;
    bool getShadeModel(uint16_t& out) const;
    bool getAlphaBlendMode(uint16_t& out) const;

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    bool hasPayload(uint32_t type) const { return m_uiType == type && m_pData && m_uiDataSize >= _orderedSize[type]; }

    uint32_t m_uiType = 0;
    uint32_t m_uiDataSize = 0;
    uint8_t* m_pData = nullptr;
};

// A pass's fixed header is the chunk header alone.
class PxMaterialPassSourceHeader : public PxDataHeader {};

// A pass: its properties in file order. A pass does not keep its own tag.
class PxMaterialPassSource : public PxDataObjectLoader {
public:
    static constexpr uint32_t kTag = 0x01a03002;

    PxMaterialPassSource() = default;
    ~PxMaterialPassSource() override;
    PxMaterialPassSource(const PxMaterialPassSource&) = delete;
    PxMaterialPassSource& operator=(const PxMaterialPassSource&) = delete;

    uint32_t WhichObject() const override { return OBJECT_MATERIAL_PASS; }

    uint32_t getPropertyCount() const { return m_properties.size(); }
    // No bounds check.
    const PxMaterialPropSource* getProperty(int32_t i) const { return m_properties[i]; }

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    PxDynArray<PxMaterialPropSource> m_properties;
};

class PxMaterialSourceHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 22; }
    uint32_t getGuid() const { return m_uiGuid; }
    uint32_t getLuid() const { return m_uiLuid; }
    uint16_t getMergeMode() const { return m_usMergeMode; }

protected:
    int32_t readFields(PxStream* stream) override;

private:
    uint32_t m_uiGuid = 0;
    uint32_t m_uiLuid = 0;
    uint16_t m_usMergeMode = 0;
};

class PxMaterialSource : public PxDataObjectLoader {
public:
    static constexpr uint32_t kNameTag = 0x01a00401;

    PxMaterialSource() = default;
    ~PxMaterialSource() override;
    PxMaterialSource(const PxMaterialSource&) = delete;
    PxMaterialSource& operator=(const PxMaterialSource&) = delete;

    uint32_t WhichObject() const override { return OBJECT_MATERIAL; }

    uint32_t getGuid() const { return m_uiGuid; }
    uint32_t getLuid() const { return m_uiLuid; }
    uint16_t getMergeMode() const { return m_usMergeMode; }
    // Null when the chunk has no name.
    const char* getName() const { return m_pName; }
    uint32_t getPassCount() const { return m_passes.size(); }
    // No bounds check.
    const PxMaterialPassSource* getPass(int32_t i) const { return m_passes[i]; }

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    uint32_t m_uiGuid = 0;
    uint32_t m_uiLuid = 0;
    uint16_t m_usMergeMode = 2;
    char* m_pName = nullptr;
    PxDynArray<PxMaterialPassSource> m_passes;
};

class PxMaterialRefHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 16; }
    uint32_t getLuid() const { return m_uiLuid; }

protected:
    int32_t readFields(PxStream* stream) override { return stream->readUInt32(&m_uiLuid); }

private:
    uint32_t m_uiLuid = 0;
};

// A mesh's reference to a material chunk by its local id. The chunk has no body.
class PxMaterialRef : public PxDataObjectLoader {
public:
    uint32_t WhichObject() const override { return OBJECT_MATERIAL_REF; }
    uint32_t getMaterialId() const { return m_uiMaterialId; }

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    uint32_t m_uiMaterialId = 0;
};

}  // namespace pellix
