// Implementations of ICoreAllocator over a general heap and over the global memory operators, the container
// allocators that adapt a core allocator to containers, object and array helpers, C-style callbacks, the heap
// factory and zone objects that remember the allocator that served them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/allocator/ICoreAllocator.h"

namespace Qel {
namespace IO {
Allocator::ICoreAllocator* GetAllocator();
}

namespace Allocator {

// A core allocator over a general heap, which it may own.
class CoreAllocatorGeneral : public ICoreAllocator {
public:
    typedef unsigned (*ReleaseFunction)(CoreAllocatorGeneral* allocator, GeneralAllocator* heap, void* context);

    CoreAllocatorGeneral(GeneralAllocator* heap = nullptr, bool ownsHeap = false, ReleaseFunction release = nullptr,
                         void* releaseContext = nullptr);
    ~CoreAllocatorGeneral() override;

    void* Alloc(size_t size, const char* name, unsigned flags) override;
    void* Alloc(size_t size, const char* name, unsigned flags, unsigned alignment, unsigned alignmentOffset) override;
    void Free(void* pointer, size_t size = 0) override;

    // Points this allocator at another heap (or at none); a heap held before is not released.
    void SetAllocator(GeneralAllocator* heap, bool ownsHeap = false, ReleaseFunction release = nullptr,
                      void* releaseContext = nullptr);
    GeneralAllocator* GetAllocator() const { return mpAllocator; }

private:
    GeneralAllocator* mpAllocator;
    bool mbOwnsAllocator;
    ReleaseFunction mpReleaseFunction;
    void* mpReleaseContext;
};

// A core allocator over the global memory operators, that is the root heap.
class CoreAllocatorNewDelete : public ICoreAllocator {
public:
    void* Alloc(size_t size, const char* name, unsigned flags) override;
    void* Alloc(size_t size, const char* name, unsigned flags, unsigned alignment, unsigned alignmentOffset) override;
    void Free(void* pointer, size_t size = 0) override;
};

// Container allocator over a core allocator. It keeps no name: allocations are made with a null name.
template <typename T>
class CoreAllocatorAdapter;

template <>
class CoreAllocatorAdapter<ICoreAllocator> {
public:
    explicit CoreAllocatorAdapter(const char* = nullptr)
        : mpCoreAllocator(ICoreAllocator::GetDefaultAllocator()), mnFlags(0) {}
    CoreAllocatorAdapter(const char*, ICoreAllocator* allocator) : mpCoreAllocator(allocator), mnFlags(0) {}
    CoreAllocatorAdapter(const CoreAllocatorAdapter&) = default;
    CoreAllocatorAdapter& operator=(const CoreAllocatorAdapter&) = default;

    void* allocate(size_t n, int = 0) { return mpCoreAllocator->Alloc(n, nullptr, mnFlags); }
    void* allocate(size_t n, size_t alignment, size_t offset, int = 0) {
        return mpCoreAllocator->Alloc(n, nullptr, mnFlags, static_cast<unsigned>(alignment),
                                      static_cast<unsigned>(offset));
    }
    void deallocate(void* p, size_t n) { mpCoreAllocator->Free(p, n); }

    ICoreAllocator* get_allocator() const { return mpCoreAllocator; }
    void set_allocator(ICoreAllocator* allocator) { mpCoreAllocator = allocator; }
    void set_name(const char*) {}  // Allocations carry the tag they are made with.
    unsigned get_flags() const { return mnFlags; }
    void set_flags(unsigned flags) { mnFlags = flags; }

    friend bool operator==(const CoreAllocatorAdapter& a, const CoreAllocatorAdapter& b) {
        return a.mpCoreAllocator == b.mpCoreAllocator && a.mnFlags == b.mnFlags;
    }
    friend bool operator!=(const CoreAllocatorAdapter& a, const CoreAllocatorAdapter& b) { return !(a == b); }

private:
    ICoreAllocator* mpCoreAllocator;
    unsigned mnFlags;
};

// The same over the I/O library's package allocator by default.
class QelIOQelSTLCoreAllocator {
public:
    explicit QelIOQelSTLCoreAllocator(const char* = nullptr) : mpCoreAllocator(Qel::IO::GetAllocator()), mnFlags(0) {}
    QelIOQelSTLCoreAllocator(const char*, ICoreAllocator* allocator) : mpCoreAllocator(allocator), mnFlags(0) {}
    QelIOQelSTLCoreAllocator(const QelIOQelSTLCoreAllocator&) = default;
    QelIOQelSTLCoreAllocator& operator=(const QelIOQelSTLCoreAllocator&) = default;

