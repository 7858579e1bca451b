/*
 * Divides one large buffer into 32-byte blocks and keeps the unused ones as a list of free ranges.
 * allocSegment cuts a segment from a range, and the segment's destructor returns it through
 * freeSegment, which merges neighbours. Writes take one of three paths: copyData, a whole-buffer
 * lock through a staging copy, or a range lock directly in the mirror. With GL buffers all three
 * work on the buffer selected by m_uiCurrentBuffer and bring its mirror and the GPU to the same
 * bytes. With client memory the same calls write straight into the block and upload nothing.
 */
#include "engine/render/PxBufferObject.h"

#include <cstdlib>
#include <cstring>

#include "engine/render/PxRenderer.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

using namespace PxRendererDefs;

namespace {

int32_t BlocksFor(long bytes) {
    // Rounds up: 1 and 32 bytes take one block, 33 take two; zero and negative sizes take none.
    return bytes > 0 ? int32_t(((bytes - 1) >> 5) + 1) : 0;
}

// Puts the lowest start first, the order freeSegment relies on to find neighbours; -1 means that b
// belongs ahead of a.
int32_t orderSortFunc(void*, PxLinkedList::Node* a, PxLinkedList::Node* b) {
    return static_cast<PxBufferObject::Block*>(b)->start < static_cast<PxBufferObject::Block*>(a)->start ? -1 : 0;
}

// Largest first.
int32_t sizeSortFunc(void*, PxLinkedList::Node* a, PxLinkedList::Node* b) {
    return static_cast<PxBufferObject::Block*>(b)->length > static_cast<PxBufferObject::Block*>(a)->length ? -1 : 0;
}

}  // namespace

PxBufferObject* PxBufferObject::create(BufferTarget target, UsageHint usage, long size, AllocationMethod method,
                                       unsigned long bufferCount) {
    const long bytes = long(BlocksFor(size)) * kBlockSize;
    if (method == AllocClientMemory) {
        // At least one byte is requested, so a null result means failure even for an empty buffer.
        // The new object takes ownership and releases the block with free.
        void* memory = std::calloc(size_t(bytes > 0 ? bytes : 1), 1);
        if (!memory) {
            Qel::Log::Error("PxBufferObject::create - no memory for a %li-byte client buffer", bytes);
            return nullptr;
        }
        return new PxBufferObject(target, usage, memory, bytes);
    }
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer) {
        Qel::Log::Error("PxBufferObject::create - GL buffers need the renderer");
        return nullptr;
    }
    // The names array has kMaxGLBuffers entries, so the count is clamped before genBuffers fills
    // it.
    const unsigned long count = bufferCount < 1 ? 1 : (bufferCount > kMaxGLBuffers ? kMaxGLBuffers : bufferCount);
    unsigned long names[kMaxGLBuffers] = {0, 0, 0};
    renderer->genBuffers(long(count), names);
    for (unsigned long i = 0; i < count; ++i) {
        renderer->bindBuffer(target, names[i]);
        // A null source reserves storage without filling it.
        renderer->bufferData(target, bytes, nullptr, usage);
    }
    renderer->bindBuffer(target, 0);
    return new PxBufferObject(target, usage, bytes, names, count);
}

PxBufferObject::PxBufferObject(BufferTarget target, UsageHint usage, long size, const unsigned long* names,
                               unsigned long count)
    : m_usage(usage), m_target(target), m_bGL(true) {
    m_uiBufferCount = uint32_t(count > kMaxGLBuffers ? kMaxGLBuffers : count);
    for (uint32_t i = 0; i < m_uiBufferCount; ++i) {
        m_auiNames[i] = uint32_t(names[i]);
        // The GL buffers start without content: zeroes stand in for it.
        m_apMirrors[i] = static_cast<unsigned char*>(std::calloc(size_t(size > 0 ? size : 1), 1));
    }
    init(size);
}

// m_uiBufferCount stays 0 here, which makes mirror answer null and swapBuffers do nothing.
PxBufferObject::PxBufferObject(BufferTarget target, UsageHint usage, void* clientMemory, long size)
    : m_pClientMemory(static_cast<unsigned char*>(clientMemory)), m_usage(usage), m_target(target), m_bGL(false) {
    m_pStaging = m_pClientMemory;
    init(size);
}

void PxBufferObject::init(long size) {
    m_iSize = int32_t(size);
    m_iBlockCount = m_iSize / kBlockSize;
    // The whole buffer starts as a single free range; one without blocks has no range, so
    // allocSegment answers null.
    if (m_iBlockCount > 0) m_freeRanges.insertFirst(newRange(0, m_iBlockCount));
}

