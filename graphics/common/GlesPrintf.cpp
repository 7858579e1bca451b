/*
 * Turns format strings with "@" directives into text and builds the text of whole GL calls.
 * Vsnprintf walks the format, maps each two-letter code to a Kind, reads the argument or array
 * element into a Value, and passes it to the helper for that kind; the helper fills a scratch
 * buffer that is then appended to a bounded Sink. GetFunctionCall runs the same path with a
 * function's parameter descriptor as the format, so the arguments must match that descriptor in
 * order and type. Calls share only constant tables; the text lives in local buffers and the
 * caller's destination.
 */
#include "graphics/common/GlesPrintf.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>

#include "runtime/stdc/Sprintf.h"

namespace Qel {
namespace Graphics {

namespace {

// One entry per way to read and print a value, not per code: "cx" and "fx" share Fixed. A new kind
// needs a case in ValueText, and also in ReadArgument and ReadElement unless it is passed and
// stored as an int, which is what their defaults read.
enum class Kind {
    Bitfield,
    Boolean,
    Byte,
    Clampf,
    Char,
    FloatAsEnum,
    IntAsEnum,
    Enum,
    FixedAsEnum,
    Float,
    Fixed,
    Int,
    Intptr,
    Pointer,
    Short,
    Sizei,
    String,
    Ubyte,
    Uint,
    Ushort,
};

// Clamped fixed point ("cx") prints like plain fixed point.
constexpr struct {
    char code[3];
    Kind kind;
} kCodes[] = {
    {"bi", Kind::Bitfield}, {"bo", Kind::Boolean},     {"by", Kind::Byte},        {"cf", Kind::Clampf},
    {"ch", Kind::Char},     {"cx", Kind::Fixed},       {"ef", Kind::FloatAsEnum}, {"ei", Kind::IntAsEnum},
    {"en", Kind::Enum},     {"ex", Kind::FixedAsEnum}, {"fl", Kind::Float},       {"fx", Kind::Fixed},
    {"in", Kind::Int},      {"li", Kind::Intptr},      {"pt", Kind::Pointer},     {"sh", Kind::Short},
    {"si", Kind::Sizei},    {"sz", Kind::String},      {"ub", Kind::Ubyte},       {"ui", Kind::Uint},
    {"us", Kind::Ushort},
};

// On a miss *kind is left unset, so the result must be checked before the kind is used.
bool KindOfCode(char a, char b, Kind* kind) {
    for (const auto& entry : kCodes) {
        if (entry.code[0] == a && entry.code[1] == b) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

// Bounded output that still counts the whole text.
class Sink {
public:
    // Zero capacity is treated like a null destination, because Finish would otherwise write a
    // terminator into room that does not exist.
    Sink(char* dest, uint32_t capacity) : m_dest(capacity ? dest : nullptr), m_capacity(capacity) {}

    void Put(const char* text, size_t length) {
        // m_written never exceeds m_capacity - 1, which keeps one character for the terminator.
        // With capacity 8, "glEnable" has room for 7, so "glEnabl" is stored while the total grows
        // by 8; later pieces then fail this test and are only counted.
        if (m_dest && m_written + 1 < m_capacity) {
            const size_t room = m_capacity - 1 - m_written;
            const size_t n = length < room ? length : room;
            std::memcpy(m_dest + m_written, text, n);
            m_written += n;
        }
        // Counted even when the text was cut or there is no destination, so the caller learns the
        // length the whole text needs.
        m_total += length;
    }
    void Put(const char* text) { Put(text, std::strlen(text)); }

    int Finish() {
        // The terminator goes after the characters kept, not at the total, which may lie past the
        // end of the buffer.
        if (m_dest) m_dest[m_written] = 0;
        return m_total > INT_MAX ? INT_MAX : static_cast<int>(m_total);
    }

private:
    char* m_dest;
    uint64_t m_capacity;
    uint64_t m_written = 0;
    uint64_t m_total = 0;
};

// The name is passed through "%s" so that a percent sign in it would not be read as a directive.
int PutName(char* buffer, const char* name) {
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "%s", name);
}

// The text of one value, whatever its source, by kind; the value arrives widened to the widest type its kind has.
struct Value {
    // One field is filled per kind: i for integers, d for floats, p for pointers and text. The
    // reading functions and ValueText must agree on which one, or the helper prints the zero left
    // in the other.
    int64_t i = 0;
    double d = 0;
    const void* p = nullptr;
};

// The casts undo the widening and so set the range printed: "@ub" given the int 300 keeps the low
// byte, 300 - 256, and prints "44".
int ValueText(char* buffer, Kind kind, const Value& v) {
    switch (kind) {
        case Kind::Bitfield:
            return QelmGLbitfieldToString(buffer, static_cast<uint32_t>(v.i));
        case Kind::Boolean:
            return QelmGLbooleanToString(buffer, static_cast<unsigned char>(v.i));
        case Kind::Byte:
            return QelmGLbyteToString(buffer, static_cast<signed char>(v.i));
        case Kind::Clampf:
            return QelmGLclampfToString(buffer, static_cast<float>(v.d));
        case Kind::Char:
            return QelmGLcharToString(buffer, static_cast<char>(v.i));
        case Kind::FloatAsEnum:
            return QelmGLfloatAsEnumToString(buffer, static_cast<float>(v.d));
        case Kind::IntAsEnum:
            return QelmGLintAsEnumToString(buffer, static_cast<int>(v.i));
        case Kind::Enum:
            return QelmGLenumToString(buffer, static_cast<uint32_t>(v.i));
        case Kind::FixedAsEnum:
            return QelmGLfixedAsEnumToString(buffer, static_cast<int>(v.i));
        case Kind::Float:
            return QelmGLfloatToString(buffer, static_cast<float>(v.d));
        case Kind::Fixed:
            return QelmGLfixedToString(buffer, static_cast<int>(v.i));
        case Kind::Int:
            return QelmGLintToString(buffer, static_cast<int>(v.i));
        case Kind::Intptr:
            return QelmGLintptrToString(buffer, static_cast<intptr_t>(v.i));
        case Kind::Pointer:
            return QelmGLPointerToString(buffer, v.p);
        case Kind::Short:
            return QelmGLshortToString(buffer, static_cast<short>(v.i));
        case Kind::Sizei:
            return QelmGLsizeiToString(buffer, static_cast<int>(v.i));
        case Kind::String:
            return QelmGLStringToString(buffer, static_cast<const char*>(v.p));
        case Kind::Ubyte:
            return QelmGLubyteToString(buffer, static_cast<unsigned char>(v.i));
        case Kind::Uint:
            return QelmGLuintToString(buffer, static_cast<uint32_t>(v.i));
        case Kind::Ushort:
            return QelmGLushortToString(buffer, static_cast<unsigned short>(v.i));
    }
    // Every Kind has a case above that returns, so this only serves values outside the enum, which
    // add no text.
    return 0;
}

// One value as the argument list passes it: integers of 32 bits or less as int or unsigned, floats as double.
Value ReadArgument(Kind kind, va_list* args) {
    // The list comes by pointer so that each read moves the caller's position on. Reading with a
    // type other than the one passed would also spoil the arguments after it.
    Value v;
    switch (kind) {
        case Kind::Bitfield:
        case Kind::Enum:
        case Kind::Uint:
            v.i = va_arg(*args, unsigned);
            break;
        case Kind::Clampf:
        case Kind::FloatAsEnum:
        case Kind::Float:
            v.d = va_arg(*args, double);
            break;
        case Kind::Intptr:
            v.i = va_arg(*args, intptr_t);
            break;
        case Kind::Pointer:
            v.p = va_arg(*args, const void*);
            break;
        case Kind::String:
            v.p = va_arg(*args, const char*);
            break;
        default:
            // The narrow kinds belong here too: variadic char and short arguments are promoted to
            // int, and va_arg with the narrower type is undefined.
            v.i = va_arg(*args, int);
            break;
    }
    return v;
}

// Element i of an array of the kind's element type.
Value ReadElement(Kind kind, const void* array, int i) {
    // Elements lie in memory at their own width, without promotion, so the cast also sets the
    // stride. Shorts read through the int default would advance 4 bytes per element instead of 2
    // and join neighbours into one number.
    Value v;
    switch (kind) {
        case Kind::Bitfield:
        case Kind::Enum:
        case Kind::Uint:
            v.i = static_cast<const uint32_t*>(array)[i];
            break;
        case Kind::Boolean:
        case Kind::Ubyte:
            v.i = static_cast<const unsigned char*>(array)[i];
            break;
        case Kind::Byte:
            v.i = static_cast<const signed char*>(array)[i];
            break;
        case Kind::Char:
            v.i = static_cast<const char*>(array)[i];
            break;
        case Kind::Clampf:
        case Kind::FloatAsEnum:
        case Kind::Float:
            v.d = static_cast<const float*>(array)[i];
            break;
        case Kind::Intptr:
            v.i = static_cast<const intptr_t*>(array)[i];
            break;
        case Kind::Pointer:
            v.p = static_cast<const void* const*>(array)[i];
            break;
        case Kind::Short:
            v.i = static_cast<const short*>(array)[i];
            break;
        case Kind::Ushort:
            v.i = static_cast<const unsigned short*>(array)[i];
            break;
        // Covers the kinds stored as 32-bit signed values. String must not arrive here, since its
        // pointers would be read as ints; Vsnprintf replaces it with Pointer first.
        default:
            v.i = static_cast<const int*>(array)[i];
            break;
    }
    return v;
}

// "*" (a negative count) prints the address; so does a null array, which has no elements to read.
template <typename ElementText>
void WriteArray(Sink& sink, const void* array, int count, ElementText elementText) {
    char scratch[kGlesValueTextSize];
    // A count of 0 passes this test even for a null array and prints "{}".
    if (count < 0 || (!array && count > 0)) {
        sink.Put(scratch, QelmGLPointerToString(scratch, array));
        return;
    }
    sink.Put("{", 1);
    for (int i = 0; i < count; ++i) {
        if (i) sink.Put(", ", 2);
        // The scratch text is complete before Put runs, and Put copies what fits, so one buffer
        // serves all elements. The loop goes on after the sink is full because the remaining
        // elements still count towards the length. Elements 1, 2 and 3 give "{1, 2, 3}", length 9.
        sink.Put(scratch, elementText(scratch, i));
    }
    sink.Put("}", 1);
}

// Floats print with the C library's %g, correctly rounded and keeping the sign of zero, so that a value reads
// the same here as in any other C tool's output; the runtime's engine rounds ties up and drops that sign.
int FloatText(char* buffer, double value, const char* suffix) {
    // %g keeps six significant digits, so 1234567.0 with suffix "f" prints as "1.23457e+06f".
    return std::snprintf(buffer, kGlesValueTextSize, "%g%s", value, suffix);
}

// The raw value holds 16 fraction bits, and the floating divisor keeps them: 98304 / 65536.0 is
// 1.5, giving "FIXED(1.5)=98304".
int FixedText(char* buffer, int value) {
    char number[64];
    FloatText(number, value / 65536.0, "");
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "FIXED(%s)=%d", number, value);
}

}  // namespace

int Vsnprintf(char* dest, uint32_t capacity, const char* format, va_list args) {
    Sink sink(dest, capacity);
    va_list ap;
    // Reading from a copy leaves the caller's list where it was, and gives a true va_list object
    // whose address can go to ReadArgument; a va_list parameter may have decayed to a pointer.
    va_copy(ap, args);
    char scratch[kGlesValueTextSize];
    const char* p = format ? format : "";
    // Each pass copies the plain text up to the next "@" and handles one directive; the last pass
    // finds no "@", copies the tail and leaves.
    for (;;) {
        const char* at = std::strchr(p, '@');
        const size_t literal = at ? static_cast<size_t>(at - p) : std::strlen(p);
        sink.Put(p, literal);
        if (!at) break;
        p = at + 1;
        bool isArray = false;
        int count = 0;
        if (*p == '*') {
            isArray = true;
            count = -1;
            ++p;
        } else {
            for (; *p >= '0' && *p <= '9'; ++p) {
                // Set by the presence of a digit, not by the count, so "@0in" is still an array
                // directive: it takes its pointer argument and prints "{}".
                isArray = true;
                const int digit = *p - '0';
                // Stops at INT_MAX instead of overflowing. For digit 8 the limit is (2147483647 -
                // 8) / 10 = 214748363, so "2147483648" saturates at its last digit, while
                // "2147483647" is still computed exactly.
                count = count > (INT_MAX - digit) / 10 ? INT_MAX : count * 10 + digit;
            }
        }
        // p[0] is tested first so that p[1] is not read past the terminator. The directive's own
        // characters are dropped: "ab@e" prints "ab".
        if (!p[0] || !p[1]) break;  // an unfinished directive ends the text
        const char a = p[0], b = p[1];
        p += 2;
        Kind kind;
        if (!KindOfCode(a, b, &kind)) {
            // Copies from the "@" through both letters, including any count. "@@" is therefore no
            // escape: in "@@in" the code is "@i", which is unknown, so the text comes out
            // unchanged and no argument is taken.
            sink.Put(at, static_cast<size_t>(p - at));
            continue;
        }
        if (isArray) {
            // An array directive takes exactly one pointer, whatever its count; the caller must
            // supply at least that many elements behind it.
            const void* array = va_arg(ap, const void*);
            // The elements of a text array print as addresses.
            const Kind element = kind == Kind::String ? Kind::Pointer : kind;
            WriteArray(sink, array, count,
                       [&](char* buffer, int i) { return ValueText(buffer, element, ReadElement(element, array, i)); });
        } else {
            // ReadArgument runs once per known directive, in format order, which keeps the list in
            // step with the text.
            sink.Put(scratch, ValueText(scratch, kind, ReadArgument(kind, &ap)));
        }
    }
    va_end(ap);
    return sink.Finish();
}

int Snprintf(char* dest, uint32_t capacity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = Vsnprintf(dest, capacity, format, args);
    va_end(args);
    return n;
}

int Vsprintf(char* dest, const char* format, va_list args) {
    // The largest capacity stands for no limit, so nothing here stops the text at the end of the
    // destination.
    return Vsnprintf(dest, 0xFFFFFFFFu, format, args);
}

int Sprintf(char* dest, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = Vsnprintf(dest, 0xFFFFFFFFu, format, args);
    va_end(args);
    return n;
}

// The text is gone on return, and the length counts all of it, even beyond the 255 characters the
// buffer keeps.
int glPrintf(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    const int n = Vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return n;
}

// Names come out in table order, lowest bit first: 0x4100 gives
// "GL_DEPTH_BUFFER_BIT|GL_COLOR_BUFFER_BIT". Bits without a name are gathered in rest and follow
// as one binary number.
int QelmGLbitfieldToString(char* buffer, uint32_t value) {
    static constexpr struct {
        uint32_t bit;
        const char* name;
    } kBits[] = {{0x100, "GL_DEPTH_BUFFER_BIT"}, {0x400, "GL_STENCIL_BUFFER_BIT"}, {0x4000, "GL_COLOR_BUFFER_BIT"}};
    Sink sink(buffer, kGlesValueTextSize);
    bool named = false;
    uint32_t rest = value;
    for (const auto& bit : kBits) {
        if (!(value & bit.bit)) continue;
        if (named) sink.Put("|", 1);
        sink.Put(bit.name);
        named = true;
        rest &= ~bit.bit;
    }
    // The first condition makes 0 print as 32 zeros and "b" instead of an empty text.
    if (!named || rest) {
        if (named) sink.Put("|", 1);
        char digits[34];
        // The highest bit comes first: i = 0 takes bit 31. The array gets no terminator, which is
        // why Put is given the length 33.
        for (int i = 0; i < 32; ++i) digits[i] = (rest >> (31 - i)) & 1 ? '1' : '0';
        digits[32] = 'b';
        sink.Put(digits, 33);
    }
    return sink.Finish();
}

int QelmGLbooleanToString(char* buffer, unsigned char value) {
    return PutName(buffer, value ? "GL_TRUE" : "GL_FALSE");
}

int QelmGLbyteToString(char* buffer, signed char value) {
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "%d", value);
}

// Printed as given, without clamping: 1.5f gives "1.5f".
int QelmGLclampfToString(char* buffer, float value) {
    return FloatText(buffer, value, "f");
}

int QelmGLcharToString(char* buffer, char value) {
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "'%c'", value);
}

