// The shadow-state stream: a whole State with every object it manages, written to a byte stream and read back
// into a fresh State, little-endian, from "ES20" and version 3 to " END".
//
// Handle words: a State's bindings and object references of the kinds it manages hold handles, which mean
// nothing outside that State. Its stream carries the driver name of the record a handle names instead (0 for 0,
// 0xFFFFFFFF for a handle that names no record), and the reader turns each word back into the handle of the
// record just read that holds that driver name (0xFFFFFFFF when none does), so a State read from a stream
// refers only to records it holds. The record operations on their own write and read the words as held.
//
// Pointer words: an attribute's pointer is kept whole in memory; the stream carries its low 32 bits, which is
// all a buffer offset needs.
//
// Failures: a refused write makes the writer return false; the reader stops at the first short read and at a
// count or length that the rest of the stream cannot hold, with false and a line in the log.
#pragma once

#include <cstdint>

namespace Qel {
namespace IO {
class IStream;
}

namespace Graphics {
namespace OGLES20 {

class State;
class Texture;
class ServerTextureUnit;
class Buffer;
class Framebuffer;
class Renderbuffer;
class Program;
class Uniform;
class Shader;
struct Attrib;

class Serializer {
public:
    static constexpr uint32_t kMagic = 0x30325345;  // "ES20"
    static constexpr uint16_t kVersion = 3;
    static constexpr uint32_t kTrailer = 0x444E4520;  // " END"
    static constexpr uint32_t kEndMark = 0xFFFFFFFF;

    static bool WriteToStream(IO::IStream* stream, const State* state);
    static bool WriteToStream(IO::IStream* stream, const Texture* texture);
    static bool WriteToStream(IO::IStream* stream, const ServerTextureUnit* unit);
    static bool WriteToStream(IO::IStream* stream, const Buffer* buffer);
    static bool WriteToStream(IO::IStream* stream, const Framebuffer* framebuffer);
    static bool WriteToStream(IO::IStream* stream, const Renderbuffer* renderbuffer);
    static bool WriteToStream(IO::IStream* stream, const Program* program);
    static bool WriteToStream(IO::IStream* stream, const Uniform* uniform);
    static bool WriteToStream(IO::IStream* stream, const Shader* shader);
    static bool WriteToStream(IO::IStream* stream, const Attrib* attrib);

    // Objects read are appended to the State's lists; plain state, Info and bindings are replaced. With a
    // wrong magic or version the State is left as it was.
    static bool ReadFromStream(IO::IStream* stream, State* state);
    static bool ReadFromStream(IO::IStream* stream, Texture* texture);
    static bool ReadFromStream(IO::IStream* stream, ServerTextureUnit* unit);
    static bool ReadFromStream(IO::IStream* stream, Buffer* buffer);
    static bool ReadFromStream(IO::IStream* stream, Framebuffer* framebuffer);
    static bool ReadFromStream(IO::IStream* stream, Renderbuffer* renderbuffer);
    static bool ReadFromStream(IO::IStream* stream, Program* program);
    static bool ReadFromStream(IO::IStream* stream, Uniform* uniform);
    static bool ReadFromStream(IO::IStream* stream, Shader* shader);
    static bool ReadFromStream(IO::IStream* stream, Attrib* attrib);
};

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
