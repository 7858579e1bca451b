// The thread package's allocator. The factories of the locks and the thread records that do not fit the static
// pool take their memory from it when one is set, else from the global memory operators.
#pragma once

#include <cstddef>

namespace Qel::Allocator {
class ICoreAllocator;
}

namespace Qel::Thread {

// The package's allocator interface is the core allocator interface itself.
using Allocator = Qel::Allocator::ICoreAllocator;

// Null at start; nothing in the game sets it.
extern Qel::Allocator::ICoreAllocator* gpAllocator;

void SetAllocator(Qel::Allocator::ICoreAllocator* pAllocator);
Qel::Allocator::ICoreAllocator* GetAllocator();

namespace Detail {
// Memory for one package object: gpAllocator's Alloc (no name, flags 0) or the global operator new.
void* AllocObject(size_t size);
// Gives it back the same way (Free with size 0, or the global operator delete).
void FreeObject(void* p);
}  // namespace Detail

}  // namespace Qel::Thread
