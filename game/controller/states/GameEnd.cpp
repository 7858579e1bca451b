// A player's bankruptcy and the game's end.

#include "engine/core/PxUString.h"
#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"

using controller_detail::tableText;

namespace {

// The announcement of a resignation: its title is the resign question's, its text names the player.
constexpr uint32_t kTitleResign = 0xf478490e;
constexpr uint32_t kTextResigns = 0x7b3e61c2;

}  // namespace

// Runs once on entry to StateBankrupt. An active network override is ended first, then goBankrupt
// changes the player, and only after that are the property owners, dock icons and visible players
// refreshed, so that they are drawn from the state after the bankruptcy.
void GameController::enterBankrupt() {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    if (m_machine.m_networkOverrideState != StateNone) setNetworkOverrideState(StateOverrideEnd, StateNone);
    cur->goBankrupt(0);
    // Only the device whose own player went bankrupt in a net game stops saving and erases its
    // save. The slot takes whatever erase returns, so the old slot number must not be used
    // afterwards. A local game keeps its save here.
    if (g.isNetGame() && cur->getId() == g.getMyId()) {
        m_machine.m_flags |= FlagNoSave;
        if (m_saves.m_saveGameMgr)
            m_saves.m_saveSlot = static_cast<int32_t>(m_saves.m_saveGameMgr->erase(m_saves.m_saveSlot));
    }
    const int16_t id = g.getCurrentPlayerID();
    for (IBoardManager::MoneyStack stack :
         {IBoardManager::MoneyStackSmall, IBoardManager::MoneyStackMedium, IBoardManager::MoneyStackLarge})
        m_board->setPlayerMoneyStackVisible(stack, id, false);
    m_board->setPlayerMoneyStackShadowVisible(id, false);
    m_board->setPropertyOwners();
    enableDockIconsFromGameState();
    m_board->hidePlayers(IBoardManager::ShowCurrentOnly);
    m_board->startCinematicCam(IBoardManager::CinematicCurrentPlayer);
}

// Announces the bankruptcy and passes it on as kEventBankruptcyShown with the player's id. With a
// single player left there is no announcement and the event is handled directly.
void GameController::workBankrupt(float) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    IScreenManager* ui = m_screens;
    const int16_t id = g.getCurrentPlayerID();
    if (!ui->isDialogVisible(DialogKinds::DialogsAndPurchase) && g.getNumberOfPlayersLeft() != 1) {
        // A player who resigned is announced as leaving by his own choice, not as bankrupt.
        const bool resigned = m_turn.m_resignedPlayer == id;
        // formatText leaves its result in m_texts.m_text, which the dialog's message points to and
        // which is logged below, so no other text may be formatted in between.
        formatText(resigned ? kTextResigns : 0x23ECC069, getPlayerName(cur));
        DialogInit d;
        d.m_iKind = DialogInit::KindMessage;
        d.m_pTitle = tableText(m_texts.m_strings, resigned ? kTitleResign : 0x3915DB85);
        d.m_pMessage = m_texts.m_text;
        // In a local game the event comes when the dialog is closed. A net game does not wait for
        // that: its dialog has no handler, and the event is handled right after queueing.
        if (!g.isNetGame()) {
            d.m_pHandler = this;
            d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventBankruptcyShown;
            d.m_aData[DialogInit::SlotPositiveClosed] = id;
        }
        queueDialogTold(d);
        logText(false);
        if (g.isNetGame()) handleEvent(ControllerEvents::kEventBankruptcyShown, id);
    } else {
        handleEvent(ControllerEvents::kEventBankruptcyShown, id);
    }
}

// Closes the game in a fixed order: endGame first, then the save and the statistics, which
// therefore see the ended game, and last the erasing of the save slot.
void GameController::enterGameOver() {
    NetGame& g = m_game;
    const int16_t winner = g.getWinnerID();
    if (g.getTabletopMode()) {
        const int32_t side = g.getPlayer(winner)->getScreenOrientation();
        m_board->getDiceManager()->setDiceOrientation(side);
        postToScreens(ScreenEvents::kSetTabletopSide, side);
    }
    if (m_machine.m_networkOverrideState != StateNone) setNetworkOverrideState(StateOverrideEnd, StateNone);
    // In a net game this is true only on the winner's own device; in a local game any human winner
    // counts, and a computer's win gives false.
    const bool localWinner = g.isNetGame() ? winner == g.getMyId() : g.getPlayer(winner)->isHuman();
    g.endGame(true, localWinner);
    if (m_saves.m_persistence) {
        performSave();
        statsSave(g.getStatData(), s_uiRuleSet);
        if (m_saves.m_saveGameMgr)
            m_saves.m_saveSlot = static_cast<int32_t>(m_saves.m_saveGameMgr->erase(m_saves.m_saveSlot));
    }
    enableDockIconsFromGameState();
    m_board->startCinematicCam(IBoardManager::CinematicWinner);
    // Only the winner's token stays on the board for the cinematic. A player may have no token,
    // hence the null test.
    for (int16_t i = 0; i < g.getNumberOfPlayers(); ++i)
        if (i != winner)
            if (IToken* t = m_board->getToken(i)) t->setVisible(false);
    formatText(0x58B2A1F6, getPlayerName(g.getPlayer(winner)));
    pellix::PxUString::toUpperCase(m_texts.m_text);
    // The text was turned to capitals in place after formatText recorded its recipe. The copy is
    // marked the same way, so that the recipe noted with the text describes what is really shown.
    controller_detail::TextRecipe winnerText = m_texts.m_textMade.recipe;
    winnerText.capitals = true;
    noteShown(std::move(winnerText), m_texts.m_text);
    postToScreens<ScreenEvents::kWinnerText>(m_utils->getNSString(m_texts.m_text));
}

// Any touch leaves for the main menu; neither the object nor the square matters.
void GameController::touchGameOver(int, int16_t) {
    exitGameToMainMenu();
}
