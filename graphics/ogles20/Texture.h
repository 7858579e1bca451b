// The shadow of one GL texture: its target, sampling parameters and a client copy of every image given to it,
// uncompressed images per cube face and mipmap level, compressed images as the upload calls that made them.
//
// Faces: GL_TEXTURE_2D is face 0, the six cube-map face targets are faces 0 to 5; any other target names no
// face and records nothing. Images are laid out as the driver reads them, each row padded to the unpack
// alignment in force at the last level-0 image, which also fixes the sizes of every other level.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/common/IOpenGLES20.h"
#include "graphics/ogles20/Handles.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

// One recorded compressed upload that can replay itself.
class CompressedTextureCommand {
public:
    enum CommandType : int32_t { kNone = 0, kImage = 1, kSubImage = 2 };

    explicit CompressedTextureCommand(ICoreAllocator* allocator) : m_allocator(allocator) {}
    // Copies imageSize bytes of data; IsValid is false when that copy could not be made.
    CompressedTextureCommand(ICoreAllocator* allocator, CommandType type, int32_t level, uint32_t format,
                             int32_t xOffset, int32_t yOffset, int32_t width, int32_t height, int32_t imageSize,
                             const void* data);
    CompressedTextureCommand(const CompressedTextureCommand& other);
    CompressedTextureCommand& operator=(const CompressedTextureCommand& other);
    ~CompressedTextureCommand();

    bool IsValid() const { return m_valid; }
    void Execute(IOpenGLES20* gl, GLenum target) const;
    // For the stream reader: takes over data (from create_array, imageSize bytes).
    void SetData(uint8_t* data) { m_data = data; }

    ICoreAllocator* m_allocator;
    int32_t m_type = kNone;
    int32_t m_level = 0;
    uint32_t m_format = 0;
    int32_t m_xOffset = 0;
    int32_t m_yOffset = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_imageSize = 0;
    uint8_t* m_data = nullptr;

private:
    void CopyFrom(const CompressedTextureCommand& other);
    bool m_valid = true;
};

class Texture : public SharedObject {
public:
    static constexpr int kFaceCount = 6;
    enum DataMode : int32_t { kNoData = 0, kUncompressed = 1, kCompressed = 2 };

    explicit Texture(ICoreAllocator* allocator);
    Texture(const Texture& other);
    Texture& operator=(const Texture& other);
    virtual ~Texture();

    // The size rules. Sizes beyond 2 GiB are not representable and count as 0.
    static int32_t GetPixelSize(GLenum format, GLenum type);
    static int64_t GetLineSize(int64_t width, int32_t pixelSize, int32_t alignment);
    static int32_t GetTextureSize(int32_t width, int32_t height, GLenum format, GLenum type, int32_t alignment,
                                  int32_t level);
    int32_t GetRawTextureSize(int32_t level) const;
    // The face a target names, or -1.
    static int FaceOf(GLenum target);

    void InitDefaults();
    void CopyData(const Texture& other);
    void ClearData();
    void ClearData(int face);
    void ClearRawData(uint8_t*& image);
    uint8_t* CreateRawData(int32_t size);
    uint8_t* CloneRawData(const uint8_t* image, int32_t size);
    void SetTexParameters(uint32_t mag, uint32_t min, uint32_t wrapS, uint32_t wrapT, uint32_t generateMipmap);
    int32_t GetTextureType() const { return m_dataMode; }

    // The records of the calls of the same names. Levels outside the face's level table and rectangles outside
    // the level's image are not recorded (the driver rejects them too).
    void glTexImage2D(GLenum target, GLint level, GLsizei width, GLsizei height, GLenum format, GLenum type,
                      const void* pixels, GLint unpackAlignment);
    void glTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width, GLsizei height,
                         GLenum format, GLenum type, const void* pixels, GLint unpackAlignment);
    void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
                                GLsizei imageSize, const void* data);
    void glCompressedTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLsizei width,
                                   GLsizei height, GLenum format, GLsizei imageSize, const void* data);
    void glGenerateMipmap(GLenum target);

    void Upload(IOpenGLES20* gl, uint32_t driverName) const;
    void Download(IOpenGLES20*, uint32_t) {}  // GL ES 2.0 cannot read texture contents back.

    // Bytes of image data the texture stands for (target 0: the whole texture; level -1: every level).
    int64_t GetMemSize(GLenum target, int32_t level) const;
    // Bytes of image data the shadow holds.
    int64_t GetClientMemSize() const;

    ICoreAllocator* GetAllocator() const { return m_allocator; }

    uint32_t m_target = 0;
    int32_t m_dataMode = kNoData;
    uint32_t m_magFilter = GL_LINEAR;
    uint32_t m_minFilter = GL_NEAREST_MIPMAP_LINEAR;
    uint32_t m_wrapS = GL_REPEAT;
    uint32_t m_wrapT = GL_REPEAT;
    uint32_t m_generateMipmap = 0;
    int32_t m_unpackAlignment = 0;
    uint32_t m_pixelFormat = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_pixelType = 0;

    // Each image's size in bytes is kept beside it: an image of another level may have been given in another
    // format than level 0's, and no copy or update may reach past what was made for it.
    struct Face {
        uint8_t* m_base = nullptr;  // the level-0 image when mipmaps were generated
        int32_t m_baseSize = 0;
        std::vector<uint8_t*> m_levels;  // by level, entries possibly null
        std::vector<int32_t> m_levelSizes;
        std::vector<CompressedTextureCommand*> m_uploads;  // in recording order
    };
    Face m_faces[kFaceCount];

private:
    void CopyFields(const Texture& other);
    void Release(CompressedTextureCommand* command);
    void UploadLevels(IOpenGLES20* gl, GLenum target, const Face& face) const;

    ICoreAllocator* m_allocator;
};

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
