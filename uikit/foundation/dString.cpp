/*
 * Implements a byte string held in a character array whose last element is a NUL, along with the
 * table of shared constant strings. The initialisers end in _setValueToRange, which keeps that
 * terminator in place; length, hash and the comparisons rely on it. The factories allocate,
 * initialise and autorelease, while _intern returns one immortal string per literal text from a
 * map that is freed at exit or by shutdown_dString. Path helpers cut new strings out of the bytes,
 * and the operations that are not provided return neutral values.
 */
#include "uikit/foundation/dString.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "runtime/trace/Log.h"
#include "uikit/foundation/dArray.h"
#include "uikit/foundation/dAutoPool.h"

namespace Kestrin {

D_IMPLEMENT_CLASS(dString);
D_IMPLEMENT_CLASS(dStringDataHolder);

namespace {

// Literals in byte order, bytes taken as signed values.
struct _CmpIntern {
    bool operator()(const char* a, const char* b) const {
        for (;; ++a, ++b) {
            // Bytes from 0x80 up are negative here and sort before ASCII: 0xC3 is -61, below 'a'
            // at 97. Comparing text instead of addresses lets equal literals at different
            // addresses share one string.
            const signed char x = static_cast<signed char>(*a), y = static_cast<signed char>(*b);
            if (x != y) return x < y;
            if (!x) return false;
        }
    }
};

typedef std::map<const char*, dInternString*, _CmpIntern> InternMap;

// Null before the first literal and again after _cleanInternMap. It is returned by reference so
// that both _intern and the cleanup can replace the pointer itself.
InternMap*& g_interns() {
    static InternMap* map = nullptr;
    return map;
}

// At exit the pools drain before the constant strings go, whichever exit handler was registered first: a pool
// may still hold a constant string.
void cleanAtExit() {
    shutdown_dAutoPool();
    _cleanInternMap();
}

const char* orEmpty(const char* text) {
    return text ? text : "";
}

}  // namespace

// --- factories ---

dString* dString::stringWithCString(const char* bytes) {
    dString* string = _alloc_impl();
    if (!string || !string->initWithCString(bytes)) return nullptr;
    return string->autorelease();
}

dString* dString::stringWithUTF8String(const char* bytes) {
    return stringWithCString(bytes);
}

dString* dString::stringWithString(const dString* other) {
    dString* string = _alloc_impl();
    if (!string || !string->initWithString(other)) return nullptr;
    return string->autorelease();
}

dString* dString::stringWithCharacters(const char* bytes, int32_t count) {
    dString* string = _alloc_impl();
    if (!string || !string->initWithCharacters(bytes, count)) return nullptr;
    return string->autorelease();
}

dString* dString::stringWithContentsOfFile(const dString* path) {
    return stringWithContentsOfFile(path, 0, nullptr);
}

dString* dString::_intern(const char* literal, size_t size) {
    if (!literal) return nullptr;
    InternMap*& map = g_interns();
    if (!map) {
        map = new InternMap;
        // A static initialiser runs once, so the exit handler is registered a single time even
        // when the map is made anew after a cleanup.
        static const bool registered = std::atexit(cleanAtExit) == 0;
        (void)registered;
    }
    auto found = map->find(literal);
    if (found != map->end()) return found->second;
    dInternString* string = dInternString::_create_instance();
    if (!string) return nullptr;
    // The size includes the literal's NUL, so "abc" arrives as 4 and gives length 3; a size of 0
    // means the length is measured instead.
    const size_t length = size > 0 ? size - 1 : std::strlen(literal);
    string->initWithCharacters(literal, int32_t(length));
    // The key is the caller's pointer, while the string holds its own copy of the characters.
    map->emplace(literal, string);
    return string;
}

dString* dString::pathWithComponents(const dArray*) {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

// --- characters ---

void dString::_setValueToRange(const char* bytes, dRange range, bool truncate) {
    // A length of -1 is a mode, not a count: the bytes are measured and their own NUL is copied
    // with them, so "abc" gives 4 elements. With any other length the NUL is appended at the end.
    const bool withNul = range.length == -1;
    int32_t count = range.length;
    if (!bytes) {
        bytes = "";
        count = withNul ? 1 : 0;
    } else if (withNul) {
        count = int32_t(std::strlen(bytes) + 1);
    } else if (count < 0) {
        _ThrowInvalidArgException();
        count = 0;
    }
    // The first call builds the array straight from the bytes and does not use range.location.
    // Later calls overwrite from that location, and the initialisers here pass 0 and truncate so
    // that no old characters remain before the new NUL.
    if (!m_characters)
        m_characters = new CArrayT<char>(bytes, count);
    else
        m_characters->setObjectsToRange(bytes, dMakeRange(range.location, count), truncate);
    if (!withNul) m_characters->addObject('\0');
}

const char* dString::chars() const {
    return m_characters ? m_characters->GetBuffer() : nullptr;
}

int32_t dString::length() const {
    // The array's count includes the terminator. A NUL inside the text counts as a character:
    // three bytes 'a', 0, 'b' give length 3.
    return m_characters && m_characters->count() > 0 ? m_characters->count() - 1 : 0;
}

uint32_t dString::hash() const {
    // Covers the same bytes that isEqualToString compares, without the terminator. Changing one
    // without the other would break lookups in hashed sets.
    return m_characters ? uALGO::hashFromByteSequence(chars(), length()) : 0;
}

bool dString::isEqual(const dObject* other) const {
    if (other == this) return true;
    const dString* string = dobj_cast<dString>(other);
    return string && isEqualToString(string);
}

void dString::dealloc() {
    delete m_characters;
    m_characters = nullptr;
    dObject::dealloc();
}

// --- initialisers ---

dString* dString::initWithCharacters(const char* bytes, int32_t count) {
    if (!dObject::init()) return nullptr;
    // The count is passed on unchanged, so -1 selects the mode that reads up to the NUL, and a
    // count below -1 is reported as an invalid argument.
    _setValueToRange(bytes, dMakeRange(0, count), true);
    return this;
}

dString* dString::initWithString(const dString* string) {
    if (!dObject::init()) return nullptr;
    if (!string || !string->m_characters) {
        // The result gets a real array holding just the NUL, so its chars is not null even when
        // the source's was.
        _setValueToRange(nullptr, dMakeRange(0, 0), true);
        return this;
    }
    // A copy first: the string may be this one.
    std::string bytes(string->chars(), size_t(string->length()));
    _setValueToRange(bytes.data(), dMakeRange(0, int32_t(bytes.size())), true);
    return this;
}

dString* dString::initWithCString(const char* bytes) {
    if (!dObject::init()) return nullptr;
    if (!bytes) _ThrowInvalidArgException();
    // A copy first: the bytes may be this string's own.
    std::string copy(orEmpty(bytes));
    _setValueToRange(copy.c_str(), dMakeRange(0, -1), true);
    return this;
}

dString* dString::initWithFormat(const dString* format, ...) {
    Qel::Log::Note("Need to check >> %s", __PRETTY_FUNCTION__);
    if (!dObject::init()) return nullptr;
    // The format is copied before anything is written, because it may be this very string. The
    // arguments that follow must match its conversions in type and order.
    std::string copy(format ? orEmpty(format->chars()) : "");
    va_list arguments;
    va_start(arguments, format);
    _initStringWithFormat(this, copy.c_str(), arguments);
    va_end(arguments);
    return this;
}

dString* dString::copy() const {
    // The new object is an ordinary dString, so copying a constant string gives one that is
    // reference counted and can be freed.
    dString* string = _alloc_impl();
    return string ? string->initWithString(this) : nullptr;
}

// --- comparing ---

bool dString::isEqualToString(const dString* other) const {
    if (!other) return false;
    const int32_t n = length();
    // The n == 0 test keeps memcmp away from the null pointer of a string without characters.
    // Bytes after an embedded NUL are compared too.
    return n == other->length() && (n == 0 || std::memcmp(chars(), other->chars(), size_t(n)) == 0);
}

int dString::compare(const dString* other) const {
    const char* a = orEmpty(chars());
    const char* b = other ? orEmpty(other->chars()) : "";
    const int32_t la = length(), lb = other ? other->length() : 0;
    const int32_t n = la < lb ? la : lb;
    // Up to and including the shorter one's NUL.
    for (int32_t i = 0; i <= n; ++i) {
        // Past its end a string reads as 0, so the shorter one sorts first: "ab" against "abc"
        // differs at index 2 and gives 0 - 99 = -99. The loop is bounded by lengths, so an
        // embedded NUL does not stop it.
        const int x = static_cast<signed char>(i < la ? a[i] : 0);
        const int y = static_cast<signed char>(i < lb ? b[i] : 0);
        if (x != y) return x - y;
    }
    return 0;
}

int dString::compare(const dString*, uint32_t) const {
    // This overload and the two below ignore their arguments; their 0 cannot be told apart from a
    // result of equal.
    _Assert_FeatureNotImplemented();
    return 0;
}

int dString::compare(const dString*, uint32_t, dRange) const {
    _Assert_FeatureNotImplemented();
    return 0;
}

int dString::compare(const dString*, uint32_t, dRange, const dObject*) const {
    _Assert_FeatureNotImplemented();
    return 0;
}

int dString::caseInsensitiveCompare(const dString* other) const {
    const char* a = orEmpty(chars());
    const char* b = other ? orEmpty(other->chars()) : "";
    for (;; ++a, ++b) {
        // tolower needs a value in the unsigned char range, hence the inner cast; the outer one
        // restores the signed order used by compare. Unlike compare, this walk ends at the first
        // NUL in both texts.
        const int x = static_cast<signed char>(std::tolower(static_cast<unsigned char>(*a)));
        const int y = static_cast<signed char>(std::tolower(static_cast<unsigned char>(*b)));
        if (x != y) return x < y ? -1 : 1;
        if (!x) return 0;
    }
}

int dString::localizedCompare(const dString*) const {
    _Assert_FeatureNotImplemented();
    return 0;
}

int dString::localizedCaseInsensitiveCompare(const dString*) const {
    _Assert_FeatureNotImplemented();
    return 0;
}

// --- copying out ---

void dString::getCharacters(char* buffer, int32_t count) const {
    if (!buffer) {
        _ThrowInvalidArgException();
        return;
    }
    const char* from = m_characters ? chars() : "";
    // The terminator counts as available, so "abc" with a count of 3 is copied without a NUL and
    // with 4 or more gets one. The rest of the buffer is left untouched.
    const int32_t available = m_characters ? m_characters->count() : 1;
    for (int32_t i = 0; i < count && i < available; ++i) buffer[i] = from[i];
}

void dString::getCharacters(char*, dRange) const {
    _Assert_FeatureNotImplemented();
}

void dString::getCString(char*) const {
    D_NOT_IMPLEMENTED();
}

void dString::getCString(char* buffer, uint32_t maximum) const {
    if (!buffer) {
        _ThrowInvalidArgException();
        return;
    }
    const char* from = orEmpty(chars());
    uint32_t i = 0;
    // Stops at the count or the first NUL, whichever comes first: "abc" with a maximum of 2 writes
    // 'a', 'b' and 0, three bytes in all.
    for (; i < maximum && from[i]; ++i) buffer[i] = from[i];
    buffer[i] = 0;
}

void dString::getCString(char*, uint32_t, dRange*, dRange*) const {
    D_NOT_IMPLEMENTED();
}

bool dString::getCString(char* buffer, uint32_t maximum, uint32_t encoding) const {
    __TheAssertFunction(encoding == 0);
    getCString(buffer, maximum);
    // True is returned even when the text was cut to fit; a caller that cares compares length with
    // the maximum.
    return true;
}

const char* dString::cStringUsingEncoding(uint32_t encoding) const {
    if (encoding != 0 && encoding != 3) return nullptr;
    const size_t n = size_t(length());
    // Twice the length plus two bytes are reserved though n + 1 are used: "abc" takes 8 and fills
    // 4.
    char* block = new char[2 * n + 2];
    if (n) std::memcpy(block, chars(), n);
    block[n] = 0;
    dStringDataHolder* holder = dStringDataHolder::_alloc_impl();
    if (!holder) {
        delete[] block;
        return nullptr;
    }
    // From here the holder owns the block and deletes it when the pool lets go of the holder, so
    // the caller must not delete the result and has to copy it to keep it longer.
    holder->initWithPtr(block)->autorelease();
    return block;
}

// --- new strings ---

dString* dString::substringFromIndex(int32_t) const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

dString* dString::substringToIndex(int32_t) const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

dString* dString::substringWithRange(dRange) const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

dString* dString::stringByAppendingFormat(const dString*, ...) const {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

dString* dString::stringByAppendingString(const dString* other) const {
    return stringWithFormat("%@%@", this, other);
}

dString* dString::capitalizedString() const {
    D_NOT_IMPLEMENTED();
    return nullptr;
}

dString* dString::lowercaseString() const {
    return const_cast<dString*>(this);
}

dString* dString::uppercaseString() const {
    return const_cast<dString*>(this);
}

dRange dString::rangeOfString(const dString*) const {
    D_NOT_IMPLEMENTED();
    return dMakeRange(0, 0);
}

dRange dString::rangeOfString(const dString*, uint32_t) const {
    D_NOT_IMPLEMENTED();
    return dMakeRange(0, 0);
}

dRange dString::rangeOfString(const dString*, uint32_t, dRange) const {
    D_NOT_IMPLEMENTED();
    return dMakeRange(0, 0);
}

// --- paths ---

dString* dString::lastPathComponent() const {
    if (!m_characters) {
        _Assert_FeatureNotImplemented();
        return nullptr;
    }
    const char* text = chars();
    const int32_t n = length();
    if (n == 1 && text[0] == '/') return stringWithCString("/");
    int32_t end = n;
    // One trailing slash is ignored: "/a/b/" has length 5, end becomes 4, the slash is found at 2
    // and the result is "b". Without a slash the index reaches -1 and the whole text is returned.
    if (end > 1 && text[end - 1] == '/') --end;
    int32_t slash = end - 1;
    while (slash >= 0 && text[slash] != '/') --slash;
    return stringWithCharacters(text + slash + 1, end - slash - 1);
}

dString* dString::stringByDeletingLastPathComponent() const {
    if (!m_characters) {
        _Assert_FeatureNotImplemented();
        return nullptr;
    }
    const char* text = chars();
    const int32_t n = length();
    // Starting at the second-last character skips a trailing slash, so "/a/b" and "/a/b/" both
    // give "/a".
    int32_t slash = n - 2;
    while (slash >= 0 && text[slash] != '/') --slash;
    // Index 0 means the parent is the root, so "/a" gives "/"; -1 means there is no parent part,
    // so "a" gives "". A lone "/" also ends at -1 and stays "/".
    if (slash <= 0) return stringWithCString(n > 0 && text[0] == '/' ? "/" : "");
    return stringWithCharacters(text, slash);
}

dArray* dString::pathComponents() const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

bool dString::isAbsolutePath() const {
    _Assert_FeatureNotImplemented();
    return false;
}

dString* dString::stringByAppendingPathComponent(const dString*) const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

dString* dString::pathExtension() const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

dString* dString::stringByDeletingPathExtension() const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

dString* dString::stringByAppendingPathExtension(const dString*) const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

dString* dString::stringByAbbreviatingWithTildeInPath() const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

dString* dString::stringByExpandingTildeInPath() const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

dString* dString::stringByStandardizingPath() const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

dString* dString::stringByResolvingSymlinksInPath() const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

dArray* dString::stringsByAppendingPaths(const dArray*) const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

uint32_t dString::completePathIntoString(dString**, bool, dArray**, const dArray*) const {
    _Assert_FeatureNotImplemented();
    return 0;
}

const char* dString::fileSystemRepresentation() const {
    _Assert_FeatureNotImplemented();
    return nullptr;
}

bool dString::getFileSystemRepresentation(char*, uint32_t) const {
    _Assert_FeatureNotImplemented();
    return false;
}

// --- constant strings ---

void dInternString::dealloc() {
    // Constant strings are destroyed only by _cleanInternMap, which clears the map pointer first;
    // a dealloc from elsewhere while the map exists trips this assertion.
    __TheAssertFunction(g_interns() == nullptr);
    dString::dealloc();
}

void _cleanInternMap() {
    InternMap* map = g_interns();
    if (!map) return;
    // Cleared before the strings go, both to satisfy the assertion in their dealloc and so that a
    // later _intern starts a new map.
    g_interns() = nullptr;
    for (auto& entry : *map) {
        dInternString* string = entry.second;
        // release does nothing for these strings, so each is taken down by hand: dealloc frees the
        // characters, the destructor runs, and free returns the block that _create_instance got
        // from calloc. The class's operator delete is empty and would not return it.
        string->dealloc();
        string->~dInternString();
        std::free(string);
    }
    delete map;
}

void shutdown_dString() {
    // The exit handler may run the same cleanup afterwards; it then finds a null map and returns,
    // or frees strings interned since.
    _cleanInternMap();
}

// --- helpers ---

dStringDataHolder* dStringDataHolder::initWithPtr(char* block) {
    m_ptr = block;
    return this;
}

void dStringDataHolder::dealloc() {
    delete[] m_ptr;
    m_ptr = nullptr;
    dObject::dealloc();
}

std::string _TOSTL(const dString* string) {
    if (!string || !string->chars()) return std::string();
    // Ends at the first NUL within the length, so a string holding 'a', 0, 'b' converts to "a"
    // although its length is 3.
    return std::string(string->chars(), strnlen(string->chars(), size_t(string->length())));
}

dString::Utf8::~Utf8() {
    delete[] m_block;
}

void dString::Utf8::_init(const char* text) {
    const size_t n = text ? std::strlen(text) : 0;
    // The old block is freed before the copy is made, so text must not point into it.
    delete[] m_block;
    m_block = new char[2 * n + 2];
    if (n) std::memcpy(m_block, text, n);
    m_block[n] = 0;
}

}  // namespace Kestrin
