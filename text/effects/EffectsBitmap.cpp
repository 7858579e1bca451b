/*
 * Manages pixel storage for an 8-bit and a 32-bit image and copies clipped blocks of raw pixels
 * into them. Sizing goes through SetSize, which keeps the present storage while it is large enough
 * and otherwise replaces it; it never clears the pixels, so whoever needs a blank image clears it
 * afterwards. The allocator pointer doubles as the ownership mark: ReleasePixels frees only when
 * one is set, so storage is released before the allocator changes. The blits share ClipBlit, which
 * turns a signed target position into a range that lies inside the image.
 */
#include "text/effects/EffectsBitmap.h"

#include <algorithm>
#include <cstring>

#include "text/TextAllocator.h"

namespace Qel::Text {

namespace {

// Passed with the allocations of both classes, so 8-bit and 32-bit storage carry the same tag.
constexpr const char* kBitmapTag = "QelText/Bitmap8";

// The part of a w x h blit at (dstX, dstY) that lies inside a width x height target: the first source column
// and row it starts from and the columns and rows it covers. False when nothing is left.
struct Clip {
    uint32_t skipX = 0, skipY = 0, cols = 0, rows = 0;
    int32_t x = 0, y = 0;
};

// For a block 10 wide at dstX -3 in a target 5 wide, the block spans -3 to 7 and the overlap 0 to
// 5, giving skipX 3, cols 5 and x 0. When the result is false, c keeps its old values.
bool ClipBlit(int32_t dstX, int32_t dstY, uint32_t w, uint32_t h, uint32_t width, uint32_t height, Clip& c) {
    // The ends are computed in 64 bits because a 32-bit position plus an unsigned size can leave
    // the int range.
    int64_t x0 = dstX, y0 = dstY, x1 = int64_t(dstX) + w, y1 = int64_t(dstY) + h;
    const int64_t cx0 = std::max<int64_t>(x0, 0), cy0 = std::max<int64_t>(y0, 0);
    const int64_t cx1 = std::min<int64_t>(x1, width), cy1 = std::min<int64_t>(y1, height);
    if (cx0 >= cx1 || cy0 >= cy1) return false;
    c.skipX = uint32_t(cx0 - x0);
    c.skipY = uint32_t(cy0 - y0);
    c.cols = uint32_t(cx1 - cx0);
    c.rows = uint32_t(cy1 - cy0);
    c.x = int32_t(cx0);
    c.y = int32_t(cy0);
    return true;
}

}  // namespace

// Bitmap8

Bitmap8::Bitmap8(Allocator::ICoreAllocator* allocator, uint32_t width, uint32_t height)
    : mpAllocator(allocator ? allocator : GetAllocator()) {
    Init(width, height);
}

void Bitmap8::ReleasePixels() {
    // Wrapped caller memory has no allocator and is just forgotten here. The capacity is the byte
    // count that was allocated, so it must not change while the storage is owned.
    if (mpData && mpAllocator) mpAllocator->Free(mpData, mnCapacity);
    mpData = nullptr;
    mnCapacity = 0;
}

bool Bitmap8::Init(uint32_t width, uint32_t height) {
    ReleasePixels();
    mnWidth = mnHeight = mnStride = 0;
    return SetSize(width, height);
}

void Bitmap8::Shutdown() {
    ReleasePixels();
    mnWidth = mnHeight = mnStride = 0;
    mpAllocator = nullptr;
}

void Bitmap8::SetAllocator(Allocator::ICoreAllocator* allocator) {
    // The old allocator has to free the pixels before the pointer is replaced.
    ReleasePixels();
    mnWidth = mnHeight = mnStride = 0;
    mpAllocator = allocator;
}

bool Bitmap8::SetSize(uint32_t width, uint32_t height) {
    const uint64_t need = uint64_t(width) * height;
    if (need > mnCapacity) {
        void* p = nullptr;
        // The limit keeps the count within 31 bits. A request that is too large, or one without an
        // allocator, makes the size 0 x 0 but keeps the storage and its capacity, so a later,
        // smaller SetSize can use it again.
        if (mpAllocator && need <= 0x7FFFFFFFu) {
            // Freed before the new allocation, so the old pixels are lost even when the allocation
            // fails.
            ReleasePixels();
            p = mpAllocator->Alloc(size_t(need), kBitmapTag, 0);
        }
        if (!p) {
            // Without room the bitmap is empty, so nothing can write past the storage it has.
            mnWidth = mnHeight = mnStride = 0;
            return false;
        }
        mpData = static_cast<uint8_t*>(p);
        mnCapacity = uint32_t(need);
    }
    mnWidth = width;
    mnHeight = height;
    mnStride = width;
    // A zero area needs no allocation, so a bitmap that never had storage reports false here
    // although its sizes were set as asked.
    return mpData != nullptr;
}

void Bitmap8::Acquire(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride) {
    ReleasePixels();
    mpAllocator = nullptr;
    // Rows that would overlap, or a null pointer, give a 0 x 0 bitmap.
    if (!pixels || stride < width) width = height = stride = 0;
    mpData = pixels;
    mnWidth = width;
    mnHeight = height;
    mnStride = stride;
    mnCapacity = width * height;
}

void Bitmap8::Fill(uint8_t value) {
    if (!mpData) return;
    // Filled row by row, since wrapped memory may have bytes between the width and the stride that
    // belong to the caller.
    for (uint32_t y = 0; y < mnHeight; ++y) std::memset(mpData + size_t(y) * mnStride, value, mnWidth);
}

// Nothing is clamped to the edge here: a coordinate outside yields the given value. The sign is
// tested before the unsigned comparison.
uint8_t Bitmap8::GetPixelClamped(int32_t x, int32_t y, uint8_t outside) const {
    if (!mpData || x < 0 || y < 0 || uint32_t(x) >= mnWidth || uint32_t(y) >= mnHeight) return outside;
    return mpData[size_t(y) * mnStride + uint32_t(x)];
}

uint8_t* Bitmap8::GetPixelPtrChecked(int32_t x, int32_t y) {
    if (!mpData || x < 0 || y < 0 || uint32_t(x) >= mnWidth || uint32_t(y) >= mnHeight) return nullptr;
    return mpData + size_t(y) * mnStride + uint32_t(x);
}

void Bitmap8::Blit(const uint8_t* src, int32_t srcX, int32_t srcY, uint32_t width, uint32_t height, uint32_t srcStride,
                   int32_t dstX, int32_t dstY) {
    Clip c;
    if (!src || !mpData || !ClipBlit(dstX, dstY, width, height, mnWidth, mnHeight, c)) return;
    // The clipped-off rows and columns are skipped in the source as well, so the remaining pixels
    // keep their places.
    const uint8_t* s = src + int64_t(srcY + int32_t(c.skipY)) * srcStride + srcX + int32_t(c.skipX);
    // memcpy requires that the source does not overlap this bitmap's rows.
    for (uint32_t r = 0; r < c.rows; ++r)
        std::memcpy(mpData + size_t(c.y + int32_t(r)) * mnStride + uint32_t(c.x), s + size_t(r) * srcStride, c.cols);
}

void Bitmap8::Blit1BPP(const uint8_t* src, int32_t, int32_t, uint32_t width, uint32_t height, uint32_t srcStride,
                       int32_t dstX, int32_t dstY) {
    Clip c;
    if (!src || !mpData || !ClipBlit(dstX, dstY, width, height, mnWidth, mnHeight, c)) return;
    for (uint32_t r = 0; r < c.rows; ++r) {
        const uint8_t* row = src + size_t(c.skipY + r) * srcStride;
        uint8_t* d = mpData + size_t(c.y + int32_t(r)) * mnStride + uint32_t(c.x);
        for (uint32_t i = 0; i < c.cols; ++i) {
            // Clipped columns count as bits: with skipX 9 the first pixel comes from byte 1, mask
            // 0x40. Clear bits leave the target pixel as it was.
            const uint32_t bit = c.skipX + i;
            if (row[bit >> 3] & (0x80u >> (bit & 7))) d[i] = 255;
        }
    }
}

void Bitmap8::CopyFrom(const Bitmap8& other) {
    if (!mpData || !other.mpData) return;
    const uint32_t w = std::min(mnWidth, other.mnWidth), h = std::min(mnHeight, other.mnHeight);
    // memmove allows for two bitmaps that wrap the same memory.
    for (uint32_t y = 0; y < h; ++y)
        std::memmove(mpData + size_t(y) * mnStride, other.mpData + size_t(y) * other.mnStride, w);
}

// Bitmap32

Bitmap32::Bitmap32(Allocator::ICoreAllocator* allocator, uint32_t width, uint32_t height)
    : mpAllocator(allocator ? allocator : GetAllocator()) {
    Init(width, height);
}

void Bitmap32::ReleasePixels() {
    if (mpData && mpAllocator) mpAllocator->Free(mpData, size_t(mnCapacity) * 4);
    mpData = nullptr;
    mnCapacity = 0;
}

bool Bitmap32::Init(uint32_t width, uint32_t height) {
    ReleasePixels();
    mnWidth = mnHeight = mnStride = 0;
    return SetSize(width, height);
}

void Bitmap32::Shutdown() {
    ReleasePixels();
    mnWidth = mnHeight = mnStride = 0;
    mpAllocator = nullptr;
}

void Bitmap32::SetAllocator(Allocator::ICoreAllocator* allocator) {
    ReleasePixels();
    mnWidth = mnHeight = mnStride = 0;
    mpAllocator = allocator;
}

bool Bitmap32::SetSize(uint32_t width, uint32_t height) {
    const uint64_t need = uint64_t(width) * height;
    if (need > mnCapacity) {
        void* p = nullptr;
        // The limit counts pixels: 0x1FFFFFFF of them take 0x7FFFFFFC bytes, which still fits in
        // 31 bits.
        if (mpAllocator && need <= 0x1FFFFFFFu) {
            ReleasePixels();
            p = mpAllocator->Alloc(size_t(need) * 4, kBitmapTag, 0);
        }
        if (!p) {
            mnWidth = mnHeight = mnStride = 0;
            return false;
        }
        mpData = static_cast<uint32_t*>(p);
        mnCapacity = uint32_t(need);
    }
    mnWidth = width;
    mnHeight = height;
    mnStride = width * 4;
    return mpData != nullptr;
}

void Bitmap32::Acquire(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t strideBytes) {
    ReleasePixels();
    mpAllocator = nullptr;
    // Rows are addressed in whole 32-bit words, as mnStride / 4, so a stride that is not a
    // multiple of 4 is refused.
    if (!pixels || strideBytes < width * 4 || strideBytes % 4) width = height = strideBytes = 0;
    mpData = pixels;
    mnWidth = width;
    mnHeight = height;
    mnStride = strideBytes;
    mnCapacity = width * height;
}

void Bitmap32::Fill(uint32_t value) {
    if (!mpData) return;
    for (uint32_t y = 0; y < mnHeight; ++y) {
        uint32_t* row = mpData + size_t(y) * (mnStride / 4);
        std::fill(row, row + mnWidth, value);
    }
}

uint32_t Bitmap32::GetPixelClamped(int32_t x, int32_t y, uint32_t outside) const {
    const uint32_t* p = GetPixelPtr(x, y);
    return p ? *p : outside;
}

uint32_t Bitmap32::GetPixelClamped(int32_t x, int32_t y) const {
    if (!mpData || !mnWidth || !mnHeight) return 0;
    // Position (-5, 3) reads column 0 of row 3. The test above keeps the upper limit from becoming
    // -1.
    x = std::clamp<int32_t>(x, 0, int32_t(mnWidth) - 1);
    y = std::clamp<int32_t>(y, 0, int32_t(mnHeight) - 1);
    return mpData[size_t(y) * (mnStride / 4) + uint32_t(x)];
}

uint32_t* Bitmap32::GetPixelPtr(int32_t x, int32_t y) {
    if (!mpData || x < 0 || y < 0 || uint32_t(x) >= mnWidth || uint32_t(y) >= mnHeight) return nullptr;
    return mpData + size_t(y) * (mnStride / 4) + uint32_t(x);
}

const uint32_t* Bitmap32::GetPixelPtr(int32_t x, int32_t y) const {
    // The other overload only computes an address, so casting away const changes nothing in the
    // bitmap.
    return const_cast<Bitmap32*>(this)->GetPixelPtr(x, y);
}

void Bitmap32::Blit(const uint32_t* src, int32_t srcX, int32_t srcY, uint32_t width, uint32_t height,
                    uint32_t srcStrideBytes, int32_t dstX, int32_t dstY) {
    Clip c;
    if (!src || !mpData || !ClipBlit(dstX, dstY, width, height, mnWidth, mnHeight, c)) return;
    const size_t srcWords = srcStrideBytes / 4;
    const uint32_t* s = src + int64_t(srcY + int32_t(c.skipY)) * int64_t(srcWords) + srcX + int32_t(c.skipX);
    for (uint32_t r = 0; r < c.rows; ++r)
        std::memcpy(mpData + size_t(c.y + int32_t(r)) * (mnStride / 4) + uint32_t(c.x), s + r * srcWords,
                    size_t(c.cols) * 4);
}

void Bitmap32::TransferFrom(Bitmap32& other) {
    // Without this test the bitmap would free its own pixels and then take over a null pointer.
    if (&other == this) return;
    ReleasePixels();
    mpData = other.mpData;
    mnWidth = other.mnWidth;
    mnHeight = other.mnHeight;
    mnStride = other.mnStride;
    mnCapacity = other.mnCapacity;
    // The allocator comes along because it must free these pixels later; if the other one wrapped
    // caller memory, this one now wraps it too.
    mpAllocator = other.mpAllocator;
    other.mpData = nullptr;
    other.mnWidth = other.mnHeight = other.mnStride = other.mnCapacity = 0;
}

void Bitmap32::Swap(Bitmap32& other) {
    std::swap(mpData, other.mpData);
    std::swap(mnWidth, other.mnWidth);
    std::swap(mnHeight, other.mnHeight);
    std::swap(mnStride, other.mnStride);
    std::swap(mnCapacity, other.mnCapacity);
    std::swap(mpAllocator, other.mpAllocator);
}

}  // namespace Qel::Text
