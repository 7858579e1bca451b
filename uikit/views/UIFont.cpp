/*
 * Finds fonts by family, size and weight, keeps them in a process-wide cache, and measures and
 * draws strings with them. fontWithName scales the size and tries the default family when
 * createFont finds no match. For drawing, buildMask first gathers the glyphs' coverage in a byte
 * mask, and the draw methods then turn the covered bytes into pixels of the caller's buffer.
 * Pixels are replaced, not blended, so the order of draw calls decides what stays visible. The
 * cache holds a reference to each of its fonts until shutdown_UIFont.
 */
#include "uikit/views/UIFont.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/hooks/ApplicationHooks.h"
#include "io/StorageDirectory.h"
#include "runtime/allocator/CoreAllocator.h"
#include "runtime/stdc/EncodingConvert.h"
#include "runtime/stdc/NumberText.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"
#include "text/FontServer.h"
#include "text/gles/TextService.h"
#include "text/unicode/UnicodeChar.h"
#include "uikit/foundation/dString.h"

D_IMPLEMENT_CLASS(UIFont);

bool UIFont::first_time = true;

std::unordered_map<std::u16string, UIFont*>& UIFont::fonts() {
    // Never destroyed: shutdown_UIFont empties it.
    static auto* cache = new std::unordered_map<std::u16string, UIFont*>();
    return *cache;
}

namespace {

using Qel::Text::GlyphId;

std::u16string toUtf16(const char* text) {
    if (!text) return {};
    // The call without a buffer asks for the length. If it gives none, the byte count serves as
    // the room, which is enough because UTF-8 never takes fewer bytes than the UTF-16 units it
    // stands for: a two-byte letter is one unit, a four-byte character two.
    const int32_t needed = Qel::StdC::Strlcpy(static_cast<char16_t*>(nullptr), text, 0);
    const size_t room = (needed > 0 ? size_t(needed) : std::strlen(text)) + 1;
    std::u16string out(room, u'\0');
    Qel::StdC::Strlcpy(out.data(), text, uint32_t(room));  // a broken sequence leaves the part before it
    // Cuts the string at its terminator, so that size() is the text's length and not the room
    // reserved. The family comparison and the cache key depend on that.
    out.resize(std::char_traits<char16_t>::length(out.c_str()));
    return out;
}

std::u16string number(double value) {
    char16_t text[20] = {};
    Qel::StdC::FtoaEnglish(value, text, 20, 8, false);
    return text;
}

std::u16string cacheKey(const std::u16string& family, float size, float weight) {
    // The weight loses its fraction here, so 400.2 and 400.9 share one entry. The size goes in as
    // passed to createFont, before small sizes are adjusted.
    return family + number(size) + number(double(unsigned(weight)));
}

// The colour bytes reversed: 0xAARRGGBB becomes R, G, B in memory order under the coverage.
uint32_t plainWord(uint32_t coverage, uint32_t colour) {
    // Coverage 0x80 with colour 0x00112233 gives 0x80332211. The colour's own top byte is not
    // used.
    return coverage << 24 | (colour & 0xFF) << 16 | ((colour >> 8) & 0xFF) << 8 | ((colour >> 16) & 0xFF);
}

}  // namespace

Kestrin::dString* UIFont::GetDefaultFontName() {
    // Made on the first call and kept. Callers get the shared object without a reference of their
    // own.
    static Kestrin::dString* name = Kestrin::dString::_alloc_impl()->initWithCString("Quorvane Sans");
    return name;
}

const char* UIFont::GetDefaultFontPathC() {
    // Built once and then left unchanged, so the returned pointer stays valid. It ends in a slash,
    // and createFont appends a file name to it directly.
    static std::string path = [] {
        Qel::IO::Path::PathString8 folder;
        Qel::IO::StorageDirectory::GetAppBundledResourceDirectory(folder);
        return std::string(folder.c_str()) + "Fonts/";
    }();
    return path.c_str();
}

Kestrin::dString* UIFont::GetDefaultFontPath() {
    static Kestrin::dString* path = Kestrin::dString::_alloc_impl()->initWithCString(GetDefaultFontPathC());
    return path;
}

UIFont* UIFont::fontWithName(Kestrin::dString* family, float size, float weight) {
    // A layout size of 24 becomes 18 for both attempts. A family that is not found leaves no cache
    // entry, so asking for it again repeats the search before falling back.
    size *= 0.75f;
    UIFont* font = createFont(family, size, weight);
    if (!font) font = createFont(GetDefaultFontName(), size, weight);
    return font ? font->autorelease() : nullptr;
}

