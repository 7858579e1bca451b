/*
 * Implements buffering in front of another stream and a bounded window onto one. StreamBuffer
 * tracks two positions: the logical one its caller sees, and the one where the wrapped stream
 * really stands. Read fills the read buffer ahead of the caller, Write collects bytes until the
 * write buffer is full, and both seek the wrapped stream only when the two positions have drifted
 * apart. At most one of the two buffers holds data, since Read flushes pending writes first and
 * Write discards what was read ahead. StreamChild keeps no buffer: it adds its start offset to its
 * own position and seeks the parent before each transfer.
 */
#include "io/streams/StreamBuffer.h"

#include <cstring>

namespace Qel {
namespace IO {

// ---------------------------------------------------------------------------------------------------------
// StreamBuffer

StreamBuffer::StreamBuffer(size_type readBufferSize, size_type writeBufferSize, IStream* stream,
                           Allocator::ICoreAllocator* allocator)
    : mpAllocator(allocator ? allocator : IO::GetAllocator()) {
    SetBufferSizes(readBufferSize, writeBufferSize);
    SetStream(stream);
}

StreamBuffer::StreamBuffer(void* readBuffer, size_type readBufferSize, void* writeBuffer, size_type writeBufferSize,
                           IStream* stream)
    : mpAllocator(IO::GetAllocator()) {
    // SetBuffers ends with no allocator set, so the one chosen above is dropped again and the
    // caller's memory is never handed to it.
    SetBuffers(readBuffer, readBufferSize, writeBuffer, writeBufferSize);
    SetStream(stream);
}

StreamBuffer::~StreamBuffer() {
    // Detaching first writes out pending bytes and releases the stream; both need the buffers that
    // are freed next.
    SetStream(nullptr);
    FreeBuffers();
}

// The count starts at 0, so Release on an object with a count of 0 or 1 deletes it. An object that
// was not made with new must hold an extra reference on itself, so that balanced calls never reach
// the delete.
int StreamBuffer::Release() {
    if (mnRefCount > 1) return --mnRefCount;
    delete this;
    return 0;
}

// Sizes are rounded down to even and then clamped: 1 becomes 0 (no buffer), 7 becomes 6 and then
// 16, 33 becomes 32, and 5000000 becomes 4000000. The unchanged sentinel has to be filtered out by
// the caller, or it would end up as the maximum.
size_type StreamBuffer::NormaliseSize(size_type size) {
    if (size == kBufferSizeDefault) return kBufferSizeDefaultValue;
    size &= ~1u;
    if (size >= 2 && size < kBufferSizeMin) size = kBufferSizeMin;
    if (size > kBufferSizeMax) size = kBufferSizeMax;
    return size;
}

// Allocates, copies the smaller of the two sizes, then frees the old block. A null result leaves
// the old block untouched, so the caller must go on using its old pointer and capacity.
void* StreamBuffer::Realloc(void* memory, size_type oldSize, size_type newSize) {
    if (!mpAllocator) return nullptr;
    if (newSize == 0) return nullptr;
    void* fresh = mpAllocator->Alloc(newSize, "QelIO/StreamBuffer", 0);
    if (!fresh) return nullptr;
    if (memory) {
        memcpy(fresh, memory, oldSize < newSize ? oldSize : newSize);
        mpAllocator->Free(memory, oldSize);
    }
    return fresh;
}

// Memory supplied through SetBuffers has a fixed size, so the request is then ignored. Otherwise
// the pointer and capacity change together, and only once Realloc has delivered.
bool StreamBuffer::SetBufferSizes(size_type readBufferSize, size_type writeBufferSize) {
    if (mbCallerBuffers) return true;
    if (readBufferSize != kBufferSizeUnchanged) {
        size_type n = NormaliseSize(readBufferSize);
        // Shrinking could cut off cached bytes, so they are dropped. The logical position stays,
        // and the next Read seeks back to it.
        if (n < mReadBuffer.mnCapacity) ClearReadBuffer();
        if (n != mReadBuffer.mnCapacity) {
            if (void* p = Realloc(mReadBuffer.mpData, mReadBuffer.mnCapacity, n)) {
                mReadBuffer.mpData = static_cast<char*>(p);
                mReadBuffer.mnCapacity = n;
            }
        }
    }
    if (writeBufferSize != kBufferSizeUnchanged) {
        size_type n = NormaliseSize(writeBufferSize);
        // Pending bytes may not fit in a smaller block, so they go to the stream before the copy.
        if (n < mWriteBuffer.mnCapacity) FlushWriteBuffer();
        if (n != mWriteBuffer.mnCapacity) {
            if (void* p = Realloc(mWriteBuffer.mpData, mWriteBuffer.mnCapacity, n)) {
                mWriteBuffer.mpData = static_cast<char*>(p);
                mWriteBuffer.mnCapacity = n;
            }
        }
    }
    return true;
}

void StreamBuffer::SetBuffers(void* readBuffer, size_type readBufferSize, void* writeBuffer,
                              size_type writeBufferSize) {
    FlushWriteBuffer();
    ClearReadBuffer();
    mnPosition = mnStreamPosition = 0;
    FreeBuffers();
    // Clears any earlier caller-buffer state. It must come before the new pointers are stored,
    // because SetAllocator would reset them.
    SetAllocator(nullptr);
    // The signed comparison turns down sizes of 2 GB and more as well as those below 16. A buffer
    // that is turned down stays empty, and that direction works unbuffered.
    if (readBuffer && static_cast<int32_t>(readBufferSize) >= static_cast<int32_t>(kBufferSizeMin)) {
        mReadBuffer.mpData = static_cast<char*>(readBuffer);
        mReadBuffer.mnCapacity = readBufferSize;
    }
    if (writeBuffer && static_cast<int32_t>(writeBufferSize) >= static_cast<int32_t>(kBufferSizeMin)) {
        mWriteBuffer.mpData = static_cast<char*>(writeBuffer);
        mWriteBuffer.mnCapacity = writeBufferSize;
    }
    mbCallerBuffers = true;
}

void StreamBuffer::SetOption(int option, int value) {
    if (option == kOptionCacheSize) mbCacheSize = value != 0;
}

// Memory from the caller is merely forgotten, not freed, and the object returns to managing its
// own buffers.
void StreamBuffer::SetAllocator(Allocator::ICoreAllocator* allocator) {
    if (mbCallerBuffers) {
        FlushWriteBuffer();
        ClearReadBuffer();
        mnPosition = mnStreamPosition = 0;
        mReadBuffer = Buffer();
        mWriteBuffer = Buffer();
        mbCallerBuffers = false;
    } else if (allocator != mpAllocator && (mReadBuffer.mpData || mWriteBuffer.mpData)) {
        // Buffers go back to the allocator that made them and are made again from the new one.
        FlushWriteBuffer();
        ClearReadBuffer();
        // The capacities are saved because FreeBuffers resets them, and FreeBuffers has to run
        // while mpAllocator is still the old one. With a null new allocator Realloc yields
        // nothing, and the stream carries on unbuffered.
        size_type readCapacity = mReadBuffer.mnCapacity, writeCapacity = mWriteBuffer.mnCapacity;
        FreeBuffers();
        mpAllocator = allocator;
        SetBufferSizes(readCapacity, writeCapacity);
    }
    mpAllocator = allocator;
}

// Pending writes go to the old stream before the switch. Setting the same stream again does
// nothing and takes no second reference. A stream without access flags is still attached and
// referenced, but the result is false.
bool StreamBuffer::SetStream(IStream* stream) {
    if (stream == mpStream) return true;
    mnCachedSize = kSizeError;
    if (mpStream) {
        FlushWriteBuffer();
        ClearReadBuffer();
        ClearWriteBuffer();
        mnPosition = mnStreamPosition = 0;
    }
    bool result = true;
    if (stream) {
        stream->AddRef();
        if (stream->GetAccessFlags() != kAccessNone) {
            // The wrapped stream may already be part way through, so both positions start from
            // where it stands.
            mnPosition = mnStreamPosition = static_cast<size_type>(stream->GetPosition(kPositionBegin));
        } else {
            result = false;
        }
    }
    IStream* old = mpStream;
    mpStream = stream;
    // The old stream is released last, after its successor is referenced and stored, so a release
    // that destroys it leaves no dangling mpStream.
    if (old) old->Release();
    return result;
}

bool StreamBuffer::FlushAndClearBuffers() {
    bool result = FlushWriteBuffer();
    ClearReadBuffer();
    ClearWriteBuffer();
    return result;
}

void StreamBuffer::ClearReadBuffer() {
    mReadBuffer.mnStart = 0;
    mReadBuffer.mnLength = 0;
}

void StreamBuffer::ClearWriteBuffer() {
    mWriteBuffer.mnStart = 0;
    mWriteBuffer.mnLength = 0;
}

// Caller-supplied memory is skipped here, but both descriptors are reset either way.
void StreamBuffer::FreeBuffers() {
    if (mpAllocator && !mbCallerBuffers) {
        if (mReadBuffer.mpData) mpAllocator->Free(mReadBuffer.mpData, mReadBuffer.mnCapacity);
        if (mWriteBuffer.mpData) mpAllocator->Free(mWriteBuffer.mpData, mWriteBuffer.mnCapacity);
    }
    mReadBuffer = Buffer();
    mWriteBuffer = Buffer();
}

// Reads one buffer's worth from where the wrapped stream stands. The caller must have seeked it to
// mnPosition first. Returning true with a length of 0 means that the stream had nothing more to
// give.
bool StreamBuffer::FillReadBuffer() {
    size_type n = mpStream->Read(mReadBuffer.mpData, mReadBuffer.mnCapacity);
    if (n == kSizeError) {
        ClearReadBuffer();
        return false;
    }
    mReadBuffer.mnStart = mnStreamPosition;
    mReadBuffer.mnLength = n;
    mnStreamPosition += n;
    return true;
}

// While bytes are pending, mnPosition equals mnStreamPosition plus the pending length, so success
// has to advance only mnStreamPosition. On failure the pending bytes are dropped and both
// positions follow the stream.
bool StreamBuffer::FlushWriteBuffer() {
    if (!mpStream || mWriteBuffer.mnLength == 0) return true;
    bool ok = mpStream->Write(mWriteBuffer.mpData, mWriteBuffer.mnLength);
    if (ok) {
        mnStreamPosition += mWriteBuffer.mnLength;
    } else {
        // What reached the stream is unknown: take its own word for where it is.
        mnStreamPosition = static_cast<size_type>(mpStream->GetPosition(kPositionBegin));
        mnPosition = mnStreamPosition;
    }
    mWriteBuffer.mnLength = 0;
    mWriteBuffer.mnStart = mnStreamPosition;
    return ok;
}

// With capacity 16 and 10 bytes pending, writing 30 copies 6 and flushes, copies 16 and flushes,
// and leaves 8 pending. mnPosition is left to Write, which needs the outcome to set it.
bool StreamBuffer::FillWriteBuffer(const char* data, size_type size) {
    if (size == 0) return true;
    if (mWriteBuffer.mnLength == 0) mWriteBuffer.mnStart = mnStreamPosition;
    // Data that fits exactly leaves the buffer full and unflushed. The next write then finds no
    // room, so its first pass through the loop copies 0 bytes and just flushes.
    if (size <= mWriteBuffer.mnCapacity - mWriteBuffer.mnLength) {
        memcpy(mWriteBuffer.mpData + mWriteBuffer.mnLength, data, size);
        mWriteBuffer.mnLength += size;
        return true;
    }
    bool result = true;
    while (size && result) {
        size_type room = mWriteBuffer.mnCapacity - mWriteBuffer.mnLength;
        size_type n = size < room ? size : room;
        memcpy(mWriteBuffer.mpData + mWriteBuffer.mnLength, data, n);
        mWriteBuffer.mnLength += n;
        data += n;
        size -= n;
        if (mWriteBuffer.mnLength == mWriteBuffer.mnCapacity) result = FlushWriteBuffer();
    }
    return result;
}

// The wrapped stream is closed but stays attached and referenced until SetStream or the destructor
// lets go of it.
bool StreamBuffer::Close() {
    if (!mpStream) return false;
    FlushWriteBuffer();
    ClearReadBuffer();
    ClearWriteBuffer();
    mnPosition = mnStreamPosition = 0;
    return mpStream->Close();
}

size_type StreamBuffer::GetSize() const {
    if (!mpStream) return kSizeError;
    if (mnCachedSize != kSizeError) return mnCachedSize;
    size_type size = mpStream->GetSize();
    // Pending writes may reach past the stream's present end: with 100 bytes in the stream and 20
    // more appended in the buffer, the size is reported as 120.
    if (size != kSizeError && mWriteBuffer.mnLength && mnPosition > size) size = mnPosition;
    if (mbCacheSize) mnCachedSize = size;
    return size;
}

// Pending bytes are written before the resize so that they land at the offsets they were written
// for. The position is then taken from the stream, which may have moved.
bool StreamBuffer::SetSize(size_type size) {
    if (!mpStream) return false;
    ClearReadBuffer();
    FlushWriteBuffer();
    bool result = mpStream->SetSize(size);
    mnPosition = mnStreamPosition = static_cast<size_type>(mpStream->GetPosition(kPositionBegin));
    return result;
}

off_type StreamBuffer::GetPosition(PositionType positionType) const {
    if (!mpStream) return -1;
    switch (positionType) {
        case kPositionBegin:
            return static_cast<off_type>(mnPosition);
        case kPositionEnd:
            // The result is zero or negative up to the end: position 40 of 100 gives -60.
            return static_cast<off_type>(mnPosition - GetSize());
        default:
            return 0;
    }
}

bool StreamBuffer::SetPosition(off_type position, PositionType positionType) {
    if (!mpStream) return false;
    size_type target;
    switch (positionType) {
        case kPositionCurrent:
            // Unsigned wrap-around makes negative offsets work: 10 plus -4 as unsigned gives 6.
            target = mnPosition + static_cast<size_type>(position);
            break;
        case kPositionEnd:
            target = GetSize() + static_cast<size_type>(position);
            break;
        default:
            target = static_cast<size_type>(position);
            break;
    }
    // While read-ahead data exists only the logical position moves, so short hops inside the
    // buffer cost no seek. The target is not checked against the size here; the wrapped stream is
    // moved by a later Read or Write. No writes can be pending in this case.
    if (mReadBuffer.mnLength && static_cast<off_type>(target) >= 0) {
        mnPosition = target;
        return true;
    }
    if (target == mnPosition) return true;
    // Pending bytes belong at the old position, so they must leave before the stream is moved.
    FlushWriteBuffer();
    bool result = true;
    if (!mpStream->SetPosition(static_cast<off_type>(target), kPositionBegin)) {
        // After a refused seek both positions take the stream's own answer, which keeps them in
        // step.
        target = static_cast<size_type>(mpStream->GetPosition(kPositionBegin));
        result = false;
    }
    mnPosition = mnStreamPosition = target;
    return result;
}

size_type StreamBuffer::GetAvailable() const {
    return GetSize() - mnPosition;
}

size_type StreamBuffer::Read(void* data, size_type size) {
    if (!mpStream) return kSizeError;
    if (size == 0) return 0;
    // Flushing lets the read see bytes just written and brings mnStreamPosition level with
    // mnPosition.
    if (mWriteBuffer.mnLength) FlushWriteBuffer();
    char* out = static_cast<char*>(data);
    if (!mReadBuffer.mpData || mReadBuffer.mnCapacity == 0) {
        if (mnStreamPosition != mnPosition) {
            if (!mpStream->SetPosition(static_cast<off_type>(mnPosition), kPositionBegin)) return kSizeError;
            mnStreamPosition = mnPosition;
        }
        size_type n = mpStream->Read(out, size);
        if (n == kSizeError)
            mnStreamPosition = static_cast<size_type>(mpStream->GetPosition(kPositionBegin));
        else
            mnStreamPosition += n;
        mnPosition = mnStreamPosition;
        return n;
    }
    size_type wanted = size;
    // The cached range is half open: with start 100 and length 50, positions 100 to 149 are served
    // from memory.
    if (mReadBuffer.mnLength && mnPosition >= mReadBuffer.mnStart &&
        mnPosition < mReadBuffer.mnStart + mReadBuffer.mnLength) {
        size_type offset = mnPosition - mReadBuffer.mnStart;
        size_type n = mReadBuffer.mnLength - offset;
        if (n > wanted) n = wanted;
        memcpy(out, mReadBuffer.mpData + offset, n);
        mnPosition += n;
        out += n;
        wanted -= n;
    }
    // From here a failed seek or read ends the loop, and the bytes copied so far are returned as a
    // short count.
    while (wanted) {
        ClearReadBuffer();
        if (mnStreamPosition != mnPosition) {
            if (!mpStream->SetPosition(static_cast<off_type>(mnPosition), kPositionBegin)) break;
            mnStreamPosition = mnPosition;
        }
        // Large requests skip the buffer to save a copy. With a capacity of 2048, 5000 bytes go
        // straight to the caller in a single stream read, while 4096 are served through buffer
        // fills.
        if (wanted > 2 * static_cast<uint64_t>(mReadBuffer.mnCapacity)) {
            size_type n = mpStream->Read(out, wanted);
            if (n == kSizeError) break;
            mnStreamPosition += n;
            mnPosition += n;
            wanted -= n;
            break;
        }
        if (!FillReadBuffer() || mReadBuffer.mnLength == 0) break;
        size_type n = mReadBuffer.mnLength < wanted ? mReadBuffer.mnLength : wanted;
        memcpy(out, mReadBuffer.mpData, n);
        mnPosition += n;
        out += n;
        wanted -= n;
    }
    return size - wanted;
}

bool StreamBuffer::Write(const void* data, size_type size) {
    if (!mpStream) return false;
    // Bytes read ahead could be out of date after the write, so they are dropped.
    ClearReadBuffer();
    // Read-ahead leaves the stream further on than the caller: after a fill of 2048 of which 100
    // were used, it must go back to 100. With writes pending the gap is just their length, and
    // seeking would put them in the wrong place.
    if (mnStreamPosition != mnPosition && mWriteBuffer.mnLength == 0) {
        if (!mpStream->SetPosition(static_cast<off_type>(mnPosition), kPositionBegin)) return false;
        mnStreamPosition = mnPosition;
    }
    if (mWriteBuffer.mpData && mWriteBuffer.mnCapacity) {
        bool ok = FillWriteBuffer(static_cast<const char*>(data), size);
        if (ok)
            mnPosition += size;
        else  // what reached the stream is known; what is still buffered follows it
            mnPosition = mnStreamPosition + mWriteBuffer.mnLength;
        return ok;
    }
    bool ok = mpStream->Write(data, size);
    if (ok)
        mnStreamPosition += size;
    else
        mnStreamPosition = static_cast<size_type>(mpStream->GetPosition(kPositionBegin));
    mnPosition = mnStreamPosition;
    return ok;
}

// Pending bytes are handed over with Write; the wrapped stream's own Flush is not called.
bool StreamBuffer::Flush() {
    if (!mpStream) return false;
    return FlushWriteBuffer();
}

// ---------------------------------------------------------------------------------------------------------
// StreamChild

StreamChild::StreamChild(IStream* parent, size_type start, size_type size) {
    // A failed Open shows only in GetAccessFlags, which then stays kAccessNone.
    if (parent) Open(parent, start, size);
}

int StreamChild::Release() {
    if (mnRefCount > 1) return --mnRefCount;
    delete this;
    return 0;
}

// The parent must be readable and know its size, and the window must start before its end and lie
// wholly inside it. An open window has to be closed before it can be opened again. The parent is
// kept without a reference, so it has to outlive the window's use of it.
bool StreamChild::Open(IStream* parent, size_type start, size_type size) {
    if (mnAccessFlags != kAccessNone || !parent) return false;
    if (!(parent->GetAccessFlags() & kAccessRead)) return false;
    size_type p = parent->GetSize();
    if (p == kSizeError || start >= p) return false;
    // The sum is made in 64 bits: start 16 with size 0xFFFFFFF8 would wrap to 8 in 32 bits and
    // pass the check.
    uint64_t end = static_cast<uint64_t>(start) + size;
    if (end > p) return false;
    mpStreamParent = parent;
    mnStart = start;
    mnSize = size;
    mnPosition = 0;
    mnAccessFlags = kAccessRead;
    return true;
}

// Only the window is reset; the parent stays open, and Open may be called again.
bool StreamChild::Close() {
    if (mnAccessFlags != kAccessNone) {
        mnAccessFlags = kAccessNone;
        mpStreamParent = nullptr;
        mnStart = mnPosition = mnSize = 0;
    }
    return true;
}

off_type StreamChild::GetPosition(PositionType positionType) const {
    switch (positionType) {
        case kPositionBegin:
            return static_cast<off_type>(mnPosition);
        case kPositionEnd:
            return static_cast<off_type>(mnPosition - mnSize);
        default:
            return 0;
    }
}

bool StreamChild::SetPosition(off_type position, PositionType positionType) {
    if (mnAccessFlags == kAccessNone) return false;
    int64_t target;
    switch (positionType) {
        case kPositionBegin:
            // Taken as unsigned, positions of 2 GB and more remain reachable, and -1 becomes
            // 4294967295, which fails the range check.
            target = static_cast<uint32_t>(position);
            break;
        case kPositionCurrent:
            target = static_cast<int64_t>(mnPosition) + position;
            break;
        case kPositionEnd:
            target = static_cast<int64_t>(mnSize) + position;
            break;
        default:
            return false;
    }
    // The position just after the last byte is allowed, so mnPosition never exceeds mnSize.
    if (target < 0 || target > mnSize) return false;
    mnPosition = static_cast<size_type>(target);
    return true;
}

size_type StreamChild::Read(void* data, size_type size) {
    if (mnAccessFlags == kAccessNone) return kSizeError;
    // The parent is shared and others may have moved it, so its position is set again before each
    // transfer.
    if (!mpStreamParent->SetPosition(static_cast<off_type>(mnStart + mnPosition), kPositionBegin)) return kSizeError;
    size_type available = GetAvailable();
    // At position 90 of a 100-byte window a request for 20 is cut to 10.
    if (size > available) size = available;
    if (size == 0) return 0;
    // A short read from the parent counts as an error because the window was checked to lie inside
    // it. mnPosition then stays where it was.
    if (mpStreamParent->Read(data, size) != size) return kSizeError;
    mnPosition += size;
    return size;
}

// Writes are cut at the window's end so that the parent's neighbouring bytes stay intact. At
// position 95 of 100, writing 10 stores 5, moves to 100 and returns false.
bool StreamChild::Write(const void* data, size_type size) {
    if (mnAccessFlags == kAccessNone) return false;
    size_type room = mnSize - mnPosition;
    size_type n = size < room ? size : room;
    if (!mpStreamParent->SetPosition(static_cast<off_type>(mnStart + mnPosition), kPositionBegin)) return false;
    if (n && !mpStreamParent->Write(data, n)) return false;
    mnPosition += n;
    // What did not fit in the window was not written: that is a failed write, not a success.
    return n == size;
}

}  // namespace IO
}  // namespace Qel
