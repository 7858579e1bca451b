/*
 * Holds the uniform declarations of one shader piece together with its name, stage and sort key.
 * The array is allocated once at construction and never grows, so pointers from getUniformByName()
 * stay valid until the component is destroyed. The longer constructor sizes the array first and
 * then sets the identity through init().
 */
#include "engine/render/PxShaderComponent.h"

#include "engine/core/PxUtil.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

PxShaderComponent::PxShaderComponent(long capacity) : m_iCapacity(capacity > 0 ? static_cast<int32_t>(capacity) : 0) {
    // A zero or negative capacity leaves the array null; addUniform() then refuses each call
    // because 0 >= 0.
    if (m_iCapacity > 0) m_pUniforms = new PxShaderUniform[m_iCapacity];
}

PxShaderComponent::PxShaderComponent(long capacity, const PxString& name, PxShaderDefs::ShaderTp type, long sortKey)
    : PxShaderComponent(capacity) {
    init(name, type, sortKey);
}

PxShaderComponent::~PxShaderComponent() {
    delete[] m_pUniforms;
}

void PxShaderComponent::init(const PxString& name, PxShaderDefs::ShaderTp type, long sortKey) {
    m_name = name;
    // The id follows the name, so a second init() with another name changes the id that lookups
    // match.
    m_uiId = PxUtil::crc32(name, 0);
    m_type = type;
    m_iSort = static_cast<int32_t>(sortKey);
}

bool PxShaderComponent::addUniform(const char* name, PxShaderDefs::DataTp type) {
    if (m_iCount >= m_iCapacity) {
        Qel::Log::Error("Shader component '%s' holds %d uniforms; '%s' is refused", m_name.getData(), int(m_iCapacity),
                        name ? name : "");
        return false;
    }
    m_pUniforms[m_iCount++].declare(name, type);
    return true;
}

void PxShaderComponent::addUniforms(long n, const char** names, const PxShaderDefs::DataTp* types) {
    for (long i = 0; i < n; ++i) addUniform(names[i], types[i]);
}

PxShaderUniform* PxShaderComponent::getUniformByName(const PxString& name) {
    for (int32_t i = 0; i < m_iCount; ++i)
        if (m_pUniforms[i].getName() == name) return &m_pUniforms[i];
    return nullptr;
}

}  // namespace pellix
