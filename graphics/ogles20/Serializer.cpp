/*
 * Saves the shadow copy of OpenGL ES 2.0 state to a byte stream and rebuilds it, either for a
 * whole State or for one object alone. Each Write function has a Read function that takes the same
 * fields in the same order; no field tags are stored, so the two must change together. Out and In
 * wrap the stream and remember the first failure, so callers may run through many fields and test
 * ok() late. Handles are not stored for managed kinds: WriteWords turns them into driver names,
 * and ReadWords turns those names into the fresh handles given to the records just read.
 */
#include "graphics/ogles20/Serializer.h"

#include <cstring>
#include <vector>

#include "graphics/common/GlesTrace.h"
#include "graphics/ogles20/State.h"
#include "io/streams/Stream.h"
#include "runtime/codec/ByteCodec.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

namespace {

using IO::IStream;
using Qel::Allocator::create_array;
using Qel::Allocator::delete_array;

// Writing side of the format. Failure is sticky: after a null stream or a refused write, later
// calls do nothing and ok() stays false, so the Write functions can return void and the caller
// checks once at the end.
class Out {
public:
    explicit Out(IStream* stream) : m_stream(stream), m_ok(stream != nullptr) {}

    bool ok() const { return m_ok; }

    // An empty block is skipped before the stream is touched, so data may be null when n is 0. The
    // length limit is tested before the cast to IO::size_type, and a block beyond it fails the
    // writer without a partial write.
    void Bytes(const void* data, size_t n) {
        if (!m_ok || n == 0) return;
        if (n > 0xFFFFFFF0u || !m_stream->Write(data, static_cast<IO::size_type>(n))) {
            GlesLogError("shadow stream: the stream refused %zu bytes", n);
            m_ok = false;
        }
    }
    // Stands in for content the shadow does not hold, so that the byte count still matches the
    // size field already written. It goes out in steps of at most 256 bytes: 600 zeros become 256,
    // 256 and 88. A failed write ends the loop through m_ok.
    void Zeros(size_t n) {
        static const unsigned char kZeros[256] = {};
        while (m_ok && n) {
            const size_t step = n < sizeof(kZeros) ? n : sizeof(kZeros);
            Bytes(kZeros, step);
            n -= step;
        }
    }
    // The small writers all go through Bytes and so share its sticky failure. A bool takes one
    // whole byte, which counts in the minimum entry sizes ReadState passes to ReadList.
    void U8(uint8_t v) { Bytes(&v, 1); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void U16(uint16_t v) {
        unsigned char b[2];
        IO::StoreU16(b, v);
        Bytes(b, 2);
    }
    void U32(uint32_t v) {
        unsigned char b[4];
        IO::StoreU32(b, v);
        Bytes(b, 4);
    }
    // The cast keeps the bit pattern, so -1 travels as 0xFFFFFFFF and In::I32 turns it back into
    // -1.
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // Copies the bits instead of converting the value: 1.0f goes out as the word 0x3F800000 and
    // comes back exact.
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    // A 32-bit length and the bytes.
    void Text(const char* text, size_t length) {
        U32(static_cast<uint32_t>(length));
        Bytes(text, length);
    }

private:
    IStream* m_stream;
    bool m_ok;
};

// Reading side of the format. Like Out it keeps the first failure, and after that the number
// readers return 0, since their local buffers start zeroed and Bytes no longer touches them. A run
// of fields can therefore be read without checks, but a count or size must be checked before
// memory is taken for it.
class In {
public:
    // If the stream can tell how many bytes are left, the reader counts them down itself from
    // here. If it cannot, m_known stays false, Room has nothing to compare with, and the end is
    // noticed only when a Read comes back short.
    explicit In(IStream* stream) : m_stream(stream), m_ok(stream != nullptr) {
        if (!stream) return;
        const IO::size_type available = stream->GetAvailable();
        m_known = available != IO::kSizeError;
        m_remaining = available;
    }

    bool ok() const { return m_ok; }

    // Logs only the first failure, so the message names the cause and not what followed from it.
    // It returns false in every case so that callers can write return in.Fail(...).
    bool Fail(const char* what) {
        if (m_ok) GlesLogError("shadow stream: %s", what);
        m_ok = false;
        return false;
    }

    // Reads exactly n bytes or fails; a short read counts as a failure even though some bytes may
    // already be in data. The remaining count goes down only after a full read.
    bool Bytes(void* data, size_t n) {
        if (!m_ok) return false;
        if (n == 0) return true;
        if ((m_known && n > m_remaining) || n > 0xFFFFFFF0u) return Fail("the stream ends early");
        const IO::size_type got = m_stream->Read(data, static_cast<IO::size_type>(n));
        if (got != n) return Fail("the stream ends early");
        if (m_known) m_remaining -= n;
        return true;
    }
    // A count or length the rest of the stream cannot hold ends the reading.
    bool Room(uint64_t count, uint64_t bytesEach, const char* what) {
        if (!m_ok) return false;
        if (m_known && count * bytesEach > m_remaining) {
            GlesLogError("shadow stream: %s of %llu does not fit the %llu bytes left", what,
                         static_cast<unsigned long long>(count), static_cast<unsigned long long>(m_remaining));
            m_ok = false;
            return false;
        }
        return true;
    }

