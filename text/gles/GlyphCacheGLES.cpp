/*
 * Gives each glyph page a block of CPU pixels and, when a GL ES 2.0 interface is set, a texture
 * name. BeginUpdate lends the pixels out through page->mpPixels and keeps the cache locked;
 * EndUpdate uploads them and unlocks, so the two must be paired on one thread. A non-null
 * page->mpPixels is also the mark of an open update, which DestroyTexture checks. The GL calls
 * need their context current on the calling thread.
 */
#include "text/gles/GlyphCacheGLES.h"

#include <new>

#include "graphics/common/IOpenGLES20.h"

namespace Qel::Text {

namespace {
GlyphCacheGLES* gpGlyphCacheGLES = nullptr;
}

GlyphCacheGLES* GetGlyphCacheGLES() {
    return gpGlyphCacheGLES;
}

// Publishes the pointer without taking ownership and hands back the previous one. Clear it before
// the cache dies.
GlyphCacheGLES* SetGlyphCacheGLES(GlyphCacheGLES* cache) {
    GlyphCacheGLES* old = gpGlyphCacheGLES;
    gpGlyphCacheGLES = cache;
    return old;
}

GlyphCacheGLES::GlyphCacheGLES(Allocator::ICoreAllocator* allocator) : GlyphCache(allocator) {}

GlyphCacheGLES::~GlyphCacheGLES() {
    if (mInitCount.GetValue() > 0) {
        mInitCount = 1;
        Shutdown();
    }
}

void GlyphCacheGLES::SetGraphicContext(Graphics::IOpenGLES11* gl) {
    mpGL11 = gl;
    mpGL20 = nullptr;
}

// Keeps one interface at a time. Set it before pages are made: CreateTexture asks for a texture
// name only while mpGL20 is set.
void GlyphCacheGLES::SetGraphicContext(Graphics::IOpenGLES20* gl) {
    mpGL20 = gl;
    mpGL11 = nullptr;
}

uint32_t GlyphCacheGLES::GetTextureName(const TextureInfo* page) {
    const auto* storage = page ? static_cast<const TextureStruct*>(page->mpTexture) : nullptr;
    return storage ? storage->mnTextureName : 0;
}

void* GlyphCacheGLES::CreateTexture(TextureInfo* page) {
    // DestroyTexture makes the same choice, so the allocator must not change while a page exists,
    // or its blocks would go back to the wrong one.
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    page->mFormat = kBFARGB;
    const size_t bytes = static_cast<size_t>(page->mnSize) * page->mnSize * 4;
    void* record = a->Alloc(sizeof(TextureStruct), "QelText::Cache::TextureStruct", 0);
    void* pixels = record ? a->Alloc(bytes, "QelText::Cache::Texture", 0) : nullptr;
    if (!pixels) {
        // No page without its pixels: the caller sees the failure as a null texture.
        if (record) a->Free(record, 0);
        return nullptr;
    }
    auto* storage = new (record) TextureStruct();
    storage->mpPixels = static_cast<uint8_t*>(pixels);
    if (mpGL20) {
        GLuint name = 0;
        mpGL20->glGenTextures(1, &name);
        storage->mnTextureName = name;
    }
    return storage;
}

// A page without storage counts as destroyed, so a second call succeeds and does nothing.
bool GlyphCacheGLES::DestroyTexture(TextureInfo* page) {
    auto* storage = static_cast<TextureStruct*>(page->mpTexture);
    if (!storage) return true;
    // A page destroyed in the middle of an update gives back the lock the update holds.
    if (page->mpPixels) {
        page->mpPixels = nullptr;
        mMutex.Unlock();
    }
    if (mpGL20 && storage->mnTextureName) {
        GLuint name = storage->mnTextureName;
        mpGL20->glDeleteTextures(1, &name);
    }
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    if (storage->mpSpare) a->Free(storage->mpSpare, 0);
    if (storage->mpPixels) a->Free(storage->mpPixels, 0);
    storage->~TextureStruct();
    a->Free(storage, 0);
    page->mpTexture = nullptr;
    page->mpPixels = nullptr;
    return true;
}

// The futex is taken twice: the AutoFutex gives one hold back on return, the explicit Lock stays.
// On failure nothing stays locked.
bool GlyphCacheGLES::BeginUpdate(TextureInfo* page) {
    Thread::AutoFutex lock(mMutex);
    auto* storage = static_cast<TextureStruct*>(page->mpTexture);
    if (page->mpPixels || !storage) return false;
    page->mpPixels = storage->mpPixels;
    page->mnPitch = page->mnSize * 4;
    mMutex.Lock();  // held until EndUpdate
    return true;
}

bool GlyphCacheGLES::EndUpdate(TextureInfo* page) {
    Thread::AutoFutex lock(mMutex);
    if (!page->mpPixels) return false;
    auto* storage = static_cast<TextureStruct*>(page->mpTexture);
    if (mpGL20 && storage) {
        mpGL20->glBindTexture(GL_TEXTURE_2D, storage->mnTextureName);
        // Respecifies the whole image, so the first update also creates the texture's storage.
        mpGL20->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(page->mnSize),
                             static_cast<GLsizei>(page->mnSize), 0, GL_RGBA, GL_UNSIGNED_BYTE, page->mpPixels);
    }
    page->mpPixels = nullptr;
    mMutex.Unlock();  // the lock BeginUpdate took
    return true;
}

}  // namespace Qel::Text