UIFont* UIFont::createFont(Kestrin::dString* family, float size, float weight) {
    const std::u16string name = toUtf16(family ? family->cString() : nullptr);
    const std::u16string key = cacheKey(name, size, weight);
    auto& cache = fonts();
    auto cached = cache.find(key);
    // The cache keeps its own reference, and the caller gets a further one to release.
    if (cached != cache.end()) return cached->second->retain();

    Qel::Text::TextService* service = Qel::GetTextService();
    Qel::Text::FontServer* server = service ? service->GetFontServer() : nullptr;
    if (!server) {
        Qel::Log::Error("UIFont: no text service for the font \"%s\"", family ? family->cString() : "");
        return nullptr;
    }
    if (first_time) {
        // Once per process: the fonts of the application's font folder. A damaged file has said so as the
        // server read it; the default face, which every missing family falls back to, must be there.
        const std::u16string folder = toUtf16(GetDefaultFontPathC());
        server->AddDirectory(folder.c_str(), nullptr);
        // Reached only once a server exists, so a call made before that leaves the folder to be
        // added later. The file check below only logs, and the search goes on either way.
        first_time = false;
        const std::string file = std::string(GetDefaultFontPathC()) + service->GetDefaultFontFaceFilename();
        struct stat info;
        if (stat(file.c_str(), &info) != 0)
            Qel::Log::Error("UIFont: %s: no such font file; the texts drawn in its family fall back", file.c_str());
    }
    Qel::Text::FontDescription probe;
    const uint32_t count = server->EnumerateFonts(&probe, 1);
    // The faces' descriptions, counted and then copied into an array of the application's allocator.
    Qel::Allocator::ICoreAllocator* allocator = Qel::QuorvaneZerirad::GameApplicationGetAllocator();
    Qel::Text::FontDescription* faces = count && allocator ? Qel::Allocator::create_array<Qel::Text::FontDescription>(
                                                                 allocator, count, "UIFont/FontDescriptions")
                                                           : nullptr;
    // Having no fonts at all is not a memory failure: it passes this test, leaves listed at 0 and
    // ends below as a family without a match.
    if (count && !faces) {
        Qel::Log::Error("UIFont: no memory for the descriptions of %u fonts", count);
        return nullptr;
    }
    // Should the second call report more faces than the first, the smaller number keeps the loop
    // inside the array.
    const uint32_t listed = faces ? std::min(count, server->EnumerateFonts(faces, count)) : 0;

    UIFont* font = UIFont::_alloc_impl();
    font->init();
    Qel::Text::TextStyle& style = font->m_textStyle;
    // Sizes below 13 are enlarged and given weight 550 whatever was asked: 12 becomes 13 and 12.5
    // becomes 14, while 13 stays 13 with the weight passed in. The cache key still holds the
    // requested values, so the same request finds this font again.
    style.mSize = size < 13.0f ? std::ceil(size + 1.0f) : size;
    style.mSmooth = 1;
    style.mWeight = size < 13.0f ? 550.0f : weight;

    const Qel::Text::FontDescription* match = nullptr;
    // Takes the first face whose family name is exactly equal, case included. Size and weight play
    // no part here; they reach the server through the style.
    for (uint32_t i = 0; i < listed && !match; ++i)
        if (name.size() < size_t(Qel::Text::kFamilyNameCapacity) && name == faces[i].mFamily) match = &faces[i];
    // The name must be copied before the array is deleted, because match points into it. After
    // that, match is only tested for null.
    if (match) std::memcpy(style.mFamilyNames[0], match->mFamily, sizeof style.mFamilyNames[0]);
    Qel::Allocator::delete_array(faces, allocator);
    if (!match) {
        // Drops the only reference. dealloc accepts a font without a text font or name, so this
        // half-made one can go the ordinary way.
        font->release();
        return nullptr;
    }
    // dealloc releases this text font.
    font->m_textFont = server->GetFont(&style, static_cast<Qel::Text::Font**>(nullptr), 0, 0xFFFF, -1, false);
    if (!font->m_textFont) {
        font->release();
        return nullptr;
    }
    font->m_textFont->GetFontMetrics(font->m_metrics);
    font->m_pointSize = font->m_metrics.mSize;
    font->m_ascender = font->m_metrics.mAscent;
    font->m_descender = font->m_metrics.mDescent;
    font->m_leading = font->m_metrics.mLeading;
    font->m_capHeight = font->m_metrics.mCapsHeight;
    font->m_xHeight = font->m_metrics.mXHeight;
    font->m_fontName = family ? family->retain() : nullptr;
    // The font now has two references, one for the cache and one for the caller. Failed attempts
    // returned earlier, so each cached font has its text font and metrics.
    cache.emplace(key, font->retain());
    return font;
}

