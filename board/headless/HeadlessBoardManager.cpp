#include "board/headless/HeadlessBoardManager.h"

#include "game/events/EventHandler.h"
#include "game/rules/Game.h"
#include "runtime/codec/ByteCodec.h"

void HeadlessJailBars::setState(State state) {
    if (state == m_state) return;
    switch (state) {
        case StateBuild:
            m_visible = true;
            break;
        case StateBuilt:
            m_visible = true;
            break;
        case StateDestroy:
            m_visible = false;
            break;
        case StateIdle:
            break;
    }
    // Each animation is over at once and the bars rest again.
    m_state = StateIdle;
}

HeadlessBoardManager::HeadlessBoardManager() = default;

HeadlessBoardManager::~HeadlessBoardManager() {
    deleteTokens();
}

void HeadlessBoardManager::init(GameController* controller, Game* game, ISceneManager* scene, void* data) {
    m_controller = controller;
    m_game = game;
    m_scene = scene;
    m_data = data;
}

void HeadlessBoardManager::detach() {
    m_controller = nullptr;
    m_game = nullptr;
    m_listener = nullptr;
    m_passGoCB = nullptr;
    m_passGoData = nullptr;
}

void HeadlessBoardManager::setPassGoCB(PassGoCB callback, void* data) {
    m_passGoCB = callback;
    m_passGoData = data;
}

unsigned long HeadlessBoardManager::loadRuleSet(unsigned short, const char* data, unsigned long length) {
    Qel::IO::ByteReader in(reinterpret_cast<const unsigned char*>(data), data ? length : 0);
    float values[5];
    for (float& v : values) v = in.f32();
    if (!in.ok()) return 0;
    for (int k = 0; k < 5; ++k) m_ruleSetParameters[k] = values[k];
    return 20;
}

void HeadlessBoardManager::deleteTokens() {
    for (int16_t i = 0; i < kMaxPlayers; ++i) {
        if (m_game && m_game->getPlayer(i)->getToken() == m_tokens[i]) m_game->getPlayer(i)->setToken(nullptr);
        delete m_tokens[i];
        m_tokens[i] = nullptr;
    }
}

void HeadlessBoardManager::startGame() {
    deleteTokens();
    m_jailBars.setState(HeadlessJailBars::StateDestroy);
    m_specVisible = true;
    m_cardBeingShown = -1;
    m_dice.resetDice();
    if (m_game) {
        for (int16_t i = 0; i < m_game->getNumberOfPlayers() && i < kMaxPlayers; ++i) {
            Player* p = m_game->getPlayer(i);
            m_tokens[i] = new HeadlessToken(p->getPieceID(), i, 0);
            p->setToken(m_tokens[i]);
            teleportToken(i, p->getPosition());
        }
    }
    m_boardStarted = true;
}

void HeadlessBoardManager::endGame() {
    m_jailBars.setVisible(false);
    m_dice.resetDice();
    m_boardStarted = false;
}

void HeadlessBoardManager::setupMainMenu() {
    deleteTokens();
    for (unsigned char& h : m_highlight) h = 0;
    m_highlightedGroup = -1;
    m_cardBeingShown = -1;
}

void HeadlessBoardManager::update(float dt) {
    updateTokenPosition(dt);
    updateDice(dt);
}

void HeadlessBoardManager::updateDice(float) {
    int16_t die1 = 1, die2 = 1;
    // The only way a throw's faces reach the rules.
    if (m_dice.updateDice(die1, die2) == 2 && m_game) m_game->finishDiceRoll(die1, die2, false);
}

void HeadlessBoardManager::updateTokenPosition(float) {
    // Walks end in the call that starts them.
}

void HeadlessBoardManager::rollDice(uint8_t fromTouch) {
    if (m_dice.isRolling()) return;
    if (fromTouch)
        m_dice.readyForFinger();
    else
        m_dice.rollDice(false);
}

void HeadlessBoardManager::diceReleased() {
    if (m_dice.isReadyForFinger()) m_dice.rollDice(true);
}

void HeadlessBoardManager::startCinematicCam(signed char path) {
    m_lastCinematic = path;
    if (m_listener) m_listener->enqueueEvent(10299, 0);
}

