// The shadow objects against a recording GL interface: what each records, and the exact calls of its upload.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/ogles20/Objects.h"
#include "graphics/ogles20/Program.h"
#include "graphics/ogles20/Texture.h"
#include "tests/graphics/ogles20/RecordingGl.h"
#include "tests/graphics/ogles20/TestAllocator.h"

namespace {

using namespace Qel::Graphics::OGLES20;
using Calls = std::vector<std::string>;
using Testing::RecordingGl;

// Each test builds shadow objects on m_allocator, uploads them to m_gl and compares the recorded
// call text. Values put into m_gl.integers are what the driver answers to glGetIntegerv, so a test
// can plant an earlier binding and see whether the upload puts it back.
class ShadowObjects : public ::testing::Test {
protected:
    // Runs after the objects of the test body are destroyed. The two checks complement each other:
    // one finds memory never given back, the other a free of a pointer the allocator does not
    // know, such as an array slot that was never filled in.
    void TearDown() override {
        EXPECT_EQ(m_allocator.Live(), 0u) << "shadow memory left over";
        EXPECT_EQ(m_allocator.strayFrees, 0) << "memory freed that was never handed out";
    }
    Testing::TestAllocator m_allocator;
    RecordingGl m_gl;
};

TEST_F(ShadowObjects, BufferRecordsAndUploadsItsData) {
    // Buffer 5 plays the application's own binding. Upload has to bind buffer 7 to fill it, and
    // must leave 5 bound afterwards.
    m_gl.integers[GL_ARRAY_BUFFER_BINDING] = {5};
    {
        Buffer buffer(&m_allocator);
        buffer.Upload(&m_gl, 7, GL_ARRAY_BUFFER);
        EXPECT_EQ(m_gl.calls, Calls{}) << "never given data: nothing to send";

        // Null data with a size is valid, as in glBufferData. The shadow still takes 100 bytes,
        // and the upload sends that memory instead of a null pointer.
        buffer.InitData(100, nullptr, GL_STATIC_DRAW);
        EXPECT_TRUE(buffer.IsInitialized());
        EXPECT_EQ(buffer.GetSize(), 100);
        buffer.Upload(&m_gl, 7, GL_ARRAY_BUFFER);
        EXPECT_EQ(m_gl.calls,
                  (Calls{"glGetIntegerv(GL_ARRAY_BUFFER_BINDING, 0x0)", "glBindBuffer(GL_ARRAY_BUFFER, 7)",
                         "glBufferData(GL_ARRAY_BUFFER, 100, &, GL_STATIC_DRAW)", "glBindBuffer(GL_ARRAY_BUFFER, 5)"}));

        // Size 0 counts as not initialized, yet it differs from a buffer never given data: the
        // upload still sends a glBufferData of 0 bytes with the new usage.
        buffer.InitData(0, nullptr, GL_DYNAMIC_DRAW);
        EXPECT_FALSE(buffer.IsInitialized());
        m_gl.Clear();
        buffer.Upload(&m_gl, 7, GL_ELEMENT_ARRAY_BUFFER);
        EXPECT_EQ(m_gl.Calls("glBufferData"), Calls{"glBufferData(GL_ELEMENT_ARRAY_BUFFER, 0, 0x0, GL_DYNAMIC_DRAW)"});
        m_gl.Clear();
        // The target is checked before the first driver call, so not even the binding query is
        // made.
        buffer.Upload(&m_gl, 7, GL_TEXTURE_2D);
        EXPECT_EQ(m_gl.calls, Calls{}) << "not a buffer target";
    }
}

TEST_F(ShadowObjects, BufferUpdatesOutsideItsDataAreIgnored) {
    Buffer buffer(&m_allocator);
    const std::vector<uint8_t> zeros(100, 0), ones(30, 1);
    buffer.InitData(100, zeros.data(), GL_STATIC_DRAW);
    // An update is taken whole or not at all, never clipped. 70 + 30 = 100 just fits, while 71 +
    // 30 = 101 changes nothing, not even the 29 bytes that would fit. INT32_MAX + 30 overflows 32
    // bits, so the range check must not depend on that sum being right.
    const struct {
        long offset, size;
        bool kept;
    } cases[] = {{0, 30, true},   {70, 30, true}, {71, 30, false},       {-1, 10, false},
                 {100, 1, false}, {0, -5, false}, {INT32_MAX, 30, false}};
    for (const auto& c : cases) {
        // Back to zeros each round, so the ones counted below come from this case alone.
        buffer.InitData(100, zeros.data(), GL_STATIC_DRAW);
        buffer.ModifyData(c.offset, c.size, ones.data());
        const int touched = static_cast<int>(std::count(buffer.GetData(), buffer.GetData() + 100, 1));
        EXPECT_EQ(touched, c.kept ? 30 : 0) << c.offset << " " << c.size;
    }
    // The range is valid but there is no source. The call must return without reading through the
    // null pointer.
    buffer.ModifyData(0, 10, nullptr);  // no data to copy
    Buffer copy(buffer);
    // A copy needs an array of its own; with a shared one, both destructors would free the same
    // memory.
    EXPECT_NE(copy.GetData(), buffer.GetData());
    EXPECT_EQ(copy.GetSize(), 100);
}

TEST_F(ShadowObjects, AttributeUploadRebindsTheBufferBoundBefore) {
    // glVertexAttribPointer ties the attribute to whatever array buffer is bound at that moment.
    // With buffer 5 still bound, the client address would be taken as an offset into it. So the
    // upload binds 0, sets the pointer, and then binds 5 again.
    m_gl.integers[GL_ARRAY_BUFFER_BINDING] = {5};
    Attrib attrib;  // its pointer was given while no buffer was bound
    attrib.m_pointer = reinterpret_cast<const void*>(uintptr_t{0x7F0012345678});
    attrib.m_size = 3;
    attrib.Upload(&m_gl, 1, nullptr);
    // The current value goes up as well, here GL's default of 0, 0, 0, 1. The array was never
    // enabled, and the upload sends no enable call for it.
    EXPECT_EQ(m_gl.calls,
              (Calls{"glGetIntegerv(GL_ARRAY_BUFFER_BINDING, 0x0)", "glBindBuffer(GL_ARRAY_BUFFER, 0)",
                     "glVertexAttrib4fv(1, {0f, 0f, 0f, 1f})", "glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, &)",
                     "glBindBuffer(GL_ARRAY_BUFFER, 5)"}));
}

TEST_F(ShadowObjects, FramebufferUploadsOnlyItsAttachments) {
    m_gl.integers[GL_FRAMEBUFFER_BINDING] = {3};
    Framebuffer framebuffer;
    *framebuffer.PointOf(GL_DEPTH_ATTACHMENT) = {GL_RENDERBUFFER, 12, 0, 0};
    // OpenGL ES 2.0 has a single colour attachment, so the next one has no point. Code that calls
    // PointOf with an unchecked attachment must be ready for null.
    EXPECT_EQ(framebuffer.PointOf(GL_COLOR_ATTACHMENT0 + 1), nullptr);
    framebuffer.Upload(&m_gl, 9, nullptr);
    // Only the depth point was filled. The empty points cause no calls, and framebuffer 3, bound
    // before, is bound again at the end.
    EXPECT_EQ(m_gl.calls, (Calls{"glGetIntegerv(GL_FRAMEBUFFER_BINDING, 0x0)", "glBindFramebuffer(GL_FRAMEBUFFER, 9)",
                                 "glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 12)",
                                 "glBindFramebuffer(GL_FRAMEBUFFER, 3)"}));

    Renderbuffer renderbuffer;
    m_gl.Clear();
    // Without a recorded size and format there is nothing to allocate, so the renderbuffer is not
    // even bound.
    renderbuffer.Upload(&m_gl, 4);
    EXPECT_EQ(m_gl.calls, Calls{}) << "no storage yet";
    renderbuffer.glRenderbufferStorage(GL_DEPTH_COMPONENT16, 64, 32);
    renderbuffer.Upload(&m_gl, 4);
    EXPECT_EQ(m_gl.Calls("glRenderbufferStorage"),
              Calls{"glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 64, 32)"});
}

// A unit's bindings can be queried only while that unit is active, so Download switches to it and
// has to switch back.
TEST_F(ShadowObjects, TextureUnitDownloadPutsBackAValidActiveUnit) {
    // Unit 2 is restored as it was. Unit 20 is outside the range the shadow accepts, and 0x1234
    // lies below GL_TEXTURE0 and is no unit at all; both fall back to unit 0.
    const struct {
        GLint active;
        std::string restored;
    } cases[] = {{GL_TEXTURE0 + 2, "glActiveTexture(GL_TEXTURE2)"},
                 {GL_TEXTURE0 + 20, "glActiveTexture(GL_TEXTURE0)"},
                 {0x1234, "glActiveTexture(GL_TEXTURE0)"}};
    for (const auto& c : cases) {
        m_gl.Clear();
        m_gl.integers[GL_ACTIVE_TEXTURE] = {c.active};
        m_gl.integers[GL_TEXTURE_BINDING_2D] = {6};
        ServerTextureUnit unit(&m_allocator);
        unit.Download(&m_gl, GL_TEXTURE0 + 5);
        EXPECT_EQ(unit.m_binding2D, 6u);
        // The first switch goes to the unit being read and the last one to the unit restored.
        EXPECT_EQ(m_gl.Calls("glActiveTexture").front(), "glActiveTexture(GL_TEXTURE5)");
        EXPECT_EQ(m_gl.Calls("glActiveTexture").back(), c.restored);
    }
}

TEST_F(ShadowObjects, TextureSizeRules) {
    // Each row is padded up to the alignment, then multiplied by the height. For 3 x 2 RGB bytes a
    // row is 9 bytes: alignment 4 pads it to 12, giving 24, and alignment 1 keeps 9, giving 18. In
    // 5-6-5 format the row is 6 bytes, padded to 8, giving 16.
    const struct {
        int32_t width, height;
        GLenum format, type;
        // Width and height are those of level 0 and are halved per level, with 1 as the floor. For
        // 256 x 256 RGBA, level 3 is 32 x 32 x 4 = 4096 bytes and level 8 is a single pixel. Level
        // 40 needs its own rule, because shifting a 32-bit value by 32 or more is undefined in
        // C++. A result of 0 means no usable size: 65536 x 65536 x 4 is 2^34 and does not fit the
        // 32-bit result.
        int32_t alignment, level, size;
    } cases[] = {
        {256, 256, GL_RGBA, GL_UNSIGNED_BYTE, 4, 0, 262144},
        {256, 256, GL_RGBA, GL_UNSIGNED_BYTE, 4, 3, 4096},
        {256, 256, GL_RGBA, GL_UNSIGNED_BYTE, 4, 8, 4},
        {256, 256, GL_RGBA, GL_UNSIGNED_BYTE, 4, 40, 4},  // levels beyond 32 are 1 x 1
        {3, 2, GL_RGB, GL_UNSIGNED_BYTE, 4, 0, 24},
        {3, 2, GL_RGB, GL_UNSIGNED_BYTE, 1, 0, 18},
        {3, 2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 4, 0, 16},
        {5, 1, GL_ALPHA, GL_UNSIGNED_BYTE, 8, 0, 8},
        {4, 4, 0x80E1, GL_UNSIGNED_BYTE, 4, 0, 64},
        {4, 4, GL_RGBA, GL_FLOAT, 4, 0, 0},                  // not listed: no size
        {65536, 65536, GL_RGBA, GL_UNSIGNED_BYTE, 4, 0, 0},  // beyond what a size holds
    };
    for (const auto& c : cases)
        EXPECT_EQ(Texture::GetTextureSize(c.width, c.height, c.format, c.type, c.alignment, c.level), c.size)
            << c.width << "x" << c.height << " level " << c.level;
    EXPECT_EQ(Texture::GetPixelSize(GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE), 2);
    // A packed 16-bit type fixes the pixel at 2 bytes whatever the format; luminance in plain
    // bytes would take 1.
    EXPECT_EQ(Texture::GetPixelSize(GL_LUMINANCE, GL_UNSIGNED_SHORT_4_4_4_4), 2);
}

// Level images of a 256 x 256 texture, sent in full.
TEST_F(ShadowObjects, TextureUploadsEveryLevelItHolds) {
    Texture texture(&m_allocator);
    texture.m_target = GL_TEXTURE_2D;
    std::vector<uint8_t> pixels(262144, 0x5A);
    texture.glTexImage2D(GL_TEXTURE_2D, 0, 256, 256, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), 4);
    // 256, 128, 64 and so on down to 1 make nine levels. The table gets its full length from the
    // level 0 call. ASSERT, because the code below indexes into it.
    ASSERT_EQ(texture.m_faces[0].m_levels.size(), 9u);
    for (int level = 1; level < 9; ++level)
        texture.glTexImage2D(GL_TEXTURE_2D, level, 7, 7, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), 4);
    // 256 >> 3 is 32, and 32 x 32 x 4 = 4096; the 7 x 7 named in the call would have been 196.
    // Level 0 must therefore be given before the lower levels.
    EXPECT_EQ(texture.m_faces[0].m_levelSizes[3], 4096) << "sized from level 0, not from the call";
    // The chain ends at level 8, so this image is dropped and the table does not grow.
    texture.glTexImage2D(GL_TEXTURE_2D, 9, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), 4);  // no such level
    EXPECT_EQ(texture.m_faces[0].m_levels.size(), 9u);
    EXPECT_EQ(texture.GetClientMemSize(), 262144 + 65536 + 16384 + 4096 + 1024 + 256 + 64 + 16 + 4);

    // Texture 2 is the application's binding, to be put back after texture 11 has been filled.
    m_gl.integers[GL_TEXTURE_BINDING_2D] = {2};
    texture.Upload(&m_gl, 11);
    Calls images = m_gl.Calls("glTexImage2D");
    ASSERT_EQ(images.size(), 9u);
    for (int level = 0; level < 9; ++level) {
        const int side = 256 >> level;
        EXPECT_EQ(images[level], "glTexImage2D(GL_TEXTURE_2D, " + std::to_string(level) + ", GL_RGBA, " +
                                     std::to_string(side) + ", " + std::to_string(side) +
                                     ", 0, GL_RGBA, GL_UNSIGNED_BYTE, &)");
    }
    // The unpack alignment is queried before anything else and set once more after the old texture
    // is bound again. In between, the upload can use the alignment its stored rows need without
    // changing what the application set.
    EXPECT_EQ(m_gl.calls.front(), "glGetIntegerv(GL_UNPACK_ALIGNMENT, 0x0)");
    EXPECT_EQ(m_gl.calls.back(), "glPixelStorei(GL_UNPACK_ALIGNMENT, 4)");
    EXPECT_EQ(m_gl.Calls("glBindTexture"),
              (Calls{"glBindTexture(GL_TEXTURE_2D, 11)", "glBindTexture(GL_TEXTURE_2D, 2)"}));
}

