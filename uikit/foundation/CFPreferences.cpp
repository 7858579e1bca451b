#include "uikit/foundation/CFPreferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <set>
#include <vector>

#include "io/StorageDirectory.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dNull.h"

const CFStringRef kCFPreferencesCurrentApplication = nullptr;

namespace {

CPreferencesHolder* _g_pref_holder = nullptr;

constexpr uint32_t kMaxKeyLength = 255;
constexpr uint32_t kRecordOverhead = 16;
constexpr unsigned kMaxDamagedCopies = 1000;
const char kDefaultName[] = "PrefCurApp";

void logLine(const char* what, const std::string& path, unsigned long offset) {
    Qel::Log::Error("preferences: %s in %s at byte %lu", what, path.c_str(), offset);
}

// A failed system call on path, with the system's reason.
void logError(const char* what, const std::string& path, int error) {
    Qel::Log::Error("preferences: %s %s: %s", what, path.c_str(), std::strerror(error));
}

enum class FileRead { Read, Missing, Failed };

// Missing only when there is no file; a file that exists but cannot be opened or read through is Failed (error
// tells why), so that the store never takes it for an empty one and writes over it.
FileRead readWholeFile(const std::string& path, std::vector<unsigned char>& out, int& error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    }
    unsigned char chunk[65536];
    FileRead result = FileRead::Read;
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            result = FileRead::Failed;
            break;
        }
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return result;
}

// Every folder of path that is missing, made private to the user as a data folder should be.
bool makeFolders(const std::string& folder) {
    for (std::string::size_type at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            logError("cannot create the data folder", part, errno);
            return false;
        }
    }
    return true;
}

// The data folder as an absolute path ending in '/': the same file whatever the current folder becomes later.
std::string dataFolder() {
    Qel::IO::Path::PathString8 folder;
    Qel::IO::StorageDirectory::GetDocumentsDirectory(folder);
    std::string path(folder.c_str());
    if (path.empty()) path = "data/";
    if (path.back() != '/') path += '/';
    if (path[0] != '/') {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd)) path = std::string(cwd) + (cwd[1] ? "/" : "") + path;
    }
    return path;
}

// The preferences file's path. The string comes autoreleased: a pool of its own lets it go at once.
std::string preferencesPath(const char* name) {
    Kestrin::dobj_ptr<Kestrin::dAutoPool> pool(Kestrin::dAutoPool::_alloc_impl()->init());
    return getAppPreferencesFile(name)->cString();
}

// One record as the file holds it, taken apart and checked: null when it checks, else why it does not.
struct Record {
    uint32_t length = 0;
    int32_t type = 0;
    const unsigned char* key = nullptr;
    uint32_t keyLength = 0;
    const unsigned char* value = nullptr;
    uint32_t valueSize = 0;
};

const char* checkRecord(const std::vector<unsigned char>& file, size_t pos, Record& out) {
    Qel::IO::ByteReader in(file.data() + pos, file.size() - pos);
    out.length = in.u32();
    if (!in.ok()) return "truncated record";
    if (out.length < kRecordOverhead + 1) return "bad record length";
    if (out.length > in.length()) return "record longer than the rest of the file";
    out.type = in.i32();
    out.keyLength = in.u32();
    if (out.keyLength == 0 || out.keyLength > kMaxKeyLength || out.keyLength > out.length - kRecordOverhead)
        return "bad key length";
    out.key = in.current();
    in.skip(out.keyLength);
    out.valueSize = in.u32();
    if (uint64_t(out.valueSize) + out.keyLength + kRecordOverhead != out.length)
        return "value size disagrees with the record length";
    out.value = in.current();
    if (std::memchr(out.key, 0, out.keyLength)) return "key holds a NUL";
    return nullptr;
}

// The offset of the first record after a damaged one at pos, or the file's size when none is left. A record that
// checks and is followed by another that checks (or by the end of the file) is taken first: a value's bytes can
// look like one record by chance, hardly like two in a row.
size_t nextRecordAfterDamage(const std::vector<unsigned char>& file, size_t pos) {
    size_t alone = file.size();
    Record record, following;
    for (size_t at = pos + 1; file.size() - at > kRecordOverhead; ++at) {
        if (checkRecord(file, at, record)) continue;
        const size_t next = at + record.length;
        if (next == file.size() || !checkRecord(file, next, following)) return at;
        if (alone == file.size()) alone = at;
    }
    return alone;
}

