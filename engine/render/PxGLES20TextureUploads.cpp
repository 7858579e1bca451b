// The uploads besides load: storage for a mip chain, compressed images and copies from the frame buffer.
#include <algorithm>

#include "engine/render/PxGLES20Texture.h"
#include "engine/render/PxPoint.h"
#include "graphics/common/IOpenGLES20.h"

namespace pellix {

namespace {
// A value outside the table reads entry 0, so an unknown format or pixel type still gives GL an
// enum from the table and nothing is read past its end.
GLenum tableValue(const unsigned int* table, int size, int32_t value) {
    return table[value >= 0 && value < size ? value : 0];
}
}  // namespace

void PxGLES20Texture::allocateEmpty(unsigned char fullMipChain, const void* data) {
    m_uiMipmapCount = 0;
    // The count is the index of the last level, not the number of levels. An 8 x 2 texture reaches
    // 1 x 1 after three shifts, so the count is 3 and the loop below specifies levels 0 to 3: 8 x
    // 2, 4 x 1, 2 x 1 and 1 x 1.
    if (fullMipChain)
        while (std::max(m_uiWidth >> m_uiMipmapCount, 1) > 1 || std::max(m_uiHeight >> m_uiMipmapCount, 1) > 1)
            ++m_uiMipmapCount;
    m_uiDirty |= DirtyMipLevels;
    uploadPrelude(false);
    const GLenum format = tableValue(s_aGLFormats, 6, m_iFormat);
    const GLenum type = tableValue(s_aGLDataTypes, 4, m_iPixelType);
    for (int level = 0; level <= m_uiMipmapCount; ++level)
        m_pGL->glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(format), std::max(m_uiWidth >> level, 1),
                            std::max(m_uiHeight >> level, 1), 0, format, type, data);
}

void PxGLES20Texture::loadCompressed(TextureImageType image, long glInternalFormat, long byteSize, void* data,
                                     long level) {
    if (image != Image2D || m_uiWidth == 0 || m_uiHeight == 0) return;
    uploadPrelude(false);
    m_pGL->glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), static_cast<GLenum>(glInternalFormat),
                                  std::max(m_uiWidth >> level, 1), std::max(m_uiHeight >> level, 1), 0,
                                  static_cast<GLsizei>(byteSize), data);
}

// glCopyTexImage2D gives the level new storage of the source's size, so none has to exist
// beforehand.
void PxGLES20Texture::copyFromRenderer(const PxRect& source, long level, TextureImageType image) {
    uploadPrelude(true);
    m_pGL->glCopyTexImage2D(tableValue(s_aTextureImageTypes, 7, image), static_cast<GLint>(level),
                            tableValue(s_aGLFormats, 6, m_iFormat), source.x, source.y, source.width, source.height, 0);
}

// glCopyTexSubImage2D writes into storage that is already there: the level must have been
// specified before, and the destination plus the source size must fit in it.
void PxGLES20Texture::copyFromRenderer(const PxRect& source, const PxPoint& destination, long level,
                                       TextureImageType image) {
    uploadPrelude(true);
    m_pGL->glCopyTexSubImage2D(tableValue(s_aTextureImageTypes, 7, image), static_cast<GLint>(level), destination.x,
                               destination.y, source.x, source.y, source.width, source.height);
}

}  // namespace pellix
