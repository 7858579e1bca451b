/*
 * Converts paths between 8-, 16- and 32-bit units and matches wildcard patterns, with templates
 * doing the work behind thin overloads per width. Between different widths, ConvertPath measures
 * the result, sizes the destination and converts in a second pass, while the Strlcpy functions
 * hand the caller's buffer straight to Text::Convert. FnMatch passes the string to Match twice, as
 * current position and as fixed start, because the recursion moves the first and the
 * leading-period test needs the second. Nothing is kept between calls.
 */
#include "io/paths/PathConvert.h"

#include <type_traits>

#include "io/paths/TextConvert.h"

namespace Qel {
namespace IO {
namespace {

// A null source gives an empty path and 0, so only a negative result means failure. The result
// counts units without the terminator: UTF-16 "é/a" is 3 units and returns 4 as UTF-8.
template <typename D, typename S>
int ConvertPathT(Path::BasicPathString<D>& destination, const S* source) {
    if (!source) {
        destination.clear();
        return 0;
    }
    int n = Text::Convert(static_cast<D*>(nullptr), 0, source);
    if (n < 0) {
        destination.clear();
        return -1;
    }
    destination.resize(static_cast<size_t>(n));
    // resize leaves the length as it was when it cannot grow, so comparing lengths is how the
    // refusal shows. Going on would write n + 1 units into a shorter buffer.
    if (destination.length() != static_cast<size_t>(n)) {  // the allocator refused
        destination.clear();
        return -1;
    }
    int r = Text::Convert(destination.data(), static_cast<size_t>(n) + 1, source);
    destination.force_size(r < 0 ? 0 : static_cast<size_t>(r));
    return r;
}

template <typename C>
inline C FoldLower(C c) {
    return Text::ToLowerAscii(c);
}

// Takes the set just past its '[' and returns the position after ']' when test belongs to it. A
// null result means either a miss or a set with no closing bracket, so an unclosed '[' never
// matches.
template <typename C>
const C* RangeMatch(const C* set, C sep, C test, int flags) {
    bool negate = (*set == '!' || *set == '^');
    if (negate) ++set;
    const bool fold = (flags & kFnMatchCaseFold) != 0;
    const bool escapes = !(sep == '\\' || (flags & kFnMatchNoEscape));
    if (fold) test = FoldLower(test);
    bool found = false;
    bool first = true;
    for (;;) {
        C c = *set++;
        if (c == ']' && !first) break;
        if (c == ']' && first) break;  // "[]" closes an empty set
        first = false;
        if (c == '\\' && escapes) c = *set++;
        if (c == 0) return nullptr;
        if (fold) c = FoldLower(c);
        // A '-' makes a range only with an end after it: "[a-]" holds 'a' and '-'.
        if (*set == '-' && set[1] != 0 && set[1] != ']') {
            C high = set[1];
            set += 2;
            if (high == '\\' && escapes) high = *set++;
            if (high == 0) return nullptr;
            if (fold) high = FoldLower(high);
            using U = std::make_unsigned_t<C>;
            // Compared unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
            if (static_cast<U>(c) <= static_cast<U>(test) && static_cast<U>(test) <= static_cast<U>(high)) found = true;
        } else if (c == test) {
            found = true;
        }
    }
    // For "[!a-c]", 'b' is found and misses, while 'd' is not found and matches.
    if (found == negate) return nullptr;
    return set;
}

// A failed star trial that ran out of string (or out of its path segment) means no later start of the same
// star can succeed either: whatever follows is matched at a later place with fewer characters left. Saying so
// to the stars before it keeps a pattern of many stars from trying every split (exponential time).
enum class Result { kNoMatch, kMatch, kGiveUp };

template <typename C>
Result Match(const C* pattern, const C* string, const C* start, int flags) {
    const C sep = (flags & kFnMatchBackslashSeparator) ? C('\\') : C('/');
    const bool pathname = (flags & kFnMatchPathname) != 0;
    const bool period = (flags & kFnMatchPeriod) != 0;
    const bool fold = (flags & kFnMatchCaseFold) != 0;
    const bool escapes = !(sep == '\\' || (flags & kFnMatchNoEscape));
    // The start test comes first so that s[-1] is never read before the string.
    auto leading = [&](const C* s) { return s == start || (pathname && s[-1] == sep); };
    const C* s = string;
    const C* p = pattern;
    for (;;) {
        C c = *p++;
        switch (c) {
            case 0:
                if (*s == 0) return Result::kMatch;
                return (flags & kFnMatchLeadingDir) && *s == sep ? Result::kMatch : Result::kNoMatch;
            case '?':
                if (*s == 0) return Result::kNoMatch;
                if (*s == sep && pathname) return Result::kNoMatch;
                if (*s == '.' && period && leading(s)) return Result::kNoMatch;
                ++s;
                continue;
            case '*': {
                while (*p == '*') ++p;
                C next = *p;
                // Tested before the star may stand for nothing, so "*.c" rejects ".c" under the
                // period rule.
                if (*s == '.' && period && leading(s)) return Result::kNoMatch;
                if (next == 0) {
                    if (pathname && !(flags & kFnMatchLeadingDir)) {
                        for (const C* q = s; *q; ++q)
                            if (*q == sep) return Result::kNoMatch;
                    }
                    return Result::kMatch;
                }
                // The star cannot cross a separator, so the next one is its only possible end and
                // no trials are needed.
                if (next == sep && pathname) {
                    while (*s && *s != sep) ++s;
                    if (*s == 0) return Result::kNoMatch;
                    continue;
                }
                // A leading period after a separator must still be literal under the pathname rule; without
                // it the period rule only concerns the string's start, which the trials have left behind.
                int trialFlags = pathname ? flags : (flags & ~kFnMatchPeriod);
                // Tries the rest of the pattern at each place the star could end: "*.c" on "a.b.c"
                // fails at 0, 1 and 2 and matches at 3.
                for (const C* q = s; *q; ++q) {
                    Result r = Match(p, q, start, trialFlags);
                    if (r != Result::kNoMatch) return r;
                    if (pathname && *q == sep) break;
                }
                return Result::kGiveUp;
            }
            case '[': {
                if (*s == 0) return Result::kNoMatch;
                if (pathname && *s == sep) return Result::kNoMatch;
                const C* after = RangeMatch(p, sep, *s, flags);
                if (!after) return Result::kNoMatch;
                p = after;
                ++s;
                continue;
            }
            default:
                break;
        }
        if (c == '\\' && escapes) {
            if (*p) c = *p++;
        }
        // c is not 0 here, so equality means *s is not the terminator and s cannot run past it.
        if (c == *s || (fold && *s && FoldLower(c) == FoldLower(*s))) {
            ++s;
            continue;
        }
        if ((flags & kFnMatchPrefixDir) && *s == 0) {
            // Pattern "a/b" accepts "a", since the string ends where a separator is due; s > start
            // keeps the empty string out.
            if (c == sep && s > start) return Result::kMatch;
            if (start[0] == sep && start[1] == 0) return Result::kMatch;
        }
        return Result::kNoMatch;
    }
}

template <typename C>
bool StrEqT(const C* a, const C* b) {
    for (;; ++a, ++b) {
        if (*a != *b) return false;
        if (*a == 0) return true;
    }
}

}  // namespace

int ConvertPath(Path::PathString8& d, const char16_t* s) {
    return ConvertPathT(d, s);
}
int ConvertPath(Path::PathString16& d, const char* s) {
    return ConvertPathT(d, s);
}
int ConvertPath(Path::PathString8& d, const unsigned int* s) {
    return ConvertPathT(d, s);
}
int ConvertPath(Path::PathString32& d, const char* s) {
    return ConvertPathT(d, s);
}
int ConvertPath(Path::PathString16& d, const unsigned int* s) {
    return ConvertPathT(d, s);
}
int ConvertPath(Path::PathString32& d, const char16_t* s) {
    return ConvertPathT(d, s);
}
// Same width, so the bytes are copied as they are: no UTF-8 check, and no -1. A null source clears
// the path, and s may point into d.
int ConvertPath(Path::PathString8& d, const char* s) {
    d = s;
    return static_cast<int>(d.length());
}

int ConvertPathUTF8ToUTF16(Path::PathString16& d, const char* s) {
    return ConvertPath(d, s);
}
int ConvertPathUTF16ToUTF8(Path::PathString8& d, const char16_t* s) {
    return ConvertPath(d, s);
}

int StrlcpyUTF16ToUTF8(char* d, unsigned capacity, const char16_t* s, unsigned sourceLength) {
    // The largest unsigned value is exchanged for Text::kMeasure; other lengths go through
    // unchanged.
    return Text::Convert(d, capacity, s, sourceLength == 0xFFFFFFFFu ? Text::kMeasure : sourceLength);
}
int StrlcpyUTF8ToUTF16(char16_t* d, unsigned capacity, const char* s, unsigned sourceLength) {
    return Text::Convert(d, capacity, s, sourceLength == 0xFFFFFFFFu ? Text::kMeasure : sourceLength);
}

bool StrEq(const char16_t* a, const char16_t* b) {
    return StrEqT(a, b);
}
bool StrEq(const unsigned int* a, const unsigned int* b) {
    return StrEqT(a, b);
}
bool StrEq16(const char16_t* a, const char16_t* b) {
    return StrEqT(a, b);
}
size_t QelIOStrlen8(const char* s) {
    return Text::Length(s);
}
size_t QelIOStrlen16(const char16_t* s) {
    return Text::Length(s);
}
size_t QelIOStrlcpy8(char* d, const char* s, size_t c) {
    return static_cast<size_t>(Text::Convert(d, c, s));
}
size_t QelIOStrlcpy16(char16_t* d, const char16_t* s, size_t c) {
    return static_cast<size_t>(Text::Convert(d, c, s));
}
size_t QelIOStrlcat16(char16_t* d, const char16_t* s, size_t c) {
    // Replaces the destination's text rather than appending to it, the interface's documented behaviour; nothing
    // in this program calls it, and a caller that wants to append uses StdC::Strlcat.
    return QelIOStrlcpy16(d, s, c);
}

// kGiveUp only steers the stars inside Match and counts as a miss here. "*.c" matches "a/b.c" with
// flags 0 but not with kFnMatchPathname, which stops the star at '/'.
bool FnMatch(const char* p, const char* s, int f) {
    return Match(p, s, s, f) == Result::kMatch;
}
bool FnMatch(const char16_t* p, const char16_t* s, int f) {
    return Match(p, s, s, f) == Result::kMatch;
}
bool FnMatch(const unsigned int* p, const unsigned int* s, int f) {
    return Match(p, s, s, f) == Result::kMatch;
}

}  // namespace IO
}  // namespace Qel
