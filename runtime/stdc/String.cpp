/*
 * Implements the C-style string functions for 8-, 16- and 32-bit units. Each algorithm is written
 * once as a template in the unnamed namespace, and a macro at the end generates the public
 * overloads for the three unit types. Text is handled unit by unit, without decoding multi-unit
 * characters. The length scan has vector, word and plain forms, and the bounded copy, append,
 * reverse and duplicate functions build on it. Apart from one processor flag no state is kept
 * here: the tokeniser's position lives in a pointer the caller owns.
 */
#include "runtime/stdc/String.h"

#include <cstring>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

// The word-at-a-time Strlen reads whole aligned words, so it may look at up to 7 bytes after the terminator
// (never across a page, because aligned words never cross one). Sanitizers rightly report such reads, so under
// them the plain unit loop is used.
#if defined(QV_SANITIZER_ADDRESS) || defined(QV_SANITIZER_THREAD) || defined(__SANITIZE_ADDRESS__) || \
    defined(__SANITIZE_THREAD__)
#define QEL_STDC_PLAIN_STRLEN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
// Memory sanitizer is included because the bytes after a terminator may never have been
// initialised.
#define QEL_STDC_PLAIN_STRLEN 1
#endif
#endif

namespace Qel::StdC {
namespace {

// Chosen by size alone, so it gives the same unsigned type whether plain char is signed or not.
template <typename T>
using Unsigned = std::conditional_t<sizeof(T) == 1, uint8_t, std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;

template <typename T>
inline Unsigned<T> U(T c) {
    // Stops sign extension: where char is signed, the byte 0xE9 becomes 233 here and not -23.
    return static_cast<Unsigned<T>>(c);
}

// The case-insensitive compares and searches all fold through here, so they agree on which units
// are equal.
template <typename T>
inline T Lower(T c) {
    return Tolower(c);
}

// The sign of a compare: byte and 16-bit compares give the difference of the unsigned units, 32-bit compares +1
// or -1 (a difference of two 32-bit values does not fit the result).
template <typename T>
inline int32_t Difference(T a, T b) {
    // For example 'a' (97) against the byte 0xE9 (233) gives -136, so bytes above 0x7F sort after
    // ASCII.
    if constexpr (sizeof(T) < 4) {
        return static_cast<int32_t>(U(a)) - static_cast<int32_t>(U(b));
    } else {
        // Equal values would give 1 here, so callers must have found the units different first.
        return U(a) < U(b) ? -1 : 1;
    }
}

template <typename T, typename C>
inline bool MatchesChar(T unit, C c) {
    if constexpr (sizeof(T) == 1) {
        // The byte is sign-extended before the compare, so c has to be in the range -128 to 127:
        // the byte 0xE9 is matched by -23 and not by 233.
        return static_cast<int>(static_cast<signed char>(unit)) == c;
    } else {
        return unit == c;
    }
}

// Never reads past the terminator. It serves 32-bit units, sanitizer builds and text whose address
// is not a multiple of its unit size.
template <typename T>
uint32_t LengthPlain(const T* p) {
    const T* s = p;
    while (*s) ++s;
    return static_cast<uint32_t>(s - p);
}

#if defined(__SSE2__) && !defined(QEL_STDC_PLAIN_STRLEN)
// The byte offset of the first zero from a 64-byte aligned line on, with two 32-byte halves a line where the
// processor has AVX2: the least byte of each line tells whether the line holds the terminator.
__attribute__((target("avx2"))) size_t ZeroInLinesAvx2(const char* line) {
    const __m256i zero = _mm256_setzero_si256();
    for (const char* at = line;; at += 64) {
        // The aligned loads fault on an address that is not a multiple of 32; the caller passes a
        // 64-byte boundary.
        const __m256i a = _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i b = _mm256_load_si256(reinterpret_cast<const __m256i*>(at + 32));
        // The smaller of two unsigned bytes is zero exactly when one of them is, so one compare
        // covers all 64 bytes.
        if (!_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(a, b), zero))) continue;
        // The mask comes back as a signed int. Without the cast to 32 unsigned bits, a set bit 31
        // would spread over the upper half of the 64-bit value.
        const uint64_t low = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, zero)));
        const uint64_t high = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, zero)));
        // If the first zero is byte 40 of the second line, bit 8 of high moves to bit 40 and the
        // result is 64 + 40 = 104.
        return static_cast<size_t>(at - line) + static_cast<size_t>(__builtin_ctzll(low | high << 32));
    }
}
// The explicit init call is needed because this runs during static initialisation, perhaps before
// the runtime has detected the processor. Until then the flag reads false, and earlier callers
// simply take the SSE2 path.
const bool gAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
#endif

