/*
 * Keeps a client-side copy of a texture's images and parameters so that the texture can be rebuilt
 * in a GL context. The gl-named methods touch no driver; they record calls as raw images per face
 * and level, or as a list of compressed uploads, and m_dataMode selects which of the two Upload
 * replays. Upload then sends the parameters and images to a driver texture and puts back the
 * binding and pixel alignment it changed. Format, type, size and alignment are stored once for the
 * whole texture and come from the latest level 0 image. Images and commands belong to the texture
 * and are freed through its allocator.
 */
#include "graphics/ogles20/Texture.h"

#include <climits>
#include <cstring>

#include "graphics/common/GlesTrace.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

namespace {

using Qel::Allocator::create_array;
using Qel::Allocator::delete_array;

constexpr GLenum kBgraFormat = 0x80E1;

// In these types one 16-bit value holds a whole pixel, so the size does not depend on the format.
bool IsPacked16(GLenum type) {
    return type == GL_UNSIGNED_SHORT_4_4_4_4 || type == GL_UNSIGNED_SHORT_5_5_5_1 || type == GL_UNSIGNED_SHORT_5_6_5;
}

// Halves the size once per level but never goes below 1: a size of 5 gives 2 at level 1 and 1 at
// levels 2 and 3. Levels from 32 up are handled apart because shifting a 32-bit value that far is
// undefined.
int32_t LevelDimension(int32_t size, int32_t level) {
    if (level < 0) level = 0;
    const int32_t shifted = level >= 32 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(size) >> level);
    return shifted < 1 ? 1 : shifted;
}

}  // namespace

// Takes a private copy of the data, since the caller's pointer is only good during the GL call.
// Null data is no error and leaves the command without bytes; a failed allocation marks it
// invalid, so callers must check IsValid before keeping it.
CompressedTextureCommand::CompressedTextureCommand(ICoreAllocator* allocator, CommandType type, int32_t level,
                                                   uint32_t format, int32_t xOffset, int32_t yOffset, int32_t width,
                                                   int32_t height, int32_t imageSize, const void* data)
    : m_allocator(allocator),
      m_type(type),
      m_level(level),
      m_format(format),
      m_xOffset(xOffset),
      m_yOffset(yOffset),
      m_width(width),
      m_height(height),
      m_imageSize(imageSize) {
    if (imageSize > 0 && data) {
        m_data = create_array<uint8_t>(m_allocator, static_cast<size_t>(imageSize), nullptr);
        if (m_data)
            std::memcpy(m_data, data, static_cast<size_t>(imageSize));
        else
            m_valid = false;
    }
}

CompressedTextureCommand::CompressedTextureCommand(const CompressedTextureCommand& other)
    : m_allocator(other.m_allocator) {
    CopyFrom(other);
}

CompressedTextureCommand& CompressedTextureCommand::operator=(const CompressedTextureCommand& other) {
    if (this == &other) return *this;
    // The old bytes must be freed before the allocator is replaced, as they came from the old one.
    // CopyFrom overwrites m_data without freeing it, so this has to happen first.
    delete_array(m_data, m_allocator);
    m_data = nullptr;
    m_allocator = other.m_allocator;
    CopyFrom(other);
    return *this;
}

// Expects m_allocator to be set and m_data to own nothing, because it resets the pointer before
// making the new copy.
void CompressedTextureCommand::CopyFrom(const CompressedTextureCommand& other) {
    m_type = other.m_type;
    m_level = other.m_level;
    m_format = other.m_format;
    m_xOffset = other.m_xOffset;
    m_yOffset = other.m_yOffset;
    m_width = other.m_width;
    m_height = other.m_height;
    m_imageSize = other.m_imageSize;
    m_data = nullptr;
    m_valid = true;
    if (other.m_data && other.m_imageSize > 0) {
        m_data = create_array<uint8_t>(m_allocator, static_cast<size_t>(other.m_imageSize), nullptr);
        if (m_data)
            std::memcpy(m_data, other.m_data, static_cast<size_t>(other.m_imageSize));
        else
            m_valid = false;
    }
}

