/*
 * Follows a running game through two callbacks and a look at each frame, and turns what it sees
 * into log lines, figures and rule checks. onFrame installs onMoney and onPost, which find the
 * record through s_open. Each of the three calls catchUp, which compares the game with the last
 * state seen and writes the game, turn and dice lines due, so that a payment or text lands under
 * its own turn. tellLine judges the texts for the figures, and the rule checks run from onFrame
 * once the turn number has changed.
 */
#include "tools/quorvane/GameRecord.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/CompositionRoot.h"
#include "app/GameApplication.h"
#include "app/QuorvaneAppDelegate.h"
#include "engine/core/PxDictionary.h"
#include "engine/core/PxResourceManager.h"
#include "engine/core/PxUString.h"
#include "game/controller/ControllerRecords.h"
#include "game/controller/GameController.h"
#include "game/events/ScreenEvents.h"
#include "game/net/NetGame.h"
#include "tools/rule-invariants/Invariants.h"
#include "uikit/foundation/dString.h"

namespace Quorvane::Tools {

namespace {

// The money callback's listener is the controller; the record it also goes to is the one open.
GameRecord* s_open = nullptr;

GameController* controller() {
    auto* app = Qel::QuorvaneZerirad::GameApplication::GetInstance();
    auto* delegate = app ? app->GetAppDelegate() : nullptr;
    return delegate ? delegate->getCompositionRoot().getController() : nullptr;
}

// A number outside the seats, negative or too high, is written as the bank.
std::string party(int16_t who) {
    return who >= 0 && who < kMaxPlayers ? std::to_string(who) : std::string("bank");
}

const char* reasonName(int32_t reason) {
    static const char* const kNames[] = {"bankruptcy", "trade", "purchase", "bail",    "card",    "go",
                                         "rent",       "tax",   "building", "auction", "mortgage"};
    // Free parking sits between rent and tax.
    if (reason == MoneyReasonFreeParking) return "free-parking";
    if (reason >= 0 && reason < MoneyReasonFreeParking) return kNames[reason];
    // kNames has no entry for free parking, so the reasons after it sit one place lower: tax is
    // reason 8 but entry 7.
    if (reason > MoneyReasonFreeParking && reason <= MoneyReasonMortgage) return kNames[reason - 1];
    return nullptr;
}

// The words of a line, in lower case, without their punctuation.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    // The added space ends the last word, which would otherwise be lost. "Ann pays $50!" gives
    // "ann", "pays" and "$50"; bytes from 0x80 up are kept as they are, so UTF-8 letters do not
    // split a word.
    for (const char ch : line + " ") {
        const unsigned char u = static_cast<unsigned char>(ch);
        if (u >= 0x80 || std::isalnum(u) || ch == '$' || ch == '\'') {
            word += static_cast<char>(u < 0x80 ? std::tolower(u) : u);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// Null gives an empty string, and the result holds at most 1023 bytes: the last byte is set to
// zero whatever the conversion wrote.
std::string utf8Of(const char16_t* text) {
    char bytes[1024];
    pellix::PxUString::convertToUTF8(bytes, text ? text : u"", sizeof bytes);
    bytes[sizeof bytes - 1] = 0;
    return bytes;
}

uint32_t countedRolls(const NetGame& g) {
    const DiceStats* stats = g.getCurrentDiceStats();
    return stats->getTotalRolls(DiceStats::DiceTypeHuman) + stats->getTotalRolls(DiceStats::DiceTypeComputer);
}

}  // namespace

// Returns true for a missing file name too, with error set; --check-rules takes no value and
// leaves i alone.
bool ParseGameRecordOption(int& i, int argc, char** argv, GameRecordOptions& options, bool& error) {
    if (std::strcmp(argv[i], "--check-rules") == 0) {
        options.checkRules = true;
        return true;
    }
    if (std::strcmp(argv[i], "--event-log") != 0) return false;
    if (i + 1 >= argc || !*argv[i + 1]) {
        std::fprintf(stderr, "quorvane: --event-log needs a file\n");
        error = true;
        return true;
    }
    options.eventLogPath = argv[++i];
    return true;
}

GameRecord::GameRecord(GameRecordOptions options) : m_options(std::move(options)) {}

GameRecord::~GameRecord() {
    // The controller has gone with the application by now; its callbacks find no record open.
    if (s_open == this) s_open = nullptr;
    if (m_log) std::fclose(m_log);
    if (m_violations)
        std::fprintf(stderr, "quorvane: %d rule violations, first: %s\n", m_violations, m_firstViolation.c_str());
}

bool GameRecord::open() {
    if (!m_options.eventLogPath.empty()) {
        m_log = std::fopen(m_options.eventLogPath.c_str(), "w");
        if (!m_log) {
            std::fprintf(stderr, "quorvane: cannot write %s\n", m_options.eventLogPath.c_str());
            return false;
        }
    }
    // Set without a log file as well, since the rule checks and the figures need the callbacks to
    // find this record.
    s_open = this;
    return true;
}

void GameRecord::write(const std::string& line) {
    // Without a log this does nothing, while the callers still keep their counters and turn state.
    if (!m_log) return;
    std::fputs(line.c_str(), m_log);
    std::fputc('\n', m_log);
}

void GameRecord::catchUp() {
    GameController* c = controller();
    if (!c) return;
    NetGame& g = *c->getNetGame();
    const bool inGame = g.isGameInProgres();
    if (inGame && !m_inGame) {
        // A new game, or a saved one loaded: the checks start again from what it holds.
        write("game players " + std::to_string(g.getNumberOfPlayers()));
        // No turn counts as logged, so the turn line follows the game line in this same call, also
        // when the new game starts on the turn number the old one ended on.
        m_loggedTurn = -1;
        m_checkedTurn = g.getCurrentTurn();
        m_playersLeft = g.getNumberOfPlayersLeft();
        // Rolls the game already holds are the starting point, so a loaded game with 41 of them
        // writes no dice line until the 42nd.
        m_rolls = countedRolls(g);
        m_started = true;
        if (m_rules) m_rules->resync();
    }
    m_inGame = inGame;
    if (!inGame) return;
    if (const int turn = g.getCurrentTurn(); turn != m_loggedTurn) {
        m_loggedTurn = turn;
        write("turn " + std::to_string(turn) + " player " + std::to_string(g.getCurrentPlayerID()));
        // A card or a pass of Go not told by now stays untold in the figures: its text can no
        // longer match a line of a later turn.
        m_sinceRoll.clear();
        m_cardPending.clear();
        m_goPending = 0;
    }
    // One roll more than seen is this roll; any other change (statistics read with a saved game) is no roll.
    const uint32_t rolls = countedRolls(g);
    if (rolls == m_rolls + 1) {
        write("  dice " + std::to_string(int(g.getDie1())) + " " + std::to_string(int(g.getDie2())));
        m_sinceRoll.clear();
    }
    // Taken over after any change, so that after a jump from 5 to 40 the next roll is recognised
    // at 41.
    m_rolls = rolls;
}

// Stands in the place of the controller's own money callback, so it must pass every payment on at
// its end, whether or not a record is open.
void GameRecord::onMoney(void* listener, int16_t from, int16_t to, int32_t amount, int32_t reason) {
    if (GameRecord* self = s_open) {
        // Explained before a new game's baseline is taken: the baseline already holds this payment.
        if (self->m_rules) self->m_rules->explain(from, to, amount, reason);
        // Has to come before the Go counters: a new turn found here clears m_goPending, and would
        // wipe out a pass counted earlier in this call.
        self->catchUp();
        const char* name = reasonName(reason);
        if (reason == MoneyReasonGo) {
            ++self->m_goPassed;
            ++self->m_goPending;
        }
        // The bank paying seat 2 for Go reads "  pay bank 2 200 go"; a reason without a name is
        // written as its number.
        self->write("  pay " + party(from) + " " + party(to) + " " + std::to_string(amount) + " " +
                    (name ? std::string(name) : std::to_string(reason)));
    }
    GameController::moneyChangedHandsCB(listener, from, to, amount, reason);
}

void GameRecord::onPost(void*, uint32_t id, intptr_t param) {
    GameRecord* self = s_open;
    // For the two events handled here param is a pointer to their data, so zero is turned away
    // before any cast.
    if (!self || !param) return;
    if (id == ScreenEvents::kShowCard) {
        const auto* card = reinterpret_cast<const CardShowData*>(param);
        self->catchUp();
        ++self->m_cardsDrawn;
        // A second card replaces one not yet named, which then stays in the drawn count without
        // being told.
        self->m_cardPending = card->m_pCardText && card->m_pCardText->chars() ? card->m_pCardText->chars() : "";
        // tellLine looks for the whole card text inside a line, so the line must have blanks where
        // the card has bars.
        std::replace(self->m_cardPending.begin(), self->m_cardPending.end(), '|', ' ');
        return;
    }
    if (id != ScreenEvents::kEventLogLine) return;
    const auto* line = reinterpret_cast<const EventLogParam*>(param);
    self->catchUp();
    // The checks get the text as it came; the escapes below are for the file alone.
    self->tellLine(line->m_pText && line->m_pText->chars() ? line->m_pText->chars() : "");
    std::string text = "  log " + std::to_string(line->m_iPlayer) + " \"";
    const char* chars = line->m_pText ? line->m_pText->chars() : nullptr;
    const int32_t length = chars ? line->m_pText->length() : 0;
    // Runs by the string's length, with null text counting as length 0, so such a line is written
    // with empty quotes.
    for (int32_t k = 0; k < length; ++k) {
        const char ch = chars[k];
        if (ch == '"' || ch == '\\')
            text += {'\\', ch};
        else if (ch == '\n')
            text += "\\n";
        else
            text += ch;
    }
    self->write(text + "\"");
}

void GameRecord::tellLine(const std::string& text) {
    if (!m_cardPending.empty() && text.find(m_cardPending) != std::string::npos) {
        ++m_cardsTold;
        m_cardPending.clear();
    }
    // A line that tells a pass of Go paid since the last line tells a new one, also when it reads as the last pass
    // did (a card can send a token round again in the same throw).
    bool tellsAPayment = false;
    if (m_goPending > 0) {
        GameController* c = controller();
        pellix::PxResourceManager* resources = pellix::PxResourceManager::getInstance();
        const pellix::PxDictionary* strings = resources ? resources->getStrings() : nullptr;
        // Square 0 is Go; its name is looked up in the loaded strings, so the test follows the
        // game's language. Without strings no pass counts as told.
        const char16_t* go = c && strings ? strings->getString(c->getNetGame()->getPropertyName(0)) : nullptr;
        if (go && *go && text.find(utf8Of(go)) != std::string::npos) {
            ++m_goTold;
            // One line settles one pass: with two pending, a second line naming Go is needed.
            --m_goPending;
            tellsAPayment = true;
        }
    }
    std::vector<std::string> words = wordsOf(text);
    if (!m_sinceRoll.empty()) {
        std::vector<std::string> before = wordsOf(m_sinceRoll.back());
        // binary_search below needs the words sorted.
        std::sort(before.begin(), before.end());
        bool within = !words.empty();
        // Counts do not matter here, just presence: after "Ann pays $50 rent", the line "rent $50"
        // is within it. A line without words is not.
        for (const std::string& w : words) within = within && std::binary_search(before.begin(), before.end(), w);
        std::vector<std::string> sorted = words;
        std::sort(sorted.begin(), sorted.end());
        bool reordered = false;
        // Unlike the test above, this one looks at every line since the roll and wants the same
        // words the same number of times, in whatever order.
        for (const std::string& earlier : m_sinceRoll) {
            std::vector<std::string> e = wordsOf(earlier);
            std::sort(e.begin(), e.end());
            reordered = reordered || e == sorted;
        }
        if ((within || reordered) && !tellsAPayment) {
            ++m_repeats;
            std::fprintf(stderr, "quorvane: the event log repeats \"%s\" as \"%s\"\n", m_sinceRoll.back().c_str(),
                         text.c_str());
        }
    }
    // Added after the comparisons, so that a line is not matched with itself; repeats are added
    // too.
    m_sinceRoll.push_back(text);
}

// The counters are not reset when a new game starts, so the figures cover all the games this
// record has seen.
std::string GameRecord::eventLogFigures() const {
    return "event log: cards " + std::to_string(m_cardsTold) + " of " + std::to_string(m_cardsDrawn) + ", go " +
           std::to_string(m_goTold) + " of " + std::to_string(m_goPassed) + ", repeats " + std::to_string(m_repeats);
}

void GameRecord::onFrame(uint64_t) {
    GameController* c = controller();
    if (!c) return;
    // Made once a controller exists and before catchUp below, so that a game first seen in this
    // frame already resyncs it.
    if (m_options.checkRules && !m_rules) {
        m_rules = std::make_unique<quorvane_rules::Invariants>(*c->getNetGame());
        m_rules->setCounter(&m_violations, &m_firstViolation);
    }
    // Every frame: the controller sets its own callback when it is initialised, during the loading steps.
    c->getNetGame()->setMoneyChangedHandsCB(&GameRecord::onMoney);
    c->setPostObserver(&GameRecord::onPost, this);
    catchUp();
    NetGame& g = *c->getNetGame();
    if (c->getState() == StateGameOver) {
        if (m_started) {
            // Keeps the line to one per game, though the state may stay at game over for many
            // frames; catchUp sets the flag again at the next start.
            m_started = false;
            write("game over winner " + std::to_string(g.getWinnerID()));
        }
    } else if (m_inGame && m_rules) {
        // After every turn: the checks, or a new baseline when a player has left the game.
        if (const int turn = g.getCurrentTurn(); turn != m_checkedTurn) {
            // It began as the turn the game was first seen on, so a game loaded at turn 12 is
            // first checked when the turn becomes 13.
            m_checkedTurn = turn;
            if (g.getNumberOfPlayersLeft() != m_playersLeft) {
                m_playersLeft = g.getNumberOfPlayersLeft();
                // When the count drops from 4 to 3, this turn gets no check, just the new
                // baseline; checks go on from the next turn.
                m_rules->resync();
            } else {
                m_rules->check(turn, c->getState() == StateManage);
            }
        }
    }
    // Once a frame rather than once a line: a run that breaks off loses at most the lines since
    // the last frame.
    if (m_log) std::fflush(m_log);
}

}  // namespace Quorvane::Tools
