#pragma once
// The game program's record of a game, for repeating and checking it from outside.
//
//   --event-log FILE  what happened, turn by turn, with nothing that depends on the clock or the frame rate: the
//                     same seed and the same input write the same bytes. The lines:
//                       game players N          a game starts or a saved game is loaded and goes on
//                       turn T player P         the first thing of turn T, whose player is P
//                         log P "TEXT"          a line of the event log (its player, its text; a quote, a
//                                               backslash and a line break escaped as \", \\ and \n)
//                         dice D1 D2            the faces of a roll the rules counted
//                         pay FROM TO N REASON  money changing hands (FROM and TO a seat or "bank"; REASON
//                                               bankruptcy, trade, purchase, bail, card, go, rent, free-parking,
//                                               tax, building, auction or mortgage)
//                       game over winner P
//                     At the end, eventLogFigures() tells how the log told the game: every card drawn named by
//                     its text, every pass of Go with the Go square's name, and no line that only repeats what
//                     a line just before said (the same words in another order since the last roll, or a line
//                     whose words the one before it all holds).
//   --check-rules     the rule checks the headless simulator makes (tools/rule-invariants) after every turn of
//                     the game; the figures at its end add "violations V", and the first one is told on
//                     standard error.
//
// Main thread only: the controller's callbacks and the frame observer run there.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace quorvane_rules {
class Invariants;
}

namespace Quorvane::Tools {

struct GameRecordOptions {
    std::string eventLogPath;  // empty: no event log
    bool checkRules = false;
};

// Takes --event-log FILE and --check-rules at argv[i] (moving i past a value); false for another option. A bad
// value sets error with a message printed.
bool ParseGameRecordOption(int& i, int argc, char** argv, GameRecordOptions& options, bool& error);

class GameRecord {
public:
    explicit GameRecord(GameRecordOptions options);
    ~GameRecord();
    GameRecord(const GameRecord&) = delete;
    GameRecord& operator=(const GameRecord&) = delete;

    // Opens the event log; false with a message printed when it cannot be written.
    bool open();
    // Called before each frame is presented, before the autoplay looks at the game.
    void onFrame(uint64_t frame);

    bool checksRules() const { return m_options.checkRules; }
    bool logsEvents() const { return m_log != nullptr; }
    // "event log: cards C of D, go G of P, repeats R": of the D cards drawn C were named in the log, of the P passes
    // of Go G, and R lines were repeats.
    std::string eventLogFigures() const;
    int violations() const { return m_violations; }
    const std::string& firstViolation() const { return m_firstViolation; }

private:
    static void onMoney(void* listener, int16_t from, int16_t to, int32_t amount, int32_t reason);
    static void onPost(void* context, uint32_t id, intptr_t param);
    // Brings the log up to the game's state before a new line: a turn begun, a roll counted.
    void catchUp();
    void write(const std::string& line);
    // A line of the event log, as the checks of eventLogFigures() see it.
    void tellLine(const std::string& text);

    GameRecordOptions m_options;
    std::FILE* m_log = nullptr;
    bool m_inGame = false;
    bool m_started = false;  // a game began and has not been told over
    int m_loggedTurn = -1;
    int m_checkedTurn = -1;
    int m_playersLeft = 0;
    uint32_t m_rolls = 0;
    // What the event log should tell and has told.
    int m_cardsDrawn = 0, m_cardsTold = 0, m_goPassed = 0, m_goTold = 0, m_repeats = 0;
    std::string m_cardPending;  // the text of a card drawn and not yet named
    int m_goPending = 0;
    std::vector<std::string> m_sinceRoll;  // the log's lines since the last roll or turn
    std::unique_ptr<quorvane_rules::Invariants> m_rules;
    int m_violations = 0;
    std::string m_firstViolation;
};

}  // namespace Quorvane::Tools