bool sameBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::vector<unsigned char> existing;
    int error = 0;
    return readWholeFile(path, existing, error) == FileRead::Read && existing == bytes;
}

std::atomic<CPreferencesWriteFunction> g_writeFunction{nullptr};

bool writeAll(int fd, const unsigned char* p, size_t n) {
    errno = 0;
    while (n) {
        const CPreferencesWriteFunction hook = g_writeFunction.load(std::memory_order_relaxed);
        ssize_t w = hook ? hook(fd, p, n) : ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0) {
            errno = ENOSPC;
            return false;
        }
        p += w;
        n -= size_t(w);
    }
    return true;
}

// Keeps a damaged file as "<path>.bad", or ".bad.1", ".bad.2" and on when those exist: an earlier copy is never
// written over, and the same damaged bytes are kept once however often they are read. False when no copy could be
// made (error tells why): the damaged file is then the only place its skipped records are, so it must stay.
bool keepDamagedCopy(const std::string& path, const std::vector<unsigned char>& bytes, int& error) {
    for (unsigned n = 0; n < kMaxDamagedCopies; ++n) {
        const std::string copy = path + ".bad" + (n ? "." + std::to_string(n) : std::string());
        int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno != EEXIST) {
                error = errno;
                logError("cannot keep a copy of the damaged file as", copy, error);
                return false;
            }
            if (sameBytes(copy, bytes)) return true;
            continue;
        }
        bool ok = writeAll(fd, bytes.data(), bytes.size());
        if (!ok) error = errno ? errno : ENOSPC;
        if (::close(fd) != 0 && ok) {
            error = errno;
            ok = false;
        }
        if (!ok) {
            logError("cannot keep a copy of the damaged file as", copy, error);
            ::unlink(copy.c_str());  // never a half copy that looks like the whole file
            return false;
        }
        Qel::Log::Error("preferences: the damaged file is kept as %s", copy.c_str());
        return true;
    }
    Qel::Log::Error("preferences: %u copies of damaged files exist beside %s; this one cannot be kept",
                    kMaxDamagedCopies, path.c_str());
    error = EEXIST;
    return false;
}

// The folder of the file, so that the rename itself reaches the disk.
void syncParentFolder(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the image beside the old file, checks every write, flushes it, renames it over the old file and
// flushes the folder. On any failure the new file is removed and the old one is left as it was.
bool writeFileSafely(const std::string& path, const unsigned char* bytes, size_t length) {
    std::string::size_type slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash))) return false;
    const std::string temp = path + ".new";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("cannot open for writing", temp, errno);
        return false;
    }
    int error = 0;
    if (!writeAll(fd, bytes, length)) error = errno ? errno : ENOSPC;
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        Qel::Log::Error("preferences: write failed, the previous file is kept: %s: %s", path.c_str(),
                        std::strerror(error));
        ::unlink(temp.c_str());
        return false;
    }
    syncParentFolder(path);
    return true;
}

}  // namespace

// --- file image ---

bool CPreferencesHolder::FileImage::reserve(size_t size) {
    if (size <= capacity) return true;
    // Room to grow: an autosave adds a few bytes at a time, and a new block costs page faults on every page.
    const size_t want = size + size / 8 + 4096;
    std::unique_ptr<unsigned char[]> fresh(new (std::nothrow) unsigned char[want]);
    if (!fresh) return false;
    bytes = std::move(fresh);
    capacity = want;
    length = 0;
    return true;
}

// --- items ---

CPreferencesHolder::TPreferencesItem::TPreferencesItem(const void* source, int32_t sz, int32_t tp) : type(tp) {
    if (source && sz > 0) {
        data = static_cast<unsigned char*>(std::malloc(size_t(sz)));
        if (data) {
            std::memcpy(data, source, size_t(sz));
            size = sz;
        }
    }
}

CPreferencesHolder::TPreferencesItem::~TPreferencesItem() {
    std::free(data);
}

// --- holder ---

CPreferencesHolder::CPreferencesHolder() = default;

CPreferencesHolder::~CPreferencesHolder() {
    for (auto& entry : m_items) delete entry.second;
}

