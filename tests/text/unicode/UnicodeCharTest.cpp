// Character properties: the sizes of the generated tables, the behaviour the text engine defines for single
// characters, and every table against the installed Unicode character database (characters of 4.0 or older),
// with the deviations listed where the engine's own lists or Unicode 4.0 differ from the database.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "tests/text/unicode/UcdFiles.h"
#include "text/unicode/UnicodeChar.h"
#include "text/unicode/UnicodeTransform.h"

using namespace Qel::Text;

namespace {

// The position of a name is the numeric value of CharCategory, since the category test indexes
// this array with the result of GetCharCategory. A reordered or extended enum needs the same
// change here, or correct characters are reported as mismatches.
const char* const kCategoryNames[] = {"Cn", "Cc", "Cf", "Co", "Cs", "Lu", "Ll", "Lt", "Lm", "Lo",
                                      "Mn", "Me", "Mc", "Nd", "Nl", "No", "Zs", "Zl", "Zp", "Pd",
                                      "Ps", "Pe", "Pc", "Po", "Pi", "Pf", "Sm", "Sc", "Sk", "So"};
// Indexed by BidiClass in the same way. The names are spelled as in the bidi field of the
// character database, because the two are compared as strings.
const char* const kBidiNames[] = {"ON", "L", "R",  "AN", "EN",  "AL",  "NSM", "CS",  "ES", "ET",
                                  "BN", "S", "WS", "B",  "RLO", "RLE", "LRO", "LRE", "PDF"};
// Indexed by LineBreakCategory. Classes such as CP, CJ, HL and ZWJ have no slot here, so the
// database test has to fold them into older classes before it compares.
const char* const kLineBreakNames[] = {"OP", "CL", "QU", "GL", "NS", "EX", "SY", "IS", "PR", "PO", "NU", "AL", "ID",
                                       "IN", "HY", "BA", "BB", "B2", "ZW", "CM", "WJ", "H2", "H3", "JL", "JV", "JT",
                                       "SA", "SP", "PS", "BK", "CR", "LF", "NL", "CB", "SG", "AI", "XX"};

// Builds the label for failure messages. The eight bytes hold "U+", up to five hex digits and the
// terminator, which is enough because callers here pass at most 0xFFFF.
std::string Hex(uint32_t c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "U+%04X", c);
    return buf;
}

// Pins entry counts as well as the order and range rules of the tables, so that a regenerated
// table with a lost, doubled or misplaced row shows up here directly and not only as a wrong
// property somewhere.
TEST(UnicodeTables, HaveTheSizesOfTheirLayouts) {
    EXPECT_EQ(gnCharCategoryTableCount, 779u);
    uint32_t bitArrays = 0;
    // Strictly rising first characters rule out duplicates as well as disorder. Entries with a bit
    // array are only counted here; their contents are checked through GetCharCategory in the
    // database test.
    for (uint32_t i = 0; i < gnCharCategoryTableCount; ++i) {
        const CharCategoryInfo& e = gCharCategoryTable[i];
        if (e.mpBitArray) ++bitArrays;
        if (i > 0) {
            EXPECT_LT(gCharCategoryTable[i - 1].mnFirstChar, e.mnFirstChar) << i;
        }
    }
    EXPECT_EQ(bitArrays, 94u);
    // Together with the rising order this guarantees that every code unit has an entry starting at
    // or before it, so a search for the last such entry cannot come up empty.
    EXPECT_EQ(gCharCategoryTable[0].mnFirstChar, 0u);
    EXPECT_EQ(gnBlockTableEntryArrayCount, 105u);
    EXPECT_EQ(gnScriptTableEntryArrayCount, 96u);
    EXPECT_EQ(gnCombiningClassEntryArrayCount, 114u);
    EXPECT_EQ(gnNFDEntryArrayCount, 413u);
    EXPECT_EQ(kCaseTableSize, 1424u);
    EXPECT_EQ(kMirrorPairArrayCount, 38u);
    EXPECT_EQ(gnScriptLocaleEntryArrayCount, 21u);

    // The Latin-1 lookup searches only the first nine script entries.
    EXPECT_GT(gScriptTableEntryArray[9].mnFirstChar, 0xFF);
    // The ninth entry, index 8, already starts past 0xFF. With the ordering checked below, Latin-1
    // lies wholly in entries 0 to 7, so a search limited to nine entries cannot miss a Latin-1
    // range.
    EXPECT_EQ(gScriptTableEntryArray[8].mnFirstChar, 0x0250);
    // First character plus count is the first character after a range. Less-or-equal therefore
    // allows ranges that touch and gaps between them, but no overlap, which would make the script
    // depend on how the search runs.
    for (uint32_t i = 1; i < gnScriptTableEntryArrayCount; ++i)
        EXPECT_LE(gScriptTableEntryArray[i - 1].mnFirstChar + gScriptTableEntryArray[i - 1].mnCount,
                  gScriptTableEntryArray[i].mnFirstChar);
    // The upper bound of 0x30FE means that no row covers the Hangul syllables from 0xAC00 on;
    // their decomposition has to come from elsewhere than this table.
    for (uint32_t i = 0; i < gnNFDEntryArrayCount; ++i) {
        EXPECT_GE(gNFDEntryArray[i].mnChar, 0x00C0);
        EXPECT_LE(gNFDEntryArray[i].mnChar, 0x30FE);
        // The first entry has no predecessor, and with an unsigned index i - 1 would wrap to a
        // huge value.
        if (i) {
            EXPECT_LT(gNFDEntryArray[i - 1].mnChar, gNFDEntryArray[i].mnChar);
        }
    }
    // Only the bounds are checked, and only for the first character of each entry; this loop says
    // nothing about the order of the entries.
    for (uint32_t i = 0; i < gnCombiningClassEntryArrayCount; ++i) {
        EXPECT_GE(gCombiningClassEntryArray[i].mnFirstChar, 0x0300);
        EXPECT_LE(gCombiningClassEntryArray[i].mnFirstChar, 0x30FF);
    }
}

