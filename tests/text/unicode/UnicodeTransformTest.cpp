// Text transforms: decomposition against NormalizationTest, case conversion and comparison, and SCSU both ways
// against ICU's uconv over the content pack's texts and random text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "content/ContentWriter.h"
#include "engine/core/PxDictionary.h"
#include "tests/text/TextTestSupport.h"
#include "tests/text/unicode/UcdFiles.h"
#include "text/unicode/UnicodeChar.h"
#include "text/unicode/UnicodeTransform.h"

using namespace Qel::Text;
using namespace std::string_literals;

namespace {

// Calls Normalize twice, first without a destination to measure and then into a string of exactly
// that size, so both passes must agree on the count. The check is an EXPECT because an ASSERT
// cannot be used in a function that returns a value.
std::u16string Nfd(const std::u16string& s) {
    uint32_t n = Normalize(s.data(), int32_t(s.size()), nullptr, 0, kNormalizationNFD);
    std::u16string out(n, u'\0');
    EXPECT_EQ(Normalize(s.data(), int32_t(s.size()), out.data(), n, kNormalizationNFD), n);
    return out;
}

TEST(UnicodeTransform, Decomposition) {
    struct Row {
        std::u16string in, out;
    };
    // U+01D5 shows that decomposition runs to the end: its first step still contains a composed
    // letter. U+AC01 is syllable number 1, so it takes the first leading consonant, the first
    // vowel and trailing consonant 0x11A7 + 1 = 0x11A8.
    const Row rows[] = {
        {u"\u00E9", u"e\u0301"},
        {u"\u01D5", u"U\u0308\u0304"},
        {u"\uAC00", u"\u1100\u1161"},
        {u"\uAC01", u"\u1100\u1161\u11A8"},
        {u"\u212B", u"A\u030A"},
        {u"\u0958", u"\u0915\u093C"},
        {u"\u30AC", u"\u30AB\u3099"},
        {u"\u1E69", u"\u1E69"},  // Latin Extended Additional is not decomposed
        // Marks are put in order only within one character's decomposition.
        {u"a\u0301\u0316", u"a\u0301\u0316"},
        {u"\u0344", u"\u0308\u0301"},
    };
    for (const Row& r : rows) EXPECT_EQ(Nfd(r.in), r.out);

    // The question marks make a missing terminator visible: the string built from the buffer would
    // then run on past the first character. The returned count of 1 leaves the terminator out.
    char16_t buf[4] = {u'?', u'?', u'?', u'?'};
    EXPECT_EQ(Normalize(u"\u00E9", 1, buf, 4, kNormalizationNFC), 1u);
    EXPECT_EQ(std::u16string(buf), u"\u00E9");
    EXPECT_EQ(Normalize(u"\u00E9x", kLengthNulTerminated, buf, 4, kNormalizationNone), 2u);
    // A short destination keeps what fits and still measures the whole result.
    char16_t two[2] = {u'?', u'?'};
    EXPECT_EQ(Normalize(u"\uAC01", 1, two, 2, kNormalizationNFD), 3u);
    // U+AC01 gives three units and two fit. Both slots hold text, so no terminator is squeezed in
    // at the cost of a character.
    EXPECT_EQ(two[0], 0x1100);
    EXPECT_EQ(two[1], 0x1161);

    // The flags are filled in even when there is no destination, so a text can be classified
    // without converting it.
    int32_t flags = 0;
    Normalize(u"abc", 3, nullptr, 0, kNormalizationNFD, &flags);
    EXPECT_EQ(flags, kNormalizationResultASCII | kNormalizationResultNormalized);
    EXPECT_TRUE(IsNormalized(u"\u00E9", 1, kNormalizationNFD, &flags));
    EXPECT_EQ(flags, kNormalizationResultNormalized);

    uint32_t count = 0;
    EXPECT_EQ(GetCanonicalDecomposition(u'A', count), uint32_t(u'A'));
    EXPECT_EQ(count, 1u);
    // The pair is packed into one word, the base letter in the low 16 bits and the mark in the
    // high 16. A character without a decomposition comes back as itself with a count of 1.
    EXPECT_EQ(GetCanonicalDecomposition(0x00C5, count), 0x030Au << 16 | u'A');
    EXPECT_EQ(count, 2u);
}

// The NFD column of NormalizationTest for every character of the decomposition table and the Hangul syllables.
TEST(UnicodeDatabase, DecompositionsMatchNormalizationTest) {
    FILE* in = popen(("bzcat " + UcdTest::Folder() + "NormalizationTest.txt.bz2").c_str(), "r");
    ASSERT_NE(in, nullptr);
    std::map<uint32_t, std::u16string> nfd;
    char line[4096];
    while (std::fgets(line, sizeof line, in)) {
        // Skips comments, the part headings that start with @ and empty lines.
        if (line[0] == '#' || line[0] == '@' || line[0] == '\n') continue;
        std::vector<std::string> f = UcdTest::Split(line, ';');
        // Field 0 is the source and field 2 its NFD form. A space in the source means a sequence,
        // and only single characters are wanted as keys.
        if (f.size() < 3 || f[0].find(' ') != std::string::npos) continue;
        uint32_t c = uint32_t(std::stoul(f[0], nullptr, 16));
        if (c <= 0xFFFF) nfd[c] = UcdTest::Hex16(f[2]);
    }
    pclose(in);
    // popen succeeds as soon as the shell starts, so a missing file or tool shows only as an empty
    // map. This check stops the test then.
    ASSERT_GT(nfd.size(), 1000u);
    int checked = 0;
    for (uint32_t i = 0; i < gnNFDEntryArrayCount; ++i) {
        const uint32_t c = gNFDEntryArray[i].mnChar;
        auto it = nfd.find(c);
        // Has to be an ASSERT, since the next line dereferences the iterator.
        ASSERT_NE(it, nfd.end()) << std::hex << c;
        EXPECT_EQ(Nfd(std::u16string(1, char16_t(c))), it->second) << std::hex << c;
        ++checked;
    }
    // Samples the 11172 syllables in steps of 97, which gives 116 of them. 97 and 28 have no
    // common factor, so the samples go through all 28 trailing positions, the empty one included.
    for (uint32_t c = 0xAC00; c <= 0xD7A3; c += 97) {
        EXPECT_EQ(Nfd(std::u16string(1, char16_t(c))), nfd[c]) << std::hex << c;
        ++checked;
    }
    EXPECT_EQ(checked, 413 + 116);
}

// One unit longer than the source, because ConvertCase keeps the last unit of its capacity for the
// terminator. The resize then drops that unit again.
std::u16string Convert(const std::u16string& s, int32_t type) {
    std::u16string out(s.size() + 1, u'?');
    EXPECT_EQ(ConvertCase(s.data(), uint32_t(s.size()), out.data(), uint32_t(out.size()), type), s.size());
    out.resize(s.size());
    return out;
}

TEST(UnicodeTransform, Case) {
    EXPECT_EQ(ToUpper(0x00FF), 0x0178);
    EXPECT_EQ(ToUpper(0x03AC), 0x0386);
    EXPECT_EQ(ToLower(0x0410), 0x0430);
    EXPECT_EQ(ToUpper(0x0561), 0x0531);
    // The dotted and dotless i map to the plain letters, so a change of case and back does not
    // restore them: 0x0130 goes to i, and i goes to I.
    EXPECT_EQ(ToLower(0x0130), u'i');
    EXPECT_EQ(ToUpper(0x0131), u'I');
    // 0x01C5 is a title case letter lying between its upper form 0x01C4 and lower form 0x01C6, so
    // both directions change it.
    EXPECT_EQ(ToUpper(0x01C5), 0x01C4);
    EXPECT_EQ(ToLower(0x01C5), 0x01C6);
    EXPECT_EQ(ToUpper(0x1F00), 0x1F00);  // at or above U+0590 nothing changes
    // 2 is upper case, 1 lower case, and 0 a character without case.
    EXPECT_EQ(GetCase(u'A'), 2);
    EXPECT_EQ(GetCase(u'a'), 1);
    EXPECT_EQ(GetCase(u'1'), 0);

    // Title case also lowers the rest of each word, so WORLD becomes World, and a run of spaces is
    // kept as it is.
    EXPECT_EQ(Convert(u"hello WORLD  x", kCaseTypeTitle), u"Hello World  X");
    EXPECT_EQ(Convert(u" \u00E9t\u00C9", kCaseTypeTitle), u" \u00C9t\u00E9");
    EXPECT_EQ(Convert(u"aB1", kCaseTypeReverse), u"Ab1");
    EXPECT_EQ(Convert(u"\u0101\u0410z", kCaseTypeUpper), u"\u0100\u0410Z");
    EXPECT_EQ(Convert(u"\u0100\u0410Z", kCaseTypeLower), u"\u0101\u0430z");
    // An unknown conversion type copies the text unchanged.
    EXPECT_EQ(Convert(u"aB", 9), u"aB");

    // At most capacity - 1 units and a terminator; the source count is returned.
    char16_t buf[3] = {u'?', u'?', u'?'};
    EXPECT_EQ(ConvertCase(u"abcd", buf, 3, kCaseTypeUpper), 4u);
    EXPECT_EQ(std::u16string(buf), u"AB");
    // A capacity of 0 has no room even for the terminator, and the source count is still returned.
    EXPECT_EQ(ConvertCase(u"abcd", 4, buf, 0, kCaseTypeUpper), 4u);
}

TEST(UnicodeTransform, Comparison) {
    struct Row {
        const char16_t* a;
        const char16_t* b;
        int basic, ignoreCase;  // signs
    };
    // Lower case sorts before upper case, the reverse of the code point order, where A is 0x41 and
    // a is 0x61. A text that is the beginning of another sorts first.
    const Row rows[] = {
        {u"a", u"A", -1, 0},      {u"A", u"a", 1, 0}, {u"ab", u"a", 1, 1}, {u"a", u"ab", -1, -1},
        {u"abc", u"abd", -1, -1}, {u"B", u"a", 1, 1}, {u"", u"", 0, 0},    {u"\u00C9", u"\u00E9", 1, 0},
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Row& r : rows) {
        uint32_t na = uint32_t(std::char_traits<char16_t>::length(r.a));
        uint32_t nb = uint32_t(std::char_traits<char16_t>::length(r.b));
        EXPECT_EQ(sign(CompareBasic(r.a, na, r.b, nb)), r.basic);
        EXPECT_EQ(sign(CompareBasicIgnoreCase(r.a, na, r.b, nb)), r.ignoreCase);
    }
    EXPECT_EQ(CompareBasic(u"a", 1, u"A", 1), -1);

    Collator collator;
    EXPECT_LT(collator.Compare(u"a", u"A"), 0);
    // The option stays set on the collator, so the comparison of "ab" with "A" below ignores case
    // too and is decided by length.
    collator.SetSortOption(Collator::kSortOptionIgnoreCase, 1);
    EXPECT_EQ(collator.Compare(u"a", u"A"), 0);
    EXPECT_GT(collator.Compare(u"ab", 2, u"A", 1), 0);

    // Keys are bytes ended by 0, and the result is the difference of the first bytes that differ,
    // taken as unsigned: 200 - 100 = 100. A shorter key differs at its terminator, 0 - 200 = -200.
    const uint8_t k1[] = {1, 200, 0};
    const uint8_t k2[] = {1, 100, 0};
    const uint8_t k3[] = {1, 0};
    EXPECT_EQ(Internal::SortKeyCompare(k1, k2), 100);
    EXPECT_EQ(Internal::SortKeyCompare(k3, k1), -200);
    EXPECT_EQ(Internal::SortKeyCompare(k1, k1), 0);
}

// The compressed stream is held as one byte per char16_t. As in Nfd, a measuring call fixes the
// size and the second call must return the same count.
std::u16string Scsu(const std::u16string& s) {
    uint32_t n = CompressSCSU(s.data(), uint32_t(s.size()), nullptr, 0);
    std::u16string out(n, u'\0');
    EXPECT_EQ(CompressSCSU(s.data(), uint32_t(s.size()), out.data(), n), n);
    return out;
}

// A std::u16string has a null unit after its last character, so reading one too far there would go
// unnoticed. The vector copy has no such unit.
std::u16string Unscsu(const std::u16string& bytes) {
    // Exactly sized, so a read past the end shows under the address sanitizer.
    std::vector<char16_t> in(bytes.begin(), bytes.end());
    uint32_t n = DecompressSCSU(in.data(), uint32_t(in.size()), nullptr, 0);
    std::u16string out(n, u'\0');
    EXPECT_EQ(DecompressSCSU(in.data(), uint32_t(in.size()), out.data(), n), n);
    return out;
}

TEST(UnicodeTransform, ScsuStreams) {
    // The strings use the s suffix because the streams contain zero bytes, at which a plain
    // literal would be cut off when converted.
    struct Row {
        std::u16string text, bytes;
    };
    // In the second row 0x12 selects window 2, which starts at 0x0400, and the byte is 0x0430 -
    // 0x0400 + 0x80 = 0xB0. In the static window row 0x03 quotes one character from the window at
    // 0x0100, and 0x0100 + 0x50 is U+0150.
    const Row rows[] = {
        {u"A\u00E9"s, u"\x41\xE9"s},
        {u"\u0430"s, u"\x12\xB0"s},
        {u"\u0010"s, u"\x01\x10"s},
        {u"\u4E00"s, u"\x0F\x4E\x00"s},
        {u"\uFEFF"s, u"\x0E\xFE\xFF"s},
        {u"\u0150"s, u"\x03\x50"s},                             // a static window
        {u"\u4E00\u4E01a"s, u"\x0F\x4E\x00\x4E\x01\xE0\x61"s},  // back to single-byte mode with window 0
        {u"\uE000"s, u"\x0F\xF0\xE0\x00"s},                     // a high byte that is a tag is quoted
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Scsu(r.text), r.bytes);
        EXPECT_EQ(Unscsu(r.bytes), r.text);
    }
    // Every call starts from the default windows.
    EXPECT_EQ(Unscsu(u"\x18\x01\x80"s), u"\u0080"s);  // SD0 moves window 0 to U+0080
    // The byte after SD0 counts in steps of 0x80: 0x08 * 0x80 = 0x0400. The next call then reads
    // 0x80 as U+0080 again, which shows that the moved window was not kept.
    EXPECT_EQ(Unscsu(u"\x18\x08\x80"s), u"\u0400"s);
    EXPECT_EQ(Unscsu(u"\x80"s), u"\u0080"s);
    // SDX defines an extended window; offsets beyond U+FFFF are kept modulo 65536.
    EXPECT_EQ(Unscsu(u"\x0B\x00\x10\x80"s), u"\u0800"s);
    // The two bytes give offset 0x1FFF, so the window starts at 0x10000 + 0x1FFF * 0x80 =
    // 0x10FF80. Modulo 65536 that is 0xFF80, and the byte 0x81 adds 1.
    EXPECT_EQ(Unscsu(u"\x0B\x1F\xFF\x81"s), u"\uFF81"s);

