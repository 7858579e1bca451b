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

// The accepted characters of s, S and [: one bit per code 0 to 255 (bit c mod 32 of word c / 32). The 8-bit forms
// take the low 8 bits of the code; the wide forms leave codes of 256 and above out of Set and answer for them with
// code 0's bit in Get, which no format sets: such codes belong to a set exactly when it was negated with '^', and
// to the set of s.
struct CharBitmap {
    uint32_t words[8] = {};

    void Set8(char c) { SetCode(static_cast<unsigned char>(c)); }
    void Set16(char16_t c) { SetCode(c); }
    void Set32(unsigned int c) { SetCode(c); }
    bool Get8(char c) const { return GetCode(static_cast<unsigned char>(c)); }
    bool Get16(char16_t c) const { return GetCode(c); }
    bool Get32(unsigned int c) const { return GetCode(c); }
    void NegateAll() {
        for (auto& w : words) w = ~w;
    }

private:
    void SetCode(uint32_t code) {
        if (code < 256) words[code >> 5] |= 1u << (code & 31);
    }
    bool GetCode(uint32_t code) const {
        if (code >= 256) code = 0;
        return (words[code >> 5] >> (code & 31)) & 1u;
    }
};

// One conversion directive of a format.
struct FormatData {
    int32_t width = 0x7FFFFFFF;  // no limit
    int32_t modifier = 0;        // numbered as the printing engine's length modifiers
    int32_t conversion = 0;      // the conversion letter; 0 marks a malformed directive
    bool widthGiven = false;
    bool suppress = false;  // '*': read, store nothing
    CharBitmap charBitmap;
    int32_t decimalPoint = '.';
};

// The digits of one floating number: up to 24 significant digits, and the power of ten by which they, read as an
// integer, are scaled (32 bits, so that a long run of zeros cannot wrap it).
struct DoubleValue {
    static constexpr int kMaxDigits = 24;
    char digits[kMaxDigits] = {0};
    int16_t count = 0;
    int32_t exponent = 0;

    // Correctly rounded: "0.3" reads as the double nearest 0.3.
    double ToDouble() const;
};

// Reads the conversion directive at format (on its '%'); returns the character after it.
const char* ReadFormat8(const char* format, FormatData* data);
const char16_t* ReadFormat16(const char16_t* format, FormatData* data);
const unsigned int* ReadFormat32(const unsigned int* format, FormatData* data);

// The number readers over a reader function: the value, with the characters consumed (sign, prefix, digits and
// the white space skipped before them; 0 when no number was read) in *count.
uint64_t ReadUint64_8(ReadFunction reader, void* context, int base, int32_t width, int32_t* count, bool* negative);
uint64_t ReadUint64_16(ReadFunction reader, void* context, int base, int32_t width, int32_t* count, bool* negative);
uint64_t ReadUint64_32(ReadFunction reader, void* context, int base, int32_t width, int32_t* count, bool* negative);
double ReadDouble8(ReadFunction reader, void* context, int32_t width, int32_t decimalPoint, int32_t* count);
double ReadDouble16(ReadFunction reader, void* context, int32_t width, int32_t decimalPoint, int32_t* count);
double ReadDouble32(ReadFunction reader, void* context, int32_t width, int32_t decimalPoint, int32_t* count);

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
