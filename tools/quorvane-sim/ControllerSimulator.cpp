#include "tools/quorvane-sim/ControllerSimulator.h"

#include <algorithm>

#include "app/content/ContentManager.h"
#include "board/SceneManager.h"
#include "engine/core/PxUtil.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "screens/UIManager.h"
#include "tools/quorvane-sim/Invariants.h"

namespace quorvane_sim {

namespace {

// Dock buttons the scripted human uses.
constexpr int kDockRoll = 0, kDockEndTurn = 1, kDockJailCard = 2, kDockBail = 3, kDockAutosell = 5,
              kDockEndTurnQuestion = 10;
// A frame budget per turn of the cap: a game that stops moving is capped instead of running for ever.
constexpr long kFramesPerTurn = 400;

Invariants* s_invariants = nullptr;

// The rules' money reports pass the checker on the way to the controller.
void onMoney(void* listener, int16_t from, int16_t to, int32_t amount, int32_t reason) {
    if (s_invariants) s_invariants->explain(from, to, amount, reason);
    GameController::moneyChangedHandsCB(listener, from, to, amount, reason);
}

}  // namespace

struct ControllerSimulator::Impl {
    GameController controller;
    SceneManager scene;
    Invariants inv{controller.m_game};
    UIManager* ui = nullptr;
    // The scripted human's memory within one turn.
    int16_t turnSeen = -1;
    int32_t moneyBeforeAutosell = 0;
    bool autosellHelped = true;

    NetGame& game() { return controller.m_game; }

    // One action of the person in front of the screen, after the frame's two queue drains: every dialog is
    // answered whoever it is about; the rest only on the human's own turn.
    void act(int humanSeat) {
        if (const DialogInit* d = ui->getShownDialog()) {
            if (d->m_iKind == DialogInit::KindQuestion || d->m_iKind == DialogInit::KindThreeButtons)
                ui->pressDialogButton(UIManager::ButtonPositive);
            else if (d->m_iKind == DialogInit::KindMessage)
                ui->pressDialogButton(UIManager::ButtonOk);
            return;
        }
        if (ui->dismissPassDevice() || ui->dismissTutorial()) return;
        NetGame& g = game();
        if (humanSeat < 0 || g.getCurrentPlayerID() != humanSeat) return;
        Player* me = g.getCurrentPlayer();
        if (g.getCurrentTurn() != turnSeen) {
            turnSeen = g.getCurrentTurn();
            autosellHelped = true;
        }
        if (ui->getShownPurchasePrompt()) {
            // He keeps a cushion of five rounds of Go money: one who spends his last coin on every square he lands
            // on holds a square of nearly every colour group, and since nobody can trade with him yet and auctions
            // are off, the computer players' groups never complete and some games never end.
            const int32_t cushion = 5 * g.getMoneyForPassingGo();
            const bool buy = me->getMoney() - g.getPropertyCost(me->getPosition()) >= cushion;
            ui->pressPurchaseButton(buy ? UIManager::PurchaseBuy : UIManager::PurchasePass);
            return;
        }
        if (controller.getState() != StateAwaitAction) return;
        const uint32_t dock = ui->getDockIcons();
        auto has = [dock](int button) { return (dock & (1u << button)) != 0; };
        if (has(kDockEndTurn)) {
            ui->pressDockButton(kDockEndTurn);
        } else if (has(kDockJailCard)) {
            ui->pressDockButton(kDockJailCard);
        } else if (has(kDockRoll)) {
            ui->pressDockButton(kDockRoll);
        } else if (has(kDockBail) && me->getMoney() >= g.getJailCost()) {
            ui->pressDockButton(kDockBail);
        } else if (has(kDockAutosell) && autosellHelped) {
            moneyBeforeAutosell = me->getMoney();
            autosellHelped = false;
            ui->pressDockButton(kDockAutosell);
        } else if (has(kDockEndTurnQuestion)) {
            ui->pressDockButton(kDockEndTurnQuestion);
        }
    }

    void afterAutosell() {
        // A sale that raised money may be followed by another.
        Player* me = game().getCurrentPlayer();
        if (!autosellHelped && me->getMoney() > moneyBeforeAutosell) {
            autosellHelped = true;
            moneyBeforeAutosell = me->getMoney();
        }
    }

