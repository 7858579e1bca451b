// Loading textures, sprites and bitmap fonts by name through the resource cache, the built-in textures, and the
// sprite-built border.

#include <cstdio>

#include "engine/core/PxByteStream.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/render/PVRTTexture.h"
#include "engine/render/PxBitmapFont.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxGraphics.h"
#include "engine/render/PxRenderer.h"
#include "engine/render/PxSprite.h"
#include "engine/render/PxSpriteData.h"
#include "runtime/trace/Log.h"

namespace pellix {

// Stays 0 until setFrameRate is called, so a reader that divides by it has to allow for zero.
float PxG2DUtil::m_fFrameRate = 0;
// Goes up by one for each file that a create step reports as made. Cache hits and the built-in
// textures leave it alone, and nothing here brings it down again.
int32_t PxG2DUtil::m_iTextureCount = 0;
PxTexture::TextureState PxG2DUtil::m_defaultTextureState;

namespace {

PxResourceManager* cache() {
    return PxResourceManager::instantiate();
}

}  // namespace

// The .pvr is tried first: "ui/button" asks for "ui/button.pvr", then "ui/button.png". Both calls
// look in the cache before the disk, so the second can still answer a texture that was cached
// under the .png key.
PxTexture* PxG2DUtil::loadTexture(const char* name, const PxTexture::TextureState& state) {
    if (!name) return nullptr;
    // snprintf cuts instead of overrunning: 511 characters fit, so a name longer than 507 loses
    // part of its extension and is looked up under the cut path.
    char path[512];
    std::snprintf(path, sizeof path, "%s.%s", name, "pvr");
    if (PxTexture* t = loadTexturePVR(path, state)) return t;
    std::snprintf(path, sizeof path, "%s.%s", name, "png");
    return loadTexturePNG(path, state);
}

bool PxG2DUtil::hasTextureFile(const char* name) {
    if (!name) return false;
    // Only a .pvr can make a texture: a .png of the name is read and makes none (see loadTextureAsPNG).
    char path[512];
    std::snprintf(path, sizeof path, "%s.pvr", name);
    return PxFileManager::getInstance()->doesFileExist(path);
}

PxTexture* PxG2DUtil::loadTexturePVR(const char* path, const PxTexture::TextureState& state) {
    // The cast picks the three-argument overload, the step that reads the file. The two-argument
    // one is this method, which puts the cache in front of that step.
    return loadTextureWithTextureLoadFunc(
        path, state,
        static_cast<unsigned long (*)(const char*, PxTexture*, const PxTexture::TextureState&)>(
            &PxG2DUtil::loadTexturePVR));
}

PxTexture* PxG2DUtil::loadTexturePNG(const char* path, const PxTexture::TextureState& state) {
    return loadTextureWithTextureLoadFunc(
        path, state,
        static_cast<unsigned long (*)(const char*, PxTexture*, const PxTexture::TextureState&)>(
            &PxG2DUtil::loadTexturePNG));
}

// Common path of both formats: cache, then a fresh texture from the renderer, then the load step,
// then the cache again. The key is the path with its extension, so the same picture under two
// extensions would be two entries.
PxTexture* PxG2DUtil::loadTextureWithTextureLoadFunc(const char* path, const PxTexture::TextureState& state,
                                                     TextureLoadFunc load) {
    if (!path || !load) return nullptr;
    // Looked up before the renderer is asked for, so a cached texture is answered even when there
    // is no renderer. Its filters stay as the first load set them, whatever state is passed now.
    if (PxRefObject* cached = cache()->resCacheGet(ResCacheTexture, path)) return static_cast<PxTexture*>(cached);
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer) return nullptr;
    PxTexture* texture = renderer->createTextureInstance();
    if (!texture) return nullptr;
    // A GL name other than 0 is the only sign of success. A failed texture is deleted and never
    // cached, so the next call for the path tries the file again.
    if (load(path, texture, state) != 0) {
        cache()->resCacheAdd(ResCacheTexture, path, texture);
        // The cache holds it from here; a cache that takes no reference (group 0) leaves it to the caller.
        return texture;
    }
    delete texture;
    return nullptr;
}

unsigned long PxG2DUtil::loadTexturePVR(const char* path, PxTexture* texture, const PxTexture::TextureState& state) {
    return loadTextureWithTextureCreateFunc(path, texture, state, &PxG2DUtil::PVRTLoadTextureFromPointerWrapper);
}

unsigned long PxG2DUtil::loadTexturePNG(const char* path, PxTexture* texture, const PxTexture::TextureState& state) {
    return loadTextureWithTextureCreateFunc(path, texture, state, &PxG2DUtil::loadTextureAsPNG);
}

