#include "runtime/stdc/TextUtil.h"

#include <cstddef>
#include <cstring>

namespace Qel::StdC {
namespace {

template <typename T>
inline uint32_t UnitValue(T c) {
    if constexpr (sizeof(T) == 1) {
        return static_cast<uint8_t>(c);
    } else {
        return static_cast<uint32_t>(c);
    }
}

template <bool kFold, typename T>
inline T Unit(T c) {
    if constexpr (kFold) {
        return Tolower(c);
    } else {
        return c;
    }
}

// Compares the digit runs at a and b by value. Returns the difference of the values when both fit 9 digits (so
// the difference fits 32 bits), else +1 or -1; 0 when they are equal. *pEndA/*pEndB receive the runs' ends.
template <typename T>
int32_t CompareDigitRuns(const T* a, const T* b, const T** pEndA, const T** pEndB) {
    while (*a == T('0') && Isdigit(a[1])) ++a;
    while (*b == T('0') && Isdigit(b[1])) ++b;
    const T* ea = a;
    const T* eb = b;
    while (Isdigit(*ea)) ++ea;
    while (Isdigit(*eb)) ++eb;
    *pEndA = ea;
    *pEndB = eb;
    const std::ptrdiff_t la = ea - a, lb = eb - b;
    if (la <= 9 && lb <= 9) {
        int32_t va = 0, vb = 0;
        for (const T* p = a; p < ea; ++p) va = va * 10 + static_cast<int32_t>(*p - T('0'));
        for (const T* p = b; p < eb; ++p) vb = vb * 10 + static_cast<int32_t>(*p - T('0'));
        return va - vb;
    }
    if (la != lb) return la < lb ? -1 : 1;
    for (; a < ea; ++a, ++b)
        if (*a != *b) return *a < *b ? -1 : 1;
    return 0;
}

template <bool kFold, typename T>
int32_t AlnumImpl(const T* a, const T* b) {
    // Starts of the digit runs that the common text currently ends in.
    const T* runA = a;
    const T* runB = b;
    for (;;) {
        const T x = Unit<kFold>(*a), y = Unit<kFold>(*b);
        if (x == y) {
            if (!x) return 0;
            ++a;
            ++b;
            if (!Isdigit(x)) {
                runA = a;
                runB = b;
            }
            continue;
        }
        const bool dx = Isdigit(x) != 0, dy = Isdigit(y) != 0;
        if (dx && dy) {
            const int32_t r = CompareDigitRuns(runA, runB, &a, &b);
            if (r) return r;
            runA = a;
            runB = b;
            continue;
        }
        if (!dx && !dy) return static_cast<int32_t>(UnitValue(x)) - static_cast<int32_t>(UnitValue(y));
        return dx ? 1 : -1;
    }
}

template <typename T>
bool WildcardImpl(const T* t, const T* p, bool bCaseSensitive) {
    // Folding unit by unit gives what lower-casing both copies would, without the copies.
    return bCaseSensitive ? Internal::MatchPatternImpl<false>(t, p) : Internal::MatchPatternImpl<true>(t, p);
}

template <typename T>
const T* LineImpl(const T* p, const T* end, const T** ppNext) {
    if (p >= end) {
        if (ppNext) *ppNext = end;
        return p;
    }
    const T* e = p;
    while (e < end && *e != T('\r') && *e != T('\n')) ++e;
    if (ppNext) {
        const T* n = e;
        if (n < end) {
            const T other = *n == T('\r') ? T('\n') : T('\r');
            ++n;
            if (n < end && *n == other) ++n;
        }
        *ppNext = n;
    }
    return e;
}

template <typename T>
inline bool IsBlank(T u) {
    return u == T(' ') || u == T('\t');
}

template <typename T>
bool DelimitedImpl(const T* start, const T* end, T delimiter, const T** ppTokenStart, const T** ppTokenEnd,
                   const T** ppNewText) {
    const T* ts = start;
    while (ts < end && IsBlank(*ts)) ++ts;
    const T* te = ts;
    uint32_t quotes = 0;
    bool complete = false;
    while (te < end) {
        const T u = *te;
        const bool isDelimiter = u == delimiter || (delimiter == T(' ') && IsBlank(u));
        const bool isLast = te + 1 == end;
        if (isDelimiter || isLast) {
            if (!isDelimiter) ++te;  // the last unit belongs to the field
            if ((quotes & 1) == 0 || isLast) {
                complete = true;
                break;
            }
            ++te;  // a delimiter inside quotes
            continue;
        }
        if (u == T('"')) ++quotes;
        ++te;
    }
    if (ppNewText) *ppNewText = te;
    if (!complete) return false;
    if (delimiter != T(' ') && te != end)
        while (te > ts && IsBlank(te[-1])) --te;
    if (te - ts >= 2 && *ts == T('"') && te[-1] == T('"')) {
        ++ts;
        --te;
    }
    *ppTokenStart = ts;
    *ppTokenEnd = te;
    return true;
}

template <typename T>
void ToHexImpl(const void* pData, uint32_t n, T* out) {
    static const char kDigits[] = "0123456789ABCDEF";
    const uint8_t* b = static_cast<const uint8_t*>(pData);
    for (uint32_t i = 0; i < n; ++i) {
        *out++ = static_cast<T>(kDigits[b[i] >> 4]);
        *out++ = static_cast<T>(kDigits[b[i] & 15]);
    }
    *out = 0;
}

template <typename T>
inline int HexValue(T c) {
    const uint32_t u = UnitValue(c);
    if (u >= '0' && u <= '9') return static_cast<int>(u - '0');
    if (u >= 'A' && u <= 'F') return static_cast<int>(u - 'A' + 10);
    if (u >= 'a' && u <= 'f') return static_cast<int>(u - 'a' + 10);
    return -1;
}

template <typename T>
bool FromHexImpl(const T* text, uint32_t count, void* pData) {
    uint8_t* out = static_cast<uint8_t*>(pData);
    bool ok = (count & 1) == 0;
    for (uint32_t i = 0; i + 1 < count; i += 2) {
        int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
        if (hi < 0) hi = 0, ok = false;
        if (lo < 0) lo = 0, ok = false;
        *out++ = static_cast<uint8_t>(hi << 4 | lo);
    }
    return ok;
}

template <typename T>
bool SplitDelimitedImpl(const T* text, uint32_t length, T delimiter, T* token, uint32_t capacity, const T** ppText) {
    if (token && capacity) token[0] = 0;
    if (!text || !length || !*text) return false;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < length && text[i]; ++i) {
        const T u = text[i];
        if (ppText) ++*ppText;
        if (u == delimiter) return true;
        if (token && kept + 1 < capacity) {
            token[kept++] = u;
            token[kept] = 0;
        }
    }
    return true;
}

template <typename T>
bool SplitSeparatedImpl(const T* text, uint32_t length, T separator, T* token, uint32_t capacity, const T** ppText) {
    if (token && capacity) token[0] = 0;
    if (!text) return false;
    bool begun = false, closed = false;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < length && text[i]; ++i) {
        const T u = text[i];
        if (u == separator) {
            if (begun) closed = true;
        } else {
            if (closed) return true;  // the next token's first unit stays for the next call
            if (token && kept + 1 < capacity) {
                token[kept++] = u;
                token[kept] = 0;
            }
            begun = true;
        }
        if (ppText) ++*ppText;
    }
    return begun;
}

}  // namespace

