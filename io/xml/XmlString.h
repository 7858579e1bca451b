// The 8-bit string of the document tree: text and length in one block of its allocator, always zero-terminated.
// Unlike a standard string it never throws: operations that need memory return false and leave the text as it
// was. A string without an allocator (or without text) holds no memory and reads as "".
#pragma once

#include <cstddef>

#include "io/xml/XmlAllocator.h"

namespace Qel {
namespace XML {

class XmlString {
public:
    // The default allocator; the name is not kept.
    explicit XmlString(const char* name = nullptr) : mAdapter(name) {}
    XmlString(const char* name, Allocator::ICoreAllocator* allocator) : mAdapter(name, allocator) {}
    ~XmlString() { Release(); }
    XmlString(const XmlString&) = delete;
    XmlString& operator=(const XmlString&) = delete;
    XmlString(XmlString&& other) noexcept;
    XmlString& operator=(XmlString&& other) noexcept;

    const char* c_str() const { return mpData ? mpData : ""; }
    size_t size() const { return mLength; }
    size_t length() const { return mLength; }
    bool empty() const { return mLength == 0; }

    bool assign(const char* text, size_t length);
    bool assign(const char* text);
    bool append(const char* text, size_t length);
    bool append(const char* text);
    // Empties the text and keeps the memory.
    void clear();

    Allocator::ICoreAllocator* get_allocator() const { return mAdapter.get_allocator(); }
    // Moves the text into memory of the new allocator; false (nothing changed) when that fails.
    bool set_allocator(Allocator::ICoreAllocator* allocator);

    bool operator==(const char* text) const;

private:
    bool Reserve(size_t length);
    void Release();

    Internal::Adapter mAdapter;
    char* mpData = nullptr;
    size_t mLength = 0;
    size_t mCapacity = 0;  // bytes of text the block holds besides the zero byte
};

}  // namespace XML
}  // namespace Qel
