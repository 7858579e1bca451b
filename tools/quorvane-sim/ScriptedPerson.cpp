#include "tools/quorvane-sim/ScriptedPerson.h"

#include <algorithm>

#include "board/headless/HeadlessDiceManager.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenButtons.h"
#include "screens/headless/HeadlessScreenManager.h"
#include "tools/quorvane-sim/ScreenAnswers.h"
#include "tools/quorvane-sim/ScriptedHuman.h"

namespace quorvane_sim {

namespace {

// Dock buttons the scripted person uses.
constexpr int kDockRoll = DockButtons::Roll, kDockEndTurn = DockButtons::EndTurn,
              kDockJailCard = DockButtons::UseJailCard, kDockBail = DockButtons::PayBail,
              kDockAutosell = DockButtons::Autosell, kDockTrade = DockButtons::Trade, kDockBack = DockButtons::Back,
              kDockChooseSquare = DockButtons::ChooseSquare, kDockEndTurnQuestion = DockButtons::EndTurnQuestion,
              kDockResign = DockButtons::Resign, kDockManage = DockButtons::Manage,
              kDockShowManage = DockButtons::ShowManage, kDockHideManage = DockButtons::HideManage,
              kDockPause = DockButtons::Pause;
// Where the person's finger goes down on the dice, and how far a strong and a weak throw drag.
constexpr int32_t kFingerX = HeadlessDiceManager::kDiceLeft + HeadlessDiceManager::kDiceWidth / 2;
constexpr int32_t kFingerY = HeadlessDiceManager::kDiceTop + HeadlessDiceManager::kDiceHeight / 2;
constexpr int32_t kStrongDrag = 90, kWeakDrag = 15;

}  // namespace

ScriptedPerson::ScriptedPerson(GameController& controller, ScreenAnswers& screens, std::mt19937& rng,
                               const bool (&human)[4])
    : m_controller(controller),
      m_screens(screens),
      m_rng(rng),
      m_human(human),
      m_dealer(std::make_unique<ScriptedHuman>(controller, screens, rng, human)) {}

ScriptedPerson::~ScriptedPerson() = default;

NetGame& ScriptedPerson::game() {
    return *m_controller.getNetGame();
}

void ScriptedPerson::newGame(int humanSeat, bool introTutorials, int resignTurn) {
    m_humanSeat = humanSeat;
    m_anyHuman = humanSeat >= 0;
    m_introTutorials = introTutorials;
    m_resignTurn = resignTurn;
    m_fingerDown = false;
    m_turnSeen = -1;
}

void ScriptedPerson::setScreensOnly(bool only) {
    m_screensOnly = only;
    m_dealer->setScreensOnly(only);
}

int16_t ScriptedPerson::anyPropertySquare() {
    for (;;) {
        const auto square = static_cast<int16_t>(m_rng() % kNumSquares);
        const int16_t group = game().getPropertyGroupID(square);
        if (group >= 1 && group <= 10) return square;
    }
}

void ScriptedPerson::answerDialog(const DialogInit& d) {
    if (d.m_iKind == DialogInit::KindQuestion || d.m_iKind == DialogInit::KindThreeButtons) {
        const int32_t positive = d.m_aiEvents[DialogInit::SlotPositiveClosed];
        bool yes = true;
        if (positive == ControllerEvents::kEventIntroTutorialsOn)
            yes = m_introTutorials;
        else if (positive == ControllerEvents::kEventPayRentDodge)
            yes = chance(50);  // dodge the rent with the cheat, or pay it in full
        m_screens.pressDialogButton(yes ? DialogButtons::Positive : DialogButtons::Negative);
    } else if (d.m_iKind == DialogInit::KindMessage) {
        m_screens.pressDialogButton(DialogButtons::Ok);
    }
}

// A finger goes down on the dice and drags; it is lifted in the next action.
bool ScriptedPerson::fingerThrow(bool weak) {
    m_finger = pellix::PxTouchArgs();
    m_finger.touchId = m_nextTouchId++;
    m_finger.x = m_finger.prevX = kFingerX;
    m_finger.y = m_finger.prevY = kFingerY;
    if (!m_controller.touchBegan(m_finger)) return false;
    m_finger.y -= weak ? kWeakDrag : kStrongDrag;
    m_controller.touchMoved(m_finger);
    m_fingerDown = true;
    return true;
}

void ScriptedPerson::cancelFinger() {
    if (!m_fingerDown) return;
    m_fingerDown = false;
    m_controller.touchCancelled();
}

void ScriptedPerson::act() {
    NetGame& g = game();
    if (m_fingerDown) {
        m_fingerDown = false;
        // Now and then a second finger goes down first, which calls the throw off.
        if (chance(10) && fingerThrow(false)) return;
        m_controller.touchEnded(m_finger);
        return;
    }
    if (m_screens.isPauseShown()) {
        // The pause screen shows before the controller has heard of it: he waits for the game to stop.
        if (!m_controller.isPaused()) return;
        if (chance(50) || m_screensOnly)
            m_screens.pressPauseButton(PauseButtons::Resume);
        else
            m_controller.togglePause();  // the pause key
        return;
    }
    if (const DialogInit* d = m_screens.shownDialog()) {
        answerDialog(*d);
        return;
    }
    if (m_screens.dismissPassDevice() || m_screens.dismissTutorial()) return;
    if (!m_anyHuman || !g.isGameInProgres()) return;
    // The money he keeps in hand: see the buy prompt below.
    const int16_t acting =
        m_controller.getState() == StateManage ? m_controller.getActiveManagePlayer() : g.getCurrentPlayerID();
    m_dealer->setCushion((acting == m_humanSeat ? 5 : 15) * g.getMoneyForPassingGo());
    // A trade screen covers everything else.
    if (m_dealer->trade()) return;

    const int32_t state = m_controller.getState();
    if (!m_screensOnly) {
        if (state == StateMoveToken && chance(20)) m_controller.enqueueEvent(ControllerEvents::kEventSkipTokenMove, 0);
        if (GameController::getEndTurnTimer() > 0 && chance(10))
            m_controller.enqueueEvent(ControllerEvents::kEventEndTurnTimerTouched, 0);
    }
    const uint32_t dock = m_screens.dockIcons();
    auto has = [dock](int button) { return (dock & (1u << button)) != 0; };
    if (state == StateManage || m_controller.getNetworkOverrideState() == StateOverrideManage) {
        if (!m_screensOnly && m_dealer->manage()) return;
        // He puts the manage screen aside and brings it back now and then before leaving it.
        if (has(kDockHideManage) && chance(15) && !m_screensOnly)
            m_screens.pressDockButton(kDockHideManage);
        else if (has(kDockShowManage) && chance(50) && !m_screensOnly)
            m_screens.pressDockButton(kDockShowManage);
        else if (has(kDockBack) && (m_screensOnly || chance(50)))
            m_screens.pressDockButton(kDockBack);
        return;
    }

    if (state == StateAuction) {
        auction();
        return;
    }
    const int16_t current = g.getCurrentPlayerID();
    if (current < 0 || current >= 4 || !m_human[current]) {
        // A computer on turn: the person touches a square to manage his properties meanwhile.
        if (state == StateAIAction && g.getCurrentTurn() > 0 && chance(1) && !m_screensOnly)
            m_controller.squareTapped(anyPropertySquare());
        return;
    }
    // His own card stays up until he has read it and put it away.
    if (state == StateShowCard) {
        m_screens.dismissCard();
        return;
    }
    Player* me = g.getCurrentPlayer();
    if (g.getCurrentTurn() != m_turnSeen) {
        m_turnSeen = g.getCurrentTurn();
        m_autosellHelped = true;
    }
    if (m_screens.shownPurchasePrompt()) {
        // He keeps a cushion of five rounds of Go money: one who spends his last coin on every square he lands
        // on holds a square of nearly every colour group, and the computer players' groups then complete only
        // through the trades he happens to accept, so games drag on towards the cap.
        // A second person at the table keeps a larger one, for the same reason.
        const int32_t cushion = (current == m_humanSeat ? 5 : 15) * g.getMoneyForPassingGo();
        const bool buy = int64_t(me->getMoney()) - g.getPropertyCost(me->getPosition()) >= cushion;
        // Before deciding he sometimes looks at his properties or trades from the prompt.
        if (chance(5) && !m_screensOnly)
            m_screens.pressPurchaseButton(PurchaseButtons::Manage);
        else if (chance(4) && !m_screensOnly)
            m_screens.pressPurchaseButton(PurchaseButtons::Trade);
        else
            m_screens.pressPurchaseButton(buy ? PurchaseButtons::Buy : PurchaseButtons::Pass);
        return;
    }
    if (state == StateHighlightProperty) {
        if (has(kDockBack) && (chance(20) || m_screensOnly)) {
            m_screens.pressDockButton(kDockBack);
        } else if (!m_screensOnly) {
            // The roll cheat: a square three to eleven ahead.
            const auto ahead = static_cast<int16_t>(3 + m_rng() % 9);
            m_controller.squareTapped(static_cast<int16_t>((me->getPosition() + ahead) % kNumSquares));
        }
        return;
    }
    if (state != StateAwaitAction) return;
    if (has(kDockPause) && chance(2) && m_ownPauses) {
        m_screens.pressDockButton(kDockPause);
        return;
    }
    if (chance(1) && !m_screensOnly) {
        m_controller.togglePause();
        return;
    }
    if (m_resignTurn && g.getCurrentTurn() >= m_resignTurn && has(kDockResign)) {
        m_screens.pressDockButton(kDockResign);
        if (m_resignOnce) m_resignTurn = 0;
        return;
    }
    if (chance(3) && !m_screensOnly) {
        // A touch on a square opens the manage screen there; the dock's manage button now and then.
        if (has(kDockManage) && chance(30))
            m_screens.pressDockButton(kDockManage);
        else
            m_controller.squareTapped(anyPropertySquare());
        return;
    }
    if (has(kDockTrade) && chance(4) && !m_screensOnly) {
        m_screens.pressDockButton(kDockTrade);
    } else if (has(kDockEndTurn)) {
        m_screens.pressDockButton(kDockEndTurn);
    } else if (has(kDockJailCard)) {
        m_screens.pressDockButton(kDockJailCard);
    } else if (has(kDockRoll)) {
        switch (m_throw) {
            case Throw::Mixed:
                if (has(kDockChooseSquare) && chance(30))
                    m_screens.pressDockButton(kDockChooseSquare);
                else if (!chance(50) || !fingerThrow(chance(20)))
                    m_screens.pressDockButton(kDockRoll);
                break;
            case Throw::Dock:
                m_screens.pressDockButton(kDockRoll);
                break;
            case Throw::Drag:
                if (!drag || !drag(chance(20))) m_screens.pressDockButton(kDockRoll);
                break;
        }
    } else if (has(kDockBail) && me->getMoney() >= g.getJailCost()) {
        m_screens.pressDockButton(kDockBail);
    } else if (has(kDockAutosell) && m_autosellHelped) {
        m_moneyBeforeAutosell = me->getMoney();
        m_autosellHelped = false;
        m_screens.pressDockButton(kDockAutosell);
    } else if (has(kDockEndTurnQuestion)) {
        m_screens.pressDockButton(kDockEndTurnQuestion);
    }
}

// The person's turn to bid: he bids what he can spare, now and then more than he has or no more than the
// highest bid (both refused with a message), and otherwise passes or withdraws.
void ScriptedPerson::auction() {
    NetGame& g = game();
    const int16_t bidder = m_controller.getActiveAuctionPlayer();
    if (!m_screens.isAuctionShown() || m_controller.getAuctionState() != 6 || bidder < 0 || bidder >= 4 ||
        !m_human[bidder])
        return;
    Player* me = g.getPlayer(bidder);
    const int32_t highest = g.getCurrentMaxAuctionBid();
    const bool open = g.getAuctionSetting() == AuctionOpen;
    const int32_t price = g.getPropertyCost(g.getAuctionPropertyID());
    // He bids for bargains only: one who wins a square of every group in auctions leaves the computer players
    // few groups to complete, and such a game drags on.
    const int32_t wanted = open ? saturateMoney(int64_t(highest) + 10) : price / 4 + static_cast<int32_t>(m_rng() % 20);
    if (m_screens.isKeypadShown()) {
        int32_t amount = wanted;
        if (chance(10))
            amount = saturateMoney(int64_t(me->getMoney()) + 50);
        else if (open && chance(10))
            amount = highest;
        m_screens.enterAmount(amount);
        return;
    }
    // The same cushion as for buying outright, for the same reason.
    const int32_t cushion = (bidder == m_humanSeat ? 5 : 15) * g.getMoneyForPassingGo();
    if (int64_t(me->getMoney()) - wanted >= cushion && wanted <= price / 3) {
        m_screens.pressAuctionButton(AuctionButtons::Bid);
    } else if (open && chance(50)) {
        m_screens.pressAuctionButton(AuctionButtons::Pass);
    } else {
        m_screens.pressAuctionButton(AuctionButtons::Withdraw);
    }
}

void ScriptedPerson::afterFrame() {
    // A sale that raised money may be followed by another.
    Player* me = game().getCurrentPlayer();
    if (!m_autosellHelped && me->getMoney() > m_moneyBeforeAutosell) {
        m_autosellHelped = true;
        m_moneyBeforeAutosell = me->getMoney();
    }
}

}  // namespace quorvane_sim