    void frame(int humanSeat) {
        controller.update(kFrameSeconds);
        ui->update(kFrameSeconds);
        ui->processEvents();
        afterAutosell();
        act(humanSeat);
    }
};

ControllerSimulator::ControllerSimulator(const SimOptions& options, std::vector<uint8_t> rulesPack, int humanSeat)
    : m_impl(std::make_unique<Impl>()), m_options(options), m_humanSeat(humanSeat) {
    ContentManager::getInstance();
    Impl& m = *m_impl;
    m.ui = UIManager::instantiate(nullptr, &m.controller);
    m.ui->discardEvents();
    m.ui->hideAll();
    if (!loadRulesPack(m.controller.m_game, rulesPack, m_error)) return;
    m.controller.setPersistenceEnabled(options.checkSaves);
    m.controller.init(&m.scene);
    m.controller.m_game.setMoneyChangedHandsCB(onMoney);
    s_invariants = &m.inv;
    m.controller.setState(StateBoot);
    m.frame(-1);  // the first frame leaves the boot state for the main menu
    m_ready = m.controller.getState() == StateMainMenu;
    if (!m_ready) m_error = "the controller did not reach the main menu";
}

ControllerSimulator::~ControllerSimulator() {
    if (s_invariants == &m_impl->inv) s_invariants = nullptr;
    m_impl->ui->setGameController(nullptr);
    m_impl->ui->discardEvents();
    m_impl->ui->hideAll();
}

GameController& ControllerSimulator::controller() {
    return m_impl->controller;
}

int ControllerSimulator::levelOfSeat(int seat) const {
    if (m_options.levels.empty()) return 2;
    size_t i = std::min(static_cast<size_t>(seat), m_options.levels.size() - 1);
    return std::clamp(m_options.levels[i], 0, 3);
}

GameResult ControllerSimulator::playGame(int index) {
    GameResult r;
    Impl& m = *m_impl;
    GameController& c = m.controller;
    NetGame& g = c.m_game;
    m.inv.setResult(&r);
    pellix::PxUtil::seedRandom(m_options.seed * 2654435761u + static_cast<uint32_t>(index) * 40503u + 1u);

    // The set-up, as the set-up screens leave it in the shared record.
    const int players = std::clamp(m_options.players, 2, 4);
    GameSetupData& setup = *UIManager::getGameSetupData();
    setup.m_Rules = c.m_defaultHouseRules;
    setup.m_Rules.m_iAuction = AuctionOff;
    setup.m_DefaultRules = c.m_defaultHouseRules;
    setup.m_pRememberedRules = &c.m_normalHouseRules;
    setup.m_uiEnvironment = static_cast<uint32_t>(ContentManager::getEnvPackForZeriradEnv(0));
    setup.m_cStartingPlayer = 0;
    setup.m_Wireless = GameSetupWirelessData();
    for (int seat = 0; seat < 4; ++seat) {
        PlayerSelectData& s = setup.m_aPlayers[seat];
        s = PlayerSelectData();
        s.m_bActive = seat < players ? 1 : 0;
        s.m_bHuman = seat == m_humanSeat ? 1 : 0;
        s.m_iAILevel = levelOfSeat(seat);
        const auto token =
            static_cast<int32_t>(ContentManager::getTokenPackForZeriradToken(static_cast<unsigned long>(seat)));
        s.m_iToken = s.m_iTokenActual = s.m_iTokenZerirad = token;
    }
    // Computer players alone are a network game this device hosts and nobody joins.
    g.setNetGame(m_humanSeat < 0);
    g.setServer(m_humanSeat < 0);
    c.enqueueEvent(ControllerEvents::kEventStartGame, reinterpret_cast<intptr_t>(&setup));

    const long frameCap = static_cast<long>(m_options.turnCap) * kFramesPerTurn;
    long frames = 0;
    int checkedTurn = 0;
    int16_t playersLeft = static_cast<int16_t>(players);
    bool started = false;
    for (; frames < frameCap; ++frames) {
        m.frame(m_humanSeat);
        if (!started) {
            if (!g.isGameInProgres()) continue;
            started = true;
            m.inv.resync();
        }
        if (c.getState() == StateGameOver) break;
        // After every turn: the checks, or a new baseline when a player has left the game.
        const int turn = g.getCurrentTurn();
        if (turn != checkedTurn) {
            checkedTurn = turn;
            if (g.getNumberOfPlayersLeft() != playersLeft) {
                playersLeft = g.getNumberOfPlayersLeft();
                m.inv.resync();
            } else {
                m.inv.check(turn);
            }
            if (turn >= m_options.turnCap) break;
        }
    }
    m_frames += frames;
    r.turns = g.getCurrentTurn();
    r.capped = c.getState() != StateGameOver;
    r.winner = r.capped ? -1 : g.getWinnerID();
    r.decisions = frames;

    // Leaving the game for the main menu: the person touches the board at the end of a game.
    if (r.capped)
        c.exitGameToMainMenu();
    else
        c.onTouch(300);
    for (int k = 0; k < 3; ++k) m.frame(-1);
    m.ui->hideAll();
    g.setNetGame(false);
    g.setServer(false);

    if (r.capped)
        ++m_summary.capped;
    else
        ++m_summary.finished;
    m_summary.violations += r.violations;
    if (r.winner >= 0 && r.winner < 4) {
        ++m_summary.winsBySeat[r.winner];
        ++m_summary.winsByLevel[levelOfSeat(r.winner)];
    }
    m_summary.totalTurns += r.turns;
    m_summary.decisions += r.decisions;
    m.inv.setResult(nullptr);
    return r;
}

}  // namespace quorvane_sim
