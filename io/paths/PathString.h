// Growable path strings of 8-, 16- and 32-bit units. Up to 95 characters and the terminator live inside the
// object; longer text moves to storage from the I/O package allocator (or the one set for the string) and goes
// back to it on destruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/streams/Stream.h"

namespace Qel {
namespace IO {

// True for '/' only: the one directory separator recognised or written.
inline bool IsFilePathSeparator(int c) {
    return c == '/';
}

namespace Path {

// N units live inside the object (N - 1 characters and the terminator): 96 for paths, fewer for the short names
// that are kept by the thousand.
template <typename T, size_t N = 96>
class BasicPathString {
public:
    static constexpr size_t kInline = N;
    static constexpr size_t npos = static_cast<size_t>(-1);
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    BasicPathString() { mInline[0] = 0; }
    BasicPathString(const T* text) {
        mInline[0] = 0;
        if (text) assign(text, text + Measure(text));
    }
    BasicPathString(const T* first, const T* last) {
        mInline[0] = 0;
        assign(first, last);
    }
    BasicPathString(const BasicPathString& other) {
        mInline[0] = 0;
        assign(other.begin(), other.end());
    }
    BasicPathString(const BasicPathString& other, size_t position, size_t count) {
        mInline[0] = 0;
        if (position > other.mLength) position = other.mLength;
        if (count > other.mLength - position) count = other.mLength - position;
        assign(other.begin() + position, other.begin() + position + count);
    }
    ~BasicPathString() { FreeHeap(); }

