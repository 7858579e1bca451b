// The glyph cache: rendered glyph images packed into a few square texture pages, and a map from (font, glyph,
// scale) to the page and texture coordinates that hold each image. Subclasses decide where page pixels live
// (GlyphCache_Memory here; GlyphCacheGLES in text/gles).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "runtime/thread/Atomic.h"
#include "runtime/thread/Futex.h"
#include "text/Font.h"
#include "text/TextAllocator.h"

namespace Qel::IO {
class IStream;
}

namespace Qel::Text {

constexpr uint32_t kMaxTextureColumns = 32;

// One page. A new page is all zero except allocatable.
class TextureInfo {
public:
    TextureInfo() = default;
    virtual ~TextureInfo() = default;
    TextureInfo(const TextureInfo&) = delete;
    TextureInfo& operator=(const TextureInfo&) = delete;

    int AddRef() { return mRefCount.Increment(); }
    int Release();

    uint32_t mUnused[10] = {};
    const char16_t* mpName = nullptr;
    IO::IStream* mpSource = nullptr;
    std::vector<uint32_t, Allocator::StlAllocator<uint32_t>> mPixelWords{
        ContainerAllocator<uint32_t>("QelText/TextureInfo")};
    void* mpTexture = nullptr;
    uint8_t* mpPixels = nullptr;  // writable now: only while an update is open (always for memory pages)
    uint32_t mnPitch = 0;         // bytes per row (for DXT3: per row of blocks)
    float mfTexelScale = 0;
    uint32_t mFormat = 0;
    uint32_t mnSize = 0;
    uint32_t mnGeneration = 0;
    uint32_t mnColumnFill[kMaxTextureColumns] = {};
    uint32_t mnShelfX = 0;
    uint32_t mnShelfY = 0;
    uint32_t mnShelfHeight = 0;
    uint8_t mnColumnCount = 0;
    uint8_t mnColumnWidth[kMaxTextureColumns] = {};
    bool mbAllocatable = true;
    Thread::AtomicInt<int> mRefCount{0};
    Allocator::ICoreAllocator* mpAllocator = nullptr;
};

struct GlyphTextureInfo {
    TextureInfo* mpTextureInfo = nullptr;
    float mX1 = 0;  // left
    float mY1 = 0;  // top
    float mX2 = 0;  // right
    float mY2 = 0;  // bottom
};

// Walks rows of a page: the pointer moves by one pitch per row.
class TextureIterator {
public:
    TextureIterator(uint8_t* p, int32_t pitch) : mp(p), mnPitch(pitch) {}
    void Offset(int32_t dx, int32_t rows) { mp += static_cast<intptr_t>(rows) * mnPitch + dx; }
    uint8_t* operator++() { return mp += mnPitch; }
    uint8_t* operator++(int) {
        uint8_t* old = mp;
        mp += mnPitch;
        return old;
    }
    uint8_t* Bytes() const { return mp; }
    uint16_t* Words() const { return reinterpret_cast<uint16_t*>(mp); }

private:
    uint8_t* mp;
    int32_t mnPitch;
};

class GlyphCache {
public:
    struct GlyphInfo {
        const Font* mpFont = nullptr;
        GlyphId mGlyphId = 0;
        uint16_t mScaleX = 64;
        uint16_t mScaleY = 64;
        bool operator==(const GlyphInfo& o) const {
            return mpFont == o.mpFont && mGlyphId == o.mGlyphId && mScaleX == o.mScaleX && mScaleY == o.mScaleY;
        }
    };
    struct GlyphInfoHash {
        size_t operator()(const GlyphInfo& g) const;
    };

    enum Option : int32_t {
        kOptionPageSize = 0,
        kOptionPageFormat = 1,
        kOptionGrowWhenFull = 2,
        kOption3 = 3,
        kOptionGap = 4,
        kOptionPageLimit = 5,
        kOptionColumnCount = 99,
        kOptionColumnWidth = 100,  // to 131
    };

