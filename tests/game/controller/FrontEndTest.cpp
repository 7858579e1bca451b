// The front end of the controller: rule packs, the set-up, the menus' answers, saving and loading, the legal
// pages, tutorials, sounds and the application's lifecycle.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "content/audio/SoundListWriter.h"
#include "content/strings/StringPackWriter.h"
#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxOpenALMgr.h"
#include "engine/core/PxResourceManager.h"
#include "game/events/SoundEffects.h"
#include "game/net/vNetworkMgr.h"
#include "game/saves/QuorvanePreferences.h"
#include "services/content/ContentManager.h"
#include "tests/engine/core/StringPackBuilder.h"
#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"
#include "tests/support/LogCapture.h"
#include "uikit/foundation/CFPreferences.h"

namespace rules = Quorvane::Content::Rules;
using CM = ContentManager;
using namespace ControllerEvents;

namespace {

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string folder = path.substr(0, path.rfind('/'));
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

class FrontEnd : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        pellix::PxFileManager* files = pellix::PxFileManager::getInstance();
        if (files->getSearchLocations().empty()) files->addSearchLocation(pellix::PxFileManager::FolderLocation, ".");
        m_language = pellix::PxUtil::getLanguage();
        pellix::PxUtil::setLanguage(1);
        pellix::PxAudioEffectManager::getInstance().stopAllSounds(true);
    }
    void TearDown() override {
        for (uint32_t id : m_packs) CM::getInstance()->removeContent(CM::DLC_RULES, id);
        CM::getInstance()->installBuiltInContent();
        pellix::PxUtil::setLanguage(m_language);
        ControllerTest::TearDown();
        pellix::PxFileManager::shutdown();
    }

    // Installs a rules pack of the given bytes under its id, in a folder of the test's own.
    void installPack(uint32_t id, const std::vector<uint8_t>& bytes) {
        char folder[32];
        std::snprintf(folder, sizeof folder, "packs/%08X", id);
        writeBytes(std::string(folder) + "/pack.bin", bytes);
        CM* content = CM::getInstance();
        content->registerContent(CM::DLC_RULES, id);
        content->getRuleSet(id)->m_folder = folder;
        m_packs.push_back(id);
    }
    template <typename T>
    const T* lastPosted(uint32_t id) const {
        for (auto it = posted.rbegin(); it != posted.rend(); ++it)
            if (it->first == id) return reinterpret_cast<const T*>(it->second);
        return nullptr;
    }
    intptr_t lastValue(uint32_t id) const {
        for (auto it = posted.rbegin(); it != posted.rend(); ++it)
            if (it->first == id) return it->second;
        return -1;
    }
    void exitAndDrain() {
        c->exitGameToMainMenu();
        settle();
    }

    std::vector<uint32_t> m_packs;
    uint32_t m_language = 1;
};

// ---------------------------------------------------------------------------------------------------------
// Rule packs

TEST_F(FrontEnd, PacksOfEachVersionLoadTheirHeaderAndRuleSet) {
    struct Case {
        uint16_t version;
        bool floats;  // the card faces carry their six floats
    };
    for (const Case& k : {Case{2, false}, Case{3, false}, Case{4, true}, Case{5, true}}) {
        SCOPED_TRACE(k.version);
        rules::RulesPackDescription pack = rules::defaultRulesPack();
        pack.shortMoney = 1;
        pack.didYouKnow = 1;
        pack.currency[0] = 0;  // language 1: the default sign
        pack.currency[2] = u'F';
        pack.cardFaces = {{"face_a", 1.5f, 2, 3, 4, 5, 6}};
        pack.ruleSet.constants[3] = 1234 + k.version;
        const uint32_t id = 0x51000000u + k.version;
        installPack(id, rules::writeRulesPack(pack, k.version));
        posted.clear();
        CM::getInstance()->setCurrencyCharacter(u'X');
        ASSERT_TRUE(c->loadRuleSet(id));
        ui->processEvents();
        EXPECT_EQ(c->getNetGame()->getContentRuleSetConstant(3), 1234 + k.version);
        EXPECT_TRUE(c->usesMK());
        EXPECT_TRUE(c->usesDYKCards());
        EXPECT_EQ(lastValue(ScreenEvents::kDidYouKnowCards), 1);
        EXPECT_EQ(CM::getInstance()->getCurrencyCharacter(), u'$');
        EXPECT_EQ(countPosted(ScreenEvents::kRuleSetLoaded), 1u);
        EXPECT_EQ(countPosted(ScreenEvents::kHouseRulesStrings), 1u);
        EXPECT_EQ(countPosted(ScreenEvents::kHelpStrings), 1u);
        ASSERT_EQ(countPosted(ScreenEvents::kCardImages), 1u);
        EXPECT_EQ(HeadlessScreenManager::getGameSetupData()->m_aRuleConstants[3], 1234 + k.version);
    }
}

TEST_F(FrontEnd, CardFacesAndStringIdsReachTheScreens) {
    rules::RulesPackDescription pack = rules::defaultRulesPack();
    pack.cardFaces = {{"face_a", 1.5f, 2, 3, 4, 5, 6}, {"face_b", 0, 0, 0, 0, 0, 0}};
    for (int k = 0; k < 6; ++k) pack.houseRulesStringIDs[k] = 0x100u + k;
    for (int k = 0; k < 18; ++k) pack.helpStringIDs[k] = 0x200u + k;
    installPack(0x52000003u, rules::writeRulesPack(pack, 3));
    installPack(0x52000005u, rules::writeRulesPack(pack, 5));
    // The screens' records are looked at as they are handled, before the screen manager frees them.
    struct Seen {
        std::vector<float> imageX;
        std::vector<uint32_t> house, help;
    } seen;
    ui->setEventObserver(
        [](void* self, uint32_t id, intptr_t param) {
            auto& s = *static_cast<Seen*>(self);
            if (id == ScreenEvents::kCardImages) {
                const auto* cards = reinterpret_cast<const CardImageInit*>(param);
                for (uint32_t k = 0; k < cards->m_uiCount; ++k) s.imageX.push_back(cards->m_pImages[k].m_fImageX);
            } else if (id == ScreenEvents::kHouseRulesStrings) {
                const auto* v = reinterpret_cast<const uint32_t*>(param);
                s.house.assign(v, v + 7);
            } else if (id == ScreenEvents::kHelpStrings) {
                const auto* v = reinterpret_cast<const uint32_t*>(param);
                s.help.assign(v, v + 18);
            }
        },
        &seen);
    ASSERT_TRUE(c->loadRuleSet(0x52000003u));
    ui->processEvents();
    EXPECT_EQ(seen.imageX, (std::vector<float>{0, 0}));  // version 3: no floats
    EXPECT_EQ(seen.house.front(), 3u);
    EXPECT_EQ(seen.house.back(), 0x105u);
    EXPECT_EQ(seen.help.back(), 0x211u);
    seen = Seen();
    ASSERT_TRUE(c->loadRuleSet(0x52000005u));
    ui->processEvents();
    EXPECT_EQ(seen.imageX, (std::vector<float>{1.5f, 0}));
    EXPECT_EQ(seen.house.front(), 5u);
}