void shutdown_UIFont() {
    auto& cache = UIFont::fonts();
    // Fonts that someone else still holds live on after this. The others are freed here.
    for (auto& entry : cache) entry.second->release();
    cache.clear();
}

void UIFont::dealloc() {
    if (m_textFont) m_textFont->Release();
    m_textFont = nullptr;
    if (m_fontName) m_fontName->release();
    m_fontName = nullptr;
    Kestrin::dObject::dealloc();
}

// This and the lookups down to fontWithSize have no font to offer and give null, so callers get
// their fonts from fontWithName or createFont.
Kestrin::dObject* UIFont::familyNames() {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

Kestrin::dObject* UIFont::fontNamesForFamilyName(Kestrin::dString*) {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

UIFont* UIFont::systemFontOfSize(float) {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

UIFont* UIFont::boldSystemFontOfSize(float) {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

UIFont* UIFont::italicSystemFontOfSize(float) {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

UIFont* UIFont::fontWithSize(float) {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

// --- measuring ---

float UIFont::getOffset(uint16_t first, uint16_t second) {
    struct Pair {
        uint16_t first, second;
        float offset;
    };
    // These are glyph ids, not character codes. Ids are numbered by each face, so the table fits
    // only a face with the matching glyph order.
    static const Pair kPairs[] = {{34, 75, 3.0f}, {75, 70, 1.0f}, {75, 80, 1.0f}, {86, 75, 1.0f},
                                  {87, 80, 1.0f}, {66, 75, 1.0f}, {75, 86, 1.0f}, {67, 75, 1.0f},
                                  {83, 75, 1.0f}, {80, 75, 1.0f}, {17, 16, 1.0f}};
    // Listed pairs come before the general rule: 34 followed by 75 gives 3, 34 followed by an id
    // not listed with it gives 1, and 75 followed by 34 gives 0.
    for (const Pair& p : kPairs)
        if (p.first == first && p.second == second) return p.offset;
    if (first == 34 || first == 74) return 1.0f;
    return 0.0f;
}

unsigned UIFont::getStringWidth(Kestrin::dString* text) {
    return getStringWidth(text ? text->cStringUsingEncoding(0) : nullptr);
}

unsigned UIFont::getStringWidth(const char* text) {
    return getStringWidth(toUtf16(text).c_str());
}

unsigned UIFont::getStringWidth(const char16_t* text) {
    if (!text || !m_textFont) return 0;
    float total = 0;
    GlyphId previous = Qel::Text::kGlyphIdInvalid;
    for (size_t i = 0; text[i]; ++i) {
        GlyphId id = 0;
        // Looks up one UTF-16 unit at a time. A unit without a glyph adds no width and leaves
        // previous as it was.
        if (m_textFont->GetGlyphIds(&text[i], 1, &id, true) == 0) continue;
        Qel::Text::GlyphMetrics metrics;
        m_textFont->GetGlyphMetrics(id, metrics);
        const float advance = metrics.mHAdvanceX;
        // The first character has no left neighbour to be paired with. Ids 34 and 75 with advances
        // 10 and 8 measure 10 + 8 + 3 = 21.
        if (Qel::Text::IsCharWhiteSpace(text[i]) || i == 0)
            total += advance;
        else
            total += advance + getOffset(previous, id);
        previous = id;
    }
    // The fraction is dropped only from the total, so 21.9 gives 21.
    return unsigned(total);
}

unsigned UIFont::getStringHeight(Kestrin::dString*) {
    // Adding a half before the cut rounds to the nearest whole pixel: 18.4 gives 18 and 18.5 gives
    // 19.
    return unsigned(m_metrics.mLineHeight + 0.5f);
}

unsigned UIFont::getStringHeight(const char*) {
    return unsigned(m_metrics.mLineHeight + 0.5f);
}

unsigned UIFont::getStringHeight(const char16_t*) {
    return unsigned(m_metrics.mLineHeight + 0.5f);
}

CGRect UIFont::inkBounds(const char* text, float x, float y) {
    return inkBounds(toUtf16(text).c_str(), x, y);
}

// The pen moves as buildMask moves it, and each glyph's box stands where buildMask puts its bitmap.
CGRect UIFont::inkBounds(const char16_t* text, float x, float y) {
    if (!text || !m_textFont) return CGRectZero;
    const size_t length = std::char_traits<char16_t>::length(text);
    if (length == 0) return CGRectZero;
    std::vector<GlyphId> ids(length, 0);
    const uint32_t count = m_textFont->GetGlyphIds(text, uint32_t(length), ids.data(), true, sizeof(GlyphId), false);
    bool any = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    float px = x;
    for (uint32_t i = 0; i < count; ++i) {
        Qel::Text::GlyphMetrics metrics;
        // A glyph without metrics adds neither a box nor an advance.
        if (!m_textFont->GetGlyphMetrics(ids[i], metrics)) continue;
        if (metrics.mSizeX > 0 && metrics.mSizeY > 0) {
            // Only the placed corner is cut to whole pixels; the pen keeps its fraction for the
            // next glyph. Pen 10.6 with bearing 0.7 gives left 11, and baseline 15 with y 2 and
            // bearing 12 gives top 5.
            const int l = int(px + metrics.mHBearingX), t = int(m_metrics.mBaseline + y - metrics.mHBearingY);
            const int r = l + int(metrics.mSizeX), b = t + int(metrics.mSizeY);
            // The first box sets all four edges. Growing from the initial zeros instead would
            // stretch the result to the buffer's origin.
            if (!any) {
                left = l, top = t, right = r, bottom = b;
                any = true;
            } else {
                left = std::min(left, l), top = std::min(top, t), right = std::max(right, r);
                bottom = std::max(bottom, b);
            }
        }
        const GlyphId next = i + 1 < count ? ids[i + 1] : Qel::Text::kGlyphIdInvalid;
        px += Qel::Text::IsCharWhiteSpace(text[i]) ? metrics.mHAdvanceX : metrics.mHAdvanceX + getOffset(ids[i], next);
    }
    if (!any) return CGRectZero;
    // Right and bottom lie just past the last covered pixel, so a plain difference is the size:
    // left 3 and right 11 make a width of 8.
    return CGRectMake(float(left), float(top), float(right - left), float(bottom - top));
}

// --- drawing ---

bool UIFont::buildMask(const char16_t* text, float x, float y, unsigned width, unsigned height, uint8_t* mask) {
    // Cleared before any test, so the mask is blank even when the result is false. The caller must
    // supply width x height bytes.
    std::memset(mask, 0, size_t(width) * height);
    if (!text || !m_textFont || width == 0 || height == 0) return false;
    const size_t length = std::char_traits<char16_t>::length(text);
    if (length == 0) return false;
    // One id per unit of the whole string, however long it is.
    std::vector<GlyphId> ids(length, 0);
    const uint32_t count = m_textFont->GetGlyphIds(text, uint32_t(length), ids.data(), true, sizeof(GlyphId), false);
    // Signed copies, because left and top can be negative and would turn into huge numbers when
    // compared with unsigned values.
    const int W = int(width), H = int(height);
    float px = x;
    for (uint32_t i = 0; i < count; ++i) {
        const Qel::Text::Font::GlyphBitmap* bitmap = nullptr;
        // No bitmap at all only when the font lost its face: the glyph is skipped without moving the pen.
        if (!m_textFont->RenderGlyphBitmap(&bitmap, ids[i], 0, 0.0f, 0.0f) || !bitmap) continue;
        const float advance = bitmap->mGlyphMetrics.mHAdvanceX;
        // A glyph without pixels, such as a space, skips the copying but still moves the pen
        // below.
        if (bitmap->mpData && bitmap->mSizeX && bitmap->mSizeY) {
            const int left = int(px + bitmap->mGlyphMetrics.mHBearingX);
            const int top = int(m_metrics.mBaseline + y - bitmap->mGlyphMetrics.mHBearingY);
            if (left >= W - 1 || top >= H - 1) {
                // Nothing of it is left inside: the rest of the string is not drawn either.
                m_textFont->DoneGlyphBitmap(bitmap);
                break;
            }
            const int w = int(bitmap->mSizeX), h = int(bitmap->mSizeY);
            // A stride of 0 is taken to mean rows packed without padding.
            const int stride = bitmap->mnStride ? int(bitmap->mnStride) : w;
            // The last column and row of the mask never receive coverage.
            const int columnEnd = std::min(w, W - 1 - left), rowEnd = std::min(h, H - 1 - top);
            // Bitmaps in other formats leave no coverage, though the pen still moves past them.
            if (bitmap->mBitmapFormat == Qel::Text::kBFGrayscale) {
                // A glyph that starts above the mask loses its first rows: with top at -3, copying
                // begins at bitmap row 3. Columns left of the mask are skipped in the same way.
                for (int r = std::max(0, -top); r < rowEnd; ++r) {
                    const uint8_t* from = bitmap->mpData + size_t(r) * size_t(stride);
                    uint8_t* to = mask + size_t(top + r) * width;
                    for (int c = std::max(0, -left); c < columnEnd; ++c) {
                        // Overlapping edges add up, saturating rather than wrapping to a dark pixel.
                        const unsigned sum = unsigned(to[left + c]) + from[c];
                        to[left + c] = uint8_t(std::min(sum, 255u));
                    }
                }
            }
        }
        const GlyphId next = i + 1 < count ? ids[i + 1] : Qel::Text::kGlyphIdInvalid;
        px += Qel::Text::IsCharWhiteSpace(text[i]) ? advance : advance + getOffset(ids[i], next);
        m_textFont->DoneGlyphBitmap(bitmap);
    }
    // True once the glyphs were walked, even if none left coverage, as with a string of spaces.
    return true;
}

void UIFont::drawStringInMem(const char16_t* text, float x, float y, uint32_t* buffer, unsigned width, unsigned height,
                             unsigned colour) {
    if (!buffer || width == 0 || height == 0) return;
    std::vector<uint8_t> mask(size_t(width) * height);
    if (!buildMask(text, x, y, width, height, mask.data())) return;
    // Pixels without coverage keep what the buffer held. In a buffer 32 rows high, mask row 0 goes
    // to buffer row 31.
    for (unsigned r = 0; r < height; ++r)
        for (unsigned c = 0; c < width; ++c)
            if (const uint8_t m = mask[size_t(r) * width + c])
                buffer[size_t(height - 1 - r) * width + c] = plainWord(m, colour);
}

void UIFont::drawShadowStringInMem(const char16_t* text, float x, float y, uint32_t* buffer, unsigned width,
                                   unsigned height, unsigned colour, bool blur, unsigned passes) {
    if (!buffer || width < 2 || height < 2) return;
    std::vector<uint8_t> mask(size_t(width) * height);
    if (!buildMask(text, x, y, width, height, mask.data())) return;
    std::vector<uint8_t> work = mask;
    // Affects only the row limit below. The mask was already placed with the y that was passed in.
    if (y < 0) y = 0;
    const int W = int(width), H = int(height);
    const int lowest = int(std::ceil(y));  // the smallest row r with r >= y
    for (unsigned pass = 0; pass < passes; ++pass) {
        // The first pass reads the untouched mask. Later passes read work while also writing to
        // it, so a blur there takes in neighbours already updated in the same pass, and the scan
        // order affects the result.
        const std::vector<uint8_t>& source = pass == 0 ? mask : work;
        // k counts each pixel visited, drawn or not, and so keeps the columns aligned. Mask row H
        // - 2 fills the first buffer row, and since k restarts, a later pass writes over the
        // pixels of the one before.
        size_t k = 0;
        for (int r = H - 2; r >= lowest; --r)
            for (int c = 0; c < W; ++c, ++k) {
                unsigned s = source[size_t(r) * width + size_t(c)];
                if (blur) {
                    unsigned sum = 0;
                    for (int dr = -1; dr <= 1; ++dr)
                        for (int dc = -1; dc <= 1; ++dc) {
                            const int rr = r + dr, cc = c + dc;
                            if (rr >= 0 && rr < H && cc >= 0 && cc < W) sum += source[size_t(rr) * width + size_t(cc)];
                        }
                    // The divisor stays 9 at the edges, where outside neighbours count as nothing:
                    // a lone pixel of 255 spreads as 28, and a corner with four full pixels gets
                    // 1020 / 9 = 113.
                    s = sum / 9;
                }
                if (s) {
                    buffer[k] = plainWord(s, colour);
                    work[size_t(r) * width + size_t(c)] = uint8_t(s);
                }
            }
    }
}

void UIFont::drawGradientStringInMem(const char16_t* text, float x, float y, uint32_t* buffer, unsigned width,
                                     unsigned height, unsigned topColour, unsigned bottomColour) {
    if (!buffer || width == 0 || height == 0) return;
    std::vector<uint8_t> mask(size_t(width) * height);
    if (!buildMask(text, x, y, width, height, mask.data())) return;
    const int W = int(width), H = int(height);
    auto rowHasCoverage = [&](int r) {
        const uint8_t* row = mask.data() + size_t(r) * width;
        return std::any_of(row, row + width, [](uint8_t m) { return m != 0; });
    };
    int bottom = -1, top = -1;
    // Finds the lowest and highest covered rows, so that the gradient spans the glyphs and not the
    // whole buffer. The search for the top begins at row 1.
    for (int r = H - 1; r >= 0 && bottom < 0; --r)
        if (rowHasCoverage(r)) bottom = r;
    if (bottom < 0) return;
    for (int r = 1; r < H && top < 0; ++r)
        if (rowHasCoverage(r)) top = r;
    if (top < 0) top = bottom;  // only row 0 is covered
    auto at = [&](int r, int c) -> unsigned {
        // Positions outside the mask read as uncovered, so glyph pixels on the border count as
        // edge pixels below.
        return r >= 0 && r < H && c >= 0 && c < W ? mask[size_t(r) * width + size_t(c)] : 0u;
    };
    for (int r = H - 1; r >= 0; --r) {
        // With top 4 and bottom 14, row 9 gives t = 0.5 and d = 127. Text covering a single row
        // would divide by zero, so it takes t = 0, the plain top colour.
        const float t = bottom == top ? 0.0f : float(r - top) / float(bottom - top);
        const int d = int(255.0f * t) & 0xFF;
        uint32_t* out = buffer + size_t(H - 1 - r) * width;
        for (int c = 0; c < W; ++c) {
            const unsigned m = at(r, c);
            if (!m) continue;
            // A covered pixel with an uncovered neighbour above, below, left or right becomes
            // opaque black, whatever its own coverage. Diagonals do not count, and strokes one or
            // two pixels thick turn wholly black.
            if (!at(r, c - 1) || !at(r, c + 1) || !at(r - 1, c) || !at(r + 1, c)) {
                out[c] = 0xFF000000u;
                continue;
            }
            uint32_t word = m << 24;
            for (int k = 0; k < 3; ++k) {
                const int a = int((topColour >> (8 * k)) & 0xFF), b = int((bottomColour >> (8 * k)) & 0xFF);
                // Each channel moves from the top colour towards the bottom one by d itself, and
                // not by a share of their distance. From 50 towards 200 with d 230 the sum is 280,
                // which the clamp stores as 255.
                const int g = a > b ? a - d : a < b ? a + d : a;
                word |= uint32_t(std::clamp(g, 0, 255)) << (8 * k);
            }
            out[c] = word;
        }
    }
}

void UIFont::drawStringInMem(Kestrin::dString* text, float x, float y, uint32_t* buffer, unsigned width,
                             unsigned height, unsigned colour, int shadow, CGSize shadowOffset, bool shadowBlur,
                             uint8_t shadowPasses, bool gradient, unsigned gradientTop, unsigned gradientBottom,
                             bool unused, unsigned unusedValue) {
    // A null string is passed on as a null pointer, which becomes an empty text and draws nothing.
    drawStringInMem(text ? text->cStringUsingEncoding(0) : nullptr, x, y, buffer, width, height, colour, shadow,
                    shadowOffset, shadowBlur, shadowPasses, gradient, gradientTop, gradientBottom, unused, unusedValue);
}

void UIFont::drawStringInMem(const char* text, float x, float y, uint32_t* buffer, unsigned width, unsigned height,
                             unsigned colour, int shadow, CGSize shadowOffset, bool shadowBlur, uint8_t shadowPasses,
                             bool gradient, unsigned gradientTop, unsigned gradientBottom, bool, unsigned) {
    // One conversion serves both the shadow and the text. The shadow must come first, because
    // drawn second it would replace text pixels with black.
    const std::u16string wide = toUtf16(text);
    if (shadow)
        drawShadowStringInMem(wide.c_str(), x + shadowOffset.width, y + shadowOffset.height, buffer, width, height,
                              0xFF000000u, shadowBlur, shadowPasses);
    // With the gradient on, the plain colour is not used.
    if (gradient)
        drawGradientStringInMem(wide.c_str(), x, y, buffer, width, height, gradientTop, gradientBottom);
    else
        drawStringInMem(wide.c_str(), x, y, buffer, width, height, colour);
}