void CPreferencesHolder::openFile(const char* name) {
    if (m_initialized) return;
    m_initialized = readFile(name);
}

CFTypeRef CPreferencesHolder::valueForKey(const char* key) const {
    if (!key) return nullptr;
    auto it = m_items.find(key);
    if (it == m_items.end()) return nullptr;
    return plistValueForItem(it->second);
}

void CPreferencesHolder::setValueForKey(const char* key, CFTypeRef value, int32_t type) {
    if (!key) return;
    TPreferencesItem* item = newItemForValueAndType(value, type);
    auto it = m_items.find(key);
    if (it != m_items.end()) {
        delete it->second;
        it->second = item;
    } else {
        m_items.emplace(key, item);
    }
}

CPreferencesHolder::TPreferencesItem* CPreferencesHolder::newItemForValueAndType(CFTypeRef value, int32_t type) {
    if (!value) return new TPreferencesItem(nullptr, 0, kTypeNone);
    if (type == kTypeData) {
        auto* data = Kestrin::dobj_cast<Kestrin::dData>(value);
        if (!data || data->length() > 0x7fffffffu) return nullptr;
        return new TPreferencesItem(data->bytes(), int32_t(data->length()), kTypeData);
    }
    if (type == kTypeString) {
        auto* text = Kestrin::dobj_cast<Kestrin::dString>(value);
        if (!text) return nullptr;
        return new TPreferencesItem(text->cString(), text->length(), kTypeString);
    }
    return nullptr;
}

CFTypeRef CPreferencesHolder::plistValueForItem(const TPreferencesItem* item) {
    if (!item) return nullptr;
    if (item->type == kTypeData) return Kestrin::dData::_alloc_impl()->initWithBytes(item->data, uint32_t(item->size));
    if (item->type == kTypeString)
        return Kestrin::dString::_alloc_impl()->initWithCharacters(reinterpret_cast<const char*>(item->data),
                                                                   item->size);
    return nullptr;
}

bool CPreferencesHolder::readFile(const char* name) {
    m_path = preferencesPath(name);
    static std::string loggedPath;  // the program names its file once, not on every retry
    if (loggedPath != m_path) {
        loggedPath = m_path;
        Qel::Log::Note("preferences: the file is %s", m_path.c_str());
    }

    std::vector<unsigned char> file;
    int error = 0;
    switch (readWholeFile(m_path, file, error)) {
        case FileRead::Missing:
            m_readFailed = m_damagedNotKept = false;
            return false;
        case FileRead::Failed:
            // Retried before every write: the same failure is told once, a different one again.
            if (!m_readFailed || error != m_readError)
                Qel::Log::Error("preferences: read error, the file is kept and not written over: %s: %s",
                                m_path.c_str(), std::strerror(error));
            m_readFailed = true;
            m_damagedNotKept = false;
            m_readError = error;
            return false;
        case FileRead::Read:
            break;
    }
    // A file read again before a write (it could not be kept when it was first read) told its damage then.
    const bool retry = m_damagedNotKept;

    // Keys set or erased in memory before the file could be read (a retry after a failed read) are newer than it.
    std::set<std::string> inMemory;
    for (const auto& entry : m_items) inMemory.insert(entry.first);

    const size_t total = file.size();
    size_t pos = 0;
    bool damaged = false;
    Record record;
    while (pos < total) {
        if (const char* why = checkRecord(file, pos, record)) {
            // The length of a damaged record cannot be trusted: look for the next record that checks.
            damaged = true;
            const size_t next = nextRecordAfterDamage(file, pos);
            if (!retry)
                Qel::Log::Error("preferences: %s in %s at byte %lu; %lu bytes skipped", why, m_path.c_str(),
                                static_cast<unsigned long>(pos), static_cast<unsigned long>(next - pos));
            pos = next;
            continue;
        }
        std::string key(reinterpret_cast<const char*>(record.key), record.keyLength);
        TPreferencesItem* item = nullptr;
        if (record.valueSize != 0 && record.type != kTypeNone) {
            item = new TPreferencesItem(record.value, int32_t(record.valueSize), record.type);
            if (!item->data) {
                logLine("value cannot be allocated, record skipped", m_path, pos);
                delete item;
                item = nullptr;
            }
        }
        auto it = m_items.find(key);
        if (it == m_items.end()) {
            m_items.emplace(std::move(key), item);
        } else if (inMemory.count(it->first)) {
            delete item;  // set in memory before the file could be read: the newer value stays
        } else {
            delete it->second;  // a key repeated in the file: the later record holds
            it->second = item;
        }
        pos += record.length;
    }
    // The next synchronise writes only the good records: keep the damaged file for inspection. When it cannot be
    // kept, the records that were skipped live only in it: it is treated as a file that cannot be read (the good
    // records are used, but it is not written over, and it is read and kept again before every write).
    int copyError = 0;
    if (damaged && !keepDamagedCopy(m_path, file, copyError)) {
        if (!m_readFailed || copyError != m_readError)
            Qel::Log::Error(
                "preferences: the damaged file cannot be kept, so it is kept in place and not written over: %s: %s",
                m_path.c_str(), std::strerror(copyError));
        m_readFailed = m_damagedNotKept = true;
        m_readError = copyError;
        return true;
    }
    m_readFailed = m_damagedNotKept = false;
    m_readError = 0;
    m_refusedWriteLogged = false;
    return true;
}

