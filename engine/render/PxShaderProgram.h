#pragma once
// An ordered set of up to 32 shader components, kept sorted by stage (vertex first) and then by sort key. A
// change of components marks the program not compiled; compiling builds the GL program anew.

#include <cstdint>

#include "engine/core/PxRefObject.h"
#include "engine/core/PxSmartPointer.h"
#include "engine/core/PxString.h"
#include "engine/render/PxShaderComponent.h"

namespace pellix {

class PxShaderUniform;

class PxShaderProgram : public PxRefObject {
public:
    static constexpr int32_t kMaxComponents = 32;
    enum IDType : int32_t {
        IdSerial = 0,
        IdAssigned = 1,
    };

    explicit PxShaderProgram(unsigned char builtin);
    ~PxShaderProgram() override;
    PxShaderProgram(const PxShaderProgram&) = delete;
    PxShaderProgram& operator=(const PxShaderProgram&) = delete;

    void setId(unsigned long id) {
        m_ulId = (m_ulId & 0xFFFFFFFFull) | (static_cast<uint64_t>(static_cast<uint32_t>(id)) << 32);
    }
    uint64_t getId(IDType type) const { return type == IdAssigned ? (m_ulId >> 32) : (m_ulId & 0xFFFFFFFFull); }
    bool isBuiltin() const { return m_bBuiltin; }
    bool isCompiled() const { return m_bCompiled; }

    // A 33rd component is refused with a log line.
    bool addComponent(PxShaderComponent* component);
    // False, changing nothing, for a component the program does not hold.
    bool removeComponent(PxShaderComponent* component);
    void removeAllComponents();
    PxShaderComponent* getComponentById(unsigned long id) const;
    PxShaderComponent* getComponentByName(const PxString& name) const;
    PxShaderComponent* getComponent(long index) const {
        return index >= 0 && index < m_iCount ? static_cast<PxShaderComponent*>(m_components[index]) : nullptr;
    }
    long getNumComponents() const { return m_iCount; }
    void sortComponents();

    virtual unsigned long getProgram() const = 0;
    virtual PxShaderUniform* getUniform(unsigned long key) = 0;
    virtual PxShaderUniform* getUniformByName(const PxString& name) = 0;
    virtual bool compile() = 0;
    virtual void activate() = 0;
    virtual void applyUniforms(unsigned char force) = 0;
    virtual bool validate() = 0;

protected:
    uint64_t m_ulId = 0;
    bool m_bCompiled = false;
    bool m_bBuiltin = false;
    int32_t m_iCount = 0;
    PxSmartPointer<PxShaderComponent> m_components[kMaxComponents];

private:
    static uint32_t s_lastId;
};

}  // namespace pellix
