#include "tools/quorvane-sim/ControllerSimulator.h"

#include <algorithm>
#include <random>

#include "board/headless/HeadlessBoardManager.h"
#include "board/headless/HeadlessSceneManager.h"
#include "engine/core/PxUtil.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/saves/QuorvanePreferences.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "services/content/ContentManager.h"
#include "services/util/PresentationUtils.h"
#include "tools/quorvane-sim/ScreenAnswers.h"
#include "tools/quorvane-sim/ScriptedHuman.h"
#include "tools/quorvane-sim/ScriptedPerson.h"
#include "tools/rule-invariants/Invariants.h"

namespace quorvane_sim {

using quorvane_rules::Invariants;

namespace {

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
    // The controller's neighbours first: they outlive it.
    HeadlessBoardManager board;
    HeadlessSceneManager scene;
    PresentationUtils utils;
    GameController controller;
    Invariants inv{*controller.getNetGame()};
    HeadlessScreenManager* ui = nullptr;
    std::map<uint32_t, long> answers;
    // The person's own random numbers, apart from the game's, so that what he does never shifts the dice.
    std::mt19937 rng;
    // This game's set-up.
    bool human[4] = {};
    // The screens the person sees and presses, the headless double unless the program brings real ones.
    std::unique_ptr<ScreenAnswers> screens;
    std::unique_ptr<ScriptedPerson> person;
    bool anyHuman = false;
    bool tabletop = false;
    bool resigned = false;

    // Saving and quitting from the pause menu, then loading from the load screen.
    bool quitting = false;

    NetGame& game() { return *controller.getNetGame(); }

    // The pause menu's save-and-exit, answered by the person; true once the game is saved and the main menu up.
    // A save that fails keeps the game, with the failure dialog, which the person closes (failed is then true).
    bool saveAndQuit(bool& failed) {
        controller.setPersistenceEnabled(true);
        quitting = true;
        controller.enqueueEvent(ControllerEvents::kEventSaveAndQuitRequest, 0);
        for (int k = 0; k < 20 && controller.getState() != StateMainMenu; ++k) frame(true);
        failed = controller.getState() != StateMainMenu && game().isGameInProgres() &&
                 (controller.getFlags() & FlagSaveFailed) != 0;
        if (failed) quitting = false;
        return controller.getState() == StateMainMenu;
    }
    // The load screen's newest local game; true once the game runs again. identical: the loaded game saves to
    // the bytes stored for its slot.
    bool loadFromLoadScreen(bool& identical) {
        controller.enqueueEvent(ControllerEvents::kEventLoadSaveType, SaveGameMgr::SaveLocal);
        controller.enqueueEvent(ControllerEvents::kEventShowLoadGame, 0);
        frame(false);
        if (!ui->pressLoadSlot(0)) return false;
        frame(false);
        identical = false;
        char key[32];
        std::snprintf(key, sizeof key, "savegame.data%d", static_cast<int>(controller.getSaveSlot()));
        char* stored = nullptr;
        long storedLength = 0;
        if (QuorvanePreferences::load(key, &stored, &storedLength) && stored) {
            std::vector<char> now(4096);
            now.resize(game().saveGame(now.data(), now.size(), 5, 0));
            identical = storedLength == static_cast<long>(now.size()) && std::equal(now.begin(), now.end(), stored);
        }
        delete[] stored;
        for (int k = 0; k < 20 && !game().isGameInProgres(); ++k) frame(true);
        quitting = false;
        return game().isGameInProgres();
    }
    bool chance(int percent) { return static_cast<int>(rng() % 100) < percent; }

    static void countAnswer(void* self, uint32_t id, intptr_t) { ++static_cast<Impl*>(self)->answers[id]; }

