// The package globals, FreeType's memory, styles, font records and the character predicates.
#include <gtest/gtest.h>

#include "runtime/allocator/CoreAllocator.h"
#include "tests/text/TextTestSupport.h"
#include "text/Font.h"
#include "text/FontServer.h"
#include "text/Text.h"
#include "text/TextStyle.h"
#include "text/unicode/UnicodeChar.h"

using namespace Qel::Text;

namespace {

// Each test runs with the package's global allocator swapped for a counting one, so a test can
// demand that outstanding bytes return to exactly zero or make a chosen request fail. GoogleTest
// builds a new fixture for every test, so neither the counts nor a failure setting carry over.
class TextPackage : public ::testing::Test {
protected:
    void SetUp() override {
        mOldAllocator = GetAllocator();
        SetAllocator(&mAllocator);
    }
    void TearDown() override {
        // The order matters: a font server the package made for itself is destroyed here, and the
        // library is shut down next, both while the allocator that served their memory is still
        // the current one.
        SetFontServer(nullptr);
        Shutdown();
        // The counting allocator dies with the fixture, so the global pointer has to leave it
        // before then.
        SetAllocator(mOldAllocator);
    }
    TextTest::CountingAllocator mAllocator;
    Qel::Allocator::ICoreAllocator* mOldAllocator = nullptr;
};

TEST_F(TextPackage, FreeTypeTakesEveryByteFromThePackageAllocatorAndGivesItBack) {
    Init();
    ASSERT_NE(gFTLibrary, nullptr);
    EXPECT_GT(mAllocator.Bytes(), 0);
    // A face opened and closed in between leaves nothing behind either.
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(gFTLibrary, TextTest::DejaVu("DejaVuSans.ttf").c_str(), 0, &face), 0);
    FT_Done_Face(face);
    Init();  // already running: nothing new
    // One Shutdown ends two Init calls, so starting is not reference counted; a second library or
    // a nested count would show up as bytes left over below.
    Shutdown();
    EXPECT_EQ(gFTLibrary, nullptr);
    EXPECT_EQ(mAllocator.Bytes(), 0);
    EXPECT_EQ(mAllocator.Blocks(), 0);
}

TEST_F(TextPackage, FreeTypeThatCannotGetMemoryStaysOff) {
    mAllocator.FailAfter(0);
    Init();
    EXPECT_EQ(gFTLibrary, nullptr);
    // The allowance drops from 1 to 0 with the first request served, and from then on each request
    // is refused.
    mAllocator.FailAfter(1);  // the record copy, then nothing for the library
    Init();
    EXPECT_EQ(gFTLibrary, nullptr);
    // Zero bytes here means that the one block that was served was handed back when the library
    // could not be made.
    EXPECT_EQ(mAllocator.Bytes(), 0);
}

TEST_F(TextPackage, ReallocHookKeepsTheBlockOnFailureAndSizeZero) {
    void* block = FTAlloc(nullptr, 8);
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abcdefgh", 8);
    // A new size of 0 returns null but does not free the block. The calls below go on using it, so
    // freeing it here would make them work on dead memory.
    EXPECT_EQ(FTRealloc(nullptr, 8, 0, block), nullptr);
    mAllocator.FailAfter(0);
    // A refused growth also leaves the old block and its contents with the caller.
    EXPECT_EQ(FTRealloc(nullptr, 8, 16, block), nullptr);
    mAllocator.FailAfter(-1);
    void* grown = FTRealloc(nullptr, 8, 16, block);
    ASSERT_NE(grown, nullptr);
    // Growing from 8 to 16 keeps the first 8 bytes and clears the 8 added ones, hence the eight
    // zeros spelled out in the expected text.
    EXPECT_EQ(std::memcmp(grown, "abcdefgh\0\0\0\0\0\0\0\0", 16), 0);
    FTFree(nullptr, grown);
    // With no block and a current size of 0, the hook acts as a plain allocation.
    void* fresh = FTRealloc(nullptr, 0, 4, nullptr);
    ASSERT_NE(fresh, nullptr);
    FTFree(nullptr, fresh);
    EXPECT_EQ(mAllocator.Bytes(), 0);
}