// Asks six lookups about the same character, because they answer independently: a character may be
// unassigned for one and still have a definite class in another.
TEST(UnicodeChar, DefinedCharacters) {
    // One character with its expected answers. The field combining is the numeric combining class,
    // 0 for characters that do not reorder.
    struct Row {
        char16_t c;
        bool white;
        CharCategory category;
        BidiClass bidi;
        LineBreakCategory lineBreak;
        int combining;
        Script script;
    };
    // Many rows sit on edges. 0x00FF and 0x0100 lie on either side of the Latin-1 limit. 0x05BA
    // has category Cn and yet bidi class NSM and script Inherited. 0xAC00 is a syllable without a
    // trailing consonant, hence H2, while the next one, 0xAC01, has one, hence H3.
    const Row rows[] = {
        {0x0000, false, kCharCategoryCc, kBidiClassBN, kLBCM, 0, kScriptCommon},
        {0x0009, true, kCharCategoryCc, kBidiClassS, kLBBA, 0, kScriptCommon},
        {0x000B, true, kCharCategoryCc, kBidiClassS, kLBCM, 0, kScriptCommon},
        {0x0020, true, kCharCategoryZs, kBidiClassWS, kLBSP, 0, kScriptCommon},
        {0x0085, true, kCharCategoryCc, kBidiClassB, kLBNL, 0, kScriptCommon},
        {0x00A0, true, kCharCategoryZs, kBidiClassCS, kLBGL, 0, kScriptCommon},
        {0x00AD, false, kCharCategoryCf, kBidiClassBN, kLBBA, 0, kScriptCommon},
        {0x00AA, false, kCharCategoryLl, kBidiClassL, kLBAI, 0, kScriptLatin},
        {0x00B5, false, kCharCategoryLl, kBidiClassL, kLBAL, 0, kScriptGreek},
        {0x00BA, false, kCharCategoryLl, kBidiClassL, kLBAI, 0, kScriptLatin},
        {0x00FF, false, kCharCategoryLl, kBidiClassL, kLBAL, 0, kScriptLatin},
        {0x0100, false, kCharCategoryLu, kBidiClassL, kLBAL, 0, kScriptLatin},
        {0x0101, false, kCharCategoryLl, kBidiClassL, kLBAL, 0, kScriptLatin},
        {0x0350, false, kCharCategoryMn, kBidiClassNSM, kLBCM, 230, kScriptCommon},
        {0x05C0, false, kCharCategoryPo, kBidiClassNSM, kLBCM, 0, kScriptCommon},
        {0x05BA, false, kCharCategoryCn, kBidiClassNSM, kLBCM, 0, kScriptInherited},
        {0x05D0, false, kCharCategoryLo, kBidiClassR, kLBAL, 0, kScriptHebrew},
        {0x06F5, false, kCharCategoryNd, kBidiClassEN, kLBCM, 0, kScriptArabic},
        {0x0E38, false, kCharCategoryMn, kBidiClassNSM, kLBCM, 103, kScriptThai},
        {0x0E3A, false, kCharCategoryMn, kBidiClassNSM, kLBCM, 0, kScriptThai},
        {0x1680, true, kCharCategoryZs, kBidiClassL, kLBAL, 0, kScriptCommon},
        {0x180E, true, kCharCategoryZs, kBidiClassL, kLBAL, 0, kScriptCommon},
        {0x200B, false, kCharCategoryCf, kBidiClassBN, kLBZW, 0, kScriptCommon},
        {0x201C, false, kCharCategoryPi, kBidiClassBN, kLBQU, 0, kScriptCommon},
        {0x2029, true, kCharCategoryZp, kBidiClassL, kLBBK, 0, kScriptCommon},
        {0x3005, false, kCharCategoryLm, kBidiClassL, kLBNS, 0, kScriptHan},
        {0x3099, false, kCharCategoryMn, kBidiClassL, kLBCM, 8, kScriptInherited},
        {0xAC00, false, kCharCategoryLo, kBidiClassL, kLBH2, 0, kScriptHangul},
        {0xAC01, false, kCharCategoryLo, kBidiClassL, kLBH3, 0, kScriptHangul},
        {0xFFFC, false, kCharCategorySo, kBidiClassL, kLBCB, 0, kScriptCommon},
        {0xFFFF, false, kCharCategoryCn, kBidiClassL, kLBZW, 0, kScriptCommon},
    };
    for (const Row& r : rows) {
        // The six expectations are shared by all rows, so without the trace a failure would not
        // tell which character it belongs to.
        SCOPED_TRACE(Hex(r.c));
        EXPECT_EQ(IsCharWhiteSpace(r.c), r.white);
        EXPECT_EQ(GetCharCategory(r.c), r.category);
        EXPECT_EQ(GetBidiClass(r.c), r.bidi);
        EXPECT_EQ(GetLineBreakCategory(r.c), r.lineBreak);
        EXPECT_EQ(GetCombiningClass(r.c), r.combining);
        EXPECT_EQ(GetScriptFromChar(r.c), r.script);
    }
    // The two script lookups differ on purpose for 0x0640: Inherited for layout, Common in the
    // plain lookup. One cannot stand in for the other.
    EXPECT_EQ(GetLayoutScriptFromChar(0x0640), kScriptInherited);
    EXPECT_EQ(GetScriptFromChar(0x0640), kScriptCommon);

    // Covers ranges whose members get different classes. Inside the Thai block alone, 0x0E3F is
    // PR, 0x0E01 is SA, 0x0E50 is NU, 0x0E4F is AL and 0x0E5A is BA, so one class per block would
    // not do. 0x1100, 0x1160 and 0x11A8 are the leading, vowel and trailing jamo.
    const std::pair<char16_t, LineBreakCategory> lineBreakRows[] = {
        {0x000A, kLBLF}, {0x000C, kLBBK}, {0x000D, kLBCR}, {0x2007, kLBGL}, {0x2011, kLBGL}, {0x2014, kLBB2},
        {0x2024, kLBIN}, {0x2026, kLBIN}, {0x2028, kLBBK}, {0x2060, kLBWJ}, {0x3001, kLBCL}, {0x3002, kLBCL},
        {0xFFFE, kLBZW}, {0x0E3F, kLBPR}, {0x0E4F, kLBAL}, {0x0E5A, kLBBA}, {0x0E01, kLBSA}, {0x0E50, kLBNU},
        {0x0964, kLBBA}, {0x0966, kLBNU}, {0x0915, kLBAL}, {0x0901, kLBCM}, {0x1100, kLBJL}, {0x1160, kLBJV},
        {0x11A8, kLBJT}, {0x037E, kLBIS}, {0x06D4, kLBEX}, {0x0660, kLBNU}, {0x4E00, kLBID}, {0x3131, kLBID},
    };
    for (auto [c, k] : lineBreakRows) EXPECT_EQ(GetLineBreakCategory(c), k) << Hex(c);

    // Neighbours that must not be merged: the digits at 0x0660 are AN but those at 0x06F0 are EN,
    // and in the Hebrew block 0x0591 is NSM while 0x05C5 is R.
    const std::pair<char16_t, BidiClass> bidiRows[] = {
        {0x001C, kBidiClassB},   {0x001F, kBidiClassS},   {0x002B, kBidiClassES},  {0x0025, kBidiClassET},
        {0x002F, kBidiClassCS},  {0x060C, kBidiClassCS},  {0x0610, kBidiClassNSM}, {0x0660, kBidiClassAN},
        {0x066A, kBidiClassET},  {0x06E9, kBidiClassON},  {0x06DE, kBidiClassNSM}, {0x06F0, kBidiClassEN},
        {0x0600, kBidiClassAL},  {0x06DD, kBidiClassAL},  {0x202A, kBidiClassLRE}, {0x202E, kBidiClassRLO},
        {0x202C, kBidiClassPDF}, {0x2028, kBidiClassWS},  {0x202F, kBidiClassCS},  {0x20AC, kBidiClassET},
        {0xFF15, kBidiClassEN},  {0x0EB1, kBidiClassNSM}, {0x0E31, kBidiClassNSM}, {0xFEFF, kBidiClassBN},
        {0x9FFB, kBidiClassL},   {0x0591, kBidiClassNSM}, {0x05C5, kBidiClassR},
    };
    for (auto [c, k] : bidiRows) EXPECT_EQ(GetBidiClass(c), k) << Hex(c);
}