// Generating mipmaps moves level 0 into m_base and drops the level images, also the 8 x 8 one
// given by hand, since the driver would overwrite that too. The upload then needs just the base
// and one glGenerateMipmap call.
TEST_F(ShadowObjects, MipmapGenerationKeepsTheBaseImage) {
    Texture texture(&m_allocator);
    texture.m_target = GL_TEXTURE_2D;
    std::vector<uint8_t> pixels(16 * 16 * 4, 7);
    texture.glTexImage2D(GL_TEXTURE_2D, 0, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), 4);
    texture.glTexImage2D(GL_TEXTURE_2D, 1, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data(), 4);
    texture.glGenerateMipmap(GL_TEXTURE_2D);
    // A reference, so the checks further down see the face as later calls change it.
    const Texture::Face& face = texture.m_faces[0];
    ASSERT_NE(face.m_base, nullptr);
    for (uint8_t* level : face.m_levels) EXPECT_EQ(level, nullptr);
    uint8_t* base = face.m_base;
    // Level 0 is null by now. Taking it as the new base would lose the image, so a repeated call
    // has to keep the base it already has.
    texture.glGenerateMipmap(GL_TEXTURE_2D);
    EXPECT_EQ(face.m_base, base) << "no new level 0: the base stays";

    texture.Upload(&m_gl, 3);
    EXPECT_EQ(m_gl.Calls("glTexImage2D"),
              Calls{"glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, &)"});
    EXPECT_EQ(m_gl.Calls("glGenerateMipmap"), Calls{"glGenerateMipmap(GL_TEXTURE_2D)"});

    // A later update of level 0 works on a copy of the base; both go up.
    const uint8_t red[4] = {255, 0, 0, 255};
    // Pixel 15, 15 starts at (15 * 16 + 15) * 4 = 1020, the last four bytes of the image.
    texture.glTexSubImage2D(GL_TEXTURE_2D, 0, 15, 15, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, red, 4);
    ASSERT_NE(face.m_levels[0], nullptr);
    EXPECT_EQ(face.m_levels[0][16 * 16 * 4 - 4], 255);
    // The base must keep its old pixels. In GL, a change to level 0 after glGenerateMipmap leaves
    // the lower levels as they were, so they have to be generated again from the image of that
    // time.
    EXPECT_EQ(face.m_base[16 * 16 * 4 - 4], 7);
    m_gl.Clear();
    texture.Upload(&m_gl, 3);
    // Two images go up: the base, from which the lower levels are made, and the changed level 0.
    EXPECT_EQ(m_gl.Calls("glTexImage2D").size(), 2u);
    EXPECT_EQ(m_gl.Calls("glGenerateMipmap").size(), 1u);
}

