/*
 * Writes entries into an ini file in place, leaving the other lines as they are. WriteEntry is
 * where every writing call ends up: it formats the entry, makes sure the stream is writable and
 * indexed, and walks the section for the key. A new section, or a new key in the last section, is
 * appended at the end of the file; a change further up goes through Rewrite, which saves the text
 * behind it, writes the new text and puts the saved text back. All new text passes through
 * ConvertAndWriteStream, so it takes the encoding the file already has.
 */
#include <cstring>
#include <vector>

#include "io/StackArray.h"
#include "io/files/File.h"
#include "io/ini/IniFile.h"
#include "io/paths/TextConvert.h"
#include "runtime/stdc/Sprintf.h"

namespace Qel {
namespace IO {
namespace {

inline bool IsBlank(char16_t c) {
    return c == ' ' || c == '\t';
}
inline bool IsLineEnd(char16_t c) {
    return c == '\r' || c == '\n';
}

// A null string has no line end, which lets a null value pass the check in IsWritableEntry.
bool HasLineEnd(const char16_t* s) {
    for (; s && *s; ++s)
        if (IsLineEnd(*s)) return true;
    return false;
}

// Must fold exactly as the reading side does, because its result is looked up among the index keys
// made there.
std::u16string Lower(const std::u16string& s) {
    std::u16string r(s);
    for (auto& c : r)
        if (c <= 255) c = Text::ToLowerAscii(c);
    return r;
}

// What may be written so that it reads back as the same section, key and value, and never as lines of its own:
// no line end anywhere, no ']' in a section name, and a key that cannot pass for a head, a comment or a key
// with another '=' in it.
bool IsWritableEntry(const char16_t* section, const char16_t* key, const char16_t* value) {
    if (HasLineEnd(section) || HasLineEnd(key) || HasLineEnd(value)) return false;
    for (const char16_t* p = section; *p; ++p)
        if (*p == ']') return false;
    const char16_t* k = key;
    while (IsBlank(*k)) ++k;
    if (*k == 0 || *k == '[' || *k == ';') return false;
    for (; *k; ++k)
        if (*k == '=') return false;
    return true;
}

bool ToUtf16(const char* s, std::u16string& out) {
    if (!s) return false;
    int n = Text::Convert(static_cast<char16_t*>(nullptr), 0, s);
    if (n < 0) return false;
    out.assign(static_cast<size_t>(n), u'\0');
    Text::Convert(out.data(), out.size() + 1, s);
    return true;
}

// Keep in step with the switch in ConvertAndWriteStream, which returns false for other encodings.
// Checking early stops a write before anything in the file has changed.
bool IsWritableEncoding(int encoding) {
    return encoding == IFLocal::kEncodingUTF8 || encoding == IFLocal::kEncodingUTF16 ||
           encoding == IFLocal::kEncodingUTF16LE || encoding == IFLocal::kEncodingUTF16BE;
}

}  // namespace

std::u16string QelStringSprintf(const char16_t* format, ...) {
    std::u16string result;
    result.reserve(256);
    va_list args;
    va_start(args, format);
    StdC::StringVcprintf(result, format, args);
    va_end(args);
    return result;
}

// The length counts 16-bit units, without a terminator. Empty text returns false, so callers must
// have something to write.
bool IniFile::ConvertAndWriteStream(const char16_t* text, size_t length) {
    if (!mpStream || !text || length == 0) return false;
    switch (mnEncoding) {
        case IFLocal::kEncodingUTF16:
        case IFLocal::kEncodingUTF16LE:
            // Units in memory are already little-endian and go out as they are.
            return mpStream->Write(text, static_cast<size_type>(2 * length));
        case IFLocal::kEncodingUTF16BE: {
            // A big-endian file stays big-endian.
            std::vector<char16_t> swapped(text, text + length);
            for (auto& c : swapped) c = static_cast<char16_t>((c >> 8) | (c << 8));
            return mpStream->Write(swapped.data(), static_cast<size_type>(2 * length));
        }
        case IFLocal::kEncodingUTF8: {
            int n = Text::Convert(static_cast<char*>(nullptr), 0, text, length);
            if (n <= 0) return false;
            IFLocal::StackArray<char> bytes;  // 256 in place, more from the I/O package allocator
            // One more than n for the terminator of the conversion; just the n text bytes are
            // written.
            if (!bytes.Resize(static_cast<size_t>(n) + 1)) return false;
            Text::Convert(bytes, static_cast<uint32_t>(n) + 1, text, length);
            return mpStream->Write(bytes, static_cast<size_type>(n));
        }
        default:
            return false;
    }
}

// Moves the stream position, so the caller must seek again before writing. In UTF-8 the last byte
// is enough for the line-end test, because CR and LF never occur inside a longer sequence.
bool IniFile::ReadLastCharacter(char16_t& c) {
    size_type size = mpStream->GetSize();
    const int width = IFLocal::GetCharacterSize(mnEncoding) == 2 ? 2 : 1;
    if (size == kSizeError || size < static_cast<size_type>(width)) return false;
    if (!mpStream->SetPosition(static_cast<off_type>(size - width), kPositionBegin)) return false;
    unsigned char b[2] = {0, 0};
    if (mpStream->Read(b, static_cast<size_type>(width)) != static_cast<size_type>(width)) return false;
    if (width == 1)
        c = b[0];
    else if (mnEncoding == IFLocal::kEncodingUTF16BE)
        c = static_cast<char16_t>((b[0] << 8) | b[1]);
    else
        c = static_cast<char16_t>(b[0] | (b[1] << 8));
    return true;
}

// Leaves the stream at its end, ready for appending. A file that ends in "a = 1" first gets a line
// end, or the new text would run on in that value; an empty file gets nothing.
bool IniFile::EnsureLineEndAtEnd() {
    size_type size = mpStream->GetSize();
    if (size == kSizeError) return false;
    char16_t last = 0;
    bool needs = size > 0 && ReadLastCharacter(last) && !IsLineEnd(last);
    if (!mpStream->SetPosition(0, kPositionEnd)) return false;
    if (!needs) return true;
    const std::u16string lineEnd = QelStringSprintf(IFLocal::kValueFormat, IFLocal::kTextFileNewLineString);
    return ConvertAndWriteStream(lineEnd.c_str(), lineEnd.size());
}

// Replaces the bytes from q up to t with the new text; q equal to t is a plain insertion. In a
// 100-byte file with q 40, t 52 and 20 new bytes, the 48-byte tail moves to offset 60 and the file
// ends at 108.
bool IniFile::Rewrite(int32_t q, int32_t t, const std::u16string& newText) {
    size_type size = mpStream->GetSize();
    bool ok = size != kSizeError && static_cast<size_type>(t) <= size;
    // Stays 0 when the check above failed, as the unsigned subtraction would otherwise wrap round.
    const size_type tailLength = ok ? size - static_cast<size_type>(t) : 0;
    Allocator::ICoreAllocator* allocator = GetAllocator();
    char* tail = nullptr;
    if (ok && tailLength) {
        tail = static_cast<char*>(allocator->Alloc(tailLength, "QelIO/QelIniFile", 0));
        ok = tail != nullptr;  // no room for the tail: nothing is written
    }
    if (ok) {
        ok = mpStream->SetPosition(t, kPositionBegin);
        size_type got = 0;
        // A read may return less than was asked for, so the loop goes on until the whole tail is
        // in memory. Writing must wait for that, since longer new text overwrites the start of the
        // tail.
        while (ok && got < tailLength) {
            size_type n = mpStream->Read(tail + got, tailLength - got);
            if (n == kSizeError || n == 0)
                ok = false;  // the tail cannot be read: nothing is written
            else
                got += n;
        }
    }
    if (ok) {
        ok = mpStream->SetPosition(q, kPositionBegin) && ConvertAndWriteStream(newText.c_str(), newText.size()) &&
             (tailLength == 0 || mpStream->Write(tail, tailLength));
        if (ok) {
            off_type end = mpStream->GetPosition(kPositionBegin);
            // Shorter new text leaves old bytes behind the tail. With 8 new bytes in place of 12,
            // a 100-byte file must be cut to 96.
            ok = end >= 0 &&
                 (static_cast<size_type>(end) == mpStream->GetSize() || mpStream->SetSize(static_cast<size_type>(end)));
        }
    }
    if (tail) allocator->Free(tail, 0);
    // Heads behind the change have moved, so the index is dropped even when the file is kept open.
    mSectionPositions.clear();
    mbIndexLoaded = false;
    CloseUnlessKeptOpen();
    return ok;
}

bool IniFile::WriteEntry(const char16_t* section, const char16_t* key, const char16_t* value) {
    if (!mpStream || !section || !*section || !key || !*key) return false;
    if (!IsWritableEntry(section, key, value)) return false;
    // A null value is written as the printing engine writes a null string.
    const std::u16string head = QelStringSprintf(IFLocal::kSectionFormat, section, IFLocal::kTextFileNewLineString);
    const std::u16string entry = QelStringSprintf(IFLocal::kKeyFormat, key, value, IFLocal::kTextFileNewLineString);

    if (!(mpStream->GetAccessFlags() & kAccessWrite)) {
        // A caller's stream cannot be opened again with other access, so without write access the
        // call fails.
        if (mpStream != &mFileStream) return false;
        // A missing file is created by Open and needs no search: the head and the entry are its
        // whole content.
        if (!File::Exists(mPath)) {
            mbIndexLoaded = false;
            if (!Open(kAccessReadWrite)) return false;
            bool ok =
                ConvertAndWriteStream(head.c_str(), head.size()) && ConvertAndWriteStream(entry.c_str(), entry.size());
            CloseUnlessKeptOpen();
            return ok;
        }
    }
    if (!mbIndexLoaded && !LoadSectionNames(kAccessReadWrite)) {
        CloseUnlessKeptOpen();
        return false;
    }
    // Closes the file stream directly and not through Close, which would also clear the index
    // needed below. The next statement then opens it again for writing.
    if (!mbWritable && mpStream == &mFileStream && mpStream->GetState() == kStateOk) mFileStream.Close();
    if (mpStream->GetState() != kStateOk && !Open(kAccessReadWrite)) {
        CloseUnlessKeptOpen();
        return false;
    }
    // Text in an encoding the writer cannot produce is left untouched rather than rewritten wrongly.
    if (!IsWritableEncoding(mnEncoding)) {
        CloseUnlessKeptOpen();
        return false;
    }

    const std::u16string lowerSection = Lower(section);
    auto it = mSectionPositions.find(lowerSection);
    if (it == mSectionPositions.end()) {
        bool ok = EnsureLineEndAtEnd();
        // Taken after the line end has been added, so h is the offset of the new head itself.
        off_type h = mpStream->GetPosition(kPositionBegin);
        ok = ok && ConvertAndWriteStream(head.c_str(), head.size()) &&
             ConvertAndWriteStream(entry.c_str(), entry.size());
        if (ok) {
            // Appending moves no other head, so adding this one keeps the index right for an
            // object that stays open.
            mSectionPositions.emplace(Name(lowerSection), h);
            mSectionNames.emplace(Name(lowerSection), Name(section));
        }
        CloseUnlessKeptOpen();
        return ok;
    }

    const int32_t h = it->second;
    size_type size = mpStream->GetSize();
    std::u16string line;
    // An offset at or beyond the end means the file is shorter than when it was indexed.
    // GetFileLine then steps over the head line.
    if (size == kSizeError || static_cast<size_type>(h) >= size || !mpStream->SetPosition(h, kPositionBegin) ||
        !GetFileLine(line)) {
        CloseUnlessKeptOpen();
        return false;
    }
    const std::u16string wantedKey = Lower(key);
    // q is the offset of the line about to be read, and so the place where an entry is inserted or
    // replaced.
    off_type q = mpStream->GetPosition(kPositionBegin);
    for (;;) {
        // The section runs to the end of the file, so the entry is appended; no head moves and the
        // index stays valid.
        if (!GetFileLine(line)) {
            bool ok = EnsureLineEndAtEnd() && ConvertAndWriteStream(entry.c_str(), entry.size());
            CloseUnlessKeptOpen();
            return ok;
        }
        size_t i = 0;
        while (i < line.size() && IsBlank(line[i])) ++i;
        line.erase(0, i);
        // The next section begins, so the entry goes right before its head. In "[a]", "x = 1", a
        // blank line and "[b]", with two-byte line ends, q is 5 + 7 + 2 = 14: the new entry
        // follows the blank line.
        if (!line.empty() && line[0] == '[') return Rewrite(q, q, entry);
        if (!line.empty() && line[0] != ';') {
            size_t eq = line.find(u'=');
            if (eq != std::u16string::npos) {
                std::u16string k = line.substr(0, eq);
                while (!k.empty() && IsBlank(k.back())) k.pop_back();
                // The line read took its following blank lines with it, so the tail starts at the
                // next line with text. The extra line end puts one blank line back, and since a
                // later replacement swallows that one too, they do not pile up.
                if (!k.empty() && Lower(k) == wantedKey)
                    return Rewrite(q, mpStream->GetPosition(kPositionBegin),
                                   entry + QelStringSprintf(IFLocal::kValueFormat, IFLocal::kTextFileNewLineString));
            }
        }
        q = mpStream->GetPosition(kPositionBegin);
    }
}

// Unlike the 16-bit version, this one fails for a null value, because the conversion refuses a
// null pointer.
bool IniFile::WriteEntry(const char* section, const char* key, const char* value) {
    std::u16string s, k, v;
    if (!ToUtf16(section, s) || !ToUtf16(key, k) || !ToUtf16(value, v)) return false;
    return WriteEntry(s.c_str(), k.c_str(), v.c_str());
}

namespace {

// Formats into a stack buffer, or into a heap one when the text does not fit, and writes the entry.
template <typename Char>
bool WriteFormatted(IniFile& ini, const Char* section, const Char* key, const Char* format, va_list args) {
    IFLocal::StackArray<Char> text;  // 256 in place, more from the I/O package allocator
    va_list again;
    // The first formatting pass uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    const int n = StdC::Vsnprintf(text, static_cast<uint32_t>(text.GetSize()), format, args);
    bool ok = false;
    // n leaves out the terminator: 255 characters fit the 256 in place, while 256 take the branch
    // below, which makes room for 257 and formats again.
    if (n >= 0 && static_cast<size_t>(n) < text.GetSize()) {
        ok = ini.WriteEntry(section, key, static_cast<Char*>(text));
    } else if (n >= 0 && text.Resize(static_cast<size_t>(n) + 1)) {
        StdC::Vsnprintf(text, static_cast<uint32_t>(n) + 1, format, again);
        ok = ini.WriteEntry(section, key, static_cast<Char*>(text));
    }
    va_end(again);
    return ok;
}

}  // namespace

// The finished text must pass the same checks as any value, so a format that produces a line end
// makes the call fail.
bool IniFile::WriteEntryFormatted(const char16_t* section, const char16_t* key, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const bool ok = WriteFormatted(*this, section, key, format, args);
    va_end(args);
    return ok;
}

bool IniFile::WriteEntryFormatted(const char* section, const char* key, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const bool ok = WriteFormatted(*this, section, key, format, args);
    va_end(args);
    return ok;
}

// Null data is accepted only with size 0, which writes an empty value. The bytes 00 3F FF become
// "003FFF", which takes 7 units with the terminator, and ReadBinary turns them back.
bool IniFile::WriteBinary(const char16_t* section, const char16_t* key, const void* data, int size) {
    if (size < 0 || (!data && size)) return false;
    IFLocal::StackArray<char16_t> text;  // 256 in place, more from the I/O package allocator
    if (!text.Resize(2 * static_cast<size_t>(size) + 1)) return false;
    IFLocal::ConvertBinaryDataToASCIIArray(data, static_cast<size_t>(size), text);
    return WriteEntry(section, key, text);
}

}  // namespace IO
}  // namespace Qel
