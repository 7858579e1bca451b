#pragma once
// The toolkit's string: 8-bit characters followed by one NUL. Text is bytes: UTF-8 passes through unchanged and
// lengths count bytes. A string made by init alone has no characters at all; it reads as the empty string
// everywhere (length 0, compares equal to ""), except that cString and chars give null.
//
// Text literals become shared constant strings (_intern): immortal, retain and release do nothing, and their
// count reads 2147483647. Many operations of the imitated string interface are declared but not provided: they
// print "not impl>> <signature>" (or nothing, as listed in the source) and give a neutral value.
// Main thread only.

#include <cstdarg>
#include <cstdint>
#include <string>

#include "uikit/foundation/CArray.h"
#include "uikit/foundation/dObject.h"

namespace Kestrin {

class dArray;
class dError;

class dString : public dObject {
    D_DECLARE_CLASS(dString, dObject)

public:
    // Autoreleased strings (null when the initialiser gives null).
    static dString* stringWithCString(const char* bytes);
    static dString* stringWithUTF8String(const char* bytes);
    static dString* stringWithString(const dString* string);
    static dString* stringWithCharacters(const char* bytes, int32_t count);
    // Conversions: %@ a string, %s a C string (%1s to %8s cut it), %d and %i an int, %lu an unsigned 32-bit value
    // (pass a uint32_t), %f a double (six decimals, every digit), %% a percent sign. Anything else prints a
    // "not impl>> " line and adds nothing. A null string or C string adds nothing.
    static dString* stringWithFormat(const dString* format, ...);
    static dString* stringWithFormat(const char* format, ...);
    // The file's bytes up to the first NUL, or an empty string; a failure is told through error (when given):
    // domain "FileSystem", code -1 when the file cannot be opened, -2 when nothing could be read.
    static dString* stringWithContentsOfFile(const dString* path);
    static dString* stringWithContentsOfFile(const dString* path, uint32_t encoding, dError** error);
    // The shared constant string of a literal; size counts the literal's NUL. The text must live as long as the
    // program (it is the lookup key).
    static dString* _intern(const char* literal, size_t size);
    static dString* pathWithComponents(const dArray* components);

    uint32_t hash() const override;
    // A string with the same bytes; false for an object of another class.
    bool isEqual(const dObject* other) const override;
    void dealloc() override;

