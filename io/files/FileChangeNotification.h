// Watches a directory by polling: keeps a tree of the files (and optionally subdirectories) it saw, compares
// their modification times and sizes with it at intervals and reports every file that appeared, disappeared
// or changed. Each poll works until its time budget is spent; the next one resumes where it stopped. The
// watcher polls on a thread of its own or is polled by its owner.
#pragma once

#include <atomic>
#include <cstddef>
#include <unordered_set>

#include "io/paths/PathString.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/allocator/StlAllocator.h"
#include "runtime/thread/Atomic.h"
#include "runtime/thread/Thread.h"

namespace Qel {

// Holds one reference on an object with AddRef and Release for as long as it lives.
template <typename T>
class QelIOAutoRefCount {
public:
    QelIOAutoRefCount(T* p = nullptr) : mp(p) {
        if (mp) mp->AddRef();
    }
    QelIOAutoRefCount(const QelIOAutoRefCount& other) : mp(other.mp) {
        if (mp) mp->AddRef();
    }
    QelIOAutoRefCount& operator=(const QelIOAutoRefCount& other) {
        if (other.mp) other.mp->AddRef();
        if (mp) mp->Release();
        mp = other.mp;
        return *this;
    }
    ~QelIOAutoRefCount() {
        if (mp) mp->Release();
    }
    T* operator->() const { return mp; }
    operator T*() const { return mp; }
    T* get() const { return mp; }

private:
    T* mp;
};

namespace IO {

// Destroys an object made in memory from the allocator and returns the memory to it; null is ignored.
template <typename T>
void delete_object(T* object, Allocator::ICoreAllocator* allocator) {
    if (!object) return;
    object->~T();
    allocator->Free(object, 0);
}

class FileChangeNotification : public Thread::IRunnable {
public:
    enum OptionFlags : int {
        kWatchSubdirectories = 1,
        kWatchThreaded = 4,
    };
    enum ChangeFlags : int {
        kChangeFileName = 1,
        kChangeModifiedTime = 4,
        kChangeSize = 16,
    };

    using FileChangeCallback = void (*)(FileChangeNotification* watcher, const char16_t* directoryPath,
                                        const char16_t* name, int changeFlags, void* context);

    struct FSEntry;
    // The sets' hashing and equality: the hash is FNV-1 (32 bits) over the name's units; two entries are equal
    // when they have the same parent and the same name (case-sensitive).
    struct FSEntryHashCompare {
        size_t operator()(const QelIOAutoRefCount<FSEntry>& entry) const;
        bool operator()(const QelIOAutoRefCount<FSEntry>& a, const QelIOAutoRefCount<FSEntry>& b) const;
    };
    using FSEntrySet = std::unordered_set<QelIOAutoRefCount<FSEntry>, FSEntryHashCompare, FSEntryHashCompare,
                                          Allocator::StlAllocator<QelIOAutoRefCount<FSEntry>>>;

    struct FSEntry {
        static constexpr const char* kChildrenTag = "QelSTL hash_set";

        int16_t mnRefCount = 0;
        uint16_t mnChangeFlags = 0;
        Path::BasicPathString<char16_t, 32> msName;
        bool mbDirectory = false;
        uint32_t mnTime = 0;
        uint32_t mnSize = 0;
        FSEntry* mpParent = nullptr;
        FSEntrySet mChildren;
        FSEntrySet::iterator mResume;
        Allocator::ICoreAllocator* mpAllocator = nullptr;

        explicit FSEntry(Allocator::ICoreAllocator* allocator = nullptr);
        void AddRef() { ++mnRefCount; }
        void Release();
        // The entry's allocator, which its name's storage beyond the inline units and its children set take too
        // (the set only while it is empty).
        void SetAllocator(Allocator::ICoreAllocator* allocator);
    };

    explicit FileChangeNotification(Allocator::ICoreAllocator* allocator = nullptr);
    ~FileChangeNotification() override;

    bool Init();
    bool Shutdown();
    bool Start();
    bool Stop();
    bool GetIsStarted() const { return mbStarted; }
    void Poll(int timeBudgetMs);
    int Run(void* context) override;
    virtual void SetAllocator(Allocator::ICoreAllocator* allocator);

    const char16_t* GetWatchedDirectory() const { return mWatchedDirectory; }
    bool SetWatchedDirectory(const char16_t* path);
    bool SetWatchedDirectory(const char* path);
    void SetNotificationCallback(FileChangeCallback callback, void* context) {
        mpCallback = callback;
        mpCallbackContext = context;
    }
    int GetChangeTypeFlags() const { return mnChangeTypeFlags; }
    bool SetChangeTypeFlags(int flags);
    int GetOptionFlags() const { return mnOptionFlags; }
    bool SetOptionFlags(int flags);

    // The entry's full path: the watched directory, the directories below it and its name; a directory's
    // path ends with '/'.
    size_t GetEntryPath(const FSEntry* entry, char16_t* buffer, size_t capacity) const;

protected:
    void SendNotification(const char16_t* directory, const char16_t* name, int flags);
    bool EntryExists(const FSEntry* entry) const;
    void GetFileTimeAndSize(const FSEntry* entry, uint32_t& time, uint32_t& size) const;
    void BuildEntry(FSEntry* entry, const char16_t* name, FSEntry* parent, bool directory, int depth = 0);
    void GetChildFileEntrySet(FSEntry* directory, FSEntrySet& set);
    bool PollInternal(FSEntry* directory, uint32_t deadline);
    FSEntry* NewEntry();
    void TraceEntryTree(const FSEntry*, int) const {}  // A diagnostic hook: no trace is written.

    bool mbInitialised = false;
    Allocator::ICoreAllocator* mpAllocator;
    char16_t mWatchedDirectory[256];
    int mnChangeTypeFlags = 0;
    int mnOptionFlags = kWatchThreaded;
    FileChangeCallback mpCallback = nullptr;
    void* mpCallbackContext = nullptr;
    Thread::AtomicInt<int> mPollLock{0};
    Thread::Thread mThread;
    std::atomic<bool> mbThreadRunning{false};
    std::atomic<bool> mbStarted{false};
    FSEntry mRoot;
    FSEntry* mpResumeEntry = nullptr;
    // The entries that changed during the current poll.
    FSEntrySet mChanged;
};

}  // namespace IO
}  // namespace Qel
