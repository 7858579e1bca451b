/*
 * Working parts behind the allocator package: lock setup, a float-based logarithm, processor-time
 * clocks, text previews of raw memory and the process-wide heap pointer. The text builders write
 * into buffers their callers supply and allocate nothing themselves. The heap pointer and its
 * debug interface are shared globals, replaced together by one setter that takes no lock.
 * Call-stack capture yields zero frames, while the formatter still describes any addresses handed
 * to it.
 */
#include "runtime/allocator/Zemalloc.h"

#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/trace/Log.h"

namespace Qel {
namespace Allocator {

ZEMMutex* ZEMMutexCreate(void* storage) {
    ZEMMutex* mutex = static_cast<ZEMMutex*>(storage);
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive, so a thread that already holds the lock can take it again; a default mutex could
    // deadlock there.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_PRIVATE);
    pthread_mutex_init(&mutex->mMutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    mutex->mLockCount = 0;
    return mutex;
}

void ZEMMutexDestroy(ZEMMutex* mutex) {
    // Only the pthread object is torn down; the storage still belongs to whoever provided it.
    if (mutex) pthread_mutex_destroy(&mutex->mMutex);
}

int ZEM_Log2(uint32_t x) {
    const float f = static_cast<float>(x);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    // Bits 23 to 30 hold the exponent biased by 127. For 40, which is 1.25 times 2^5, the field is
    // 132 and the result 5; zero gives -127.
    return static_cast<int>((bits >> 23) & 0xFF) - 127;
}

unsigned GetPageSize() {
    // The page size of the tablet and of x86_64 Linux alike; the heap sizes its cores by it.
    return 4096;
}

unsigned GetZemallocDebugTime() {
    // clock() counts processor time used by the process, so this does not advance while the
    // program sleeps.
    return static_cast<unsigned>(clock() / 1000000);
}

// Kept as it has always been computed, although the unit is tenths of milliseconds rather than microseconds.
uint64_t GetZemallocDebugTimeUs() {
    return static_cast<uint64_t>(clock()) * 100000 / 1000000;
}

void ZEM_DebugBreak() {
    std::raise(SIGTRAP);
}

const char* ZEM_AssertionText(const char* expression, const char* description) {
    if (description && *description) return description;
    return expression && *expression ? expression : "allocator check";
}

// Through the log, to standard error, where Linux programs write their diagnostics, not printf to standard output.
void TraceFunctionDefault(const char* text, void*) {
    // The text goes in as an argument, so percent signs inside it are not taken as format
    // directives.
    if (text) Qel::Log::Note("%s", text);
}

int GetDataPreview(const void* data, size_t length, char* text, char16_t* wideText, size_t capacity) {
    if (capacity <= 4) {
        if (capacity) {
            if (text) text[0] = 0;
            if (wideText) wideText[0] = 0;
        }
        return 0;
    }
    // Each byte needs two digits, a separator and one character, hence four places. Capacity 32
    // shows at most 7 bytes: hex from 0, the tab at 20, characters at 21 to 27, spaces to 30 and
    // the terminator at 31.
    const size_t n = length < (capacity - 2) / 4 ? length : (capacity - 2) / 4;
    static const char kDigits[] = "0123456789abcdef";
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < capacity; ++i) {
        if (text) text[i] = ' ';
        if (wideText) wideText[i] = u' ';
    }
    if (text) text[capacity - 1] = 0;
    if (wideText) wideText[capacity - 1] = 0;
    if (n == 0) return 0;
    if (text) text[3 * n - 1] = '\t';
    if (wideText) wideText[3 * n - 1] = u'\t';
    for (size_t i = 0; i < n; ++i) {
        const unsigned char b = bytes[i];
        // Bytes from 128 up turn negative as signed char, so they become dots along with control
        // codes and both quote marks.
        const bool dot = static_cast<signed char>(b) < 32 || b == 34 || b == 39;
        if (text) {
            text[3 * i] = kDigits[b >> 4];
            text[3 * i + 1] = kDigits[b & 15];
            text[3 * n + i] = (dot || b == 127) ? '.' : static_cast<char>(b);
        }
        if (wideText) {
            wideText[3 * i] = static_cast<char16_t>(kDigits[b >> 4]);
            wideText[3 * i + 1] = static_cast<char16_t>(kDigits[b & 15]);
            wideText[3 * n + i] = dot ? u'.' : static_cast<char16_t>(b);
        }
    }
    return 0;
}

bool MemoryFillCheck(const void* bytes, size_t length, unsigned char value) {
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    size_t i = 0;
    if (length >= 4 && ZEM_IsAligned(p, 4)) {
        // Repeats the byte in all four positions, 0xAB becoming 0xABABABAB, so byte order doesn't
        // matter. Ten aligned bytes take two word compares, then two single ones.
        const uint32_t word = value * 0x01010101u;
        for (; i + 4 <= length; i += 4) {
            uint32_t w;
            std::memcpy(&w, p + i, 4);
            if (w != word) return false;
        }
    }
    for (; i < length; ++i)
        if (p[i] != value) return false;
    return true;
}

namespace {
const Version kVersion = {1, 17, 3};
}

const Version* GetVersion() {
    return &kVersion;
}

bool CheckVersion(int major, int minor, int patch) {
    return major == kVersion.mMajor && minor == kVersion.mMinor && patch == kVersion.mPatch;
}

const AllocInfo gDefaultAllocInfo("", 0, "");

GeneralAllocator* gpGeneralAllocator = nullptr;
void* gpGeneralAllocatorDebug = nullptr;

void* SetGeneralAllocator(GeneralAllocator* heap) {
    gpGeneralAllocator = heap;
    // Passing null clears both globals, so the debug pointer never outlasts the heap it came from.
    gpGeneralAllocatorDebug = heap ? heap->AsInterface(kDebugAllocatorInterfaceId) : nullptr;
    return gpGeneralAllocatorDebug;
}

// No call-stack capture on this machine: nothing to set up, and no frames to give.
void InitCallstack() {}
void ShutdownCallstack() {}

size_t GetCallStack(void*[], size_t) {
    return 0;
}

size_t DescribeCallStack(const void* const addresses[], size_t count, char* buffer, size_t capacity) {
    size_t written = 0;
    // Twenty places cover the longest entry: a space, 0x, sixteen digits and the terminator. The
    // list therefore ends on a whole address.
    for (size_t i = 0; i < count && capacity >= 20; ++i) {
        if (i > 0) {
            buffer[written++] = ' ';
            --capacity;
        }
        const int n = snprintf(buffer + written, capacity, "0x%08" PRIxPTR, reinterpret_cast<uintptr_t>(addresses[i]));
        if (n < 0 || static_cast<size_t>(n) >= capacity) break;
        written += static_cast<size_t>(n);
        capacity -= static_cast<size_t>(n);
    }
    if (capacity > 0 && buffer) buffer[written] = 0;
    return written;
}

}  // namespace Allocator
}  // namespace Qel