TEST_F(TextPackage, FontServerIsMadeOnRequestAndDestroyedWhenReplaced) {
    EXPECT_EQ(GetFontServer(false), nullptr);
    // This counter only rises, so zero shows that asking without permission to create did not even
    // take a temporary block.
    EXPECT_EQ(mAllocator.Allocations(), 0);
    FontServer* made = GetFontServer(true);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsInitialized());
    EXPECT_EQ(GetFontServer(true), made);
    EXPECT_EQ(SetFontServer(made), made);  // the current one again changes nothing

    // This server lives on the stack, so it must be detached by the last call of the test;
    // otherwise the global pointer would still name it when TearDown runs.
    FontServer own(nullptr);
    // The return value is the previous server's address and may only be compared here, since that
    // server has already been destroyed.
    EXPECT_EQ(SetFontServer(&own), made);  // the self-made one is gone
    EXPECT_EQ(gpFontServerAllocated, nullptr);
    EXPECT_EQ(GetFontServer(false), &own);
    EXPECT_EQ(SetFontServer(nullptr), &own);
}

TEST_F(TextPackage, AssertionHookIsCalledOnlyWhenSet) {
    AssertionFailure("ignored");
    // Static because the hook is a plain function pointer: a lambda that captures anything would
    // not convert to one, while a static local needs no capture.
    static std::string got;
    SetAssertionFailureFunction([](const char* m, void* c) { got = std::string(m) + static_cast<const char*>(c); },
                                const_cast<char*>("!"));
    AssertionFailure("bad");
    EXPECT_EQ(got, "bad!");
    SetAssertionFailureFunction(nullptr, nullptr);
}

TEST(FontRecords, DescriptionsCompareFamilyWithoutCaseAndIgnoreLookFields) {
    FontDescription a, b;
    CopyFamilyName(a.mFamily, u"Quorvane Sans");
    CopyFamilyName(b.mFamily, u"QUORVANE sans");
    b.mStretch = 2;
    b.mPitch = 1;
    b.mEffectColor = 0x12345678;
    EXPECT_EQ(a, b);
    b.mWeight = 700;
    EXPECT_NE(a, b);
    // Going back to a copy of the first description before each change leaves one differing field
    // at a time, so every inequality is tied to weight, effect or size alone.
    b = a;
    b.mEffect = 1;
    EXPECT_NE(a, b);
    b = a;
    b.mSize = 12;
    EXPECT_NE(a, b);
}

// An array of descriptions is one block: the count in front, then the descriptions with their defaults.
TEST(FontRecords, DescriptionArraysKeepTheirCountInFrontAndGoBackWhole) {
    TextTest::CountingAllocator allocator;
    FontDescription* faces = Qel::Allocator::create_array<FontDescription>(&allocator, 3, "Test/Faces");
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(allocator.Bytes(), long(4 + 3 * sizeof(FontDescription)));
    // The count sits in the four bytes directly before the first element, so the pointer handed
    // out is not the start of the allocated block.
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(faces)[-1], 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(faces[i].mFamily[0], 0);
        EXPECT_FLOAT_EQ(faces[i].mWeight, 400);
        EXPECT_FLOAT_EQ(faces[i].mStretch, 1);
        EXPECT_EQ(faces[i].mEffectColor, 0xFF000000u);
    }
    Qel::Allocator::delete_array(faces, &allocator);
    EXPECT_EQ(allocator.Blocks(), 0);
    allocator.FailAfter(0);
    // A refused block must come back as null, not as an address moved past a count that was never
    // stored.
    EXPECT_EQ(Qel::Allocator::create_array<FontDescription>(&allocator, 3, "Test/Faces"), nullptr);
}