TEST(UnicodeChar, Predicates) {
    struct Row {
        char16_t c;
        // The whole mask returned by GetSpaceProperties, compared for equality, so an extra bit
        // fails as much as a missing one. Tab has 0x15 and space 0x05; they differ in bit 0x10
        // alone.
        uint32_t space;
        bool zeroWidth, alphabetic, ideographic, sterm, hyphen, extend, newline;
    };
    // Zero width and space are separate questions: 0x00AD and 0x034F have no width and an empty
    // space mask. 0x9FBB and 0x9FBC lie on either side of the end of the ideographs, and 0x3006 is
    // alphabetic and ideographic at once.
    const Row rows[] = {
        {0x0009, 0x15, false, false, false, false, false, false, false},
        {0x000A, 0x14, false, false, false, false, false, false, true},
        {0x0020, 0x05, false, false, false, false, false, false, false},
        {0x00A0, 0x09, false, false, false, false, false, false, false},
        {0x2007, 0x09, false, false, false, false, false, false, false},
        {0x200B, 0x06, true, false, false, false, false, false, false},
        {0x200D, 0x0A, true, false, false, false, false, false, false},
        {0xFEFF, 0x0A, true, false, false, false, false, false, false},
        {0x00AD, 0, true, false, false, false, true, false, false},
        {0x034F, 0, true, false, false, false, false, false, false},
        {0x0301, 0, false, false, false, false, false, true, false},
        {0x094D, 0, false, false, false, false, false, false, false},
        {0x0E3A, 0, false, true, false, false, false, false, false},
        {0x05B0, 0, false, true, false, false, false, true, false},
        {0x0041, 0, false, true, false, false, false, false, false},
        {0x3006, 0, false, true, true, false, false, false, false},
        {0x9FBB, 0, false, false, true, false, false, false, false},
        {0x9FBC, 0, false, false, false, false, false, false, false},
        {0x002E, 0, false, false, false, true, false, false, false},
        {0x3002, 0, false, false, false, true, false, false, false},
        {0x30FB, 0, false, false, false, false, true, false, false},
        {0x2029, 0, false, false, false, false, false, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Hex(r.c));
        EXPECT_EQ(GetSpaceProperties(r.c), r.space);
        EXPECT_EQ(IsCharZeroWidth(r.c), r.zeroWidth);
        EXPECT_EQ(IsCharAlphabetic(r.c), r.alphabetic);
        EXPECT_EQ(IsCharIdeographic(r.c), r.ideographic);
        EXPECT_EQ(IsCharSTerm(r.c), r.sterm);
        EXPECT_EQ(IsCharHyphen(r.c), r.hyphen);
        EXPECT_EQ(IsGraphemeExtend(r.c), r.extend);
        EXPECT_EQ(IsCharNewline(r.c), r.newline);
    }
    // The last argument asks for all bits of the mask instead of any. Tab, 0x15, contains all of
    // 0x05. Space, 0x05, lacks bit 0x10 of 0x15, so the strict form is false and the loose form
    // true.
    EXPECT_TRUE(IsSpace(0x0009, 0x05, true));
    EXPECT_FALSE(IsSpace(0x0020, 0x15, true));
    EXPECT_TRUE(IsSpace(0x0020, 0x15, false));
    EXPECT_TRUE(IsCharJoinControl(0x200C));
    EXPECT_FALSE(IsCharJoinControl(0x200B));

    // A start value that no digit has shows that the output argument is left untouched when the
    // character is not a digit.
    int value = 42;
    EXPECT_FALSE(IsCharDigit(u'x', value));
    EXPECT_EQ(value, 42);
    // The first element spells out its type because bare braces have none; the type of the list is
    // deduced from it. The rows take digits from several scripts, each giving its decimal value,
    // such as 0xFF19 giving 9.
    for (auto [c, v] : {std::pair<char16_t, int>{0x0037, 7}, {0xFF19, 9}, {0x0E50, 0}, {0x0663, 3}, {0x096F, 9}}) {
        EXPECT_TRUE(IsCharDigit(c, value));
        EXPECT_EQ(value, v);
    }

    // Values at the limits. 0x11A7 still counts as a vowel and 0x11A8 is the first trailing
    // consonant. Syllables come in groups of 28 beginning with the one that has no trailing
    // consonant: 0xAC1C is 0xAC00 + 28, so LV, and 0xAC1D is LVT. 0xD7A4 is one past the last
    // syllable.
    EXPECT_EQ(GetHangulSyllableType(0x1100), kHSTLeadingConsonant);
    EXPECT_EQ(GetHangulSyllableType(0x11A7), kHSTVowel);
    EXPECT_EQ(GetHangulSyllableType(0x11A8), kHSTTrailingConsonant);
    EXPECT_EQ(GetHangulSyllableType(0xAC1C), kHSTLVSyllable);
    EXPECT_EQ(GetHangulSyllableType(0xAC1D), kHSTLVTSyllable);
    EXPECT_EQ(GetHangulSyllableType(0xD7A4), kHSTNone);

    // The first letter decides, and digits and spaces before it do not count: the Latin letter
    // gives 0, and the Hebrew letter gives 1 although a Latin one follows. With no letter at all
    // the result is 2. An escape takes exactly four hex digits, so the second text has four units
    // and the third has three.
    EXPECT_EQ(GetDirection(u"12 abc", 6), 0);
    EXPECT_EQ(GetDirection(u"1 \u05D0b", 4), 1);
    EXPECT_EQ(GetDirection(u"\u202B12", 3), 2);
}