// Word-at-a-time scan: aligned reads never cross a page, so reading past the terminator within the last word is
// harmless. With SSE2 the words are 16 bytes and the zero test is one compare; otherwise 8-byte words and the
// classic (w - 0x01..) & ~w & 0x80.. test, per unit width.
template <typename T>
uint32_t LengthImpl(const T* p) {
#if defined(QEL_STDC_PLAIN_STRLEN)
    return LengthPlain(p);
#else
    if constexpr (sizeof(T) == 4) {
        return LengthPlain(p);
    } else {
#if defined(__SSE2__)
        const char* const start = reinterpret_cast<const char*>(p);
        const uintptr_t misalign = reinterpret_cast<uintptr_t>(start) & 15;
        if (misalign % sizeof(T)) return LengthPlain(p);  // a unit split across words: never in practice
        // Rounding down gives an aligned block that contains the first unit, so the load stays
        // within that unit's page.
        const char* block = start - misalign;
        const __m128i zero = _mm_setzero_si128();
        auto zeros = [&](const char* at) {
            const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(at));
            // 16-bit text needs the 16-bit compare, as a unit such as 0x0041 contains a zero byte
            // without being a terminator. A zero unit sets two mask bits; the lower one gives its
            // byte offset, hence the divisions by the unit size.
            const __m128i eq = sizeof(T) == 1 ? _mm_cmpeq_epi8(v, zero) : _mm_cmpeq_epi16(v, zero);
            return static_cast<uint32_t>(_mm_movemask_epi8(eq));
        };
        // The first block may start before the string: ignore the bytes in front of it.
        uint32_t m = zeros(block) >> misalign;
        // After the shift bit 0 stands for the first byte of the text. With misalign 5 and a zero
        // in byte 9 of the block, bit 4 is set and the length is 4.
        if (m) return static_cast<uint32_t>(__builtin_ctz(m) / sizeof(T));
        // Single blocks over the next 64 bytes, which short texts end in, and on to a 64-byte line; then whole
        // lines, four blocks a step with their compares joined into one test, or two 32-byte halves with AVX2
        // (an aligned line never crosses a page either).
        for (int k = 0; k < 4; ++k) {
            // Advances before testing, since the block held so far has already been searched.
            block += 16;
            m = zeros(block);
            if (m) return static_cast<uint32_t>((block - start + __builtin_ctz(m)) / sizeof(T));
        }
        // Steps past the last block tested, then on until the address is a multiple of 64, which
        // the line loops below rely on.
        for (block += 16; reinterpret_cast<uintptr_t>(block) & 63; block += 16) {
            m = zeros(block);
            if (m) return static_cast<uint32_t>((block - start + __builtin_ctz(m)) / sizeof(T));
        }
        // Bytes only: the AVX2 helper looks for zero bytes and would stop at the zero half of a
        // 16-bit unit.
        if constexpr (sizeof(T) == 1)
            if (gAvx2) return static_cast<uint32_t>(block - start + ZeroInLinesAvx2(block));
        // Returns the compare result as a vector and not as a mask, so that four can be ORed
        // before the one costly move to a general register.
        auto equal = [&](const char* at) {
            const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(at));
            return sizeof(T) == 1 ? _mm_cmpeq_epi8(v, zero) : _mm_cmpeq_epi16(v, zero);
        };
        for (;; block += 64) {
            const __m128i a = equal(block), b = equal(block + 16), c = equal(block + 32), d = equal(block + 48);
            if (!_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)))) continue;
            // The masks are joined in address order, 16 bits for each block, so the lowest set bit
            // belongs to the first zero of the line.
            const uint64_t low = static_cast<uint32_t>(_mm_movemask_epi8(a)) |
                                 static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(b))) << 16;
            const uint64_t high = static_cast<uint32_t>(_mm_movemask_epi8(c)) |
                                  static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(d))) << 16;
            return static_cast<uint32_t>((block - start + __builtin_ctzll(low | high << 32)) / sizeof(T));
        }
