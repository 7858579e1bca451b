#pragma once
// Ranges, the invalid-argument report and the small algorithm kit under every container of the toolkit: an
// in-place quicksort, linear and bisection searches over blocks of fixed-size items, a byte comparator and the
// h * 257 + byte hashes that name lookups and string keys use.

#include <cstdint>

namespace Kestrin {

// A run of items: the first index and how many. The UI code also spells it NSRange.
struct _dRange {
    int32_t location;
    int32_t length;
};
typedef _dRange dRange;
typedef _dRange NSRange;

inline dRange dMakeRange(int32_t location, int32_t length) {
    return dRange{location, length};
}

// Only its address is used: the empty-bucket marker of the hash tables and the alternative terminator of object
// lists.
extern const char __kNull;

// Called where an operation finds an argument it cannot use. It does nothing and returns; the caller then ends
// the operation without touching anything.
void _ThrowInvalidArgException();

namespace uALGO {

// Compares the item at item with key: exactly 0 for a match, 1 when the item comes after the key, -1 before.
typedef int (*CompareFunction)(const void* item, const void* key, void* context);

// Sorts n items of itemSize bytes in place; not stable.
void qSort(void* base, int32_t n, int32_t itemSize, CompareFunction compare, void* context);

// The first index whose item compares 0 with key, or -1. Forward: start, start + 1, ... count - 1; backward:
// start, start - 1, ... 0. A start past the items is reported (a forward start of count is merely empty).
int32_t linearSearch(const void* base, const void* key, int32_t start, bool forward, int32_t count, int32_t itemSize,
                     CompareFunction compare, void* context);
// The same by bisection over [start, count - 1] (forward) or [0, start] (backward); the items must be in order.
int32_t binarySearch(const void* base, const void* key, int32_t start, bool forward, int32_t count, int32_t itemSize,
                     CompareFunction compare, void* context);

// 0 when the itemSize bytes at a and b are equal, else 1: tells equal from different, not an order.
int defaultComparator(int32_t itemSize, const void* a, const void* b);

// h = h * 257 + byte over the bytes taken as signed 8-bit values, in 32-bit arithmetic, from h = 0.
uint32_t hashFromString(const char* text);
uint32_t hashFromByteSequence(const void* bytes, int32_t n);

}  // namespace uALGO
}  // namespace Kestrin