// The controller starts before the content is read: rules it remembered then hold no money, and the first pack
// gives them its own; rules a person chose stay as they were.
TEST_F(FrontEnd, RulesRememberedBeforeAnyPackTakeThePacksMoney) {
    rules::RulesPackDescription pack = rules::defaultRulesPack();
    installPack(0x53000001u, rules::writeRulesPack(pack, rules::kPackVersion));
    GameControllerProbe p(*c);
    HouseRulesData empty = p.m_normalHouseRules;
    empty.m_iStartingMoney = empty.m_iGoMoney = 0;
    p.m_normalHouseRules = empty;
    p.m_tabletopHouseRules = empty;
    p.m_tabletopHouseRules.m_bTabletop = p.m_tabletopHouseRules.m_bTimer = 1;
    p.m_networkHouseRules.m_iStartingMoney = 2000;  // chosen in an earlier set-up
    ASSERT_TRUE(c->loadRuleSet(0x53000001u));
    EXPECT_EQ(p.m_normalHouseRules.m_iStartingMoney, 1500);
    EXPECT_EQ(p.m_normalHouseRules.m_iGoMoney, 200);
    EXPECT_EQ(p.m_normalHouseRules.m_bTabletop, 0);
    EXPECT_EQ(p.m_tabletopHouseRules.m_iStartingMoney, 1500);
    EXPECT_EQ(p.m_tabletopHouseRules.m_bTabletop, 1);
    EXPECT_EQ(p.m_tabletopHouseRules.m_bTimer, 1);
    EXPECT_EQ(p.m_networkHouseRules.m_iStartingMoney, 2000);
}

TEST_F(FrontEnd, ARefusedPackLeavesThePreviousOneButTheStatistics) {
    rules::RulesPackDescription good = rules::defaultRulesPack();
    good.ruleSet.constants[3] = 1500;
    installPack(0x53000001u, rules::writeRulesPack(good, 5));
    ASSERT_TRUE(c->loadRuleSet(0x53000001u));
    // The other pack's statistics are stored; a refused pack still loads them.
    StatData stored{};
    stored.m_gamesPlayed = 7;
    c->setPersistenceEnabled(true);
    c->statsSave(&stored, 0x53000002u);

    rules::RulesPackDescription other = rules::defaultRulesPack();
    other.shortMoney = 1;
    other.ruleSet.constants[3] = 2500;
    std::vector<uint8_t> bytes = rules::writeRulesPack(other, 5);
    // Cut as it is (the seal refuses it), and sealed again (the readers behind the seal refuse it).
    for (bool sealed : {false, true})
        for (size_t cut : {bytes.size() - 1, bytes.size() / 2, size_t(40), size_t(3)}) {
            SCOPED_TRACE(testing::Message() << cut << (sealed ? " sealed" : ""));
            std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + long(cut));
            if (sealed) RulePackHeader::seal(damaged.data(), damaged.size());
            installPack(0x53000002u, damaged);
            ui->processEvents();
            posted.clear();
            c->getNetGame()->getStatData()->m_gamesPlayed = 0;
            {
                qv_test::LogCapture log;
                EXPECT_FALSE(c->loadRuleSet(0x53000002u));
                // Every line of the refusal names the file, whichever reader refused it (the catalogue's lines
                // about the pack's other files name those).
                size_t refusals = 0;
                for (const std::string& line : log.errors())
                    if (line.find("content: ") == std::string::npos) {
                        ++refusals;
                        EXPECT_NE(line.find("packs/53000002/pack.bin: "), std::string::npos) << line;
                    }
                EXPECT_GE(refusals, 2u) << log.text();
            }
            ui->processEvents();
            EXPECT_EQ(c->getNetGame()->getContentRuleSetConstant(3), 1500);
            EXPECT_FALSE(c->usesMK());
            EXPECT_EQ(c->getNetGame()->getStatData()->m_gamesPlayed, 7);
            EXPECT_EQ(countPosted(ScreenEvents::kRuleSetLoaded), 1u);
            EXPECT_EQ(countPosted(ScreenEvents::kCardImages), 0u);
        }
    // No pack data at all: the same.
    posted.clear();
    EXPECT_FALSE(c->loadRuleSet(0x5300FFFFu));
    ui->processEvents();
    EXPECT_EQ(countPosted(ScreenEvents::kRuleSetLoaded), 1u);
}

TEST_F(FrontEnd, RuleSetChangedLoadsOnlyAnotherPackAndFallsBackWhenItFails) {
    rules::RulesPackDescription a = rules::defaultRulesPack();
    a.ruleSet.constants[3] = 1111;
    installPack(0x54000001u, rules::writeRulesPack(a, 5));
    GameController::ruleSetChanged(0x54000001u, c.get());
    EXPECT_EQ(GameControllerProbe::s_uiRuleSet, 0x54000001u);
    EXPECT_EQ(c->getNetGame()->getContentRuleSetConstant(3), 1111);
    // The same id again loads nothing.
    c->getNetGame()->setStartingMoney(4321);
    ui->processEvents();
    posted.clear();
    GameController::ruleSetChanged(0x54000001u, c.get());
    ui->processEvents();
    EXPECT_EQ(countPosted(ScreenEvents::kRuleSetLoaded), 0u);
    EXPECT_EQ(c->getNetGame()->getStartingMoney(), 4321);
    // A pack that cannot be loaded: the selection stays with the rules in force.
    GameController::ruleSetChanged(0x5400FFFFu, c.get());
    EXPECT_EQ(GameControllerProbe::s_uiRuleSet, 0x54000001u);
}

TEST_F(FrontEnd, TheUIFollowsTheRulePacksSet) {
    CM* content = CM::getInstance();
    GameControllerProbe::s_uiRuleSet = CM::kDefaultRulesId;
    EXPECT_FALSE(c->isUIForRuleSetActive(CM::kDefaultRulesId));
    c->setUIFromRules();
    EXPECT_EQ(content->getActiveUIID(), CM::kClassicUIPackId);
    EXPECT_TRUE(c->isUIForRuleSetActive(CM::kDefaultRulesId));
    // A set without a UI pack changes nothing.
    content->registerContent(CM::DLC_RULES, 0x55000001u);
    m_packs.push_back(0x55000001u);
    content->registerSet(0x55555555u, {}, {}, {0x55000001u}, {});
    GameControllerProbe::s_uiRuleSet = 0x55000001u;
    c->setUIFromRules();
    EXPECT_EQ(content->getActiveUIID(), CM::kClassicUIPackId);
}