    // Input ending inside a tag or a Unicode-mode pair is not read past its end.
    const std::u16string truncated[] = {u"a\x01"s,     u"a\x0B\x00"s,     u"a\x0E\x4E"s, u"a\x18"s,
                                        u"a\x0F\x4E"s, u"a\x0F\xF0\x12"s, u"a\x0F\xE8"s, u"a\x0F\xF1\x00"s};
    // An incomplete tag yields no character at all, so only the leading letter remains in each
    // case.
    for (const std::u16string& t : truncated) EXPECT_EQ(Unscsu(t), u"a"s);

    char16_t small[2];
    EXPECT_EQ(CompressSCSU(u"\u4E00", 1, small, 2), 3u);
    EXPECT_EQ(small[0], 0x0F);
    // Numbers below 8 are the movable windows, and from 8 on the static ones: 10 is static window
    // 2, which starts at 0x0100. -1 means that no window reaches the character.
    EXPECT_EQ(GetWindow(0x00E9), 0);
    EXPECT_EQ(GetWindow(0x0100), 1);
    EXPECT_EQ(GetWindow(0x0150), 10);
    EXPECT_EQ(GetWindow(0x4E00), -1);
    EXPECT_EQ(kWindow[0x68], 0xE000);
    EXPECT_EQ(kWindow[0xFF], 0xFF60);
    EXPECT_EQ(kWindow[0xA8], 0);

