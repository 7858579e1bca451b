#pragma once
// The game program's test hooks for driving the real screens from outside.
//
//   --trace FILE     one line "FRAME QUEUE ID" for every event a queue delivers, QUEUE being "ui" (the screen
//                    manager), "game" (the game controller) or "other", FRAME the frame being made; beside
//                    each kStartGame a line "FRAME QUEUE setup ..." with the set-up record that starts the game
//                    (its seats, computer level, cheats, rules, environment and starting player)
//   --control FIFO   reads one command a line from the named pipe and answers each on standard output with a
//                    line "control: ok" or "control: error TEXT", in the order given:
//                      idle                    answered once both queues are empty and no visible screen is
//                                              showing or hiding, for two frames in a row
//                      dump FILE               the visible screens' views, one line each (below)
//                      shot FILE               the frame just drawn, as a PNG file
//                      post ui|game ID [ARG]   queues event ID on the screen manager or the game controller,
//                                              ARG a whole number (default 0) or, for ui, a fixture's name:
//                                              dialog0 to dialog3 (a request of that kind answered to the game
//                                              controller with the ids of kDialogFixtureEvents), chat
//                                              with kChatInit (the chat's players: this device's player 0 and
//                                              three people), reinit with kChatPlayers (the three all people),
//                                              slots3 with kLoadGameShow (three local saves), lobby3 with kLocalHosts
//                                              (hosts "Host 1" to "Host 3"), card with kShowCard (a card
//                                              showing picture 0), line with kEventLogLine (the next numbered log
//                                              line), longline with kEventLogLine (a line the log wraps), text with
//                                              kFloatingText and kFlyInPositive to kWinnerText (a floating or fly-in
//                                              text), pass with kShowPassDevice (a pass-device request answered to the
//                                              screen manager with kPassDeviceDone, player 1), heatmap with
//                                              kShowHeatMap (360 throws each for people and computers; heatmapfew ten
//                                              each, four of them 7s), deed with kTradeDeedShow (the first property's
//                                              deed, two houses), saves with kPlayMenuState to kTeacherMenuState (a
//                                              game to resume and saves to load, so that the main menu's mode opens its
//                                              list) and tutorialN with kShowTutorial (the guide's tutorial N)
//                      show CLASS [N]          brings up slot N (default the first) of the screen class
//                                              (UIManager's table) as the event rows do, making it when not
//                                              made yet: for the menus a stubbed network never opens
//                      hide CLASS              hides and unloads every visible slot of the screen class
//                      language N              switches the strings to language N (the language selection's
//                                              values) and tells the screens as the Options screen does
//                      lazy on|off             on: a frame is made only while a command waits, one in ten of
//                                              them drawn and the one a dump or a shot reads (the screens'
//                                              animations step as far per draw as the frames between went);
//                                              with --frame-step the game then moves only as the commands ask,
//                                              and the program costs nothing while its driver thinks
//                      realtime                from the next frame on, the game goes by the clock and draws
//                                              every frame, as a game started without --frame-step and
//                                              --draw-every (a test starts a game quickly in fixed steps and
//                                              plays its case in real time)
//                      board on|off            off: drawn frames show the screens alone, over a cleared frame
//                                              (for a driver that reads only the screens' views)
//                      deal NAME [tabletop]    posts the deal fixture NAME (purchase, manage, partners, build,
//                                              trade, offer: the trade with things offered on both sides,
//                                              auction, deciding: the auction with a computer to bid that
//                                              has not decided, bid: a computer's bid the highest, or own: the
//                                              person's own bid the highest, a computer to bid) with
//                                              its answers routed back to the deal screens, on a tabletop
//                                              table when asked (the auction's bidder and the trade's
//                                              first side then the seat whose turn it is there)
//                      tabletop SEAT           seat SEAT (0 to 3; the bottom, left, top and right edges) has its
//                                              turn at the table: the table-top HUD with four seats, the screens
//                                              turned to face the seat, its box the current one
//                      rolloff SEAT            the table-top roll-off showing is won by seat SEAT (its dice
//                                              thrown again for him): the game starts with that seat
//                      game money P N          player P holds N in cash, his box shows it
//                      game overview           the camera back on the whole table, at once, as a turn starts
//                      game own P SQUARE...    player P owns the squares, the board's markers and piles say so
//                                              (the camera then views each square that changed hands or came
//                                              to a person, as after a trade)
//                      game deal P SQUARE...   as own, the squares dealt as a game's start deals them: the
//                                              markers at once, no camera views
//                      game pay FROM TO N      N paid through the rules as a tax is (-1 the bank): the game
//                                              shows the coins, the amount and the boxes
//                      game roll               the game shows its roll prompt
//                      game doubles            the fly-in of a throw of doubles
//                      game card N             the game shows its card N (0 to twice the cards a deck holds)
//                      game draw N [P]         the player on turn (or player P: a computer's card shows for its
//                                              seconds) draws card N as a landing on a card square would: the
//                                              card shows and the turn waits on it
//                      game winner P           the banner of the game's end for player P, his name in the winning
//                                              text in capitals
//                      game heatmap [TOTAL...] the totals logged as people's throws, then the game's dice
//                                              statistics as its end shows them (its title names the player on
//                                              turn)
//                      game tap SQUARE         a tap on the square of the board
//                      game dice P A B [A B]...
//                                              player P's next throws are loaded: each, thrown by him as any
//                                              throw (his finger's drag, a computer's own), settles showing the
//                                              next two faces (1 to 6) and moves him as far as they say; the
//                                              board's dice hold them only while he is on turn, and a line "dice:
//                                              player P threw A and B, as loaded" says each was thrown
//                      say TEXT                posts kFloatingText with the rest of the line as a floating text
//
// A dump holds a line "screen slot=S class=C animating=A order=K" per visible screen (K its root's place among the
// screens' roots: they are drawn in that order), then one line per view of its tree, depth first: "view slot=S depth=D
// class=C tag=T frame=X,Y,W,H window=X,Y,W,H hidden=H alpha=A" followed where they apply by "transform=A,B,C,D" (a view
// not drawn upright), "outlet=NAME", "image=NAME file=PATH" with "uv=U,V" (a picture drawn from a texel offset) and,
// for an image view, "drawn=X,Y,W,H" (where its content mode puts the picture on the screen; "flipbook=1" while it
// plays frames of its own), and "text=\"...\"" (a quote, a backslash and a line break escaped as \", \\ and \n). The
// window rectangle is where the view was last drawn. A label adds "mode=M lines=L laid=X,Y,W,H ink=X,Y,W,H" (its text's
// layout box and the glyphs' box as drawn, in window pixels) and "truncated=1" / "split=1" when its text was cut with
// "..." or a word was broken across lines, "color=RRGGBBAA" (its text's colour; a gradient's two ends, AARRGGBB,
// with a comma between), "face=FAMILY" (the face its font draws from) and "nofont=N" (characters of its drawn text
// that face has no glyph for); a control adds "control=1" and a scroll view "clips=1 content=W,H
// offset=X,Y" (its content's size: a way it is no longer than the view's frame is a way it does not scroll; and how far
// it is scrolled). Once a game's board has started, a line "square index=Q window=X,Y,W,H centre=X,Y" per square of
// the board follows: where its tile stands on the screen through the camera that draws it; then a line
// "pile player=P kind=K [card=C] window=X,Y,W,H at=X,Z,W,D" per deed (deed), get-out-of-jail card (jailcard), money
// stack (moneysm, moneymed, moneylg, moneystart) and stack shadow (moneyshadow) drawn beside the board: its box on the
// screen ("window=none" with a corner behind the camera) and on the table's plane; "table at=X,Z,W,D" for the
// table under them; and "piece kind=token player=P current=C window=X,Y,W,H" per drawn token (C 1 for the player
// on turn) and "piece kind=die index=I window=X,Y,W,H" per drawn die.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Quorvane::Tools {

