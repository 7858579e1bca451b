// String tables read from packs: both modes, removal of id-mode packs, refusals; the audio manager's volumes.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxDictionary.h"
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

// A table in id mode takes only packs with ids: an older pack's offsets would be read as ids. Each refusal says
// why on an "ERROR:  " line and leaves the table as it was.
TEST(PxDictionary, PacksWithoutIdsCannotJoinATableOfIds) {
    StringPackBuilder ids;
    ids.strings = {{1, u"one"}};
    const auto idPack = ids.bytes();
    struct Case {
        unsigned version;
        bool idMode;
    } cases[] = {{2, false}, {3, false}, {4, false}, {5, false}, {4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " ids " << c.idMode);
        PxDictionary d;
        ASSERT_NE(d.addStrings(idPack.data(), idPack.size()), PxDictionary::kPackRefused);
        StringPackBuilder b;
        b.version = c.version;
        b.idMode = c.idMode;
        b.strings = {{2, u"two"}, {3, u"three"}};
        const auto pack = b.bytes();
        testing::internal::CaptureStdout();
        EXPECT_EQ(d.addStrings(pack.data(), pack.size()), PxDictionary::kPackRefused);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.rfind("ERROR:  ", 0), 0u) << log;
        EXPECT_EQ(d.getNumStrings(), 1);
        EXPECT_EQ(text(d.getString(1)), u"one");
        EXPECT_EQ(d.getString(2), nullptr);
    }
}

TEST(PxDictionary, RemovingAPackKeepsTheOthersFound) {
    StringPackBuilder a, b, c;
    a.little = false;
    a.strings = {{0xA1, u"a one \u00a3"}, {0x55, u"shared by A"}};
    b.strings = {{0xB1, u"b one"}, {0x55, u"shared by B"}, {0xB2, u""}};
    c.little = false;
    c.strings = {{0xC1, u"c \u00a3"}};
    const auto pa = a.bytes(), pb = b.bytes(), pc = c.bytes();
    PxDictionary d;
    const uint32_t na = d.addStrings(pa.data(), pa.size());
    const uint32_t nb = d.addStrings(pb.data(), pb.size());
    const uint32_t nc = d.addStrings(pc.data(), pc.size());
    EXPECT_EQ(text(d.getString(0x55)), u"shared by B");
    EXPECT_EQ(text(d.getString(0xA1)), u"a one $");  // each big-endian pack's pound signs, in its own units only
    EXPECT_EQ(text(d.getString(0xC1)), u"c $");
    EXPECT_EQ(d.getBlockLength(), 20u + 19u + 4u);

    d.removeStrings(na);
    EXPECT_EQ(d.getBlockLength(), 23u);
    EXPECT_EQ(d.getString(0xA1), nullptr);
    EXPECT_EQ(d.getString(0x55), nullptr);  // removing either pack of a shared id removes the id
    EXPECT_EQ(text(d.getString(0xB1)), u"b one");
    EXPECT_EQ(text(d.getString(0xB2)), u"");
    EXPECT_EQ(text(d.getString(0xC1)), u"c $");
    const auto* first = static_cast<const PxDictionary::StringPack*>(d.getPacks().getFirst());
    EXPECT_EQ(first->m_uiPackNumber, nb);
    EXPECT_EQ(first->m_uiFirstUnit, 0u);  // B's texts moved to the start of the block

    d.removeStrings(nc + 100);  // no such pack
    d.removeStrings(nb);
    EXPECT_EQ(d.getString(0xB1), nullptr);
    EXPECT_EQ(text(d.getString(0xC1)), u"c $");
    EXPECT_EQ(d.getBlockLength(), 4u);
    d.removeStrings(nc);
    EXPECT_EQ(d.getString(0xC1), nullptr);
    EXPECT_TRUE(d.getPacks().isEmpty());
    EXPECT_EQ(d.getBlockLength(), 0u);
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
