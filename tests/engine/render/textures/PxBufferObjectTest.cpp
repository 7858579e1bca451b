// The buffer allocator and its buffers over a GL that keeps buffer contents: segment placement, the free-range
// merges, the 512-record pool running out, and locks that leave the other segments' bytes alone.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "engine/render/PxBufferAllocator.h"
#include "tests/engine/render/textures/RecordingRenderer.h"

namespace {

using namespace pellix;
using Testing::RecordingRendererTest;

class BufferObjects : public RecordingRendererTest {
protected:
    void SetUp() override {
        RecordingRendererTest::SetUp();
        // As the application configures it.
        PxBufferAllocator::init(200000, 650000, 600000, PxBufferObject::AllocBufferObject, 1);
    }
    void TearDown() override {
        m_segments.clear();
        RecordingRendererTest::TearDown();
    }
    PxBufferObjectSegment* Get(PxBufferAllocator::SegmentType type, long stride, long count) {
        PxBufferObjectSegment* s = PxBufferAllocator::getInstance()->getBufferObjectSegment(type, stride, count);
        if (s) m_segments.emplace_back(s);
        return s;
    }
    static std::vector<std::pair<int, int>> Ranges(PxBufferObject* buffer) {
        std::vector<std::pair<int, int>> out;
        for (auto* n = buffer->getFreeRanges().getFirst(); n; n = n->getNext())
            out.emplace_back(static_cast<PxBufferObject::Block*>(n)->start,
                             static_cast<PxBufferObject::Block*>(n)->length);
        return out;
    }
    std::vector<std::unique_ptr<PxBufferObjectSegment>> m_segments;
};

TEST_F(BufferObjects, SegmentsArePlacedInBlocksOfTheNewestBufferWithRoom) {
    struct Case {
        PxBufferAllocator::SegmentType type;
        long stride, count;
        long size;
        unsigned long offset;
        long bufferSize;  // of the buffer that serves it
        int buffers;      // of the type afterwards
    } cases[] = {
        {PxBufferAllocator::SegmentIndex, 2, 3000, 6016, 0, 200000, 1},
        {PxBufferAllocator::SegmentIndex, 2, 3000, 6016, 6016, 200000, 1},
        {PxBufferAllocator::SegmentIndex, 1, 1, 32, 12032, 200000, 1},  // one byte takes one block
        // The one-byte segment the application asks for first makes the default buffer, a whole number of blocks.
        {PxBufferAllocator::SegmentStaticVertex, 1, 1, 32, 0, 650016, 1},
        // 800000 bytes do not fit it: a buffer of exactly that size goes first and is one segment.
        {PxBufferAllocator::SegmentStaticVertex, 8, 100000, 800000, 0, 800000, 2},
        // The full new buffer is tried first, then the default one.
        {PxBufferAllocator::SegmentStaticVertex, 4, 8, 32, 32, 650016, 2},
        {PxBufferAllocator::SegmentDynamicVertex, 12, 10, 128, 0, 600000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.stride) + " x " + std::to_string(c.count));
        PxBufferObjectSegment* s = Get(c.type, c.stride, c.count);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getSize(), c.size);
        EXPECT_EQ(s->getAddress(), c.offset);
        EXPECT_EQ(s->getStride(), c.stride);
        EXPECT_EQ(s->getBufferObject()->getSize(), c.bufferSize);
        EXPECT_EQ(PxBufferAllocator::getInstance()->getBuffers(c.type).getSize(), c.buffers);
    }
    // The big buffer stands first; once its segment is gone it serves the next request.
    PxBufferObject* big = static_cast<PxBufferObject*>(
        PxBufferAllocator::getInstance()->getBuffers(PxBufferAllocator::SegmentStaticVertex).getFirst());
    EXPECT_EQ(big->getSize(), 800000);
    m_segments.erase(m_segments.begin() + 4);
    EXPECT_EQ(Ranges(big), (std::vector<std::pair<int, int>>{{0, 25000}}));
    EXPECT_EQ(Get(PxBufferAllocator::SegmentStaticVertex, 4, 8)->getBufferObject(), big);
    // GL: each new buffer is given storage of its size, then unbound.
    EXPECT_EQ(m_gl.buffers.size(), 4u);
    EXPECT_EQ(m_gl.buffers[m_segments[0]->getBufferObject()->getID()].size(), 200000u);
}

