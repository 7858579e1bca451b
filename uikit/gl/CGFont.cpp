/*
 * Turns text into draws from one pre-rendered glyph sheet per font. _CGInitFont looks for a sheet
 * through a CFontLoader, hands the loader to the CGFont, and appends a size record whose scale
 * maps sheet pixels to the size asked for. Selecting a size copies its record into font->current,
 * and the render, measuring and metric functions take their scale or scaled numbers from there, so
 * a size has to be set up before text is drawn. The loader's own numbers stay in sheet pixels. The
 * manager holds plain pointers and finds fonts by name.
 */
#include "uikit/gl/CGFont.h"

#include <cstdio>
#include <cstring>

#include "runtime/trace/Log.h"
#include "uikit/gl/glimage.h"

// --- loader ---

CFontLoader::~CFontLoader() = default;

// The mark comes first and its result is ignored, so a size is marked even when its sheet turns
// out not to exist. _CGInitFont walks down the sizes and so marks each one it tries.
bool CFontLoader::Load(const void*, const std::string& fontPath, int size) {
    _MarkFontAsUsed(fontPath, size);
    return _LoadFontUsingPath(fontPath, size);
}

// Either part failing fails the whole load. A sheet whose metrics then fail stays in the loader
// until a later load replaces it, so the loader's contents belong together only after a true
// result.
bool CFontLoader::_LoadFontUsingPath(const std::string& fontPath, int size) {
    return _LoadSurfaceFromFile(FontFiles::SheetPath(fontPath, size)) &&
           _LoadMetaDataFromFile(FontFiles::MetaPath(fontPath, size));
}

bool CFontLoader::_LoadSurfaceFromFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!FontFiles::ReadWholeFile(path, bytes, kMaxFileBytes)) return false;
    FontFiles::Sheet sheet;
    if (!FontFiles::ReadSheet(bytes.data(), bytes.size(), sheet)) {
        Qel::Log::Error("fonts: %s: not a glyph sheet, or cut short", path.c_str());
        return false;
    }
    // Four components with a glFormat of 0 end up as kGL_RGBA in createTexture. The image is built
    // from memory and has no path, so once its texture is gone it cannot load itself again.
    m_sheet = std::make_unique<CGLImage>(sheet.pixels, sheet.width, sheet.height, 4, true, false, 0, 0);
    return true;
}

bool CFontLoader::_LoadMetaDataFromFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!FontFiles::ReadWholeFile(path, bytes, kMaxFileBytes)) return false;
    FontFiles::MetaData meta;
    if (!FontFiles::ReadMetaData(bytes.data(), bytes.size(), meta)) {
        Qel::Log::Error("fonts: %s: metrics cut short", path.c_str());
        return false;
    }
    // Metrics are parsed into a local and moved over at the end, so a file cut short cannot leave
    // m_meta half filled.
    m_meta = std::move(meta);
    return true;
}

bool CFontLoader::_SaveMetaInfo(const std::string& fontPath, int size) const {
    const std::string path = FontFiles::SavedMetaPath(fontPath, size);
    const std::vector<uint8_t> bytes = FontFiles::WriteMetaData(m_meta);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands on the left so that the file is closed even after a short write; it also
    // reports errors that surface when buffered bytes are flushed.
    return (std::fclose(file) == 0) && ok;
}

bool CFontLoader::_MarkFontAsUsed(const std::string& fontPath, int size) const {
    return FontFiles::MarkFontAsUsed(fontPath, size);
}

void CFontLoader::GetCharacterOffset(unsigned char c, int32_t& x, int32_t& y) const {
    x = m_meta.characters[c].x;
    y = m_meta.characters[c].y;
}

int32_t CFontLoader::GetCharacterWidth(unsigned char c) const {
    return m_meta.characters[c].width;
}

int32_t CFontLoader::GetTextSize(const char* text, int32_t& width, int32_t& height) const {
    int64_t sum = 0;
    // Each byte counts as one character, so a multi-byte UTF-8 sequence adds one width per byte.
    // The cast turns bytes from 128 up into indices 128 to 255 where char is signed. Null text
    // measures 0 wide but still a full font height.
    for (const char* p = text; p && *p; ++p) sum += GetCharacterWidth((unsigned char)*p);
    width = int32_t(sum);
    height = m_meta.fontHeight;
    return width;
}

bool CFontLoader::_FillSurfaceWithText(CGLImage*, const void*, const char* text, int32_t length) {
    for (int32_t i = 0; text && i < length; ++i)
        if (text[i] && !_BlitCharacter()) return false;
    return true;
}

