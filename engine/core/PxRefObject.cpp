#include "engine/core/PxRefObject.h"

#include "engine/core/PxAssert.h"

namespace pellix {

// A count that would wrap is refused after the assertion: wrapping would delete a held object later, or never.
void PxRefObject::addRef() {
    PX_ASSERT(m_refCount != 0xFFFF, "addRef on an object already holding 65535 references");
    if (m_refCount == 0xFFFF) return;
    m_refCount = static_cast<uint16_t>(m_refCount + 1);
}

void PxRefObject::release() {
    PX_ASSERT(m_refCount != 0, "release of an object that holds no reference");
    if (m_refCount == 0) return;
    m_refCount = static_cast<uint16_t>(m_refCount - 1);
    if (m_refCount == 0) delete this;
}

}  // namespace pellix
