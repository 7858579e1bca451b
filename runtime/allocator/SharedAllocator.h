// The root heap "QelmCoreRoot" behind the global memory operators and the process default core allocator.
// The root heap is made by the first allocation of the process or, at the latest, by a static initialiser that
// runs before the ordinary ones; it lives until the process ends.
#pragma once

#include <cstddef>

namespace Qel {
namespace Vimble {
class GeneralAllocator;
GeneralAllocator* GetRootAllocator();
}  // namespace Vimble

namespace Allocator {

class GeneralAllocator;

bool InitSharedAllocator();
void ShutdownSharedAllocator();
// The root heap, created first when it does not exist yet.
GeneralAllocator* GetQelGeneralAllocator();

// Frees a block of the root heap in the root heap and anything else with the C library's free: what every form of
// the global operator delete does.
void FreeRootOrSystem(void* pointer);
// True when the address lies in one of the root heap's cores.
bool RootHeapOwns(const void* pointer);

class AutoInitSharedAllocator {
public:
    AutoInitSharedAllocator() { InitSharedAllocator(); }
    ~AutoInitSharedAllocator() { ShutdownSharedAllocator(); }
};

}  // namespace Allocator
}  // namespace Qel

// Debug forms of the global operators: the name, debug flags, file and line are not used; flags go to the root
// heap. They return null when the heap cannot serve the request.
void* operator new(size_t size, const char* name, int flags, unsigned debugFlags, const char* file, int line);
void* operator new[](size_t size, const char* name, int flags, unsigned debugFlags, const char* file, int line);
void* operator new(size_t size, size_t alignment, size_t alignmentOffset, const char* name, int flags,
                   unsigned debugFlags, const char* file, int line);
void* operator new[](size_t size, size_t alignment, size_t alignmentOffset, const char* name, int flags,
                     unsigned debugFlags, const char* file, int line);
void* operator new(size_t size, const char* file, int line);
void* operator new[](size_t size, const char* file, int line);
void operator delete(void* p, const char* name, int flags, unsigned debugFlags, const char* file, int line) noexcept;
void operator delete[](void* p, const char* name, int flags, unsigned debugFlags, const char* file, int line) noexcept;
void operator delete(void* p, size_t alignment, size_t alignmentOffset, const char* name, int flags,
                     unsigned debugFlags, const char* file, int line) noexcept;
void operator delete[](void* p, size_t alignment, size_t alignmentOffset, const char* name, int flags,
                       unsigned debugFlags, const char* file, int line) noexcept;
void operator delete(void* p, const char* file, int line) noexcept;
void operator delete[](void* p, const char* file, int line) noexcept;