TEST(UnicodeChar, BlocksMirrorsAndNames) {
    // Block numbers start at 1, and the last, 105, equals the number of table entries. 0 is left
    // to mean that the character is in no block of the table, as for 0x0750.
    for (auto [c, block] : {std::pair<char16_t, int>{0x0041, 1},
                            {0x00E9, 2},
                            {0x4E00, 88},
                            {0xAC00, 91},
                            {0xE000, 95},
                            {0xFF00, 104},
                            {0xFFFF, 105},
                            {0x0750, 0},
                            {0x2C00, 0},
                            {0xD7B0, 0}})
        EXPECT_EQ(GetCharBlock(c), block) << Hex(c);

    // A character without a pair comes back unchanged, so callers can map a whole text without
    // asking first whether a character is mirrored.
    EXPECT_EQ(GetMirrorChar(u'('), u')');
    EXPECT_EQ(GetMirrorChar(0xFF1E), 0xFF1C);
    EXPECT_EQ(GetMirrorChar(0xFF60), 0xFF5F);
    EXPECT_EQ(GetMirrorChar(0xFFFF), 0xFFFF);
    EXPECT_EQ(GetMirrorChar(0x2208), 0x2208);  // mirrored in the database, not in the default pairs
    const MirrorPair one[] = {{0x2208, 0x220B}};
    // The new array replaces the default pairs and does not add to them: 0x2208 now has a mirror,
    // and the parenthesis has lost its own.
    SetMirrorPairArray(one, 1);
    EXPECT_EQ(GetMirrorChar(0x2208), 0x220B);
    EXPECT_EQ(GetMirrorChar(u'('), u'(');
    // With a count of 0 the pair that the pointer still leads to is no longer found.
    SetMirrorPairArray(one, 0);
    EXPECT_EQ(GetMirrorChar(0x2208), 0x2208);
    SetMirrorPairArray(gMirrorPairArray, kMirrorPairArrayCount);
    EXPECT_EQ(GetMirrorChar(u'['), u']');
    // The array swapped through the globals rather than the setter is still the one searched.
    gpMirrorPairArray = one;
    // Pointer and count belong together, and both must be changed before the next lookup. With the
    // old count of 38 the search could run past the single pair.
    gnMirrorPairArrayCount = 1;
    EXPECT_EQ(GetMirrorChar(0x2208), 0x220B);
    EXPECT_EQ(GetMirrorChar(u'['), u'[');
    // The array in use is global state and outlives this test, while the one-pair array is a local
    // that ends with it. Without this line later lookups would read through a dangling pointer,
    // and the loop over the default pairs below would fail.
    SetMirrorPairArray(gMirrorPairArray, kMirrorPairArrayCount);
    EXPECT_EQ(GetMirrorChar(0x2208), 0x2208);

    // Every default pair is a mirror pair of the database, listed both ways and sorted.
    std::map<uint32_t, uint32_t> mirrors;
    // The first field after the code point is the mirror, written in hex.
    for (const UcdTest::Range& r : UcdTest::ReadRanges("BidiMirroring.txt"))
        mirrors[r.first] = uint32_t(std::stoul(r.fields[0], nullptr, 16));
    // Indexing the map with a character the database does not list yields 0, which differs from
    // the mirror of the pair, so an unknown pair fails as well. The reverse lookup goes through
    // GetMirrorChar and therefore needs the default array restored above.
    for (uint32_t i = 0; i < kMirrorPairArrayCount; ++i) {
        const MirrorPair& p = gMirrorPairArray[i];
        EXPECT_EQ(mirrors[p.mnChar], p.mnMirror) << Hex(p.mnChar);
        EXPECT_EQ(GetMirrorChar(p.mnMirror), p.mnChar);
        if (i) {
            EXPECT_LT(gMirrorPairArray[i - 1].mnChar, p.mnChar);
        }
    }

    // Filled with question marks so that a write shows. The name has six characters and needs a
    // seventh unit for its terminator: a capacity of 6 gives 0 and leaves the buffer alone, a
    // capacity of 7 succeeds and returns 6, the terminator not counted.
    char16_t name[8] = {u'?', u'?', u'?', u'?', u'?', u'?', u'?', u'?'};
    EXPECT_EQ(GetCharName(0x00E9, name, 6), 0u);
    EXPECT_EQ(name[0], u'?');
    EXPECT_EQ(GetCharName(0xABCD, name, 7), 6u);
    EXPECT_EQ(std::u16string(name), u"0xabcd");

    // The result is the length of the source, 5, even though only four bytes fit. U+00E9 keeps its
    // value, U+4E00 becomes 0, and the last byte is a terminator where the first z would have
    // gone.
    char bytes[4] = {'?', '?', '?', '?'};
    EXPECT_EQ(ASCIICompatibleEncoding(u"a\u00E9\u4E00zz", 5, bytes, 4), 5u);
    const char expected[4] = {'a', '\xE9', '\0', '\0'};
    // Compared as memory because the expected bytes contain a zero before the end, where a string
    // comparison would stop.
    EXPECT_EQ(std::memcmp(bytes, expected, 4), 0);
}

