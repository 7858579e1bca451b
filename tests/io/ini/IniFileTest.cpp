#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

#include "io/ini/IniFile.h"
#include "io/streams/FileStream.h"
#include "tests/io/common/FaultStream.h"
#include "tests/io/common/TestSupport.h"

using namespace Qel::IO;
using qvtest::TempDir;
using qvtest::U16;
using qvtest::U8;

namespace {

// Each line probes a reading rule, and CheckSample relies on their order. An entry before the
// first head belongs to no section, text after a closed head is ignored, a line without an equals
// sign is no entry, and only the first equals sign splits. Blanks around a value go, while its
// quotes and a semicolon inside it stay.
const char* kSample =
    "; header comment\n"
    "top = never read\n"
    "  [Main]  ; trailing text\n"
    "Key = a = b\n"
    "\n"
    "Empty =\n"
    "Lonely\n"
    "; Hidden = 1\n"
    "Quoted = \"q;v\"  \n"
    "[ Spaced ]\n"
    "x = 1\n"
    "[]\n"
    "[b]\n"
    "v = B\n"
    "[A]\n"
    "v = first\n"
    "[unclosed\n"
    "w = after unclosed\n"
    "[a]\n"
    "v = second\n"
    "[h]\n"
    "blob = 0aFF\n"
    "bad = zz\n"
    "long = abcdef\n"
    "caf\xC3\xA9 = cr\xC3\xA8me\n";

// Serves both enumerations. For sections only the key, which holds the section's name, is looked
// at.
struct Entry {
    std::string key, value;
};

// The context must be a vector of Entry. The texts are converted into strings of its own, so
// nothing depends on the pointers after the call. Returning true asks for the next item.
bool Collect(const char16_t* name, const char16_t* value, void* context) {
    static_cast<std::vector<Entry>*>(context)->push_back({U8(name), U8(value)});
    return true;
}

bool StopAtFirst(const char16_t*, const char16_t*, void* context) {
    ++*static_cast<int*>(context);
    return false;
}

// A negative length means that there is no such entry, while 0 is an entry with an empty value.
// The marker keeps the two apart in the comparisons.
std::string Read(IniFile& ini, const char* section, const char* key) {
    std::u16string value;
    int n = ini.ReadEntry(U16(section).c_str(), U16(key).c_str(), value);
    return n < 0 ? "<none>" : U8(value);
}

// Checks every reading rule on a file made from kSample in one encoding and line-end style.
void CheckSample(const std::string& path, const std::string& label) {
    IniFile ini(U16(path).c_str());
    EXPECT_EQ(Read(ini, "Main", "key"), "a = b") << label;
    EXPECT_EQ(Read(ini, "MAIN", "KEY"), "a = b") << label;
    EXPECT_EQ(Read(ini, "main", "Empty"), "") << label;
    EXPECT_EQ(Read(ini, "main", "Lonely"), "<none>") << label;
    EXPECT_EQ(Read(ini, "main", "Hidden"), "<none>") << label;
    EXPECT_EQ(Read(ini, "main", "Quoted"), "\"q;v\"") << label;
    EXPECT_EQ(Read(ini, "Spaced", "x"), "<none>") << label;
    EXPECT_EQ(Read(ini, " Spaced ", "x"), "1") << label;
    EXPECT_EQ(Read(ini, "a", "v"), "first") << label;   // the first of duplicate heads counts
    EXPECT_EQ(Read(ini, "A", "w"), "<none>") << label;  // an unclosed head still ends the section
    EXPECT_EQ(Read(ini, "h", "caf\xC3\xA9"), "cr\xC3\xA8me") << label;
    std::vector<Entry> sections;
    EXPECT_EQ(ini.EnumSections(Collect, &sections), 5) << label;
    std::vector<std::string> names;
    for (auto& s : sections) names.push_back(s.key);
    // Sorted by lower-cased name, each in the form first seen; "[unclosed" and "[]" define nothing.
    EXPECT_EQ(names, (std::vector<std::string>{" Spaced ", "A", "b", "h", "Main"})) << label;
    std::vector<Entry> entries;
    // Key, Empty and Quoted count. Lonely has no equals sign and Hidden is a comment.
    EXPECT_EQ(ini.EnumEntries(u"MAIN", Collect, &entries), 3) << label;
    // Stops here on a wrong count, because the checks below index the vector. It leaves only this
    // helper, so the calling test goes on with its next file.
    ASSERT_EQ(entries.size(), 3u) << label;
    EXPECT_EQ(entries[0].key, "Key");
    EXPECT_EQ(entries[2].value, "\"q;v\"");
    EXPECT_TRUE(ini.SectionExists(u"B"));
    EXPECT_FALSE(ini.SectionExists(u"unclosed"));
}

// Expects plain newlines in the text. With a lone carriage return as the line end, no newline is
// left in the result.
std::string Variant(const std::string& text, const std::string& lineEnd) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += lineEnd;
        else
            out += c;
    }
    return out;
}

