#include "engine/core/PxRefObject.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/PxAssert.h"

namespace pellix {

void pxAssertFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "ERROR:  Assertion failed: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    std::abort();
}

void PxRefObject::addRef() {
    PX_ASSERT(m_refCount != 0xFFFF, "addRef on an object already holding 65535 references");
    m_refCount = static_cast<uint16_t>(m_refCount + 1);
}

void PxRefObject::release() {
    PX_ASSERT(m_refCount != 0, "release of an object that holds no reference");
    m_refCount = static_cast<uint16_t>(m_refCount - 1);
    if (m_refCount == 0) delete this;
}

}  // namespace pellix
