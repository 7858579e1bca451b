/*
 * Implements an owning, zero-terminated byte string whose capacity counts the terminator, so n
 * characters need n + 1 bytes. Every block is allocated and freed in setCapacity, and the editing
 * methods either change the block in place or build a separate string and assign it. Allocation
 * does not throw: callers detect failure by comparing the capacity with what they asked for.
 */
#include "engine/core/PxString.h"

#include <cstring>
#include <new>

namespace pellix {

PxString& PxString::operator=(const PxString& other) {
    if (this == &other) return *this;
    if (other.m_uiLength == 0) {
        clear();
        return *this;
    }
    // A block that is already large enough is reused. After a failed allocation setCapacity has
    // emptied this string, so returning here leaves it valid.
    if (!reserveCapacity(other.m_uiLength + 1)) return *this;
    std::memcpy(m_pData, other.m_pData, other.m_uiLength + 1);
    m_uiLength = other.m_uiLength;
    return *this;
}

void PxString::set(const char* text) {
    if (!text || !*text) {
        clear();
        return;
    }
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    // The text may point into this string's own block, which clear() below would free before the
    // copy. Such a text is copied out first.
    if (text >= m_pData && text < m_pData + m_uiCapacity) {
        PxString copy(text);
        *this = copy;
        return;
    }
    clear();
    setCapacity(n + 1);
    if (m_uiCapacity != n + 1) return;
    std::memcpy(m_pData, text, n + 1);
    m_uiLength = n;
}

void PxString::set(const char* text, uint32_t n) {
    // Built aside so that text may point into this string. With "ab" and n = 4 the copy holds 'a',
    // 'b' and three zero bytes, the last being the terminator, and its length is 4.
    PxString copy;
    copy.setCapacity(n + 1);
    if (copy.m_uiCapacity != n + 1) return;
    uint32_t i = 0;
    for (; text && i < n && text[i]; ++i) copy.m_pData[i] = text[i];
    for (; i <= n; ++i) copy.m_pData[i] = 0;
    copy.m_uiLength = n;
    *this = copy;
    m_uiLength = n;
}

void PxString::set(char c) {
    char text[2] = {c, 0};
    set(text);
}

void PxString::append(const char* text, uint32_t length) {
    if (length == 0) return;
    // Growing frees the old block, so a text inside it must be copied first: appending "ab" to
    // itself needs 5 bytes and may move the string while its own text is the source.
    if (text >= m_pData && text < m_pData + m_uiCapacity) {
        PxString copy(text);
        append(copy.getData(), length);
        return;
    }
    if (!reserveCapacity(m_uiLength + length + 1)) return;
    std::memcpy(m_pData + m_uiLength, text, length);
    m_uiLength += length;
    m_pData[m_uiLength] = 0;
}

void PxString::addPrefix(const PxString& other) {
    PxString joined = other + *this;
    *this = joined;
}

void PxString::trim(uint32_t n) {
    if (n >= m_uiLength) return;
    m_uiLength = n;
    m_pData[n] = 0;
}

void PxString::setToSubstring(uint32_t first, uint32_t last) {
    if (!(first < m_uiLength && first <= last && last < m_uiLength)) return;
    uint32_t n = last - first + 1;
    // The ranges can overlap, hence memmove. On "abcdef", first 2 and last 4 give n = 3 and leave
    // "cde".
    std::memmove(m_pData, m_pData + first, n);
    m_pData[n] = 0;
    m_uiLength = n;
}

// Only ASCII letters change, whatever the locale; the two cases lie 32 apart.
void PxString::toUpperCase() {
    for (uint32_t i = 0; i < m_uiLength; ++i)
        if (m_pData[i] >= 'a' && m_pData[i] <= 'z') m_pData[i] = static_cast<char>(m_pData[i] - 32);
}

void PxString::toLowerCase() {
    for (uint32_t i = 0; i < m_uiLength; ++i)
        if (m_pData[i] >= 'A' && m_pData[i] <= 'Z') m_pData[i] = static_cast<char>(m_pData[i] + 32);
}

void PxString::removePrefix(const PxString& prefix) {
    uint32_t n = prefix.m_uiLength;
    // The length tests come first, so memcmp never sees the null block of a string without one.
    if (n == 0 || n > m_uiLength || std::memcmp(m_pData, prefix.m_pData, n) != 0) return;
    // The extra byte moves the terminator along with the remaining text.
    std::memmove(m_pData, m_pData + n, m_uiLength - n + 1);
    m_uiLength -= n;
}

void PxString::removeSuffix(const PxString& suffix) {
    uint32_t n = suffix.m_uiLength;
    if (n == 0 || n > m_uiLength || std::memcmp(m_pData + m_uiLength - n, suffix.m_pData, n) != 0) return;
    m_uiLength -= n;
    m_pData[m_uiLength] = 0;
}

int32_t PxString::findFrom(const PxString& s, uint32_t from) const {
    // An empty search text is never found. replaceAll relies on this, as an empty match would not
    // move it forward.
    if (s.m_uiLength == 0 || s.m_uiLength > m_uiLength) return -1;
    for (uint32_t i = from; i + s.m_uiLength <= m_uiLength; ++i)
        if (std::memcmp(m_pData + i, s.m_pData, s.m_uiLength) == 0) return static_cast<int32_t>(i);
    return -1;
}

int32_t PxString::findFirst(const PxString& s) const {
    return findFrom(s, 0);
}

int32_t PxString::findLast(const PxString& s) const {
    if (s.m_uiLength == 0 || s.m_uiLength > m_uiLength) return -1;
    // Testing before the decrement lets the unsigned index reach 0 without wrapping. For 5
    // characters and a search text of 2, the positions tried are 3 down to 0.
    for (uint32_t i = m_uiLength - s.m_uiLength + 1; i-- > 0;)
        if (std::memcmp(m_pData + i, s.m_pData, s.m_uiLength) == 0) return static_cast<int32_t>(i);
    return -1;
}

bool PxString::replaceFirst(const PxString& what, const PxString& with) {
    int32_t at = findFirst(what);
    if (at < 0) return false;
    PxString head(*this);
    head.trim(static_cast<uint32_t>(at));
    // Replacing "-" by "+" in "a-b-c" finds position 1 and joins "a", "+" and "b-c".
    PxString result = head + with + PxString(m_pData + at + what.m_uiLength);
    *this = result;
    return true;
}

// One pass that resumes after each inserted text: repeating replaceFirst from the start never ends when the
// replacement holds what it replaces ("a" by "aa").
int32_t PxString::replaceAll(const PxString& what, const PxString& with) {
    int32_t count = 0;
    uint32_t from = 0;
    PxString result;
    // from is the first source character not yet copied. Replacing "a" by "aa" in "aba" matches at
    // 0 and 2, copies "b" between them and gives "aabaa" with a count of 2.
    for (int32_t at; (at = findFrom(what, from)) >= 0;) {
        result.append(m_pData + from, static_cast<uint32_t>(at) - from);
        result += with;
        from = static_cast<uint32_t>(at) + what.m_uiLength;
        ++count;
    }
    if (count == 0) return 0;
    result.append(m_pData + from, m_uiLength - from);
    *this = result;
    return count;
}

namespace {
bool wildcard(const char* text, const char* pattern) {
    // Iterative glob with one backtrack point: the last '*' seen.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*text) {
        if (*pattern == '*') {
            star = pattern++;
            resume = text;
        } else if (*pattern == '?' || *pattern == *text) {
            ++pattern;
            ++text;
        } else if (star) {
            // Mismatch after a '*': let the star take one more character and retry the pattern
            // behind it. For "aab" and "*ab" the first try fails at the second 'a', and the retry
            // from there matches.
            pattern = star + 1;
            text = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}
}  // namespace

bool PxString::matchesWildcard(const PxString& pattern) const {
    return wildcard(getData(), pattern.getData());
}

bool PxString::equals(const PxString& other) const {
    return m_uiLength == other.m_uiLength && std::memcmp(getData(), other.getData(), m_uiLength) == 0;
}

// Ordering stops at the first zero byte, whereas equals compares the full length, including
// padding zeros.
bool PxString::operator<(const PxString& other) const {
    return this != &other && std::strcmp(getData(), other.getData()) < 0;
}

PxString PxString::operator+(const PxString& other) const {
    PxString result(*this);
    result.concatenate(other);
    return result;
}

PxString operator+(const char* text, const PxString& s) {
    PxString result(text);
    result.concatenate(s);
    return result;
}

bool PxString::reserveCapacity(uint32_t capacity) {
    // Growth is to exactly the size asked, with no spare room, so a series of appends can
    // reallocate each time.
    if (m_uiCapacity >= capacity) return true;
    setCapacity(capacity);
    return m_uiCapacity == capacity;
}

void PxString::setCapacity(uint32_t capacity) {
    if (capacity == 0) {
        delete[] m_pData;
        initializeEmpty();
        return;
    }
    char* block = new (std::nothrow) char[capacity];
    if (!block) {
        clear();
        return;
    }
    // Capacity is at least 1 here, so the subtraction cannot wrap. "hello" with capacity 4 keeps
    // "hel".
    uint32_t keep = m_uiLength < capacity - 1 ? m_uiLength : capacity - 1;
    if (m_pData) std::memcpy(block, m_pData, keep);
    block[keep] = 0;
    delete[] m_pData;
    m_pData = block;
    m_uiCapacity = capacity;
    m_uiLength = keep;
}

}  // namespace pellix
