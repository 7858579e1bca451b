#pragma once
// A named, typed shader value. In a component it is only a declaration; in a compiled program it points at its
// slot of the program's value block and remembers whether the value changed since it was last uploaded.

#include <cstdint>
#include <cstring>

#include "engine/core/PxColor.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxString.h"
#include "engine/core/PxVector.h"
#include "engine/render/PxShaderDefs.h"

namespace pellix {

class PxShaderUniform {
public:
    PxShaderUniform() = default;
    PxShaderUniform(PxShaderDefs::DataTp type, const PxString* name, void* data)
        : m_name(name ? *name : PxString()), m_type(type), m_pData(static_cast<uint8_t*>(data)) {}

    const PxString& getName() const { return m_name; }
    PxShaderDefs::DataTp getType() const { return m_type; }
    void* getData() const { return m_pData; }
    bool isDirty() const { return m_bDirty; }
    void clearDirty() { m_bDirty = false; }
    // A declaration slot of a component takes its name and type.
    void declare(const char* name, PxShaderDefs::DataTp type) {
        m_name.set(name ? name : "");
        m_type = type;
    }

    // Each copies and marks the value only when its bytes differ from the stored ones. The caller picks the form
    // that fits the uniform's type. An integer travels as 32 bits; a bool takes the first byte of its 4-byte slot,
    // whose other bytes stay 0.
    void setData(const long& value) {
        const int32_t v = static_cast<int32_t>(value);
        store(&v, sizeof v);
    }
    void setData(const unsigned char& value) { store(&value, 1); }
    void setData(const float& value) { store(&value, sizeof value); }
    void setData(const PxColor& value) { store(&value.r, 16); }
    void setData(const PxVector4& value) { store(&value.x, 16); }
    void setData(const PxMatrix44& value) { store(value.m, 64); }

private:
    void store(const void* value, size_t size) {
        if (!m_pData || std::memcmp(m_pData, value, size) == 0) return;
        std::memcpy(m_pData, value, size);
        m_bDirty = true;
    }

    PxString m_name;
    PxShaderDefs::DataTp m_type = static_cast<PxShaderDefs::DataTp>(-1);
    bool m_bDirty = true;
    uint8_t* m_pData = nullptr;
};

}  // namespace pellix