    char16_t copy[3] = {};
    // These functions copy the text as it is. The full length is returned although three units
    // fit, and no terminator is written, hence the explicit length in the next comparison.
    EXPECT_EQ(CompressBOCU(u"abcd", 4, copy, 3), 4u);
    EXPECT_EQ(std::u16string(copy, 3), u"abc"s);
    EXPECT_EQ(DecompressBOCU(u"xy", 2, copy, 3), 2u);
}

// ---- Against uconv ----

std::vector<uint8_t> ReadFile(const std::string& path) {
    // A file that cannot be opened gives an empty vector; the callers notice by checking the size.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const void* data, size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

// Runs uconv from one file to another.
bool Uconv(const std::string& from, const std::string& to, const std::string& in, const std::string& out) {
    // The quotes keep paths with spaces in one piece. If uconv is not installed the shell returns
    // a nonzero status, so the test fails and is not skipped.
    const std::string cmd = "uconv -f " + from + " -t " + to + " -o '" + out + "' '" + in + "'";
    return std::system(cmd.c_str()) == 0;
}

std::vector<uint32_t> PackIds(const std::vector<uint8_t>& pack) {
    // The ids of a string table in id mode: version, byte order, [flags], id mode, count, [size], ids.
    std::vector<uint32_t> ids;
    if (pack.size() < 4) return ids;
    const unsigned version = pack[0];
    const bool little = pack[1] != 0;
    // In version 5 the flags are at offset 2, the id mode at 3, the count at 4 and 5, a size at 6
    // to 9 and the ids from 10. The count has its high byte first whatever the byte order flag
    // says; the flag applies to the ids only.
    size_t pos = version >= 3 ? 3 : 2;
    if (version < 4 || pos >= pack.size() || !pack[pos++]) return ids;
    if (pos + 2 > pack.size()) return ids;
    const unsigned count = unsigned(pack[pos] << 8 | pack[pos + 1]);
    pos += 2 + (version >= 5 ? 4 : 0);
    for (unsigned i = 0; i < count && pos + 4 <= pack.size(); ++i, pos += 4) {
        const uint8_t* p = pack.data() + pos;
        ids.push_back(little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                             : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24);
    }
    return ids;
}

// The texts of the rules pack the content tool writes, every language.
std::vector<std::u16string> PackTexts(const std::string& folder) {
    std::vector<std::u16string> texts;
    for (const auto& w : Quorvane::Content::RegisteredWriters())
        if (std::strcmp(w.name, "rules") == 0 && !w.write(Quorvane::Content::Output(folder))) return texts;
    // Errors while walking the folder end up here and end the loop instead of throwing. The texts
    // found so far are returned, and the caller checks that there are enough.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file() || name.rfind("strings_", 0) != 0) continue;
        const std::vector<uint8_t> bytes = ReadFile(it->path().string());
        pellix::PxDictionary table;
        if (table.init(bytes.data(), bytes.size()) == pellix::PxDictionary::kPackRefused) continue;
        std::vector<uint32_t> ids = PackIds(bytes);
        if (ids.empty())
            for (uint32_t i = 0; i < table.getNumStrings(); ++i) ids.push_back(i);
        // Without id mode the strings are numbered from 0, which the fallback above supplies. An
        // id without a text gives null and is skipped.
        for (uint32_t id : ids)
            if (const char16_t* t = table.getString(id)) texts.emplace_back(t);
    }
    return texts;
}