TEST_F(BufferObjects, FreedRangesMergeWithTheirNeighbours) {
    std::unique_ptr<PxBufferObject> buffer(PxBufferObject::create(
        PxRendererDefs::BufferVertex, PxRendererDefs::UsageStatic, 30 * 32, PxBufferObject::AllocClientMemory, 0));
    ASSERT_NE(buffer, nullptr);
    auto a = std::unique_ptr<PxBufferObjectSegment>(buffer->allocSegment(10, 32));
    auto b = std::unique_ptr<PxBufferObjectSegment>(buffer->allocSegment(10, 32));
    auto c = std::unique_ptr<PxBufferObjectSegment>(buffer->allocSegment(1, 320));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Ranges(buffer.get()).size(), 0u);  // covered entirely: no free range
    EXPECT_EQ(buffer->getLargestUnallocatedBlock(), 0);
    EXPECT_EQ(buffer->allocSegment(1, 1), nullptr);
    a.reset();
    c.reset();
    EXPECT_EQ(Ranges(buffer.get()), (std::vector<std::pair<int, int>>{{0, 10}, {20, 10}}));
    b.reset();  // between the two: all three become one
    EXPECT_EQ(Ranges(buffer.get()), (std::vector<std::pair<int, int>>{{0, 30}}));
    EXPECT_EQ(buffer->getNumAllocations(), 0);
    EXPECT_EQ(buffer->getBlocksAvail(), 30);

    // Freed on their own, ranges stay apart and sorted; the answer of getLargestUnallocatedBlock is the
    // smallest of them, as the sort leaves it last.
    std::vector<std::unique_ptr<PxBufferObjectSegment>> parts;
    for (long n : {4, 2, 6, 3, 15}) parts.emplace_back(buffer->allocSegment(n, 32));
    parts[1].reset();
    parts[3].reset();
    EXPECT_EQ(buffer->getLargestUnallocatedBlock(), 64);
    EXPECT_EQ(Ranges(buffer.get()), (std::vector<std::pair<int, int>>{{12, 3}, {4, 2}}));
    parts[2].reset();  // 6..11 joins 4..5 and 12..14
    EXPECT_EQ(buffer->getNumAllocations(), 2);
    EXPECT_EQ(buffer->getBlocksAvail(), 11);
}

TEST_F(BufferObjects, WithAllRangeRecordsInUseAFreedRangeIsLeakedNotACrash) {
    std::unique_ptr<PxBufferObject> buffer(PxBufferObject::create(
        PxRendererDefs::BufferVertex, PxRendererDefs::UsageStatic, 1100 * 32, PxBufferObject::AllocClientMemory, 0));
    std::vector<std::unique_ptr<PxBufferObjectSegment>> blocks;
    for (int i = 0; i < 1100; ++i) blocks.emplace_back(buffer->allocSegment(1, 32));
    ASSERT_NE(blocks.back(), nullptr);
    ASSERT_TRUE(Ranges(buffer.get()).empty());
    // Every other block freed: each needs a record of its own, and there are 512.
    for (int i = 0; i < 1100; i += 2) blocks[i].reset();
    EXPECT_EQ(Ranges(buffer.get()).size(), 512u);
    EXPECT_EQ(buffer->getNumAllocations(), 550);
    // The 38 leaked blocks stay counted as in use, so the count of free blocks is the truth.
    EXPECT_EQ(buffer->getBlocksAvail(), 512);
    // Merges need no record: freeing the rest still joins ranges.
    for (int i = 1; i < 1100; i += 2) blocks[i].reset();
    EXPECT_EQ(buffer->getNumAllocations(), 0);
    EXPECT_GE(buffer->getBlocksAvail(), 512);
    std::unique_ptr<PxBufferObjectSegment> again(buffer->allocSegment(1, 32));
    EXPECT_NE(again, nullptr);
}

