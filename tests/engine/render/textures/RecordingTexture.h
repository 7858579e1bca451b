// A texture without GL: it records what the loader asks of it, and reads every byte an upload would hand to GL,
// so a loader that passes too short a buffer is caught by the address sanitizer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/render/PxTexture.h"

namespace Testing {

// Lets the texture loaders run with no GL context: init copies the description into the inherited
// fields, and the two load calls each append one Upload with a checksum of the bytes they were
// given. init has to run before load, because load works out its byte count from the width,
// height, format and pixel type stored there. The other overrides do nothing or hand back the
// requested state, so a test judges a loader by initialised, param and uploads.
class RecordingTexture : public pellix::PxTextureAsset {
public:
    struct Upload {
        TextureImageType image;
        long level;
        bool compressed;
        long glFormat;
        size_t bytes;
        uint32_t sum;  // of the bytes read
    };
    bool initialised = false;
    InitParam param;
    std::vector<Upload> uploads;
    // Set to false, this makes isUsageSupported refuse every usage but 2D.
    bool cubeMaps = true;

    void init(const InitParam& p) override {
        initialised = true;
        param = p;
        m_iFormat = p.format;
        m_iPixelType = p.pixelType;
        m_usage = p.usage;
        m_uiWidth = p.width;
        m_uiHeight = p.height;
        m_uiMipmapCount = p.mipmapCount;
        m_requested = p.state;
    }
    void allocateEmpty(unsigned char, const void*) override {}
    void load(TextureImageType image, void* data, long level) override {
        // Each level halves the size and stops at 1, so level 2 of an 8 x 2 RGB byte texture is 2
        // x 1 x 3 = 6 bytes.
        const size_t bytes =
            size_t(std::max(m_uiWidth >> level, 1)) * size_t(std::max(m_uiHeight >> level, 1)) * BytesPerPixel();
        uploads.push_back({image, level, false, 0, bytes, Sum(data, bytes)});
    }
    void loadCompressed(TextureImageType image, long glFormat, long byteSize, void* data, long level) override {
        // The caller's byteSize alone decides how far Sum reads, as no size is derived from
        // glFormat.
        uploads.push_back({image, level, true, glFormat, size_t(byteSize), Sum(data, size_t(byteSize))});
    }
    void copyFromRenderer(const pellix::PxRect&, long, TextureImageType) override {}
    void copyFromRenderer(const pellix::PxRect&, const pellix::PxPoint&, long, TextureImageType) override {}
    void commitState() override {}
    void commitDirtyState() override {}
    bool isUsageSupported(pellix::PxRendererDefs::TextureUsageType usage) override {
        return usage == pellix::PxRendererDefs::TextureUsage2D || cubeMaps;
    }
    void localBind() override {}
    TextureMagFilter updateMagFilter() override { return m_requested.magFilter; }
    TextureMinFilter updateMinFilter() override { return m_requested.minFilter; }
    TextureMipmapFilter updateMipmapFilter() override { return m_requested.mipmapFilter; }
    TextureWrapping updateWrapS() override { return m_requested.wrapS; }
    TextureWrapping updateWrapT() override { return m_requested.wrapT; }
    float updateMaxAnisotropy() override { return m_requested.maxAnisotropy; }

private:
    size_t BytesPerPixel() const {
        // Pixel types other than unsigned bytes count as 16 bits a pixel, whatever the format.
        if (m_iPixelType != PixelUnsignedByte) return 2;
        switch (m_iFormat) {
            case FormatRGB:
                return 3;
            case FormatLuminance:
            case FormatAlpha:
                return 1;
            case FormatLuminanceAlpha:
                return 2;
            default:
                return 4;
        }
    }
    static uint32_t Sum(const void* data, size_t bytes) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        uint32_t sum = 0;
        // The order of the bytes matters: 1, 2 gives 33 but 2, 1 gives 63. Overflow wraps, as
        // unsigned arithmetic does.
        for (size_t i = 0; i < bytes; ++i) sum = sum * 31 + p[i];
        return sum;
    }
};

}  // namespace Testing
