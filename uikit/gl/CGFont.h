#pragma once
// The pre-rendered fonts: a font is a sheet of glyphs made offline from a TrueType file for one pixel size (a
// 32-bit BMP plus a metrics file, see uikit/image/fontfiles.h), drawn glyph by glyph out of the sheet through a
// GL image. CGFont is the font record with one size record per size asked for, CFontLoader the loaded sheet and
// metrics, CGFontManager the fonts by name. The sheet in use is the largest one of at most 48 pixels that
// exists; every other size is drawn scaled from it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/image/fontfiles.h"

class CGLImage;

// A reference count that never frees: Release only counts down.
class CRefCounter {
public:
    CRefCounter() = default;
    virtual ~CRefCounter() = default;
    int32_t Retain() { return ++m_count; }
    int32_t Release() { return --m_count; }
    int32_t count() const { return m_count; }

private:
    int32_t m_count = 1;
};

class CFontLoader {
public:
    static constexpr int32_t kLargestSheet = 48;
    // The largest sheet or metrics file read: far above what 256 glyphs at 48 pixels need.
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;

    CFontLoader() = default;
    ~CFontLoader();
    CFontLoader(const CFontLoader&) = delete;
    CFontLoader& operator=(const CFontLoader&) = delete;

    // Marks the size as used, then loads its sheet and metrics.
    bool Load(const void* ignored, const std::string& fontPath, int size);
    bool _LoadFontUsingPath(const std::string& fontPath, int size);
    // Both leave the loader as it was when the file is missing or damaged.
    bool _LoadSurfaceFromFile(const std::string& path);
    bool _LoadMetaDataFromFile(const std::string& path);
    bool _SaveMetaInfo(const std::string& fontPath, int size) const;
    bool _MarkFontAsUsed(const std::string& fontPath, int size) const;

    int32_t GetFontHeight() const { return m_meta.fontHeight; }
    int32_t GetFontAscent() const { return m_meta.ascent; }
    int32_t GetFontDescent() const { return m_meta.descent; }
    int32_t GetFontLineSkip() const { return m_meta.lineSkip; }
    CGLImage* GetSurfaceImage() const { return m_sheet.get(); }
    void GetCharacterOffset(unsigned char c, int32_t& x, int32_t& y) const;
    int32_t GetCharacterWidth(unsigned char c) const;
    // Width: the sum of the characters' widths; height: the font height. Returns the width.
    int32_t GetTextSize(const char* text, int32_t& width, int32_t& height) const;
    const std::string& description() const { return m_meta.description; }

    // The sheet lives in memory only and its description comes with the font; characters are blitted by
    // _FillSurfaceWithText, so these three do nothing (the blit reports no character drawn).
    void _SaveSurfaceToFile() {}
    void _FillFontDescription() {}
    bool _BlitCharacter() { return false; }
    bool _FillSurfaceWithText(CGLImage* sheet, const void* ignored, const char* text, int32_t length);
    int32_t _CreateSurfaceWithOptimalDimensions(int32_t glyphCount, int32_t lineHeight);

private:
    std::unique_ptr<CGLImage> m_sheet;
    FontFiles::MetaData m_meta;
};

struct CGFontSizeRecord {
    float size = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    int32_t lineSkip = 0;
    float scale = 0;
};

class CGFont : public CRefCounter {
public:
    static CGFont* Allocate() { return new CGFont(); }

    std::string name;
    CGFontSizeRecord current;
    std::vector<CGFontSizeRecord> records;
    CFontLoader* loader() const { return m_loader.get(); }
    void setLoader(CFontLoader* loader) { m_loader.reset(loader); }

private:
    std::unique_ptr<CFontLoader> m_loader;
};

// Keeps fonts by name; does not own them.
class CGFontManager {
public:
    CGFont* createCGFont(const char* path);
    CGFont* createCGFont(const char* path, float size);
    void addFont(CGFont* font);
    CGFont* getFont(const char* name) const;
    const std::vector<CGFont*>& fonts() const { return m_fonts; }

private:
    std::vector<CGFont*> m_fonts;
};

CGFont* _CGFontLoadFromFile(const char* path, float size);
void _CGInitFont(CGFont* font, float size);
bool _CGUpdateFontData(CGFont* font, float size);
void _CGFontSetNewSize(CGFont* font, float size);
void _CGFontRender(CGFont* font, const char* text, int32_t x, int32_t y, int32_t width, int32_t height, float alpha,
                   float red, float green, float blue);
int32_t _CGFontTextSize(CGFont* font, const char* text, int32_t& width, int32_t& height);
void _ManualBlitting32bit();

int32_t CGFontRelease(CGFontRef font);
int32_t CGFontGetAscent(CGFontRef font);
int32_t CGFontGetDescent(CGFontRef font);
int32_t CGFontGetLeading(CGFontRef font);
int32_t CGFontGetUnitsPerEm(CGFontRef font);
CGRect CGFontGetFontBBox(CGFontRef font);
// Not provided: 0, null or false.
unsigned long CGFontGetTypeID();
CGFontRef CGFontCreateWithPlatformFont(void* platformFont);
CGFontRef CGFontCreateWithDataProvider(void* provider);
CGFontRef CGFontCreateWithFontName(const void* name);
CGFontRef CGFontCreateCopyWithVariations(CGFontRef font, const void* variations);
CGFontRef CGFontRetain(CGFontRef font);
size_t CGFontGetNumberOfGlyphs(CGFontRef font);
const void* CGFontCopyPostScriptName(CGFontRef font);
const void* CGFontCopyFullName(CGFontRef font);
int32_t CGFontGetCapHeight(CGFontRef font);
int32_t CGFontGetXHeight(CGFontRef font);
CGFloat CGFontGetItalicAngle(CGFontRef font);
CGFloat CGFontGetStemV(CGFontRef font);
const void* CGFontCopyVariationAxes(CGFontRef font);
const void* CGFontCopyVariations(CGFontRef font);
bool CGFontGetGlyphBBoxes(CGFontRef font, const CGGlyph* glyphs, size_t count, CGRect* boxes);
CGGlyph CGFontGetGlyphWithGlyphName(CGFontRef font, const void* name);
const void* CGFontCopyGlyphNameForGlyph(CGFontRef font, CGGlyph glyph);
bool CGFontCanCreatePostScriptSubset(CGFontRef font, int32_t format);
const void* CGFontCreatePostScriptSubset(CGFontRef font, const void* name, int32_t format, const CGGlyph* glyphs,
                                         size_t count, const CGGlyph* encoding);
const void* CGFontCreatePostScriptEncoding(CGFontRef font, const CGGlyph* encoding);
const void* CGFontCopyTableTags(CGFontRef font);