int QelmGLfloatAsEnumToString(char* buffer, float value) {
    // Truncated like a C conversion, with negative values at 0; NaN and values beyond 32 bits have no name.
    if (value < 4294967296.0f && !(value != value)) {
        // Converting a negative or too large float to unsigned is undefined, so the range is
        // settled before the cast. 9729.0f is looked up as 9729, and -5.0f as 0.
        const uint32_t asEnum = value > 0 ? static_cast<uint32_t>(value) : 0;
        if (const char* name = GlesGetConstantName(asEnum)) return PutName(buffer, name);
    }
    // Falls back to the original float, so a fraction lost for the lookup still shows.
    return QelmGLfloatToString(buffer, value);
}

int QelmGLintAsEnumToString(char* buffer, int value) {
    // Negative values are looked up by their bit pattern, -1 as 0xFFFFFFFF, but print as signed
    // when no name is found.
    if (const char* name = GlesGetConstantName(static_cast<uint32_t>(value))) return PutName(buffer, name);
    return QelmGLintToString(buffer, value);
}

int QelmGLenumToString(char* buffer, uint32_t value) {
    if (const char* name = GlesGetConstantName(value)) return PutName(buffer, name);
    // Pads to at least four hex digits, so an unnamed 0x1F prints as "(GLenum)0x001F"; longer
    // values are not cut.
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "(GLenum)0x%04X", value);
}

