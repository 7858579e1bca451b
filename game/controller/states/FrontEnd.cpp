// The front end's states: the main menu, and a game started or resumed until its first turn.

#include <memory>

#include "game/controller/ControllerInternal.h"
#include "game/controller/GameController.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"

using controller_detail::tableText;

void GameController::enterMainMenu() {
    if (m_machine.m_lastState != StateNetLobby) m_board->setupMainMenu();
    if (!(m_machine.m_flags & FlagMenuMusicOn)) {
        playMusic();
        m_machine.m_flags |= FlagMenuMusicOn;
    }
}

void GameController::touchMainMenu(int id, int16_t) {
    NetGame& g = m_game;
    // The catalogue's first rule set (in id order), or the one selected; a catalogue without rule sets
    // leaves the selection as it is.
    if (id == TouchPlayFirstRules) {
        if (const unsigned short n = m_content->getNumberOfContentForType(IContentManager::DLC_RULES)) {
            std::unique_ptr<uint32_t[]> ids(new uint32_t[n]());
            m_content->getRuleSetIds(ids.get());
            setSelectedRuleSet(ids[0]);
        }
    }
    if (id == TouchPlaySelectedRules || id == TouchPlayFirstRules) {
        m_saves.m_saveSlot = -1;
        setUIFromRules();
        loadRuleSet(s_uiRuleSet);
        g.setNetGame(false);
        g.setServer(false);
        setState(StateNetLobby);
    }
}

void GameController::enterStartNewGame() {
    NetGame& g = m_game;
    m_machine.m_flags |= FlagStartPending | FlagNoSave;
    if (g.isServer() || !g.isNetGame()) {
        g.startGame();
        updateAllPlayersHUDJailStatus();
    }
    if (g.isServer()) {
        // The whole game goes to the clients, written while it is not in progress yet.
        g.setGameInProgress(false);
        g.syncToServer();
        g.setGameInProgress(true);
    }
    m_board->startGame();
    m_board->startCinematicStartCam(g.isClient() && g.isGameInProgres() ? IBoardManager::StartCamOverview
                                                                        : IBoardManager::StartCamIntro);
    m_machine.m_flags |= FlagIgnoreTouchesOnStart;
}

void GameController::workStartNewGame(float) {
    NetGame& g = m_game;
    if (!(m_machine.m_flags & FlagStartPending)) return;
    m_machine.m_flags &= ~FlagStartPending;
    if (g.getTabletopMode()) {
        // The tips question and the first player's name come up now, and only people answer them: the table turns
        // to the winner of the roll-off when a person won it, else to the person who plays first after him, whose
        // side it stays on through the computers' turns until his own.
        const int16_t winner = g.getNextPlayerID(), n = g.getNumberOfPlayers();
        Player* facing = g.getPlayer(winner);
        for (int16_t k = 1; !facing->isHuman() && k < n; ++k) {
            Player* p = g.getPlayer(static_cast<int16_t>((winner + k) % n));
            if (p->isHuman() && !p->isEliminatedFromGame()) facing = p;
        }
        const int32_t side = facing->getScreenOrientation();
        m_board->getDiceManager()->setDiceOrientation(side);
        postToScreens(ScreenEvents::kSetTabletopSide, side);
    }
    m_hud.m_rollButtonShown = 0;
    startGame();
    m_turn.m_dialogsHoldGame = 1;
    if (!g.isNetGame() && !g.getTeacherMode()) {
        DialogInit d;
        d.m_iKind = DialogInit::KindQuestion;
        d.m_pTitle = tableText(m_texts.m_strings, 0x8D5B2BEB);
        d.m_pMessage = tableText(m_texts.m_strings, 0x09606A73);
        d.m_pHandler = this;
        d.m_aiEvents[DialogInit::SlotPositiveClosed] = ControllerEvents::kEventIntroTutorialsOn;
        d.m_aiEvents[DialogInit::SlotNegativeClosed] = ControllerEvents::kEventIntroTutorialsOff;
        queueDialogTold(d);
    } else if (!g.isNetGame()) {
        showStartingPlayerDialog();
    } else if (g.isServer()) {
        g.endTurn();
        setState(StateNextTurn);
    } else {
        m_machine.m_lastState = m_machine.m_state;
        m_machine.m_state = StateAIAction;
    }
}

void GameController::workResumeGame(float) {
    NetGame& g = m_game;
    Player* cur = g.getCurrentPlayer();
    g.continueGame();
    postToScreens(ScreenEvents::kSetHudType, g.getTabletopMode() ? 2 : 1);
    if (cur->getScreenOrientation() != 0) postToScreens(ScreenEvents::kSetOrientation, cur->getScreenOrientation());
    m_turn.m_dialogsHoldGame = 1;
    // The devices that play with this host take the game up where it was.
    if (g.isServer()) g.syncToServer();
    m_board->startGame();
    m_board->clearPropQuorvane();
    postToScreens(ScreenEvents::kShowDock, 1);
    startGame();
    if (g.isNetGame() && !g.hasLastCardBeenHandled()) {
        m_board->lookAtCurrentToken(0);
        setState(StateShowCard);
    } else {
        setState(StateTurn14);
    }
    m_board->startCinematicStartCam(g.isNetGame() ? IBoardManager::StartCamOverview : IBoardManager::StartCamResume);
    if (!g.isNetGame()) {
        postToScreens(ScreenEvents::kMultipleHumans, g.getNumberOfHumanPlayers() > 1 ? 1 : 0);
        postToScreens(ScreenEvents::kPause, (m_machine.m_flags & FlagNoSave) ? 0 : 1);
    }
    m_machine.m_flags &= ~FlagIgnoreTouchesOnStart;
}
