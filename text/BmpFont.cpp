/*
 * Loads a bitmap font from a line-based text description and a PNG image per page, then answers
 * metric, kerning, character and glyph-image queries from what it stored. Open reads the
 * description first, which fills the maps and creates the page records, and then decodes stream i
 * into page i - 1, so a page's size is known before its image arrives. Glyph entries name a page
 * by its index in mPages, and PageOf turns that into a page or null. With a glyph cache attached,
 * glyph places are registered there, and Close removes them before it releases the pages. Open
 * holds mMutex while it calls ReadBmpTexture and, on failure, Close, which lock it again, so the
 * mutex has to be re-entrant.
 */
#include "text/BmpFont.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "io/image/PngImport.h"
#include "io/image/Rastle.h"
#include "io/streams/StreamUtil.h"
#include "runtime/trace/Log.h"
#include "text/FontFileText.h"
#include "text/GlyphIdFill.h"
#include "text/unicode/UnicodeChar.h"

namespace Qel::Text {

namespace {

// Counts the terminator, so 511 bytes of text fit. It also sizes the widened file name of a page,
// which cannot overflow because a value is shorter than its line.
constexpr size_t kLineCapacity = 512;
constexpr uint32_t kMaxPages = 256;  // glyph entries address pages with 8 bits

// Cuts a size to whole pixels, 12.7 to 12. Converting a float outside the target range is
// undefined, so the bound is the largest float below 2^32; zero, negative values and NaN fail the
// comparisons and give 0.
uint32_t SizeOf(float v) {
    return v > 0 && v < 4294967040.0f ? uint32_t(v) : 0;
}

// Cuts toward zero, so -1.5 gives -1. NaN, infinities and values near or beyond the int32_t range
// give 0 instead of an undefined conversion.
int32_t Trunc(float v) {
    return std::isfinite(v) && std::fabs(v) < 2147483520.0f ? int32_t(v) : 0;
}

}  // namespace

BmpTextureInfo::BmpTextureInfo(Allocator::ICoreAllocator* allocator)
    : msFileName(ContainerAllocator<char16_t>("QelText/BmpFont/TextureName", allocator)) {
    msFileName.reserve(128);
    mbAllocatable = false;
    // mpName points into msFileName's own buffer, so it has to be taken again after each change to
    // the string.
    mpName = msFileName.c_str();
    mPixelWords = decltype(mPixelWords)(ContainerAllocator<uint32_t>("QelText/BmpFont/PagePixels", allocator));
}

void BmpTextureInfo::SetFileName(const char16_t* name, size_t length) {
    msFileName.assign(name, length);
    // The assignment may have moved the buffer, which would leave the old pointer dangling.
    mpName = msFileName.c_str();
}

BmpFont::BmpFont(Allocator::ICoreAllocator* allocator)
    : Font(allocator),
      mGlyphMetricsMap(16, std::hash<GlyphId>(), std::equal_to<GlyphId>(),
                       ContainerAllocator<std::pair<const GlyphId, BmpGlyphMetrics>>(
                           "QelText/BmpFont/BmpGlyphMetricsMap", mpCoreAllocator)),
      mKerningMap(
          ContainerAllocator<std::pair<const GlyphPair, Kerning>>("QelText/BmpFont/KerningMap", mpCoreAllocator)),
      mPages(ContainerAllocator<BmpTextureInfo*>("QelText/BmpFont/Pages", mpCoreAllocator)),
      mCharMap(
          ContainerAllocator<std::pair<const char16_t, GlyphId>>("QelText/BmpFont/CharGlyphMap", mpCoreAllocator)) {}

BmpFont::~BmpFont() {
    Close();
}

// Replaces the three maps with empty ones, so entries still in them are lost; SetAllocator checks
// that they are empty first. mPages is left as it is.
void BmpFont::MakeMaps(Allocator::ICoreAllocator* a) {
    mGlyphMetricsMap = decltype(mGlyphMetricsMap)(
        16, std::hash<GlyphId>(), std::equal_to<GlyphId>(),
        ContainerAllocator<std::pair<const GlyphId, BmpGlyphMetrics>>("QelText/BmpFont/BmpGlyphMetricsMap", a));
    mKerningMap = KerningMap(ContainerAllocator<std::pair<const GlyphPair, Kerning>>("QelText/BmpFont/KerningMap", a));
    mCharMap = CharMap(ContainerAllocator<std::pair<const char16_t, GlyphId>>("QelText/BmpFont/CharGlyphMap", a));
}

void BmpFont::SetAllocator(Allocator::ICoreAllocator* allocator) {
    Thread::AutoFutex lock(mMutex);
    Font::SetAllocator(allocator);
    // Maps that hold entries keep the allocator they were filled from, so every block goes back where it came from.
    if (mGlyphMetricsMap.empty() && mKerningMap.empty() && mCharMap.empty()) MakeMaps(allocator);
}

bool BmpFont::Close() {
    Thread::AutoFutex lock(mMutex);
    // An empty family name marks the font as not open: GetFontDescription and GetFontMetrics then
    // return false.
    mFontDescription.mFamily[0] = 0;
    // The cache must not keep places of this font: another font may later be made at the same address.
    if (mpGlyphCache) mpGlyphCache->RemoveTextureInfo(this);
    mGlyphMetricsMap.clear();
    mKerningMap.clear();
    mCharMap.clear();
    // Slots can be null, because SetBmpTextureInfo fills gaps with null when it grows the list.
    for (BmpTextureInfo* page : mPages)
        if (page) page->Release();
    mPages.clear();
    // The last bitmap handed out may point into the pixels of a page released above.
    mGlyphBitmap = GlyphBitmap();
    return true;
}

// Unknown ids are ignored. The page option is read in ReadBmpTexture, so it has to be set before
// Open to affect the pages loaded there.
void BmpFont::SetOption(int32_t id, int32_t value) {
    if (id == kOptionPagesThroughGlyphCache)
        mbPagesThroughGlyphCache = value != 0;
    else if (id == kOption7)
        mbOption7 = value != 0;
}

// Page 0 speaks for the whole font; without it the answer is the format that decoded pages have.
uint32_t BmpFont::GetBitmapFormat() const {
    return !mPages.empty() && mPages[0] ? mPages[0]->mFormat : uint32_t(kBFARGB);
}

bool BmpFont::GetFontDescription(FontDescription& description) {
    if (!mFontDescription.mFamily[0]) return false;
    description = mFontDescription;
    return true;
}

bool BmpFont::GetFontMetrics(FontMetrics& metrics) {
    if (!mFontDescription.mFamily[0]) return false;
    metrics = mFontMetrics;
    return true;
}

bool BmpFont::GetGlyphMetrics(GlyphId glyph, GlyphMetrics& metrics) {
    auto it = mGlyphMetricsMap.find(glyph);
    if (it == mGlyphMetricsMap.end()) return false;
    metrics = it->second;
    return true;
}

// Description

void BmpFont::ReadDescription(IO::IStream* stream) {
    using namespace FontFileText;
    // Reading starts wherever the stream stands, and that place is restored at the end, so the
    // same description can be read again.
    const IO::off_type start = stream->GetPosition(IO::kPositionBegin);
    // A list may run over several lines. This holds the list that the next line continues, or
    // kNone when the next line is a record with a key.
    enum List { kNone, kGlyphs, kKerning, kChars } list = kNone;

    // Nine numbers: id, page, x, y, width, height, the two bearings and the advance. "65 0 10 20 8
    // 12 1 11 9" is glyph 65 on page 0 at (10, 20), 8 x 12 in size, with bearings 1 and 11 and
    // advance 9. An entry with fewer numbers is skipped, and emplace keeps the first of two
    // entries with the same id.
    auto glyphEntry = [this](const char* e) {
        unsigned id;
        int page, x, y;
        float sx, sy, bx, by, advance;
        if (std::sscanf(e, "%u %d %d %d %f %f %f %f %f", &id, &page, &x, &y, &sx, &sy, &bx, &by, &advance) != 9) return;
        BmpGlyphMetrics m;
        m.mSizeX = sx;
        m.mSizeY = sy;
        m.mHBearingX = bx;
        m.mHBearingY = by;
        m.mHAdvanceX = advance;
        m.SetPosition(page, x, y);
        mGlyphMetricsMap.emplace(GlyphId(id), m);
    };
    // "65 86 -1.5" moves the pair 65, 86 by -1.5 horizontally. The description carries no vertical
    // value, and the first entry for a pair wins.
    auto kerningEntry = [this](const char* e) {
        unsigned first, second;
        float value;
        if (std::sscanf(e, "%u %u %f", &first, &second, &value) != 3) return;
        Kerning k;
        k.mfX = value;
        mKerningMap.emplace(GlyphPair(GlyphId(first), GlyphId(second)), k);
    };
    // Character code, then glyph id. The code is read as unsigned because that is what %u stores,
    // and narrowed to the map's key afterwards.
    auto charEntry = [this](const char* e) {
        unsigned c, id;
        if (std::sscanf(e, "%u %u", &c, &id) != 2) return;
        mCharMap.emplace(char16_t(c), GlyphId(id));
    };
    // Feeds one record's entries to the list's reader; true when the list goes on in the next record.
    auto entries = [&](List which, std::string_view text, bool skipToken) {
        // The record that opens a list has a token before its entries, which a continuation line
        // lacks, hence the two walkers.
        auto run = [&](auto&& f) { return skipToken ? ForEachMapEntry(text, f) : ForEachEntry(text, f); };
        if (which == kGlyphs) return run(glyphEntry);
        if (which == kKerning) return run(kerningEntry);
        return run(charEntry);
    };

    char line[kLineCapacity];
    for (;;) {
        const IO::size_type n = IO::ReadLine(stream, line, kLineCapacity);
        if (n == IO::kSizeEnd || n == IO::kSizeError) break;
        // Only the first 511 bytes are kept, and a line cut that way never continues a list.
        const bool cut = n > kLineCapacity - 1;
        // n can exceed what was stored: a line of 600 bytes gives a record of 511 and counts as
        // cut, while one of exactly 511 is whole.
        const std::string_view record(line, cut ? kLineCapacity - 1 : size_t(n));
        if (list != kNone) {
            // While a list is open, lines are not searched for a key. The line that ends the list
            // is still consumed here, so the next one is read as a record.
            if (!entries(list, record, false) || cut) list = kNone;
            continue;
        }
        std::string_view key, value;
        if (!SplitRecord(record, key, value)) continue;
        FontDescription& d = mFontDescription;
        FontMetrics& m = mFontMetrics;
        if (KeyIs(key, "Family")) {
            SetFamily(d.mFamily, value);
        } else if (KeyIs(key, "Size")) {
            d.mSize = float(Number(value));
        } else if (KeyIs(key, "Style")) {
            d.mStyle = StyleCode(value);
        } else if (KeyIs(key, "Weight")) {
            d.mWeight = float(Number(value));
        } else if (KeyIs(key, "Stretch")) {
            d.mStretch = float(Number(value));
        } else if (KeyIs(key, "Smooth")) {
            d.mSmooth = Contains(value, "Yes") ? 1 : 0;
        } else if (KeyIs(key, "Variant")) {
            d.mVariant = Contains(value, "SmallCaps") ? 1 : 0;
        } else if (KeyIs(key, "FixedPitch")) {
            // Fixed pitch is 0 and anything but "Yes" is 1; the description and the metrics must
            // agree.
            d.mPitch = m.mPitch = Contains(value, "Yes") ? 0 : 1;
        } else if (KeyIs(key, "GlyphMetricsMap") || KeyIs(key, "KerningMap") || KeyIs(key, "CharMapSet")) {
            const List which = KeyIs(key, "GlyphMetricsMap") ? kGlyphs : KeyIs(key, "KerningMap") ? kKerning : kChars;
            // A cut opening line still contributes the entries that fit, but the following line is
            // then read as a new record.
            if (entries(which, value, true) && !cut) list = which;
        } else if (KeyBeginsWith(key, "Texture")) {
            // A page's index is its position among the accepted page lines. Neither the rest of
            // the key nor the id decides it: the second accepted line becomes page 1 even if its
            // id is 7.
            unsigned id, width, height;
            // The value runs to the end of the line, where the reader's terminator is.
            if (std::sscanf(value.data(), "%u %u %u", &id, &width, &height) != 3) {
                Qel::Log::Error("text: bitmap font: a page line without its three numbers is ignored");
                continue;
            }
            if (mPages.size() >= kMaxPages) continue;
            size_t name = 0;
            // The name starts after the third space and may contain spaces itself. In "0 256 256
            // font.png" the loop stops with name at 10, the "f".
            for (int spaces = 0; name < value.size() && spaces < 3; ++name)
                if (value[name] == ' ') ++spaces;
            // The page is still created, since its image comes from a stream given to Open and not
            // from this name.
            if (name >= value.size()) Qel::Log::Error("text: bitmap font: a page line names no file");
            Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
            void* p = a->Alloc(sizeof(BmpTextureInfo), "QelText/BmpFont/BmpTextureInfo", 0);
            if (!p) continue;
            auto* page = new (p) BmpTextureInfo(a);
            // This is the font's own reference, which Close or a replacement in SetBmpTextureInfo
            // gives back.
            page->AddRef();
            page->mpAllocator = a;
            page->mnPageId = id;
            // Pages are square and the height gives the side; DecodePage refuses an image whose
            // width or height differs from it.
            page->mnSize = height;
            // Turns texels into texture coordinates: a height of 256 gives 1/256. A height of 0
            // would divide by zero, so the scale becomes 0, and DecodePage rejects such a page.
            page->mfTexelScale = height ? 1.0f / float(height) : 0.0f;
            char16_t wide[kLineCapacity];
            size_t length = 0;
            // Each byte becomes one character. Without the cast, a byte such as 0xE9 would be
            // sign-extended to 0xFFE9 where char is signed.
            for (size_t i = name; i < value.size(); ++i) wide[length++] = static_cast<unsigned char>(value[i]);
            page->SetFileName(wide, length);
            mPages.push_back(page);
        } else {
            // The remaining keys are plain numbers, matched by name to a field of FontMetrics. A
            // key found in neither the chain above nor this table is ignored.
            const struct {
                const char* name;
                float FontMetrics::*field;
            } kMetrics[] = {
                {"HAdvanceXMax", &FontMetrics::mHAdvanceXMax},
                {"VAdvanceYMax", &FontMetrics::mVAdvanceYMax},
                {"Ascent", &FontMetrics::mAscent},
                {"Descent", &FontMetrics::mDescent},
                {"Leading", &FontMetrics::mLeading},
                {"Baseline", &FontMetrics::mBaseline},
                {"LineHeight", &FontMetrics::mLineHeight},
                {"XHeight", &FontMetrics::mXHeight},
                {"CapsHeight", &FontMetrics::mCapsHeight},
                {"UnderlinePosition", &FontMetrics::mUnderlinePosition},
                {"UnderlineThickness", &FontMetrics::mUnderlineThickness},
                {"LinethroughPosition", &FontMetrics::mLinethroughPosition},
                {"LinethroughThickness", &FontMetrics::mLinethroughThickness},
            };
            for (const auto& metric : kMetrics)
                if (KeyIs(key, metric.name)) {
                    m.*metric.field = float(Number(value));
                    break;
                }
        }
    }
    stream->SetPosition(start, IO::kPositionBegin);
}

// Opening and pages

bool BmpFont::Open(IO::IStream** streams, uint32_t count) {
    Thread::AutoFutex lock(mMutex);
    // Glyphs in the map mean the font is already open, so the call succeeds without touching the
    // streams.
    if (!mGlyphMetricsMap.empty()) return true;
    bool ok = streams && count > 0 && streams[0];
    if (ok) {
        ReadDescription(streams[0]);
        // A stream with no matching page line fails the whole Open. Fewer streams than pages is
        // accepted; the remaining pages then have no pixels, and RenderGlyphBitmap refuses their
        // glyphs.
        for (uint32_t i = 1; i < count && ok; ++i) ok = ReadBmpTexture(streams[i], i - 1);
    }
    // Drops whatever was read before the failure, so that the early return above cannot take a
    // half-loaded font for an open one.
    if (!ok) {
        Close();
        return false;
    }
    BmpGlyphMetrics zero;
    zero.SetPosition(0, 0, 0);
    // An entry for this id in the description is kept, as emplace does not overwrite. The
    // insertion also leaves the map non-empty when the description listed no glyphs, so a repeated
    // Open returns early.
    mGlyphMetricsMap.emplace(kGlyphIdZeroWidth, zero);
    SetupSupportedScriptSet();
    RegisterGlyphPlaces();
    return true;
}

// Null when the index is outside the list or the slot is empty, so callers have to check.
BmpTextureInfo* BmpFont::PageOf(const BmpGlyphMetrics& m) const {
    const int32_t index = m.PageIndex();
    return index >= 0 && size_t(index) < mPages.size() ? mPages[size_t(index)] : nullptr;
}

// Stores glyph rectangles in texture coordinates at scale 1. y is the baseline, so the top is y
// minus the bearing: on a 256 page, a glyph at (10, 20), 8 x 12 in size with bearings 1 and 11,
// covers 11/256 to 19/256 across and 9/256 to 21/256 down. Glyphs without a page are skipped.
void BmpFont::RegisterGlyphPlaces() {
    if (!mpGlyphCache) return;
    for (const auto& [id, m] : mGlyphMetricsMap) {
        BmpTextureInfo* page = PageOf(m);
        if (!page) continue;
        const float s = page->mfTexelScale;
        const float x = float(m.X()), y = float(m.Y());
        GlyphTextureInfo info;
        info.mpTextureInfo = page;
        info.mX1 = (x + m.mHBearingX) * s;
        info.mY1 = (y - m.mHBearingY) * s;
        info.mX2 = (x + m.mHBearingX + m.mSizeX) * s;
        info.mY2 = (y - m.mHBearingY + m.mSizeY) * s;
        mpGlyphCache->SetGlyphTextureInfo(this, id, 1.0f, 1.0f, info);
    }
}

// Takes no lock and adds no reference: the pointer is borrowed and may die when the slot is
// replaced or the font is closed.
BmpTextureInfo* BmpFont::GetBmpTextureInfo(uint32_t index) {
    return index < mPages.size() ? mPages[index] : nullptr;
}

// Grows the list as needed: index 5 on an empty list makes six slots, the first five null. A null
// page empties the slot.
void BmpFont::SetBmpTextureInfo(uint32_t index, BmpTextureInfo* page) {
    Thread::AutoFutex lock(mMutex);
    if (index >= kMaxPages) return;
    if (mPages.size() < size_t(index) + 1) mPages.resize(size_t(index) + 1, nullptr);
    // The new reference comes before the old one is released; setting the page already in the slot
    // could otherwise destroy it.
    if (page) page->AddRef();
    if (mPages[index]) mPages[index]->Release();
    mPages[index] = page;
    if (page && mpGlyphCache) mpGlyphCache->AddTextureInfo(page, true, false);
}

// Attaches a texture made elsewhere to an existing page. The decoded pixel words stay as they are,
// so RenderGlyphBitmap still works from them.
void BmpFont::SetBmpTexture(uint32_t index, void* texture, uint32_t format) {
    Thread::AutoFutex lock(mMutex);
    BmpTextureInfo* page = GetBmpTextureInfo(index);
    if (!page) return;
    page->mpTexture = texture;
    page->mFormat = format;
    if (mpGlyphCache) mpGlyphCache->AddTextureInfo(page, true, false);
}

namespace {

// The page's image into its pixel words, bytes red, green, blue, alpha (the glyph caches' format 32).
bool DecodePage(IO::IStream* stream, BmpTextureInfo* page) {
    if (!stream) return false;
    const uint32_t size = page->mnSize;
    Rastle::AddPNGImport();
    Rastle::Reader reader;
    int frames = 0;
    if (!reader.SetInput(stream) || !reader.BeginRead(Rastle::kModulePNG, &frames) || frames < 1) {
        Qel::Log::Error("text: bitmap font: a page image is not a PNG image");
        return false;
    }
    bool ok = false;
    Rastle::Info* info = reader.GetFrameInfo(0);
    // The image must match the described side exactly, because glyph positions and the texel scale
    // are based on it.
    if (info && size && uint32_t(info->width) == size && uint32_t(info->height) == size) {
        try {
            page->mPixelWords.assign(size_t(size) * size, 0);
        } catch (const std::bad_alloc&) {
            // Running out of memory becomes an ordinary decoding failure: the empty vector skips
            // the read below and leaves ok false.
            page->mPixelWords.clear();
        }
        if (!page->mPixelWords.empty()) {
            info->bitsPerPixel = 32;
            ok = reader.GetFramePixels(info, page->mPixelWords.data(), int(size * 4));
        }
        if (ok) {
            for (uint32_t& w : page->mPixelWords) {
                uint8_t* b = reinterpret_cast<uint8_t*>(&w);
                std::swap(b[0], b[2]);  // blue, green, red, alpha to red, green, blue, alpha
            }
        } else {
            // Leaves no partly decoded image behind; RenderGlyphBitmap recognises a decoded page
            // by its full word count.
            page->mPixelWords.clear();
        }
    }
    if (!ok)
        Qel::Log::Error("text: bitmap font: a page image does not decode to its %u x %u pixels", unsigned(size),
                        unsigned(size));
    // Reached after success and failure alike; the frame info goes back to the reader before
    // reading ends.
    if (info) reader.FreeGInfo(info);
    reader.EndRead();
    return ok;
}

}  // namespace

// Decodes the image into the page and, if the option is set and there is a cache, also makes a
// cache texture from it. A failure in the cache part is reported as false even though the pixels
// were decoded, and makes Open fail.
bool BmpFont::ReadBmpTexture(IO::IStream* stream, uint32_t index) {
    Thread::AutoFutex lock(mMutex);
    BmpTextureInfo* page = GetBmpTextureInfo(index);
    if (!page) return false;
    if (!DecodePage(stream, page)) return false;
    page->mFormat = kBFARGB;
    page->mpTexture = nullptr;
    if (!mbPagesThroughGlyphCache || !mpGlyphCache) return true;
    // The stream belongs to the caller, so the page refers to it just for the duration of
    // CreateTexture.
    page->mpSource = stream;
    void* texture = mpGlyphCache->CreateTexture(page);
    page->mpSource = nullptr;
    if (!texture) return false;
    page->mpTexture = texture;
    if (mpGlyphCache->AddTextureInfo(page, true, true) != page) return false;
    // The cache's texture gets the decoded pixels through its own writer (which uploads them when the update
    // ends, for a GL ES cache).
    const bool began = mpGlyphCache->BeginUpdate(page);
    // BeginUpdate may decline because an update is already running, so the write depends on
    // IsUpdating. The update is ended below only if it was begun here, which leaves an outer one
    // open for its owner.
    if (mpGlyphCache->IsUpdating(page))
        mpGlyphCache->WriteTextureArea(page, 0, 0, page->mPixelWords.data(), page->mnSize, page->mnSize,
                                       page->mnSize * 4, kBFARGB);
    if (began) mpGlyphCache->EndUpdate(page);
    return true;
}

// Computes the place from the metrics without asking the cache. Bearings are cut to whole texels
// as in RenderGlyphBitmap, so both start at the same texel: x 10 with bearing 1.5 on a 256 page
// gives 11/256. The page in info carries no added reference.
bool BmpFont::GetGlyphTextureInfo(GlyphId glyph, GlyphTextureInfo& info) {
    Thread::AutoFutex lock(mMutex);
    auto it = mGlyphMetricsMap.find(glyph);
    if (it == mGlyphMetricsMap.end()) return false;
    const BmpGlyphMetrics& m = it->second;
    BmpTextureInfo* page = PageOf(m);
    if (!page || !page->mnSize) return false;
    const float size = float(page->mnSize);
    info.mpTextureInfo = page;
    info.mX1 = float(m.X() + Trunc(m.mHBearingX)) / size;
    info.mY1 = float(m.Y() - Trunc(m.mHBearingY)) / size;
    info.mX2 = info.mX1 + m.mSizeX / size;
    info.mY2 = info.mY1 + m.mSizeY / size;
    return true;
}

// Nothing is drawn or copied: the result points into the page's pixels, and the scale arguments
// are ignored. It is stored in mGlyphBitmap, so the next successful call overwrites it and Close
// ends its validity.
bool BmpFont::RenderGlyphBitmap(const GlyphBitmap** bitmap, GlyphId glyph, uint32_t, float, float) {
    Thread::AutoFutex lock(mMutex);
    auto it = mGlyphMetricsMap.find(glyph);
    if (it == mGlyphMetricsMap.end()) return false;
    const BmpGlyphMetrics& m = it->second;
    GlyphBitmap b;
    b.mGlyphMetrics = m;
    b.mSizeX = SizeOf(m.mSizeX);
    b.mSizeY = SizeOf(m.mSizeY);
    b.mBitmapFormat = kBFARGB;  // the pixel words are always 32-bit, whatever a cache made of the page
    if (b.mSizeX && b.mSizeY) {
        // Only a rectangle that lies wholly inside the decoded page is handed out.
        const BmpTextureInfo* page = PageOf(m);
        if (!page) return false;
        const int64_t size = page->mnSize;
        // 64-bit arithmetic keeps extreme positions and bearings from overflowing before the
        // bounds test.
        const int64_t left = int64_t(m.X()) + Trunc(m.mHBearingX), top = int64_t(m.Y()) - Trunc(m.mHBearingY);
        if (page->mPixelWords.size() != uint64_t(size) * uint64_t(size) || left < 0 || top < 0 ||
            left + b.mSizeX > size || top + b.mSizeY > size)
            return false;
        // The stride is that of the page, not of the glyph: 1024 bytes for a 256 page. Rows of the
        // glyph are that far apart.
        b.mnStride = uint32_t(size * 4);
        // mpData is the glyph's top left pixel: top 9 and left 11 on a 256 page is word 9 * 256 +
        // 11 = 2315.
        b.mpData = reinterpret_cast<const uint8_t*>(page->mPixelWords.data() + top * size + left);
    } else {
        // A glyph without area, such as a space, succeeds with both sizes 0 and needs no page.
        b.mSizeX = b.mSizeY = 0;
    }
    mGlyphBitmap = b;
    *bitmap = &mGlyphBitmap;
    return true;
}

// There is nothing to free, because the bitmap lies in the page; the call just waits for a thread
// that holds the lock.
void BmpFont::DoneGlyphBitmap(const GlyphBitmap*) {
    Thread::AutoFutex lock(mMutex);
}

// Characters

template <typename C>
uint32_t BmpFont::GlyphIds(const C* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph, uint32_t stride,
                           bool writeInvalidIds) {
    // One body serves both text widths, so 8-bit and 16-bit text follow the same rules for
    // replacement and invalid ids.
    return FillGlyphIds(text, length, ids, useReplacementGlyph, stride, writeInvalidIds, mReplacementGlyphId,
                        CharMapLookup(mCharMap));
}

uint32_t BmpFont::GetGlyphIds(const char16_t* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph,
                              uint32_t stride, bool writeInvalidIds) {
    return GlyphIds(text, length, ids, useReplacementGlyph, stride, writeInvalidIds);
}

uint32_t BmpFont::GetGlyphIds(const char* text, uint32_t length, GlyphId* ids, bool useReplacementGlyph,
                              uint32_t stride, bool writeInvalidIds) {
    return GlyphIds(text, length, ids, useReplacementGlyph, stride, writeInvalidIds);
}

bool BmpFont::IsCharSupported(char16_t c, int32_t script) {
    // ASCII counts as supported without a look at the map, whatever the script.
    if (c < 128) return true;
    if (script == -1) return c == 0xFFFF || mCharMap.count(c) != 0;
    if (script == kScriptCommon || script == kScriptHan || script == kScriptLatin) return mCharMap.count(c) != 0;
    // For other scripts the answer is for the script as a whole; the character itself is not
    // looked up.
    return IsScriptSupported(script);
}

bool BmpFont::GetKerning(GlyphId first, GlyphId second, Kerning& kerning, int32_t direction, bool) {
    // Odd directions reverse the pair: glyphs 65, 86 with direction 1 are looked up as 86, 65.
    if (direction & 1) std::swap(first, second);
    auto it = mKerningMap.find(GlyphPair(first, second));
    if (it == mKerningMap.end()) {
        // A missing pair also zeroes the output, so a caller that ignores the result adds no
        // kerning.
        kerning.mfX = kerning.mfY = 0;
        return false;
    }
    kerning = it->second;
    return true;
}

}  // namespace Qel::Text