TEST(FontRecords, PointsAndRectanglesOrderFieldByField) {
    // The first fields tie at 0, so the second decides: 0 is less than 1, and the larger 5s behind
    // it no longer matter.
    EXPECT_TRUE(Rectangle(0, 0, 5, 5) < Rectangle(0, 1, 0, 0));
    EXPECT_FALSE(Rectangle(0, 1, 0, 0) < Rectangle(0, 0, 5, 5));
    EXPECT_TRUE(Rectangle(1, 1, 1, 1) < Rectangle(1, 1, 1, 2));
    EXPECT_TRUE(Point(1, 9) < Point(2, 0));
    EXPECT_TRUE(Point(1, 1) < Point(1, 2));
    // Equal points are not less than each other, the strictness that ordered containers and
    // sorting rely on.
    EXPECT_FALSE(Point(1, 1) < Point(1, 1));
}

TEST(TextStyles, DefaultsAreTheDocumentedOnes) {
    TextStyle s;
    EXPECT_EQ(s.mSize, 12.0f);
    EXPECT_EQ(s.mWeight, 400.0f);
    EXPECT_EQ(s.mEffectX, 1.0f);
    EXPECT_EQ(s.mEffectY, 1.0f);
    EXPECT_EQ(s.mStretch, 1.0f);
    EXPECT_EQ(s.mColor, 0xFFFFFFFFu);
    EXPECT_EQ(s.mEffectBaseColor, 0xFFFFFFFFu);
    EXPECT_EQ(s.mEffectColor, 0xFFFFFFFFu);
    EXPECT_EQ(s.mTextWrap, 4);
    EXPECT_EQ(s.mBackgroundColor, 0u);
    EXPECT_EQ(s.mFamilyNames[0][0], 0);
    EXPECT_EQ(s.mEffect, 0u);
}

TEST(TextStyles, EqualityAndHash) {
    TextStyle a, b;
    b.mEffectBaseColor = 0xFF00FF00;
    EXPECT_NE(a, b);
    b = a;
    CopyFamilyName(b.mFamilyNames[1], u"Other");
    EXPECT_NE(a, b);
    // Unequal styles may share a hash, as here; the reverse, equal styles with different hashes,
    // would break lookups in a hashed container.
    EXPECT_EQ(TextStyleHash()(a), TextStyleHash()(b));  // only the first family name is hashed
    b = a;
    b.mColor = 0xFF000000;
    EXPECT_NE(TextStyleHash()(a), TextStyleHash()(b));
}

TEST(TextStyles, ManagerSharesEqualRecordsAndGeneratesIds) {
    StyleManager m(nullptr);
    TextStyle plain, red;
    red.mColor = 0xFFFF0000;
    EXPECT_EQ(m.AddStyle(kStyleIdUnknown, plain), 1u);
    EXPECT_EQ(m.AddStyle(kStyleIdUnknown, plain), 1u);
    EXPECT_EQ(m.EnumerateStyles(nullptr, 0), 1u);
    EXPECT_EQ(m.AddStyle(kStyleIdUnknown, red), 2u);

    // The same style under two ids is one record.
    EXPECT_EQ(m.AddStyle(5, red), 5u);
    // Comparing the pointers, not the contents, shows that both ids lead to one shared record.
    // Removing id 2 next must therefore leave the record alive for id 5.
    EXPECT_EQ(m.GetStyle(5), m.GetStyle(2));
    m.RemoveStyle(2);
    ASSERT_NE(m.GetStyle(5), nullptr);
    TextStyle out;
    EXPECT_EQ(m.GetStyle(5, &out), &out);
    EXPECT_EQ(out, red);
    EXPECT_EQ(m.GetStyle(2), nullptr);

    // A caller's own id 3 is skipped by the generator.
    TextStyle big;
    big.mSize = 30;
    m.AddStyle(3, big);
    TextStyle small;
    small.mSize = 6;
    // The generator has given out 1 and 2, and 3 is now taken by the caller, so the next free
    // number is 4.
    EXPECT_EQ(m.AddStyle(kStyleIdUnknown, small), 4u);

    uint32_t ids[2];
    // The result is the full count, ids 1, 3, 4 and 5, although the array has room for only two of
    // them.
    EXPECT_EQ(m.EnumerateStyles(ids, 2), 4u);
    m.RemoveStyle(kStyleIdAll);
    EXPECT_EQ(m.EnumerateStyles(nullptr, 0), 0u);
    // Id 5 is free again after the removal and is next after 4; a counter that started over would
    // return 1.
    EXPECT_EQ(m.AddStyle(kStyleIdUnknown, plain), 5u);  // the counter goes on from where it stood
}

