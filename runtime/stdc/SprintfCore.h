#pragma once
// The printf engine behind the Sprintf.h family: the conversion reader, the integer and double writers, the
// core loop and the writers the entry points pair it with. Exposed for the ordered-argument front end and tests.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "runtime/stdc/Sprintf.h"

namespace Qel::StdC {

// True when the sign bit is set (also for NaN and negative zero).
bool IsNeg(double value);

namespace SprintfLocal {

enum Alignment : int32_t { kAlignmentLeft = 0, kAlignmentRight = 1, kAlignmentZeroFill = 2 };
enum Sign : int32_t { kSignMinus = 1, kSignMinusPlus = 2, kSignSpace = 3 };

// Length modifiers; the numbering is shared with the argument kinds of ordered printing and with scanning.
enum Modifier : int32_t {
    kModifierNone = 0,
    kModifierChar = 1,         // "hh"; 8-bit characters and strings
    kModifierShort = 2,        // "h"
    kModifierInt = 3,          // ordered printing only
    kModifierLong = 4,         // "l": 64-bit on this machine
    kModifierLongLong = 5,     // "ll", "q"
    kModifierMax_t = 6,        // "j"
    kModifierSize_t = 7,       // "z": 64-bit on this machine
    kModifierPtrdiff_t = 8,    // "t": 64-bit on this machine
    kModifierDouble = 9,       // ordered printing only
    kModifierLongDouble = 10,  // "L": long double for floating conversions, 32-bit for integers
    kModifierWChar = 11,       // 16-bit characters and strings
    kModifierInt8 = 12,
    kModifierInt16 = 13,
    kModifierInt32 = 14,
    kModifierInt64 = 15,
    kModifierInt128 = 16
};

constexpr int32_t kConversionBufferSize = 1032;
constexpr int32_t kMaxWidth = 1024;
constexpr int32_t kMaxPrecision = 1024;
constexpr int32_t kNoPrecision = 0x7FFFFFFF;
constexpr int32_t kFormatError = 0;

// The buffers really used: large enough for the longest accepted conversion, an f-style double of 1.8e308 with
// precision 1024 (sign, 309 integer digits, point, 1024 fraction digits, terminator) or a width of 1024.
constexpr int32_t kConversionBufferCapacity = 1344;
constexpr int32_t kDigitBufferCapacity = 1344;

extern const char kStringNull8[7];
extern const char16_t kStringNull16[7];
extern const unsigned int kStringNull32[7];

struct FormatData {
    int32_t alignment = kAlignmentRight;
    int32_t sign = kSignMinus;
    bool alternateForm = false;
    int32_t width = 0;
    int32_t precision = kNoPrecision;
    int32_t modifier = kModifierNone;
    int32_t type = kFormatError;
    int32_t decimalPoint = '.';
};

// Reads the conversion at format (on its '%'); returns the first character after it. '*' widths and
// precisions take an int from *args.
const char* ReadFormat8(const char* format, FormatData* data, va_list* args);
const char16_t* ReadFormat16(const char16_t* format, FormatData* data, va_list* args);
const unsigned int* ReadFormat32(const unsigned int* format, FormatData* data, va_list* args);

// Integer and double text, built backwards: bufferEnd is one past the conversion buffer's last unit, and the text
// ends with a zero unit in that last place. The buffer must hold kConversionBufferCapacity units.
char* WriteLong8(const FormatData& data, int32_t value, char* bufferEnd);
char* WriteLongLong8(const FormatData& data, int64_t value, char* bufferEnd);
char* WriteDouble8(const FormatData& data, double value, char* bufferEnd);
char16_t* WriteLong16(const FormatData& data, int32_t value, char16_t* bufferEnd);
char16_t* WriteLongLong16(const FormatData& data, int64_t value, char16_t* bufferEnd);
char16_t* WriteDouble16(const FormatData& data, double value, char16_t* bufferEnd);
unsigned int* WriteLong32(const FormatData& data, int32_t value, unsigned int* bufferEnd);
unsigned int* WriteLongLong32(const FormatData& data, int64_t value, unsigned int* bufferEnd);
unsigned int* WriteDouble32(const FormatData& data, double value, unsigned int* bufferEnd);

// The engine: total units printed, or -1 when the writer failed.
int VprintfCore(WriteFunction8 writer, void* context, const char* format, va_list args);
int VprintfCore(WriteFunction16 writer, void* context, const char16_t* format, va_list args);
int VprintfCore(WriteFunction32 writer, void* context, const unsigned int* format, va_list args);

// The string writers' contexts.
struct SnprintfContext8 {
    char* buffer;
    uint32_t used;
    uint32_t capacity;
    bool overflowed;
    SnprintfContext8(char* b, uint32_t u, uint32_t c) : buffer(b), used(u), capacity(c), overflowed(false) {}
};
struct SnprintfContext16 {
    char16_t* buffer;
    uint32_t used;
    uint32_t capacity;
    SnprintfContext16(char16_t* b, uint32_t u, uint32_t c) : buffer(b), used(u), capacity(c) {}
};
struct SnprintfContext32 {
    unsigned int* buffer;
    uint32_t used;
    uint32_t capacity;
    SnprintfContext32(unsigned int* b, uint32_t u, uint32_t c) : buffer(b), used(u), capacity(c) {}
};

int StringWriter8(const char* data, uint32_t count, void* context, WriteFunctionState state);
int StringWriter16(const char16_t* data, uint32_t count, void* context, WriteFunctionState state);
int StringWriter32(const unsigned int* data, uint32_t count, void* context, WriteFunctionState state);
int FILEWriter8(const char* data, uint32_t count, void* context, WriteFunctionState state);
int FILEWriter16(const char16_t* data, uint32_t count, void* context, WriteFunctionState state);
int FILEWriter32(const unsigned int* data, uint32_t count, void* context, WriteFunctionState state);
int PlatformLogWriter(const char* data, uint32_t count, void* context, WriteFunctionState state);

// The length modifier at p, shared by printing and scanning: "hh", "h", "l", "ll", "j", "z", "t", "L", "q" (with
// acceptQ; scanning has no "q") and "I8", "I16", "I32", "I64", "I128". Sets modifier (kModifierNone when p holds
// none) and answers the character after it; null for an "I" followed by no width of that list, which makes the
// conversion malformed.
template <typename C>
const C* ReadLengthModifier(const C* p, int32_t& modifier, bool acceptQ) {
    modifier = kModifierNone;
    const uint32_t c = std::is_same_v<C, char> ? uint32_t(static_cast<unsigned char>(*p)) : uint32_t(*p);
    switch (c) {
        case 'h':
            if (p[1] == C('h')) {
                modifier = kModifierChar;
                return p + 2;
            }
            modifier = kModifierShort;
            return p + 1;
        case 'l':
            if (p[1] == C('l')) {
                modifier = kModifierLongLong;
                return p + 2;
            }
            modifier = kModifierLong;
            return p + 1;
        case 'j':
            modifier = kModifierMax_t;
            return p + 1;
        case 'z':
            modifier = kModifierSize_t;
            return p + 1;
        case 't':
            modifier = kModifierPtrdiff_t;
            return p + 1;
        case 'L':
            modifier = kModifierLongDouble;
            return p + 1;
        case 'q':
            if (!acceptQ) return p;
            modifier = kModifierLongLong;
            return p + 1;
        case 'I':
            if (p[1] == C('8')) {
                modifier = kModifierInt8;
                return p + 2;
            }
            if (p[1] == C('1') && p[2] == C('6')) {
                modifier = kModifierInt16;
                return p + 3;
            }
            if (p[1] == C('3') && p[2] == C('2')) {
                modifier = kModifierInt32;
                return p + 3;
            }
            if (p[1] == C('6') && p[2] == C('4')) {
                modifier = kModifierInt64;
                return p + 3;
            }
            if (p[1] == C('1') && p[2] == C('2') && p[3] == C('8')) {
                modifier = kModifierInt128;
                return p + 4;
            }
            return nullptr;
        default:
            return p;
    }
}

}  // namespace SprintfLocal

struct WriteFunctionBridgeContext {
    WriteCallback8 callback8 = nullptr;
    WriteCallback16 callback16 = nullptr;
    void* context = nullptr;
};
int WriteFunctionBridge8(const char* data, uint32_t count, void* context, WriteFunctionState state);
int WriteFunctionBridge16(const char16_t* data, uint32_t count, void* context, WriteFunctionState state);

}  // namespace Qel::StdC