CompressedTextureCommand::~CompressedTextureCommand() {
    delete_array(m_data, m_allocator);
}

// Repeats the recorded call on the texture bound at the target. The target is passed in because
// the command does not store its face.
void CompressedTextureCommand::Execute(IOpenGLES20* gl, GLenum target) const {
    if (m_type == kImage)
        gl->glCompressedTexImage2D(target, m_level, m_format, m_width, m_height, 0, m_imageSize, m_data);
    else if (m_type == kSubImage)
        gl->glCompressedTexSubImage2D(target, m_level, m_xOffset, m_yOffset, m_width, m_height, m_format, m_imageSize,
                                      m_data);
}

Texture::Texture(ICoreAllocator* allocator) : m_allocator(allocator) {}

Texture::Texture(const Texture& other) : SharedObject(other), m_allocator(other.m_allocator) {
    CopyFields(other);
    CopyData(other);
}

Texture& Texture::operator=(const Texture& other) {
    if (this == &other) return *this;
    // The images are released while m_allocator is still the one that made them; only then is the
    // allocator of the other texture taken over.
    ClearData();
    m_allocator = other.m_allocator;
    CopyFields(other);
    CopyData(other);
    return *this;
}

Texture::~Texture() {
    ClearData();
}

// Copies the plain values only. The images are left to CopyData, which makes separate copies so
// that the two textures share no memory.
void Texture::CopyFields(const Texture& other) {
    m_target = other.m_target;
    m_dataMode = other.m_dataMode;
    m_magFilter = other.m_magFilter;
    m_minFilter = other.m_minFilter;
    m_wrapS = other.m_wrapS;
    m_wrapT = other.m_wrapT;
    m_generateMipmap = other.m_generateMipmap;
    m_unpackAlignment = other.m_unpackAlignment;
    m_pixelFormat = other.m_pixelFormat;
    m_width = other.m_width;
    m_height = other.m_height;
    m_pixelType = other.m_pixelType;
}

// Bytes per pixel, or 0 for a combination that is not handled. The 0 carries on through
// GetTextureSize to CreateRawData, so such an image is not stored.
int32_t Texture::GetPixelSize(GLenum format, GLenum type) {
    if (type == GL_UNSIGNED_BYTE) {
        switch (format) {
            case GL_ALPHA:
            case GL_LUMINANCE:
                return 1;
            case GL_LUMINANCE_ALPHA:
                return 2;
            case GL_RGB:
                return 3;
            case GL_RGBA:
            case kBgraFormat:
                return 4;
            default:
                return 0;
        }
    }
    return IsPacked16(type) ? 2 : 0;
}

// Rounds a row up to the alignment. Five RGB pixels take 15 bytes, and at alignment 4 one byte is
// added to make 16. The outer remainder keeps a row that already fits, such as 16 bytes, from
// growing by another 4.
int64_t Texture::GetLineSize(int64_t width, int32_t pixelSize, int32_t alignment) {
    const int64_t bytes = width * pixelSize;
    // Also covers alignment 0, the value before any image is set, which would otherwise divide by
    // zero.
    if (alignment <= 1) return bytes;
    return bytes + (alignment - bytes % alignment) % alignment;
}

// Size of one level, with each row padded. A 5 by 3 RGB image of unsigned bytes at alignment 4
// takes 3 rows of 16, or 48 bytes; its level 1 is 2 by 1 and takes 8.
int32_t Texture::GetTextureSize(int32_t width, int32_t height, GLenum format, GLenum type, int32_t alignment,
                                int32_t level) {
    const int64_t w = LevelDimension(width, level);
    const int64_t h = LevelDimension(height, level);
    const int64_t size = h * GetLineSize(w, GetPixelSize(format, type), alignment);
    // A size that does not fit in 32 bits becomes 0, which CreateRawData turns into no image. For
    // example, 32768 by 32768 RGBA bytes need 4294967296 bytes and give 0.
    return size > INT32_MAX ? 0 : static_cast<int32_t>(size);
}

