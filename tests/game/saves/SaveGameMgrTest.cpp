#include <dirent.h>

#include <cerrno>
#include <map>
#include <set>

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
        static std::vector<unsigned char> bytes(const char* path = "data/PrefCurApp.bin") { return fileBytes(path); }
        static void writeFile(const std::vector<unsigned char>& b) { PrefsTestDir::writeFile(b); }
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
    EXPECT_EQ(mgr.canLoad(1), SaveGameMgr::LoadCheck::Loadable);
    EXPECT_EQ(mgr.canLoad(7), SaveGameMgr::LoadCheck::Unreadable);
    EXPECT_EQ(mgr.canResume(), SaveGameMgr::LoadCheck::Loadable);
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
    EXPECT_EQ(mgr.canLoad(2), SaveGameMgr::LoadCheck::Unreadable);
    EXPECT_EQ(qv_test::TakeLogCapture(),
              "ERROR:  preferences: record savegame.data2 in " + preferences()->path() + " refused\n");
    EXPECT_FALSE(mgr.load(2));
    EXPECT_EQ(mgr.canLoad(0), SaveGameMgr::LoadCheck::Loadable);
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

// A loaded or resumed game goes on from the game time its save recorded.
TEST_F(SaveSlots, LoadAndResumeGiveBackTheSavedGameTime) {
    static double clock = 0;
    SaveGameMgr mgr(&game, nullptr);
    mgr.setGameTimeSource([](const GameController*) { return clock; });
    mgr.setGameTimeSink([](GameController*, double seconds) { clock = seconds; });
    unsigned char ok = 0;
    clock = 75.5;
    ASSERT_EQ(mgr.save(-1, ok), 0);
    clock = 120;
    mgr.autoSave(ok);
    ASSERT_TRUE(ok);
    clock = 0;
    ASSERT_TRUE(mgr.resume());
    EXPECT_DOUBLE_EQ(clock, 120);
    clock = 0;
    ASSERT_TRUE(mgr.load(0));
    EXPECT_DOUBLE_EQ(clock, 75.5);
    EXPECT_DOUBLE_EQ(mgr.getMetaData(100)->m_gameTime, 75.5);  // the autosave rewritten by the load has it too
}

// A save's event-log record goes to the log as it was stored, for a loaded slot and a resumed autosave alike; an
// empty record is not handed on.
TEST_F(SaveSlots, LoadAndResumeHandTheStoredEventLogOn) {
    static std::vector<std::string> handed;
    handed.clear();
    SaveGameMgr mgr(&game, nullptr);
    mgr.setEventLogSink([](GameController*, const char* block, size_t length) {
        handed.emplace_back(block, length);
        return long(length);
    });
    unsigned char ok = 0;
    ASSERT_EQ(mgr.save(-1, ok), 0);
    ASSERT_EQ(mgr.save(-1, ok), 1);
    mgr.autoSave(ok);
    ASSERT_TRUE(ok);
    const std::string slotLog("\xff\xff\xff\xff\x01\0\0\0\0\0\0\0", 12), autoLog("\0\0\0\0", 4);
    ASSERT_TRUE(QuorvanePreferences::save("savegame.log0", slotLog.data(), long(slotLog.size())));
    ASSERT_TRUE(QuorvanePreferences::save("savegame.autolog", autoLog.data(), long(autoLog.size())));
    ASSERT_TRUE(mgr.resume());
    ASSERT_TRUE(mgr.load(1));  // its record is empty
    ASSERT_TRUE(mgr.load(0));
    EXPECT_EQ(handed, (std::vector<std::string>{autoLog, slotLog}));
}

// Erasing the slot whose game the autosave holds erases the autosave with it; erasing another slot leaves it.
TEST_F(SaveSlots, ErasingTheAutosavesSlotErasesTheAutosave) {
    unsigned char ok = 0;
    SaveGameMgr mgr(&game, nullptr);
    ASSERT_EQ(mgr.save(-1, ok), 0);
    ASSERT_EQ(mgr.save(-1, ok), 1);  // the autosave now holds slot 1's game
    EXPECT_EQ(mgr.erase(0), -1);
    EXPECT_EQ(mgr.getAutosaveSlot(), 1);
    EXPECT_TRUE(mgr.isAGameResumable(SaveGameMgr::SaveLocal));
    EXPECT_EQ(mgr.erase(1), -1);
    EXPECT_EQ(mgr.getAutosaveSlot(), -2);
    EXPECT_FALSE(mgr.isAGameResumable(SaveGameMgr::SaveLocal));
    EXPECT_EQ(mgr.canResume(), SaveGameMgr::LoadCheck::Unreadable);
    for (const char* k : {"savegame.autodata", "savegame.autometa", "savegame.autolog", "savegame.index"})
        EXPECT_FALSE(QuorvanePreferences::exists(k)) << k;
}

