#pragma once
// Number and text conversion that does not depend on the C library's locale: '.' is the decimal point and digits
// are ASCII. Integers to text in bases 2 to 36, text to integers with C-style base detection and saturation,
// doubles to digit strings for the printf engine, and short English-style float text.

#include <cstdint>

namespace Qel::StdC {

constexpr int32_t kEcvtBufMaxSize = 350;
constexpr int32_t kFcvtBufMaxSize = 350;
constexpr int32_t kMaxFcvtBufferSize = 63;
constexpr int32_t kInt32MinCapacity = 12;
constexpr int32_t kUint32MinCapacity = 11;
constexpr int32_t kInt64MinCapacity = 21;
constexpr int32_t kUint64MinCapacity = 21;
constexpr int32_t kLengthNull = -1;

// Integer to text. The buffer must hold the text: for base 10 the capacity constant of the type, for base 2 up to
// 33 (32-bit) or 65 (64-bit) units. Only base 10 writes a sign; other bases write the bit pattern unsigned.
char* I32toa(int32_t value, char* buffer, int base);
char* U32toa(uint32_t value, char* buffer, int base);
char* I64toa(int64_t value, char* buffer, int base);
char* U64toa(uint64_t value, char* buffer, int base);
char16_t* I32toa(int32_t value, char16_t* buffer, int base);
char16_t* U32toa(uint32_t value, char16_t* buffer, int base);
char16_t* I64toa(int64_t value, char16_t* buffer, int base);
char16_t* U64toa(uint64_t value, char16_t* buffer, int base);
unsigned int* I32toa(int32_t value, unsigned int* buffer, int base);
unsigned int* U32toa(uint32_t value, unsigned int* buffer, int base);
unsigned int* I64toa(int64_t value, unsigned int* buffer, int base);
unsigned int* U64toa(uint64_t value, unsigned int* buffer, int base);

// Text to integer (base 0 detects 0x and octal). Overflow saturates at the limits of the result's own type and
// sets errno to ERANGE; a bad base or text without digits gives 0 with the end at the start of the text.
int32_t StrtoI32(const char* text, char** end, int base);
uint32_t StrtoU32(const char* text, char** end, int base);
int64_t StrtoI64(const char* text, char** end, int base);
uint64_t StrtoU64(const char* text, char** end, int base);
int32_t StrtoI32(const char16_t* text, char16_t** end, int base);
uint32_t StrtoU32(const char16_t* text, char16_t** end, int base);
int64_t StrtoI64(const char16_t* text, char16_t** end, int base);
uint64_t StrtoU64(const char16_t* text, char16_t** end, int base);
int32_t StrtoI32(const unsigned int* text, unsigned int** end, int base);
uint32_t StrtoU32(const unsigned int* text, unsigned int** end, int base);
int64_t StrtoI64(const unsigned int* text, unsigned int** end, int base);
uint64_t StrtoU64(const unsigned int* text, unsigned int** end, int base);
int32_t AtoI32(const char* text);
uint32_t AtoU32(const char* text);

// Digit strings of a double. EcvtBuf writes count significant digits, FcvtBuf all integer digits and count
// fraction digits, both of the exact binary value rounded once with ties to even (as the C library's printf); a
// carry past the first digit gives one digit more. Both report the decimal position and the sign, and write "NAN"
// or "INF" for non-finite values. The buffer holds at least kEcvtBufMaxSize units and the result (count + 2, or
// integer digits + count + 2).
char* EcvtBuf(double value, int32_t count, int32_t* decimalPosition, int32_t* negative, char* buffer);
char* FcvtBuf(double value, int32_t count, int32_t* decimalPosition, int32_t* negative, char* buffer);
char16_t* EcvtBuf(double value, int32_t count, int32_t* decimalPosition, int32_t* negative, char16_t* buffer);
char16_t* FcvtBuf(double value, int32_t count, int32_t* decimalPosition, int32_t* negative, char16_t* buffer);
unsigned int* EcvtBuf(double value, int32_t count, int32_t* decimalPosition, int32_t* negative, unsigned int* buffer);
unsigned int* FcvtBuf(double value, int32_t count, int32_t* decimalPosition, int32_t* negative, unsigned int* buffer);

// Short English-style float text ("1.5", "2", "1.234567e+6"); null when it does not fit in capacity units.
char* FtoaEnglish(double value, char* buffer, int32_t capacity, int32_t precision, bool exponentAllowed);
char16_t* FtoaEnglish(double value, char16_t* buffer, int32_t capacity, int32_t precision, bool exponentAllowed);
unsigned int* FtoaEnglish(double value, unsigned int* buffer, int32_t capacity, int32_t precision,
                          bool exponentAllowed);

// Removes redundant zeros of a float text in place ("1.500e10" -> "1.5e10", "2.000" -> "2"); the new length.
uint32_t ReduceFloatString(char* text, uint32_t length);
uint32_t ReduceFloatString(char16_t* text, uint32_t length);
uint32_t ReduceFloatString(unsigned int* text, uint32_t length);

// English-style text to double: always '.' as the point. Overflow gives infinity with ERANGE.
double StrtodEnglish(const char* text, char** end);
double StrtodEnglish(const char16_t* text, char16_t** end);
double StrtodEnglish(const unsigned int* text, unsigned int** end);

double Strtod(const char* text, char** end);
double Atof(const char* text);

}  // namespace Qel::StdC
