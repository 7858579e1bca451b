/*
 * Sorts and searches arrays of untyped, fixed-size items through a caller's comparison, and hashes
 * text and raw bytes. The comparison must answer exactly 1, 0 or -1, because qSort and
 * binarySearch test for those values and not for the sign. Both searches share one argument check
 * and answer -1 for a refused argument as well as for a missing key.
 */
#include "uikit/foundation/uALGO.h"

#include <cstddef>
#include <cstring>

namespace Kestrin {

const char __kNull = 0;

// A bad argument is refused where it is tested; the hook throws nothing and reports nothing.
void _ThrowInvalidArgException() {}

namespace uALGO {

namespace {

// Exchanges two items in 4-byte words while four bytes remain, then byte by byte.
void swapItems(char* a, char* b, int32_t itemSize) {
    if (a == b) return;
    int32_t left = itemSize;
    while (left >= 4) {
        // Copied through locals because an item need not be aligned for a 4-byte access.
        uint32_t x, y;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        std::memcpy(a, &y, 4);
        std::memcpy(b, &x, 4);
        a += 4;
        b += 4;
        left -= 4;
    }
    while (left-- > 0) {
        char t = *a;
        *a++ = *b;
        *b++ = t;
    }
}

bool searchArgumentsUsable(const void* base, int32_t start, bool forward, int32_t count, int32_t itemSize,
                           CompareFunction compare) {
    if (!base || !compare || itemSize <= 0 || count < 0) {
        _ThrowInvalidArgException();
        return false;
    }
    // A forward search may start at count, which is an empty range and finds nothing; a backward
    // one reads the item at start first, so start must lie below count.
    if (forward ? start > count : start >= count) {
        _ThrowInvalidArgException();
        return false;
    }
    return true;
}

}  // namespace

void qSort(void* base, int32_t n, int32_t itemSize, CompareFunction compare, void* context) {
    if (!base || !compare) {
        _ThrowInvalidArgException();
        return;
    }
    if (n < 2 || itemSize <= 0) return;
    char* items = static_cast<char*>(base);
    auto at = [items, itemSize](ptrdiff_t index) { return items + index * itemSize; };
    // The larger part is always pushed and the smaller sorted at once, so the stack never holds more than one
    // entry per halving of the count: 32 entries for any 32-bit count.
    ptrdiff_t lows[32];
    ptrdiff_t highs[32];
    int top = 0;
    lows[top] = 0;
    highs[top++] = n - 1;
    while (top > 0) {
        --top;
        ptrdiff_t low = lows[top];
        ptrdiff_t high = highs[top];
        while (low < high) {
            // The middle item becomes the pivot and waits at low, so input already in order splits
            // evenly.
            swapItems(at(low + (high - low) / 2), at(low), itemSize);
            ptrdiff_t i = low + 1;
            ptrdiff_t j = high;
            // The first scan passes items below the pivot, the second passes items above it. An
            // equal item stops both and is swapped, which keeps runs of duplicates balanced but
            // does not preserve their order.
            for (;;) {
                while (i < j && compare(at(low), at(i), context) == 1) ++i;
                while (j >= i && compare(at(low), at(j), context) == -1) --j;
                if (j <= i) break;
                swapItems(at(i), at(j), itemSize);
                --j;
                ++i;
            }
            // Here j is the last item not above the pivot, so this swap puts the pivot in its
            // final place and neither part includes it again.
            swapItems(at(low), at(j), itemSize);
            if (high - j < j - low) {
                if (j - low >= 2 && top < 32) {
                    lows[top] = low;
                    highs[top++] = j - 1;
                }
                low = j + 1;
            } else {
                if (high - j >= 2 && top < 32) {
                    lows[top] = j + 1;
                    highs[top++] = high;
                }
                high = j - 1;
            }
        }
    }
}

// The item at start is tested first. In 4, 7, 4 a search for 4 from index 1 gives 2 forward and 0
// backward.
int32_t linearSearch(const void* base, const void* key, int32_t start, bool forward, int32_t count, int32_t itemSize,
                     CompareFunction compare, void* context) {
    if (!forward && start < 0) return -1;
    if (!searchArgumentsUsable(base, start, forward, count, itemSize, compare)) return -1;
    const char* items = static_cast<const char*>(base);
    if (forward) {
        for (int32_t i = start; i < count; ++i)
            if (compare(items + ptrdiff_t(i) * itemSize, key, context) == 0) return i;
    } else {
        for (int32_t i = start; i >= 0; --i)
            if (compare(items + ptrdiff_t(i) * itemSize, key, context) == 0) return i;
    }
    return -1;
}

// Needs items in ascending order. The direction only picks the range: with 8 items and start 3,
// forward covers 3 to 7 and backward 0 to 3. Among duplicates the first one probed wins, so 5, 5,
// 5 searched whole gives index 1.
int32_t binarySearch(const void* base, const void* key, int32_t start, bool forward, int32_t count, int32_t itemSize,
                     CompareFunction compare, void* context) {
    if (!forward && start < 0) return -1;
    if (!searchArgumentsUsable(base, start, forward, count, itemSize, compare)) return -1;
    const char* items = static_cast<const char*>(base);
    int32_t low = forward ? start : 0;
    int32_t high = forward ? count - 1 : start;
    while (high >= low) {
        const int32_t mid = low + (high - low) / 2;
        const int c = compare(items + ptrdiff_t(mid) * itemSize, key, context);
        if (c == 0) return mid;
        if (c == 1)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return -1;
}

// Tells equal from different only; its 1 does not mean greater, so it defines no order.
int defaultComparator(int32_t itemSize, const void* a, const void* b) {
    return std::memcmp(a, b, size_t(itemSize)) == 0 ? 0 : 1;
}

uint32_t hashFromString(const char* text) {
    uint32_t h = 0;
    if (!text) return h;
    // Wraps modulo 2^32. "ab" gives 97 * 257 + 98 = 25027; a byte of 0xFF counts as -1, whether or
    // not the platform's char is signed.
    for (; *text; ++text) h = h * 257u + uint32_t(int32_t(static_cast<signed char>(*text)));
    return h;
}

uint32_t hashFromByteSequence(const void* bytes, int32_t n) {
    uint32_t h = 0;
    if (!bytes) return h;
    const signed char* p = static_cast<const signed char*>(bytes);
    // The same sum as for text, but the length ends it, so zero bytes count: 1, 0 gives 257 where
    // 1 alone gives 1.
    for (int32_t i = 0; i < n; ++i) h = h * 257u + uint32_t(int32_t(p[i]));
    return h;
}

}  // namespace uALGO
}  // namespace Kestrin
