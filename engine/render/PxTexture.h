#pragma once
// A texture: one GL texture with its size, pixel format and mip levels, and its sampling state kept twice, as
// requested and as last sent to GL. Sampling changes cost GL calls only when they change something, and only
// when the texture is next bound for drawing.

#include <cstdint>

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxRect.h"
#include "engine/core/PxRefObject.h"
#include "engine/render/PxRendererDefs.h"

namespace pellix {

class PxPoint;

class PxTexture : public PxRefObject {
public:
    // The GL image an upload targets. On each cube axis the negative face comes first (not GL's order).
    enum TextureImageType : int32_t {
        Image2D = 0,
        ImageCubeNegX = 1,
        ImageCubePosX = 2,
        ImageCubeNegY = 3,
        ImageCubePosY = 4,
        ImageCubeNegZ = 5,
        ImageCubePosZ = 6,
    };
    enum TextureMagFilter : int32_t { MagNearest = 0, MagLinear = 1 };
    enum TextureMinFilter : int32_t { MinNearest = 0, MinLinear = 1 };
    // How levels are chosen; only a texture with mip levels uses it.
    enum TextureMipmapFilter : int32_t { MipmapNearest = 0, MipmapLinear = 1 };
    enum TextureWrapping : int32_t { WrapClampToEdge = 0, WrapRepeat = 1, WrapMirroredRepeat = 2 };
    // Format codes: GL takes the same value as internal format and format.
    enum Format : int32_t {
        FormatRGB = 0,
        FormatRGBA = 1,
        FormatBGRA = 2,
        FormatAlpha = 3,
        FormatLuminance = 4,
        FormatLuminanceAlpha = 5,
    };
    enum PixelType : int32_t {
        PixelUnsignedByte = 0,
        PixelUnsignedShort4444 = 1,
        PixelUnsignedShort5551 = 2,
        PixelUnsignedShort565 = 3,
    };

    struct TextureState {
        TextureMagFilter magFilter = MagLinear;
        TextureMinFilter minFilter = MinLinear;
        TextureMipmapFilter mipmapFilter = MipmapNearest;
        TextureWrapping wrapS = WrapRepeat;
        TextureWrapping wrapT = WrapRepeat;
        float maxAnisotropy = 1.0f;
    };

    struct InitParam {
        PxRendererDefs::TextureUsageType usage = PxRendererDefs::TextureUsage2D;
        int32_t format = -1;
        int32_t pixelType = -1;
        uint16_t width = 0;
        uint16_t height = 0;
        // Levels beyond the base level.
        uint16_t mipmapCount = 0;
        TextureState state;
    };

    virtual void init(const InitParam& param) = 0;
    // Storage for the base level, or for the whole chain down to 1 x 1; every level gets the same data pointer.
    virtual void allocateEmpty(unsigned char fullMipChain, const void* data) = 0;
    virtual void load(TextureImageType image, void* data, long level) = 0;
    virtual void loadCompressed(TextureImageType image, long glInternalFormat, long byteSize, void* data,
                                long level) = 0;
    virtual void copyFromRenderer(const PxRect& source, long level, TextureImageType image) = 0;
    virtual void copyFromRenderer(const PxRect& source, const PxPoint& destination, long level,
                                  TextureImageType image) = 0;
    virtual void bind() = 0;
    // Sends every sampling parameter, or only those that changed; the texture must be bound.
    virtual void commitState() = 0;
    virtual void commitDirtyState() = 0;
    virtual bool isDirty() const = 0;
    virtual void transformNormalizedRect(const PxRectF& in, PxRectF& out) const = 0;
    virtual const PxMatrix44& getTransform() const = 0;
    virtual void setWrapping(TextureWrapping s, TextureWrapping t) = 0;
    virtual void setFiltering(TextureMagFilter mag, TextureMinFilter min, TextureMipmapFilter mip) = 0;
    virtual void setWrapS(TextureWrapping wrap) = 0;
    virtual void setWrapT(TextureWrapping wrap) = 0;
    virtual void setMagFilter(TextureMagFilter filter) = 0;
    virtual void setMinFilter(TextureMinFilter filter) = 0;
    virtual void setMipmapFilter(TextureMipmapFilter filter) = 0;
    virtual void setMaxAnisotropy(float anisotropy) = 0;
    virtual unsigned long getTextureId() const = 0;
    virtual long getType() const = 0;
    virtual int32_t getFormat() const = 0;
    virtual void setPremultipliedAlpha(unsigned char on) = 0;
    virtual unsigned char hasPremultipliedAlpha() const = 0;
    virtual unsigned short getWidth() const = 0;
    virtual unsigned short getHeight() const = 0;
    virtual float getWidthInv() const = 0;
    virtual float getHeightInv() const = 0;
    virtual unsigned short getMipmapCount() const = 0;
    virtual bool isUsageSupported(PxRendererDefs::TextureUsageType usage) = 0;
};

// The state keeping of a texture: requested and committed sampling state with one dirty bit per field.
class PxTextureAsset : public PxTexture {
public:
    enum DirtyBits : uint32_t {
        DirtyMagFilter = 0x01,
        DirtyMinFilter = 0x02,
        DirtyMipmapFilter = 0x04,
        DirtyWrapS = 0x08,
        DirtyWrapT = 0x10,
        DirtyAnisotropy = 0x20,
        DirtyMipLevels = 0x40,
    };