// Turns the bool of a create step into the GL name a load step answers. The two are separate
// signs: a create step that reports true but leaves the texture without a name still makes the
// load fail, because the name is read from the texture afterwards.
unsigned long PxG2DUtil::loadTextureWithTextureCreateFunc(const char* path, PxTexture* texture,
                                                          const PxTexture::TextureState& state,
                                                          TextureCreateFunc create) {
    uint32_t size = 0;
    PxByteStream* stream = PxFileManager::getInstance()->loadFileIntoStaticBuffer(path, &size);
    bool made = false;
    if (stream) {
        // The reader's refusal names the file.
        Qel::Log::FileScope scope(path);
        // The bytes belong to the stream, which is deleted right after this call whatever the
        // outcome, so a create step must be finished with them when it returns.
        made = create(stream->getBytes(), stream->getSize(), texture, state);
        delete stream;
    }
    if (!made) return 0;
    ++m_iTextureCount;
    return texture->getTextureId();
}

bool PxG2DUtil::PVRTLoadTextureFromPointerWrapper(unsigned char* data, unsigned long size, PxTexture* texture,
                                                  const PxTexture::TextureState& state) {
    return PVRTLoadTextureFromPointer(data, size, texture, state, nullptr) != 0;
}

bool PxG2DUtil::loadTextureAsPNG(unsigned char*, unsigned long, PxTexture*, const PxTexture::TextureState&) {
    // PNG pictures reach the screen through the UI image loader, not here: no image is made, the texture keeps
    // GL name 0 and the load step above reports the failure.
    return true;
}

// Uses the same two keys in the same order as loadTexture, so both answer the same texture once it
// is cached. The built-in textures are not found this way, since their keys carry no extension.
PxTexture* PxG2DUtil::getTextureByName(const char* name) {
    if (!name) return nullptr;
    char key[512];
    std::snprintf(key, sizeof key, "%s.%s", name, "pvr");
    if (PxRefObject* t = cache()->resCacheGet(ResCacheTexture, key)) return static_cast<PxTexture*>(t);
    std::snprintf(key, sizeof key, "%s.%s", name, "png");
    return static_cast<PxTexture*>(cache()->resCacheGet(ResCacheTexture, key));
}

// Makes the texture on first use and caches it under the bare name; later calls answer the cached
// one. It needs the renderer only that first time.
PxTexture* PxG2DUtil::builtInTexture(const char* name, bool checker) {
    if (PxRefObject* t = cache()->resCacheGet(ResCacheTexture, name)) return static_cast<PxTexture*>(t);
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer) return nullptr;
    PxTexture* texture = renderer->createTextureInstance();
    if (!texture) return nullptr;
    PxTexture::InitParam param;
    param.format = PxTexture::FormatRGBA;
    param.pixelType = PxTexture::PixelUnsignedByte;
    param.width = 8;
    param.height = 8;
    // Nearest filtering keeps the edges between the one-texel cells hard when the texture is
    // stretched.
    param.state.magFilter = PxTexture::MagNearest;
    param.state.minFilter = PxTexture::MinNearest;
    texture->init(param);
    unsigned char pixels[8 * 8 * 4];
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            // Four bytes a texel, row after row: row 2, column 3 starts at (2 * 8 + 3) * 4 = 76.
            unsigned char* p = pixels + (row * 8 + col) * 4;
            // Cells with an even row + column are magenta, so (0, 0) is magenta and (0, 1) is
            // green. Without the checker every channel ends up 255.
            const bool magenta = !checker || (row + col) % 2 == 0;
            p[0] = checker ? (magenta ? 255 : 0) : 255;
            p[1] = checker ? (magenta ? 0 : 255) : 255;
            p[2] = checker ? (magenta ? 255 : 0) : 255;
            p[3] = 255;
        }
    texture->allocateEmpty(1, pixels);
    cache()->resCacheAdd(ResCacheTexture, name, texture);
    return texture;
}

PxTexture* PxG2DUtil::getSystemDefaultTexture() {
    return builtInTexture("__sysDefault__", false);
}

PxTexture* PxG2DUtil::getSystemDebugTexture() {
    return builtInTexture("__sysDebug__", true);
}

