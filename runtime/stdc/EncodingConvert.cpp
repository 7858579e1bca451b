#include "runtime/stdc/EncodingConvert.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Qel::StdC {

// clang-format off
const uint8_t utf8lengthTable[256] = {
  1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,  // 0x00
  1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,  // 0x20
  1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,  // 0x40
  1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1, 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,  // 0x60
  0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,  // 0x80
  0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,  // 0xA0
  0,0,2,2,2,2,2,2,2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,2,  // 0xC0
  3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3, 4,4,4,4,4,0,0,0,0,0,0,0,0,0,0,0,  // 0xE0
};
// clang-format on
const uint32_t utf8DecodingOffsetTable[5] = {0, 0, 0x3080, 0xE2080, 0x3C82080};
const uint32_t utf8MinimumValueTable[5] = {0, 0, 0x80, 0x800, 0x10000};
const uint32_t utf8MaximumValueTable[5] = {0, 0x80, 0x800, 0x10000, 0x110000};

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

inline bool IsSurrogate(uint32_t c) {
    return c - 0xD800u < 0x800u;
}
inline bool IsHighSurrogate(uint32_t c) {
    return c - 0xD800u < 0x400u;
}
inline bool IsLowSurrogate(uint32_t c) {
    return c - 0xDC00u < 0x400u;
}

struct Outcome {
    uint32_t count;  // destination units the source needs (up to a broken sequence)
    bool ok;
};

// Destinations. Each keeps the count of units needed and writes a character only when it fits whole with room
// left for the terminator (count < capacity), so what is written is always a prefix ending on a character.
template <typename DU>
class SinkBase {
public:
    SinkBase(DU* d, uint32_t capacity, uint32_t start = 0)
        : d_(d), cap_(d ? capacity : 0), count_(start), written_(d ? start : 0) {}
    uint32_t Count() const { return count_; }
    void Terminate() {
        if (cap_) d_[written_] = 0;
    }

protected:
    DU* d_;
    uint32_t cap_;
    uint32_t count_;
    uint32_t written_;
};

