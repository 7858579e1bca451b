/*
 * Wraps one pthread key per object and keeps the result of creating it, which the other methods
 * test before they touch the key.
 */
#include "runtime/thread/ThreadLocalStorage.h"

#include <new>

#include "runtime/thread/ThreadAllocator.h"

namespace Qel::Thread {

// mKey is declared before mResult, so it is cleared first and the key that pthread_key_create then
// stores is kept.
ThreadLocalStorage::ThreadLocalStorage() : mKey(), mResult(pthread_key_create(&mKey, nullptr)) {}

ThreadLocalStorage::~ThreadLocalStorage() {
    if (mResult == 0) pthread_key_delete(mKey);
}

void* ThreadLocalStorage::GetValue() {
    return mResult == 0 ? pthread_getspecific(mKey) : nullptr;
}

bool ThreadLocalStorage::SetValue(const void* pData) {
    return mResult == 0 && pthread_setspecific(mKey, pData) == 0;
}

ThreadLocalStorage* ThreadLocalStorageFactory::CreateThreadLocalStorage() {
    void* p = Detail::AllocObject(sizeof(ThreadLocalStorage));
    return p ? new (p) ThreadLocalStorage : nullptr;
}

void ThreadLocalStorageFactory::DestroyThreadLocalStorage(ThreadLocalStorage* pTLS) {
    if (!pTLS) return;
    pTLS->~ThreadLocalStorage();
    Detail::FreeObject(pTLS);
}

size_t ThreadLocalStorageFactory::GetThreadLocalStorageSize() {
    return sizeof(ThreadLocalStorage);
}

// The caller supplies aligned memory of GetThreadLocalStorageSize() bytes and keeps it:
// DestructThreadLocalStorage frees nothing.
ThreadLocalStorage* ThreadLocalStorageFactory::ConstructThreadLocalStorage(void* pMemory) {
    return new (pMemory) ThreadLocalStorage;
}

void ThreadLocalStorageFactory::DestructThreadLocalStorage(ThreadLocalStorage* pTLS) {
    pTLS->~ThreadLocalStorage();
}

}  // namespace Qel::Thread