#else
        // One in the lowest bit of each unit; the product below has the top bit of each unit set
        // instead.
        constexpr uint64_t kOnes = sizeof(T) == 1 ? 0x0101010101010101ull : 0x0001000100010001ull;
        constexpr uint64_t kHighs = kOnes * (sizeof(T) == 1 ? 0x80u : 0x8000u);
        const T* s = p;
        // Single units up to an 8-byte boundary, so that the word reads that follow are aligned.
        while (reinterpret_cast<uintptr_t>(s) & 7) {
            if (!*s) return static_cast<uint32_t>(s - p);
            ++s;
        }
        for (;;) {
            uint64_t w;
            // Copying into a local avoids reading the text through a pointer of another type,
            // which the aliasing rules forbid.
            std::memcpy(&w, s, 8);
            // A zero byte gives 0xFF & 0xFF & 0x80, which is non-zero, while 0x80 gives 0x7F &
            // 0x7F & 0x80 = 0. A borrow may also flag a 0x01 above a real zero, so the test only
            // says that the word holds a terminator, and the unit loop below finds it.
            if ((w - kOnes) & ~w & kHighs) break;
            s += 8 / sizeof(T);
            // Only a hint to the cache; it does not fault, even if the address lies beyond the
            // text.
            __builtin_prefetch(reinterpret_cast<const char*>(s) + 256);
        }
        while (*s) ++s;
        return static_cast<uint32_t>(s - p);
#endif
    }
#endif
}

// The length of a text that may lack a terminator within nMax units.
template <typename T>
uint32_t BoundedLength(const T* p, uint32_t nMax) {
    // The count is checked before the unit is read, so p[nMax] is never touched.
    uint32_t n = 0;
    while (n < nMax && p[n]) ++n;
    return n;
}

template <typename T>
T* CopyImpl(T* d, const T* s) {
    T* r = d;
    // The terminator is copied before the loop ends. There is no bound, so d needs room for the
    // whole text and its terminator.
    while ((*d++ = *s++) != 0) {
    }
    return r;
}

template <typename T>
T* NcopyImpl(T* d, const T* s, uint32_t n) {
    uint32_t i = 0;
    for (; i < n && s[i]; ++i) d[i] = s[i];
    // Fills the whole rest with zeros: "ab" with n = 5 writes a, b, 0, 0, 0. If s has n units or
    // more, nothing is padded and d gets no terminator.
    for (; i < n; ++i) d[i] = 0;
    return d;
}

template <typename T>
T* StringnCopyImpl(T* d, const T* s, uint32_t n) {
    uint32_t i = 0;
    for (; i < n && s[i]; ++i) d[i] = s[i];
    // One terminator and no padding, unlike NcopyImpl: "ab" with n = 8 writes three units. With n
    // units or more in s there is no terminator.
    if (i < n) d[i] = 0;
    return d;
}

template <typename T>
uint32_t LcopyImpl(T* d, const T* s, uint32_t capacity) {
    // The source is measured to its end even when it does not fit, so it must be terminated. A
    // result of at least capacity tells the caller that the copy was cut.
    const uint32_t n = LengthImpl(s);
    if (capacity) {
        // "abcdef" into capacity 4 gives k = 3: "abc" is stored and 6 returned. With capacity 0
        // the destination is not touched.
        const uint32_t k = n < capacity ? n : capacity - 1;
        std::memcpy(d, s, k * sizeof(T));
        d[k] = 0;
    }
    return n;
}

// n limits the units taken from s and not the size of d, which needs room for its own text, up to
// n more units and the terminator written after them.
template <typename T>
T* NcatImpl(T* d, const T* s, uint32_t n) {
    T* e = d + LengthImpl(d);
    uint32_t i = 0;
    for (; i < n && s[i]; ++i) e[i] = s[i];
    e[i] = 0;
    return d;
}

template <typename T>
uint32_t LcatImpl(T* d, const T* s, uint32_t capacity) {
    // The destination is measured only within the capacity, so an unterminated buffer is never read past it.
    const uint32_t dl = capacity ? BoundedLength(d, capacity) : 0;
    const uint32_t sl = LengthImpl(s);
    // Strictly less, because the terminator needs a unit too; the copy of sl + 1 units brings it
    // along.
    if (dl + sl < capacity) {
        std::memcpy(d + dl, s, (sl + 1) * sizeof(T));
    } else if (dl < capacity) {
        // "abc" plus "defg" in capacity 6: k = 6 - 3 - 1 = 2, so d becomes "abcde" and the result
        // is 7.
        const uint32_t k = capacity - dl - 1;
        std::memcpy(d + dl, s, k * sizeof(T));
        d[capacity - 1] = 0;
    }
    // If d has no terminator within the capacity, dl equals capacity, d is left as it was and the
    // result is capacity plus the source length.
    return dl + sl;
}

