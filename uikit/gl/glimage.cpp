/*
 * Holds a picture as a GL texture and draws parts of it through the engine's 2D layer. An image
 * starts from an existing texture, from raw pixels or from a path; ensureImage decodes and uploads
 * a path image on demand, and createTexture does the upload for pixels and files alike. The paint
 * overloads all lead to paintSubImage, which sets scale, colour and alpha on the shared graphics
 * object and puts them back. Decoded pixels and the texture have separate lifetimes, ended by
 * dispose and disposeGL. Bilinear resizing of raw pixels and the text entry point of CFont are
 * here too.
 */
#include "uikit/gl/glimage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/PxColor.h"
#include "engine/core/PxRect.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxTexture.h"
#include "io/files/File.h"
#include "runtime/trace/Log.h"
#include "uikit/gl/CGFont.h"

using pellix::PxColor;
using pellix::PxGraphics;
using pellix::PxTexture;

namespace {

// One white texel shared by all FillRectangle calls, created on first use and deleted by shutdown.
CGLImage* _cEmptyImage = nullptr;
constexpr uint8_t kDefaultQuality = 2;

}  // namespace

// Takes over a reference to the texture: none is added here, but disposeGL releases one. With no
// path to load from, the image cannot come back once that texture is dropped.
CGLImage::CGLImage(PxTexture* texture) : m_texture(texture) {
    if (texture) {
        m_size.setSize(texture->getWidth(), texture->getHeight());
        m_textureWidth = texture->getWidth();
        m_textureHeight = texture->getHeight();
        m_typeValue = uint32_t(texture->getFormat());
        m_flags = kTextureExists;
    }
    // Quality sits in the high four bits and the component count in the low four: quality 2 with 4
    // components is 0x24.
    m_componentsAndQuality = uint8_t(kDefaultQuality << 4 | 4);
    m_glFormat = kGL_BGRA;
}

CGLImage::CGLImage(const char* path, bool noReload, bool keepPixels, uint32_t glFormat, uint32_t typeValue)
    : m_glFormat(glFormat), m_typeValue(typeValue), m_path(path ? path : "") {
    m_componentsAndQuality = uint8_t(kDefaultQuality << 4);
    m_flags = uint8_t((noReload ? kNoReload : 0) | (keepPixels ? kKeepPixels : 0));
    ensureImage();
}

CGLImage::CGLImage(const unsigned char* pixels, int32_t width, int32_t height, int32_t components, bool noReload,
                   bool keepPixels, uint32_t glFormat, uint32_t typeValue)
    : m_glFormat(glFormat), m_typeValue(typeValue) {
    m_componentsAndQuality = uint8_t(kDefaultQuality << 4);
    m_flags = uint8_t((noReload ? kNoReload : 0) | (keepPixels ? kKeepPixels : 0));
    if (pixels) {
        m_size.setSize(width, height);
        // Four bits hold the component count, so the field is masked, while createGLTexture gets
        // the full value and refuses counts it does not take.
        m_componentsAndQuality = uint8_t((m_componentsAndQuality & 0xF0) | (components & 0x0F));
        createGLTexture(pixels, components, glFormat, typeValue);
    }
    if (!keepPixels) dispose();
}

CGLImage::~CGLImage() {
    disposeGL();
    dispose();
}

