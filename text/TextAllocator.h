// Containers of the text engine allocate through an ICoreAllocator with a tag, so every byte the engine holds
// shows up under "QelText" in the heap's report.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/allocator/StlAllocator.h"

namespace Qel::Text {

Allocator::ICoreAllocator* GetAllocator();

// The package allocator, made the platform default when nobody set one.
Allocator::ICoreAllocator* GetAllocatorOrDefault();

// The allocator of a text-engine container: the tag and the core allocator given (none: the process default).
template <typename T>
Allocator::StlAllocator<T> ContainerAllocator(const char* tag, Allocator::ICoreAllocator* allocator = nullptr) {
    return Allocator::StlAllocator<T>(allocator, tag);
}

}  // namespace Qel::Text
