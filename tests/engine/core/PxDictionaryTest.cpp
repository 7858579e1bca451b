// String tables read from packs, the resource manager's table and locale, the audio manager's volumes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "tests/engine/core/StringPackBuilder.h"

using pellix::PxDictionary;

namespace {

std::u16string text(const char16_t* s) {
    return s ? std::u16string(s) : std::u16string(u"<null>");
}

}  // namespace

TEST(PxDictionary, IndexModePacksOfEveryHeaderLayout) {
    struct Case {
        unsigned version;
        bool little, wide;
    } cases[] = {{2, true, false},  {2, false, false}, {3, true, true}, {3, false, true},
                 {3, false, false}, {4, true, true},   {5, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " little " << c.little << " wide " << c.wide);
        StringPackBuilder b;
        b.version = c.version;
        b.little = c.little;
        b.wideOffsets = c.wide;
        b.idMode = false;
        b.strings = {{0, u"Go"}, {0, u""}, {0, u"\u00e9t\u00e9 \u00a3"}, {0, u"Jail"}, {0, u"End"}};
        const auto pack = b.bytes();
        PxDictionary d;
        EXPECT_EQ(d.init(pack.data(), pack.size()), PxDictionary::s_uiPackCount);
        EXPECT_EQ(d.getNumStrings(), 5);
        EXPECT_EQ(text(d.getString(0)), u"Go");
        EXPECT_EQ(text(d.getString(1)), u"");
        EXPECT_EQ(text(d.getString(2)), u"\u00e9t\u00e9 \u00a3");  // index mode keeps the pound sign
        EXPECT_EQ(text(d.getString(4)), u"End");
        EXPECT_EQ(text(d.getString(999)), u"End");  // beyond the end: the last string
    }
    PxDictionary empty;
    EXPECT_EQ(empty.getString(0), nullptr);
}

TEST(PxDictionary, CountIsBigEndianInALittleEndianPack) {
    StringPackBuilder b;
    b.idMode = false;
    b.strings = {{0, u"a"}, {0, u"b"}, {0, u"c"}};
    const auto pack = b.bytes();
    ASSERT_EQ(pack[1], 1);
    EXPECT_EQ(pack[4], 0x00);
    EXPECT_EQ(pack[5], 0x03);
    PxDictionary d;
    d.addStrings(pack.data(), pack.size());
    EXPECT_EQ(d.getNumStrings(), 3);
}

TEST(PxDictionary, IdModeLooksUpByIdAndTheLaterPackWins) {
    StringPackBuilder a;
    a.strings = {{0x80c8ca32, u"Player"}, {0x11, u"first"}};
    StringPackBuilder b;
    b.little = false;
    b.strings = {{0x11, u"second \u00a3"}, {0x22, u"x"}};
    const auto pa = a.bytes(), pb = b.bytes();
    PxDictionary d;
    const uint32_t na = d.addStrings(pa.data(), pa.size());
    const uint32_t nb = d.addStrings(pb.data(), pb.size());
    EXPECT_EQ(nb, na + 1);
    EXPECT_TRUE(d.getFlags() & PxDictionary::kFlagIdMode);
    EXPECT_EQ(text(d.getString(0x80c8ca32)), u"Player");
    EXPECT_EQ(text(d.getString(0x11)), u"second $");  // a big-endian pack's pound sign becomes the dollar sign
    EXPECT_EQ(text(d.getString(0x22)), u"x");
    EXPECT_EQ(d.getString(0x33), nullptr);
    EXPECT_EQ(d.getString(0x100000011ul), nullptr);
    EXPECT_EQ(d.getNumStrings(), 4);
}

TEST(PxDictionary, DamagedPacksAreRefusedAndChangeNothing) {
    StringPackBuilder good;
    good.strings = {{7, u"seven"}, {8, u"eight"}};
    const auto pack = good.bytes();
    StringPackBuilder index = good;
    index.idMode = false;
    const auto indexPack = index.bytes();

    // Every cut of a pack is refused: the header, ids, offsets or the texts' zero units lie beyond the end.
    for (const auto* p : {&pack, &indexPack})
        for (size_t cut = 0; cut < p->size(); ++cut) {
            PxDictionary d;
            EXPECT_EQ(d.addStrings(p->data(), cut), PxDictionary::kPackRefused) << "cut at " << cut;
            EXPECT_EQ(d.getNumStrings(), 0);
            EXPECT_EQ(d.getString(7), nullptr);
        }

    auto refused = [](std::vector<unsigned char> bytes) {
        PxDictionary d;
        return d.addStrings(bytes.data(), bytes.size()) == PxDictionary::kPackRefused && d.getNumStrings() == 0;
    };
    // Offsets are at 10 + 4 * 2 = 18 (32-bit, little-endian).
    auto withOffset = [&](int which, uint32_t value) {
        auto b = pack;
        for (int i = 0; i < 4; ++i) b[18 + 4 * which + i] = uint8_t(value >> (8 * i));
        return b;
    };
    EXPECT_TRUE(refused(withOffset(1, 0xFFFFFFF0u)));  // far beyond the end
    EXPECT_TRUE(refused(withOffset(1, 27)));           // odd: not on a unit of the run
    EXPECT_TRUE(refused(withOffset(1, 20)));           // before the first text
    auto longer = pack;
    longer[6] = 40;  // text length beyond the pack
    EXPECT_TRUE(refused(longer));
    auto unterminated = pack;
    unterminated.resize(unterminated.size() - 2);  // last zero unit gone, text length still counts it
    unterminated[6] = uint8_t(unterminated[6] - 1);
    EXPECT_TRUE(refused(unterminated));
    StringPackBuilder v4 = good;
    v4.version = 4;  // ids but no text length: nothing to look up
    EXPECT_TRUE(refused(v4.bytes()));
    PxDictionary d;
    EXPECT_EQ(d.addStrings(nullptr, 10), PxDictionary::kPackRefused);
}

