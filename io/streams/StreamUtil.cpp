/*
 * Reads and writes numbers, arrays, strings and lines in a chosen byte order on top of any
 * IStream. File-local templates do the work, and the public functions at the end bind them to
 * concrete types. Values are swapped whenever the order asked for is not little-endian, which
 * presumes a little-endian host. Strings carry a 32-bit character count in front, while lines are
 * ended by CR, LF or CRLF. CopyStream moves raw bytes between streams, and StreamAdapter's check
 * compares an array's size with what the stream has left.
 */
#include "io/streams/StreamUtil.h"

#include <cstring>
#include <type_traits>

namespace Qel {
namespace IO {
namespace {

inline uint16_t SwizzleUint16(uint16_t x) {
    // The operand is promoted to int, so the cast has to drop the upper bits: 0x1234 gives
    // 0x123412, cut to 0x3412.
    return static_cast<uint16_t>((x >> 8) | (x << 8));
}
inline uint32_t SwizzleUint32(uint32_t x) {
    return __builtin_bswap32(x);
}
inline uint64_t SwizzleUint64(uint64_t x) {
    return __builtin_bswap64(x);
}

// The bytes pass through an unsigned integer of the same width by memcpy, so floating-point types
// are swapped as bit patterns and not converted. Sizes other than 1, 2 and 4 take the last branch,
// which needs an 8-byte type.
template <typename T>
T Swap(T value) {
    if constexpr (sizeof(T) == 1) {
        return value;
    } else if constexpr (sizeof(T) == 2) {
        uint16_t u;
        memcpy(&u, &value, 2);
        u = SwizzleUint16(u);
        memcpy(&value, &u, 2);
        return value;
    } else if constexpr (sizeof(T) == 4) {
        uint32_t u;
        memcpy(&u, &value, 4);
        u = SwizzleUint32(u);
        memcpy(&value, &u, 4);
        return value;
    } else {
        uint64_t u;
        memcpy(&u, &value, 8);
        u = SwizzleUint64(u);
        memcpy(&value, &u, 8);
        return value;
    }
}

template <typename T>
bool ReadValue(IStream* stream, T& value, Endian endian) {
    // A short count and kSizeError both differ from sizeof(T), so one comparison catches both.
    // After a failure the value may be partly overwritten.
    if (stream->Read(&value, sizeof(T)) != sizeof(T)) return false;
    if (endian != kEndianLittle) value = Swap(value);
    return true;
}

template <typename T>
bool ReadArray(IStream* stream, T* values, size_type count, Endian endian) {
    uint64_t bytes = static_cast<uint64_t>(count) * sizeof(T);
    // The limit stops one below kSizeError; otherwise a failed read could equal the expected byte
    // count. The 64-bit product matters too: 0x40000000 four-byte elements would wrap to 0 in 32
    // bits.
    if (bytes > 0xFFFFFFFEu) return false;
    if (stream->Read(values, static_cast<size_type>(bytes)) != bytes) return false;
    if (endian != kEndianLittle)
        for (size_type i = 0; i < count; ++i) values[i] = Swap(values[i]);
    return true;
}

template <typename T>
bool WriteValue(IStream* stream, T value, Endian endian) {
    if (endian != kEndianLittle) value = Swap(value);
    return stream->Write(&value, sizeof(T));
}

template <typename T>
bool WriteArray(IStream* stream, const T* values, size_type count, Endian endian) {
    // No swapping is needed here, so the whole array goes out in one call.
    if (endian == kEndianLittle || sizeof(T) == 1) {
        uint64_t bytes = static_cast<uint64_t>(count) * sizeof(T);
        if (bytes > 0xFFFFFFFFu) return false;
        return stream->Write(values, static_cast<size_type>(bytes));
    }
    for (size_type i = 0; i < count; ++i) {
        // Elements are swapped in a copy because the source is const. A failure part way leaves
        // the earlier elements written.
        T v = Swap(values[i]);
        if (!stream->Write(&v, sizeof(T))) return false;
    }
    return true;
}

// Returns the string's full length in characters, whatever was stored, so a result of at least the
// capacity tells the caller that the text was cut. With capacity 4 and a 10-character string, 3
// characters and a terminator are stored and 10 is returned.
template <typename C>
size_type ReadStringT(IStream* stream, C* buffer, size_type capacity, Endian endian) {
    off_type start = stream->GetPosition(kPositionBegin);
    uint32_t count;
    if (!ReadValue(stream, count, endian)) return kSizeError;
    // A null buffer asks for the length alone. The position is put back so that a second call can
    // read the string into a buffer of the right size.
    if (!buffer) {
        stream->SetPosition(start, kPositionBegin);
        return count;
    }
    // With no room even for the terminator nothing is stored, but the string is still read past.
    size_type m = capacity == 0 ? 0 : (capacity - 1 < count ? capacity - 1 : count);
    size_type stored = 0;
    while (stored < m) {
        C c;
        if constexpr (sizeof(C) == 1) {
            if (stream->Read(&c, 1) != 1) break;
        } else if constexpr (sizeof(C) == 2) {
            uint16_t u;
            if (!ReadValue(stream, u, endian)) break;
            c = static_cast<C>(u);
        } else {
            uint32_t u;
            if (!ReadValue(stream, u, endian)) break;
            c = static_cast<C>(u);
        }
        buffer[stored++] = c;
    }
    // Seeks from the string's start past all of it, however much was stored: start 100 with ten
    // 2-byte characters gives 100 + 4 + 20 = 124.
    stream->SetPosition(static_cast<off_type>(static_cast<uint32_t>(start) + 4 + count * sizeof(C)), kPositionBegin);
    if (capacity) buffer[stored] = 0;
    return count;
}

// The count is in characters, not bytes, and no terminator is written. A null text with unknown
// length is written as an empty string, which is just a count of 0.
template <typename C>
bool WriteStringT(IStream* stream, const C* text, size_type length, Endian endian) {
    if (length == kLengthUnknown) {
        length = 0;
        if (text)
            while (text[length]) ++length;
    }
    if (!WriteValue<uint32_t>(stream, length, endian)) return false;
    if (length == 0) return true;
    if constexpr (sizeof(C) == 1) {
        return stream->Write(text, length);
    } else if constexpr (sizeof(C) == 2) {
        return WriteArray(stream, reinterpret_cast<const uint16_t*>(text), length, endian);
    } else {
        return WriteArray(stream, reinterpret_cast<const uint32_t*>(text), length, endian);
    }
}

// Returns the line's full length without its line end, even when the buffer cut it short: "hello"
// with capacity 4 stores "hel" and returns 5. An empty line gives 0, while kSizeEnd means that not
// one character was left. A null buffer measures the line and restores the position.
template <typename C>
size_type ReadLineT(IStream* stream, C* buffer, size_type capacity, Endian endian) {
    using U = std::conditional_t<sizeof(C) == 1, uint8_t, std::conditional_t<sizeof(C) == 2, uint16_t, uint32_t>>;
    constexpr size_type w = sizeof(C);
    off_type start = 0;
    if (!buffer) start = stream->GetPosition(kPositionBegin);
    const bool swap = sizeof(C) > 1 && endian != kEndianLittle;
    // The line-end characters are swapped once, so each character read can be compared in its raw
    // form.
    const U cr = swap ? Swap<U>(13) : U(13);
    const U lf = swap ? Swap<U>(10) : U(10);
    size_type count = 0;
    size_type stored = 0;
    bool any = false;
    for (;;) {
        U c;
        // A last line without a line end is still returned with its length; the call after it
        // gives kSizeEnd.
        if (stream->Read(&c, w) != w) {
            if (!any) count = kSizeEnd;
            break;
        }
        any = true;
        if (c == cr || c == lf) {
            if (c == cr) {
                U next;
                // CRLF counts as one line end. Any other character after a CR starts the next
                // line, so the stream steps back by one character. With "a", CR, "b" the next call
                // begins at "b".
                if (stream->Read(&next, w) == w && next != lf)
                    stream->SetPosition(-static_cast<off_type>(w), kPositionCurrent);
            }
            break;
        }
        // Testing capacity first matters, since capacity - 1 would wrap for 0. Characters that do
        // not fit are still counted.
        if (buffer && capacity && stored < capacity - 1) buffer[stored++] = static_cast<C>(swap ? Swap(c) : c);
        ++count;
    }
    if (buffer) {
        if (capacity) buffer[stored] = 0;
    } else {
        stream->SetPosition(start, kPositionBegin);
    }
    return count;
}

template <typename C>
bool WriteLineT(IStream* stream, const C* text, size_type length, LineEnd lineEnd, Endian endian) {
    if (length == kLengthUnknown) {
        length = 0;
        if (text)
            while (text[length]) ++length;
    }
    bool result = true;
    if (length) {
        if constexpr (sizeof(C) == 1)
            result = stream->Write(text, length);
        else if constexpr (sizeof(C) == 2)
            result = WriteArray(stream, reinterpret_cast<const uint16_t*>(text), length, endian);
        else
            result = WriteArray(stream, reinterpret_cast<const uint32_t*>(text), length, endian);
        if (!result) return false;
    }
    // Auto adds an LF unless the text already ends in LF or CR, so an empty text becomes an empty
    // line.
    if (lineEnd == kLineEndAuto) {
        if (length == 0 || (text[length - 1] != '\n' && text[length - 1] != '\r'))
            lineEnd = kLineEndLF;
        else
            return result;
    }
    if (lineEnd == kLineEndCRLF) {
        if constexpr (sizeof(C) == 1) {
            return stream->Write("\r\n", 2);
        } else {
            using U = std::conditional_t<sizeof(C) == 2, uint16_t, uint32_t>;
            // Goes through WriteArray so that the line end gets the same byte order as the text.
            const U crlf[2] = {13, 10};
            return WriteArray(stream, crlf, 2, endian);
        }
    }
    if (lineEnd == kLineEndLF) {
        if constexpr (sizeof(C) == 1) {
            return stream->Write("\n", 1);
        } else {
            using U = std::conditional_t<sizeof(C) == 2, uint16_t, uint32_t>;
            return WriteValue<U>(stream, 10, endian);
        }
    }
    return result;
}

}  // namespace

// Defines the single-value and array forms of Read and Write for one type. The templates are local
// to this file, so these functions are how other code reaches them.
#define QV_RW(Name, T)                                                \
    bool Read##Name(IStream* s, T& v, Endian e) {                     \
        return ReadValue(s, v, e);                                    \
    }                                                                 \
    bool Read##Name(IStream* s, T* v, size_type n, Endian e) {        \
        return ReadArray(s, v, n, e);                                 \
    }                                                                 \
    bool Write##Name(IStream* s, T v, Endian e) {                     \
        return WriteValue(s, v, e);                                   \
    }                                                                 \
    bool Write##Name(IStream* s, const T* v, size_type n, Endian e) { \
        return WriteArray(s, v, n, e);                                \
    }

