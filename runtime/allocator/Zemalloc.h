// Shared pieces of the allocator package: the package lock, integer and alignment helpers, a hexadecimal data
// preview for chunk descriptions, the default trace output, debug clocks and the process's general heap pointer.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace Qel {
namespace Allocator {

class GeneralAllocator;

// A recursive lock that keeps the depth to which its holder has taken it. It is built in storage its owner
// provides, so creating one allocates nothing.
struct ZEMMutex {
    pthread_mutex_t mMutex;
    int mLockCount;
};

constexpr size_t kZEMMutexStorageSize = 64;
static_assert(sizeof(ZEMMutex) <= kZEMMutexStorageSize, "ZEMMutex storage is too small");

ZEMMutex* ZEMMutexCreate(void* storage);
void ZEMMutexDestroy(ZEMMutex* mutex);
// Inline: every operation of every heap takes and releases the lock.
inline int ZEMMutexLock(ZEMMutex* mutex) {
    if (!mutex) return 0;
    pthread_mutex_lock(&mutex->mMutex);
    return ++mutex->mLockCount;
}
inline int ZEMMutexUnlock(ZEMMutex* mutex) {
    if (!mutex) return 0;
    const int count = --mutex->mLockCount;
    pthread_mutex_unlock(&mutex->mMutex);
    return count;
}
inline int ZEMMutexGetLockCount(const ZEMMutex* mutex) {
    return mutex ? mutex->mLockCount : 0;
}

class ZEMAutoMutex {
public:
    explicit ZEMAutoMutex(ZEMMutex* mutex) : mpMutex(mutex) { ZEMMutexLock(mpMutex); }
    ~ZEMAutoMutex() { ZEMMutexUnlock(mpMutex); }
    ZEMAutoMutex(const ZEMAutoMutex&) = delete;
    ZEMAutoMutex& operator=(const ZEMAutoMutex&) = delete;

private:
    ZEMMutex* mpMutex;
};

template <typename T>
constexpr bool ZEM_IsPowerOf2(T x) {
    return x != 0 && (x & (x - 1)) == 0;
}

template <typename T>
constexpr bool ZEM_IsAligned(T value, size_t a) {
    return (static_cast<uintptr_t>(value) & (a - 1)) == 0;
}
template <typename T>
inline bool ZEM_IsAligned(T* pointer, size_t a) {
    return (reinterpret_cast<uintptr_t>(pointer) & (a - 1)) == 0;
}

template <typename T>
constexpr T ZEM_AlignUp(T value, size_t a) {
    return static_cast<T>((static_cast<uintptr_t>(value) + a - 1) & ~static_cast<uintptr_t>(a - 1));
}
template <typename T>
inline T* ZEM_AlignUp(T* pointer, size_t a) {
    return reinterpret_cast<T*>((reinterpret_cast<uintptr_t>(pointer) + a - 1) & ~static_cast<uintptr_t>(a - 1));
}

inline size_t ZEM_GetAlignment(const void* pointer) {
    const uintptr_t p = reinterpret_cast<uintptr_t>(pointer);
    return ((p ^ (p - 1)) >> 1) + 1;
}

constexpr uint64_t ZEM_IsolateHighestBit(uint64_t x) {
    if (x == 0) return 0;
    while (x & (x - 1)) x &= x - 1;
    return x;
}

// Floor of log2 x, read from the exponent of x as a single-precision float.
int ZEM_Log2(uint32_t x);

unsigned GetPageSize();
unsigned GetZemallocDebugTime();
uint64_t GetZemallocDebugTimeUs();
// Stops the program at a breakpoint (a debugger takes over there; without one the process ends on SIGTRAP).
// The allocators' default assertion handlers end the program through Qel::Assert::Failed instead, so that a
// test's assertion handler sees them too.
void ZEM_DebugBreak();
// What an allocator's default assertion handler hands the one assert: the description when there is one, else
// the expression (never null).
const char* ZEM_AssertionText(const char* expression, const char* description);

// The default trace function: the text as one note of the log.
typedef void (*TraceFunction)(const char* text, void* context);
void TraceFunctionDefault(const char* text, void* context);

int GetDataPreview(const void* data, size_t length, char* text, char16_t* wideText, size_t capacity);
bool MemoryFillCheck(const void* bytes, size_t length, unsigned char value);

struct Version {
    int mMajor;
    int mMinor;
    int mPatch;
};
const Version* GetVersion();
bool CheckVersion(int major, int minor, int patch);

struct AllocInfo {
    const char* mpName;
    unsigned mFlags;
    const char* mpText;
    AllocInfo(const char* name, unsigned flags, const char* text) : mpName(name), mFlags(flags), mpText(text) {}
};
extern const AllocInfo gDefaultAllocInfo;

// The process's general heap (the root heap of the global memory operators) and its debug interface.
extern GeneralAllocator* gpGeneralAllocator;
extern void* gpGeneralAllocatorDebug;
void* SetGeneralAllocator(GeneralAllocator* heap);

void InitCallstack();
void ShutdownCallstack();
size_t GetCallStack(void* addresses[], size_t capacity);
size_t DescribeCallStack(const void* const addresses[], size_t count, char* buffer, size_t capacity);

}  // namespace Allocator
}  // namespace Qel