    uint8_t U8() {
        uint8_t v = 0;
        Bytes(&v, 1);
        return v;
    }
    // Any nonzero byte counts as true, although Out writes only 0 and 1.
    bool Bool() { return U8() != 0; }
    uint16_t U16() {
        unsigned char b[2] = {};
        Bytes(b, 2);
        return IO::LoadU16(b);
    }
    uint32_t U32() {
        unsigned char b[4] = {};
        Bytes(b, 4);
        return IO::LoadU32(b);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    float F32() {
        const uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    // A non-negative size field; a negative one ends the reading.
    int32_t Size(const char* what) {
        const int32_t size = I32();
        if (size < 0) {
            Fail(what);
            return 0;
        }
        return size;
    }

private:
    IStream* m_stream;
    bool m_ok;
    bool m_known = false;
    // Meaningful only while m_known is true.
    uint64_t m_remaining = 0;
};

// Handle words on their way out: the driver name of the record a handle names when the State manages the kind.
struct WriteWords {
    const State* state = nullptr;

    uint32_t Texture(uint32_t w) const { return Manages(State::kInfoTextures) ? state->TranslateTexture(w) : w; }
    uint32_t Buffer(uint32_t w) const { return Manages(State::kInfoBuffers) ? state->TranslateBuffer(w) : w; }
    uint32_t Program(uint32_t w) const { return Manages(State::kInfoPrograms) ? state->TranslateProgram(w) : w; }
    uint32_t Shader(uint32_t w) const { return Manages(State::kInfoShaders) ? state->TranslateShader(w) : w; }
    uint32_t Framebuffer(uint32_t w) const {
        return Manages(State::kInfoFramebuffers) ? state->TranslateFramebuffer(w) : w;
    }
    uint32_t Renderbuffer(uint32_t w) const {
        return Manages(State::kInfoRenderbuffers) ? state->TranslateRenderbuffer(w) : w;
    }
    bool Manages(uint32_t kind) const { return state && state->Manages(kind); }
};

// The handle of the record read in this call that holds the driver name; 0 for 0, 0xFFFFFFFF for none.
template <class T>
uint32_t Resolve(const HandleList<T>& list, size_t first, uint32_t name) {
    if (name == 0) return 0;
    for (size_t i = first; i < list.size(); ++i)
        if (list[i]->m_driverName == name) return list[i]->m_handle;
    return kInvalidName;
}

// Handle words on their way in: matched against the lists read in this call.
struct ReadWords {
    State* state = nullptr;
    size_t textures = 0, buffers = 0, framebuffers = 0, renderbuffers = 0, programs = 0, shaders = 0;

    bool Manages(uint32_t kind) const { return state && state->Manages(kind); }
    uint32_t Texture(uint32_t w) const {
        return Manages(State::kInfoTextures) ? Resolve(state->m_textures, textures, w) : w;
    }
    uint32_t Buffer(uint32_t w) const {
        return Manages(State::kInfoBuffers) ? Resolve(state->m_buffers, buffers, w) : w;
    }
    uint32_t Framebuffer(uint32_t w) const {
        return Manages(State::kInfoFramebuffers) ? Resolve(state->m_framebuffers, framebuffers, w) : w;
    }
    uint32_t Renderbuffer(uint32_t w) const {
        return Manages(State::kInfoRenderbuffers) ? Resolve(state->m_renderbuffers, renderbuffers, w) : w;
    }
    uint32_t Program(uint32_t w) const {
        return Manages(State::kInfoPrograms) ? Resolve(state->m_programs, programs, w) : w;
    }
    uint32_t Shader(uint32_t w) const {
        return Manages(State::kInfoShaders) ? Resolve(state->m_shaders, shaders, w) : w;
    }
};

// ---- Records -------------------------------------------------------------------------------------------------

void WriteTexture(Out& out, const Texture& t) {
    const uint32_t values[12] = {t.m_target,
                                 static_cast<uint32_t>(t.m_dataMode),
                                 t.m_magFilter,
                                 t.m_minFilter,
                                 t.m_wrapS,
                                 t.m_wrapT,
                                 t.m_generateMipmap,
                                 static_cast<uint32_t>(t.m_unpackAlignment),
                                 t.m_pixelFormat,
                                 static_cast<uint32_t>(t.m_width),
                                 static_cast<uint32_t>(t.m_height),
                                 t.m_pixelType};
    for (uint32_t v : values) out.U32(v);
    if (t.m_dataMode == Texture::kUncompressed) {
        // Each image goes with the size that was made for it, which is the size rule's for its level.
        for (const Texture::Face& face : t.m_faces) {
            out.I32(face.m_base ? face.m_baseSize : 0);
            if (face.m_base) out.Bytes(face.m_base, static_cast<size_t>(face.m_baseSize));
            out.U32(static_cast<uint32_t>(face.m_levels.size()));
            // A missing level is written as size 0 and not left out, so that the levels after it
            // keep their index. With levels 0 and 2 present and 1 missing, the count is 3 and the
            // middle size is 0.
            for (size_t i = 0; i < face.m_levels.size(); ++i) {
                const int32_t size = face.m_levels[i] ? face.m_levelSizes[i] : 0;
                out.I32(size);
                if (size) out.Bytes(face.m_levels[i], static_cast<size_t>(size));
            }
        }
    } else if (t.m_dataMode == Texture::kCompressed) {
        for (const Texture::Face& face : t.m_faces) {
            out.U32(static_cast<uint32_t>(face.m_uploads.size()));
            for (const CompressedTextureCommand* c : face.m_uploads) {
                // A negative size goes out as 0, because ReadTexture treats a negative one as a
                // broken stream. The clamped value is also the number of bytes that follow, real
                // or zero, so the size field and the data agree.
                const int32_t size = c->m_imageSize > 0 ? c->m_imageSize : 0;
                const int32_t values8[8] = {c->m_type,    c->m_level,   static_cast<int32_t>(c->m_format),
                                            c->m_xOffset, c->m_yOffset, c->m_width,
                                            c->m_height,  size};
                for (int32_t v : values8) out.I32(v);
                if (c->m_data)
                    out.Bytes(c->m_data, static_cast<size_t>(size));
                else
                    out.Zeros(static_cast<size_t>(size));
            }
        }
    }
}

// Returns null both for an absent image (size 0, no failure) and for a failure, so the caller
// tells them apart by in.ok(). The image is made by the texture itself through CreateRawData. The
// space is checked first, so a size larger than the rest of a measured stream allocates nothing.
uint8_t* ReadImage(In& in, Texture& t, int32_t size) {
    if (size == 0 || !in.Room(static_cast<uint64_t>(size), 1, "an image")) return nullptr;
    uint8_t* image = t.CreateRawData(size);
    if (!image) {
        in.Fail("no memory for an image");
        return nullptr;
    }
    if (!in.Bytes(image, static_cast<size_t>(size))) t.ClearRawData(image);
    return image;
}

// Resets the texture and then reads the fields in the order of WriteTexture. On failure it returns
// false with the texture partly filled; ReadList then deletes it, while a caller of the
// single-object overload is left with what was read.
bool ReadTexture(In& in, Texture& t) {
    t.InitDefaults();
    t.m_target = in.U32();
    t.m_dataMode = in.I32();
    t.m_magFilter = in.U32();
    t.m_minFilter = in.U32();
    t.m_wrapS = in.U32();
    t.m_wrapT = in.U32();
    t.m_generateMipmap = in.U32();
    t.m_unpackAlignment = in.I32();
    t.m_pixelFormat = in.U32();
    t.m_width = in.I32();
    t.m_height = in.I32();
    t.m_pixelType = in.U32();
    if (t.m_dataMode == Texture::kUncompressed) {
        for (Texture::Face& face : t.m_faces) {
            const int32_t baseSize = in.Size("a negative image size");
            face.m_base = ReadImage(in, t, baseSize);
            face.m_baseSize = face.m_base ? baseSize : 0;
            const uint32_t levels = in.U32();
            // Each level takes at least its 4-byte size field, even when it has no image, which
            // bounds the count before the two vectors grow to it.
            if (!in.Room(levels, 4, "a level count")) break;
            // Both vectors are filled with null and 0 first, so if reading stops halfway the
            // levels not reached are absent and not undefined.
            face.m_levels.assign(levels, nullptr);
            face.m_levelSizes.assign(levels, 0);
            for (uint32_t i = 0; i < levels && in.ok(); ++i) {
                const int32_t size = in.Size("a negative image size");
                face.m_levels[i] = ReadImage(in, t, size);
                face.m_levelSizes[i] = face.m_levels[i] ? size : 0;
            }
            if (!in.ok()) break;
        }
    } else if (t.m_dataMode == Texture::kCompressed) {
        for (Texture::Face& face : t.m_faces) {
            const uint32_t count = in.U32();
            // An upload is at least its eight 32-bit fields, so 32 bytes.
            if (!in.Room(count, 32, "a compressed upload count")) break;
            for (uint32_t i = 0; i < count && in.ok(); ++i) {
                int32_t v[8];
                for (int32_t& value : v) value = in.I32();
                // No jump is needed here: after Fail the Room call below returns false and breaks
                // the loop, so a negative size never reaches the allocation.
                if (v[7] < 0) in.Fail("a negative compressed image size");
                if (!in.Room(static_cast<uint64_t>(v[7] > 0 ? v[7] : 0), 1, "a compressed image")) break;
                CompressedTextureCommand* c = NewObject<CompressedTextureCommand>(t.GetAllocator(), t.GetAllocator());
                uint8_t* data =
                    v[7] > 0 ? create_array<uint8_t>(t.GetAllocator(), static_cast<size_t>(v[7]), nullptr) : nullptr;
                // One of the two may have been made when the other failed, so both are released
                // before the loop is left.
                if (!c || (v[7] > 0 && !data)) {
                    DeleteObject(c, t.GetAllocator());
                    delete_array(data, t.GetAllocator());
                    in.Fail("no memory for a compressed upload");
                    break;
                }
                c->m_type = v[0];
                c->m_level = v[1];
                c->m_format = static_cast<uint32_t>(v[2]);
                c->m_xOffset = v[3];
                c->m_yOffset = v[4];
                c->m_width = v[5];
                c->m_height = v[6];
                c->m_imageSize = v[7];
                // The data is attached and the command put into the face before the bytes are
                // read. If the read fails, the command already belongs to the face and needs no
                // clean-up here; the loop ends because in.ok() is false.
                c->SetData(data);
                face.m_uploads.push_back(c);
                if (data) in.Bytes(data, static_cast<size_t>(v[7]));
            }
            if (!in.ok()) break;
        }
    }
    return in.ok();
}

// The two bindings are 8 bytes per unit, the minimum ReadState uses to check the unit count.
void WriteUnit(Out& out, const ServerTextureUnit& unit, const WriteWords& words) {
    out.U32(words.Texture(unit.m_binding2D));
    out.U32(words.Texture(unit.m_bindingCubeMap));
}

// Resolves at once, which works because ReadState reads the texture list before the units.
bool ReadUnit(In& in, ServerTextureUnit& unit, const ReadWords& words) {
    unit.m_binding2D = words.Texture(in.U32());
    unit.m_bindingCubeMap = words.Texture(in.U32());
    return in.ok();
}

// Usage and size are always written; data follows only for a size above 0. With the driver name in
// front, the smallest list entry is 12 bytes.
void WriteBuffer(Out& out, const Buffer& buffer) {
    out.U32(buffer.GetUsage());
    out.I32(buffer.GetSize());
    if (buffer.GetSize() <= 0) return;
    // A buffer whose copy could not be made writes zeros: its content was undefined to the shadow.
    if (buffer.GetData())
        out.Bytes(buffer.GetData(), static_cast<size_t>(buffer.GetSize()));
    else
        out.Zeros(static_cast<size_t>(buffer.GetSize()));
}

// The buffer is changed only at the end, once everything has been read, so a failed read leaves it
// as it was. A size of 0 or less has no data behind it and is handed on with a null pointer.
bool ReadBuffer(In& in, Buffer& buffer) {
    const uint32_t usage = in.U32();
    const int32_t size = in.I32();
    uint8_t* data = nullptr;
    if (in.ok() && size > 0) {
        if (!in.Room(static_cast<uint64_t>(size), 1, "buffer data")) return false;
        // Taken from the buffer's own allocator. This function frees the array only if reading
        // fails; after that it is handed to SetContent and not released here.
        data = create_array<uint8_t>(buffer.GetAllocator(), static_cast<size_t>(size), nullptr);
        if (!data) return in.Fail("no memory for buffer data");
        if (!in.Bytes(data, static_cast<size_t>(size))) {
            delete_array(data, buffer.GetAllocator());
            return false;
        }
    }
    if (!in.ok()) return false;
    buffer.SetContent(usage, size, data);
    return true;
}

// Writes four words for each attachment point, without a count. Only the object word needs
// translating, and m_type says which list it belongs to; for any other type it is written as it
// is.
void WriteFramebuffer(Out& out, const Framebuffer& framebuffer, const WriteWords& words) {
    for (const Framebuffer::AttachmentPoint& point : framebuffer.m_points) {
        uint32_t object = point.m_object;
        if (point.m_type == GL_TEXTURE)
            object = words.Texture(object);
        else if (point.m_type == GL_RENDERBUFFER)
            object = words.Renderbuffer(object);
        out.U32(object);
        out.U32(point.m_type);
        out.I32(point.m_level);
        out.U32(point.m_textureTarget);
    }
}

// Keeps the object words as they stand in the stream. They cannot be resolved yet, because the
// renderbuffer list comes after the framebuffers; ReadState does it when its Deferred object is
// destroyed.
bool ReadFramebuffer(In& in, Framebuffer& framebuffer) {
    for (Framebuffer::AttachmentPoint& point : framebuffer.m_points) {
        point.m_object = in.U32();
        point.m_type = in.U32();
        point.m_level = in.I32();
        point.m_textureTarget = in.U32();
    }
    return in.ok();
}

void WriteRenderbuffer(Out& out, const Renderbuffer& renderbuffer) {
    out.U32(renderbuffer.m_internalFormat);
    out.I32(renderbuffer.m_width);
    out.I32(renderbuffer.m_height);
}

bool ReadRenderbuffer(In& in, Renderbuffer& renderbuffer) {
    renderbuffer.m_internalFormat = in.U32();
    renderbuffer.m_width = in.I32();
    renderbuffer.m_height = in.I32();
    return in.ok();
}

// The byte length of the value is not stored, because the reader works it out from count and type
// with the same GetDataSize. That is why exactly size bytes must follow: if the uniform holds no
// data, or less than its type and count call for, zeros fill the place.
void WriteUniform(Out& out, const Uniform& uniform) {
    out.U32(uniform.m_type);
    out.I32(uniform.m_count);
    const int32_t size = Uniform::GetDataSize(uniform.m_count, uniform.m_type);
    if (size > 0) {
        if (uniform.m_data && uniform.m_capacity >= size)
            out.Bytes(uniform.m_data, static_cast<size_t>(size));
        else
            out.Zeros(static_cast<size_t>(size));
    }
    out.Bool(uniform.m_transpose);
    const char* name = uniform.GetName();
    out.Text(name, std::strlen(name));
}

// Reads what Out::Text wrote and adds a terminating 0 that is not in the stream. Length 0 gives an
// allocated empty string, not null. On success the caller owns the array and must release it with
// the same allocator; on failure the pointer is null and nothing is left to free.
bool ReadText(In& in, ICoreAllocator* allocator, char** text, uint32_t* length) {
    *text = nullptr;
    *length = in.U32();
    if (!in.Room(*length, 1, "a text")) return false;
    *text = create_array<char>(allocator, static_cast<size_t>(*length) + 1, nullptr);
    if (!*text) return in.Fail("no memory for a text");
    if (!in.Bytes(*text, *length)) {
        delete_array(*text, allocator);
        *text = nullptr;
        return false;
    }
    (*text)[*length] = 0;
    return true;
}

bool ReadUniform(In& in, Uniform& uniform) {
    const uint32_t type = in.U32();
    const int32_t count = in.I32();
    // Must give the same number as in WriteUniform, or all the fields behind the value would be
    // read from the wrong place.
    const int32_t size = Uniform::GetDataSize(count, type);
    uint8_t* data = nullptr;
    if (in.ok() && size > 0) {
        if (!in.Room(static_cast<uint64_t>(size), 1, "a uniform value")) return false;
        data = create_array<uint8_t>(uniform.GetAllocator(), static_cast<size_t>(size), nullptr);
        if (!data) return in.Fail("no memory for a uniform value");
        if (!in.Bytes(data, static_cast<size_t>(size))) {
            delete_array(data, uniform.GetAllocator());
            return false;
        }
    }
    // The transpose flag comes after the value in the stream, so the value is set with false first
    // and the flag is filled in on the next line.
    uniform.SetValue(type, count, false, data);
    uniform.m_transpose = in.Bool();
    char* name = nullptr;
    uint32_t length = 0;
    if (!ReadText(in, uniform.GetAllocator(), &name, &length)) return false;
    const bool named = uniform.SetName(name, length);
    // The name array is only a carrier between the stream and SetName, so it is released whether
    // or not SetName succeeded.
    delete_array(name, uniform.GetAllocator());
    return named ? in.ok() : in.Fail("no memory for a uniform name");
}

// Writes pairs of name and location with no count in front; the end mark stands where the next
// name length would be.
void WriteAttribMap(Out& out, const std::map<std::string, uint32_t>& map) {
    for (const auto& [name, location] : map) {
        // An empty name would end the map on reading; no attribute has one.
        if (name.empty()) continue;
        out.Text(name.data(), name.size());
        out.U32(location);
    }
    out.U32(Serializer::kEndMark);
}

// Stops at the first length that is zero or negative, which is how the end mark is recognised. A
// name that occurs twice keeps its last location, and entries already in the map stay unless the
// stream names them again.
bool ReadAttribMap(In& in, ICoreAllocator* allocator, std::map<std::string, uint32_t>& map) {
    for (;;) {
        const int32_t length = in.I32();
        if (!in.ok() || length <= 0) break;
        // The 4 extra bytes are the location behind the name. The sum is made in 64 bits, so a
        // length near the 32-bit limit does not wrap.
        if (!in.Room(static_cast<uint64_t>(length) + 4, 1, "an attribute name")) return false;
        char* name = create_array<char>(allocator, static_cast<size_t>(length) + 1, nullptr);
        if (!name) return in.Fail("no memory for an attribute name");
        const bool read = in.Bytes(name, static_cast<size_t>(length));
        name[length] = 0;
        const uint32_t location = in.U32();
        // An entry is stored only if both name and location were read whole. The temporary array
        // is released below in either case, and the loop test then notices a failure.
        if (read && in.ok()) map[std::string(name, static_cast<size_t>(length))] = location;
        delete_array(name, allocator);
    }
    return in.ok();
}

void WriteProgram(Out& out, const Program& program, const WriteWords& words) {
    out.U32(static_cast<uint32_t>(program.m_attachedShaders.size()));
    for (uint32_t shader : program.m_attachedShaders) out.U32(words.Shader(shader));
    uint32_t uniforms = 0;
    // Counts with the same test the loop below uses to skip records, since the reader relies on
    // the count matching the entries exactly.
    for (const UniformRecord* record : program.m_uniforms) uniforms += record && record->m_uniform ? 1 : 0;
    out.U32(uniforms);
    for (const UniformRecord* record : program.m_uniforms) {
        if (!record || !record->m_uniform) continue;
        out.I32(record->m_driverLocation);
        WriteUniform(out, *record->m_uniform);
    }
    WriteAttribMap(out, program.m_attribLocations);
    WriteAttribMap(out, program.m_pendingAttribBindings);
    out.Bool(program.m_deletePending);
    out.Bool(program.m_linkRequested);
    out.Bool(program.m_validateRequested);
}

// Appends to the program's lists without clearing them; within ReadState the program is always a
// new one. The shader words are kept as read and resolved later by ReadState, which also gives the
// uniform records their handles. The single-object overload does neither.
bool ReadProgram(In& in, Program& program) {
    ICoreAllocator* allocator = program.GetAllocator();
    const uint32_t attached = in.U32();
    if (!in.Room(attached, 4, "an attached-shader count")) return false;
    for (uint32_t i = 0; i < attached && in.ok(); ++i) program.m_attachedShaders.push_back(in.U32());
    const uint32_t uniforms = in.U32();
    // The smallest uniform takes 17 bytes: driver location 4, type 4, count 4, transpose flag 1
    // and name length 4, with no value and an empty name.
    if (!in.Room(uniforms, 17, "a uniform count")) return false;
    for (uint32_t i = 0; i < uniforms && in.ok(); ++i) {
        UniformRecord* record = NewObject<UniformRecord>(allocator);
        if (record) record->m_uniform = MakeShared<Uniform>(allocator, allocator, "");
        if (!record || !record->m_uniform) {
            DeleteObject(record, allocator);
            return in.Fail("no memory for a uniform");
        }
        record->m_driverLocation = in.I32();
        if (!ReadUniform(in, *record->m_uniform)) {
            DeleteObject(record, allocator);
            return false;
        }
        // The record joins the program only once it is complete; until then each failure path
        // above deletes it itself.
        program.m_uniforms.push_back(record);
    }
    if (!ReadAttribMap(in, allocator, program.m_attribLocations)) return false;
    if (!ReadAttribMap(in, allocator, program.m_pendingAttribBindings)) return false;
    program.m_deletePending = in.Bool();
    program.m_linkRequested = in.Bool();
    program.m_validateRequested = in.Bool();
    return in.ok();
}

// Strings are written up to their terminating 0, and a null string becomes an empty one. The
// lengths array is a separate, optional part: a flag says whether it follows, and it has one entry
// per string.
void WriteShader(Out& out, const Shader& shader) {
    const int32_t count = shader.m_count > 0 ? shader.m_count : 0;
    out.I32(count);
    for (int32_t i = 0; i < count; ++i) {
        const char* text = shader.m_strings ? shader.m_strings[i] : nullptr;
        out.Text(text ? text : "", text ? std::strlen(text) : 0);
    }
    const bool lengths = shader.m_lengths != nullptr && count > 0;
    out.Bool(lengths);
    if (lengths)
        for (int32_t i = 0; i < count; ++i) out.I32(shader.m_lengths[i]);
    out.U32(shader.m_binaryFormat);
    const int32_t binary = shader.m_binary ? shader.m_binaryLength : 0;
    out.I32(binary);
    if (binary) out.Bytes(shader.m_binary, static_cast<size_t>(binary));
    out.U32(shader.m_type);
    out.Bool(shader.m_deletePending);
    out.Bool(shader.m_compileRequested);
}

bool ReadShader(In& in, Shader& shader) {
    ICoreAllocator* allocator = shader.GetAllocator();
    // Drops the old source and binary first, then sets the count to 0, so an early return does not
    // leave a count that refers to the old strings.
    shader.DeleteAllocatedData();
    shader.m_count = 0;
    const int32_t count = in.Size("a negative source count");
    if (!in.Room(static_cast<uint64_t>(count), 4, "a source count")) return false;
    if (count > 0) {
        shader.m_strings = create_array<char*>(allocator, static_cast<size_t>(count), nullptr);
        if (!shader.m_strings) return in.Fail("no memory for shader source");
        // All slots are made null before m_count is set. If a text then fails to read, the shader
        // holds a full-length array whose unread slots are null and not undefined.
        for (int32_t i = 0; i < count; ++i) shader.m_strings[i] = nullptr;
        shader.m_count = count;
        for (int32_t i = 0; i < count; ++i) {
            uint32_t length = 0;
            if (!ReadText(in, allocator, &shader.m_strings[i], &length)) return false;
        }
    }
    // The flag byte is read in any case, as it is always in the stream. The array follows only
    // when there are strings, just as WriteShader sets the flag only for a count above 0.
    if (in.Bool() && count > 0) {
        if (!in.Room(static_cast<uint64_t>(count), 4, "a lengths array")) return false;
        shader.m_lengths = create_array<int32_t>(allocator, static_cast<size_t>(count), nullptr);
        if (!shader.m_lengths) return in.Fail("no memory for shader lengths");
        for (int32_t i = 0; i < count; ++i) shader.m_lengths[i] = in.I32();
    }
    shader.m_binaryFormat = in.U32();
    const int32_t binary = in.Size("a negative binary length");
    if (binary > 0) {
        if (!in.Room(static_cast<uint64_t>(binary), 1, "a shader binary")) return false;
        shader.m_binary = create_array<uint8_t>(allocator, static_cast<size_t>(binary), nullptr);
        if (!shader.m_binary) return in.Fail("no memory for a shader binary");
        // The length is set before the bytes are read, so after a short read the shader still
        // holds the array together with its matching length.
        shader.m_binaryLength = binary;
        if (!in.Bytes(shader.m_binary, static_cast<size_t>(binary))) return false;
    } else {
        shader.m_binaryLength = 0;
    }
    shader.m_type = in.U32();
    shader.m_deletePending = in.Bool();
    shader.m_compileRequested = in.Bool();
    return in.ok();
}

void WriteAttrib(Out& out, const Attrib& attrib, const WriteWords& words) {
    out.U32(words.Buffer(attrib.m_buffer));
    out.Bool(attrib.m_spare);
    out.I32(attrib.m_size);
    out.U32(attrib.m_type);
    out.Bool(attrib.m_normalized);
    out.I32(attrib.m_stride);
    // The pointer field travels as 32 bits and is widened again on reading, so a byte offset into
    // a buffer such as 24 comes back as 24.
    out.U32(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(attrib.m_pointer)));
    for (float v : attrib.m_current) out.F32(v);
}

// The buffer word is resolved at once, so within ReadState this may run only after the buffer list
// has been read.
bool ReadAttrib(In& in, Attrib& attrib, const ReadWords& words) {
    attrib.m_buffer = words.Buffer(in.U32());
    attrib.m_spare = in.Bool();
    attrib.m_size = in.I32();
    attrib.m_type = in.U32();
    attrib.m_normalized = in.Bool();
    attrib.m_stride = in.I32();
    attrib.m_pointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(in.U32()));
    for (float& v : attrib.m_current) v = in.F32();
    return in.ok();
}

// ---- The whole state -----------------------------------------------------------------------------------------

void WriteFixed(Out& out, const State::Fixed& f) {
    for (bool capability : f.m_capabilities) out.Bool(capability);
    for (float v : f.m_blendColor) out.F32(v);
    out.U32(f.m_blendEquationRgb);
    out.U32(f.m_blendEquationAlpha);
    out.U32(f.m_blendSrcRgb);
    out.U32(f.m_blendDstRgb);
    out.U32(f.m_blendSrcAlpha);
    out.U32(f.m_blendDstAlpha);
    for (float v : f.m_colorClearValue) out.F32(v);
    out.F32(f.m_depthClearValue);
    out.I32(f.m_stencilClearValue);
    for (bool v : f.m_colorWritemask) out.Bool(v);
    out.U32(f.m_cullFaceMode);
    out.U32(f.m_frontFace);
    out.U32(f.m_depthFunc);
    out.Bool(f.m_depthWritemask);
    for (float v : f.m_depthRange) out.F32(v);
    out.U32(f.m_generateMipmapHint);
    out.F32(f.m_lineWidth);
    out.I32(f.m_packAlignment);
    out.I32(f.m_unpackAlignment);
    out.F32(f.m_polygonOffsetFactor);
    out.F32(f.m_polygonOffsetUnits);
    out.F32(f.m_sampleCoverageValue);
    out.Bool(f.m_sampleCoverageInvert);
    for (int32_t v : f.m_scissorBox) out.I32(v);
    out.Bool(f.m_scissorBoxSet);
    for (uint32_t v : f.m_stencilFunc) out.U32(v);
    for (int32_t v : f.m_stencilRef) out.I32(v);
    for (uint32_t v : f.m_stencilValueMask) out.U32(v);
    for (uint32_t v : f.m_stencilWritemask) out.U32(v);
    for (uint32_t v : f.m_stencilFail) out.U32(v);
    for (uint32_t v : f.m_stencilPassDepthFail) out.U32(v);
    for (uint32_t v : f.m_stencilPassDepthPass) out.U32(v);
    for (int32_t v : f.m_viewport) out.I32(v);
    out.Bool(f.m_viewportSet);
}

// Returns nothing, because a failure stays in the reader: the ReadList call that follows in
// ReadState fails at its count check. Fields reached after a failure are set to 0 or false.
void ReadFixed(In& in, State::Fixed& f) {
    for (bool& capability : f.m_capabilities) capability = in.Bool();
    for (float& v : f.m_blendColor) v = in.F32();
    f.m_blendEquationRgb = in.U32();
    f.m_blendEquationAlpha = in.U32();
    f.m_blendSrcRgb = in.U32();
    f.m_blendDstRgb = in.U32();
    f.m_blendSrcAlpha = in.U32();
    f.m_blendDstAlpha = in.U32();
    for (float& v : f.m_colorClearValue) v = in.F32();
    f.m_depthClearValue = in.F32();
    f.m_stencilClearValue = in.I32();
    for (bool& v : f.m_colorWritemask) v = in.Bool();
    f.m_cullFaceMode = in.U32();
    f.m_frontFace = in.U32();
    f.m_depthFunc = in.U32();
    f.m_depthWritemask = in.Bool();
    for (float& v : f.m_depthRange) v = in.F32();
    f.m_generateMipmapHint = in.U32();
    f.m_lineWidth = in.F32();
    f.m_packAlignment = in.I32();
    f.m_unpackAlignment = in.I32();
    f.m_polygonOffsetFactor = in.F32();
    f.m_polygonOffsetUnits = in.F32();
    f.m_sampleCoverageValue = in.F32();
    f.m_sampleCoverageInvert = in.Bool();
    for (int32_t& v : f.m_scissorBox) v = in.I32();
    f.m_scissorBoxSet = in.Bool();
    for (uint32_t& v : f.m_stencilFunc) v = in.U32();
    for (int32_t& v : f.m_stencilRef) v = in.I32();
    for (uint32_t& v : f.m_stencilValueMask) v = in.U32();
    for (uint32_t& v : f.m_stencilWritemask) v = in.U32();
    for (uint32_t& v : f.m_stencilFail) v = in.U32();
    for (uint32_t& v : f.m_stencilPassDepthFail) v = in.U32();
    for (uint32_t& v : f.m_stencilPassDepthPass) v = in.U32();
    for (int32_t& v : f.m_viewport) v = in.I32();
    f.m_viewportSet = in.Bool();
}

// Writes the count, then each record as driver name and content. Records that are null or have no
// object are left out of both, so count and entries agree. The handle itself is not written; the
// reader gives out new ones.
template <class T, class WriteRecord>
void WriteList(Out& out, const HandleList<T>& list, WriteRecord write) {
    uint32_t count = 0;
    for (const HandleRecord<T>* record : list) count += record && record->m_object ? 1 : 0;
    out.U32(count);
    for (const HandleRecord<T>* record : list) {
        if (!record || !record->m_object) continue;
        out.U32(record->m_driverName);
        write(*record->m_object);
    }
}

// Reads a list's entries, each made anew and appended with a fresh handle; an entry that cannot be read whole
// is dropped.
template <class T, class Make, class ReadRecord>
bool ReadList(In& in, State& state, HandleList<T>& list, uint64_t minimumEntry, Make make, ReadRecord read) {
    ICoreAllocator* allocator = state.GetAllocator();
    const uint32_t count = in.U32();
    if (!in.Room(count, minimumEntry, "a list count")) return false;
    for (uint32_t i = 0; i < count && in.ok(); ++i) {
        HandleRecord<T>* record = NewObject<HandleRecord<T>>(allocator);
        if (record) record->m_object = make();
        if (!record || !record->m_object) {
            DeleteObject(record, allocator);
            return in.Fail("no memory for a shadow object");
        }
        record->m_driverName = in.U32();
        if (!read(*record->m_object)) {
            DeleteObject(record, allocator);
            return false;
        }
        // The handle is taken only after the content has been read, so a dropped entry uses none
        // up, and the list never holds a half-read record.
        record->m_handle = state.NewHandle();
        list.Append(record);
    }
    return in.ok();
}

// Adds the objects of the stream to those the State already holds and overwrites its fixed values
// and bindings. Nothing in the State is touched until the magic number and version match. After
// that there is no rollback: on false the State keeps what was read so far.
bool ReadState(In& in, State& state) {
    const uint32_t magic = in.U32();
    // If the stream simply ended, In has already logged that, so the more specific message is
    // given only when a word was read and is the wrong one. The version check below works the same
    // way.
    if (!in.ok() || magic != Serializer::kMagic) return in.ok() ? in.Fail("not a shadow-state stream") : false;
    const uint16_t version = in.U16();
    if (!in.ok() || version != Serializer::kVersion) return in.ok() ? in.Fail("an unknown stream version") : false;

    ICoreAllocator* allocator = state.GetAllocator();
    ReadWords words;
    words.state = &state;
    // These sizes must be taken before any list is read, as they separate the old records from the
    // new ones for Resolve and for the loops below.
    words.textures = state.m_textures.size();
    words.buffers = state.m_buffers.size();
    words.framebuffers = state.m_framebuffers.size();
    words.renderbuffers = state.m_renderbuffers.size();
    words.programs = state.m_programs.size();
    words.shaders = state.m_shaders.size();

    // Words that name objects of lists later in the stream are matched once the stream is read, or as far as it
    // could be read: a State never keeps a word that could be taken for one of its handles.
    struct Deferred {
        ReadWords& words;
        State& state;
        // Being a destructor, this runs on each return path below, failed ones included. It is
        // declared after words and before the reading starts, so both references are still valid
        // when it runs. A word that finds no match, for instance because its list was never
        // reached, becomes kInvalidName.
        ~Deferred() {
            for (size_t i = words.framebuffers; i < state.m_framebuffers.size(); ++i) {
                for (Framebuffer::AttachmentPoint& point : state.m_framebuffers[i]->m_object->m_points) {
                    if (point.m_type == GL_TEXTURE)
                        point.m_object = words.Texture(point.m_object);
                    else if (point.m_type == GL_RENDERBUFFER)
                        point.m_object = words.Renderbuffer(point.m_object);
                }
            }
            for (size_t i = words.programs; i < state.m_programs.size(); ++i)
                for (uint32_t& shader : state.m_programs[i]->m_object->m_attachedShaders) shader = words.Shader(shader);
        }
    } deferred{words, state};

    // The info word is set before the first handle word is translated, so that the managed kinds
    // are asked of a State that already has it.
    state.SetInfo(in.U32());
    ReadFixed(in, state.m_fixed);
    if (!ReadList(
            in, state, state.m_textures, 52, [&] { return MakeShared<Texture>(allocator, allocator); },
            [&](Texture& t) { return ReadTexture(in, t); }))
        return false;
    State::DefaultTexture& d = state.m_defaultTexture;
    for (int t = 0; t < 2; ++t) d.m_magFilter[t] = in.U32();
    for (int t = 0; t < 2; ++t) d.m_minFilter[t] = in.U32();
    for (int t = 0; t < 2; ++t) d.m_wrapS[t] = in.U32();
    for (int t = 0; t < 2; ++t) d.m_wrapT[t] = in.U32();
    for (int t = 0; t < 2; ++t) d.m_generateMipmap[t] = in.U32();
    const uint32_t units = in.U32();
    if (!in.Room(units, 8, "a texture unit count")) return false;
    // The units must exist before the loop below, which fills them in place through
    // GetTextureUnit.
    if (!state.SetNrTextureUnits(units)) return in.Fail("no memory for the texture units");
    for (uint32_t i = 0; i < units && in.ok(); ++i) ReadUnit(in, *state.GetTextureUnit(i), words);
    state.m_activeTexture = in.U32();
    if (!ReadList(
            in, state, state.m_buffers, 12, [&] { return MakeShared<Buffer>(allocator, allocator); },
            [&](Buffer& b) { return ReadBuffer(in, b); }))
        return false;
    // The bindings can be resolved here because the buffer list has just been read; the other
    // binding words likewise stand directly behind their lists.
    state.m_arrayBufferBinding = words.Buffer(in.U32());
    state.m_elementArrayBufferBinding = words.Buffer(in.U32());
    if (!ReadList(
            in, state, state.m_framebuffers, 52, [&] { return MakeShared<Framebuffer>(allocator); },
            [&](Framebuffer& f) { return ReadFramebuffer(in, f); }))
        return false;
    state.m_framebufferBinding = words.Framebuffer(in.U32());
    if (!ReadList(
            in, state, state.m_renderbuffers, 16, [&] { return MakeShared<Renderbuffer>(allocator); },
            [&](Renderbuffer& r) { return ReadRenderbuffer(in, r); }))
        return false;
    state.m_renderbufferBinding = words.Renderbuffer(in.U32());
    // The result is kept and not acted on at once, because programs read before a failure are
    // already in the list and their uniforms still need handles.
    const bool programsRead = ReadList(
        in, state, state.m_programs, 23, [&] { return MakeShared<Program>(allocator, allocator); },
        [&](Program& p) { return ReadProgram(in, p); });
    // The uniforms read get handles of this State, so their locations are live.
    for (size_t i = words.programs; i < state.m_programs.size(); ++i) {
        for (UniformRecord* record : state.m_programs[i]->m_object->m_uniforms) {
            record->m_handle = state.NewHandle();
            state.AddUniformToIndex(record);
        }
    }
    if (!programsRead) return false;
    state.m_currentProgram = words.Program(in.U32());
    if (!ReadList(
            in, state, state.m_shaders, 23, [&] { return MakeShared<Shader>(allocator, allocator, GLenum(0)); },
            [&](Shader& s) { return ReadShader(in, s); }))
        return false;
    // No count is stored; an index equal to kEndMark closes the run, so that value cannot be used
    // as an index. If reading fails, both this loop and the next one stop, and the ok() check
    // behind the trailer returns false.
    for (uint32_t index = in.U32(); in.ok() && index != Serializer::kEndMark; index = in.U32()) {
        Attrib attrib;
        if (!ReadAttrib(in, attrib, words)) return false;
        state.m_attribs[index] = attrib;
    }
    for (uint32_t index = in.U32(); in.ok() && index != Serializer::kEndMark; index = in.U32()) {
        const bool enabled = in.Bool();
        // Entries go into the map only when the flag was really read, since a failed Bool() also
        // gives false.
        if (in.ok()) state.m_attribArrays[index] = enabled;
    }
    const uint32_t trailer = in.U32();
    if (!in.ok()) return false;
    // The trailer shows that reader and writer are still in step at the end: if some field had
    // been read with the wrong length, the last word would most likely not match. The objects read
    // stay in the State even when it is missing.
    return trailer == Serializer::kTrailer ? true : in.Fail("the stream has no trailer");
}

// The order here is the format. Each list stands before the bindings that point into it, which
// lets ReadState resolve them straight away; only framebuffer attachments and attached shaders
// point to later lists and are handled at the end there.
void WriteState(Out& out, const State& state) {
    WriteWords words;
    words.state = &state;
    out.U32(Serializer::kMagic);
    out.U16(Serializer::kVersion);
    out.U32(state.GetInfo());
    WriteFixed(out, state.m_fixed);
    WriteList(out, state.m_textures, [&](const Texture& t) { WriteTexture(out, t); });
    const State::DefaultTexture& d = state.m_defaultTexture;
    for (int t = 0; t < 2; ++t) out.U32(d.m_magFilter[t]);
    for (int t = 0; t < 2; ++t) out.U32(d.m_minFilter[t]);
    for (int t = 0; t < 2; ++t) out.U32(d.m_wrapS[t]);
    for (int t = 0; t < 2; ++t) out.U32(d.m_wrapT[t]);
    for (int t = 0; t < 2; ++t) out.U32(d.m_generateMipmap[t]);
    out.U32(state.GetNrTextureUnits());
    for (uint32_t i = 0; i < state.GetNrTextureUnits(); ++i) WriteUnit(out, *state.GetTextureUnit(i), words);
    out.U32(state.m_activeTexture);
    WriteList(out, state.m_buffers, [&](const Buffer& b) { WriteBuffer(out, b); });
    out.U32(words.Buffer(state.m_arrayBufferBinding));
    out.U32(words.Buffer(state.m_elementArrayBufferBinding));
    WriteList(out, state.m_framebuffers, [&](const Framebuffer& f) { WriteFramebuffer(out, f, words); });
    out.U32(words.Framebuffer(state.m_framebufferBinding));
    WriteList(out, state.m_renderbuffers, [&](const Renderbuffer& r) { WriteRenderbuffer(out, r); });
    out.U32(words.Renderbuffer(state.m_renderbufferBinding));
    WriteList(out, state.m_programs, [&](const Program& p) { WriteProgram(out, p, words); });
    out.U32(words.Program(state.m_currentProgram));
    WriteList(out, state.m_shaders, [&](const Shader& s) { WriteShader(out, s); });
    // The index stands in front of each entry because the reader stores by index, and the two end
    // marks below take the place of counts.
    for (const auto& [index, attrib] : state.m_attribs) {
        out.U32(index);
        WriteAttrib(out, attrib, words);
    }
    out.U32(Serializer::kEndMark);
    for (const auto& [index, enabled] : state.m_attribArrays) {
        out.U32(index);
        out.Bool(enabled);
    }
    out.U32(Serializer::kEndMark);
    out.U32(Serializer::kTrailer);
}

}  // namespace

// The overloads below follow one pattern: a null stream or a null object gives false, and a null
// object writes nothing. False after a refused write may leave the first part of the object in the
// stream, as nothing is taken back.
bool Serializer::WriteToStream(IO::IStream* stream, const State* state) {
    Out out(stream);
    if (state) WriteState(out, *state);
    return out.ok() && state;
}

bool Serializer::WriteToStream(IO::IStream* stream, const Texture* texture) {
    Out out(stream);
    if (texture) WriteTexture(out, *texture);
    return out.ok() && texture;
}

bool Serializer::WriteToStream(IO::IStream* stream, const ServerTextureUnit* unit) {
    Out out(stream);
    // An empty WriteWords has no state, so the texture words go out as they are stored. The same
    // holds for the framebuffer, program and attribute overloads.
    if (unit) WriteUnit(out, *unit, WriteWords{});
    return out.ok() && unit;
}

bool Serializer::WriteToStream(IO::IStream* stream, const Buffer* buffer) {
    Out out(stream);
    if (buffer) WriteBuffer(out, *buffer);
    return out.ok() && buffer;
}

bool Serializer::WriteToStream(IO::IStream* stream, const Framebuffer* framebuffer) {
    Out out(stream);
    if (framebuffer) WriteFramebuffer(out, *framebuffer, WriteWords{});
    return out.ok() && framebuffer;
}

bool Serializer::WriteToStream(IO::IStream* stream, const Renderbuffer* renderbuffer) {
    Out out(stream);
    if (renderbuffer) WriteRenderbuffer(out, *renderbuffer);
    return out.ok() && renderbuffer;
}

bool Serializer::WriteToStream(IO::IStream* stream, const Program* program) {
    Out out(stream);
    if (program) WriteProgram(out, *program, WriteWords{});
    return out.ok() && program;
}

bool Serializer::WriteToStream(IO::IStream* stream, const Uniform* uniform) {
    Out out(stream);
    if (uniform) WriteUniform(out, *uniform);
    return out.ok() && uniform;
}

bool Serializer::WriteToStream(IO::IStream* stream, const Shader* shader) {
    Out out(stream);
    if (shader) WriteShader(out, *shader);
    return out.ok() && shader;
}

bool Serializer::WriteToStream(IO::IStream* stream, const Attrib* attrib) {
    Out out(stream);
    if (attrib) WriteAttrib(out, *attrib, WriteWords{});
    return out.ok() && attrib;
}

// A null object is turned down before anything is read from it. A null stream makes In start out
// failed, so the reader returns false, though it may already have reset fields of the object.
bool Serializer::ReadFromStream(IO::IStream* stream, State* state) {
    In in(stream);
    return state && ReadState(in, *state);
}

bool Serializer::ReadFromStream(IO::IStream* stream, Texture* texture) {
    In in(stream);
    return texture && ReadTexture(in, *texture);
}

bool Serializer::ReadFromStream(IO::IStream* stream, ServerTextureUnit* unit) {
    In in(stream);
    // Without a state there are no lists to match against, so the words are kept exactly as the
    // stream has them.
    return unit && ReadUnit(in, *unit, ReadWords{});
}

bool Serializer::ReadFromStream(IO::IStream* stream, Buffer* buffer) {
    In in(stream);
    return buffer && ReadBuffer(in, *buffer);
}

bool Serializer::ReadFromStream(IO::IStream* stream, Framebuffer* framebuffer) {
    In in(stream);
    // The attachment objects keep the words of the stream, because only ReadState resolves them.
    return framebuffer && ReadFramebuffer(in, *framebuffer);
}

bool Serializer::ReadFromStream(IO::IStream* stream, Renderbuffer* renderbuffer) {
    In in(stream);
    return renderbuffer && ReadRenderbuffer(in, *renderbuffer);
}

bool Serializer::ReadFromStream(IO::IStream* stream, Program* program) {
    In in(stream);
    return program && ReadProgram(in, *program);
}

bool Serializer::ReadFromStream(IO::IStream* stream, Uniform* uniform) {
    In in(stream);
    return uniform && ReadUniform(in, *uniform);
}

bool Serializer::ReadFromStream(IO::IStream* stream, Shader* shader) {
    In in(stream);
    return shader && ReadShader(in, *shader);
}

bool Serializer::ReadFromStream(IO::IStream* stream, Attrib* attrib) {
    In in(stream);
    return attrib && ReadAttrib(in, *attrib, ReadWords{});
}

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
