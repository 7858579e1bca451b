/*
 * Marks the slot in use and empty on init; dealloc drops the pointer without releasing it.
 */
#include "uikit/foundation/dTLS.h"

namespace Kestrin {

D_IMPLEMENT_CLASS(dTLS);

dTLS* dTLS::init() {
    if (!dObject::init()) return nullptr;
    m_inUse = 1;
    m_value = nullptr;
    return this;
}

void dTLS::dealloc() {
    m_inUse = 0;
    m_value = nullptr;
    dObject::dealloc();
}

}  // namespace Kestrin