struct ControlOptions {
    std::string tracePath;
    std::string fifoPath;
};

// The dialog fixtures' event ids, by the request's event slot (positive closed, positive, negative closed,
// negative, shown, OK closed, OK, replaced).
inline constexpr int32_t kDialogFixtureEvents[8] = {60010, 60011, 60020, 60021, 60040, 60030, 60031, 60050};

// Takes --trace FILE and --control FIFO at argv[i] (moving i past the value); false for another option. A bad
// value sets error with a message printed.
bool ParseControlOption(int& i, int argc, char** argv, ControlOptions& options, bool& error);

// Writes the frame just drawn (the whole window) as a PNG file; false with a message printed when it cannot.
bool SaveFrame(const std::string& path);
// Writes the visible screens' views as the dump command does; false with error set when it cannot.
bool DumpVisibleScreens(const std::string& path, std::string& error);
// The dumps name a view by the member that holds it (outlet=) only while its layout was built with the names
// recorded: from before the first screen loads. Each start has its stop (before the program's statics go: a view
// freed then would reach notes already destroyed); the last stop drops the watcher and the names.
void StartRecordingViewNames();
void StopRecordingViewNames();

class Control {
public:
    explicit Control(ControlOptions options);
    ~Control();
    // Opens the trace file and the pipe; false with a message printed when either cannot be opened.
    bool open();
    // Called before each frame is presented.
    void onFrame(uint64_t frame);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace Quorvane::Tools