TEST_F(BufferObjects, LockingOneSegmentKeepsTheOthersBytes) {
    PxBufferObjectSegment* a = Get(PxBufferAllocator::SegmentDynamicVertex, 16, 4);
    PxBufferObjectSegment* b = Get(PxBufferAllocator::SegmentDynamicVertex, 16, 4);
    PxBufferObjectSegment* c = Get(PxBufferAllocator::SegmentDynamicVertex, 16, 4);
    PxBufferObject* buffer = a->getBufferObject();
    std::vector<unsigned char> bytesA(64, 0xAA), bytesB(64, 0xBB), bytesC(64, 0xCC);
    ASSERT_TRUE(a->copyData(bytesA.data(), 4));
    ASSERT_TRUE(b->copyData(bytesB.data(), 4));
    ASSERT_TRUE(c->copyData(bytesC.data(), 4));
    const std::vector<unsigned char>& gpu = m_gl.buffers[GLuint(buffer->getID())];
    auto range = [&](PxBufferObjectSegment* s) {
        return std::vector<unsigned char>(gpu.begin() + long(s->getAddress()),
                                          gpu.begin() + long(s->getAddress()) + 64);
    };
    ASSERT_EQ(range(b), bytesB);

    struct Case {
        const char* name;
        bool wholeLock;
    } cases[] = {{"lock/unlock", true}, {"lockSegment/unlockSegment", false}};
    unsigned char fill = 0x10;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        unsigned char* p = static_cast<unsigned char*>(k.wholeLock ? b->lock() : b->lockSegment(64));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(std::vector<unsigned char>(p, p + 64), range(b)) << "the staging copy holds the content";
        if (k.wholeLock) {
            EXPECT_FALSE(a->copyData(bytesA.data(), 4)) << "no copies while locked";
        }
        std::memset(p, fill, 64);
        if (k.wholeLock)
            b->unlock();
        else
            b->unlockSegment();
        EXPECT_EQ(range(a), bytesA);
        EXPECT_EQ(range(b), std::vector<unsigned char>(64, fill));
        EXPECT_EQ(range(c), bytesC);
        ++fill;
    }
    // A range locked while another is still locked: the first one's bytes go up, not only into the mirror.
    std::memset(a->lockSegment(64), 0x31, 64);
    std::memset(c->lockSegment(64), 0x32, 64);
    c->unlockSegment();
    EXPECT_EQ(range(a), std::vector<unsigned char>(64, 0x31));
    EXPECT_EQ(range(c), std::vector<unsigned char>(64, 0x32));
    EXPECT_EQ(
        std::vector<unsigned char>(buffer->getMirror() + a->getAddress(), buffer->getMirror() + a->getAddress() + 64),
        range(a));
    a->unlockSegment();  // already up: nothing
    ASSERT_TRUE(a->copyData(bytesA.data(), 4));
    ASSERT_TRUE(c->copyData(bytesC.data(), 4));
    // A lock with discard (the skinning pass) still re-uploads the untouched segments as they were.
    unsigned char* whole = static_cast<unsigned char*>(buffer->lock(1));
    std::memset(whole + c->getAddress(), 0x77, 64);
    buffer->unlock();
    EXPECT_EQ(range(a), bytesA);
    EXPECT_EQ(range(c), std::vector<unsigned char>(64, 0x77));
    buffer->unlock();  // without a lock: nothing
    EXPECT_FALSE(buffer->isLocked());
}

TEST_F(BufferObjects, ClientMemoryAndSwappedGlBuffers) {
    std::unique_ptr<PxBufferObject> client(PxBufferObject::create(
        PxRendererDefs::BufferVertex, PxRendererDefs::UsageDynamic, 100, PxBufferObject::AllocClientMemory, 0));
    ASSERT_EQ(client->getSize(), 128);
    std::unique_ptr<PxBufferObjectSegment> first(client->allocSegment(1, 32));
    std::unique_ptr<PxBufferObjectSegment> second(client->allocSegment(3, 10));
    std::vector<unsigned char> bytes(30);
    std::iota(bytes.begin(), bytes.end(), 1);
    ASSERT_TRUE(second->copyData(bytes.data(), 3));
    const unsigned char* block = static_cast<unsigned char*>(client->getBufferAddress());
    EXPECT_EQ(second->getAddress(), reinterpret_cast<unsigned long>(block) + 32);
    EXPECT_EQ(std::vector<unsigned char>(block + 32, block + 62), bytes);
    EXPECT_EQ(block[62], 0);
    EXPECT_EQ(client->lock(0), block);
    EXPECT_FALSE(client->isLocked());
    // A copy larger than the segment is refused.
    std::vector<unsigned char> big(64);
    EXPECT_FALSE(second->copyData(big.data(), 6));

    // Two GL buffers in turn.
    std::unique_ptr<PxBufferObject> pair(PxBufferObject::create(
        PxRendererDefs::BufferVertex, PxRendererDefs::UsageDynamic, 64, PxBufferObject::AllocBufferObject, 2));
    const unsigned long id0 = pair->getID();
    pair->swapBuffers();
    const unsigned long id1 = pair->getID();
    pair->swapBuffers();
    EXPECT_NE(id0, id1);
    EXPECT_EQ(pair->getID(), id0);
    m_gl.Clear();
    pair.reset();
    EXPECT_EQ(m_gl.Calls("glDeleteBuffers").size(), 2u);
}

TEST_F(BufferObjects, RequestsNoBufferCanServeAnswerNull) {
    EXPECT_EQ(Get(static_cast<PxBufferAllocator::SegmentType>(3), 4, 4), nullptr);
    EXPECT_EQ(Get(PxBufferAllocator::SegmentIndex, 0, 4), nullptr);
    EXPECT_EQ(Get(PxBufferAllocator::SegmentIndex, 1 << 20, 1 << 12), nullptr);  // 4 GiB
}

}  // namespace
