/*
 * Implements streams over a caller's fixed buffer and over a reference-counted block that can
 * grow, plus the release of the null sink. MemoryStream keeps its bytes in a SharedPointer, which
 * several streams may hold at once, while size, capacity and position belong to each stream.
 * Growth goes through Realloc, which builds a new block, copies the old bytes and drops one
 * reference to the old block. From then on the stream no longer shares memory with the others.
 * Sizes are 32-bit, so end positions are computed in 64 bits before they are compared.
 */
#include "io/streams/MemoryStream.h"

#include <cstring>

namespace Qel {
namespace IO {

// ---------------------------------------------------------------------------------------------------------
// FixedMemoryStream

FixedMemoryStream::FixedMemoryStream(void* data, size_type size) : mpData(data), mnSize(size), mnCapacity(size) {}

// Both streams use the same memory, but the copy's capacity is the other's size, so it cannot
// extend into the unused tail.
FixedMemoryStream::FixedMemoryStream(const FixedMemoryStream& other)
    : IStream(), mpData(other.mpData), mnSize(other.mnSize), mnCapacity(other.mnSize), mnPosition(other.mnPosition) {}

int FixedMemoryStream::Release() {
    if (mnRefCount > 1) return --mnRefCount;
    delete this;
    return 0;
}

bool FixedMemoryStream::SetData(void* data, size_type size) {
    mpData = data;
    mnSize = mnCapacity = size;
    mnPosition = 0;
    return true;
}

bool FixedMemoryStream::SetSize(size_type size) {
    // Nothing is allocated here: the size moves freely between 0 and the capacity, and can grow
    // again after it was reduced.
    if (size > mnCapacity) return false;
    mnSize = size;
    // Keeps the position at or below the size, which the subtraction in GetAvailable relies on.
    if (mnPosition > size) mnPosition = size;
    return true;
}

off_type FixedMemoryStream::GetPosition(PositionType positionType) const {
    switch (positionType) {
        case kPositionBegin:
            return static_cast<off_type>(mnPosition);
        case kPositionEnd:
            return static_cast<off_type>(mnPosition - mnSize);
        default:
            return 0;
    }
}

bool FixedMemoryStream::SetPosition(off_type position, PositionType positionType) {
    size_type target;
    switch (positionType) {
        case kPositionBegin:
            target = static_cast<size_type>(position);
            break;
        case kPositionCurrent:
            // Negative offsets work through unsigned wraparound: position 10 with offset -4 gives
            // 6. Going below 0 wraps to a huge target, which the check against mnSize below
            // catches.
            target = mnPosition + static_cast<size_type>(position);
            break;
        case kPositionEnd:
            target = mnSize + static_cast<size_type>(position);
            break;
        default:
            target = mnPosition;
            break;
    }
    // An out-of-range target still moves the stream: it ends up at the end of the data, and false
    // reports it.
    if (target > mnSize) {
        mnPosition = mnSize;
        return false;
    }
    mnPosition = target;
    return true;
}

size_type FixedMemoryStream::Read(void* data, size_type size) {
    if (size == 0 || mnPosition >= mnSize) return 0;
    size_type n = mnSize - mnPosition;
    if (n > size) n = size;
    // memmove allows the caller's buffer to overlap the stream's own memory.
    memmove(data, static_cast<char*>(mpData) + mnPosition, n);
    mnPosition += n;
    return n;
}

bool FixedMemoryStream::Write(const void* data, size_type size) {
    if (size == 0) return true;
    // 64-bit arithmetic: position + size must not wrap into an apparently small end.
    uint64_t end = static_cast<uint64_t>(mnPosition) + size;
    size_type count;
    if (end > mnCapacity) {
        // A write that does not fit in the capacity is cut at the current size, not at the
        // capacity. With capacity 10, size 6 and position 4, writing 8 bytes stores 2 and returns
        // false.
        count = mnPosition < mnSize ? mnSize - mnPosition : 0;
    } else {
        count = size;
        if (end > mnSize) mnSize = static_cast<size_type>(end);
    }
    if (count) memmove(static_cast<char*>(mpData) + mnPosition, data, count);
    // The position advances by what was stored, so a caller can work out the partial count from
    // GetPosition.
    mnPosition += count;
    return count == size;
}

// ---------------------------------------------------------------------------------------------------------
// SharedPointer

SharedPointer::SharedPointer(void* data, bool ownsData, Allocator::ICoreAllocator* allocator)
    : mpAllocator(allocator ? allocator : IO::GetAllocator()), mpData(data), mbOwnsData(ownsData) {}

// The null allocator makes the next constructor fall back to IO::GetAllocator().
SharedPointer::SharedPointer(size_type size, const char* name) : SharedPointer(size, nullptr, name) {}

SharedPointer::SharedPointer(size_type size, Allocator::ICoreAllocator* allocator, const char* name)
    : mpAllocator(allocator ? allocator : IO::GetAllocator()), mpData(nullptr), mbOwnsData(true) {
    // A constructor cannot return failure, so a failed allocation shows as a null GetPointer();
    // Realloc checks for that.
    if (mpAllocator) mpData = mpAllocator->Alloc(size, name ? name : "QelIO/QelStreamMemory/data", 0);
}

int SharedPointer::Release() {
    if (mnRefCount > 1) return --mnRefCount;
    // The data is freed here and not in the destructor, so a block has to be given up through
    // Release rather than deleted directly. Memory it does not own is left to the caller.
    if (mbOwnsData && mpData) mpAllocator->Free(mpData, 0);
    mpData = nullptr;
    delete this;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// MemoryStream

MemoryStream::MemoryStream(SharedPointer* sharedPointer, size_type size, const char* name)
    : mpAllocator(sharedPointer ? sharedPointer->GetAllocator() : nullptr), mpName(name) {
    // With size 0 the block is not attached and no reference is taken; just its allocator is
    // remembered.
    if (sharedPointer && size) SetData(sharedPointer, size);
}

MemoryStream::MemoryStream(void* data, size_type size, bool usePointer, bool freePointer,
                           Allocator::ICoreAllocator* allocator, const char* name)
    : mpAllocator(allocator), mpName(name) {
    // Any failure in SetData is lost here; a null GetData() afterwards reveals it.
    if (data || size) SetData(data, size, usePointer, freePointer, allocator);
}

MemoryStream::MemoryStream(const MemoryStream& other)
    : IStream(),
      mpSharedPointer(other.mpSharedPointer),
      mpAllocator(other.mpAllocator),
      mpName(other.mpName),
      mnSize(other.mnSize),
      mnCapacity(other.mnSize),
      mnPosition(other.mnPosition),
      mbResizeEnabled(other.mbResizeEnabled),
      mfResizeFactor(other.mfResizeFactor),
      mnResizeIncrement(other.mnResizeIncrement),
      mnResizeMax(other.mnResizeMax) {
    // The copy shares the block, so it needs a reference of its own. Its capacity was set to the
    // other's size, so an enabled resize moves it to a separate block as soon as it writes past
    // that size.
    if (mpSharedPointer) mpSharedPointer->AddRef();
}

MemoryStream::~MemoryStream() {
    if (mpSharedPointer) mpSharedPointer->Release();
    mpSharedPointer = nullptr;
}

int MemoryStream::Release() {
    if (mnRefCount > 1) return --mnRefCount;
    delete this;
    return 0;
}

// Prefers the allocator of the current block, so that a replacement comes from the same place;
// then the stream's own, then the library-wide one.
Allocator::ICoreAllocator* MemoryStream::ChooseAllocator() const {
    if (mpSharedPointer && mpSharedPointer->GetAllocator()) return mpSharedPointer->GetAllocator();
    if (mpAllocator) return mpAllocator;
    return IO::GetAllocator();
}

bool MemoryStream::SetData(SharedPointer* sharedPointer, size_type size) {
    if (sharedPointer != mpSharedPointer) {
        // The new block gains its reference before the old one loses its own. Passing the block
        // already held skips the counting and just resets size and position.
        if (sharedPointer) sharedPointer->AddRef();
        if (mpSharedPointer) mpSharedPointer->Release();
        mpSharedPointer = sharedPointer;
    }
    mnSize = mnCapacity = mpSharedPointer ? size : 0;
    mnPosition = 0;
    return mpSharedPointer != nullptr;
}

bool MemoryStream::SetData(void* data, size_type size, bool usePointer, bool freePointer,
                           Allocator::ICoreAllocator* allocator) {
    bool result;
    // Null data with size 0 means detach: the reference is dropped and the stream becomes empty.
    // This is the path Close takes.
    if (!data && size == 0) {
        if (mpSharedPointer) mpSharedPointer->Release();
        mpSharedPointer = nullptr;
        result = true;
    } else {
        // Unlike ChooseAllocator, this ignores the allocator of the block being replaced: the
        // argument wins, then mpAllocator, then the library's.
        Allocator::ICoreAllocator* a = allocator ? allocator : (mpAllocator ? mpAllocator : IO::GetAllocator());
        void* memory = usePointer ? data : (a ? a->Alloc(size, DataName(), 0) : nullptr);
        // Nothing has been released yet, so the stream keeps its old block and size; just the
        // position goes back to 0.
        if (!memory) {
            mnPosition = 0;
            return false;
        }
        if (mpSharedPointer) mpSharedPointer->Release();
        // A copy the stream made itself is always its own to free; caller memory is freed only when asked.
        mpSharedPointer = new (a, PtrName()) SharedPointer(memory, usePointer ? freePointer : true, a);
        if (!mpSharedPointer) {
            // Without a SharedPointer nobody would own the copy made above, so it is freed at
            // once. Memory the caller supplied stays with the caller.
            if (!usePointer) a->Free(memory, 0);
            result = false;
        } else {
            mpSharedPointer->AddRef();
            // Null data with a nonzero size gives a block of that size whose content is not filled
            // in here.
            if (!usePointer && data && size) memcpy(memory, data, size);
            result = true;
        }
    }
    // If the SharedPointer could not be created, both become 0, because the old block has already
    // been given up.
    mnSize = mnCapacity = mpSharedPointer ? size : 0;
    mnPosition = 0;
    return result;
}

// Changes block and capacity but not mnSize or mnPosition, which the callers adjust. Size 0 drops
// the block without making a new one. On failure the stream is unchanged.
bool MemoryStream::Realloc(size_type size) {
    Allocator::ICoreAllocator* a = ChooseAllocator();
    SharedPointer* fresh = nullptr;
    if (size != 0) {
        fresh = new (a, PtrName()) SharedPointer(size, a, mpName);
        if (!fresh) return false;
        if (!fresh->GetPointer()) {
            // The count is still 0 here, so this Release deletes the record.
            fresh->Release();
            return false;
        }
        fresh->AddRef();
    }
    if (mpSharedPointer) {
        if (fresh) {
            // Copies the smaller of the two capacities, not just mnSize bytes, so bytes between
            // size and capacity survive as well.
            size_type n = mnCapacity < size ? mnCapacity : size;
            if (n) memcpy(fresh->GetPointer(), mpSharedPointer->GetPointer(), n);
        }
        // Other holders keep the old block alive with its old content; later writes through this
        // stream do not reach them.
        mpSharedPointer->Release();
    }
    mpSharedPointer = fresh;
    mnCapacity = size;
    return true;
}

bool MemoryStream::SetCapacity(size_type size) {
    // Growth works even with resizing disabled. A size at or below the current capacity changes
    // nothing and returns false, so false does not have to mean that memory ran out.
    if (mnCapacity < size) return Realloc(size);
    return false;
}

float MemoryStream::GetOption(int option) const {
    switch (option) {
        case kOptionResizeEnabled:
            return mbResizeEnabled ? 1.0f : 0.0f;
        case kOptionResizeFactor:
            return mfResizeFactor;
        case kOptionResizeIncrement:
            return static_cast<float>(mnResizeIncrement);
        case kOptionResizeMax:
            return static_cast<float>(mnResizeMax);
        default:
            return 0.0f;
    }
}

void MemoryStream::SetOption(int option, float value) {
    switch (option) {
        case kOptionResizeEnabled:
            mbResizeEnabled = value != 0.0f;
            break;
        case kOptionResizeFactor:
            // A factor below 1 would propose less than the present capacity, so 0.5 is stored as
            // 1. With factor 1 and increment 0, growth is exact and each write past the capacity
            // reallocates.
            mfResizeFactor = value < 1.0f ? 1.0f : value;
            break;
        case kOptionResizeIncrement:
            mnResizeIncrement = value < 0.0f ? 0 : static_cast<int>(value);
            break;
        case kOptionResizeMax:
            mnResizeMax = static_cast<int>(value);
            break;
        default:
            break;
    }
}

bool MemoryStream::SetSize(size_type size) {
    if (size == mnSize) return true;
    // Resizing must be enabled even to shrink; setting the present size again is accepted before
    // this test.
    if (!mbResizeEnabled) return false;
    if (size < mnSize) {
        mnSize = size;
        if (mnPosition > size) mnPosition = size;
        return true;
    }
    // Reallocates to exactly the requested size even if the present capacity would do, so spare
    // room is given up.
    if (!Realloc(size)) return false;
    mnSize = size;
    return true;
}

off_type MemoryStream::GetPosition(PositionType positionType) const {
    switch (positionType) {
        case kPositionBegin:
            return static_cast<off_type>(mnPosition);
        case kPositionEnd:
            return static_cast<off_type>(mnPosition - mnSize);
        default:
            return 0;
    }
}

bool MemoryStream::SetPosition(off_type position, PositionType positionType) {
    size_type target;
    switch (positionType) {
        case kPositionBegin:
            target = static_cast<size_type>(position);
            break;
        case kPositionCurrent:
            target = mnPosition + static_cast<size_type>(position);
            break;
        case kPositionEnd:
            target = mnSize + static_cast<size_type>(position);
            break;
        default:
            target = mnPosition;
            break;
    }
    if (target <= mnSize) {
        // A target equal to the size is valid: it is the place where the next write appends.
        mnPosition = target;
        return true;
    }
    if (!mbResizeEnabled) {
        mnPosition = mnSize;
        return false;
    }
    if (target == 0xFFFFFFFFu) return false;  // no room for one more byte
    // Reserves room for one byte at the target but leaves mnSize alone. With size 10, seeking to
    // 20 needs capacity 21; Read then returns 0 until a write moves the size past that position.
    if (mnCapacity >= target + 1 || Realloc(target + 1)) {
        mnPosition = target;
        return true;
    }
    return false;
}

size_type MemoryStream::Read(void* data, size_type size) {
    if (size == 0 || mnPosition >= mnSize || !mpSharedPointer) return 0;
    size_type n = mnSize - mnPosition;
    if (n > size) n = size;
    memcpy(data, static_cast<char*>(mpSharedPointer->GetPointer()) + mnPosition, n);
    mnPosition += n;
    return n;
}

bool MemoryStream::Write(const void* data, size_type size) {
    if (size == 0) return true;
    uint64_t end = static_cast<uint64_t>(mnPosition) + size;
    size_type count;
    if (end <= mnCapacity) {
        // After a seek past the end, the size jumps to the end of this write, so the gap becomes
        // part of the data.
        if (end > mnSize) mnSize = static_cast<size_type>(end);
        count = size;
    } else if (mbResizeEnabled) {
        if (end > 0xFFFFFFFFu) return false;  // beyond what 32-bit sizes can describe
        // With the default factor 1.5 and increment 0, capacity 100 proposes 150. A write ending
        // at 120 gets 150, one ending at 200 gets exactly 200, and an empty stream starts with
        // just what it needs.
        float grown = static_cast<float>(mnCapacity) * mfResizeFactor + static_cast<float>(mnResizeIncrement);
        // As a float the constant rounds up to 2^32, and the next lower float fits in 32 bits.
        // Without this limit, the cast in the Realloc call could wrap to a small capacity.
        uint64_t capacity = grown >= 4294967295.0f ? 0xFFFFFFFFull : static_cast<uint64_t>(grown);
        if (capacity < end) capacity = end;
        if (!Realloc(static_cast<size_type>(capacity))) return false;
        mnSize = static_cast<size_type>(end);
        count = size;
    } else {
        // With resizing disabled the write is cut at the current size, as in FixedMemoryStream; a
        // position at or past the size stores nothing.
        count = mnPosition < mnSize ? mnSize - mnPosition : 0;
    }
    // A nonzero count implies a nonzero capacity and therefore a block, so the pointer needs no
    // test here.
    if (count) memcpy(static_cast<char*>(mpSharedPointer->GetPointer()) + mnPosition, data, count);
    mnPosition += count;
    return count == size;
}

// ---------------------------------------------------------------------------------------------------------
// StreamNull

int StreamNull::Release() {
    if (mnRefCount > 1) return --mnRefCount;
    delete this;
    return 0;
}

}  // namespace IO
}  // namespace Qel
