// Money texts, localized strings, text cropping, player colours and the deed texture names.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/PxCoreReset.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "services/util/Utils.h"
#include "tests/engine/core/StringPackBuilder.h"
#include "tests/support/TempFolder.h"
#include "uikit/foundation/NSBundle.h"
#include "uikit/foundation/dAutoPool.h"
#include "uikit/foundation/dString.h"

namespace {

// Checks the text, path, colour and texture-name helpers of Utils against literal results. UTF-16
// output passes through narrow, which turns each unit from 0x80 up into '?', so gtest can compare
// and print it as a plain string. The money tests share a fixture whose dictionary holds marked
// templates. The localized string tests change state of the whole process, namely the working
// directory and the engine's singletons, and their TearDown has to undo it for the tests that
// follow. The remaining tests need neither fixture.
std::string narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

// Every money template marks its range, so a row shows which template was chosen and the number text it got.
class MoneyText : public ::testing::Test {
protected:
    // The table has no kMoneyNegative entry, so negative amounts in these tests get a plain "-" in
    // front unless a test adds that entry itself.
    void SetUp() override {
        StringPackBuilder b;
        b.strings = {{Utils::kMoneyUnits, u"U[%s]"},          {Utils::kMoneyUnitsPlain, u"u[%s]"},
                     {Utils::kMoneyThousandsWhole, u"W[%s]"}, {Utils::kMoneyThousandsWholePlain, u"w[%s]"},
                     {Utils::kMoneyThousands, u"K[%s]"},      {Utils::kMoneyThousandsPlain, u"k[%s]"},
                     {Utils::kMoneyMillions, u"M[%s]"},       {Utils::kMoneyMillionsPlain, u"m[%s]"}};
        auto bytes = b.bytes();
        ASSERT_NE(m_dictionary.addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
    }
    // useTemplate defaults to true, which selects the capital-letter templates; false selects the
    // lower-case ones.
    std::string cash(int32_t amount, bool shortMoney, bool useTemplate = true) {
        char16_t out[64];
        Utils::convertCashToString(&m_dictionary, amount, out, 64, shortMoney, useTemplate);
        return narrow(out);
    }
    // gtest builds a new fixture object for each test, so strings one test adds do not reach
    // another.
    pellix::PxDictionary m_dictionary;
};

// Fractions are cut, not rounded: 12345 is 12 thousands with 345 left, and 345 / 10 gives 34,
// hence 12.34. Millions work alike: 1234567 leaves 234567, and 234567 / 10000 gives 23. A fraction
// that is not zero keeps both digits, as in 2.50.
TEST_F(MoneyText, ShortMoney) {
    const struct {
        int32_t amount;
        const char* text;
    } rows[] = {
        {0, "U[0]"},           {999, "U[999]"},
        {-50, "-U[50]"},  // a negative amount: the sign before the whole money text
        {1000, "W[1000]"},     {-1500, "-W[1500]"},
        {9999, "W[9999]"},     {10000, "K[10]"},
        {10990, "K[10.99]"},   {12005, "K[12]"},  // hundredths of a thousand that round down to 0 are left off
        {-12345, "-K[12.34]"}, {999999, "K[999.99]"},
        {1000000, "M[1]"},     {1234567, "M[1.23]"},
        {2500000, "M[2.50]"},  {INT32_MIN, "-M[2147.48]"},  // the magnitude of the lowest amount does not fit 32 bits
    };
    for (const auto& row : rows) EXPECT_EQ(cash(row.amount, true), row.text) << row.amount;
}

// Without short money there is no separate range for 1000 to 9999 and none for millions, and
// thousands carry one digit: 10150 leaves 150, and 150 / 100 gives 1, while 10050 leaves 50, which
// gives 0 and drops the fraction. INT32_MAX therefore stays in thousands.
TEST_F(MoneyText, NormalMoney) {
    const struct {
        int32_t amount;
        const char* text;
    } rows[] = {
        {0, "U[0]"},          {9999, "U[9999]"},      {-9999, "-U[9999]"},
        {10000, "K[10]"},     {10050, "K[10]"},       {10150, "K[10.1]"},
        {-12345, "-K[12.3]"}, {2500500, "K[2500.5]"}, {INT32_MAX, "K[2147483.6]"},
    };
    for (const auto& row : rows) EXPECT_EQ(cash(row.amount, false), row.text) << row.amount;
}

// A false flag still applies a template; only the choice within the range changes, and the number
// text stays the same.
TEST_F(MoneyText, TemplateFlagPicksTheOtherTemplateOfTheRange) {
    EXPECT_EQ(cash(5, true, false), "u[5]");
    EXPECT_EQ(cash(1500, true, false), "w[1500]");
    EXPECT_EQ(cash(15000, true, false), "k[15]");
    EXPECT_EQ(cash(1500000, true, false), "m[1.50]");
    EXPECT_EQ(cash(15000, false, false), "k[15]");
}

// A table's own negative form takes the magnitude's whole money text, in every range.
TEST_F(MoneyText, TheNegativeFormOfTheTableWrapsTheMagnitudesText) {
    StringPackBuilder b;
    b.strings = {{Utils::kMoneyNegative, u"N(%s)"}};
    auto bytes = b.bytes();
    // This adds to the strings SetUp loaded and does not replace them: the results below still
    // contain the U, u and M templates inside N(...).
    ASSERT_NE(m_dictionary.addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
    EXPECT_EQ(cash(-30, false), "N(U[30])");
    EXPECT_EQ(cash(-30, false, false), "N(u[30])");
    EXPECT_EQ(cash(-2500000, true), "N(M[2.50])");
    EXPECT_EQ(cash(30, false), "U[30]");
}

TEST_F(MoneyText, WithoutATemplateTheNumberStandsAlone) {
    // A null dictionary and one without entries are both accepted. The amount is still scaled by
    // its range, so 12345 comes out as 12.34 with nothing to mark the thousands, and a negative
    // number keeps its sign.
    char16_t out[16];
    Utils::convertCashToString(nullptr, 12345, out, 16, true, true);
    EXPECT_EQ(narrow(out), "12.34");
    pellix::PxDictionary empty;
    Utils::convertCashToString(&empty, -7, out, 16, true, true);
    EXPECT_EQ(narrow(out), "-7");
}

TEST_F(MoneyText, OutputStaysInItsBuffer) {
    // Two units longer than the size passed in, so a write just past the limit lands on a '#'
    // inside the array and shows up in the check. The size of 4 includes the terminator: three
    // units of "M[1.23]" fit.
    char16_t out[6];
    for (char16_t& u : out) u = u'#';
    Utils::convertCashToString(&m_dictionary, 1234567, out, 4, true, true);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], u'#');
    // A negative amount puts a sign before the whole money text, so the limit is checked on that
    // longer result too.
    Utils::convertCashToString(&m_dictionary, -1234567, out, 4, true, true);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], u'#');
}

