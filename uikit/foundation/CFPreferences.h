#pragma once
// The toolkit's preference calls over one persistent key/value store. Every value lives in memory in one ordered
// map; synchronising writes all of them into "PrefCurApp.bin" in the user's data folder ($QUORVANE_DATA_DIR, else
// $XDG_DATA_HOME/quorvane, else ~/.local/share/quorvane; made when missing). The path is absolute, fixed when the
// store first reads, and logged once.
//
// The file is a sequence of records, little-endian: u32 length L (16 + K + V), i32 type, u32 K, K key bytes,
// u32 V, V value bytes. Records are written in ascending key order. A damaged record is skipped and reading goes
// on at the next record that checks; the damaged file is kept beside it as ".bad" (".bad.1", ... when taken), and
// while no such copy can be made (a full disk) the damaged file is not written over.

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "uikit/foundation/dData.h"
#include "uikit/foundation/dString.h"

typedef Kestrin::dObject* CFTypeRef;
typedef Kestrin::dString* CFStringRef;
typedef Kestrin::dData* CFDataRef;
typedef const void* CFAllocatorRef;
typedef double CFAbsoluteTime;

extern const CFStringRef kCFPreferencesCurrentApplication;

class CPreferencesHolder {
public:
    enum ValueType : int32_t { kTypeNone = -1, kTypeData = 0, kTypeString = 1, kTypeNumber = 2 };

    struct TPreferencesItem {
        TPreferencesItem(const void* source, int32_t size, int32_t type);
        ~TPreferencesItem();
        TPreferencesItem(const TPreferencesItem&) = delete;
        TPreferencesItem& operator=(const TPreferencesItem&) = delete;

        unsigned char* data = nullptr;
        int32_t size = 0;
        int32_t type = kTypeNone;
    };

    // Keys compare as unsigned bytes; a prefix sorts first (std::string's order on char_traits<char>). The
    // comparison is transparent, so looking a C string up makes no temporary string.
    typedef std::map<std::string, TPreferencesItem*, std::less<>> ItemMap;

    // The bytes of the whole file, built in one pass. The block is kept between writes and only ever grows.
    struct FileImage {
        bool reserve(size_t size);
        std::unique_ptr<unsigned char[]> bytes;
        size_t length = 0;
        size_t capacity = 0;
    };

    CPreferencesHolder();
    ~CPreferencesHolder();
    CPreferencesHolder(const CPreferencesHolder&) = delete;
    CPreferencesHolder& operator=(const CPreferencesHolder&) = delete;

    void openFile(const char* name);
    bool initialized() const { return m_initialized; }
    // Writes the file and reports the result.
    bool synchronize();
    // A new object owned by the caller, or null.
    CFTypeRef valueForKey(const char* key) const;
    void setValueForKey(const char* key, CFTypeRef value, int32_t type);

    static TPreferencesItem* newItemForValueAndType(CFTypeRef value, int32_t type);
    static CFTypeRef plistValueForItem(const TPreferencesItem* item);

    bool readFile(const char* name);
    // Writes a new file beside the old one, checks every write, flushes it to disk and renames it over the old
    // one. On any failure the old file is left as it was and the result is false.
    bool swapFile();

    // The size of the file the store would write now, and that file in one pass into image.
    size_t serializedSize() const;
    bool serialize(FileImage& image) const;

    const ItemMap& items() const { return m_items; }
    const std::string& path() const { return m_path; }

private:
    bool serializeInto(unsigned char* out, size_t capacity) const;
    bool readableOrRetried();

    ItemMap m_items;
    FileImage m_image;
    std::string m_path;
    bool m_initialized = false;
    // The file exists but could not be read, or it is damaged and no copy of it could be kept: it must not be
    // written over.
    bool m_readFailed = false;
    bool m_damagedNotKept = false;  // the second case, whose damage was told when it was first read
    int m_readError = 0;            // why, as told in the log
    bool m_refusedWriteLogged = false;
};

CPreferencesHolder* preferences();
// The write(2) through which the store writes its file and its damaged copies; null is the system's. Returns the
// previous one. Tests fail it with ENOSPC to stand for a full disk.
typedef ssize_t (*CPreferencesWriteFunction)(int fd, const void* bytes, size_t count);
CPreferencesWriteFunction setPreferencesWriteFunction(CPreferencesWriteFunction function);
// Drops the store without writing.
void shutdown_CPreferences();
// The path of the preferences file name (null: "PrefCurApp") with ".bin", autoreleased.
CFStringRef getAppPreferencesFile(const char* name);

void CFPreferencesSetAppValueData(CFStringRef key, CFDataRef value, CFStringRef app);
void CFPreferencesSetAppValueString(CFStringRef key, const std::string* value, CFStringRef app);
void CFPreferencesSetAppValueNumber(CFStringRef key, CFTypeRef value, CFStringRef app);
void CFPreferencesSetAppValue(CFStringRef key, CFTypeRef value, CFStringRef app);
void CFPreferencesSetAppValueDate(CFStringRef key, CFTypeRef value, CFStringRef app);
void _doPreferencesSetAppValueString(CFStringRef key, CFTypeRef value, CFStringRef app, int32_t type);
CFTypeRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef app);
bool CFPreferencesAppSynchronize(CFStringRef app);

CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text, uint32_t encoding);
CFDataRef CFDataCreateWithBytesNoCopy(CFAllocatorRef allocator, const unsigned char* bytes, long length,
                                      CFAllocatorRef deallocator);
long CFDataGetLength(CFDataRef data);
bool CFStringGetCString(CFStringRef string, char* buffer, long size, uint32_t encoding);
bool CFBooleanGetValue(CFTypeRef boolean);
CFStringRef __CFStringMakeConstantString(const char* text);
CFTypeRef CFNumberCreate(CFAllocatorRef allocator, long type, const void* value);
bool CFNumberGetValue(CFTypeRef number, long type, void* value);

// Seconds since the first call, from the steady clock, or from the source a test installed.
CFAbsoluteTime CFAbsoluteTimeGetCurrent();
// Replaces the source CFAbsoluteTimeGetCurrent reads (null: the steady clock again) and returns the previous
// one, so that timer tests step the clock instead of waiting.
typedef CFAbsoluteTime (*CFAbsoluteTimeSource)();
CFAbsoluteTimeSource CFAbsoluteTimeSetSource(CFAbsoluteTimeSource source);
CFAbsoluteTime CFAbsoluteTimeGetSaveTime();