void HeadlessBoardManager::setPlayerMoneyStackVisible(MoneyStack stack, int player, bool visible) {
    if (player >= 0 && player < kMaxPlayers && stack >= MoneyStackSmall && stack <= MoneyStackLarge)
        m_moneyStacks[player][stack] = visible;
}

void HeadlessBoardManager::setPlayerMoneyStackShadowVisible(int player, bool visible) {
    if (player >= 0 && player < kMaxPlayers) m_moneyShadows[player] = visible;
}

bool HeadlessBoardManager::isPlayerMoneyStackVisible(MoneyStack stack, int player) const {
    return player >= 0 && player < kMaxPlayers && stack >= MoneyStackSmall && stack <= MoneyStackLarge &&
           m_moneyStacks[player][stack];
}

bool HeadlessBoardManager::isPlayerMoneyStackShadowVisible(int player) const {
    return player >= 0 && player < kMaxPlayers && m_moneyShadows[player];
}

void HeadlessBoardManager::payForGo(short player) {
    if (!m_game) return;
    m_game->changeMoney(-1, player, m_game->getGoMoneyPaid(), MoneyReasonGo);
    ++m_goPayments;
    if (m_passGoCB) m_passGoCB(m_passGoData, player);
}

void HeadlessBoardManager::moveToken(short player) {
    if (!m_game || !m_game->isPlayerValid(player)) return;
    Player* p = m_game->getPlayer(player);
    const int16_t from = p->getPrevPosition(), to = p->getPosition();
    // The walk goes forward square by square from the square after the previous one and pays once, on the step
    // onto Go: when it wraps round the board or ends on Go.
    if (from != kSquareGo && (to <= from || to == kSquareGo)) payForGo(player);
    teleportToken(player, to);
}

void HeadlessBoardManager::skipAnimCheckPassGo(short player) {
    if (!m_game || !m_game->isPlayerValid(player)) return;
    Player* p = m_game->getPlayer(player);
    const int16_t from = p->getPrevPosition(), to = p->getPosition();
    if (from < to && to != kSquareGo) return;
    payForGo(player);
}

void HeadlessBoardManager::teleportToken(short player, short square) {
    if (HeadlessToken* t = getToken(player)) t->setSquare(square);
}

void HeadlessBoardManager::hidePlayers(PlayerHideType type) {
    if (!m_game) return;
    for (int16_t i = 0; i < m_game->getNumberOfPlayers() && i < kMaxPlayers; ++i) {
        HeadlessToken* t = m_tokens[i];
        if (!t) continue;
        switch (type) {
            case HideNone:
                t->setVisible(true);
                break;
            case HideAll:
                t->setVisible(false);
                break;
            case HideEliminated:
                t->setVisible(!m_game->getPlayer(i)->isEliminatedFromGame());
                break;
            case ShowCurrentOnly:
                t->setVisible(i == m_game->getCurrentPlayerID());
                break;
        }
    }
}

bool HeadlessBoardManager::lookAtCurrentPlayer(float) {
    ++m_cameraMoves;
    return true;
}

bool HeadlessBoardManager::lookAtCurrentToken(float) {
    ++m_cameraMoves;
    return true;
}

bool HeadlessBoardManager::lookAtPropertyGroup(short, float) {
    ++m_cameraMoves;
    // Nothing is drawn, so the manage camera is on the group at once and says so.
    if (m_listener) m_listener->enqueueEvent(10331, 0);
    return true;
}

void HeadlessBoardManager::setJailBarsState(JailBarsState state, uint8_t show) {
    if (state == HeadlessJailBars::StateBuilt && m_jailBars.isVisible()) return;
    m_jailBars.setState(state);
    if (show) m_jailBars.setVisible(true);
}

bool HeadlessBoardManager::housesBeingBuilt(short group) const {
    if (!m_game) return false;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (m_game->getPropertyGroupID(s) == group && m_game->getHousesBeingBuilt(s) != 0) return true;
    return false;
}

void HeadlessBoardManager::setPropertyHighlight(int square, unsigned char mode) {
    if (square >= 0 && square < kNumSquares) m_highlight[square] = mode;
}
