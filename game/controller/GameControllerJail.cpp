// Jail and autosell: paying the bail or using a card to leave jail, with their questions, and selling
// buildings and mortgaging to raise money.

#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"

using controller_detail::tableText;

// Splits each way out of jail in two: a first method queues a question whose positive answer
// carries an event, and an approving method does the deed, destroys the bars, plays their sound
// and logs a line. Nothing about the player is kept between question and answer, as the approving
// methods fetch the current player again. Autosell has one method that tries to raise money and
// tells whether anything was done, and two that show the outcome.
void GameController::playerAttemptsToPayBail() {
    Player* p = m_game.getCurrentPlayer();
    DialogInit d;
    d.m_pTitle = tableText(m_texts.m_strings, 0x0D10D6C3);
    // A player with exactly the bail may pay: at a cost of 50, 50 brings the question and 49 only
    // the message.
    if (p->getMoney() < m_game.getJailCost()) {
        d.m_iKind = DialogInit::KindMessage;
        d.m_pMessage = tableText(m_texts.m_strings, 0xA56AE0D3);
    } else {
        d.m_iKind = DialogInit::KindQuestion;
        // The amount has to be formatted first, because formatText takes m_moneyText as its
        // argument.
        formatMoney(m_game.getJailCost());
        formatText(0x0A0220AA, m_texts.m_moneyText);
        d.m_pMessage = m_texts.m_text;
        d.m_pHandler = this;
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventBailConfirmed;
    }
    queueDialogTold(d);
}

void GameController::playerApprovesPayingBail() {
    Player* p = m_game.getCurrentPlayer();
    p->payToGetOutOfJail(0);
    m_board->setJailBarsState(IBoardManager::JailBarsDestroy, 0);
    _playSFX(SFX::SfxJailBars, 0);
    formatText(0xDF8CFEF7, getPlayerName(p));
    logText(false);
}

void GameController::playerAttemptsToUseJailCard() {
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pTitle = tableText(m_texts.m_strings, 0x0D10D6C3);
    d.m_pMessage = tableText(m_texts.m_strings, 0xE6E0ECE5);
    d.m_pHandler = this;
    d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventJailCardConfirmed;
    queueDialogTold(d);
}

// Unlike paying the bail, this also has the board deal its cards and refreshes the dock icons.
void GameController::playerApprovesUsingJailCard() {
    Player* p = m_game.getCurrentPlayer();
    p->useGetOutOfJailFreeCard(-1);
    m_board->dealCards();
    m_board->setJailBarsState(IBoardManager::JailBarsDestroy, 0);
    _playSFX(SFX::SfxJailBars, 0);
    formatText(0xF3EF4F72, getPlayerName(p));
    logText(false);
    enableDockIconsFromGameState();
}

bool GameController::playerAutosellSuccessful() {
    Player* p = m_game.getCurrentPlayer();
    // In jail the sum to raise is the bail; otherwise the target passed is 0.
    const long target = p->isInJail() ? m_game.getJailCost() : 0;
    return p->aiSellAndMortgage(target, 0) != ActionNone;
}

void GameController::displayAutosellResults() {
    m_board->setMortgagedProperty(-1, m_game.getCurrentPlayerID(), PropertyStateMortgaged);
    m_board->setPropertyOwners();
    setState(StateAutosell);
}

void GameController::displayAutosellError() {
    const uint32_t message = m_game.getCurrentPlayer()->isInJail() ? 0x848C8FF2 : 0xA5A9CEE9;
    queueMessageDialog(0x5B1B9B8F, tableText(m_texts.m_strings, message), nullptr, -1, 0);
}
