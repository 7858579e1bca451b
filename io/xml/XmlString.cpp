/*
 * Keeps a growable, zero-terminated text in one block from the adapter. Growth goes through
 * Reserve, which replaces the block only once the new one is filled, so a failed call leaves the
 * old text in place. Assigning and appending also accept a piece of the string's own text.
 */
#include "io/xml/XmlString.h"

#include <cstring>

namespace Qel {
namespace XML {

XmlString::XmlString(XmlString&& other) noexcept
    : mAdapter(other.mAdapter), mpData(other.mpData), mLength(other.mLength), mCapacity(other.mCapacity) {
    other.mpData = nullptr;
    other.mLength = other.mCapacity = 0;
}

XmlString& XmlString::operator=(XmlString&& other) noexcept {
    if (this != &other) {
        // The old block must go back through the old adapter, so this precedes the copy of
        // mAdapter.
        Release();
        mAdapter = other.mAdapter;
        mpData = other.mpData;
        mLength = other.mLength;
        mCapacity = other.mCapacity;
        other.mpData = nullptr;
        other.mLength = other.mCapacity = 0;
    }
    return *this;
}

void XmlString::Release() {
    if (mpData) mAdapter.deallocate(mpData, mCapacity + 1);
    mpData = nullptr;
    mLength = mCapacity = 0;
}

bool XmlString::Reserve(size_t length) {
    if (length <= mCapacity && mpData) return true;
    if (length >= SIZE_MAX / 2) return false;
    // Capacities run 15, 31, 63, so with the zero byte the blocks are 16, 32 and 64 bytes. The
    // limit above keeps the doubling from overflowing.
    size_t capacity = mCapacity ? mCapacity : 15;
    while (capacity < length) capacity = capacity * 2 + 1;
    char* data = static_cast<char*>(mAdapter.allocate(capacity + 1));
    if (!data) return false;
    if (mLength) std::memcpy(data, mpData, mLength);
    data[mLength] = 0;
    if (mpData) mAdapter.deallocate(mpData, mCapacity + 1);
    mpData = data;
    mCapacity = capacity;
    return true;
}

bool XmlString::assign(const char* text, size_t length) {
    if (!length) {
        clear();
        return true;
    }
    if (text >= mpData && text < mpData + mLength) {
        // Assigning a part of itself.
        std::memmove(mpData, text, length);
        mpData[mLength = length] = 0;
        return true;
    }
    if (!Reserve(length)) return false;
    std::memcpy(mpData, text, length);
    mpData[mLength = length] = 0;
    return true;
}

bool XmlString::assign(const char* text) {
    return assign(text, text ? std::strlen(text) : 0);
}

bool XmlString::append(const char* text, size_t length) {
    if (!length) return true;
    if (length > SIZE_MAX / 2 - mLength) return false;
    if (text >= mpData && text < mpData + mLength) {
        // Growing would free the block that text points into, so the piece is copied out first.
        XmlString copy(nullptr, get_allocator());
        return copy.assign(text, length) && append(copy.c_str(), length);
    }
    if (!Reserve(mLength + length)) return false;
    std::memcpy(mpData + mLength, text, length);
    mLength += length;
    mpData[mLength] = 0;
    return true;
}

bool XmlString::append(const char* text) {
    return append(text, text ? std::strlen(text) : 0);
}

void XmlString::clear() {
    mLength = 0;
    if (mpData) mpData[0] = 0;
}

bool XmlString::set_allocator(Allocator::ICoreAllocator* allocator) {
    if (allocator == get_allocator()) return true;
    // The text is copied into the new allocator's memory before the old block is released, so
    // failure changes nothing.
    XmlString moved(nullptr, allocator);
    if (!moved.assign(c_str(), mLength)) return false;
    *this = static_cast<XmlString&&>(moved);
    return true;
}

bool XmlString::operator==(const char* text) const {
    return std::strcmp(c_str(), text ? text : "") == 0;
}

}  // namespace XML
}  // namespace Qel