// The main menu's play objects: 206 plays the selected rule set, 258 the catalogue's first; either takes the UI of
// the pack's set and loads the pack before the lobby opens. (Both only opened the lobby before.)
TEST_F(FrontEnd, MainMenuPlayLoadsTheSelectedOrTheFirstRuleSetAndItsUI) {
    struct Case {
        int object;
        uint32_t selected;
        uint32_t played;
        int32_t constant;
    };
    constexpr uint32_t kFirst = 0x50000001u, kOther = 0x5E000002u, kUIPack = 0x50000009u;
    rules::RulesPackDescription first = rules::defaultRulesPack(), other = rules::defaultRulesPack();
    first.ruleSet.constants[3] = 111;
    other.ruleSet.constants[3] = 222;
    installPack(kFirst, rules::writeRulesPack(first, 5));
    installPack(kOther, rules::writeRulesPack(other, 5));
    CM* content = CM::getInstance();
    content->registerContent(CM::DLC_UI, kUIPack);
    content->registerSet(0x50000000u, {}, {}, {kFirst, kOther}, {kUIPack});
    for (const Case& k : {Case{GameController::TouchPlaySelectedRules, kOther, kOther, 222},
                          Case{GameController::TouchPlayFirstRules, kOther, kFirst, 111}}) {
        SCOPED_TRACE(k.object);
        unsigned short version = 0;
        unsigned long offset = 0;
        content->loadContent(CM::DLC_UI, CM::kClassicUIPackId, version, offset);  // another UI pack shows
        c->setSelectedRuleSet(k.selected);
        c->setState(StateMainMenu);
        settle();
        probe(*c).m_saveSlot = 3;
        posted.clear();
        EXPECT_TRUE(c->onTouch(k.object));
        ui->processEvents();
        EXPECT_EQ(c->getState(), StateNetLobby);
        EXPECT_EQ(c->getSelectedRuleSet(), k.played);
        EXPECT_EQ(c->getNetGame()->getContentRuleSetConstant(3), k.constant);
        EXPECT_EQ(countPosted(ScreenEvents::kRuleSetLoaded), 1u);
        EXPECT_EQ(content->getActiveUIID(), kUIPack);
        EXPECT_EQ(c->getSaveSlot(), -1);
        EXPECT_FALSE(c->getNetGame()->isNetGame());
    }
    // A catalogue without rule sets has no first one: the selection stays and the lobby still opens.
    for (uint32_t id : {kFirst, kOther, CM::kDefaultRulesId}) content->removeContent(CM::DLC_RULES, id);
    c->setState(StateMainMenu);
    settle();
    EXPECT_TRUE(c->onTouch(GameController::TouchPlayFirstRules));
    EXPECT_EQ(c->getState(), StateNetLobby);
    EXPECT_EQ(c->getSelectedRuleSet(), kFirst);
}

// ---------------------------------------------------------------------------------------------------------
// Set-up

// The content manager comes with loading: a set-up asked for before then is refused, its record freed, and
// nothing reaches the screens.
TEST_F(FrontEnd, NewGameSetupBeforeTheContentIsLoadedIsIgnored) {
    IContentManager* loaded = probe(*c).m_content;
    probe(*c).m_content = nullptr;
    posted.clear();
    for (uint32_t id : {kEventNewGameSetup, kEventLearnersSetup})
        c->handleEvent(id, reinterpret_cast<intptr_t>(new GameSetupRequestData()));
    ui->processEvents();
    EXPECT_EQ(countPosted(ScreenEvents::kNewGameSetup), 0u);
    probe(*c).m_content = loaded;
    c->handleEvent(kEventNewGameSetup, reinterpret_cast<intptr_t>(new GameSetupRequestData()));
    ui->processEvents();
    EXPECT_EQ(countPosted(ScreenEvents::kNewGameSetup), 1u);
}

TEST_F(FrontEnd, NewGameSetupSeatsAHumanAndAComputerWithFourTokens) {
    posted.clear();
    c->handleEvent(kEventNewGameSetup, reinterpret_cast<intptr_t>(new GameSetupRequestData()));
    ui->processEvents();
    ASSERT_EQ(countPosted(ScreenEvents::kNewGameSetup), 1u);
    const GameSetupData& s = *HeadlessScreenManager::getGameSetupData();
    EXPECT_TRUE(s.m_aPlayers[0].m_bActive && s.m_aPlayers[0].m_bHuman);
    EXPECT_TRUE(s.m_aPlayers[1].m_bActive && !s.m_aPlayers[1].m_bHuman);
    EXPECT_FALSE(s.m_aPlayers[2].m_bActive || s.m_aPlayers[3].m_bActive);
    std::set<int32_t> tokens, classic;
    for (const PlayerSelectData& seat : s.m_aPlayers) {
        tokens.insert(seat.m_iTokenActual);
        EXPECT_EQ(seat.m_uiTokenCount, 8u);
        // The classic token an older device shows for the seat: a token id of the classic set, the seat's own
        // when it is one.
        EXPECT_TRUE(ContentManager::isTokenInOriginalZeriradPack(uint32_t(seat.m_iTokenZerirad)))
            << seat.m_iTokenZerirad;
        if (ContentManager::isTokenInOriginalZeriradPack(uint32_t(seat.m_iTokenActual))) {
            EXPECT_EQ(seat.m_iTokenZerirad, seat.m_iTokenActual);
        }
        classic.insert(seat.m_iTokenZerirad);
    }
    EXPECT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens.count(0), 0u);
    EXPECT_EQ(classic.size(), 4u);
    EXPECT_EQ(s.m_pRememberedRules, &probe(*c).m_normalHouseRules);
    EXPECT_EQ(s.m_Wireless.m_bNetworked, 0);
    EXPECT_EQ(s.m_Wireless.m_iConnectionType, -1);
    EXPECT_NE(s.m_uiEnvironment, 0u);
    // Table-top: the second seat is a person too and the table-top rules are remembered.
    auto* tabletop = new GameSetupRequestData();
    tabletop->m_bTabletop = 1;
    c->handleEvent(kEventNewGameSetup, reinterpret_cast<intptr_t>(tabletop));
    ui->processEvents();
    EXPECT_TRUE(s.m_aPlayers[1].m_bHuman);
    EXPECT_EQ(s.m_Rules.m_bTabletop, 1);
    EXPECT_EQ(s.m_pRememberedRules, &probe(*c).m_tabletopHouseRules);
}

TEST_F(FrontEnd, LearnersSetupIsOnePersonAgainstTwoBeginners) {
    c->getNetGame()->setStartingMoney(999);
    c->handleEvent(kEventLearnersSetup, reinterpret_cast<intptr_t>(new GameSetupRequestData()));
    ui->processEvents();
    const GameSetupData& s = *HeadlessScreenManager::getGameSetupData();
    EXPECT_TRUE(s.m_aPlayers[0].m_bHuman && s.m_aPlayers[0].m_bActive);
    for (int seat : {1, 2}) {
        EXPECT_TRUE(s.m_aPlayers[seat].m_bActive);
        EXPECT_FALSE(s.m_aPlayers[seat].m_bHuman);
        EXPECT_EQ(s.m_aPlayers[seat].m_iAILevel, 0);
    }
    EXPECT_FALSE(s.m_aPlayers[3].m_bActive);
    EXPECT_EQ(s.m_pRememberedRules, nullptr);
    EXPECT_EQ(s.m_Rules.m_iStartingMoney, probe(*c).m_defaultHouseRules.m_iStartingMoney);
}

TEST_F(FrontEnd, FewerThanFourTokensAreSharedByTheLastSeats) {
    CM* content = CM::getInstance();
    content->clearContent();
    content->registerContent(CM::DLC_TOKEN, 0x1001);
    content->registerContent(CM::DLC_TOKEN, 0x1002);
    c->handleEvent(kEventNewGameSetup, reinterpret_cast<intptr_t>(new GameSetupRequestData()));
    ui->processEvents();
    const GameSetupData& s = *HeadlessScreenManager::getGameSetupData();
    EXPECT_NE(s.m_aPlayers[0].m_iTokenActual, s.m_aPlayers[1].m_iTokenActual);
    for (const PlayerSelectData& seat : s.m_aPlayers) EXPECT_NE(seat.m_iTokenActual, 0);
}