int32_t Texture::GetRawTextureSize(int32_t level) const {
    return GetTextureSize(m_width, m_height, m_pixelFormat, m_pixelType, m_unpackAlignment, level);
}

// Maps a target to an index in m_faces. A 2D texture shares index 0 with the positive X face, and
// negative Z gives 5. GL_TEXTURE_CUBE_MAP itself is no single face and gives -1.
int Texture::FaceOf(GLenum target) {
    if (target == GL_TEXTURE_2D) return 0;
    if (target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z)
        return static_cast<int>(target - GL_TEXTURE_CUBE_MAP_POSITIVE_X);
    return -1;
}

// The filter and wrap values are those a new GL texture starts with. A target of 0 makes Upload do
// nothing.
void Texture::InitDefaults() {
    ClearData();
    m_target = 0;
    m_dataMode = kNoData;
    m_magFilter = GL_LINEAR;
    m_minFilter = GL_NEAREST_MIPMAP_LINEAR;
    m_wrapS = GL_REPEAT;
    m_wrapT = GL_REPEAT;
    m_generateMipmap = 0;
    m_unpackAlignment = 0;
    m_pixelFormat = 0;
    m_width = 0;
    m_height = 0;
    m_pixelType = 0;
}

// Makes deep copies with this texture's own allocator. It clears its own data first, so the other
// texture must be a different object; both callers see to that.
void Texture::CopyData(const Texture& other) {
    ClearData();
    for (int f = 0; f < kFaceCount; ++f) {
        const Face& from = other.m_faces[f];
        Face& to = m_faces[f];
        to.m_levels.assign(from.m_levels.size(), nullptr);
        to.m_levelSizes.assign(from.m_levels.size(), 0);
        for (size_t i = 0; i < from.m_levels.size(); ++i) {
            to.m_levels[i] = CloneRawData(from.m_levels[i], from.m_levelSizes[i]);
            // The recorded size drops to 0 when the copy failed, so a size above 0 always comes
            // with an image.
            to.m_levelSizes[i] = to.m_levels[i] ? from.m_levelSizes[i] : 0;
        }
        to.m_base = CloneRawData(from.m_base, from.m_baseSize);
        to.m_baseSize = to.m_base ? from.m_baseSize : 0;
        for (const CompressedTextureCommand* command : from.m_uploads) {
            CompressedTextureCommand* copy = NewObject<CompressedTextureCommand>(
                m_allocator, m_allocator, static_cast<CompressedTextureCommand::CommandType>(command->m_type),
                command->m_level, command->m_format, command->m_xOffset, command->m_yOffset, command->m_width,
                command->m_height, command->m_imageSize, command->m_data);
            if (!copy || !copy->IsValid()) {
                GlesLogError("shadow texture: no memory for a copy of a compressed upload");
                if (copy) Release(copy);
                // One failed copy is logged and left out while the rest are still copied in their
                // original order.
                continue;
            }
            to.m_uploads.push_back(copy);
        }
    }
}

void Texture::ClearData() {
    for (int f = 0; f < kFaceCount; ++f) ClearData(f);
}

void Texture::Release(CompressedTextureCommand* command) {
    DeleteObject(command, m_allocator);
}

// Empties one face completely: the level table, the base image set aside by glGenerateMipmap, and
// the compressed commands. The other faces and the shared format fields are left alone.
void Texture::ClearData(int face) {
    Face& f = m_faces[face];
    for (uint8_t*& image : f.m_levels) ClearRawData(image);
    f.m_levels.clear();
    f.m_levelSizes.clear();
    ClearRawData(f.m_base);
    f.m_baseSize = 0;
    for (CompressedTextureCommand* command : f.m_uploads) Release(command);
    f.m_uploads.clear();
}

