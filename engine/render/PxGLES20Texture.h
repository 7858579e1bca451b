#pragma once
// The OpenGL ES 2.0 texture: creation, uploads and sampling-parameter commits, all through the application's
// GL interface.

#include "engine/render/PxTexture.h"

namespace Qel {
namespace Graphics {
class IOpenGLES20;
}
}  // namespace Qel

namespace pellix {

class PxGLES20Texture : public PxTextureAsset {
public:
    PxGLES20Texture();
    ~PxGLES20Texture() override;

    // Size, format and requested state from the parameters, every dirty bit set, and a new GL texture name.
    void init(const InitParam& param) override;
    void allocateEmpty(unsigned char fullMipChain, const void* data) override;
    // Nothing for a texture without size.
    void load(TextureImageType image, void* data, long level) override;
    // 2D images only: a cube face or a texture without size uploads nothing.
    void loadCompressed(TextureImageType image, long glInternalFormat, long byteSize, void* data, long level) override;
    void copyFromRenderer(const PxRect& source, long level, TextureImageType image) override;
    void copyFromRenderer(const PxRect& source, const PxPoint& destination, long level,
                          TextureImageType image) override;
    void commitState() override;
    void commitDirtyState() override;
    bool isUsageSupported(PxRendererDefs::TextureUsageType usage) override {
        return usage == PxRendererDefs::TextureUsage2D || usage == PxRendererDefs::TextureUsageCubeMap;
    }

    void localBind() override;
    TextureMagFilter updateMagFilter() override;
    TextureMinFilter updateMinFilter() override;
    TextureMipmapFilter updateMipmapFilter() override;
    TextureWrapping updateWrapS() override;
    TextureWrapping updateWrapT() override;
    float updateMaxAnisotropy() override;

    static const unsigned int s_aTextureImageTypes[7];
    static const unsigned int s_aGLFormats[6];
    static const unsigned int s_aGLDataTypes[4];
    static const int s_aTextureMagFilterTypes[2];
    static const int s_aTextureMinFilterTypes[2];
    // Indexed by minification x 2 + mipmap filter.
    static const int s_aTextureMinMipmapFilterTypes[4];
    static const int s_aTextureWrapTypes[3];

protected:
    unsigned int usageTarget() const;
    // Texture unit 0 active with this texture bound in GL, as every upload needs.
    void uploadPrelude(bool enableUnit);
    void sendMinFilter();

    Qel::Graphics::IOpenGLES20* m_pGL = nullptr;
};

}  // namespace pellix
