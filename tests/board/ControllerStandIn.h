#pragma once
// A controller for a board under test: it shows the board a game and does with the board's reports what the game
// controller does to the rules (the faces to the rules' roll, the Go money to the player, the tokens onto the
// players), and writes down what else the board told it. What it answers of the game's doings is the test's to set.

#include <cstdint>
#include <vector>

#include "game/controller/IControllerListener.h"
#include "game/rules/Game.h"
#include "game/rules/GameTypes.h"
#include "game/rules/Player.h"

namespace qv_test {

class ControllerStandIn final : public IControllerListener {
public:
    explicit ControllerStandIn(Game& game) : m_game(game) {}

    void diceSettled(int16_t first, int16_t second) override { m_game.finishDiceRoll(first, second, false); }
    void tokenPassedGo(int16_t player) override {
        m_game.payGoMoneyForMove(player);
        passedGo.push_back(player);
    }
    void tokenAttached(int16_t player, IToken* token) override { m_game.getPlayer(player)->setToken(token); }
    void squareTapped(int16_t square) override { taps.push_back(square); }
    void setCurrentManagePropSel(int16_t square) override { manageSelection = square; }
    void playBoardSound(SFX sound) override { sounds.push_back(sound); }

    bool touchBegan(const pellix::PxTouchArgs&) override { return diceTakeTouches; }
    bool touchMoved(const pellix::PxTouchArgs&) override { return diceTakeTouches; }
    bool touchEnded(const pellix::PxTouchArgs&) override { return diceTakeTouches; }
    void touchCancelled() override {}

    bool takesSquareTaps() const override { return squareTaps; }
    const Game& game() const override { return m_game; }
    bool isNetGame() const override { return netGame; }
    bool gameStarting() const override { return starting; }
    bool managing() const override { return managingNow; }
    bool manageOverrideRunning() const override { return overrideManaging; }
    bool cameFromTrade() const override { return fromTrade; }
    bool manageViewOpen() const override { return managingNow || overrideManaging; }
    uint8_t pendingManagePropChanges() const override { return pendingChanges; }
    unsigned long getSelectedRuleSet() const override { return ruleSet; }
    uint32_t getDiceLook() const override { return diceLook; }
    IScreenManager* getScreens() const override { return screens; }

    // What the board asks.
    bool starting = false, managingNow = false, overrideManaging = false, fromTrade = false;
    uint8_t pendingChanges = 0;
    bool netGame = false, diceTakeTouches = false, squareTaps = false;
    unsigned long ruleSet = 0;
    uint32_t diceLook = 0;
    IScreenManager* screens = nullptr;
    // What the board told.
    std::vector<int16_t> passedGo, taps;
    std::vector<SFX> sounds;
    int16_t manageSelection = -1;

private:
    Game& m_game;
};

}  // namespace qv_test
