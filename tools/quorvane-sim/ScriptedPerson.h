#pragma once
// The scripted person in front of the screens, one action a frame after the screens' queues are drained: he
// answers every dialog whoever it is about, closes the pass-device balloon and the tutorial, resumes from the
// pause screen, and on his own turn throws the dice (from the dock or with a finger), puts the card he drew away,
// buys what he can afford with a cushion to spare, bids in auctions, ends turns, pays bail or uses a card, asks
// for autosell when short, pauses, touches squares, trades and builds (ScriptedHuman), and in table-top games
// resigns when a game drags on. He presses only dock buttons the last dock update enabled, and acts through the
// screens' answering interface, so that the same person plays the headless double and real screens.
//
// With screensOnly he does nothing that no screen control of the game program carries yet: no touches of the
// board's squares, no pause key, no skipping of a walk, no trades or managing of his own (an offer made to him he
// accepts or declines), and he throws only as the throw style says.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>

#include "engine/core/PxTouchManager.h"

class GameController;
class NetGame;
struct DialogInit;

namespace quorvane_sim {

class ScreenAnswers;
class ScriptedHuman;

class ScriptedPerson {
public:
    // How he throws the dice: now from the dock and now by finger (the simulator's person), from the dock only,
    // or always by a drag that the program carries out (drag).
    enum class Throw { Mixed, Dock, Drag };

    // human: which seats are people this game; the caller keeps it up to date.
    ScriptedPerson(GameController& controller, ScreenAnswers& screens, std::mt19937& rng, const bool (&human)[4]);
    ~ScriptedPerson();
    ScriptedPerson(const ScriptedPerson&) = delete;
    ScriptedPerson& operator=(const ScriptedPerson&) = delete;

    // This game's set-up: the seat he always plays (-1: none), whether he answers the first tutorial question
    // with yes, and the turn from which he resigns (0: never).
    void newGame(int humanSeat, bool introTutorials, int resignTurn);
    void setScreensOnly(bool only);
    void setThrow(Throw style) { m_throw = style; }
    // Whether he pauses from the dock now and then of his own accord (on by default).
    void setOwnPauses(bool on) { m_ownPauses = on; }
    // Whether one resignation is all: the first person to resign from the resign turn on does, the others play
    // on (off by default: every person on turn from then on resigns).
    void setResignOnce(bool once) { m_resignOnce = once; }
    // With Throw::Drag: throws the dice from where they rest (weak: a short drag); false when it could not start.
    std::function<bool(bool weak)> drag;

    // One action, after the frame's two queue drains.
    void act();
    // After each frame's screens, action or not: what an autosell raised.
    void afterFrame();
    // A finger left on the dice at the end of a game is called off.
    void cancelFinger();

    ScriptedHuman& dealer() { return *m_dealer; }

private:
    NetGame& game();
    bool chance(int percent) { return static_cast<int>(m_rng() % 100) < percent; }
    int16_t anyPropertySquare();
    void answerDialog(const DialogInit& d);
    bool fingerThrow(bool weak);
    void auction();

    GameController& m_controller;
    ScreenAnswers& m_screens;
    std::mt19937& m_rng;
    const bool (&m_human)[4];
    std::unique_ptr<ScriptedHuman> m_dealer;
    Throw m_throw = Throw::Mixed;
    bool m_screensOnly = false;
    bool m_ownPauses = true;
    int m_humanSeat = -1;
    bool m_anyHuman = false;
    bool m_introTutorials = false;
    int m_resignTurn = 0;
    bool m_resignOnce = false;
    // His memory within one turn.
    int16_t m_turnSeen = -1;
    int32_t m_moneyBeforeAutosell = 0;
    bool m_autosellHelped = true;
    bool m_fingerDown = false;
    pellix::PxTouchArgs m_finger;
    int32_t m_nextTouchId = 1;
};

}  // namespace quorvane_sim