class Utf8Sink : public SinkBase<char> {
public:
    using SinkBase::SinkBase;
    // c is a valid scalar value or U+FFFD.
    void Put(uint32_t c) {
        if (c < 0x80) {
            if (++count_ < cap_) d_[written_++] = static_cast<char>(c);
            return;
        }
        const uint32_t k = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        count_ += k;
        if (count_ >= cap_) return;
        char* p = d_ + written_;
        written_ = count_;
        if (k == 2) {
            p[0] = static_cast<char>(0xC0 | (c >> 6));
        } else if (k == 3) {
            p[0] = static_cast<char>(0xE0 | (c >> 12));
            p[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            p[0] = static_cast<char>(0xF0 | (c >> 18));
            p[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            p[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        p[k - 1] = static_cast<char>(0x80 | (c & 0x3F));
    }
};

class Utf16Sink : public SinkBase<char16_t> {
public:
    using SinkBase::SinkBase;
    void Put(uint32_t c) {
        if (c < 0x10000) {
            if (++count_ < cap_) d_[written_++] = static_cast<char16_t>(c);
            return;
        }
        count_ += 2;
        if (count_ >= cap_) return;
        c -= 0x10000;
        d_[written_] = static_cast<char16_t>(0xD800 | (c >> 10));
        d_[written_ + 1] = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
        written_ += 2;
    }
};

class Utf32Sink : public SinkBase<unsigned int> {
public:
    using SinkBase::SinkBase;
    void Put(uint32_t c) {
        if (++count_ < cap_) d_[written_++] = c;
    }
};

template <typename DU>
struct SinkFor;
template <>
struct SinkFor<char> {
    using Type = Utf8Sink;
};
template <>
struct SinkFor<char16_t> {
    using Type = Utf16Sink;
};
template <>
struct SinkFor<unsigned int> {
    using Type = Utf32Sink;
};

// Sources: each hands the sink one scalar value (or U+FFFD) per character.
template <typename Sink>
Outcome FromUtf8(const char* src, uint32_t limit, Sink& out) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
    uint32_t i = 0;
    while (i < limit) {
        const uint32_t b = s[i];
        if (b < 0x80) {
            if (!b) break;
            out.Put(b);
            ++i;
            continue;
        }
        const uint32_t n = utf8lengthTable[b];
        if (!n || limit - i < n) return {out.Count(), false};
        uint32_t c = b;
        // Follow bytes are checked one at a time, so the read stops at the terminator or any other non-follow byte.
        for (uint32_t k = 1; k < n; ++k) {
            const uint32_t f = s[i + k];
            if ((f & 0xC0) != 0x80) return {out.Count(), false};
            c = (c << 6) + f;
        }
        c -= utf8DecodingOffsetTable[n];
        if (c < utf8MinimumValueTable[n] || c >= utf8MaximumValueTable[n] || IsSurrogate(c)) c = kReplacement;
        out.Put(c);
        i += n;
    }
    return {out.Count(), true};
}

template <typename Sink>
Outcome FromUtf16(const char16_t* s, uint32_t limit, Sink& out) {
    for (uint32_t i = 0; i < limit; ++i) {
        uint32_t c = s[i];
        if (!c) break;
        if (IsSurrogate(c)) {
            if (IsHighSurrogate(c) && i + 1 < limit && IsLowSurrogate(s[i + 1])) {
                c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
                ++i;
            } else {
                c = kReplacement;
            }
        }
        out.Put(c);
    }
    return {out.Count(), true};
}

template <typename Sink>
Outcome FromUtf32(const unsigned int* s, uint32_t limit, Sink& out) {
    for (uint32_t i = 0; i < limit; ++i) {
        uint32_t c = s[i];
        if (!c) break;
        if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacement;
        out.Put(c);
    }
    return {out.Count(), true};
}

inline Outcome FromText(const char* s, uint32_t limit, auto& out) {
    return FromUtf8(s, limit, out);
}
inline Outcome FromText(const char16_t* s, uint32_t limit, auto& out) {
    return FromUtf16(s, limit, out);
}
inline Outcome FromText(const unsigned int* s, uint32_t limit, auto& out) {
    return FromUtf32(s, limit, out);
}

template <typename DU, typename SU>
Outcome Convert(DU* d, const SU* s, uint32_t capacity, uint32_t limit) {
    typename SinkFor<DU>::Type out(d, capacity);
    const Outcome r = FromText(s, limit, out);
    out.Terminate();
    return r;
}

// UTF-8 to UTF-16 is the conversion the game runs most (labels, fonts, paths), so it has a fast path. Measuring
// the source first lets the loop read ahead within it: 16 bytes at a time while the text is ASCII, and whole
// well-formed sequences without per-byte bound checks. Anything unusual, and the last 16 bytes, go through the
// general loop, which continues the count, so results and the capacity rule are the same as there.
template <bool kWrite>
Outcome Utf8ToUtf16(char16_t* d, const char* src, uint32_t capacity, uint32_t limit) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(src);
    const uint32_t len = static_cast<uint32_t>(limit == kUTF8NoSourceLimit ? std::strlen(src) : strnlen(src, limit));
    // Each pass of the loop takes either a run of up to 16 ASCII bytes or up to 4 multi-byte sequences, so it
    // writes at most 16 units: with 32 units of room it never has to check the capacity rule.
    const uint8_t* p = s;
    const uint8_t* const blockEnd = s + len;
    char16_t* o = kWrite ? d : nullptr;
    uint32_t w = 0;  // the count in a sizing pass (no destination)
    auto room = [&] {
        if constexpr (kWrite) {
            return static_cast<uint32_t>(o - d) + 32 < capacity;
        } else {
            return true;
        }
    };
    auto advance = [&](uint32_t units) {
        if constexpr (kWrite) {
            o += units;
        } else {
            w += units;
        }
    };
    while (blockEnd - p >= 16 && room()) {
        const uint32_t b = *p;
        if (b < 0x80) {
#if defined(__SSE2__)
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const uint32_t high = static_cast<uint32_t>(_mm_movemask_epi8(v));
            const uint32_t n = high ? static_cast<uint32_t>(__builtin_ctz(high)) : 16;
            if constexpr (kWrite) {
                const __m128i zero = _mm_setzero_si128();
                if (n == 16) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8), _mm_unpackhi_epi8(v, zero));
                } else if (n >= 8) {
                    // Two overlapping 8-unit stores cover exactly the n units.
                    const __m128i tail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 8));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi8(v, zero));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o + n - 8), _mm_unpacklo_epi8(tail, zero));
                } else {
                    for (uint32_t k = 0; k < n; ++k) o[k] = p[k];
                }
            }
#else
            uint32_t n = 0;
            while (n < 16 && p[n] < 0x80) {
                if constexpr (kWrite) o[n] = p[n];
                ++n;
            }
