// A 16-byte word changed only as a whole, by one compare-and-swap (cmpxchg16b; the library is built with -mcx16).
// The job system's lock-free structures pair a pointer with a counter in such a word, so that a swap fails
// whenever the structure changed between the read and the swap, even when the same pointer is back on top.
//
// Load reads the two halves one after the other, each atomically, the high half (the counter) first. A torn pair
// can come back; every caller acts on a load only through a compare-and-swap of the whole word, which refuses a
// pair that was never there. The halves can also be read on their own (a list's sequence, a stack's top).
//
// The type is trivial on purpose: records that hold such words are reused in place and their counters must
// outlive each use, so nothing may construct them again. Owners that need a known value call Clear.
#pragma once

#include <cstdint>

#if defined(__SANITIZE_THREAD__)
#define QEL_JOBS_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QEL_JOBS_TSAN 1
#endif
#endif

namespace Qel::Jobs::Detail {

struct Word128 {
    uint64_t lo;  // the pointer half
    uint64_t hi;  // the counter half

    friend bool operator==(const Word128& a, const Word128& b) { return a.lo == b.lo && a.hi == b.hi; }
};

class alignas(16) Atomic128 {
public:
    Atomic128() = default;

    Word128 Load() const {
        Word128 w;
        w.hi = __atomic_load_n(&mHalves[1], __ATOMIC_ACQUIRE);
        w.lo = __atomic_load_n(&mHalves[0], __ATOMIC_ACQUIRE);
        return w;
    }
    uint64_t LoadLo() const { return __atomic_load_n(&mHalves[0], __ATOMIC_ACQUIRE); }
    uint64_t LoadHi() const { return __atomic_load_n(&mHalves[1], __ATOMIC_ACQUIRE); }

    // Replaces the low half alone; for a word no other thread changes at the same time.
    void StoreLo(uint64_t lo) { __atomic_store_n(&mHalves[0], lo, __ATOMIC_RELAXED); }

    // The low 32 bits of the high half, for a producer that publishes a value there with an atomic store.
    uint32_t* GetHiWordAddress() { return reinterpret_cast<uint32_t*>(&mHalves[1]); }

    void Clear() {
        __atomic_store_n(&mHalves[0], uint64_t(0), __ATOMIC_RELAXED);
        __atomic_store_n(&mHalves[1], uint64_t(0), __ATOMIC_RELEASE);
    }

    // One cmpxchg16b, a full barrier. On failure expected receives the word as it was, read in one piece.
    bool CompareExchange(Word128& expected, const Word128& desired) {
        const unsigned __int128 e = Pack(expected);
        const unsigned __int128 old = __sync_val_compare_and_swap(&mWord, e, Pack(desired));
        if (old == e) return true;
        expected.lo = static_cast<uint64_t>(old);
        expected.hi = static_cast<uint64_t>(old >> 64);
        return false;
    }

private:
    static unsigned __int128 Pack(const Word128& w) {
        return (static_cast<unsigned __int128>(w.hi) << 64) | static_cast<unsigned __int128>(w.lo);
    }

    union {
        unsigned __int128 mWord;
        uint64_t mHalves[2];  // little-endian: [0] is the low half
    };
};

static_assert(sizeof(Atomic128) == 16 && alignof(Atomic128) == 16);

// Pointer-sized link words inside nodes of any type, read and written with relaxed atomics: a pop may read the
// link of a node that another thread has just taken, and the compare-and-swap that follows rejects what it read.
inline uintptr_t LoadLink(const void* node, uintptr_t linkPosition) {
    return __atomic_load_n(reinterpret_cast<const uintptr_t*>(static_cast<const char*>(node) + linkPosition),
                           __ATOMIC_RELAXED);
}
// The link of a node that may have been taken by another thread since the stack's word was read: the taker
// can already be building its own object over the link with plain stores. The value read is only ever handed to
// a compare-and-swap, which rejects it in that case, so the race is harmless; ThreadSanitizer cannot know that,
// so under it the read is one load it does not see.
inline uintptr_t LoadLinkSpeculative(const void* node, uintptr_t linkPosition) {
#if defined(QEL_JOBS_TSAN) && defined(__x86_64__)
    const char* at = static_cast<const char*>(node) + linkPosition;
    uintptr_t value;
    asm volatile("movq (%1), %0" : "=r"(value) : "r"(at) : "memory");
    return value;
#else
    return LoadLink(node, linkPosition);
#endif
}
inline void StoreLink(void* node, uintptr_t linkPosition, uintptr_t value) {
    __atomic_store_n(reinterpret_cast<uintptr_t*>(static_cast<char*>(node) + linkPosition), value, __ATOMIC_RELAXED);
}

}  // namespace Qel::Jobs::Detail
