/*
 * Reads ini files through a byte stream, either the object's own file stream or one handed in by
 * the caller. LoadSectionNames scans the text once and maps each lower-cased section name to the
 * byte offset of its head line; lookups then seek to that offset and read line by line from there.
 * Every line passes through GetFileLine, which uses the encoding found when the stream was opened
 * and yields 16-bit text. Unless the object keeps its file open, a finished lookup closes it and
 * drops the index, so the next one scans again.
 */
#include "io/ini/IniFile.h"

#include <cstring>
#include <vector>

#include "io/StackArray.h"
#include "io/files/File.h"
#include "io/paths/TextConvert.h"
#include "runtime/stdc/Scanf.h"
#include "runtime/thread/Thread.h"

namespace Qel {
namespace IO {

namespace IFLocal {

int GetLocalUCS2Encoding() {
    // This machine is little-endian.
    return kEncodingUTF16LE;
}

int GetCharacterSize(int encoding) {
    switch (encoding) {
        case kEncodingUTF16:
        case kEncodingUTF16LE:
        case kEncodingUTF16BE:
            return 2;
        case kEncodingUTF32:
            return 4;
        default:
            return 1;
    }
}

// Looks for a byte-order mark first, then judges by where zero bytes fall. ASCII text in UTF-16LE
// has its zeros at odd offsets: a 128-byte sample gives 64 odd and 0 even, past the limit of 32,
// so the larger side decides the byte order.
int DetectEncoding(const void* data, size_t n, const int*, size_t) {
    const auto* b = static_cast<const unsigned char*>(data);
    if (n <= 1) return kEncodingUTF8;
    if (b[0] == 0xFE && b[1] == 0xFF) return kEncodingUTF16BE;
    if (b[0] == 0xFF && b[1] == 0xFE) return kEncodingUTF16LE;
    if (n > 2 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return kEncodingUTF8;
    size_t zeros = 0, evenZeros = 0, oddZeros = 0, ascii = 0, leads = 0;
    for (size_t i = 0; i < n; ++i) {
        if (b[i] == 0) {
            ++zeros;
            (i % 2 ? oddZeros : evenZeros)++;
        } else if (b[i] < 128) {
            // A zero byte does not count as ASCII, so the test after the loop accepts pure 7-bit
            // text without zeros.
            ++ascii;
        } else if (b[i] >= 194 && b[i] <= 239) {
            // 194 to 239 are the bytes that start a two- or three-byte UTF-8 sequence.
            ++leads;
        }
    }
    if (ascii == n) return kEncodingUTF8;
    if (zeros > n / 4) {
        // Zeros at both parities mean four-byte units. "A" in UTF-32LE is 41 00 00 00, so 128 such
        // bytes hold 32 even and 64 odd zeros, both above 16; a zero first byte means big-endian.
        if (evenZeros > n / 8 && oddZeros > n / 8) return b[0] == 0 ? kEncodingUTF32BE : kEncodingUTF32LE;
        return evenZeros > oddZeros ? kEncodingUTF16BE : kEncodingUTF16LE;
    }
    // Fewer zeros still mean UTF-16LE when UTF-8 lead bytes are scarce: 25 zeros in 128 bytes pass
    // if there are fewer than 32 leads.
    if (zeros > 20 && n / 4 > leads) return kEncodingUTF16LE;
    return kEncodingUTF8;
}

namespace {
int HexDigit(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

// Bad digits do not stop the conversion: "1G" stores 0x10 and returns false. "4A7" stores the one
// byte 0x4A and also returns false, because of its odd length.
bool ConvertASCIIArrayToBinaryData(const char16_t* text, size_t unitCount, void* output) {
    auto* out = static_cast<unsigned char*>(output);
    bool ok = true;
    // A last single digit is dropped: it never writes past unitCount / 2 bytes.
    for (size_t i = 0; i + 1 < unitCount; i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0) {
            ok = false;
            hi = 0;
        }
        if (lo < 0) {
            ok = false;
            lo = 0;
        }
        out[i / 2] = static_cast<unsigned char>(hi * 16 + lo);
    }
    if (unitCount % 2) ok = false;
    return ok;
}

// The output must have room for 2 * byteCount + 1 units, as the terminating zero is written even
// for no bytes. 0x3F becomes "3F".
void ConvertBinaryDataToASCIIArray(const void* bytes, size_t byteCount, char16_t* output) {
    static const char kDigits[] = "0123456789ABCDEF";
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < byteCount; ++i) {
        output[2 * i] = static_cast<char16_t>(kDigits[b[i] >> 4]);
        output[2 * i + 1] = static_cast<char16_t>(kDigits[b[i] & 15]);
    }
    output[2 * byteCount] = 0;
}

}  // namespace IFLocal

namespace {

using IFLocal::GetCharacterSize;

inline bool IsBlank(char16_t c) {
    return c == ' ' || c == '\t';
}

// Units above 255 are left as they are. The index keys and the names looked up must go through the
// same folding, or a section that exists would not be found.
std::u16string Lower(const std::u16string& s) {
    std::u16string r(s);
    for (auto& c : r)
        if (c <= 255) c = Text::ToLowerAscii(c);
    return r;
}

void StripLeading(std::u16string& s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
    s.erase(0, i);
}

void StripTrailing(std::u16string& s) {
    while (!s.empty() && IsBlank(s.back())) s.pop_back();
}

// Splits "key = value" at the first '='; false for a line without one.
bool SplitEntry(const std::u16string& line, std::u16string& key, std::u16string& value) {
    // The first '=' divides the line, so "a = b = c" gives key "a" and value "b = c". Leading
    // blanks of the key are the caller's to strip beforehand, and the key can come out empty, as
    // for "= x".
    size_t eq = line.find(u'=');
    if (eq == std::u16string::npos) return false;
    key = line.substr(0, eq);
    StripTrailing(key);
    value = line.substr(eq + 1);
    StripLeading(value);
    StripTrailing(value);
    return true;
}

// Converts in two passes: the first has no destination and gives the length, the second fills the
// string. False for a null pointer or text that does not convert.
bool ToUtf16(const char* s, std::u16string& out) {
    if (!s) return false;
    int n = Text::Convert(static_cast<char16_t*>(nullptr), 0, s);
    if (n < 0) return false;
    out.assign(static_cast<size_t>(n), u'\0');
    // The capacity counts the terminator, which falls on the zero that the string already keeps
    // after its last unit.
    Text::Convert(out.data(), out.size() + 1, s);
    return true;
}

std::string ToUtf8(const std::u16string& s) {
    int n = Text::Convert(static_cast<char*>(nullptr), 0, s.c_str());
    std::string out(static_cast<size_t>(n < 0 ? 0 : n), '\0');
    Text::Convert(out.data(), out.size() + 1, s.c_str());
    return out;
}

}  // namespace

// Bit 0 of the options is the keep-open choice. Nothing is opened here; a path is just recorded,
// and the first lookup opens the file.
IniFile::IniFile(const char16_t* path, int options, Allocator::ICoreAllocator* allocator)
    : mFileStream(static_cast<const char*>(nullptr)), mbKeepOpen((options & 1) != 0), mpAllocator(allocator) {
    mPath[0] = 0;
    if (path) SetPath(path);
}

// With a caller's stream the object counts as kept open, so the index survives from one lookup to
// the next.
IniFile::IniFile(IStream* stream, Allocator::ICoreAllocator* allocator)
    : mFileStream(static_cast<const char*>(nullptr)), mpStream(stream), mbKeepOpen(true), mpAllocator(allocator) {
    mPath[0] = 0;
    if (stream) mbWritable = (stream->GetAccessFlags() & kAccessWrite) != 0;
}

IniFile::~IniFile() {}

// Runs during construction too, from the initializers of the two maps. This works because
// mpAllocator is declared before them and so already has its value.
Allocator::StlAllocator<char16_t> IniFile::MapAllocator() const {
    return Allocator::StlAllocator<char16_t>(mpAllocator ? mpAllocator : GetAllocator(), "QelIO/QelIniFile");
}

void IniFile::SetAllocator(Allocator::ICoreAllocator* allocator) {
    // Must come first: MapAllocator and Name read this member while the new maps are built.
    mpAllocator = allocator;
    // Both maps move to the new allocator with what they hold.
    NameMap<int32_t> positions{MapAllocator()};
    for (auto& [name, position] : mSectionPositions) positions.emplace(Name(name), position);
    NameMap<NameString> names{MapAllocator()};
    for (auto& [lower, name] : mSectionNames) names.emplace(Name(lower), Name(name));
    mSectionPositions = std::move(positions);
    mSectionNames = std::move(names);
}

int IniFile::GetOption(int option) const {
    switch (option) {
        case kOptionKeepOpen:
            return mbKeepOpen ? 1 : 0;
        case kOptionOpenTimeoutMs:
            return static_cast<int>(mnOpenTimeoutMs);
        default:
            return 0;
    }
}

void IniFile::SetOption(int option, int value) {
    if (option == kOptionKeepOpen) {
        bool keep = value != 0;
        if (keep == mbKeepOpen) return;
        mbKeepOpen = keep;
        // Turning the option off takes effect at once, closing the object's own file and dropping
        // the index.
        if (!keep) Close();
    } else if (option == kOptionOpenTimeoutMs) {
        mnOpenTimeoutMs = static_cast<uint32_t>(value);
    }
}

// Fails for a null or empty path, and while an index is loaded over a current stream, whose
// offsets would not fit another file. Close drops the index and so makes the change possible.
bool IniFile::SetPath(const char16_t* path) {
    if (!path || !*path) return false;
    if (!mbIndexLoaded) {
        if (mpStream == &mFileStream) mFileStream.Close();
        // A caller's stream is let go here without being closed.
        mpStream = nullptr;
    }
    if (mpStream) return false;
    Text::Convert(mPath, 1024, path);
    mFileStream.SetPath(mPath);
    mpStream = &mFileStream;
    return true;
}

// Replaces a current stream only when the new one is not null and no index is loaded; the old
// stream is closed first, even if a caller supplied it. Passing null succeeds only when there is
// no current stream.
bool IniFile::SetStream(IStream* stream) {
    if (stream && !mbIndexLoaded && mpStream) {
        mpStream->Close();
        mpStream = nullptr;
    }
    if (mpStream) return false;
    mpStream = stream;
    mPath[0] = 0;
    mbWritable = stream && (stream->GetAccessFlags() & kAccessWrite);
    return true;
}

bool IniFile::Open(int f) {
    if (!mpStream) return false;
    // Writing needs reading as well: the section scan and the moving of text behind a changed
    // entry read the same stream.
    if (f & kAccessWrite) f |= kAccessRead;
    int current = mpStream->GetAccessFlags();
    bool ok = false;
    // A stream open for reading and writing also serves a request to read. A caller's stream with
    // any other mismatch fails, since only the object's own file can be opened again.
    if (current == f || (current == kAccessReadWrite && f == kAccessRead)) {
        ok = true;
    } else if (mpStream == &mFileStream) {
        if (current != kAccessNone) mFileStream.Close();  // open with other access: open again
        const bool write = (f & kAccessWrite) != 0;
        uint32_t elapsed = 0, wait = 20;
        for (;;) {
            if (mFileStream.Open(f, write ? kOpenAlways : kOpenExisting, write ? kShareNone : kShareRead, 0)) {
                ok = true;
                break;
            }
            // A missing file ends the attempts at once; waiting is for a file that exists but
            // cannot be opened yet.
            if (!File::Exists(mPath)) break;
            // The waits grow by 20 each time: 40, 60, 80. With a timeout of 100 the file is tried
            // twice, as the waits add up to 100 after the second failure.
            wait += 20;
            Thread::ThreadSleep(Thread::ThreadTime(static_cast<long long>(wait)));
            elapsed += wait;
            if (elapsed >= mnOpenTimeoutMs) break;
        }
    }
    if (!ok) return false;
    mbWritable = (f & kAccessWrite) != 0;
    mnEncoding = GetEncoding();
    return true;
}

bool IniFile::Close() {
    // A caller's stream stays open; just the index over it is dropped.
    if (mpStream == &mFileStream && mFileStream.GetAccessFlags() != kAccessNone) mFileStream.Close();
    // Offsets are worth nothing once the file may change. mSectionNames can stay, because
    // EnumSections looks up in it only the names found in mSectionPositions.
    mSectionPositions.clear();
    mbIndexLoaded = false;
    return true;
}

// Samples up to 128 bytes from the current position and then goes back there, so the caller's
// reading is not disturbed. Fewer than two bytes, or a failed read, count as UTF-8.
int IniFile::GetEncoding() {
    if (!mpStream) return IFLocal::kEncodingUTF8;
    off_type position = mpStream->GetPosition(kPositionBegin);
    unsigned char sample[128];
    size_type n = mpStream->Read(sample, sizeof(sample));
    mpStream->SetPosition(position, kPositionBegin);
    if (n == kSizeError || n < 2) return IFLocal::kEncodingUTF8;
    return IFLocal::DetectEncoding(sample, n);
}

// Reads 64-byte chunks until one holds a line end, then seeks back to it. Returns true once any
// byte was read, so a last line without a line end is still delivered.
bool IniFile::GetFileLine8To8(std::string& line) {
    line.clear();
    bool any = false;
    off_type p = mpStream->GetPosition(kPositionBegin);
    for (;;) {
        char chunk[64];
        size_type n = mpStream->Read(chunk, sizeof(chunk));
        if (n == 0 || n == kSizeError) break;
        any = true;
        size_type i = 0;
        while (i < n && chunk[i] != '\r' && chunk[i] != '\n') ++i;
        if (i < n) {
            // p is the offset where the current chunk began. If the first 64 bytes have no line
            // end and the second chunk has one at index 10, this seeks to 74.
            mpStream->SetPosition(p + static_cast<off_type>(i), kPositionBegin);
            // Swallows the whole run of CR and LF, so blank lines after a line vanish with it and
            // the stream rests on the next line's first byte. LoadSectionNames and WriteEntry rely
            // on that position as the offset of the next line.
            for (;;) {
                char c;
                if (mpStream->Read(&c, 1) != 1) break;
                if (c != '\r' && c != '\n') {
                    // The byte just read belongs to the next line, so step back over it.
                    mpStream->SetPosition(-1, kPositionCurrent);
                    break;
                }
            }
            line.append(chunk, i);
            break;
        }
        line.append(chunk, n);
        p = mpStream->GetPosition(kPositionBegin);
    }
    return any;
}

bool IniFile::GetFileLine16To16(std::u16string& line) {
    line.clear();
    bool any = false;
    // The search compares units as they lie in the file, with CR and LF swapped to match; the text
    // itself is swapped once, at the end.
    const bool swap = mnEncoding != IFLocal::GetLocalUCS2Encoding();
    const char16_t cr = swap ? char16_t(0x0D00) : char16_t(13);
    const char16_t lf = swap ? char16_t(0x0A00) : char16_t(10);
    off_type p = mpStream->GetPosition(kPositionBegin);
    for (;;) {
        char16_t chunk[128];
        size_type n = mpStream->Read(chunk, sizeof(chunk));
        if (n == kSizeError) break;
        size_type units = n / 2;
        if (units == 0) break;
        any = true;
        size_type i = 0;
        while (i < units && chunk[i] != cr && chunk[i] != lf) ++i;
        if (i < units) {
            mpStream->SetPosition(p + static_cast<off_type>(2 * i), kPositionBegin);
            for (;;) {
                char16_t c;
                if (mpStream->Read(&c, 2) != 2) break;
                if (c != cr && c != lf) {
                    mpStream->SetPosition(-2, kPositionCurrent);
                    break;
                }
            }
            line.append(chunk, i);
            break;
        }
        line.append(chunk, units);
        p += static_cast<off_type>(2 * units);
        // An odd byte count splits a unit. Going back to p makes the next read start on a whole
        // unit; a lone byte at the end of the file gives no units and ends the loop.
        if (n % 2) mpStream->SetPosition(p, kPositionBegin);
    }
    if (swap)
        for (auto& c : line) c = static_cast<char16_t>((c >> 8) | (c << 8));
    return any;
}

bool IniFile::GetFileLine(std::u16string& line) {
    line.clear();
    if (!mpStream) return false;
    if (GetCharacterSize(mnEncoding) == 2) return GetFileLine16To16(line);
    std::string bytes;
    if (!GetFileLine8To8(bytes)) return false;
    // A line that is not valid UTF-8 ends reading, as the end of the file would.
    return ToUtf16(bytes.c_str(), line);
}

// Rebuilds the index from the start of the stream. It counts as loaded only after the scan has run
// to its end.
bool IniFile::LoadSectionNames(int f) {
    mSectionPositions.clear();
    mbIndexLoaded = false;
    if (!mpStream) return false;
    if (mpStream->GetAccessFlags() != f && !Open(f)) return false;
    if (!mpStream->SetPosition(0, kPositionBegin)) return false;
    off_type p = 0;
    std::u16string line;
    while (GetFileLine(line)) {
        // The byte-order mark arrives as one unit, also from UTF-8, where its three bytes convert
        // to 0xFEFF. Left in place it would hide a head on the first line.
        if (p == 0 && !line.empty() && (line[0] == 0xFEFF || line[0] == 0xFFFE)) line.erase(0, 1);
        StripLeading(line);
        if (!line.empty() && line[0] == '[') {
            size_t close = line.find(u']', 1);
            // Requires at least one character between the brackets: "[]" has its ']' at index 1
            // and is ignored, while "[ab]" has it at 3 and gives the two characters "ab".
            if (close != std::u16string::npos && close >= 2) {
                std::u16string name = line.substr(1, close - 1);
                std::u16string lower = Lower(name);
                // emplace keeps the first entry, so when two sections have the same name the
                // lookups use the earlier one. p is still the offset of the head line itself.
                mSectionPositions.emplace(Name(lower), p);
                mSectionNames.emplace(Name(lower), Name(name));
            }
        }
        p = mpStream->GetPosition(kPositionBegin);
    }
    mbIndexLoaded = true;
    return true;
}

// An entry with an empty value returns 0, which differs from -1 for a missing one. The value
// argument is left alone unless the key is found.
int IniFile::ReadEntry(const char16_t* section, const char16_t* key, std::u16string& value) {
    if (!mpStream || !section || !*section || !key || !*key) return -1;
    if (!mbIndexLoaded && !LoadSectionNames(kAccessRead)) {
        CloseUnlessKeptOpen();
        return -1;
    }
    int result = -1;
    std::u16string wantedKey = Lower(key);
    auto it = mSectionPositions.find(Lower(section));
    std::u16string line;
    // This first GetFileLine consumes the head line, so the loop starts with the section's first
    // entry.
    if (it != mSectionPositions.end() && mpStream->SetPosition(it->second, kPositionBegin) && GetFileLine(line)) {
        while (GetFileLine(line)) {
            StripLeading(line);
            if (line.empty() || line[0] == ';') continue;
            // Any line that starts with '[' ends the section, even one without a closing bracket.
            if (line[0] == '[') break;
            std::u16string k, v;
            if (!SplitEntry(line, k, v)) continue;
            if (!k.empty() && Lower(k) == wantedKey) {
                value = v;
                result = static_cast<int>(v.size());
                break;
            }
        }
    }
    // Must follow the last use of the iterator, since closing clears the map it points into.
    CloseUnlessKeptOpen();
    return result;
}

// Returns the full length of the value whatever the capacity, which lets ReadBinary find out that
// its buffer was too short.
int IniFile::ReadEntry(const char16_t* section, const char16_t* key, char16_t* buffer, size_t capacity) {
    std::u16string value;
    int n = ReadEntry(section, key, value);
    if (n >= 0 && buffer && capacity) Text::Convert(buffer, capacity, value.c_str());
    return n;
}

// The result counts UTF-8 bytes, not 16-bit units: a value of one "é" gives 2.
int IniFile::ReadEntry(const char* section, const char* key, std::string& value) {
    std::u16string s, k, v;
    if (!ToUtf16(section, s) || !ToUtf16(key, k)) return -1;
    if (ReadEntry(s.c_str(), k.c_str(), v) < 0) return -1;
    value = ToUtf8(v);
    return static_cast<int>(value.size());
}

// A missing entry gives 0; otherwise the result is what the scanning function returns for the
// value.
int IniFile::ReadEntryFormatted(const char16_t* section, const char16_t* key, const char16_t* format, ...) {
    std::u16string value;
    if (ReadEntry(section, key, value) < 0) return 0;
    va_list args;
    va_start(args, format);
    int r = StdC::Vsscanf(value.c_str(), format, args);
    va_end(args);
    return r;
}

int IniFile::ReadEntryFormatted(const char* section, const char* key, const char* format, ...) {
    std::string value;
    if (ReadEntry(section, key, value) < 0) return 0;
    va_list args;
    va_start(args, format);
    int r = StdC::Vsscanf(value.c_str(), format, args);
    va_end(args);
    return r;
}

// Sections come in the order of their lower-cased names, not in file order, with the spelling of
// the head. The result counts all of them, even if the callback stops early or is null.
int IniFile::EnumSections(EnumCallback callback, void* context) {
    if (!mbIndexLoaded && !LoadSectionNames(kAccessRead)) return -1;
    // Copied before any callback runs, because a callback that uses this object can close it and
    // clear both maps.
    std::vector<std::u16string> names;
    for (auto& entry : mSectionPositions) {
        auto n = mSectionNames.find(entry.first);
        const NameString& name = n != mSectionNames.end() ? n->second : entry.first;
        names.emplace_back(name.begin(), name.end());
    }
    for (auto& name : names)
        if (callback && !callback(name.c_str(), u"", context)) break;
    CloseUnlessKeptOpen();
    return static_cast<int>(names.size());
}

// Entries come in file order and repeated keys are all reported. A section that does not exist
// gives 0, a null name or a failed load -1.
int IniFile::EnumEntries(const char16_t* section, EnumCallback callback, void* context) {
    if (!section) return -1;
    if (!mbIndexLoaded && !LoadSectionNames(kAccessRead)) return -1;
    auto it = mSectionPositions.find(Lower(section));
    if (it == mSectionPositions.end()) {
        CloseUnlessKeptOpen();
        return 0;
    }
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    entries.reserve(32);
    std::u16string line;
    if (mpStream->SetPosition(it->second, kPositionBegin) && GetFileLine(line)) {
        while (GetFileLine(line)) {
            StripLeading(line);
            if (!line.empty() && line[0] == '[') break;
            if (line.empty() || line[0] == ';') continue;
            std::u16string k, v;
            if (!SplitEntry(line, k, v) || k.empty()) continue;
            entries.emplace_back(k, v);
        }
    }
    for (auto& e : entries)
        if (callback && !callback(e.first.c_str(), e.second.c_str(), context)) break;
    CloseUnlessKeptOpen();
    return static_cast<int>(entries.size());
}

bool IniFile::SectionExists(const char16_t* section) {
    if (!section) return false;
    if (!mbIndexLoaded && !LoadSectionNames(kAccessRead)) return false;
    bool found = mSectionPositions.find(Lower(section)) != mSectionPositions.end();
    CloseUnlessKeptOpen();
    return found;
}

int IniFile::ReadBinary(const char16_t* section, const char16_t* key, void* buffer, int size) {
    // The hexadecimal text: 256 units in place, read again into a buffer of its whole length when longer.
    IFLocal::StackArray<char16_t> text;
    int length = ReadEntry(section, key, text, text.GetSize());
    if (length < 0) return -1;
    // The length leaves out the terminator: 255 units fit the 256 in place, 256 need a larger
    // array and a second read.
    if (static_cast<size_t>(length) + 1 > text.GetSize()) {
        if (!text.Resize(static_cast<size_t>(length) + 1)) return -1;
        length = ReadEntry(section, key, text, text.GetSize());
        if (length < 0) return -1;
    }
    const size_t bytes = static_cast<size_t>(length) / 2;
    if (size < 0) size = 0;
    // The converter writes every decoded byte, so a value longer than the caller's buffer goes
    // through a temporary. Five bytes read with size 3 store the first three and return 3.
    if (bytes > static_cast<size_t>(size)) {
        IFLocal::StackArray<unsigned char> temp;
        if (!temp.Resize(bytes)) return -1;
        IFLocal::ConvertASCIIArrayToBinaryData(text, static_cast<size_t>(length), temp);
        if (size) memcpy(buffer, temp, static_cast<size_t>(size));
        return size;
    }
    IFLocal::ConvertASCIIArrayToBinaryData(text, static_cast<size_t>(length), buffer);
    return static_cast<int>(bytes);
}

}  // namespace IO
}  // namespace Qel
