// Render batches: their vertex layout, when they draw, what a flush sets on the renderer, and the quads the
// graphics appends to them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/PxRenderBatch.h"
#include "tests/engine/render/2d/Recording2D.h"

namespace {
using namespace pellix;
using namespace pellix::PxRendererDefs;
using Testing::Graphics2D;

// A vertex is three position, two texture and four colour components, each group padded to a
// multiple of 4 bytes. All floats give 12 + 8 + 16 = 36; with byte colours it is 12 + 8 + 4 = 24;
// all bytes give 4 + 4 + 4, as 3 and 2 bytes are both padded to 4.
TEST(PxRenderBatch, StrideFollowsTheDataTypes) {
    struct Case {
        VertexAttribDataType position, texture, color;
        int stride;
    } cases[] = {
        {DataFloat, DataFloat, DataFloat, 36},
        {DataFloat, DataFloat, DataUnsignedByte, 24},
        {DataShort, DataShort, DataUnsignedByte, 8 + 4 + 4},  // 6 bytes of position padded to 8
        {DataByte, DataUnsignedByte, DataUnsignedByte, 4 + 4 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stride);
        PxRenderBatch batch;
        // The data types are set ahead of init, which works out the layout and sizes the arrays
        // from them.
        batch.setVertexPositionDataType(c.position);
        batch.setVertexTextureDataType(c.texture);
        batch.setVertexColorDataType(c.color);
        batch.init(PxRenderBatch::ElementTriangles, 10);
        EXPECT_EQ(batch.getStride(), c.stride);
        auto* base = static_cast<uint8_t*>(batch.getWritableVertexPositionBuffer());
        // Three components rounded up to a multiple of 4: shorts give 6, then (6 + 3) & ~3 = 8.
        // The size test leans on the order of the enum, with the byte types below DataShort, and
        // takes float out first.
        const int position = (3 * (c.position == DataFloat ? 4 : c.position >= DataShort ? 2 : 1) + 3) & ~3;
        EXPECT_EQ(static_cast<uint8_t*>(batch.getWritableVertexTextureBuffer()) - base, position);
        // Ten triangles are 30 vertices, so the element capacity counts triangles, not vertices.
        EXPECT_EQ(batch.getVertexBytesAllocated(), uint32_t(30 * c.stride));
    }
}

TEST(PxRenderBatch, InitReusesGrowsAndReleases) {
    PxRenderBatch batch;
    // Before init there are no arrays, and the getters answer null.
    EXPECT_EQ(batch.getWritableVertexPositionBuffer(), nullptr);
    EXPECT_EQ(batch.getWritableIndexBuffer(), nullptr);
    batch.init(PxRenderBatch::ElementTriangles, 1000);
    EXPECT_EQ(batch.getVertexCapacity(), 3000);
    // One index for each vertex, 2 bytes each, and 36 bytes a vertex with the default float types.
    EXPECT_EQ(batch.getIndexBytesAllocated(), 3000u * 2);
    EXPECT_EQ(batch.getVertexBytesAllocated(), 3000u * 36);
    void* before = batch.getWritableVertexPositionBuffer();
    // The capacity follows the new request, 100 lines of two vertices, while the byte counts keep
    // telling what is allocated. The two need not agree after a smaller init.
    batch.init(PxRenderBatch::ElementLines, 100);  // smaller: the arrays are kept
    EXPECT_EQ(batch.getWritableVertexPositionBuffer(), before);
    EXPECT_EQ(batch.getVertexBytesAllocated(), 3000u * 36);
    EXPECT_EQ(batch.getVertexCapacity(), 200);
    batch.init(PxRenderBatch::ElementTriangles, 2000);  // larger: grown
    EXPECT_EQ(batch.getVertexBytesAllocated(), 6000u * 36);
    EXPECT_EQ(batch.getIndexBytesAllocated(), 6000u * 2);
    // Capacity 0 is the way to release: both arrays go, and the getters answer null as they did
    // before the first init.
    batch.init(PxRenderBatch::ElementTriangles, 0);
    EXPECT_EQ(batch.getWritableVertexPositionBuffer(), nullptr);
    EXPECT_EQ(batch.getWritableIndexBuffer(), nullptr);
    EXPECT_EQ(batch.getVertexBytesAllocated(), 0u);
    // A capacity whose byte count does not fit leaves the batch released, not with a wrapped small array.
    batch.init(PxRenderBatch::ElementTriangles, 0x7FFFFFFF);
    EXPECT_EQ(batch.getElementCapacity(), 0);
    EXPECT_EQ(batch.getWritableVertexPositionBuffer(), nullptr);
}

TEST(PxRenderBatch, SetupQuadWritesIndicesAndColours) {
    PxRenderBatch batch;
    batch.init(PxRenderBatch::ElementTriangles, 100);
    // Colour and flag come before setupQuad, because it is setupQuad that copies the batch colour
    // into the four vertices.
    batch.setVertexColorEnabled(1);
    batch.setColor(PxColor(0.25f, 0.5f, 0.75f, 1));
    batch.setupQuad();
    batch.addAQuad();
    // The writable pointers move on as quads are added. Taken after addAQuad, this one points to
    // the second quad's indices, not to the start of the array.
    auto* second = static_cast<uint16_t*>(batch.getWritableIndexBuffer());
    batch.setupQuad();
    // The second quad's vertices are 4 to 7, so these are 4 plus 2, 0, 3 and 3, 1, 0: two
    // triangles that share the diagonal from bottom-left to top-right.
    EXPECT_EQ(std::vector<uint16_t>(second, second + 6), (std::vector<uint16_t>{6, 4, 7, 7, 5, 4}));
    auto* colour = static_cast<uint8_t*>(batch.getWritableVertexColorBuffer());
    for (int v = 0; v < 4; ++v) {
        float c[4];
        // The colours are copied out of the raw bytes, one vertex every 36 bytes, instead of being
        // read through a cast pointer.
        std::memcpy(c, colour + v * 36, sizeof c);
        EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    }
}

// A batch that flushes on the recording renderer: what reaches the renderer.
class Batches : public Graphics2D {};

TEST_F(Batches, AnEmptyFlushMakesNoRendererCall) {
    PxRenderBatch batch;
    batch.init(PxRenderBatch::ElementTriangles, 10);
    renderer->log.clear();
    // Both forms are tried, with reset and without, as neither may touch the renderer when there
    // is nothing to draw.
    batch.flushBatch(1);
    batch.flushBatch(0);
    EXPECT_TRUE(renderer->log.empty());
}

TEST_F(Batches, FlushSetsTheStateAndRestoresMatrices) {
    PxTexture* t = Texture(8, 8);
    PxRenderBatch batch;
    batch.init(PxRenderBatch::ElementTriangles, 10);
    batch.setTextureEnabled(1);
    batch.setTexture(t);
    batch.setBlendingEnabled(1);
    batch.setBlendFunc(BlendOne, BlendOneMinusSrcAlpha);
    // A null source means the whole image. The quad goes in after the settings, since a setting
    // changed later would flush it before the log is read.
    g->drawImageIntoRenderBatch(t, static_cast<const PxRectF*>(nullptr), 0, 0, 0, &batch);
    renderer->log.clear();
    batch.flushBatch(0);
    // Batch positions have already been through the view and model matrices, so the flush draws
    // with the identity in two matrix modes; otherwise they would be applied twice. Each push has
    // its pop, in reverse order. The stride is 36 throughout, and one quad makes 6 indices.
    const std::vector<std::string> expected = {
        "setMatrixMode 0",
        "pushMatrix",
        "loadIdentity",
        "setMatrixMode 1",
        "pushMatrix",
        "loadIdentity",
        "disableVertexAttribArray 1",
        "disableVertexAttribArray 2",
        "disableVertexAttribArray 5",
        "disableVertexAttribArray 6",
        "disableVertexAttribArray 7",
        "enableVertexAttribArray 0",
        "setVertexAttribPointer 0 3 8 36",
        "enableTexture 0",
        "bindTexture 0",
        "enableVertexAttribArray 4",
        "setVertexAttribPointer 4 2 8 36",
        "enableCap 1",
        "setBlendFunc 1 7",
        "disableVertexAttribArray 3",
        "setColor 1 1 1 1",
        "setCustomBaseProgram",
        "drawElements 4 6",
        "setMatrixMode 1",
        "popMatrix",
        "setMatrixMode 0",
        "popMatrix",
    };
    EXPECT_EQ(renderer->log, expected);
    // A textured batch takes the constant colour program even at white, where drawImage would pick
    // 2DTexturing.
    EXPECT_EQ(renderer->ProgramName(), "2DConstantColorTexturing");
    // Without reset the same quad draws again.
    EXPECT_EQ(batch.getElementCount(), 2);
    batch.setVertexColorEnabled(1);  // a change: flushed with reset first
    EXPECT_EQ(batch.getElementCount(), 0);
}

TEST_F(Batches, ProgramFollowsTextureAndVertexColours) {
    PxTexture* t = Texture(8, 8);
    struct Case {
        bool textured, vertexColours;
        const char* program;
    } cases[] = {
        {false, false, "2DConstantColor"},
        {false, true, "2DVertexColorTexturing"},
        {true, false, "2DConstantColorTexturing"},
        {true, true, "2DVertexColorTexturing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // A new batch for each case, so that no setting carries over and each row states its whole
        // setup.
        PxRenderBatch batch;
        batch.init(PxRenderBatch::ElementTriangles, 10);
        batch.setTextureEnabled(c.textured);
        batch.setTexture(t);
        // The settings come before the quad: changing one of them with a quad collected would draw
        // that quad early, and the flush below would find the batch empty.
        batch.setVertexColorEnabled(c.vertexColours);
        g->drawImageIntoRenderBatch(t, static_cast<const PxRectF*>(nullptr), 0, 0, 0, &batch);
        // Without this, the program of the previous case could stand in for one that the flush
        // failed to set.
        renderer->setCustomBaseProgram(nullptr);
        batch.flushBatch(1);
        EXPECT_EQ(renderer->ProgramName(), c.program);
    }
}

TEST_F(Batches, SettersFlushOnlyOnARealChange) {
    PxTexture* a = Texture(8, 8);
    PxTexture* b = Texture(8, 8);
    PxRenderBatch batch;
    batch.init(PxRenderBatch::ElementTriangles, 100);
    batch.setTextureEnabled(1);
    batch.setTexture(a);
    // The rows share one batch and build on each other, so their order matters: the blend flag is
    // still 0 when "same blend flag" sets it to 0, and vertex colours have to be on before the
    // last row.
    struct Case {
        const char* what;
        void (*change)(PxRenderBatch&, PxTexture*);
        bool flushes;
    } cases[] = {
        {"same texture", [](PxRenderBatch& batch, PxTexture*) { batch.setTexture(batch.getTexture()); }, false},
        {"same colour", [](PxRenderBatch& batch, PxTexture*) { batch.setColor(batch.getColor()); }, false},
        {"same blend flag", [](PxRenderBatch& batch, PxTexture*) { batch.setBlendingEnabled(0); }, false},
        {"same index type", [](PxRenderBatch& batch, PxTexture*) { batch.setIndexDataType(DataUnsignedShort); }, false},
        {"other colour", [](PxRenderBatch& batch, PxTexture*) { batch.setColor(PxColor::COLOR_RED); }, true},
        {"other blend factors", [](PxRenderBatch& batch, PxTexture*) { batch.setBlendFunc(BlendSrcAlpha, BlendOne); },
         true},
        {"blend flag", [](PxRenderBatch& batch, PxTexture*) { batch.setBlendingEnabled(1); }, true},
        {"other texture", [](PxRenderBatch& batch, PxTexture* other) { batch.setTexture(other); }, true},
        {"vertex colours", [](PxRenderBatch& batch, PxTexture*) { batch.setVertexColorEnabled(1); }, true},
        // With vertex colours on, the batch colour is not drawn: no flush.
        {"colour under vertex colours", [](PxRenderBatch& batch, PxTexture*) { batch.setColor(PxColor::COLOR_BLUE); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One quad is collected before each change, because a flush of an empty batch makes no
        // draw to be counted.
        g->drawImageIntoRenderBatch(batch.getTexture(), static_cast<const PxRectF*>(nullptr), 0, 0, 0, &batch);
        renderer->log.clear();
        // The texture handed over is whichever of the two the batch does not hold, so "other
        // texture" is a real change.
        c.change(batch, batch.getTexture() == a ? b : a);
        EXPECT_EQ(renderer->Calls("drawElements").size(), c.flushes ? 1u : 0u);
        // The cases that must not flush still hold their quad; it is drawn here so that the next
        // case starts empty.
        batch.flushBatch(1);
    }
}

// On the recording GL: a 1000-element triangle batch draws at its 498th quad, 996 elements in one call.
TEST_F(Batches, AFullBatchDrawsAtItsFourHundredNinetyEighthQuad) {
    PxTexture* t = Texture(8, 8);
    PxRenderBatch* batch = g->getRenderBatch();
    batch->setTextureEnabled(1);
    batch->setTexture(t);
    gl.Clear();
    // 497 quads are 994 triangles, and nothing may have reached GL yet. The next quad makes 996,
    // and the batch draws itself although 1000 would still have room.
    for (int quad = 1; quad <= 497; ++quad)
        g->drawImageIntoRenderBatch(t, static_cast<const PxRectF*>(nullptr), float(quad), 0, 0, batch);
    EXPECT_TRUE(gl.Calls("glDrawElements").empty());
    EXPECT_EQ(batch->getElementCount(), 994);
    g->drawImageIntoRenderBatch(t, static_cast<const PxRectF*>(nullptr), 0, 0, 0, batch);
    ASSERT_EQ(gl.Calls("glDrawElements").size(), 1u);
    // 996 triangles of three indices are 2988, the count looked for in the logged call.
    EXPECT_NE(gl.Calls("glDrawElements")[0].find("2988"), std::string::npos) << gl.Calls("glDrawElements")[0];
    EXPECT_EQ(batch->getElementCount(), 0);

    // A texture change draws what was collected with the old texture first.
    PxTexture* other = Texture(8, 8);
    g->drawImageIntoRenderBatch(t, static_cast<const PxRectF*>(nullptr), 0, 0, 0, batch);
    gl.Clear();
    // setTexture draws the collected quad before it stores the new texture. The other way round,
    // that quad would appear with the wrong image.
    batch->setTexture(other);
    const std::vector<std::string> draws = gl.Calls("glDrawElements");
    ASSERT_EQ(draws.size(), 1u);
    // What GL drew with: the old texture.
    EXPECT_EQ(renderer->getCommittedState().getTextureUnit(0).texture, t);
    EXPECT_EQ(batch->getTexture(), other);
    EXPECT_EQ(batch->getElementCount(), 0);
}

TEST_F(Batches, BatchQuadsUseExactTexelEdgesAndViewSpacePositions) {
    PxTexture* t = Texture(16, 8);
    PxRenderBatch batch;
    batch.init(PxRenderBatch::ElementTriangles, 10);
    struct Case {
        const char* what;
        bool whole;
        PxRectF source;
        unsigned long flags;
        float uA, vA, uB, vB;
    } cases[] = {
        {"whole", true, {}, 0, 0, 0, 1, 1},
        {"source", false, {2, 1, 4, 3}, 0, 2 / 16.f, 4 / 8.f, 6 / 16.f, 7 / 8.f},
        {"mirrored u", false, {2, 1, 4, 3}, 2, 6 / 16.f, 4 / 8.f, 2 / 16.f, 7 / 8.f},
        {"mirrored v", false, {2, 1, 4, 3}, 1, 2 / 16.f, 7 / 8.f, 6 / 16.f, 4 / 8.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fetched before the draw, because adding the quad moves the writable pointer past it.
        auto* uv = static_cast<uint8_t*>(batch.getWritableVertexTextureBuffer());
        g->drawImageIntoRenderBatch(t, c.whole ? nullptr : &c.source, 0, 0, c.flags, &batch);
        float corner[4][2];
        for (int i = 0; i < 4; ++i) std::memcpy(corner[i], uv + i * 36, sizeof corner[i]);
        EXPECT_FLOAT_EQ(corner[0][0], c.uA);
        EXPECT_FLOAT_EQ(corner[0][1], c.vA);
        EXPECT_FLOAT_EQ(corner[3][0], c.uB);
        EXPECT_FLOAT_EQ(corner[3][1], c.vB);
        EXPECT_FLOAT_EQ(corner[1][0], c.uB);
        EXPECT_FLOAT_EQ(corner[2][1], c.vB);
        // Drawing with reset brings the write position back to the start and keeps the batch from
        // filling over the cases.
        batch.flushBatch(1);
    }

    // Positions go through the view and model matrices; the model matrix is restored.
    renderer->setMatrixMode(MatrixView);
    renderer->loadIdentity();
    renderer->translate(1000, 0, 0);
    renderer->setMatrixMode(MatrixModel);
    renderer->loadIdentity();
    g->loadOffset(8, 4);
    g->loadRotation(180);
    g->loadScale(2);
    g->setZ(5);
    auto* position = static_cast<uint8_t*>(batch.getWritableVertexPositionBuffer());
    g->drawImageIntoRenderBatch(t, static_cast<const PxRectF*>(nullptr), 10, 20, 0, &batch);
    EXPECT_TRUE(renderer->getMatrix(MatrixModel).isIdentity());
    float p[4][3];
    for (int i = 0; i < 4; ++i) std::memcpy(p[i], position + i * 36, sizeof p[i]);
    // Corner 2, the image's top-left (-8, -4) from the pivot, scaled twice, turned a half: (16, 8) about the
    // pivot at (18, 24), then 1000 to the right.
    EXPECT_NEAR(p[2][0], 1000 + 18 + 16, 1e-3);
    EXPECT_NEAR(p[2][1], 24 + 8, 1e-3);
    EXPECT_NEAR(p[2][2], 5, 1e-6);
}

// The positions are bit for bit those of the renderer's own path: push, translate, rotate and scale the model
// matrix, take view x model and multiply each corner, pop. The renderer's matrices and mode are as before.
TEST_F(Batches, BatchPositionsEqualTheRenderersMatrixPath) {
    PxTexture* t = Texture(16, 8);
    PxRenderBatch batch;
    batch.init(PxRenderBatch::ElementTriangles, 10);
    // The rows take in values that round in floating point, an offset that cancels the move to 0,
    // and unequal scales together with a turn.
    struct Case {
        const char* what;
        float ox, oy, rotation, scaleX, scaleY, z, x, y;
        PxRectF source;
    } cases[] = {
        {"plain", 0, 0, 0, 1, 1, 0, 0, 0, {0, 0, 16, 8}},
        {"moved", 0, 0, 0, 1, 1, 0, 37.25f, -11.5f, {2, 1, 4, 3}},
        {"offset and depth", 3.5f, 1.25f, 0, 1, 1, 0.3f, 10, 20, {2, 1, 4, 3}},
        {"offset cancelling the move", 5, 6, 0, 1, 1, 0, -5, -6, {0, 0, 16, 8}},
        {"turned", 8, 4, 33, 1, 1, 0, 100, 50, {0, 0, 16, 8}},
        {"scaled", 8, 4, 0, 1.5f, 0.75f, -2, 100, 50, {1, 1, 7, 5}},
        {"turned and scaled", 2, 3, -170, 3, 2, 1, 0.1f, 0.7f, {1, 1, 7, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Matrices that are not the identity, so every product counts.
        renderer->setMatrixMode(MatrixView);
        renderer->loadIdentity();
        renderer->translate(1000, -3, 0.5f);
        renderer->rotate(12, 0.2f, 0.3f, 0.9f);
        renderer->setMatrixMode(MatrixModel);
        renderer->loadIdentity();
        renderer->translate(7, 9, 0);
        renderer->scale(1.1f, 0.9f, 1);
        g->loadOffset(c.ox, c.oy);
        g->loadRotation(c.rotation);
        g->setZ(c.z);
        // Saves the scale, because the two loads below replace it; the popScale at the end of the
        // turn brings it back.
        g->pushScale();
        g->loadXScale(c.scaleX);
        g->loadYScale(c.scaleY);

        // From here to popMatrix the expected matrix is built on the renderer's own stack. The
        // order is fixed: scale acts on a corner first, then the turn, then the move.
        renderer->setMatrixMode(MatrixModel);
        renderer->pushMatrix();
        // Offset and position are added before the translation. Two translations one after the
        // other could round differently, and the comparison below allows no difference.
        renderer->translate(c.ox + c.x, c.oy + c.y, 0);
        renderer->rotate(c.rotation, 0, 0, 1);
        renderer->scale(c.scaleX, c.scaleY, 1);
        PxMatrix44 m;
        m.setMultiply(renderer->getMatrix(MatrixView), renderer->getMatrix(MatrixModel));
        renderer->popMatrix();
        // A copy, taken after the pop: the batch call has to start from this matrix and leave it
        // behind again.
        const PxMatrix44 modelBefore = renderer->getMatrix(MatrixModel);
        // The corners are measured from the pivot, in the order bottom-left, bottom-right,
        // top-left, top-right. For the 16 x 8 source with offset (8, 4) they are (-8, 4), (8, 4),
        // (-8, -4) and (8, -4).
        const float corners[4][2] = {{-c.ox, c.source.height - c.oy},
                                     {c.source.width - c.ox, c.source.height - c.oy},
                                     {-c.ox, -c.oy},
                                     {c.source.width - c.ox, -c.oy}};

        // The view is selected on purpose, so that finding the model matrix selected afterwards is
        // the call's own doing.
        renderer->setMatrixMode(MatrixView);  // the call leaves the model matrix selected
        auto* position = static_cast<uint8_t*>(batch.getWritableVertexPositionBuffer());
        g->drawImageIntoRenderBatch(t, &c.source, c.x, c.y, 0, &batch);
        for (int i = 0; i < 4; ++i) {
            PxVector3 expected(corners[i][0], corners[i][1], c.z);
            // The same vector is source and result, so the corner is replaced by its transformed
            // position.
            m.multiply(expected, expected);
            float got[3];
            std::memcpy(got, position + i * 36, sizeof got);
            // The bytes are compared, which is stricter than ==: even 0 and -0 count as different.
            EXPECT_EQ(std::memcmp(got, &expected.x, sizeof got), 0)
                << "corner " << i << ": " << got[0] << " " << got[1] << " " << got[2] << " against " << expected.x
                << " " << expected.y << " " << expected.z;
        }
        EXPECT_EQ(std::memcmp(renderer->getMatrix(MatrixModel).m, modelBefore.m, sizeof modelBefore.m), 0);
        // With the x scale at 1.1 this takes m[12] from 7 to 8.1. If the view were still selected,
        // the model matrix would not change and the check below would fail.
        renderer->translate(1, 0, 0);  // acts on the model matrix
        EXPECT_NE(renderer->getMatrix(MatrixModel).m[12], modelBefore.m[12]);
        g->popScale();
        batch.flushBatch(1);
    }
    // Puts the offset, rotation and depth back to neutral after the last case.
    g->loadOffset(0, 0);
    g->loadRotation(0);
    g->setZ(0);
}

TEST_F(Batches, QuadsBeyondTheRoomAreNotWritten) {
    // One triangle's room: too small for a quad's four vertices.
    PxTexture* t = Texture(8, 8);
    PxRenderBatch batch;
    batch.init(PxRenderBatch::ElementTriangles, 1);
    g->drawImageIntoRenderBatch(t, static_cast<const PxRectF*>(nullptr), 0, 0, 0, &batch);
    // The quad is dropped whole: the count stays 0, and no half of it is kept for the one triangle
    // there is room for.
    EXPECT_EQ(batch.getElementCount(), 0);
    // With capacity 0 the writable buffers are null, so the draw has to find that there is no room
    // before it writes.
    batch.init(PxRenderBatch::ElementTriangles, 0);
    g->drawImageIntoRenderBatch(t, static_cast<const PxRectF*>(nullptr), 0, 0, 0, &batch);
    EXPECT_EQ(batch.getElementCount(), 0);
}

}  // namespace