QV_RW(Uint16, uint16_t)
QV_RW(Int16, int16_t)
QV_RW(Uint32, uint32_t)
QV_RW(Int32, int32_t)
QV_RW(Uint64, uint64_t)
QV_RW(Int64, int64_t)
QV_RW(Float, float)
QV_RW(Double, double)
#undef QV_RW

bool ReadBool8(IStream* s, bool& v) {
    // Read as a byte first, so that any nonzero value becomes a proper true. The output stays
    // unchanged on failure.
    uint8_t b;
    if (s->Read(&b, 1) != 1) return false;
    v = b != 0;
    return true;
}
// The bytes are stored as read: a bool array receives them through a byte view.
bool ReadBool8(IStream* s, bool* v, size_type n) {
    return ReadArray(s, reinterpret_cast<uint8_t*>(v), n, kEndianLittle);
}
// Single bytes have no order, so the endian argument passed on here has no effect.
bool ReadInt8(IStream* s, int8_t& v) {
    return ReadValue(s, v, kEndianLittle);
}
bool ReadInt8(IStream* s, int8_t* v, size_type n) {
    return ReadArray(s, v, n, kEndianLittle);
}
bool ReadUint8(IStream* s, uint8_t& v) {
    return ReadValue(s, v, kEndianLittle);
}
bool ReadUint8(IStream* s, uint8_t* v, size_type n) {
    return ReadArray(s, v, n, kEndianLittle);
}
bool WriteBool8(IStream* s, bool v) {
    // Fixes the stored byte at exactly 0 or 1.
    uint8_t b = v ? 1 : 0;
    return s->Write(&b, 1);
}
bool WriteBool8(IStream* s, const bool* v, size_type n) {
    return s->Write(v, n);
}
bool WriteInt8(IStream* s, int8_t v) {
    return s->Write(&v, 1);
}
bool WriteInt8(IStream* s, const int8_t* v, size_type n) {
    return s->Write(v, n);
}
bool WriteUint8(IStream* s, uint8_t v) {
    return s->Write(&v, 1);
}
bool WriteUint8(IStream* s, const uint8_t* v, size_type n) {
    return s->Write(v, n);
}

