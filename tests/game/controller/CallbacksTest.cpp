// The controller's receivers of the rules' reports: money particles, fly-in texts, rent effects, money stacks,
// sounds, log lines, owner changes and jail icons.

#include <gtest/gtest.h>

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

constexpr uint32_t kTokenName = 0x7A11E0F1;

class Callbacks : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        ui->setEventObserver(
            [](void* self, uint32_t id, intptr_t param) {
                auto* t = static_cast<Callbacks*>(self);
                t->posted.push_back({id, param});
                // The record is freed once handled: its effect is read now.
                if (id == S::kParticlesMoney)
                    t->particles.push_back(
                        reinterpret_cast<const EventParticlesMoneyBetweenPlayers*>(param)->m_iEffect);
            },
            this);
        // A string table whose texts show their arguments, so a log line shows which text it took and in what
        // order the arguments went.
        StringPackBuilder b;
        b.strings = {
            {0x4FDA40A0, u"card-out[%s,%s,%s]"}, {0xED7193B2, u"card-in[%s,%s,%s]"}, {0x143D2C6C, u"sold[%s,%d,%s]"},
            {0x397489DA, u"built[%s,%d,%s]"},    {0x773A18B0, u"built1[%s,%s]"},     {0x13BC7FF4, u"hotel[%s,%s]"},
            {0xE0DB52C1, u"hotelgone[%s,%s]"},   {0x845D3585, u"sold1[%s,%s]"},      {kTokenName, u"Kite"}};
        addTable(b);
        probe(*c).m_strings = pellix::PxResourceManager::getInstance()->getStrings();
        beginFirstTurn(2);
        posted.clear();
        particles.clear();
    }
    void TearDown() override {
        pellix::PxUtil::setLanguage(m_language);
        probe(*c).m_strings = nullptr;  // borrowed from the table that goes now
        pellix::PxResourceManager::destroy();
        ControllerTest::TearDown();
    }
    void addTable(const StringPackBuilder& b) {
        pellix::PxResourceManager* resources = pellix::PxResourceManager::instantiate();
        // No such file: an empty table to add to.
        resources->loadDictionary("no-such-folder/strings_%s", "dat");
        const auto bytes = b.bytes();
        ASSERT_NE(resources->getStrings()->addStrings(bytes.data(), bytes.size()), pellix::PxDictionary::kPackRefused);
    }
    std::string text() const {
        std::string out;
        for (const char16_t* t = probe(*c).m_text; *t; ++t) out += static_cast<char>(*t);
        return out;
    }
    void money(int16_t from, int16_t to, int32_t amount, int32_t reason) {
        GameController::moneyChangedHandsCB(c.get(), from, to, amount, reason);
        ui->processEvents();
    }
    // The effect of the money particles posted, or -1.
    int32_t particlesEffect() {
        const int32_t effect = particles.empty() ? -1 : particles.back();
        particles.clear();
        return effect;
    }
    std::vector<int32_t> particles;
    std::vector<intptr_t> valuesOf(uint32_t id) const {
        std::vector<intptr_t> out;
        for (const auto& [i, param] : posted)
            if (i == id) out.push_back(param);
        return out;
    }

    const uint32_t m_language = pellix::PxUtil::getLanguage();
};

TEST_F(Callbacks, AnAmountOfZeroDoesNothingAtAll) {
    board.setPlayerMoneyStackVisible(HeadlessBoardManager::MoneyStackLarge, 0, true);
    money(0, 1, 0, MoneyReasonRent);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(c->lastSoundPlayed(), SFXNone);
    EXPECT_TRUE(board.isPlayerMoneyStackVisible(HeadlessBoardManager::MoneyStackLarge, 0));
    EXPECT_FALSE(board.isPlayerMoneyStackShadowVisible(0));
}

