// A scratch array of 256 elements kept inside the object; larger requests take storage from the I/O package
// allocator (old contents are not kept), and storage a caller lends is used as it is and never freed.
#pragma once

#include <cstddef>

#include "io/streams/Stream.h"

namespace Qel {
namespace IO {
namespace IFLocal {

template <typename T, size_t N = 256>
class StackArray {
public:
    explicit StackArray(T* storage = nullptr, size_t size = 0) {
        if (storage && size) Init(storage, size);
    }
    StackArray(const StackArray&) = delete;
    StackArray& operator=(const StackArray&) = delete;
    ~StackArray() { reset(); }

    void Init(T* storage, size_t size) {
        if (storage && storage != mpCurrent && size) {
            reset();
            mpCurrent = mpLent = storage;
            mnCapacity = size;
        }
    }
    // Null when the allocator refuses.
    T* Resize(size_t count) {
        if (mnCapacity < count) {
            reset();
            Allocator::ICoreAllocator* allocator = GetAllocator();
            void* p = (allocator && count <= SIZE_MAX / sizeof(T))
                          ? allocator->Alloc(count * sizeof(T), "QelIO/QelIniFile", 0)
                          : nullptr;
            if (!p) return nullptr;
            mpCurrent = static_cast<T*>(p);
            mnCapacity = count;
        }
        return mpCurrent;
    }
    void reset() {
        if (mpCurrent != mElements && mpCurrent != mpLent) GetAllocator()->Free(mpCurrent, 0);
        mpCurrent = mElements;
        mnCapacity = N;
    }
    size_t GetSize() const { return mnCapacity; }
    operator T*() { return mpCurrent; }
    operator void*() { return mpCurrent; }
    bool IsInside() const { return mpCurrent == mElements; }

private:
    T mElements[N];
    T* mpCurrent = mElements;
    T* mpLent = nullptr;
    size_t mnCapacity = N;
};

}  // namespace IFLocal
}  // namespace IO
}  // namespace Qel