TEST(IniFile, ReadsTheSameInEveryEncodingAndLineEnd) {
    TempDir dir;
    int n = 0;
    for (std::string end : {"\n", "\r\n", "\r"}) {
        std::string utf8 = Variant(kSample, end);
        std::string plain = dir / ("plain" + std::to_string(n) + ".ini");
        qvtest::WriteFile(plain, utf8);
        std::string bom = dir / ("bom" + std::to_string(n) + ".ini");
        qvtest::WriteFile(bom, "\xEF\xBB\xBF" + utf8);
        std::string le = dir / ("le" + std::to_string(n) + ".ini"), be = dir / ("be" + std::to_string(n) + ".ini");
        // The reference converter makes the UTF-16 fixtures; each gets its byte-order mark.
        qvtest::Shell("printf '\\377\\376' > " + le + " && iconv -f UTF-8 -t UTF-16LE " + plain + " >> " + le);
        qvtest::Shell("printf '\\376\\377' > " + be + " && iconv -f UTF-8 -t UTF-16BE " + plain + " >> " + be);
        // Shows that the conversion really ran: two bytes of mark and two for each UTF-16 unit. A
        // failed command would leave a shorter file and make the reading checks misleading.
        ASSERT_EQ(qvtest::ReadFile(le).size(), 2 + 2 * U16(utf8).size());
        for (auto& p : {plain, bom, le, be}) CheckSample(p, p);
        ++n;
    }
}

TEST(IniFile, EncodingDetection) {
    EXPECT_EQ(IFLocal::DetectEncoding("", 0), 8);
    EXPECT_EQ(IFLocal::DetectEncoding("a", 1), 8);
    std::string le, be;
    // Letters paired with zero bytes and no byte-order mark, so the detection has only the place
    // of the zeros to go by: second in each pair for 1200, first for 1201.
    for (int i = 0; i < 64; ++i) {
        le += static_cast<char>('a' + i % 26);
        le += '\0';
        be += '\0';
        be += static_cast<char>('a' + i % 26);
    }
    EXPECT_EQ(IFLocal::DetectEncoding(le.data(), le.size()), 1200);
    EXPECT_EQ(IFLocal::DetectEncoding(be.data(), be.size()), 1201);
    EXPECT_EQ(IFLocal::DetectEncoding("\xFE\xFFxx", 4), 1201);
    EXPECT_EQ(IFLocal::DetectEncoding("\xEF\xBB\xBFx", 4), 8);
    // The length is given because the text is full of zero bytes; without it the string would end
    // after the first letter.
    std::string u32("a\0\0\0b\0\0\0c\0\0\0d\0\0\0", 16);
    EXPECT_EQ(IFLocal::DetectEncoding(u32.data(), u32.size()), 1202);
    EXPECT_EQ(IFLocal::GetCharacterSize(1201), 2);
    EXPECT_EQ(IFLocal::GetCharacterSize(1202), 1);
    EXPECT_EQ(IFLocal::GetCharacterSize(32), 4);
}

