#pragma once
// Formatted printing: the public printf family of the runtime library.
//
// Every entry point exists for 8-bit (char, UTF-8), 16-bit (char16_t, UTF-16) and 32-bit (unsigned int, UTF-32)
// text as overloads of one name. Results are the number of units the whole output has (terminator not counted),
// or -1 when a writer failed. Bounded forms always terminate a non-null buffer of non-zero capacity, and a result
// at or above the capacity means the text was cut.
//
// Length modifiers take this machine's sizes: l, z, t, j and %p are 64-bit.

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace Qel::StdC {

enum WriteFunctionState : int {
    kWriteFunctionStateBegin = 0,         // once before any output, null data and count 0
    kWriteFunctionStateIntermediate = 1,  // each chunk of output
    kWriteFunctionStateEnd = 2            // once after the last output (also after a failure), null data, count 0
};

// A write function takes a chunk and returns the units it took, or -1 to stop the printing.
using WriteFunction8 = int (*)(const char* data, uint32_t count, void* context, WriteFunctionState state);
using WriteFunction16 = int (*)(const char16_t* data, uint32_t count, void* context, WriteFunctionState state);
using WriteFunction32 = int (*)(const unsigned int* data, uint32_t count, void* context, WriteFunctionState state);

// Plain callbacks without the state argument (8- and 16-bit only).
using WriteCallback8 = int (*)(const char* data, uint32_t count, void* context);
using WriteCallback16 = int (*)(const char16_t* data, uint32_t count, void* context);

// Caller's write function.
int Vcprintf(WriteFunction8 writer, void* context, const char* format, va_list args);
int Vcprintf(WriteFunction16 writer, void* context, const char16_t* format, va_list args);
int Vcprintf(WriteFunction32 writer, void* context, const unsigned int* format, va_list args);
int Cprintf(WriteFunction8 writer, void* context, const char* format, ...);
int Cprintf(WriteFunction16 writer, void* context, const char16_t* format, ...);
int Cprintf(WriteFunction32 writer, void* context, const unsigned int* format, ...);

// Caller's three-argument callback; it also sees (null, 0) at the start and at the end of every print.
int Vcprintf(WriteCallback8 callback, void* context, const char* format, va_list args);
int Vcprintf(WriteCallback16 callback, void* context, const char16_t* format, va_list args);
int Cprintf(WriteCallback8 callback, void* context, const char* format, ...);
int Cprintf(WriteCallback16 callback, void* context, const char16_t* format, ...);

// C library streams (units in memory order, no byte-order mark). -1 when the stream took less than offered.
int Vfprintf(FILE* stream, const char* format, va_list args);
int Vfprintf(FILE* stream, const char16_t* format, va_list args);
int Vfprintf(FILE* stream, const unsigned int* format, va_list args);
int Fprintf(FILE* stream, const char* format, ...);
int Fprintf(FILE* stream, const char16_t* format, ...);
int Fprintf(FILE* stream, const unsigned int* format, ...);
int Vprintf(const char* format, va_list args);
int Vprintf(const char16_t* format, va_list args);
int Vprintf(const unsigned int* format, va_list args);
int Printf(const char* format, ...);
int Printf(const char16_t* format, ...);
int Printf(const unsigned int* format, ...);

// Bounded buffers. capacity counts units, terminator included; a null buffer or capacity 0 only measures.
int Vsnprintf(char* buffer, uint32_t capacity, const char* format, va_list args);
int Vsnprintf(char16_t* buffer, uint32_t capacity, const char16_t* format, va_list args);
int Vsnprintf(unsigned int* buffer, uint32_t capacity, const unsigned int* format, va_list args);
int Snprintf(char* buffer, uint32_t capacity, const char* format, ...);
int Snprintf(char16_t* buffer, uint32_t capacity, const char16_t* format, ...);
int Snprintf(unsigned int* buffer, uint32_t capacity, const unsigned int* format, ...);

// Unbounded buffers: the caller guarantees room for the whole output and its terminator.
int Vsprintf(char* buffer, const char* format, va_list args);
int Vsprintf(char16_t* buffer, const char16_t* format, va_list args);
int Vsprintf(unsigned int* buffer, const unsigned int* format, va_list args);
int Sprintf(char* buffer, const char* format, ...);
int Sprintf(char16_t* buffer, const char16_t* format, ...);
int Sprintf(unsigned int* buffer, const unsigned int* format, ...);

// The length the output needs.
int Vscprintf(const char* format, va_list args);
int Vscprintf(const char16_t* format, va_list args);
int Vscprintf(const unsigned int* format, va_list args);

// Appends formatted text to a container string (anything with value_type and append(const T*, size)).
template <typename String>
int WriteFunctionString(const typename String::value_type* data, uint32_t count, void* context,
                        WriteFunctionState /*state*/) {
    if (data && count) static_cast<String*>(context)->append(data, count);
    return static_cast<int>(count);
}

template <typename String>
int StringVcprintf(String& string, const typename String::value_type* format, va_list args) {
    return Vcprintf(&WriteFunctionString<String>, &string, format, args);
}

}  // namespace Qel::StdC
