// The object through which the application owns and starts the text engine: the GL ES glyph cache, the font
// server and the style manager, wired together by Init and taken down by Shutdown.
#pragma once

#include <string>

#include "text/FontServer.h"
#include "text/TextStyle.h"
#include "text/gles/GlyphCacheGLES.h"

namespace Qel::Text {

class TextService {
public:
    TextService();
    virtual ~TextService();
    TextService(const TextService&) = delete;
    TextService& operator=(const TextService&) = delete;

    void Init(Allocator::ICoreAllocator* allocator, Graphics::IOpenGLES11* gl);
    void Init(Allocator::ICoreAllocator* allocator, Graphics::IOpenGLES20* gl);
    void Init(Allocator::ICoreAllocator* allocator);
    // Does something only for a service started with a GL ES 2.0 interface, and only once.
    void Shutdown();

    FontServer* GetFontServer() { return &mFontServer; }
    GlyphCacheGLES* GetGlyphCache() { return &mGlyphCache; }
    StyleManager* GetStyleManager() { return &mStyleManager; }
    // Reads the whole file and adds its faces as outline faces; a file that does not open adds nothing.
    void AddFontFace(const char* path);

    const char* GetDefaultFontFaceFilename() const { return mDefaultFontFaceFilename.c_str(); }
    void SetDefaultFontFaceFilename(const char* name) { mDefaultFontFaceFilename = name ? name : ""; }
    const char16_t* GetDefaultFontFamilyName() const { return mDefaultFontFamilyName.c_str(); }
    void SetDefaultFontFamilyName(const char16_t* name) { mDefaultFontFamilyName = name ? name : u""; }

private:
    Allocator::ICoreAllocator* mpAllocator = nullptr;
    Graphics::IOpenGLES11* mpGL11 = nullptr;
    Graphics::IOpenGLES20* mpGL20 = nullptr;
    GlyphCacheGLES mGlyphCache;
    FontServer mFontServer;
    StyleManager mStyleManager;
    std::string mDefaultFontFaceFilename = "QuorvaneSans.ttf";
    std::u16string mDefaultFontFamilyName = u"quorvane sans";
};

}  // namespace Qel::Text