// Cached under the full path, so sprites of the same name share one data object. Data that init
// refuses is deleted and not cached, and a later call reads the file again.
PxSpriteData* PxG2DUtil::loadSpriteData(const char* path) {
    if (!path) return nullptr;
    if (PxRefObject* cached = cache()->resCacheGet(ResCacheSpriteData, path)) return static_cast<PxSpriteData*>(cached);
    uint32_t size = 0;
    unsigned char* bytes = PxFileManager::getInstance()->loadFile(path, &size);
    if (!bytes) return nullptr;
    auto* data = new PxSpriteData();
    if (!data->init(bytes, size)) {
        delete data;
        return nullptr;
    }
    cache()->resCacheAdd(ResCacheSpriteData, path, data);
    return data;
}

PxSprite* PxG2DUtil::loadSprite(const char* name, unsigned char dataOnly, const PxTexture::TextureState& state) {
    if (!name) return nullptr;
    char path[512];
    std::snprintf(path, sizeof path, "%s.%s", name, "spr");
    auto* sprite = new PxSprite();
    // loadSpriteData may answer null here; the sprite is still built and goes on without data.
    sprite->initData(loadSpriteData(path));
    if (!dataOnly) {
        PxTexture* texture = loadTexture(name, state);
        if (!texture) {
            // Only the sprite goes: data that loadSpriteData has cached stays there for the next
            // attempt.
            delete sprite;
            return nullptr;
        }
        sprite->initImage(texture);
        sprite->initData(sprite->getData());  // the rectangles again, now that the image is known
    }
    return sprite;
}

// The font is cached under the bare name, while its texture has an entry of its own under the
// path. If the glyph table then fails, the texture stays cached and a retry finds it there.
PxBitmapFont* PxG2DUtil::loadFont(const char* name) {
    if (!name) return nullptr;
    if (PxRefObject* cached = cache()->resCacheGet(ResCacheBitmapFont, name)) return static_cast<PxBitmapFont*>(cached);
    // The default state takes effect only if this call is the one that loads the texture.
    PxTexture* texture = loadTexture(name, m_defaultTextureState);
    if (!texture) return nullptr;
    char path[512];
    std::snprintf(path, sizeof path, "%s.%s", name, "bfd");
    uint32_t size = 0;
    unsigned char* bytes = PxFileManager::getInstance()->loadFile(path, &size);
    if (!bytes) return nullptr;
    auto* font = new PxBitmapFont();
    font->initImage(texture);
    const bool ok = font->initData(bytes, size);
    // Released on success and failure alike, so the font must not keep a pointer into these bytes
    // after initData.
    delete[] bytes;
    if (!ok) {
        delete font;
        return nullptr;
    }
    cache()->resCacheAdd(ResCacheBitmapFont, name, font);
    return font;
}

// Paints the edges first and the corners last, so the corners cover whatever the edge tiles
// overlap. The sprite is left on animation first + 2, the last piece painted, so a caller that
// goes on using it must choose its animation again.
void PxG2DUtil::paintGraphicalBorder(PxGraphics* g, PxSprite* sprite, short first, short x, short y, short width,
                                     short height, float alpha) {
    // Returns before pushAlpha, which keeps the push and the pop at the end paired.
    if (!g || !sprite || alpha < 0.00001f) return;
    g->pushAlpha();
    if (alpha < 1) g->loadAlpha(alpha);
    auto piece = [&](int k, int px, int py) {
        // The animation number is cut to 8 bits, so first + 7 must not exceed 255.
        sprite->setAnimation(static_cast<uint8_t>(first + k), 0);
        sprite->paint(g, static_cast<short>(px), static_cast<short>(py));
    };
    // The tile size is read from the current animation, so the first corner has to be selected
    // before getWidth.
    sprite->setAnimation(static_cast<uint8_t>(first), 0);
    const short t = sprite->getWidth();
    // Guards the divisions below; with a zero width only the corner calls remain.
    if (t > 0) {
        // Tiles needed to span the width, rounded up, less the two corners. Width 100 with tiles
        // of 32 gives 3 - 2 + 1 = 2, at offsets 32 and 64, and the right corner at 68 overlaps the
        // second. Width 96 gives exactly 1. A width below two tiles gives 0 or less and the loop
        // is skipped.
        int n = width / t - 2 + (width % t ? 1 : 0);
        for (int i = 0; i < n; ++i) {
            const int px = x + t + i * t;
            piece(6, px, y);
            piece(7, px, y + height - t);
        }
        n = height / t - 2 + (height % t ? 1 : 0);
        for (int i = 0; i < n; ++i) {
            const int py = y + t + i * t;
            piece(4, x, py);
            piece(5, x + width - t, py);
        }
    }
    piece(0, x, y);
    piece(1, x + width - t, y);
    piece(3, x + width - t, y + height - t);
    piece(2, x, y + height - t);
    g->popAlpha();
}

}  // namespace pellix
