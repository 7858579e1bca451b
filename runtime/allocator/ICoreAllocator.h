// The allocation interface every library of the game is handed. Libraries never call a heap directly: they
// allocate through an ICoreAllocator and tag each block with a constant name naming the package and purpose
// (for example "QelmCore::System::mMessageDispatcher"). Implementations may ignore the name.
#pragma once

#include <cstddef>

namespace Qel {
namespace Allocator {

class ICoreAllocator {
public:
    // Extra information for debug allocations. The first field is the allocation's name; the plain forms of
    // AllocDebug pass it on as the name of an ordinary Alloc.
    struct DebugParams {
        const char* mName = nullptr;
        const char* mFile = nullptr;
        int mLine = 0;

        DebugParams() = default;
        DebugParams(const char* name, const char* file = nullptr, int line = 0)
            : mName(name), mFile(file), mLine(line) {}
    };

    virtual ~ICoreAllocator() {}

    // Returns null when the request cannot be met. The flags are those of the general heap.
    [[nodiscard]] virtual void* Alloc(size_t size, const char* name, unsigned flags) = 0;
    // The block is aligned so that (address + alignmentOffset) is a multiple of alignment (a power of two).
    [[nodiscard]] virtual void* Alloc(size_t size, const char* name, unsigned flags, unsigned alignment,
                                      unsigned alignmentOffset) = 0;
    // Callers that do not track the size of their blocks pass 0.
    virtual void Free(void* pointer, size_t size = 0) = 0;

    [[nodiscard]] virtual void* AllocDebug(size_t size, const DebugParams& debugParams, unsigned flags) {
        return Alloc(size, debugParams.mName, flags);
    }
    [[nodiscard]] virtual void* AllocDebug(size_t size, const DebugParams& debugParams, unsigned flags,
                                           unsigned alignment, unsigned alignmentOffset) {
        return Alloc(size, debugParams.mName, flags, alignment, alignmentOffset);
    }

    // The process-wide default allocator: one object over the root general heap, made on the first call and
    // the same on every call. Never null.
    static ICoreAllocator* GetDefaultAllocator();
};

}  // namespace Allocator
}  // namespace Qel