TEST_F(FrontEnd, StartingAGameTellsTheScreensWhetherPeopleShareTheDevice) {
    for (int humans : {1, 2}) {
        SCOPED_TRACE(humans);
        exitAndDrain();
        GameSetupData& s = *HeadlessScreenManager::getGameSetupData();
        s = GameSetupData();
        s.m_Rules = probe(*c).m_defaultHouseRules;
        for (int k = 0; k < 2; ++k) {
            s.m_aPlayers[k].m_bActive = 1;
            s.m_aPlayers[k].m_bHuman = k < humans ? 1 : 0;
            s.m_aPlayers[k].m_iToken = s.m_aPlayers[k].m_iTokenActual = 100 + k;
        }
        posted.clear();
        c->handleEvent(kEventStartGame, reinterpret_cast<intptr_t>(&s));
        ui->processEvents();
        EXPECT_EQ(c->getState(), StateStartNewGame);
        EXPECT_EQ(lastValue(ScreenEvents::kMultipleHumans), humans > 1 ? 1 : 0);
    }
}

// At the table the game's first questions (the tips, then who goes first) are for the people: they face the
// roll-off's winner when a person won, else the person whose turn comes first after him, never a computer's edge.
// The first player's name stands in its dialog and the log, not flown over the board behind the dialog as well.
TEST_F(FrontEnd, TheTablesOpeningQuestionsFaceAPerson) {
    struct Case {
        const char* name;
        int players;
        unsigned people;  // seats played by a person
        int8_t winner;    // the roll-off's
        int facing;       // the seat the table turns to
    } const cases[] = {
        {"a person wins", 3, 0b101, 2, 2},
        {"a computer wins, the next seat is a person's", 4, 0b0101, 1, 2},
        {"a computer wins, the people sit before him", 4, 0b0011, 2, 0},
        {"the last seat's computer wins, counting wraps", 4, 0b0010, 3, 1},
        {"two computers win in a row before the person", 3, 0b001, 1, 0},
    };
    const int32_t sides[4] = {2, 8, 1, 4};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        exitAndDrain();
        HouseRulesData rules = probe(*c).m_defaultHouseRules;
        rules.m_iAuction = AuctionOff;
        rules.m_bTabletop = 1;
        c->commitHouseRules(&rules);
        PlayerSelectData seats[4];
        for (int s = 0; s < 4; ++s) {
            seats[s].m_bActive = s < k.players;
            seats[s].m_bHuman = (k.people >> s) & 1;
            seats[s].m_iToken = seats[s].m_iTokenActual = 100 + s;
            seats[s].m_iOrientation = sides[s];
        }
        c->commitPlayerSelect(seats, k.winner, false);
        posted.clear();
        floatingTexts.clear();
        logLines.clear();
        c->setState(StateStartNewGame);
        frame();
        settle();
        ASSERT_EQ(c->getNetGame()->getNextPlayerID(), k.winner);
        EXPECT_EQ(countPosted(ScreenEvents::kSetTabletopSide), 1u);
        EXPECT_EQ(lastValue(ScreenEvents::kSetTabletopSide), sides[k.facing]);
        // The tips question, answered no: then the first player's message, the table still turned the same way.
        ASSERT_NE(ui->getShownDialog(), nullptr);
        ASSERT_TRUE(ui->pressDialogButton(DialogButtons::Negative));
        settle();
        ASSERT_NE(ui->getShownDialog(), nullptr);
        EXPECT_EQ(ui->getShownDialog()->m_aiEvents[DialogInit::SlotPositiveClosed], int32_t(kEventStartingPlayerOk));
        EXPECT_EQ(countPosted(ScreenEvents::kSetTabletopSide), 1u);
        EXPECT_EQ(logLines.size(), 1u);
        EXPECT_TRUE(floatingTexts.empty()) << floatingTexts.front();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Saving, loading and resuming

class Saves : public FrontEnd {
protected:
    // A game under way whose saving starts now: no slot is taken yet.
    void beginFirstTurn() {
        FrontEnd::beginFirstTurn();
        c->setPersistenceEnabled(true);
    }
    const DialogInit* shown() const { return ui->getShownDialog(); }
};

TEST_F(Saves, TheFirstSaveTakesSlotZeroAndTheNextKeepsIt) {
    beginFirstTurn();
    probe(*c).m_saveSlot = -1;
    c->performSave();
    EXPECT_EQ(c->getSaveSlot(), 0);
    c->setGameTime(75.5);
    c->performSave();
    EXPECT_EQ(c->getSaveSlot(), 0);
    // The slot's record keeps the game time of its last save.
    ASSERT_NE(c->getSaveGameMgr()->getMetaData(0), nullptr);
    EXPECT_DOUBLE_EQ(c->getSaveGameMgr()->getMetaData(0)->m_gameTime, 75.5);
    SaveGameSlotData list;
    EXPECT_EQ(c->generateSaveGameSlotData(list), 1);
    EXPECT_EQ(list.m_apSlots[0]->m_id, 0);
}

TEST_F(Saves, AFailingSaveIsShownOnceUntilASaveSucceeds) {
    beginFirstTurn();
    ui->hideAll();
    auto failingSave = [&] {
        probe(*c).m_saveSlot = 57;  // a slot that does not exist cannot be written
        c->performSave();
    };
    failingSave();
    EXPECT_EQ(ui->queuedDialogs() + (shown() ? 1 : 0), 1u);
    failingSave();
    EXPECT_EQ(ui->queuedDialogs() + (shown() ? 1 : 0), 1u);
    ui->hideAll();
    probe(*c).m_saveSlot = -1;
    c->performSave();  // succeeds
    EXPECT_EQ(shown(), nullptr);
    failingSave();
    EXPECT_NE(shown(), nullptr);
}

TEST_F(Saves, WithSavingBlockedTheAutosaveStillStoresTheStatistics) {
    beginFirstTurn();
    probe(*c).m_flags |= FlagNoSave;
    probe(*c).m_saveSlot = -1;
    c->getNetGame()->getStatData()->m_gamesPlayed = 3;
    c->performAutoSave();
    EXPECT_EQ(c->getSaveSlot(), -1);
    StatData stored{};
    c->statsLoad(&stored, GameControllerProbe::s_uiRuleSet);
    EXPECT_EQ(stored.m_gamesPlayed, 3);
}

// How a game ends, in each kind of local game: by a bankruptcy or a resignation, with people and computer
// players, at one device passed round or at the table. A game that is over shows its end (the winner's state)
// and is counted once, the leaving afterwards counting nothing more; a game that ends with no person left in it
// (the last person resigning among computer players) ends without saving and goes back to the main menu
// uncounted; both erase the game's save, which a game that goes on keeps. The player who leaves is announced as
// bankrupt, or, when he resigned, as resigning.
TEST_F(Saves, AGameEndsInEachKindOfGameAsItsEndingSays) {
    enum class End { Bankrupt, Resign };
    struct Case {
        const char* name;
        int players;
        unsigned people;  // seats played by a person
        bool tabletop;
        int out;        // a seat already out of the game
        End end;        // how player 0, on turn, leaves
        int32_t state;  // where the game is afterwards: over, the main menu or on with another player
        int played, won;
        bool saveKept;
        const char* announced;  // how the dialog that announces him ends, after his name; "" for no dialog
    } const cases[] = {
        {"the one person bankrupt among computers", 2, 0b01, false, -1, End::Bankrupt, StateGameOver, 1, 0, false, ""},
        {"the computer bankrupt, the person wins", 2, 0b10, false, -1, End::Bankrupt, StateGameOver, 1, 1, false, ""},
        {"one of two people at a device bankrupt", 3, 0b011, false, -1, End::Bankrupt, StateAwaitAction, 0, 0, true,
         " is bankrupt"},
        {"one of two people at a device bankrupt, the other wins", 2, 0b11, false, -1, End::Bankrupt, StateGameOver, 1,
         1, false, ""},
        {"one of two people at the table resigns, the other plays on", 3, 0b011, true, -1, End::Resign,
         StateAwaitAction, 0, 0, true, " resigns"},
        {"one of two people at the table resigns, the other wins", 2, 0b11, true, -1, End::Resign, StateGameOver, 1, 1,
         false, ""},
        {"the last person at the table resigns among computers", 3, 0b011, true, 1, End::Resign, StateMainMenu, 0, 0,
         false, ""},
        {"a computer bankrupt, computers play on", 3, 0b100, false, -1, End::Bankrupt, StateAIAction, 0, 0, true,
         " is bankrupt"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        pellix::PxResourceManager* resources = pellix::PxResourceManager::instantiate();
        resources->loadDictionary("no-such-folder/strings_%s", "dat");
        StringPackBuilder b;
        b.strings = {{0x23ECC069, u"%s is bankrupt"},
                     {0x7b3e61c2, u"%s resigns"},
                     {0x3915DB85, u"Bankrupt"},
                     {0xf478490e, u"Resign"}};
        const auto bytes = b.bytes();
        ASSERT_NE(resources->getStrings()->addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
        probe(*c).m_strings = resources->getStrings();

        HouseRulesData rules = probe(*c).m_defaultHouseRules;
        rules.m_iAuction = AuctionOff;
        rules.m_bTabletop = k.tabletop ? 1 : 0;
        c->commitHouseRules(&rules);
        PlayerSelectData seats[4];
        for (int s = 0; s < 4; ++s) {
            seats[s].m_bActive = s < k.players;
            seats[s].m_bHuman = (k.people >> s) & 1;
            seats[s].m_iToken = seats[s].m_iTokenActual = static_cast<int32_t>(0xB75C0EF0u + unsigned(s));
            seats[s].m_iOrientation = k.tabletop ? (s == 0 ? 2 : 8) : 0;
        }
        c->commitPlayerSelect(seats, 0, false);
        c->setState(StateStartNewGame);
        c->startGame();
        settle();
        c->setPersistenceEnabled(true);
        if (k.out >= 0) player(int16_t(k.out)).goBankrupt(1);
        c->setState(StateNextTurn);
        for (int f = 0; f < 10 && c->getState() != StateAwaitAction && c->getState() != StateAIAction; ++f) {
            ui->dismissPassDevice();
            frame();
            settle();
        }
        ASSERT_EQ(c->getNetGame()->getCurrentPlayerID(), 0);
        ui->hideAll();
        probe(*c).m_saveSlot = -1;
        c->performSave();
        const int32_t slot = c->getSaveSlot();
        ASSERT_GE(slot, 0);
        const StatData before = *c->getNetGame()->getStatData();

        if (k.end == End::Resign) {
            c->handleEvent(E::kEventResignConfirmed, 0);
        } else {
            player(0).m_money = -10;
            c->setState(StateEndTurn);
        }
        std::string announced;
        for (int f = 0; f < 40 && c->getState() != StateGameOver && c->getState() != StateMainMenu; ++f) {
            settle();
            if (const DialogInit* d = ui->getShownDialog()) {
                if (announced.empty() && d->m_pMessage)
                    for (const char16_t* t = d->m_pMessage; *t; ++t) announced += char(*t);
                ui->pressDialogButton(d->m_iKind == DialogInit::KindMessage ? DialogButtons::Ok
                                                                            : DialogButtons::Positive);
            }
            ui->dismissPassDevice();
            frame();
            if (c->getNetGame()->getCurrentPlayerID() != 0 && c->getState() == k.state) break;
        }
        EXPECT_EQ(c->getState(), k.state);
        const std::string ending = k.announced;
        EXPECT_TRUE(ending.empty()
                        ? announced.empty()
                        : announced.size() >= ending.size() &&
                              announced.compare(announced.size() - ending.size(), ending.size(), ending) == 0)
            << announced;
        const StatData& after = *c->getNetGame()->getStatData();
        EXPECT_EQ(after.m_gamesPlayed - before.m_gamesPlayed, k.played);
        EXPECT_EQ(after.m_gamesWon - before.m_gamesWon, k.won);
        EXPECT_EQ(c->getSaveGameMgr()->getMetaData(slot) != nullptr, k.saveKept);
        // Left for the main menu, as the statistics' button does: nothing more is counted, and what was counted
        // is stored.
        c->exitGameToMainMenu();
        settle();
        EXPECT_EQ(c->getNetGame()->getStatData()->m_gamesPlayed - before.m_gamesPlayed, k.played);
        StatData stored{};
        c->statsLoad(&stored, GameControllerProbe::s_uiRuleSet);
        if (k.played) {
            EXPECT_EQ(stored.m_gamesPlayed, after.m_gamesPlayed);
        }
        probe(*c).m_strings = nullptr;
        pellix::PxResourceManager::destroy();
        TearDown();
        SetUp();
    }
}

TEST_F(Saves, AnUnknownSlotShowsTheCannotLoadMessage) {
    c->loadLocalGame(42);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->m_iKind, DialogInit::KindMessage);
    EXPECT_EQ(c->getSaveSlot(), 42);
    ui->hideAll();
    c->resumeAutosave();  // no autosave
    EXPECT_NE(shown(), nullptr);
}

TEST_F(Saves, TheLoadScreenListsTheTwentyNewest) {
    beginFirstTurn();
    for (int k = 0; k < 22; ++k) {
        probe(*c).m_saveSlot = -1;
        c->performSave();
    }
    c->handleEvent(kEventLoadSaveType, SaveGameMgr::SaveLocal);
    c->handleEvent(kEventShowLoadGame, 0);
    ui->processEvents();
    const SaveGameSlotData* list = ui->getShownLoadScreen();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_iCount, 20);
    EXPECT_EQ(list->m_apSlots[0]->m_id, 21);
    // Deleting a slot refreshes the list.
    c->handleEvent(kEventDeleteSlotConfirmed, 21);
    ui->processEvents();
    EXPECT_EQ(ui->getShownLoadScreen()->m_apSlots[0]->m_id, 20);
}

TEST_F(Saves, SaveAndQuitFromThePauseMenuThenLoadFromTheLoadScreen) {
    GameControllerProbe::s_uiRuleSet = CM::kDefaultRulesId;
    beginFirstTurn();
    // Installed content, as a game set up from the menu has it.
    c->setCurrentLevel(uint32_t(CM::getEnvPackForZeriradEnv(1)));
    for (int16_t p = 0; p < 2; ++p) {
        const auto token = uint32_t(CM::getTokenPackForZeriradToken(unsigned(p)));
        player(p).setPieceID(token);
        player(p).setPieceIDActual(token);
    }
    for (int k = 0; k < 30 && c->getNetGame()->getCurrentTurn() < 3; ++k) {
        c->getNetGame()->endTurn();
        c->setState(StateNextTurn);
        frame();
        settle();
    }
    // Tutorials on, two of them shown already: after the load they are not shown again.
    c->getNetGame()->setGenericTutorialsEnabled(1);
    c->getNetGame()->setTutorialDisplayed(0, 1);
    c->getNetGame()->setTutorialDisplayed(19, 1);
    std::vector<char> before(4000);
    const size_t length = c->getNetGame()->saveGame(before.data(), before.size(), 5, 0);
    before.resize(length);
    const int32_t turn = c->getNetGame()->getCurrentTurn();

    ui->hideAll();
    c->handleEvent(kEventSaveAndQuitRequest, 0);
    ASSERT_NE(shown(), nullptr);
    ASSERT_TRUE(ui->pressDialogButton(DialogButtons::Positive));
    settle();
    EXPECT_EQ(c->getState(), StateMainMenu);
    EXPECT_FALSE(c->getNetGame()->isGameInProgres());

    // A log stored with the save (this program writes none) is handed to the event log as the game loads.
    const std::string log("\x01\0\0\0\x04\0\0\0rent", 12);
    ASSERT_TRUE(QuorvanePreferences::save("savegame.log0", log.data(), long(log.size())));
    c->handleEvent(kEventLoadSaveType, SaveGameMgr::SaveLocal);
    c->handleEvent(kEventShowLoadGame, 0);
    ui->processEvents();
    ASSERT_TRUE(ui->pressLoadSlot(0));
    settle();
    EXPECT_EQ(c->getNextState(), StateResumeGame);
    EXPECT_EQ(ui->loadedEventLog(), log);
    std::vector<char> after(4000);
    after.resize(c->getNetGame()->saveGame(after.data(), after.size(), 5, 0));
    EXPECT_EQ(after, before);
    EXPECT_EQ(c->getNetGame()->getCurrentTurn(), turn);
    frame();
    EXPECT_EQ(c->getState(), StateResumeGame);
    frame();
    settle();
    EXPECT_TRUE(c->getNetGame()->isGameInProgres());
    EXPECT_EQ(c->getSaveSlot(), 0);
    EXPECT_TRUE(c->getNetGame()->areTutorialsEnabled());
    EXPECT_TRUE(c->getNetGame()->getTutorialDisplayed(0));
    EXPECT_TRUE(c->getNetGame()->getTutorialDisplayed(19));
    EXPECT_FALSE(c->showTutorial(19));
}

// Quitting without saving gives the game up: its slot goes, and the autosave of that slot with it, so the main menu
// has nothing to resume.
TEST_F(Saves, QuittingWithoutSavingLeavesNothingToResume) {
    beginFirstTurn();
    probe(*c).m_saveSlot = -1;
    c->performSave();
    ASSERT_EQ(c->getSaveSlot(), 0);
    ASSERT_TRUE(c->getSaveGameMgr()->isAGameResumable(SaveGameMgr::SaveLocal));
    ui->hideAll();
    c->handleEvent(kEventQuitRequest, 0);
    ASSERT_NE(shown(), nullptr);
    ASSERT_TRUE(ui->pressDialogButton(DialogButtons::Positive));
    settle();
    EXPECT_EQ(c->getState(), StateMainMenu);
    EXPECT_EQ(c->getSaveGameMgr()->getMetaData(0), nullptr);
    EXPECT_FALSE(c->getSaveGameMgr()->isAGameResumable(SaveGameMgr::SaveLocal));
    EXPECT_EQ(c->getSaveGameMgr()->canResume(), SaveGameMgr::LoadCheck::Unreadable);
}

// A save and quit whose save fails leaves the game where it is with the failure dialog, even while an earlier
// failure was already told; the person may then leave without saving.
TEST_F(Saves, AFailedSaveAndQuitKeepsTheGameWithTheFailureDialog) {
    beginFirstTurn();
    struct FullDisk {
        static ssize_t write(int, const void*, size_t) {
            errno = ENOSPC;
            return -1;
        }
    };
    const CPreferencesWriteFunction previous = setPreferencesWriteFunction(FullDisk::write);
    ui->hideAll();
    EXPECT_FALSE(c->performSave());
    ui->hideAll();
    posted.clear();
    c->handleEvent(kEventSaveAndQuitRequest, 0);
    ASSERT_NE(shown(), nullptr);
    ASSERT_TRUE(ui->pressDialogButton(DialogButtons::Positive));
    settle();
    EXPECT_NE(c->getState(), StateMainMenu);
    EXPECT_TRUE(c->getNetGame()->isGameInProgres());
    EXPECT_EQ(countPosted(ScreenEvents::kQuitCancelled), 1u);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->m_iKind, DialogInit::KindMessage);
    ASSERT_TRUE(ui->pressDialogButton(DialogButtons::Ok));
    settle();
    setPreferencesWriteFunction(previous);
    c->handleEvent(kEventQuitRequest, 0);
    ASSERT_NE(shown(), nullptr);
    ASSERT_TRUE(ui->pressDialogButton(DialogButtons::Positive));
    settle();
    EXPECT_EQ(c->getState(), StateMainMenu);
}

