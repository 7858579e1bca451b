// One native thread key: each thread reads and writes its own value. Values are not destroyed when a thread
// ends; the key is deleted with the object.
#pragma once

#include <pthread.h>

#include <cstddef>

namespace Qel::Thread {

class ThreadLocalStorage {
public:
    ThreadLocalStorage();
    ~ThreadLocalStorage();
    ThreadLocalStorage(const ThreadLocalStorage&) = delete;
    ThreadLocalStorage& operator=(const ThreadLocalStorage&) = delete;

    // The calling thread's value, null until it sets one.
    void* GetValue();
    bool SetValue(const void* pData);

private:
    pthread_key_t mKey;
    int mResult;  // of the key's creation; 0 on success
};

struct ThreadLocalStorageFactory {
    static ThreadLocalStorage* CreateThreadLocalStorage();
    static void DestroyThreadLocalStorage(ThreadLocalStorage* pTLS);
    static size_t GetThreadLocalStorageSize();
    static ThreadLocalStorage* ConstructThreadLocalStorage(void* pMemory);
    static void DestructThreadLocalStorage(ThreadLocalStorage* pTLS);
};

}  // namespace Qel::Thread