// Random damage to good packs: each is either refused or read, and every text found ends inside the table (the
// sanitizer builds catch any read past it).
TEST(PxDictionary, RandomlyDamagedPacksNeverReadOutside) {
    std::mt19937 rng(11);
    for (int round = 0; round < 4000; ++round) {
        StringPackBuilder b;
        b.version = 2 + rng() % 4;
        b.little = rng() % 2;
        b.wideOffsets = rng() % 2;
        b.idMode = rng() % 2;
        for (uint32_t i = 0, n = rng() % 5; i < n; ++i) b.strings.push_back({uint32_t(i * 3), u"text"});
        auto pack = b.bytes();
        for (int flips = 1 + int(rng() % 3); flips > 0 && !pack.empty(); --flips)
            pack[rng() % pack.size()] = uint8_t(rng());
        if (rng() % 4 == 0) pack.resize(rng() % (pack.size() + 1));
        PxDictionary d;
        if (d.addStrings(pack.data(), pack.size()) == PxDictionary::kPackRefused) {
            EXPECT_EQ(d.getNumStrings(), 0);
            continue;
        }
        for (unsigned long id = 0; id < 16; ++id)
            if (const char16_t* t = d.getString(id)) (void)std::u16string(t);
    }
}

TEST(PxResourceManager, LocaleAndStringTableFile) {
    char pattern[] = "/tmp/qv-strings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(pattern), 0);
    ASSERT_EQ(std::system("mkdir -p strings"), 0);
    const uint32_t language = pellix::PxUtil::getLanguage();

    using pellix::PxResourceManager;
    PxResourceManager::destroy();
    EXPECT_EQ(PxResourceManager::getInstance(), nullptr);
    PxResourceManager* rm = PxResourceManager::instantiate();
    EXPECT_EQ(PxResourceManager::instantiate(), rm);
    EXPECT_EQ(rm->getStrings(), nullptr);

    struct {
        uint32_t language;
        const char* code;
    } codes[] = {{1, "enUS"}, {2, "enUK"}, {3, "enUS"}, {256, "ptPT"}, {512, "zhCN"}, {1024, "enUS"}};
    for (auto& c : codes) {
        pellix::PxUtil::setLanguage(c.language);
        EXPECT_STREQ(PxResourceManager::getLocaleString(), c.code) << c.language;
    }

    auto write = [](const char* path, const char16_t* s) {
        StringPackBuilder b;
        b.strings = {{1, s}};
        const auto bytes = b.bytes();
        FILE* f = std::fopen(path, "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    pellix::PxUtil::setLanguage(4);
    rm->loadDictionary("strings/strings_%s", "dat");  // no file at all: an empty table
    ASSERT_NE(rm->getStrings(), nullptr);
    EXPECT_EQ(rm->getStrings()->getString(1), nullptr);
    write("strings/strings_enUS.dat", u"hello");
    rm->loadDictionary("strings/strings_%s", "dat");  // no French table: the English one
    EXPECT_EQ(text(rm->getStrings()->getString(1)), u"hello");
    write("strings/strings_frFR.dat", u"bonjour");
    rm->loadDictionary("strings/strings_%s", "dat");
    EXPECT_EQ(text(rm->getStrings()->getString(1)), u"bonjour");

    PxResourceManager::destroy();
    pellix::PxUtil::setLanguage(language);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(std::system((std::string("rm -rf ") + pattern).c_str()), 0);
}

TEST(PxAudioEffectManager, MasterVolumesAndMusicMode) {
    auto& audio = pellix::PxAudioEffectManager::getInstance();
    EXPECT_EQ(&audio, &pellix::PxAudioEffectManager::getInstance());
    audio.setMasterSfxVolume(0.25f);
    audio.setMasterMusicVolume(0.75f);
    audio.m_iMusicMode = 3;
    EXPECT_FLOAT_EQ(audio.getMasterSfxVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.getCurrentSfxVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.getMasterMusicVolume(), 0.75f);
    EXPECT_EQ(pellix::PxAudioEffectManager::getInstance().m_iMusicMode, 3);
}
