/*
 * Holds one retained touch set, which the accessors hand out without a retain for the caller.
 */
#include "uikit/views/UIEvent.h"

D_IMPLEMENT_CLASS(UIEvent);

UIEvent* UIEvent::initWithTouches(NSSet* touches) {
    // Retaining first keeps the set alive when the one already held is passed again.
    if (touches) touches->retain();
    if (m_touches) m_touches->release();
    m_touches = touches;
    return this;
}

NSSet* UIEvent::allTouches() {
    if (!m_touches) {
        m_touches = NSSet::_alloc_impl();
        m_touches->init();
    }
    return m_touches;
}

// Null until a set was given or allTouches made one.
NSSet* UIEvent::touchesForWindow(UIWindow*) {
    return m_touches;
}

NSSet* UIEvent::touchesForView(UIView*) {
    return m_touches;
}

void UIEvent::dealloc() {
    if (m_touches) m_touches->release();
    m_touches = nullptr;
    Kestrin::dObject::dealloc();
}