#endif
            p += n;
            advance(n);
            continue;
        }
        // Up to 4 sequences (at most 16 bytes, which the loop condition guarantees, and 8 units) without further
        // bound checks; an ASCII byte hands back to the run above.
        bool unusual = false;
        for (int k = 0; k < 4; ++k) {
            const uint32_t lead = *p;
            if (lead < 0x80) break;
            uint32_t q;  // the sequence's bytes, lead in the low byte
            std::memcpy(&q, p, 4);
            if ((lead & 0xE0) == 0xC0) {
                if ((q & 0xC000) != 0x8000 || lead < 0xC2) {
                    unusual = true;
                    break;
                }
                if constexpr (kWrite) *o = static_cast<char16_t>(((lead & 0x1F) << 6) | ((q >> 8) & 0x3F));
                p += 2;
                advance(1);
            } else if ((lead & 0xF0) == 0xE0) {
                const uint32_t c = ((lead & 0x0F) << 12) | ((q >> 2) & 0x0FC0) | ((q >> 16) & 0x3F);
                if ((q & 0xC0C000) != 0x808000 || c < 0x800 || IsSurrogate(c)) {
                    unusual = true;
                    break;
                }
                if constexpr (kWrite) *o = static_cast<char16_t>(c);
                p += 3;
                advance(1);
            } else {
                const uint32_t c =
                    ((lead & 0x07) << 18) | ((q << 4) & 0x3F000) | ((q >> 10) & 0x0FC0) | ((q >> 24) & 0x3F);
                if ((lead & 0xF8) != 0xF0 || (q & 0xC0C0C000) != 0x80808000 || c < 0x10000 || c > 0x10FFFF) {
                    unusual = true;
                    break;
                }
                if constexpr (kWrite) {
                    o[0] = static_cast<char16_t>(0xD800 | ((c - 0x10000) >> 10));
                    o[1] = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
                }
                p += 4;
                advance(2);
            }
        }
        if (unusual) break;
    }
    // The rest, and anything unusual, through the general loop, continuing the count.
    const uint32_t i = static_cast<uint32_t>(p - s);
    if constexpr (kWrite) w = static_cast<uint32_t>(o - d);
    Utf16Sink out(kWrite ? d : nullptr, capacity, w);
    const Outcome r = FromUtf8(src + i, len - i, out);
    out.Terminate();
    return r;
}

template <>
Outcome Convert<char16_t, char>(char16_t* d, const char* s, uint32_t capacity, uint32_t limit) {
    return d && capacity ? Utf8ToUtf16<true>(d, s, capacity, limit) : Utf8ToUtf16<false>(nullptr, s, 0, limit);
}

template <typename DU, typename SU>
int32_t ConvertingCopy(DU* d, const SU* s, uint32_t capacity, uint32_t limit) {
    const Outcome r = Convert(d, s, capacity, limit);
    return r.ok ? static_cast<int32_t>(r.count) : -1;
}

template <typename DU, typename SU>
uint32_t ConvertingAppend(DU* d, const SU* s, uint32_t capacity) {
    if (!d) capacity = 0;  // nothing to append to: only measure
    uint32_t dl = 0;
    if (capacity)
        while (dl < capacity && d[dl]) ++dl;
    const Outcome r = capacity > dl ? Convert(d + dl, s, capacity - dl, kUTF8NoSourceLimit)
                                    : Convert(static_cast<DU*>(nullptr), s, 0, kUTF8NoSourceLimit);
    return dl + r.count;
}

// One character of UTF-8 as the readers see it: the value (U+FFFD when malformed) and the bytes it spans. A
// broken sequence spans its lead and the follow bytes seen before the break, so reading never passes a
// terminator or a non-follow byte.
struct Step {
    uint32_t c;
    uint32_t size;
};

inline Step ReadStep(const uint8_t* p) {
    const uint32_t b = p[0];
    if (b < 0x80) return {b, 1};
    const uint32_t n = utf8lengthTable[b];
    if (!n) return {kReplacement, 1};
    uint32_t c = b;
    for (uint32_t k = 1; k < n; ++k) {
        const uint32_t f = p[k];
        if ((f & 0xC0) != 0x80) return {kReplacement, k};
        c = (c << 6) + f;
    }
    c -= utf8DecodingOffsetTable[n];
    if (c < utf8MinimumValueTable[n] || c >= utf8MaximumValueTable[n] || IsSurrogate(c)) c = kReplacement;
    return {c, n};
}

inline const uint8_t* Bytes(const char* p) {
    return reinterpret_cast<const uint8_t*>(p);
}

}  // namespace

