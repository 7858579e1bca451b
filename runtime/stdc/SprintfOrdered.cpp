// Ordered-argument printing: split the format into pieces, fetch the arguments in position order, then print the
// pieces in format order, each conversion by one run of the plain engine.

#include "runtime/stdc/SprintfOrdered.h"

#include <type_traits>

#include "runtime/stdc/SprintfCore.h"

namespace Qel::StdC::SprintfLocal {
namespace {

// Prints formats whose conversions name their argument by a digit, so the text order can differ
// from the argument order. The core cuts the format into pieces that alternate between literal
// text and conversions, checks that the positions form a full set, and reads the values from the
// va_list into the pieces. Only then does it walk the pieces in text order, sending literals
// straight to the writer and each conversion through the plain engine with its saved values. The
// entry points below differ in character type, in destination and in taking a va_list or variadic
// arguments, and they all end in that one core. Text goes out only in the last step, so an error
// found while splitting, checking or fetching returns -1 with no text written.
constexpr int kMaxPieces = 19;
constexpr int kMaxPositions = 10;
constexpr int kMaxSpecificationUnits = 14;  // after the separator; with '%' and the terminator 16 units

// Maps a character type to its writer function type. The primary template stays undefined, so any
// other character type fails to compile.
template <typename C>
struct Writer;
template <>
struct Writer<char> {
    using Type = WriteFunction8;
};
template <>
struct Writer<char16_t> {
    using Type = WriteFunction16;
};
template <>
struct Writer<unsigned int> {
    using Type = WriteFunction32;
};

// These overloads let the templates below pick the reader by pointer type.
inline const char* Read(const char* f, FormatData* d, va_list* a) {
    return ReadFormat8(f, d, a);
}
inline const char16_t* Read(const char16_t* f, FormatData* d, va_list* a) {
    return ReadFormat16(f, d, a);
}
inline const unsigned int* Read(const unsigned int* f, FormatData* d, va_list* a) {
    return ReadFormat32(f, d, a);
}

// Tells where a conversion text ends. Length modifier letters such as 'h', 'l', 'j', 'z', 't',
// 'L', 'q' and 'I' are left out on purpose: in "lld" the scan must pass both 'l' and stop at 'd'.
template <typename C>
inline bool IsEndingLetter(C c) {
    switch (static_cast<uint32_t>(c)) {
        case 'A':
        case 'C':
        case 'E':
        case 'F':
        case 'G':
        case 'S':
        case 'X':
        case 'a':
        case 'b':
        case 'c':
        case 'd':
        case 'e':
        case 'f':
        case 'g':
        case 'i':
        case 'n':
        case 'o':
        case 'p':
        case 's':
        case 'u':
        case 'x':
            return true;
        default:
            return false;
    }
}

// True for the modifiers whose integer argument is fetched as 64 bits. 'l', 'z' and 't' belong
// here because they are 64-bit on this machine; a modifier missing from this list would be fetched
// as an int and shift the reading of later arguments.
inline bool Is64(int32_t m) {
    return m == kModifierLongLong || m == kModifierMax_t || m == kModifierInt64 || m == kModifierLong ||
           m == kModifierSize_t || m == kModifierPtrdiff_t;
}

// Counts the '*' in a conversion text: the first before the point is the width, one after it the precision.
template <typename C>
int CountStars(const C* text) {
    int n = 0;
    for (const C* p = text; *p; ++p)
        if (*p == C('*')) ++n;
    return n;
}

// Prints one conversion by rebuilding the argument list that its text expects. The argument kind
// chosen during fetching decides which union member is valid, so the two switches must stay in
// step.
template <typename C, typename W>
int PrintSpecification(W writer, void* context, const Span<C>& s) {
    const C* t = s.specificationText;
    const int32_t* st = s.starValues;
    // The '*' values go before the value, as the engine takes them in that order. For "%*.*f" with
    // 8, 2 and 3.14159 the call passes 8, 2, 3.14159 and prints "    3.14". With a single '*' the
    // text itself tells whether it is the width or the precision.
    auto call = [&](auto value) {
        if (s.starCount == 2) return CallVprintfCore(writer, context, t, st[0], st[1], value);
        if (s.starCount == 1) return CallVprintfCore(writer, context, t, st[0], value);
        return CallVprintfCore(writer, context, t, value);
    };
    switch (s.argumentKind) {
        case kModifierDouble:
            return call(s.argumentValue.d);
        case kModifierLongDouble:
            return call(s.argumentValue.ld);
        case kModifierLongLong:
            return call(static_cast<long long>(s.argumentValue.i64));
        case kModifierNone:
            return call(s.argumentValue.p);
        case kModifierInt128:
            return -1;
        default:
            return call(static_cast<int>(s.argumentValue.i32));
    }
}

// Returns the length of the whole output, or -1 for a malformed format or a failed writer. A
// failure while printing can leave earlier pieces already written.
template <typename C>
int OrderedCore(typename Writer<C>::Type writer, void* context, const C* format, va_list args) {
    Span<C> pieces[kMaxPieces];
    int pieceCount = 1;
    int positionTable[kMaxPositions];
    // -1 marks a position that no conversion has claimed yet.
    for (int& p : positionTable) p = -1;
    bool countFromOne = true;
    int specifications = 0;
    pieces[0].begin = format;
    writer(nullptr, 0, context, kWriteFunctionStateBegin);

    // 1. Split the format.
    const C* p = format;
    while (*p) {
        Span<C>& current = pieces[pieceCount - 1];
        // This test must come before the conversion test, or "%%" would be rejected for having no
        // position digit. The pair stays in the literal piece and is reduced to one '%' when
        // printing.
        if (*p == C('%') && p[1] == C('%')) {
            current.hasEscapedPercent = true;
            p += 2;
            continue;
        }
        if (*p != C('%')) {
            ++p;
            continue;
        }
        // A conversion: '%', a position digit, a separator, then the plain engine's conversion.
        current.end = p;
        // The digit test fails on a terminator, so p[2] is read only when p[1] is a real unit. The
        // separator may be any unit except the terminator, which keeps the start of the scan at p
        // + 3 within the string.
        if (p[1] < C('0') || p[1] > C('9') || p[2] == 0) return -1;
        // Each conversion adds itself and the literal after it. Starting from one piece, nine
        // conversions give 1 + 2 * 9 = 19 and fill the array; a tenth is refused.
        if (pieceCount + 2 > kMaxPieces) return -1;
        const int digit = static_cast<int>(p[1] - C('0'));
        // A single position 0 anywhere switches the whole format to counting from zero.
        if (digit == 0) countFromOne = false;
        Span<C>& spec = pieces[pieceCount++];
        spec.begin = p;
        spec.position = digit;
        // The text is rebuilt without position and separator, so "%2$-8.3f" becomes "%-8.3f",
        // which the plain engine can read.
        spec.specificationText[0] = C('%');
        int length = 1;
        const C* q = p + 3;
        while (*q && !IsEndingLetter(*q)) {
            // Index 14 is the last one a unit may take, which leaves index 15 for the terminator.
            // The test is repeated after the loop because the ending letter needs a place too.
            if (length > kMaxSpecificationUnits) return -1;
            spec.specificationText[length++] = *q++;
        }
        if (*q == 0 || length > kMaxSpecificationUnits) return -1;
        spec.specificationText[length++] = *q;
        spec.specificationText[length] = 0;
        spec.conversionLetter = *q;
        spec.end = q + 1;
        ++specifications;
        // A literal piece follows each conversion, even if it stays empty. The last piece is
        // therefore a literal whenever the loop starts a round, which is what setting its end
        // relies on.
        Span<C>& next = pieces[pieceCount++];
        next.begin = q + 1;
        p = q + 1;
    }
    pieces[pieceCount - 1].end = p;

    // 2. Positions: exactly 1..n (or 0..n-1), each once.
    for (int i = 0; i < pieceCount; ++i) {
        if (pieces[i].position < 0) continue;
        const int index = pieces[i].position - (countFromOne ? 1 : 0);
        // With n conversions, n distinct indexes within 0..n-1 must fill the table, so the fetch
        // below can use each entry without testing for -1. "%1$d %3$d" fails since index 2 is not
        // below 2, and "%1$d %1$d" fails on the repeated index.
        if (index < 0 || index >= specifications || positionTable[index] != -1) return -1;
        positionTable[index] = i;
    }

    // 3. Fetch the arguments in position order.
    va_list ap;
    // Reading goes through a copy, which has to be ended on each way out from here, the early
    // returns included.
    va_copy(ap, args);
    for (int index = 0; index < specifications; ++index) {
        // Positions number the conversions, not the single arguments, as '*' values take places of
        // their own. For "%2$*d %1$s" the caller passes the string, then the width, then the
        // integer.
        Span<C>& s = pieces[positionTable[index]];
        FormatData d;
        // The '*' values come first in the caller's list; they are kept for the conversion's own print.
        s.starCount = CountStars(s.specificationText);
        if (s.starCount > 2) {
            va_end(ap);
            return -1;
        }
        for (int k = 0; k < s.starCount; ++k) s.starValues[k] = va_arg(ap, int);
        // Read a copy whose '*' are digits, so that reading takes nothing from the list.
        C text[16];
        int length = 0;
        // Replacing one unit by one unit keeps the length, so "%*.*f" is read as "%1.1f" and the
        // end test below still holds. Only the modifier is used from the result; the real width
        // and precision come from the saved values.
        for (; s.specificationText[length]; ++length)
            text[length] = s.specificationText[length] == C('*') ? C('1') : s.specificationText[length];
        text[length] = 0;
        const C* end = Read(text, &d, nullptr);
        // The reader must stop exactly at the terminator; otherwise the type fetched here might
        // not match what the engine reads when printing.
        if (end != text + length) {
            va_end(ap);
            return -1;
        }
        switch (static_cast<uint32_t>(s.conversionLetter)) {
            case 'a':
            case 'A':
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
                // "L" takes a long double, which is wider than a double here.
                if (d.modifier == kModifierLongDouble) {
                    s.argumentKind = kModifierLongDouble;
                    s.argumentValue.ld = va_arg(ap, long double);
                } else {
                    s.argumentKind = kModifierDouble;
                    s.argumentValue.d = va_arg(ap, double);
                }
                break;
            case 's':
            case 'S':
            case 'n':
            case 'p':
                // kModifierNone serves here as the kind for pointers, and PrintSpecification
                // passes the pointer on unchanged.
                s.argumentKind = kModifierNone;
                s.argumentValue.p = va_arg(ap, const void*);
                break;
            case 'c':
            case 'C':
                // Characters arrive as int through variadic promotion, so they are fetched as int
                // whatever the modifier.
                s.argumentKind = kModifierInt;
                s.argumentValue.i32 = va_arg(ap, int);
                break;
            default:
                if (d.modifier == kModifierInt128) {
                    s.argumentKind = kModifierInt128;
                } else if (Is64(d.modifier)) {
                    // All 64-bit modifiers share one kind. The specification text keeps the
                    // original modifier for the engine.
                    s.argumentKind = kModifierLongLong;
                    s.argumentValue.i64 = va_arg(ap, int64_t);
                } else {
                    // Shorter integers such as "hd" were promoted to int by the caller, and "L" on
                    // an integer means 32 bits, so both are fetched here.
                    s.argumentKind = kModifierInt;
                    s.argumentValue.i32 = va_arg(ap, int32_t);
                }
                break;
        }
    }
    va_end(ap);

    // 4. Print the pieces in format order. The count is the length of the whole output, as the plain engine's.
    int count = 0;
    for (int i = 0; i < pieceCount; ++i) {
        const Span<C>& s = pieces[i];
        // Adjacent conversions, or one at either end of the format, leave empty literals that need
        // no writer call.
        if (s.begin == s.end) continue;
        if (s.position >= 0) {
            const int r = PrintSpecification<C>(writer, context, s);
            if (r < 0) return -1;
            count += r;
        } else if (!s.hasEscapedPercent) {
            // The piece points into the caller's format and has no terminator of its own, so the
            // writer has to go by the count.
            const uint32_t n = static_cast<uint32_t>(s.end - s.begin);
            if (writer(s.begin, n, context, kWriteFunctionStateIntermediate) < 0) return -1;
            count += static_cast<int>(n);
        } else {
            // Goes unit by unit to drop half of each pair: "a%%b" writes 'a', '%' and 'b' and adds
            // 3 to the count.
            for (const C* c = s.begin; c < s.end; ++c) {
                if (writer(c, 1, context, kWriteFunctionStateIntermediate) < 0) return -1;
                ++count;
                if (*c == C('%')) ++c;  // the second '%' of the pair
            }
        }
    }
    writer(nullptr, 0, context, kWriteFunctionStateEnd);
    return count;
}

template <typename C, typename Context, typename W>
int OrderedToBuffer(C* buffer, uint32_t capacity, const C* format, va_list args, W writer) {
    // A null buffer forces the capacity to zero, so the context never claims room that does not
    // exist.
    if (!buffer) capacity = 0;
    Context context(buffer, 0, capacity);
    int r = OrderedCore<C>(writer, &context, format, args);
    // Terminates the text after a failure as well. This relies on the string writer keeping used
    // below the capacity.
    if (buffer && capacity) buffer[context.used] = C(0);
    return r;
}

}  // namespace

int OVprintfCore(WriteFunction8 w, void* c, const char* f, va_list a) {
    return OrderedCore<char>(w, c, f, a);
}
int OVprintfCore(WriteFunction16 w, void* c, const char16_t* f, va_list a) {
    return OrderedCore<char16_t>(w, c, f, a);
}
int OVprintfCore(WriteFunction32 w, void* c, const unsigned int* f, va_list a) {
    return OrderedCore<unsigned int>(w, c, f, a);
}

// Turns loose values into the va_list that VprintfCore needs. The types passed by
// PrintSpecification are int, long long, double, long double and pointers, none of which variadic
// promotion changes.
#define QV_CALL_CORE(WF, C)                                                   \
    int CallVprintfCore(WF writer, void* context, const C* conversion, ...) { \
        va_list args;                                                         \
        va_start(args, conversion);                                           \
        int result = VprintfCore(writer, context, conversion, args);          \
        va_end(args);                                                         \
        return result;                                                        \
    }
QV_CALL_CORE(WriteFunction8, char)
QV_CALL_CORE(WriteFunction16, char16_t)
QV_CALL_CORE(WriteFunction32, unsigned int)
#undef QV_CALL_CORE

}  // namespace Qel::StdC::SprintfLocal

