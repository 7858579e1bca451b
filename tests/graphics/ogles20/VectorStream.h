// A stream over a byte vector for the stream tests: reads from the front, appends on write, and can be told to
// refuse writes beyond a number of bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "io/streams/Stream.h"

namespace Testing {

class VectorStream : public Qel::IO::IStream {
public:
    using size_type = Qel::IO::size_type;

    VectorStream() = default;
    explicit VectorStream(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}

    // Counting is a no-op: the stream belongs to whoever declared it, and Release never frees it.
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    uint32_t GetType() const override { return 0x56454354; }
    int GetAccessFlags() const override { return Qel::IO::kAccessReadWrite; }
    int GetState() const override { return Qel::IO::kStateOk; }
    bool Close() override { return true; }
    size_type GetSize() const override { return static_cast<size_type>(bytes.size()); }
    bool SetSize(size_type size) override {
        bytes.resize(size);
        return true;
    }
    Qel::IO::off_type GetPosition(Qel::IO::PositionType = Qel::IO::kPositionBegin) const override {
        return static_cast<Qel::IO::off_type>(position);
    }
    // Seeking is refused; the read position moves only through Read.
    bool SetPosition(Qel::IO::off_type, Qel::IO::PositionType = Qel::IO::kPositionBegin) override { return false; }
    size_type GetAvailable() const override { return static_cast<size_type>(bytes.size() - position); }
    size_type Read(void* data, size_type size) override {
        // Clamps to what is left: with 10 bytes, position 8 and a request for 5, it copies 2. At
        // the end it returns 0 and skips the memcpy, since an empty vector's data may be null.
        const size_t n = size < bytes.size() - position ? size : bytes.size() - position;
        if (n) std::memcpy(data, bytes.data() + position, n);
        position += n;
        return static_cast<size_type>(n);
    }
    bool Flush() override { return true; }
    bool Write(const void* data, size_type size) override {
        // All or nothing: a write that would pass the limit appends no part of its data. The limit
        // applies to the vector's total size, so bytes given at construction count towards it.
        if (bytes.size() + size > limit) return false;
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
        return true;
    }

    std::vector<uint8_t> bytes;
    size_t position = 0;
    size_t limit = SIZE_MAX;
};

}  // namespace Testing
