// Arbitrary bytes read as a shadow-state stream: the reader must refuse or accept them without reading or
// writing outside what it made, and a State it accepted must write out and replay.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/OpenGLES20Managed.h"
#include "graphics/ogles20/Serializer.h"
#include "graphics/ogles20/State.h"
#include "io/streams/MemoryStream.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tests/fuzz_seeds.h"
#include "tests/graphics/ogles20/RecordingGl.h"
#include "tests/graphics/ogles20/Scene.h"
#include "tests/graphics/ogles20/VectorStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Qel::Graphics::OGLES20;
    Qel::Allocator::ICoreAllocator* allocator = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
    // Inputs without the stream's header get one, so that random bytes reach the body's readers.
    std::vector<uint8_t> bytes(data, data + size);
    if (size < 4 || std::memcmp(data, "ES20", 4) != 0) bytes.insert(bytes.begin(), {'E', 'S', '2', '0', 3, 0});
    Qel::IO::FixedMemoryStream in(bytes.data(), static_cast<Qel::IO::size_type>(bytes.size()));
    State state(allocator, 0, State::kInfoAll);
    const bool read = Serializer::ReadFromStream(&in, &state);
    Qel::IO::StreamNull out;
    Serializer::WriteToStream(&out, &state);
    if (read) {
        Testing::RecordingGl gl;
        gl.recording = false;
        state.Upload(&gl);
        state.Print([](const char*, void*) {}, nullptr);
    }
    return 0;
}

// Streams the serializer writes: the default state with texture units, and the state of a scene made through the
// shadow-state context (textures, buffers, programs, a framebuffer).
void QvFuzzSeeds(QvFuzzSeedList& seeds) {
    using namespace Qel::Graphics::OGLES20;
    Qel::Allocator::ICoreAllocator* allocator = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
    {
        State state(allocator, 2, State::kInfoAll);
        state.InitDefaults();
        Testing::VectorStream stream;
        if (!Serializer::WriteToStream(&stream, &state)) std::abort();
        seeds.push_back(stream.bytes);
    }
    Testing::RecordingGl gl;
    gl.recording = false;
    Qel::Graphics::OpenGLES20Managed context(allocator, &gl);
    Testing::SceneHandles scene = Testing::CreateScene(&context);
    context.glUseProgram(scene.programB);
    context.glBindFramebuffer(GL_FRAMEBUFFER, scene.framebuffer);
    Testing::VectorStream stream;
    if (!Serializer::WriteToStream(&stream, context.GetState())) std::abort();
    seeds.push_back(stream.bytes);
}
