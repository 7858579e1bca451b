#pragma once
// What the game program's person does on the drawn screens beyond the simulator's person (--person with
// --errands): on the buy prompt he buys whenever he keeps half a round of Go money after it; at the first auction
// he can spare it for, he bids once (in a sealed round a quarter of the price, or what he can spare); and on his
// own turn, before he throws,
//   - once, he offers cash for a property that would complete one of his colour groups: the trade button of the
//     dock, the owner's bubble and start on the partner chooser (at the table: the owner's box), the square's check
//     box and his cash box on the trade screen, the amount on the keypad, and the offer;
//   - with a second person in the game, first of all once: the same for the other person's cheapest street, for
//     half as much again as its price (the other person, the simulator's person at that seat, takes a good offer),
//     with a line when the trade has closed saying whose the street is;
//   - once he holds a whole colour group and has the money, he touches one of its squares on the board and adds
//     a house on the build screen, and accepts; then, the first time, still managing, he touches that square
//     beside its marker for its deed, closes it, looks at the odds from the dock and goes back to the build screen;
//   - at his twelfth turn (QUORVANE_PERSON_SAVE_TURN set in the environment: that turn) he pauses, saves and quits, and
//     from the main menu loads that save from the mode it was played in (play or table-top mode, load game, the
//     first save) and plays on.
// Every press goes through the window, as the person's others do; an errand the screens do not let him finish
// is given up with a line on standard error, and the game goes on. Once he has quit to the main menu there is no
// game to go on with: a step of loading the save given up there ends the program at once with status 1 and a
// line "person: FAILED he is left at the main menu with no game to play (WHAT)".
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>

namespace quorvane_sim {
class ScreenAnswers;
}

namespace Quorvane::Tools {

class Errands {
public:
    // Where a press goes, found when the click is made (false: the control is gone).
    using Locate = std::function<bool(int& x, int& y)>;
    using Press = std::function<void(Locate)>;

    // partner: the other person at the device or the table (-1: none), with whom the trade errand trades first.
    Errands(int seat, int partner, quorvane_sim::ScreenAnswers& screens, Press press);
    ~Errands();
    Errands(const Errands&) = delete;
    Errands& operator=(const Errands&) = delete;

    // One look at the screens at rest: true when he pressed something for an errand or waits on one (the
    // simulator's person then does nothing this look).
    bool act();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace Quorvane::Tools
