// Streams over memory: a caller's fixed buffer, a shared growable block, and a sink that accepts everything.
#pragma once

#include "io/streams/Stream.h"

namespace Qel {
namespace IO {

// Does not own or allocate memory: the buffer has to outlive the stream and its copies. The
// position never exceeds the size, and the size never exceeds the capacity.
class FixedMemoryStream : public IStream {
public:
    static constexpr uint32_t kTypeFixedMemoryStream = 0x02F2F470;

    FixedMemoryStream(void* data = nullptr, size_type size = 0);
    FixedMemoryStream(const FixedMemoryStream& other);
    ~FixedMemoryStream() override {}

    // Replaces the buffer and starts at position 0, with size and capacity both set to the given
    // size; the previous buffer is not freed.
    bool SetData(void* data, size_type size);
    void* GetData() const { return mpData; }
    size_type GetCapacity() const { return mnCapacity; }

    int AddRef() override { return ++mnRefCount; }
    int Release() override;
    uint32_t GetType() const override { return kTypeFixedMemoryStream; }
    int GetAccessFlags() const override { return kAccessReadWrite; }
    int GetState() const override { return kStateOk; }
    bool Close() override { return true; }  // The caller's memory: nothing to close.
    size_type GetSize() const override { return mnSize; }
    bool SetSize(size_type size) override;
    off_type GetPosition(PositionType positionType = kPositionBegin) const override;
    bool SetPosition(off_type position, PositionType positionType = kPositionBegin) override;
    // Cannot wrap, since Write, SetSize and SetPosition all keep the position within the size.
    size_type GetAvailable() const override { return mnSize - mnPosition; }
    [[nodiscard]] size_type Read(void* data, size_type size) override;
    bool Flush() override { return true; }  // Writes land in memory at once: nothing to flush.
    bool Write(const void* data, size_type size) override;

protected:
    void* mpData;
    int mnRefCount = 0;
    size_type mnSize;
    size_type mnCapacity;
    size_type mnPosition = 0;
};

// A reference-counted memory block; the last Release frees the data (when owned) and the record.
class SharedPointer : public Allocator::QelIOZoneObject {
public:
    SharedPointer(void* data, bool ownsData, Allocator::ICoreAllocator* allocator);
    SharedPointer(size_type size, const char* name);
    SharedPointer(size_type size, Allocator::ICoreAllocator* allocator, const char* name);
    ~SharedPointer() override {}

    void* GetPointer() const { return mpData; }
    int AddRef() { return ++mnRefCount; }
    int Release();
    // This allocator frees the data, so memory handed over with ownership must have come from it.
    Allocator::ICoreAllocator* GetAllocator() const { return mpAllocator; }

protected:
    Allocator::ICoreAllocator* mpAllocator;
    void* mpData;
    // A new block starts without an owner; each holder calls AddRef, and the Release that finds
    // the count at 1 or lower destroys it.
    int mnRefCount = 0;
    bool mbOwnsData;
};

// Reads and writes at its own position in a block it may share with other streams. Without a
// block, size and capacity are 0. With resizing off, which is the default, it behaves much like a
// fixed buffer; with it on, writes and seeks past the capacity move the data to a larger block.
class MemoryStream : public IStream {
public:
    static constexpr uint32_t kTypeMemoryStream = 0x347223D2;

    // Pass one option per call. The values differ by bit, but the switches compare whole numbers,
    // so 1 | 4 matches no case and SetOption ignores it.
    enum Options : int {
        kOptionResizeEnabled = 1,
        kOptionResizeFactor = 4,
        kOptionResizeIncrement = 8,
        kOptionResizeMax = 16,
    };

    MemoryStream(SharedPointer* sharedPointer = nullptr, size_type size = 0, const char* name = nullptr);
    // usePointer adopts the caller's memory instead of copying it, and freePointer then decides
    // whether the stream's block frees it. When the data is copied, freePointer has no effect.
    MemoryStream(void* data, size_type size, bool usePointer, bool freePointer = true,
                 Allocator::ICoreAllocator* allocator = nullptr, const char* name = nullptr);
    MemoryStream(const MemoryStream& other);
    ~MemoryStream() override;