TEST(UnicodeChar, ScriptsAndLocales) {
    struct Row {
        const char16_t* locale;
        // Expected script for each index; -1 stands for an index past the last script of the
        // locale.
        int scripts[4];
    };
    // Case and a region suffix do not matter: "ZH" and "zh-TW" give the same list. Hebrew is known
    // here as "iw" only and "he" finds nothing, whereas the opposite lookup below returns "he", so
    // a locale taken from a script need not lead back to that script.
    const Row rows[] = {
        {u"ja", {kScriptHan, kScriptHiragana, kScriptKatakana, -1}},
        {u"ZH", {kScriptHan, -1, -1, -1}},
        {u"zh-TW", {kScriptHan, -1, -1, -1}},
        {u"en-us", {kScriptLatin, -1, -1, -1}},
        {u"en", {kScriptLatin, -1, -1, -1}},
        {u"ko", {kScriptHangul, kScriptHan, -1, -1}},
        {u"iw", {kScriptHebrew, -1, -1, -1}},
        {u"he", {-1, -1, -1, -1}},
        {u"xx", {-1, -1, -1, -1}},
        {u"e", {-1, -1, -1, -1}},
        {u"", {-1, -1, -1, -1}},
    };
    for (const Row& r : rows) {
        // Reads all four slots, so the -1 after the last script is checked too. The message
        // narrows the locale unit by unit, which is enough for these ASCII names.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(GetScriptFromLocale(r.locale, i), r.scripts[i])
                << std::string(r.locale, r.locale + std::char_traits<char16_t>::length(r.locale)) << " " << i;
    }
    EXPECT_EQ(GetScriptFromLocale(nullptr, 0), -1);
    EXPECT_TRUE(LocaleUsesScript(u"ko", kScriptHan));
    EXPECT_FALSE(LocaleUsesScript(u"ko", kScriptKatakana));
    EXPECT_TRUE(LocaleUsesScript(u"ja", kScriptKatakana));

    EXPECT_EQ(std::u16string(GetLocaleFromScript(kScriptHebrew, false)), u"he");
    EXPECT_EQ(std::u16string(GetLocaleFromScript(kScriptHiragana, false)), u"ja");
    EXPECT_EQ(std::u16string(GetLocaleFromScript(kScriptTagalog, false)), u"tl");
    // A script without a locale gives a null pointer. It is compared directly, since building a
    // string from null is undefined.
    EXPECT_EQ(GetLocaleFromScript(kScriptCommon, false), nullptr);
    EXPECT_EQ(std::u16string(GetLocaleFromScript(7, true)), u"en");

    uint32_t word = 0;
    EXPECT_TRUE(GetScriptProperties(kScriptArabic, &word, false));
    // The low bits hold the script number itself and the flags start at bit 9, so one word carries
    // both. The shifts bind tighter than the ors and need no parentheses.
    EXPECT_EQ(word, uint32_t(kScriptArabic) | 1u << 9 | 1u << 11 | 1u << 12 | 1u << 16 | 1u << 17 | 1u << 18);
    EXPECT_TRUE(word & kScriptPropertyRightToLeft);
    EXPECT_TRUE(GetScriptProperties(kScriptThai, &word, false));
    EXPECT_EQ(word, uint32_t(kScriptThai) | 1u << 9 | 1u << 11 | 1u << 14 | 1u << 15 | 1u << 17 | 1u << 19);
    // The output pointer may be null when only the answer whether the script has properties is
    // wanted.
    EXPECT_TRUE(GetScriptProperties(kScriptKatakana, nullptr, false));
    // Failure still writes to the output. The word held the Thai value before and now holds the
    // Latin one, so only the return value tells a caller that the script itself was not found.
    EXPECT_FALSE(GetScriptProperties(kScriptCommon, &word, false));
    EXPECT_EQ(word, uint32_t(kScriptLatin) | 1u << 9 | 1u << 15 | 1u << 17);
    EXPECT_TRUE(GetScriptProperties(99, &word, true));
}

