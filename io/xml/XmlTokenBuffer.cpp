/*
 * Builds zero-terminated texts in a chain of blocks linked from newest to oldest, writing only
 * into the newest. The current token is the range from mpTokenBegin to mpTokenEnd in that block,
 * and growth copies this range alone into a new block. Bookmark records lie in the same blocks,
 * between the token they set aside and the one built after it, so returning to a bookmark also
 * decides which newer blocks are freed.
 */
#include "io/xml/XmlTokenBuffer.h"

#include "io/xml/XmlAllocator.h"

namespace Qel {
namespace XML {

namespace {
// A single token may not pass this; a larger request fails the buffer instead of overflowing a size.
constexpr size_t kMaxBlockSize = size_t(1) << 31;

// Rounds up to a multiple of 8 for the pointers in a Bookmark: 0x1003 becomes 0x1008, and 0x1008
// stays. The step is at most 7 bytes.
char* AlignUp8(char* p) {
    return reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(p) + 7) & ~uintptr_t(7));
}
}  // namespace

XmlTokenBuffer::XmlTokenBuffer(Allocator::ICoreAllocator* allocator, unsigned blockSize)
    : mpAllocator(allocator), mBlockSize(blockSize ? blockSize : kDefaultBlockSize) {}

XmlTokenBuffer::~XmlTokenBuffer() {
    FreeBlocksNewerThan(nullptr);
}

// A null keep frees the whole chain, and so would a block that is not in it. Only mpBlockEnd is
// adjusted; callers set the token pointers themselves.
void XmlTokenBuffer::FreeBlocksNewerThan(Block* keep) {
    while (mpHeadBlock && mpHeadBlock != keep) {
        Block* previous = mpHeadBlock->mpPrevious;
        Internal::FreeTagged(mpHeadBlock);
        mpHeadBlock = previous;
    }
    mpBlockEnd = mpHeadBlock ? mpHeadBlock->mpDataEnd : nullptr;
}

XmlTokenBuffer::Block* XmlTokenBuffer::BlockHolding(const char* p) const {
    // The end is inclusive because a token that fills its block exactly ends at mpDataEnd. The
    // header before each block's data keeps that address out of a neighbouring block's range.
    for (Block* b = mpHeadBlock; b; b = b->mpPrevious)
        if (p >= b->mpDataBegin && p <= b->mpDataEnd) return b;
    return nullptr;
}

void XmlTokenBuffer::Clear() {
    Block* oldest = mpHeadBlock;
    while (oldest && oldest->mpPrevious) oldest = oldest->mpPrevious;
    FreeBlocksNewerThan(oldest);
    // Without any block the token pointers become null, and the next append allocates the first
    // one.
    mpTokenBegin = mpTokenEnd = oldest ? oldest->mpDataBegin : nullptr;
    mpBookmark = nullptr;
    mFailed = false;
}

bool XmlTokenBuffer::IncreaseCapacity(size_t n) {
    if (mFailed) return false;
    const size_t length = TokenLength();
    // The null test makes a request for 0 bytes on an empty buffer allocate a block instead of
    // succeeding with no place to write; PushBookmark relies on this.
    if (mpTokenEnd && static_cast<size_t>(mpBlockEnd - mpTokenEnd) >= n) return true;
    if (n > kMaxBlockSize || length > kMaxBlockSize - n - sizeof(Block)) {
        mFailed = true;
        return false;
    }
    // The header counts towards the size: with a 24-byte header, a 4000-byte token and n of 100,
    // 4124 bytes are needed, so 4096 doubles to 8192.
    const size_t needed = sizeof(Block) + length + n;
    size_t size = mBlockSize;
    while (size < needed) size *= 2;
    Block* block = static_cast<Block*>(Internal::AllocateTagged(mpAllocator, size, "QelXml/XmlTokenBuffer"));
    if (!block) {
        mFailed = true;
        return false;
    }
    block->mpPrevious = mpHeadBlock;
    block->mpDataBegin = reinterpret_cast<char*>(block + 1);
    block->mpDataEnd = reinterpret_cast<char*>(block) + size;
    // The old copy is left in place, since a bookmark may still point at it.
    if (length) std::memcpy(block->mpDataBegin, mpTokenBegin, length);
    mpHeadBlock = block;
    mpBlockEnd = block->mpDataEnd;
    mpTokenBegin = block->mpDataBegin;
    mpTokenEnd = mpTokenBegin + length;
    return true;
}

