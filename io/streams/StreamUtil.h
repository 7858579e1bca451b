// Typed reading and writing over any stream in a chosen byte order, length-prefixed strings, text lines,
// stream copying and the array-size check of the stream adapter.
#pragma once

#include "io/streams/Stream.h"

namespace Qel {
namespace IO {

enum Endian : int {
    kEndianBig = 0,
    kEndianLittle = 1,
    kEndianLocal = kEndianLittle,
};

enum LineEnd : int {
    kLineEndNone = 0,
    kLineEndAuto = 1,
    kLineEndLF = 2,
    kLineEndCRLF = 3,
};

[[nodiscard]] bool ReadBool8(IStream* stream, bool& value);
[[nodiscard]] bool ReadBool8(IStream* stream, bool* values, size_type count);
[[nodiscard]] bool ReadInt8(IStream* stream, int8_t& value);
[[nodiscard]] bool ReadInt8(IStream* stream, int8_t* values, size_type count);
[[nodiscard]] bool ReadUint8(IStream* stream, uint8_t& value);
[[nodiscard]] bool ReadUint8(IStream* stream, uint8_t* values, size_type count);
[[nodiscard]] bool ReadUint16(IStream* stream, uint16_t& value, Endian endian);
[[nodiscard]] bool ReadUint16(IStream* stream, uint16_t* values, size_type count, Endian endian);
[[nodiscard]] bool ReadInt16(IStream* stream, int16_t& value, Endian endian);
[[nodiscard]] bool ReadInt16(IStream* stream, int16_t* values, size_type count, Endian endian);
[[nodiscard]] bool ReadUint32(IStream* stream, uint32_t& value, Endian endian);
[[nodiscard]] bool ReadUint32(IStream* stream, uint32_t* values, size_type count, Endian endian);
[[nodiscard]] bool ReadInt32(IStream* stream, int32_t& value, Endian endian);
[[nodiscard]] bool ReadInt32(IStream* stream, int32_t* values, size_type count, Endian endian);
[[nodiscard]] bool ReadUint64(IStream* stream, uint64_t& value, Endian endian);
[[nodiscard]] bool ReadUint64(IStream* stream, uint64_t* values, size_type count, Endian endian);
[[nodiscard]] bool ReadInt64(IStream* stream, int64_t& value, Endian endian);
[[nodiscard]] bool ReadInt64(IStream* stream, int64_t* values, size_type count, Endian endian);
[[nodiscard]] bool ReadFloat(IStream* stream, float& value, Endian endian);
[[nodiscard]] bool ReadFloat(IStream* stream, float* values, size_type count, Endian endian);
[[nodiscard]] bool ReadDouble(IStream* stream, double& value, Endian endian);
[[nodiscard]] bool ReadDouble(IStream* stream, double* values, size_type count, Endian endian);

bool WriteBool8(IStream* stream, bool value);
bool WriteBool8(IStream* stream, const bool* values, size_type count);
bool WriteInt8(IStream* stream, int8_t value);
bool WriteInt8(IStream* stream, const int8_t* values, size_type count);
bool WriteUint8(IStream* stream, uint8_t value);
bool WriteUint8(IStream* stream, const uint8_t* values, size_type count);
bool WriteUint16(IStream* stream, uint16_t value, Endian endian);
bool WriteUint16(IStream* stream, const uint16_t* values, size_type count, Endian endian);
bool WriteInt16(IStream* stream, int16_t value, Endian endian);
bool WriteInt16(IStream* stream, const int16_t* values, size_type count, Endian endian);
bool WriteUint32(IStream* stream, uint32_t value, Endian endian);
bool WriteUint32(IStream* stream, const uint32_t* values, size_type count, Endian endian);
bool WriteInt32(IStream* stream, int32_t value, Endian endian);
bool WriteInt32(IStream* stream, const int32_t* values, size_type count, Endian endian);
bool WriteUint64(IStream* stream, uint64_t value, Endian endian);
bool WriteUint64(IStream* stream, const uint64_t* values, size_type count, Endian endian);
bool WriteInt64(IStream* stream, int64_t value, Endian endian);
bool WriteInt64(IStream* stream, const int64_t* values, size_type count, Endian endian);
bool WriteFloat(IStream* stream, float value, Endian endian);
bool WriteFloat(IStream* stream, const float* values, size_type count, Endian endian);
bool WriteDouble(IStream* stream, double value, Endian endian);
bool WriteDouble(IStream* stream, const double* values, size_type count, Endian endian);

// A u32 count in the chosen order, then that many characters; no terminator is stored. ReadString returns
// the stored count (kSizeError when the count cannot be read); a null buffer only measures.
[[nodiscard]] size_type ReadString(IStream* stream, char* buffer, size_type capacity, Endian endian);
[[nodiscard]] size_type ReadString(IStream* stream, char16_t* buffer, size_type capacity, Endian endian);
[[nodiscard]] size_type ReadString(IStream* stream, unsigned int* buffer, size_type capacity, Endian endian);
bool WriteString(IStream* stream, const char* text, size_type length, Endian endian);
bool WriteString(IStream* stream, const char16_t* text, size_type length, Endian endian);
bool WriteString(IStream* stream, const unsigned int* text, size_type length, Endian endian);

// Returns the line's length without its end (may exceed what the capacity let through), or kSizeEnd when the
// stream was already at its end. A null buffer measures the line and leaves the position.
[[nodiscard]] size_type ReadLine(IStream* stream, char* buffer, size_type capacity);
[[nodiscard]] size_type ReadLine(IStream* stream, char16_t* buffer, size_type capacity, Endian endian);
[[nodiscard]] size_type ReadLine(IStream* stream, unsigned int* buffer, size_type capacity, Endian endian);
bool WriteLine(IStream* stream, const char* text, size_type length, LineEnd lineEnd);
bool WriteLine(IStream* stream, const char16_t* text, size_type length, LineEnd lineEnd, Endian endian);
bool WriteLine(IStream* stream, const unsigned int* text, size_type length, LineEnd lineEnd, Endian endian);

// Copies from the source's position; returns the bytes copied or kSizeError on a failed read or write.
size_type CopyStream(IStream* source, IStream* destination, size_type size);

class StreamAdapter {
public:
    explicit StreamAdapter(IStream* stream = nullptr) : mpStream(stream) {}
    void SetStream(IStream* stream) { mpStream = stream; }
    IStream* GetStream() const { return mpStream; }
    bool GetSuccess() const { return mbSuccess; }
    void ResetSuccess() { mbSuccess = true; }
    void VerifyIO(bool ok) {
        if (!ok) mbSuccess = false;
    }
    bool VerifyArraySize(uint32_t count, uint32_t elementSize);

protected:
    IStream* mpStream;
    bool mbSuccess = true;
};

}  // namespace IO
}  // namespace Qel