// Takes the pointer by reference and nulls it, so that clearing the same slot again cannot free
// the memory twice.
void Texture::ClearRawData(uint8_t*& image) {
    delete_array(image, m_allocator);
    image = nullptr;
}

// Returns null for a size of 0 or less without logging, since that is how unsupported or oversized
// images arrive. Only a real allocation failure is logged.
uint8_t* Texture::CreateRawData(int32_t size) {
    if (size <= 0) return nullptr;
    uint8_t* image = create_array<uint8_t>(m_allocator, static_cast<size_t>(size), nullptr);
    if (!image) GlesLogError("shadow texture: no memory for an image of %d bytes", size);
    return image;
}

uint8_t* Texture::CloneRawData(const uint8_t* image, int32_t size) {
    if (!image || size <= 0) return nullptr;
    uint8_t* copy = CreateRawData(size);
    if (copy) std::memcpy(copy, image, static_cast<size_t>(size));
    return copy;
}

void Texture::SetTexParameters(uint32_t mag, uint32_t min, uint32_t wrapS, uint32_t wrapT, uint32_t generateMipmap) {
    m_magFilter = mag;
    m_minFilter = min;
    m_wrapS = wrapS;
    m_wrapT = wrapT;
    m_generateMipmap = generateMipmap;
}

// Records an uncompressed image. Level 0 starts the face anew and fixes the format and size; a
// higher level only fills its slot in the existing table, and its dimensions are derived from
// level 0 and not taken from the arguments.
void Texture::glTexImage2D(GLenum target, GLint level, GLsizei width, GLsizei height, GLenum format, GLenum type,
                           const void* pixels, GLint unpackAlignment) {
    m_dataMode = kUncompressed;
    const int face = FaceOf(target);
    if (face < 0) return;
    Face& f = m_faces[face];
    if (level == 0) {
        // A new level 0 also drops the base image and the compressed commands of this face, which
        // described the earlier contents.
        ClearData(face);
        m_unpackAlignment = unpackAlignment;
        m_pixelFormat = format;
        m_width = width;
        m_height = height;
        m_pixelType = type;
        uint32_t w = width > 0 ? static_cast<uint32_t>(width) : 0;
        uint32_t h = height > 0 ? static_cast<uint32_t>(height) : 0;
        size_t levels = 0;
        // Counts the levels down to 1 by 1 by halving until both sides are 0. An 8 by 4 image goes
        // through 8x4, 4x2, 2x1 and 1x0, so it gets 4 slots. A size of 0 by 0 gets none.
        for (; w || h; w >>= 1, h >>= 1) ++levels;
        f.m_levels.assign(levels, nullptr);
        f.m_levelSizes.assign(levels, 0);
    }
    // A level outside the table that the last level-0 image sized is not kept.
    if (level < 0 || static_cast<size_t>(level) >= f.m_levels.size()) return;
    ClearRawData(f.m_levels[level]);
    f.m_levelSizes[level] = 0;
    const int32_t size = GetTextureSize(m_width, m_height, format, type, m_unpackAlignment, level);
    // With null pixels the level still gets its memory, so that later glTexSubImage2D calls have
    // something to write into.
    uint8_t* image = CreateRawData(size);
    if (image && pixels) std::memcpy(image, pixels, static_cast<size_t>(size));
    f.m_levels[level] = image;
    f.m_levelSizes[level] = image ? size : 0;
}