TEST(UnicodeChar, ThaiTables) {
    // The table index is the low byte of the character, here 0x48 for 0x0E48. The adjustment
    // functions further down take and return such indexes, not characters.
    EXPECT_EQ(GetThaiTableIndex(0x0E48), 0x48);
    EXPECT_EQ(GetThaiCharClass(0x0E01), tcCONS);
    EXPECT_EQ(GetThaiCharClass(0x0E40), tcLV);
    EXPECT_EQ(GetThaiCharClass(0x0E33), tcAM);
    EXPECT_EQ(GetThaiCharClass(0x0E48), tcTONE);
    EXPECT_EQ(GetThaiCharClass(0x0E38), tcBV1);
    // Lao characters, in the upper half of the index range, share the class lookup. Positions
    // without a character, such as 0x0E60 and 0x0EF0, are tcCTRL, while a character outside both
    // scripts is tcNON.
    EXPECT_EQ(GetThaiCharClass(0x0EBC), tcBCON);
    EXPECT_EQ(GetThaiCharClass(0x0E50), tcNON);
    EXPECT_EQ(GetThaiCharClass(0x0E60), tcCTRL);
    EXPECT_EQ(GetThaiCharClass(0x0EF0), tcCTRL);
    EXPECT_EQ(GetThaiCharClass(u'a'), tcNON);

    for (char16_t c : {0x0E1B, 0x0E1D, 0x0E1F, 0x0E2C}) EXPECT_TRUE(IsThaiCharLayoutFlag(c, tfUC)) << Hex(c);
    EXPECT_TRUE(IsThaiCharLayoutFlag(0x0E0E, tfBC));
    EXPECT_TRUE(IsThaiCharLayoutFlag(0x0E10, tfSC));
    EXPECT_TRUE(IsThaiCharLayoutFlag(0x0E33, tfAM));
    EXPECT_TRUE(IsThaiCharLayoutFlag(0x0E3A, tfBD));
    EXPECT_TRUE(IsThaiCharLayoutFlag(0x0E4C, tfAD | tfTN));
    EXPECT_FALSE(IsThaiCharLayoutFlag(0x0E01, tfUC | tfBC | tfSC));
    // Outside the range of the table the answer is false even for a mask with all sixteen bits
    // set.
    EXPECT_FALSE(IsThaiCharLayoutFlag(u'a', 0xFFFF));

    // The result depends on the classes of both characters and on their order. A first character
    // outside the table, 0x0060, pairs as 'A' with a consonant, and a second one of class tcCTRL,
    // 0x0E60, gives 'X'.
    EXPECT_EQ(GetThaiCharPairingResult(0x0E01, 0x0E48), 'C');  // consonant, tone mark
    EXPECT_EQ(GetThaiCharPairingResult(0x0E48, 0x0E48), 'R');  // two tone marks
    EXPECT_EQ(GetThaiCharPairingResult(0x0E40, 0x0E40), 'S');  // two leading vowels
    EXPECT_EQ(GetThaiCharPairingResult(0x0E01, 0x0E01), 'A');
    EXPECT_EQ(GetThaiCharPairingResult(0x0060, 0x0E01), 'A');
    EXPECT_EQ(GetThaiCharPairingResult(0x0E01, 0x0E60), 'X');

    // Each function swaps an index for that of a moved glyph form: the tone mark 0x48 becomes 0x6b
    // when shifted down. Where a table has no separate form the index comes back unchanged, as
    // 0x4E does for the shift to the left.
    const ThaiCharAdjustment& t = gThaiCharAdjustment;
    EXPECT_EQ(t.shiftdown_tone_ad(0x48), 0x6b);
    EXPECT_EQ(t.shiftdownleft_tone_ad(0x47), 0x7a);
    EXPECT_EQ(t.shiftleft_tone_ad(0x4E), 0x4e);
    EXPECT_EQ(t.shiftleft_av(0x34), 0x61);
    EXPECT_EQ(t.shiftdown_bv_bd(0x3A), 0x5e);
    EXPECT_EQ(t.tailcutcons(0x10), 0x60);
    EXPECT_EQ(t.tailcutcons(0x20), 0x20);  // no adjusted form: the index itself
    EXPECT_EQ(gLaoCharAdjustment.shiftleft_av(0xB1), 0xb1);
}

// ---- Against the character database ----