TEST_F(Saves, LogLinesFlyOverTheBoardUnlessTheyAreThePlayersOwn) {
    beginFirstTurn();  // player 0, a person on this device, is on turn
    posted.clear();
    c->addEventToLog(u"mine", false, -1);
    ui->processEvents();
    EXPECT_EQ(countPosted(ScreenEvents::kEventLogLine), 1u);
    EXPECT_EQ(countPosted(ScreenEvents::kFloatingText), 0u);
    c->addEventToLog(u"told", true, -1);
    ui->processEvents();
    EXPECT_EQ(countPosted(ScreenEvents::kFloatingText), 1u);
    player(0).setAsHuman(0);
    posted.clear();
    c->addEventToLog(u"computer", false, -1);
    ui->processEvents();
    EXPECT_EQ(countPosted(ScreenEvents::kFloatingText), 1u);
    EXPECT_EQ(c->eventLogSaveToBuffer(nullptr), 0);
}

// ---------------------------------------------------------------------------------------------------------
// Legal pages

class RecordingPlatform : public GameController::PlatformServices {
public:
    const char* contentFolder() override { return folder; }
    int openBrowser(const char* uri) override {
        opened.push_back(uri);
        return answer;
    }
    const char* folder = "/opt/quor vane/app";
    int answer = 0;
    std::vector<std::string> opened;
};