size_t CPreferencesHolder::serializedSize() const {
    size_t total = 0;
    for (const auto& entry : m_items) {
        const TPreferencesItem* item = entry.second;
        if (!item || !item->data || item->size <= 0 || item->type == kTypeNone) continue;
        total += kRecordOverhead + entry.first.size() + size_t(item->size);
    }
    return total;
}

// Keys never hold a NUL (the setters take C strings and the reader skips such keys), so a key's length is its
// size.
bool CPreferencesHolder::serializeInto(unsigned char* out, size_t capacity) const {
    Qel::IO::ByteWriter file(out, capacity);
    for (const auto& entry : m_items) {
        const TPreferencesItem* item = entry.second;
        if (!item || !item->data || item->size <= 0 || item->type == kTypeNone) continue;
        const uint32_t keyLength = uint32_t(entry.first.size());
        const uint32_t valueSize = uint32_t(item->size);
        file.u32(valueSize + keyLength + kRecordOverhead);
        file.i32(item->type);
        file.u32(keyLength);
        file.bytes(entry.first.data(), keyLength);
        file.u32(valueSize);
        file.bytes(item->data, valueSize);
    }
    return file.ok() && file.size() == capacity;
}

bool CPreferencesHolder::serialize(FileImage& image) const {
    const size_t total = serializedSize();
    if (!image.reserve(total)) {
        logLine("no memory for the file image", m_path, total);
        return false;
    }
    if (!serializeInto(image.bytes.get(), total)) {
        logLine("the file image does not match its size", m_path, total);
        return false;
    }
    image.length = total;
    return true;
}

bool CPreferencesHolder::swapFile() {
    if (m_path.empty()) {
        m_path = preferencesPath(nullptr);
    }
    if (!readableOrRetried()) return false;
    if (!serialize(m_image) || !writeFileSafely(m_path, m_image.bytes.get(), m_image.length)) return false;
    m_initialized = true;
    return true;
}

// A file that exists but could not be read is never written over: its records would be lost. The read is tried
// again first; while it still fails, writing is refused (the values stay in memory).
bool CPreferencesHolder::readableOrRetried() {
    if (!m_readFailed) return true;
    m_initialized = readFile(nullptr);
    if (!m_readFailed) return true;
    if (!m_refusedWriteLogged)
        Qel::Log::Error("preferences: not written while %s cannot be read or kept; the values stay in memory",
                        m_path.c_str());
    m_refusedWriteLogged = true;
    return false;
}

bool CPreferencesHolder::synchronize() {
    return swapFile();
}

CPreferencesWriteFunction setPreferencesWriteFunction(CPreferencesWriteFunction function) {
    return g_writeFunction.exchange(function);
}

CPreferencesHolder* preferences() {
    if (!_g_pref_holder) _g_pref_holder = new CPreferencesHolder;
    if (!_g_pref_holder->initialized()) _g_pref_holder->openFile(nullptr);
    return _g_pref_holder;
}

void shutdown_CPreferences() {
    delete _g_pref_holder;
    _g_pref_holder = nullptr;
}

