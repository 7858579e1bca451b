#pragma once
// Class-level 2D helpers: the matrices for 2D drawing in each screen orientation, the scissor rectangle given in
// the coordinates of any orientation, reference points of the screen, and colour blends.

#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxPointF.h"
#include "engine/core/PxRect.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxTexture.h"

namespace pellix {

class PxBitmapFont;
class PxGraphics;
class PxSprite;
class PxSpriteData;

class PxG2DUtil {
public:
    enum ScreenSide : int32_t {
        ScreenSideTop = 0,
        ScreenSideRight = 1,
        ScreenSideBottom = 2,
        ScreenSideLeft = 3,
    };

    // Pushes model, view and projection matrices that put (0, 0) at the top-left corner of the screen as seen
    // in the orientation (0: the current one), x to the right and y downwards, in pixels. Landscape
    // orientations see a space as wide as the native screen is high. Other values push a projection that
    // draws nothing.
    static void pushOrthoProjectionMatrix(ScreenOrientation orientation);
    // Pops the projection, view and model matrices pushed by pushOrthoProjectionMatrix.
    static void popOrthoProjectionMatrix();
    // Sets the renderer's scissor to r, measured in the current orientation from the origin, turned to the
    // native screen and clipped to it; null means the whole native screen.
    static void setScissorRectWithOrientation(const PxRect* r, ScreenOrigin origin);

    // The middle of the native screen (scaled) or of the unscaled native screen. A toolkit point is made from it
    // above the engine: the engine knows nothing of the toolkit's geometry.
    static PxPointF getScreenCenterPoint(bool scaled);
    // The middle of the screen-sized area just beyond the side, the side counted in the current orientation.
    static PxPointF getScreenSideCenterPointWithOrientation(ScreenSide side, bool scaled);

    // Each channel (a + b) / 2.
    static PxColor blendColors(const PxColor& a, const PxColor& b);
    // Each channel (a (total - t) + b t) / total: a at t = 0, b at t = total.
    static PxColor blendColors(const PxColor& a, const PxColor& b, float t, float total);

    // --- Loading by name through the resource cache (textures, sprite data and fonts stay there).
    // A load step makes the texture's image from the file at path and answers its GL name (0 on failure); a
    // create step makes it from the file's bytes.
    using TextureLoadFunc = unsigned long (*)(const char* path, PxTexture* texture,
                                              const PxTexture::TextureState& state);
    using TextureCreateFunc = bool (*)(unsigned char* data, unsigned long size, PxTexture* texture,
                                       const PxTexture::TextureState& state);

    static void setFrameRate(float fps) { m_fFrameRate = fps; }
    static float getFrameRate() { return m_fFrameRate; }
    static PxTexture::TextureState* getDefaultTextureState() { return &m_defaultTextureState; }
    static void setDefaultMagFilterMode(PxTexture::TextureMagFilter f) { m_defaultTextureState.magFilter = f; }
    static void setDefaultMinFilterMode(PxTexture::TextureMinFilter f) { m_defaultTextureState.minFilter = f; }
    static void setDefaultMipmapFilterMode(PxTexture::TextureMipmapFilter f) { m_defaultTextureState.mipmapFilter = f; }

    // name.pvr, else name.png; null when neither yields a texture. A texture cached under the path is
    // answered again without applying the state.
    static PxTexture* loadTexture(const char* name, const PxTexture::TextureState& state);
    // Whether name.pvr, the only file that makes a texture, is a file of the search locations: a failed
    // loadTexture of a name that has one was refused (and said why), of one that has none missed its file, which
    // loadTexture does not report since several lookups try a name that may not be there.
    static bool hasTextureFile(const char* name);
    static PxTexture* loadTexturePVR(const char* path, const PxTexture::TextureState& state);
    static PxTexture* loadTexturePNG(const char* path, const PxTexture::TextureState& state);
    static PxTexture* loadTextureWithTextureLoadFunc(const char* path, const PxTexture::TextureState& state,
                                                     TextureLoadFunc load);
    static unsigned long loadTexturePVR(const char* path, PxTexture* texture, const PxTexture::TextureState& state);
    static unsigned long loadTexturePNG(const char* path, PxTexture* texture, const PxTexture::TextureState& state);
    static unsigned long loadTextureWithTextureCreateFunc(const char* path, PxTexture* texture,
                                                          const PxTexture::TextureState& state,
                                                          TextureCreateFunc create);
    // The PowerVR loader over the file's bytes, bounded by their size.
    static bool PVRTLoadTextureFromPointerWrapper(unsigned char* data, unsigned long size, PxTexture* texture,
                                                  const PxTexture::TextureState& state);
    // Engine textures come from PowerVR files only: a PNG file is read, reported made and gets no image, so
    // its texture has no GL name and the load fails.
    [[nodiscard]] static bool loadTextureAsPNG(unsigned char* data, unsigned long size, PxTexture* texture,
                                               const PxTexture::TextureState& state);
    static int32_t getNumLoadedTextures() { return m_iTextureCount; }
    // The texture cached under name.pvr, else name.png; never loads.
    static PxTexture* getTextureByName(const char* name);
    // 8 x 8 opaque white, and a magenta and green checkerboard (magenta first).
    static PxTexture* getSystemDefaultTexture();
    static PxTexture* getSystemDebugTexture();

    // A new sprite (the caller's) of name.spr and, unless dataOnly, the texture of the name; null when that
    // texture cannot be loaded. A missing sprite file leaves the sprite without data.
    static PxSprite* loadSprite(const char* name, unsigned char dataOnly, const PxTexture::TextureState& state);
    static PxSpriteData* loadSpriteData(const char* path);
    // The texture of the name and its glyph table name.bfd; null when either is missing or refused.
    static PxBitmapFont* loadFont(const char* name);

    // A frame of the sprite's animations first .. first + 7 (corners top-left, top-right, bottom-left,
    // bottom-right, then the left, right, top and bottom edges), square tiles of the first one's width.
    static void paintGraphicalBorder(PxGraphics* g, PxSprite* sprite, short first, short x, short y, short width,
                                     short height, float alpha);

private:
    static PxTexture* builtInTexture(const char* name, bool checker);

    static float m_fFrameRate;
    static int32_t m_iTextureCount;
    static PxTexture::TextureState m_defaultTextureState;
};

}  // namespace pellix