// Runs in up to three steps: decode the file, upload the pixels, drop the pixels unless they are
// to be kept. An existing texture ends it at once, which makes it cheap to call before each draw.
// After a failure the flag stays clear, so the next call tries again.
void CGLImage::ensureImage() {
    if (m_flags & kTextureExists) return;
    if (!m_path.empty() && !m_pixelSource) {
        m_pixelSource = new UImageIO();
        // Pixels that go away after the upload are decoded straight into the texture's layout; kept ones stay
        // rows back to back, as the picture is.
        const bool loaded = (m_flags & kKeepPixels) ? m_pixelSource->load(m_path.c_str())
                                                    : m_pixelSource->loadPowerOfTwo(m_path.c_str());
        if (!loaded || !m_pixelSource->getPixels()) {
            // Clearing the pointer is what lets a later call decode again; a reader left here
            // would be taken for a loaded picture below.
            delete m_pixelSource;
            m_pixelSource = nullptr;
            // A refused file has said why; a missing one is told here, once, though every draw tries again.
            // A path that ends in its folder is a picture of no name, which a layout asks for on purpose.
            if (!(m_flags & kMissingTold) && m_path.back() != '/' && !Qel::IO::File::Exists(m_path.c_str())) {
                Qel::Log::Error("image: %s: no such file; the picture is not drawn", m_path.c_str());
                m_flags |= kMissingTold;
            }
        }
    }
    // Also reached with pixels kept from an earlier decode, so a texture dropped by refresh is
    // rebuilt without reading the file.
    if (m_pixelSource) {
        m_size = m_pixelSource->getSize();
        const int32_t components = m_pixelSource->getImageComponents();
        m_componentsAndQuality = uint8_t((m_componentsAndQuality & 0xF0) | (components & 0x0F));
        // Equal sizes mean plain rows back to back. A larger storage size means the pixels already
        // have the texture's layout: a 100 x 60 picture stored as 128 x 64 must go up without
        // being padded a second time.
        if (m_pixelSource->getStorageSize() == m_size)
            createGLTexture(m_pixelSource->getPixels(), components, m_glFormat, m_typeValue);
        else
            createTexture(m_pixelSource->getPixels(), components, m_glFormat, true);
    }
    if (!(m_flags & kKeepPixels)) dispose();
}

bool CGLImage::createGLTexture(const unsigned char* pixels, int32_t components, uint32_t glFormat, uint32_t) {
    return createTexture(pixels, components, glFormat, false);
}

// Returns false without a texture change for unusable input, a missing renderer or a failed
// allocation; the old texture is given up just before the new one is created. m_size must hold the
// picture's size before the call.
bool CGLImage::createTexture(const unsigned char* pixels, int32_t components, uint32_t glFormat, bool laidOut) {
    const int32_t width = m_size.getWidth();
    const int32_t height = m_size.getHeight();
    // Sides the texture size cannot hold (16 bits, a power of two) or a pixel layout the textures do not take
    // would make an upload read outside the pixels.
    if (!pixels || width <= 0 || height <= 0 || width > UImageIO::kMaxSide || height > UImageIO::kMaxSide) return false;
    int32_t format;
    // The upload format follows from the component count alone. glFormat is merely recorded in
    // m_glFormat, and one that does not fit the count is replaced by the plain RGB or RGBA order;
    // no channels are swapped here.
    switch (components) {
        case 4:
            if (glFormat != kGL_RGBA && glFormat != kGL_BGRA) glFormat = kGL_RGBA;
            format = PxTexture::FormatRGBA;
            break;
        case 3:
            if (glFormat != kGL_RGB && glFormat != kGL_BGR) glFormat = kGL_RGB;
            format = PxTexture::FormatRGB;
            break;
        case 2:
            glFormat = kGL_LUMINANCE_ALPHA;
            format = PxTexture::FormatLuminanceAlpha;
            break;
        default:
            return false;
    }
    pellix::PxRenderer* renderer = pellix::PxRenderer::getInstance();
    if (!renderer) return false;
    m_glFormat = glFormat;
    m_textureWidth = round2(width);
    m_textureHeight = round2(height);

    // The picture's rows go into the texture's last rows, left-aligned; the rest is zero. Pixels laid out so
    // already go up as they are. Otherwise the buffer comes zeroed from calloc, which hands a large block over as
    // fresh zero pages: clearing many megabytes by hand was a good part of a large picture's upload.
    std::unique_ptr<unsigned char, void (*)(void*)> padded(nullptr, std::free);
    const unsigned char* upload = pixels;
    if (!laidOut && (m_textureWidth != width || m_textureHeight != height)) {
        // For a 100 x 60 picture of 3 components the texture is 128 x 64: rowBytes is 300, pitch
        // 384 and topRows 4, so the first row lands at byte 1536 and each row ends in 84 zero
        // bytes.
        const size_t rowBytes = size_t(width) * size_t(components);
        const size_t pitch = size_t(m_textureWidth) * size_t(components);
        const size_t topRows = size_t(m_textureHeight - height);
        padded.reset(static_cast<unsigned char*>(std::calloc(size_t(m_textureHeight), pitch)));
        if (!padded) return false;
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(padded.get() + (topRows + size_t(row)) * pitch, pixels + size_t(row) * rowBytes, rowBytes);
        upload = padded.get();
    }

    PxTexture::InitParam param;
    param.format = format;
    param.pixelType = PxTexture::PixelUnsignedByte;
    param.width = uint16_t(m_textureWidth);
    param.height = uint16_t(m_textureHeight);
    param.mipmapCount = 0;
    param.state.wrapS = PxTexture::WrapClampToEdge;
    param.state.wrapT = PxTexture::WrapClampToEdge;
    // Quality 1 asks for hard texels; any other value gets linear filtering.
    const bool nearest = getQuality() == 1;
    param.state.magFilter = nearest ? PxTexture::MagNearest : PxTexture::MagLinear;
    param.state.minFilter = nearest ? PxTexture::MinNearest : PxTexture::MinLinear;

    disposeGL();
    PxTexture* texture = renderer->createTextureInstance();
    if (!texture) return false;
    // This is the reference that disposeGL releases.
    texture->addRef();
    texture->init(param);
    texture->load(PxTexture::Image2D, const_cast<unsigned char*>(upload), 0);
    m_texture = texture;
    m_flags |= kTextureExists;
    return true;
}