template <typename T>
int32_t CompareImpl(const T* a, const T* b) {
    for (;; ++a, ++b) {
        // Testing for a difference first also orders prefixes: "ab" against "abc" compares 0 with
        // 'c' and gives -99.
        if (*a != *b) return Difference(*a, *b);
        if (!*a) return 0;
    }
}

template <typename T>
int32_t NcompareImpl(const T* a, const T* b, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return Difference(a[i], b[i]);
        // Units after a common terminator are not compared, so n may exceed both lengths. With n =
        // 0 any two texts are equal.
        if (!a[i]) return 0;
    }
    return 0;
}

template <typename T>
int32_t IcompareImpl(const T* a, const T* b) {
    for (;; ++a, ++b) {
        const T x = Lower(*a), y = Lower(*b);
        // The order is that of the folded units. '_' (0x5F) comes before 'A' here, which folds to
        // 0x61, though CompareImpl puts it after.
        if (x != y) return Difference(x, y);
        if (!x) return 0;
    }
}

template <typename T>
int32_t NicompareImpl(const T* a, const T* b, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        const T x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return Difference(x, y);
        // Stops at the common end, as NcompareImpl does; the equal folded units just seen are both
        // zero.
        if (!x) return 0;
    }
    return 0;
}

template <typename T, typename C>
const T* ChrImpl(const T* s, C c) {
    for (;; ++s) {
        // Tested before the end check, so a search for 0 finds the terminator and does not return
        // null.
        if (MatchesChar(*s, c)) return s;
        if (!*s) return nullptr;
    }
}

template <typename T, typename C>
const T* RchrImpl(const T* s, C c) {
    const T* found = nullptr;
    for (;; ++s) {
        // Each match replaces the one before, so the last remains. The terminator is examined too,
        // and searching for 0 returns its address.
        if (MatchesChar(*s, c)) found = s;
        if (!*s) return found;
    }
}

// The set's terminator is not a member, so looking up 0 gives false.
template <typename T>
bool InSet(T u, const T* set) {
    for (; *set; ++set)
        if (*set == u) return true;
    return false;
}

template <typename T>
uint32_t CspnImpl(const T* s, const T* set) {
    // The check of s[n] is what ends the scan at the terminator, because InSet never reports 0 as
    // found.
    uint32_t n = 0;
    while (s[n] && !InSet(s[n], set)) ++n;
    return n;
}

template <typename T>
uint32_t SpnImpl(const T* s, const T* set) {
    // An empty set gives 0, as its first lookup already fails.
    uint32_t n = 0;
    while (s[n] && InSet(s[n], set)) ++n;
    return n;
}

template <typename T>
const T* PbrkImpl(const T* s, const T* set) {
    // Finds the same place where CspnImpl stops counting, but gives null when that is the end of
    // the text.
    for (; *s; ++s)
        if (InSet(*s, set)) return s;
    return nullptr;
}

template <bool kFold, typename T>
bool MatchesAt(const T* s, const T* pattern) {
    for (; *pattern; ++s, ++pattern) {
        // Needs no length check: if s ends first, its zero differs from the pattern's non-zero
        // unit and the compare stops there.
        if (kFold ? Lower(*s) != Lower(*pattern) : *s != *pattern) return false;
    }
    return true;
}

template <bool kFold, typename T>
const T* StrImpl(const T* s, const T* pattern) {
    // An empty pattern matches at the start, even in an empty text, for which the loop would give
    // null.
    if (!*pattern) return s;
    for (; *s; ++s)
        if (MatchesAt<kFold>(s, pattern)) return s;
    return nullptr;
}

template <bool kFold, typename T>
const T* RstrImpl(const T* s, const T* pattern) {
    // An empty pattern gives the start of the text here too, and not its end.
    if (!*pattern) return s;
    const uint32_t n = LengthImpl(s);
    // Tries the last start first, so "ab" in "abab" is found at offset 2. The test comes before
    // the decrement, so offset 0 is still tried and the unsigned index is not used after wrapping.
    for (uint32_t i = n; i-- > 0;)
        if (MatchesAt<kFold>(s + i, pattern)) return s + i;
    return nullptr;
}