// The autosave's records are on disk when the call returns, and a write that fails is reported by that call.
TEST_F(SaveSlots, AnAutosaveReportsItsOwnWrite) {
    unsigned char ok = 0;
    {
        SaveGameMgr mgr(&game, nullptr);
        P(1).m_money = 100;
        EXPECT_EQ(mgr.autoSave(ok), SaveGameMgr::kAutosaveId);
        EXPECT_TRUE(ok);
        shutdown_CPreferences();  // nothing kept in memory: what a restart finds is on disk
        P(1).m_money = 1;
        ASSERT_TRUE(mgr.resume());
        EXPECT_EQ(P(1).m_money, 100);
        const auto before = dir.bytes();
        ASSERT_EQ(std::system("mkdir -p data/PrefCurApp.bin.new/x"), 0);
        P(1).m_money = 321;
        mgr.autoSave(ok);
        EXPECT_FALSE(ok);  // this write failed, and says so
        EXPECT_EQ(dir.bytes(), before);
        ASSERT_EQ(std::system("rm -rf data/PrefCurApp.bin.new"), 0);
        mgr.autoSave(ok);
        EXPECT_TRUE(ok);
    }
    shutdown_CPreferences();
    SaveGameMgr mgr(&game, nullptr);
    P(1).m_money = 1;
    ASSERT_TRUE(mgr.resume());
    EXPECT_EQ(P(1).m_money, 321);
}

// One record of the preferences file as it lies there: where it starts, how long it is, its key.
struct FileRecord {
    size_t at = 0, length = 0;
    std::string key;
};

std::vector<FileRecord> fileRecords(const std::vector<unsigned char>& file) {
    auto u32 = [&file](size_t at) {
        return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
               uint32_t(file[at + 3]) << 24;
    };
    std::vector<FileRecord> out;
    for (size_t at = 0; at + 12 <= file.size();) {
        FileRecord r;
        r.at = at;
        r.length = u32(at);
        r.key.assign(reinterpret_cast<const char*>(&file[at + 12]), u32(at + 8));
        out.push_back(r);
        at += r.length;
    }
    return out;
}

