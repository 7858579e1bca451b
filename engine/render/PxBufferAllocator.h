#pragma once
// The one allocator of vertex and index data: for each kind of data (indices, static vertices, dynamic
// vertices) a list of large buffers, newest first, from which segments are handed out. A request that no buffer
// can serve gets a new buffer of at least the kind's default size.

#include <cstdint>

#include "engine/core/PxLinkedList.h"
#include "engine/render/PxBufferObject.h"

namespace pellix {

class PxBufferAllocator {
public:
    enum SegmentType : int32_t { SegmentIndex = 0, SegmentStaticVertex = 1, SegmentDynamicVertex = 2 };
    static constexpr int kSegmentTypes = 3;

    // Creates the allocator when there is none; on every call stores the default sizes, the allocation method
    // of dynamic vertex buffers and their GL buffer count.
    static void init(long indexSize, long staticVertexSize, long dynamicVertexSize,
                     PxBufferObject::AllocationMethod dynamicMethod, unsigned long dynamicBufferCount);
    static PxBufferAllocator* getInstance() { return sm_pInstance; }
    // Destroys the allocator and its buffers; every segment must have been destroyed before.
    static void shutdown();

    // A segment of at least stride x count bytes, or null (with a line on standard output) when neither a buffer
    // of the type nor a new one has room. A type outside 0 to 2 answers null with an "ERROR:  " line.
    PxBufferObjectSegment* getBufferObjectSegment(SegmentType type, long stride, long count);
    // Destroys the buffers that hold no segment.
    void freeUnusedBuffers();
    void swapBuffers();

    PxLinkedList& getBuffers(SegmentType type) { return m_buffers[type]; }

    ~PxBufferAllocator();

private:
    PxBufferAllocator() = default;
    PxBufferAllocator(const PxBufferAllocator&) = delete;
    PxBufferAllocator& operator=(const PxBufferAllocator&) = delete;

    static PxBufferAllocator* sm_pInstance;

    PxLinkedList m_buffers[kSegmentTypes];
    int32_t m_aiDefaultSizes[kSegmentTypes] = {0, 0, 0};
    PxBufferObject::AllocationMethod m_dynamicMethod = PxBufferObject::AllocBufferObject;
    uint32_t m_uiDynamicBufferCount = 1;
};

}  // namespace pellix
