// Allocation in the trace package: the package allocator, the heap-object base that remembers which allocator
// each object came from, and raw character arrays on an allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace Qel::Allocator {
class ICoreAllocator;
}

namespace Qel::Trace {

using Qel::Allocator::ICoreAllocator;

class TraceHelper;

// Null at start; GetAllocator takes the process default core allocator on first use.
extern ICoreAllocator* gpCoreAllocator;
ICoreAllocator* GetAllocator();
// Objects already made keep the allocator they came from.
void SetAllocator(ICoreAllocator* pAllocator);

// The base of every heap object of the package. The block starts with a two-word header whose first word holds
// the allocator that served it, so an object always goes back to its own allocator. Every form answers null
// when the allocator does, and then nothing is constructed.
class ZoneObject {
public:
    virtual ~ZoneObject() {}

    // Two pointer-sized words (the second unused): a block of the general heap is 16-byte aligned, and so is the
    // object behind the header.
    static constexpr size_t kHeaderSize = 2 * sizeof(void*);

    static void* operator new(size_t size) noexcept;
    static void* operator new(size_t size, ICoreAllocator* pAllocator) noexcept;
    static void* operator new(size_t size, ICoreAllocator* pAllocator, const char* pName) noexcept;
    static void* operator new(size_t size, const char* pName, int flags, unsigned debugFlags, const char* pFile,
                              int line) noexcept;
    static void operator delete(void* p);
    static void operator delete(void* p, ICoreAllocator*);
    static void operator delete(void* p, ICoreAllocator*, const char*);
    static void operator delete(void* p, const char*, int, unsigned, const char*, int);

    // The allocator that served an object made by these operators.
    static ICoreAllocator* GetAllocatorOf(const void* p);

private:
    static void* DoAllocate(size_t size, ICoreAllocator* pAllocator, const char* pName, int flags);
    static void DoFree(void* p);
};

// count characters behind a 4-byte count; null on failure.
char* create_array(ICoreAllocator* pAllocator, uint32_t count, const char* pName);
void delete_array(char* p, ICoreAllocator* pAllocator);
// Destroys a trace site and frees it through pAllocator; null is ignored.
void delete_object(TraceHelper* p, ICoreAllocator* pAllocator);

// A container allocator over a core allocator with a fixed name tag.
template <typename T>
class TraceAllocatorAdapter {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    TraceAllocatorAdapter(ICoreAllocator* pAllocator, const char* pName) : mpAllocator(pAllocator), mpName(pName) {}
    template <typename U>
    TraceAllocatorAdapter(const TraceAllocatorAdapter<U>& other)  // NOLINT: rebinding
        : mpAllocator(other.mpAllocator), mpName(other.mpName) {}

    T* allocate(size_t n);
    void deallocate(T* p, size_t n);

    template <typename U>
    bool operator==(const TraceAllocatorAdapter<U>& other) const {
        return mpAllocator == other.mpAllocator;
    }

    ICoreAllocator* mpAllocator;
    const char* mpName;
};

namespace Detail {
void* AdapterAllocate(ICoreAllocator* pAllocator, size_t size, size_t alignment, const char* pName);
void AdapterFree(ICoreAllocator* pAllocator, void* p);
}  // namespace Detail

template <typename T>
T* TraceAllocatorAdapter<T>::allocate(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    void* p = Detail::AdapterAllocate(mpAllocator, n * sizeof(T), alignof(T), mpName);
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
}

template <typename T>
void TraceAllocatorAdapter<T>::deallocate(T* p, size_t) {
    Detail::AdapterFree(mpAllocator, p);
}

}  // namespace Qel::Trace
