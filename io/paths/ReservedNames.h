#pragma once
// Name rules shared by the name-validity checks of the path functions and the special-directory functions.

#include <string>

#include "io/paths/TextConvert.h"

namespace Qel {
namespace IO {

// Device names no file may take on the file systems that reserve them, compared with lower-cased text.
inline constexpr const char* kReservedNamesWin32[23] = {
    "con",  "prn",  "aux",  "clock$", "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
    "com8", "com9", "lpt1", "lpt2",   "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};

namespace QelFilePathLocal {
// The legacy path functions' table: the same list.
inline constexpr const auto& kReservedNamesWin32 = IO::kReservedNamesWin32;
}  // namespace QelFilePathLocal

namespace Text {

// Lower-cased and cut at its first '.', optionally without trailing blanks, equal to one of the names.
inline bool IsReservedDeviceName(const char16_t* b, const char16_t* e, bool stripBlanks,
                                 const char* const (&names)[23]) {
    std::string s;
    for (const char16_t* p = b; p < e && *p != '.'; ++p) s += static_cast<char>(*p < 128 ? ToLowerAscii(*p) : '?');
    if (stripBlanks)
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    for (const char* r : names)
        if (s == r) return true;
    return false;
}

// A name made only of dots and spaces is no name.
inline bool HasNonDotSpace(const char16_t* b, const char16_t* e) {
    for (const char16_t* p = b; p < e; ++p)
        if (*p != '.' && *p != ' ') return true;
    return false;
}

}  // namespace Text
}  // namespace IO
}  // namespace Qel