template <typename T>
T* TokImpl(T* s, const T* delimiters, T** ppContext) {
    // A null s continues from the saved position; a null saved position means the text is used up.
    if (!s) {
        s = *ppContext;
        if (!s) return nullptr;
    }
    // A 32-bit mask of the delimiters' low five bits rules most units out before the linear check.
    uint32_t mask = 0;
    // ',' (0x2C) has the low bits 12 and sets bit 19. 'L' (0x4C) has the same low bits, so a hit
    // in the mask still needs InSet to confirm it.
    for (const T* d = delimiters; *d; ++d) mask |= 1u << (31 - (U(*d) & 31));
    auto isDelimiter = [&](T u) { return (mask & (1u << (31 - (U(u) & 31)))) && InSet(u, delimiters); };
    while (*s && isDelimiter(*s)) ++s;
    // Only delimiters were left. Clearing the context makes further calls with a null s return
    // null as well.
    if (!*s) {
        *ppContext = nullptr;
        return nullptr;
    }
    T* token = s;
    // Ends the token by overwriting its delimiter, so the text must be writable. "a,,b" split at
    // ',' gives "a", then "b" since the run of delimiters is skipped, then null.
    for (; *s; ++s) {
        if (isDelimiter(*s)) {
            *s = 0;
            *ppContext = s + 1;
            return token;
        }
    }
    *ppContext = nullptr;
    return token;
}

// Leaves the text unchanged and reports the token's length instead of terminating it. To go on,
// the caller passes the last token back with bFirst false, and the first loop steps over it: in
// "ab, cd" the second call skips "ab", then ", ", and returns "cd" with length 2.
template <typename T>
const T* Tok2Impl(const T* s, const T* delimiters, uint32_t* pLength, bool bFirst) {
    if (!bFirst)
        while (*s && !InSet(*s, delimiters)) ++s;
    while (*s && InSet(*s, delimiters)) ++s;
    const T* start = s;
    while (*s && !InSet(*s, delimiters)) ++s;
    // Zero only when the end was reached without a token; the length is still stored before null
    // is returned.
    const uint32_t n = static_cast<uint32_t>(s - start);
    if (pLength) *pLength = n;
    return n ? start : nullptr;
}

template <typename T>
T* UprImpl(T* s) {
    // Converts in place, one unit for one, so the length stays the same.
    for (T* p = s; *p; ++p) *p = Toupper(*p);
    return s;
}

template <typename T>
T* LwrImpl(T* s) {
    for (T* p = s; *p; ++p) *p = Tolower(*p);
    return s;
}

template <typename T>
T* MixImpl(T* d, const T* s, const T* delimiters) {
    // Set while the next letter is to become upper case. Units that are not letters leave it set,
    // so "3rd" becomes "3Rd".
    bool capitalise = true;
    T* out = d;
    for (; *s; ++s) {
        // Read before anything is written at the same index, so d may be the same buffer as s.
        T u = *s;
        if (capitalise) {
            if (Islower(u)) {
                u = Toupper(u);
                capitalise = false;
            } else if (Isupper(u)) {
                capitalise = false;
            }
        } else if (Isupper(u)) {
            u = Tolower(u);
        }
        // Tests the unit after its case change, so a letter used as a delimiter must be given in
        // the case it has in the output. "heLLO wORLD" with a space as delimiter gives "Hello
        // World".
        if (InSet(u, delimiters)) capitalise = true;
        *out++ = u;
    }
    *out = 0;
    return d;
}

template <typename T>
T* SetImpl(T* s, T c) {
    // The terminator is kept, so a non-zero c leaves the length unchanged.
    for (T* p = s; *p; ++p) *p = c;
    return s;
}

template <typename T>
T* NsetImpl(T* s, T c, uint32_t n) {
    // Ends at n or at the terminator, whichever comes first, and never lengthens the text.
    for (uint32_t i = 0; i < n && s[i]; ++i) s[i] = c;
    return s;
}