// Random BMP text without surrogates, weighted towards the windows the compressor switches between.
std::u16string RandomText(std::mt19937& rng, size_t length) {
    std::u16string s;
    // Of ten kinds two are ASCII and one is any character; the other seven add up to 0x7F to one
    // of the bases.
    std::uniform_int_distribution<int> kind(0, 9), any(0, 0xFFFD), ascii(0x20, 0x7E), small(0, 0x7F);
    const char16_t bases[] = {0x0080, 0x00C0, 0x0100, 0x0300, 0x0400, 0x0600, 0x0900, 0x2000,
                              0x3040, 0x30A0, 0x4E00, 0xAC00, 0xE000, 0xFF00, 0x0000};
    std::uniform_int_distribution<size_t> base(0, std::size(bases) - 1);
    while (s.size() < length) {
        char16_t c;
        switch (kind(rng)) {
            case 0:
            case 1:
                c = char16_t(ascii(rng));
                break;
            case 2:
                c = char16_t(any(rng));
                break;
            default:
                c = char16_t(bases[base(rng)] + small(rng));
                break;
        }
        // Only the draw from the whole range can hit a surrogate. A lone one would not survive the
        // UTF-16 conversion by uconv, so it is replaced, which keeps the length.
        if (c >= 0xD800 && c <= 0xDFFF) c = 0xFEFF;
        s.push_back(c);
    }
    return s;
}