TEST_F(Callbacks, RentEffectsAndMoneyParticles) {
    Game& g = *c->getNetGame();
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
        for (int16_t s = 0; s < kNumSquares; ++s)
            if (g.m_propertyOwner[s] >= 0) g.setPlayerAsPropertyOwner(kNoOwner, s);
        for (auto [square, owner] : k.owners) g.setPlayerAsPropertyOwner(owner, square);
        place(0, k.square);
        posted.clear();
        money(0, 1, 20, MoneyReasonRent);
        const auto effects = valuesOf(S::kParticlesShow);
        if (k.rentEffect < 0)
            EXPECT_TRUE(effects.empty());
        else
            EXPECT_EQ(effects, std::vector<intptr_t>{k.rentEffect});
        EXPECT_EQ(particlesEffect(), k.particles);
        EXPECT_EQ(c->lastSoundPlayed(), SFXMoneyOut);  // the payer is on turn
        EXPECT_EQ(valuesOf(S::kFlyInNegative).size(), 1u);
    }
}

TEST_F(Callbacks, GoMoneyShowsItsEffectAndThePositiveTextButNoParticles) {
    money(-1, 0, 200, MoneyReasonGo);
    EXPECT_EQ(valuesOf(S::kParticlesShow), std::vector<intptr_t>{2});
    EXPECT_EQ(particlesEffect(), -1);
    EXPECT_EQ(valuesOf(S::kFlyInPositive).size(), 1u);
    EXPECT_EQ(c->lastSoundPlayed(), SFXPassGo);
}

TEST_F(Callbacks, ACardPaymentToTheBankByThePlayerOnTurn) {
    c->getNetGame()->m_lastDeck = 0;
    money(0, -1, 50, MoneyReasonCard);
    EXPECT_EQ(text().rfind("card-out[", 0), 0u) << text();
    EXPECT_EQ(particlesEffect(), 6);
    EXPECT_EQ(valuesOf(S::kFlyInNegative).size(), 1u);
    EXPECT_EQ(valuesOf(S::kFlyInPositive).size(), 0u);
    EXPECT_EQ(c->lastSoundPlayed(), SFXMoneyOut);
    posted.clear();
    money(-1, 0, 50, MoneyReasonCard);
    EXPECT_EQ(text().rfind("card-in[", 0), 0u) << text();
    EXPECT_EQ(particlesEffect(), 5);
    EXPECT_EQ(c->lastSoundPlayed(), SFXMoneyIn);
}

TEST_F(Callbacks, QuietReasonsShowNothingAndPlayNothing) {
    for (int32_t reason : {MoneyReasonTrade, MoneyReasonPurchase, MoneyReasonBuilding, MoneyReasonAuction}) {
        SCOPED_TRACE(reason);
        posted.clear();
        money(0, 1, 30, reason);
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(c->lastSoundPlayed(), SFXNone);
    }
    money(0, -1, 30, MoneyReasonMortgage);  // nothing shown, but a sound
    EXPECT_EQ(particlesEffect(), -1);
    EXPECT_EQ(c->lastSoundPlayed(), SFXMoneyOut);
}

TEST_F(Callbacks, MoneyStacksOnlyShrinkForThePayerAndOnlyGrowForTheReceiver) {
    using MS = HeadlessBoardManager::MoneyStack;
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
        c->getNetGame()->setStartingMoney(k.start);
        for (int p = 0; p < 2; ++p) {
            for (MS stack : {HeadlessBoardManager::MoneyStackSmall, HeadlessBoardManager::MoneyStackMedium,
                             HeadlessBoardManager::MoneyStackLarge})
                board.setPlayerMoneyStackVisible(stack, p, true);
            board.setPlayerMoneyStackShadowVisible(p, false);
        }
        player(0).m_money = k.payerAfter;
        player(1).m_money = k.receiverAfter;
        money(0, 1, 10, MoneyReasonTax);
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
        static_cast<NetPlayer*>(g.getPlayer(0))->setName(k.deviceName);
        g.setNetGame(k.network);
        probe(*c).m_text[0] = 0;
        GameController::buildingsChangedCB(c.get(), k.player, 1, 0, 1);
        EXPECT_EQ(text().rfind(k.starts, 0), 0u) << text();
    }
    g.setNetGame(false);
}