    // count bytes, then a NUL; a count of -1 takes the bytes up to and including their NUL.
    virtual dString* initWithCharacters(const char* bytes, int32_t count);
    virtual dString* initWithString(const dString* string);
    virtual dString* initWithCString(const char* bytes);
    virtual dString* initWithFormat(const dString* format, ...);
    // A new string owned by the caller.
    virtual dString* copy() const;
    virtual bool isEqualToString(const dString* other) const;
    virtual void getCharacters(char* buffer, int32_t count) const;
    virtual void getCharacters(char* buffer, dRange range) const;
    virtual dString* substringFromIndex(int32_t index) const;
    virtual dString* substringToIndex(int32_t index) const;
    virtual dString* substringWithRange(dRange range) const;
    // 0 when equal, else the difference of the first differing bytes as signed 8-bit values.
    virtual int compare(const dString* other) const;
    virtual int compare(const dString* other, uint32_t options) const;
    virtual int compare(const dString* other, uint32_t options, dRange range) const;
    virtual int compare(const dString* other, uint32_t options, dRange range, const dObject* locale) const;
    // -1, 0 or 1 over the bytes lower-cased.
    virtual int caseInsensitiveCompare(const dString* other) const;
    virtual int localizedCompare(const dString* other) const;
    virtual int localizedCaseInsensitiveCompare(const dString* other) const;
    virtual dArray* pathComponents() const;
    virtual bool isAbsolutePath() const;
    virtual dString* lastPathComponent() const;
    virtual dString* stringByDeletingLastPathComponent() const;
    virtual dString* stringByAppendingPathComponent(const dString* component) const;
    virtual dString* pathExtension() const;
    virtual dString* stringByDeletingPathExtension() const;
    virtual dString* stringByAppendingPathExtension(const dString* extension) const;
    virtual dString* stringByAbbreviatingWithTildeInPath() const;
    virtual dString* stringByExpandingTildeInPath() const;
    virtual dString* stringByStandardizingPath() const;
    virtual dString* stringByResolvingSymlinksInPath() const;
    virtual dArray* stringsByAppendingPaths(const dArray* paths) const;
    virtual uint32_t completePathIntoString(dString** outputName, bool caseSensitive, dArray** matches,
                                            const dArray* filterTypes) const;
    virtual const char* fileSystemRepresentation() const;
    virtual bool getFileSystemRepresentation(char* buffer, uint32_t maximum) const;
    virtual void getCString(char* buffer) const;
    // At most maximum characters and always a NUL: buffer holds maximum + 1 bytes.
    virtual void getCString(char* buffer, uint32_t maximum) const;
    virtual void getCString(char* buffer, uint32_t maximum, dRange* range, dRange* leftover) const;
    virtual bool getCString(char* buffer, uint32_t maximum, uint32_t encoding) const;
    virtual dString* stringByAppendingFormat(const dString* format, ...) const;
    virtual dString* stringByAppendingString(const dString* other) const;
    virtual dString* capitalizedString() const;
    // The string itself, unchanged.
    virtual dString* lowercaseString() const;
    virtual dString* uppercaseString() const;
    virtual dRange rangeOfString(const dString* other) const;
    virtual dRange rangeOfString(const dString* other, uint32_t options) const;
    virtual dRange rangeOfString(const dString* other, uint32_t options, dRange range) const;

    // The first character; null for a string without characters.
    const char* chars() const;
    const char* cString() const { return chars(); }
    int32_t length() const;
    // Encodings 0 and 3: a copy that lives until the current pool drains; any other: null.
    const char* cStringUsingEncoding(uint32_t encoding) const;

    // A converted copy of one text (nothing uses it).
    class Utf8 {
    public:
        Utf8() = default;
        ~Utf8();
        Utf8(const Utf8&) = delete;
        Utf8& operator=(const Utf8&) = delete;
        void _init(const char* text);
        const char* text() const { return m_block; }

    private:
        char* m_block = nullptr;
    };

protected:
    void _setValueToRange(const char* bytes, dRange range, bool truncate);
    static void _initStringWithFormat(dString* target, const char* format, va_list arguments);

private:
    CArrayT<char>* m_characters = nullptr;
};

// A literal's shared string: no record of its own (it reports dString's), never released.
class dInternString : public dString {
public:
    dInternString* retain() const override { return const_cast<dInternString*>(this); }
    void release() const override {}
    int _get_retainCount() const override { return 2147483647; }
    void dealloc() override;

    static dInternString* _create_instance() {
        void* block = std::calloc(1, sizeof(dInternString));
        return block ? new (block) dInternString() : nullptr;
    }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*) noexcept {}
    static void operator delete(void*, void*) noexcept {}
};

// Owns a character block (made with new[]) until it is deallocated: what keeps cStringUsingEncoding's copies
// alive until their pool drains.
class dStringDataHolder : public dObject {
    D_DECLARE_CLASS(dStringDataHolder, dObject)

public:
    virtual dStringDataHolder* initWithPtr(char* block);
    void dealloc() override;
    char* ptr() const { return m_ptr; }

private:
    char* m_ptr = nullptr;
};

// The string's bytes as a library string (an empty one for null).
std::string _TOSTL(const dString* string);
// Frees the constant strings; a later _intern makes new ones.
void _cleanInternMap();
// Called last among the foundation's shutdown calls, after the pools'.
void shutdown_dString();

}  // namespace Kestrin

typedef Kestrin::dString NSString;