// Patches the stored image in place. Calls that differ from the stored format or type, reach
// outside the level or address a level without an image leave the copy unchanged.
void Texture::glTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width, GLsizei height,
                              GLenum format, GLenum type, const void* pixels, GLint unpackAlignment) {
    if (format != m_pixelFormat || type != m_pixelType) return;
    const int32_t p = GetPixelSize(format, type);
    const int face = FaceOf(target);
    if (face < 0) return;
    Face& f = m_faces[face];
    if (level < 0 || static_cast<size_t>(level) >= f.m_levels.size()) return;
    // After glGenerateMipmap the level 0 image lives in m_base. It must stay as it is, because the
    // generated levels were made from it, so the patch goes into a copy placed in slot 0. Upload
    // sends the base, generates the levels and then sends slot 0 over it.
    if (!f.m_levels[level] && level == 0 && f.m_base) {
        f.m_levels[0] = CloneRawData(f.m_base, f.m_baseSize);
        f.m_levelSizes[0] = f.m_levels[0] ? f.m_baseSize : 0;
    }
    uint8_t* image = f.m_levels[level];
    if (!image || !pixels || p == 0) return;
    if (type != GL_UNSIGNED_BYTE && !IsPacked16(type)) return;
    const int64_t levelWidth = LevelDimension(m_width, level);
    const int64_t levelHeight = LevelDimension(m_height, level);
    // The rectangle must lie inside the level, and its last byte inside the image made for it.
    if (xOffset < 0 || yOffset < 0 || width < 0 || height < 0) return;
    // Adds in 64 bits, so a large offset plus a large width cannot overflow and slip past the
    // check.
    if (xOffset + static_cast<int64_t>(width) > levelWidth || yOffset + static_cast<int64_t>(height) > levelHeight)
        return;
    if (width == 0 || height == 0) return;
    // The two row lengths can differ, because the stored image keeps the alignment of its level 0
    // call while the source uses the current one. Rows of 3 RGB pixels are 12 bytes apart at
    // alignment 4 and 9 at alignment 1, hence the copy row by row.
    const int64_t destinationRow = GetLineSize(levelWidth, p, m_unpackAlignment);
    const int64_t sourceRow = GetLineSize(width, p, unpackAlignment);
    const int64_t rowBytes = static_cast<int64_t>(width) * p;
    // End of the last row written. For an 8 by 8 RGBA byte image with 32-byte rows, a 3 by 2 patch
    // at x 2, y 1 ends at 2 * 32 + 8 + 12 = 84, within the 256 bytes held.
    const int64_t lastByte = (yOffset + static_cast<int64_t>(height) - 1) * destinationRow + xOffset * p + rowBytes;
    if (lastByte > f.m_levelSizes[level]) return;
    const uint8_t* source = static_cast<const uint8_t*>(pixels);
    for (int64_t r = 0; r < height; ++r)
        std::memcpy(image + (yOffset + r) * destinationRow + xOffset * p, source + r * sourceRow,
                    static_cast<size_t>(rowBytes));
}

