#include "game/rules/SaveGameFormat.h"
#include "game/saves/QuorvanePreferences.h"
#include "game/saves/SaveGameMgr.h"
#include "tests/game/net/NetTestKit.h"
#include "tests/game/rules/RulesFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/uikit/foundation/PrefsTestDir.h"

namespace {

class SaveSlots : public rules_test::RulesTest<NetGame> {
protected:
    void SetUp() override {
        rules_test::RulesTest<NetGame>::SetUp();
        dir.SetUpDir();
        start(3);
    }
    void TearDown() override {
        dir.TearDownDir();
        rules_test::RulesTest<NetGame>::TearDown();
    }
    struct Dir : PrefsTestDir {
        void SetUpDir() { SetUp(); }
        void TearDownDir() { TearDown(); }
        void TestBody() override {}
        static std::vector<unsigned char> bytes() { return fileBytes(); }
    } dir;
    std::vector<long> ids(SaveGameMgr& m) {
        std::vector<long> out;
        for (auto* meta : m.slots()) out.push_back(meta->m_id);
        return out;
    }
    std::vector<char> snapshot() {
        std::vector<char> b(3900);
        b.resize(SaveGameFormat::saveGame(game, b.data(), b.size(), 5, 0));
        return b;
    }
};

TEST_F(SaveSlots, SaveListLoadAndRestart) {
    unsigned char ok = 0;
    std::vector<char> first;
    {
        SaveGameMgr mgr(&game, nullptr);
        EXPECT_TRUE(mgr.slots().empty());
        EXPECT_FALSE(mgr.isAGameResumable(SaveGameMgr::SaveLocal));
        P(1).m_money = 777;
        first = snapshot();
        EXPECT_EQ(mgr.save(-1, ok), 0);
        EXPECT_TRUE(ok);
        EXPECT_EQ(mgr.getAutosaveSlot(), 0);
        EXPECT_TRUE(mgr.isAGameResumable(SaveGameMgr::SaveLocal));
        P(1).m_money = 5;
        EXPECT_EQ(mgr.save(-1, ok), 1);
        EXPECT_EQ(ids(mgr), (std::vector<long>{1, 0}));
        EXPECT_EQ(mgr.save(0, ok), 0);  // rewriting moves the slot to the front
        EXPECT_EQ(ids(mgr), (std::vector<long>{0, 1}));
        EXPECT_EQ(mgr.getMetaData(0)->m_players, 3);
        EXPECT_EQ(mgr.getMetaData(0)->m_dataLength, long(first.size()));  // 2926 less one token id
    }
    shutdown_CPreferences();
    SaveGameMgr mgr(&game, nullptr);
    EXPECT_EQ(ids(mgr), (std::vector<long>{0, 1}));
    EXPECT_EQ(mgr.getAutosaveSlot(), 0);
    EXPECT_EQ(mgr.canLoad(1), 0);
    EXPECT_EQ(mgr.canLoad(7), 1);
    EXPECT_EQ(mgr.canResume(), 0);
    P(1).m_money = 1;
    ASSERT_TRUE(mgr.load(1));
    EXPECT_EQ(P(1).m_money, 5);
    ASSERT_TRUE(mgr.resume());
    EXPECT_EQ(P(1).m_money, 5);  // loading a slot rewrote the autosave with it
    SaveGameMgr::MetaData* list[20];
    EXPECT_EQ(mgr.getMetaData(SaveGameMgr::SaveLocal, list, 20), 2);
    EXPECT_EQ(mgr.getLatestSaveId(SaveGameMgr::SaveLocal), 0);
    EXPECT_FALSE(mgr.saveGamesPresent(SaveGameMgr::SaveTabletop));
}

// A saved game's kind: a network game's follows the connection type of the network manager in use (a local
// network game was stored as "another kind", so the network menus never listed it), and it keeps the autosave
// out of it.
TEST_F(SaveSlots, ANetworkGameIsSavedAsItsConnectionsKind) {
    struct Case {
        const char* name;
        bool network;
        int manager;  // -1 none, else its connection type
        SaveGameMgr::SaveGameTp type;
    } const cases[] = {
        {"local", false, -1, SaveGameMgr::SaveLocal},
        {"local, a manager set up", false, ConnectionTypeWiFi, SaveGameMgr::SaveLocal},
        {"over the local network", true, ConnectionTypeWiFi, SaveGameMgr::SaveNetwork},
        {"over Bluetooth", true, ConnectionTypeBluetooth, SaveGameMgr::SaveBluetooth},
        {"no manager", true, -1, SaveGameMgr::SaveOther},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        net_test::RecordingNetMgr manager;
        if (k.manager >= 0) manager.m_type = static_cast<ConnectionType>(k.manager);
        game.setNetManager(k.manager >= 0 ? &manager : nullptr);
        game.setNetGame(k.network);
        SaveGameMgr mgr(&game, nullptr);
        EXPECT_EQ(mgr.getSaveGameType(), k.type);
        unsigned char ok = 0;
        const long id = mgr.save(-1, ok);
        ASSERT_GE(id, 0);
        EXPECT_EQ(mgr.getMetaData(id)->m_type, k.type);
        SaveGameMgr::MetaData* list[20];
        EXPECT_EQ(mgr.getMetaData(k.type, list, 20), 1);
        EXPECT_EQ(mgr.getAutosaveSlot() == id, !k.network);  // only a local game's save rewrites the autosave
        mgr.eraseAllSaveGameData();
        game.setNetGame(false);
        game.setNetManager(nullptr);
    }
}

TEST_F(SaveSlots, DamagedRecordsAndAStaleIndexKeepTheOtherSaves) {
    unsigned char ok = 0;
    {
        SaveGameMgr mgr(&game, nullptr);
        for (int i = 0; i < 3; ++i) mgr.save(-1, ok);
    }
    // Slot 1's metadata goes missing, slot 2's data is damaged.
    ASSERT_TRUE(QuorvanePreferences::erase("savegame.meta1"));
    char junk[3] = {1, 2, 3};
    CFStringRef k = CFStringCreateWithCString(nullptr, "savegame.data2", 0);
    CFDataRef d = CFDataCreateWithBytesNoCopy(nullptr, reinterpret_cast<unsigned char*>(junk), 3, nullptr);
    CFPreferencesSetAppValueData(k, d, nullptr);
    CFRelease(d);
    CFRelease(k);
    qv_test::StartLogCapture();
    SaveGameMgr mgr(&game, nullptr);
    EXPECT_EQ(qv_test::TakeLogCapture(), "ERROR:  save slots: metadata of slot 1 unreadable, slot skipped\n");
    EXPECT_EQ(ids(mgr), (std::vector<long>{2, 0}));
    qv_test::StartLogCapture();
    EXPECT_EQ(mgr.canLoad(2), 1);
    EXPECT_EQ(qv_test::TakeLogCapture(),
              "ERROR:  preferences: record savegame.data2 in " + preferences()->path() + " refused\n");
    EXPECT_FALSE(mgr.load(2));
    EXPECT_EQ(mgr.canLoad(0), 0);
    EXPECT_TRUE(mgr.load(0));
}

TEST_F(SaveSlots, FullSlotsReuseTheOldestAndEraseUpdatesTheIndex) {
    unsigned char ok = 0;
    SaveGameMgr mgr(&game, nullptr);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(mgr.save(-1, ok), i);
    bool isFree = true;
    EXPECT_EQ(mgr.getNextAvailId(isFree), 0);
    EXPECT_FALSE(isFree);
    EXPECT_EQ(mgr.save(-1, ok), 0);
    EXPECT_EQ(mgr.slots().size(), 100u);
    EXPECT_EQ(mgr.slots().front()->m_id, 0);
    EXPECT_EQ(mgr.erase(42), -1);
    EXPECT_EQ(mgr.erase(42), 42);
    EXPECT_EQ(mgr.getNextAvailId(isFree), 42);
    EXPECT_TRUE(isFree);
    EXPECT_FALSE(QuorvanePreferences::exists("savegame.data42"));
    EXPECT_EQ(mgr.erase(100), 100);
    EXPECT_FALSE(mgr.isAGameResumable(SaveGameMgr::SaveLocal));
    EXPECT_FALSE(mgr.resume());
    mgr.eraseAllSaveGameData();
    EXPECT_TRUE(mgr.slots().empty());
    EXPECT_FALSE(QuorvanePreferences::exists("savegame.index"));
}

TEST_F(SaveSlots, AFailedBackgroundAutosaveIsReportedNextTimeAndTheNextSaveStoresIt) {
    unsigned char ok = 0;
    {
        SaveGameMgr mgr(&game, nullptr);
        P(1).m_money = 100;
        EXPECT_EQ(mgr.autoSave(ok), SaveGameMgr::kAutosaveId);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(QuorvanePreferences::waitForBackgroundWrites());
        const auto before = dir.bytes();
        ASSERT_EQ(std::system("mkdir -p data/PrefCurApp.bin.new/x"), 0);
        P(1).m_money = 321;
        mgr.autoSave(ok);
        EXPECT_TRUE(ok);  // queued; the disk has not answered yet
        EXPECT_FALSE(QuorvanePreferences::waitForBackgroundWrites());
        EXPECT_EQ(dir.bytes(), before);
        mgr.autoSave(ok);
        EXPECT_FALSE(ok);  // the failure of the write before
        ASSERT_EQ(std::system("rm -rf data/PrefCurApp.bin.new"), 0);
        EXPECT_EQ(mgr.save(-1, ok), 0);  // written at once, the autosave records with it
        EXPECT_TRUE(ok);
    }
    shutdown_CPreferences();
    SaveGameMgr mgr(&game, nullptr);
    P(1).m_money = 1;
    ASSERT_TRUE(mgr.resume());
    EXPECT_EQ(P(1).m_money, 321);
    ASSERT_TRUE(mgr.load(0));
    EXPECT_EQ(P(1).m_money, 321);
}

TEST(SaveSlotVersions, FormatVersionByMetadataVersion) {
    const std::vector<std::pair<int, long>> table = {{7, 1}, {8, 2}, {9, 3}, {10, 4}, {11, 5}, {127, 5}, {-1, 1}};
    for (auto [meta, format] : table) EXPECT_EQ(SaveGameMgr::getNetVersionForSaveGameVersion(meta), format) << meta;
}

}  // namespace