int QelmGLfixedAsEnumToString(char* buffer, int value) {
    // The lookup takes the raw value without dividing by 65536, since GL passes enums unscaled
    // through its fixed-point calls.
    if (const char* name = GlesGetConstantName(static_cast<uint32_t>(value))) return PutName(buffer, name);
    return FixedText(buffer, value);
}

int QelmGLfloatToString(char* buffer, float value) {
    return FloatText(buffer, value, "f");
}

int QelmGLfixedToString(char* buffer, int value) {
    return FixedText(buffer, value);
}

int QelmGLintToString(char* buffer, int value) {
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "%d", value);
}

int QelmGLintptrToString(char* buffer, intptr_t value) {
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "%" PRIdPTR, value);
}

int QelmGLPointerToString(char* buffer, const void* value) {
    // The prefix is written out because the look of %p varies between C libraries; null prints as
    // "0x0".
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "0x%" PRIXPTR, reinterpret_cast<uintptr_t>(value));
}

int QelmGLshortToString(char* buffer, short value) {
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "%d", value);
}

int QelmGLsizeiToString(char* buffer, int value) {
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "%d", value);
}

int QelmGLStringToString(char* buffer, const char* value) {
    if (!value) return PutName(buffer, "(null)");
    // Exactly 32 characters still print whole. A text of 40 becomes 32 characters, "..." and two
    // quotes, 37 in all, so any length fits a scratch buffer.
    if (std::strlen(value) <= 32) return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "\"%s\"", value);
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "\"%.32s...\"", value);
}