int32_t CFontLoader::_CreateSurfaceWithOptimalDimensions(int32_t glyphCount, int32_t lineHeight) {
    if (glyphCount <= 0 || lineHeight <= 0) return 0;
    const int64_t area = int64_t(glyphCount) * lineHeight;
    // The smallest multiple d of the line height with width x d not below the glyphs' area, for widths 256,
    // 512, 1024 ...; the search ends at the first width not below d.
    for (int64_t width = 256; width <= (int64_t(1) << 30); width *= 2) {
        // Rounded up to whole lines. 1000 glyphs at line height 100 have an area of 100000: width
        // 256 gives 4 lines and depth 400, which is too deep, and width 512 gives 2 lines and
        // depth 200, which ends the search.
        const int64_t lines = (area + width * lineHeight - 1) / (width * lineHeight);
        const int64_t depth = (lines > 0 ? lines : 1) * lineHeight;
        if (width >= depth) return 0;
    }
    return 0;
}

// --- fonts ---

CGFont* _CGFontLoadFromFile(const char* path, float size) {
    CGFont* font = CGFont::Allocate();
    font->name = path ? path : "";
    _CGInitFont(font, size);
    return font;
}

void _CGInitFont(CGFont* font, float size) {
    if (!font) return;
    if (!font->loader()) {
        auto* loader = new CFontLoader();
        // The first size that loads ends the search. Size 0 ends it too but is not adopted, so the
        // loader is deleted below and the font stays without one.
        for (int s = CFontLoader::kLargestSheet; s >= 0; --s) {
            if (loader->Load(nullptr, font->name, s)) {
                if (s > 0) font->setLoader(loader);
                break;
            }
        }
        if (!font->loader()) delete loader;
    }
    CFontLoader* loader = font->loader();
    // Without a sheet no record is added and current keeps its values. The next call for this font
    // searches the files again.
    if (!loader) return;
    CGFontSizeRecord record;
    record.size = size;
    // A sheet without a height gives every size a scale of 0 rather than a division by zero.
    record.scale = loader->GetFontHeight() != 0 ? size / float(loader->GetFontHeight()) : 0.0f;
    // The casts cut toward zero. With a sheet 48 high and size 12 the scale is 0.25 and the height
    // 12; an ascent of 38 becomes 9.5 and then 9.
    record.height = int32_t(float(loader->GetFontHeight()) * record.scale);
    record.ascent = int32_t(float(loader->GetFontAscent()) * record.scale);
    record.descent = int32_t(float(loader->GetFontDescent()) * record.scale);
    record.lineSkip = int32_t(float(loader->GetFontLineSkip()) * record.scale);
    font->records.push_back(record);
    font->current = record;
}

bool _CGUpdateFontData(CGFont* font, float size) {
    if (!font) return false;
    for (const CGFontSizeRecord& record : font->records) {
        // Exact float comparison works because a record keeps the size just as it was passed in.
        if (record.size == size) {
            font->current = record;
            return true;
        }
    }
    return false;
}

void _CGFontSetNewSize(CGFont* font, float size) {
    // _CGInitFont appends without looking for duplicates, so asking the records first keeps one
    // entry per size.
    if (!_CGUpdateFontData(font, size)) _CGInitFont(font, size);
}

void _CGFontRender(CGFont* font, const char* text, int32_t x, int32_t y, int32_t, int32_t, float alpha, float red,
                   float green, float blue) {
    // Selecting the current size again also checks that a record exists: a font that found no
    // sheet has none and draws nothing.
    if (!font || !text || !_CGUpdateFontData(font, font->current.size)) return;
    CFontLoader* loader = font->loader();
    if (!loader || !loader->GetSurfaceImage()) return;
    const float scale = font->current.scale;
    const int32_t cellHeight = loader->GetFontHeight();
    CRectangle destination(x, y, 0, 0);
    for (const char* p = text; *p; ++p) {
        const unsigned char c = (unsigned char)*p;
        int32_t cellX = 0, cellY = 0;
        loader->GetCharacterOffset(c, cellX, cellY);
        const CRectangle cell(cellX, cellY, loader->GetCharacterWidth(c), cellHeight);
        destination.width = int32_t(float(cell.width) * scale);
        destination.height = int32_t(float(cellHeight) * scale);
        if (c != ' ') loader->GetSurfaceImage()->paintSubImage(nullptr, destination, cell, alpha, red, green, blue);
        // The pen moves by the width cut to whole pixels, for spaces too. Four cells 25 wide at
        // scale 0.25 advance 6 each, 24 in all, while _CGFontTextSize scales the sum once and
        // reports 25.
        destination.x += destination.width;
    }
}

