// Bitmap fonts: glyphs pre-drawn into square page images, described by a ".bmpFont" text file (family, size,
// metrics, glyph places, kerning, character map, pages). RenderGlyphBitmap hands out a window into the page's
// decoded pixels; with a glyph cache set, the font registers its pages and every glyph's place in them.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "io/streams/Stream.h"
#include "runtime/thread/Futex.h"
#include "text/Font.h"
#include "text/GlyphCache.h"
#include "text/TextAllocator.h"

namespace Qel::Text {

// One page: a glyph cache page the cache never packs into, with the image's file name and the description's id.
class BmpTextureInfo : public TextureInfo {
public:
    using Name = std::basic_string<char16_t, std::char_traits<char16_t>, Allocator::StlAllocator<char16_t>>;

    explicit BmpTextureInfo(Allocator::ICoreAllocator* allocator = nullptr);
    void SetFileName(const char16_t* name, size_t length);
    const Name& GetFileName() const { return msFileName; }

    Name msFileName;
    uint32_t mnPageId = 0;
};

// A glyph's metrics and its origin (pen position on the baseline) in a page: bits 0-7 the page index, 8-19 x
// and 20-31 y, each signed.
struct BmpGlyphMetrics : GlyphMetrics {
    uint32_t mnPosition = 0;

    int32_t PageIndex() const { return int8_t(mnPosition & 0xFF); }
    int32_t X() const { return int32_t(mnPosition << 12) >> 20; }
    int32_t Y() const { return int32_t(mnPosition) >> 20; }
    void SetPosition(int32_t page, int32_t x, int32_t y) {
        mnPosition = (uint32_t(page) & 0xFF) | ((uint32_t(x) & 0xFFF) << 8) | ((uint32_t(y) & 0xFFF) << 20);
    }
};

class BmpFont : public Font {
public:
    enum Option : int32_t {
        kOptionPagesThroughGlyphCache = 6,
        kOption7 = 7,
    };

    explicit BmpFont(Allocator::ICoreAllocator* allocator = nullptr);
    ~BmpFont() override;

    void SetAllocator(Allocator::ICoreAllocator* allocator) override;
    bool Close() override;
    void SetOption(int32_t id, int32_t value) override;
    uint32_t GetBitmapFormat() const override;
    FontType GetFontType() override { return kFontTypeBitmap; }
    bool GetFontDescription(FontDescription& description) override;
    bool GetFontMetrics(FontMetrics& metrics) override;
    bool GetGlyphMetrics(GlyphId glyph, GlyphMetrics& metrics) override;
    uint32_t GetGlyphIds(const char16_t* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph,
                         uint32_t stride = sizeof(GlyphId), bool writeInvalidIds = false) override;
    uint32_t GetGlyphIds(const char* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph,
                         uint32_t stride = sizeof(GlyphId), bool writeInvalidIds = false) override;
    bool IsCharSupported(char16_t c, int32_t script) override;
    bool GetKerning(GlyphId first, GlyphId second, Kerning& kerning, int32_t direction, bool flag) override;
    float GetSize() const override { return mFontDescription.mSize; }
    // Bitmap pages are drawn at their own size: no transform.
    bool SetTransform(float, float, float, float) override { return false; }
    bool SetTransform(float, float = 0, float = 0) override { return false; }
    // A window into the page's pixel words (format 32, size x 4 bytes per row), valid until the next call or a
    // change of the page; false unless the page's pixels exist and hold the glyph's rectangle.
    bool RenderGlyphBitmap(const GlyphBitmap** bitmap, GlyphId glyph, uint32_t flags = 0, float xFraction = 0,
                           float yFraction = 0) override;
    void DoneGlyphBitmap(const GlyphBitmap* bitmap) override;
    OTF* GetOTF() override { return nullptr; }  // No OpenType tables in a bitmap font.

    // streams[0] is the description; streams[1...] the page images in page order.
    virtual bool Open(IO::IStream** streams, uint32_t count);
    virtual GlyphCache* GetGlyphCache() { return mpGlyphCache; }
    virtual void SetGlyphCache(GlyphCache* cache) { mpGlyphCache = cache; }
    virtual uint32_t GetTextureCount() { return uint32_t(mPages.size()); }
    virtual BmpTextureInfo* GetBmpTextureInfo(uint32_t index);
    virtual void SetBmpTextureInfo(uint32_t index, BmpTextureInfo* page);
    virtual void SetBmpTexture(uint32_t index, void* texture, uint32_t format);
    // Decodes the page's PNG image into its pixel words; with pages through the glyph cache the cache also
    // makes a texture of it. False when there is no such page or the image does not decode to the page's size.
    virtual bool ReadBmpTexture(IO::IStream* stream, uint32_t index);
    virtual bool GetGlyphTextureInfo(GlyphId glyph, GlyphTextureInfo& info);

    bool GetPagesThroughGlyphCache() const { return mbPagesThroughGlyphCache; }

protected:
    void ReadDescription(IO::IStream* stream);
    void RegisterGlyphPlaces();
    // The page of a glyph's entry, or null.
    BmpTextureInfo* PageOf(const BmpGlyphMetrics& m) const;

    template <typename K, typename V>
    using HashMap =
        std::unordered_map<K, V, std::hash<K>, std::equal_to<K>, Allocator::StlAllocator<std::pair<const K, V>>>;
    using GlyphPair = std::pair<GlyphId, GlyphId>;
    using KerningMap = std::map<GlyphPair, Kerning, std::less<GlyphPair>,
                                Allocator::StlAllocator<std::pair<const GlyphPair, Kerning>>>;
    using CharMap =
        std::map<char16_t, GlyphId, std::less<char16_t>, Allocator::StlAllocator<std::pair<const char16_t, GlyphId>>>;

    template <typename C>
    uint32_t GlyphIds(const C* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph, uint32_t stride,
                      bool writeInvalidIds);
    void MakeMaps(Allocator::ICoreAllocator* allocator);

    FontDescription mFontDescription;
    FontMetrics mFontMetrics;
    GlyphBitmap mGlyphBitmap;
    HashMap<GlyphId, BmpGlyphMetrics> mGlyphMetricsMap;
    KerningMap mKerningMap;
    std::vector<BmpTextureInfo*, Allocator::StlAllocator<BmpTextureInfo*>> mPages;
    CharMap mCharMap;
    GlyphCache* mpGlyphCache = nullptr;
    bool mbPagesThroughGlyphCache = false;
    bool mbOption7 = true;
    Thread::Futex mMutex;
};

}  // namespace Qel::Text
