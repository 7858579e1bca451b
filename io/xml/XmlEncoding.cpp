/*
 * Converts text between UTF-8, UTF-16, UCS4, ISO-8859-1 and ASCII, one character at a time through
 * a 32-bit code point. ConvertEncoding is strict: it stops before the first character that cannot
 * be decoded, cannot be held by the target or does not fit, and tells how far it got. WriteEncoded
 * drives it through a small buffer into a stream and fails where it makes no progress. The Strlcpy
 * functions work on zero-terminated text instead, and return the full length needed even when the
 * destination is too small. Lengths and capacities count units of the encoding, not bytes or
 * characters.
 */
#include "io/xml/XmlEncoding.h"

#include <cstring>

#include "runtime/stdc/EncodingConvert.h"

namespace Qel {
namespace XML {

using Qel::StdC::utf8DecodingOffsetTable;
using Qel::StdC::utf8lengthTable;
using Qel::StdC::utf8MaximumValueTable;
using Qel::StdC::utf8MinimumValueTable;

namespace {

// Lies above 0x10FFFF, so it cannot be confused with a decoded character.
constexpr uint32_t kNoChar = 0xFFFFFFFF;
// U+FFFD, the Unicode replacement character, which ToUTF8 puts in place of values that are no
// character.
constexpr uint32_t kReplacement = 0xFFFD;

bool IsSurrogate(uint32_t c) {
    // One unsigned comparison covers 0xD800 to 0xDFFF: 0xDFFF gives 0x7FF and passes, while 0xD7FF
    // wraps round to 0xFFFFFFFF and fails.
    return c - 0xD800u < 0x800u;
}
bool IsCharacter(uint32_t c) {
    return c <= 0x10FFFF && !IsSurrogate(c);
}

bool IsKnown(WriteEncoding e) {
    // Relies on the enumerators from UTF8 to ASCII being contiguous; a new encoding has to lie
    // between them to be accepted.
    return e >= kWriteEncodingUTF8 && e <= kWriteEncodingASCII;
}

bool IsByteEncoding(WriteEncoding e) {
    return e == kWriteEncodingUTF8 || e == kWriteEncodingISO88591 || e == kWriteEncodingASCII;
}

// One UTF-8 sequence at s[0..n): the character and its length, or kNoChar when the bytes are broken or cut short
// (*length 0), or complete but no character (*length the sequence's).
uint32_t DecodeUTF8(const uint8_t* s, size_t n, size_t* length) {
    *length = 0;
    // Reads the first byte unconditionally, so callers must pass n of at least 1.
    const uint32_t count = utf8lengthTable[s[0]];
    if (count == 0 || count > n) return kNoChar;
    uint32_t value = s[0];
    for (uint32_t i = 1; i < count; ++i) {
        if ((s[i] & 0xC0) != 0x80) return kNoChar;
        // The marker bits of the bytes are summed in as well and taken off in one subtraction
        // below. For C3 A9 the sum is 195 * 64 + 169 = 12649; without the markers' share of 12416
        // it is 233, U+00E9.
        value = value * 64 + s[i];
    }
    *length = count;
    value -= utf8DecodingOffsetTable[count];
    // The lower bound catches overlong forms: E0 80 80 would give 0, which one byte already holds.
    // The length is set by now, which lets FromUTF8 tell this case from broken bytes.
    if (value < utf8MinimumValueTable[count] || value >= utf8MaximumValueTable[count] || IsSurrogate(value))
        return kNoChar;
    return value;
}

// The character at unit i of the source and the units it takes; 0 units when there is none.
uint32_t Decode(const void* source, size_t i, size_t length, WriteEncoding encoding, size_t* units) {
    *units = 0;
    switch (encoding) {
        case kWriteEncodingUTF8: {
            const uint8_t* s = static_cast<const uint8_t*>(source) + i;
            if (s[0] < 0x80) {
                *units = 1;
                return s[0];
            }
            size_t n = 0;
            const uint32_t c = DecodeUTF8(s, length - i, &n);
            // units stays 0 here even if the sequence was complete, so callers of Decode see one
            // kind of failure.
            if (c == kNoChar) return kNoChar;
            *units = n;
            return c;
        }
        case kWriteEncodingUTF16: {
            const char16_t* s = static_cast<const char16_t*>(source) + i;
            const uint32_t first = s[0];
            if (!IsSurrogate(first)) {
                *units = 1;
                return first;
            }
            // A low half cannot come first, and a high half needs a low half after it. The bound
            // is tested before s[1] is read.
            if (first >= 0xDC00 || i + 1 >= length || s[1] < 0xDC00 || s[1] > 0xDFFF) return kNoChar;
            *units = 2;
            // Each half carries 10 bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            return 0x10000 + ((first - 0xD800) << 10) + (s[1] - 0xDC00u);
        }
        case kWriteEncodingUCS4: {
            const uint32_t c = static_cast<const unsigned int*>(source)[i];
            if (!IsCharacter(c)) return kNoChar;
            *units = 1;
            return c;
        }
        case kWriteEncodingISO88591:
            *units = 1;
            // ISO-8859-1 bytes equal the first 256 code points, so no table is needed.
            return static_cast<const uint8_t*>(source)[i];
        case kWriteEncodingASCII: {
            const uint8_t b = static_cast<const uint8_t*>(source)[i];
            if (b >= 0x80) return kNoChar;
            *units = 1;
            return b;
        }
    }
    return kNoChar;
}

// Units the character takes in the encoding; 0 when the encoding cannot hold it.
size_t EncodedUnits(uint32_t c, WriteEncoding encoding) {
    switch (encoding) {
        case kWriteEncodingUTF8:
            // The limits are the 7, 11 and 16 payload bits of one, two and three bytes.
            return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        case kWriteEncodingUTF16:
            return c < 0x10000 ? 1 : 2;
        case kWriteEncodingUCS4:
            return 1;
        case kWriteEncodingISO88591:
            return c <= 0xFF ? 1 : 0;
        case kWriteEncodingASCII:
            return c < 0x80 ? 1 : 0;
    }
    return 0;
}

// Writes up to four bytes without a check for room and returns how many. U+20AC becomes E2 82 AC:
// the top 4 bits, then 6, then 6.
size_t EncodeUTF8(uint32_t c, uint8_t* d) {
    if (c < 0x80) {
        d[0] = static_cast<uint8_t>(c);
        return 1;
    }
    if (c < 0x800) {
        d[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
        d[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        d[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
        d[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        d[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return 3;
    }
    d[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
    d[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
    d[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    d[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 4;
}

// Expects that EncodedUnits gave a nonzero count for the character and that this many units are
// free from at on; neither is checked here.
void Encode(uint32_t c, void* destination, size_t at, WriteEncoding encoding) {
    switch (encoding) {
        case kWriteEncodingUTF8:
            EncodeUTF8(c, static_cast<uint8_t*>(destination) + at);
            break;
        case kWriteEncodingUTF16: {
            char16_t* d = static_cast<char16_t*>(destination) + at;
            if (c < 0x10000) {
                d[0] = static_cast<char16_t>(c);
            } else {
                // Taking off 0x10000 leaves 20 bits, 10 for each half. U+1F600 leaves 0xF600,
                // giving D83D and DE00.
                d[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                d[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            break;
        }
        case kWriteEncodingUCS4:
            static_cast<unsigned int*>(destination)[at] = c;
            break;
        case kWriteEncodingISO88591:
        case kWriteEncodingASCII:
            static_cast<uint8_t*>(destination)[at] = static_cast<uint8_t>(c);
            break;
    }
}

}  // namespace

size_t UnitSize(WriteEncoding encoding) {
    switch (encoding) {
        case kWriteEncodingUTF16:
            return 2;
        case kWriteEncodingUCS4:
            return 4;
        case kWriteEncodingUTF8:
        case kWriteEncodingISO88591:
        case kWriteEncodingASCII:
            return 1;
    }
    // WriteAll depends on this 0 to refuse an unknown encoding before dividing by the unit size.
    return 0;
}

// Returns the source units consumed. destinationLength is the capacity on entry and the units
// produced on return; a result below sourceLength means that the conversion stopped early. With a
// null destination the units are counted but not stored, still up to the capacity.
size_t ConvertEncoding(const void* source, size_t sourceLength, WriteEncoding sourceEncoding, void* destination,
                       size_t& destinationLength, WriteEncoding destinationEncoding) {
    const size_t capacity = destinationLength;
    destinationLength = 0;
    if (sourceLength == 0 || !source || !IsKnown(sourceEncoding) || !IsKnown(destinationEncoding)) return 0;
    if (source == destination) {
        // In place only the check of text that is already in its encoding is possible.
        if (sourceEncoding != destinationEncoding) return 0;
        // Measures the longest prefix that decodes, and reports it as both consumed and produced.
        size_t i = 0, units = 0;
        while (i < sourceLength && Decode(source, i, sourceLength, sourceEncoding, &units) != kNoChar && units)
            i += units;
        destinationLength = i;
        return i;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    uint8_t* out = static_cast<uint8_t*>(destination);
    const bool byteToByte = IsByteEncoding(sourceEncoding) && IsByteEncoding(destinationEncoding);
    size_t i = 0, o = 0;
    while (i < sourceLength && o < capacity) {
        // byteToByte is tested first because bytes[i] is unit i of the source only when units are
        // single bytes.
        if (byteToByte && bytes[i] < 0x80) {
            // Plain ASCII is the same in every byte encoding.
            size_t run = i;
            // One byte in makes one byte out, so the smaller of the room and the rest bounds the
            // run. With 10 units free and 25 left, at most 10 are scanned.
            const size_t end = i + (capacity - o < sourceLength - i ? capacity - o : sourceLength - i);
            while (run < end && bytes[run] < 0x80) ++run;
            if (out) std::memcpy(out + o, bytes + i, run - i);
            o += run - i;
            i = run;
            continue;
        }
        size_t units = 0;
        const uint32_t c = Decode(source, i, sourceLength, sourceEncoding, &units);
        if (c == kNoChar || !units) break;
        const size_t needed = EncodedUnits(c, destinationEncoding);
        // A character is not split: with 2 bytes free, a three-byte one stops the loop and i stays
        // at its start, so a later call can resume there.
        if (!needed || needed > capacity - o) break;
        if (destination) Encode(c, destination, o, destinationEncoding);
        o += needed;
        i += units;
    }
    destinationLength = o;
    return i;
}

namespace {

// Works in chunks, so chunks before a failure have already gone to the stream. Empty text succeeds
// without a write.
bool WriteAll(IO::IStream* stream, const void* text, size_t length, WriteEncoding sourceEncoding,
              WriteEncoding destinationEncoding) {
    if (!stream) return false;
    const size_t sourceUnit = UnitSize(sourceEncoding);
    const size_t destinationUnit = UnitSize(destinationEncoding);
    if (!sourceUnit || !destinationUnit) return false;
    // The alignment is for UCS4 output, which Encode stores as whole unsigned ints.
    alignas(4) uint8_t buffer[256];
    const uint8_t* p = static_cast<const uint8_t*>(text);
    while (length) {
        // Set anew in each round, since ConvertEncoding replaces the capacity with the count
        // produced. The buffer holds 256, 128 or 64 units, enough for any single character, so no
        // progress means bad text rather than lack of room.
        size_t produced = sizeof buffer / destinationUnit;
        const size_t consumed = ConvertEncoding(p, length, sourceEncoding, buffer, produced, destinationEncoding);
        // Text that does not convert would otherwise be retried for ever.
        if (!consumed) return false;
        if (!stream->Write(buffer, static_cast<IO::size_type>(produced * destinationUnit))) return false;
        // p steps in bytes while consumed counts units, hence the factor.
        p += consumed * sourceUnit;
        length -= consumed;
    }
    return true;
}

}  // namespace

bool WriteEncoded(IO::IStream* stream, const char* text, size_t length, WriteEncoding sourceEncoding,
                  WriteEncoding destinationEncoding) {
    // The length of char text counts bytes; the two wide encodings have overloads of their own
    // with matching unit types.
    if (sourceEncoding == kWriteEncodingUTF16 || sourceEncoding == kWriteEncodingUCS4) return false;
    return WriteAll(stream, text, length, sourceEncoding, destinationEncoding);
}

bool WriteEncoded(IO::IStream* stream, const char16_t* text, size_t length, WriteEncoding destinationEncoding) {
    return WriteAll(stream, text, length, kWriteEncodingUTF16, destinationEncoding);
}

bool WriteEncoded(IO::IStream* stream, const unsigned int* text, size_t length, WriteEncoding destinationEncoding) {
    return WriteAll(stream, text, length, kWriteEncodingUCS4, destinationEncoding);
}

// ---------------------------------------------------------------------------------------------------------
// Bounded conversions

namespace {

// Appends a sequence when it fits with room for the terminator; the count grows regardless.
template <typename Unit>
void Put(Unit* destination, size_t capacity, size_t& count, size_t& written, const Unit* units, size_t n) {
    // The strict comparison reserves the terminator's unit: with capacity 4, three units fit at
    // count 0 but not at count 1. After one sequence is left out, count stays ahead of written and
    // later ones are left out too, so the output is a prefix made of whole sequences.
    if (destination && written == count && count + n < capacity) {
        for (size_t k = 0; k < n; ++k) destination[count + k] = units[k];
        written += n;
    }
    count += n;
}

template <typename Unit>
void Terminate(Unit* destination, size_t capacity, size_t written) {
    // Put keeps written below a nonzero capacity, so this index is in range. A capacity of 0
    // leaves the destination untouched.
    if (destination && capacity > 0) destination[written] = 0;
}

size_t ToUTF8(char* destination, size_t capacity, size_t& count, size_t& written, uint32_t c) {
    // Replacing instead of failing lets the conversion go on; the substitute takes three bytes in
    // the count.
    if (!IsCharacter(c)) c = kReplacement;
    uint8_t bytes[4];
    const size_t n = EncodeUTF8(c, bytes);
    Put(destination, capacity, count, written, reinterpret_cast<const char*>(bytes), n);
    return n;
}

template <typename Unit>
size_t FromUTF8(Unit* destination, const char* source, size_t capacity, size_t sourceLength) {
    const uint8_t* s = reinterpret_cast<const uint8_t*>(source);
    size_t count = 0, written = 0, i = 0;
    while (i < sourceLength && s[i]) {
        size_t length = 0;
        const uint32_t c = DecodeUTF8(s + i, sourceLength - i, &length);
        // SIZE_MAX reports broken or cut-short bytes, a value apart from ordinary counts.
        if (!length) return SIZE_MAX;
        // A complete sequence that is no character, such as ED A0 80 for the surrogate 0xD800,
        // ends the text here, and the count covers what came before.
        if (c == kNoChar) break;
        i += length;
        if constexpr (sizeof(Unit) == 2) {
            if (c >= 0x10000) {
                const Unit pair[2] = {static_cast<Unit>(0xD800 + ((c - 0x10000) >> 10)),
                                      static_cast<Unit>(0xDC00 + ((c - 0x10000) & 0x3FF))};
                // Both halves go in one call, so a pair is stored whole or not at all. With
                // four-byte units this branch is compiled out and the character takes one unit.
                Put(destination, capacity, count, written, pair, 2);
                continue;
            }
        }
        const Unit unit = static_cast<Unit>(c);
        Put(destination, capacity, count, written, &unit, 1);
    }
    Terminate(destination, capacity, written);
    return count;
}

}  // namespace

// Stops at a zero unit or at sourceLength, whichever comes first. The result leaves out the
// terminator, so a result of capacity or more means the text was cut.
size_t Strlcpy(char* destination, const char16_t* source, size_t capacity, size_t sourceLength) {
    size_t count = 0, written = 0;
    for (size_t i = 0; i < sourceLength && source[i]; ++i) {
        uint32_t c = source[i];
        // A half without its partner skips this step and reaches ToUTF8 as a surrogate, where it
        // becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < sourceLength && source[i + 1] >= 0xDC00 && source[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (source[i + 1] - 0xDC00u);
            ++i;
        }
        ToUTF8(destination, capacity, count, written, c);
    }
    Terminate(destination, capacity, written);
    return count;
}

size_t Strlcpy(char* destination, const unsigned int* source, size_t capacity, size_t sourceLength) {
    size_t count = 0, written = 0;
    // Units are whole code points here, so no pairing is done; surrogates and values above
    // 0x10FFFF are replaced.
    for (size_t i = 0; i < sourceLength && source[i]; ++i) ToUTF8(destination, capacity, count, written, source[i]);
    Terminate(destination, capacity, written);
    return count;
}

size_t Strlcpy(char16_t* destination, const char* source, size_t capacity, size_t sourceLength) {
    // The destination's type selects the two-byte unit, and with it surrogate pairs for characters
    // from 0x10000 up.
    return FromUTF8(destination, source, capacity, sourceLength);
}

size_t Strlcpy(unsigned int* destination, const char* source, size_t capacity, size_t sourceLength) {
    return FromUTF8(destination, source, capacity, sourceLength);
}

// Counts units, so a surrogate pair counts as 2; null counts as empty.
size_t Strlen(const char16_t* text) {
    size_t n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

size_t Strlen(const unsigned int* text) {
    size_t n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

}  // namespace XML
}  // namespace Qel
