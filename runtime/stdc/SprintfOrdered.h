#pragma once
// Ordered-argument printing: formats whose specifications name the argument they print by a position digit, so
// that a translated format may use the arguments in another order than the call passes them.
//
// A conversion is '%', one position digit, one separator character (any, not examined), then the flags,
// width, precision, modifier and conversion of the plain engine: "%2:s %1:s" prints the second argument first.
// Positions count from 1; a '0' anywhere switches the whole format to counting from 0. The positions used must be
// exactly 1..n (or 0..n-1), each once, n at most 9. "%%" prints one '%'. A format that breaks these rules gives -1.

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "runtime/stdc/Sprintf.h"

namespace Qel::StdC {

int OVcprintf(WriteFunction8 writer, void* context, const char* format, va_list args);
int OVcprintf(WriteFunction16 writer, void* context, const char16_t* format, va_list args);
int OVcprintf(WriteFunction32 writer, void* context, const unsigned int* format, va_list args);
int OCprintf(WriteFunction8 writer, void* context, const char* format, ...);
int OCprintf(WriteFunction16 writer, void* context, const char16_t* format, ...);
int OCprintf(WriteFunction32 writer, void* context, const unsigned int* format, ...);

int OVfprintf(FILE* stream, const char* format, va_list args);
int OVfprintf(FILE* stream, const char16_t* format, va_list args);
int OVfprintf(FILE* stream, const unsigned int* format, va_list args);
int OFprintf(FILE* stream, const char* format, ...);
int OFprintf(FILE* stream, const char16_t* format, ...);
int OFprintf(FILE* stream, const unsigned int* format, ...);
int OVprintf(const char* format, va_list args);
int OVprintf(const char16_t* format, va_list args);
int OVprintf(const unsigned int* format, va_list args);
int OPrintf(const char* format, ...);
int OPrintf(const char16_t* format, ...);
int OPrintf(const unsigned int* format, ...);

// Bounded buffers, as Snprintf: the result is the length of the whole output, however much was stored.
int OVsnprintf(char* buffer, uint32_t capacity, const char* format, va_list args);
int OVsnprintf(char16_t* buffer, uint32_t capacity, const char16_t* format, va_list args);
int OVsnprintf(unsigned int* buffer, uint32_t capacity, const unsigned int* format, va_list args);
int OSnprintf(char* buffer, uint32_t capacity, const char* format, ...);
int OSnprintf(char16_t* buffer, uint32_t capacity, const char16_t* format, ...);
int OSnprintf(unsigned int* buffer, uint32_t capacity, const unsigned int* format, ...);
int OVsprintf(char* buffer, const char* format, va_list args);
int OVsprintf(char16_t* buffer, const char16_t* format, va_list args);
int OVsprintf(unsigned int* buffer, const unsigned int* format, va_list args);
int OSprintf(char* buffer, const char* format, ...);
int OSprintf(char16_t* buffer, const char16_t* format, ...);
int OSprintf(unsigned int* buffer, const unsigned int* format, ...);
int OVscprintf(const char* format, va_list args);
int OVscprintf(const char16_t* format, va_list args);
int OVscprintf(const unsigned int* format, va_list args);

namespace SprintfLocal {

// One piece of an ordered format: a literal run or one conversion with its fetched argument.
template <typename C>
struct Span {
    const C* begin = nullptr;
    const C* end = nullptr;
    // Numbered as the length modifiers: Int, LongLong, Double, LongDouble, None (pointer), Int128.
    int32_t argumentKind = 0;
    union {
        int32_t i32;
        int64_t i64;
        double d;
        long double ld;
        const void* p;
    } argumentValue{};
    C specificationText[16] = {};
    C conversionLetter = 0;
    int32_t position = -1;  // -1 for a literal piece
    bool hasEscapedPercent = false;
    int32_t starValues[2] = {0, 0};  // '*' width and precision, fetched with the argument
    int32_t starCount = 0;
};
using Span8 = Span<char>;
using Span16 = Span<char16_t>;
using Span32 = Span<unsigned int>;

int OVprintfCore(WriteFunction8 writer, void* context, const char* format, va_list args);
int OVprintfCore(WriteFunction16 writer, void* context, const char16_t* format, va_list args);
int OVprintfCore(WriteFunction32 writer, void* context, const unsigned int* format, va_list args);

// Runs the plain engine on one conversion text with the arguments given in the call.
int CallVprintfCore(WriteFunction8 writer, void* context, const char* conversion, ...);
int CallVprintfCore(WriteFunction16 writer, void* context, const char16_t* conversion, ...);
int CallVprintfCore(WriteFunction32 writer, void* context, const unsigned int* conversion, ...);

}  // namespace SprintfLocal
}  // namespace Qel::StdC