// Each language's page is a file of the pack, opened by its file address; English has two codes and one page.
TEST_F(FrontEnd, LegalPagesOpenThePageOfTheLanguage) {
    struct Case {
        uint32_t event, language;
        const char* address;
    };
    const Case cases[] = {
        {kEventShowLicence, 1, "file:///opt/quor%20vane/app/legal/licence_en.html"},
        {kEventShowLicence, 2, "file:///opt/quor%20vane/app/legal/licence_en.html"},
        {kEventShowPrivacy, 4, "file:///opt/quor%20vane/app/legal/privacy_fr.html"},
        {kEventShowTerms, 8, "file:///opt/quor%20vane/app/legal/terms_de.html"},
        {kEventShowTerms, 16, "file:///opt/quor%20vane/app/legal/terms_es.html"},
        {kEventShowLicence, 32, "file:///opt/quor%20vane/app/legal/licence_it.html"},
        {kEventShowPrivacy, 64, "file:///opt/quor%20vane/app/legal/privacy_ja.html"},
        {kEventShowTerms, 128, "file:///opt/quor%20vane/app/legal/terms_ko.html"},
        {kEventShowLicence, 512, "file:///opt/quor%20vane/app/legal/licence_zh.html"},
        {kEventShowLicence, 256, nullptr},
        {kEventShowTerms, 3, nullptr},
    };
    RecordingPlatform platform;
    GameController::setPlatformServices(&platform);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.language);
        platform.opened.clear();
        pellix::PxUtil::setLanguage(k.language);
        c->handleEvent(k.event, 0);
        EXPECT_EQ(ui->getShownDialog(), nullptr);
        if (!k.address) {
            EXPECT_TRUE(platform.opened.empty());
            continue;
        }
        ASSERT_EQ(platform.opened.size(), 1u);
        EXPECT_EQ(platform.opened[0], k.address);
    }
    GameController::setPlatformServices(nullptr);
}

