/*
 * Keeps one hook and calls it afresh for each request, so no allocator is remembered here.
 */
#include "engine/core/PxApplicationAllocator.h"

namespace pellix {

namespace {
PxAllocatorHook s_allocatorHook = nullptr;
}

void PxSetApplicationAllocatorHook(PxAllocatorHook hook) {
    s_allocatorHook = hook;
}

Qel::Allocator::ICoreAllocator* PxGetApplicationAllocator() {
    return s_allocatorHook ? s_allocatorHook() : nullptr;
}

}  // namespace pellix