CDimension CGLImage::getSize() {
    ensureImage();
    return m_size;
}

// These are the padded sides, not the picture's: a 100 x 60 image answers 128 x 64.
CDimension CGLImage::getTextureSize() {
    ensureImage();
    return CDimension(m_textureWidth, m_textureHeight);
}

// Does not load on demand, unlike the size getters; without a texture the answer is 0.
unsigned long CGLImage::handle() {
    return m_texture ? m_texture->getTextureId() : 0;
}

void CGLImage::setQuality(int quality) {
    m_componentsAndQuality = uint8_t((m_componentsAndQuality & 0x0F) | ((quality & 0x0F) << 4));
}

// The signed cast makes the top bit of the quality a sign: 2 reads back as 2, but 15 reads back as
// -1.
int CGLImage::getQuality() const {
    return int(int8_t(m_componentsAndQuality)) >> 4;
}

// Both offsets are cut to whole texels. This one shifts the region that paintSubImage samples; the
// size offset widens or narrows it.
void CGLImage::SetTextureUVOffset(float x, float y) {
    m_uvOffset.setSize(int32_t(x), int32_t(y));
}

void CGLImage::SetTextureSizeOffset(float width, float height) {
    m_sizeOffset.setSize(int32_t(width), int32_t(height));
}

// Negative colour channels, here and in the other overloads, mean that the graphics object's
// current colour is kept.
void CGLImage::paint(UGraphics* graphics) {
    paint(graphics, CRectangle(0, 0, m_size.getWidth(), m_size.getHeight()), 1, -1, -1, -1);
}

void CGLImage::paint(UGraphics* graphics, const CPoint& at) {
    // Loading has to come first because the rectangle is built from m_size.
    ensureImage();
    paint(graphics, CRectangle(at, m_size), 1, -1, -1, -1);
}

void CGLImage::paint(UGraphics* graphics, const CRectangle& destination, float alpha, float red, float green,
                     float blue) {
    paintSubImage(graphics, destination, CRectangle(0, 0, m_size.getWidth(), m_size.getHeight()), alpha, red, green,
                  blue);
}

void CGLImage::paintSubImage(UGraphics* graphics, const CPoint& at, const CRectangle& source) {
    ensureImage();
    // The destination has the size of the whole image, so a smaller source is stretched: a 10 x 10
    // part of a 100 x 100 image covers 100 x 100.
    paintSubImage(graphics, CRectangle(at, m_size), source, 1, -1, -1, -1);
}