    explicit GlyphCache(Allocator::ICoreAllocator* allocator = nullptr);
    virtual ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    virtual void SetAllocator(Allocator::ICoreAllocator* allocator);
    virtual int Init(uint32_t pageLimit, uint32_t pagesNow);
    virtual int Shutdown();
    virtual int32_t GetOption(int32_t id);
    virtual void SetOption(int32_t id, int32_t value);
    virtual bool GetGlyphTextureInfo(const Font* font, GlyphId glyph, GlyphTextureInfo& info);
    virtual bool GetGlyphTextureInfo(const Font* font, GlyphId glyph, float scaleX, float scaleY,
                                     GlyphTextureInfo& info);
    virtual bool SetGlyphTextureInfo(const Font* font, GlyphId glyph, const GlyphTextureInfo& info);
    virtual bool SetGlyphTextureInfo(const Font* font, GlyphId glyph, float scaleX, float scaleY,
                                     const GlyphTextureInfo& info);
    virtual int RemoveTextureInfo(const Font* font);
    virtual bool AddGlyphTexture(const Font* font, GlyphId glyph, const void* image, uint32_t width, uint32_t height,
                                 uint32_t imagePitch, uint32_t imageFormat, GlyphTextureInfo& info);
    virtual bool AddGlyphTexture(const Font* font, GlyphId glyph, float scaleX, float scaleY, const void* image,
                                 uint32_t width, uint32_t height, uint32_t imagePitch, uint32_t imageFormat,
                                 GlyphTextureInfo& info);
    virtual void* CreateTexture(TextureInfo* page) = 0;
    virtual bool DestroyTexture(TextureInfo* page) = 0;
    virtual TextureInfo* GetTextureInfo(uint32_t index);
    virtual uint32_t GetTextureInfoCount();
    virtual TextureInfo* AddTextureInfo(TextureInfo* page, bool alreadySetUp, bool ignoreLimit);
    virtual bool ClearTexture(TextureInfo* page);
    virtual void ClearTextureImage(void* pixels, uint32_t size, uint32_t pitch, uint32_t format);
    virtual TextureInfo* AllocateTextureArea(uint32_t width, uint32_t height, uint32_t& x, uint32_t& y);
    virtual bool BeginUpdate(TextureInfo* page) = 0;
    virtual bool IsUpdating(TextureInfo* page);
    virtual bool EndUpdate(TextureInfo* page) = 0;
    // False when the page is not open for writing or the format pair has no conversion.
    virtual bool WriteTextureArea(TextureInfo* page, uint32_t x, uint32_t y, const void* image, uint32_t width,
                                  uint32_t height, uint32_t imagePitch, uint32_t imageFormat);
    // Writes into a square page of the given pitch; the image is clipped to the page. False for a format pair
    // that has no conversion.
    virtual bool WriteTextureArea(void* pixels, uint32_t x, uint32_t y, uint32_t pitch, uint32_t format,
                                  const void* image, uint32_t width, uint32_t height, uint32_t imagePitch,
                                  uint32_t imageFormat);
    virtual bool GetGlyphTextureData(void* buffer, uint32_t size, bool flag);
    virtual bool SetGlyphTextureData(const void* data, uint32_t size);
    virtual bool TryAllocateTextureArea(uint32_t width, uint32_t height, TextureInfo* page, uint32_t& x, uint32_t& y);
    virtual void ClearTextureInternal(TextureInfo* page);

    Allocator::ICoreAllocator* GetAllocatorPtr() const { return mpCoreAllocator; }
    size_t GetGlyphCount() const { return mGlyphMap.size(); }

protected:
    static GlyphInfo MakeKey(const Font* font, GlyphId glyph, float scaleX, float scaleY);
    // The page side a pitch stands for, pages being square.
    static uint32_t PageSizeFromPitch(uint32_t pitch, uint32_t format);
    void ShutdownPages();

    using GlyphMap = std::unordered_map<GlyphInfo, GlyphTextureInfo, GlyphInfoHash, std::equal_to<GlyphInfo>,
                                        Allocator::StlAllocator<std::pair<const GlyphInfo, GlyphTextureInfo>>>;

    Allocator::ICoreAllocator* mpCoreAllocator;
    GlyphMap mGlyphMap;
    std::vector<TextureInfo*, Allocator::StlAllocator<TextureInfo*>> mPages;
    uint32_t mnPageLimit = 4;
    uint32_t mnPageSize = 512;
    uint32_t mnPageFormat = kBFDXT3;
    uint32_t mnColumnCount = 8;
    uint8_t mnColumnWidth[kMaxTextureColumns] = {4, 8, 12, 12, 16, 16, 20, 20};
    bool mbGrowWhenFull = false;
    bool mbOption3 = false;
    uint32_t mnGap = 1;
    uint8_t mnGrowing = 0;
    Thread::Futex mMutex;
    Thread::AtomicInt<int> mInitCount{0};
};

// Pages in ordinary memory, always writable; the creator chooses their format (8, 32, 33 or 3).
class GlyphCache_Memory : public GlyphCache {
public:
    explicit GlyphCache_Memory(uint32_t format = kBFGrayscale, Allocator::ICoreAllocator* allocator = nullptr);
    ~GlyphCache_Memory() override;

    void* CreateTexture(TextureInfo* page) override;
    bool DestroyTexture(TextureInfo* page) override;
    // Plain memory is always writable.
    bool BeginUpdate(TextureInfo*) override { return true; }
    bool EndUpdate(TextureInfo*) override { return true; }

    uint32_t GetFormat() const { return mnFormat; }
    void SetFormat(uint32_t format) { mnFormat = format; }

private:
    uint32_t mnFormat;
};

}  // namespace Qel::Text
