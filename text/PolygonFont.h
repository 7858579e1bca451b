// Polygon fonts: glyphs triangulated ahead of time, read from a ".polygonFont" file of text records and
// tab-introduced binary records. No pixels are rendered: a glyph bitmap carries the address of the glyph's
// handle (its triangles, or what the caller attached with SetUserGlyphInfo).
//
// The debug font: an outline font limited to printable ASCII whose glyph ids are the character codes.
#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include "io/streams/Stream.h"
#include "runtime/thread/Futex.h"
#include "text/Font.h"
#include "text/OutlineFont.h"
#include "text/TextAllocator.h"

namespace Qel::Text {

struct Vertex3D {
    float mValues[6] = {};  // in file order
};

struct PolygonGlyph {
    explicit PolygonGlyph(Allocator::ICoreAllocator* allocator = nullptr);

    uint16_t mField0 = 0;
    uint16_t mField1 = 0;
    std::vector<Vertex3D, Allocator::StlAllocator<Vertex3D>> mVertices;
    std::vector<uint16_t, Allocator::StlAllocator<uint16_t>> mIndexes;
};

namespace PolygonFontInternal {
uint16_t ReadFromBigEndianUint16(const uint8_t* p);
uint32_t ReadFromBigEndianUint32(const uint8_t* p);
float ReadFromBigEndianFloat(const uint8_t* p);
}  // namespace PolygonFontInternal

// Reads one record of a polygon font file: a text line, or a tab, eight ASCII digits of length (leading spaces
// allowed) and that many raw bytes.
class FontFileLineReader {
public:
    static constexpr int64_t kEnd = -2;        // no byte at the start of a record
    static constexpr int64_t kBadRecord = -3;  // a binary length that is malformed, negative or past the stream

    explicit FontFileLineReader(Allocator::ICoreAllocator* allocator = nullptr);
    // The record's length, kEnd or kBadRecord. The record is NUL-terminated in the buffer.
    int64_t ReadLine(IO::IStream* stream);
    const char* GetLine() const { return mBuffer.data(); }
    bool IsBinary() const { return mbBinary; }

private:
    std::vector<char, Allocator::StlAllocator<char>> mBuffer;
    bool mbBinary = false;
};

class PolygonFont : public Font {
public:
    enum Option : int32_t { kOptionMetricsOnly = 301 };

    explicit PolygonFont(Allocator::ICoreAllocator* allocator = nullptr);
    ~PolygonFont() override;

    void SetAllocator(Allocator::ICoreAllocator* allocator) override;
    // Frees every shape the font made, also the ones a caller's handle replaced; a caller's handles stay.
    bool Close() override;
    void SetOption(int32_t id, int32_t value) override;
    uint32_t GetBitmapFormat() const override { return kBFNone; }
    FontType GetFontType() override { return kFontTypePolygon; }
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
    // The triangles are scaled by whoever draws them: no transform here.
    bool SetTransform(float, float, float, float) override { return false; }
    bool SetTransform(float, float = 0, float = 0) override { return false; }
    // The bitmap's data is the address of the glyph's handle (a PolygonGlyph*, or the caller's pointer).
    bool RenderGlyphBitmap(const GlyphBitmap** bitmap, GlyphId glyph, uint32_t flags = 0, float xFraction = 0,
                           float yFraction = 0) override;
    void DoneGlyphBitmap(const GlyphBitmap*) override {}  // The bitmap points at the glyph: nothing to free.
    OTF* GetOTF() override { return nullptr; }            // No OpenType tables in a polygon font.

    // True when the file gave a character map and glyph metrics; false for a damaged record.
    virtual bool Open(IO::IStream* stream);
    virtual bool Open(const void* data, uint32_t size);
    virtual void SetUserGlyphInfo(GlyphId glyph, void* handle);

    bool GetMetricsOnly() const { return mbMetricsOnly; }
    // The font's own shape of a glyph, or null (none, or a caller's handle in its place).
    const PolygonGlyph* GetPolygonGlyph(GlyphId glyph);

protected:
    template <typename K, typename V>
    using HashMap =
        std::unordered_map<K, V, std::hash<K>, std::equal_to<K>, Allocator::StlAllocator<std::pair<const K, V>>>;
    using CharMap =
        std::map<char16_t, GlyphId, std::less<char16_t>, Allocator::StlAllocator<std::pair<const char16_t, GlyphId>>>;

    // Reads one glyph record's shape; false when its counts ask for more bytes than the record holds.
    bool ReadGlyph(GlyphId glyph, const char* value, size_t length);
    void FreeShape(PolygonGlyph* shape);
    bool IsOwnShape(const void* handle) const;
    void MakeMaps(Allocator::ICoreAllocator* allocator);
    template <typename C>
    uint32_t GlyphIds(const C* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph, uint32_t stride,
                      bool writeInvalidIds);

    bool mbMetricsOnly = false;
    FontDescription mFontDescription;
    FontMetrics mFontMetrics;
    GlyphBitmap mGlyphBitmap;
    HashMap<GlyphId, GlyphMetrics> mGlyphMetricsMap;
    HashMap<GlyphId, void*> mGlyphShapes;
    CharMap mCharMap;
    // Every shape this font made, also those no longer in the map, freed by Close.
    std::vector<PolygonGlyph*, Allocator::StlAllocator<PolygonGlyph*>> mOwnShapes;
    Thread::Futex mMutex;
};

class DebugFont : public OutlineFont {
public:
    static constexpr char16_t kFirst = 32;
    static constexpr char16_t kLast = 126;

    explicit DebugFont(Allocator::ICoreAllocator* allocator = nullptr) : OutlineFont(allocator) {}

    bool GetGlyphMetrics(GlyphId glyph, GlyphMetrics& metrics) override;
    uint32_t GetGlyphIds(const char16_t* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph,
                         uint32_t stride = sizeof(GlyphId), bool writeInvalidIds = false) override;
    uint32_t GetGlyphIds(const char* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph,
                         uint32_t stride = sizeof(GlyphId), bool writeInvalidIds = false) override;
    bool IsCharSupported(char16_t c, int32_t script) override;
    bool GetKerning(GlyphId first, GlyphId second, Kerning& kerning, int32_t direction, bool flag) override;
    bool SetTransform(float xx, float xy, float yx, float yy) override;
    // Sizes the outline font, then measures the 95 characters into the table.
    bool SetTransform(float size, float a = 0, float b = 0) override;
    // Glyph ids are character codes, so the glyph drawn is the face's glyph of that character.
    bool RenderGlyphBitmap(const GlyphBitmap** bitmap, GlyphId glyph, uint32_t flags = 0, float xFraction = 0,
                           float yFraction = 0) override;

private:
    GlyphMetrics mTable[kLast - kFirst + 1];
};

}  // namespace Qel::Text