TEST(IniFile, BuffersBinaryAndFormattedReads) {
    TempDir dir;
    std::string path = dir / "s.ini";
    qvtest::WriteFile(path, kSample);
    IniFile ini(U16(path).c_str());
    char16_t small[4];
    // The result is the full length of the value, 6, although the buffer of 4 has room for three
    // characters and the terminator. A result not below the buffer size tells the caller that the
    // text was cut.
    EXPECT_EQ(ini.ReadEntry(u"h", u"long", small, 4), 6);
    EXPECT_EQ(std::u16string(small), u"abc");
    unsigned char bytes[4] = {9, 9, 9, 9};
    // Four digits of either case make two bytes. The rest of the buffer keeps its old content, as
    // the 9 below shows.
    EXPECT_EQ(ini.ReadBinary(u"h", u"blob", bytes, 4), 2);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 9);
    // The count follows from the number of digits, not from their validity: "zz" still counts as
    // one byte, which comes out as 0.
    EXPECT_EQ(ini.ReadBinary(u"h", u"bad", bytes, 4), 1);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(ini.ReadBinary(u"h", u"blob", bytes, 1), 1);  // cut to the caller's size
    EXPECT_EQ(ini.ReadBinary(u"h", u"missing", bytes, 4), -1);
    std::string v8;
    EXPECT_EQ(ini.ReadEntry("MAIN", "key", v8), 5);
    EXPECT_EQ(v8, "a = b");
    // The name ends in the first half of a two-byte UTF-8 character. It is refused as a whole and
    // not shortened to "bad", which does exist.
    EXPECT_EQ(ini.ReadEntry("main", "bad\xC3", v8), -1);
    int x = 0;
    EXPECT_EQ(ini.ReadEntryFormatted(" Spaced ", "x", "%d", &x), 1);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(ini.ReadEntryFormatted("none", "x", "%d", &x), 0);
    int calls = 0;
    EXPECT_EQ(ini.EnumSections(StopAtFirst, &calls), 5);  // counts every section however many callbacks ran
    EXPECT_EQ(calls, 1);
}

TEST(IniFile, OptionsAndOpening) {
    TempDir dir;
    std::string path = dir / "o.ini";
    qvtest::WriteFile(path, "[s]\nk = v\n");
    IniFile ini(U16(path).c_str(), 0);
    EXPECT_EQ(ini.GetOption(1), 0);
    // Option 3 can't be set: the call is ignored and the value stays 0.
    ini.SetOption(3, 5);
    EXPECT_EQ(ini.GetOption(3), 0);
    ini.SetOption(1, 1);
    EXPECT_EQ(Read(ini, "s", "k"), "v");
    EXPECT_NE(ini.GetStream()->GetAccessFlags(), 0);  // kept open
    EXPECT_FALSE(ini.SetPath(u"/elsewhere.ini"));     // refused while the index is loaded
    // Clearing option 1 closes the file that the read had kept open. After that the path may be
    // set again.
    ini.SetOption(1, 0);
    EXPECT_EQ(ini.GetStream()->GetAccessFlags(), 0);
    EXPECT_TRUE(ini.SetPath(U16(path).c_str()));

    // A sleep lasts at least as long as it asks, so a wait shows in every try; a loaded machine may hold up any
    // one try as long, so the upper bounds take the quickest of a few.
    using Clock = std::chrono::steady_clock;
    auto quickest = Clock::duration::max();
    for (int i = 0; i < 5; ++i) {
        IniFile missing(U16(dir / "nope.ini").c_str());
        const auto t0 = Clock::now();
        EXPECT_EQ(Read(missing, "s", "k"), "<none>");
        quickest = std::min(quickest, Clock::now() - t0);
    }
    EXPECT_LT(quickest, std::chrono::milliseconds(39));  // no retry sleep (40 ms)

    // Root may open a file whatever its permission bits say, so the refusal can't be provoked
    // there.
    if (geteuid() != 0) {
        std::string locked = dir / "locked.ini";
        qvtest::WriteFile(locked, "[s]\nk = v\n");
        chmod(locked.c_str(), 0);
        quickest = Clock::duration::max();
        for (int i = 0; i < 3; ++i) {
            IniFile refused(U16(locked).c_str());
            // The 100 is the total time spent on retries: after the wait of 40 ms only 60 are left
            // for the second.
            refused.SetOption(2, 100);
            const auto t0 = Clock::now();
            EXPECT_FALSE(refused.Open(kAccessRead));
            const auto took = Clock::now() - t0;
            EXPECT_GE(took, std::chrono::milliseconds(100));  // waits of 40 and 60 ms
            quickest = std::min(quickest, took);
        }
        EXPECT_LT(quickest, std::chrono::milliseconds(400));
    }
}