    void frame(bool people) {
        controller.update(kFrameSeconds);
        screens->frame(kFrameSeconds);
        person->afterFrame();
        if (people) person->act();
        if (afterFrame) afterFrame(kFrameSeconds);
    }
    std::function<void(float)> afterFrame;
};

ControllerSimulator::ControllerSimulator(const SimOptions& options, std::vector<uint8_t> rulesPack, int humanSeat)
    : m_impl(std::make_unique<Impl>()), m_options(options), m_humanSeat(humanSeat) {
    ContentManager::getInstance();
    Impl& m = *m_impl;
    m.afterFrame = options.afterFrame;
    m.ui = HeadlessScreenManager::instantiate(nullptr, &m.controller);
    m.ui->discardEvents();
    m.ui->hideAll();
    m.screens = options.makeScreens ? options.makeScreens(*m.ui, m.controller) : nullptr;
    if (!m.screens) m.screens = std::make_unique<ScreenAnswers>(*m.ui);
    m.person = std::make_unique<ScriptedPerson>(m.controller, *m.screens, m.rng, m.human);
    if (!loadRulesPack(*m.controller.getNetGame(), rulesPack, m_error)) return;
    m.controller.setPersistenceEnabled(options.checkSaves);
    m.ui->setContentManager(ContentManager::getInstance());
    m.controller.init({m.screens->port(), &m.board, &m.scene, ContentManager::getInstance(), &m.utils});
    m.controller.setSelectedRuleSet(ContentManager::kDefaultRulesId);
    m.controller.getNetGame()->setMoneyChangedHandsCB(onMoney);
    s_invariants = &m.inv;
    m.controller.setAnswerObserver(&Impl::countAnswer, &m);
    m.controller.setState(StateBoot);
    m.frame(false);  // the first frame leaves the boot state for the main menu
    m_ready = m.controller.getState() == StateMainMenu;
    if (!m_ready) m_error = "the controller did not reach the main menu";
}

ControllerSimulator::~ControllerSimulator() {
    if (s_invariants == &m_impl->inv) s_invariants = nullptr;
    m_impl->controller.setAnswerObserver(nullptr, nullptr);
    m_impl->ui->setGameController(nullptr);
    m_impl->screens->reset();
}

const std::map<uint32_t, long>& ControllerSimulator::answers() const {
    return m_impl->answers;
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
    NetGame& g = *c.getNetGame();
    m.inv.setCounter(&r.violations, &r.firstViolation);
    const uint32_t gameSeed = m_options.seed * 2654435761u + static_cast<uint32_t>(index) * 40503u + 1u;
    pellix::PxUtil::seedRandom(gameSeed);
    m.screens->newGame(gameSeed);
    m.rng.seed(gameSeed ^ 0x5bd1e995u);

    // The set-up, as the set-up screens leave it in the shared record. Games vary by their number n: even ones
    // have a second human seat, every fourth is a table-top game, odd ones have the cheats and the timer.
    const int players = std::clamp(m_options.players, 2, 4);
    const int n = index + 1;
    const int secondHuman = (m_humanSeat >= 0 && n % 2 == 0) ? (m_humanSeat + (players > 2 ? 2 : 1)) % players : -1;
    for (int seat = 0; seat < 4; ++seat) m.human[seat] = seat == m_humanSeat || seat == secondHuman;
    m.anyHuman = m_humanSeat >= 0;
    m.tabletop = m.anyHuman && n % 4 == 0;
    const bool cheats = n % 2 == 1;
    const int resignTurn = m.tabletop ? 60 + static_cast<int>(m.rng() % 240) : 0;
    m.person->newGame(m_humanSeat, n % 3 == 0, resignTurn);
    m.resigned = false;
    // From the main menu: play, which loads the selected rule pack, then a new set-up for the set-up screens.
    if (m_options.resume) {
        // The game saved by --quit-at, from the load screen; its seats say who the people are.
        bool identical = false;
        m_resumed = m.loadFromLoadScreen(identical);
        m_identical = identical;
        m_resumedTurn = g.getCurrentTurn();
        for (int seat = 0; seat < 4; ++seat)
            m.human[seat] = seat < g.getNumberOfPlayers() && g.getPlayer(static_cast<int16_t>(seat))->isHuman();
        m.tabletop = g.getTabletopMode();
        m.person->newGame(m_humanSeat, n % 3 == 0, 0);
        c.setPersistenceEnabled(m_options.checkSaves);
    } else {
        c.onTouch(GameController::TouchPlaySelectedRules);
        auto* request = new GameSetupRequestData();
        request->m_bTabletop = m.tabletop ? 1 : 0;
        c.enqueueEvent(ControllerEvents::kEventNewGameSetup, reinterpret_cast<intptr_t>(request));
        m.frame(false);
        GameSetupData& setup = *HeadlessScreenManager::getGameSetupData();
        // The set-up screens: the person picks the seats and rules of this game and keeps the drawn tokens.
        setup.m_Rules = c.getDefaultHouseRules();
        // Auctions: one bid each and open bidding in turn, none in every fifth game.
        setup.m_Rules.m_iAuction = n % 5 == 0 ? AuctionOff : n % 2 == 1 ? AuctionOneBidEach : AuctionOpen;
        setup.m_Rules.m_bTabletop = m.tabletop ? 1 : 0;
        setup.m_Rules.m_bCheats = cheats ? 1 : 0;
        setup.m_Rules.m_bTimer = cheats ? 1 : 0;
        setup.m_DefaultRules = c.getDefaultHouseRules();
        setup.m_pRememberedRules = c.getNormalHouseRules();
        setup.m_uiEnvironment = static_cast<uint32_t>(ContentManager::getEnvPackForZeriradEnv(0));
        setup.m_cStartingPlayer = 0;
        setup.m_Wireless = GameSetupWirelessData();
        for (int seat = 0; seat < 4; ++seat) {
            PlayerSelectData& s = setup.m_aPlayers[seat];
            const int32_t token = s.m_iTokenActual;
            s = PlayerSelectData();
            s.m_iToken = s.m_iTokenActual = token;
            s.m_bActive = seat < players ? 1 : 0;
            s.m_bHuman = m.human[seat] ? 1 : 0;
            // Round the table: the sides the seats face in a table-top game.
            static constexpr int32_t kSides[4] = {2, 8, 1, 4};
            s.m_iOrientation = m.tabletop ? kSides[seat] : 0;
            s.m_iAILevel = levelOfSeat(seat);
        }
        // Computer players alone are a network game this device hosts and nobody joins.
        g.setNetGame(m_humanSeat < 0);
        g.setServer(m_humanSeat < 0);
        // The set-up screens leave the screens with the HUD of the game they start, as the screen manager's
        // kEventStartGame does: the table-top one for a game at the table.
        m.screens->port()->setHudType(m.tabletop ? IScreenManager::HudTabletop : IScreenManager::HudNormal);
        c.enqueueEvent(ControllerEvents::kEventStartGame, reinterpret_cast<intptr_t>(&setup));
    }

    const long frameCap = static_cast<long>(m_options.turnCap) * kFramesPerTurn;
    long frames = 0;
    int checkedTurn = 0;
    int16_t playersLeft = static_cast<int16_t>(players);
    bool started = false;
    bool savedOnce = false;
    for (; frames < frameCap; ++frames) {
        m.frame(true);
        if (!started) {
            if (!g.isGameInProgres()) continue;
            started = true;
            m.inv.resync();
        }
        if (c.getState() == StateGameOver) break;
        // Every fifth game, and the game of --quit-at, is saved and left from the pause menu mid-game; the others
        // are then loaded again from the load screen.
        const int saveTurn = m_options.resume       ? 0
                             : m_options.quitAt > 0 ? (index == 0 ? m_options.quitAt : 0)
                             : n % 5 == 0           ? 20
                                                    : 0;
        if (saveTurn && !savedOnce && started && g.getCurrentTurn() >= saveTurn && m.anyHuman &&
            (c.getState() == StateAwaitAction || c.getState() == StateAIAction) && !m.ui->getShownDialog() &&
            !c.isPaused() && !m.screens->port()->isDialogVisible(DialogKinds::DialogsAndPurchase)) {
            savedOnce = true;
            const int savedTurn = g.getCurrentTurn();
            bool saveFailed = false;
            if (!m.saveAndQuit(saveFailed)) {
                if (!saveFailed) break;
                // Not saved: the game stays where it was and goes on (with --quit-at there is nothing to go on to).
                r.saveFailedAt = savedTurn;
                c.setPersistenceEnabled(m_options.checkSaves);
                m.inv.resync();
                if (m_options.quitAt > 0) break;
                continue;
            }
            if (m_options.quitAt > 0) {
                r.quit = true;
                r.turns = savedTurn;
                m_frames += frames;
                return r;
            }
            bool identical = false;
            if (!m.loadFromLoadScreen(identical)) break;
            if (!identical) r.violations++, r.firstViolation = "the loaded game does not save to its stored bytes";
            c.setPersistenceEnabled(m_options.checkSaves);
            m.inv.resync();
            continue;
        }
        // The last person on the device resigned: the game ended without a winner's screen.
        if (c.getState() == StateMainMenu) {
            m.resigned = true;
            break;
        }
        // After every turn: the checks, or a new baseline when a player has left the game.
        const int turn = g.getCurrentTurn();
        if (turn != checkedTurn) {
            checkedTurn = turn;
            if (g.getNumberOfPlayersLeft() != playersLeft) {
                playersLeft = g.getNumberOfPlayersLeft();
                m.inv.resync();
            } else {
                m.inv.check(turn, c.getState() == StateManage);
            }
            if (turn >= m_options.turnCap) break;
        }
    }
    m_frames += frames;
    r.turns = g.getCurrentTurn();
    r.resigned = m.resigned;
    r.capped = c.getState() != StateGameOver && !r.resigned;
    r.winner = (r.capped || r.resigned) ? -1 : g.getWinnerID();
    r.humanWinner = r.winner >= 0 && r.winner < 4 && m.human[r.winner];
    r.decisions = frames;

    // Leaving the game for the main menu: the person touches the board (its Go square) at the end of a game.
    if (r.capped)
        c.exitGameToMainMenu();
    else if (!r.resigned)
        c.squareTapped(0);
    for (int k = 0; k < 3; ++k) m.frame(false);
    m.person->cancelFinger();
    m.screens->hideAll();
    g.setNetGame(false);
    g.setServer(false);

    if (r.capped)
        ++m_summary.capped;
    else
        ++m_summary.finished;
    m_summary.violations += r.violations;
    if (r.winner >= 0 && r.winner < 4) {
        ++m_summary.winsBySeat[r.winner];
        if (!r.humanWinner) ++m_summary.winsByLevel[levelOfSeat(r.winner)];
    }
    m_summary.totalTurns += r.turns;
    m_summary.decisions += r.decisions;
    m.inv.setCounter(nullptr, nullptr);
    return r;
}

}  // namespace quorvane_sim