PxBufferObject::~PxBufferObject() {
    if (m_bGL) {
        if (PxRenderer* renderer = PxRenderer::getInstance()) {
            unsigned long names[kMaxGLBuffers];
            // Copied because the names are stored as 32-bit values while deleteBuffers takes
            // unsigned long.
            for (uint32_t i = 0; i < m_uiBufferCount; ++i) names[i] = m_auiNames[i];
            renderer->deleteBuffers(long(m_uiBufferCount), names);
        }
        for (unsigned char* m : m_apMirrors) std::free(m);
        // Null unless a lock is still open. For client memory m_pStaging is the client block
        // itself, so that branch frees it once, under its other name.
        std::free(m_pStaging);
    } else {
        std::free(m_pClientMemory);
    }
    while (PxLinkedList::Node* node = m_freeRanges.removeFirst()) m_blockPool.free(static_cast<Block*>(node));
}

PxBufferObject::Block* PxBufferObject::newRange(int32_t start, int32_t length) {
    Block* range = m_blockPool.alloc();
    // The pool is fixed in size, so running out of records is an expected result that freeSegment
    // handles.
    if (!range) return nullptr;
    range->start = start;
    range->length = length;
    return range;
}

void PxBufferObject::dropRange(Block* range) {
    // Unlinked before it goes back to the pool, which may hand the same record out again.
    m_freeRanges.remove(range);
    m_blockPool.free(range);
}

unsigned char* PxBufferObject::mirror() const {
    return m_bGL && m_uiBufferCount ? m_apMirrors[m_uiCurrentBuffer] : nullptr;
}

const unsigned char* PxBufferObject::getMirror() const {
    return mirror();
}

PxBufferObjectSegment* PxBufferObject::allocSegment(long count, long stride) {
    // Dividing instead of multiplying keeps the test itself from overflowing; a request may be at
    // most 2 GiB.
    if (count <= 0 || stride <= 0 || count > (long(1) << 31) / stride) return nullptr;
    // 10 elements of 20 bytes are 200 bytes, which take 7 blocks, so the segment's size is 224.
    const int32_t needed = BlocksFor(count * stride);
    // A cheap refusal on the total before sorting. Passing it is no guarantee, since the free
    // blocks may be split over several shorter ranges.
    if (getBlocksAvail() < needed) return nullptr;
    m_freeRanges.sort(nullptr, sizeSortFunc);
    for (PxLinkedList::Node* node = m_freeRanges.getFirst(); node; node = node->getNext()) {
        Block* range = static_cast<Block*>(node);
        if (range->length < needed) continue;
        // Saved first, because dropRange gives the record away and the other branch moves its
        // start.
        const int32_t start = range->start;
        if (range->length == needed) {
            dropRange(range);
        } else {
            // Taking 7 blocks from a range at 40 of length 60 gives a segment at byte 1280 and
            // leaves a range at 47 of length 53.
            range->start += needed;
            range->length -= needed;
        }
        ++m_iAllocationCount;
        m_iBlocksInUse += needed;
        m_iBytesInUse = m_iBlocksInUse * kBlockSize;
        return new PxBufferObjectSegment(this, long(needed) * kBlockSize,
                                         static_cast<unsigned long>(start) * kBlockSize, stride);
    }
    return nullptr;
}

void PxBufferObject::freeSegment(PxBufferObjectSegment* segment) {
    if (!segment) return;
    // Both divisions are exact, since allocSegment makes offsets and sizes in whole blocks.
    const int32_t start = int32_t(segment->getOffset() / kBlockSize);
    const int32_t n = int32_t(segment->getSize() / kBlockSize);
    bool leaked = false;
    // Adds a record for a range that touches no free neighbour. Merging needs no new record, so
    // this is where the pool can run dry.
    auto insert = [&](Block* before, Block* after) {
        Block* range = newRange(start, n);
        if (!range) {
            leaked = true;
            return;
        }
        if (before)
            m_freeRanges.insertBefore(range, before);
        else if (after)
            m_freeRanges.insertAfter(range, after);
        else
            m_freeRanges.insertFirst(range);
    };
    // allocSegment leaves the list sorted by size, while the cases below compare positions.
    m_freeRanges.sort(nullptr, orderSortFunc);
    if (m_freeRanges.isEmpty()) {
        insert(nullptr, nullptr);
    } else {
        for (PxLinkedList::Node* node = m_freeRanges.getFirst(); node; node = node->getNext()) {
            Block* r = static_cast<Block*>(node);
            Block* s = static_cast<Block*>(node->getNext());
            if (start + n < r->start) {
                insert(r, nullptr);
                break;
            }
            // Touches the range above it, which grows downwards. A free range ending at start
            // would have been met earlier in the walk, so there is nothing below to join.
            if (start + n == r->start) {
                r->start = start;
                r->length += n;
                break;
            }
            if (start == r->start + r->length) {
                r->length += n;
                // The returned blocks may close the gap between two ranges. With free ranges 0 to
                // 3 and 10 to 15, returning 4 to 9 extends the first to 16 blocks and drops the
                // second.
                if (s && r->start + r->length == s->start) {
                    r->length += s->length;
                    dropRange(s);
                }
                break;
            }
            // Lies in a gap, or past the last range, without touching either side.
            if (r->start < start && (!s || start + n < s->start)) {
                insert(nullptr, r);
                break;
            }
        }
    }
    // Lowered even when the range is lost, so freeUnusedBuffers can still delete the buffer once
    // its segments are gone.
    --m_iAllocationCount;
    if (leaked) {
        Qel::Log::Error("PxBufferObject::freeSegment - all %d free-range records are in use; blocks %d to %d are lost",
                        kMaxFreeRanges, start, start + n - 1);
        // The lost blocks stay in m_iBlocksInUse, so getBlocksAvail does not offer space that no
        // free range covers.
        return;
    }
    m_iBlocksInUse -= n;
    m_iBytesInUse = m_iBlocksInUse * kBlockSize;
}