// A new image replaces everything recorded for its level, including earlier sub-images, so those
// commands are removed first. Otherwise the list would grow with each redefinition and replay
// contents that are overwritten anyway.
void Texture::glCompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                                     GLsizei imageSize, const void* data) {
    m_dataMode = kCompressed;
    const int face = FaceOf(target);
    if (face < 0) return;
    std::vector<CompressedTextureCommand*>& uploads = m_faces[face].m_uploads;
    // The index advances only when nothing is erased, because erasing moves the next command into
    // the current position.
    for (size_t i = 0; i < uploads.size();) {
        if (uploads[i]->m_level == level) {
            Release(uploads[i]);
            uploads.erase(uploads.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    CompressedTextureCommand* command =
        NewObject<CompressedTextureCommand>(m_allocator, m_allocator, CompressedTextureCommand::kImage, level,
                                            internalFormat, 0, 0, width, height, imageSize, data);
    if (!command || !command->IsValid()) {
        GlesLogError("shadow texture: no memory for a compressed image of %d bytes", imageSize);
        if (command) Release(command);
        return;
    }
    uploads.push_back(command);
}

void Texture::glCompressedTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width,
                                        GLsizei height, GLenum format, GLsizei imageSize, const void* data) {
    const int face = FaceOf(target);
    if (face < 0) return;
    CompressedTextureCommand* command =
        NewObject<CompressedTextureCommand>(m_allocator, m_allocator, CompressedTextureCommand::kSubImage, level,
                                            format, xOffset, yOffset, width, height, imageSize, data);
    if (!command || !command->IsValid()) {
        GlesLogError("shadow texture: no memory for a compressed sub-image of %d bytes", imageSize);
        if (command) Release(command);
        return;
    }
    // Appended at the end, since Upload replays in list order and a patch must follow the image it
    // changes.
    m_faces[face].m_uploads.push_back(command);
}

// Generates no pixels here. It sets the level 0 image aside as the base and drops the higher
// levels, so that Upload can let the driver generate them again. The argument is ignored and
// m_target decides how many faces are handled.
void Texture::glGenerateMipmap(GLenum) {
    int faces;
    if (m_target == GL_TEXTURE_2D)
        faces = 1;
    else if (m_target == GL_TEXTURE_CUBE_MAP)
        faces = kFaceCount;
    else
        return;
    if (m_dataMode != kUncompressed) return;
    for (int face = 0; face < faces; ++face) {
        Face& f = m_faces[face];
        if (f.m_levels.empty()) continue;
        // Slot 0 is empty if an earlier call already moved the image and no patch came since; the
        // existing base then stays valid.
        if (f.m_levels[0]) {
            ClearRawData(f.m_base);
            // Ownership moves to m_base without a copy, so the slot must be nulled or the image
            // would be freed twice.
            f.m_base = f.m_levels[0];
            f.m_baseSize = f.m_levelSizes[0];
            f.m_levels[0] = nullptr;
            f.m_levelSizes[0] = 0;
        }
        for (size_t level = 1; level < f.m_levels.size(); ++level) {
            ClearRawData(f.m_levels[level]);
            f.m_levelSizes[level] = 0;
        }
    }
}

// Sends the levels that hold an image. Empty slots are skipped, which leaves levels generated by
// the driver in place.
void Texture::UploadLevels(IOpenGLES20* gl, GLenum target, const Face& face) const {
    for (size_t i = 0; i < face.m_levels.size(); ++i) {
        if (!face.m_levels[i]) continue;
        const GLint level = static_cast<GLint>(i);
        gl->glTexImage2D(target, level, static_cast<GLint>(m_pixelFormat), LevelDimension(m_width, level),
                         LevelDimension(m_height, level), 0, m_pixelFormat, m_pixelType, face.m_levels[i]);
    }
}

// Rebuilds the texture under the given driver name on the active unit. The name must already
// exist, as none is generated here.
void Texture::Upload(IOpenGLES20* gl, uint32_t driverName) const {
    if (m_target == 0) return;
    // A texture that never had an image keeps no alignment; the context's stays as it is.
    const bool alignment =
        m_unpackAlignment == 1 || m_unpackAlignment == 2 || m_unpackAlignment == 4 || m_unpackAlignment == 8;
    GLint savedAlignment = 4;
    if (alignment) {
        gl->glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
        gl->glPixelStorei(GL_UNPACK_ALIGNMENT, m_unpackAlignment);
    }
    const GLenum pnames[4] = {GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T};
    GLint saved[4] = {};
    // Read before the new texture is bound, so these are the parameters of the texture that was
    // bound at this target until now.
    for (int i = 0; i < 4; ++i) gl->glGetTexParameteriv(m_target, pnames[i], &saved[i]);
    GLint savedBinding = 0;
    gl->glGetIntegerv(m_target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_CUBE_MAP, &savedBinding);

    gl->glBindTexture(m_target, driverName);
    const uint32_t values[4] = {m_magFilter, m_minFilter, m_wrapS, m_wrapT};
    for (int i = 0; i < 4; ++i) gl->glTexParameteri(m_target, pnames[i], static_cast<GLint>(values[i]));

    if (m_dataMode == kUncompressed) {
        if (m_target == GL_TEXTURE_2D) {
            // The order matters: the base image first, then the driver's mipmaps made from it,
            // then the stored levels on top. Sending the levels first would let glGenerateMipmap
            // overwrite them.
            if (m_faces[0].m_base) {
                gl->glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(m_pixelFormat), m_width, m_height, 0,
                                 m_pixelFormat, m_pixelType, m_faces[0].m_base);
                gl->glGenerateMipmap(GL_TEXTURE_2D);
            }
            UploadLevels(gl, GL_TEXTURE_2D, m_faces[0]);
        } else {
            int bases = 0;
            for (int f = 0; f < kFaceCount; ++f) {
                if (!m_faces[f].m_base) continue;
                ++bases;
                gl->glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, 0, static_cast<GLint>(m_pixelFormat), m_width,
                                 m_height, 0, m_pixelFormat, m_pixelType, m_faces[f].m_base);
            }
            // GL can generate cube mipmaps only when all six faces have matching level 0 images,
            // so this waits until the loop has sent every face and is left out if one has no base.
            if (bases == kFaceCount) gl->glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
            for (int f = 0; f < kFaceCount; ++f) UploadLevels(gl, GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, m_faces[f]);
        }
    } else if (m_dataMode == kCompressed) {
        if (m_target == GL_TEXTURE_2D) {
            for (const CompressedTextureCommand* command : m_faces[0].m_uploads) command->Execute(gl, GL_TEXTURE_2D);
        } else {
            for (int f = 0; f < kFaceCount; ++f)
                for (const CompressedTextureCommand* command : m_faces[f].m_uploads)
                    command->Execute(gl, GL_TEXTURE_CUBE_MAP_POSITIVE_X + f);
        }
    }

    // The old binding must return before the saved parameters are written, or they would replace
    // the ones just given to this texture.
    gl->glBindTexture(m_target, static_cast<GLuint>(savedBinding));
    for (int i = 0; i < 4; ++i) gl->glTexParameteri(m_target, pnames[i], saved[i]);
    if (alignment) gl->glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
}

