#include "engine/render/PxGLES20Texture.h"

#include <algorithm>

#include "engine/hooks/ApplicationHooks.h"
#include "engine/render/PxRenderer.h"
#include "graphics/common/IGraphicsContext.h"
#include "graphics/common/IOpenGLES20.h"

namespace pellix {

const unsigned int PxGLES20Texture::s_aTextureImageTypes[7] = {
    GL_TEXTURE_2D,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
    GL_TEXTURE_CUBE_MAP_POSITIVE_X,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
    GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
};
const unsigned int PxGLES20Texture::s_aGLFormats[6] = {GL_RGB,   GL_RGBA,      GL_BGRA_EXT,
                                                       GL_ALPHA, GL_LUMINANCE, GL_LUMINANCE_ALPHA};
const unsigned int PxGLES20Texture::s_aGLDataTypes[4] = {GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT_4_4_4_4,
                                                         GL_UNSIGNED_SHORT_5_5_5_1, GL_UNSIGNED_SHORT_5_6_5};

const int PxGLES20Texture::s_aTextureMagFilterTypes[2] = {GL_NEAREST, GL_LINEAR};
const int PxGLES20Texture::s_aTextureMinFilterTypes[2] = {GL_NEAREST, GL_LINEAR};
const int PxGLES20Texture::s_aTextureMinMipmapFilterTypes[4] = {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR,
                                                                GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
const int PxGLES20Texture::s_aTextureWrapTypes[3] = {GL_CLAMP_TO_EDGE, GL_REPEAT, GL_MIRRORED_REPEAT};

namespace {
GLenum tableValue(const unsigned int* table, int size, int32_t value) {
    return table[value >= 0 && value < size ? value : 0];
}

template <typename T>
GLint pick(const GLint* table, int size, T value) {
    const int i = static_cast<int>(value);
    return table[i >= 0 && i < size ? i : 0];
}
}  // namespace

PxGLES20Texture::PxGLES20Texture() {
    m_pGL = static_cast<Qel::Graphics::IOpenGLES20*>(
        Qel::QuorvaneZerirad::GameApplicationGetGraphicsInterface(Qel::Graphics::kOpenGLES20Name));
}

PxGLES20Texture::~PxGLES20Texture() {
    if (m_uiTexture != 0) {
        const GLuint name = m_uiTexture;
        m_uiTexture = 0;
        m_pGL->glDeleteTextures(1, &name);
    }
}

void PxGLES20Texture::init(const InitParam& param) {
    m_iFormat = param.format;
    m_usage = param.usage;
    m_uiWidth = param.width;
    m_uiHeight = param.height;
    m_iPixelType = param.pixelType;
    m_uiMipmapCount = param.mipmapCount;
    m_requested = param.state;
    m_uiDirty = DirtyMagFilter | DirtyMinFilter | DirtyMipmapFilter | DirtyWrapS | DirtyWrapT | DirtyAnisotropy |
                DirtyMipLevels;
    m_fWidthInv = 1.0f / static_cast<float>(m_uiWidth);
    m_fHeightInv = 1.0f / static_cast<float>(m_uiHeight);
    GLuint name = 0;
    m_pGL->glGenTextures(1, &name);
    m_uiTexture = name;
}

unsigned int PxGLES20Texture::usageTarget() const {
    return m_usage == PxRendererDefs::TextureUsageCubeMap ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

void PxGLES20Texture::uploadPrelude(bool enableUnit) {
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer) {
        localBind();
        return;
    }
    if (enableUnit)
        renderer->enableTexture(0);
    else
        renderer->activateTexture(0);
    renderer->bindTexture(0, this);
    renderer->flushState(PxRendererDefs::ApplyProgramAndTexture);
}

void PxGLES20Texture::load(TextureImageType image, void* data, long level) {
    if (m_uiWidth == 0 || m_uiHeight == 0) return;
    uploadPrelude(false);
    const GLsizei width = std::max(m_uiWidth >> level, 1);
    const GLsizei height = std::max(m_uiHeight >> level, 1);
    const GLenum format = tableValue(s_aGLFormats, 6, m_iFormat);
    const GLenum type = tableValue(s_aGLDataTypes, 4, m_iPixelType);
    m_pGL->glTexImage2D(tableValue(s_aTextureImageTypes, 7, image), static_cast<GLint>(level),
                        static_cast<GLint>(format), width, height, 0, format, type, data);
}

void PxGLES20Texture::localBind() {
    m_pGL->glBindTexture(usageTarget(), m_uiTexture);
}

PxTexture::TextureMagFilter PxGLES20Texture::updateMagFilter() {
    m_pGL->glTexParameteri(usageTarget(), GL_TEXTURE_MAG_FILTER,
                           pick(s_aTextureMagFilterTypes, 2, m_requested.magFilter));
    return m_requested.magFilter;
}

void PxGLES20Texture::sendMinFilter() {
    const GLint value = getMipmapCount() != 0 ? pick(s_aTextureMinMipmapFilterTypes, 4,
                                                     m_requested.minFilter * 2 + m_requested.mipmapFilter)
                                              : pick(s_aTextureMinFilterTypes, 2, m_requested.minFilter);
    m_pGL->glTexParameteri(usageTarget(), GL_TEXTURE_MIN_FILTER, value);
}

PxTexture::TextureMinFilter PxGLES20Texture::updateMinFilter() {
    sendMinFilter();
    return m_requested.minFilter;
}

PxTexture::TextureMipmapFilter PxGLES20Texture::updateMipmapFilter() {
    sendMinFilter();
    return m_requested.mipmapFilter;
}

PxTexture::TextureWrapping PxGLES20Texture::updateWrapS() {
    m_pGL->glTexParameteri(usageTarget(), GL_TEXTURE_WRAP_S, pick(s_aTextureWrapTypes, 3, m_requested.wrapS));
    return m_requested.wrapS;
}

PxTexture::TextureWrapping PxGLES20Texture::updateWrapT() {
    m_pGL->glTexParameteri(usageTarget(), GL_TEXTURE_WRAP_T, pick(s_aTextureWrapTypes, 3, m_requested.wrapT));
    return m_requested.wrapT;
}

float PxGLES20Texture::updateMaxAnisotropy() {
    PxRenderer* renderer = PxRenderer::getInstance();
    const float maximum = renderer ? renderer->getMaxAnisotropy() : 1.0f;
    const float value = m_requested.maxAnisotropy < maximum ? m_requested.maxAnisotropy : maximum;
    m_pGL->glTexParameterf(usageTarget(), GL_TEXTURE_MAX_ANISOTROPY_EXT, value);
    return value;
}

void PxGLES20Texture::commitDirtyState() {
    if (m_uiDirty == 0) return;
    if ((m_uiDirty & DirtyMagFilter) && m_requested.magFilter != m_committed.magFilter)
        m_requested.magFilter = m_committed.magFilter = updateMagFilter();
    if ((m_uiDirty & DirtyMinFilter) && m_requested.minFilter != m_committed.minFilter)
        m_requested.minFilter = m_committed.minFilter = updateMinFilter();
    if ((m_uiDirty & DirtyMipLevels) ||
        ((m_uiDirty & DirtyMipmapFilter) && m_requested.mipmapFilter != m_committed.mipmapFilter))
        m_requested.mipmapFilter = m_committed.mipmapFilter = updateMipmapFilter();
    if ((m_uiDirty & DirtyWrapS) && m_requested.wrapS != m_committed.wrapS)
        m_requested.wrapS = m_committed.wrapS = updateWrapS();
    if ((m_uiDirty & DirtyWrapT) && m_requested.wrapT != m_committed.wrapT)
        m_requested.wrapT = m_committed.wrapT = updateWrapT();
    if ((m_uiDirty & DirtyAnisotropy) && m_requested.maxAnisotropy != m_committed.maxAnisotropy)
        m_requested.maxAnisotropy = m_committed.maxAnisotropy = updateMaxAnisotropy();
    m_uiDirty = 0;
}

void PxGLES20Texture::commitState() {
    m_requested.magFilter = m_committed.magFilter = updateMagFilter();
    m_requested.minFilter = m_committed.minFilter = updateMinFilter();
    m_requested.mipmapFilter = m_committed.mipmapFilter = updateMipmapFilter();
    m_requested.wrapS = m_committed.wrapS = updateWrapS();
    m_requested.wrapT = m_committed.wrapT = updateWrapT();
    m_requested.maxAnisotropy = m_committed.maxAnisotropy = updateMaxAnisotropy();
    m_uiDirty = 0;
}

}  // namespace pellix
