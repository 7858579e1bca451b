// The shadow-state stream: record sizes, round trips, handle words, and every way a stream can be refused.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/OpenGLES20Managed.h"
#include "graphics/ogles20/Serializer.h"
#include "graphics/ogles20/State.h"
#include "tests/graphics/ogles20/RecordingGl.h"
#include "tests/graphics/ogles20/Scene.h"
#include "tests/graphics/ogles20/TestAllocator.h"
#include "tests/graphics/ogles20/TraceCapture.h"
#include "tests/graphics/ogles20/VectorStream.h"

namespace {

using namespace Qel::Graphics::OGLES20;
using Testing::VectorStream;

// Serializes one record into a fresh stream and counts the bytes. A refused write is reported as a
// failure without stopping the test, so the caller still gets the count of what had been written
// by then.
template <class T>
size_t WrittenSize(const T& record) {
    VectorStream stream;
    EXPECT_TRUE(Serializer::WriteToStream(&stream, &record));
    return stream.bytes.size();
}

// The bytes of a whole state. The round-trip test compares two of these vectors instead of
// comparing states field by field.
std::vector<uint8_t> Written(const State& state) {
    VectorStream stream;
    EXPECT_TRUE(Serializer::WriteToStream(&stream, &state));
    return stream.bytes;
}

// The states and records of these tests take their memory from m_allocator. TearDown runs once the
// test body's locals are destroyed, so memory still live there was leaked, including by a state
// whose read broke off half way.
class ShadowStream : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_allocator.Live(), 0u) << "shadow memory left over"; }

    // The scene's state, made through the shadow-state context over a recording driver.
    std::vector<uint8_t> SceneStream() {
        Testing::RecordingGl gl;
        gl.recording = false;
        Qel::Graphics::OpenGLES20Managed context(&m_allocator, &gl);
        Testing::SceneHandles scene = Testing::CreateScene(&context);
        // CreateScene ends with program 0 and framebuffer 0 bound. Binding real objects here puts
        // non-zero bindings into the stream, which the round-trip test then resolves in the state
        // it reads.
        context.glBindBuffer(GL_ARRAY_BUFFER, scene.vertices);
        context.glUseProgram(scene.programB);
        context.glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
        // The bytes are copied out while the context still exists; its state must not be used
        // after this function returns.
        return Written(*context.GetState());
    }

    Testing::TestAllocator m_allocator;
};

// Pins the byte size of each record. A field added, dropped or widened changes these sums, and
// with them whether older streams can still be read.
TEST_F(ShadowStream, RecordSizes) {
    State empty(&m_allocator, 0, State::kInfoAll);
    empty.InitDefaults();
    EXPECT_EQ(Written(empty).size(), 331u);
    State units(&m_allocator, 3, State::kInfoAll);
    units.InitDefaults();
    // Each texture unit adds 8 bytes to the fixed 331, so three units give 355.
    EXPECT_EQ(Written(units).size(), 331u + 3 * 8);

    Texture texture(&m_allocator);
    EXPECT_EQ(WrittenSize(texture), 48u);
    texture.m_target = GL_TEXTURE_2D;
    // A 2 x 2 RGBA image takes 16 bytes, and its chain has a second level of 1 x 1 that was never
    // given. That level still costs its 4-byte size. In total 48 + 32 + 40 = 120 bytes.
    texture.glTexImage2D(GL_TEXTURE_2D, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 4);
    // Face 0: base size, level count 2, level 0 (size and 16 bytes), level 1 (size 0); five empty faces.
    EXPECT_EQ(WrittenSize(texture), 48u + (4 + 4 + 4 + 16 + 4) + 5 * 8);

    Buffer buffer(&m_allocator);
    EXPECT_EQ(WrittenSize(buffer), 8u);
    Shader shader(&m_allocator, GL_VERTEX_SHADER);
    EXPECT_EQ(WrittenSize(shader), 19u);
    Uniform sampler(&m_allocator, "u_tex");
    const GLint unit = 1;
    // The unit number handed in here does not reach the stream: the 18 bytes end with the five
    // characters of the name, without a terminating zero.
    sampler.InitData(GL_SAMPLER_2D, 1, GL_FALSE, &unit);
    EXPECT_EQ(WrittenSize(sampler), 4u + 4 + 1 + 4 + 5) << "a sampler has no value bytes";
    Attrib attrib;
    EXPECT_EQ(WrittenSize(attrib), 38u);
    Framebuffer framebuffer;
    EXPECT_EQ(WrittenSize(framebuffer), 48u);
    Renderbuffer renderbuffer;
    EXPECT_EQ(WrittenSize(renderbuffer), 12u);
}

