// Streams over another stream: StreamBuffer adds read and write buffers in front of it, StreamChild shows a
// window of it (a start offset and a size) as a stream of its own.
#pragma once

#include "io/streams/Stream.h"

namespace Qel {
namespace IO {

// Works on a wrapped stream that it holds by reference. Each direction can be buffered or not on
// its own: one without a buffer passes straight through to the wrapped stream.
class StreamBuffer : public IStream {
public:
    static constexpr uint32_t kTypeStreamBuffer = 0x12EA45BC;
    // A request for the default size, which NormaliseSize turns into kBufferSizeDefaultValue.
    static constexpr size_type kBufferSizeDefault = 0xFFFFFFFFu;
    // Leaves that buffer as it is, so one direction can be resized without the other.
    static constexpr size_type kBufferSizeUnchanged = 0xFFFFFFFEu;
    static constexpr size_type kBufferSizeDefaultValue = 2048;
    static constexpr size_type kBufferSizeMax = 4000000;
    static constexpr size_type kBufferSizeMin = 16;

    enum Option : int { kOptionCacheSize = 1 };

    // Buffers come from the given allocator, or from the package allocator when it is null. Other
    // streams are referenced through SetStream, so this object shares ownership of the one passed
    // in.
    StreamBuffer(size_type readBufferSize = kBufferSizeDefault, size_type writeBufferSize = kBufferSizeDefault,
                 IStream* stream = nullptr, Allocator::ICoreAllocator* allocator = nullptr);
    // The memory stays the caller's and must outlive this object or its use of these buffers, as
    // the destructor still flushes from it.
    StreamBuffer(void* readBuffer, size_type readBufferSize, void* writeBuffer, size_type writeBufferSize,
                 IStream* stream = nullptr);
    ~StreamBuffer() override;

    // Hands out the pointer without adding a reference.
    IStream* GetStream() const { return mpStream; }
    bool SetStream(IStream* stream);
    bool SetBufferSizes(size_type readBufferSize, size_type writeBufferSize);
    void GetBufferSizes(size_type& readBufferSize, size_type& writeBufferSize) const {
        readBufferSize = mReadBuffer.mnCapacity;
        writeBufferSize = mWriteBuffer.mnCapacity;
    }
    // Resets both positions to 0, so it is best called before a stream is attached, as the
    // constructor does.
    void SetBuffers(void* readBuffer, size_type readBufferSize, void* writeBuffer, size_type writeBufferSize);
    void SetOption(int option, int value);
    void SetAllocator(Allocator::ICoreAllocator* allocator);

    int AddRef() override { return ++mnRefCount; }
    int Release() override;
    uint32_t GetType() const override { return kTypeStreamBuffer; }
    int GetAccessFlags() const override { return mpStream ? mpStream->GetAccessFlags() : kAccessNone; }
    int GetState() const override { return mpStream ? mpStream->GetState() : kStateOk; }
    bool Close() override;
    size_type GetSize() const override;
    bool SetSize(size_type size) override;
    off_type GetPosition(PositionType positionType = kPositionBegin) const override;
    bool SetPosition(off_type position, PositionType positionType = kPositionBegin) override;
    size_type GetAvailable() const override;
    [[nodiscard]] size_type Read(void* data, size_type size) override;
    bool Flush() override;
    bool Write(const void* data, size_type size) override;

protected:
    // One buffer in either direction. Bytes 0 to mnLength - 1 of mpData are valid, and mnStart is
    // the position in the wrapped stream that byte 0 corresponds to.
    struct Buffer {
        char* mpData = nullptr;
        size_type mnCapacity = 0;
        size_type mnStart = 0;
        size_type mnLength = 0;
    };

    bool FlushAndClearBuffers();
    void ClearReadBuffer();
    bool FillReadBuffer();
    void ClearWriteBuffer();
    bool FillWriteBuffer(const char* data, size_type size);
    bool FlushWriteBuffer();
    void FreeBuffers();
    void* Realloc(void* memory, size_type oldSize, size_type newSize);
    static size_type NormaliseSize(size_type size);

    IStream* mpStream = nullptr;
    bool mbCacheSize = false;
    // kSizeError stands for nothing cached. It is mutable because the const GetSize fills it in,
    // and SetStream resets it.
    mutable size_type mnCachedSize = kSizeError;
    int mnRefCount = 0;
    // Where the caller stands. It may differ from mnStreamPosition after read-ahead, a deferred
    // seek or buffered writes.
    size_type mnPosition = 0;
    // Where the wrapped stream stands, as tracked here, so that needless seeks are avoided. Code
    // that moves the wrapped stream directly breaks this.
    size_type mnStreamPosition = 0;
    Allocator::ICoreAllocator* mpAllocator = nullptr;
    // True while the buffers belong to the caller: they are then neither freed nor resized.
    bool mbCallerBuffers = false;
    Buffer mReadBuffer;
    Buffer mWriteBuffer;
};

// Its position is relative to the window's start and independent of the parent's. Several windows
// can therefore share one parent, as long as their calls do not overlap in time.
class StreamChild : public IStream {
public:
    static constexpr uint32_t kTypeStreamChild = 0x3472233A;

    StreamChild(IStream* parent = nullptr, size_type start = 0, size_type size = 0);
    ~StreamChild() override {}

    bool Open(IStream* parent, size_type start, size_type size);
    IStream* GetStream() const { return mpStreamParent; }
    // Swaps the pointer alone: start, size, position and access flags stay, so the new parent must
    // contain the same window. It does not open a closed window.
    bool SetStream(IStream* parent) {
        mpStreamParent = parent;
        return true;
    }

    int AddRef() override { return ++mnRefCount; }
    int Release() override;
    uint32_t GetType() const override { return kTypeStreamChild; }
    int GetAccessFlags() const override { return mnAccessFlags; }
    int GetState() const override { return mpStreamParent ? mpStreamParent->GetState() : kStateOk; }
    bool Close() override;
    size_type GetSize() const override { return mnSize; }
    bool SetSize(size_type) override { return false; }  // A window cannot change its parent's size.
    off_type GetPosition(PositionType positionType = kPositionBegin) const override;
    bool SetPosition(off_type position, PositionType positionType = kPositionBegin) override;
    // Cannot wrap, because SetPosition, Read and Write keep mnPosition within mnSize.
    size_type GetAvailable() const override { return mnSize - mnPosition; }
    [[nodiscard]] size_type Read(void* data, size_type size) override;
    bool Flush() override { return true; }  // Writes go to the parent at once; the parent is not flushed.
    bool Write(const void* data, size_type size) override;

protected:
    int mnRefCount = 0;
    // Doubles as the open marker: kAccessNone means that no window is set.
    int mnAccessFlags = kAccessNone;
    // Held without a reference, unlike the stream in StreamBuffer.
    IStream* mpStreamParent = nullptr;
    size_type mnStart = 0;
    size_type mnPosition = 0;
    size_type mnSize = 0;
};

}  // namespace IO
}  // namespace Qel
