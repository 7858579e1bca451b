/*
 * The numeric readers answer their zeroed local only when every byte arrived, so a short read
 * gives 0 and not a half-filled value.
 */
#include "engine/core/PxStream.h"

namespace pellix {

uint8_t PxStream::readUInt8() {
    uint8_t value = 0;
    return read(&value, 1) == 1 ? value : 0;
}

uint32_t PxStream::readUInt32() {
    uint32_t value = 0;
    return read(&value, 4) == 4 ? value : 0;
}

int16_t PxStream::readInt16() {
    int16_t value = 0;
    return read(&value, 2) == 2 ? value : 0;
}

int32_t PxStream::readString(char* buffer, int16_t bufferSize) {
    int16_t length = readInt16();
    if (bufferSize < 1) return 0;
    // A stored length of 10 with a 4-byte buffer reads 3 bytes and terminates at index 3.
    int32_t n = length < bufferSize - 1 ? length : bufferSize - 1;
    if (n < 0) n = 0;
    int32_t got = n > 0 ? read(buffer, static_cast<uint32_t>(n)) : 0;
    buffer[got > 0 ? got : 0] = 0;
    return got;
}

}  // namespace pellix