TEST_F(ShadowStream, RecordsReadBackAsWritten) {
    Buffer never(&m_allocator);
    VectorStream stream;
    ASSERT_TRUE(Serializer::WriteToStream(&stream, &never));
    Buffer read(&m_allocator);
    // The target is filled first, so the read has to replace what it holds. Size -1 means never
    // given data, which differs from a buffer given 0 bytes.
    read.InitData(4, "abcd", GL_STATIC_DRAW);
    ASSERT_TRUE(Serializer::ReadFromStream(&stream, &read));
    EXPECT_EQ(read.GetSize(), -1);
    EXPECT_FALSE(read.IsInitialized());

    Shader shader(&m_allocator, GL_FRAGMENT_SHADER);
    const char* text[] = {"void main() {}", "// two"};
    // Length -1 takes a string up to its terminator, and 3 cuts "// two" down to "// ". The stream
    // has to carry both the cut text and the length.
    const GLint lengths[] = {-1, 3};
    shader.InitSource(2, text, lengths);
    shader.m_compileRequested = true;
    VectorStream shaderStream;
    ASSERT_TRUE(Serializer::WriteToStream(&shaderStream, &shader));
    // Built with type 0, so the fragment type checked below can only have come from the stream.
    Shader copy(&m_allocator, 0);
    ASSERT_TRUE(Serializer::ReadFromStream(&shaderStream, &copy));
    EXPECT_EQ(copy.m_type, static_cast<uint32_t>(GL_FRAGMENT_SHADER));
    EXPECT_STREQ(copy.m_strings[1], "// ");
    EXPECT_EQ(copy.m_lengths[1], 3);
    EXPECT_TRUE(copy.m_compileRequested);

    Attrib attrib;
    // The low 32 bits of 0x7FFF00000010 are 0x10. A real client address is therefore lost on the
    // way, while an offset into a buffer survives as long as it fits in 32 bits. The braces make
    // this line compile only where uintptr_t is wide enough for the constant.
    attrib.m_pointer = reinterpret_cast<const void*>(uintptr_t{0x7FFF00000010});  // a client pointer
    VectorStream attribStream;
    ASSERT_TRUE(Serializer::WriteToStream(&attribStream, &attrib));
    Attrib back;
    ASSERT_TRUE(Serializer::ReadFromStream(&attribStream, &back));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(back.m_pointer), 0x10u) << "the stream keeps 32 bits of it";
}

TEST_F(ShadowStream, SceneRoundTripsToTheSameBytes) {
    const std::vector<uint8_t> first = SceneStream();
    VectorStream stream(first);
    // Starts with no texture units and no info flags, so both must be taken from the stream.
    State read(&m_allocator, 0, 0);
    ASSERT_TRUE(Serializer::ReadFromStream(&stream, &read));
    EXPECT_EQ(Written(read), first);

    // Its bindings name its own records.
    EXPECT_EQ(read.GetInfo(), static_cast<uint32_t>(State::kInfoAll));
    EXPECT_TRUE(read.IsValidBufferBinding(read.m_arrayBufferBinding));
    EXPECT_TRUE(read.IsValidBufferBinding(read.m_elementArrayBufferBinding));
    EXPECT_TRUE(read.IsValidProgramBinding(read.m_currentProgram));
    EXPECT_TRUE(read.IsValidFramebufferBinding(read.m_framebufferBinding));
    const auto* framebuffer = read.m_framebuffers.Find(read.m_framebufferBinding);
    // Point 0 holds the scene's colour texture and point 1 its depth renderbuffer. Attachments
    // name records just as bindings do, so they too must resolve inside the state that was read.
    EXPECT_TRUE(read.IsValidTextureBinding(framebuffer->m_object->m_points[0].m_object));
    EXPECT_TRUE(read.IsValidRenderbufferBinding(framebuffer->m_object->m_points[1].m_object));
    for (const auto* program : read.m_programs) {
        for (uint32_t shader : program->m_object->m_attachedShaders) EXPECT_TRUE(read.IsValidShaderBinding(shader));
        for (const UniformRecord* uniform : program->m_object->m_uniforms)
            EXPECT_TRUE(read.IsValidUniformBinding(static_cast<int32_t>(uniform->m_handle)));
    }
    // CreateScene bound the cube map while unit 2 was active.
    EXPECT_TRUE(read.IsValidTextureBinding(read.GetTextureUnit(2)->m_bindingCubeMap));
    EXPECT_EQ(read.m_textures.size(), 3u);
    // Two programs with two shaders each. CreateScene deleted the shaders after linking, but an
    // attached shader has to outlive its deletion.
    EXPECT_EQ(read.m_shaders.size(), 4u) << "deleted while attached: still there";
}