// Strings come from the resource manager's table, loaded from a folder of the test's own.
class LocalizedString : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        // Saved before the chdir, since TearDown needs it to return. The relative paths below
        // resolve inside the test's folder only after that chdir.
        m_oldCwd = cwd;
        ASSERT_EQ(chdir(m_folder.path().c_str()), 0);
        ASSERT_EQ(std::system("mkdir -p strings"), 0);
        StringPackBuilder b;
        b.strings = {{4, u"a|bcdef"}, {5, u"one|two|three"}};
        auto bytes = b.bytes();
        // The name is the loadDictionary pattern below with enUS in place of %s and dat as the
        // extension; the two have to stay in step.
        FILE* f = std::fopen("strings/strings_enUS.dat", "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // stdio may hold the bytes in its buffer until the close, so the file has to be closed
        // before the dictionary is loaded from it.
        std::fclose(f);
        // The tables are found through the engine's search locations: the test's folder is the one.
        pellix::PxFileManager::getInstance()->addSearchLocation(pellix::PxFileManager::FolderLocation, ".");
        pellix::PxResourceManager::instantiate()->loadDictionary("strings/strings_%s", "dat");
    }
    // Runs before the fixture's members are destroyed, so the process has left the test's folder
    // by the time m_folder goes away.
    void TearDown() override {
        pellix::PxResetCoreForTests();
        EXPECT_EQ(chdir(m_oldCwd.c_str()), 0);
    }
    qv_test::TempFolder m_folder{"qv-utils"};
    std::string m_oldCwd;
};

