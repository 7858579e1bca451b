/*
 * Answers the controller's board calls by changing plain fields and reporting back before the call
 * returns, except for a throw, whose faces wait for update(). init() attaches the controller, and
 * startGame() then builds the tokens from its game and hands each one over. The board owns those
 * tokens and the controller only borrows them, so deleteTokens() takes them back before freeing
 * them. Without a controller the methods that need the game do nothing. Camera reports go into the
 * event queue instead of calling the controller.
 */
#include "board/headless/HeadlessBoardManager.h"

#include "game/controller/IControllerListener.h"
#include "game/events/ControllerEvents.h"
#include "game/events/EventHandler.h"
#include "game/rules/Game.h"
#include "runtime/codec/ByteCodec.h"

// The state is left at StateIdle, so visibility is the lasting effect of a request, and repeating
// a request acts again instead of stopping at the first test.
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

// This still calls the controller if one is attached, so a controller that is destroyed first must
// have been detached.
HeadlessBoardManager::~HeadlessBoardManager() {
    deleteTokens();
}

void HeadlessBoardManager::init(IControllerListener* controller, ISceneManager* scene) {
    m_controller = controller;
    m_scene = scene;
}

void HeadlessBoardManager::detach() {
    m_controller = nullptr;
    m_events = nullptr;
}

// Dereferences m_controller unchecked: test it before calling.
const Game& HeadlessBoardManager::game() const {
    return m_controller->game();
}

unsigned long HeadlessBoardManager::loadRuleSet(unsigned short, const char* data, unsigned long length) {
    Qel::IO::ByteReader in(reinterpret_cast<const unsigned char*>(data), data ? length : 0);
    // Read into a local array first, so a short block leaves the earlier parameters whole. Null
    // data counts as length 0 and returns 0.
    float values[5];
    for (float& v : values) v = in.f32();
    if (!in.ok()) return 0;
    for (int k = 0; k < 5; ++k) m_ruleSetParameters[k] = values[k];
    return 20;
}

void HeadlessBoardManager::deleteTokens() {
    // Runs over all kMaxPlayers slots, not the current number of players, because the game before
    // may have had more.
    for (int16_t i = 0; i < kMaxPlayers; ++i) {
        // The player lets go before the delete, so the game is not left with a dangling pointer.
        // The comparison spares a token that someone else has attached to the player meanwhile.
        if (m_controller && game().getPlayer(i)->getToken() == m_tokens[i]) m_controller->tokenAttached(i, nullptr);
        delete m_tokens[i];
        m_tokens[i] = nullptr;
    }
}

void HeadlessBoardManager::startGame() {
    // Must come before the loop below, which overwrites m_tokens and would leak the tokens of the
    // last game.
    deleteTokens();
    m_jailBars.setState(HeadlessJailBars::StateDestroy);
    m_specVisible = true;
    m_cardBeingShown = -1;
    m_dice.resetDice();
    if (m_controller) {
        for (int16_t i = 0; i < game().getNumberOfPlayers() && i < kMaxPlayers; ++i) {
            const Player* p = game().getPlayer(i);
            m_tokens[i] = new HeadlessToken(p->getPieceID(), i, 0);
            m_controller->tokenAttached(i, m_tokens[i]);
            // teleportToken looks the token up in m_tokens, so it has to be stored there first.
            teleportToken(i, p->getPosition());
        }
    }
    m_boardStarted = true;
}

// The tokens stay after the end; the next startGame(), setupMainMenu() or the destructor deletes
// them.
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
    if (m_dice.updateDice(die1, die2) == 2 && m_controller) m_controller->diceSettled(die1, die2);
}

void HeadlessBoardManager::updateTokenPosition(float) {
    // Walks end in the call that starts them.
}

void HeadlessBoardManager::rollDice(uint8_t fromTouch) {
    // A second request during a throw is dropped, so it cannot restart the dice.
    if (m_dice.isRolling()) return;
    if (fromTouch)
        m_dice.readyForFinger();
    else
        m_dice.rollDice(false);
}

void HeadlessBoardManager::diceReleased() {
    // A release counts only after rollDice() has readied the dice for touch; a stray one throws
    // nothing.
    if (m_dice.isReadyForFinger()) m_dice.rollDice(true);
}

