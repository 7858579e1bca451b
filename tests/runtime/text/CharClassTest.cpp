/*
 * Pins down how the character functions classify and fold codes, for plain char and for the 16-bit
 * and 32-bit overloads. Hand-picked values come first, then a sweep that holds the wide overloads
 * to the char results. The other two tests read the class table directly: one compares it with the
 * C library, the other compares its first 256 entries with the Unicode categories. The C library
 * can judge classes only below 0x80, so the upper half rests on the Unicode comparison.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "runtime/stdc/CharClass.h"

using namespace Qel::StdC;

namespace {

TEST(CharClass, EdgeCases) {
    EXPECT_NE(Isspace(static_cast<char>(0xA0)), 0);
    // Codes beyond the table have no class, even where Unicode gives one: 0x2000 is a Unicode
    // space and 0x0667, below, a Unicode digit.
    EXPECT_EQ(Isspace(char16_t(0x2000)), 0);
    EXPECT_NE(Islower(static_cast<char>(0xE9)), 0);
    // Classes reach into Latin-1 but folding does not, so a lower-case letter may come back from
    // Toupper unchanged.
    EXPECT_EQ(Toupper(static_cast<char>(0xE9)), static_cast<char>(0xE9));
    EXPECT_EQ(Toupper('a'), 'A');
    EXPECT_EQ(Tolower(char16_t(0x0100)), char16_t(0x0100));
    EXPECT_EQ(Tolower(char16_t('Q')), char16_t('q'));
    EXPECT_NE(Isalpha(static_cast<char>(0xD7)), 0);
    EXPECT_EQ(Isalpha(static_cast<char>(0xF7)), 0);
    EXPECT_NE(Isprint('\t'), 0);
    EXPECT_EQ(Isprint(static_cast<char>(0x7F)), 0);
    EXPECT_EQ(Isprint(static_cast<char>(0xAD)), 0);
    EXPECT_EQ(Isdigit(char16_t('7')), 1);
    EXPECT_EQ(Isdigit(char16_t(0x0667)), 0);
    // The char form returns the raw class bit while the 16-bit form returns 1. Callers may only
    // test for nonzero, and the sweep below, which compares exact results, leaves Isdigit out.
    EXPECT_EQ(Isdigit('7'), 0x10);
    EXPECT_EQ(Isalpha(0x10000u), 0);
    EXPECT_EQ(Toupper(0x10000u), 0x10000u);
    // The low byte of 0x161 is 0x61, 'a', so cutting the code to eight bits would wrongly fold it.
    EXPECT_EQ(Toupper(0x161u), 0x161u);  // no folding above A-Z, also below 256 in the wide forms
    // The wide forms share the 8-bit tables below 256 and see nothing above.
    for (unsigned int c = 0; c < 0x300; ++c) {
        const int inTable = c < 256;
        // From 256 on, b repeats the low byte (0x141 gives 'A'), so inTable must select 0 there.
        const char b = static_cast<char>(c);
        ASSERT_EQ(Isalpha(c), inTable ? Isalpha(b) : 0) << c;
        ASSERT_EQ(Isupper(char16_t(c)), inTable ? Isupper(b) : 0) << c;
        ASSERT_EQ(Islower(c), inTable ? Islower(b) : 0) << c;
        ASSERT_EQ(Isspace(char16_t(c)), inTable ? Isspace(b) : 0) << c;
    }
}

// Each code carries at least one class bit; the tables fold A-Z and nothing else.
TEST(CharClass, TablesAgainstTheCLocale) {
    // tolower and toupper follow the process locale; the fold checks need one that changes A-Z and
    // a-z alone.
    std::setlocale(LC_ALL, "C");
    for (unsigned int c = 0; c < QELSTDC_WCMAP_SIZE; ++c) {
        ASSERT_NE(QELSTDC_WCTYPE_MAP[c], 0) << c;
        ASSERT_EQ(QELSTDC_WLOWER_MAP[c], static_cast<unsigned>(std::tolower(static_cast<int>(c)))) << c;
        ASSERT_EQ(QELSTDC_WUPPER_MAP[c], static_cast<unsigned>(std::toupper(static_cast<int>(c)))) << c;
        if (c >= 0x80) continue;
        const char b = static_cast<char>(c);
        const int i = static_cast<int>(c);
        ASSERT_EQ(Isalpha(b) != 0, std::isalpha(i) != 0) << c;
        ASSERT_EQ(Isdigit(b) != 0, std::isdigit(i) != 0) << c;
        ASSERT_EQ(Islower(b) != 0, std::islower(i) != 0) << c;
        ASSERT_EQ(Isupper(b) != 0, std::isupper(i) != 0) << c;
        ASSERT_EQ(Isspace(b) != 0, std::isspace(i) != 0) << c;
        ASSERT_EQ((QELSTDC_WCTYPE_MAP[c] & CharClassBits::kXDigit) != 0, std::isxdigit(i) != 0) << c;
        ASSERT_EQ((QELSTDC_WCTYPE_MAP[c] & CharClassBits::kPunct) != 0, std::ispunct(i) != 0) << c;
        // Tab is both a control and a space to the C library, but the table files 0x09-0x0D under
        // space only.
        ASSERT_EQ((QELSTDC_WCTYPE_MAP[c] & CharClassBits::kControl) != 0, std::iscntrl(i) && !std::isspace(i)) << c;
        // Printable also takes in the white-space controls 0x09-0x0D.
        ASSERT_EQ(Isprint(b) != 0, std::isprint(i) || (c >= 0x09 && c <= 0x0D)) << c;
    }
}

// The Latin-1 half against the Unicode character database. The table departs from it on purpose for a few
// codes, listed here; any other difference is a fault.
TEST(CharClass, LatinOneAgainstUnicodeData) {
    std::ifstream in("/usr/share/unicode/UnicodeData.txt");
    if (!in) GTEST_SKIP() << "unicode-data is not installed";
    std::map<unsigned int, std::string> category;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string code, name, cat;
        std::getline(f, code, ';');
        std::getline(f, name, ';');
        std::getline(f, cat, ';');
        const unsigned int c = std::stoul(code, nullptr, 16);
        // Records are in ascending code order, so the first one past 0xFF ends the reading.
        if (c > 0xFF) break;
        category[c] = cat;
    }
    // A short or damaged data file stops here instead of quietly checking fewer codes.
    ASSERT_EQ(category.size(), 256u);
    const std::map<unsigned int, uint8_t> deliberate = {
        {0xAA, CharClassBits::kPunct},   {0xBA, CharClassBits::kPunct},  // ordinal indicators (Lo)
        {0xB5, CharClassBits::kPunct},                                   // micro sign (Ll)
        {0xB2, CharClassBits::kPunct},   {0xB3, CharClassBits::kPunct}, {0xB9, CharClassBits::kPunct},  // (No)
        {0xBC, CharClassBits::kPunct},   {0xBD, CharClassBits::kPunct}, {0xBE, CharClassBits::kPunct},
        {0xD7, CharClassBits::kUpper},    // multiplication sign (Sm)
        {0xDF, CharClassBits::kUpper},    // sharp s (Ll)
        {0xAD, CharClassBits::kControl},  // soft hyphen (Cf)
    };
    using namespace CharClassBits;
    for (const auto& [c, cat] : category) {
        uint8_t want;
        // The exceptions must be looked up before the category: 0xAA is "Lo", which would
        // otherwise fall through to 0.
        if (auto it = deliberate.find(c); it != deliberate.end())
            want = it->second;
        else if (cat == "Lu")
            want = kUpper;
        else if (cat == "Ll")
            want = kLower;
        else if (cat == "Nd")
            want = kDigit;
        else if (cat == "Zs")
            want = kBlank;
        else if (cat == "Cc")
            want = (c >= 0x09 && c <= 0x0D) ? kSpace : kControl;
        else if (cat[0] == 'P' || cat[0] == 'S')
            want = kPunct;
        else
            want = 0;
        // Unicode categories do not mark hex digits, so that bit is masked off: 'A' must leave
        // exactly kUpper.
        EXPECT_EQ(QELSTDC_WCTYPE_MAP[c] & ~kXDigit, want) << std::hex << c << " " << cat;
    }
}

}  // namespace
