#include "text/gles/TextService.h"

#include "io/AssetStream.h"
#include "text/Text.h"

namespace Qel::Text {

TextService::TextService() : mGlyphCache(nullptr), mFontServer(nullptr), mStyleManager(nullptr) {}

TextService::~TextService() = default;

void TextService::Init(Allocator::ICoreAllocator* allocator, Graphics::IOpenGLES11* gl) {
    mpGL11 = gl;
    mpGL20 = nullptr;
    Init(allocator);
}

void TextService::Init(Allocator::ICoreAllocator* allocator, Graphics::IOpenGLES20* gl) {
    mpGL11 = nullptr;
    mpGL20 = gl;
    Init(allocator);
}

void TextService::Init(Allocator::ICoreAllocator* allocator) {
    mpAllocator = allocator;
    // The allocator first: FreeType takes its memory from the package allocator it starts with.
    Qel::Text::SetAllocator(allocator);
    Qel::Text::Init();

    mGlyphCache.SetAllocator(allocator);
    if (mpGL20) mGlyphCache.SetGraphicContext(mpGL20);
    mGlyphCache.Init(1, 1);

    mFontServer.SetAllocator(allocator);
    mFontServer.Init();
    mFontServer.SetDefaultGlyphCache(&mGlyphCache);
    Qel::Text::SetFontServer(&mFontServer);

    Qel::Text::SetStyleManager(&mStyleManager);
    mStyleManager.SetAllocator(allocator);

    TextStyle style;
    CopyFamilyName(style.mFamilyNames[0], u"quorvane sans");
    style.mSize = 10.0f;
    style.mSmooth = 0;
    mStyleManager.AddStyle(1, style);

    SetGlyphCacheGLES(&mGlyphCache);
}

void TextService::Shutdown() {
    Allocator::ICoreAllocator* allocator = mpAllocator;
    mpAllocator = nullptr;
    if (mpGL20) {
        mpGL20 = nullptr;
        Qel::Text::SetFontServer(nullptr);
        mFontServer.Shutdown();
        SetGlyphCacheGLES(nullptr);
        mGlyphCache.Shutdown();
        Qel::Text::Shutdown();
    }
    // The package allocator was ours: the next service made must not take its memory from an allocator that
    // may go with its owner.
    if (allocator && Qel::Text::GetAllocator() == allocator) Qel::Text::SetAllocator(nullptr);
}

void TextService::AddFontFace(const char* path) {
    if (!path) return;
    // An asset stream frees itself with its last Release, so it comes from the global heap; its contents come
    // from the service's allocator.
    auto* stream = new IO::AssetStream(path, IO::AssetStream::kModeMemory, mpAllocator);
    stream->AddRef();
    if (stream->Open()) {
        stream->AddRef();
        mFontServer.AddFace(stream, kFontTypeOutline, nullptr);
        stream->Release();
    }
    stream->Release();
}

}  // namespace Qel::Text
