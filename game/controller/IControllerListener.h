#pragma once
// The game controller as the board and its scene layer reach it: what they report (the dice at rest with their
// faces, a token past Go, a token made for a player, a tap on a square, the sounds of the dice), the finger's
// touches they hand on for the dice, the few questions they ask about what the game is doing, and the game
// itself, read-only. The board links no controller code and changes the rules only through these reports, so a
// test drives a board with a stand-in, and the game hands in its controller.
//
// Handed to the board at init and borrowed: the board lets go of it at detach, before the controller goes.
// Main thread only.
//
// FIXME: the end of a token's walk is not reported here; the controller's move states ask the board each frame
// whether it still animates, and a report would let them wait without asking.

#include <cstdint>

#include "game/events/SoundEffects.h"

class Game;
class IScreenManager;
class IToken;

namespace pellix {
struct PxTouchArgs;
}  // namespace pellix

class IControllerListener {
public:
    // --- what the board reports
    // The thrown dice came to rest with these faces: the only way a throw reaches the rules.
    virtual void diceSettled(int16_t first, int16_t second) = 0;
    // A walk or a jump took the player's token onto or past Go: the controller pays him the Go money.
    virtual void tokenPassedGo(int16_t player) = 0;
    // The board made a token for the player (null: the board's token for him is gone).
    virtual void tokenAttached(int16_t player, IToken* token) = 0;
    // A tap on a square of the board, 0-39.
    virtual void squareTapped(int16_t square) = 0;
    // The manage camera came to a group's view: the square whose group the manage screens show.
    virtual void setCurrentManagePropSel(int16_t square) = 0;
    // A sound of the board (a die hitting a die or the board, a marker, a completed group).
    virtual void playBoardSound(SFX sound) = 0;

    // --- the finger, offered to the dice first: true when the dice took the touch
    virtual bool touchBegan(const pellix::PxTouchArgs& touch) = 0;
    virtual bool touchMoved(const pellix::PxTouchArgs& touch) = 0;
    virtual bool touchEnded(const pellix::PxTouchArgs& touch) = 0;
    virtual void touchCancelled() = 0;

    // --- what the board asks
    // A tap on a square counts now (the board then reports it as squareTapped): the turn waits for its player's
    // action, and no manage override runs. Whether the touch is a tap, and on which square, is the board's to say.
    virtual bool takesSquareTaps() const = 0;
    // The game, read-only.
    virtual const Game& game() const = 0;
    virtual bool isNetGame() const = 0;
    // What the game is doing, as the board's cameras and tokens follow it. A new game is being started (its
    // tokens are placed, none of them marked the current player's yet):
    virtual bool gameStarting() const = 0;
    // The manage screen is open:
    virtual bool managing() const = 0;
    // The network's manage override runs (the board's own look at a changed group waits):
    virtual bool manageOverrideRunning() const = 0;
    // The state before this one was the trade:
    virtual bool cameFromTrade() const = 0;
    // A manage view is open, the manage screen's or the override's (one of the two above): a drag turns the
    // manage camera.
    virtual bool manageViewOpen() const = 0;
    // Buildings placed on the manage screen and not yet committed.
    virtual uint8_t pendingManagePropChanges() const = 0;
    // The rule set the board's pieces are loaded for.
    virtual unsigned long getSelectedRuleSet() const = 0;
    // The dice look the player chose in the options.
    virtual uint32_t getDiceLook() const = 0;
    // The screens, for what they show (dialogs, the build screen) and their queue; null in a run without them.
    virtual IScreenManager* getScreens() const = 0;

protected:
    ~IControllerListener() = default;
};