std::vector<std::string> dataFolderNames() {
    std::vector<std::string> names;
    if (DIR* d = opendir("data")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

ssize_t diskFull(int, const void*, size_t) {
    errno = ENOSPC;
    return -1;
}

// Three saved games, then every record of the file damaged in turn: a byte of its length, type, key, value size or
// payload flipped, or the file cut inside it. Every game whose own records (metadata and data) are
// untouched still loads, and a new save never takes the id of a data record the file still holds. With the disk
// full as well, nothing is written at all: the damaged file stays byte for byte, with no copy and no new file.
TEST_F(SaveSlots, DamagedPreferenceFilesKeepEveryWholeGameAndFullDisksKeepTheFile) {
    unsigned char ok = 0;
    {
        SaveGameMgr mgr(&game, nullptr);
        for (int i = 0; i < 3; ++i) {
            P(1).m_money = 1000 + i;
            ASSERT_EQ(mgr.save(-1, ok), i);
            ASSERT_TRUE(ok);
        }
    }
    shutdown_CPreferences();
    const std::vector<unsigned char> saved = dir.bytes();
    const std::vector<FileRecord> records = fileRecords(saved);
    ASSERT_GE(records.size(), 13u);  // the index and the slots' and the autosave's three records each

    struct Damage {
        const char* name;
        long offset;  // in the record; -1: the file is cut in the middle of the record
    };
    const Damage damages[] = {{"length", 0},      {"type", 4},     {"key", 12},
                              {"value size", -2}, {"payload", -3}, {"cut", -1}};
    std::map<std::string, int> outcomes;
    for (bool full : {false, true}) {
        for (const FileRecord& r : records) {
            for (const Damage& d : damages) {
                SCOPED_TRACE(std::string(full ? "disk full, " : "") + d.name + " of " + r.key);
                std::vector<unsigned char> file = saved;
                const size_t valueSize = r.at + 12 + r.key.size();
                if (d.offset == -1)
                    file.resize(r.at + r.length / 2);
                else if (d.offset == -2)
                    file[valueSize] ^= 0x01;
                else if (d.offset == -3)
                    file[valueSize + 4 + (r.length - 16 - r.key.size()) / 2] ^= 0x10;
                else
                    file[r.at + size_t(d.offset)] ^= 0x01;
                shutdown_CPreferences();
                ASSERT_EQ(std::system("rm -rf data"), 0);
                dir.writeFile(file);
                // Whole: the records lie before any cut and are not the damaged one.
                auto whole = [&](const std::string& key) {
                    for (const FileRecord& other : records)
                        if (other.key == key) return other.at + other.length <= file.size() && other.at != r.at;
                    return false;
                };
                const CPreferencesWriteFunction previous = setPreferencesWriteFunction(full ? diskFull : nullptr);
                qv_test::StartLogCapture();
                {
                    SaveGameMgr mgr(&game, nullptr);
                    for (int slot = 0; slot < 3; ++slot) {
                        const std::string id = std::to_string(slot);
                        if (!whole("savegame.meta" + id) || !whole("savegame.data" + id)) continue;
                        EXPECT_EQ(mgr.canLoad(slot), SaveGameMgr::LoadCheck::Loadable) << "slot " << slot;
                        P(1).m_money = 1;
                        // Its result tells whether the autosave the load writes was stored, which depends on the
                        // damage case; what matters here is that the game came back.
                        static_cast<void>(mgr.load(slot));
                        EXPECT_EQ(P(1).m_money, 1000 + slot) << "slot " << slot;
                        ++outcomes["loaded"];
                    }
                    std::map<std::string, std::string> before;
                    for (const auto& [key, item] : preferences()->items())
                        if (key.rfind("savegame.data", 0) == 0 && key != "savegame.data" && item && item->data)
                            before[key] = std::string(reinterpret_cast<char*>(item->data), size_t(item->size));
                    P(1).m_money = 4242;
                    const long id = mgr.save(-1, ok);
                    EXPECT_EQ(ok != 0, !full);
                    EXPECT_EQ(before.count("savegame.data" + std::to_string(id)), 0u) << "new save took slot " << id;
                    for (const auto& [key, bytes] : before) {
                        const auto& items = preferences()->items();
                        auto it = items.find(key);
                        ASSERT_NE(it, items.end()) << key;
                        ASSERT_TRUE(it->second && it->second->data) << key;
                        EXPECT_EQ(std::string(reinterpret_cast<char*>(it->second->data), size_t(it->second->size)),
                                  bytes)
                            << key << " written over";
                    }
                }
                const std::string log = qv_test::TakeLogCapture();
                setPreferencesWriteFunction(previous);
                if (full) {
                    EXPECT_EQ(dir.bytes(), file);
                    EXPECT_EQ(dataFolderNames(), std::vector<std::string>{"PrefCurApp.bin"});
                    if (log.find("bytes skipped") != std::string::npos) {
                        EXPECT_NE(log.find("kept in place and not written over"), std::string::npos) << log;
                    }
                } else if (log.find("bytes skipped") != std::string::npos) {
                    EXPECT_EQ(dir.bytes("data/PrefCurApp.bin.bad"), file);
                }
            }
        }
    }
    EXPECT_GT(outcomes["loaded"], int(records.size()) * 6 * 2 * 2);  // most cases keep two or three games
}

TEST(SaveSlotVersions, FormatVersionByMetadataVersion) {
    const std::vector<std::pair<int, long>> table = {{7, 1}, {8, 2}, {9, 3}, {10, 4}, {11, 5}, {127, 5}, {-1, 1}};
    for (auto [meta, format] : table) EXPECT_EQ(SaveGameMgr::getNetVersionForSaveGameVersion(meta), format) << meta;
}

}  // namespace