void CGLImage::paintSubImage(UGraphics*, const CRectangle& destination, const CRectangle& source, float alpha,
                             float red, float green, float blue) {
    ensureImage();
    // An empty source or region has no scale to draw with.
    if (!m_texture || source.width == 0 || source.height == 0 || source.width + m_sizeOffset.getWidth() <= 0 ||
        source.height + m_sizeOffset.getHeight() <= 0)
        return;
    PxGraphics* g = PxGraphics::getInstance();
    if (!g) return;
    // An alpha within 0.001 of 1 counts as opaque and skips the alpha stack and the colour mask.
    // The flag is tested again further down, so pushes and pops stay paired; a return added
    // between them would unbalance the stacks.
    const bool translucent = std::fabs(1.0f - alpha) > 0.001f;
    if (translucent) {
        g->pushAlpha();
        g->loadAlpha(alpha);
    }
    const int32_t regionWidth = source.width + m_sizeOffset.getWidth();
    const int32_t regionHeight = source.height + m_sizeOffset.getHeight();
    // The engine's image draw samples one texel in from the left and one up from the bottom of the rectangle it
    // is given (its own sheets are padded for that). The rectangle handed over is one texel wider and one lower,
    // with the x scale shrunk to match, so that exactly the region's texels cover the destination.
    const pellix::PxRectF region(float(m_uvOffset.getWidth() + source.x), float(m_uvOffset.getHeight() + source.y + 1),
                                 float(regionWidth + 1), float(regionHeight));
    // With no offsets, a source 10 wide drawn 20 wide gets a scale of 2 * 10 / 11, and the region
    // of 11 texels then covers exactly 20. A size offset enlarges the drawn area in proportion,
    // since the scale is taken from the source and not from the region.
    g->loadXScale(float(destination.width) / float(source.width) * float(regionWidth) / float(regionWidth + 1));
    g->loadYScale(float(destination.height) / float(source.height));
    PxColor colour;
    // The current colour is read first so that negative channels keep their value. Alpha does not
    // travel in this colour; it was loaded separately above.
    g->getColor(colour);
    if (red >= 0) colour.r = red;
    if (green >= 0) colour.g = green;
    if (blue >= 0) colour.b = blue;
    g->pushColor();
    g->loadColor(colour);
    // Set at draw time as well, because setQuality may be called after the texture was created.
    if (getQuality() == 1)
        m_texture->setFiltering(PxTexture::MagNearest, PxTexture::MinNearest, PxTexture::MipmapNearest);
    // Alpha writes are masked off so that a translucent draw leaves the target's own alpha alone;
    // all four channels are enabled again right after it.
    if (translucent)
        g->setColorMask(PxColor::ColorMask(PxColor::ColorMaskRed | PxColor::ColorMaskGreen | PxColor::ColorMaskBlue));
    g->drawImage(m_texture, float(destination.x), float(destination.y), region);
    if (translucent)
        g->setColorMask(PxColor::ColorMask(PxColor::ColorMaskRed | PxColor::ColorMaskGreen | PxColor::ColorMaskBlue |
                                           PxColor::ColorMaskAlpha));
    // The scales go back to 1, not to whatever was loaded before the call.
    g->loadXScale(1);
    g->loadYScale(1);
    if (translucent) g->popAlpha();
    g->popColor();
}

// Frees the decoded pixels and leaves the texture usable.
void CGLImage::dispose() {
    delete m_pixelSource;
    m_pixelSource = nullptr;
}

// Clearing the flag along with the pointer is what makes ensureImage upload again. The recorded
// sizes stay.
void CGLImage::disposeGL() {
    if (!(m_flags & kTextureExists) && !m_texture) return;
    if (m_texture) m_texture->release();
    m_texture = nullptr;
    m_flags = uint8_t(m_flags & ~kTextureExists);
}

// kNoReload skips just the immediate reload; an image with a path is still loaded by the next call
// that reaches ensureImage.
void CGLImage::refresh() {
    disposeGL();
    if (!(m_flags & kNoReload)) ensureImage();
}

// Stretches the white texel over the rectangle and lets the colour tint it.
void CGLImage::FillRectangle(const CRectangle& rectangle, float alpha, float red, float green, float blue) {
    if (!_cEmptyImage) {
        static const uint32_t white = 0xFFFFFFFFu;
        _cEmptyImage = new CGLImage(reinterpret_cast<const unsigned char*>(&white), 1, 1, 4, true, false, 0, 0);
    }
    _cEmptyImage->paint(nullptr, rectangle, alpha, red, green, blue);
}

// The pointer is cleared so that a later FillRectangle can create the texel anew.
void CGLImage::shutdown() {
    delete _cEmptyImage;
    _cEmptyImage = nullptr;
}