int32_t StrcmpAlnum(const char* a, const char* b) {
    return AlnumImpl<false>(a, b);
}
int32_t StrcmpAlnum(const char16_t* a, const char16_t* b) {
    return AlnumImpl<false>(a, b);
}
int32_t StricmpAlnum(const char* a, const char* b) {
    return AlnumImpl<true>(a, b);
}
int32_t StricmpAlnum(const char16_t* a, const char16_t* b) {
    return AlnumImpl<true>(a, b);
}

bool WildcardMatch(const char* t, const char* p, bool cs) {
    return WildcardImpl(t, p, cs);
}
bool WildcardMatch(const char16_t* t, const char16_t* p, bool cs) {
    return WildcardImpl(t, p, cs);
}
bool WildcardMatch(const unsigned int* t, const unsigned int* p, bool cs) {
    return WildcardImpl(t, p, cs);
}

const char* GetTextLine(const char* p, const char* e, const char** n) {
    return LineImpl(p, e, n);
}
const char16_t* GetTextLine(const char16_t* p, const char16_t* e, const char16_t** n) {
    return LineImpl(p, e, n);
}
const unsigned int* GetTextLine(const unsigned int* p, const unsigned int* e, const unsigned int** n) {
    return LineImpl(p, e, n);
}

bool ParseDelimitedText(const char* s, const char* e, char d, const char** ts, const char** te, const char** nt) {
    return DelimitedImpl(s, e, d, ts, te, nt);
}
bool ParseDelimitedText(const char16_t* s, const char16_t* e, char16_t d, const char16_t** ts, const char16_t** te,
                        const char16_t** nt) {
    return DelimitedImpl(s, e, d, ts, te, nt);
}
bool ParseDelimitedText(const unsigned int* s, const unsigned int* e, unsigned int d, const unsigned int** ts,
                        const unsigned int** te, const unsigned int** nt) {
    return DelimitedImpl(s, e, d, ts, te, nt);
}

