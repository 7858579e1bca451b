// The platform layer's heap class: the type of the root heap and of the game's audio heap. It adds allocator
// listener registration to the general heap; no heap event is ever sent, so a listener never hears from it.
// It lives beside the general heap because the runtime makes the root heap, below the platform layer.
#pragma once

#include <cstdint>

#include "runtime/allocator/GeneralAllocator.h"

namespace Qel {
namespace Vimble {

class IAllocatorListener;

class GeneralAllocator : public Qel::Allocator::GeneralAllocator {
public:
    GeneralAllocator(void* core = nullptr, size_t coreSize = 0)
        : Qel::Allocator::GeneralAllocator(core, coreSize, true, false, nullptr, nullptr) {
        SetName("AnonymousVimbleAllocator");
    }

    // The heap calls no hooks, so a listener would never hear anything: none is recorded.
    bool AddAllocatorListener(IAllocatorListener*) { return true; }
    void RemoveAllocatorListener(IAllocatorListener*) {}

    // The address range a memory log reports for the heap; a new range starts at all ones and ends at 0.
    void SetAddressRange(uintptr_t start, uintptr_t end) {
        mnRangeStart = start;
        mnRangeEnd = end;
    }
    uintptr_t GetAddressRangeStart() const { return mnRangeStart; }
    uintptr_t GetAddressRangeEnd() const { return mnRangeEnd; }

protected:
    uintptr_t mnRangeStart = ~uintptr_t(0);
    uintptr_t mnRangeEnd = 0;
    int32_t mnListenerSlot = -1;
    int32_t mnListenerCount = 0;
};

}  // namespace Vimble
}  // namespace Qel
