// The store in which the XML reader builds the texts it hands out: names, values and entity names. Texts are
// appended byte by byte into blocks that only grow by doubling; a token that outgrows its block moves to a new,
// larger one while earlier tokens stay where they are, so every text finished since the last Clear stays valid.
// Bookmarks set a token aside while another is built after it (an entity name inside text) and drop what was
// built since.
//
// A failed block allocation makes the buffer fail: later appends are dropped, FinishToken returns an empty text
// and Failed() stays true until Clear. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel {
namespace XML {

class XmlTokenBuffer {
public:
    static constexpr unsigned kDefaultBlockSize = 4096;

    XmlTokenBuffer(Allocator::ICoreAllocator* allocator, unsigned blockSize);
    ~XmlTokenBuffer();
    XmlTokenBuffer(const XmlTokenBuffer&) = delete;
    XmlTokenBuffer& operator=(const XmlTokenBuffer&) = delete;

    // New blocks come from this allocator; blocks already held go back to the one that made them.
    void SetAllocator(Allocator::ICoreAllocator* allocator) { mpAllocator = allocator; }
    unsigned GetBlockSize() const { return mBlockSize; }

    // Frees every block but the oldest and starts an empty token there; drops all bookmarks.
    void Clear();

    void AppendByte(char c) {
        if (mpTokenEnd < mpBlockEnd)
            *mpTokenEnd++ = c;
        else
            AppendBytes(&c, 1);
    }
    void AppendBytes(char a, char b) {
        const char bytes[2] = {a, b};
        AppendBytes(bytes, 2);
    }
    void AppendBytes(char a, char b, char c) {
        const char bytes[3] = {a, b, c};
        AppendBytes(bytes, 3);
    }
    void AppendBytes(char a, char b, char c, char d) {
        const char bytes[4] = {a, b, c, d};
        AppendBytes(bytes, 4);
    }
    void AppendBytes(const char* bytes, size_t count) {
        if (static_cast<size_t>(mpBlockEnd - mpTokenEnd) < count && !IncreaseCapacity(count)) return;
        if (count) std::memcpy(mpTokenEnd, bytes, count);
        mpTokenEnd += count;
    }
    // UTF-8 of the code point; EF BF BD (U+FFFD) for values above 0x1FFFFF and negative ones.
    void AppendEncodedChar(int32_t c);

    // Room for n more bytes in the newest block, moving the current token to a larger block when needed.
    bool IncreaseCapacity(size_t n);

    // Ends the token with a zero byte, returns its text and starts the next token after it.
    const char* FinishToken();
    size_t TokenLength() const { return static_cast<size_t>(mpTokenEnd - mpTokenBegin); }
    const char* TokenBegin() const { return mpTokenBegin; }

    // Sets the current token aside and starts an empty one after it.
    void PushBookmark();
    // Drops the text built since the innermost bookmark and continues the token it set aside.
    void PopBookmark();
    // Drops everything built after the innermost bookmark (or everything, without one); the bookmark stays.
    void RestoreBookmark();
    // Forgets the innermost bookmark but keeps the text built since, as the current token.
    void DiscardBookmark();

    bool Failed() const { return mFailed; }

private:
    struct Block {
        Block* mpPrevious;
        char* mpDataBegin;
        char* mpDataEnd;
    };
    struct Bookmark {
        Bookmark* mpEnclosing;
        char* mpTokenBegin;
        char* mpTokenEnd;
    };

    Block* BlockHolding(const char* p) const;
    void FreeBlocksNewerThan(Block* keep);

    Allocator::ICoreAllocator* mpAllocator;
    Block* mpHeadBlock = nullptr;
    char* mpBlockEnd = nullptr;
    char* mpTokenBegin = nullptr;
    char* mpTokenEnd = nullptr;
    Bookmark* mpBookmark = nullptr;
    unsigned mBlockSize;
    bool mFailed = false;
};

}  // namespace XML
}  // namespace Qel
