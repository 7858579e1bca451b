/*
 * Ties a lock to a scope: the locker takes the section when built, by waiting or by one try, and
 * its destructor gives it back.
 */
#include "uikit/foundation/dCriticalSection.h"

#include "uikit/foundation/uALGO.h"

namespace Kestrin {

D_IMPLEMENT_CLASS(dCriticalSection);

dCriticalSection* dCriticalSection::init() {
    return dObject::init() ? this : nullptr;
}

void dCriticalSection::dealloc() {
    dObject::dealloc();
}

dCriticalSection::StLocker::StLocker(dCriticalSection* section, bool wait) : m_section(section) {
    // m_section is null in this case, so the destructor has nothing to unlock.
    if (!section) {
        _ThrowInvalidArgException();
        return;
    }
    if (wait) {
        section->lock();
        m_wasLocked = true;
    } else {
        m_wasLocked = section->trylock();
    }
}

dCriticalSection::StLocker::~StLocker() {
    if (m_section) m_section->unlock();
}

}  // namespace Kestrin
