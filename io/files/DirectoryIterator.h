// Directory listing: the entry search (EntryFindFirst / EntryFindNext / EntryFindFinish) over one directory,
// and DirectoryIterator, which collects entries of one directory or of a whole tree into a list.
// Names and paths are UTF-16; directories carry a trailing '/'.
#pragma once

#include <dirent.h>

#include <list>
#include <new>

#include "io/paths/PathString.h"
#include "runtime/allocator/ICoreAllocator.h"

namespace Qel {
namespace IO {

enum DirectoryEntry : int {
    kEntryDirectory = 1,
    kEntryFile = 2,
    kEntryCurrent = 4,
    kEntryParent = 8,
};

struct EntryFindData {
    char16_t mName[1024];
    bool mbIsDirectory;
    bool mbAllocated;
    uint32_t mCreationTime;
    uint32_t mModificationTime;
    uint64_t mSize;
    char16_t mDirectoryPath[1024];
    char16_t mEntryFilterPattern[1024];
    DIR* mpPlatformHandle;

    EntryFindData();
    ~EntryFindData() {}
};

EntryFindData* EntryFindFirst(const char16_t* directory, const char16_t* filter = nullptr,
                              EntryFindData* record = nullptr);
EntryFindData* EntryFindNext(EntryFindData* record);
void EntryFindFinish(EntryFindData* record);

namespace Internal {
void FilterEntries(EntryFindData* record, const char16_t* filter);
template <typename T>
T* Allocate(Allocator::ICoreAllocator* allocator, const char* name) {
    void* p = allocator ? allocator->Alloc(sizeof(T), name, 0, alignof(T), 0) : nullptr;
    return p ? new (p) T : nullptr;
}
template <typename T>
void Free(Allocator::ICoreAllocator* allocator, T* record) {
    if (!record) return;
    record->~T();
    allocator->Free(record, 0);
}
}  // namespace Internal

class DirectoryIterator {
public:
    struct Entry {
        DirectoryEntry mType;
        Path::PathString16 msName;
        uint32_t mCreationTime = 0;
        uint32_t mModificationTime = 0;
        uint64_t mSize = 0;

        Entry(DirectoryEntry type = kEntryFile, const char16_t* name = nullptr) : mType(type) {
            if (name) msName = name;
        }
    };
    using EntryList = std::list<Entry>;

    static constexpr size_t kMaxEntryCountDefault = 0x100000;

    DirectoryIterator() {}

    size_t Read(const char16_t* directory, EntryList& list, const char16_t* filter = nullptr,
                int kinds = kEntryDirectory | kEntryFile, size_t maximum = kMaxEntryCountDefault);
    size_t ReadRecursive(const char16_t* directory, EntryList& list, const char16_t* filter = nullptr,
                         int kinds = kEntryDirectory | kEntryFile, bool includeBaseDirectoryInSearch = true,
                         bool fullPaths = true, size_t maximum = kMaxEntryCountDefault);

protected:
    size_t mnRecursionCount = 0;
    int mnRecursionIndex = 0;
    const char16_t* mpBaseDirectory = nullptr;
    size_t mnBaseDirectoryLength = 0;
};

namespace File {
bool PatternExists(const char* pattern);
bool PatternExists(const char16_t* pattern);
bool PatternExists(const unsigned int* pattern);
}  // namespace File

}  // namespace IO
}  // namespace Qel
