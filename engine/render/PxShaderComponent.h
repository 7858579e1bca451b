#pragma once
// One named piece of GLSL for one stage: a body placed at file scope, an entry placed inside main, and the
// declarations of the uniforms it uses. Its id is the CRC-32 (seed 0) of its name, 0 for an empty name.

#include <cstdint>

#include "engine/core/PxRefObject.h"
#include "engine/core/PxString.h"
#include "engine/render/PxShaderDefs.h"
#include "engine/render/PxShaderUniform.h"

namespace pellix {

class PxShaderComponent : public PxRefObject {
public:
    explicit PxShaderComponent(long capacity);
    PxShaderComponent(long capacity, const PxString& name, PxShaderDefs::ShaderTp type, long sortKey);
    ~PxShaderComponent() override;
    PxShaderComponent(const PxShaderComponent&) = delete;
    PxShaderComponent& operator=(const PxShaderComponent&) = delete;

    void init(const PxString& name, PxShaderDefs::ShaderTp type, long sortKey);
    void setBodySrc(const PxString& text) { m_bodySrc = text; }
    void setEntrySrc(const PxString& text) { m_entrySrc = text; }
    // The files the texts came from, for the lines that report them (empty for built-in code).
    void setSourceFiles(const PxString& files) { m_sourceFiles = files; }
    // The next declaration slot; a declaration beyond the capacity is refused with a log line.
    bool addUniform(const char* name, PxShaderDefs::DataTp type);
    void addUniforms(long n, const char** names, const PxShaderDefs::DataTp* types);

    PxShaderUniform* getUniformByName(const PxString& name);
    PxShaderUniform* getUniform(long index) { return index >= 0 && index < m_iCount ? &m_pUniforms[index] : nullptr; }
    long getNumUniforms() const { return m_iCount; }
    long getUniformCapacity() const { return m_iCapacity; }
    uint32_t getId() const { return m_uiId; }
    PxShaderDefs::ShaderTp getType() const { return m_type; }
    long getSort() const { return m_iSort; }
    const PxString& getName() const { return m_name; }
    const PxString& getBodySrc() const { return m_bodySrc; }
    const PxString& getEntrySrc() const { return m_entrySrc; }
    const PxString& getSourceFiles() const { return m_sourceFiles; }

private:
    uint32_t m_uiId = 0;
    PxShaderDefs::ShaderTp m_type = PxShaderDefs::ShaderFragment;
    int32_t m_iSort = 0;
    PxString m_name;
    PxString m_bodySrc;
    PxString m_entrySrc;
    PxString m_sourceFiles;
    int32_t m_iCapacity = 0;
    int32_t m_iCount = 0;
    PxShaderUniform* m_pUniforms = nullptr;
};

// The component type the GLES 2.0 renderer makes.
class PxGLES20ShaderComponent : public PxShaderComponent {
public:
    explicit PxGLES20ShaderComponent(long capacity) : PxShaderComponent(capacity) {}
    PxGLES20ShaderComponent(long capacity, const PxString& name, PxShaderDefs::ShaderTp type, long sortKey)
        : PxShaderComponent(capacity, name, type, sortKey) {}
};

}  // namespace pellix
