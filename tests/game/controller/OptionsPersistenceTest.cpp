// Options, language choice, last host and statistics kept in preference records across restarts.

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUtil.h"
#include "game/controller/GameController.h"
#include "game/rules/DiceStats.h"
#include "game/saves/QuorvanePreferences.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "tests/engine/core/StringPackBuilder.h"
#include "tests/game/controller/GameControllerProbe.h"
#include "tests/game/controller/HeadlessNeighbours.h"
#include "tests/uikit/foundation/PrefsTestDir.h"

namespace {

// Reads at most kNameUnits units, so a name field that has lost its zero unit still gives a
// bounded string instead of running on into the fields after it.
std::u16string nameOf(const char16_t* field) {
    size_t n = 0;
    while (n < OptionsData::kNameUnits && field[n]) ++n;
    return std::u16string(field, n);
}

// A record stored as it is, without the guard the preference records carry.
void storeRaw(const char* key, const std::vector<unsigned char>& bytes) {
    CFStringRef name = CFStringCreateWithCString(nullptr, key, 0);
    CFDataRef d = CFDataCreateWithBytesNoCopy(nullptr, bytes.data(), long(bytes.size()), nullptr);
    CFPreferencesSetAppValueData(name, d, nullptr);
    CFRelease(d);
    CFRelease(name);
    // Synchronising pushes the raw bytes out to the preference store, so a later load meets them
    // in place of any record saved under the same key.
    ASSERT_TRUE(CFPreferencesAppSynchronize(nullptr));
}

// Fixture that plays several program runs inside one test process. A run ends when m_controller is
// destroyed, which saves the options, and the next begins once the static records are back at
// their defaults, so a value seen after restart() must have come from the stored records.
class OptionsPersistence : public PrefsTestDir {
protected:
    void SetUp() override {
        PrefsTestDir::SetUp();
        // The language is process-wide state, so the old value is kept here and put back in
        // TearDown, and other tests don't inherit language 1.
        m_language = pellix::PxUtil::getLanguage();
        pellix::PxUtil::setLanguage(1);
        freshProcess();
        // The audio manager's own volumes, which the options leave alone when none are stored.
        audio().setMasterSfxVolume(0.3f);
        // 0.6 and 0.3 differ from each other and from the option default of 1.0, so a test can
        // tell an untouched manager from one that was given the option values.
        audio().setMasterMusicVolume(0.6f);
        audio().m_iMusicMode = 0;
    }
    void TearDown() override {
        // The controller goes first because its destructor still saves options, which needs the
        // preference folder and the managers that the following calls take down.
        m_controller.reset();
        pellix::PxResourceManager::destroy();
        pellix::PxFileManager::shutdown();
        pellix::PxUtil::setLanguage(m_language);
        PrefsTestDir::TearDown();
    }

    static pellix::PxAudioEffectManager& audio() { return pellix::PxAudioEffectManager::getInstance(); }

    // What a new process starts with: the static records at their defaults and no string table.
    void freshProcess() {
        // Clears what outlives a controller: the static options, the language record held by the
        // screen manager, and the loaded strings. The audio manager isn't touched, so its volumes
        // and music mode carry over from one simulated run to the next.
        GameController::resetForTests();
        const LanguageSelectionData defaults;
        HeadlessScreenManager::setLanguageData(&defaults);
        pellix::PxResourceManager::destroy();
    }

    // Installs a string table whose default player name is the given text.
    void stringTable(const char16_t* defaultName) {
        (void)std::system("mkdir -p strings");
        // The table holds an unrelated string beside the default name, so the name has to be found
        // by its id and not just by being the one entry.
        StringPackBuilder b;
        b.strings = {{0x11111111, u"other"}, {uint32_t(GameController::kDefaultNameStringId), defaultName}};
        const auto bytes = b.bytes();
        FILE* f = std::fopen("strings/strings_enUS.dat", "wb");
        // A fatal assertion leaves this helper only. The calling test goes on, without a loaded
        // table.
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        // The table is found through the file manager, here in the test's working folder.
        pellix::PxFileManager* files = pellix::PxFileManager::getInstance();
        // A test may install several tables, and the file manager keeps its locations until
        // TearDown, so the folder is added only when the list is empty.
        if (files->getSearchLocations().empty()) files->addSearchLocation(pellix::PxFileManager::FolderLocation, ".");
        pellix::PxResourceManager::instantiate()->loadDictionary("strings/strings_%s", "dat");
    }

