// The work images of glyph effects: an 8-bit coverage image and a 32-bit ARGB colour image. A bitmap with an
// allocator owns its pixels and grows on demand, never shrinking, so a warm image allocates nothing; a bitmap
// without one wraps caller memory (Acquire) and never writes beyond it: a size the storage cannot hold leaves
// the bitmap empty. Pixel (x, y) is at row y, stride bytes per row.
#pragma once

#include <cstdint>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel::Text {

class Bitmap8 {
public:
    // The text engine's allocator when none is given.
    explicit Bitmap8(Allocator::ICoreAllocator* allocator = nullptr, uint32_t width = 0, uint32_t height = 0);
    ~Bitmap8() { Shutdown(); }
    Bitmap8(const Bitmap8&) = delete;
    Bitmap8& operator=(const Bitmap8&) = delete;

    // Releases the pixels and sizes the bitmap anew with the same allocator.
    bool Init(uint32_t width, uint32_t height);
    // Frees owned pixels, zeroes every field and detaches the allocator.
    void Shutdown();
    // Releases owned pixels and takes the allocator for later growth.
    void SetAllocator(Allocator::ICoreAllocator* allocator);
    // Width, height and stride = width. Grows the storage when it is too small and an allocator is present;
    // when the pixels cannot be had the bitmap becomes 0 x 0. True when pixels exist.
    bool SetSize(uint32_t width, uint32_t height);
    // Wraps caller memory of height rows, stride bytes apart; the bitmap does not own it.
    void Acquire(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t stride);
    void Clear() { Fill(0); }
    void Fill(uint8_t value);
    uint8_t GetPixelClamped(int32_t x, int32_t y, uint8_t outside) const;  // outside the bitmap: the default
    // Copies height rows of width bytes from src + srcX + srcY * srcStride to (dstX, dstY), clipped to this
    // bitmap.
    void Blit(const uint8_t* src, int32_t srcX, int32_t srcY, uint32_t width, uint32_t height, uint32_t srcStride,
              int32_t dstX, int32_t dstY);
    // 1-bit rows, most significant bit first, from the first byte of src whatever srcX and srcY are: 255 where
    // a bit is set; clipped to this bitmap.
    void Blit1BPP(const uint8_t* src, int32_t srcX, int32_t srcY, uint32_t width, uint32_t height, uint32_t srcStride,
                  int32_t dstX, int32_t dstY);
    // Rows of this bitmap's width and height from the other one (as far as it reaches).
    void CopyFrom(const Bitmap8& other);
    uint8_t* GetPixelPtrChecked(int32_t x, int32_t y);  // null outside

    uint8_t* mpData = nullptr;
    uint32_t mnWidth = 0;
    uint32_t mnHeight = 0;
    uint32_t mnStride = 0;    // bytes per row
    uint32_t mnCapacity = 0;  // pixels the storage holds
    Allocator::ICoreAllocator* mpAllocator = nullptr;

private:
    void ReleasePixels();
};

class Bitmap32 {
public:
    explicit Bitmap32(Allocator::ICoreAllocator* allocator = nullptr, uint32_t width = 0, uint32_t height = 0);
    ~Bitmap32() { Shutdown(); }
    Bitmap32(const Bitmap32&) = delete;
    Bitmap32& operator=(const Bitmap32&) = delete;

    bool Init(uint32_t width, uint32_t height);
    void Shutdown();
    void SetAllocator(Allocator::ICoreAllocator* allocator);
    bool SetSize(uint32_t width, uint32_t height);  // stride = width x 4 bytes
    void Acquire(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t strideBytes);
    void Clear() { Fill(0); }
    void Fill(uint32_t value);
    uint32_t GetPixelClamped(int32_t x, int32_t y, uint32_t outside) const;
    uint32_t GetPixelClamped(int32_t x, int32_t y) const;  // coordinates clamped to the edges; 0 when empty
    uint32_t* GetPixelPtr(int32_t x, int32_t y);           // null outside
    const uint32_t* GetPixelPtr(int32_t x, int32_t y) const;
    void Blit(const uint32_t* src, int32_t srcX, int32_t srcY, uint32_t width, uint32_t height, uint32_t srcStrideBytes,
              int32_t dstX, int32_t dstY);
    // Takes the other's pixels together with their ownership; the other is left empty with its allocator.
    void TransferFrom(Bitmap32& other);
    // Exchanges pixels, sizes, strides and ownership.
    void Swap(Bitmap32& other);

    uint32_t* mpData = nullptr;
    uint32_t mnWidth = 0;
    uint32_t mnHeight = 0;
    uint32_t mnStride = 0;  // bytes per row
    uint32_t mnCapacity = 0;
    Allocator::ICoreAllocator* mpAllocator = nullptr;

private:
    void ReleasePixels();
};

}  // namespace Qel::Text