namespace Qel::StdC {

using namespace SprintfLocal;

int OVcprintf(WriteFunction8 w, void* c, const char* f, va_list a) {
    return OVprintfCore(w, c, f, a);
}
int OVcprintf(WriteFunction16 w, void* c, const char16_t* f, va_list a) {
    return OVprintfCore(w, c, f, a);
}
int OVcprintf(WriteFunction32 w, void* c, const unsigned int* f, va_list a) {
    return OVprintfCore(w, c, f, a);
}
int OVfprintf(FILE* s, const char* f, va_list a) {
    return OVprintfCore(&FILEWriter8, s, f, a);
}
int OVfprintf(FILE* s, const char16_t* f, va_list a) {
    return OVprintfCore(&FILEWriter16, s, f, a);
}
int OVfprintf(FILE* s, const unsigned int* f, va_list a) {
    return OVprintfCore(&FILEWriter32, s, f, a);
}
int OVprintf(const char* f, va_list a) {
    return OVfprintf(stdout, f, a);
}
int OVprintf(const char16_t* f, va_list a) {
    return OVfprintf(stdout, f, a);
}
int OVprintf(const unsigned int* f, va_list a) {
    return OVfprintf(stdout, f, a);
}

int OVsnprintf(char* b, uint32_t n, const char* f, va_list a) {
    return OrderedToBuffer<char, SnprintfContext8>(b, n, f, a, &StringWriter8);
}
int OVsnprintf(char16_t* b, uint32_t n, const char16_t* f, va_list a) {
    return OrderedToBuffer<char16_t, SnprintfContext16>(b, n, f, a, &StringWriter16);
}
int OVsnprintf(unsigned int* b, uint32_t n, const unsigned int* f, va_list a) {
    return OrderedToBuffer<unsigned int, SnprintfContext32>(b, n, f, a, &StringWriter32);
}
// The capacity is only a huge number, so the caller must supply a buffer that holds the whole
// output and its terminator.
int OVsprintf(char* b, const char* f, va_list a) {
    return OVsnprintf(b, 0xFFFFFFFFu, f, a);
}
int OVsprintf(char16_t* b, const char16_t* f, va_list a) {
    return OVsnprintf(b, 0xFFFFFFFFu, f, a);
}
int OVsprintf(unsigned int* b, const unsigned int* f, va_list a) {
    return OVsnprintf(b, 0xFFFFFFFFu, f, a);
}
// Stores nothing and returns the output length without a terminator; a buffer for the same text
// needs one unit more.
int OVscprintf(const char* f, va_list a) {
    return OVsnprintf(static_cast<char*>(nullptr), 0, f, a);
}
int OVscprintf(const char16_t* f, va_list a) {
    return OVsnprintf(static_cast<char16_t*>(nullptr), 0, f, a);
}
int OVscprintf(const unsigned int* f, va_list a) {
    return OVsnprintf(static_cast<unsigned int*>(nullptr), 0, f, a);
}

// LAST names the final fixed parameter for va_start, and CALL is expanded between va_start and
// va_end so that it can use args.
#define QV_VARIADIC(NAME, PARAMS, LAST, CALL) \
    int NAME PARAMS {                         \
        va_list args;                         \
        va_start(args, LAST);                 \
        int result = CALL;                    \
        va_end(args);                         \
        return result;                        \
    }

QV_VARIADIC(OCprintf, (WriteFunction8 w, void* c, const char* f, ...), f, OVcprintf(w, c, f, args))
QV_VARIADIC(OCprintf, (WriteFunction16 w, void* c, const char16_t* f, ...), f, OVcprintf(w, c, f, args))
QV_VARIADIC(OCprintf, (WriteFunction32 w, void* c, const unsigned int* f, ...), f, OVcprintf(w, c, f, args))
QV_VARIADIC(OFprintf, (FILE * s, const char* f, ...), f, OVfprintf(s, f, args))
QV_VARIADIC(OFprintf, (FILE * s, const char16_t* f, ...), f, OVfprintf(s, f, args))
QV_VARIADIC(OFprintf, (FILE * s, const unsigned int* f, ...), f, OVfprintf(s, f, args))
QV_VARIADIC(OPrintf, (const char* f, ...), f, OVprintf(f, args))
QV_VARIADIC(OPrintf, (const char16_t* f, ...), f, OVprintf(f, args))
QV_VARIADIC(OPrintf, (const unsigned int* f, ...), f, OVprintf(f, args))
QV_VARIADIC(OSnprintf, (char* b, uint32_t n, const char* f, ...), f, OVsnprintf(b, n, f, args))
QV_VARIADIC(OSnprintf, (char16_t* b, uint32_t n, const char16_t* f, ...), f, OVsnprintf(b, n, f, args))
QV_VARIADIC(OSnprintf, (unsigned int* b, uint32_t n, const unsigned int* f, ...), f, OVsnprintf(b, n, f, args))
QV_VARIADIC(OSprintf, (char* b, const char* f, ...), f, OVsnprintf(b, 0x7FFFFFFFu, f, args))
QV_VARIADIC(OSprintf, (char16_t* b, const char16_t* f, ...), f, OVsnprintf(b, 0x7FFFFFFFu, f, args))
QV_VARIADIC(OSprintf, (unsigned int* b, const unsigned int* f, ...), f, OVsnprintf(b, 0x7FFFFFFFu, f, args))

#undef QV_VARIADIC

}  // namespace Qel::StdC