// The capacity is in characters and includes room for the terminator.
size_type ReadString(IStream* s, char* b, size_type c, Endian e) {
    return ReadStringT(s, b, c, e);
}
size_type ReadString(IStream* s, char16_t* b, size_type c, Endian e) {
    return ReadStringT(s, b, c, e);
}
size_type ReadString(IStream* s, unsigned int* b, size_type c, Endian e) {
    return ReadStringT(s, b, c, e);
}
bool WriteString(IStream* s, const char* t, size_type n, Endian e) {
    return WriteStringT(s, t, n, e);
}
bool WriteString(IStream* s, const char16_t* t, size_type n, Endian e) {
    return WriteStringT(s, t, n, e);
}
bool WriteString(IStream* s, const unsigned int* t, size_type n, Endian e) {
    return WriteStringT(s, t, n, e);
}

size_type ReadLine(IStream* s, char* b, size_type c) {
    return ReadLineT(s, b, c, kEndianLittle);
}
size_type ReadLine(IStream* s, char16_t* b, size_type c, Endian e) {
    return ReadLineT(s, b, c, e);
}
size_type ReadLine(IStream* s, unsigned int* b, size_type c, Endian e) {
    return ReadLineT(s, b, c, e);
}
bool WriteLine(IStream* s, const char* t, size_type n, LineEnd l) {
    return WriteLineT(s, t, n, l, kEndianLittle);
}
bool WriteLine(IStream* s, const char16_t* t, size_type n, LineEnd l, Endian e) {
    return WriteLineT(s, t, n, l, e);
}
bool WriteLine(IStream* s, const unsigned int* t, size_type n, LineEnd l, Endian e) {
    return WriteLineT(s, t, n, l, e);
}