// General categories of Unicode 4.0 where later versions changed them.
const std::map<uint32_t, std::string>& CategoryChangesSince40() {
    // Built once, on the first call, and returned by reference, so the reference stays valid for
    // the rest of the run.
    static const std::map<uint32_t, std::string> changes = [] {
        std::map<uint32_t, std::string> m = {
            {0x00A7, "So"}, {0x00B6, "So"}, {0x00AA, "Ll"}, {0x00BA, "Ll"}, {0x0294, "Ll"}, {0x06DE, "Me"},
            {0x1734, "Mn"}, {0x17B4, "Cf"}, {0x17B5, "Cf"}, {0x180E, "Zs"}, {0x1885, "Lo"}, {0x1886, "Lo"},
            {0x2071, "Ll"}, {0x207F, "Ll"}, {0x2132, "So"}, {0x2183, "Nl"}, {0x2308, "Sm"}, {0x2309, "Sm"},
            {0x230A, "Sm"}, {0x230B, "Sm"}, {0x302E, "Mn"}, {0x302F, "Mn"}, {0x30FB, "Pc"}, {0xFF65, "Pc"},
            {0xA015, "Lo"}, {0xFD3E, "Ps"}, {0xFD3F, "Pe"}};
        // Both limits are included, which gives 41 Georgian and 85 Cherokee entries. These letters
        // have no case in 4.0, while the database sorts them by case.
        for (uint32_t c = 0x10D0; c <= 0x10F8; ++c) m[c] = "Lo";  // Georgian letters
        for (uint32_t c = 0x13A0; c <= 0x13F4; ++c) m[c] = "Lo";  // Cherokee letters
        return m;
    }();
    return changes;
}

