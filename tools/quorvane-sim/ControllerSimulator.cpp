#include "tools/quorvane-sim/ControllerSimulator.h"

#include <algorithm>
#include <random>

#include "app/content/ContentManager.h"
#include "app/util/PresentationUtils.h"
#include "board/headless/HeadlessBoardManager.h"
#include "board/headless/HeadlessDiceManager.h"
#include "board/headless/HeadlessSceneManager.h"
#include "engine/core/PxTouchManager.h"
#include "engine/core/PxUtil.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/saves/QuorvanePreferences.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "tools/quorvane-sim/ScreenAnswers.h"
#include "tools/quorvane-sim/ScriptedHuman.h"
#include "tools/rule-invariants/Invariants.h"

namespace quorvane_sim {

using quorvane_rules::Invariants;

namespace {

// Dock buttons the scripted person uses.
constexpr int kDockRoll = 0, kDockEndTurn = 1, kDockJailCard = 2, kDockBail = 3, kDockAutosell = 5, kDockTrade = 6,
              kDockBack = 7, kDockChooseSquare = 8, kDockEndTurnQuestion = 10, kDockResign = 11, kDockManage = 12,
              kDockShowManage = 16, kDockHideManage = 17, kDockPause = 18;
// A frame budget per turn of the cap: a game that stops moving is capped instead of running for ever.
constexpr long kFramesPerTurn = 400;
// Where the person's finger goes down on the dice, and how far a strong and a weak throw drag.
constexpr int32_t kFingerX = HeadlessDiceManager::kDiceLeft + HeadlessDiceManager::kDiceWidth / 2;
constexpr int32_t kFingerY = HeadlessDiceManager::kDiceTop + HeadlessDiceManager::kDiceHeight / 2;
constexpr int32_t kStrongDrag = 90, kWeakDrag = 15;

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
    std::unique_ptr<ScriptedHuman> dealer;
    int humanSeat = -1;
    bool anyHuman = false;
    bool tabletop = false;
    bool introTutorials = false;
    int resignTurn = 0;  // table-top games: the turn from which the person gives up; 0 never
    bool resigned = false;
    // The scripted person's memory within one turn.
    int16_t turnSeen = -1;
    int32_t moneyBeforeAutosell = 0;
    bool autosellHelped = true;
    bool fingerDown = false;
    pellix::PxTouchArgs finger;
    int32_t nextTouchId = 1;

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

    int16_t anyPropertySquare() {
        for (;;) {
            const auto square = static_cast<int16_t>(rng() % kNumSquares);
            const int16_t group = game().getPropertyGroupID(square);
            if (group >= 1 && group <= 10) return square;
        }
    }

    void answerDialog(const DialogInit& d) {
        if (d.m_iKind == DialogInit::KindQuestion || d.m_iKind == DialogInit::KindThreeButtons) {
            const int32_t positive = d.m_aiEvents[DialogInit::SlotPositiveClosed];
            bool yes = true;
            if (positive == ControllerEvents::kEventIntroTutorialsOn)
                yes = introTutorials;
            else if (positive == ControllerEvents::kEventPayRentDodge)
                yes = chance(50);  // dodge the rent with the cheat, or pay it in full
            ui->pressDialogButton(yes ? HeadlessScreenManager::ButtonPositive : HeadlessScreenManager::ButtonNegative);
        } else if (d.m_iKind == DialogInit::KindMessage) {
            ui->pressDialogButton(HeadlessScreenManager::ButtonOk);
        }
    }

    // A finger goes down on the dice and drags; it is lifted in the next action.
    bool fingerThrow(bool weak) {
        finger = pellix::PxTouchArgs();
        finger.touchId = nextTouchId++;
        finger.x = finger.prevX = kFingerX;
        finger.y = finger.prevY = kFingerY;
        if (!controller.touchBegan(finger)) return false;
        finger.y -= weak ? kWeakDrag : kStrongDrag;
        controller.touchMoved(finger);
        fingerDown = true;
        return true;
    }

