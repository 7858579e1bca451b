// The game-state machine: the common work of every state change, and the table of the states' units (their
// entry actions, their work frame by frame and their answers to a touch), which the other files of this folder
// define a few related states at a time.

#include <array>

#include "engine/core/PxUtil.h"
#include "game/controller/GameController.h"
#include "game/events/ScreenEvents.h"

bool GameController::setState(int32_t state) {
    if (state == m_machine.m_state) return true;
    s_endTurnTimer = 0;
    m_machine.m_lastState = m_machine.m_state;
    if (m_machine.m_lastState == StateMoveToken) pellix::PxUtil::setTimeAccel(1.0f);
    if (m_machine.m_lastState == StateManage) postToScreens(ScreenEvents::kHideManageTip);
    m_machine.m_state = state;
    enableDockIconsFromGameState();

    if (state == StateShowCard) {
        const long card = m_game.getLastCard() + static_cast<long>(m_game.getLastDeck()) * m_game.getCardsPerDeck();
        performAutoSave();
        if (m_machine.m_networkOverrideState == StateOverrideManage) {
            onTouch(TouchCardDismissed);
            return true;
        }
        generateAndSendShowCard(card);
        logCardDrawn(card);
        _playSFX(SFX::SfxCardShown, 0);
        generateAndSendParticlesShow(m_game.getLastDeck() == 1 ? 0 : 1);
        enableDockIconsFromGameState();
    }
    m_board->resetPropQuorvaneCam();
    enterState(state);
    return true;
}

// Every state value has its slot; the override's values (46 to 48) and the gaps between the states keep theirs
// empty. A slot without an entry does nothing on entry, one without work nothing in a frame, and one without a
// touch answer gets the common one (back to the turn's idle state).
const std::array<GameController::StateUnit, StateCount> GameController::s_stateUnits = [] {
    using C = GameController;
    std::array<StateUnit, StateCount> units{};
    units[StateMainMenu] = {&C::enterMainMenu, nullptr, &C::touchMainMenu};
    units[StateStartNewGame] = {&C::enterStartNewGame, &C::workStartNewGame, nullptr};
    units[StateResumeGame] = {nullptr, &C::workResumeGame, nullptr};
    units[StateTurn14] = {nullptr, &C::workTurnStart, nullptr};
    units[StateNextTurn] = {&C::enterNextTurn, &C::workTurnStart, nullptr};
    units[StateAwaitAction] = {&C::enterAwaitAction, &C::workAwaitAction, &C::touchAwaitAction};
    units[StateRollDice] = {&C::enterRollDice, &C::workRollDice, nullptr};
    units[StateMoveToken] = {&C::enterMoveToken, &C::workMoveToken, nullptr};
    units[StateAfterMove] = {&C::enterAfterMove, nullptr, nullptr};
    units[StateLookAtGroup] = {&C::enterLookAtGroup, &C::workLookAtGroup, nullptr};
    units[StatePurchasePrompt] = {&C::enterPurchasePrompt, nullptr, &C::touchPurchasePrompt};
    units[StatePayRent] = {&C::enterPayRent, &C::workPayment, &C::touchPayment};
    units[StatePayTax] = {&C::enterPayTax, &C::workPayment, &C::touchPayment};
    units[StateShowCard] = {&C::enterShowCard, &C::workShowCard, &C::touchShowCard};
    units[StateTrade] = {&C::enterTrade, &C::workTrade, &C::touchIgnored};
    units[StateManage] = {&C::enterManage, nullptr, &C::touchManage};
    units[StateAuction] = {&C::enterAuction, &C::workAuction, &C::touchIgnored};
    units[StateAuctionSub] = {&C::enterAuctionSub, nullptr, nullptr};
    units[StateAuctionNext] = {&C::enterAuctionNext, nullptr, nullptr};
    units[StateAIAction] = {&C::enterAIAction, &C::workAIAction, &C::touchAIAction};
    units[StateDialog35] = {&C::enterDialog35, &C::workComputerMessage, nullptr};
    units[StateAutosell] = {nullptr, &C::workComputerMessage, nullptr};
    units[StateTradeMessage] = {&C::enterTradeMessage, &C::workComputerMessage, nullptr};
    units[StateBankrupt] = {&C::enterBankrupt, &C::workBankrupt, &C::touchIgnored};
    units[StateEndTurn] = {&C::enterEndTurn, &C::workEndTurn, nullptr};
    units[StateGameOver] = {&C::enterGameOver, nullptr, &C::touchGameOver};
    units[StateEndTurnCheck] = {&C::enterEndTurn, &C::workEndTurn, nullptr};
    units[StateGoToJail] = {&C::enterGoToJail, &C::workGoToJail, nullptr};
    units[StateHighlightProperty] = {&C::enterHighlightProperty, nullptr, &C::touchHighlightProperty};
    return units;
}();

const GameController::StateUnit* GameController::unitOf(int32_t state) {
    return (state >= 0 && state < StateCount) ? &s_stateUnits[static_cast<size_t>(state)] : nullptr;
}

void GameController::enterState(int32_t state) {
    const StateUnit* unit = unitOf(state);
    if (unit && unit->enter) (this->*unit->enter)();
}

void GameController::stateWork(float dt) {
    const StateUnit* unit = unitOf(m_machine.m_state);
    if (unit && unit->work) (this->*unit->work)(dt);
}

void GameController::stateTouch(int object, int16_t square) {
    const StateUnit* unit = unitOf(m_machine.m_state);
    if (unit && unit->touch)
        (this->*unit->touch)(object, square);
    else if (object != TouchCardDismissed)
        setState(StateAwaitAction);
}

void GameController::touchIgnored(int, int16_t) {}
