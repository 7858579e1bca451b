#pragma once
// Formatted scanning: the public scanf family of the runtime library, for 8-bit (char, UTF-8), 16-bit (char16_t)
// and 32-bit (unsigned int) text. Results are the number of assignments, or -1 when no conversion completed and
// the input reported an error (or a UTF-8 sequence read into 16/32-bit characters was cut off or invalid).
//
// Integer destinations follow this machine's sizes: l, ll, j, z and t store 64 bits.

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace Qel::StdC {

constexpr int32_t kReadError = -1;

enum ReadAction : int {
    kReadActionBegin = 0,  // value: the engine's width in bytes (1, 2 or 4)
    kReadActionEnd = 1,
    kReadActionRead = 2,    // returns the next character (>= 0) or kReadError
    kReadActionUnread = 3,  // value: the character to give back (possibly kReadError)
    kReadActionAtEnd = 4,   // non-zero at the end of the input
    kReadActionError = 5    // non-zero when the input failed
};

using ReadFunction = int32_t (*)(ReadAction action, int32_t value, void* context);

int Sscanf(const char* text, const char* format, ...);
int Sscanf(const char16_t* text, const char16_t* format, ...);
int Sscanf(const unsigned int* text, const unsigned int* format, ...);
int Vsscanf(const char* text, const char* format, va_list args);
int Vsscanf(const char16_t* text, const char16_t* format, va_list args);
int Vsscanf(const unsigned int* text, const unsigned int* format, va_list args);

int Fscanf(FILE* stream, const char* format, ...);
int Fscanf(FILE* stream, const char16_t* format, ...);
int Fscanf(FILE* stream, const unsigned int* format, ...);
int Vfscanf(FILE* stream, const char* format, va_list args);
int Vfscanf(FILE* stream, const char16_t* format, va_list args);
int Vfscanf(FILE* stream, const unsigned int* format, va_list args);

int Scanf(const char* format, ...);
int Scanf(const char16_t* format, ...);
int Scanf(const unsigned int* format, ...);
int Vscanf(const char* format, va_list args);
int Vscanf(const char16_t* format, va_list args);
int Vscanf(const unsigned int* format, va_list args);

int Cscanf(ReadFunction reader, void* context, const char* format, ...);
int Cscanf(ReadFunction reader, void* context, const char16_t* format, ...);
int Cscanf(ReadFunction reader, void* context, const unsigned int* format, ...);
int Vcscanf(ReadFunction reader, void* context, const char* format, va_list args);
int Vcscanf(ReadFunction reader, void* context, const char16_t* format, va_list args);
int Vcscanf(ReadFunction reader, void* context, const unsigned int* format, va_list args);

namespace ScanfLocal {

struct SscanfContext8 {
    const char* position;
    int32_t endReached;
    explicit SscanfContext8(const char* text) : position(text), endReached(0) {}
};
struct SscanfContext16 {
    const char16_t* position;
    int32_t endReached;
    explicit SscanfContext16(const char16_t* text) : position(text), endReached(0) {}
};
struct SscanfContext32 {
    const unsigned int* position;
    int32_t endReached;
    explicit SscanfContext32(const unsigned int* text) : position(text), endReached(0) {}
};

int32_t StringReader8(ReadAction action, int32_t value, void* context);
int32_t StringReader16(ReadAction action, int32_t value, void* context);
int32_t StringReader32(ReadAction action, int32_t value, void* context);
int32_t FILEReader8(ReadAction action, int32_t value, void* context);
int32_t FILEReader16(ReadAction action, int32_t value, void* context);
int32_t FILEReader32(ReadAction action, int32_t value, void* context);

// The engine: assignments made, or -1 as above.
int VscanfCore(ReadFunction reader, void* context, const char* format, va_list args);
int VscanfCore(ReadFunction reader, void* context, const char16_t* format, va_list args);
int VscanfCore(ReadFunction reader, void* context, const unsigned int* format, va_list args);

}  // namespace ScanfLocal
}  // namespace Qel::StdC