    void* allocate(size_t n, int = 0) { return mpCoreAllocator->Alloc(n, nullptr, mnFlags); }
    void* allocate(size_t n, size_t alignment, size_t offset, int = 0) {
        return mpCoreAllocator->Alloc(n, nullptr, mnFlags, static_cast<unsigned>(alignment),
                                      static_cast<unsigned>(offset));
    }
    void deallocate(void* p, size_t n) { mpCoreAllocator->Free(p, n); }
    void set_allocator(ICoreAllocator* allocator) { mpCoreAllocator = allocator; }

private:
    ICoreAllocator* mpCoreAllocator;
    unsigned mnFlags;
};

class QelIOPathStringCoreAllocator : public QelIOQelSTLCoreAllocator {
public:
    using QelIOQelSTLCoreAllocator::QelIOQelSTLCoreAllocator;
};

// Arrays whose element count is kept in the 4 bytes in front of the first element. The header is padded to the
// element's alignment, so elements are aligned as their type needs; the count always sits directly in front.
namespace detail {
template <typename T>
constexpr size_t ArrayHeaderSize() {
    return alignof(T) > sizeof(uint32_t) ? alignof(T) : sizeof(uint32_t);
}
}  // namespace detail

template <typename T>
T* create_array(ICoreAllocator* allocator, size_t count, const char* name) {
    constexpr size_t header = detail::ArrayHeaderSize<T>();
    if (count > UINT32_MAX || count > (SIZE_MAX - header) / sizeof(T)) return nullptr;
    // Blocks are 16-byte aligned, which serves every header up to 16 bytes; only wider types need the aligned form.
    void* block = alignof(T) > 16 ? allocator->Alloc(header + count * sizeof(T), name, 0,
                                                     static_cast<unsigned>(alignof(T)), static_cast<unsigned>(header))
                                  : allocator->Alloc(header + count * sizeof(T), name, 0);
    if (!block) return nullptr;
    T* array = reinterpret_cast<T*>(static_cast<char*>(block) + header);
    reinterpret_cast<uint32_t*>(array)[-1] = static_cast<uint32_t>(count);
    if constexpr (!std::is_scalar_v<T>) {
        for (size_t i = 0; i < count; ++i) new (&array[i]) T();
    }
    return array;
}

template <typename T>
void delete_array(T* array, ICoreAllocator* allocator) {
    if (!array) return;
    const uint32_t count = reinterpret_cast<uint32_t*>(array)[-1];
    if constexpr (!std::is_trivially_destructible_v<T>) {
        for (uint32_t i = count; i-- > 0;) array[i].~T();
    }
    if (allocator) allocator->Free(reinterpret_cast<char*>(array) - detail::ArrayHeaderSize<T>(), 0);
}

template <typename T>
void delete_object(T* object, ICoreAllocator* allocator) {
    if (!object) return;
    object->~T();
    if (allocator) allocator->Free(object, 0);
}

namespace detail {
template <typename T>
void DeleteObject(ICoreAllocator* allocator, T* object) {
    delete_object(object, allocator);
}
}  // namespace detail

// C-style allocation callbacks with a context, for libraries that take them. The context is a
// ContextCoreAllocator whose second field is the core allocator.
struct ContextCoreAllocator {
    void* mpUserContext;
    ICoreAllocator* mpCoreAllocator;

    static void* allocate1(size_t size, void* context);
    static void* allocate2(size_t size, size_t* sizeOut, void* context);
    static void deallocate1(void* pointer, void* context);
};

GeneralAllocator* CreateHeap(void* memory, size_t memorySize, void* core, size_t coreSize, bool shouldFreeCore,
                             bool shouldTrimCore, const char* name);
void DestroyHeap(GeneralAllocator* heap, void* memory);

// An object that remembers, in a header in front of itself, the allocator it came from.
class ZoneObject {
public:
    // The header: the allocator in its first word; padded to 16 bytes so the object keeps the alignment that
    // operator new gives.
    static constexpr size_t kHeaderSize = 16;

    static void* DoInternalAllocate(size_t size, size_t alignment, ICoreAllocator* allocator, const char* name,
                                    unsigned flags);
    static void DoInternalDeallocate(void* pointer);

    static void* operator new(size_t size, ICoreAllocator* allocator, const char* name, unsigned flags = 0) {
        return DoInternalAllocate(size, 0, allocator, name, flags);
    }
    static void* operator new(size_t size, size_t alignment, ICoreAllocator* allocator, const char* name,
                              unsigned flags = 0) {
        return DoInternalAllocate(size, alignment, allocator, name, flags);
    }
    static void operator delete(void* pointer) { DoInternalDeallocate(pointer); }
    static void operator delete(void* pointer, ICoreAllocator*, const char*, unsigned) {
        DoInternalDeallocate(pointer);
    }
    static void operator delete(void* pointer, size_t, ICoreAllocator*, const char*, unsigned) {
        DoInternalDeallocate(pointer);
    }

protected:
    ~ZoneObject() = default;
};

}  // namespace Allocator
}  // namespace Qel
