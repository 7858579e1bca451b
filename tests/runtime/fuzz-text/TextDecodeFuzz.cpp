// Decoders and stepping functions on arbitrary bytes: every read stays inside exact-size heap copies (the
// sanitizers catch the rest), results agree with a small reference decoder, sizing agrees with converting, and
// decoded text survives the way back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/stdc/EncodingConvert.h"
#include "runtime/stdc/TextUtil.h"
#include "tests/fuzz_seeds.h"

using namespace Qel::StdC;

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// A decoder written from the rules alone: broken bytes fail, complete sequences without a character give U+FFFD.
bool Reference(const uint8_t* s, size_t n, std::vector<unsigned int>& out) {
    for (size_t i = 0; i < n;) {
        const uint8_t b = s[i];
        if (!b) break;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        const size_t len = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (!len || i + len > n) return false;
        unsigned int c = b & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        const bool bad =
            (len == 3 && c < 0x800) || (len == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF);
        out.push_back(bad ? 0xFFFD : c);
        i += len;
    }
    return true;
}

template <typename T>
std::vector<T> Until0(const T* p, size_t max) {
    std::vector<T> v;
    for (size_t i = 0; i < max && p[i]; ++i) v.push_back(p[i]);
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    const uint32_t n = static_cast<uint32_t>(size);

    // UTF-8 without a terminator: the source limit alone must bound the read.
    std::vector<char> raw(data, data + size);
    const char* src = raw.empty() ? "" : raw.data();
    std::vector<unsigned int> ref;
    const bool refOk = Reference(data, size, ref);
    const int32_t need32 = Strlcpy(static_cast<unsigned int*>(nullptr), src, 0, n);
    std::vector<unsigned int> out32(size + 1);
    const int32_t got32 = Strlcpy(out32.data(), src, n + 1, n);
    Check(need32 == got32);
    Check((got32 >= 0) == refOk);
    Check(Until0(out32.data(), out32.size()) == ref);

    const int32_t need16 = Strlcpy(static_cast<char16_t*>(nullptr), src, 0, n);
    const uint32_t cap16 = size ? data[0] % (2 * n + 2) : 0;
    std::vector<char16_t> out16(cap16 ? cap16 : 1, 0x5555);
    Check(Strlcpy(cap16 ? out16.data() : nullptr, src, cap16, n) == need16);
    if (cap16) {
        size_t w = 0;
        while (w < cap16 && out16[w]) ++w;
        Check(w < cap16);  // always terminated within the capacity
    }

    if (refOk) {
        // 8 -> 16 -> 8 gives the text with U+FFFD in place of every sequence that carries no character.
        std::vector<char16_t> full16(static_cast<size_t>(need16) + 1);
        Check(Strlcpy(full16.data(), src, need16 + 1, n) == need16);
        const int32_t need8 = Strlcpy(static_cast<char*>(nullptr), full16.data(), 0);
        std::vector<char> back(static_cast<size_t>(need8) + 1);
        Check(Strlcpy(back.data(), full16.data(), need8 + 1) == need8);
        Check(static_cast<uint32_t>(need8) == StrlenUTF8Encoded(full16.data()));
        std::vector<unsigned int> again;
        Check(Reference(reinterpret_cast<const uint8_t*>(back.data()), static_cast<size_t>(need8), again));
        Check(again == ref);
        Check(UTF8Validate(back.data(), static_cast<uint32_t>(need8)));
    }

    // Terminated copy for the readers: stepping never passes the terminator and backs up to the same starts.
    std::vector<char> text(data, data + size);
    text.push_back(0);
    std::vector<const char*> starts;
    for (const char* p = text.data(); *p;) {
        starts.push_back(p);
        const char* end = nullptr;
        const unsigned int c = UTF8ReadChar(p, &end);
        Check(end > p && end <= text.data() + size && c <= 0x10FFFF);
        Check(UTF8CharSize(p) == static_cast<uint32_t>(end - p));
        Check(UTF8Increment(p, 1) == end);
        p = end;
    }
    Check(UTF8Increment(text.data(), n + 1) == text.data() + Strlen(text.data()));
    const char* q = text.data() + Strlen(text.data());
    for (size_t i = starts.size(); i-- > 0;) {
        q = UTF8Decrement(q, 1, text.data());
        Check(q == starts[i]);
    }
    (void)StrlenUTF8Decoded(text.data());
    (void)UTF8Validate(src, n);

    // The bytes as UTF-16 units and as UTF-32 values, limited by count rather than a terminator.
    std::vector<char16_t> u16(size / 2);
    if (!u16.empty()) std::memcpy(u16.data(), data, u16.size() * 2);
    const uint32_t l16 = static_cast<uint32_t>(u16.size());
    const char16_t* s16 = u16.empty() ? u"" : u16.data();
    const int32_t b8 = Strlcpy(static_cast<char*>(nullptr), s16, 0, l16);
    std::vector<char> e8(static_cast<size_t>(b8) + 1);
    Check(Strlcpy(e8.data(), s16, b8 + 1, l16) == b8);
    Check(Strlcpy(static_cast<unsigned int*>(nullptr), e8.data(), 0) >= 0);
    std::vector<unsigned int> u32(size / 4);
    static const unsigned int kEmpty32[1] = {0};
    if (!u32.empty()) std::memcpy(u32.data(), data, u32.size() * 4);
    const unsigned int* s32 = u32.empty() ? kEmpty32 : u32.data();
    const int32_t c16 = Strlcpy(static_cast<char16_t*>(nullptr), s32, 0, static_cast<uint32_t>(u32.size()));
    std::vector<char16_t> e16(static_cast<size_t>(c16) + 1);
    Check(Strlcpy(e16.data(), s32, c16 + 1, static_cast<uint32_t>(u32.size())) == c16);

    // Range-bounded text tools over the same bytes.
    const char* begin = raw.empty() ? nullptr : raw.data();
    const char* end = begin ? begin + size : nullptr;
    for (const char* p = begin; p && p < end;) {
        const char* next = nullptr;
        const char* lineEnd = GetTextLine(p, end, &next);
        Check(lineEnd >= p && lineEnd <= end && next > p && next <= end);
        p = next;
    }
    for (const char* p = begin; p && p < end;) {
        const char *ts = nullptr, *te = nullptr, *nt = nullptr;
        if (!ParseDelimitedText(p, end, ',', &ts, &te, &nt)) break;
        Check(ts <= te && ts >= p && te <= end && nt >= p && nt <= end);
        p = nt + 1;
    }
    return 0;
}

// UTF-8 of one to four bytes a character, with a byte order mark, and a text cut inside a character.
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    for (const char* text : {"plain ascii", "\xef\xbb\xbf\xc3\xa9t\xc3\xa9 \xe2\x82\xac\xf0\x9f\x8e\xb2",
                             "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa", "\xed\xa0\x80 \xc0\xaf \xf4\x90\x80\x80"})
        seeds.push_back(qv_fuzz::bytes(text));
}
