#pragma once
// The board of a game as the game controller drives it, for programs that draw nothing (the simulator and the tests):
// tokens, dice, cards, buildings, markers, jail bars and cameras. Every animation and camera move ends within the call
// that starts it, so a walk or a jump puts the token on its square at once, paying the Go money the walk would have
// paid, and a throw's faces reach the controller in the board step after the throw. What the board was last asked to
// show (highlights, jail bars, cameras, visible tokens) can be read back.

#include <cstdint>

#include "board/headless/HeadlessDiceManager.h"
#include "board/headless/HeadlessJailBars.h"
#include "board/headless/HeadlessToken.h"
#include "game/controller/IBoardManager.h"
#include "game/rules/GameTypes.h"

class EventHandler;
class Game;
class IControllerListener;

class HeadlessBoardManager : public IBoardManager {
public:
    // A copy of the controller's game state, stored by the controller before every board step.
    void setGameState(int32_t state) override { m_gameState = state; }
    int32_t getGameState() const { return m_gameState; }

    HeadlessBoardManager();
    // Virtual: tests make boards of their own from it, and own them through this type.
    virtual ~HeadlessBoardManager();
    HeadlessBoardManager(const HeadlessBoardManager&) = delete;
    HeadlessBoardManager& operator=(const HeadlessBoardManager&) = delete;

    void init(IControllerListener* controller, ISceneManager* scene) override;
    void detach() override;
    // The queue that hears the camera's reports (the game controller's); null: nobody.
    void setEventListener(EventHandler* listener) override { m_events = listener; }
    // Reads the board block of a rule pack (five little-endian floats); the bytes read, or 0 when fewer than 20
    // bytes are left.
    unsigned long loadRuleSet(unsigned short version, const char* data, unsigned long length) override;
    float getRuleSetParameter(int k) const { return (k >= 0 && k < 5) ? m_ruleSetParameters[k] : 0.0f; }

    // --- lifecycle ---
    void startGame() override;  // a token per player on the player's square
    void endGame() override;
    void setupMainMenu() override;
    bool hasBoardStarted() const override { return m_boardStarted; }

    // --- frame step ---
    void update(float dt) override;
    void updateDice(float dt);
    void updateTokenPosition(float dt);
    // A throw in flight, or dice held ready for a finger, counts as animating.
    bool isAnimating() const override {
        return m_dice.isRolling() || m_dice.isReadyForFinger() || m_dice.isPlayerRollingDice();
    }
    bool areBuildingsAnimating() const override { return false; }
    bool isPropertyCamAnimating() const override { return false; }

