// Outline fonts: TrueType and OpenType faces read and rasterised by FreeType. One FreeType face (FaceData) is
// shared by every font of a face source; each font has its own FreeType size on it. Every FreeType call on a
// face holds the face's lock, and RenderGlyphBitmap returns with it held until DoneGlyphBitmap.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <atomic>

#include "io/streams/FileStream.h"
#include "io/streams/MemoryStream.h"
#include "runtime/thread/Futex.h"
#include "text/Font.h"
#include "text/TextAllocator.h"
#include "text/layout/OTF.h"

namespace Qel::IO {

// File and memory streams whose last Release frees them through the allocator they carry.
class QelTextFileStream : public FileStream {
public:
    explicit QelTextFileStream(const char16_t* path16) : FileStream(path16) {}
    explicit QelTextFileStream(const char* path8) : FileStream(path8) {}
    int Release() override;
    Allocator::ICoreAllocator* mpCoreAllocator = nullptr;
};

class QelTextMemoryStream : public MemoryStream {
public:
    QelTextMemoryStream(void* data, size_type size, Allocator::ICoreAllocator* allocator)
        : MemoryStream(data, size, true, false, allocator, nullptr) {}
    int Release() override;
    Allocator::ICoreAllocator* mpCoreAllocator = nullptr;
};

}  // namespace Qel::IO

namespace Qel::Text {

class EffectsProcessor;
struct EffectsGlyphImage;

// One opened FreeType face, reference counted.
struct FaceData {
    explicit FaceData(Allocator::ICoreAllocator* allocator) : mpCoreAllocator(allocator) {}
    int AddRef() { return mRefCount.Increment(); }
    int Release();

    FT_Face mpFace = nullptr;
    FT_StreamRec_* mpStreamRec = nullptr;
    Thread::Futex mMutex;
    Allocator::ICoreAllocator* mpCoreAllocator;
    Thread::AtomicInt<int> mRefCount{0};
};

class OutlineFont : public Font {
public:
    enum Option : int32_t {
        kOptionOpenTypeFeatures = 1,
        kOptionDPI = 2,
        kOptionEnableHinting = 3,
        kOptionUseAutoHinting = 4,
        kOptionLCD = 5,
    };

    explicit OutlineFont(Allocator::ICoreAllocator* allocator = nullptr);
    ~OutlineFont() override;

    void SetAllocator(Allocator::ICoreAllocator* allocator) override;
    bool Close() override;
    void SetOption(int32_t id, int32_t value) override;
    uint32_t GetBitmapFormat() const override;
    FontType GetFontType() override { return mbOpen ? kFontTypeOutline : kFontTypeUnknown; }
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
    bool SetTransform(float xx, float xy, float yx, float yy) override;
    bool SetTransform(float size, float a = 0, float b = 0) override;
    bool RenderGlyphBitmap(const GlyphBitmap** bitmap, GlyphId glyph, uint32_t flags = 0, float xFraction = 0,
                           float yFraction = 0) override;
    void DoneGlyphBitmap(const GlyphBitmap* bitmap) override;
    OTF* GetOTF() override { return &mOTF; }

    virtual bool Open(IO::IStream* stream, int faceIndex);
    virtual bool Open(const void* data, uint32_t size, int faceIndex);
    virtual void SetSmoothing(int32_t smoothing);
    virtual void SetEffect(uint32_t effect, float x, float y, uint32_t baseColor, uint32_t effectColor,
                           uint32_t highlightColor);

    // A face for (stream or memory, face index) with one reference, or null.
    static FaceData* CreateFaceData(Allocator::ICoreAllocator* allocator, IO::IStream* stream, const void* data,
                                    uint32_t size, int faceIndex);
    void SetFaceData(FaceData* faceData);
    FaceData* GetFaceData() const { return mpFaceData; }
    // The number of faces in the opened file (a collection has several).
    long GetFaceCount() const;
    static void ResetEffectBitmaps();

    // For the effects processor, face locked: loads the glyph with the font's options and renders it 8-bit
    // (smooth) or 1-bit into the face's glyph slot, which the image then describes (also after a failure).
    bool RenderEffectGlyph(GlyphId glyph, bool smooth, EffectsGlyphImage& image);
    int32_t GetMetricsPitch() const { return mFontMetrics.mPitch; }
    EffectsProcessor* GetEffectsProcessor() const { return mpEffectsProcessor; }

protected:
    bool CreateEffectsProcessor();
    // Builds the effect's program once (standard outline and shadow, or one registered with the font server).
    void BuildEffectProgram();
    // Runs the program for the glyph with the shared images claimed; they stay claimed when keep is true.
    void ExecuteEffect(GlyphId glyph, bool keep);
    GlyphMetrics EffectMetrics() const;
    bool OpenInternal();
    FT_Int32 LoadFlags() const;
    bool LoadAndRender(GlyphId glyph);                              // face locked, size activated
    void CacheMetrics(GlyphId glyph, const GlyphMetrics& metrics);  // face locked
    GlyphId CharIndex(uint32_t c) const;                            // face locked
    // The glyph of a character through the character map cache; takes the face lock only on a miss.
    GlyphId CachedCharIndex(char16_t c);

