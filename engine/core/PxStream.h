#pragma once
// The engine's abstract byte stream, with typed readers and writers. Multi-byte values travel in the machine's
// order, which is little-endian on every target of this engine; nothing is converted.

#include <cstdint>
#include <type_traits>

#include "engine/core/PxRect.h"
#include "engine/core/PxRefObject.h"

namespace pellix {

enum PxStreamSeekType : int32_t {
    PxStreamSeekStart = 0,
    PxStreamSeekCurrent = 1,
    PxStreamSeekEnd = 2,
};

class PxStream : public PxRefObject {
public:
    ~PxStream() override = default;

    virtual int32_t seek(int32_t offset, PxStreamSeekType type) = 0;
    // The number of bytes read; fewer than asked (possibly 0) at the end.
    [[nodiscard]] virtual int32_t read(void* destination, uint32_t count) = 0;
    virtual int32_t write(const void* source, uint32_t count) = 0;
    virtual uint32_t getSize() = 0;
    virtual uint32_t getSizeRemaining() = 0;

    [[nodiscard]] int32_t readUInt8(uint8_t* value) { return read(value, 1); }
    [[nodiscard]] int32_t readBoolean(uint8_t* value) { return read(value, 1); }
    [[nodiscard]] int32_t readUInt16(uint16_t* value) { return read(value, 2); }
    [[nodiscard]] int32_t readUInt32(uint32_t* value) { return read(value, 4); }
    [[nodiscard]] int32_t readInt32(int32_t* value) { return read(value, 4); }
    [[nodiscard]] int32_t readFloat(float* value) { return read(value, 4); }
    // Past the end these answer a value the caller must not rely on (0 here).
    uint8_t readUInt8();
    uint32_t readUInt32();
    int16_t readInt16();
    int32_t writeUInt8(uint8_t value) { return write(&value, 1); }
    int32_t writeUInt32(uint32_t value) { return write(&value, 4); }
    int32_t writeFloat(float value) { return write(&value, 4); }

    // A signed 16-bit length, then that many bytes. At most bufferSize - 1 of them are copied and terminated;
    // the rest of a longer text stays in the stream. A negative length reads as an empty text, and a buffer
    // smaller than 1 byte receives nothing. Answers the read result of the text.
    int32_t readString(char* buffer, int16_t bufferSize);

    template <typename T>
    int32_t read(T& value) {
        static_assert(isTransferable<T>(), "not a stream value type");
        return read(&value, sizeof(T));
    }
    template <typename T>
    int32_t write(const T& value) {
        static_assert(isTransferable<T>(), "not a stream value type");
        return write(&value, sizeof(T));
    }

private:
    template <typename T>
    static constexpr bool isTransferable() {
        return std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t> ||
               std::is_same_v<T, uint32_t> || std::is_same_v<T, float> || std::is_same_v<T, PxRect>;
    }
};

static_assert(sizeof(PxRect) == 16, "a rectangle is four 32-bit fields on a stream");

}  // namespace pellix