    // --- dice ---
    HeadlessDiceManager* getDiceManager() override { return &m_dice; }
    bool hasPhysicsDice() const override { return false; }
    // From the dock the throw starts at once; by touch the dice wait for the finger to release them.
    void rollDice(uint8_t fromTouch) override;
    void diceReleased() override;
    void cancelDice() override { m_dice.resetDice(); }
    // Whether the dice take a throw now; with ArmedAtRest also nothing may animate.
    bool canDiceRoll(DiceRollKind kind) const override {
        return m_diceCanRoll && !(kind == DiceRollKind::ArmedAtRest && isAnimating());
    }
    bool touchActivatesDice(long x, long y) const override {
        return HeadlessDiceManager::isOnDice(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    void setDiceCanRoll(uint8_t roll) override { m_diceCanRoll = roll != 0; }
    // The headless board draws no dice, so a new dice look has no picture to change here.
    void updateDiceTexture() override {}

    // --- tokens ---
    HeadlessToken* getToken(short player) const override {
        return (player >= 0 && player < kMaxPlayers) ? m_tokens[player] : nullptr;
    }
    // The walk of the player's last move: the token arrives at once; passing or reaching Go pays the Go money.
    void moveToken(short player) override;
    // A move shown without a walk: pays the Go money when the player's square is 0 or not beyond the one before.
    void skipAnimCheckPassGo(short player) override;
    void teleportToken(short player, short square) override;
    void queueTokenStop() override {}
    void hidePlayers(PlayerHideType type) override;

    // --- cameras: each move is over at once, so a request is always taken ---
    bool lookAtCurrentPlayer(float seconds) override;
    bool lookAtCurrentToken(float seconds) override;
    bool lookAtPropertyGroup(short square, float seconds) override;
    // The cinematic is over at once; its end is reported to the queue at once.
    void startCinematicCam(signed char path) override;
    void startCinematicStartCam(StartingCamType type) override { m_lastStartCam = type; }
    void resetPropQuorvaneCam() override {}
    void orientationChanged() override {}
    void* getResumeCam() const override { return nullptr; }
    int cameraMoves() const { return m_cameraMoves; }
    signed char lastCinematic() const { return m_lastCinematic; }
    int32_t lastStartCam() const { return m_lastStartCam; }

    // --- jail bars ---
    void setJailBarsState(JailBarsState state, uint8_t show) override;
    const HeadlessJailBars& getJailBars() const { return m_jailBars; }

    // --- cards, buildings and markers ---
    void dealCards() override { ++m_deals; }
    int deals() const { return m_deals; }
    short getCardBeingShown() const override { return m_cardBeingShown; }
    void setCardBeingShown(short card) override { m_cardBeingShown = card; }
    void setPropertyOwners() override {}
    void propChangedOwners(short) override { ++m_ownerChanges; }
    int ownerChanges() const { return m_ownerChanges; }
    void processBuildingChanges(long) override {}
    void buildHouses(short) override {}
    void checkPropQuorvane(short) override {}
    void backUpBuildings(short, bool) override {}
    void restoreBuildingsFromBackUp(short) override {}
    bool housesBeingBuilt(short group) const override;
    void highlightPropGroup(int group) override { m_highlightedGroup = group; }
    int highlightedGroup() const { return m_highlightedGroup; }
    void setPropertyHighlight(int square, unsigned char mode) override;
    unsigned char getPropertyHighlight(int square) const {
        return (square >= 0 && square < kNumSquares) ? m_highlight[square] : 0;
    }
    void setBoardSpecVisible(bool visible) override { m_specVisible = visible; }
    void clearPropQuorvane() override {}
    void setMortgagedProperty(short, short, PropertyState) override {}
    void setPlayerMoneyStackVisible(MoneyStack stack, int player, bool visible) override;
    void setPlayerMoneyStackShadowVisible(int player, bool visible) override;
    // Which of a player's stacks (and its shadow) the board was last asked to show.
    bool isPlayerMoneyStackVisible(MoneyStack stack, int player) const;
    bool isPlayerMoneyStackShadowVisible(int player) const;
    void spawnMarkerParticle(short) override { ++m_markerParticles; }
    int markerParticles() const { return m_markerParticles; }
    void loadPropMortTex(const char*) override {}

    // How often the board reported a token onto or past Go (tests).
    int goPayments() const { return m_goPayments; }

private:
    void payForGo(short player);
    void deleteTokens();
    // The game the controller runs, read-only; only while one is attached.
    const Game& game() const;

    IControllerListener* m_controller = nullptr;
    ISceneManager* m_scene = nullptr;
    int32_t m_gameState = -1;
    float m_ruleSetParameters[5] = {};
    HeadlessToken* m_tokens[kMaxPlayers] = {};
    HeadlessDiceManager m_dice;
    HeadlessJailBars m_jailBars;
    bool m_boardStarted = false;
    bool m_diceCanRoll = false;
    bool m_specVisible = true;
    short m_cardBeingShown = -1;
    int m_highlightedGroup = -1;
    unsigned char m_highlight[kNumSquares] = {};
    int m_cameraMoves = 0;
    signed char m_lastCinematic = 0;
    int32_t m_lastStartCam = -1;
    int m_goPayments = 0;
    EventHandler* m_events = nullptr;
    int m_deals = 0;
    int m_ownerChanges = 0;
    int m_markerParticles = 0;
    bool m_moneyStacks[kMaxPlayers][3] = {};
    bool m_moneyShadows[kMaxPlayers] = {};
};