    // Per-glyph metrics and per-character glyph ids, read without the face lock: laying out a line asks for
    // every glyph's metrics and id, and most of them were measured before. Entries are written once, under the
    // face lock, and published with a release store, so a reader sees either nothing or the final value. The
    // tables are paged (256 entries a page) so that a font touching a few blocks allocates only those.
    class GlyphTables {
    public:
        static constexpr uint32_t kPageBits = 8;
        static constexpr uint32_t kPageSize = 1u << kPageBits;
        static constexpr uint32_t kPageCount = 65536u >> kPageBits;

        explicit GlyphTables(Allocator::ICoreAllocator* allocator) : mpCoreAllocator(allocator) { ClearKerning(); }
        ~GlyphTables() { Clear(); }
        GlyphTables(const GlyphTables&) = delete;
        GlyphTables& operator=(const GlyphTables&) = delete;
        // Only while no other thread uses the font.
        void Clear();
        // The metrics alone (glyph ids do not depend on the size), under the same condition.
        void ClearMetrics();
        void SetAllocator(Allocator::ICoreAllocator* allocator) { mpCoreAllocator = allocator; }

        bool FindMetrics(GlyphId glyph, GlyphMetrics& metrics) const {
            const MetricsPage* page = mMetricsPages[glyph >> kPageBits].load(std::memory_order_acquire);
            if (!page) return false;
            const MetricsEntry& e = page->mEntries[glyph & (kPageSize - 1)];
            if (!e.mbSet.load(std::memory_order_acquire)) return false;
            metrics = e.mMetrics;
            return true;
        }
        // Keeps an entry already there; false when a page cannot be allocated.
        bool AddMetrics(GlyphId glyph, const GlyphMetrics& metrics);

        // The cached glyph id + 1, or 0 when the character was not looked up yet.
        uint32_t FindGlyph(char16_t c) const {
            const GlyphPage* page = mGlyphPages[c >> kPageBits].load(std::memory_order_acquire);
            return page ? page->mEntries[c & (kPageSize - 1)].load(std::memory_order_acquire) : 0;
        }
        void AddGlyph(char16_t c, GlyphId glyph);

        // Horizontal kerning of a glyph pair at the current size (26.6 units), in a direct-mapped table of
        // packed words: the pair in the high half, the value in the low one.
        bool FindKerning(GlyphId first, GlyphId second, int32_t& x) const {
            const uint32_t key = (uint32_t(first) << 16) | second;
            const uint64_t e = mKerning[KerningSlot(key)].load(std::memory_order_relaxed);
            if (uint32_t(e >> 32) != key || e == kNoKerning) return false;
            x = int32_t(uint32_t(e));
            return true;
        }
        void AddKerning(GlyphId first, GlyphId second, int32_t x) {
            const uint32_t key = (uint32_t(first) << 16) | second;
            mKerning[KerningSlot(key)].store((uint64_t(key) << 32) | uint32_t(x), std::memory_order_relaxed);
        }
        void ClearKerning() {
            for (std::atomic<uint64_t>& e : mKerning) e.store(kNoKerning, std::memory_order_relaxed);
        }

    private:
        struct MetricsEntry {
            GlyphMetrics mMetrics;
            std::atomic<bool> mbSet{false};
        };
        struct MetricsPage {
            MetricsEntry mEntries[kPageSize];
        };
        struct GlyphPage {
            std::atomic<uint32_t> mEntries[kPageSize];
        };
        template <typename Page>
        Page* GetPage(std::atomic<Page*>& slot, const char* tag);

        static constexpr uint32_t kKerningSlots = 1024;
        static constexpr uint64_t kNoKerning = ~uint64_t(0);  // the pair (0xFFFF, 0xFFFF) is never asked
        static uint32_t KerningSlot(uint32_t key) { return (key * 0x9E3779B1u) >> 22; }

        Allocator::ICoreAllocator* mpCoreAllocator;
        std::atomic<uint64_t> mKerning[kKerningSlots];
        std::atomic<MetricsPage*> mMetricsPages[kPageCount] = {};
        std::atomic<GlyphPage*> mGlyphPages[kPageCount] = {};
    };

    FontDescription mFontDescription;
    FontMetrics mFontMetrics;
    GlyphTables mGlyphTables;
    GlyphBitmap mGlyphBitmap;
    uint16_t mnDPI = 96;
    bool mbEffectsInitialized = false;
    bool mbMetricsFinal = false;
    bool mbEnableHinting = true;
    bool mbUseAutoHinting = false;
    bool mbLCD = false;
    bool mbOpen = false;
    EffectsProcessor* mpEffectsProcessor = nullptr;
    FaceData* mpFaceData = nullptr;
    bool mbOpenTypeFeatures = false;
    OTF mOTF;
    FT_Size mpFTSize = nullptr;
};

}  // namespace Qel::Text