    GameController& start() {
        // Callers let go of an earlier controller first. Otherwise the new one would be
        // constructed before the assignment destroyed the old one, whose save would then come
        // after the new run had begun.
        m_controller = std::make_unique<GameController>();
        m_controller->init(m_neighbours.ports());
        return *m_controller;
    }
    // Ends the program (the controller saves the options as it goes) and starts it again.
    GameController& restart(const char16_t* defaultName = nullptr) {
        // The order matters: the controller must save while the static records still hold the
        // test's values. With freshProcess() first, the defaults would be written over them. The
        // string table comes back before start(), because init picks the default name from it.
        m_controller.reset();
        PrefsTestDir::restart();
        freshProcess();
        if (defaultName) stringTable(defaultName);
        return start();
    }

    HeadlessNeighbours m_neighbours;
    // Declared after m_neighbours, whose ports it was given, so that it is destroyed before them
    // even without TearDown.
    std::unique_ptr<GameController> m_controller;
    uint32_t m_language = 1;
};

TEST_F(OptionsPersistence, FirstStartGivesTheDefaults) {
    GameController& c = start();
    const OptionsData& o = GameControllerProbe::s_options;
    EXPECT_EQ(probe(c).m_initialised, 1);
    EXPECT_FLOAT_EQ(o.m_fVolume, 1.0f);
    EXPECT_FLOAT_EQ(o.m_fEffectVolume, 1.0f);
    EXPECT_FLOAT_EQ(audio().getMasterMusicVolume(), 0.6f);  // no stored volume: the manager keeps its own
    EXPECT_FLOAT_EQ(audio().getMasterSfxVolume(), 0.3f);
    EXPECT_EQ(o.m_uiMusicState, 3u);
    // SetUp left the mode at 0, so the 3 shows that init hands the music state on to the audio
    // manager.
    EXPECT_EQ(audio().m_iMusicMode, 3);
    EXPECT_EQ(o.m_bAnimations, 1);
    EXPECT_EQ(o.m_bDidYouKnow, 0);
    EXPECT_EQ(o.m_bTelemetry, 1);
    EXPECT_EQ(o.m_uiDice, 0u);
    EXPECT_EQ(nameOf(o.m_aName), u"Player");  // no string table: the built-in name
    EXPECT_EQ(probe(c).m_reconnectInfo.m_hostAddress, 0u);
    EXPECT_EQ(probe(c).m_reconnectInfo.m_hostPort, 0);
    EXPECT_EQ(probe(c).m_reconnectInfo.m_ruleSetId, 0x6246AD7Fu);
    EXPECT_EQ(HeadlessScreenManager::getLanguageData()->m_bAskLanguage, 1);
    EXPECT_EQ(HeadlessScreenManager::getLanguageData()->m_uiLanguage, 0u);
}

TEST_F(OptionsPersistence, EveryOptionSurvivesARestart) {
    GameController& first = start();
    // This refers to the static record, not to a member of the controller, so it stays valid over
    // restart(). The controller reference taken above does not.
    OptionsData& o = GameControllerProbe::s_options;
    o.m_fVolume = 0.5f;
    o.m_fEffectVolume = 0.125f;
    o.m_uiMusicState = 4;
    o.m_uiDice = 2;
    o.m_bAnimations = 0;
    o.m_bDidYouKnow = 1;
    o.m_bTelemetry = 0;
    // 8 bytes are three letters and the zero unit, at two bytes each.
    std::memcpy(o.m_aName, u"Ada", 8);
    probe(first).m_reconnectInfo = {0xC0A80105u, 0xBEEF, 0x12345678u};
    LanguageSelectionData chosen;
    chosen.m_uiLanguage = 5;
    chosen.m_bAskLanguage = 0;
    HeadlessScreenManager::setLanguageData(&chosen);

    // Destroying the first controller does the saving here; the test makes no explicit call to
    // optionsSave().
    GameController& c = restart();
    EXPECT_FLOAT_EQ(o.m_fVolume, 0.5f);
    EXPECT_FLOAT_EQ(o.m_fEffectVolume, 0.125f);
    EXPECT_FLOAT_EQ(audio().getMasterMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(audio().getMasterSfxVolume(), 0.125f);
    EXPECT_EQ(o.m_uiMusicState, 4u);
    EXPECT_EQ(audio().m_iMusicMode, 4);
    EXPECT_EQ(o.m_uiDice, 2u);
    EXPECT_EQ(o.m_bAnimations, 0);
    EXPECT_EQ(o.m_bDidYouKnow, 1);
    // The telemetry choice and the name are read back too.
    EXPECT_EQ(o.m_bTelemetry, 0);
    EXPECT_EQ(nameOf(o.m_aName), u"Ada");
    EXPECT_EQ(probe(c).m_reconnectInfo.m_hostAddress, 0xC0A80105u);
    EXPECT_EQ(probe(c).m_reconnectInfo.m_hostPort, 0xBEEF);
    EXPECT_EQ(probe(c).m_reconnectInfo.m_ruleSetId, 0x12345678u);
    EXPECT_EQ(HeadlessScreenManager::getLanguageData()->m_uiLanguage, 5u);
    EXPECT_EQ(HeadlessScreenManager::getLanguageData()->m_bAskLanguage, 0);

    // The port record: u16 port, then two zero bytes.
    unsigned char port[4];
    ASSERT_TRUE(QuorvanePreferences::load("option.reconnectPort", port, 4));
    // The low byte comes first, so 0xBEEF is stored as EF BE. Its two bytes differ, which makes a
    // swapped order visible.
    EXPECT_EQ(port[0], 0xEF);
    EXPECT_EQ(port[1], 0xBE);
    EXPECT_EQ(port[2], 0);
    EXPECT_EQ(port[3], 0);
    char16_t name[10];
    EXPECT_TRUE(QuorvanePreferences::load("option.name", name, 20));
}

TEST_F(OptionsPersistence, StoredLanguageIsReadOnlyWhenTheScreenIsNotAskedFor) {
    start();
    // The flag itself comes back unchanged in each case. Only the value 1 holds the language back:
    // {1, 3} gives language 0, while {2, 7} gives 7, so the flag is not treated as a plain true or
    // false.
    struct Case {
        uint8_t flag;
        uint32_t language;
        uint32_t expectLanguage;
    } cases[] = {{0, 3, 3}, {1, 3, 0}, {0, 0, 0}, {2, 7, 7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << int(k.flag) << " language " << k.language);
        LanguageSelectionData record;
        record.m_uiLanguage = k.language;
        record.m_bAskLanguage = k.flag;
        // Set while the running controller is alive, so that the restart below first saves this
        // record and then reads it back.
        HeadlessScreenManager::setLanguageData(&record);
        restart();
        EXPECT_EQ(HeadlessScreenManager::getLanguageData()->m_bAskLanguage, k.flag);
        EXPECT_EQ(HeadlessScreenManager::getLanguageData()->m_uiLanguage, k.expectLanguage);
    }
}

TEST_F(OptionsPersistence, TheDefaultNameIsNeverStored) {
    stringTable(u"Spieler");
    start();
    OptionsData& o = GameControllerProbe::s_options;
    EXPECT_EQ(nameOf(o.m_aName), u"Spieler");
    restart(u"Spieler");
    EXPECT_FALSE(QuorvanePreferences::exists("option.name"));
    // The telemetry record proves that a save did take place, so the missing name was left out on
    // purpose and not because nothing was written.
    EXPECT_TRUE(QuorvanePreferences::exists("option.telemetry"));

    // A default longer than the field is cut to 9 units and a zero unit, and still counts as the default.
    restart(u"Joueur num\u00e9ro un");
    // Six letters, a space and two more letters make the 9 units that fit, which leaves the tenth
    // for the zero.
    EXPECT_EQ(nameOf(o.m_aName), u"Joueur nu");
    EXPECT_EQ(o.m_aName[9], 0);
    restart(u"Joueur num\u00e9ro un");
    EXPECT_FALSE(QuorvanePreferences::exists("option.name"));

    // An own name is kept; set back to the default, the stored one goes, so the default follows the language.
    std::memcpy(o.m_aName, u"Grace", 12);
    restart(u"Spieler");
    EXPECT_EQ(nameOf(o.m_aName), u"Grace");
    // The name is compared with the default of the run that is ending, Spieler, so its record is
    // removed. The next run then finds no stored name and takes its own default, Jugador.
    std::memcpy(o.m_aName, u"Spieler", 16);
    restart(u"Jugador");
    EXPECT_FALSE(QuorvanePreferences::exists("option.name"));
    EXPECT_EQ(nameOf(o.m_aName), u"Jugador");
    // A table without the name's string: the built-in name.
    restart(nullptr);
    // With a null argument restart() installs no table, and freshProcess() has dropped the
    // previous one, so there is no string to look up.
    EXPECT_EQ(nameOf(o.m_aName), u"Player");
}

TEST_F(OptionsPersistence, AStoredNameAlwaysEndsInsideTheField) {
    // All ten units are letters, so the record has the right length but no zero unit. Loading must
    // put a zero in the last place, which costs the J.
    const char16_t full[10] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'};
    ASSERT_TRUE(QuorvanePreferences::save("option.name", full, sizeof full));
    start();
    EXPECT_EQ(nameOf(GameControllerProbe::s_options.m_aName), u"ABCDEFGHI");
    EXPECT_EQ(GameControllerProbe::s_options.m_aName[9], 0);
    // A stored empty name gives the default one.
    m_controller.reset();
    // The controller is already gone by now. Were it still alive, its destructor would save the
    // options later and replace this record.
    const char16_t empty[10] = {};
    ASSERT_TRUE(QuorvanePreferences::save("option.name", empty, sizeof empty));
    PrefsTestDir::restart();
    freshProcess();
    start();
    EXPECT_EQ(nameOf(GameControllerProbe::s_options.m_aName), u"Player");
}

TEST_F(OptionsPersistence, RecordsOfAnotherLengthOrDamagedCountAsMissing) {
    const float half = 0.5f;
    const uint32_t two = 2;
    const uint8_t zero[20] = {};
    const uint64_t wide = 7;
    // Each record here has a length other than the one its option is loaded with, such as 8 bytes
    // for a 4-byte float or 18 for the 20-byte name. None may be cut or padded to fit; the default
    // stands instead.
    ASSERT_TRUE(QuorvanePreferences::save("option.volume", &wide, 8));
    ASSERT_TRUE(QuorvanePreferences::save("option.effectVolume", &half, 2));
    ASSERT_TRUE(QuorvanePreferences::save("option.musicState", &two, 2));
    ASSERT_TRUE(QuorvanePreferences::save("option.animations", zero, 4));
    ASSERT_TRUE(QuorvanePreferences::save("option.dice", zero, 0));
    ASSERT_TRUE(QuorvanePreferences::save("option.telemetry", zero, 2));
    ASSERT_TRUE(QuorvanePreferences::save("option.name", zero, 18));
    // The port value needs only two bytes, but its record is four bytes long with the zero
    // padding, so two count as a wrong length.
    ASSERT_TRUE(QuorvanePreferences::save("option.reconnectPort", zero, 2));
    ASSERT_TRUE(QuorvanePreferences::save("LanguageSelection.flag", zero, 4));
    // This record is well formed, yet language 2 must not appear: the flag above has the wrong
    // length, falls back to 1, and so keeps the language from being read.
    ASSERT_TRUE(QuorvanePreferences::save("LanguageSelection.data", &two, 4));
    // Right length, wrong check value; and a bare value without the record's guard.
    ASSERT_TRUE(QuorvanePreferences::save("option.dyk", "\x01", 1));
    storeRaw("option.dyk", {0x00, 0x11, 0x22, 0x33, 1, 0, 0, 0, 1});
    storeRaw("option.reconnectRuleID", {1, 2, 3, 4});
    PrefsTestDir::restart();

    GameController& c = start();
    const OptionsData& o = GameControllerProbe::s_options;
    EXPECT_FLOAT_EQ(o.m_fVolume, 1.0f);
    EXPECT_FLOAT_EQ(o.m_fEffectVolume, 1.0f);
    // A rejected volume counts as no stored volume, so the manager keeps what SetUp gave it,
    // although the option itself reads 1.0.
    EXPECT_FLOAT_EQ(audio().getMasterMusicVolume(), 0.6f);
    EXPECT_FLOAT_EQ(audio().getMasterSfxVolume(), 0.3f);
    EXPECT_EQ(o.m_uiMusicState, 3u);
    EXPECT_EQ(o.m_bAnimations, 1);
    EXPECT_EQ(o.m_bDidYouKnow, 0);
    EXPECT_EQ(o.m_uiDice, 0u);
    EXPECT_EQ(o.m_bTelemetry, 1);
    EXPECT_EQ(nameOf(o.m_aName), u"Player");
    EXPECT_EQ(probe(c).m_reconnectInfo.m_hostPort, 0);
    EXPECT_EQ(probe(c).m_reconnectInfo.m_ruleSetId, 0x6246AD7Fu);
    EXPECT_EQ(HeadlessScreenManager::getLanguageData()->m_bAskLanguage, 1);
    EXPECT_EQ(HeadlessScreenManager::getLanguageData()->m_uiLanguage, 0u);
}

TEST_F(OptionsPersistence, NothingIsSavedBeforeInit) {
    {
        // Constructed but never given its ports through init, so both the explicit save and the
        // one in the destructor must write nothing. Otherwise a half-started program could replace
        // stored options with defaults.
        GameController c;
        GameControllerProbe::s_options.m_bTelemetry = 0;
        c.optionsSave();
        EXPECT_FALSE(QuorvanePreferences::exists("option.telemetry"));
    }  // nor by the destructor of a controller that never ran init
    PrefsTestDir::restart();
    EXPECT_FALSE(QuorvanePreferences::exists("option.volume"));
    EXPECT_TRUE(fileBytes().empty());

    GameController& c = start();
    c.optionsSave();
    // After init even untouched defaults are written. The name is left out of this list, since a
    // default name gets no record.
    for (const char* key :
         {"option.volume", "option.effectVolume", "option.musicState", "option.animations", "option.dyk",
          "option.telemetry", "option.reconnectAddr", "option.reconnectPort", "option.reconnectRuleID", "option.dice",
          "LanguageSelection.data", "LanguageSelection.flag"})
        EXPECT_TRUE(QuorvanePreferences::exists(key)) << key;
}

TEST_F(OptionsPersistence, StatisticsPerRuleSet) {
    GameController& c = start();
    StatData a;
    StatData b;
    // The fill makes sure that the zeros checked below are written by statsLoad and weren't there
    // before.
    std::memset(static_cast<void*>(&a), 0x5A, sizeof a);  // whatever the caller had
    c.statsLoad(&a, 0x6246AD7F);                          // no record: all zero
    EXPECT_EQ(a.m_gamesPlayed, 0);
    EXPECT_EQ(a.m_diceStats.getTotalRolls(DiceStats::DiceTypeComputer), 0u);
    // b has not been touched since its construction, so a load without a record must leave the
    // same bytes as a new StatData.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    // Loading alone must not create a record.
    EXPECT_FALSE(QuorvanePreferences::exists("stats.6246AD7F"));

    a.m_gamesPlayed = 7;
    a.m_gamesWon = 3;
    a.m_gamesWonAgainstOpponents[2] = 1;
    a.m_diceStats.logRoll(7, DiceStats::DiceTypeHuman);
    b.m_mostHotels = 9;
    c.statsSave(&a, 0x6246AD7F);  // the first save creates the record
    c.statsSave(&b, 0x00000ABC);
    EXPECT_TRUE(QuorvanePreferences::exists("stats.6246AD7F"));
    EXPECT_TRUE(QuorvanePreferences::exists("stats.ABC"));  // upper-case hex without leading zeros
    EXPECT_FALSE(QuorvanePreferences::exists("stats.00000ABC"));
    c.statsSave(&b, 0);
    EXPECT_TRUE(QuorvanePreferences::exists("stats.0"));

    restart();
    StatData ra, rb;
    // Goes through m_controller because restart() has destroyed the controller that c refers to.
    m_controller->statsLoad(&ra, 0x6246AD7F);
    m_controller->statsLoad(&rb, 0xABC);
    EXPECT_EQ(std::memcmp(&ra, &a, sizeof a), 0);
    EXPECT_EQ(std::memcmp(&rb, &b, sizeof b), 0);
    EXPECT_EQ(ra.m_diceStats.getRollsForResult(7, DiceStats::DiceTypeHuman), 1u);

    // A record of another length, or damaged, resets the statistics.
    ASSERT_TRUE(QuorvanePreferences::save("stats.ABC", &b, 100));
    storeRaw("stats.6246AD7F", std::vector<unsigned char>(156, 0x01));
    // ra and rb still hold 7 games and 9 hotels from the loads above, so the zeros below show that
    // a rejected record clears the caller's data instead of leaving it as it was.
    m_controller->statsLoad(&ra, 0x6246AD7F);
    m_controller->statsLoad(&rb, 0xABC);
    EXPECT_EQ(ra.m_gamesPlayed, 0);
    EXPECT_EQ(rb.m_mostHotels, 0);
}

}  // namespace