    // One action of the person in front of the screen, after the frame's two queue drains: every dialog is
    // answered whoever it is about; the rest mostly on the person's own turn.
    void act() {
        NetGame& g = game();
        if (fingerDown) {
            fingerDown = false;
            // Now and then a second finger goes down first, which calls the throw off.
            if (chance(10) && fingerThrow(false)) return;
            controller.touchEnded(finger);
            return;
        }
        if (ui->getViewController(HeadlessScreenManager::SlotPause)->isVisible()) {
            // The pause screen shows before the controller has heard of it: he waits for the game to stop.
            if (!controller.isPaused()) return;
            if (chance(50))
                ui->pressResume();
            else
                controller.togglePause();  // the pause key
            return;
        }
        if (const DialogInit* d = ui->getShownDialog()) {
            answerDialog(*d);
            return;
        }
        if (ui->dismissPassDevice() || ui->dismissTutorial()) return;
        if (!anyHuman || !g.isGameInProgres()) return;
        // The money he keeps in hand: see the buy prompt below.
        const int16_t acting =
            controller.getState() == StateManage ? controller.getActiveManagePlayer() : g.getCurrentPlayerID();
        dealer->setCushion((acting == humanSeat ? 5 : 15) * g.getMoneyForPassingGo());
        // A trade screen covers everything else.
        if (dealer->trade()) return;

        const int32_t state = controller.getState();
        if (state == StateMoveToken && chance(20)) controller.enqueueEvent(ControllerEvents::kEventSkipTokenMove, 0);
        if (GameController::getEndTurnTimer() > 0 && chance(10))
            controller.enqueueEvent(ControllerEvents::kEventEndTurnTimerTouched, 0);
        const uint32_t dock = ui->getDockIcons();
        auto has = [dock](int button) { return (dock & (1u << button)) != 0; };
        if (state == StateManage || controller.getNetworkOverrideState() == StateOverrideManage) {
            if (dealer->manage()) return;
            // He puts the manage screen aside and brings it back now and then before leaving it.
            if (has(kDockHideManage) && chance(15))
                ui->pressDockButton(kDockHideManage);
            else if (has(kDockShowManage) && chance(50))
                ui->pressDockButton(kDockShowManage);
            else if (has(kDockBack) && chance(50))
                ui->pressDockButton(kDockBack);
            return;
        }

        if (state == StateAuction) {
            auction();
            return;
        }
        const int16_t current = g.getCurrentPlayerID();
        if (current < 0 || current >= 4 || !human[current]) {
            // A computer on turn: the person touches a square to manage his properties meanwhile.
            if (state == StateAIAction && g.getCurrentTurn() > 0 && chance(1))
                controller.onTouch(300 + anyPropertySquare());
            return;
        }
        Player* me = g.getCurrentPlayer();
        if (g.getCurrentTurn() != turnSeen) {
            turnSeen = g.getCurrentTurn();
            autosellHelped = true;
        }
        if (screens->shownPurchasePrompt()) {
            // He keeps a cushion of five rounds of Go money: one who spends his last coin on every square he lands
            // on holds a square of nearly every colour group, and the computer players' groups then complete only
            // through the trades he happens to accept, so games drag on towards the cap.
            // A second person at the table keeps a larger one, for the same reason.
            const int32_t cushion = (current == humanSeat ? 5 : 15) * g.getMoneyForPassingGo();
            const bool buy = int64_t(me->getMoney()) - g.getPropertyCost(me->getPosition()) >= cushion;
            // Before deciding he sometimes looks at his properties or trades from the prompt.
            if (chance(5))
                screens->pressPurchaseButton(HeadlessScreenManager::PurchaseManage);
            else if (chance(4))
                screens->pressPurchaseButton(HeadlessScreenManager::PurchaseTrade);
            else
                screens->pressPurchaseButton(buy ? HeadlessScreenManager::PurchaseBuy
                                                 : HeadlessScreenManager::PurchasePass);
            return;
        }
        if (state == StateHighlightProperty) {
            if (has(kDockBack) && chance(20)) {
                ui->pressDockButton(kDockBack);
            } else {
                // The roll cheat: a square three to eleven ahead.
                const auto ahead = static_cast<int16_t>(3 + rng() % 9);
                controller.onTouch(300 + (me->getPosition() + ahead) % kNumSquares);
            }
            return;
        }
        if (state != StateAwaitAction) return;
        if (has(kDockPause) && chance(2)) {
            ui->pressDockButton(kDockPause);
            return;
        }
        if (chance(1)) {
            controller.togglePause();
            return;
        }
        if (resignTurn && g.getCurrentTurn() >= resignTurn && has(kDockResign)) {
            ui->pressDockButton(kDockResign);
            return;
        }
        if (chance(3)) {
            // A touch on a square opens the manage screen there; the dock's manage button now and then.
            if (has(kDockManage) && chance(30))
                ui->pressDockButton(kDockManage);
            else
                controller.onTouch(300 + anyPropertySquare());
            return;
        }
        if (has(kDockTrade) && chance(4)) {
            ui->pressDockButton(kDockTrade);
        } else if (has(kDockEndTurn)) {
            ui->pressDockButton(kDockEndTurn);
        } else if (has(kDockJailCard)) {
            ui->pressDockButton(kDockJailCard);
        } else if (has(kDockRoll)) {
            if (has(kDockChooseSquare) && chance(30))
                ui->pressDockButton(kDockChooseSquare);
            else if (!chance(50) || !fingerThrow(chance(20)))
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

    // The person's turn to bid: he bids what he can spare, now and then more than he has or no more than the
    // highest bid (both refused with a message), and otherwise passes or withdraws.
    void auction() {
        NetGame& g = game();
        const int16_t bidder = controller.getActiveAuctionPlayer();
        if (!screens->isAuctionShown() || controller.getAuctionState() != 6 || bidder < 0 || bidder >= 4 ||
            !human[bidder])
            return;
        Player* me = g.getPlayer(bidder);
        const int32_t highest = g.getCurrentMaxAuctionBid();
        const bool open = g.getAuctionSetting() == AuctionOpen;
        const int32_t price = g.getPropertyCost(g.getAuctionPropertyID());
        // He bids for bargains only: one who wins a square of every group in auctions leaves the computer players
        // few groups to complete, and such a game drags on.
        const int32_t wanted =
            open ? saturateMoney(int64_t(highest) + 10) : price / 4 + static_cast<int32_t>(rng() % 20);
        if (ui->getViewController(HeadlessScreenManager::SlotMoneyKeypad)->isVisible()) {
            int32_t amount = wanted;
            if (chance(10))
                amount = saturateMoney(int64_t(me->getMoney()) + 50);
            else if (open && chance(10))
                amount = highest;
            ui->enterAmount(amount);
            return;
        }
        // The same cushion as for buying outright, for the same reason.
        const int32_t cushion = (bidder == humanSeat ? 5 : 15) * g.getMoneyForPassingGo();
        if (int64_t(me->getMoney()) - wanted >= cushion && wanted <= price / 3) {
            screens->pressAuctionButton(HeadlessScreenManager::AuctionBid);
        } else if (open && chance(50)) {
            screens->pressAuctionButton(HeadlessScreenManager::AuctionPass);
        } else {
            screens->pressAuctionButton(HeadlessScreenManager::AuctionWithdraw);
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

    void frame(bool people) {
        controller.update(kFrameSeconds);
        screens->frame(kFrameSeconds);
        afterAutosell();
        if (people) act();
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
    m.dealer = std::make_unique<ScriptedHuman>(m.controller, *m.screens, m.rng, m.human);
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
    m.humanSeat = m_humanSeat;
    m.tabletop = m.anyHuman && n % 4 == 0;
    const bool cheats = n % 2 == 1;
    m.introTutorials = n % 3 == 0;
    m.resignTurn = m.tabletop ? 60 + static_cast<int>(m.rng() % 240) : 0;
    m.resigned = false;
    m.fingerDown = false;
    m.turnSeen = -1;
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
        m.resignTurn = 0;
        c.setPersistenceEnabled(m_options.checkSaves);
    } else {
        c.onTouch(206);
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
            !c.isPaused() && !m.screens->port()->isDialogVisible(1)) {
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

    // Leaving the game for the main menu: the person touches the board at the end of a game.
    if (r.capped)
        c.exitGameToMainMenu();
    else if (!r.resigned)
        c.onTouch(300);
    for (int k = 0; k < 3; ++k) m.frame(false);
    if (m.fingerDown) {
        m.fingerDown = false;
        c.touchCancelled();
    }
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
