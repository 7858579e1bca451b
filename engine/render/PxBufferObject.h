#pragma once
// Large vertex and index buffers shared by many meshes: a buffer is one or more GL buffer objects used in turn,
// or a block of client memory, and hands out ranges of 32-byte blocks (segments). The free ranges are records
// from a fixed pool of 512, so allocating and freeing never touches the heap.
//
// Each GL buffer keeps a CPU mirror of its content. A whole-buffer lock hands out a staging copy filled from the
// mirror, so a caller that locks the whole buffer to rewrite one segment re-uploads the others' bytes as they
// were, not garbage; a segment lock hands out the mirror's range itself. Every upload also updates the mirror.

#include <cstdint>

#include "engine/core/PxLinkedList.h"
#include "engine/render/PxObjectPool.h"
#include "engine/render/PxRendererDefs.h"

namespace pellix {

class PxBufferObjectSegment;

class PxBufferObject : public PxLinkedList::Node {
public:
    enum AllocationMethod : int32_t { AllocClientMemory = 0, AllocBufferObject = 1 };
    static constexpr int kBlockSize = 32;
    static constexpr int kMaxGLBuffers = 3;
    static constexpr int kMaxFreeRanges = 512;

    // One free range, in blocks from the buffer's beginning.
    class Block : public PxLinkedList::Node {
    public:
        int32_t start = 0;
        int32_t length = 0;
    };

    // The size is raised to a whole number of blocks. GL buffers: 1 to 3 of them (other counts are clamped),
    // each given storage of the size; null when there is no renderer. Client memory: null when it cannot be had.
    static PxBufferObject* create(PxRendererDefs::BufferTarget target, PxRendererDefs::UsageHint usage, long size,
                                  AllocationMethod method, unsigned long bufferCount);
    PxBufferObject(PxRendererDefs::BufferTarget target, PxRendererDefs::UsageHint usage, long size,
                   const unsigned long* names, unsigned long count);
    PxBufferObject(PxRendererDefs::BufferTarget target, PxRendererDefs::UsageHint usage, void* clientMemory, long size);
    ~PxBufferObject() override;
    PxBufferObject(const PxBufferObject&) = delete;
    PxBufferObject& operator=(const PxBufferObject&) = delete;

    // A segment of count x stride bytes rounded up to blocks, taken from the front of the largest free range;
    // null when no free range is long enough.
    PxBufferObjectSegment* allocSegment(long count, long stride);
    // Gives the segment's range back, merged with the free ranges it touches. When all 512 range records are in
    // use and the range needs one of its own, the range is leaked (it stays counted as in use) with an
    // "ERROR:  " line.
    void freeSegment(PxBufferObjectSegment* segment);
    // Bytes of the smallest free range (after sorting the ranges largest first); 0 when none is free.
    long getLargestUnallocatedBlock();

    long getBlocksAvail() const { return m_iBlockCount - m_iBlocksInUse; }
    long getNumAllocations() const { return m_iAllocationCount; }
    long getBytesInUse() const { return m_iBytesInUse; }
    long getSize() const { return m_iSize; }
    PxRendererDefs::BufferTarget getBufferTarget() const { return m_target; }
    bool getBufferAllocationMethod() const { return m_bGL; }
    bool isLocked() const { return m_iLockCount != 0; }
    void* getBufferAddress() const { return m_pClientMemory; }
    // The name of the GL buffer in use, or the client block's address.
    unsigned long getID() const;
    PxLinkedList& getFreeRanges() { return m_freeRanges; }

    void activate();
    void deactivate();
    // The whole buffer for writing: the client block itself, or a staging copy of the GL buffer's content that
    // the last unlock uploads whole. With discard the GPU is told to drop the old content first.
    void* lock(unsigned char discard);
    void unlock();
    // One range for writing, holding the content: the mirror's (or the client block's) bytes themselves, which
    // unlockSegment uploads. A second lock uploads the first range before handing out its own.
    void* lockSegment(unsigned long offset, unsigned long size);
    void unlockSegment();
    void swapBuffers();

    // The CPU copy of the GL buffer in use (null for client memory).
    const unsigned char* getMirror() const;

private:
    friend class PxBufferObjectSegment;
    bool copyData(const PxBufferObjectSegment& segment, const void* source, long bytes);
    void init(long size);
    Block* newRange(int32_t start, int32_t length);
    void dropRange(Block* range);
    unsigned char* mirror() const;

    int32_t m_iSize = 0;
    int32_t m_iBlockCount = 0;
    uint32_t m_uiCurrentBuffer = 0;
    uint32_t m_auiNames[kMaxGLBuffers] = {0, 0, 0};
    uint32_t m_uiBufferCount = 0;
    unsigned char* m_pClientMemory = nullptr;
    PxRendererDefs::UsageHint m_usage;
    PxRendererDefs::BufferTarget m_target;
    PxLinkedList m_freeRanges;
    PxObjectPool<Block, kMaxFreeRanges> m_blockPool;
    int32_t m_iAllocationCount = 0;
    int32_t m_iBlocksInUse = 0;
    int32_t m_iBytesInUse = 0;
    int32_t m_iLockCount = 0;
    unsigned char* m_pStaging = nullptr;
    unsigned char* m_pRangeLocked = nullptr;
    int32_t m_iRangeLockedSize = 0;
    int32_t m_iRangeLockedOffset = 0;
    bool m_bGL = false;
    unsigned char* m_apMirrors[kMaxGLBuffers] = {nullptr, nullptr, nullptr};
};

class PxBufferObjectSegment {
public:
    PxBufferObjectSegment(PxBufferObject* buffer, long size, unsigned long offset, long stride);
    // Gives the range back to its buffer, which must still exist.
    virtual ~PxBufferObjectSegment();
    PxBufferObjectSegment(const PxBufferObjectSegment&) = delete;
    PxBufferObjectSegment& operator=(const PxBufferObjectSegment&) = delete;

    // count x stride bytes into the segment (at most its size); false, copying nothing, while the buffer is
    // locked.
    bool copyData(void* source, long count);
    void* lock();
    void unlock();
    void* lockSegment(unsigned long size);
    void unlockSegment();
    // The offset for a GL buffer (what attribute and index pointers take with the buffer bound); the address of
    // the bytes for client memory.
    unsigned long getAddress() const;
    long getSize() const { return m_iSize; }
    unsigned long getOffset() const { return m_uiOffset; }
    long getStride() const { return m_iStride; }
    PxBufferObject* getBufferObject() const { return m_pBuffer; }
    void activate() { m_pBuffer->activate(); }
    void deactivate() { m_pBuffer->deactivate(); }

private:
    PxBufferObject* m_pBuffer;
    int32_t m_iSize;
    uint32_t m_uiOffset;
    int32_t m_iStride;
};

}  // namespace pellix