int32_t Strlcpy(char* d, const char16_t* s, uint32_t c, uint32_t l) {
    return ConvertingCopy(d, s, c, l);
}
int32_t Strlcpy(char* d, const unsigned int* s, uint32_t c, uint32_t l) {
    return ConvertingCopy(d, s, c, l);
}
int32_t Strlcpy(char16_t* d, const char* s, uint32_t c, uint32_t l) {
    return ConvertingCopy(d, s, c, l);
}
int32_t Strlcpy(unsigned int* d, const char* s, uint32_t c, uint32_t l) {
    return ConvertingCopy(d, s, c, l);
}
int32_t Strlcpy(unsigned int* d, const char16_t* s, uint32_t c, uint32_t l) {
    return ConvertingCopy(d, s, c, l);
}
int32_t Strlcpy(char16_t* d, const unsigned int* s, uint32_t c, uint32_t l) {
    return ConvertingCopy(d, s, c, l);
}

uint32_t Strlcat(char16_t* d, const char* s, uint32_t c) {
    return ConvertingAppend(d, s, c);
}
uint32_t Strlcat(unsigned int* d, const char* s, uint32_t c) {
    return ConvertingAppend(d, s, c);
}
uint32_t Strlcat(char* d, const char16_t* s, uint32_t c) {
    return ConvertingAppend(d, s, c);
}
uint32_t Strlcat(char* d, const unsigned int* s, uint32_t c) {
    return ConvertingAppend(d, s, c);
}

uint32_t StrlenUTF8Decoded(const char* pText) {
    uint32_t n = 0;
    for (const uint8_t* p = Bytes(pText); *p; ++p) n += (*p & 0xC0) != 0x80;
    return n;
}

uint32_t StrlenUTF8Encoded(const char16_t* pText) {
    return Convert(static_cast<char*>(nullptr), pText, 0, kUTF8NoSourceLimit).count;
}

uint32_t StrlenUTF8Encoded(const unsigned int* pText) {
    return Convert(static_cast<char*>(nullptr), pText, 0, kUTF8NoSourceLimit).count;
}

bool UTF8Validate(const char* pText, uint32_t nLength) {
    const uint8_t* p = Bytes(pText);
    uint32_t i = 0;
    while (i < nLength) {
        const uint32_t b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        const uint32_t n = utf8lengthTable[b];
        if (!n || nLength - i < n) return false;
        // The second byte's range rules out overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
        const uint32_t second = p[i + 1];
        uint32_t lo = 0x80, hi = 0xBF;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
        else if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
        if (second < lo || second > hi) return false;
        for (uint32_t k = 2; k < n; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

const char* UTF8Increment(const char* p, uint32_t n) {
    for (; n && *p; --n) p += ReadStep(Bytes(p)).size;
    return p;
}

char* UTF8Increment(char* p, uint32_t n) {
    return const_cast<char*>(UTF8Increment(static_cast<const char*>(p), n));
}

const char* UTF8Decrement(const char* p, uint32_t n, const char* pBegin) {
    for (; n; --n) {
        if (pBegin && p <= pBegin) break;
        // A character is at most 4 bytes: its lead and up to 3 follow bytes. When the lead found that way does not
        // read exactly up to p, the byte before p is a stray byte and a character of its own, as UTF8Increment sees it.
        const char* q = p - 1;
        for (int k = 0; k < 3 && UTF8IsFollowByte(static_cast<uint8_t>(*q)) && !(pBegin && q <= pBegin); ++k) --q;
        if (q + ReadStep(Bytes(q)).size != p) q = p - 1;
        p = q;
    }
    return p;
}

char* UTF8Decrement(char* p, uint32_t n, const char* pBegin) {
    return const_cast<char*>(UTF8Decrement(static_cast<const char*>(p), n, pBegin));
}

uint32_t UTF8CharSize(const char* p) {
    return ReadStep(Bytes(p)).size;
}

uint32_t UTF8CharSize(char16_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

uint32_t UTF8CharSize(unsigned int c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c < 0x10000 || c > 0x10FFFF) return 3;  // BMP, or U+FFFD for what UTF-8 cannot carry
    return 4;
}

unsigned int UTF8ReadChar(const char* p, const char** ppEnd) {
    const Step s = ReadStep(Bytes(p));
    if (ppEnd) *ppEnd = p + s.size;
    return s.c;
}

char* UTF8WriteChar(char* pDest, char16_t c) {
    return UTF8WriteChar(pDest, static_cast<unsigned int>(c));
}

char* UTF8WriteChar(char* pDest, unsigned int c) {
    if (c > 0x10FFFF || IsSurrogate(c)) c = kReplacement;
    Utf8Sink out(pDest, 5);
    out.Put(c);
    return pDest + out.Count();
}

}  // namespace Qel::StdC