// A caller's stream that is open for reading only keeps its encoding unless Open runs; a read-write memory
// stream (as the asset loader hands over) is detected.
TEST(IniFile, CallerStreams) {
    std::string le("\xFF\xFE", 2);
    // Widens plain ASCII to little-endian UTF-16 by adding a zero byte after each character.
    for (char c : std::string("[s]\r\nk = v\r\n")) {
        le += c;
        le += '\0';
    }
    qvtest::FaultStream memory;
    memory.SetContents(le);
    // The stream is declared before the ini file and so outlives it, which a caller's stream has
    // to do.
    IniFile ini(&memory, nullptr);
    EXPECT_EQ(ini.GetOption(1), 1);
    ini.Open(kAccessRead);
    EXPECT_EQ(ini.GetFileEncoding(), 1200);
    std::u16string v;
    EXPECT_EQ(ini.ReadEntry(u"s", u"k", v), 1);
    EXPECT_EQ(v, u"v");
    ini.Close();
    EXPECT_EQ(memory.GetSize(), le.size());  // a caller's stream is never closed by Close
}

// The section index takes its memory from the ini file's allocator, and goes with it when it changes.
TEST(IniFile, TheIndexTakesItsMemoryFromTheGivenAllocator) {
    // Keeps every live block with its tag, so a leak shows as a map that isn't empty.
    struct Counting : Qel::Allocator::ICoreAllocator {
        std::map<void*, std::string> live;
        void* Alloc(size_t size, const char* name, unsigned) override {
            // aligned_alloc wants a size that is a multiple of the alignment, so the size is
            // rounded up: 20 becomes 32.
            void* p = aligned_alloc(16, (size + 15) & ~size_t(15));
            live[p] = name ? name : "";
            return p;
        }
        void* Alloc(size_t size, const char* n, unsigned f, unsigned, unsigned) override { return Alloc(size, n, f); }
        void Free(void* p, size_t) override {
            // Erasing finds nothing when a block is freed twice or was taken from the other
            // allocator, so mixing up the two is caught at the moment of the free.
            EXPECT_EQ(live.erase(p), 1u);
            free(p);
        }
    } first, second;
    TempDir dir;
    // A section name longer than a string's own inline room, so that its text is allocated too.
    qvtest::WriteFile(dir / "a.ini", "[a section with a long name]\nk = v\n[b]\nk = w\n");
    {
        IniFile ini(U16(dir / "a.ini").c_str(), 1, &first);
        EXPECT_TRUE(ini.SectionExists(u"b"));
        EXPECT_FALSE(first.live.empty());
        for (auto& [block, tag] : first.live) EXPECT_EQ(tag, "QelIO/QelIniFile");
        // The index is built again from the second allocator and every block of the first is
        // returned at once, not when the ini file goes away.
        ini.SetAllocator(&second);
        EXPECT_TRUE(first.live.empty());
        EXPECT_FALSE(second.live.empty());
        EXPECT_EQ(Read(ini, "A SECTION WITH A LONG NAME", "k"), "v");  // the index moved whole
    }
    EXPECT_TRUE(second.live.empty());
}

std::string Bytes(const std::string& path) {
    return qvtest::ReadFile(path);
}