TEST_F(ShadowObjects, SubImageUpdatesStayInsideTheirLevel) {
    Texture texture(&m_allocator);
    texture.m_target = GL_TEXTURE_2D;
    // 4 x 4 gives a chain of three levels: 4, 2 and 1 pixels wide.
    texture.glTexImage2D(GL_TEXTURE_2D, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 4);
    // A level given in a smaller format than level 0's holds fewer bytes than an update in level 0's would need.
    texture.glTexImage2D(GL_TEXTURE_2D, 1, 2, 2, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr, 4);
    std::vector<uint8_t> pixels(64, 9);
    // An update is refused if it leaves its level (3 + 2 = 5 is more than 4), starts at a negative
    // position, names a level outside the chain, or has another format than level 0. The last case
    // passes those tests and still must fail: level 1 holds 2 rows of alpha padded to 4 bytes, 8
    // in all, while a 2 x 2 RGBA update needs 16.
    const struct {
        GLint level, x, y;
        GLsizei w, h;
        GLenum format;
        bool applied;
    } cases[] = {
        {0, 0, 0, 4, 4, GL_RGBA, true},   {0, 3, 3, 1, 1, GL_RGBA, true},   {0, 3, 3, 2, 1, GL_RGBA, false},
        {0, -1, 0, 1, 1, GL_RGBA, false}, {0, 0, 0, 1, 1, GL_RGB, false},   {2, 0, 0, 1, 1, GL_RGBA, true},
        {3, 0, 0, 1, 1, GL_RGBA, false},  {-1, 0, 0, 1, 1, GL_RGBA, false}, {1, 0, 0, 2, 2, GL_RGBA, false},
    };
    for (const auto& c : cases) {
        texture.glTexImage2D(GL_TEXTURE_2D, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 4);
        Texture::Face& face = texture.m_faces[0];
        // Clears the levels that are held, so each 9 found afterwards was written by this case.
        for (size_t i = 0; i < face.m_levels.size(); ++i)
            if (face.m_levels[i]) std::fill(face.m_levels[i], face.m_levels[i] + face.m_levelSizes[i], 0);
        texture.glTexSubImage2D(GL_TEXTURE_2D, c.level, c.x, c.y, c.w, c.h, c.format, GL_UNSIGNED_BYTE, pixels.data(),
                                4);
        int touched = 0;
        // Counts over the whole chain and not just the level named, so a refused update that lands
        // in another level is noticed as well.
        for (size_t i = 0; i < face.m_levels.size(); ++i)
            if (face.m_levels[i])
                touched += static_cast<int>(std::count(face.m_levels[i], face.m_levels[i] + face.m_levelSizes[i], 9));
        EXPECT_EQ(touched > 0, c.applied) << c.level << " " << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

// A cube map can have its mipmaps generated only when its six faces are there and match. With
// five, the request must change nothing in the upload: five images and no generate call.
TEST_F(ShadowObjects, CubeMapWithoutAllBasesGeneratesNoMipmaps) {
    Texture texture(&m_allocator);
    texture.m_target = GL_TEXTURE_CUBE_MAP;
    // The six face targets are consecutive values, so adding the index reaches faces 0 to 4 and
    // leaves out the negative Z face.
    for (int face = 0; face < 5; ++face)
        texture.glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, nullptr, 1);
    texture.glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    texture.Upload(&m_gl, 3);
    EXPECT_EQ(m_gl.Calls("glTexImage2D").size(), 5u);
    EXPECT_EQ(m_gl.Calls("glGenerateMipmap"), Calls{});
    texture.glTexImage2D(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, nullptr, 1);
    // With the sixth base in place the same request takes effect, as one call for the whole cube
    // map and not one per face.
    texture.glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    m_gl.Clear();
    texture.Upload(&m_gl, 3);
    EXPECT_EQ(m_gl.Calls("glGenerateMipmap"), Calls{"glGenerateMipmap(GL_TEXTURE_CUBE_MAP)"});
    EXPECT_EQ(m_gl.Calls("glTexImage2D").back(),
              "glTexImage2D(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, &)");
}

// Compressed images are kept as a list of calls and not as decoded levels. A sub-image makes sense
// only after the image it changes, so the replay has to follow the order of the list.
TEST_F(ShadowObjects, CompressedUploadsReplayInOrder) {
    Texture texture(&m_allocator);
    texture.m_target = GL_TEXTURE_2D;
    const std::vector<uint8_t> data(32, 1);
    const GLenum etc1 = 0x8D64;
    texture.glCompressedTexImage2D(GL_TEXTURE_2D, 0, etc1, 8, 8, 32, data.data());
    texture.glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, etc1, 8, data.data());
    texture.glCompressedTexImage2D(GL_TEXTURE_2D, 1, etc1, 4, 4, 8, data.data());
    // 32 bytes for level 0 and 8 for level 1. The sub-image overwrites part of level 0 and takes
    // no further memory in the driver, but its 8 bytes of data are kept here, which makes 48.
    EXPECT_EQ(texture.GetMemSize(0, -1), 40);
    EXPECT_EQ(texture.GetClientMemSize(), 48) << "sub-images count in the client copy";
    texture.glCompressedTexImage2D(GL_TEXTURE_2D, 0, etc1, 8, 8, 32, data.data());  // drops both level-0 records
    // The new level 0 replaces the old image together with its sub-image and joins the end of the
    // list. That is why level 1 goes up first below.
    EXPECT_EQ(texture.m_faces[0].m_uploads.size(), 2u);
    texture.Upload(&m_gl, 5);
    // Calls picks calls by part of their text, so "glCompressed" would also show a sub-image call
    // that had survived.
    EXPECT_EQ(m_gl.Calls("glCompressed"),
              (Calls{"glCompressedTexImage2D(GL_TEXTURE_2D, 1, (GLenum)0x8D64, 4, 4, 0, 8, &)",
                     "glCompressedTexImage2D(GL_TEXTURE_2D, 0, (GLenum)0x8D64, 8, 8, 0, 32, &)"}));

    // m_target stays unset here. Without a target the upload does not know where to bind, so the
    // recorded image is held but not sent.
    Texture never(&m_allocator);
    never.glCompressedTexImage2D(GL_TEXTURE_2D, 0, etc1, 8, 8, 32, data.data());
    m_gl.Clear();
    never.Upload(&m_gl, 6);
    EXPECT_EQ(m_gl.calls, Calls{}) << "never bound: nothing to upload";

    Texture copy(texture);
    EXPECT_EQ(copy.GetClientMemSize(), texture.GetClientMemSize());
}