// Target 0 stands for the whole texture, which for a cube map is the sum of six faces. A negative
// level asks for the total over levels.
int64_t Texture::GetMemSize(GLenum target, int32_t level) const {
    if (target == 0) {
        if (m_target == GL_TEXTURE_2D) return GetMemSize(GL_TEXTURE_2D, level);
        if (m_target != GL_TEXTURE_CUBE_MAP) return 0;
        int64_t sum = 0;
        for (int f = 0; f < kFaceCount; ++f) sum += GetMemSize(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f, level);
        return sum;
    }
    const int face = FaceOf(target);
    if (face < 0) return 0;
    const Face& f = m_faces[face];
    if (m_dataMode == kUncompressed) {
        // For one given level the size is computed from the level 0 dimensions, whether or not an
        // image is held there. The total below counts only slots that hold one.
        if (level >= 0) return GetRawTextureSize(level);
        int64_t sum = 0;
        for (size_t i = 0; i < f.m_levels.size(); ++i)
            if (f.m_levels[i]) sum += GetRawTextureSize(static_cast<int32_t>(i));
        return sum;
    }
    if (m_dataMode == kCompressed) {
        int64_t sum = 0;
        // Sub-images are left out because they change part of an image without making it larger.
        for (const CompressedTextureCommand* command : f.m_uploads)
            if (command->m_type == CompressedTextureCommand::kImage && (level < 0 || command->m_level == level))
                sum += command->m_imageSize;
        return sum;
    }
    return 0;
}

// Measures what the recorded data takes up, so for compressed textures it counts sub-images too.
// An image of 4096 bytes with a patch of 512 gives 4608 here, but 4096 from GetMemSize.
int64_t Texture::GetClientMemSize() const {
    int faces;
    if (m_target == GL_TEXTURE_2D)
        faces = 1;
    else if (m_target == GL_TEXTURE_CUBE_MAP)
        faces = kFaceCount;
    else
        return 0;
    if (m_dataMode == kUncompressed) return GetMemSize(0, -1);
    if (m_dataMode != kCompressed) return 0;
    int64_t sum = 0;
    for (int f = 0; f < faces; ++f)
        for (const CompressedTextureCommand* command : m_faces[f].m_uploads) sum += command->m_imageSize;
    return sum;
}

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
