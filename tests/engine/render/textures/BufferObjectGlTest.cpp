// Buffer segments on Mesa: meshes drawn from segments of shared GL buffers, after one segment was locked and
// rewritten, still show every mesh where its own bytes put it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/PxBufferAllocator.h"
#include "tests/engine/render/gl/GlFixture.h"

namespace {

using namespace pellix;
using namespace pellix::PxRendererDefs;

class BuffersOnGl : public Testing::RendererOnPbuffer<> {
protected:
    void TearDown() override { Testing::RendererOnPbuffer<>::TearDown(); }
    void Draw(PxBufferObjectSegment* vertices, PxBufferObjectSegment* indices, const PxColor& colour) {
        m_renderer->setColor(colour, PxColor::ColorReplace, static_cast<PxColor::ColorMask>(15));
        vertices->activate();
        m_renderer->setVertexAttribPointer(AttribPosition, 3, DataFloat, 0,
                                           reinterpret_cast<void*>(vertices->getAddress()), 0, 0);
        indices->activate();
        m_renderer->drawElements(DrawTriangles, 6, DataUnsignedShort, reinterpret_cast<void*>(indices->getAddress()));
    }
};

// A quad over x in [x0, x1] and the whole height.
std::vector<float> Quad(float x0, float x1) {
    return {x0, -1, 0, x1, -1, 0, x1, 1, 0, x0, 1, 0};
}

TEST_F(BuffersOnGl, ALockedSegmentLeavesTheOtherMeshesInTheBuffer) {
    PxBufferAllocator::init(200000, 650000, 600000, PxBufferObject::AllocBufferObject, 1);
    PxBufferAllocator* allocator = PxBufferAllocator::getInstance();
    // The left mesh sits at offset 0: the same pointer as the null client pointer of the defaults, but in a
    // buffer, which the state cache must tell apart.
    std::unique_ptr<PxBufferObjectSegment> left(
        allocator->getBufferObjectSegment(PxBufferAllocator::SegmentStaticVertex, 12, 4));
    std::unique_ptr<PxBufferObjectSegment> right(
        allocator->getBufferObjectSegment(PxBufferAllocator::SegmentStaticVertex, 12, 4));
    std::unique_ptr<PxBufferObjectSegment> indices(
        allocator->getBufferObjectSegment(PxBufferAllocator::SegmentIndex, 2, 6));
    ASSERT_TRUE(left && right && indices);
    ASSERT_EQ(left->getBufferObject(), right->getBufferObject());
    std::vector<float> l = Quad(-1, 0), r = Quad(0, 0.5f);
    unsigned short quad[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(left->copyData(l.data(), 4));
    ASSERT_TRUE(right->copyData(r.data(), 4));
    ASSERT_TRUE(indices->copyData(quad, 6));
    // The right mesh is rewritten through a lock of the whole buffer: it now reaches the right edge.
    float* p = static_cast<float*>(right->lock());
    ASSERT_NE(p, nullptr);
    const std::vector<float> wider = Quad(0, 1);
    std::copy(wider.begin(), wider.end(), p);
    right->unlock();

    m_renderer->set2DDefaults();
    m_renderer->disableTexture(0);
    m_renderer->setClearColor(PxColor(0, 0, 0, 1), PxColor::ColorReplace, static_cast<PxColor::ColorMask>(15));
    m_renderer->clear(ClearColorDepth);
    m_renderer->disableVertexAttribArray(AttribTexCoord0);
    Draw(left.get(), indices.get(), PxColor(1, 0, 0, 1));
    Draw(right.get(), indices.get(), PxColor(0, 0, 1, 1));
    left->deactivate();
    indices->deactivate();
    const auto red = Pixel(4, 16), blue = Pixel(28, 16);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[2], 0);
    EXPECT_EQ(blue[0], 0);
    EXPECT_EQ(blue[2], 255);
}

}  // namespace