TEST_F(ShadowObjects, ShaderSourceIsCopiedAsGiven) {
    const char* strings[] = {"void main()", "{ gl_Position = vec4(0.0); }"};
    Shader shader(&m_allocator, GL_VERTEX_SHADER);
    ASSERT_TRUE(shader.InitSource(2, strings, nullptr));
    EXPECT_STREQ(shader.m_strings[1], strings[1]);
    // A null length array stays null and is passed on as null, which tells GL that the strings are
    // zero-terminated.
    EXPECT_EQ(shader.m_lengths, nullptr);
    shader.Upload(&m_gl, 7);
    // No glCompileShader follows, because no compile was requested.
    EXPECT_EQ(m_gl.calls, Calls{"glShaderSource(7, 2, &, 0x0)"});

    const char* eight[] = {"abcdefgh"};
    // The kept text is cut to the length and terminated, while the length stays as the caller gave
    // it, even -1. A length of 0 is an empty string and not a request to measure the text.
    const struct {
        GLint length;
        const char* kept;
    } cases[] = {{5, "abcde"}, {-1, "abcdefgh"}, {0, ""}};
    for (const auto& c : cases) {
        ASSERT_TRUE(shader.InitSource(1, eight, &c.length));
        EXPECT_STREQ(shader.m_strings[0], c.kept);
        ASSERT_NE(shader.m_lengths, nullptr);
        EXPECT_EQ(shader.m_lengths[0], c.length);
    }

    const uint8_t binary[3] = {1, 2, 3};
    // A binary replaces the source: the strings are dropped, so the upload sends just one of the
    // two.
    ASSERT_TRUE(shader.InitBinary(0x1234, binary, 3));
    EXPECT_EQ(shader.m_strings, nullptr);
    shader.m_compileRequested = true;
    m_gl.Clear();
    shader.Upload(&m_gl, 7);
    EXPECT_EQ(m_gl.calls, (Calls{"glShaderBinary(1, &, (GLenum)0x1234, &, 3)", "glCompileShader(7)"}));
}

