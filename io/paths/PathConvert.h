// Conversion of paths between the three widths, small string helpers of the library, and the wildcard
// matcher FnMatch.
#pragma once

#include "io/paths/PathString.h"

namespace Qel {
namespace IO {

// Each returns the number of destination units of the converted path, or -1 when an 8-bit source is not
// valid UTF-8 (the destination is then left empty).
int ConvertPath(Path::PathString8& destination, const char16_t* source);
int ConvertPath(Path::PathString16& destination, const char* source);
int ConvertPath(Path::PathString8& destination, const unsigned int* source);
int ConvertPath(Path::PathString32& destination, const char* source);
int ConvertPath(Path::PathString16& destination, const unsigned int* source);
int ConvertPath(Path::PathString32& destination, const char16_t* source);
int ConvertPath(Path::PathString8& destination, const char* source);

int ConvertPathUTF8ToUTF16(Path::PathString16& destination, const char* source);
int ConvertPathUTF16ToUTF8(Path::PathString8& destination, const char16_t* source);
int StrlcpyUTF16ToUTF8(char* destination, unsigned capacity, const char16_t* source, unsigned sourceLength);
int StrlcpyUTF8ToUTF16(char16_t* destination, unsigned capacity, const char* source, unsigned sourceLength);

bool StrEq(const char16_t* a, const char16_t* b);
bool StrEq(const unsigned int* a, const unsigned int* b);
bool StrEq16(const char16_t* a, const char16_t* b);
size_t QelIOStrlen8(const char* s);
size_t QelIOStrlen16(const char16_t* s);
size_t QelIOStrlcpy8(char* destination, const char* source, size_t capacity);
size_t QelIOStrlcpy16(char16_t* destination, const char16_t* source, size_t capacity);
// Replaces the destination's text (it does not append).
size_t QelIOStrlcat16(char16_t* destination, const char16_t* source, size_t capacity);

enum FnMatchFlags : int {
    kFnMatchPathname = 0x01,
    kFnMatchNoEscape = 0x02,
    kFnMatchPeriod = 0x04,
    kFnMatchLeadingDir = 0x08,
    kFnMatchPrefixDir = 0x10,
    kFnMatchCaseFold = 0x20,
    kFnMatchBackslashSeparator = 0x40,
};

// True when the whole string matches the pattern ('*', '?', bracket sets, backslash escapes).
bool FnMatch(const char* pattern, const char* string, int flags);
bool FnMatch(const char16_t* pattern, const char16_t* string, int flags);
bool FnMatch(const unsigned int* pattern, const unsigned int* string, int flags);

}  // namespace IO
}  // namespace Qel