int QelmGLubyteToString(char* buffer, unsigned char value) {
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "%u", static_cast<unsigned>(value));
}

int QelmGLuintToString(char* buffer, uint32_t value) {
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "%u", value);
}

int QelmGLushortToString(char* buffer, unsigned short value) {
    return Qel::StdC::Snprintf(buffer, kGlesValueTextSize, "%u", static_cast<unsigned>(value));
}

template <typename T>
int QelmGLArrayToString(char* buffer, const T* array, int count, int (*helper)(char*, T)) {
    // The buffer's size is not known here, so the sink is in effect unlimited. The helper writes
    // into WriteArray's scratch buffer and must stay within kGlesValueTextSize.
    Sink sink(buffer, 0xFFFFFFFFu);
    WriteArray(sink, array, count, [&](char* scratch, int i) { return helper(scratch, array[i]); });
    return sink.Finish();
}

// The template's body is in this source file, so other files can link only against the types
// listed here; a new element type needs its own line.
template int QelmGLArrayToString<char>(char*, const char*, int, int (*)(char*, char));
template int QelmGLArrayToString<unsigned char>(char*, const unsigned char*, int, int (*)(char*, unsigned char));
template int QelmGLArrayToString<signed char>(char*, const signed char*, int, int (*)(char*, signed char));
template int QelmGLArrayToString<short>(char*, const short*, int, int (*)(char*, short));
template int QelmGLArrayToString<unsigned short>(char*, const unsigned short*, int, int (*)(char*, unsigned short));
template int QelmGLArrayToString<int>(char*, const int*, int, int (*)(char*, int));
template int QelmGLArrayToString<unsigned>(char*, const unsigned*, int, int (*)(char*, unsigned));
template int QelmGLArrayToString<float>(char*, const float*, int, int (*)(char*, float));
template int QelmGLArrayToString<intptr_t>(char*, const intptr_t*, int, int (*)(char*, intptr_t));
template int QelmGLArrayToString<const void*>(char*, const void* const*, int, int (*)(char*, const void*));