// A source's copy refused part way: what was copied goes back, and nothing the copy never filled in is freed.
TEST_F(ShadowObjects, ShaderSourceRefusedPartWayFreesOnlyWhatItCopied) {
    const char* strings[] = {"a", "b", "c"};
    const GLint lengths[] = {1, 1, 1};
    const struct {
        const char* what;
        // The requests run in a fixed order: the array of strings, the lengths if given, then one
        // per text. With lengths, serving 1 refuses the lengths and serving 2 refuses the first
        // text; without them, serving 2 refuses the second text. Adding a request to InitSource
        // shifts these numbers.
        int served;  // requests served before the refusals start
        const GLint* lengths;
    } cases[] = {
        {"the second text", 2, nullptr},
        {"the last text", 3, nullptr},
        {"the lengths", 1, lengths},
        {"the first text after the lengths", 2, lengths},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shader shader(&m_allocator, GL_VERTEX_SHADER);
        // failFrom is the running number of the first request to refuse. It is set after the
        // shader is constructed, so that only the requests of InitSource are counted; -1 turns the
        // refusals off.
        m_allocator.failFrom = m_allocator.requests + c.served;
        EXPECT_FALSE(shader.InitSource(3, strings, c.lengths));
        // Null strings and a count of 0 go together. A count left at 3 would send later code
        // through an array that is gone.
        EXPECT_EQ(shader.m_strings, nullptr);
        EXPECT_EQ(shader.m_count, 0);
        m_allocator.failFrom = -1;
    }
    // Reading the source back from the driver, with its text refused after the array was served.
    Shader shader(&m_allocator, GL_VERTEX_SHADER);
    // One request is served, the array; the text is the second. The array's slot is still unfilled
    // at that point and must not be freed.
    m_allocator.failFrom = m_allocator.requests + 1;
    shader.Download(&m_gl, 7);
    EXPECT_EQ(shader.m_strings, nullptr);
    EXPECT_EQ(shader.m_count, 0);
    m_allocator.failFrom = -1;
}