long PxBufferObject::getLargestUnallocatedBlock() {
    if (m_freeRanges.isEmpty()) return 0;
    m_freeRanges.sort(nullptr, sizeSortFunc);
    return long(static_cast<Block*>(m_freeRanges.getLast())->length) * kBlockSize;
}

unsigned long PxBufferObject::getID() const {
    if (!m_bGL) return reinterpret_cast<unsigned long>(m_pClientMemory);
    return m_uiBufferCount ? m_auiNames[m_uiCurrentBuffer] : 0;
}

void PxBufferObject::activate() {
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer) return;
    // Client memory binds 0, since GL reads pointers as plain addresses when no buffer is bound.
    renderer->bindBuffer(m_target, m_bGL ? getID() : 0);
}

void PxBufferObject::deactivate() {
    PxRenderer* renderer = PxRenderer::getInstance();
    if (renderer && m_bGL) renderer->bindBuffer(m_target, 0);
}

void* PxBufferObject::lock(unsigned char discard) {
    // Client memory is not counted as locked, so isLocked stays false and copyData still works
    // during such a lock.
    if (!m_bGL) return m_pClientMemory;
    // Nested locks share the staging copy made by the first one; discard has no effect on the
    // later ones.
    if (m_iLockCount == 0) {
        activate();
        PxRenderer* renderer = PxRenderer::getInstance();
        if (discard && renderer) renderer->bufferData(m_target, m_iSize, nullptr, m_usage);
        m_pStaging = static_cast<unsigned char*>(std::malloc(size_t(m_iSize > 0 ? m_iSize : 1)));
        if (!m_pStaging) {
            Qel::Log::Error("PxBufferObject::lock - no memory for a %d-byte staging copy", m_iSize);
            // The count has not been raised yet, so an unlock after this failure does nothing.
            return nullptr;
        }
        // What the buffer holds now, so the segments the caller does not rewrite go back up unchanged.
        if (const unsigned char* content = mirror()) std::memcpy(m_pStaging, content, size_t(m_iSize));
    }
    ++m_iLockCount;
    return m_pStaging;
}

void PxBufferObject::unlock() {
    if (m_iLockCount == 0) return;
    // With two locks open, the first unlock lowers the count to 1 and uploads nothing; the second
    // sends the whole buffer.
    if (--m_iLockCount != 0 || !m_bGL) return;
    // The mirror takes the new bytes too, or the next lock would stage the old ones and upload
    // them again.
    if (unsigned char* content = mirror()) std::memcpy(content, m_pStaging, size_t(m_iSize));
    if (PxRenderer* renderer = PxRenderer::getInstance()) {
        activate();
        renderer->bufferData(m_target, m_iSize, m_pStaging, m_usage);
    }
    std::free(m_pStaging);
    m_pStaging = nullptr;
}