TEST(IniFileWrite, CreatesAppendsInsertsAndReplaces) {
    TempDir dir;
    std::string path = dir / "w.ini";
    IniFile ini(U16(path).c_str());
    ASSERT_TRUE(ini.WriteEntry(u"S", u"k", u"v"));
    EXPECT_EQ(Bytes(path), "[S]\r\nk = v\r\n");
    ASSERT_TRUE(ini.WriteEntry(u"T", u"a", u"1"));
    EXPECT_EQ(Bytes(path), "[S]\r\nk = v\r\n[T]\r\na = 1\r\n");
    // Sections are found without regard to case, and the head keeps the spelling it has in the
    // file.
    ASSERT_TRUE(ini.WriteEntry(u"s", u"new", u"2"));  // before the next head
    EXPECT_EQ(Bytes(path), "[S]\r\nk = v\r\nnew = 2\r\n[T]\r\na = 1\r\n");
    // A replaced line takes the caller's spelling of the key and is followed by an empty line.
    // Replacing the same entry again, as done further down, doesn't add another.
    ASSERT_TRUE(ini.WriteEntry(u"S", u"K", u"replaced"));
    EXPECT_EQ(Bytes(path), "[S]\r\nK = replaced\r\n\r\nnew = 2\r\n[T]\r\na = 1\r\n");
    ASSERT_TRUE(ini.WriteEntry(u"t", u"b", u"3"));  // last section: appended
    EXPECT_EQ(Bytes(path), "[S]\r\nK = replaced\r\n\r\nnew = 2\r\n[T]\r\na = 1\r\nb = 3\r\n");
    ASSERT_TRUE(ini.WriteEntry(u"S", u"K", u"x"));  // shorter: the file is cut
    EXPECT_EQ(Bytes(path), "[S]\r\nK = x\r\n\r\nnew = 2\r\n[T]\r\na = 1\r\nb = 3\r\n");
    EXPECT_EQ(Read(ini, "s", "k"), "x");

    std::string noEnd = dir / "noend.ini";
    qvtest::WriteFile(noEnd, "[a]\nx = 1");
    IniFile other(U16(noEnd).c_str());
    // The last line has no line end, so one is written before the new entry; otherwise both would
    // run together as "x = 1y = 2". New lines end in CR LF even though this file uses LF.
    ASSERT_TRUE(other.WriteEntry(u"a", u"y", u"2"));
    EXPECT_EQ(Bytes(noEnd), "[a]\nx = 1\r\ny = 2\r\n");
    ASSERT_TRUE(other.WriteEntry(u"b", u"z", u"3"));
    EXPECT_EQ(Bytes(noEnd), "[a]\nx = 1\r\ny = 2\r\n[b]\r\nz = 3\r\n");

    std::string big(300, 'f');
    ASSERT_TRUE(ini.WriteEntryFormatted("F", "wide", "%s!", big.c_str()));
    EXPECT_EQ(Read(ini, "F", "wide"), big + "!");
    const unsigned char blob[2] = {0x01, 0xAB};
    ASSERT_TRUE(ini.WriteBinary(u"F", u"bin", blob, 2));
    EXPECT_EQ(Read(ini, "F", "bin"), "01AB");
    unsigned char many[200], back[200] = {};
    // The values wrap at 256, so 37 x 7 = 259 is stored as 3, yet all 200 are different. A lost or
    // moved byte can't go unnoticed.
    for (int i = 0; i < 200; ++i) many[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(ini.WriteBinary(u"F", u"many", many, 200));  // 400 digits: more than the 256 units in place
    EXPECT_EQ(ini.ReadBinary(u"F", u"many", back, 200), 200);
    EXPECT_EQ(memcmp(many, back, 200), 0);
    ASSERT_TRUE(ini.WriteEntry("F", "caf\xC3\xA9", "cr\xC3\xA8me"));
    EXPECT_EQ(Read(ini, "f", "caf\xC3\xA9"), "cr\xC3\xA8me");
    EXPECT_FALSE(ini.WriteEntry("F", "x", "bad\xC3"));
    ASSERT_TRUE(ini.WriteEntry(u"F", u"pct", u"100%d %s"));  // text is data, never a format
    EXPECT_EQ(Read(ini, "F", "pct"), "100%d %s");
    ASSERT_TRUE(ini.WriteEntry(u"F", u"none", nullptr));  // as the printing engine writes a null string
    EXPECT_EQ(Read(ini, "F", "none"), "(null)");
}

// Line ends or a misleading key would let a value start lines of its own (new entries, new sections).
TEST(IniFileWrite, RefusesTextThatWouldStartNewLines) {
    TempDir dir;
    std::string path = dir / "inj.ini";
    qvtest::WriteFile(path, "[s]\r\nk = v\r\n");
    IniFile ini(U16(path).c_str());
    // Besides line ends, these are names that would read back as something else: a leading bracket
    // makes a head, a semicolon a comment, an equals sign splits the key early, and a closing
    // bracket ends the section name early. Blank or empty names could not be found again.
    const char16_t* bad[][3] = {
        {u"s", u"k", u"v\r\n[admin]\r\nrole = root"},
        {u"s", u"k", u"a\rb"},
        {u"s", u"k\n", u"v"},
        {u"s\r\nx", u"k", u"v"},
        {u"s", u"[x]", u"v"},
        {u"s", u"; c", u"v"},
        {u"s", u"a=b", u"v"},
        {u"a]b", u"k", u"v"},
        {u"s", u"  ", u"v"},
        {u"", u"k", u"v"},
        {u"s", u"", u"v"},
    };
    for (auto& b : bad) EXPECT_FALSE(ini.WriteEntry(b[0], b[1], b[2]));
    EXPECT_EQ(Bytes(path), "[s]\r\nk = v\r\n");
}

TEST(IniFileWrite, Utf16FilesStayUtf16) {
    TempDir dir;
    for (bool big : {false, true}) {
        std::string path = dir / (big ? "be.ini" : "le.ini");
        std::string text = "[s]\r\nk = v\r\n[t]\r\nz = 1\r\n";
        std::string bytes = big ? std::string("\xFE\xFF", 2) : std::string("\xFF\xFE", 2);
        // Puts the zero byte before each character for big-endian and after it for little-endian.
        for (char c : text) bytes += big ? std::string(1, '\0') + c : std::string(1, c) + '\0';
        qvtest::WriteFile(path, bytes);
        IniFile ini(U16(path).c_str());
        ASSERT_TRUE(ini.WriteEntry(u"s", u"k", u"\u00e9t\u00e9"));
        ASSERT_TRUE(ini.WriteEntry(u"s", u"n", u"2"));
        ASSERT_TRUE(ini.WriteEntry(u"u", u"w", u"3"));
        // iconv picks the byte order from the mark and drops it. One part written in another
        // encoding or order would garble the decoded text, so a single comparison covers the
        // replaced, inserted and appended lines.
        std::string decoded = qvtest::Shell("iconv -f UTF-16 -t UTF-8 " + path);
        EXPECT_EQ(decoded, "[s]\r\nk = \xC3\xA9t\xC3\xA9\r\n\r\nn = 2\r\n[t]\r\nz = 1\r\n[u]\r\nw = 3\r\n") << big;
        EXPECT_EQ(Read(ini, "s", "k"), "\xC3\xA9t\xC3\xA9");
    }
}

TEST(IniFileWrite, FailedWritesAreReported) {
    qvtest::FaultStream stream;
    stream.SetContents("[s]\r\nk = v\r\n[t]\r\nz = 1\r\n");
    IniFile ini(&stream, nullptr);
    stream.mWriteBudget = 3;
    EXPECT_FALSE(ini.WriteEntry(u"s", u"k", u"longer value"));  // the rewrite is cut short
    // The largest size_t, in effect no limit. The contents are set anew after each failure because
    // a write cut short may have left the stream half changed.
    stream.mWriteBudget = static_cast<size_t>(-1);
    stream.SetContents("[s]\r\nk = v\r\n");
    stream.mWriteBudget = 0;
    EXPECT_FALSE(ini.WriteEntry(u"new", u"k", u"v"));  // appending fails
    stream.mWriteBudget = static_cast<size_t>(-1);
    stream.SetContents("[s]\r\nk = v\r\n[t]\r\nz = 1\r\n");
    stream.mFailReads = false;
    ASSERT_TRUE(ini.WriteEntry(u"s", u"k", u"ok"));
    EXPECT_EQ(stream.Contents(), "[s]\r\nk = ok\r\n\r\n[t]\r\nz = 1\r\n");

    qvtest::FaultStream readOnlyTail;
    readOnlyTail.SetContents("[s]\r\nk = v\r\n[t]\r\nz = 1\r\n");
    IniFile tail(&readOnlyTail, nullptr);
    std::u16string v;
    ASSERT_EQ(tail.ReadEntry(u"t", u"z", v), 1);  // loads the index
    readOnlyTail.mFailReads = true;               // the tail cannot be read: nothing is written, and that is a failure
    EXPECT_FALSE(tail.WriteEntry(u"s", u"k", u"w"));
    EXPECT_EQ(readOnlyTail.Contents(), "[s]\r\nk = v\r\n[t]\r\nz = 1\r\n");
}

TEST(IniFile, SprintfHelper) {
    // Here %ls takes 16-bit text, whereas the C library's own expects wchar_t, which is wider on
    // Linux.
    EXPECT_EQ(QelStringSprintf(u"[%ls] = %d", u"sec", 42), u"[sec] = 42");
}

TEST(IniFile, Hex) {
    char16_t text[5];
    // Two bytes give four digits, and the fifth place of the array holds the terminator that the
    // comparison needs.
    const unsigned char b[2] = {0x01, 0xAB};
    IFLocal::ConvertBinaryDataToASCIIArray(b, 2, text);
    EXPECT_EQ(std::u16string(text), u"01AB");
    unsigned char out[2];
    EXPECT_TRUE(IFLocal::ConvertASCIIArrayToBinaryData(u"0aFF", 4, out));
    EXPECT_FALSE(IFLocal::ConvertASCIIArrayToBinaryData(u"zz", 2, out));
    // A bad digit makes the conversion report failure, but the byte is still written as 0.
    // ReadBinary shows the same 0 for such an entry.
    EXPECT_EQ(out[0], 0);
}

}  // namespace
