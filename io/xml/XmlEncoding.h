// Text conversion under the XML writer: text given as UTF-8, 16-bit or 32-bit units goes to a byte stream in one
// of five encodings. A conversion stops before anything that is not a character (a lone or UTF-8-encoded
// surrogate, a value above U+10FFFF, a broken UTF-8 sequence) and before a character the destination cannot hold
// (above U+00FF in ISO-8859-1, above U+007F in US-ASCII); WriteEncoded then answers false, so nothing is ever
// written in a form the declared encoding does not have. Characters above U+FFFF become surrogate pairs in
// UTF-16, four bytes in UTF-8 and whole values in UCS-4.
//
// 32-bit text is unsigned int units, as everywhere in the runtime library. All functions are reentrant.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/streams/Stream.h"

namespace Qel {
namespace XML {

enum WriteEncoding : int32_t {
    kWriteEncodingUTF8 = 1,
    kWriteEncodingUTF16 = 2,  // 16-bit units in memory order (little-endian here)
    kWriteEncodingUCS4 = 3,   // 32-bit units in memory order
    kWriteEncodingISO88591 = 4,
    kWriteEncodingASCII = 5,
};

// True for a character a document may hold: tab, line feed, carriage return and everything from U+0020 to
// U+10FFFF but the surrogates, U+FFFE and U+FFFF.
inline bool IsXmlChar(uint32_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF) && c != 0xFFFE && c != 0xFFFF;
}

// Bytes per unit of the encoding (0 for an unknown one).
size_t UnitSize(WriteEncoding encoding);

// Converts whole characters while they fit. On entry destinationLength is the capacity in destination units, on
// return the units produced; the result is the source units consumed. A null destination only measures. When
// source and destination are the same memory, text already in the destination encoding is checked in place and
// nothing else is converted.
size_t ConvertEncoding(const void* source, size_t sourceLength, WriteEncoding sourceEncoding, void* destination,
                       size_t& destinationLength, WriteEncoding destinationEncoding);

// True when all the text was written; false for a missing stream, a failed write or text that does not
// convert (what was written before stays written). Lengths are in source units.
bool WriteEncoded(IO::IStream* stream, const char* text, size_t length, WriteEncoding sourceEncoding,
                  WriteEncoding destinationEncoding);
bool WriteEncoded(IO::IStream* stream, const char16_t* text, size_t length, WriteEncoding destinationEncoding);
bool WriteEncoded(IO::IStream* stream, const unsigned int* text, size_t length, WriteEncoding destinationEncoding);

// Bounded conversions: the result is what the whole conversion needs in destination units (terminator not
// counted); a unit or sequence is written only when it fits whole with room for the terminating zero, which is
// written whenever there is a destination and capacity. Lone surrogates and values that are no characters become
// U+FFFD in UTF-8. From UTF-8, a byte that cannot start a sequence, a missing or bad follow byte returns all ones
// (nothing terminated); a complete sequence with no character (overlong, surrogate, above U+10FFFF) ends the
// conversion there.
size_t Strlcpy(char* destination, const char16_t* source, size_t capacity, size_t sourceLength = SIZE_MAX);
size_t Strlcpy(char* destination, const unsigned int* source, size_t capacity, size_t sourceLength = SIZE_MAX);
size_t Strlcpy(char16_t* destination, const char* source, size_t capacity, size_t sourceLength = SIZE_MAX);
size_t Strlcpy(unsigned int* destination, const char* source, size_t capacity, size_t sourceLength = SIZE_MAX);

size_t Strlen(const char16_t* text);
size_t Strlen(const unsigned int* text);

}  // namespace XML
}  // namespace Qel
