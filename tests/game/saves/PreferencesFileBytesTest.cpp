// The preferences file after one saved game, pinned byte for byte: the store's records in key order, each value
// a guarded record (CRC-32 from 1 over the length and the payload, the length, the payload), holding the slot's
// and the autosave's metadata, game data and empty event logs, and the index. The table is written from the
// layouts; only the saved game itself is taken as the rules write it (its own bytes are pinned beside the
// rules). A manager started on the table finds the game again.

#include "game/rules/SaveGameFormat.h"
#include "game/saves/QuorvanePreferences.h"
#include "game/saves/SaveGameMgr.h"
#include "tests/game/WireBytes.h"
#include "tests/game/rules/RulesFixture.h"
#include "tests/uikit/foundation/PrefsTestDir.h"

namespace {

using wire_test::Bytes;

// A value as the game stores it: CRC, length, payload.
Bytes guarded(const Bytes& payload) {
    Bytes b;
    b.u32(0).i32(static_cast<int32_t>(payload.size())).append(payload);
    wire_test::sealWithCrc(b);
    return b;
}

// One record of the store's file: length, type (0 data), key length, key, value size, value.
Bytes storeRecord(const std::string& key, const Bytes& value) {
    Bytes b;
    b.u32(uint32_t(16 + key.size() + value.size())).i32(0).u32(uint32_t(key.size()));
    for (char c : key) b.u8(static_cast<unsigned char>(c));
    b.u32(uint32_t(value.size())).append(value);
    return b;
}

// A slot's metadata: version 11, id, kind, game data length, save time, players, game time.
Bytes metadata(int32_t id, int32_t length, double saveTime, int players) {
    Bytes b;
    b.u8(11).i32(id).u8(0).i32(length).f64(saveTime).u8(uint32_t(players)).f64(0);
    return b;
}

class PreferencesFileBytes : public rules_test::RulesTest<NetGame> {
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
        using PrefsTestDir::fileBytes;
        using PrefsTestDir::restart;
        using PrefsTestDir::writeFile;
    } dir;
};

}  // namespace

TEST_F(PreferencesFileBytes, OneSavedGameInSlotZeroAndTheAutosave) {
    P(1).m_money = 777;
    std::vector<char> game5(3900);
    game5.resize(SaveGameFormat::saveGame(game, game5.data(), game5.size(), 5, 0));
    ASSERT_EQ(game5.size(), 2922u);  // three players: one token id less than four
    const Bytes gameData = Bytes().append(game5);

    double slotTime = 0, autosaveTime = 0;
    {
        SaveGameMgr mgr(&game, nullptr);
        unsigned char ok = 0;
        ASSERT_EQ(mgr.save(-1, ok), 0);
        ASSERT_TRUE(ok);
        slotTime = mgr.getMetaData(0)->m_saveTime;
        autosaveTime = mgr.getMetaData(SaveGameMgr::kAutosaveId)->m_saveTime;
    }
    dir.restart();

    // The autosave's metadata starts with the slot whose game it holds.
    const Bytes autometa = Bytes().i32(0).append(metadata(100, 2922, autosaveTime, 3));
    Bytes file;
    file.append(storeRecord("savegame.autodata", guarded(gameData)));
    file.append(storeRecord("savegame.autolog", guarded(Bytes())));
    file.append(storeRecord("savegame.autometa", guarded(autometa)));
    file.append(storeRecord("savegame.data0", guarded(gameData)));
    file.append(storeRecord("savegame.index", guarded(Bytes().u16(1).i32(0))));
    file.append(storeRecord("savegame.log0", guarded(Bytes())));
    file.append(storeRecord("savegame.meta0", guarded(metadata(0, 2922, slotTime, 3))));
    EXPECT_EQ(dir.fileBytes(), file.bytes());

    // The same table with the game in slot 7 and saved at another time, as a file left by an earlier run.
    Bytes other;
    other.append(storeRecord("savegame.data7", guarded(gameData)));
    other.append(storeRecord("savegame.index", guarded(Bytes().u16(1).i32(7))));
    other.append(storeRecord("savegame.log7", guarded(Bytes())));
    other.append(storeRecord("savegame.meta7", guarded(metadata(7, 2922, 1.5e9, 3))));
    dir.restart();
    dir.writeFile(other.bytes());
    SaveGameMgr mgr(&game, nullptr);
    ASSERT_EQ(mgr.slots().size(), 1u);
    const SaveGameMgr::MetaData* meta = mgr.getMetaData(7);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->m_saveTime, 1.5e9);
    EXPECT_EQ(meta->m_dataLength, 2922);
    EXPECT_EQ(meta->m_players, 3);
    EXPECT_EQ(meta->m_type, SaveGameMgr::SaveLocal);
    EXPECT_EQ(mgr.getAutosaveSlot(), -2);  // no autosave in that file
    EXPECT_EQ(mgr.canLoad(7), SaveGameMgr::LoadCheck::Loadable);
    P(1).m_money = 1;
    ASSERT_TRUE(mgr.load(7));
    EXPECT_EQ(P(1).m_money, 777);
}