// The size counts the terminator, so 4 leaves room for three units of "a|bcdef": 'a', the bar
// turned into a line break, and 'b'. The unit behind them has to stay '#'.
TEST_F(LocalizedString, CutToTheBufferWithLineBreaks) {
    char16_t buffer[8];
    for (char16_t& u : buffer) u = u'#';
    Utils::getString(4, buffer, 4);
    EXPECT_EQ(buffer[0], u'a');
    EXPECT_EQ(buffer[1], u'\n');
    EXPECT_EQ(buffer[2], u'b');
    EXPECT_EQ(buffer[3], 0);
    EXPECT_EQ(buffer[4], u'#');

    char16_t whole[32];
    EXPECT_EQ(narrow(Utils::getString(5, whole, 32)), "one\ntwo\nthree");
}

TEST_F(LocalizedString, UnknownIdOrNoTableGivesAnEmptyText) {
    // Starts with text so that a call which left the buffer as it was would fail the check.
    char16_t buffer[8] = {u'x', u'y'};
    EXPECT_EQ(Utils::getString(99, buffer, 8)[0], 0);
    // TearDown still resets the core after this, so the reset has to cope with a resource manager
    // that is already gone.
    pellix::PxResourceManager::destroy();
    buffer[0] = u'x';
    EXPECT_EQ(Utils::getString(4, buffer, 8)[0], 0);
}

// Every character is 10 pixels wide.
struct FixedFont {
    // FixedFont derives from nothing, so cropWithElipses has to find the members it measures with
    // by name and signature.
    int stringWidth(const char16_t* text) const {
        int w = 0;
        for (; *text; ++text) w += 10;
        return w;
    }
    int getCharWidth(char16_t, int) const { return 10; }
};

// The kept length is the count of characters that reach the width, less four, and not below zero:
// at width 60 six are counted and two stay, at 35 four are counted and none stay.
TEST(CropWithElipses, KeepsWhatFitsBeforeTheDots) {
    FixedFont font;
    const struct {
        const char16_t* text;
        int width;
        const char* result;
    } rows[] = {
        {u"abcdef", 60, "abcdef"},     // fits exactly: unchanged
        {u"abcdefghij", 60, "ab..."},  // six characters reach the width: two stay
        {u"abcdefghij", 35, "..."},    // four counted: none stay
        {u"abcdefghij", 15, "..."},    // two counted: clamped at none instead of writing before the text
        {u"ab", 5, ".."},              // the dots stop at the text's own end
    };
    for (const auto& row : rows) {
        char16_t text[16] = {};
        std::u16string source(row.text);
        // copy writes no terminator; the zero-filled array supplies it. The longest source has 10
        // units, so its guard sits at index 11 of 16.
        source.copy(text, source.size());
        text[source.size() + 1] = u'#';  // a guard behind the terminator
        Utils::cropWithElipses(text, &font, row.width);
        EXPECT_EQ(narrow(text), row.result) << row.width;
        EXPECT_EQ(text[source.size() + 1], u'#');
    }
}