TEST(UnicodeTransform, ScsuAgreesWithUconvBothWays) {
    const std::string folder = TextTest::TempFolder(("scsu-" + std::to_string(getpid())).c_str());
    ASSERT_FALSE(folder.empty());
    std::vector<std::u16string> texts = PackTexts(folder + "/pack");
    ASSERT_GT(texts.size(), 100u) << "the rules pack's string tables";
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(4711);
    for (int i = 0; i < 200; ++i) texts.push_back(RandomText(rng, 1 + rng() % 300));

    // All texts in one file each way, separated by a character every window reaches.
    std::u16string all;
    for (const std::u16string& t : texts) {
        all += t;
        all += u'\n';
    }
    const std::string utf16 = folder + "/in.utf16le", ours = folder + "/ours.scsu", back = folder + "/back.utf16le";
    const std::string theirs = folder + "/theirs.scsu";
    // Written straight from memory, two bytes per unit, so the bytes are in the order uconv is
    // told to expect only on a little-endian machine.
    ASSERT_TRUE(WriteFile(utf16, all.data(), all.size() * 2));

    // Ours, decoded by uconv.
    const std::u16string compressed = Scsu(all);
    std::vector<uint8_t> bytes;
    for (char16_t b : compressed) {
        ASSERT_LT(b, 0x100);
        bytes.push_back(uint8_t(b));
    }
    ASSERT_TRUE(WriteFile(ours, bytes.data(), bytes.size()));
    ASSERT_TRUE(Uconv("SCSU", "UTF-16LE", ours, back));
    const std::vector<uint8_t> decoded = ReadFile(back);
    // The sizes must agree before the comparison, which would otherwise read past the shorter
    // buffer.
    ASSERT_EQ(decoded.size(), all.size() * 2);
    EXPECT_EQ(std::memcmp(decoded.data(), all.data(), decoded.size()), 0);

    // uconv's, decoded by ours.
    ASSERT_TRUE(Uconv("UTF-16LE", "SCSU", utf16, theirs));
    const std::vector<uint8_t> theirBytes = ReadFile(theirs);
    ASSERT_FALSE(theirBytes.empty());
    EXPECT_EQ(Unscsu(std::u16string(theirBytes.begin(), theirBytes.end())), all);

    // Each text on its own too, since every decompression starts from the default windows.
    int mismatches = 0;
    for (const std::u16string& t : texts)
        if (Unscsu(Scsu(t)) != t) ++mismatches;
    EXPECT_EQ(mismatches, 0);
    std::error_code ec;
    // Reached only if no ASSERT ended the test before, so the files of such a failed run stay on
    // disk.
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