// Smallest power of two not below n, for n from 1 up to 2^30. Taking 1 off first keeps exact
// powers as they are: 64 gives 63 and then 64, while 100 gives 99, whose lower bits fill up to
// 127, and then 128.
int32_t CGLImage::round2(int32_t n) {
    uint32_t v = uint32_t(n) - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return int32_t(v + 1);
}

// Types 2 and 4 match the component counts that createTexture uploads as luminance with alpha and
// as RGBA.
bool hasAlpha(int imageType, uint32_t glFormat) {
    return imageType == 2 || imageType == 4 || glFormat == CGLImage::kGL_ALPHA;
}

// The engine's 2D layer sets up and restores its own state for each draw.
void Begin2D() {}
void End2D() {}

// Returns components whether or not it wrote anything, so the result does not tell success. Source
// and target must not overlap, as source pixels are still read after target pixels are written.
int32_t UImageFilterScale(int32_t components, int32_t sourceWidth, int32_t sourceHeight, const unsigned char* source,
                          int32_t targetWidth, int32_t targetHeight, unsigned char* target) {
    if (components <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0 || !source ||
        !target)
        return components;
    // A target side of 1 has no step between samples: it takes the source's first row or column.
    const float xRatio = targetWidth > 1 ? float(sourceWidth - 1) / float(targetWidth - 1) : 0.0f;
    const float yRatio = targetHeight > 1 ? float(sourceHeight - 1) / float(targetHeight - 1) : 0.0f;
    const size_t c = size_t(components);
    auto at = [&](int32_t x, int32_t y) { return source + c * (size_t(x) + size_t(sourceWidth) * size_t(y)); };
    // Both directions must enlarge for blending to be used; a side that keeps its size has ratio 1
    // and sends the whole picture down the averaging path.
    const bool enlarging = xRatio < 1 && yRatio < 1;
    for (int32_t y = 0; y < targetHeight; ++y) {
        const float sy = float(y) * yRatio;
        // The ratios map the last target row to the last source row, and the clamp holds the index
        // there should float rounding overshoot. Going from 4 to 7 rows gives ratio 0.5, so row 3
        // samples at 1.5: rows 1 and 2, half each.
        const int32_t y0 = std::min(int32_t(sy), sourceHeight - 1);
        const int32_t y1 = std::min(y0 + 1, sourceHeight - 1);
        const float fy = sy - float(y0);
        for (int32_t x = 0; x < targetWidth; ++x) {
            const float sx = float(x) * xRatio;
            const int32_t x0 = std::min(int32_t(sx), sourceWidth - 1);
            const int32_t x1 = std::min(x0 + 1, sourceWidth - 1);
            const float fx = sx - float(x0);
            unsigned char* out = target + c * (size_t(x) + size_t(targetWidth) * size_t(y));
            for (size_t k = 0; k < c; ++k) {
                if (enlarging) {
                    const float top = float(at(x0, y0)[k]) * (1 - fx) + float(at(x1, y0)[k]) * fx;
                    const float bottom = float(at(x0, y1)[k]) * (1 - fx) + float(at(x1, y1)[k]) * fx;
                    out[k] = (unsigned char)(top * (1 - fy) + bottom * fy);
                } else {
                    float sum = 0;
                    int count = 0;
                    // Averages at most 2 x 2 source pixels however strong the reduction. On the
                    // last row or column both indices coincide, so count drops to 2 or 1.
                    for (int32_t yy = y0; yy <= y1; ++yy)
                        for (int32_t xx = x0; xx <= x1; ++xx) {
                            sum += float(at(xx, yy)[k]);
                            ++count;
                        }
                    out[k] = (unsigned char)(sum / float(count));
                }
            }
        }
    }
    return components;
}

// Text is drawn with a font only, by RenderTextTTF: without one there is nothing to draw.
void CFont::RenderText(const char*, int32_t, int32_t, int32_t, int32_t) {}

// Draws at the font's current size, so the caller selects it beforehand. Width and height are
// passed on, but _CGFontRender neither wraps nor clips to them.
void CFont::RenderTextTTF(CGFont* font, const char* text, int32_t x, int32_t y, int32_t width, int32_t height,
                          const CFontColor& colour, bool) {
    if (!font || !font->loader() || !text || !*text) return;
    _CGFontRender(font, text, x, y, width, height, colour.alpha, colour.red, colour.green, colour.blue);
}