template <typename T>
T* RevImpl(T* s) {
    uint32_t n = LengthImpl(s);
    // For an empty text n - 1 would wrap to 4294967295 and the swaps would run far outside it,
    // hence the 0.
    for (uint32_t i = 0, j = n ? n - 1 : 0; i < j; ++i, --j) {
        T t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
    return s;
}

// The transform is a plain copy, which suits Strcoll: it compares by unit value, so comparing two
// complete transformed texts with Strcmp gives the same result.
template <typename T>
uint32_t XfrmImpl(T* d, const T* s, uint32_t n) {
    const uint32_t len = LengthImpl(s);
    if (n) {
        NcopyImpl(d, s, n - 1);
        // A shorter text was already terminated by the zero padding. With n = 4, "abcdef" is
        // stored as "abc" and its terminator, and 6 is returned; a result of n or more means it
        // was cut.
        if (len >= n - 1) d[n - 1] = 0;
    }
    return len;
}

template <typename T>
T* DupImpl(const T* s) {
    if (!s) return nullptr;
    const uint32_t n = LengthImpl(s);
    // Widened before adding 1, so the sum cannot wrap in 32 bits. A failed allocation gives null
    // instead of an exception. The caller owns the array and releases it with Strdel, which
    // matches new[] with delete[].
    T* p = new (std::nothrow) T[static_cast<size_t>(n) + 1];
    if (p) std::memcpy(p, s, (static_cast<size_t>(n) + 1) * sizeof(T));
    return p;
}

}  // namespace