// Goes through all 65536 code units, unassigned ones included: a character that 4.0 did not have
// must come out as Cn, not as what the database says today.
TEST(UnicodeDatabase, CategoriesOfEveryCharacterOf40) {
    const auto& data = UcdTest::UnicodeData();
    const auto& changes = CategoryChangesSince40();
    int compared = 0, mismatches = 0;
    for (uint32_t c = 0; c < 0x10000; ++c) {
        // The version is written as major times ten plus minor, 40 for 4.0. Field 2 of a database
        // row is the general category, and a character without a row counts as Cn.
        std::string expected = UcdTest::AssignedBy(c, 40) && !data[c].empty() ? data[c][2] : "Cn";
        if (!UcdTest::AssignedBy(c, 40)) expected = "Cn";
        auto change = changes.find(c);
        if (change != changes.end()) {
            // Keeps the list of changes honest: an entry that agrees with the database is
            // reported, so the list cannot hide that it has become superfluous.
            EXPECT_NE(change->second, expected) << Hex(c) << " is listed but unchanged";
            expected = change->second;
        }
        ++compared;
        if (kCategoryNames[GetCharCategory(char16_t(c))] != expected) {
            // Prints the first 19 mismatches only, so a shifted table does not flood the log. The
            // count goes on, and the check after the loop still fails with the full number.
            if (++mismatches < 20)
                ADD_FAILURE() << Hex(c) << " " << kCategoryNames[GetCharCategory(char16_t(c))] << " expected "
                              << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(compared, 0x10000);
}

TEST(UnicodeDatabase, ScriptsOfEveryCharacterOf40) {
    const std::vector<std::string> scripts = UcdTest::ReadProperty("Scripts.txt");
    // The scripts the engine tells apart. Any other script name of the database is not found here
    // and is expected as Common.
    const std::map<std::string, int> numbers = {{"Inherited", kScriptInherited},
                                                {"Arabic", kScriptArabic},
                                                {"Cyrillic", kScriptCyrillic},
                                                {"Devanagari", kScriptDevanagari},
                                                {"Greek", kScriptGreek},
                                                {"Han", kScriptHan},
                                                {"Hangul", kScriptHangul},
                                                {"Hebrew", kScriptHebrew},
                                                {"Hiragana", kScriptHiragana},
                                                {"Katakana", kScriptKatakana},
                                                {"Latin", kScriptLatin},
                                                {"Tagalog", kScriptTagalog},
                                                {"Thai", kScriptThai}};
    // Assignments of Unicode 4.0 that later versions changed, and the engine's lists.
    std::map<uint32_t, int> deviations = {
        {0x00B5, kScriptGreek},     {0x0485, kScriptCyrillic},  {0x0486, kScriptCyrillic}, {0x0488, kScriptInherited},
        {0x0489, kScriptInherited}, {0x302E, kScriptInherited}, {0x302F, kScriptInherited}};
    for (uint32_t c = 0x0350; c <= 0x035F; ++c) deviations[c] = kScriptCommon;  // marks 4.0 gave no script
    const auto& data = UcdTest::UnicodeData();
    // The category decides: 0x0591 is a mark and becomes Inherited, 0x05C0 is punctuation and
    // becomes Common, which agrees with its row in the test of defined characters.
    for (uint32_t c = 0x0591; c <= 0x05C7; ++c)  // Hebrew points were inherited, punctuation common
        if (UcdTest::AssignedBy(c, 40)) deviations[c] = data[c][2] == "Mn" ? kScriptInherited : kScriptCommon;
    int mismatches = 0;
    for (uint32_t c = 0; c < 0x10000; ++c) {
        // Unassigned characters are skipped here, unlike in the category test, because the engine
        // gives some of them a script: 0x05BA is Inherited.
        if (!UcdTest::AssignedBy(c, 40)) continue;
        auto it = numbers.find(scripts[c]);
        int expected = it == numbers.end() ? kScriptCommon : it->second;
        auto d = deviations.find(c);
        // Applied last so that a listed deviation wins over the database.
        if (d != deviations.end()) expected = d->second;
        // The right-hand side runs only after a real mismatch, so the counter is not raised by
        // characters that agree.
        if (GetScriptFromChar(char16_t(c)) != expected && ++mismatches < 20)
            ADD_FAILURE() << Hex(c) << " " << GetScriptFromChar(char16_t(c)) << " expected " << expected;
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(UnicodeDatabase, BidiAndLineBreakTablesOverTheirRanges) {
    const auto& data = UcdTest::UnicodeData();
    int mismatches = 0;
    // The Latin-1 table is the database's; the Arabic table the engine's list, which differs in a few places.
    const std::map<uint32_t, std::string> arabicDeviations = {{0x0600, "AL"}, {0x0601, "AL"}, {0x0602, "AL"},
                                                              {0x0603, "AL"}, {0x06DD, "AL"}, {0x06DE, "NSM"}};
    // No character is skipped and no deviation allowed: all 256 must match field 4, the bidi
    // class.
    for (uint32_t c = 0; c < 0x0100; ++c)
        if (kBidiNames[GetBidiClass(char16_t(c))] != data[c][4] && ++mismatches < 20)
            ADD_FAILURE() << Hex(c) << " " << kBidiNames[GetBidiClass(char16_t(c))] << " expected " << data[c][4];
    for (uint32_t c = 0x0600; c <= 0x06FF; ++c) {
        if (!UcdTest::AssignedBy(c, 40)) continue;
        auto d = arabicDeviations.find(c);
        std::string expected = d != arabicDeviations.end() ? d->second : data[c][4];
        if (kBidiNames[GetBidiClass(char16_t(c))] != expected && ++mismatches < 20)
            ADD_FAILURE() << Hex(c) << " " << kBidiNames[GetBidiClass(char16_t(c))] << " expected " << expected;
    }

    const std::vector<std::string> lineBreak = UcdTest::ReadProperty("LineBreak.txt");
    // Later versions split these classes off. They are mapped back to the class they came from,
    // since the engine has no value for the new names and would otherwise never match.
    const std::map<std::string, std::string> since40 = {{"CP", "CL"}, {"CJ", "NS"}, {"HL", "AL"}, {"ZWJ", "CM"}};
    std::map<uint32_t, std::string> lbDeviations = {{0x000B, "CM"}, {0xFFFE, "ZW"}, {0xFFFF, "ZW"}};
    for (uint32_t c = 0x0E00; c <= 0x0E5B; ++c)  // Thai marks are combining marks here
        if (UcdTest::AssignedBy(c, 40) && data[c][2] == "Mn") lbDeviations[c] = "CM";
    // Both ends are included. The loop variable has 32 bits because a 16-bit one would wrap after
    // 0xFFFF and never leave the range that ends there.
    const std::pair<uint32_t, uint32_t> ranges[] = {{0x0000, 0x00FF}, {0x3000, 0x30FF}, {0xFF00, 0xFFFF},
                                                    {0x2000, 0x2061}, {0x0E00, 0x0E5B}, {0x0900, 0x097D}};
    for (auto [first, last] : ranges) {
        for (uint32_t c = first; c <= last; ++c) {
            if (!UcdTest::AssignedBy(c, 40)) continue;
            std::string expected = lineBreak[c];
            // Folding comes before the deviations, whose values already are the engine's own
            // classes and replace whatever the database gave.
            if (since40.count(expected)) expected = since40.at(expected);
            if (lbDeviations.count(c)) expected = lbDeviations[c];
            // The counter carries on from the bidi loops. The higher limit of 40 leaves room to
            // print line break mismatches even when bidi ones have used up their 19.
            if (kLineBreakNames[GetLineBreakCategory(char16_t(c))] != expected && ++mismatches < 40)
                ADD_FAILURE() << Hex(c) << " " << kLineBreakNames[GetLineBreakCategory(char16_t(c))] << " expected "
                              << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(UnicodeDatabase, CaseMappingsOf52) {
    const auto& data = UcdTest::UnicodeData();
    int mismatches = 0;
    // The table size, 1424, is 0x590, so every character with an entry in the case tables is
    // visited.
    for (uint32_t c = 0; c < kCaseTableSize; ++c) {
        // A character is expected to map to itself unless the database says otherwise.
        char16_t upper = char16_t(c), lower = char16_t(c);
        if (UcdTest::AssignedBy(c, 52)) {
            // Fields 12 and 13 are the simple upper and lower case mappings. The target must have
            // been assigned by 5.2 too: a letter whose partner was added later is expected to stay
            // as it is.
            if (!data[c][12].empty()) {
                uint32_t u = uint32_t(std::stoul(data[c][12], nullptr, 16));
                if (UcdTest::AssignedBy(u, 52)) upper = char16_t(u);
            }
            if (!data[c][13].empty()) {
                uint32_t l = uint32_t(std::stoul(data[c][13], nullptr, 16));
                if (UcdTest::AssignedBy(l, 52)) lower = char16_t(l);
            }
        }
        if ((ToUpper(char16_t(c)) != upper || ToLower(char16_t(c)) != lower) && ++mismatches < 20)
            ADD_FAILURE() << Hex(c);
    }
    EXPECT_EQ(mismatches, 0);
    // Above the tables nothing changes.
    EXPECT_EQ(ToUpper(0x1F00), 0x1F00);
    // The database does have a lower case for 0x10A0, and an upper case for 0x1F00 above, but both
    // characters lie beyond the tables and stay unchanged.
    EXPECT_EQ(ToLower(0x10A0), 0x10A0);
}

}  // namespace