void XmlTokenBuffer::AppendEncodedChar(int32_t c) {
    const uint32_t u = static_cast<uint32_t>(c);
    if (c >= 0 && u < 0x80) {
        AppendByte(static_cast<char>(u));
    } else if (c >= 0 && u < 0x800) {
        AppendBytes(static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F)));
    } else if (c >= 0 && u < 0x10000) {
        // For U+20AC the three groups are 0x2, 0x02 and 0x2C, which gives E2 82 AC.
        AppendBytes(static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (u & 0x3F)));
    } else if (c >= 0 && u < 0x200000) {
        AppendBytes(static_cast<char>(0xF0 | (u >> 18)), static_cast<char>(0x80 | ((u >> 12) & 0x3F)),
                    static_cast<char>(0x80 | ((u >> 6) & 0x3F)), static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        AppendBytes('\xEF', '\xBF', '\xBD');
    }
}

const char* XmlTokenBuffer::FinishToken() {
    // The zero goes in first because appending it may move the token; mpTokenBegin is read only
    // afterwards.
    AppendByte(0);
    if (mFailed || !mpTokenEnd) return "";
    const char* text = mpTokenBegin;
    mpTokenBegin = mpTokenEnd;
    return text;
}

void XmlTokenBuffer::PushBookmark() {
    if (!mpHeadBlock && !IncreaseCapacity(0)) return;
    char* const savedBegin = mpTokenBegin;
    char* const savedEnd = mpTokenEnd;
    char* record = AlignUp8(mpTokenEnd);
    if (record + sizeof(Bookmark) > mpBlockEnd) {
        // The set-aside text moves with the growth; the record keeps the old place, which stays allocated.
        if (!IncreaseCapacity(sizeof(Bookmark) + 8)) return;
        // The record goes behind the copied token in the new block; the 8 extra bytes requested
        // cover the alignment step.
        record = AlignUp8(mpTokenEnd);
    }
    Bookmark* bookmark = reinterpret_cast<Bookmark*>(record);
    bookmark->mpEnclosing = mpBookmark;
    bookmark->mpTokenBegin = savedBegin;
    bookmark->mpTokenEnd = savedEnd;
    mpBookmark = bookmark;
    mpTokenBegin = mpTokenEnd = record + sizeof(Bookmark);
}

void XmlTokenBuffer::PopBookmark() {
    Bookmark* bookmark = mpBookmark;
    if (!bookmark) return;
    mpBookmark = bookmark->mpEnclosing;
    Block* holder = BlockHolding(bookmark->mpTokenEnd);
    if (!holder) return;
    mpTokenBegin = bookmark->mpTokenBegin;
    mpTokenEnd = bookmark->mpTokenEnd;
    // This comes last because the bookmark record read above may itself lie in a freed block.
    FreeBlocksNewerThan(holder);
}

void XmlTokenBuffer::RestoreBookmark() {
    if (!mpBookmark) {
        Clear();
        return;
    }
    char* after = reinterpret_cast<char*>(mpBookmark + 1);
    // The new token starts right behind the record, so the record's block and all older ones stay.
    // Unlike the path through Clear, this leaves mFailed as it is.
    Block* holder = BlockHolding(after);
    mpTokenBegin = mpTokenEnd = after;
    FreeBlocksNewerThan(holder);
}

void XmlTokenBuffer::DiscardBookmark() {
    // The token pointers do not move, so the text set aside is not joined to the current token.
    if (mpBookmark) mpBookmark = mpBookmark->mpEnclosing;
}

}  // namespace XML
}  // namespace Qel
