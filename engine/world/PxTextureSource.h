#pragma once
// The texture chunk: ids, a type, filter and wrap modes, and up to three strings, of which the second is the
// image path that materials load. Only the local id and the path are used after loading.

#include <cstdint>

#include "engine/world/PxDataObjectLoader.h"

namespace pellix {

class PxTextureSourceHeader : public PxDataHeader {
public:
    uint32_t getSize() const override { return 30; }

    uint32_t getGuid() const { return m_uiGuid; }
    uint32_t getLuid() const { return m_uiLuid; }
    uint16_t getType() const { return m_usType; }
    uint16_t getMagFilter() const { return m_usMagFilter; }
    uint16_t getMinFilter() const { return m_usMinFilter; }
    uint16_t getWrapS() const { return m_usWrapS; }
    uint16_t getWrapT() const { return m_usWrapT; }

protected:
    int32_t readFields(PxStream* stream) override;

private:
    uint32_t m_uiGuid = 0;
    uint32_t m_uiLuid = 0;
    uint16_t m_usType = 0;
    uint16_t m_usMagFilter = 0;
    uint16_t m_usMinFilter = 0;
    uint16_t m_usWrapS = 0;
    uint16_t m_usWrapT = 0;
};

class PxTextureSource : public PxDataObjectLoader {
public:
    // The tags of the three strings: member 2 is the image path.
    static constexpr uint32_t kStringTag1 = 0x01400401;
    static constexpr uint32_t kPathTag = 0x01400402;
    static constexpr uint32_t kStringTag3 = 0x01400403;

    PxTextureSource() = default;
    ~PxTextureSource() override;
    PxTextureSource(const PxTextureSource&) = delete;
    PxTextureSource& operator=(const PxTextureSource&) = delete;

    uint32_t WhichObject() const override { return OBJECT_TEXTURE; }

    uint32_t getGuid() const { return m_uiGuid; }
    uint32_t getLuid() const { return m_uiLuid; }
    // Null when the chunk has no path string.
    const char* getPath() const { return m_apStrings[1]; }
    // String member 1, 2 or 3 (index 0 to 2); null when absent.
    const char* getString(int index) const { return m_apStrings[index]; }
    uint16_t getType() const { return m_usType; }
    uint16_t getMagFilter() const { return m_usMagFilter; }
    uint16_t getMinFilter() const { return m_usMinFilter; }
    uint16_t getWrapS() const { return m_usWrapS; }
    uint16_t getWrapT() const { return m_usWrapT; }

protected:
    uint32_t _read(PxStream* stream, uint32_t limit, PxDataReadReport& report) override;

private:
    uint32_t m_uiGuid = 0;
    uint32_t m_uiLuid = 0;
    char* m_apStrings[3] = {};
    uint16_t m_usType = 0;
    uint16_t m_usMagFilter = 1;
    uint16_t m_usMinFilter = 1;
    uint16_t m_usWrapS = 1;
    uint16_t m_usWrapT = 1;
};

}  // namespace pellix