TEST_F(Callbacks, BuildingLogLines) {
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
        c->setSoundToPlay(SFXNone);
        GameController::buildingsChangedCB(c.get(), 0, 1, k.oldLevel, k.newLevel);
        const std::string t = text();
        const std::string p = k.prefix;
        if (p.empty()) {
            EXPECT_EQ(t, "");
            continue;
        }
        // Player and square names are empty here: the prefix holds the text's name and, for counts, the count.
        SCOPED_TRACE(t);
        const size_t bar = p.find(',');
        EXPECT_EQ(t.rfind(p.substr(0, bar == std::string::npos ? p.size() : bar), 0), 0u) << t;
        if (bar != std::string::npos) {
            EXPECT_NE(t.find(p.substr(bar)), std::string::npos) << t;
        }
        c->updateSound();
        EXPECT_EQ(c->lastSoundPlayed(), SFXBuild);
    }
}

TEST_F(Callbacks, JapaneseKoreanAndChinesePutTheSquareBeforeTheCount) {
    probe(*c).m_strings = nullptr;
    pellix::PxResourceManager::destroy();
    StringPackBuilder b;
    b.strings = {{0x397489DA, u"built[%s,%s,%d]"}};
    addTable(b);
    probe(*c).m_strings = pellix::PxResourceManager::getInstance()->getStrings();
    for (uint32_t language : {0x40u, 0x80u, 0x200u}) {
        SCOPED_TRACE(language);
        pellix::PxUtil::setLanguage(language);
        GameController::buildingsChangedCB(c.get(), 0, 1, 0, 3);
        EXPECT_EQ(text(), "built[,,3]");
    }
}

TEST_F(Callbacks, AnOwnerChangeByPlayerKind) {
    Game& g = *c->getNetGame();
    // Bought from the bank by the computer (player 1): the marker particle and a sound, the dock stays.
    // The owners are written directly, so that only the reports below reach the controller.
    g.m_propertyOwner[6] = 1;
    probe(*c).m_state = StateAIAction;
    GameController::propertyStateChangedCB(c.get(), 1, 6, PropertyStateBought, 100);
    GameController::propertyChangedHandsCB(c.get(), 6, kNoOwner);
    ui->processEvents();
    EXPECT_EQ(board.markerParticles(), 1);
    EXPECT_EQ(c->lastSoundPlayed(), SFXComputerBuys);
    EXPECT_EQ(countPosted(S::kShowDock), 0u);
    EXPECT_EQ(board.ownerChanges(), 0);

    // The same by the human: the owner change is animated and the dock hidden, except in the auction's next step.
    g.m_propertyOwner[8] = 0;
    probe(*c).m_buyOfferShown = 1;
    GameController::propertyChangedHandsCB(c.get(), 8, kNoOwner);
    ui->processEvents();
    EXPECT_EQ(board.ownerChanges(), 1);
    EXPECT_EQ(valuesOf(S::kShowDock), std::vector<intptr_t>{0});
    EXPECT_EQ(probe(*c).m_buyOfferShown, 0);
    probe(*c).m_state = StateAuctionNext;
    posted.clear();
    GameController::propertyChangedHandsCB(c.get(), 8, kNoOwner);
    ui->processEvents();
    EXPECT_EQ(countPosted(S::kShowDock), 0u);
    EXPECT_EQ(board.ownerChanges(), 2);
}

TEST_F(Callbacks, PropertyStatesAreIgnoredBeforeAGameRuns) {
    probe(*c).m_state = StateTurn14;
    const int deals = board.deals();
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
    EXPECT_EQ(valuesOf(S::kShowTradeIcon), (std::vector<intptr_t>{0, 1}));
    EXPECT_EQ(valuesOf(S::kHideTradeIcon), (std::vector<intptr_t>{0, 1}));
}

TEST_F(Callbacks, JailIconsForAllFourSlots) {
    player(1).m_jailTurns = 0;
    c->updateAllPlayersHUDJailStatus();  // a two-player game
    ui->processEvents();
    EXPECT_EQ(valuesOf(S::kSetJailIcon), std::vector<intptr_t>{1});
    EXPECT_EQ(valuesOf(S::kClearJailIcon), (std::vector<intptr_t>{0, 2, 3}));
}

}  // namespace
