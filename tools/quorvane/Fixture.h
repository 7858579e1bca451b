#pragma once
// The game program's screen fixtures: once the game has reached its main menu, the screen manager is handed one
// fixed request (the buy-property prompt's kPurchaseShow, the auction's kAuctionShow and kAuctionRefresh, the property
// card's kManageInit, or the build screen's kManageShow, kBuildInit, kShowBuildButtons and kHouseInfo), and every event
// the screens then send to the game is printed as "game <- ID DATA" instead of reaching the controller. With a dump
// file the shown screen's view tree is written there, one line per view as layout-dump prints it, once its show has
// ended.
//
//   --fixture purchase|auction|manage|build|trade|partners [--dump-views FILE] [--tabletop 1]

#include <cstdint>
#include <memory>
#include <string>

#include "game/events/EventHandler.h"

class GameController;
class UIManager;

namespace Quorvane::Tools {

// What the screens send to the game, printed as "game <- ID DATA" and dropped.
class PrintedAnswers : public EventHandler {
public:
    int handleEvent(uint32_t id, intptr_t data) override;
};

// Queues a fixture's requests on the screen manager: NAME as --fixture takes it, or "deciding", the auction at a
// computer's turn to bid ("bid" its bid the highest, "own" the person's); with tabletop at the table (the auction's
// bidder and the trade's first side the seat whose turn TakeTabletopTurn gave, partners the chooser over the table-top
// HUD). Answers the frames to let pass after the screen's own show before it counts as shown, or -1 for a name that is
// none of them.
int PostFixtureRequests(const std::string& name, bool tabletop, UIManager* manager, GameController& controller);
// The sides of the table the four seats sit at (screen orientations: the bottom, left, top and right edges).
inline constexpr int32_t kTableSides[4] = {2, 1, 8, 4};
// The table-top HUD with its four seats, as a table-top game's start makes it.
void SeatTheTable(UIManager* manager);
// Seat SEAT (0 to 3) has its turn at the table: the table-top HUD, the game's players on the table's sides, the
// screens facing the seat's side, its box the current one; the table-top fixtures then deal with that seat. False for
// another seat.
bool TakeTabletopTurn(int seat, UIManager* manager, GameController& controller);
// What the deal screens send the game goes to the queue from now on, and with alsoTheManager what the screen
// manager sends it too.
void RouteDealAnswers(UIManager* manager, EventHandler* queue, bool alsoTheManager);

struct FixtureOptions {
    std::string name;  // "purchase", "auction", "manage", "build" or empty for none
    std::string dumpPath;
    bool tabletop = false;  // partners: the table-top chooser, its buttons over the table-top HUD's boxes
};

// Takes --fixture NAME and --dump-views FILE at argv[i] (moving i past the value); false for another option.
// A bad value sets error with a message printed.
bool ParseFixtureOption(int& i, int argc, char** argv, FixtureOptions& options, bool& error);

class Fixture {
public:
    explicit Fixture(FixtureOptions options);
    ~Fixture();
    // Called before each frame is presented.
    void onFrame(uint64_t frame);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace Quorvane::Tools