    bool SetData(SharedPointer* sharedPointer, size_type size);
    bool SetData(void* data, size_type size, bool usePointer, bool freePointer = true,
                 Allocator::ICoreAllocator* allocator = nullptr);
    // The address holds until the block is replaced, which a growing Write, SetSize, SetPosition
    // or SetCapacity may do; fetch it again after those.
    void* GetData() const { return mpSharedPointer ? mpSharedPointer->GetPointer() : nullptr; }
    SharedPointer* GetSharedPointer() const { return mpSharedPointer; }
    size_type GetCapacity() const { return mnCapacity; }
    bool SetCapacity(size_type size);
    float GetOption(int option) const;
    void SetOption(int option, float value);
    // Does not move or refree the present block. It matters for a later SetData without an
    // allocator, or for growth when no block supplies one.
    void SetAllocator(Allocator::ICoreAllocator* allocator) { mpAllocator = allocator; }

    int AddRef() override { return ++mnRefCount; }
    int Release() override;
    uint32_t GetType() const override { return kTypeMemoryStream; }
    int GetAccessFlags() const override { return kAccessReadWrite; }
    int GetState() const override { return kStateOk; }
    // Drops this stream's reference, so the memory lives on if others hold the block. The five
    // arguments select the raw-pointer overload; a plain SetData(nullptr, 0) would pick the
    // SharedPointer one.
    bool Close() override { return SetData(nullptr, 0, false, true, nullptr); }
    size_type GetSize() const override { return mnSize; }
    bool SetSize(size_type size) override;
    off_type GetPosition(PositionType positionType = kPositionBegin) const override;
    bool SetPosition(off_type position, PositionType positionType = kPositionBegin) override;
    // The test is needed because a seek with resizing enabled can put the position past the size,
    // where the subtraction would wrap.
    size_type GetAvailable() const override { return mnPosition < mnSize ? mnSize - mnPosition : 0; }
    [[nodiscard]] size_type Read(void* data, size_type size) override;
    bool Flush() override { return true; }  // Writes land in memory at once: nothing to flush.
    bool Write(const void* data, size_type size) override;

protected:
    bool Realloc(size_type size);
    // One name given by the user labels both the data and its SharedPointer record; without it the
    // two get separate default labels.
    const char* DataName() const { return mpName ? mpName : "QelIO/QelStreamMemory/data"; }
    const char* PtrName() const { return mpName ? mpName : "QelIO/QelStreamMemory/ptr"; }
    Allocator::ICoreAllocator* ChooseAllocator() const;

    SharedPointer* mpSharedPointer = nullptr;
    Allocator::ICoreAllocator* mpAllocator = nullptr;
    // The pointer is stored, not the text, so the string must live as long as the stream and its
    // copies.
    const char* mpName = nullptr;
    int mnRefCount = 0;
    size_type mnSize = 0;
    // Bytes this stream may use in the block. A copied stream can have a smaller value than the
    // original although both hold the same block.
    size_type mnCapacity = 0;
    size_type mnPosition = 0;
    bool mbResizeEnabled = false;
    float mfResizeFactor = 1.5f;
    int mnResizeIncrement = 0;
    int mnResizeMax = 0;
};

// Stands in where a stream is required but the data does not matter. Size and position stay 0
// whatever is written.
class StreamNull : public IStream {
public:
    static constexpr uint32_t kTypeStreamNull = 0x025C9BB3;

    StreamNull() {}
    // The copy gets its own count of 0, and assignment below likewise leaves the target's count
    // alone, since references belong to the object and not to its value.
    StreamNull(const StreamNull&) : IStream() {}
    StreamNull& operator=(const StreamNull&) { return *this; }
    ~StreamNull() override {}

    int AddRef() override { return ++mnRefCount; }
    int Release() override;
    // Accepts everything and holds nothing: writes vanish, reads leave the buffer as it was.
    uint32_t GetType() const override { return kTypeStreamNull; }
    int GetAccessFlags() const override { return kAccessReadWrite; }
    int GetState() const override { return kStateOk; }
    bool Close() override { return true; }
    size_type GetSize() const override { return 0; }
    bool SetSize(size_type) override { return true; }
    off_type GetPosition(PositionType = kPositionBegin) const override { return 0; }
    bool SetPosition(off_type, PositionType = kPositionBegin) override { return true; }
    // Nonzero although the size is 0, so a caller that checks for available bytes before reading
    // still goes on to read.
    size_type GetAvailable() const override { return 0x0FFFFFFF; }
    // Claims the full amount without touching the buffer, so the caller must not take its content
    // for fresh data. A loop that reads until 0 comes back would not end.
    [[nodiscard]] size_type Read(void*, size_type size) override { return size; }
    bool Flush() override { return true; }
    bool Write(const void*, size_type) override { return true; }

protected:
    int mnRefCount = 0;
};

}  // namespace IO
}  // namespace Qel
