#pragma once
// The picture behind every UI image: an engine texture made from an image file, from raw pixels or from an
// existing engine texture, painted into screen rectangles through the engine's 2D graphics with an alpha and an
// optional colour tint.
//
// Textures are always power-of-two sized. Pixels come bottom row first (as the image loader gives them); the
// picture goes into the last rows of the texture, left-aligned (a file whose pixels are not kept is decoded
// straight into that layout, other pixels are copied into it), and the rest stays transparent black, so
// the source rectangle (0, 0, width, height), counted from the picture's top as the 2D graphics count it, covers
// exactly the picture. Nothing is premultiplied.
//
// A translucent paint (alpha not within 0.001 of 1) leaves the frame buffer's alpha channel unwritten. Quality 1
// samples the nearest texel; every other quality samples linearly.

#include <cstdint>
#include <string>

#include "uikit/image/CDimension.h"
#include "uikit/image/imageio.h"
#include "uikit/views/CRectangle.h"

namespace pellix {
class PxTexture;
}
class UGraphics;

class IImage {
public:
    virtual ~IImage() = default;
    virtual CDimension getImageSize() = 0;
    virtual int32_t getImageComponents() = 0;
    virtual CDimension getDrawableSize() = 0;
};

class CGLImage : public IImage {
public:
    enum Flags : uint8_t {
        kTextureExists = 1,
        kNoReload = 2,  // refresh does not make the texture again
        kKeepPixels = 4,
        kMissingTold = 8,  // the picture's file is missing, and the log was told once
    };
    static constexpr uint32_t kGL_ALPHA = 0x1906;
    static constexpr uint32_t kGL_RGB = 0x1907;
    static constexpr uint32_t kGL_RGBA = 0x1908;
    static constexpr uint32_t kGL_LUMINANCE_ALPHA = 0x190A;
    static constexpr uint32_t kGL_BGR = 0x80E0;
    static constexpr uint32_t kGL_BGRA = 0x80E1;

    // Adopts one reference of the texture.
    explicit CGLImage(pellix::PxTexture* texture);
    // Loads and uploads the file at once.
    CGLImage(const char* path, bool noReload, bool keepPixels, uint32_t glFormat, uint32_t typeValue);
    // Uploads the caller's pixels (bottom row first) at once; they are never kept or freed.
    CGLImage(const unsigned char* pixels, int32_t width, int32_t height, int32_t components, bool noReload,
             bool keepPixels, uint32_t glFormat, uint32_t typeValue);
    CGLImage(const CGLImage&) = delete;
    CGLImage& operator=(const CGLImage&) = delete;
    ~CGLImage() override;

    void ensureImage();
    // Width and height must not be 0, components 2, 3 or 4.
    virtual bool createGLTexture(const unsigned char* pixels, int32_t components, uint32_t glFormat,
                                 uint32_t typeValue);

    CDimension getSize();
    CDimension getImageSize() override { return getSize(); }
    CDimension getDrawableSize() override { return getImageSize(); }
    int32_t getImageComponents() override { return m_componentsAndQuality & 0x0F; }
    CDimension getTextureSize();
    virtual unsigned long handle();
    pellix::PxTexture* getTexture() const { return m_texture; }
    uint32_t getGLFormat() const { return m_glFormat; }
    uint32_t getTypeValue() const { return m_typeValue; }
    uint8_t getFlags() const { return m_flags; }
    const UImageIO* getPixelSource() const { return m_pixelSource; }

    void setQuality(int quality);
    // The stored 4-bit value, sign-extended.
    int getQuality() const;
    void setTextureUVOffset(const CDimension& offset) { m_uvOffset = offset; }
    void SetTextureUVOffset(float x, float y);
    const CDimension& getTextureUVOffset() const { return m_uvOffset; }
    void SetTextureSizeOffset(float width, float height);

    void paint(UGraphics* graphics);
    void paint(UGraphics* graphics, const CPoint& at);
    // Red, green and blue below 0 (or NaN) keep the 2D graphics' current component.
    void paint(UGraphics* graphics, const CRectangle& destination, float alpha, float red, float green, float blue);
    void paintSubImage(UGraphics* graphics, const CPoint& at, const CRectangle& source);
    void paintSubImage(UGraphics* graphics, const CRectangle& destination, const CRectangle& source, float alpha,
                       float red, float green, float blue);

    void dispose();
    void disposeGL();
    void refresh();

    // Fills the rectangle with the colour by stretching a shared 1 x 1 white image.
    static void FillRectangle(const CRectangle& rectangle, float alpha, float red, float green, float blue);
    static void shutdown();
    // The smallest power of two not below n (0 for 0).
    static int32_t round2(int32_t n);

private:
    // laidOut: the pixels fill the whole power-of-two texture already, the picture in its last rows.
    bool createTexture(const unsigned char* pixels, int32_t components, uint32_t glFormat, bool laidOut);

    pellix::PxTexture* m_texture = nullptr;
    uint32_t m_glFormat = 0;
    uint32_t m_typeValue = 0;
    CDimension m_size;
    uint8_t m_componentsAndQuality = 0;
    uint8_t m_flags = 0;
    CDimension m_uvOffset;
    CDimension m_sizeOffset;
    std::string m_path;
    UImageIO* m_pixelSource = nullptr;
    int32_t m_textureWidth = 0;
    int32_t m_textureHeight = 0;
};

bool hasAlpha(int imageType, uint32_t glFormat);
void Begin2D();
void End2D();

// Scales an interleaved 8-bit image: bilinear when enlarging both ways, else the average of the covered source
// pixels. A target side of 1 has no step between samples (ratio 0) rather than a division by zero. Returns the
// components.
int32_t UImageFilterScale(int32_t components, int32_t sourceWidth, int32_t sourceHeight, const unsigned char* source,
                          int32_t targetWidth, int32_t targetHeight, unsigned char* target);

class CGFont;
struct CFontColor {
    float alpha = 1, red = 1, green = 1, blue = 1;
};

// The pre-rendered fonts' text entry points of the UI graphics layer.
class CFont {
public:
    static void RenderText(const char* text, int32_t x, int32_t y, int32_t width, int32_t height);
    static void RenderTextTTF(CGFont* font, const char* text, int32_t x, int32_t y, int32_t width, int32_t height,
                              const CFontColor& colour, bool flag);
};