// T is the unit type and C the type in which the single-character searches take their argument.
// The collating functions use the same compares as Strcmp and its relatives, so no locale is
// involved. Overloads taking writable text cast const away from the template's result, which is
// sound because that pointer leads into the caller's own writable text. Strcat uses the comma
// operator to return d and not the place where the copy began.
#define QEL_STDC_STRING_FAMILY(T, C)                                       \
    T* Strcpy(T* d, const T* s) {                                          \
        return CopyImpl(d, s);                                             \
    }                                                                      \
    T* Strncpy(T* d, const T* s, uint32_t n) {                             \
        return NcopyImpl(d, s, n);                                         \
    }                                                                      \
    T* StringnCopy(T* d, const T* s, uint32_t n) {                         \
        return StringnCopyImpl(d, s, n);                                   \
    }                                                                      \
    uint32_t Strlcpy(T* d, const T* s, uint32_t c) {                       \
        return LcopyImpl(d, s, c);                                         \
    }                                                                      \
    T* Strcat(T* d, const T* s) {                                          \
        return CopyImpl(d + LengthImpl(d), s), d;                          \
    }                                                                      \
    T* Strncat(T* d, const T* s, uint32_t n) {                             \
        return NcatImpl(d, s, n);                                          \
    }                                                                      \
    T* StringnCat(T* d, const T* s, uint32_t n) {                          \
        return n ? NcatImpl(d, s, n) : d;                                  \
    }                                                                      \
    uint32_t Strlcat(T* d, const T* s, uint32_t c) {                       \
        return LcatImpl(d, s, c);                                          \
    }                                                                      \
    uint32_t Strlen(const T* s) {                                          \
        return LengthImpl(s);                                              \
    }                                                                      \
    const T* Strend(const T* s) {                                          \
        return s + LengthImpl(s);                                          \
    }                                                                      \
    T* Strend(T* s) {                                                      \
        return s + LengthImpl(s);                                          \
    }                                                                      \
    int32_t Strcmp(const T* a, const T* b) {                               \
        return CompareImpl(a, b);                                          \
    }                                                                      \
    int32_t Strncmp(const T* a, const T* b, uint32_t n) {                  \
        return NcompareImpl(a, b, n);                                      \
    }                                                                      \
    int32_t Stricmp(const T* a, const T* b) {                              \
        return IcompareImpl(a, b);                                         \
    }                                                                      \
    int32_t Strnicmp(const T* a, const T* b, uint32_t n) {                 \
        return NicompareImpl(a, b, n);                                     \
    }                                                                      \
    int32_t Strcoll(const T* a, const T* b) {                              \
        return CompareImpl(a, b);                                          \
    }                                                                      \
    int32_t Strncoll(const T* a, const T* b, uint32_t n) {                 \
        return NcompareImpl(a, b, n);                                      \
    }                                                                      \
    int32_t Stricoll(const T* a, const T* b) {                             \
        return IcompareImpl(a, b);                                         \
    }                                                                      \
    int32_t Strnicoll(const T* a, const T* b, uint32_t n) {                \
        return NicompareImpl(a, b, n);                                     \
    }                                                                      \
    int32_t StrcmpNumeric(const T*, const T*, uint32_t, uint32_t, T, T) {  \
        return 0;                                                          \
    }                                                                      \
    int32_t StricmpNumeric(const T*, const T*, uint32_t, uint32_t, T, T) { \
        return 0;                                                          \
    }                                                                      \
    const T* Strchr(const T* s, C c) {                                     \
        return ChrImpl(s, c);                                              \
    }                                                                      \
    T* Strchr(T* s, C c) {                                                 \
        return const_cast<T*>(ChrImpl<T>(s, c));                           \
    }                                                                      \
    const T* Strrchr(const T* s, C c) {                                    \
        return RchrImpl(s, c);                                             \
    }                                                                      \
    T* Strrchr(T* s, C c) {                                                \
        return const_cast<T*>(RchrImpl<T>(s, c));                          \
    }                                                                      \
    uint32_t Strcspn(const T* s, const T* set) {                           \
        return CspnImpl(s, set);                                           \
    }                                                                      \
    uint32_t Strspn(const T* s, const T* set) {                            \
        return SpnImpl(s, set);                                            \
    }                                                                      \
    const T* Strpbrk(const T* s, const T* set) {                           \
        return PbrkImpl(s, set);                                           \
    }                                                                      \
    T* Strpbrk(T* s, const T* set) {                                       \
        return const_cast<T*>(PbrkImpl<T>(s, set));                        \
    }                                                                      \
    const T* Strstr(const T* s, const T* p) {                              \
        return StrImpl<false>(s, p);                                       \
    }                                                                      \
    T* Strstr(T* s, const T* p) {                                          \
        return const_cast<T*>(StrImpl<false, T>(s, p));                    \
    }                                                                      \
    const T* Stristr(const T* s, const T* p) {                             \
        return StrImpl<true>(s, p);                                        \
    }                                                                      \
    T* Stristr(T* s, const T* p) {                                         \
        return const_cast<T*>(StrImpl<true, T>(s, p));                     \
    }                                                                      \
    const T* Strrstr(const T* s, const T* p) {                             \
        return RstrImpl<false>(s, p);                                      \
    }                                                                      \
    T* Strrstr(T* s, const T* p) {                                         \
        return const_cast<T*>(RstrImpl<false, T>(s, p));                   \
    }                                                                      \
    const T* Strirstr(const T* s, const T* p) {                            \
        return RstrImpl<true>(s, p);                                       \
    }                                                                      \
    T* Strirstr(T* s, const T* p) {                                        \
        return const_cast<T*>(RstrImpl<true, T>(s, p));                    \
    }                                                                      \
    T* Strtok(T* s, const T* d, T** pp) {                                  \
        return TokImpl(s, d, pp);                                          \
    }                                                                      \
    const T* Strtok2(const T* s, const T* d, uint32_t* n, bool f) {        \
        return Tok2Impl(s, d, n, f);                                       \
    }                                                                      \
    T* Strupr(T* s) {                                                      \
        return UprImpl(s);                                                 \
    }                                                                      \
    T* Strlwr(T* s) {                                                      \
        return LwrImpl(s);                                                 \
    }                                                                      \
    T* Strmix(T* d, const T* s, const T* set) {                            \
        return MixImpl(d, s, set);                                         \
    }                                                                      \
    T* Strset(T* s, T c) {                                                 \
        return SetImpl(s, c);                                              \
    }                                                                      \
    T* Strnset(T* s, T c, uint32_t n) {                                    \
        return NsetImpl(s, c, n);                                          \
    }                                                                      \
    T* Strrev(T* s) {                                                      \
        return RevImpl(s);                                                 \
    }                                                                      \
    uint32_t Strxfrm(T* d, const T* s, uint32_t n) {                       \
        return XfrmImpl(d, s, n);                                          \
    }                                                                      \
    T* Strdup(const T* s) {                                                \
        return DupImpl(s);                                                 \
    }                                                                      \
    void Strdel(T* s) {                                                    \
        delete[] s;                                                        \
    }

// Byte text takes the searched character as an int, as C's strchr does; the wider types take it as
// a unit of their own.
QEL_STDC_STRING_FAMILY(char, int)
QEL_STDC_STRING_FAMILY(char16_t, char16_t)
QEL_STDC_STRING_FAMILY(unsigned int, unsigned int)

#undef QEL_STDC_STRING_FAMILY

}  // namespace Qel::StdC
