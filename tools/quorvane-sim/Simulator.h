#pragma once
// Whole games of computer players with no graphics, on the rules of a rules pack: a small turn controller that
// asks each player for one action at a time, runs the auctions among computer players, checks the board after
// every turn and counts where tokens end their moves.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GameController;
class HeadlessScreenManager;
class NetGame;

namespace quorvane_sim {

class ScreenAnswers;

struct SimOptions {
    int games = 1;
    int players = 4;
    std::vector<int> levels{2};  // by seat; the last one repeats
    uint32_t seed = 1;
    int turnCap = 5000;
    bool checkSaves = false;  // save, load into a fresh game and save again after every turn
    // Test hook of the plain games: false leaves every move's Go money unpaid, the fault the salary check is there
    // to catch.
    bool payGoMoney = true;
    int quitAt = 0;       // with the controller: save and quit game 1 from the pause menu at this turn, then stop
    bool resume = false;  // with the controller: load the saved game from the load screen and play it on
    // With the controller: called after every frame with the frame's seconds (the audio's clock); may be empty.
    std::function<void(float)> afterFrame;
    // With the controller: the screens the scripted person answers, made once over the headless double and the
    // controller; empty, or a null result, for the double alone.
    std::function<std::unique_ptr<ScreenAnswers>(HeadlessScreenManager&, GameController&)> makeScreens;
};

struct GameResult {
    int turns = 0;
    int winner = -1;  // seat, -1 when capped
    bool capped = false;
    int violations = 0;
    std::string firstViolation;
    long decisions = 0;
    bool resigned = false;     // the last human on the device resigned, which ends a local game
    bool humanWinner = false;  // the winner was a scripted human
    bool quit = false;         // saved and left from the pause menu at SimOptions::quitAt
    int saveFailedAt = 0;      // the turn of a save and quit whose save failed (the game then went on), or 0
};

struct SimSummary {
    int finished = 0;
    int capped = 0;
    int violations = 0;
    std::array<int, 4> winsBySeat{};
    std::array<int, 4> winsByLevel{};
    long totalTurns = 0;
    long decisions = 0;
    long moves = 0;                   // dice moves, each counted in landings once
    std::array<long, 40> landings{};  // the square where each move ended, after cards and go-to-jail
    long auctions = 0;                // auctions held, won or not
    // Per auction won by a player who held kRichBeforeAuction or more before it: his price over the list price.
    std::vector<double> richWinnerBidOverList;
    // The money that changed hands, by the rules' reason for it (MoneyChangeReason), both ways summed.
    std::array<int64_t, 12> paidByReason{};
};

// The cash from which an auction's winner counts as rich in the summary's bid over list prices.
constexpr int32_t kRichBeforeAuction = 1000;

// The median, the 90th percentile (nearest rank) and the largest of a list of values; 0 for an empty list.
struct Spread {
    double median = 0, p90 = 0, max = 0;
};
Spread spreadOf(std::vector<double> values);

class Simulator {
public:
    // The rule set comes from the bytes of a whole rules pack file ("pack.bin"), read as the game reads it: the
    // pack's header, then the rule set behind it. When the pack is refused, ready() is false and error() says why.
    Simulator(const SimOptions& options, std::vector<uint8_t> rulesPack);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    bool ready() const { return m_ready; }
    const std::string& error() const { return m_error; }
    // Plays game number index (0-based) of the run; its random numbers depend only on the seed and index.
    GameResult playGame(int index);
    const SimSummary& summary() const { return m_summary; }
    int levelOfSeat(int seat) const;
    const NetGame& game() const;

private:
    void checkSave(int turn);
    struct Impl;
    Impl* m_impl;
    SimOptions m_options;
    SimSummary m_summary;
    bool m_ready = false;
    std::string m_error;
};

// Loads the rule set of a whole rules pack file into game; false, with error set to the reader's reason, when
// the header or the rule set is refused.
bool loadRulesPack(NetGame& game, const std::vector<uint8_t>& pack, std::string& error);

}  // namespace quorvane_sim
