/*
 * Brings the controller up and down, and starts, pauses and leaves games. init stores the borrowed
 * neighbours that the later methods use, mostly without a null test, so it has to come first. What
 * the screens must show goes out through postToScreens or a queued dialog, and the person's answer
 * comes back later as an event, so the dialog and pause methods only ask. Starting and leaving a
 * game share the bits in m_machine.m_flags: what exitGameToMainMenu clears is what the next game
 * begins from.
 */
#include "game/controller/GameController.h"

#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxResourceManager.h"
#include "game/controller/ControllerInternal.h"
#include "game/events/ControllerEvents.h"
#include "game/events/ScreenEvents.h"
#include "game/events/ScreenQueue.h"

using controller_detail::tableText;

// Process-wide values outlive a controller: one made later in the same process starts from what
// the last one left, unless resetForTests ran between them.
OptionsData GameController::s_options;
uint32_t GameController::s_uiRuleSet = 0;
uint8_t GameController::s_MK = 0;
float GameController::s_endTurnTimer = 0;

void GameController::resetForTests() {
    s_options = OptionsData();
    s_uiRuleSet = 0;
    s_MK = 0;
    s_endTurnTimer = 0;
    s_platform = nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Construction, start-up and destruction

GameController::GameController() {
    m_game.setTeacherMode(false);
}

// Also works for a controller that never saw init: the borrowed pointers are tested for null, and
// optionsSave does nothing then. The options are written first, while the neighbours and managers
// are still in place.
GameController::~GameController() {
    optionsSave();
    // The sounds go before the audio manager that is destroyed on the next line.
    unloadSounds(SoundCategoryGame);
    pellix::PxAudioEffectManager::getInstance().destroy();
    if (m_utils) m_utils->shutdown();
    // The save manager was given the addresses of m_game and of this controller. As a member,
    // m_game lives until this body has ended, so both are still valid here.
    delete m_saves.m_saveGameMgr;
    m_saves.m_saveGameMgr = nullptr;
    adoptNetworkManager(nullptr);
    clearPreConnectionMap();
    // The pointer is taken back only if it is this controller's; one set for another controller is
    // left alone.
    if (IScreenManager* ui = m_screens; ui && ui->getGameController() == this) ui->setGameController(nullptr);
    // The board borrows this controller, its game and its players, and it outlives them.
    if (m_board) m_board->detach();
    // m_game is destroyed after this body, so the listener is removed now: nothing the rules do
    // while going may call into a controller already taken apart.
    m_game.setCallbackListener(nullptr);
    delete m_tutorial.m_markerRequestWaiting;
}

// The order matters: the ports come first, the rules are initialised before they are wired and
// read, and m_initialised is set last. The ports are used without null tests, apart from a few
// later uses of the scene and board.
void GameController::init(const Ports& ports) {
    m_screens = ports.screens;
    m_board = ports.board;
    m_scene = ports.scene;
    m_content = ports.content;
    m_utils = ports.utils;
    // The helpers start with the controller that uses them; the override flags start clear.
    m_utils->startup();
    m_utils->setNetworkOverriding(false);
    m_utils->setOverrideCallIsValid(false);
    m_game.init();

    // The static callbacks registered below get this pointer back as their listener argument and
    // reach the controller through it.
    m_game.setCallbackListener(this);
    m_game.registerRuleSetChangedFunc(ruleSetChanged);
    m_game.registerRuleSetCheckFunc(getSelectedRuleSetCB);
    m_game.setMoneyChangedHandsCB(moneyChangedHandsCB);
    m_game.setDiceRolledCB(diceRollCB);
    m_game.setBuildingsChangedCB(buildingsChangedCB);
    m_game.setItemTradedCB(itemTradedCB);
    m_game.setPropertyStateChangedCB(propertyStateChangedCB);
    m_game.setPropertyChangedHandsCB(propertyChangedHandsCB);
    m_game.setBuildingCheatUsedCB(buildingCheatUsedCB);
    // This callback carries only a player number and the jail flag, no listener, unlike those
    // above.
    for (int16_t i = 0; i < kMaxPlayers; ++i) m_game.getPlayer(i)->setJailCB(playerJailStateChanged);

    // The three mode flags are cleared before the copies are made, so the normal, tabletop and
    // network records start alike. The one difference is set last: the timer is 1 for tabletop and
    // 0 for the others.
    readHouseRules(m_houseRules.m_defaultHouseRules);
    m_houseRules.m_defaultHouseRules.m_bTabletop = 0;
    m_houseRules.m_defaultHouseRules.m_bTeacher = 0;
    m_houseRules.m_defaultHouseRules.m_bTimer = 0;
    m_houseRules.m_normalHouseRules = m_houseRules.m_defaultHouseRules;
    m_houseRules.m_tabletopHouseRules = m_houseRules.m_defaultHouseRules;
    m_houseRules.m_networkHouseRules = m_houseRules.m_defaultHouseRules;
    m_houseRules.m_tabletopHouseRules.m_bTimer = 1;

    GameSetupData* setup = m_screens->getSetupData();
    for (unsigned long k = 0; k < 16; ++k) setup->m_aRuleConstants[k] = m_game.getContentRuleSetConstant(k);

    m_board->init(this, m_scene);
    m_board->setEventListener(this);

    // Without a resource manager m_strings stays null, and tableText then gives empty texts
    // instead of failing.
    if (pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance())
        m_texts.m_strings = resources->getStrings();
    m_turn.m_dialogsHoldGame = 1;

    optionsLoad();
    m_manage.m_manageFromPurchase = 0;

    m_saves.m_saveGameMgr = new SaveGameMgr(&m_game, this);
    // The three functions given to the save manager capture nothing and get the controller as an
    // argument. A null controller reads as time 0, ignores a set time, and loads 0 of the log.
    m_saves.m_saveGameMgr->setGameTimeSource([](const GameController* c) { return c ? c->getGameTime() : 0.0; });
    m_saves.m_saveGameMgr->setGameTimeSink([](GameController* c, double seconds) {
        if (c) c->setGameTime(seconds);
    });
    m_saves.m_saveGameMgr->setEventLogSink([](GameController* c, const char* block, size_t length) {
        return c ? c->eventLogLoadFromBuffer(block, length) : 0L;
    });
    {
        // Three entries, of which only 0 and 2 are changed; entry 1 keeps its defaults. The sounds
        // are loaded after the manager has been initialised with them.
        pellix::PxOpenALMgrInit sound(3);
        sound[0].m_iPlayers = 16;
        sound[0].m_bFlag = 1;
        sound[2].m_iPlayers = 5;
        pellix::PxAudioEffectManager::getInstance().initialize(sound);
        loadSounds(SoundCategoryGame);
    }
    // Set last, because optionsSave writes nothing until then: a controller destroyed half-way
    // through init cannot overwrite the stored options with defaults.
    m_machine.m_initialised = 1;
}

// The observer runs before the event is queued, so it sees a record that no receiver can have
// freed yet.
void GameController::postToScreens(uint32_t id, intptr_t param) {
    if (m_observers.m_postObserver) m_observers.m_postObserver(m_observers.m_postObserverContext, id, param);
    m_screens->getEventQueue()->enqueueEvent(id, param);
}

void* GameController::getScene() const {
    return m_scene ? m_scene->getScene() : nullptr;
}

void GameController::setPaused(bool paused) {
    if (paused)
        m_machine.m_flags |= FlagPaused;
    else
        m_machine.m_flags &= ~FlagPaused;
}

// The cast holds because the players come from m_game, a NetGame. Null and computer players answer
// false before it is reached.
bool GameController::isLocalHuman(Player* player) {
    return player && player->isHuman() && !static_cast<NetPlayer*>(player)->isRemote();
}

bool GameController::showDialog() {
    return isLocalHuman(m_game.getCurrentPlayer());
}

// Never answers null, so the result can go straight into a format. The text is borrowed from the
// player or the string table.
const char16_t* GameController::getPlayerName(Player* player) {
    if (!player) return u"";
    // A person in a network game goes by the name his device sent, else (and a computer seat) by his token's name:
    // never by an empty name.
    if (m_game.isNetGame() && player->isHuman()) {
        const char16_t* name = static_cast<NetPlayer*>(player)->getName();
        if (name && name[0]) return name;
    }
    return tableText(m_texts.m_strings, playerNameId(player));
}

// Answers 0 for no player. Without a board, or before the player has a token on it, the rules' own
// name id serves.
uint32_t GameController::playerNameId(Player* player) const {
    if (!player) return 0;
    // The rules hold the token without knowing its type; the board's token knows its name.
    if (IToken* token = m_board ? m_board->getToken(player->getId()) : nullptr) return token->getName();
    return player->getNameID();
}

// Nothing is saved or ended here. The closing event comes back to this controller as the dialog's
// handler, and the work is done when it is answered.
void GameController::prepareQuitDialog(bool save) {
    DialogInit d;
    d.m_iKind = DialogInit::KindQuestion;
    d.m_pTitle = tableText(m_texts.m_strings, save ? 0xefc280ab : 0x634f81d8);
    d.m_pMessage = tableText(m_texts.m_strings, save ? 0x280b19e2 : 0xf4ae01bb);
    d.m_pHandler = this;
    d.m_aiEvents[DialogInit::SlotPositiveClosed] =
        save ? ControllerEvents::kEventSaveAndQuitConfirmed : ControllerEvents::kEventQuitConfirmed;
    d.m_aiEvents[DialogInit::SlotNegativeClosed] = ControllerEvents::kEventQuitCancelled;
    queueDialogTold(d);
}

// Three cases: a network game needs no pass; a tabletop game turns the dice and the screen to the
// player's side without a prompt; any other game shows the pass-device prompt.
void GameController::preparePassPhoneDialog(int16_t player) {
    if (m_game.isNetGame()) return;
    Player* p = m_game.getPlayer(player);
    if (m_game.getTabletopMode()) {
        const int32_t side = p->getScreenOrientation();
        m_board->getDiceManager()->setDiceOrientation(side);
        postToScreens(ScreenEvents::kSetTabletopSide, side);
        return;
    }
    // formatText writes m_texts.m_text, a buffer shared by all messages, so the text is noted and
    // handed on before anything else is formatted.
    formatText(0xe70e7c2d, tableText(m_texts.m_strings, playerNameId(p)));
    noteShown(m_texts.m_text);
    PassDeviceInit init;
    init.m_pText = m_texts.m_text;
    // The answer goes to the screens' own queue, not to this controller, unlike the dialogs above.
    init.m_pHandler = m_screens->getEventQueue();
    init.m_iEvent = ScreenEvents::kPassDeviceDone;
    init.m_pData = player;
    m_screens->queuePassDevice(init);
    postToScreens(ScreenEvents::kPulsePlayer, player);
}

// ---------------------------------------------------------------------------------------------------------
// The pass of the device and the quit question; starting, pausing and leaving a game

void GameController::startGame() {
    m_machine.m_flags &= ~FlagManageHidden;
    // The kind of game picks the record, network before tabletop before teacher. A teacher game
    // that is neither of the first two leaves it null, so its rules are not remembered.
    HouseRulesData* remembered = nullptr;
    if (m_game.isNetGame())
        remembered = &m_houseRules.m_networkHouseRules;
    else if (m_game.getTabletopMode())
        remembered = &m_houseRules.m_tabletopHouseRules;
    else if (!m_game.getTeacherMode())
        remembered = &m_houseRules.m_normalHouseRules;
    if (remembered) {
        HouseRulesData now;
        readHouseRules(now);
        // The rules are read from the game, but the two mode flags stay as the record had them:
        // they belong to the kind of game, not to the last one played.
        now.m_bTabletop = remembered->m_bTabletop;
        now.m_bTeacher = remembered->m_bTeacher;
        *remembered = now;
    }
    m_turn.m_resignedPlayer = -1;
    m_game.continueGame();
    enableDockIconsFromGameState();
    updateAllPlayersHUDJailStatus();
    m_machine.m_flags &= ~FlagNoSave;
}

// The mode flags are reset near the end, because steps before that still ask which kind of game is
// being left.
void GameController::exitGameToMainMenu() {
    m_utils->setNetworkOverriding(0);
    m_machine.m_networkOverrideState = StateNone;
    m_machine.m_flags &=
        ~(FlagManageHidden | FlagPurchaseAfterTutorial | FlagNoSave | FlagSaveFailed | FlagTradeExiting);
    m_hud.m_hudReady = 0;
    m_net.m_pendingJoinKind = -1;
    m_net.m_joinAnswerKind = -1;
    m_net.m_lobbyReady = 0;
    // Read now, since tabletop mode is switched off further down.
    postToScreens(ScreenEvents::kExitToMainMenu, m_game.getTabletopMode() ? 1 : 0);
    postToScreens(ScreenEvents::kLeaveGame);
    m_auction.m_activeAuctionPlayer = -1;
    m_turn.m_resignedPlayer = -1;
    m_game.cancelBuild();
    m_times.m_gameTime = 0;
    m_machine.m_flags &= ~FlagPaused;
    m_utils->resetParticleSystem();
    if (m_game.isGameInProgres()) {
        // True only in a network game whose local player is already eliminated; a local game, or
        // one left while still playing, passes false to endGame.
        const bool counted = m_game.isNetGame() && m_game.getPlayer(m_game.getMyId())->isEliminatedFromGame();
        m_game.endGame(counted, false);
    }
    m_board->endGame();
    leaveNetworkPlay();
    m_net.m_bootConnection = 0;
    m_net.m_bootTimer = 0;
    m_net.m_pendingClientId = 0;
    m_net.m_pendingConnectionId = 0;
    m_net.m_pendingClientSlot = -1;
    m_net.m_pendingClient = 0;
    for (char16_t& u : m_net.m_pendingClientName) u = 0;
    clearPreConnectionMap();
    m_saves.m_saveSlot = -1;
    postToScreens(ScreenEvents::kSetOrientation, 255);
    m_screens->setHudType(IScreenManager::HudNormal);
    m_game.setTeacherMode(false);
    m_game.setTabletopMode(0);
    s_endTurnTimer = 0;
    // Cleared before the change of state, so that no state chosen for the old game follows the
    // main menu.
    m_machine.m_nextState = StateNone;
    setState(StateMainMenu);
}

void GameController::togglePause() {
    IScreenManager* ui = m_screens;
    // A slot may have no view controller; that counts as not visible.
    auto visible = [ui](int slot) {
        IViewController* v = ui->getViewController(slot);
        return v && v->isVisible();
    };
    if (!isPaused()) {
        // The comparison relies on the numeric order of the states: those up to StateStartNewGame
        // cannot be paused.
        if (m_machine.m_state <= StateStartNewGame || m_machine.m_state == StateGameOver ||
            ui->isDialogVisible(DialogKinds::DialogsAndPurchase))
            return;
        if (visible(IScreenManager::SlotMoneyKeypad) || visible(IScreenManager::SlotEventLog) ||
            visible(IScreenManager::SlotTradePartners))
            return;
        // An open popup of the build screen is closed by the key instead.
        if (IViewController* build = ui->getViewController(IScreenManager::SlotBuild); build && build->hideAllPopups())
            return;
        // The value is 1 when the game may be saved and 0 while FlagNoSave is set.
        postToScreens(ScreenEvents::kPause, (m_machine.m_flags & FlagNoSave) ? 0 : 1);
        return;
    }
    // Resuming needs the pause screen at rest and on top: during its animation, or with a dialog
    // or the event log over it, the key does nothing.
    IViewController* pause = ui->getViewController(IScreenManager::SlotPause);
    if (pause && pause->isVisible() && !pause->isAnimating() && !visible(IScreenManager::SlotDialog) &&
        !visible(IScreenManager::SlotEventLog))
        postToScreens(ScreenEvents::kResume);
}

// Answers 1 when the request was carried out or is already in force, and -4 for one it does not
// know. The earlier state and flag are kept so that an unknown request can be undone.
int GameController::setNetworkOverrideState(int32_t request, int32_t following) {
    if (request == m_machine.m_networkOverrideState) return 1;
    const int32_t previous = m_machine.m_networkOverrideState;
    const uint8_t wasOverriding = m_utils->isNetworkOverriding();
    m_machine.m_networkOverrideState = request;
    m_utils->setNetworkOverriding(1);
    // The camera is saved only when overriding begins. A change from one override to another keeps
    // the first copy, so the end returns to the view from before them all.
    if (!wasOverriding && m_scene) m_scene->backupCamera();
    if (request == StateOverrideManage) {
        postToScreens(ScreenEvents::kManageShow);
        // The override's calls count as valid only while the manage view is opened; the mark is
        // taken off again below.
        m_utils->setOverrideCallIsValid(1);
        m_manage.m_activeManagePlayer = m_game.getMyId();
        openManageAtFirstSquare();
        enableDockIconsFromGameState();
        m_utils->setOverrideCallIsValid(0);
        return 1;
    }
    if (request == StateOverrideEndKeepCamera || request == StateOverrideEnd) {
        // Held for this call only: it stops the camera restore below and is cleared before
        // returning.
        if (request == StateOverrideEndKeepCamera) m_machine.m_overrideKeepCamera = 1;
        if (previous == StateOverrideManage) {
            m_turn.m_buyOfferShown = 0;
            m_manage.m_pendingManagePropChanges = 0;
            // When the manage state follows, the view stays open and keeps its highlights, so
            // hiding it is left out.
            if (following != StateManage) {
                m_machine.m_flags &= ~FlagManageBusy;
                postToScreens(ScreenEvents::kManageHide);
                if (m_utils->isOverrideCallValid()) {
                    for (int s = 0; s < kNumSquares; ++s) m_board->setPropertyHighlight(s, 0);
                    m_board->setBoardSpecVisible(true);
                }
            }
            if (m_utils->isOverrideCallValid()) m_board->dealCards();
        }
        m_utils->setNetworkOverriding(0);
        m_utils->setOverrideCallIsValid(0);
        m_machine.m_networkOverrideState = StateNone;
        if (!m_machine.m_overrideKeepCamera && m_scene) m_scene->restoreCameraFromBackup(true, 0.5f);
        enableDockIconsFromGameState();
        if (request == StateOverrideEndKeepCamera) m_machine.m_overrideKeepCamera = 0;
        return 1;
    }
    m_machine.m_networkOverrideState = previous;
    m_utils->setNetworkOverriding(wasOverriding);
    return -4;
}

void GameController::showStartingPlayerDialog() {
    // The log line and the dialog both read m_texts.m_text, so no other text may be formatted
    // between them.
    formatText(0xEF0B6F4C, getPlayerName(m_game.getNextPlayer()));
    // The dialog says it: flown over the board as well, the same words stood behind the dialog while it showed.
    postLogLine(m_texts.m_text, m_game.getNextPlayerID());
    queueMessageDialog(0x97A699E1, m_texts.m_text, this, ControllerEvents::kEventStartingPlayerOk, 0);
}