int GetFunctionCall(char* dest, uint32_t size, int level, GlesFn fn, va_list args) {
    const char* name = GlesGetFunctionName(fn);
    // Returns before the arguments are touched, so level 1 works without reading any.
    if (level == 1) return Qel::StdC::Snprintf(dest, size, "%s", name);
    char descriptor[256];
    // Copied because RemoveParamsNames edits in place. The "%s" leaves the "@" directives
    // untouched for Vsnprintf below.
    Qel::StdC::Snprintf(descriptor, sizeof(descriptor), "%s", GlesGetFunctionParams(fn));
    // Must come before formatting, while the directives still mark where each value goes.
    // "target=@en" becomes "@en" and prints just the value; other levels keep "target=".
    if (level == 2) RemoveParamsNames(descriptor);
    char text[256];
    Vsnprintf(text, sizeof(text), descriptor, args);
    return Qel::StdC::Snprintf(dest, size, "%s(%s)", name, text);
}

void RemoveParamsNames(char* descriptor) {
    const char* read = descriptor;
    char* write = descriptor;
    bool copying = false;
    bool afterComma = false;
    for (; *read; ++read) {
        const char c = *read;
        if (!copying) {
            // Drops everything up to the next "@"; from there characters are kept through the
            // following comma, which starts the skipping again. A descriptor without "@" ends up
            // empty.
            if (c != '@') continue;
            copying = true;
            // The blank goes in only where a dropped character made room for it, so that writing never passes
            // reading; every descriptor of the table has ", " between its parameters.
            if (afterComma && write < read) *write++ = ' ';
        }
        *write++ = c;
        if (c == ',') {
            copying = false;
            afterComma = true;
        }
    }
    *write = 0;
}

}  // namespace Graphics
}  // namespace Qel
