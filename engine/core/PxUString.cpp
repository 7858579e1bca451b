#include "engine/core/PxUString.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace pellix {

size_t PxUString::strlen(const char16_t* text) {
    if (text == nullptr) return 0;
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

char16_t* PxUString::strncpy(char16_t* destination, const char16_t* source, size_t n) {
    if (n == 0 || destination == nullptr) return destination;
    size_t i = 0;
    if (source != nullptr) {
        for (; i + 1 < n && source[i] != 0; ++i) destination[i] = source[i];
    }
    destination[i] = 0;
    return destination;
}

char16_t* PxUString::strncpy(char16_t* destination, const char* source, size_t n) {
    if (n == 0 || destination == nullptr) return destination;
    size_t i = 0;
    if (source != nullptr) {
        for (; i + 1 < n && source[i] != 0; ++i)
            destination[i] = static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(source[i])));
    }
    destination[i] = 0;
    return destination;
}

int PxUString::strncmp(const char16_t* a, const char16_t* b, size_t n) {
    int last = 0;
    for (size_t i = 0; i < n; ++i) {
        last = static_cast<int>(a[i]) - static_cast<int>(b[i]);
        if (last != 0 || a[i] == 0) break;
    }
    return last;
}

char* PxUString::strtochar(char* destination, const char16_t* source, size_t n) {
    size_t length = strlen(source);
    if (length > n) length = n;
    for (size_t i = 0; i < length; ++i) destination[i] = static_cast<char>(source[i] & 0xFF);
    destination[length] = 0;
    return destination;
}

char16_t* PxUString::strncat(char16_t* destination, const char16_t* source, size_t n) {
    char16_t* out = destination + strlen(destination);
    size_t i = 0;
    for (; i < n; ++i) {
        out[i] = source ? source[i] : 0;
        if (out[i] == 0) return destination;
    }
    out[i] = 0;
    return destination;
}

char16_t* PxUString::strdup(const char16_t* text) {
    if (text == nullptr) return nullptr;
    size_t n = strlen(text) + 1;
    char16_t* copy = new (std::nothrow) char16_t[n];
    if (copy) strncpy(copy, text, n);
    return copy;
}

char16_t* PxUString::readUChar(const uint8_t* bytes, size_t byteOffset, uint32_t* lengthBytes, bool littleEndian,
                               size_t bytesAvailable) {
    size_t units = 0;
    const uint8_t* start = bytes + byteOffset;
    size_t room = bytesAvailable > byteOffset ? (bytesAvailable - byteOffset) / 2 : 0;
    while (units < room && (start[2 * units] | start[2 * units + 1]) != 0) ++units;
    char16_t* copy = new (std::nothrow) char16_t[units + 1];
    if (!copy) {
        if (lengthBytes) *lengthBytes = 0;
        return nullptr;
    }
    for (size_t i = 0; i < units; ++i) {
        uint8_t lo = start[2 * i], hi = start[2 * i + 1];
        copy[i] = littleEndian ? static_cast<char16_t>(lo | (hi << 8)) : static_cast<char16_t>(hi | (lo << 8));
    }
    copy[units] = 0;
    if (lengthBytes) *lengthBytes = static_cast<uint32_t>((units + 1) * 2);
    return copy;
}

int PxUString::_snprintf(char16_t* destination, size_t n, const char16_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int result = vsnprintf(destination, n, format, arguments);
    va_end(arguments);
    return result;
}

void PxUString::parseLengthString(const char16_t* text, size_t length, int32_t* width, int32_t* precision) {
    // Saturates far beyond anything printable, so a long digit run cannot overflow.
    constexpr int32_t kLimit = 1 << 24;
    int32_t w = 0, p = 0;
    bool afterPoint = false;
    for (size_t i = 0; i < length && text[i] != 0; ++i) {
        char16_t u = text[i];
        if (u == u'.') {
            afterPoint = true;
        } else if (u >= u'0' && u <= u'9') {
            int32_t& v = afterPoint ? p : w;
            v = v * 10 + (u - u'0');
            if (v > kLimit) v = kLimit;
        }
    }
    if (width) *width = w;
    if (precision) *precision = p;
}

int PxUString::intToString(int32_t value, char16_t* destination) {
    char16_t digits[12];
    int count = 0;
    int64_t v = value;
    bool negative = v < 0;
    if (negative) v = -v;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + v % 10);
        v /= 10;
    } while (v > 0);
    int written = 0;
    if (negative) destination[written++] = u'-';
    while (count > 0) destination[written++] = digits[--count];
    destination[written] = 0;
    return written;
}

