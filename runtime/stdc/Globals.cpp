#include "runtime/stdc/Globals.h"

#include <atomic>

namespace Qel::StdC {

Mutex::Mutex() {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_PRIVATE);
    pthread_mutex_init(&mMutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

Mutex::~Mutex() {
    pthread_mutex_destroy(&mMutex);
}
void Mutex::Lock() {
    pthread_mutex_lock(&mMutex);
}
void Mutex::Unlock() {
    pthread_mutex_unlock(&mMutex);
}

uint32_t AtomicSet(uint32_t* pValue, uint32_t newValue) {
    uint32_t old = *pValue;
    *pValue = newValue;
    return old;
}
uint32_t AtomicIncrement(uint32_t* pValue) {
    return ++*pValue;
}
uint32_t AtomicDecrement(uint32_t* pValue) {
    return --*pValue;
}

namespace {

class OSGlobalManager {
public:
    void Lock() { mListMutex.Lock(); }
    void Unlock() { mListMutex.Unlock(); }

    OSGlobalNode* Find(uint32_t id) {
        for (auto it = mGlobalList.begin(); it != mGlobalList.end(); ++it)
            if (it->mnGlobalId == id) return &*it;
        return nullptr;
    }
    void Add(OSGlobalNode* pNode) { mGlobalList.push_front(*pNode); }
    void Remove(OSGlobalNode* pNode) {
        auto it = mGlobalList.locate(*pNode);
        if (it != mGlobalList.end()) mGlobalList.erase(it);
    }

private:
    intrusive_list<OSGlobalNode> mGlobalList;
    Mutex mListMutex;
};

alignas(OSGlobalManager) unsigned char sOSGlobalMgrMemory[sizeof(OSGlobalManager)];
std::atomic<OSGlobalManager*> gpOSGlobalManager{nullptr};
// Atomic because the first step of every Get/Set runs before the registry lock is taken.
std::atomic<uint32_t> gOSGlobalRefs{0};

// The registry object is built exactly once, in static storage, however many threads or static initialisers
// race to first use, and it is never destroyed: handles in other libraries may still be released after this
// library's exit handlers ran.
OSGlobalManager* Registry() {
    static OSGlobalManager* const sManager = ::new (static_cast<void*>(sOSGlobalMgrMemory)) OSGlobalManager;
    return sManager;
}

bool InitOSGlobalSystem() {
    OSGlobalManager* manager = Registry();
    if (gOSGlobalRefs.fetch_add(1) == 0) gpOSGlobalManager.store(manager);
    return true;
}

void ShutdownOSGlobalSystem() {
    if (gOSGlobalRefs.fetch_sub(1) == 1) gpOSGlobalManager.store(nullptr);
}

struct AutoinitOSGlobalManager {
    AutoinitOSGlobalManager() { InitOSGlobalSystem(); }
    ~AutoinitOSGlobalManager() { ShutdownOSGlobalSystem(); }
};

AutoinitOSGlobalManager gAutoinitOSGlobalManager;

}  // namespace

OSGlobalNode* GetOSGlobal(uint32_t id, OSGlobalFactory create) {
    InitOSGlobalSystem();  // this use stays in place
    OSGlobalManager* manager = Registry();
    manager->Lock();
    OSGlobalNode* node = manager->Find(id);
    if (!node && create) {
        node = create();
        node->mnGlobalId = id;
        node->mnUseCount = 0;
        manager->Add(node);
    }
    if (node) {
        ++node->mnUseCount;
        gOSGlobalRefs.fetch_add(1);
    }
    manager->Unlock();
    return node;
}

bool SetOSGlobal(uint32_t id, OSGlobalNode* pNode) {
    InitOSGlobalSystem();
    OSGlobalManager* manager = Registry();
    manager->Lock();
    if (manager->Find(id)) {
        manager->Unlock();
        return false;
    }
    pNode->mnGlobalId = id;
    pNode->mnUseCount = 0;
    manager->Add(pNode);
    ++pNode->mnUseCount;
    gOSGlobalRefs.fetch_add(1);
    manager->Unlock();
    return true;
}

bool ReleaseOSGlobal(OSGlobalNode* pNode) {
    OSGlobalManager* manager = Registry();
    manager->Lock();
    const bool registryDone = gOSGlobalRefs.fetch_sub(1) == 1;
    const bool nodeDone = --pNode->mnUseCount == 0;
    if (nodeDone) manager->Remove(pNode);
    manager->Unlock();
    if (registryDone) gpOSGlobalManager.store(nullptr);
    return nodeDone;
}

}  // namespace Qel::StdC
