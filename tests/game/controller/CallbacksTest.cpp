// The controller's receivers of the rules' reports: money particles, fly-in texts, rent effects, money stacks,
// sounds, log lines, owner changes and jail icons.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "game/net/NetGame.h"
#include "game/net/NetPlayer.h"
#include "tests/engine/core/StringPackBuilder.h"
#include "tests/game/controller/ControllerFixture.h"
#include "tests/game/controller/GameControllerProbe.h"

namespace {

namespace S = ScreenEvents;

// Checks what the controller shows, logs and plays when the rules report a change. The fixture
// starts a first turn over a string table whose texts echo their arguments, then empties its
// recordings. A test sets up players, owners or balances, calls one of the controller's static
// callbacks directly or lets the rules raise it, and has the screen manager work through the
// posted events. It then compares the recorded events, the log lines and floating texts, the
// controller's text buffer, the last sound and the board's counters. A derived fixture with four
// seats plays whole cards and adds up what the screens were told.
constexpr uint32_t kTokenName = 0x7A11E0F1;

class Callbacks : public ControllerTest {
protected:
    // The order matters: the table has to exist and be handed to the controller before the first
    // turn begins, and the recordings are emptied last, so that a test starts with nothing left
    // over from the start of the game.
    void SetUp() override {
        ControllerTest::SetUp();
        ui->setEventObserver(
            [](void* self, uint32_t id, intptr_t param) {
                // The lambda captures nothing, so the fixture travels through the observer's
                // untyped pointer and is cast back here.
                auto* t = static_cast<Callbacks*>(self);
                t->posted.push_back({id, param});
                t->recordText(id, param);
                // The record is freed once handled: its effect is read now.
                if (id == S::kParticlesMoney)
                    t->particles.push_back(
                        reinterpret_cast<const EventParticlesMoneyBetweenPlayers*>(param)->m_iEffect);
            },
            this);
        // A string table whose texts show their arguments, so a log line shows which text it took and in what
        // order the arguments went.
        StringPackBuilder b;
        // The tests tell the texts apart by the part up to and including the bracket. The bracket
        // counts: "built[" and "built1[" are different texts, and a prefix without it could not
        // separate "sold" from "sold1".
        b.strings = {{0x4FDA40A0, u"card-out[%s,%s,%s]"},
                     {0xED7193B2, u"card-in[%s,%s,%s]"},
                     {0x143D2C6C, u"sold[%s,%d,%s]"},
                     {0x397489DA, u"built[%s,%d,%s]"},
                     {0x773A18B0, u"built1[%s,%s]"},
                     {0x13BC7FF4, u"hotel[%s,%s]"},
                     {0xE0DB52C1, u"hotelgone[%s,%s]"},
                     {0x845D3585, u"sold1[%s,%s]"},
                     {kTokenName, u"Kite"},
                     {0x95D3CAD9, u"go[%s,%s,%s]"},
                     {0x253742D4, u"draws[%s,%s,%s]"},
                     {0xE1A8821A, u"traded[%s,%s]"},
                     {0x4F87704A, u"gets[%s,%s,%s]"},
                     {0x82FC0688, u"%s"},
                     {0x5DA25FF4, u"%s"}};
        // These ids are asked from the rules instead of being written out, so they follow the
        // rules' own data. Deck 1 and card 3 are the pair that the drawn card test sets as the
        // last card.
        Game& rules = *c->getNetGame();
        b.strings.push_back({rules.getPropertyName(0), u"Gate"});
        b.strings.push_back({rules.getStringForDeck(1, 1), u"Hall card"});
        // A card text with a line break, as the card view shows it.
        b.strings.push_back({rules.getStringForCard(1, 3), u"Sold your|bicycle."});
        addTable(b);
        probe(*c).m_strings = pellix::PxResourceManager::getInstance()->getStrings();
        // GoogleTest calls SetUp on the finished object, so a derived fixture's seats() is already
        // in force here.
        beginFirstTurn(seats());
        posted.clear();
        particles.clear();
        logLines.clear();
        floatingTexts.clear();
    }
    virtual int seats() const { return 2; }
    void TearDown() override {
        // The language is set through a static call and would outlast the test, so the value read
        // when the fixture was built is put back even if a test stopped half way.
        pellix::PxUtil::setLanguage(m_language);
        probe(*c).m_strings = nullptr;  // borrowed from the table that goes now
        pellix::PxResourceManager::destroy();
        ControllerTest::TearDown();
    }
    // Makes the resource manager, gives it an empty dictionary and fills that from the pack in
    // memory. It returns void because the fatal assertion at its end needs a function without a
    // result.
    void addTable(const StringPackBuilder& b) {
        pellix::PxResourceManager* resources = pellix::PxResourceManager::instantiate();
        // No such file: an empty table to add to.
        resources->loadDictionary("no-such-folder/strings_%s", "dat");
        const auto bytes = b.bytes();
        ASSERT_NE(resources->getStrings()->addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
    }
    // The controller's text buffer as a narrow string, read up to its terminating zero. Each
    // character is cut down to a char, which suits the plain ASCII texts of the test table.
    std::string text() const {
        std::string out;
        for (const char16_t* t = probe(*c).m_text; *t; ++t) out += static_cast<char>(*t);
        return out;
    }
    // Reports a payment as the rules would and lets the screens work it off. A side of -1 is the
    // bank. The call is the report alone: a test that cares about balances sets them itself.
    void money(int16_t from, int16_t to, int32_t amount, int32_t reason) {
        GameController::moneyChangedHandsCB(c.get(), from, to, amount, reason);
        ui->processEvents();
    }
    // The effect of the money particles posted, or -1.
    int32_t particlesEffect() {
        const int32_t effect = particles.empty() ? -1 : particles.back();
        // Reading empties the list, so -1 means that nothing came since the last call. In the rent
        // cases "one station" yields 20, and the utilities after it must yield -1, not the old 20.
        particles.clear();
        return effect;
    }
    std::vector<int32_t> particles;
    // The parameters of one event in the order they were posted. Some events carry a pointer to a
    // record, as the fly-in texts do, and that record may be gone by now; for those the tests use
    // the number of entries and never follow the value.
    std::vector<intptr_t> valuesOf(uint32_t id) const {
        std::vector<intptr_t> out;
        for (const auto& [i, param] : posted)
            if (i == id) out.push_back(param);
        return out;
    }

    // Read while the fixture is constructed, before SetUp or a test body can change the language.
    const uint32_t m_language = pellix::PxUtil::getLanguage();
};

TEST_F(Callbacks, AnAmountOfZeroDoesNothingAtAll) {
    // The large stack is put up first. That it stays, and that the shadow stays off, shows that
    // the stack update was skipped along with the events and the sound.
    board.setPlayerMoneyStackVisible(HeadlessBoardManager::MoneyStackLarge, 0, true);
    money(0, 1, 0, MoneyReasonRent);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(c->lastSoundPlayed(), SFX::SfxNone);
    EXPECT_TRUE(board.isPlayerMoneyStackVisible(HeadlessBoardManager::MoneyStackLarge, 0));
    EXPECT_FALSE(board.isPlayerMoneyStackShadowVisible(0));
}

TEST_F(Callbacks, RentEffectsAndMoneyParticles) {
    Game& g = *c->getNetGame();
    // In these cases a rent shows either an effect of its own or the ordinary coins, effect 20, so
    // one of the two last columns is -1 in each row. A single station and a colour group split
    // between two owners get the coins.
    struct Case {
        const char* name;
        std::vector<std::pair<int16_t, int16_t>> owners;  // square, owner
        int16_t square;                                   // where the payer stands
        int32_t rentEffect;                               // -1 none
        int32_t particles;                                // -1 none
    } const cases[] = {
        {"two stations", {{5, 1}, {15, 1}}, 5, 14, -1},
        {"four stations", {{5, 1}, {15, 1}, {25, 1}, {35, 1}}, 15, 16, -1},
        {"one station", {{5, 1}}, 5, -1, 20},
        {"both utilities", {{12, 1}, {28, 1}}, 28, 17, -1},
        {"a colour group of two owners", {{1, 1}, {3, 0}}, 1, -1, 20},
        {"a whole colour group", {{1, 1}, {3, 1}}, 3, 8, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Owners from the case before would change the result: without this, "one station" would
        // still find the four stations of the row above it.
        for (int16_t s = 0; s < kNumSquares; ++s)
            if (g.m_propertyOwner[s] >= 0) g.setPlayerAsPropertyOwner(kNoOwner, s);
        for (auto [square, owner] : k.owners) g.setPlayerAsPropertyOwner(owner, square);
        // The report names payer, receiver, amount and reason but no square, so the square has to
        // come from where the payer stands.
        place(0, k.square);
        // Cleared after the owners are set, since setting them can post events of its own that do
        // not belong to the rent.
        posted.clear();
        money(0, 1, 20, MoneyReasonRent);
        const auto effects = valuesOf(S::kParticlesShow);
        if (k.rentEffect < 0)
            EXPECT_TRUE(effects.empty());
        else
            EXPECT_EQ(effects, std::vector<intptr_t>{k.rentEffect});
        EXPECT_EQ(particlesEffect(), k.particles);
        EXPECT_EQ(c->lastSoundPlayed(), SFX::SfxMoneyPaid);  // the payer is on turn
        EXPECT_EQ(valuesOf(S::kFlyInNegative).size(), 1u);
    }
}

TEST_F(Callbacks, GoMoneyShowsItsEffectAndThePositiveTextButNoParticles) {
    money(-1, 0, 200, MoneyReasonGo);
    // Comparing the whole list also shows that effect 2 was posted once and no other effect with
    // it.
    EXPECT_EQ(valuesOf(S::kParticlesShow), std::vector<intptr_t>{2});
    EXPECT_EQ(particlesEffect(), -1);
    EXPECT_EQ(valuesOf(S::kFlyInPositive).size(), 1u);
    EXPECT_EQ(c->lastSoundPlayed(), SFX::SfxPassGo);
}

TEST_F(Callbacks, GoAndADrawnCardAreToldInTheLogAlone) {
    money(-1, 0, 200, MoneyReasonGo);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].rfind("go[", 0), 0u) << logLines[0];
    EXPECT_NE(logLines[0].find(",Gate,"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("200"), std::string::npos) << logLines[0];
    Game& g = *c->getNetGame();
    // Picks deck 1, card 3 without a draw; these are the ids for which SetUp added a deck name and
    // a card text.
    g.m_lastDeck = 1;
    g.m_lastCard[1] = 3;
    c->setState(StateShowCard);
    ui->processEvents();
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_EQ(logLines[1].rfind("draws[", 0), 0u) << logLines[1];
    // The table holds "Sold your|bicycle.", so the bar that breaks the line on the card must have
    // become a space in the log. The closing bracket shows that the card text is the last argument
    // and came through whole.
    EXPECT_NE(logLines[1].find(",Hall card,Sold your bicycle.]"), std::string::npos) << logLines[1];
    // The +200 and the card itself are on the screen already.
    EXPECT_TRUE(floatingTexts.empty());
}

TEST_F(Callbacks, ATradeIsLoggedOnceAndAnnouncedOnce) {
    Game& g = *c->getNetGame();
    g.setPlayerAsPropertyOwner(1, 1);
    g.initTrade(0, 1);
    // Square 1 belongs to player 1 and is flagged to change sides. Both approvals are set by hand,
    // so doTrade can go through without the trade screen, and the reports come from the rules
    // themselves.
    g.m_propertyFlaggedForTrade[1] = 1;
    g.m_tradeApproved[0] = g.m_tradeApproved[1] = 1;
    ASSERT_TRUE(g.doTrade());
    ui->processEvents();
    const auto traded = [&] {
        return std::count_if(logLines.begin(), logLines.end(),
                             [](const std::string& l) { return l.rfind("traded[", 0) == 0; });
    };
    EXPECT_EQ(traded(), 1) << "the trade itself";
    EXPECT_EQ(logLines.size(), 2u) << "and the square that changed hands";
    // A computers' trade then shows its message over the board, without a second line in the log.
    floatingTexts.clear();
    // Entering this state is what shows the message. The floating texts were cleared just before,
    // so the one expected belongs to it, while the log count stays at the one line from the trade.
    c->setState(StateTradeMessage);
    ui->processEvents();
    EXPECT_EQ(traded(), 1);
    ASSERT_EQ(floatingTexts.size(), 1u);
    EXPECT_EQ(floatingTexts[0].rfind("traded[", 0), 0u) << floatingTexts[0];
}

TEST_F(Callbacks, ACardPaymentToTheBankByThePlayerOnTurn) {
    c->getNetGame()->m_lastDeck = 0;
    money(0, -1, 50, MoneyReasonCard);
    EXPECT_EQ(text().rfind("card-out[", 0), 0u) << text();
    EXPECT_EQ(particlesEffect(), 6);
    EXPECT_EQ(valuesOf(S::kFlyInNegative).size(), 1u);
    EXPECT_EQ(valuesOf(S::kFlyInPositive).size(), 0u);
    EXPECT_EQ(c->lastSoundPlayed(), SFX::SfxMoneyPaid);
    posted.clear();
    // The same amount and reason the other way round: the direction alone switches the text, the
    // effect from 6 to 5, and the sound.
    money(-1, 0, 50, MoneyReasonCard);
    EXPECT_EQ(text().rfind("card-in[", 0), 0u) << text();
    EXPECT_EQ(particlesEffect(), 5);
    EXPECT_EQ(c->lastSoundPlayed(), SFX::SfxMoneyReceived);
}

TEST_F(Callbacks, QuietReasonsShowNothingAndPlayNothing) {
    for (int32_t reason : {MoneyReasonTrade, MoneyReasonPurchase, MoneyReasonBuilding, MoneyReasonAuction}) {
        SCOPED_TRACE(reason);
        posted.clear();
        money(0, 1, 30, reason);
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(c->lastSoundPlayed(), SFX::SfxNone);
    }
    money(0, -1, 30, MoneyReasonMortgage);  // nothing shown, but a sound
    EXPECT_EQ(particlesEffect(), -1);
    EXPECT_EQ(c->lastSoundPlayed(), SFX::SfxMoneyPaid);
}

TEST_F(Callbacks, MoneyStacksOnlyShrinkForThePayerAndOnlyGrowForTheReceiver) {
    using MS = HeadlessBoardManager::MoneyStack;
    // With S as the starting money, the limits are S/4 and 1.5 S, for S = 1500 that is 375 and
    // 2250. The payer loses the medium and large stacks at 375 or less, the large one up to 2250,
    // and none at 2251. The receiver loses none at 375, the small one above that, and the medium
    // one too at 2251. A balance exactly on a limit still counts as below it.
    struct Case {
        const char* name;
        int32_t start;
        int32_t payerAfter, receiverAfter;
        bool payer[3], receiver[3];  // small, medium, large visible afterwards; all start visible
    } const cases[] = {
        {"payer to exactly S/4, receiver stays at most S/4", 1500, 375, 375, {1, 0, 0}, {1, 1, 1}},
        {"payer at S", 1500, 1500, 1000, {1, 1, 0}, {0, 1, 1}},
        {"payer at exactly 1.5 S", 1500, 2250, 2250, {1, 1, 0}, {0, 1, 1}},
        {"payer above 1.5 S keeps his stacks", 1500, 2251, 2251, {1, 1, 1}, {0, 0, 1}},
        // In single precision S = 16777219 is 16777220, so S/4 is 4194305 and that payer is at S/4.
        {"single precision", 16777219, 4194305, 0, {1, 0, 0}, {1, 1, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Sets S for the case. In the last row exact arithmetic would give S/4 = 4194304.75, the
        // payer's 4194305 would lie above it and his medium stack would stay; the expected result
        // holds only with S rounded to a float.
        c->getNetGame()->setStartingMoney(k.start);
        // All stacks start visible and the shadows off, so a stack missing afterwards was hidden
        // by this report and a shadow was switched on by it.
        for (int p = 0; p < 2; ++p) {
            for (MS stack : {HeadlessBoardManager::MoneyStackSmall, HeadlessBoardManager::MoneyStackMedium,
                             HeadlessBoardManager::MoneyStackLarge})
                board.setPlayerMoneyStackVisible(stack, p, true);
            board.setPlayerMoneyStackShadowVisible(p, false);
        }
        // The balances are those after the payment, since the report comes once the money has
        // moved. The 10 in the call below is not taken off them.
        player(0).m_money = k.payerAfter;
        player(1).m_money = k.receiverAfter;
        money(0, 1, 10, MoneyReasonTax);
        // The index doubles as the stack's enum value, so the columns of the case must stay in the
        // enum's order: small, medium, large.
        for (int st = 0; st < 3; ++st) {
            EXPECT_EQ(board.isPlayerMoneyStackVisible(MS(st), 0), k.payer[st]) << "payer stack " << st;
            EXPECT_EQ(board.isPlayerMoneyStackVisible(MS(st), 1), k.receiver[st]) << "receiver stack " << st;
        }
        EXPECT_TRUE(board.isPlayerMoneyStackShadowVisible(0));
        EXPECT_TRUE(board.isPlayerMoneyStackShadowVisible(1));
    }
}

// Outside network games a player is called by his token's name, which the board's token knows (the rules do not).
// In a network game a person goes by the name his device sent (by his token's when it sent none), a computer seat
// still by its token.
TEST_F(Callbacks, APlayerIsNamedByHisToken) {
    NetGame& g = *c->getNetGame();
    board.getToken(0)->setName(kTokenName);
    board.getToken(1)->setName(kTokenName);
    struct Case {
        bool network;
        int16_t player;
        const char16_t* deviceName;  // player 0's
        const char* starts;
    } const cases[] = {{false, 0, u"Ann", "built1[Kite,"},
                       {false, 1, u"Ann", "built1[Kite,"},
                       {true, 0, u"Ann", "built1[Ann,"},
                       {true, 1, u"Ann", "built1[Kite,"},
                       {true, 0, u"", "built1[Kite,"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.network << " " << k.player);
        // The device's name belongs to the network player, hence the cast. It is set for player 0
        // alone; player 1 is the computer's seat, which keeps its token's name in both kinds of
        // game.
        static_cast<NetPlayer*>(g.getPlayer(0))->setName(k.deviceName);
        g.setNetGame(k.network);
        // Emptied so that the line of the case before cannot satisfy the check.
        probe(*c).m_text[0] = 0;
        // One house more on square 1 gives the "built1[" text, whose first argument is the
        // player's name.
        GameController::buildingsChangedCB(c.get(), k.player, 1, 0, 1);
        EXPECT_EQ(text().rfind(k.starts, 0), 0u) << text();
    }
    g.setNetGame(false);
}

TEST_F(Callbacks, BuildingLogLines) {
    // With four houses to a hotel, levels 0 to 4 are houses and level 5 is the hotel. From 4 to 5
    // is therefore a hotel built, from 5 to 4 a hotel gone, and from 1 to 3 two houses.
    c->getNetGame()->setNumberOfHousesForHotel(4);
    struct Case {
        int16_t oldLevel, newLevel;
        const char* prefix;  // "" nothing logged
    } const cases[] = {
        {0, 1, "built1["},    {1, 3, "built[,2,"}, {4, 5, "hotel["},
        {5, 4, "hotelgone["}, {5, 0, "sold[,4,"},  // the hotel and all four houses at once: the count is four
        {2, 1, "sold1["},     {2, 2, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.oldLevel << " -> " << k.newLevel);
        probe(*c).m_text[0] = 0;
        // Clears the sound waiting to be played, so the one checked below was asked for by this
        // change.
        c->setSoundToPlay(SFX::SfxNone);
        GameController::buildingsChangedCB(c.get(), 0, 1, k.oldLevel, k.newLevel);
        const std::string t = text();
        const std::string p = k.prefix;
        if (p.empty()) {
            EXPECT_EQ(t, "");
            // An unchanged level, 2 to 2, must write no text; the checks for the text's name and
            // the sound do not apply to it.
            continue;
        }
        // Player and square names are empty here: the prefix holds the text's name and, for counts, the count.
        SCOPED_TRACE(t);
        // A prefix with a count is checked in two parts. For "built[,2," the comma is at index 6:
        // the text must begin with "built[" and must contain ",2," somewhere.
        const size_t bar = p.find(',');
        EXPECT_EQ(t.rfind(p.substr(0, bar == std::string::npos ? p.size() : bar), 0), 0u) << t;
        if (bar != std::string::npos) {
            EXPECT_NE(t.find(p.substr(bar)), std::string::npos) << t;
        }
        // The callback leaves its sound waiting; this step plays it, and only then does
        // lastSoundPlayed show it.
        c->updateSound();
        EXPECT_EQ(c->lastSoundPlayed(), SFX::SfxBuilding);
    }
}

TEST_F(Callbacks, JapaneseKoreanAndChinesePutTheSquareBeforeTheCount) {
    // The table of SetUp already has this id with the count in the middle, so the whole table is
    // replaced. The controller's pointer goes first, because it points into the table about to be
    // destroyed.
    probe(*c).m_strings = nullptr;
    pellix::PxResourceManager::destroy();
    StringPackBuilder b;
    // Two strings and then the count: the text comes out right only if the controller passes its
    // arguments in that order too.
    b.strings = {{0x397489DA, u"built[%s,%s,%d]"}};
    addTable(b);
    probe(*c).m_strings = pellix::PxResourceManager::getInstance()->getStrings();
    for (uint32_t language : {0x40u, 0x80u, 0x200u}) {
        SCOPED_TRACE(language);
        pellix::PxUtil::setLanguage(language);
        GameController::buildingsChangedCB(c.get(), 0, 1, 0, 3);
        // From 0 to 3 is three houses. Both names are empty, since the new table holds nothing but
        // this one text.
        EXPECT_EQ(text(), "built[,,3]");
    }
}

TEST_F(Callbacks, AnOwnerChangeByPlayerKind) {
    Game& g = *c->getNetGame();
    // Bought from the bank by the computer (player 1): the marker particle and a sound, the dock stays.
    // The owners are written directly, so that only the reports below reach the controller.
    g.m_propertyOwner[6] = 1;
    // Written straight into the field, because setState would also run what belongs to entering
    // the state.
    probe(*c).m_state = StateAIAction;
    // A purchase is told in two reports, the square's new state and then its change of owner. Both
    // are sent, so the counts below cover the purchase as a whole.
    GameController::propertyStateChangedCB(c.get(), 1, 6, PropertyStateBought, 100);
    GameController::propertyChangedHandsCB(c.get(), 6, kNoOwner);
    ui->processEvents();
    EXPECT_EQ(board.markerParticles(), 1);
    EXPECT_EQ(c->lastSoundPlayed(), SFX::SfxPropertyMarker);
    EXPECT_EQ(countPosted(S::kShowDock), 0u);
    EXPECT_EQ(board.ownerChanges(), 0);

    // The same by the human: the owner change is animated and the dock hidden, except in the auction's next step.
    g.m_propertyOwner[8] = 0;
    // Set beforehand so that its being cleared by the owner change can be seen.
    probe(*c).m_buyOfferShown = 1;
    GameController::propertyChangedHandsCB(c.get(), 8, kNoOwner);
    ui->processEvents();
    EXPECT_EQ(board.ownerChanges(), 1);
    // Nothing was cleared since the computer's purchase, which posted no dock event, so this
    // single 0 comes from the human's purchase.
    EXPECT_EQ(valuesOf(S::kShowDock), std::vector<intptr_t>{0});
    EXPECT_EQ(probe(*c).m_buyOfferShown, 0);
    // In this state the owner change is still animated, so the running count goes from 1 to 2, but
    // the dock is left as it is.
    probe(*c).m_state = StateAuctionNext;
    posted.clear();
    GameController::propertyChangedHandsCB(c.get(), 8, kNoOwner);
    ui->processEvents();
    EXPECT_EQ(countPosted(S::kShowDock), 0u);
    EXPECT_EQ(board.ownerChanges(), 2);
}

TEST_F(Callbacks, PropertyStatesAreIgnoredBeforeAGameRuns) {
    probe(*c).m_state = StateTurn14;
    // Compared with its own earlier value, not with zero, because cards may have been dealt when
    // the turn began.
    const int deals = board.deals();
    // A mark in the buffer: any text written there would replace it, even an empty one, whose
    // terminating zero would land on it.
    probe(*c).m_text[0] = u'x';
    GameController::propertyStateChangedCB(c.get(), 1, 6, PropertyStateBought, 100);
    EXPECT_EQ(board.markerParticles(), 0);
    EXPECT_EQ(board.deals(), deals);
    EXPECT_EQ(probe(*c).m_text[0], u'x');
}

TEST_F(Callbacks, TradeStartAndEndSwitchTheIndicatorsOfBothSides) {
    c->getNetGame()->m_tradePlayer[0] = 0;
    c->getNetGame()->m_tradePlayer[1] = 1;
    GameController::itemTradedCB(c.get(), 0, 1, TradeItemStart, TradeItemStart);
    GameController::itemTradedCB(c.get(), 0, 1, TradeItemEnd, TradeItemEnd);
    GameController::itemTradedCB(c.get(), 0, 1, -5, 0);  // an empty report
    ui->processEvents();
    // Both lists are compared whole, so a second icon for a side, or one caused by the empty
    // report, would fail the test.
    EXPECT_EQ(valuesOf(S::kShowTradeIcon), (std::vector<intptr_t>{0, 1}));
    EXPECT_EQ(valuesOf(S::kHideTradeIcon), (std::vector<intptr_t>{0, 1}));
}

TEST_F(Callbacks, JailIconsForAllFourSlots) {
    // Zero turns means that the player is in jail, not that he is free: he is the one whose icon
    // must be set.
    player(1).m_jailTurns = 0;
    c->updateAllPlayersHUDJailStatus();  // a two-player game
    ui->processEvents();
    EXPECT_EQ(valuesOf(S::kSetJailIcon), std::vector<intptr_t>{1});
    // Slots 2 and 3 have no player in this game and are cleared all the same, so no icon can stay
    // behind there.
    EXPECT_EQ(valuesOf(S::kClearJailIcon), (std::vector<intptr_t>{0, 2, 3}));
}

}  // namespace

// A card paid to or collected from each player reaches the controller as one payment between the drawer and the
// bank. What the screens show must add up: coins between the drawer and each other player, one text with the whole
// sum for the drawer, and every box at the rules' amount.
class EachPlayerCards : public Callbacks {
protected:
    // Four seats leave three players besides the drawer, the factor behind the amounts in the
    // test.
    int seats() const override { return 4; }
    std::map<int32_t, int32_t> boxes;           // each box's last amount
    std::vector<std::array<int32_t, 3>> coins;  // effect, from, to
    std::vector<std::string> flyIns;            // sign and text
};

TEST_F(EachPlayerCards, MoveTheCoinsBetweenTheDrawerAndEachPlayer) {
    // Everyone starts with 1000. Paying 50 to each of three leaves the drawer 850 and the others
    // 1050; collecting 10 from each gives him 1030 and leaves them 990.
    struct Case {
        int32_t type;
        int32_t drawerAfter, othersAfter;
        bool toOthers;
    } const cases[] = {{CardTypePayEachPlayer, 850, 1050, true}, {CardTypeCollectFromEachPlayer, 1030, 990, false}};
    using Self = std::remove_pointer_t<decltype(this)>;
    ui->setEventObserver(
        [](void* self, uint32_t id, intptr_t param) {
            // The recordings are protected members of the fixture, so the cast goes to the test's
            // own class; through a pointer to the base class they could not be reached from here.
            auto* t = static_cast<Self*>(self);
            if (id == S::kSetPlayerMoney) {
                const auto* m = reinterpret_cast<const EventSetPlayerMoney*>(param);
                // A later amount overwrites an earlier one, so the test judges what each box shows
                // in the end, not the steps on the way.
                t->boxes[m->m_iPlayer] = m->m_iMoney;
            } else if (id == S::kParticlesMoney) {
                const auto* m = reinterpret_cast<const EventParticlesMoneyBetweenPlayers*>(param);
                t->coins.push_back({m->m_iEffect, m->m_sFromPlayer, m->m_sToPlayer});
            } else if (id == S::kFlyInNegative || id == S::kFlyInPositive) {
                const auto* text = reinterpret_cast<const Kestrin::dString*>(param);
                // The sign is taken from the kind of event, as the text itself holds only the
                // number. A missing text becomes an empty string, so that a null pointer never
                // reaches std::string.
                t->flyIns.push_back((id == S::kFlyInPositive ? "+" : "-") +
                                    std::string(text && text->chars() ? text->chars() : ""));
            }
        },
        this);
    Game& g = *c->getNetGame();
    const int16_t drawer = g.getCurrentPlayerID();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        // The card is found by its type in either deck, so the test does not depend on the order
        // of the pack. With several of that type the last one found is used.
        int16_t deck = -1, card = -1;
        for (int16_t d = 0; d < 2; ++d)
            for (int16_t n = 0; n < g.getCardsPerDeck(); ++n)
                if (g.m_deckCards[d][n].m_type == k.type) deck = d, card = n;
        // Stops the test before -1 could be used as an index into the last cards.
        ASSERT_GE(deck, 0) << "no such card in the pack";
        for (int16_t p = 0; p < 4; ++p) player(p).m_money = 1000;
        boxes.clear();
        coins.clear();
        flyIns.clear();
        // Names the found card as the one drawn last, which spares an actual draw; entering the
        // state then shows it.
        g.m_lastDeck = deck;
        g.m_lastCard[deck] = card;
        c->setState(StateShowCard);
        settle();
        // The card is put away as a player would do it, and the game settles again before anything
        // is compared, so payments, coins and boxes have all come through.
        c->onTouch(GameController::TouchCardDismissed);
        settle();
        ASSERT_EQ(player(drawer).getMoney(), k.drawerAfter) << "the pack's card changed";
        for (int16_t p = 0; p < 4; ++p) {
            EXPECT_EQ(player(p).getMoney(), p == drawer ? k.drawerAfter : k.othersAfter) << p;
            // A box that was never told an amount reads as 0 from the map and fails here, since no
            // expected balance is 0.
            EXPECT_EQ(boxes[p], player(p).getMoney()) << "box " << p;
        }
        // One coin flight for each other player, in seat order. With player 0 drawing, paying
        // gives 0 to 1, 0 to 2 and 0 to 3, and collecting gives the same pairs reversed. A flight
        // to or from the bank would fail the comparison.
        std::vector<std::array<int32_t, 3>> expected;
        for (int16_t p = 0; p < 4; ++p)
            if (p != drawer) expected.push_back({20, k.toOthers ? drawer : p, k.toOthers ? p : drawer});
        EXPECT_EQ(coins, expected);
        // The drawer's total over the three others: 3 * 50 = 150 is expected as "-150", and 3 * 10
        // = 30 as "+30", in one text and not three.
        const int32_t sum = 3 * std::abs(k.othersAfter - 1000);
        ASSERT_EQ(flyIns.size(), 1u);
        EXPECT_EQ(flyIns[0], (k.toOthers ? "-" : "+") + std::to_string(sum));
    }
}