namespace {

constexpr int32_t kMaxPrecision = 9;
// The integer part is kept in a signed 32-bit value; beyond it the digits are printed another way.
constexpr float kIntegerLimit = 2147483648.0f;

int32_t clampPrecision(int32_t precision) {
    return precision < 0 ? 0 : precision > kMaxPrecision ? kMaxPrecision : precision;
}

float powerOfTen(int32_t p) {
    float scale = 1.0f;
    for (int32_t i = 0; i < p; ++i) scale *= 10.0f;
    return scale;
}

// The number's text without padding or terminator; answers its length. 52 units hold the longest one (a sign,
// 39 integer digits of the largest float, a point and 9 digits).
int renderFloat(float value, int32_t precision, char16_t* out) {
    precision = clampPrecision(precision);
    int n = 0;
    if (std::isnan(value)) {
        for (char16_t u : u"nan")
            if (u) out[n++] = u;
        return n;
    }
    if (value < 0) out[n++] = u'-';
    float magnitude = std::fabs(value);
    if (std::isinf(value)) {
        for (char16_t u : u"inf")
            if (u) out[n++] = u;
        return n;
    }
    float scale = powerOfTen(precision);
    float sum = magnitude + 0.5f / scale;
    if (sum >= kIntegerLimit) {
        // Floats this large are whole numbers: print them exactly, with zero fraction digits.
        char text[48];
        int len = std::snprintf(text, sizeof text, "%.0f", static_cast<double>(std::trunc(sum)));
        for (int i = 0; i < len; ++i) out[n++] = static_cast<char16_t>(text[i]);
        if (precision > 0) {
            out[n++] = u'.';
            for (int32_t i = 0; i < precision; ++i) out[n++] = u'0';
        }
        return n;
    }
    int32_t integer;
    uint32_t fraction;
    PxUString::splitFloatIntoIntegerAndFractionPortions(value, precision, &integer, &fraction);
    n += PxUString::intToString(integer, out + n);
    if (precision > 0) {
        out[n++] = u'.';
        char16_t digits[12];
        int count = PxUString::intToString(static_cast<int32_t>(fraction), digits);
        for (int i = 1; i < count; ++i) out[n++] = digits[i];
    }
    return n;
}

}  // namespace

void PxUString::splitFloatIntoIntegerAndFractionPortions(float value, int32_t precision, int32_t* integer,
                                                         uint32_t* fraction) {
    precision = clampPrecision(precision);
    float scale = powerOfTen(precision);
    float sum = std::fabs(value) + 0.5f / scale;
    if (!(sum < kIntegerLimit)) sum = 0;  // not representable here; renderFloat prints those itself
    int32_t ip = static_cast<int32_t>(sum);
    float scaled = (sum - static_cast<float>(ip) + 1.0f) * scale;
    uint32_t fp = static_cast<uint32_t>(scaled);
    // Float rounding can lift a fraction of .999... to a whole 2 x scale: that carry belongs to the integer
    // part, or 2.9999996 would print as 2.00000.
    uint32_t whole = static_cast<uint32_t>(scale);
    if (fp >= 2 * whole) {
        fp -= whole;
        ++ip;
    }
    if (integer) *integer = ip;
    if (fraction) *fraction = fp;
}

int PxUString::calculateLengthOfFloatAsString(float value, int32_t precision) {
    char16_t scratch[64];
    return renderFloat(value, precision, scratch);
}

int PxUString::floatToString(float value, char16_t* destination, int32_t width, int32_t precision) {
    char16_t scratch[64];
    int length = renderFloat(value, precision, scratch);
    int n = 0;
    for (int i = length; i < width; ++i) destination[n++] = u' ';
    for (int i = 0; i < length; ++i) destination[n++] = scratch[i];
    destination[n++] = 0;
    return n;
}

