/*
 * Hands out segments of vertex and index memory from lists of large buffers, one list per segment
 * type. A request walks its list from the newest buffer and takes the first segment offered,
 * creating a buffer when none has room. init must run before getInstance gives an allocator, and
 * its sizes and dynamic settings apply to buffers created afterwards. Emptied buffers stay listed
 * for reuse until freeUnusedBuffers or shutdown deletes them.
 */
#include "engine/render/PxBufferAllocator.h"

#include <cstdio>

#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

using namespace PxRendererDefs;

PxBufferAllocator* PxBufferAllocator::sm_pInstance = nullptr;

void PxBufferAllocator::init(long indexSize, long staticVertexSize, long dynamicVertexSize,
                             PxBufferObject::AllocationMethod dynamicMethod, unsigned long dynamicBufferCount) {
    // A repeated init keeps the existing buffers and their segments.
    if (!sm_pInstance) sm_pInstance = new PxBufferAllocator();
    sm_pInstance->m_aiDefaultSizes[SegmentIndex] = int32_t(indexSize);
    sm_pInstance->m_aiDefaultSizes[SegmentStaticVertex] = int32_t(staticVertexSize);
    sm_pInstance->m_aiDefaultSizes[SegmentDynamicVertex] = int32_t(dynamicVertexSize);
    sm_pInstance->m_dynamicMethod = dynamicMethod;
    sm_pInstance->m_uiDynamicBufferCount = uint32_t(dynamicBufferCount);
}

void PxBufferAllocator::shutdown() {
    delete sm_pInstance;
    // Cleared so that a later init builds a new allocator.
    sm_pInstance = nullptr;
}

PxBufferAllocator::~PxBufferAllocator() {
    for (PxLinkedList& list : m_buffers)
        while (PxLinkedList::Node* node = list.removeFirst()) delete static_cast<PxBufferObject*>(node);
}

PxBufferObjectSegment* PxBufferAllocator::getBufferObjectSegment(SegmentType type, long stride, long count) {
    // Checked first because type indexes both the lists and the default sizes.
    if (type < 0 || type >= kSegmentTypes) {
        Qel::Log::Error("PxBufferAllocator::getBufferObjectSegment - no segment type %i", int(type));
        return nullptr;
    }
    PxLinkedList& list = m_buffers[type];
    for (PxLinkedList::Node* node = list.getFirst(); node; node = node->getNext())
        if (PxBufferObjectSegment* segment = static_cast<PxBufferObject*>(node)->allocSegment(count, stride))
            return segment;
    const unsigned long wanted = static_cast<unsigned long>(stride) * static_cast<unsigned long>(count);
    const unsigned long fallback = static_cast<unsigned long>(m_aiDefaultSizes[type]);
    // With a default of 65536, a request of 2000 bytes creates a 65536-byte buffer and one of
    // 320000 bytes creates a 320000-byte buffer.
    const long size = long(wanted > fallback ? wanted : fallback);
    // Dynamic vertices follow the method and buffer count given to init; the other types get a
    // single GL buffer.
    const bool dynamic = type == SegmentDynamicVertex;
    // A buffer holds at most 2 GiB of 32-byte blocks in its signed fields.
    PxBufferObject* buffer = size > 0 && size <= 0x7FFFFFE0
                                 ? PxBufferObject::create(type == SegmentIndex ? BufferIndex : BufferVertex,
                                                          dynamic ? UsageDynamic : UsageStatic, size,
                                                          dynamic ? m_dynamicMethod : PxBufferObject::AllocBufferObject,
                                                          dynamic ? m_uiDynamicBufferCount : 1)
                                 : nullptr;
    if (buffer) {
        // Listed before the allocation, so the list owns the buffer whatever allocSegment answers,
        // and the next request tries it first.
        list.insertFirst(buffer);
        if (PxBufferObjectSegment* segment = buffer->allocSegment(count, stride)) return segment;
    }
    Qel::Log::Note("PxBufferAllocator::getBufferObjectSegment - Buffer object stride %i and type %i ran out of room.",
                   int(stride), int(type));
    return nullptr;
}

void PxBufferAllocator::freeUnusedBuffers() {
    for (PxLinkedList& list : m_buffers) {
        PxLinkedList::Node* node = list.getFirst();
        while (node) {
            // Read before the node is removed and deleted, after which its link is gone.
            PxLinkedList::Node* next = node->getNext();
            if (static_cast<PxBufferObject*>(node)->getNumAllocations() == 0) {
                list.remove(node);
                delete static_cast<PxBufferObject*>(node);
            }
            node = next;
        }
    }
}

// Moves every buffer on to its next GL buffer; those with a single one stay where they are.
void PxBufferAllocator::swapBuffers() {
    for (PxLinkedList& list : m_buffers)
        for (PxLinkedList::Node* node = list.getFirst(); node; node = node->getNext())
            static_cast<PxBufferObject*>(node)->swapBuffers();
}

}  // namespace pellix
