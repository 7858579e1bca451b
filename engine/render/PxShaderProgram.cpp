/*
 * Keeps a program's components in a fixed array of smart pointers whose first m_iCount slots are
 * filled and sorted. Adding fills the first free slot and removing one leaves a hole; both then
 * run sortComponents() to restore the layout the lookups walk. Adding and removing also clear
 * m_bCompiled, marking the GL program as out of date.
 */
#include "engine/render/PxShaderProgram.h"

#include "engine/core/PxUtil.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

uint32_t PxShaderProgram::s_lastId = 0;

// The serial fills the low 32 bits, and the assigned id above it stays 0 until setId(): serial 3
// with setId(7) gives 0x0000000700000003.
PxShaderProgram::PxShaderProgram(unsigned char builtin) : m_ulId(s_lastId++), m_bBuiltin(builtin != 0) {}

PxShaderProgram::~PxShaderProgram() {
    removeAllComponents();
}

bool PxShaderProgram::addComponent(PxShaderComponent* component) {
    if (!component) return false;
    if (m_iCount >= kMaxComponents) {
        Qel::Log::Error("A shader program holds at most %d components; '%s' is refused", kMaxComponents,
                        component->getName().getData());
        return false;
    }
    m_components[m_iCount++] = component;
    sortComponents();
    m_bCompiled = false;
    return true;
}

bool PxShaderProgram::removeComponent(PxShaderComponent* component) {
    for (int32_t i = 0; i < m_iCount; ++i) {
        if (m_components[i] != component) continue;
        m_components[i] = nullptr;
        --m_iCount;
        sortComponents();
        m_bCompiled = false;
        return true;
    }
    return false;
}

void PxShaderProgram::removeAllComponents() {
    for (PxSmartPointer<PxShaderComponent>& slot : m_components) slot = nullptr;
    m_iCount = 0;
    m_bCompiled = false;
}

// Components with empty names share id 0; the first in sorted order is returned.
PxShaderComponent* PxShaderProgram::getComponentById(unsigned long id) const {
    for (int32_t i = 0; i < m_iCount; ++i)
        if (m_components[i]->getId() == id) return m_components[i];
    return nullptr;
}

PxShaderComponent* PxShaderProgram::getComponentByName(const PxString& name) const {
    for (int32_t i = 0; i < m_iCount; ++i)
        if (m_components[i]->getName() == name) return m_components[i];
    return nullptr;
}

namespace {
long sortComponentsCB(void* data, long i, long j) {
    auto* slots = static_cast<PxSmartPointer<PxShaderComponent>*>(data);
    PxShaderComponent* a = slots[i];
    PxShaderComponent* b = slots[j];
    if (!a || !b) return (a ? 0 : 1) - (b ? 0 : 1);
    if (a->getType() != b->getType()) return a->getType() < b->getType() ? -1 : 1;
    if (a->getSort() != b->getSort()) return a->getSort() < b->getSort() ? -1 : 1;
    return 0;
}
void sortComponentsSwap(void* data, long i, long j) {
    auto* slots = static_cast<PxSmartPointer<PxShaderComponent>*>(data);
    PxShaderComponent* a = slots[i];
    if (a) a->addRef();  // kept alive while it moves
    slots[i] = static_cast<PxShaderComponent*>(slots[j]);
    slots[j] = a;
    if (a) a->release();
}
}  // namespace

void PxShaderProgram::sortComponents() {
    // Covers all 32 slots because a removal can leave a component beyond the reduced count. With
    // A, B and C held and B removed, m_iCount is 2 while C still sits at index 2; sorting brings
    // it to index 1.
    PxUtil::quicksort(m_components, 0, kMaxComponents - 1, sortComponentsCB, sortComponentsSwap);
}

}  // namespace pellix