    void bind() override { localBind(); }
    bool isDirty() const override { return m_uiDirty != 0; }
    void transformNormalizedRect(const PxRectF& in, PxRectF& out) const override { out = in; }
    const PxMatrix44& getTransform() const override { return m_transform; }
    void setWrapping(TextureWrapping s, TextureWrapping t) override {
        setWrapS(s);
        setWrapT(t);
    }
    void setFiltering(TextureMagFilter mag, TextureMinFilter min, TextureMipmapFilter mip) override {
        setMagFilter(mag);
        setMinFilter(min);
        setMipmapFilter(mip);
    }
    void setWrapS(TextureWrapping wrap) override;
    void setWrapT(TextureWrapping wrap) override;
    void setMagFilter(TextureMagFilter filter) override;
    void setMinFilter(TextureMinFilter filter) override;
    void setMipmapFilter(TextureMipmapFilter filter) override;
    void setMaxAnisotropy(float anisotropy) override;
    unsigned long getTextureId() const override { return m_uiTexture; }
    long getType() const override { return 0; }  // Every texture is a 2D texture.
    int32_t getFormat() const override { return m_iFormat; }
    void setPremultipliedAlpha(unsigned char on) override { m_uiFlags = on ? (m_uiFlags | 1u) : (m_uiFlags & ~1u); }
    unsigned char hasPremultipliedAlpha() const override { return m_uiFlags & 1u; }
    unsigned short getWidth() const override { return m_uiWidth; }
    unsigned short getHeight() const override { return m_uiHeight; }
    float getWidthInv() const override { return m_fWidthInv; }
    float getHeightInv() const override { return m_fHeightInv; }
    unsigned short getMipmapCount() const override { return m_uiMipmapCount; }

    const TextureState& getRequestedState() const { return m_requested; }
    const TextureState& getCommittedState() const { return m_committed; }
    uint32_t getDirtyBits() const { return m_uiDirty; }

    virtual void localBind() = 0;
    virtual TextureMagFilter updateMagFilter() = 0;
    virtual TextureMinFilter updateMinFilter() = 0;
    virtual TextureMipmapFilter updateMipmapFilter() = 0;
    virtual TextureWrapping updateWrapS() = 0;
    virtual TextureWrapping updateWrapT() = 0;
    virtual float updateMaxAnisotropy() = 0;

protected:
    TextureState m_committed;
    TextureState m_requested;
    uint32_t m_uiDirty = 0;
    int32_t m_iFormat = -1;
    int32_t m_iPixelType = -1;
    PxRendererDefs::TextureUsageType m_usage = PxRendererDefs::TextureUsage2D;
    PxMatrix44 m_transform = PxMatrix44::IDENTITY;
    float m_fWidthInv = 0;
    float m_fHeightInv = 0;
    uint32_t m_uiFlags = 0;
    uint32_t m_uiTexture = 0;
    uint16_t m_uiWidth = 0;
    uint16_t m_uiHeight = 0;
    uint16_t m_uiMipmapCount = 0;
};

}  // namespace pellix
