// Allocation in the trace package: the package allocator, the heap-object base that remembers which allocator
// each object came from, and raw character arrays on an allocator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "runtime/allocator/StlAllocator.h"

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

// The allocator of a trace container: the core allocator given, else the package allocator, with a name tag.
template <typename T>
Allocator::StlAllocator<T> ContainerAllocator(ICoreAllocator* pAllocator, const char* pName) {
    return Allocator::StlAllocator<T>(pAllocator ? pAllocator : GetAllocator(), pName);
}

}  // namespace Qel::Trace
