#include "uikit/foundation/dAutoPool.h"

#include "uikit/foundation/dTLS.h"

namespace Kestrin {

D_IMPLEMENT_CLASS(dAutoPool);

namespace {

struct PoolState {
    dTLS* current = nullptr;  // the innermost pool
    dTLS* top = nullptr;      // the outermost initialised pool
    dAutoPool* bottom = nullptr;
    bool atExit = false;  // shutdown has begun: the slots are not made again
    bool exitHandlerPending = false;
};

PoolState& pools() {
    static PoolState state;
    return state;
}

dTLS* makeSlot(dTLS*& slot) {
    if (!slot && !pools().atExit) {
        slot = dTLS::_alloc_impl();
        if (slot) slot->init();
    }
    return slot;
}

dTLS* _sCurrentPool() {
    return makeSlot(pools().current);
}

dTLS* _sTopPool() {
    return makeSlot(pools().top);
}

}  // namespace

// The bottom pool is made with _alloc_impl alone: never initialised, it has no parent and is never in a slot.
// Its drain is registered to run at exit; registered again when a bottom pool is made after that ran.
dAutoPool* dAutoPool::_bottomPool() {
    PoolState& state = pools();
    if (!state.bottom) {
        state.bottom = _alloc_impl();
        if (!state.exitHandlerPending) state.exitHandlerPending = std::atexit(_staticPool_atExit) == 0;
    }
    return state.bottom;
}

dAutoPool* dAutoPool::currentPool() {
    dTLS* slot = _sCurrentPool();
    if (slot && slot->value()) return static_cast<dAutoPool*>(slot->value());
    return _bottomPool();
}

dAutoPool* dAutoPool::topPool() {
    dTLS* slot = _sTopPool();
    if (slot && slot->value()) return static_cast<dAutoPool*>(slot->value());
    return _bottomPool();
}

void dAutoPool::addObject(const dObject* object) {
    if (!object) {
        _ThrowInvalidArgException();
        return;
    }
    dObject* handed = const_cast<dObject*>(object);
    if (!m_pages) {
        m_pages = dArrayT<dArray*>::_alloc_impl();
        if (!m_pages) return;
        m_pages->init();
    }
    if (const int32_t pages = m_pages->count()) {
        dArray* last = m_pages->GetBuffer()[pages - 1];
        const int32_t n = last->count();
        if (n == 0 || n % kObjectsOnPage != 0) {
            // The caller's reference becomes the page's. Without room the reference is given up at once.
            if (!last->_addObjectAdopting(&handed)) handed->release();
            return;
        }
    }
    dArray* page = dArray::_alloc_impl();
    if (!page) return;
    page->init();
    // A page never holds more than one page's worth: room for all of it at once spares the regrowth.
    page->setCapacity(kObjectsOnPage, -1);
    // The pages array takes over the page's creation reference.
    if (!m_pages->_addObjectAdopting(&page)) {
        page->release();
        handed->release();
        return;
    }
    if (!page->_addObjectAdopting(&handed)) handed->release();
}

dAutoPool* dAutoPool::init() {
    if (!dObject::init()) return nullptr;
    m_parent = currentPool();
    if (m_parent) {
        m_parent->m_child = this;
    } else if (dTLS* top = _sTopPool()) {
        top->setValue(this);
    }
    m_child = nullptr;
    if (dTLS* slot = _sCurrentPool()) slot->setValue(this);
    return this;
}

void dAutoPool::dealloc() {
    // An inner pool its maker left unreleased goes first.
    if (dAutoPool* child = m_child) {
        m_child = nullptr;
        child->release();
    }
    // Releasing the pages releases their objects in the order they came in. Objects autoreleased meanwhile (by
    // the deallocs this runs) land in new pages of this pool, drained by the next round.
    while (dArrayT<dArray*>* pages = m_pages) {
        m_pages = nullptr;
        pages->release();
    }
    if (dTLS* slot = pools().current) slot->setValue(m_parent);
    if (m_parent) m_parent->m_child = nullptr;
    dObject::dealloc();
}

void dAutoPool::_staticPool_destroy() {
    PoolState& state = pools();
    state.atExit = true;
    if (dTLS* top = state.top) {
        state.top = nullptr;
        top->release();
    }
    if (dTLS* current = state.current) {
        state.current = nullptr;
        current->release();
    }
    // Still the bottom pool while it drains, so what the drain autoreleases joins it.
    if (dAutoPool* bottom = state.bottom) {
        bottom->release();
        state.bottom = nullptr;
    }
}

void dAutoPool::_staticPool_atExit() {
    pools().exitHandlerPending = false;
    _staticPool_destroy();
}

void dAutoPool::_resetForTesting() {
    _staticPool_destroy();
    pools().atExit = false;
}

void shutdown_dAutoPool() {
    dAutoPool::_staticPool_destroy();
}

}  // namespace Kestrin