void* PxBufferObject::lockSegment(unsigned long offset, unsigned long size) {
    // Subtracting avoids the wrap that offset + size could have: in a 1024-byte buffer, offset 960
    // leaves 64 bytes, so a size of 100 is refused.
    if (offset > static_cast<unsigned long>(m_iSize) || size > static_cast<unsigned long>(m_iSize) - offset) {
        Qel::Log::Error("PxBufferObject::lockSegment - %lu bytes at %lu pass the end of a %d-byte buffer", size, offset,
                        m_iSize);
        return nullptr;
    }
    // A range still locked goes up first, so the mirror never holds bytes the GPU lacks.
    unlockSegment();
    // The range is written in place, in the mirror or the client block: skinning locks a span every drawn frame,
    // and a staging copy cost a heap block and two copies of the span each time.
    unsigned char* content = m_bGL ? mirror() : m_pClientMemory;
    if (!content) return nullptr;
    // One range can be open per buffer, not per segment. After another segment locks its own,
    // bytes written through the earlier pointer are no longer uploaded by unlockSegment.
    m_pRangeLocked = content + offset;
    m_iRangeLockedOffset = int32_t(offset);
    m_iRangeLockedSize = int32_t(size);
    return m_pRangeLocked;
}

void PxBufferObject::unlockSegment() {
    // Also the normal case when lockSegment calls this with no range open.
    if (!m_pRangeLocked) return;
    if (m_bGL) {
        if (PxRenderer* renderer = PxRenderer::getInstance()) {
            activate();
            renderer->bufferSubData(m_target, m_iRangeLockedOffset, m_iRangeLockedSize, m_pRangeLocked);
            deactivate();
        }
    }
    m_pRangeLocked = nullptr;
    m_iRangeLockedSize = 0;
    m_iRangeLockedOffset = 0;
}

// Moves to the next GL buffer in turn: with three, 0, 1, 2, then 0 again. Segments keep their
// offsets, but the bytes there are those last written to that buffer, so data for the new one must
// be written after the swap. Locks should be closed first, since unlocking uploads to whichever
// buffer is current.
void PxBufferObject::swapBuffers() {
    if (m_uiBufferCount == 0) return;
    if (++m_uiCurrentBuffer >= m_uiBufferCount) m_uiCurrentBuffer = 0;
}

bool PxBufferObject::copyData(const PxBufferObjectSegment& segment, const void* source, long bytes) {
    if (isLocked()) return false;
    // The limit is the segment's size in whole blocks: a 200-byte request got 224, so 220 bytes
    // are accepted.
    if (bytes < 0 || bytes > segment.getSize()) {
        Qel::Log::Error("PxBufferObjectSegment::copyData - %li bytes do not fit a %li-byte segment", bytes,
                        segment.getSize());
        return false;
    }
    const unsigned long offset = segment.getOffset();
    if (m_bGL) {
        // Without this a later lock would stage the old bytes, and its unlock would upload them
        // over the new data.
        if (unsigned char* content = mirror()) std::memcpy(content + offset, source, size_t(bytes));
        if (PxRenderer* renderer = PxRenderer::getInstance()) {
            activate();
            renderer->bufferSubData(m_target, long(offset), bytes, source);
            deactivate();
        }
    } else {
        std::memcpy(m_pClientMemory + offset, source, size_t(bytes));
    }
    return true;
}

PxBufferObjectSegment::PxBufferObjectSegment(PxBufferObject* buffer, long size, unsigned long offset, long stride)
    : m_pBuffer(buffer), m_iSize(int32_t(size)), m_uiOffset(uint32_t(offset)), m_iStride(int32_t(stride)) {}

// This is how blocks return to the buffer; callers delete the segment and need not call
// freeSegment themselves.
PxBufferObjectSegment::~PxBufferObjectSegment() {
    if (m_pBuffer) m_pBuffer->freeSegment(this);
}

bool PxBufferObjectSegment::copyData(void* source, long count) {
    return m_pBuffer->copyData(*this, source, count * m_iStride);
}

void* PxBufferObjectSegment::lock() {
    // Locks the whole buffer without discard, so the matching unlock uploads the other segments'
    // bytes as well. lockSegment sends just its own range.
    unsigned char* base = static_cast<unsigned char*>(m_pBuffer->lock(0));
    return base ? base + m_uiOffset : nullptr;
}

void PxBufferObjectSegment::unlock() {
    m_pBuffer->unlock();
}

void* PxBufferObjectSegment::lockSegment(unsigned long size) {
    // The caller keeps size within getSize(), because the bytes after it may belong to another
    // segment.
    return m_pBuffer->lockSegment(m_uiOffset, size);
}

void PxBufferObjectSegment::unlockSegment() {
    m_pBuffer->unlockSegment();
}

unsigned long PxBufferObjectSegment::getAddress() const {
    // The same offset holds in every GL buffer of the object, so it stays valid across
    // swapBuffers.
    if (m_pBuffer->getBufferAllocationMethod()) return m_uiOffset;
    return reinterpret_cast<unsigned long>(m_pBuffer->getBufferAddress()) + m_uiOffset;
}

}  // namespace pellix
