// A memory-backed stream that injects faults: writes beyond a byte budget are cut short (the bytes that fit
// are stored and the call fails), reads and positioning can be made to fail, and every call is counted.
#pragma once

#include <string>

#include "io/streams/MemoryStream.h"

namespace qvtest {

class FaultStream : public Qel::IO::MemoryStream {
public:
    FaultStream() {
        SetOption(kOptionResizeEnabled, 1.0f);
        AddRef();  // lives on the stack: wrappers that release it must never delete it
    }

    size_t mWriteBudget = static_cast<size_t>(-1);  // bytes still accepted
    bool mFailReads = false;
    bool mFailSeeks = false;
    int mReads = 0;
    int mWrites = 0;
    int mSeeks = 0;
    std::string mReadSizes;  // "2048,952," for checks on chunking

    Qel::IO::size_type Read(void* data, Qel::IO::size_type size) override {
        ++mReads;
        mReadSizes += std::to_string(size) + ",";
        if (mFailReads) return Qel::IO::kSizeError;
        return MemoryStream::Read(data, size);
    }
    bool Write(const void* data, Qel::IO::size_type size) override {
        ++mWrites;
        if (size <= mWriteBudget) {
            if (mWriteBudget != static_cast<size_t>(-1)) mWriteBudget -= size;
            return MemoryStream::Write(data, size);
        }
        Qel::IO::size_type n = static_cast<Qel::IO::size_type>(mWriteBudget);
        mWriteBudget = 0;
        MemoryStream::Write(data, n);
        return false;
    }
    bool SetPosition(Qel::IO::off_type position, Qel::IO::PositionType type = Qel::IO::kPositionBegin) override {
        ++mSeeks;
        if (mFailSeeks) return false;
        return MemoryStream::SetPosition(position, type);
    }
    std::string Contents() const {
        return std::string(static_cast<const char*>(GetData() ? GetData() : ""), GetSize());
    }
    void SetContents(const std::string& s) {
        SetData(const_cast<char*>(s.data()), static_cast<Qel::IO::size_type>(s.size()), false, true, nullptr);
    }
};

}  // namespace qvtest