TEST(TextStyles, RecordsComeFromTheManagersAllocatorAndGoBack) {
    TextTest::CountingAllocator counting;
    {
        // The inner scope destroys the manager before the final count, so both the replaced record
        // and the last one must have gone back by then.
        StyleManager m(&counting);
        TextStyle s;
        m.AddStyle(7, s);
        s.mSize = 1;
        m.AddStyle(7, s);  // replaces the record
        EXPECT_GT(counting.Bytes(), 0);
    }
    EXPECT_EQ(counting.Bytes(), 0);
}

TEST(TextStyles, StyleIdsAreFnv1OfTheName) {
    EXPECT_EQ(GetStyleId(nullptr), 0u);
    EXPECT_EQ(GetStyleId(""), 0u);
    // FNV-1 multiplies before it mixes in the byte: 0x811C9DC5 times 0x01000193 leaves 0x050C5D1F
    // in 32 bits, and XOR with 0x61 gives 0x050C5D7E. Swapping the two steps would change every
    // id.
    EXPECT_EQ(GetStyleId("a"), 0x050C5D7Eu);
    EXPECT_EQ(GetStyleId("foobar"), 0x31F0B262u);
    EXPECT_NE(GetStyleId("Title"), GetStyleId("title"));
    EXPECT_EQ(fclamp(300, 0, 255), 255);
    EXPECT_EQ(fclamp(-1, 0, 255), 0);
    // The first argument lands in the top byte and the last in the lowest.
    EXPECT_EQ(PackARGB(1, 2, 3, 4), 0x01020304u);
}

TEST(UnicodePredicates, Table) {
    struct Row {
        char16_t c;
        bool white, zeroWidth, join;
        Script script;
    };
    // The predicates are independent of each other: 0x2028 is both white space and zero width,
    // 0x00AD is zero width only, and 0x200C and 0x200D are join controls as well as zero width.
    const Row rows[] = {
        {0x0020, true, false, false, kScriptCommon},     {0x0085, true, false, false, kScriptCommon},
        {0x1680, true, false, false, kScriptCommon},     {0x180E, true, false, false, kScriptCommon},
        {0x0000, false, false, false, kScriptCommon},    {0x00AD, false, true, false, kScriptCommon},
        {0x200B, false, true, false, kScriptCommon},     {0x200C, false, true, true, kScriptInherited},
        {0x200D, false, true, true, kScriptInherited},   {0xFEFF, false, true, false, kScriptCommon},
        {0x2028, true, true, false, kScriptCommon},      {0x3000, true, false, false, kScriptCommon},
        {u'A', false, false, false, kScriptLatin},       {0x00BA, false, false, false, kScriptLatin},
        {0x00B5, false, false, false, kScriptGreek},     {0x00FF, false, false, false, kScriptLatin},
        {0x0301, false, false, false, kScriptInherited}, {0x0414, false, false, false, kScriptCyrillic},
        {0x05D0, false, false, false, kScriptHebrew},    {0x0627, false, false, false, kScriptArabic},
        {0x0E01, false, false, false, kScriptThai},      {0x3042, false, false, false, kScriptHiragana},
        {0x30A2, false, false, false, kScriptKatakana},  {0x4E00, false, false, false, kScriptHan},
        {0xAC00, false, false, false, kScriptHangul},    {0xFFFF, false, false, false, kScriptCommon},
    };
    for (const Row& r : rows) {
        // Names the row in a failure message; the cast makes the character print as a hexadecimal
        // number.
        SCOPED_TRACE(testing::Message() << std::hex << unsigned(r.c));
        EXPECT_EQ(IsCharWhiteSpace(r.c), r.white);
        EXPECT_EQ(IsCharZeroWidth(r.c), r.zeroWidth);
        EXPECT_EQ(IsCharJoinControl(r.c), r.join);
        EXPECT_EQ(GetScriptFromChar(r.c), r.script);
    }
}

}  // namespace
