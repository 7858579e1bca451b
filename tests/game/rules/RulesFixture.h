#pragma once
// Shared fixture of the rules tests: a game of either class with the default rule set loaded, a recorder of
// every callback, a recorder of the UI events posted to the screens, the content catalogue, and scripted random
// numbers.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/content/ContentManager.h"
#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxUString.h"
#include "engine/core/PxUtil.h"
#include "game/events/ScreenQueue.h"
#include "game/events/UIEvents.h"
#include "game/net/NetGame.h"
#include "game/rules/Game.h"

namespace rules_test {

using Quorvane::Content::Rules::CardDescription;
using Quorvane::Content::Rules::RuleSetDescription;

struct Recorder {
    struct Money {
        int16_t from, to;
        int32_t amount, reason;
    };
    struct Traded {
        int16_t from, to, item;
        int32_t amount;
    };
    struct State {
        int16_t player, square;
        PropertyState state;
        int32_t amount;
    };
    struct Built {
        int16_t player, square, oldLevel, newLevel;
    };
    std::vector<Money> money;
    std::vector<Traded> traded;
    std::vector<State> states;
    std::vector<Built> built;
    std::vector<std::pair<int16_t, int16_t>> hands;  // square, previous owner
    std::vector<int16_t> cheats;

    static void onMoney(void* l, int16_t f, int16_t t, int32_t a, int32_t r) {
        static_cast<Recorder*>(l)->money.push_back({f, t, a, r});
    }
    static void onTraded(void* l, int16_t f, int16_t t, int16_t i, int32_t a) {
        static_cast<Recorder*>(l)->traded.push_back({f, t, i, a});
    }
    static void onState(void* l, int16_t p, int16_t s, PropertyState st, int32_t a) {
        static_cast<Recorder*>(l)->states.push_back({p, s, st, a});
    }
    static void onBuilt(void* l, int16_t p, int16_t s, int16_t o, int16_t n) {
        static_cast<Recorder*>(l)->built.push_back({p, s, o, n});
    }
    static void onHands(void* l, int16_t s, int16_t prev) { static_cast<Recorder*>(l)->hands.push_back({s, prev}); }
    static void onCheat(void* l, int16_t p) { static_cast<Recorder*>(l)->cheats.push_back(p); }

    void attach(Game& g) {
        g.setCallbackListener(this);
        g.setMoneyChangedHandsCB(onMoney);
        g.setItemTradedCB(onTraded);
        g.setPropertyStateChangedCB(onState);
        g.setBuildingsChangedCB(onBuilt);
        g.setPropertyChangedHandsCB(onHands);
        g.setBuildingCheatUsedCB(onCheat);
    }
    void clear() { *this = Recorder(); }
};

// Stands in for the screen manager's queue: keeps what the rules post and frees the records it knows.
class ScreenLog : public EventHandler {
public:
    ~ScreenLog() { discard(); }
    int handleEvent(uint32_t id, intptr_t param) override {
        if (id == ScreenEvents::kSetPlayerMoney) delete reinterpret_cast<EventSetPlayerMoney*>(param);
        return 1;
    }
    void discard() {
        while (!m_events.empty()) {
            const Event e = m_events.front();
            m_events.pop_front();
            handleEvent(e.id, e.param);
        }
    }
};

// Scripted random numbers: each getRandom(n) takes the next value (modulo n); an empty script answers 0.
struct Script {
    static std::deque<int>& values() {
        static std::deque<int> v;
        return v;
    }
    static int next(int n, void*) {
        auto& v = values();
        if (v.empty()) return 0;
        int x = v.front();
        v.pop_front();
        return x % n;
    }
    static void set(std::initializer_list<int> xs) {
        values() = xs;
        pellix::PxUtil::setRandomSource(next, nullptr);
    }
    static void off() {
        values().clear();
        pellix::PxUtil::setRandomSource(nullptr, nullptr);
    }
};

inline RuleSetDescription defaultRules() {
    return Quorvane::Content::Rules::defaultRulesPack().ruleSet;
}

inline std::vector<uint8_t> ruleBytes(const RuleSetDescription& r, uint16_t version = 5) {
    return Quorvane::Content::Rules::writeRuleSet(r, version);
}

template <typename G>
class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScreenQueue::install(&screens);
        ContentManager::getInstance();  // the catalogue the saved games consult
        pellix::PxUtil::seedRandom(1234);
        Script::off();
        loadRules(defaultRules());
        game.init();
    }
    void TearDown() override {
        Script::off();
        screens.discard();
        ScreenQueue::install(nullptr);
    }

    bool loadRules(const RuleSetDescription& r, uint16_t version = 5) {
        auto bytes = ruleBytes(r, version);
        return game.loadRuleSet(version, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    // A fresh game of n players, player 0 human and the rest computer players; nothing dealt, unshuffled order
    // kept by scripting the shuffle to leave every card where it is.
    void start(int16_t n = 4) {
        game.setNumberOfPlayers(n);
        for (int16_t i = 0; i < kMaxPlayers; ++i) game.getPlayer(i)->setAsHuman(i == 0);
        game.setStartingPlayer(0);
        game.startGame();
        installedContent(game);
        rec.attach(game);
        rec.clear();
    }
    // What the game controller gives a game it sets up: the loaded rule set's content id, a board and a token
    // per seat, all installed (the saved game names them, and a save naming missing content cannot be loaded).
    static unsigned long loadedRuleSet(void*) { return ContentManager::kDefaultRulesId; }
    static void installedContent(Game& g) {
        g.registerRuleSetCheckFunc(loadedRuleSet);
        g.setCurrentLevel(ContentManager::getEnvPackForZeriradEnv(0));
        for (int16_t i = 0; i < kMaxPlayers; ++i) {
            const auto token = static_cast<uint32_t>(ContentManager::getTokenPackForZeriradToken(i));
            g.getPlayer(i)->setPieceID(token);
            g.getPlayer(i)->setPieceIDActual(token);
            g.getPlayer(i)->setPieceIDOriginalZerirad(token);
        }
    }
    Player& P(int16_t i) { return *game.getPlayer(i); }
    void give(int16_t player, std::initializer_list<int16_t> squares) {
        for (int16_t s : squares) game.setPlayerAsPropertyOwner(player, s);
    }
    void setCash(int16_t player, int32_t cash) { P(player).m_money = cash; }

    ScreenLog screens;
    G game;
    Recorder rec;
};

using GameTypes = ::testing::Types<Game, NetGame>;

class GameTypeNames {
public:
    template <typename T>
    static std::string GetName(int) {
        return std::is_same_v<T, NetGame> ? "NetGame" : "Game";
    }
};

}  // namespace rules_test
