#pragma once
// A small owning 8-bit string: shader names and sources, and the text form of the engine's CRC keys. An empty
// string holds no block.

#include <cstdint>

namespace pellix {

class PxString {
public:
    PxString() = default;
    PxString(const char* text) { set(text); }  // NOLINT: built from C texts like the engine expects
    PxString(const PxString& other) { set(other.getData()); }
    ~PxString() { clear(); }

    PxString& operator=(const PxString& other);

    void clear() { setCapacity(0); }
    void set(const char* text);
    // Exactly n characters: the text's first n bytes, padded with zero bytes when it is shorter.
    void set(const char* text, uint32_t n);
    void set(char c);
    void set(const PxString& other) { set(other.getData()); }

    // Nothing changes when the room cannot be made.
    void concatenate(const PxString& other) { append(other.getData(), other.m_uiLength); }
    void addSuffix(const PxString& other) { concatenate(other); }
    PxString& operator+=(const PxString& other) {
        concatenate(other);
        return *this;
    }
    void addPrefix(const PxString& other);
    // Keeps the first n characters when n is below the length.
    void trim(uint32_t n);
    // Keeps characters first to last inclusive; unchanged unless first <= last < length.
    void setToSubstring(uint32_t first, uint32_t last);
    void toUpperCase();
    void toLowerCase();
    void removePrefix(const PxString& prefix);
    void removeSuffix(const PxString& suffix);
    // Positions of the first or last occurrence (occurrences may overlap), or -1.
    int32_t findFirst(const PxString& s) const;
    int32_t findLast(const PxString& s) const;
    bool replaceFirst(const PxString& what, const PxString& with);
    // Replaces the occurrences from left to right, each search resuming after the text just inserted, so a
    // replacement that contains what it replaces is not replaced again. Answers how many were replaced.
    int32_t replaceAll(const PxString& what, const PxString& with);
    // '*' matches any run of characters (also none), '?' any one, everything else itself.
    bool matchesWildcard(const PxString& pattern) const;

    bool equals(const PxString& other) const;
    bool operator==(const PxString& other) const { return equals(other); }
    bool operator<(const PxString& other) const;
    PxString operator+(const PxString& other) const;
    // The character at i, or 0 outside the text.
    char operator[](int32_t i) const { return i >= 0 && static_cast<uint32_t>(i) < m_uiLength ? m_pData[i] : 0; }

    uint32_t length() const { return m_uiLength; }
    uint32_t capacity() const { return m_uiCapacity; }
    // The text; an empty string answers "" (it holds no block).
    const char* getData() const { return m_pData ? m_pData : ""; }
    operator const char*() const { return getData(); }

    bool reserveCapacity(uint32_t capacity);
    // 0 frees the block. Otherwise a block of that many bytes, the text cut to capacity - 1 characters; a failed
    // allocation empties the string.
    void setCapacity(uint32_t capacity);
    void initializeEmpty() {
        m_pData = nullptr;
        m_uiCapacity = m_uiLength = 0;
    }

private:
    void append(const char* text, uint32_t length);
    int32_t findFrom(const PxString& s, uint32_t from) const;

    uint32_t m_uiLength = 0;
    uint32_t m_uiCapacity = 0;
    char* m_pData = nullptr;
};

PxString operator+(const char* text, const PxString& s);

}  // namespace pellix
