#pragma once
// Class-level functions over zero-terminated UTF-16 texts (16-bit units in the machine's order). Sizes count
// units unless said otherwise. The formatter is the engine's own: it fills string-table texts with names and
// amounts and keeps that table's conventions (see vsnprintf).

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace pellix {

class PxUString {
public:
    // Units before the zero unit; 0 for a null text.
    static size_t strlen(const char16_t* text);
    // Copies up to and including the zero unit; a source of n or more units gives n - 1 units and a zero unit
    // in unit n - 1, so the copy never leaves the n-unit field. n = 0 writes nothing.
    static char16_t* strncpy(char16_t* destination, const char16_t* source, size_t n);
    // The same from 8-bit text, each byte widened as a signed value (0x80..0xFF become 0xFF80..0xFFFF).
    static char16_t* strncpy(char16_t* destination, const char* source, size_t n);
    // Compares at most n units, stopping after the first unequal pair or a zero unit in a; answers the last
    // compared unit of a minus that of b.
    static int strncmp(const char16_t* a, const char16_t* b, size_t n);
    // The low byte of each of the first min(length, n) units, then a zero byte (n + 1 bytes of room).
    static char* strtochar(char* destination, const char16_t* source, size_t n);
    // Appends until the source's zero unit is copied or n units were, then terminates (strlen + n + 1 room).
    static char16_t* strncat(char16_t* destination, const char16_t* source, size_t n);
    // A new[] copy; null for a null text.
    static char16_t* strdup(const char16_t* text);
    // A new[] copy of the text at the byte offset, up to and including its zero unit, each unit byte-swapped
    // unless littleEndian. lengthBytes receives the copy's size in bytes, terminator included. The text must end
    // within bytesAvailable bytes of the buffer; one that does not is cut there and terminated.
    static char16_t* readUChar(const uint8_t* bytes, size_t byteOffset, uint32_t* lengthBytes, bool littleEndian,
                               size_t bytesAvailable = SIZE_MAX);

    // Formats into at most n - 1 units and a zero unit. Conversions: %c (an int, its low byte widened as a
    // signed value), %d %i %o %u %x (an int, all printed in decimal), %f (a double, width and precision as
    // collected, else precision 5), %e %g (a double, precision 5), %s (a UTF-16 text, at most as many units
    // as the collected width; a null text prints nothing), %% and %p (no argument, prints nothing). Flags and
    // length modifiers are skipped. The answer counts the units and the zero unit, or is n - 1 when the text
    // was cut; n = 0 writes nothing and answers 0.
    static int _snprintf(char16_t* destination, size_t n, const char16_t* format, ...);
    static int vsnprintf(char16_t* destination, size_t n, const char16_t* format, va_list arguments);

    // Width: the digits before a point; precision: the digits after it (0 without a point).
    static void parseLengthString(const char16_t* text, size_t length, int32_t* width, int32_t* precision);
    // Decimal with a leading minus for negatives, then a zero unit; answers the characters (12 units of room).
    static int intToString(int32_t value, char16_t* destination);
    // Right-aligned in width when it is wider than the number, precision 0 to 9 (larger is taken as 9), rounded
    // half up; answers the units written with the zero unit. The destination takes max(width, 52) + 1 units.
    static int floatToString(float value, char16_t* destination, int32_t width, int32_t precision);
    // integer = the truncation of |value| + 0.5 / 10^precision; fraction = 10^precision plus the rounded
    // fraction digits, so its digits after the leading 1 are the precision's digits with their leading zeros.
    static void splitFloatIntoIntegerAndFractionPortions(float value, int32_t precision, int32_t* integer,
                                                         uint32_t* fraction);
    // What floatToString prints for the value and precision without padding.
    static int calculateLengthOfFloatAsString(float value, int32_t precision);

    // In place: 'a'-'z' and U+00E0-U+00FD (U+00F7 among them) lose 32.
    static char16_t* toUpperCase(char16_t* text);
    // In place, within the first n units and the text: each unit equal to from becomes to.
    static char16_t* nReplace(char16_t* text, char16_t from, char16_t to, size_t n);
    // At most n units as UTF-8 (U+FFFF is dropped; surrogate halves are encoded one by one), then a zero byte;
    // answers the position of that byte. The destination takes 3n + 1 bytes.
    static char* convertToUTF8(char* destination, const char16_t* source, size_t n);
    // Decodes into at most n units and a zero unit (n + 1 units of room). A four-byte lead, a sequence cut short
    // or a three-byte one without two units of room left ends the text, zeroing the rest of the n units.
    // Answers the position of the zero unit that ends the text.
    static char16_t* utf8ncpy(char16_t* destination, const char* source, size_t n);
    // The template with each placeholder of a backslash and a digit d replaced by argument d (0 first; a digit
    // without an argument gives nothing), cut to size - 1 units. A null destination makes one of
    // 2 x template length + 1 units (new[], the caller's) or as many as the result needs, if more.
    static char16_t* replace(char16_t* destination, size_t size, const char16_t* templateText,
                             const char16_t* const* arguments, size_t argumentCount);
};

}  // namespace pellix
