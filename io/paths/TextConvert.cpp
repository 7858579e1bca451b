#include "io/paths/TextConvert.h"

namespace Qel {
namespace IO {
namespace Text {
namespace {

// Decoders: read one character from [p, end); return false at the end, -1 code for invalid input.
struct Decoded {
    char32_t c;
    bool ok;
};

Decoded Decode(const char*& p, const char* end) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    unsigned char b0 = u[0];
    if (b0 < 0x80) {
        ++p;
        return {b0, true};
    }
    int need;
    char32_t c, min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1; c = b0 & 0x1F; min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2; c = b0 & 0x0F; min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3; c = b0 & 0x07; min = 0x10000;
    } else {
        return {0, false};
    }
    if (end - p < need + 1) return {0, false};
    for (int i = 1; i <= need; ++i) {
        if ((u[i] & 0xC0) != 0x80) return {0, false};
        c = (c << 6) | (u[i] & 0x3F);
    }
    if (c < min || c > 0x10FFFF) return {0, false};
    p += need + 1;
    return {c, true};
}

Decoded Decode(const char16_t*& p, const char16_t* end) {
    char32_t c = *p++;
    if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (*p - 0xDC00);
        ++p;
    }
    return {c, true};
}

Decoded Decode(const char32_t*& p, const char32_t*) {
    return {*p++, true};
}

int Encode(char32_t c, char* out) {
    if (c < 0x80) { out[0] = static_cast<char>(c); return 1; }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    if (c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x10000) return Encode(c, out);
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

int Encode(char32_t c, char16_t* out) {
    if (c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x10000) { out[0] = static_cast<char16_t>(c); return 1; }
    c -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    return 2;
}

int Encode(char32_t c, char32_t* out) {
    out[0] = c;
    return 1;
}

template <typename D, typename S>
int ConvertT(D* dst, size_t capacity, const S* src, size_t srcLength) {
    if (!src) {
        if (dst && capacity) dst[0] = 0;
        return 0;
    }
    if (srcLength == kMeasure) srcLength = Length(src);
    const S* p = src;
    const S* end = src + srcLength;
    size_t needed = 0;
    size_t written = 0;
    bool full = !dst || capacity == 0;
    while (p < end && *p) {
        Decoded d = Decode(p, end);
        if (!d.ok) {
            if (dst && capacity) dst[written] = 0;
            return -1;
        }
        D units[4];
        int n = Encode(d.c, units);
        needed += n;
        if (!full) {
            if (written + n <= capacity - 1) {
                for (int i = 0; i < n; ++i) dst[written++] = units[i];
            } else {
                full = true;
            }
        }
    }
    if (dst && capacity) dst[written] = 0;
    return static_cast<int>(needed);
}

} // namespace

// Same width: a plain bounded copy; 8-bit text is not validated here.
template <typename T>
int CopyT(T* d, size_t c, const T* s, size_t n) {
    if (!s) {
        if (d && c) d[0] = 0;
        return 0;
    }
    size_t len = 0;
    while ((n == kMeasure || len < n) && s[len]) ++len;
    if (d && c) {
        size_t m = len < c - 1 ? len : c - 1;
        for (size_t i = 0; i < m; ++i) d[i] = s[i];
        d[m] = 0;
    }
    return static_cast<int>(len);
}

int Convert(char* d, size_t c, const char* s, size_t n) { return CopyT(d, c, s, n); }
int Convert(char* d, size_t c, const char16_t* s, size_t n) { return ConvertT(d, c, s, n); }
int Convert(char* d, size_t c, const char32_t* s, size_t n) { return ConvertT(d, c, s, n); }
int Convert(char16_t* d, size_t c, const char* s, size_t n) { return ConvertT(d, c, s, n); }
int Convert(char16_t* d, size_t c, const char16_t* s, size_t n) { return CopyT(d, c, s, n); }
int Convert(char16_t* d, size_t c, const char32_t* s, size_t n) { return ConvertT(d, c, s, n); }
int Convert(char32_t* d, size_t c, const char* s, size_t n) { return ConvertT(d, c, s, n); }
int Convert(char32_t* d, size_t c, const char16_t* s, size_t n) { return ConvertT(d, c, s, n); }
int Convert(char32_t* d, size_t c, const char32_t* s, size_t n) { return CopyT(d, c, s, n); }

} // namespace Text
} // namespace IO
} // namespace Qel