// Without a browser to open it (none installed, no launcher, no platform) the game says so.
TEST_F(FrontEnd, APageNoBrowserOpensIsSaidInTheGamesWords) {
    std::vector<uint8_t> pack;
    ASSERT_TRUE(Quorvane::Content::Strings::writeStringPack({{0xe27b4d58, u"No browser here."}}, pack));
    pellix::PxDictionary strings;
    strings.addStrings(pack.data(), pack.size());
    c->setStringTable(&strings);
    RecordingPlatform platform;
    platform.answer = 1;
    pellix::PxUtil::setLanguage(4);
    for (GameController::PlatformServices* services : {static_cast<GameController::PlatformServices*>(&platform),
                                                       static_cast<GameController::PlatformServices*>(nullptr)}) {
        GameController::setPlatformServices(services);
        ui->hideAll();
        EXPECT_FALSE(c->showLegalPage(kEventShowPrivacy));
        const DialogInit* d = ui->getShownDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_iKind, DialogInit::KindMessage);
        ASSERT_NE(d->m_pMessage, nullptr);
        EXPECT_TRUE(std::u16string(d->m_pMessage) == u"No browser here.");
    }
    EXPECT_EQ(platform.opened.size(), 1u);
    // A language without pages opens nothing and says nothing.
    ui->hideAll();
    pellix::PxUtil::setLanguage(256);
    EXPECT_FALSE(c->showLegalPage(kEventShowPrivacy));
    EXPECT_EQ(ui->getShownDialog(), nullptr);
    GameController::setPlatformServices(nullptr);
    c->setStringTable(nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Sounds

class Sounds : public FrontEnd {
protected:
    // The entries of the effect list, one for each row of the game's table.
    static constexpr int32_t kEffects = static_cast<int32_t>(std::size(kSoundEffects));
    void SetUp() override {
        FrontEnd::SetUp();
        namespace audio = Quorvane::Content::Audio;
        writeBytes("audio/data/sfx_list.bin", audio::writeSoundList(audio::defaultSoundEffects()));
        for (const auto& e : audio::defaultEffectFiles()) writeBytes(e.name + ".bin", audio::writeEffectFile(e.effect));
        c->unloadSounds(SoundCategoryGame);
        c->loadSounds(SoundCategoryGame);
        ASSERT_EQ(GameControllerProbe::s_soundEffectCount, kEffects);
        manager().stopAllSounds(true);
    }
    static pellix::PxAudioEffectManager& manager() { return pellix::PxAudioEffectManager::getInstance(); }
    // The list numbers of the effects waiting to start, in the order they start.
    static std::vector<long> queued() {
        std::vector<long> ids;
        for (auto* n = manager().queuedEffects().getFirst(); n; n = n->getNext())
            ids.push_back(static_cast<pellix::PxAudioEffect*>(n)->m_id);
        return ids;
    }
};

TEST_F(Sounds, APausedNetworkGamePlaysOnlyForcedSounds) {
    c->getNetGame()->setNetGame(true);
    c->setPaused(true);
    c->_playSFX(static_cast<SFX>(9), 0);
    EXPECT_TRUE(queued().empty());
    c->_playSFX(static_cast<SFX>(9), 1);
    EXPECT_EQ(queued(), (std::vector<long>{9}));
    c->getNetGame()->setNetGame(false);
    c->_playSFX(static_cast<SFX>(12), 0);  // a paused local game plays; a sound at once goes first
    EXPECT_EQ(queued(), (std::vector<long>{12, 9}));
    c->setPaused(false);
}

TEST_F(Sounds, OnlyTheLastQueuedSoundPlaysAndOnesBeyondTheListNever) {
    c->setSoundToPlay(static_cast<SFX>(1));
    c->setSoundToPlay(static_cast<SFX>(11));
    EXPECT_TRUE(c->updateSound());
    c->updateSound();
    EXPECT_EQ(queued(), (std::vector<long>{11}));
    c->_playSFX(static_cast<SFX>(kEffects), 1);
    c->_playSFX(SFX::SfxNone, 1);
    EXPECT_EQ(queued().size(), 1u);
}

TEST_F(Sounds, EachSoundNumberStartsTheListsEffectOfThatIndex) {
    for (int32_t sfx = 0; sfx < kEffects; ++sfx) {
        manager().stopAllSounds(true);
        GameController::playSFX(c.get(), static_cast<SFX>(sfx), 1);  // the hook the screens play through
        ASSERT_EQ(queued(), (std::vector<long>{sfx})) << sfx;
        auto* e = static_cast<pellix::PxAudioEffect*>(manager().queuedEffects().getFirst());
        EXPECT_EQ(e, &GameControllerProbe::s_soundEffects[sfx]);
        EXPECT_GT(e->m_soundCount, 0) << "effect " << sfx << " was not built from its file";
    }
    // The dice effects draw from bags of five and two sounds.
    EXPECT_EQ(GameControllerProbe::s_soundEffects[4].m_soundCount, 5);
    EXPECT_EQ(GameControllerProbe::s_soundEffects[5].m_soundCount, 2);
}

TEST_F(Sounds, ResumingUnpausesTheEffects) {
    c->_playSFX(static_cast<SFX>(9), 1);
    manager().update(10u);
    pellix::PxAudioEffect& passGo = GameControllerProbe::s_soundEffects[9];
    ASSERT_TRUE(passGo.m_bRunning);
    c->handleEvent(kEventPauseRequest, 0);
    manager().pauseAllAudio(false);
    ASSERT_TRUE(passGo.m_bPaused);
    c->handleEvent(kEventResume, 0);
    EXPECT_FALSE(passGo.m_bPaused);
    EXPECT_FALSE(c->isPaused());
}

TEST_F(Sounds, MusicChoices) {
    GameControllerProbe::s_options.m_uiMusicState = 3;
    pellix::PxOpenALMgr& sounds = pellix::PxOpenALMgr::getInstance();
    sounds.m_iCurrentMusicTrack = 2;
    c->playMusic();
    EXPECT_EQ(sounds.m_iCurrentMusicTrack, 0);
    EXPECT_EQ(manager().m_iMusicMode, 3);
    EXPECT_EQ(manager().getMusicState(), pellix::PxAudioEffectManager::MusicPlaying);
    EXPECT_FALSE(manager().isUserMusicEnabled());
    EXPECT_STREQ(c->getMusicList(), "audio/data/bgm_all");
    GameControllerProbe::s_options.m_uiMusicState = 2;
    c->playMusic();
    EXPECT_EQ(sounds.m_iCurrentMusicTrack, 2);
    EXPECT_EQ(manager().m_iMusicMode, 2);
    // Choice 4 only stops the music.
    GameControllerProbe::s_options.m_uiMusicState = 4;
    EXPECT_EQ(c->getMusicList(), nullptr);
    c->playMusic();
    EXPECT_EQ(manager().getMusicState(), pellix::PxAudioEffectManager::MusicStopped);
    EXPECT_EQ(sounds.m_iCurrentMusicTrack, 2);
    EXPECT_EQ(manager().m_iMusicMode, 2);
    c->handleEvent(kEventMusicOff, 0);
    EXPECT_EQ(probe(*c).m_musicPlaying, 0);
    // Stopping music that was never started does nothing: the music state stays as it was.
    manager().playBackgroundMusic();
    c->stopMusic();
    EXPECT_EQ(manager().getMusicState(), pellix::PxAudioEffectManager::MusicPlaying);
    manager().stopBackgroundMusic();
}

TEST(EffectList, ReaderTakesTheListOrRefusesItWhole) {
    namespace audio = Quorvane::Content::Audio;
    const std::vector<uint8_t> five = audio::writeSoundList({{10, "a"}, {11, "bb"}, {12, "c"}, {13, "d"}, {14, "e"}});
    std::vector<pellix::PxAudioEffectManager::ListEntry> effects;
    ASSERT_TRUE(pellix::PxAudioEffectManager::readEffectList(five.data(), five.size(), -1, effects));
    ASSERT_EQ(effects.size(), 5u);
    EXPECT_EQ(effects[1].m_id, 11);
    EXPECT_EQ(effects[1].m_file, "bb");
    ASSERT_TRUE(pellix::PxAudioEffectManager::readEffectList(five.data(), five.size(), 2, effects));
    EXPECT_EQ(effects.size(), 2u);
    for (size_t cut = 0; cut < five.size(); ++cut)
        EXPECT_FALSE(pellix::PxAudioEffectManager::readEffectList(five.data(), cut, -1, effects)) << cut;
    EXPECT_TRUE(effects.empty());
    // A count far beyond the bytes is refused without reading on.
    const uint8_t huge[] = {0xFF, 0xFF, 1, 0, 0, 0, 0, 0};
    EXPECT_FALSE(pellix::PxAudioEffectManager::readEffectList(huge, sizeof huge, -1, effects));
}

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

TEST_F(FrontEnd, RegainingTheFocusOffersThePauseScreenDuringAGame) {
    beginFirstTurn();
    ui->hideAll();
    auto pausePosts = [&](auto prepare) {
        prepare();
        posted.clear();
        c->applicationSuspended();
        EXPECT_TRUE(c->isAppSleeping());
        c->applicationActivated();
        EXPECT_FALSE(c->isAppSleeping());
        ui->processEvents();
        return lastValue(ScreenEvents::kPause);
    };
    EXPECT_EQ(pausePosts([] {}), 1);
    EXPECT_EQ(pausePosts([&] { probe(*c).m_flags |= FlagNoSave; }), 0);
    probe(*c).m_flags &= ~FlagNoSave;
    EXPECT_EQ(pausePosts([&] { c->setPaused(true); }), -1);
    c->setPaused(false);
    EXPECT_EQ(pausePosts([&] {
                  DialogInit d;
                  ui->queueDialog(d, 0);
              }),
              -1);
    ui->hideAll();
    EXPECT_EQ(pausePosts([&] { probe(*c).m_state = StateGameOver; }), -1);
    EXPECT_EQ(pausePosts([&] { probe(*c).m_state = StateStartNewGame; }), -1);
    EXPECT_EQ(pausePosts([&] { probe(*c).m_state = StateMainMenu; }), -1);
}

// A manager of neither kind that reports a connection type: its own fields (all ones) would read as a browser or
// a hosting Bluetooth link if it were taken for the kind it reports.
class StandInNetMgr : public INetMgr {
public:
    explicit StandInNetMgr(ConnectionType type) : m_type(type) {
        for (int32_t& w : m_words) w = 1;
    }
    ConnectionType getConnectionType() override { return m_type; }
    int txPacket(vPacket*, unsigned long, PacketTxExc) override { return 0; }
    vPacket* popPacket(PacketType) override { return nullptr; }
    int killClient() override { return 0; }
    int killServer() override { return 0; }

private:
    ConnectionType m_type;
    int32_t m_words[32];
};

// Going to the background leaves a game only when network play is under way or being looked for or offered:
// an idle manager (no browser, no published service, a Bluetooth link that is neither client nor host) does not,
// nor does a manager of neither kind, whatever connection type it reports.
TEST_F(FrontEnd, TheBackgroundLeavesOnlyANetworkGameOrAnActiveManager) {
    struct Case {
        const char* what;
        ConnectionType type;
        bool browse;
        bool standIn;
        bool leaves;
    } const cases[] = {
        {"idle local manager", ConnectionTypeWiFi, false, false, false},
        {"browsing local manager", ConnectionTypeWiFi, true, false, true},
        {"idle Bluetooth manager", ConnectionTypeBluetooth, false, false, false},
        {"stand-in reporting local", ConnectionTypeWiFi, false, true, false},
        {"stand-in reporting Bluetooth", ConnectionTypeBluetooth, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        beginFirstTurn();
        if (k.standIn)
            c->adoptNetworkManager(new StandInNetMgr(k.type));
        else
            c->setNetworkManagerForConnectionType(k.type);
        if (k.browse) static_cast<vNetworkMgr*>(c->getNetMgr())->startNetBrowser(CM::kDefaultRulesId);
        ui->processEvents();
        posted.clear();
        c->applicationEnteringBackground();
        ui->processEvents();
        EXPECT_EQ(countPosted(ScreenEvents::kHideDialog), k.leaves ? 1u : 0u);
        EXPECT_EQ(c->getNetGame()->isGameInProgres(), !k.leaves);
        c->adoptNetworkManager(nullptr);
        c->exitGameToMainMenu();
    }
}

TEST_F(FrontEnd, EndingTheProcessWritesTheOptions) {
    ASSERT_FALSE(QuorvanePreferences::exists("option.dice"));
    c->applicationTerminating();
    EXPECT_TRUE(QuorvanePreferences::exists("option.dice"));
    c->setGameTime(12.5);
    EXPECT_DOUBLE_EQ(c->getGameTime(), 12.5);
}