int32_t _CGFontTextSize(CGFont* font, const char* text, int32_t& width, int32_t& height) {
    width = height = 0;
    if (!font || !font->loader()) return 0;
    // The out parameters are scaled afterwards but the return value stays in sheet pixels: text
    // 100 wide on the sheet at scale 0.25 sets width to 25 and returns 100.
    const int32_t unscaled = font->loader()->GetTextSize(text, width, height);
    width = int32_t(float(width) * font->current.scale);
    height = int32_t(float(height) * font->current.scale);
    return unscaled;
}

// GetBMP32FromRAW swaps the channels itself: nothing is blitted by hand.
void _ManualBlitting32bit() {}

// --- manager ---

CGFont* CGFontManager::createCGFont(const char* path) {
    return createCGFont(path, 10);
}

CGFont* CGFontManager::createCGFont(const char* path, float size) {
    CGFont* font = _CGFontLoadFromFile(path, size);
    // A font whose name is already held is not added, yet the new one is still returned. getFont
    // then keeps answering with the earlier font, and the caller has the sole pointer to this one.
    addFont(font);
    return font;
}

void CGFontManager::addFont(CGFont* font) {
    if (!font) return;
    for (CGFont* held : m_fonts)
        if (held->name == font->name) return;
    m_fonts.push_back(font);
}

CGFont* CGFontManager::getFont(const char* name) const {
    if (!name) return nullptr;
    for (CGFont* font : m_fonts)
        if (font->name == name) return font;
    return nullptr;
}

// --- free functions ---

int32_t CGFontRelease(CGFontRef font) {
    return font ? font->Release() : 0;
}
// Ascent, descent and leading come from the current size record in scaled pixels, so they change
// whenever another size is selected.
int32_t CGFontGetAscent(CGFontRef font) {
    return font ? font->current.ascent : 0;
}
int32_t CGFontGetDescent(CGFontRef font) {
    return font ? font->current.descent : 0;
}
int32_t CGFontGetLeading(CGFontRef font) {
    return font ? font->current.lineSkip : 0;
}
// A font here is a sheet of pre-rendered characters: it has no outlines, so the outline queries below answer
// 1, the zero rectangle, 0, null or false.
int32_t CGFontGetUnitsPerEm(CGFontRef) {
    return 1;
}
CGRect CGFontGetFontBBox(CGFontRef) {
    return CGRectZero;
}

// clang-format off
unsigned long CGFontGetTypeID() { return 0; }
CGFontRef CGFontCreateWithPlatformFont(void*) { return nullptr; }
CGFontRef CGFontCreateWithDataProvider(void*) { return nullptr; }
CGFontRef CGFontCreateWithFontName(const void*) { return nullptr; }
CGFontRef CGFontCreateCopyWithVariations(CGFontRef, const void*) { return nullptr; }
CGFontRef CGFontRetain(CGFontRef) { return nullptr; }
size_t CGFontGetNumberOfGlyphs(CGFontRef) { return 0; }
const void* CGFontCopyPostScriptName(CGFontRef) { return nullptr; }
const void* CGFontCopyFullName(CGFontRef) { return nullptr; }
int32_t CGFontGetCapHeight(CGFontRef) { return 0; }
int32_t CGFontGetXHeight(CGFontRef) { return 0; }
CGFloat CGFontGetItalicAngle(CGFontRef) { return 0; }
CGFloat CGFontGetStemV(CGFontRef) { return 0; }
const void* CGFontCopyVariationAxes(CGFontRef) { return nullptr; }
const void* CGFontCopyVariations(CGFontRef) { return nullptr; }
bool CGFontGetGlyphBBoxes(CGFontRef, const CGGlyph*, size_t, CGRect*) { return false; }
CGGlyph CGFontGetGlyphWithGlyphName(CGFontRef, const void*) { return 0; }
const void* CGFontCopyGlyphNameForGlyph(CGFontRef, CGGlyph) { return nullptr; }
bool CGFontCanCreatePostScriptSubset(CGFontRef, int32_t) { return false; }
const void* CGFontCreatePostScriptSubset(CGFontRef, const void*, int32_t, const CGGlyph*, size_t, const CGGlyph*) { return nullptr; }
const void* CGFontCreatePostScriptEncoding(CGFontRef, const CGGlyph*) { return nullptr; }
const void* CGFontCopyTableTags(CGFontRef) { return nullptr; }
// clang-format on
