// A glyph cache whose pages are GL ES 2.0 textures. Each page keeps a CPU copy in format 32 (bytes red, green,
// blue, alpha); glyphs are written into the copy and the whole page goes to its texture when an update ends.
#pragma once

#include "text/GlyphCache.h"

namespace Qel::Graphics {
class IOpenGLES11;
class IOpenGLES20;
}  // namespace Qel::Graphics

namespace Qel::Text {

class GlyphCacheGLES : public GlyphCache {
public:
    // What a page's texture pointer points at.
    struct TextureStruct {
        uint8_t* mpPixels = nullptr;
        void* mpSpare = nullptr;
        uint32_t mnTextureName = 0;
    };

    explicit GlyphCacheGLES(Allocator::ICoreAllocator* allocator = nullptr);
    // Shuts the pages down here, where DestroyTexture still reaches this class.
    ~GlyphCacheGLES() override;

    void* CreateTexture(TextureInfo* page) override;
    bool DestroyTexture(TextureInfo* page) override;
    bool BeginUpdate(TextureInfo* page) override;
    bool EndUpdate(TextureInfo* page) override;

    virtual void SetGraphicContext(Graphics::IOpenGLES11* gl);
    virtual void SetGraphicContext(Graphics::IOpenGLES20* gl);
    Graphics::IOpenGLES20* GetGraphicContext20() const { return mpGL20; }

    static uint32_t GetTextureName(const TextureInfo* page);

private:
    Graphics::IOpenGLES11* mpGL11 = nullptr;
    Graphics::IOpenGLES20* mpGL20 = nullptr;
};

// The process's published GL ES glyph cache.
GlyphCacheGLES* GetGlyphCacheGLES();
GlyphCacheGLES* SetGlyphCacheGLES(GlyphCacheGLES* cache);

}  // namespace Qel::Text