// Copies at most size bytes from the source's current position and returns how many were moved.
// Reading 5000 bytes from the start takes blocks of 2048, 2048 and 904. On an error the result is
// kSizeError, and blocks already written stay in the destination.
size_type CopyStream(IStream* source, IStream* destination, size_type size) {
    size_type total = source->GetSize();
    // With an unknown source size the amount becomes 0xFFFFFFFF, and the loop runs until a Read
    // returns 0.
    size_type amount = total == kSizeError ? kSizeError : (size < total ? size : total);
    size_type remaining = amount;
    char buffer[2048];
    while (remaining) {
        size_type chunk = remaining < sizeof(buffer) ? remaining : static_cast<size_type>(sizeof(buffer));
        size_type n = source->Read(buffer, chunk);
        if (n == kSizeError) return kSizeError;
        if (n == 0) break;
        if (!destination->Write(buffer, n)) return kSizeError;
        remaining -= n;
    }
    // The amount is based on the whole size, not on what is left: from position 1000 of 5000,
    // reading stops with 1000 still remaining, and 4000 is returned.
    return amount - remaining;
}

// Lets an element count be checked against the bytes left before the elements are read. A mismatch
// is also passed to VerifyIO.
bool StreamAdapter::VerifyArraySize(uint32_t count, uint32_t elementSize) {
    // In 32 bits, 0x40000001 elements of 4 bytes would wrap to 4 and pass.
    uint64_t needed = static_cast<uint64_t>(count) * elementSize;
    uint64_t position = static_cast<uint32_t>(mpStream->GetPosition(kPositionBegin));
    uint64_t size = mpStream->GetSize();
    // Testing the position first keeps size - position from wrapping below zero.
    if (position > size || needed > size - position) {
        VerifyIO(false);
        return false;
    }
    return true;
}

}  // namespace IO
}  // namespace Qel
