/*
 * Packs glyph images into square texture pages and remembers where each one went, so text drawing
 * can fetch texture coordinates by font, glyph and scale. AddGlyphTexture drives the main path: it
 * reserves an area on a page, opens the page for writing, converts the image into the page's
 * format and records the coordinates in the map. Pages come from AddTextureInfo, which leaves
 * their storage to the subclass through CreateTexture, either at Init or when the pages are full
 * and growing is on. Init and Shutdown are counted, and the pages go away with the last Shutdown.
 * mMutex is taken again by nested calls on the same thread, so it must be re-entrant.
 */
#include "text/GlyphCache.h"

#include <squish.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace Qel::Text {

namespace {

// Rounds up to a multiple of 4, so 13 becomes 16 and 16 stays. Packing uses it to start areas on
// the 4 x 4 block grid of DXT3 pages.
uint32_t RoundUp4(uint32_t v) {
    return (v + 3u) & ~3u;
}

uint16_t ScaleKey(float scale) {
    const float v = scale * 64.0f;
    // Written as a negated test so that NaN gives 0 along with zero and negative scales;
    // converting those straight to an unsigned type would be undefined.
    if (!(v > 0)) return 0;
    return static_cast<uint16_t>(static_cast<uint32_t>(v));
}

// Copies through memcpy because image rows need not be aligned for a 32-bit read. The word keeps
// the machine's byte order.
uint32_t LoadWord(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void StoreWord(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Builds the value low byte first on any machine, which is the order DXT3 alpha rows are stored
// in. StoreHalf is its exact inverse.
uint16_t LoadHalf(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void StoreHalf(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// The 4-bit alpha of pixel k of an 8-bit or 1-bit image row.
uint32_t AlphaNibble(const uint8_t* row, uint32_t k, uint32_t format) {
    // Grey values keep their top four bits, so 0x9C gives 9.
    if (format == kBFGrayscale) return row[k] >> 4;
    // The leftmost pixel is the highest bit of its byte: pixel 10 is in byte 1 under mask 0x20. A
    // set bit becomes full alpha, 15.
    return (row[k >> 3] & (0x80u >> (k & 7))) ? 0xF : 0;
}

// Red, green, blue, alpha bytes of a 32-bit image pixel.
void PixelBytes(uint32_t v, uint32_t format, uint8_t* rgba) {
    // The two layouts are mirror images. For 0x80302010 this branch gives the bytes 10 20 30 80
    // and the other gives 80 30 20 10 (hex).
    if (format == kBFARGB) {
        rgba[0] = static_cast<uint8_t>(v);
        rgba[1] = static_cast<uint8_t>(v >> 8);
        rgba[2] = static_cast<uint8_t>(v >> 16);
        rgba[3] = static_cast<uint8_t>(v >> 24);
    } else {
        rgba[0] = static_cast<uint8_t>(v >> 24);
        rgba[1] = static_cast<uint8_t>(v >> 16);
        rgba[2] = static_cast<uint8_t>(v >> 8);
        rgba[3] = static_cast<uint8_t>(v);
    }
}

}  // namespace

// Drops one reference and returns how many are left. At zero the page destroys itself, but only if
// mpAllocator says where its memory came from; a page without one is left for its creator to free.
int TextureInfo::Release() {
    const int n = mRefCount.Decrement();
    if (n == 0) {
        // The count goes back to 1 before teardown so that a balanced AddRef and Release during
        // destruction cannot reach zero and start a second one.
        mRefCount = 1;
        if (mpAllocator) {
            // Copied to a local because the member is gone once the destructor has run.
            Allocator::ICoreAllocator* allocator = mpAllocator;
            this->~TextureInfo();
            allocator->Free(this, 0);
        }
    }
    return n;
}

// Mixes the low pointer bits with glyph id times both scales. At the default scales the product is
// the id times 4096, so after the shift glyph 5 contributes 80. Different keys may collide;
// GlyphInfo's equality test tells them apart.
size_t GlyphCache::GlyphInfoHash::operator()(const GlyphInfo& g) const {
    const uint32_t font = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(g.mpFont));
    const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(g.mGlyphId) * g.mScaleX * g.mScaleY);
    return static_cast<uint32_t>((font << 16) + static_cast<uint32_t>(product >> 8));
}

// Lookups and stores both build their key here, so they quantize scales alike and an entry stored
// at one scale is found again at that scale.
GlyphCache::GlyphInfo GlyphCache::MakeKey(const Font* font, GlyphId glyph, float scaleX, float scaleY) {
    GlyphInfo key;
    key.mpFont = font;
    key.mGlyphId = glyph;
    key.mScaleX = ScaleKey(scaleX);
    key.mScaleY = ScaleKey(scaleY);
    return key;
}

// mpCoreAllocator is declared before the containers and so is set first; their initializers read
// it.
GlyphCache::GlyphCache(Allocator::ICoreAllocator* allocator)
    : mpCoreAllocator(allocator ? allocator : GetAllocator()),
      mGlyphMap(
          64, GlyphInfoHash(), std::equal_to<GlyphInfo>(),
          ContainerAllocator<std::pair<const GlyphInfo, GlyphTextureInfo>>("QelText/GlyphTextureMap", mpCoreAllocator)),
      mPages(ContainerAllocator<TextureInfo*>("QelText/GlyphCache/Pages", mpCoreAllocator)) {}

GlyphCache::~GlyphCache() {
    // A subclass that owns textures shuts down in its own destructor; what is left here can only drop the
    // bookkeeping.
    if (mInitCount.GetValue() > 0) {
        // ShutdownPages cannot be used here: it calls DestroyTexture, which is pure virtual at
        // this level once the derived part is gone.
        mInitCount = 1;
        mGlyphMap.clear();
        for (TextureInfo* page : mPages) page->Release();
        mPages.clear();
        mInitCount = 0;
    }
}

// A container is rebuilt on the new allocator only while it is empty, since the elements of a
// filled one live in memory from the old allocator.
void GlyphCache::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mpCoreAllocator = allocator;
    if (mGlyphMap.empty())
        mGlyphMap = GlyphMap(
            64, GlyphInfoHash(), std::equal_to<GlyphInfo>(),
            ContainerAllocator<std::pair<const GlyphInfo, GlyphTextureInfo>>("QelText/GlyphTextureMap", allocator));
    if (mPages.empty())
        mPages = decltype(mPages)(ContainerAllocator<TextureInfo*>("QelText/GlyphCache/Pages", allocator));
}

// Only the first call applies its arguments; later ones just raise the count and must each be
// matched by a Shutdown. Starting pages beyond pageLimit are refused by AddTextureInfo.
int GlyphCache::Init(uint32_t pageLimit, uint32_t pagesNow) {
    const int count = mInitCount.Increment();
    if (count == 1) {
        mnPageLimit = pageLimit;
        for (uint32_t i = 0; i < pagesNow; ++i) AddTextureInfo(nullptr, false, false);
    }
    return count;
}

void GlyphCache::ShutdownPages() {
    // The entries go first because they hold plain pointers to the pages.
    mGlyphMap.clear();
    for (TextureInfo* page : mPages) {
        // The texture must go before the reference, as Release may free the page that
        // DestroyTexture reads.
        DestroyTexture(page);
        page->Release();
    }
    mPages.clear();
}

int GlyphCache::Shutdown() {
    // A surplus call returns 0 and leaves the count alone, so it cannot go negative and upset a
    // later Init.
    if (mInitCount.GetValue() <= 0) return 0;
    const int count = mInitCount.Decrement();
    if (count == 0) ShutdownPages();
    return count;
}

// Unknown ids read as 0. Column widths use consecutive ids, so 103 reads mnColumnWidth[3], which
// is 12 by default.
int32_t GlyphCache::GetOption(int32_t id) {
    switch (id) {
        case kOptionPageSize:
            return static_cast<int32_t>(mnPageSize);
        case kOptionPageFormat:
            return static_cast<int32_t>(mnPageFormat);
        case kOptionGrowWhenFull:
            return mbGrowWhenFull ? 1 : 0;
        case kOption3:
            return mbOption3 ? 1 : 0;
        case kOptionGap:
            return static_cast<int32_t>(mnGap);
        case kOptionPageLimit:
            return static_cast<int32_t>(mnPageLimit);
        case kOptionColumnCount:
            return static_cast<int32_t>(mnColumnCount);
        default:
            if (id >= kOptionColumnWidth && id < kOptionColumnWidth + static_cast<int32_t>(kMaxTextureColumns))
                return mnColumnWidth[id - kOptionColumnWidth];
            return 0;
    }
}

// Size, format and column settings are copied into a page when it is set up, so changes affect
// later pages only, while the gap applies to the next allocation on any page. The page limit
// cannot be set here; it comes from Init.
void GlyphCache::SetOption(int32_t id, int32_t value) {
    switch (id) {
        case kOptionPageSize:
            mnPageSize = static_cast<uint32_t>(value);
            break;
        case kOptionPageFormat:
            mnPageFormat = static_cast<uint32_t>(value);
            break;
        case kOptionGrowWhenFull:
            mbGrowWhenFull = value != 0;
            break;
        case kOption3:
            mbOption3 = value != 0;
            break;
        case kOptionGap:
            mnGap = static_cast<uint32_t>(std::max(value, 0));
            break;
        // More columns than a page has room for are cut to that room.
        case kOptionColumnCount:
            mnColumnCount = std::min(static_cast<uint32_t>(std::max(value, 0)), kMaxTextureColumns);
            break;
        default:
            if (id >= kOptionColumnWidth && id < kOptionColumnWidth + static_cast<int32_t>(kMaxTextureColumns))
                mnColumnWidth[id - kOptionColumnWidth] = static_cast<uint8_t>(value);
            break;
    }
}

bool GlyphCache::GetGlyphTextureInfo(const Font* font, GlyphId glyph, GlyphTextureInfo& info) {
    return GetGlyphTextureInfo(font, glyph, 1.0f, 1.0f, info);
}

// Copies the entry out under the lock. On a miss, info is left untouched.
bool GlyphCache::GetGlyphTextureInfo(const Font* font, GlyphId glyph, float scaleX, float scaleY,
                                     GlyphTextureInfo& info) {
    Thread::AutoFutex lock(mMutex);
    auto it = mGlyphMap.find(MakeKey(font, glyph, scaleX, scaleY));
    if (it == mGlyphMap.end()) return false;
    info = it->second;
    return true;
}

bool GlyphCache::SetGlyphTextureInfo(const Font* font, GlyphId glyph, const GlyphTextureInfo& info) {
    return SetGlyphTextureInfo(font, glyph, 1.0f, 1.0f, info);
}

// Replaces any entry already stored under the key. No reference to the page is taken.
bool GlyphCache::SetGlyphTextureInfo(const Font* font, GlyphId glyph, float scaleX, float scaleY,
                                     const GlyphTextureInfo& info) {
    mGlyphMap[MakeKey(font, glyph, scaleX, scaleY)] = info;
    return true;
}

// Forgets the font's glyphs but does not give their page space back; that space is reusable only
// after ClearTexture resets the page.
int GlyphCache::RemoveTextureInfo(const Font* font) {
    for (auto it = mGlyphMap.begin(); it != mGlyphMap.end();) {
        if (it->first.mpFont == font)
            it = mGlyphMap.erase(it);
        else
            ++it;
    }
    return 0;
}

bool GlyphCache::AddGlyphTexture(const Font* font, GlyphId glyph, const void* image, uint32_t width, uint32_t height,
                                 uint32_t imagePitch, uint32_t imageFormat, GlyphTextureInfo& info) {
    return AddGlyphTexture(font, glyph, 1.0f, 1.0f, image, width, height, imagePitch, imageFormat, info);
}

// Does not look for an existing entry: adding the same key twice takes a second area and points
// the entry at it, so callers should look the glyph up first.
bool GlyphCache::AddGlyphTexture(const Font* font, GlyphId glyph, float scaleX, float scaleY, const void* image,
                                 uint32_t width, uint32_t height, uint32_t imagePitch, uint32_t imageFormat,
                                 GlyphTextureInfo& info) {
    Thread::AutoFutex lock(mMutex);
    uint32_t x = 0, y = 0;
    TextureInfo* page = AllocateTextureArea(width, height, x, y);
    if (!page) return false;
    // An update opened here stays open on return, so further glyphs can go to the same page
    // without reopening it. EndUpdate is left to the caller.
    if (!page->mpPixels && !BeginUpdate(page)) return false;
    if (!WriteTextureArea(page, x, y, image, width, height, imagePitch, imageFormat)) return false;
    GlyphTextureInfo entry;
    entry.mpTextureInfo = page;
    // Coordinates are fractions of the page side. On a 512 page, an image 10 wide at x = 16 spans
    // 0.03125 to 0.05078125.
    entry.mX1 = static_cast<float>(x) * page->mfTexelScale;
    entry.mY1 = static_cast<float>(y) * page->mfTexelScale;
    entry.mX2 = static_cast<float>(x + width) * page->mfTexelScale;
    entry.mY2 = static_cast<float>(y + height) * page->mfTexelScale;
    mGlyphMap[MakeKey(font, glyph, scaleX, scaleY)] = entry;
    info = entry;
    return true;
}

TextureInfo* GlyphCache::GetTextureInfo(uint32_t index) {
    return index < mPages.size() ? mPages[index] : nullptr;
}

uint32_t GlyphCache::GetTextureInfoCount() {
    return static_cast<uint32_t>(mPages.size());
}

// Adds the given page, or makes one when page is null. alreadySetUp keeps the caller's packing
// state and pixels; ignoreLimit bypasses the page limit. Returns null when the limit is reached or
// memory or the texture cannot be had.
TextureInfo* GlyphCache::AddTextureInfo(TextureInfo* page, bool alreadySetUp, bool ignoreLimit) {
    Thread::AutoFutex lock(mMutex);
    // A page already listed is returned without a second reference, because ShutdownPages releases
    // each list entry once.
    if (page && std::find(mPages.begin(), mPages.end(), page) != mPages.end()) return page;
    if (!ignoreLimit && mPages.size() >= mnPageLimit) return nullptr;
    if (page) {
        page->AddRef();
    } else {
        Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
        void* p = a->Alloc(sizeof(TextureInfo), "QelText/GlyphCache/TextureInfo", 0);
        if (!p) return nullptr;
        page = new (p) TextureInfo();
        page->AddRef();
        // Makes the final Release destroy the page and return its memory to this allocator.
        page->mpAllocator = a;
        // A page made here has no packing state yet, so the setup below must run whatever the
        // caller passed.
        alreadySetUp = false;
    }
    if (!page->mpTexture) {
        if (page->mnSize == 0)
            page->mnSize = mnPageSize;
        else if (page->mnSize < 64)
            page->mnSize = 64;
        if (page->mFormat == 0) page->mFormat = mnPageFormat;
        page->mpTexture = CreateTexture(page);
    }
    if (!page->mpTexture) {
        // Undoes the reference taken above, which also frees a page made here.
        page->Release();
        return nullptr;
    }
    // Computed only now that the page size is settled.
    page->mfTexelScale = 1.0f / static_cast<float>(page->mnSize);
    if (!alreadySetUp) {
        page->mnGeneration = 1;
        page->mnColumnCount = static_cast<uint8_t>(mnColumnCount);
        page->mbAllocatable = true;
        page->mnShelfX = page->mnShelfY = page->mnShelfHeight = 0;
        for (uint32_t i = 0; i < mnColumnCount; ++i) {
            page->mnColumnWidth[i] = mnColumnWidth[i];
            page->mnColumnFill[i] = 0;
            // Shelves start to the right of the columns. The default eight widths add up to 108,
            // which leaves 404 pixels for shelves on a 512 page.
            page->mnShelfX += mnColumnWidth[i];
        }
        ClearTextureInternal(page);
    }
    mPages.push_back(page);
    return page;
}

void GlyphCache::ClearTextureInternal(TextureInfo* page) {
    const bool began = BeginUpdate(page);
    // Tests for pixels rather than the result of BeginUpdate, so an already open page is cleared
    // too. EndUpdate runs only if BeginUpdate succeeded here.
    if (IsUpdating(page)) ClearTextureImage(page->mpPixels, page->mnSize, page->mnPitch, page->mFormat);
    if (began) EndUpdate(page);
}

// Empties the page for reuse: pixels, map entries and packing state are all reset together, since
// an entry left behind would point at space handed to another glyph.
bool GlyphCache::ClearTexture(TextureInfo* page) {
    Thread::AutoFutex lock(mMutex);
    ClearTextureInternal(page);
    for (auto it = mGlyphMap.begin(); it != mGlyphMap.end();) {
        if (it->second.mpTextureInfo == page)
            it = mGlyphMap.erase(it);
        else
            ++it;
    }
    page->mnShelfX = 0;
    // Uses the page's own widths, as the cache's options may have changed since the page was set
    // up.
    for (uint32_t i = 0; i < page->mnColumnCount; ++i) {
        page->mnShelfX += page->mnColumnWidth[i];
        page->mnColumnFill[i] = 0;
    }
    page->mnShelfY = page->mnShelfHeight = 0;
    // A changed generation shows that coordinates taken from this page earlier no longer hold.
    ++page->mnGeneration;
    return true;
}

void GlyphCache::ClearTextureImage(void* pixels, uint32_t size, uint32_t pitch, uint32_t format) {
    Thread::AutoFutex lock(mMutex);
    if (!pixels) return;
    uint8_t* p = static_cast<uint8_t*>(pixels);
    if (format == kBFDXT3) {
        static constexpr uint8_t kTransparentWhite[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
        // DXT3 is cleared by block, with pitch covering one row of blocks: a 512 page has 128 rows
        // of 128 blocks. Other formats go pixel row by pixel row, and an unknown format is left
        // alone.
        const uint32_t blocks = (size + 3) / 4;
        for (uint32_t r = 0; r < blocks; ++r, p += pitch)
            for (uint32_t b = 0; b < blocks; ++b) std::memcpy(p + 16 * b, kTransparentWhite, 16);
    } else if (format == kBFGrayscale) {
        for (uint32_t r = 0; r < size; ++r, p += pitch) std::memset(p, 0, size);
    } else if (format == kBFARGB || format == kBFRGBA) {
        for (uint32_t r = 0; r < size; ++r, p += pitch) std::memset(p, 0, 4 * static_cast<size_t>(size));
    }
}

// Small images go into fixed-width columns at the left, each filled downwards; the rest go on
// shelves to their right, filled left to right. On success x and y hold the top left corner.
bool GlyphCache::TryAllocateTextureArea(uint32_t w, uint32_t h, TextureInfo* page, uint32_t& x, uint32_t& y) {
    const uint32_t size = page->mnSize;
    uint32_t left = 0;
    for (uint32_t i = 0; i < page->mnColumnCount; ++i) {
        const uint32_t cw = page->mnColumnWidth[i];
        // Both tests are strict, so an image 8 wide skips the 8 column for a 12 one and at least
        // one pixel stays free beside it. The first column that fits wins.
        if (cw > w && size > page->mnColumnFill[i] && size - page->mnColumnFill[i] > h) {
            x = left;
            y = page->mnColumnFill[i];
            // The next image starts below the gap on a multiple of 4: at fill 0, height 9 and gap
            // 1 make 10, rounded to 12.
            page->mnColumnFill[i] = RoundUp4(page->mnColumnFill[i] + h + mnGap);
            return true;
        }
        left += cw;
    }
    const uint32_t total = left;
    // Also guarantees that the loop ends: an image passing this test fits at the start of an empty
    // shelf, so the second pass either places it or runs out of height.
    if (total >= size || size - total < w) return false;
    for (;;) {
        // Only the page bottom limits the height, because nothing lies below the current shelf
        // yet.
        if (page->mnShelfY + h > size) return false;
        if (page->mnShelfX + w <= size) {
            x = page->mnShelfX;
            y = page->mnShelfY;
            // With the default columns and gap, the first image 30 wide lands at x = 108 and moves
            // the shelf to 139, rounded to 140.
            page->mnShelfX = RoundUp4(page->mnShelfX + w + mnGap);
            page->mnShelfHeight = std::max(page->mnShelfHeight, h);
            return true;
        }
        // Starts a new shelf below the tallest image of the old one; the old shelf's leftover
        // width is not used again.
        page->mnShelfX = total;
        page->mnShelfY = RoundUp4(page->mnShelfY + page->mnShelfHeight + mnGap);
        page->mnShelfHeight = 0;
    }
}

// Tries pages in list order, then adds one if growing is allowed. Returns null when nothing fits.
TextureInfo* GlyphCache::AllocateTextureArea(uint32_t w, uint32_t h, uint32_t& x, uint32_t& y) {
    Thread::AutoFutex lock(mMutex);
    for (TextureInfo* page : mPages)
        if (page->mbAllocatable && TryAllocateTextureArea(w, h, page, x, y)) return page;
    if (mbGrowWhenFull && mPages.size() < mnPageLimit && mnGrowing == 0 && AddTextureInfo(nullptr, false, false)) {
        // Marks the retry so that it cannot grow again. An image too big even for an empty page
        // then fails after one new page instead of adding pages up to the limit.
        ++mnGrowing;
        TextureInfo* page = AllocateTextureArea(w, h, x, y);
        --mnGrowing;
        return page;
    }
    return nullptr;
}

// Pixels being present is what marks a page as open for writing.
bool GlyphCache::IsUpdating(TextureInfo* page) {
    return page && page->mpPixels;
}

bool GlyphCache::WriteTextureArea(TextureInfo* page, uint32_t x, uint32_t y, const void* image, uint32_t width,
                                  uint32_t height, uint32_t imagePitch, uint32_t imageFormat) {
    Thread::AutoFutex lock(mMutex);
    if (!page || !page->mpPixels) return false;
    return WriteTextureArea(page->mpPixels, x, y, page->mnPitch, page->mFormat, image, width, height, imagePitch,
                            imageFormat);
}

uint32_t GlyphCache::PageSizeFromPitch(uint32_t pitch, uint32_t format) {
    // DXT3 spends 16 bytes on four pixels across, the same 4 bytes per pixel as the 32-bit
    // formats, so a pitch of 2048 means 512 for both.
    return format == kBFGrayscale ? pitch : pitch / 4;
}

bool GlyphCache::WriteTextureArea(void* pixels, uint32_t x, uint32_t y, uint32_t pitch, uint32_t format,
                                  const void* image, uint32_t w, uint32_t h, uint32_t imagePitch,
                                  uint32_t imageFormat) {
    Thread::AutoFutex lock(mMutex);
    // Unsupported pairs are turned away before anything is written. An 8-bit page takes 8-bit and
    // 1-bit images; 32-bit and DXT3 pages take 32-bit images as well.
    const bool imageBits = imageFormat == kBFGrayscale || imageFormat == kBFMonochrome;
    const bool imageWords = imageFormat == kBFARGB || imageFormat == kBFRGBA;
    const bool handled = (format == kBFGrayscale && imageBits) ||
                         ((format == kBFARGB || format == kBFRGBA) && (imageBits || imageWords)) ||
                         (format == kBFDXT3 && (imageBits || imageWords));
    if (!handled) return false;
    // A null image is accepted if it has no pixels.
    if (!pixels || (!image && w && h)) return false;

    // Nothing is written outside the page.
    const uint32_t size = PageSizeFromPitch(pitch, format);
    // An image wholly off the page counts as written. This test also keeps the subtractions below
    // from wrapping; at x = 500 on a 512 page, a width of 20 is cut to 12.
    if (x >= size || y >= size) return true;
    const uint32_t cw = std::min(w, size - x);
    const uint32_t ch = std::min(h, size - y);
    uint8_t* page = static_cast<uint8_t*>(pixels);
    const uint8_t* src = static_cast<const uint8_t*>(image);

    if (format == kBFGrayscale) {
        for (uint32_t r = 0; r < ch; ++r) {
            uint8_t* dst = page + static_cast<size_t>(y + r) * pitch + x;
            const uint8_t* row = src + static_cast<size_t>(r) * imagePitch;
            if (imageFormat == kBFGrayscale)
                std::memcpy(dst, row, cw);
            else
                for (uint32_t k = 0; k < cw; ++k) dst[k] = AlphaNibble(row, k, kBFMonochrome) ? 0xFF : 0;
        }
        return true;
    }

    if (format == kBFARGB || format == kBFRGBA) {
        if (imageWords) {
            const uint32_t pagePitch = pitch & ~3u;
            const uint32_t srcPitch = imagePitch & ~3u;
            for (uint32_t r = 0; r < ch; ++r)
                std::memcpy(page + static_cast<size_t>(y + r) * pagePitch + 4 * static_cast<size_t>(x),
                            src + static_cast<size_t>(r) * srcPitch, 4 * static_cast<size_t>(cw));
            return true;
        }
        for (uint32_t r = 0; r < ch; ++r) {
            uint8_t* dst = page + static_cast<size_t>(y + r) * pitch + 4 * static_cast<size_t>(x);
            const uint8_t* row = src + static_cast<size_t>(r) * imagePitch;
            for (uint32_t k = 0; k < cw; ++k) {
                uint32_t v;
                if (imageFormat == kBFGrayscale) {
                    const uint32_t a = row[k];
                    // The image supplies alpha and the colour is white, so a grey value of 0x80
                    // becomes 0x80FFFFFF or 0xFFFFFF80, depending on where the page format keeps
                    // alpha.
                    v = format == kBFARGB ? (a << 24) | 0xFFFFFFu : 0xFFFFFF00u | a;
                } else {
                    const bool set = (row[k >> 3] & (0x80u >> (k & 7))) != 0;
                    v = set ? 0xFFFFFFFFu : (format == kBFARGB ? 0x00FFFFFFu : 0xFFFFFF00u);
                }
                StoreWord(dst + 4 * k, v);
            }
        }
        return true;
    }

    // DXT3: 16-byte blocks of 4 x 4 pixels; bytes 0-7 hold four 16-bit rows of 4-bit alpha, bytes 8-15 the
    // colour block.
    TextureIterator blocks(page, static_cast<int32_t>(pitch));
    // Four bytes per pixel lands on a block start only when x is a multiple of 4: x = 8 gives 32,
    // the third block. The roundings in TryAllocateTextureArea serve this.
    blocks.Offset(static_cast<int32_t>(4 * x), static_cast<int32_t>(y / 4));
    // Writes only the alpha half of each block. The colour half keeps what is there, normally from
    // ClearTextureImage.
    if (imageBits) {
        for (uint32_t r = 0; r < ch; ++r) {
            const uint32_t pageRow = y + r;
            const uint8_t* row = src + static_cast<size_t>(r) * imagePitch;
            uint8_t* block = blocks.Bytes();
            const uint32_t alphaRow = pageRow % 4;
            for (uint32_t k = 0; k < cw; k += 4, block += 16) {
                const uint32_t n = std::min(4u, cw - k);
                // Four new pixels replace the whole alpha row, so the old value is needed only at
                // a partial right edge: with two pixels left, bits 0 to 7 change and 8 to 15 stay.
                uint16_t v = n == 4 ? 0 : LoadHalf(block + 2 * alphaRow);
                for (uint32_t j = 0; j < n; ++j) {
                    v = static_cast<uint16_t>(v & ~(0xFu << (4 * j)));
                    v = static_cast<uint16_t>(v | (AlphaNibble(row, k + j, imageFormat) << (4 * j)));
                }
                StoreHalf(block + 2 * alphaRow, v);
            }
            // Moves down after the last pixel row of a block, so an image starting at y = 6 writes
            // two rows before the first move.
            if (pageRow % 4 == 3) ++blocks;
        }
        return true;
    }

    const size_t imageBytes = static_cast<size_t>(h) * imagePitch;
    // Converts four image rows at a time, each band starting at the top row of a block, so this
    // path relies on y being a multiple of 4.
    for (uint32_t band = 0; band < ch; band += 4) {
        const uint32_t rows = std::min(4u, ch - band);
        uint8_t* block = blocks.Bytes();
        for (uint32_t k = 0; k < cw; k += 4, block += 16) {
            uint8_t rgba[64] = {};
            for (uint32_t r = 0; r < 4; ++r)
                for (uint32_t j = 0; j < 4; ++j) {
                    const size_t offset = static_cast<size_t>(band + r) * imagePitch + 4 * static_cast<size_t>(k + j);
                    // Pixels below the last row or past the end of the image data stay zero, so a
                    // partial band never reads beyond the image.
                    if (band + r < h && offset + 4 <= imageBytes)
                        PixelBytes(LoadWord(src + offset), imageFormat, rgba + 4 * (4 * r + j));
                }
            for (uint32_t r = 0; r < rows; ++r) {
                const uint8_t* p = rgba + 16 * r;
                // Alpha is cut to four bits with the left pixel in the low half: alphas 0x80 and
                // 0xF0 give 0xF8. Only rows inside the clipped image are written.
                block[2 * r] = static_cast<uint8_t>(((p[7] >> 4) << 4) | (p[3] >> 4));
                block[2 * r + 1] = static_cast<uint8_t>(((p[15] >> 4) << 4) | (p[11] >> 4));
            }
            uint8_t compressed[16];
            squish::Compress(rgba, compressed, squish::kDxt3);
            // Only the colour half of the squish result is used; the alpha half was written above
            // by the same truncation that AlphaNibble applies to grey images.
            std::memcpy(block + 8, compressed + 8, 8);
        }
        ++blocks;
    }
    return true;
}

// The base cache neither saves nor restores its pages.
bool GlyphCache::GetGlyphTextureData(void*, uint32_t, bool) {
    return false;
}

bool GlyphCache::SetGlyphTextureData(const void*, uint32_t) {
    return true;
}

// This format, not the page format option, decides what CreateTexture makes.
GlyphCache_Memory::GlyphCache_Memory(uint32_t format, Allocator::ICoreAllocator* allocator)
    : GlyphCache(allocator), mnFormat(format) {}

GlyphCache_Memory::~GlyphCache_Memory() {
    // Shut down here, where DestroyTexture still reaches this class.
    if (mInitCount.GetValue() > 0) {
        // Folds any number of nested Init calls into one, so a single Shutdown frees the pages and
        // the base destructor finds nothing left to do.
        mInitCount = 1;
        Shutdown();
    }
}

void* GlyphCache_Memory::CreateTexture(TextureInfo* page) {
    const uint32_t size = page->mnSize;
    // DXT3 needs one byte per pixel, 16 for each 4 x 4 block, so a 512 page takes 262144 bytes, or
    // 128 block rows of 2048.
    const size_t bytes = static_cast<size_t>(size) * size * ((mnFormat == kBFARGB || mnFormat == kBFRGBA) ? 4 : 1);
    Allocator::ICoreAllocator* a = mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault();
    void* block = a->Alloc(bytes, "QelText/Cache/Texture", 0);
    if (!block) return nullptr;
    // Recorded on the page so that DestroyTexture works out the same size even if SetFormat is
    // called in between.
    page->mFormat = mnFormat;
    // Stays set until DestroyTexture, which keeps the page open for writing all its life. The
    // memory is not cleared here; AddTextureInfo does that during setup.
    page->mpPixels = static_cast<uint8_t*>(block);
    page->mnPitch = mnFormat == kBFGrayscale ? size : size * 4;
    return block;
}

bool GlyphCache_Memory::DestroyTexture(TextureInfo* page) {
    if (page->mpTexture) {
        const uint32_t size = page->mnSize;
        const size_t bytes =
            static_cast<size_t>(size) * size * ((page->mFormat == kBFARGB || page->mFormat == kBFRGBA) ? 4 : 1);
        (mpCoreAllocator ? mpCoreAllocator : GetAllocatorOrDefault())->Free(page->mpTexture, bytes);
        // Clearing both pointers makes a second call harmless and marks the page as closed.
        page->mpTexture = nullptr;
        page->mpPixels = nullptr;
    }
    return true;
}

}  // namespace Qel::Text
