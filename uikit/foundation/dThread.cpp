#include "uikit/foundation/dThread.h"

#include "uikit/foundation/dDict.h"
#include "uikit/foundation/dRunLoop.h"
#include "uikit/foundation/dValue.h"

namespace Kestrin {

D_IMPLEMENT_CLASS_WITH(
    dThread, "dThread", []() -> dObject* { return dThread::_alloc_impl(); }, &dThread::_staticCtor,
    &dThread::_staticDtor);

namespace {

// From the boxed identifier to the thread; retains both. Made on first use.
dObjectDict* _threads = nullptr;
// The main thread as first found, not retained; forgotten with the table.
dThread* mainThr = nullptr;

}  // namespace

dThread* dThread::currentThread() {
    if (!_threads) {
        _threads = dObjectDict::_alloc_impl();
        if (!_threads) return nullptr;
        _threads->init();
    }
    // Every caller uses the same key: one thread object serves the whole process.
    dobj_ptr<dValue> key(dValue::_alloc_impl()->initWithInt(kMainThreadIdentifier));
    dThread* thread = static_cast<dThread*>(_threads->objectForKey(key.get()));
    if (!thread) {
        dobj_ptr<dThread> made(_alloc_impl());
        if (!made || !made->init()) return nullptr;
        made->m_threadIdentifier = kMainThreadIdentifier;
        _threads->setObjectForKey(made.get(), key.get());
        thread = made.get();
    }
    return thread;
}

dThread* dThread::mainThread() {
    if (!mainThr) mainThr = currentThread();
    return mainThr;
}

bool dThread::isMainThread() const {
    return this == mainThread();
}

dRunLoop* dThread::runLoop() {
    if (!m_runLoop) {
        m_runLoop = dRunLoop::_alloc_impl();
        if (m_runLoop && !m_runLoop->initWithOwnThread(this)) m_runLoop = nullptr;
    }
    return m_runLoop;
}

void dThread::dealloc() {
    if (m_runLoop) {
        dRunLoop* runLoop = m_runLoop;
        m_runLoop = nullptr;
        runLoop->release();
    }
    dObject::dealloc();
}

void dThread::_staticCtor() {
    mainThread()->runLoop();
}

void dThread::_staticDtor() {
    shutdown_dThread();
}

void shutdown_dThread() {
    if (!_threads) return;
    dObjectDict* table = _threads;
    _threads = nullptr;
    mainThr = nullptr;
    table->release();
}

}  // namespace Kestrin