TEST(PlayerLooks, ColoursAndHeadings) {
    pellix::PxColor c;
    Utils::getPlayerColor(1, c, false);
    EXPECT_TRUE(c.r == 1 && c.g == 1 && c.b == 0 && c.a == 1);
    Utils::getPlayerColor(2, c, false);
    EXPECT_TRUE(c.r == 1 && c.g == 0 && c.b == 1);
    Utils::getPlayerColor(2, c, true);
    EXPECT_TRUE(c.r == 0.5f && c.g == 0.5f && c.b == 0.5f && c.a == 1);
    Utils::getPlayerColor(7, c, false);
    EXPECT_TRUE(c.r == 0 && c.g == 0 && c.b == 1);
    // The expected values, about 3π/2 and π/2, are floats widened to double. The comparison allows
    // only a few double steps, so a yaw computed in full double precision would not match.
    EXPECT_DOUBLE_EQ(Utils::getPlayerYaw(1), double(4.712389f));
    EXPECT_DOUBLE_EQ(Utils::getPlayerYaw(3), double(1.5707964f));
    EXPECT_EQ(Utils::getPlayerYaw(-1), 0.0);
}

// The folder's own "/" is the one between it and the name: nothing more is put in.
TEST(BundlePaths, ResourcePathFolderAndNameJoinedAsTheyAre) {
    // Created before the first string call and held to the end of the test, so objects
    // autoreleased on the way have a pool.
    Kestrin::dobj_ptr<Kestrin::dAutoPool> pool(Kestrin::dAutoPool::_alloc_impl()->init());
    const std::string base = Kestrin::dBundle::mainBundle()->resourcePath()->chars();
    // The second argument leaves no trace in the path, whether it is a text or null.
    EXPECT_EQ(std::string(Utils::pathToFileNSString("icon.png", "ignored", "tokens/rocket/images/")->chars()),
              base + "/tokens/rocket/images/icon.png");
    EXPECT_EQ(std::string(Utils::pathToFileNSString("a.png", nullptr, "dir")->chars()), base + "/dira.png");
    // A null folder counts as an empty one; the slash after the resource path stays.
    EXPECT_EQ(std::string(Utils::pathToFileNSString("a.png", nullptr, nullptr)->chars()), base + "/a.png");
}

TEST(DeedTextures, PropertiesHaveNamesAndOtherSquaresNone) {
    // 12 of the 40 squares are listed, which leaves the 28 names counted at the end.
    const int notProperties[] = {0, 2, 4, 7, 10, 17, 20, 22, 30, 33, 36, 38};
    int named = 0;
    for (int i = 0; i < 40; ++i) {
        bool property = std::find(std::begin(notProperties), std::end(notProperties), i) == std::end(notProperties);
        const char* name = Utils::getPropertyCardTexName(i);
        EXPECT_EQ(name != nullptr, property) << i;
        // The mismatch check above does not stop the loop, and a null must not reach the
        // std::string constructor.
        if (!name) continue;
        ++named;
        std::string s = name;
        // NN_<name>_front
        ASSERT_GT(s.size(), 9u) << i;
        // Two digits, '_' and "_front" take 9 characters, so the size check above guarantees a
        // name between them and keeps size() - 6 from wrapping.
        EXPECT_TRUE(isdigit(s[0]) && isdigit(s[1]) && s[2] == '_') << s;
        EXPECT_EQ(s.substr(s.size() - 6), "_front") << s;
    }
    EXPECT_EQ(named, 28);
    // The leading number is not the square's index: square 39 carries 25.
    EXPECT_STREQ(Utils::getPropertyCardTexName(1), "01_tanners_front");
    EXPECT_STREQ(Utils::getPropertyCardTexName(39), "25_summit_front");
    // Indices 40 and 41 lie past the board's squares and name two cards without the number or the
    // "_front" ending; 42 is the first index past the names.
    EXPECT_STREQ(Utils::getPropertyCardTexName(40), "fortune_getoutjail");
    EXPECT_STREQ(Utils::getPropertyCardTexName(41), "townhall_getoutjail");
    EXPECT_EQ(Utils::getPropertyCardTexName(42), nullptr);
    EXPECT_EQ(Utils::getPropertyCardTexName(-1), nullptr);
}

}  // namespace
