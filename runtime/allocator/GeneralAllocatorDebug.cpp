#include "runtime/allocator/GeneralAllocatorDebug.h"

#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace Qel {
namespace Allocator {

namespace {

inline uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

inline uint16_t ReadU16(const void* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

inline void WriteU16(void* p, size_t v) {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
}

constexpr size_t kRecordHeader = 4;  // id and data length behind the data
constexpr size_t kMaxSeparateBlock = 0xFFFF;
constexpr size_t kMaxNameLength = 1023;  // a longer name is cut to keep its record small

// Live debug heaps, so that a general-heap pointer can be asked for its debug layer.
std::mutex gRegistryMutex;

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Pointer map

bool PointerHashTable::Grow() {
    if (mbReentered) return true;
    mbReentered = true;
    uint32_t count = 2 * mnBucketCount + 1;
    if (count < kMinBucketCount) count = kMinBucketCount;
    HashPair** array = static_cast<HashPair**>(mpAllocate(count * sizeof(HashPair*), mpContext));
    if (!array) {
        mbReentered = false;
        return false;
    }
    std::memset(array, 0, count * sizeof(HashPair*));
    HashPair** old = mppBucketArray;
    const uint32_t oldCount = mnBucketCount;
    mppBucketArray = array;
    mnBucketCount = count;
    for (uint32_t i = 0; i < oldCount; ++i) {
        for (HashPair* p = old[i]; p;) {
            HashPair* next = p->mpNext;
            const uint32_t h = Hash(p->mKey);
            p->mpNext = array[h];
            array[h] = p;
            p = next;
        }
    }
    if (old) mpFree(old, mpContext);
    mbReentered = false;
    return true;
}

bool PointerHashTable::Insert(uintptr_t key, void* value) {
    if (2ull * mnBucketCount <= 4ull * (mnEntryCount + 1ull) && !Grow()) return false;
    if (!mppBucketArray) return false;
    HashPair* pair = static_cast<HashPair*>(mpAllocate(sizeof(HashPair), mpContext));
    if (!pair) return false;
    const uint32_t h = Hash(key);
    pair->mKey = key;
    pair->mValue = value;
    pair->mpNext = mppBucketArray[h];
    mppBucketArray[h] = pair;
    ++mnEntryCount;
    return true;
}

PointerHashTable::HashPair* PointerHashTable::FindPair(uintptr_t key) const {
    if (!mnBucketCount) return nullptr;
    for (HashPair* p = mppBucketArray[Hash(key)]; p; p = p->mpNext)
        if (p->mKey == key) return p;
    return nullptr;
}

bool PointerHashTable::Find(uintptr_t key, void** value) const {
    HashPair* p = FindPair(key);
    if (p && value) *value = p->mValue;
    return p != nullptr;
}

bool PointerHashTable::Remove(uintptr_t key, void** value) {
    if (!mnBucketCount) return false;
    for (HashPair** link = &mppBucketArray[Hash(key)]; *link; link = &(*link)->mpNext) {
        HashPair* p = *link;
        if (p->mKey != key) continue;
        *link = p->mpNext;
        if (value) *value = p->mValue;
        mpFree(p, mpContext);
        --mnEntryCount;
        return true;
    }
    return false;
}

bool PointerHashTable::Rekey(uintptr_t oldKey, uintptr_t newKey) {
    if (!mnBucketCount) return false;
    for (HashPair** link = &mppBucketArray[Hash(oldKey)]; *link; link = &(*link)->mpNext) {
        HashPair* p = *link;
        if (p->mKey != oldKey) continue;
        *link = p->mpNext;
        const uint32_t h = Hash(newKey);
        p->mKey = newKey;
        p->mpNext = mppBucketArray[h];
        mppBucketArray[h] = p;
        return true;
    }
    return false;
}

void PointerHashTable::Clear(bool freeArray, bool freeValues) {
    for (uint32_t i = 0; i < mnBucketCount; ++i) {
        for (HashPair* p = mppBucketArray[i]; p;) {
            HashPair* next = p->mpNext;
            if (freeValues && p->mValue) mpFree(p->mValue, mpContext);
            mpFree(p, mpContext);
            p = next;
        }
        mppBucketArray[i] = nullptr;
    }
    mnEntryCount = 0;
    if (freeArray && mppBucketArray) {
        mpFree(mppBucketArray, mpContext);
        mppBucketArray = nullptr;
        mnBucketCount = 0;
    }
}

void PointerHashTable::Nuke() {
    mppBucketArray = nullptr;
    mnBucketCount = 0;
    mnEntryCount = 0;
    mbReentered = false;
}

// ---------------------------------------------------------------------------------------------------------------
// Construction

GeneralAllocatorDebug* GeneralAllocatorDebug::gpRegistry = nullptr;

GeneralAllocatorDebug::GeneralAllocatorDebug(void* core, size_t coreSize, bool shouldFreeCore, bool shouldTrimCore,
                                             CoreFreeFunction coreFreeFunction, void* coreFreeFunctionContext)
    : GeneralAllocator(core, coreSize, shouldFreeCore, shouldTrimCore, coreFreeFunction, coreFreeFunctionContext),
      mDebugDataMap(HashAllocationFunction, HashFreeFunction, this) {
    mDelayedFreeListHead.mnSize = 16;
    mDelayedFreeListHead.mpPrevChunk = &mDelayedFreeListHead;
    mDelayedFreeListHead.mpNextChunk = &mDelayedFreeListHead;
    {
        std::lock_guard<std::mutex> lock(gRegistryMutex);
        mpNextRegistered = gpRegistry;
        gpRegistry = this;
    }
    Init();
}

GeneralAllocatorDebug::~GeneralAllocatorDebug() {
    {
        std::lock_guard<std::mutex> lock(gRegistryMutex);
        for (GeneralAllocatorDebug** link = &gpRegistry; *link; link = &(*link)->mpNextRegistered) {
            if (*link == this) {
                *link = mpNextRegistered;
                break;
            }
        }
    }
    Shutdown();
    mDebugDataMap.Nuke();
}

GeneralAllocatorDebug* GeneralAllocatorDebug::FromGeneralAllocator(GeneralAllocator* heap) {
    if (!heap) return nullptr;
    std::lock_guard<std::mutex> lock(gRegistryMutex);
    for (GeneralAllocatorDebug* p = gpRegistry; p; p = p->mpNextRegistered)
        if (static_cast<GeneralAllocator*>(p) == heap) return p;
    return nullptr;
}

bool GeneralAllocatorDebug::Init(void* core, size_t coreSize, bool shouldFreeCore, bool shouldTrimCore,
                                 CoreFreeFunction coreFreeFunction, void* coreFreeFunctionContext) {
    const bool result = GeneralAllocator::Init(core, coreSize, shouldFreeCore, shouldTrimCore, coreFreeFunction,
                                               coreFreeFunctionContext);
    if (!mbDebugLayerInitialized) {
        mbDebugLayerInitialized = true;
        std::memset(mMetrics, 0, sizeof mMetrics);
    }
    return result;
}

bool GeneralAllocatorDebug::Shutdown() {
    ClearDelayedFreeList();
    mDelayedFreeListHead.mpPrevChunk = &mDelayedFreeListHead;
    mDelayedFreeListHead.mpNextChunk = &mDelayedFreeListHead;
    mnDelayedFreeCount = 0;
    mnDelayedFreeVolume = 0;
    const bool result = GeneralAllocator::Shutdown();
    mbDebugLayerInitialized = false;
    if (mpBookkeepingHeap == this)
        mDebugDataMap.Nuke();
    else
        mDebugDataMap.Clear(true, true);
    return result;
}

void* GeneralAllocatorDebug::AsInterface(uint32_t id) {
    return id == kDebugAllocatorInterfaceId ? this : GeneralAllocator::AsInterface(id);
}

void GeneralAllocatorDebug::SetAllocator(GeneralAllocator* heap) {
    ZEMAutoMutex lock(mpMutex);
    mpBookkeepingHeap = heap ? heap : this;
}

void GeneralAllocatorDebug::SetOption(int option, int64_t value) {
    if (option == kOptionEnableMetrics) {
        mbMetricsEnabled = value != 0;
        return;
    }
    if (option == kOptionEnableDebugDataMap) {
        const bool on = value != 0;
        if (on == mbDebugDataMapEnabled) return;
        if (!on) {
            if (mDefaultDebugDataLocation == kDebugDataLocationSeparate) return;
            ZEMAutoMutex lock(mpMutex);
            mDebugDataMap.Clear(false, true);
        }
        mbDebugDataMapEnabled = on;
        return;
    }
    GeneralAllocator::SetOption(option, value);
}

bool GeneralAllocatorDebug::SetDefaultDebugDataLocation(DebugDataLocation location) {
    if (location == kDebugDataLocationDefault) return false;
    if (location == kDebugDataLocationSeparate && !mbDebugDataMapEnabled) return false;
    mDefaultDebugDataLocation = location;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Bookkeeping memory

void* GeneralAllocatorDebug::MallocInternal(size_t size, int flags) {
    if (flags & kAllocationFlagInternal) size += 2;
    void* p = GeneralAllocator::MallocInternal(size, flags);
    if (p) WriteU16(static_cast<char*>(p) + GetAreaLength(GetChunkPtrFromDataPtr(p)) - 2, 0);
    return p;
}

void* GeneralAllocatorDebug::AllocatorMalloc(size_t size) {
    if (mpBookkeepingHeap != this) return mpBookkeepingHeap->Malloc(size, 0);
    const int level = mnAutoHeapValidationLevel;
    mnAutoHeapValidationLevel = 0;
    void* p = MallocInternal(size, kAllocationFlagInternal);
    while (!p && mnDelayedFreeCount) {
        ClearDelayedFreeList();
        p = MallocInternal(size, kAllocationFlagInternal);
    }
    if (p) GetChunkPtrFromDataPtr(p)->mnSize |= kChunkFlagInternal;
    mnAutoHeapValidationLevel = level;
    return p;
}

void GeneralAllocatorDebug::AllocatorFree(void* p) {
    if (mpBookkeepingHeap != this) {
        mpBookkeepingHeap->Free(p);
        return;
    }
    if (!mbDebugLayerInitialized) return;
    const int level = mnAutoHeapValidationLevel;
    mnAutoHeapValidationLevel = 0;
    FreeInternal(p);
    mnAutoHeapValidationLevel = level;
}

void* GeneralAllocatorDebug::HashAllocationFunction(size_t size, void* context) {
    return static_cast<GeneralAllocatorDebug*>(context)->AllocatorMalloc(size);
}

void GeneralAllocatorDebug::HashFreeFunction(void* p, void* context) {
    static_cast<GeneralAllocatorDebug*>(context)->AllocatorFree(p);
}

bool GeneralAllocatorDebug::CallMallocFailureFunction(size_t size, size_t minSize) {
    const unsigned flags = mnCallDebugFlags;
    const char* name = mpCallName;
    const char* file = mpCallFile;
    const int line = mnCallLine;
    const bool result = GeneralAllocator::CallMallocFailureFunction(size, minSize);
    mnCallDebugFlags = flags;
    mpCallName = name;
    mpCallFile = file;
    mnCallLine = line;
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Records

void* GeneralAllocatorDebug::GetDebugDataStatic(void* area, size_t areaLength, int id, void* destination,
                                                size_t destinationLength, size_t* requiredLength) {
    if (requiredLength) *requiredLength = 0;
    if (!area || areaLength < 2) return nullptr;
    unsigned char* base = static_cast<unsigned char*>(area);
    const size_t count = ReadU16(base + areaLength - 2);
    if (count > areaLength - 2) return nullptr;  // a damaged count: no record is trusted
    unsigned char* pos = base + areaLength - 2;
    unsigned char* const end = pos - count;
    while (static_cast<size_t>(pos - end) >= kRecordHeader) {
        const size_t length = ReadU16(pos - 2);
        const int recordId = ReadU16(pos - 4);
        if (length + kRecordHeader > static_cast<size_t>(pos - end)) return nullptr;
        unsigned char* data = pos - kRecordHeader - length;
        if (recordId == id) {
            if (destination) std::memcpy(destination, data, length < destinationLength ? length : destinationLength);
            if (requiredLength) *requiredLength = length;
            return data;
        }
        pos = data;
    }
    return nullptr;
}

void* GeneralAllocatorDebug::SetDebugDataStatic(void* area, size_t areaLength, int id, const void* data,
                                                size_t dataLength) {
    if (!area || areaLength < 2 || dataLength > kMaxSeparateBlock - kRecordHeader) return nullptr;
    unsigned char* base = static_cast<unsigned char*>(area);
    size_t existing = 0;
    if (unsigned char* old =
            static_cast<unsigned char*>(GetDebugDataStatic(area, areaLength, id, nullptr, 0, &existing))) {
        if (dataLength > existing) {
            std::memset(old, 0, existing);
            return nullptr;
        }
        if (data)
            std::memcpy(old, data, dataLength);
        else
            std::memset(old, 0, dataLength);
        std::memset(old + dataLength, 0, existing - dataLength);
        return old;
    }
    const size_t count = ReadU16(base + areaLength - 2);
    if (count > areaLength - 2) return nullptr;
    const size_t room = areaLength - 2 - count;
    if (room < dataLength + kRecordHeader || count + dataLength + kRecordHeader > 0xFFFF) return nullptr;
    unsigned char* top = base + areaLength - 2 - count;
    WriteU16(top - 2, dataLength);
    WriteU16(top - 4, static_cast<size_t>(id));
    unsigned char* out = top - kRecordHeader - dataLength;
    if (data)
        std::memcpy(out, data, dataLength);
    else
        std::memset(out, 0, dataLength);
    WriteU16(base + areaLength - 2, count + dataLength + kRecordHeader);
    return out;
}

size_t GeneralAllocatorDebug::GetDebugUsableSize(const Chunk* chunk) {
    const size_t area = GetAreaLength(chunk);
    const size_t count = ReadU16(static_cast<const char*>(GetDataPtrFromChunkPtr(chunk)) + area - 2);
    return count + 2 <= area ? area - 2 - count : 0;
}

size_t GeneralAllocatorDebug::GetDebugDataLength(const void* p, DebugDataLocation location, void** where) {
    if (!p) return 0;
    if (location == kDebugDataLocationDefault) location = mDefaultDebugDataLocation;
    ZEMAutoMutex lock(mpMutex);
    unsigned char* area;
    size_t areaLength;
    if (location == kDebugDataLocationChunk) {
        area = static_cast<unsigned char*>(const_cast<void*>(p));
        areaLength = GetAreaLength(GetChunkPtrFromDataPtr(p));
    } else {
        void* block = nullptr;
        if (!mDebugDataMap.Find(Addr(p), &block) || !block) return 0;
        area = static_cast<unsigned char*>(block) + 2;
        areaLength = ReadU16(block) - 2;
    }
    const size_t count = ReadU16(area + areaLength - 2);
    if (count + 2 > areaLength) return 0;
    if (where) *where = area + areaLength - 2 - count;
    return count + 2;
}

void* GeneralAllocatorDebug::GetDebugData(const void* p, int id, void* destination, size_t destinationLength,
                                          size_t* requiredLength, DebugDataLocation location) {
    if (requiredLength) *requiredLength = 0;
    if (!p) return nullptr;
    ZEMAutoMutex lock(mpMutex);
    if (!VerifyFromDebugDataMap(p)) return nullptr;
    if (location == kDebugDataLocationDefault) location = GetDefaultDebugDataLocation(id);
    if (location == kDebugDataLocationChunk) {
        const Chunk* chunk = GetChunkPtrFromDataPtr(p);
        return GetDebugDataStatic(const_cast<void*>(p), GetAreaLength(chunk), id, destination, destinationLength,
                                  requiredLength);
    }
    void* block = nullptr;
    if (!mDebugDataMap.Find(Addr(p), &block) || !block) return nullptr;
    return GetDebugDataStatic(static_cast<char*>(block) + 2, ReadU16(block) - 2u, id, destination, destinationLength,
                              requiredLength);
}

void* GeneralAllocatorDebug::SetDebugData(void* p, int id, const void* data, size_t dataLength,
                                          DebugDataLocation location) {
    if (!p) return nullptr;
    ZEMAutoMutex lock(mpMutex);
    if (location == kDebugDataLocationDefault) location = GetDefaultDebugDataLocation(id);
    if (location == kDebugDataLocationChunk)
        return SetDebugDataStatic(p, GetAreaLength(GetChunkPtrFromDataPtr(p)), id, data, dataLength);
    if (!mbDebugDataMapEnabled) return nullptr;

    PointerHashTable::HashPair* pair = mDebugDataMap.FindPair(Addr(p));
    void* block = pair ? pair->mValue : nullptr;
    if (!block) {
        const size_t length = dataLength + kRecordHeader + 4;
        if (length > kMaxSeparateBlock) return nullptr;
        block = AllocatorMalloc(length);
        if (!block) return nullptr;
        WriteU16(block, length);
        WriteU16(static_cast<char*>(block) + length - 2, 0);
        if (pair) {
            pair->mValue = block;
        } else if (!mDebugDataMap.Insert(Addr(p), block)) {
            AllocatorFree(block);
            return nullptr;
        }
    } else {
        const size_t length = ReadU16(block);
        size_t existing = 0;
        const bool present =
            GetDebugDataStatic(static_cast<char*>(block) + 2, length - 2, id, nullptr, 0, &existing) != nullptr;
        const size_t count = ReadU16(static_cast<char*>(block) + length - 2);
        if (!present && length - 4 - count < dataLength + kRecordHeader) {
            // The record is new and does not fit: a longer block takes the old one at its end.
            const size_t newLength = length + dataLength + kRecordHeader;
            if (newLength > kMaxSeparateBlock) return nullptr;
            void* bigger = AllocatorMalloc(newLength);
            if (!bigger) return nullptr;
            std::memcpy(static_cast<char*>(bigger) + newLength - length, block, length);
            WriteU16(bigger, newLength);
            AllocatorFree(block);
            block = bigger;
            pair->mValue = block;
        }
    }
    return SetDebugDataStatic(static_cast<char*>(block) + 2, ReadU16(block) - 2u, id, data, dataLength);
}

bool GeneralAllocatorDebug::VerifyFromDebugDataMap(const void* p) const {
    return !mbDebugDataMapEnabled || mnTrimmingDepth || mDebugDataMap.Find(Addr(p));
}

// ---------------------------------------------------------------------------------------------------------------
// Allocation

void GeneralAllocatorDebug::GetDebugInfoForAllocation(DebugDataInfo& info, size_t size, int flags, size_t alignment,
                                                      size_t alignmentOffset) {
    const unsigned enabled = mnHeapDebugFlags | mnCallDebugFlags;
    auto on = [enabled](int id) { return (enabled & (1u << id)) != 0; };
    size_t lengths[kDebugDataIdCount] = {};
    if (on(kDebugDataIdAllocator)) lengths[kDebugDataIdAllocator] = sizeof(void*);
    if (on(kDebugDataIdSize)) lengths[kDebugDataIdSize] = sizeof(size_t);
    if (on(kDebugDataIdFlags) && flags) lengths[kDebugDataIdFlags] = 4;
    if (on(kDebugDataIdAlignment) && alignment) lengths[kDebugDataIdAlignment] = alignmentOffset ? 8 : 4;
    if (mpCallName) {
        const size_t n = std::strlen(mpCallName);
        lengths[kDebugDataIdName] = (n > kMaxNameLength ? kMaxNameLength : n) + 1;
    }
    if (mpCallFile) lengths[kDebugDataIdPlace] = sizeof(void*) + 4;
    if (on(kDebugDataIdZero)) lengths[kDebugDataIdZero] = 4;
    if (on(kDebugDataIdAllocationCount)) lengths[kDebugDataIdAllocationCount] = 8;
    if (on(kDebugDataIdAllocationTime)) lengths[kDebugDataIdAllocationTime] = 4;
    if (on(kDebugDataIdOverhead)) lengths[kDebugDataIdOverhead] = 4;
    if (on(kDebugDataIdTag)) lengths[kDebugDataIdTag] = 4;
    lengths[kDebugDataIdGuard] = GetGuardSizeForBlock(size);

    info.mnBaseLength = 2;
    info.mnInChunkTotal = 2;
    info.mnSeparateTotal = 2;
    for (int id = 0; id < kDebugDataIdCount; ++id) {
        DebugDataInfo::Entry& e = info.mEntries[id];
        e.mnDataLength = lengths[id];
        e.mnRecordLength = GetDebugDataRecordLength(lengths[id]);
        e.mLocation = lengths[id] ? GetDefaultDebugDataLocation(id) : kDebugDataLocationDefault;
        if (!lengths[id]) continue;
        if (e.mLocation == kDebugDataLocationChunk)
            info.mnInChunkTotal += e.mnRecordLength;
        else
            info.mnSeparateTotal += e.mnRecordLength;
    }
    info.mnRequestedSize = size;
    info.mnAllocationFlags = flags;
    info.mnAlignment = alignment;
    info.mnAlignmentOffset = alignmentOffset;
    info.mpFile = mpCallFile;
    info.mnLine = mnCallLine;
}

bool GeneralAllocatorDebug::SetDebugInfoForAllocation(const DebugDataInfo& info, void* p, bool fillNew) {
    Chunk* chunk = GetChunkPtrFromDataPtr(p);
    unsigned char* user = static_cast<unsigned char*>(p);
    const size_t area = GetAreaLength(chunk);
    if (fillNew && mnFillNew != 1) std::memset(user, mnFillNew, area);
    WriteU16(user + area - 2, 0);

    if (mbDebugDataMapEnabled) {
        const size_t length = info.mnSeparateTotal + 2;
        void* block = length <= kMaxSeparateBlock ? AllocatorMalloc(length) : nullptr;
        if (block) {
            WriteU16(block, length);
            WriteU16(static_cast<char*>(block) + length - 2, 0);
            if (!mDebugDataMap.Insert(Addr(p), block)) {
                AllocatorFree(block);
                block = nullptr;
            }
        }
        if (!block) {
            GeneralAllocator::FreeInternal(p);
            return false;
        }
    }
    if (info.mnInChunkTotal <= 2 && info.mnSeparateTotal <= 2) return true;

    static const int kOrder[] = {
        kDebugDataIdAllocator,      kDebugDataIdSize,     kDebugDataIdFlags, kDebugDataIdAlignment,
        kDebugDataIdName,           kDebugDataIdPlace,    kDebugDataIdZero,  kDebugDataIdAllocationCount,
        kDebugDataIdAllocationTime, kDebugDataIdOverhead, kDebugDataIdTag,   kDebugDataIdGuard};
    for (int id : kOrder) {
        const DebugDataInfo::Entry& e = info.mEntries[id];
        if (!e.mnDataLength) continue;
        const DebugDataLocation location = static_cast<DebugDataLocation>(e.mLocation);
        unsigned char value[16] = {};
        const void* data = value;
        switch (id) {
            case kDebugDataIdAllocator: {
                const GeneralAllocatorDebug* self = this;
                std::memcpy(value, &self, sizeof self);
                break;
            }
            case kDebugDataIdSize:
                std::memcpy(value, &info.mnRequestedSize, sizeof(size_t));
                break;
            case kDebugDataIdFlags:
                std::memcpy(value, &info.mnAllocationFlags, 4);
                break;
            case kDebugDataIdAlignment: {
                const uint32_t a[2] = {static_cast<uint32_t>(info.mnAlignment),
                                       static_cast<uint32_t>(info.mnAlignmentOffset)};
                std::memcpy(value, a, 8);
                break;
            }
            case kDebugDataIdName:
                data = nullptr;
                break;
            case kDebugDataIdPlace:
                std::memcpy(value, &info.mpFile, sizeof(void*));
                std::memcpy(value + sizeof(void*), &info.mnLine, 4);
                break;
            case kDebugDataIdAllocationCount:
                std::memcpy(value, &mnAllocationNumber, 8);
                break;
            case kDebugDataIdAllocationTime: {
                const uint32_t t = GetZemallocDebugTime();
                std::memcpy(value, &t, 4);
                break;
            }
            case kDebugDataIdOverhead: {
                const size_t distance = GetUsableChunkSize(chunk);
                const uint32_t overhead = static_cast<uint32_t>(distance - info.mnRequestedSize - kSizeTypeSize);
                std::memcpy(value, &overhead, 4);
                break;
            }
            case kDebugDataIdTag:
                std::memcpy(value, &mnHeapTag, 4);
                break;
            case kDebugDataIdGuard:
                data = nullptr;
                break;
            default:
                break;
        }
        unsigned char* out = static_cast<unsigned char*>(SetDebugData(p, id, data, e.mnDataLength, location));
        if (!out) continue;
        if (id == kDebugDataIdName) {
            std::memcpy(out, mpCallName, e.mnDataLength - 1);
            out[e.mnDataLength - 1] = 0;
        } else if (id == kDebugDataIdGuard) {
            std::memset(out, mnFillGuard, e.mnDataLength);
            unsigned char* end = user + info.mnRequestedSize;
            if (out > end) {
                // The guard runs from the end of the requested bytes up to the next record.
                const size_t gap = static_cast<size_t>(out - end);
                std::memset(end, mnFillGuard, gap);
                unsigned char* lengthField = out + e.mnDataLength + 2;
                WriteU16(lengthField, ReadU16(lengthField) + gap);
                WriteU16(user + area - 2, ReadU16(user + area - 2) + gap);
            }
        }
    }
    return true;
}

void GeneralAllocatorDebug::GetMetricVolumes(const Chunk* chunk, size_t volumes[kMetricTypeCount]) {
    const size_t area = GetAreaLength(chunk);
    const size_t debug = area - GetDebugUsableSize(chunk);
    volumes[kMetricTypeAll] = GetChunkSize(chunk);
    volumes[kMetricTypeOverhead] = kSizeTypeSize;
    volumes[kMetricTypeDebugData] = debug;
    volumes[kMetricTypeUser] = area - debug;
}

void GeneralAllocatorDebug::CollectMetrics(const Chunk* chunk, bool allocating) {
    if (allocating) ++mnAllocationNumber;
    if (!mbMetricsEnabled) return;
    size_t volumes[kMetricTypeCount];
    GetMetricVolumes(chunk, volumes);
    ApplyMetrics(volumes, allocating);
}

void GeneralAllocatorDebug::ApplyMetrics(const size_t volumes[kMetricTypeCount], bool allocating) {
    if (!mbMetricsEnabled) return;
    Metrics& all = mMetrics[kMetricTypeAll];
    if (allocating) {
        ++all.mnAllocCount;
        ++all.mnAllocCountNew;
        if (all.mnAllocCount > all.mnAllocCountPeak) all.mnAllocCountPeak = all.mnAllocCount;
    } else {
        if (all.mnAllocCount) --all.mnAllocCount;
        ++all.mnFreeCount;
    }
    for (int i = 0; i < kMetricTypeCount; ++i) {
        Metrics& m = mMetrics[i];
        if (allocating) {
            m.mnAllocVolume += volumes[i];
            m.mnAllocVolumeNew += volumes[i];
        } else {
            m.mnAllocVolume -= volumes[i] <= m.mnAllocVolume ? volumes[i] : m.mnAllocVolume;
            m.mnFreeVolume += volumes[i];
        }
    }
    if (all.mnAllocVolume > all.mnAllocVolumePeak) all.mnAllocVolumePeak = all.mnAllocVolume;
}

const GeneralAllocatorDebug::Metrics* GeneralAllocatorDebug::GetMetrics(MetricType type) {
    if (type < 0 || type >= kMetricTypeCount) return nullptr;
    Metrics& m = mMetrics[type];
    const Metrics& all = mMetrics[kMetricTypeAll];
    m.mnAllocCount = all.mnAllocCount;
    m.mnAllocCountNew = all.mnAllocCountNew;
    m.mnAllocCountPeak = all.mnAllocCountPeak;
    m.mnFreeCount = all.mnFreeCount;
    return &m;
}

void* GeneralAllocatorDebug::Malloc(size_t size, int flags) {
    ZEMAutoMutex lock(mpMutex);
    ++mnOperationCount;
    DebugDataInfo info;
    GetDebugInfoForAllocation(info, size, flags, kMinAlignment, 0);
    // The sum is checked against the heap's limit before anything narrows it.
    if (size > kMaxRequestSize || info.mnInChunkTotal > kMaxRequestSize - size) return nullptr;
    const size_t request = size + info.mnInChunkTotal;
    void* p = MallocInternal(request, flags);
    while (!p && mnDelayedFreeCount) {
        ClearDelayedFreeList();
        p = MallocInternal(request, flags);
    }
    if (!p || !SetDebugInfoForAllocation(info, p, true)) return nullptr;
    CollectMetrics(GetChunkPtrFromDataPtr(p), true);
    return p;
}

void* GeneralAllocatorDebug::MallocAligned(size_t size, size_t alignment, size_t alignmentOffset, int flags) {
    ZEMAutoMutex lock(mpMutex);
    ++mnOperationCount;
    DebugDataInfo info;
    GetDebugInfoForAllocation(info, size, flags, alignment, alignmentOffset);
    if (size > kMaxRequestSize || info.mnInChunkTotal > kMaxRequestSize - size) return nullptr;
    const size_t request = size + info.mnInChunkTotal;
    void* p = MallocAlignedInternal(request, alignment, alignmentOffset, flags);
    while (!p && mnDelayedFreeCount) {
        ClearDelayedFreeList();
        p = MallocAlignedInternal(request, alignment, alignmentOffset, flags);
    }
    if (!p) return nullptr;
    WriteU16(static_cast<char*>(p) + GetAreaLength(GetChunkPtrFromDataPtr(p)) - 2, 0);
    if (!SetDebugInfoForAllocation(info, p, true)) return nullptr;
    CollectMetrics(GetChunkPtrFromDataPtr(p), true);
    return p;
}

void* GeneralAllocatorDebug::Calloc(size_t count, size_t size, int flags) {
    ZEMAutoMutex lock(mpMutex);
    ++mnOperationCount;
    size_t total;
    if (__builtin_mul_overflow(count, size, &total)) return nullptr;
    DebugDataInfo info;
    GetDebugInfoForAllocation(info, total, flags, kMinAlignment, 0);
    if (total > kMaxRequestSize || info.mnInChunkTotal > kMaxRequestSize - total) return nullptr;
    const size_t request = total + info.mnInChunkTotal;
    void* p = CallocInternal(1, request, flags);
    while (!p && mnDelayedFreeCount) {
        ClearDelayedFreeList();
        p = CallocInternal(1, request, flags);
    }
    if (!p || !SetDebugInfoForAllocation(info, p, false)) return nullptr;
    CollectMetrics(GetChunkPtrFromDataPtr(p), true);
    return p;
}

void* GeneralAllocatorDebug::MallocDebug(size_t size, int flags, unsigned debugFlags, const char* name,
                                         const char* file, int line) {
    ZEMAutoMutex lock(mpMutex);
    mnCallDebugFlags = debugFlags;
    mpCallName = name;
    mpCallFile = file;
    mnCallLine = line;
    void* p = Malloc(size, flags);
    mnCallDebugFlags = 0;
    mpCallName = nullptr;
    mpCallFile = nullptr;
    mnCallLine = 0;
    return p;
}

void* GeneralAllocatorDebug::MallocAlignedDebug(size_t size, size_t alignment, size_t alignmentOffset, int flags,
                                                unsigned debugFlags, const char* name, const char* file, int line) {
    ZEMAutoMutex lock(mpMutex);
    mnCallDebugFlags = debugFlags;
    mpCallName = name;
    mpCallFile = file;
    mnCallLine = line;
    void* p = MallocAligned(size, alignment, alignmentOffset, flags);
    mnCallDebugFlags = 0;
    mpCallName = nullptr;
    mpCallFile = nullptr;
    mnCallLine = 0;
    return p;
}

void* GeneralAllocatorDebug::CallocDebug(size_t count, size_t size, int flags, unsigned debugFlags, const char* name,
                                         const char* file, int line) {
    ZEMAutoMutex lock(mpMutex);
    mnCallDebugFlags = debugFlags;
    mpCallName = name;
    mpCallFile = file;
    mnCallLine = line;
    void* p = Calloc(count, size, flags);
    mnCallDebugFlags = 0;
    mpCallName = nullptr;
    mpCallFile = nullptr;
    mnCallLine = 0;
    return p;
}

void* GeneralAllocatorDebug::Realloc(void* p, size_t size, int flags) {
    ZEMAutoMutex lock(mpMutex);
    ++mnOperationCount;
    if (!p) {
        DebugDataInfo info;
        GetDebugInfoForAllocation(info, size, flags, kMinAlignment, 0);
        if (size > kMaxRequestSize || info.mnInChunkTotal > kMaxRequestSize - size) return nullptr;
        const size_t request = size + info.mnInChunkTotal;
        void* q = MallocInternal(request, flags);
        while (!q && mnDelayedFreeCount) {
            ClearDelayedFreeList();
            q = MallocInternal(request, flags);
        }
        if (!q || !SetDebugInfoForAllocation(info, q, true)) return nullptr;
        CollectMetrics(GetChunkPtrFromDataPtr(q), true);
        return q;
    }
    // A pointer the map does not know is not one of this heap's live blocks.
    if (!VerifyFromDebugDataMap(p)) return nullptr;

    void* where = nullptr;
    const size_t length = GetDebugDataLength(p, kDebugDataLocationChunk, &where);
    unsigned char local[1024];
    unsigned char* saved = local;
    void* temporary = nullptr;
    if (length > 992) {
        temporary = AllocatorMalloc(length);
        if (!temporary) return nullptr;
        saved = static_cast<unsigned char*>(temporary);
    }
    if (length) std::memcpy(saved, where, length);
    if (size > kMaxRequestSize || length > kMaxRequestSize - size) {
        if (temporary) AllocatorFree(temporary);
        return nullptr;
    }
    const size_t request = size + length;
    // The old block's share of the metrics, taken while it still exists.
    size_t oldVolumes[kMetricTypeCount];
    GetMetricVolumes(GetChunkPtrFromDataPtr(p), oldVolumes);

    void* q = ReallocInternal(p, request, flags);
    while (!q && mnDelayedFreeCount) {
        ClearDelayedFreeList();
        q = ReallocInternal(p, request, flags);
    }
    if (q) {
        ApplyMetrics(oldVolumes, false);
        Chunk* chunk = GetChunkPtrFromDataPtr(q);
        const size_t area = GetAreaLength(chunk);
        if (length)
            std::memmove(static_cast<unsigned char*>(q) + area - length, saved, length);
        else
            WriteU16(static_cast<unsigned char*>(q) + area - 2, 0);
        // The map entry moves without allocating, so the old address can never stay behind looking live.
        if (q != p && mbDebugDataMapEnabled) mDebugDataMap.Rekey(Addr(p), Addr(q));
        if (GetDebugData(q, kDebugDataIdSize, nullptr, 0)) SetDebugData(q, kDebugDataIdSize, &size, sizeof size);
        CollectMetrics(chunk, true);
    }
    if (temporary) AllocatorFree(temporary);
    return q;
}

// ---------------------------------------------------------------------------------------------------------------
// Free and the delayed-free list

void GeneralAllocatorDebug::Free(void* p) {
    ++mnOperationCount;
    if (!p) return;
    ZEMAutoMutex lock(mpMutex);
    // With the map on, foreign pointers and second frees are ignored.
    if (!VerifyFromDebugDataMap(p)) return;
    ClearDelayedFreeList(mDelayedFreePolicy, mnDelayedFreePolicyValue);
    Chunk* chunk = GetChunkPtrFromDataPtr(p);
    VerifyGuardFill(chunk, false, false);
    const size_t usable = GetDebugUsableSize(chunk);
    if (mDelayedFreePolicy == kDelayedFreePolicyNone || usable < kDelayedLinkBytes) {
        CollectMetrics(chunk, false);
        GeneralAllocator::FreeInternal(p);
    } else {
        unsigned char* user = static_cast<unsigned char*>(p);
        size_t start = kDelayedLinkBytes;
        if (mDelayedFreePolicy == kDelayedFreePolicyTime && usable >= kDelayedLinkBytes + 4) {
            const uint32_t now = GetZemallocDebugTime();
            std::memcpy(user + kDelayedLinkBytes, &now, 4);
            start += 4;
        }
        if (mnFillDelayedFree != 1 && usable > start) std::memset(user + start, mnFillDelayedFree, usable - start);
        LinkChunk(chunk, &mDelayedFreeListHead, mDelayedFreeListHead.mpNextChunk);
        ++mnDelayedFreeCount;
        mnDelayedFreeVolume += GetChunkSize(chunk) - kSizeTypeSize;
    }
    if (mbDebugDataMapEnabled) {
        void* block = nullptr;
        if (mDebugDataMap.Remove(Addr(p), &block) && block) AllocatorFree(block);
    }
}

void GeneralAllocatorDebug::FreeDelayedFreeChunk(Chunk* chunk) {
    GeneralAllocator::FreeInternal(GetDataPtrFromChunkPtr(chunk));
}

void GeneralAllocatorDebug::ReleaseDelayed(Chunk* chunk) {
    UnlinkChunk(chunk);
    --mnDelayedFreeCount;
    mnDelayedFreeVolume -= GetChunkSize(chunk) - kSizeTypeSize;
    VerifyGuardFill(chunk, true, false);
    VerifyDelayedFreeFill(chunk);
    CollectMetrics(chunk, false);
    FreeDelayedFreeChunk(chunk);
}

void GeneralAllocatorDebug::ClearDelayedFreeList() {
    ClearDelayedFreeList(kDelayedFreePolicyNone, 0);
}

void GeneralAllocatorDebug::ClearDelayedFreeList(DelayedFreePolicy policy, int value) {
    ZEMAutoMutex lock(mpMutex);
    ++mnTrimmingDepth;
    Chunk* head = &mDelayedFreeListHead;
    const size_t limit = value < 0 ? 0 : static_cast<size_t>(value);
    switch (policy) {
        case kDelayedFreePolicyNone:
            while (head->mpNextChunk != head) ReleaseDelayed(head->mpNextChunk);
            break;
        case kDelayedFreePolicyCount:
            while (head->mpNextChunk != head && mnDelayedFreeCount > limit) ReleaseDelayed(head->mpNextChunk);
            break;
        case kDelayedFreePolicyVolume:
            while (head->mpNextChunk != head && mnDelayedFreeVolume > limit) ReleaseDelayed(head->mpNextChunk);
            break;
        case kDelayedFreePolicyTime: {
            // The oldest blocks sit at the back; they go while their wait has run out, and the first block that
            // has not waited long enough ends the trim, since every newer one waited less.
            const uint32_t now = GetZemallocDebugTime();
            while (head->mpPrevChunk != head) {
                Chunk* oldest = head->mpPrevChunk;
                uint32_t stamp = now;
                if (GetDebugUsableSize(oldest) >= kDelayedLinkBytes + 4)
                    std::memcpy(&stamp, static_cast<char*>(GetDataPtrFromChunkPtr(oldest)) + kDelayedLinkBytes, 4);
                if (now - stamp < limit) break;
                ReleaseDelayed(oldest);
            }
            break;
        }
    }
    --mnTrimmingDepth;
}

void GeneralAllocatorDebug::SetDelayedFreePolicy(DelayedFreePolicy policy, int value) {
    ZEMAutoMutex lock(mpMutex);
    if (policy == mDelayedFreePolicy) return;
    ClearDelayedFreeList();
    mDelayedFreePolicy = policy;
    mnDelayedFreePolicyValue = value;
}

bool GeneralAllocatorDebug::AllocationIsDelayedFree(const void* p) {
    if (!p) return false;
    ZEMAutoMutex lock(mpMutex);
    const Chunk* chunk = GetChunkPtrFromDataPtr(p);
    for (const Chunk* c = mDelayedFreeListHead.mpNextChunk; c != &mDelayedFreeListHead; c = c->mpNextChunk)
        if (c == chunk) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Checks

bool GeneralAllocatorDebug::VerifyDelayedFreeFill(const Chunk* chunk) {
    if (mnFillDelayedFree == 1) return true;
    const size_t usable = GetDebugUsableSize(chunk);
    size_t start = kDelayedLinkBytes + (mDelayedFreePolicy == kDelayedFreePolicyTime ? 4 : 0);
    if (usable <= start) return true;
    size_t n = usable - start;
    if (n > 256) n = 256;
    if (MemoryFillCheck(static_cast<const char*>(GetDataPtrFromChunkPtr(chunk)) + start, n, mnFillDelayedFree))
        return true;
    DoFailureNotification(chunk, "GeneralAllocatorDebug::VerifyDelayedFreeFill failure.");
    return false;
}

void GeneralAllocatorDebug::DoFailureNotification(const Chunk* chunk, const char* text) {
    const size_t length = std::strlen(text);
    mFailureText[0] = 0;
    if (length + 1 > kFailureTextLength) return;
    std::memcpy(mFailureText, text, length);
    mFailureText[length] = '\n';
    mFailureText[length + 1] = 0;
    DescribeChunk(chunk, mFailureText + length + 1, sizeof mFailureText - (length + 1), true);
}

bool GeneralAllocatorDebug::VerifyGuardFill(const Chunk* chunk, bool skipLinks, bool force) {
    if (!force && !(mnHeapDebugFlags & (1u << kDebugDataIdGuard))) return true;
    void* user = GetDataPtrFromChunkPtr(chunk);
    size_t length = 0;
    const unsigned char* guard = static_cast<const unsigned char*>(
        GetDebugDataStatic(user, GetAreaLength(chunk), kDebugDataIdGuard, nullptr, 0, &length));
    if (!guard) return true;
    const unsigned char* end = guard + (length > 64 ? 64 : length);
    const unsigned char* start = guard;
    if (skipLinks) {
        const unsigned char* floor = static_cast<const unsigned char*>(user) + kDelayedLinkBytes;
        if (start < floor) start = floor;
    }
    if (end <= start) return true;
    if (MemoryFillCheck(start, static_cast<size_t>(end - start), mnFillGuard)) return true;
    DoFailureNotification(chunk, "GeneralAllocatorDebug::VerifyGuardFill failure.");
    return false;
}

template <typename F>
void GeneralAllocatorDebug::ForEachChunk(F&& f) {
    for (CoreBlock* core = mHeadCoreBlock.mpPrevCoreBlock; core != &mHeadCoreBlock; core = core->mpPrevCoreBlock) {
        const Chunk* fence = GetFenceChunk(core);
        for (Chunk* c = core->mpFirstChunk; c < fence; c = GetNextChunk(c)) {
            if (GetChunkSize(c) == 0) break;
            if (c != mpTopChunk && !f(c)) return;
        }
    }
}

bool GeneralAllocatorDebug::ValidateChunk(const void* chunkPtr, int level) {
    ZEMAutoMutex lock(mpMutex);
    if (!GeneralAllocator::ValidateChunk(chunkPtr, level)) return false;
    const Chunk* chunk = static_cast<const Chunk*>(chunkPtr);
    if (!IsUserChunk(chunk)) return true;
    const void* p = GetDataPtrFromChunkPtr(chunk);
    const bool delayed = AllocationIsDelayedFree(p);
    if (!mbDebugDataMapEnabled || mDebugDataMap.Find(Addr(p))) return VerifyGuardFill(chunk, delayed, true);
    return delayed;
}

bool GeneralAllocatorDebug::ValidateHeap(int level) {
    ZEMAutoMutex lock(mpMutex);
    if (mbHeapValidationActive) return true;
    if (!GeneralAllocator::ValidateHeap(level)) return false;
    mbHeapValidationActive = true;
    bool ok = true;
    for (const Chunk* c = mDelayedFreeListHead.mpNextChunk; c != &mDelayedFreeListHead; c = c->mpNextChunk)
        if (CheckDelayedFreeChunk(c)) ok = false;
    if (level > kHeapValidationLevelBasic) {
        ForEachChunk([&](Chunk* c) {
            if (!IsUserChunk(c)) return true;
            const void* p = GetDataPtrFromChunkPtr(c);
            if (AllocationIsDelayedFree(p)) return true;
            if (mbDebugDataMapEnabled && !mDebugDataMap.Find(Addr(p))) ok = false;
            if (!VerifyGuardFill(c, false, true)) ok = false;
            return true;
        });
    }
    if (mbDebugDataMapEnabled && mpBookkeepingHeap == this) {
        mDebugDataMap.ForEach([&](const PointerHashTable::HashPair& pair) {
            if (pair.mValue && CheckUsedChunk(GetChunkPtrFromDataPtr(pair.mValue))) ok = false;
        });
    }
    mbHeapValidationActive = false;
    return ok;
}

const void* GeneralAllocatorDebug::ValidateAddress(const void* p, int addressType) {
    ZEMAutoMutex lock(mpMutex);
    if (addressType == 1 && mbDebugDataMapEnabled) return VerifyFromDebugDataMap(p) ? p : nullptr;
    const void* result = GeneralAllocator::ValidateAddress(p, addressType);
    if (!result) return nullptr;
    if (addressType == -1) return result;
    return AllocationIsDelayedFree(result) ? nullptr : result;
}

size_t GeneralAllocatorDebug::GetUsableSize(const void* p) {
    if (!p) return GeneralAllocator::GetUsableSize(p);
    const Chunk* chunk = GetChunkPtrFromDataPtr(p);
    if (GetChunkIsFastBin(chunk)) return GeneralAllocator::GetUsableSize(p);
    const size_t area = GetAreaLength(chunk);
    const size_t count = ReadU16(static_cast<const char*>(p) + area - 2);
    if (count + 2 > area) return GeneralAllocator::GetUsableSize(p);
    return area - 2 - count;
}

// ---------------------------------------------------------------------------------------------------------------
// Fills and guards

void GeneralAllocatorDebug::SetFillValues(int freeFill, int delayedFreeFill, int newFill, int guardFill,
                                          int unusedCoreFill) {
    ZEMAutoMutex lock(mpMutex);
    mnFillNew = static_cast<unsigned char>(newFill);
    mnFillUnusedCore = static_cast<unsigned char>(unusedCoreFill);
    if (static_cast<unsigned char>(freeFill) != mnFillFree) {
        mnFillFree = static_cast<unsigned char>(freeFill);
        // A free chunk's first six words are its header, bin links and (in a large bin) skip links.
        const size_t keep = offsetof(Chunk, mpSmallerChunk) + sizeof(Chunk*);
        ForEachChunk([&](Chunk* c) {
            if (!GetChunkIsInUse(c) && !GetChunkIsFastBin(c) && GetChunkSize(c) > keep)
                std::memset(reinterpret_cast<char*>(c) + keep, mnFillFree, GetChunkSize(c) - keep);
            return true;
        });
    }
    if (static_cast<unsigned char>(delayedFreeFill) != mnFillDelayedFree) {
        mnFillDelayedFree = static_cast<unsigned char>(delayedFreeFill);
        if (mnFillDelayedFree == 1) mDelayedFreePolicy = kDelayedFreePolicyNone;
        const size_t start = kDelayedLinkBytes + (mDelayedFreePolicy == kDelayedFreePolicyTime ? 4 : 0);
        for (Chunk* c = mDelayedFreeListHead.mpNextChunk; c != &mDelayedFreeListHead; c = c->mpNextChunk) {
            const size_t usable = GetDebugUsableSize(c);
            if (usable > start)
                std::memset(static_cast<char*>(GetDataPtrFromChunkPtr(c)) + start, mnFillDelayedFree, usable - start);
        }
    }
    if (static_cast<unsigned char>(guardFill) != mnFillGuard) {
        mnFillGuard = static_cast<unsigned char>(guardFill);
        if (mnFillGuard == 1) mnHeapDebugFlags &= ~(1u << kDebugDataIdGuard);
        void* report = ReportBegin(nullptr, kBlockTypeAllocated, false);
        while (const BlockInfo* info = report ? ReportNext(report, kBlockTypeAllocated) : nullptr) {
            const Chunk* c = static_cast<const Chunk*>(info->mpBlock);
            if (!IsUserChunk(c)) continue;
            unsigned char* user = static_cast<unsigned char*>(GetDataPtrFromChunkPtr(c));
            size_t length = 0;
            unsigned char* guard = static_cast<unsigned char*>(
                GetDebugDataStatic(user, GetAreaLength(c), kDebugDataIdGuard, nullptr, 0, &length));
            if (!guard) continue;
            unsigned char* end = guard + length;
            if (guard < user + kDelayedLinkBytes) guard = user + kDelayedLinkBytes;
            if (end > guard) std::memset(guard, mnFillGuard, static_cast<size_t>(end - guard));
        }
        if (report)
            ReportEnd(report);
        else
            ZEMMutexUnlock(mpMutex);  // ReportBegin took the lock even when it found no memory
    }
}

void GeneralAllocatorDebug::SetGuardSize(float ratio, size_t minimum, size_t maximum) {
    ZEMAutoMutex lock(mpMutex);
    if (!(ratio >= 0.0f)) ratio = 0.0f;
    if (ratio > 8.0f) ratio = 8.0f;
    if (minimum > maximum) minimum = maximum;
    mfGuardRatio = ratio;
    mnGuardMinimum = minimum;
    mnGuardMaximum = maximum;
    if (ratio == 0.0f || maximum == 0) mnHeapDebugFlags &= ~(1u << kDebugDataIdGuard);
}

size_t GeneralAllocatorDebug::GetGuardSizeForBlock(size_t size) const {
    if (!(mnHeapDebugFlags & (1u << kDebugDataIdGuard))) return 0;
    const double wanted = static_cast<double>(size) * mfGuardRatio;
    size_t guard = wanted >= static_cast<double>(mnGuardMaximum) ? mnGuardMaximum : static_cast<size_t>(wanted);
    if (guard < mnGuardMinimum) guard = mnGuardMinimum;
    if (guard > mnGuardMaximum) guard = mnGuardMaximum;
    return guard;
}

// ---------------------------------------------------------------------------------------------------------------
// Reports

void GeneralAllocatorDebug::TraceAllocatedMemory(TraceFunction function, void* context, void* memory, size_t memorySize,
                                                 int blockTypes) {
    ZEMAutoMutex lock(mpMutex);
    ClearDelayedFreeList();
    GeneralAllocator::TraceAllocatedMemory(function, context, memory, memorySize, blockTypes);
}

void* GeneralAllocatorDebug::TakeSnapshot(int blockTypes, bool store, void* memory, size_t memorySize) {
    ZEMAutoMutex lock(mpMutex);
    ClearDelayedFreeList();
    return GeneralAllocator::TakeSnapshot(blockTypes, store, memory, memorySize);
}

size_t GeneralAllocatorDebug::DescribeChunk(const Chunk* chunk, char* buffer, size_t capacity, bool endRecord) {
    if (!buffer || !capacity) return 0;
    size_t written = GeneralAllocator::DescribeChunk(chunk, buffer, capacity, false);
    const char d = static_cast<char>(mcTraceFieldDelimiter);
    void* user = GetDataPtrFromChunkPtr(chunk);
    if (IsUserChunk(chunk)) {
        int flags = 0;
        if (GetDebugData(user, kDebugDataIdFlags, &flags, sizeof flags) && flags && capacity - written > 23) {
            const int n = snprintf(buffer + written, capacity - written, "flags:%s%s%c",
                                   (flags & kAllocationFlagHigh) ? " high" : "",
                                   (flags & kAllocationFlagEndFit) ? " end-fit" : "", d);
            if (n > 0 && static_cast<size_t>(n) < capacity - written) written += static_cast<size_t>(n);
        }
        char name[512];
        size_t nameLength = 0;
        if (GetDebugData(user, kDebugDataIdName, name, sizeof name - 1, &nameLength) && nameLength) {
            name[nameLength < sizeof name ? nameLength : sizeof name - 1] = 0;
            if (capacity - written >= std::strlen(name) + 12) {
                const int n = snprintf(buffer + written, capacity - written, "name: %s%c", name, d);
                if (n > 0 && static_cast<size_t>(n) < capacity - written) written += static_cast<size_t>(n);
            }
        }
        unsigned char place[sizeof(void*) + 4];
        if (GetDebugData(user, kDebugDataIdPlace, place, sizeof place)) {
            const char* file;
            int line;
            std::memcpy(&file, place, sizeof file);
            std::memcpy(&line, place + sizeof file, 4);
            if (file && capacity - written >= std::strlen(file) + 22) {
                const int n = snprintf(buffer + written, capacity - written, "loc: %s, %d%c", file, line, d);
                if (n > 0 && static_cast<size_t>(n) < capacity - written) written += static_cast<size_t>(n);
            }
        }
    }
    if (endRecord && capacity - written > 1) {
        buffer[written++] = static_cast<char>(mcTraceRecordDelimiter);
        buffer[written] = 0;
    }
    return written;
}

size_t GeneralAllocatorDebug::FormatPlace(char* buffer, size_t capacity, const char* file, int line,
                                          const char* function) {
    if (!buffer || !capacity) return 0;
    size_t n = 0;
    auto put = [&](const char* text) {
        for (; *text && n + 1 < capacity; ++text) buffer[n++] = *text;
    };
    if (file) {
        const char* base = file;
        for (const char* c = file; *c; ++c)
            if (*c == '/' || *c == '\\') base = c + 1;
        put(base);
        if (capacity - n >= 3) put(", ");
        char number[16];
        snprintf(number, sizeof number, "%d", line);
        put(number);
        if (function && capacity - n >= 3) put(", ");
    }
    if (function) put(function);
    buffer[n] = 0;
    return n;
}

}  // namespace Allocator
}  // namespace Qel