TEST_F(ShadowObjects, UniformValuesReuseTheirArray) {
    // A 3 x 3 matrix has 9 floats, 36 bytes, and three of them 108. Samplers report 0 whatever the
    // count.
    EXPECT_EQ(Uniform::GetDataSize(3, GL_FLOAT_MAT3), 108);
    EXPECT_EQ(Uniform::GetDataSize(0, GL_FLOAT), 0);
    EXPECT_EQ(Uniform::GetDataSize(2, GL_SAMPLER_2D), 0);
    EXPECT_EQ(Uniform::GetDataSize(1, GL_INT_VEC3), 12);

    Uniform uniform(&m_allocator, "u_colour");
    const float two[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two vec4 take 32 bytes. The array grows when needed but does not shrink, so frequent updates
    // of a uniform cost no new memory.
    ASSERT_TRUE(uniform.InitData(GL_FLOAT_VEC4, 2, GL_FALSE, two));
    const uint8_t* array = uniform.m_data;
    ASSERT_TRUE(uniform.InitData(GL_FLOAT, 1, GL_FALSE, two + 4));
    EXPECT_EQ(uniform.m_data, array) << "the smaller value reuses the 32-byte array";
    EXPECT_EQ(uniform.m_capacity, 32);
    uniform.Upload(&m_gl, 9);
    // The upload goes by the type and count of the last value and not by the capacity; otherwise
    // the leftovers of the old 32 bytes would be sent too.
    EXPECT_EQ(m_gl.calls, Calls{"glUniform1fv(9, 1, {5f})"});

    const float matrix[16] = {1};
    // 64 bytes no longer fit the 32-byte array, so a larger one is needed. The transpose flag has
    // to be kept with the value.
    uniform.InitData(GL_FLOAT_MAT4, 1, GL_TRUE, matrix);
    m_gl.Clear();
    uniform.Upload(&m_gl, 9);
    EXPECT_EQ(m_gl.Calls("glUniformMatrix4fv(9, 1, GL_TRUE"), Calls{m_gl.calls.front()});

    Uniform unset(&m_allocator, "u_never");
    m_gl.Clear();
    unset.Upload(&m_gl, 9);
    EXPECT_EQ(m_gl.calls, Calls{}) << "a uniform never set sends nothing";
}

// Attribute locations take effect at the next link. The locations of the last link must thus be
// bound before glLinkProgram, and the pending ones after it, so that they are still pending, as
// they were for the application.
TEST_F(ShadowObjects, ProgramUploadBindsAttributesAroundTheLink) {
    // Uniforms can be set only on the current program, so the upload switches to program 8. It
    // asks whether program 4 still exists before going back to it.
    m_gl.integers[GL_CURRENT_PROGRAM] = {4};
    Program program(&m_allocator);
    program.m_attachedShaders = {21, 22};
    program.m_attribLocations["a_position"] = 0;
    program.m_pendingAttribBindings["a_normal"] = 2;
    program.m_linkRequested = true;
    program.Upload(&m_gl, 8, nullptr);
    EXPECT_EQ(m_gl.calls, (Calls{"glAttachShader(8, 21)", "glAttachShader(8, 22)",
                                 "glBindAttribLocation(8, 0, \"a_position\")", "glLinkProgram(8)",
                                 "glBindAttribLocation(8, 2, \"a_normal\")", "glGetIntegerv(GL_CURRENT_PROGRAM, 0x0)",
                                 "glUseProgram(8)", "glIsProgram(4)", "glUseProgram(4)"}));

    // Without uniforms the program still switches to itself and back, to 0 when the old one is gone.
    Program bare(&m_allocator);
    m_gl.Clear();
    // The driver now says that program 4 is gone; using its name again would be a GL error, so the
    // upload ends on 0.
    m_gl.isAnswer = GL_FALSE;
    bare.Upload(&m_gl, 8, nullptr);
    EXPECT_EQ(m_gl.calls, (Calls{"glGetIntegerv(GL_CURRENT_PROGRAM, 0x0)", "glUseProgram(8)", "glIsProgram(4)",
                                 "glUseProgram(0)"}));
}

TEST_F(ShadowObjects, ProgramUploadAsksTheNewContextWhereItsUniformsAre) {
    Program program(&m_allocator);
    // Uniform locations exist only in a linked program, so the link has to be replayed before the
    // lookup.
    program.m_linkRequested = true;
    // The test never deletes this record: the program it is added to owns it from then on and
    // frees it, which the leak check in TearDown confirms.
    auto* record = NewObject<UniformRecord>(&m_allocator);
    // 77 is the lasting handle, while the driver location holds for one context only. After the
    // upload the location is 6, asked for by name, and the handle is unchanged. Sending to the old
    // location 3 would set some other uniform or none.
    record->m_handle = 77;
    record->m_driverLocation = 3;
    // The first allocator argument serves MakeShared itself, the second goes to the constructor of
    // Uniform.
    record->m_uniform = MakeShared<Uniform>(&m_allocator, &m_allocator, "u_scale");
    const float scale = 2.5f;
    record->m_uniform->InitData(GL_FLOAT, 1, GL_FALSE, &scale);
    program.m_uniforms.push_back(record);
    m_gl.uniformLocations["u_scale"] = 6;
    program.Upload(&m_gl, 8, nullptr);
    EXPECT_EQ(m_gl.Calls("glUniform"), Calls{"glUniform1fv(6, 1, {2.5f})"});
    EXPECT_EQ(record->m_driverLocation, 6);

    Program copy(program);  // shares the uniform, keeps the handle
    ASSERT_EQ(copy.m_uniforms.size(), 1u);
    EXPECT_EQ(copy.m_uniforms[0]->m_handle, 77u);
    // The same Uniform object serves both programs, so a value set through one is seen through the
    // other.
    EXPECT_EQ(copy.m_uniforms[0]->m_uniform.get(), record->m_uniform.get());
}

TEST_F(ShadowObjects, RefusedMemoryLeavesObjectsWhole) {
    // Refuses each request from here on. Objects must stay usable without memory: a failed call
    // leaves them empty, and later uploads and destructors have to cope with that.
    m_allocator.failFrom = m_allocator.requests;
    Buffer buffer(&m_allocator);
    buffer.InitData(64, nullptr, GL_STATIC_DRAW);
    EXPECT_FALSE(buffer.IsInitialized());
    Texture texture(&m_allocator);
    texture.glTexImage2D(GL_TEXTURE_2D, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 4);
    // The level table is there although its pixels were refused, so code walking the levels has to
    // expect null entries.
    EXPECT_EQ(texture.m_faces[0].m_levels[0], nullptr);
    texture.glCompressedTexImage2D(GL_TEXTURE_2D, 0, 0x8D64, 4, 4, 8, "12345678");
    EXPECT_TRUE(texture.m_faces[0].m_uploads.empty());
    Shader shader(&m_allocator, GL_VERTEX_SHADER);
    const char* text[] = {"x"};
    EXPECT_FALSE(shader.InitSource(1, text, nullptr));
    EXPECT_EQ(shader.m_count, 0);
    Uniform uniform(&m_allocator, "u");
    const float v[4] = {};
    EXPECT_FALSE(uniform.InitData(GL_FLOAT_VEC4, 1, GL_FALSE, v));
    // After the refused value the uniform counts as never set. Sending it would read from a null
    // array.
    uniform.Upload(&m_gl, 1);
    EXPECT_EQ(m_gl.calls, Calls{});
    // MakeShared reports a refusal as an empty pointer and does not throw, so its result has to be
    // checked before use.
    EXPECT_EQ(MakeShared<Texture>(&m_allocator, &m_allocator).get(), nullptr);
}

}  // namespace