CFStringRef getAppPreferencesFile(const char* name) {
    std::string path = dataFolder();
    path += name ? name : kDefaultName;
    path += ".bin";
    return Kestrin::dString::stringWithCString(path.c_str());
}

// --- preference functions ---

void _doPreferencesSetAppValueString(CFStringRef key, CFTypeRef value, CFStringRef, int32_t type) {
    if (!key) return;
    preferences()->setValueForKey(key->cString(), value, type);
}

void CFPreferencesSetAppValueData(CFStringRef key, CFDataRef value, CFStringRef app) {
    _doPreferencesSetAppValueString(key, value, app, CPreferencesHolder::kTypeData);
}

void CFPreferencesSetAppValueString(CFStringRef key, const std::string* value, CFStringRef app) {
    if (!value) {
        _doPreferencesSetAppValueString(key, nullptr, app, CPreferencesHolder::kTypeString);
        return;
    }
    if (value->size() > 0x7fffffffu) return;
    Kestrin::dString* text = Kestrin::dString::_alloc_impl()->initWithCharacters(value->data(), int32_t(value->size()));
    _doPreferencesSetAppValueString(key, text, app, CPreferencesHolder::kTypeString);
    text->release();
}

void CFPreferencesSetAppValueNumber(CFStringRef key, CFTypeRef value, CFStringRef app) {
    // Numbers are not kept: the key is left without a value (a null value would mark it erased instead).
    _doPreferencesSetAppValueString(key, value ? value : Kestrin::dNull::_singleton_impl(), app,
                                    CPreferencesHolder::kTypeNumber);
}

// The store keeps data, strings and numbers by their own setters; a value of no stated kind and a date are not
// kept.
void CFPreferencesSetAppValue(CFStringRef, CFTypeRef, CFStringRef) {}
void CFPreferencesSetAppValueDate(CFStringRef, CFTypeRef, CFStringRef) {}

CFTypeRef CFPreferencesCopyAppValue(CFStringRef key, CFStringRef) {
    if (!key) return nullptr;
    return preferences()->valueForKey(key->cString());
}

bool CFPreferencesAppSynchronize(CFStringRef) {
    return preferences()->synchronize();
}

// --- objects ---

CFTypeRef CFRetain(CFTypeRef object) {
    return object ? object->retain() : nullptr;
}
void CFRelease(CFTypeRef object) {
    if (object) object->release();
}
CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, uint32_t) {
    return Kestrin::dString::_alloc_impl()->initWithCString(text);
}
CFDataRef CFDataCreateWithBytesNoCopy(CFAllocatorRef, const unsigned char* bytes, long length, CFAllocatorRef) {
    const uint32_t size = length > 0 && length <= 0x7fffffffL ? uint32_t(length) : 0;
    return Kestrin::dData::_alloc_impl()->initWithBytesNoCopy(const_cast<unsigned char*>(bytes), size, false);
}
long CFDataGetLength(CFDataRef data) {
    return data ? long(data->length()) : 0;
}
// The store's callers read strings, booleans and numbers through the toolkit's own objects: these conversions
// are never needed and answer nothing.
bool CFStringGetCString(CFStringRef, char*, long, uint32_t) {
    return false;
}
bool CFBooleanGetValue(CFTypeRef) {
    return false;
}
CFStringRef __CFStringMakeConstantString(const char*) {
    return nullptr;
}
CFTypeRef CFNumberCreate(CFAllocatorRef, long, const void*) {
    return nullptr;
}
bool CFNumberGetValue(CFTypeRef, long, void*) {
    return false;
}

// --- clocks ---

namespace {
CFAbsoluteTimeSource g_absoluteTimeSource = nullptr;
}

CFAbsoluteTime CFAbsoluteTimeGetCurrent() {
    if (g_absoluteTimeSource) return g_absoluteTimeSource();
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

CFAbsoluteTimeSource CFAbsoluteTimeSetSource(CFAbsoluteTimeSource source) {
    CFAbsoluteTimeSource previous = g_absoluteTimeSource;
    g_absoluteTimeSource = source;
    return previous;
}

CFAbsoluteTime CFAbsoluteTimeGetSaveTime() {
    return double(std::time(nullptr));
}