int PxUString::vsnprintf(char16_t* destination, size_t n, const char16_t* format, va_list arguments) {
    if (n == 0 || destination == nullptr) return 0;
    const size_t limit = n - 1;
    size_t out = 0;
    auto cut = [&]() {
        destination[limit] = 0;
        return static_cast<int>(limit);
    };
    // False when the unit would pass the limit: the text is then cut.
    auto put = [&](char16_t u) {
        if (out >= limit) return false;
        destination[out++] = u;
        return true;
    };

    constexpr size_t kMaxCollected = 16;
    const char16_t* f = format ? format : u"";
    while (*f) {
        if (*f != u'%') {
            if (!put(*f++)) return cut();
            continue;
        }
        ++f;
        if (*f == u'%') {
            if (!put(*f++)) return cut();
            continue;
        }
        char16_t collected[kMaxCollected];
        size_t collectedCount = 0;
        bool open = true;
        while (open && *f) {
            char16_t u = *f++;
            if ((u >= u'0' && u <= u'9') || u == u'.') {
                if (collectedCount == kMaxCollected) {
                    destination[out < limit ? out : limit] = 0;
                    return static_cast<int>(limit);
                }
                collected[collectedCount++] = u;
                continue;
            }
            char16_t letter = (u >= u'A' && u <= u'Z') ? static_cast<char16_t>(u + 32) : u;
            char16_t scratch[64];
            int length = -1;
            open = false;
            switch (letter) {
                case u'c': {
                    int value = va_arg(arguments, int);
                    scratch[0] = static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(value & 0xFF)));
                    length = 1;
                    break;
                }
                case u'd':
                case u'i':
                case u'o':
                case u'u':
                case u'x':
                    length = intToString(va_arg(arguments, int32_t), scratch);
                    break;
                case u'f':
                case u'e':
                case u'g': {
                    float value = static_cast<float>(va_arg(arguments, double));
                    int32_t width = 0, precision = 5;
                    if (letter == u'f' && collectedCount > 0)
                        parseLengthString(collected, collectedCount, &width, &precision);
                    length = renderFloat(value, precision, scratch);
                    for (int i = length; i < width; ++i)
                        if (!put(u' ')) return cut();
                    break;
                }
                case u's': {
                    const char16_t* text = va_arg(arguments, const char16_t*);
                    size_t most = SIZE_MAX;
                    if (collectedCount > 0) {
                        most = 0;
                        for (size_t i = 0; i < collectedCount && collected[i] != u'.'; ++i)
                            most = most * 10 + (collected[i] - u'0');
                    }
                    for (size_t i = 0; text && i < most && text[i]; ++i)
                        if (!put(text[i])) return cut();
                    break;
                }
                case u'p':
                    break;
                default:
                    open = true;  // flags and length modifiers have no effect
                    break;
            }
            for (int i = 0; i < length; ++i)
                if (!put(scratch[i])) return cut();
        }
    }
    destination[out] = 0;
    return out < limit ? static_cast<int>(out + 1) : static_cast<int>(limit);
}

char16_t* PxUString::toUpperCase(char16_t* text) {
    if (!text) return text;
    for (char16_t* p = text; *p; ++p)
        if ((*p >= u'a' && *p <= u'z') || (*p >= 0xE0 && *p <= 0xFD)) *p = static_cast<char16_t>(*p - 32);
    return text;
}

char16_t* PxUString::nReplace(char16_t* text, char16_t from, char16_t to, size_t n) {
    if (!text) return text;
    for (size_t i = 0; i < n && text[i]; ++i)
        if (text[i] == from) text[i] = to;
    return text;
}

char* PxUString::convertToUTF8(char* destination, const char16_t* source, size_t n) {
    char* out = destination;
    for (size_t i = 0; source && i < n && source[i]; ++i) {
        uint32_t u = source[i];
        if (u < 0x80) {
            *out++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *out++ = static_cast<char>(0xC0 | (u >> 6));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (u != 0xFFFF) {
            *out++ = static_cast<char>(0xE0 | (u >> 12));
            *out++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    *out = 0;
    return out;
}

char16_t* PxUString::utf8ncpy(char16_t* destination, const char* source, size_t n) {
    const auto* s = reinterpret_cast<const uint8_t*>(source ? source : "");
    size_t i = 0;
    while (i < n && *s) {
        uint8_t b = *s;
        if (b < 0x80) {
            destination[i++] = b;
            ++s;
        } else if (b <= 0xDF && s[1] != 0) {
            destination[i++] = static_cast<char16_t>(((b & 0x1F) << 6) | (s[1] & 0x3F));
            s += 2;
        } else if (b >= 0xE0 && b <= 0xEF && s[1] != 0 && s[2] != 0 && n - i >= 2) {
            destination[i++] = static_cast<char16_t>((b << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
            s += 3;
        } else {
            for (size_t k = i; k < n; ++k) destination[k] = 0;
            destination[n] = 0;
            return destination + i;
        }
    }
    destination[i] = 0;
    return destination + i;
}

char16_t* PxUString::replace(char16_t* destination, size_t size, const char16_t* templateText,
                             const char16_t* const* arguments, size_t argumentCount) {
    const char16_t* t = templateText ? templateText : u"";
    auto argumentFor = [&](char16_t digit) -> const char16_t* {
        size_t index = digit - u'0';
        return index < argumentCount && arguments ? arguments[index] : nullptr;
    };
    size_t needed = 0;
    for (const char16_t* p = t; *p; ++p) {
        if (p[0] == u'\\' && p[1] >= u'0' && p[1] <= u'9') {
            needed += strlen(argumentFor(p[1]));
            ++p;
        } else {
            ++needed;
        }
    }
    if (!destination) {
        size = 2 * strlen(t) + 1;
        if (needed + 1 > size) size = needed + 1;
        destination = new (std::nothrow) char16_t[size];
        if (!destination) return nullptr;
    }
    if (size == 0) return destination;
    size_t out = 0;
    for (const char16_t* p = t; *p && out + 1 < size; ++p) {
        if (p[0] == u'\\' && p[1] >= u'0' && p[1] <= u'9') {
            const char16_t* a = argumentFor(p[1]);
            for (size_t i = 0; a && a[i] && out + 1 < size; ++i) destination[out++] = a[i];
            ++p;
        } else {
            destination[out++] = *p;
        }
    }
    destination[out] = 0;
    return destination;
}

}  // namespace pellix