TEST_F(ShadowStream, EveryTruncationAndEveryRefusedWriteFails) {
    const std::vector<uint8_t> whole = SceneStream();
    // Tries each proper prefix, from the empty stream to one byte short. The ASSERT stops at the
    // first prefix that is accepted, so one mistake does not produce thousands of messages.
    for (size_t length = 0; length < whole.size(); ++length) {
        VectorStream stream(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        State state(&m_allocator, 0, 0);
        ASSERT_FALSE(Serializer::ReadFromStream(&stream, &state)) << "read " << length << " of " << whole.size();
    }
    VectorStream source(whole);
    State state(&m_allocator, 0, 0);
    ASSERT_TRUE(Serializer::ReadFromStream(&source, &state));
    // The limits fall inside the first word, just before the first list count at offset 227, in
    // the middle, and inside the closing bytes, so a refusal is met at different stages of the
    // write.
    for (size_t limit : {size_t(0), size_t(3), size_t(227), whole.size() / 2, whole.size() - 4, whole.size() - 1}) {
        VectorStream stream;
        stream.limit = limit;
        EXPECT_FALSE(Serializer::WriteToStream(&stream, &state)) << "refused past " << limit;
    }
}

TEST_F(ShadowStream, BadHeadersLeaveTheStateAlone) {
    std::vector<uint8_t> bytes = SceneStream();
    const struct {
        size_t at;
        uint8_t value;
        // How far the reader may get: a wrong first byte stops it after 4 bytes, a wrong byte 4
        // after 6. Both checks come before the state is touched.
        size_t consumed;
    } cases[] = {{0, 'X', 4}, {4, 4, 6}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = bytes;
        bad[c.at] = c.value;
        VectorStream stream(bad);
        // Two units, one info flag and a line width of 7 are values that a reset or a partial read
        // would change.
        State state(&m_allocator, 2, State::kInfoTextures);
        state.InitDefaults();
        state.m_fixed.m_lineWidth = 7.0f;
        EXPECT_FALSE(Serializer::ReadFromStream(&stream, &state));
        EXPECT_EQ(stream.position, c.consumed);
        EXPECT_EQ(state.GetInfo(), static_cast<uint32_t>(State::kInfoTextures));
        EXPECT_EQ(state.m_fixed.m_lineWidth, 7.0f);
        EXPECT_EQ(state.GetNrTextureUnits(), 2u);
    }
    ASSERT_GT(bytes.size(), 331u);
    std::vector<uint8_t> trailer = bytes;
    // The trailer can be checked only after the records have been read. A false result therefore
    // does not mean an untouched state: here the three textures are already in it.
    trailer[bytes.size() - 2] = 'X';
    VectorStream stream(trailer);
    State state(&m_allocator, 0, 0);
    EXPECT_FALSE(Serializer::ReadFromStream(&stream, &state));
    EXPECT_EQ(state.m_textures.size(), 3u) << "filled, then refused for the trailer";
}

TEST_F(ShadowStream, CountsBeyondTheStreamAreRefusedWithALogLine) {
    State empty(&m_allocator, 0, State::kInfoAll);
    empty.InitDefaults();
    const std::vector<uint8_t> bytes = Written(empty);
    const struct {
        size_t offset;  // of a count in the empty state's stream
        const char* what;
    } cases[] = {{227, "a list count"}, {271, "a texture unit count"}, {279, "a list count"}};
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = bytes;
        // Sets the top byte of a little-endian count that was 0, giving 0x10000000. The stream is
        // only 331 bytes long, so the count must be refused before records are made for it.
        bad[c.offset + 3] = 0x10;  // 268 million entries
        Testing::TraceCapture capture;
        VectorStream stream(bad);
        State state(&m_allocator, 0, 0);
        EXPECT_FALSE(Serializer::ReadFromStream(&stream, &state));
        EXPECT_TRUE(capture.Has(std::string("Graphics: [Error] shadow stream: ") + c.what)) << c.offset;
        EXPECT_EQ(state.m_textures.size() + state.m_buffers.size(), 0u);
    }

    // A texture whose level table claims more levels than bytes are left.
    Texture texture(&m_allocator);
    texture.m_target = GL_TEXTURE_2D;
    texture.glTexImage2D(GL_TEXTURE_2D, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, 4);
    VectorStream stream;
    ASSERT_TRUE(Serializer::WriteToStream(&stream, &texture));
    // Skips the 48 fixed bytes and face 0's 4-byte base size to reach its level count, then sets
    // the top byte: 2 becomes 0x7F000002.
    stream.bytes[48 + 4 + 3] = 0x7F;
    Texture read(&m_allocator);
    EXPECT_FALSE(Serializer::ReadFromStream(&stream, &read));
}

// Reading does not clear the state first. Records pile up, 3 + 3 textures and 2 + 2 programs,
// while the single-valued bindings are replaced. A caller that wants an exact copy must start from
// an empty state.
TEST_F(ShadowStream, ReadingIntoAFilledStateAppends) {
    const std::vector<uint8_t> bytes = SceneStream();
    State state(&m_allocator, 0, 0);
    VectorStream once(bytes);
    ASSERT_TRUE(Serializer::ReadFromStream(&once, &state));
    VectorStream twice(bytes);
    ASSERT_TRUE(Serializer::ReadFromStream(&twice, &state));
    EXPECT_EQ(state.m_textures.size(), 6u);
    EXPECT_EQ(state.m_programs.size(), 4u);
    // The bindings name the records of the second read.
    const auto* bound = state.m_programs.Find(state.m_currentProgram);
    ASSERT_NE(bound, nullptr);
    // Appended records follow the old ones, so indices 2 and 3 belong to the second read. A
    // binding resolved against the first read would find index 0 or 1.
    EXPECT_TRUE(bound == state.m_programs[2] || bound == state.m_programs[3]);
}

}  // namespace
