// Ini files: sections ("[name]") of "key = value" entries, read and rewritten in place over a byte stream,
// either a stream the caller hands in or a file stream of the object's own. Text is UTF-8 (with or without a
// byte-order mark) or UTF-16 in either byte order; names compare without regard to ASCII case.
#pragma once

#include <cstdarg>
#include <map>
#include <string>
#include <string_view>

#include "io/streams/FileStream.h"
#include "io/streams/Stream.h"
#include "runtime/allocator/StlAllocator.h"

namespace Qel {
namespace IO {

namespace IFLocal {

constexpr const char16_t* kTextFileNewLineString = u"\r\n";
// The lines the writer makes, formatted by the 16-bit printing engine (where %s and %ls both take 16-bit text): a
// section head with its line end, an entry "key = value" with its line end, and a lone line end.
constexpr const char16_t* kSectionFormat = u"[%s]%s";
constexpr const char16_t* kKeyFormat = u"%ls = %ls%ls";
constexpr const char16_t* kValueFormat = u"%s";

enum Encoding : int {
    kEncodingUTF8 = 8,
    kEncodingUTF16 = 16,
    kEncodingUTF32 = 32,
    kEncodingUTF16LE = 1200,
    kEncodingUTF16BE = 1201,
    kEncodingUTF32LE = 1202,
    kEncodingUTF32BE = 1203,
};

int GetLocalUCS2Encoding();
int GetCharacterSize(int encoding);
int DetectEncoding(const void* bytes, size_t count, const int* candidates = nullptr, size_t candidateCount = 0);
// Two hexadecimal digits per byte; false when a unit was not a digit (it counts as 0).
bool ConvertASCIIArrayToBinaryData(const char16_t* text, size_t unitCount, void* output);
// Upper-case digits and a terminating zero.
void ConvertBinaryDataToASCIIArray(const void* bytes, size_t byteCount, char16_t* output);

}  // namespace IFLocal

// Formats 16-bit text with the runtime's printing engine into a new string.
std::u16string QelStringSprintf(const char16_t* format, ...);

class IniFile {
public:
    enum Option : int {
        kOptionKeepOpen = 1,
        kOptionOpenTimeoutMs = 2,
    };

    // Called with (name, value, context); returning false stops the enumeration.
    using EnumCallback = bool (*)(const char16_t* name, const char16_t* value, void* context);

    explicit IniFile(const char16_t* path = nullptr, int options = 0, Allocator::ICoreAllocator* allocator = nullptr);
    IniFile(IStream* stream, Allocator::ICoreAllocator* allocator);
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;
    virtual ~IniFile();

    virtual void SetAllocator(Allocator::ICoreAllocator* allocator);
    virtual int GetOption(int option) const;
    virtual void SetOption(int option, int value);
    virtual const char16_t* GetPath() const { return mPath; }
    virtual bool SetPath(const char16_t* path);
    virtual IStream* GetStream() const { return mpStream; }
    virtual bool SetStream(IStream* stream);
    virtual bool Open(int accessFlags);
    virtual bool Close();

    // The value's length, or -1 when the entry does not exist.
    virtual int ReadEntry(const char16_t* section, const char16_t* key, std::u16string& value);
    virtual int ReadEntry(const char* section, const char* key, std::string& value);
    virtual int ReadEntryFormatted(const char16_t* section, const char16_t* key, const char16_t* format, ...);
    virtual int ReadEntryFormatted(const char* section, const char* key, const char* format, ...);

    virtual bool WriteEntry(const char16_t* section, const char16_t* key, const char16_t* value);
    virtual bool WriteEntry(const char* section, const char* key, const char* value);
    virtual bool WriteEntryFormatted(const char16_t* section, const char16_t* key, const char16_t* format, ...);
    virtual bool WriteEntryFormatted(const char* section, const char* key, const char* format, ...);

    // The number of bytes stored in the buffer (at most size), or -1 when the entry does not exist.
    virtual int ReadBinary(const char16_t* section, const char16_t* key, void* buffer, int size);
    virtual bool WriteBinary(const char16_t* section, const char16_t* key, const void* data, int size);

    virtual int EnumSections(EnumCallback callback, void* context);
    virtual int EnumEntries(const char16_t* section, EnumCallback callback, void* context);
    virtual bool SectionExists(const char16_t* section);
    virtual int GetEncoding();
    virtual bool LoadSectionNames(int accessFlags);
    virtual bool GetFileLine8To8(std::string& line);
    virtual bool GetFileLine16To16(std::u16string& line);
    virtual bool GetFileLine(std::u16string& line);
    virtual bool ConvertAndWriteStream(const char16_t* text, size_t length);
    virtual int ReadEntry(const char16_t* section, const char16_t* key, char16_t* buffer, size_t capacity);

    int GetFileEncoding() const { return mnEncoding; }

protected:
    void CloseUnlessKeptOpen() {
        if (!mbKeepOpen) Close();
    }
    bool ReadLastCharacter(char16_t& c);
    bool EnsureLineEndAtEnd();
    bool Rewrite(int32_t newTextPosition, int32_t tailPosition, const std::u16string& newText);

    // The index's names and maps take their memory from the ini file's allocator (the I/O package allocator when
    // none was given), tagged "QelIO/QelIniFile". Names are ordered by their lower-cased 16-bit units.
    using NameString = std::basic_string<char16_t, std::char_traits<char16_t>, Allocator::StlAllocator<char16_t>>;
    struct NameLess {
        using is_transparent = void;
        bool operator()(std::u16string_view a, std::u16string_view b) const { return a < b; }
    };
    template <typename V>
    using NameMap = std::map<NameString, V, NameLess, Allocator::StlAllocator<std::pair<const NameString, V>>>;
    Allocator::StlAllocator<char16_t> MapAllocator() const;
    NameString Name(std::u16string_view text) const { return NameString(text.begin(), text.end(), MapAllocator()); }

    char16_t mPath[1024];
    FileStream mFileStream;
    IStream* mpStream = nullptr;
    int mnEncoding = IFLocal::kEncodingUTF8;
    bool mbWritable = false;
    bool mbKeepOpen = false;
    bool mbIndexLoaded = false;
    uint32_t mnOpenTimeoutMs = 0;
    Allocator::ICoreAllocator* mpAllocator = nullptr;
    NameMap<int32_t> mSectionPositions{MapAllocator()};
    NameMap<NameString> mSectionNames{MapAllocator()};
};

}  // namespace IO
}  // namespace Qel
