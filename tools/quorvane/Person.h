#pragma once
// The game program's --person: the simulator's scripted person plays a seat of the game on the real screens.
// He sees what the screens show and presses their controls through the window's X input, never by a call: for
// each press the program prints "click X Y" (the control's centre where it was last drawn, window pixels) and
// holds the game's frames until a pointer release arrives; a throw of the dice by drag prints
// "drag X1 Y1 X2 Y2 N" (from where the dice rest, upwards, N pointer steps between press and release) and,
// until the release, lets one frame run per pointer event, so that the same events make the same throw. With
// the throw form "dock" he throws from the dock's roll control instead (a click like any other).
//
// Every card that comes up he reads for twenty frames of the game going on (two seconds at a 0.1 s step), whoever
// drew it, and then taps his own away: "person: he read the card of player P", or "person: the card of player P
// went after F frames, unread".
//
// With the headless double as the screens (--screens double) he answers it as the simulator's person does, and
// only his throws by drag go through the window.
//
// QUORVANE_PERSON_DEBUG set in the environment: before each click, a line on standard error with the game's
// state, the dock's buttons and the screens that show (an "a" after the slot of one that animates), and every
// 200 frames he looks a line with what he sees.
//
// Main thread only; run from the application's frame observer and its frame gate.

#include <cstdint>
#include <memory>
#include <string>

namespace Quorvane::Tools {

struct PersonOptions {
    bool on = false;
    bool drag = true;  // throws by drag (the default); false: from the dock's roll control
    // --looks DIR: the first time a tutorial page, the heat map and the statistics show at rest, the visible
    // screens' views and the frame go to DIR/NAME.txt and DIR/NAME.png (NAME Tutorial, HeatMap, Stats, and with
    // --errands Trade, Pause, LoadGame, Build; the control hook's dump and shot), and a line "looked NAME DIR/NAME" is
    // printed; so is every card he read (below), as Card-NNN, the line ending " (card of player P)".
    std::string looks;
    // --errands: on the real screens he also buys, bids once, trades once, builds, and saves, quits and loads, and
    // pauses for nothing else (PersonErrands.h).
    bool errands = false;
    // --guide: every tutorial page he reads, once it has come to rest and its pointer has had its time to reach
    // the control the page speaks of, is told in a line "guide N tutorial T page P: WHAT HOLDS; pointer X Y
    // [pressing K][; lit S,..; dim S,..][; marker S X Y][; group G S,..]; TEXT" (the squares the board highlights,
    // where the selected square's marker stands on the screen, and on the colour-group page the group it names and
    // its squares; with --looks also written as DIR/Guide-NNN-tTT-pPP), and when the game is over
    // "guide: pages N, tutorials T, again A, out of place W": A tutorials shown a second time in the game (a save
    // loaded again keeps what was shown), W whose first page came when its condition did not hold.
    bool guide = false;
    // --resign-turn T: from game turn T the first of his seats on turn whose dock offers it resigns (once).
    int resignTurn = 0;
};

// Takes "--person [drag|dock]", "--errands", "--guide", "--resign-turn T" or "--looks DIR" at argv[i] (moving i
// past it); false for another option.
bool ParsePersonOption(int& i, int argc, char** argv, PersonOptions& options);

class Person {
public:
    // seats: the seats he plays (bit n: seat n; people at one device or around the table when several); seed: his
    // own random numbers, apart from the game's.
    Person(const PersonOptions& options, unsigned seats, uint32_t seed);
    ~Person();
    Person(const Person&) = delete;
    Person& operator=(const Person&) = delete;

    // Installs the frame gate that holds the game while he waits for his touches.
    void install();
    // After each frame the view drew: he looks and acts.
    void onFrame(uint64_t frame);
    long clicks() const;
    long drags() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace Quorvane::Tools