void HeadlessBoardManager::startCinematicCam(signed char path) {
    m_lastCinematic = path;
    if (m_events) m_events->enqueueEvent(ControllerEvents::kEventCinematicDone, 0);
}

// Both values index m_moneyStacks, hence the range test; a bad player or stack is ignored here and
// reads back as false.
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
    // The count rises only when the controller is told, so goPayments() equals the reports made.
    if (!m_controller) return;
    ++m_goPayments;
    m_controller->tokenPassedGo(player);
}

// The game must have moved the player already, since both ends of the walk are read from it.
void HeadlessBoardManager::moveToken(short player) {
    if (!m_controller || !game().isPlayerValid(player)) return;
    const Player* p = game().getPlayer(player);
    // From 38 to 4 pays because 4 <= 38, from 3 to 10 does not, and from 12 to 12 pays as a full
    // lap. A walk that starts on Go does not pay for the square it leaves.
    const int16_t from = p->getPrevPosition(), to = p->getPosition();
    // The walk goes forward square by square from the square after the previous one and pays once, on the step
    // onto Go: when it wraps round the board or ends on Go.
    if (from != kSquareGo && (to <= from || to == kSquareGo)) payForGo(player);
    teleportToken(player, to);
}

void HeadlessBoardManager::skipAnimCheckPassGo(short player) {
    if (!m_controller || !game().isPlayerValid(player)) return;
    const Player* p = game().getPlayer(player);
    const int16_t from = p->getPrevPosition(), to = p->getPosition();
    // Unlike moveToken(), this has no exception for a start on Go, so Go to Go pays here, and the
    // token's square is left alone.
    if (from < to && to != kSquareGo) return;
    payForGo(player);
}

void HeadlessBoardManager::teleportToken(short player, short square) {
    // getToken() gives null for a player out of range or without a token, and the call then does
    // nothing.
    if (HeadlessToken* t = getToken(player)) t->setSquare(square);
}

void HeadlessBoardManager::hidePlayers(PlayerHideType type) {
    if (!m_controller) return;
    for (int16_t i = 0; i < game().getNumberOfPlayers() && i < kMaxPlayers; ++i) {
        HeadlessToken* t = m_tokens[i];
        if (!t) continue;
        switch (type) {
            case HideNone:
                // Shows eliminated players' tokens as well; HideEliminated is the mode that leaves
                // them out.
                t->setVisible(true);
                break;
            case HideAll:
                t->setVisible(false);
                break;
            case HideEliminated:
                t->setVisible(!game().getPlayer(i)->isEliminatedFromGame());
                break;
            case ShowCurrentOnly:
                t->setVisible(i == game().getCurrentPlayerID());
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

// Both arguments are ignored: any group, even an invalid one, counts as reached.
bool HeadlessBoardManager::lookAtPropertyGroup(short, float) {
    ++m_cameraMoves;
    // Nothing is drawn, so the manage camera is on the group at once and says so.
    if (m_events) m_events->enqueueEvent(ControllerEvents::kEventManageCameraArrived, 0);
    return true;
}

void HeadlessBoardManager::setJailBarsState(JailBarsState state, uint8_t show) {
    // Bars already on show are not built again.
    if (state == HeadlessJailBars::StateBuilt && m_jailBars.isVisible()) return;
    m_jailBars.setState(state);
    // Comes after setState() and so overrides it: StateDestroy with show set leaves the bars
    // visible. A show of 0 hides nothing by itself.
    if (show) m_jailBars.setVisible(true);
}

// Looks at every square of the board and stops at the first one of the group with houses under
// way; a group without squares gives false.
bool HeadlessBoardManager::housesBeingBuilt(short group) const {
    if (!m_controller) return false;
    for (int16_t s = 0; s < kNumSquares; ++s)
        if (game().getPropertyGroupID(s) == group && game().getPropertyHousesBeingBuilt(s) != 0) return true;
    return false;
}

// A square off the board is ignored, and getPropertyHighlight() answers 0 for it.
void HeadlessBoardManager::setPropertyHighlight(int square, unsigned char mode) {
    if (square >= 0 && square < kNumSquares) m_highlight[square] = mode;
}