void ConvertBinaryDataToASCIIArray(const void* d, uint32_t n, char* t) {
    ToHexImpl(d, n, t);
}
void ConvertBinaryDataToASCIIArray(const void* d, uint32_t n, char16_t* t) {
    ToHexImpl(d, n, t);
}
void ConvertBinaryDataToASCIIArray(const void* d, uint32_t n, unsigned int* t) {
    ToHexImpl(d, n, t);
}

bool ConvertASCIIArrayToBinaryData(const char* t, uint32_t n, void* d) {
    return FromHexImpl(t, n, d);
}
bool ConvertASCIIArrayToBinaryData(const char16_t* t, uint32_t n, void* d) {
    return FromHexImpl(t, n, d);
}
bool ConvertASCIIArrayToBinaryData(const unsigned int* t, uint32_t n, void* d) {
    return FromHexImpl(t, n, d);
}

bool SplitTokenDelimited(const char* t, uint32_t n, char d, char* k, uint32_t c, const char** pp) {
    return SplitDelimitedImpl(t, n, d, k, c, pp);
}
bool SplitTokenDelimited(const char16_t* t, uint32_t n, char16_t d, char16_t* k, uint32_t c, const char16_t** pp) {
    return SplitDelimitedImpl(t, n, d, k, c, pp);
}
bool SplitTokenDelimited(const unsigned int* t, uint32_t n, unsigned int d, unsigned int* k, uint32_t c,
                         const unsigned int** pp) {
    return SplitDelimitedImpl(t, n, d, k, c, pp);
}

bool SplitTokenSeparated(const char* t, uint32_t n, char s, char* k, uint32_t c, const char** pp) {
    return SplitSeparatedImpl(t, n, s, k, c, pp);
}
bool SplitTokenSeparated(const char16_t* t, uint32_t n, char16_t s, char16_t* k, uint32_t c, const char16_t** pp) {
    return SplitSeparatedImpl(t, n, s, k, c, pp);
}
bool SplitTokenSeparated(const unsigned int* t, uint32_t n, unsigned int s, unsigned int* k, uint32_t c,
                         const unsigned int** pp) {
    return SplitSeparatedImpl(t, n, s, k, c, pp);
}

void BoyerMooreBadCharacterCalc(const char* x, int32_t m, int32_t* bad, int32_t alphabet) {
    for (int32_t i = 0; i < alphabet; ++i) bad[i] = m;
    for (int32_t j = 0; j < m - 1; ++j) {
        const int32_t u = static_cast<uint8_t>(x[j]);
        if (u < alphabet) bad[u] = m - 1 - j;
    }
}

void BoyerMooreGoodSuffixCalc(const char* x, int32_t m, int32_t* gs, int32_t* suff) {
    if (m <= 0) return;
    suff[m - 1] = m;
    int32_t g = m - 1, f = 0;
    for (int32_t i = m - 2; i >= 0; --i) {
        if (i > g && suff[i + m - 1 - f] < i - g) {
            suff[i] = suff[i + m - 1 - f];
        } else {
            if (i < g) g = i;
            f = i;
            while (g >= 0 && x[g] == x[g + m - 1 - f]) --g;
            suff[i] = f - g;
        }
    }
    for (int32_t i = 0; i < m; ++i) gs[i] = m;
    for (int32_t i = m - 1, j = 0; i >= 0; --i) {
        if (suff[i] == i + 1)
            for (; j < m - 1 - i; ++j)
                if (gs[j] == m) gs[j] = m - 1 - i;
    }
    for (int32_t i = 0; i <= m - 2; ++i) gs[m - 1 - suff[i]] = m - 1 - i;
}

int32_t BoyerMooreSearch(const char* x, int32_t m, const char* y, int32_t n, int32_t* gs, int32_t* suff, int32_t* bad,
                         int32_t alphabet) {
    if (m <= 0 || alphabet < 256 || !x || !y || n < m) return -1;
    BoyerMooreBadCharacterCalc(x, m, bad, alphabet);
    BoyerMooreGoodSuffixCalc(x, m, gs, suff);
    int32_t j = 0, u = 0, shift = m;
    while (j <= n - m) {
        int32_t i = m - 1;
        while (i >= 0 && x[i] == y[i + j]) {
            --i;
            if (u != 0 && i == m - 1 - shift) i -= u;
        }
        if (i < 0) return j;
        const int32_t v = m - 1 - i;
        const int32_t turbo = u - v;
        const int32_t bc = bad[static_cast<uint8_t>(y[i + j])] - m + 1 + i;
        shift = turbo > bc ? turbo : bc;
        if (gs[i] > shift) shift = gs[i];
        if (shift == gs[i]) {
            u = m - shift < v ? m - shift : v;
        } else {
            if (turbo < bc && shift < u + 1) shift = u + 1;
            u = 0;
        }
        j += shift;
    }
    return -1;
}

}  // namespace Qel::StdC
