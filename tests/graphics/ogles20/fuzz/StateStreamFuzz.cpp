// Arbitrary bytes read as a shadow-state stream: the reader must refuse or accept them without reading or
// writing outside what it made, and a State it accepted must write out and replay.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/ogles20/Serializer.h"
#include "graphics/ogles20/State.h"
#include "io/streams/MemoryStream.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tests/graphics/ogles20/RecordingGl.h"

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
