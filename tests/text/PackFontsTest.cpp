// The content tool's fonts, read back with the text engine: the five faces and four families the layouts ask
// for, valid checksums, the glyphs the CJK face gained, and the same bytes on every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "content/ContentWriter.h"
#include "tests/text/TextTestSupport.h"
#include "text/FontServer.h"
#include "text/Text.h"

using namespace Qel::Text;

namespace {

// Runs the registered font writer and checks its output both as files and through the text engine.
// WriteFontsTo looks the writer up by name and returns false when there is none or when it fails.
// The suite writes the fonts once into a shared folder, the tests read from there, and the repeat
// test writes a second set to compare. Because a failed write is just noted in sWritten, the tests
// look at that flag before they open a file.
bool WriteFontsTo(const std::string& folder) {
    for (const auto& w : Quorvane::Content::RegisteredWriters())
        if (std::strcmp(w.name, "fonts") == 0) return w.write(Quorvane::Content::Output(folder));
    return false;
}

class PackFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Each test may run in a process of its own, at the same time as the others.
        sFolder = TextTest::TempFolder(("pack-fonts-" + std::to_string(getpid())).c_str());
        sWritten = WriteFontsTo(sFolder);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(sFolder, ec);
    }
    static std::string sFolder;
    static bool sWritten;
};
std::string PackFonts::sFolder;
bool PackFonts::sWritten = false;

const char* const kFaces[] = {"QuorvaneSans.ttf", "QuorvaneSans-Bold.ttf", "QuorvaneSansMedium.ttf",
                              "QuorvaneSansBold.ttf", "QuorvaneCJK.ttf"};

TEST_F(PackFonts, EveryFaceHasItsLicenceAndValidChecksums) {
    ASSERT_TRUE(sWritten);
    for (const char* face : kFaces) {
        SCOPED_TRACE(face);
        const std::string base = std::string(face).substr(0, std::strlen(face) - 4);
        EXPECT_TRUE(std::filesystem::exists(sFolder + "/Fonts/LICENSE-" + base + ".txt"));
        const auto bytes = TextTest::ReadBytes(sFolder + "/Fonts/" + face);
        ASSERT_GT(bytes.size(), 12u);
        // The loop below reads four bytes at a time and would run past the end if the size were
        // not a multiple of four.
        ASSERT_EQ(bytes.size() % 4, 0u);
        uint32_t sum = 0;
        for (size_t i = 0; i < bytes.size(); i += 4) sum += TextTest::BigU32(bytes.data() + i);
        EXPECT_EQ(sum, 0xB1B0AFBAu);  // the head table's adjustment makes the whole file add up
        const uint16_t tables = uint16_t(bytes[4] << 8 | bytes[5]);
        for (uint16_t t = 0; t < tables; ++t) {
            // The directory follows the 12 byte header in entries of 16: tag, checksum at 4,
            // offset at 8, length at 12.
            const uint8_t* entry = bytes.data() + 12 + 16 * t;
            const uint32_t offset = TextTest::BigU32(entry + 8), length = TextTest::BigU32(entry + 12);
            // Widened before adding, so a huge offset cannot wrap round and pass; the check has to
            // come before the table is read.
            ASSERT_LE(size_t(offset) + length, bytes.size());
            uint32_t check = 0;
            for (uint32_t i = 0; i < length; i += 4) {
                // The last word of a table is padded with zeros: a length of 10 sums two full
                // words and then two bytes and two zeros.
                uint8_t word[4] = {};
                std::memcpy(word, bytes.data() + offset + i, std::min<uint32_t>(4, length - i));
                check += TextTest::BigU32(word);
            }
            // The stored checksum of head is taken with its adjustment field at zero, and the
            // field is filled in later, so a plain sum of that table does not match.
            if (std::memcmp(entry, "head", 4) != 0) {
                EXPECT_EQ(check, TextTest::BigU32(entry + 4)) << t;
            }
        }
    }
}

TEST_F(PackFonts, TheTextEngineFindsTheFamiliesTheLayoutsAskFor) {
    ASSERT_TRUE(sWritten);
    Init();
    {
        // The inner scope ends the server before Shutdown takes the library down.
        FontServer server(nullptr);
        const std::string dir = sFolder + "/Fonts";
        const std::u16string dir16(dir.begin(), dir.end());
        ASSERT_EQ(server.AddDirectory(dir16.c_str()), 5u);
        struct Want {
            const char16_t* family;
            float weight;
        } wants[] = {{u"Quorvane Sans", 400},
                     {u"Quorvane Sans", 700},
                     {u"Quorvane Sans Medium", 700},
                     {u"Quorvane Sans Bold", 700},
                     {u"Quorvane CJK", 400}};
        for (const Want& w : wants) {
            TextStyle style;
            CopyFamilyName(style.mFamilyNames[0], w.family);
            style.mWeight = w.weight;
            Font* font = server.GetFont(&style, nullptr, 0, 0xFFFF, -1, false);
            ASSERT_NE(font, nullptr);
            FontDescription d;
            font->GetFontDescription(d);
            // A non-null font is not enough: the name and weight show that it is the face asked
            // for and not a substitute.
            EXPECT_TRUE(FamilyNameEqual(d.mFamily, w.family));
            EXPECT_EQ(d.mWeight, w.weight);
            font->Release();
        }
        // The CJK face draws Latin names, prices and Hangul besides its own ideographs.
        TextStyle style;
        CopyFamilyName(style.mFamilyNames[0], u"Quorvane CJK");
        Font* cjk = server.GetFont(&style, nullptr, 0, 0xFFFF, -1, false);
        ASSERT_NE(cjk, nullptr);
        for (char16_t c : u"Az09_\u00e9\u2026\u20ac\u25cf\uac00\ud55c\u4e00\u3042") {
            if (!c) break;
            GlyphId id = 0;
            // Keeping missing characters makes the call store the invalid id; otherwise it would
            // store nothing and the 0 in id would pass for a glyph.
            cjk->GetGlyphIds(&c, 1, &id, false, 2, true);
            EXPECT_NE(id, kGlyphIdInvalid) << std::hex << unsigned(c);
            GlyphMetrics m;
            EXPECT_TRUE(cjk->GetGlyphMetrics(id, m)) << std::hex << unsigned(c);
            if (c == u'A') {
                EXPECT_GT(m.mSizeX, 0.0f);
            }
        }
        cjk->Release();
    }
    Shutdown();
}

TEST_F(PackFonts, SameBytesEveryRun) {
    ASSERT_TRUE(sWritten);
    const std::string again = TextTest::TempFolder(("pack-fonts-again-" + std::to_string(getpid())).c_str());
    ASSERT_TRUE(WriteFontsTo(again));
    // Compared inside EXPECT_TRUE, so a difference prints the face name and not two whole files.
    for (const char* face : kFaces)
        EXPECT_TRUE(TextTest::ReadBytes(sFolder + "/Fonts/" + face) == TextTest::ReadBytes(again + "/Fonts/" + face))
            << face;
    std::error_code ec;
    std::filesystem::remove_all(again, ec);
}

}  // namespace