    BasicPathString& operator=(const BasicPathString& other) {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    BasicPathString& operator=(const T* text) {
        if (!text) {
            clear();
            return *this;
        }
        // The text may lie inside this string.
        BasicPathString copy(text, text + Measure(text));
        return *this = copy;
    }
    BasicPathString& operator+=(const T* text) {
        if (text) append(text, text + Measure(text));
        return *this;
    }

    T* begin() { return mData; }
    const T* begin() const { return mData; }
    T* end() { return mData + mLength; }
    const T* end() const { return mData + mLength; }
    T* data() { return mData; }
    const T* data() const { return mData; }
    const T* c_str() const { return mData; }
    size_t length() const { return mLength; }
    size_t size() const { return mLength; }
    size_t capacity() const { return mCapacity - 1; }
    bool empty() const { return mLength == 0; }
    T& operator[](size_t i) { return mData[i]; }
    const T& operator[](size_t i) const { return mData[i]; }
    T& back() { return mData[mLength - 1]; }
    const T& back() const { return mData[mLength - 1]; }

    void clear() {
        mLength = 0;
        mData[0] = 0;
    }

    // The allocator of the storage beyond the inline units: the I/O package allocator unless one is set. Text
    // held on the heap moves to storage of the new allocator, so each block goes back to the one that made it.
    Allocator::ICoreAllocator* get_overflow_allocator() const { return OverflowAllocator(); }
    bool set_overflow_allocator(Allocator::ICoreAllocator* allocator) {
        if (mData != mInline && !MoveToHeap(allocator ? allocator : GetAllocator(), mCapacity)) return false;
        mpOverflowAllocator = allocator;
        return true;
    }

    // Makes room for n characters and a terminator; false when the allocator refuses.
    bool reserve(size_t n) {
        if (n + 1 <= mCapacity) return true;
        size_t capacity = mCapacity;
        while (capacity < n + 1) capacity = capacity * 2;
        return MoveToHeap(OverflowAllocator(), capacity);
    }

    BasicPathString& assign(const T* first, const T* last) {
        size_t n = static_cast<size_t>(last - first);
        if (first >= mData && first <= mData + mLength) {  // a range of this string
            BasicPathString copy(first, last);
            return *this = copy;
        }
        if (!reserve(n)) return *this;
        if (n) memcpy(mData, first, n * sizeof(T));
        mLength = n;
        mData[n] = 0;
        return *this;
    }
    BasicPathString& append(const T* first, const T* last) {
        size_t n = static_cast<size_t>(last - first);
        if (n == 0) return *this;
        if (first >= mData && first <= mData + mLength) {
            BasicPathString copy(first, last);
            return append(copy.begin(), copy.end());
        }
        if (!reserve(mLength + n)) return *this;
        memcpy(mData + mLength, first, n * sizeof(T));
        mLength += n;
        mData[mLength] = 0;
        return *this;
    }
    BasicPathString& append(const T* text) { return text ? append(text, text + Measure(text)) : *this; }
    BasicPathString& append(size_t count, T c) {
        if (!reserve(mLength + count)) return *this;
        for (size_t i = 0; i < count; ++i) mData[mLength++] = c;
        mData[mLength] = 0;
        return *this;
    }
    // Removes [first, last) and returns the position where the range began.
    T* erase(T* first, T* last) {
        size_t at = static_cast<size_t>(first - mData);
        size_t n = static_cast<size_t>(last - first);
        memmove(first, last, (mLength - at - n + 1) * sizeof(T));
        mLength -= n;
        return mData + at;
    }
    void push_back(T c) { append(1, c); }
    void pop_back() {
        if (mLength) mData[--mLength] = 0;
    }
    // New characters are 0. The length is n even when zeros are among them.
    void resize(size_t n) {
        if (n > mLength) {
            if (!reserve(n)) return;
            for (size_t i = mLength; i < n; ++i) mData[i] = 0;
        }
        mLength = n;
        mData[n] = 0;
    }
    // Sets the length after text was written into data() directly.
    void force_size(size_t n) {
        mLength = n;
        mData[n] = 0;
    }

    void make_lower() {
        for (size_t i = 0; i < mLength; ++i)
            if (mData[i] >= 'A' && mData[i] <= 'Z') mData[i] = static_cast<T>(mData[i] + 32);
    }
    size_t find(T c, size_t position = 0) const {
        for (size_t i = position; i < mLength; ++i)
            if (mData[i] == c) return i;
        return npos;
    }
    size_t find_first_of(const T* set, size_t position = 0) const {
        for (size_t i = position; i < mLength; ++i)
            for (const T* s = set; *s; ++s)
                if (mData[i] == *s) return i;
        return npos;
    }
    size_t find_first_not_of(const T* set, size_t position = 0) const {
        for (size_t i = position; i < mLength; ++i) {
            bool in = false;
            for (const T* s = set; *s; ++s)
                if (mData[i] == *s) in = true;
            if (!in) return i;
        }
        return npos;
    }
    // Removes trailing blanks (space and tab).
    BasicPathString& rtrim() {
        while (mLength && (mData[mLength - 1] == ' ' || mData[mLength - 1] == '\t')) mData[--mLength] = 0;
        return *this;
    }

    bool operator==(const T* text) const {
        const T* s = text ? text : mEmpty;
        size_t n = Measure(s);
        return n == mLength && (n == 0 || memcmp(s, mData, n * sizeof(T)) == 0);
    }
    bool operator==(const BasicPathString& other) const {
        return other.mLength == mLength && (mLength == 0 || memcmp(other.mData, mData, mLength * sizeof(T)) == 0);
    }
    bool operator!=(const BasicPathString& other) const { return !(*this == other); }
    bool operator<(const BasicPathString& other) const {
        size_t n = mLength < other.mLength ? mLength : other.mLength;
        for (size_t i = 0; i < n; ++i)
            if (mData[i] != other.mData[i]) return mData[i] < other.mData[i];
        return mLength < other.mLength;
    }

    static size_t Measure(const T* s) {
        size_t n = 0;
        while (s[n]) ++n;
        return n;
    }

private:
    // Moves the text into a block of the given capacity from the allocator (the current storage goes back to the
    // allocator that made it); false, with nothing changed, when the allocator refuses.
    bool MoveToHeap(Allocator::ICoreAllocator* allocator, size_t capacity) {
        T* p = allocator ? static_cast<T*>(allocator->Alloc(capacity * sizeof(T), "QelIO/PathString", 0)) : nullptr;
        if (!p) return false;
        memcpy(p, mData, (mLength + 1) * sizeof(T));
        FreeHeap();
        mData = p;
        mCapacity = capacity;
        return true;
    }
    Allocator::ICoreAllocator* OverflowAllocator() const {
        return mpOverflowAllocator ? mpOverflowAllocator : GetAllocator();
    }
    void FreeHeap() {
        if (mData != mInline) {
            OverflowAllocator()->Free(mData, 0);
            mData = mInline;
            mCapacity = kInline;
        }
    }

    static constexpr T mEmpty[1] = {0};
    T mInline[kInline];
    T* mData = mInline;
    size_t mLength = 0;
    size_t mCapacity = kInline;
    Allocator::ICoreAllocator* mpOverflowAllocator = nullptr;
};

using PathString8 = BasicPathString<char>;
using PathString16 = BasicPathString<char16_t>;
using PathString32 = BasicPathString<unsigned int>;

// Joins two paths (a separator between them when needed, then normalised); appending plain text with
// a terminated text keeps the text unchanged.
PathString8& operator+=(PathString8& path, const PathString8& other);

template <typename T>
inline T* StrEnd(T* text) {
    while (*text) ++text;
    return text;
}

}  // namespace Path
}  // namespace IO
}  // namespace Qel
