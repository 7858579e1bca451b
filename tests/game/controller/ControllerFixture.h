#pragma once
// A controller over the default rules pack, with the screen manager answering to it, in a fresh working folder
// (the options' preferences). What the controller posts to the screen manager is recorded as it is handled.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "content/rules/RulesPackWriter.h"
#include "engine/core/PxUtil.h"
#include "game/controller/ControllerRecords.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/rules/RulePackHeader.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "tests/game/controller/GameControllerProbe.h"
#include "tests/game/controller/HeadlessNeighbours.h"
#include "tests/uikit/foundation/PrefsTestDir.h"
#include "uikit/foundation/dString.h"

class ControllerTest : public PrefsTestDir {
protected:
    void SetUp() override {
        PrefsTestDir::SetUp();
        pellix::PxUtil::seedRandom(7);
        namespace rules = Quorvane::Content::Rules;
        const std::vector<uint8_t> pack = rules::writeRulesPack(rules::defaultRulesPack(), rules::kPackVersion);
        c = std::make_unique<GameController>();
        ui = neighbours.ui;
        ui->setGameController(c.get());
        ui->discardEvents();
        ui->hideAll();
        ui->setEventObserver(&ControllerTest::observe, this);
        RulePackHeader header;
        std::string error;
        ASSERT_TRUE(header.read(pack.data(), pack.size(), error)) << error;
        ASSERT_TRUE(c->getNetGame()->loadRuleSet(header.version,
                                                 reinterpret_cast<const char*>(pack.data() + header.ruleSetOffset),
                                                 pack.size() - header.ruleSetOffset));
        c->setPersistenceEnabled(false);
        c->init(neighbours.ports());
    }
    void TearDown() override {
        ui->setEventObserver(nullptr, nullptr);
        ui->setGameController(nullptr);
        ui->discardEvents();
        ui->hideAll();
        c.reset();
        PrefsTestDir::TearDown();
    }
    // The next case of a table: a new controller over the process-wide values of a new process (the end-turn
    // count, the options, the selected rule set), which the last case's controller may have left changed.
    void restart() {
        TearDown();
        GameController::resetForTests();
        SetUp();
    }

    static void observe(void* self, uint32_t id, intptr_t param) {
        auto* t = static_cast<ControllerTest*>(self);
        t->posted.push_back({id, param});
        t->recordText(id, param);
    }
    // The texts of the event log's lines and of the texts that fly over the board, read as they are handled (the
    // records go with that).
    void recordText(uint32_t id, intptr_t param) {
        if (!param) return;
        if (id == ScreenEvents::kEventLogLine) {
            const Kestrin::dString* text = reinterpret_cast<const EventLogParam*>(param)->m_pText;
            logLines.push_back(text && text->chars() ? text->chars() : "");
        } else if (id == ScreenEvents::kFloatingText) {
            const auto* text = reinterpret_cast<const Kestrin::dString*>(param);
            floatingTexts.push_back(text->chars() ? text->chars() : "");
        }
    }

    // A local game of `players` seats, seat 0 human or else the last seat (a local game without a human is over at
    // once), the others computer players,
    // auctions off; the board started, no turn begun yet (player 0 takes the first).
    void setUpGame(int players = 2, bool firstHuman = true) {
        HouseRulesData rules = probe(*c).m_defaultHouseRules;
        rules.m_iAuction = AuctionOff;
        c->commitHouseRules(&rules);
        PlayerSelectData seats[4];
        for (int k = 0; k < 4; ++k) {
            seats[k].m_bActive = k < players;
            seats[k].m_bHuman = (k == (firstHuman ? 0 : players - 1)) ? 1 : 0;
            seats[k].m_iToken = seats[k].m_iTokenActual = 100 + k;
        }
        c->commitPlayerSelect(seats, 0, false);
        c->setState(StateStartNewGame);
        c->startGame();
        settle();
    }
    // Player 0's turn, in StateAwaitAction (human) or StateAIAction (computer).
    void beginFirstTurn(int players = 2, bool firstHuman = true) {
        setUpGame(players, firstHuman);
        c->setState(StateNextTurn);
        frame();
        settle();
    }

    // The screen manager's drain, then the controller's own queue: what one frame does with events.
    void settle() {
        for (int k = 0; k < 4; ++k) {
            ui->processEvents();
            c->processEvents();
        }
        ui->processEvents();
    }
    void frame(float dt = 0.1f) {
        c->update(dt);
        ui->processEvents();
    }

    size_t countPosted(uint32_t id) const {
        return static_cast<size_t>(
            std::count_if(posted.begin(), posted.end(), [id](const auto& e) { return e.first == id; }));
    }
    Player& player(int16_t i) { return *c->getNetGame()->getPlayer(i); }
    // Moves player p to square s as a dice move from the square before would (so previous square < s).
    void place(int16_t p, int16_t s) {
        player(p).m_prevPosition = player(p).m_position;
        player(p).m_position = s;
    }

    HeadlessNeighbours neighbours;
    HeadlessBoardManager& board = neighbours.board;
    HeadlessSceneManager& scene = neighbours.scene;
    std::unique_ptr<GameController> c;
    HeadlessScreenManager* ui = nullptr;
    std::vector<std::pair<uint32_t, intptr_t>> posted;
    std::vector<std::string> logLines, floatingTexts;
};
