// quorvane: the game. The platform's entry runs the main loop with the game's application module.
//   quorvane [--display WxH] [--frames N] [--log-load] [--shots DIR [--shot-frames F1,F2,...]]
//            [--autoplay N [--seed S] [--turns K] [--human-seat P[,Q..] [--person [drag|dock]]] [--music C]
//             [--tabletop]]
//            [--frame-step T]
//            [--draw-every K] [--audio-device SPEC] [--sound-log FILE]
//            [--fixture purchase|auction|manage|build|trade|partners [--dump-views F]] [--trace F]
//            [--control FIFO] [--event-log FILE] [--check-rules] [--help]

#include <GLES2/gl2.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "app/QuorvaneAppDelegate.h"
#include "app/QuorvaneEAGLView.h"
#include "app/ShellRecord.h"
#include "compat/asound/Asound.h"
#include "engine/core/PxDeviceInfo.h"
#include "platform/core/MainQnx.h"
#include "tools/common/PngFile.h"
#include "tools/quorvane/AutoPlay.h"
#include "tools/quorvane/Control.h"
#include "tools/quorvane/Fixture.h"
#include "tools/quorvane/FrameTimes.h"
#include "tools/quorvane/GameHooks.h"
#include "tools/quorvane/GameRecord.h"
#include "tools/quorvane/Person.h"
#include "tools/quorvane/SoundLog.h"

namespace {

// Ceiling of every number read through parseNumber. At 1,000,000,000 it lies below the largest
// 32-bit int (2,147,483,647), so the casts to int and uint32_t in main cannot cut a value short.
constexpr unsigned long long kMaxFrames = 1000000000ull;

// The text is itself the printf format, with a single %llu that kMaxFrames fills. A literal
// percent sign added here has to be doubled, and a further conversion needs its argument at the
// matching place in the list.
void usage(FILE* to) {
    std::fprintf(to,
                 "usage: quorvane [options]\n"
                 "  --display WxH       the window's size in pixels, W and H from 1 to 16384 (default 1024x600)\n"
                 "  --frames N          end with status 0 after N presented frames; N is 1 to %llu\n"
                 "  --log-load          print each loading step as it ends (\"load step S T ms\") and then\n"
                 "                      \"loading complete: frame F, T ms\"\n"
                 "  --shots DIR         save the frames --shot-frames names as DIR/frame-NNNNN.png, and with\n"
                 "                      --autoplay each turn's first idle overview as DIR/turn-NNN.png; also\n"
                 "                      up to nine camera flights under way as DIR/flight-KIND-NNN.png (KIND\n"
                 "                      intro, resume or jail) and three particle effects at their fullest\n"
                 "                      as DIR/effect-NNN.png, each printing \"flight shot\" or \"effect shot\"\n"
                 "  --shot-frames LIST  the frames to save, numbers from 1 separated by commas\n"
                 "  --autoplay N        N computer players (2 to 4) play a game from the main menu; each turn\n"
                 "                      shot prints a line \"shot turn-NNN.png size W H view ... post ... proj\n"
                 "                      ... tokens P:S ... covered S,...\" (matrices column by column)\n"
                 "  --seed S            the autoplay game's random seed (default 1); the game's work and the\n"
                 "                      screens then draw from generators of their own\n"
                 "  --turns K           end with status 0 after K turns of the autoplay game (default: its end)\n"
                 "  --music C           with --autoplay: the options' music choice at the main menu (0, 1, 2\n"
                 "                      one track, 3 the tracks in turn, 4 none)\n"
                 "  --frame-step T      every frame advances the game by T seconds (0.001 to 1), and frames follow\n"
                 "                      each other as fast as they are made (not 60 a second)\n"
                 "  --draw-every K      draw only every K-th frame (1 to 1000); the frames between only update\n"
                 "                      the game and are not presented (turn shots are always drawn)\n"
                 "  --language L        with --autoplay, the language window of a first start is answered with\n"
                 "                      language L (0 English US, 1 UK, 2 French, 3 Italian, 4 German, 5 Spanish)\n"
                 "                      instead of the one it offers (over the screens' double, which shows no\n"
                 "                      such window, the game is in language L from the start)\n"
                 "  --human-seat P      with --autoplay, seat P (0 to 3) is a person playing by the window's\n"
                 "                      mouse and keyboard; P,Q,..: several people, at one device passed round\n"
                 "                      (or at the table with --tabletop)\n"
                 "  --frame-times FILE  one line per frame: with --autoplay for the game's frames, \"frame F turn\n"
                 "                      T walk W drawn D cpu MS layers L clear C screens S t CLOCK\" (W 1 while a\n"
                 "                      token walks, D 1 when drawn, MS the main thread's CPU for the frame; of it,\n"
                 "                      L the layers' draw, C its clear, S the screens' 2D draw, 0 when not drawn;\n"
                 "                      CLOCK the monotonic clock in ms), \"turn T rss KB hwm KB\" as each turn\n"
                 "                      starts and \"end T ...\" at the game's end; without it for every presented\n"
                 "                      frame, \"frame F t CLOCK drawn D cpu MS layers L clear C screens S\"; and in\n"
                 "                      both \"touch F down|up X Y t CLOCK\" per press and release, F the frame that\n"
                 "                      takes it (test hooks)\n"
                 "  --pace              with --autoplay: \"pace turn: turn T, player P (computer|person), wall W s,\n"
                 "                      game G s, frames F; game seconds by state S:SECONDS ...\" as each turn\n"
                 "                      ends (the game's clock gains at most 0.02 s a frame) and \"pace bid: ...\"\n"
                 "                      as each bidder's turn in an auction ends\n"
                 "  --person [drag|dock] with --human-seat, the simulator's scripted person plays the seat on the\n"
                 "                      screens through the window's input: \"click X Y\" per press and \"drag X1 Y1\n"
                 "                      X2 Y2 N\" per throw (dock: thrown from the dock's roll control, a click),\n"
                 "                      the game held until the touch has come (default drag); on the drawn\n"
                 "                      screens the game's steps are those it takes behind the double, and\n"
                 "                      after the game he leaves by the heat map and the statistics\n"
                 "  --looks DIR         with --person: the first tutorial page, heat map and statistics shown,\n"
                 "                      as DIR/NAME.txt (the control's dump) and DIR/NAME.png\n"
                 "  --guide             with --person on the drawn screens: a line \"guide N tutorial T page P:\n"
                 "                      ...\" per tutorial page read (with --looks also DIR/Guide-N-tT-pP), \"guide\n"
                 "                      N.2 ...\" as a two-control page presses its second, and\n"
                 "                      at game over \"guide: pages N, tutorials T, again A, out of place W\"\n"
                 "  --starting-properties N with --autoplay: the house rule's properties dealt at the start\n"
                 "                      (0, 2, 4 or 256: all; default the default rules')\n"
                 "  --starting-money C  with --autoplay: the house rules' starting-money choice, 0 to 2 (the\n"
                 "                      pack's low, middle and high amounts; default the default rules')\n"
                 "  --go-money C        with --autoplay: the house rules' money for passing Go, 0 none, 1 or 2\n"
                 "                      the pack's two amounts (default the default rules')\n"
                 "  --errands           with --person on the drawn screens: he also offers one trade, builds once\n"
                 "                      he holds a group, and at his 12th turn saves, quits and loads the save\n"
                 "  --answers F         \"id,count\" lines of the events the controller answered, up to game over\n"
                 "  --screens real|double the game's screens drawn (default) or the headless double instead;\n"
                 "                      with --autoplay, real draws them (the HUD) over the computers' game\n"
                 "  --tabletop [1|0]    with --autoplay, a table-top game with the seats on the four sides\n"
                 "                      (with --human-seat or --tabletop the game's screens are drawn); with\n"
                 "                      --fixture partners, the table-top chooser over the HUD's boxes\n"
                 "  --audio-device SPEC the sound output: alsa[:NAME], null or wav:FILE, with null and wav\n"
                 "                      taking \",speed=K\" (default: QUORVANE_AUDIO_DEVICE, else ALSA's default\n"
                 "                      or the null device)\n"
                 "  --sound-log FILE    one line per sound played: \"FRAME SLOT FILE\", FRAME the output\n"
                 "                      frame (48000 Hz) its first samples are mixed at, and \"FRAME underrun N\"\n"
                 "                      when the output ran dry and wrote N frames of silence\n"
                 "  --fixture NAME      show the deal screen NAME (purchase, auction, manage, build, trade or\n"
                 "                      partners) at the main menu with a fixed request; what it sends the game\n"
                 "                      prints as \"game <- ID DATA\"\n"
                 "  --dump-views F      with --fixture: the screen's views, one line each, into F once shown\n"
                 "  --trace F           one line \"FRAME QUEUE ID\" per event a queue delivers (ui, game or other)\n"
                 "  --control FIFO      commands from the named pipe, one a line, each answered on standard output\n"
                 "                      \"control: ok\" or \"control: error TEXT\": idle (answered once nothing\n"
                 "                      moves), dump F (the visible screens' views), shot F (a PNG of the frame),\n"
                 "                      post ui|game ID [N|dialog0..dialog3] (queues an event), until shown\n"
                 "                      CLASS and until text CLASS OUTLET TEXT (answered, after a line \"until:\n"
                 "                      frame F\", in the first frame F in which the screen has ended its show\n"
                 "                      animation, or its outlet's label says TEXT)\n"
                 "  --event-log FILE    the game turn by turn: its event log's lines, the dice faces and the\n"
                 "                      payments (the same seed and input write the same file)\n"
                 "  --check-rules       the rule checks after every turn; the figures at the end add\n"
                 "                      \"violations V\", and the run ends with status 3 when there are any\n"
                 "  --help              this text\n"
                 "Closing the window ends the game.\n",
                 kMaxFrames);
}

// Takes plain decimal digits from 1 to kMaxFrames and nothing else. The first character is tested
// by hand because strtoull would skip blanks and accept a sign, turning "-1" into a huge value; an
// empty text fails the same test. Zero is refused, so options with a choice 0 compare the text
// with "0" themselves. value may be overwritten even when the result is false.
bool parseNumber(const char* text, unsigned long long& value) {
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    // strtoull reports overflow through errno and does not clear it on success, so an ERANGE left
    // by an earlier call would make a good number fail.
    errno = 0;
    value = std::strtoull(text, &end, 10);
    return *end == '\0' && errno != ERANGE && value >= 1 && value <= kMaxFrames;
}

// The extra %c catches anything after the height: "800x600" fills two fields and passes,
// "800x600p" fills three and fails. size is put together again from the parsed numbers, so
// "0800x0600" comes out as "800x600"; on failure it is left as it was.
bool parseDisplay(const char* text, std::string& size) {
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    size = std::to_string(w) + "x" + std::to_string(h);
    return true;
}

// Appends to frames, in the order given; neither order nor duplicates matter, since onFrame only
// asks whether a number is in the list. After a bad entry the numbers before it stay in the
// vector, which is harmless because main then ends with status 2.
bool parseFrameList(const char* text, std::vector<unsigned long long>& frames) {
    std::string list = text;
    size_t at = 0;
    // The test is <= so that an empty last entry is still looked at. "3,7" is read at 0 and 2,
    // then at becomes 4, past the size 3, and the loop ends. With "3," the second pass starts at
    // 2, equal to the size, and the empty piece is refused by parseNumber, as is an empty list.
    while (at <= list.size()) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        unsigned long long frame = 0;
        if (!parseNumber(list.substr(at, comma - at).c_str(), frame)) return false;
        frames.push_back(frame);
        at = comma + 1;
    }
    return !frames.empty();
}

struct LoadLog {
    double totalMs = 0;
    unsigned long long frame = 1;  // the frame being drawn
};
// Shared by two observers: onFrame keeps the frame number current and logLoadStep adds up the
// times. It is a global so that its address stays valid for the whole run of the main loop.
LoadLog gLoadLog;

// The total is the sum of the steps' own times, not the time passed since the start: steps of 10
// ms and 25 ms give 35 ms, whatever went by between them.
void logLoadStep(void* context, int step, double ms) {
    auto* log = static_cast<LoadLog*>(context);
    log->totalMs += ms;
    std::printf("load step %d %.3f ms\n", step, ms);
    // kLoadComplete is the value after the last step, so the step before it is the one whose end
    // closes the loading and prints the total.
    if (step == Qel::QuorvaneZerirad::QuorvaneEAGLView::kLoadComplete - 1)
        std::printf("loading complete: frame %llu, %.3f ms\n", log->frame, log->totalMs);
    // Standard output is usually block-buffered when it goes to a pipe or a file; the flush lets a
    // reader follow the loading while the game is still running.
    std::fflush(stdout);
}

// The context of both frame observers. The pointers are borrowed: main owns the tools and sets a
// pointer only when an option asked for that tool, so null means it is off. main sets them back to
// null once the main loop has returned, before the tools are destroyed.
struct Shots {
    std::string folder;
    std::vector<unsigned long long> frames;
    bool logLoad = false;
    Quorvane::Tools::AutoPlay* autoplay = nullptr;
    Quorvane::Tools::Fixture* fixture = nullptr;
    Quorvane::Tools::Control* control = nullptr;
    Quorvane::Tools::FrameTimes* frameTimes = nullptr;
    Quorvane::Tools::GameRecord* record = nullptr;
    Quorvane::Tools::Person* person = nullptr;
    Quorvane::Tools::AnswerCounts* answers = nullptr;
};
Shots gShots;

// A game turn takes a few hundred frames at most; a run that spends this many per turn asked for is stuck.
constexpr unsigned long long kAutoplayFramesPerTurn = 3000;
// The budget when no --turns is given. With --turns 12 the other constant applies and the budget
// is 3000 * 13 = 39000 frames, one turn's worth more than asked for.
constexpr unsigned long long kAutoplayFramesForAGame = 2000000;

// Narrows parseNumber to a range. A low of 0 would not let a zero through, because parseNumber has
// already refused it; callers that allow 0 test for it first.
bool parseCount(const char* text, unsigned long long low, unsigned long long high, unsigned long long& value) {
    return parseNumber(text, value) && value >= low && value <= high;
}

// Accepts what strtod does, such as "0.02" or "2e-2", as long as nothing follows the number.
// seconds is written only on success.
bool parseStep(const char* text, float& seconds) {
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    // The range test is negated as a whole instead of asking for v < 0.001 or v > 1, because
    // strtod also reads "nan": each comparison with NaN is false, so only this form refuses it.
    if (end == text || *end != '\0' || errno == ERANGE || !(v >= 0.001 && v <= 1.0)) return false;
    seconds = static_cast<float>(v);
    return true;
}

// Before each frame is presented: counts frames for the load log and saves the frames asked for, read back
// from the frame the game just drew.
void onFrame(void* context, uint64_t frame) {
    auto* shots = static_cast<Shots*>(context);
    // The loading steps that end after this point belong to the next frame, hence the + 1. This
    // runs for every frame, whether or not --log-load was given.
    gLoadLog.frame = frame + 1;
    // Autoplay has its turn after all the other tools, so by the time it may ask for the exit they
    // have handled this frame too, and the violations read for the exit status come after the
    // record's own onFrame.
    if (shots->fixture) shots->fixture->onFrame(frame);
    if (shots->frameTimes) shots->frameTimes->onFrame(frame);
    if (shots->control) shots->control->onFrame(frame);
    if (shots->record) shots->record->onFrame(frame);
    if (shots->person) shots->person->onFrame(frame);
    if (shots->answers) shots->answers->onFrame();
    if (shots->autoplay) {
        using Status = Quorvane::Tools::AutoPlay::Status;
        const Status status = shots->autoplay->onFrame(frame);
        // Once the game is no longer running the program is asked to end: status 1 for anything
        // but Done, 3 when it is Done but the record counted rule violations, else 0. A game that
        // failed gives 1 even if there were violations as well. Without a record 3 cannot occur.
        if (status != Status::Running)
            if (auto* app = Qel::QuorvaneZerirad::GameApplication::GetInstance())
                app->RequestExit(status != Status::Done ? 1 : shots->record && shots->record->violations() ? 3 : 0);
    }
    // Most frames leave here. The list is searched from the front for each frame, which is cheap
    // for the few numbers typed on a command line; with no --shot-frames it is empty and no frame
    // is saved by this path.
    if (std::find(shots->frames.begin(), shots->frames.end(), frame) == shots->frames.end()) return;
    // 32 bytes just hold the longest name: 7 characters of "/frame-", up to 20 digits of a 64-bit
    // number, 4 of ".png" and the closing zero. %05llu pads but does not cut, so frame 42 gives
    // "/frame-00042.png" and frame 123456 keeps its six digits.
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05llu.png", static_cast<unsigned long long>(frame));
    Quorvane::Tools::SaveFrame(shots->folder + name);
}

// Right after each frame's draw: what the shots list as drawn is what that frame drew.
void onDrawn(void* context, uint64_t) {
    // Kept apart from onFrame because autoplay has to note its state right after the draw, before
    // later work can change what the picture shows.
    if (auto* shots = static_cast<Shots*>(context); shots->autoplay) shots->autoplay->onDrawn();
}

}  // namespace

// Runs in four stages: read the options, check those that depend on one another, build the tools
// asked for and hook them into the launch record, then run the platform's main loop and take the
// hooks away. Wrong options, or a tool that cannot open its files, end with status 2 before the
// loop starts; otherwise the loop's own status is returned. The tools are locals here so that they
// outlive the loop.
int main(int argc, char** argv) {
    bool shotFramesGiven = false;
    Quorvane::Tools::AutoPlayOptions autoplay;
    Quorvane::Tools::FixtureOptions fixtureOptions;
    Quorvane::Tools::ControlOptions controlOptions;
    Quorvane::Tools::GameRecordOptions recordOptions;
    Quorvane::Tools::PersonOptions personOptions;
    Quorvane::Tools::GameHookOptions hookOptions;
    std::string audioDevice, soundLogPath, frameTimesPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            usage(stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--frames") == 0) {
            unsigned long long frames = 0;
            // The count is tested first because argv[argc] is a null pointer, which parseNumber
            // would read through. The options below that take a value guard it in the same way or
            // put an empty string in its place.
            if (i + 1 >= argc || !parseNumber(argv[i + 1], frames)) {
                std::fprintf(stderr, "quorvane: --frames needs a number from 1 to %llu\n", kMaxFrames);
                return 2;
            }
            Qel::QuorvaneZerirad::launchRecord().frameLimit = frames;
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--display") == 0) {
            std::string size;
            if (i + 1 >= argc || !parseDisplay(argv[i + 1], size)) {
                std::fprintf(stderr, "quorvane: --display needs a size WxH, each side from 1 to 16384\n");
                return 2;
            }
            // The screen layer reads the window's size from its environment when it opens the display.
            setenv("QUORVANE_SCREEN_SIZE", size.c_str(), 1);
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--log-load") == 0) {
            gShots.logLoad = true;
            continue;
        }
        if (std::strcmp(argv[i], "--shots") == 0) {
            if (i + 1 >= argc || !*argv[i + 1]) {
                std::fprintf(stderr, "quorvane: --shots needs a folder\n");
                return 2;
            }
            gShots.folder = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--shot-frames") == 0) {
            // Given twice, the option adds to the list instead of replacing it, as parseFrameList
            // appends.
            if (i + 1 >= argc || !parseFrameList(argv[i + 1], gShots.frames)) {
                std::fprintf(stderr, "quorvane: --shot-frames needs frame numbers from 1, separated by commas\n");
                return 2;
            }
            shotFramesGiven = true;
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--autoplay") == 0 || std::strcmp(argv[i], "--seed") == 0 ||
            std::strcmp(argv[i], "--turns") == 0) {
            // The third character tells the three options apart: 'a' for --autoplay, 's' for
            // --seed, and what is left is --turns. A further option in this branch needs a
            // different letter there, or a full comparison.
            const bool players = argv[i][2] == 'a', seed = argv[i][2] == 's';
            const unsigned long long low = players ? 2 : 1, high = players ? 4 : seed ? 0xFFFFFFFFull : 10000;
            unsigned long long value = 0;
            if (i + 1 >= argc || !parseCount(argv[i + 1], low, high, value)) {
                std::fprintf(stderr, "quorvane: %s needs a number from %llu to %llu\n", argv[i], low, high);
                return 2;
            }
            // seeded is set only here, so the seeded generators are installed only when --seed is
            // on the command line. The default seed still reaches the tools through autoplay.seed,
            // but the generators are then not replaced.
            if (players)
                autoplay.players = static_cast<int>(value);
            else if (seed)
                autoplay.seed = static_cast<uint32_t>(value), hookOptions.seeded = true;
            else
                autoplay.turns = static_cast<int>(value);
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--draw-every") == 0) {
            unsigned long long frames = 0;
            if (i + 1 >= argc || !parseCount(argv[i + 1], 1, 1000, frames)) {
                std::fprintf(stderr, "quorvane: --draw-every needs a number from 1 to 1000\n");
                return 2;
            }
            Qel::QuorvaneZerirad::launchRecord().setDrawEvery(static_cast<uint32_t>(frames));
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--frame-times") == 0) {
            if (i + 1 >= argc || !*argv[i + 1]) {
                std::fprintf(stderr, "quorvane: --frame-times needs a file\n");
                return 2;
            }
            frameTimesPath = argv[++i];
            continue;
        }
        if (std::strcmp(argv[i], "--pace") == 0) {
            autoplay.pace = true;
            continue;
        }
        if (std::strcmp(argv[i], "--tabletop") == 0) {
            autoplay.tabletop = true;
            // The value is optional, so the next argument is used up only when it is exactly "1"
            // or "0". In "--tabletop --autoplay 3" it is neither, and --autoplay is left for the
            // next round of the loop. "--tabletop 0" switches off an earlier --tabletop.
            if (i + 1 < argc && (std::strcmp(argv[i + 1], "1") == 0 || std::strcmp(argv[i + 1], "0") == 0))
                autoplay.tabletop = argv[++i][0] == '1';
            continue;
        }
        if (std::strcmp(argv[i], "--starting-properties") == 0) {
            // A missing value becomes an empty string, which matches none of the choices and so
            // ends in the same message as a wrong one.
            const char* value = i + 1 < argc ? argv[i + 1] : "";
            // Compared as text, because 0 is a choice that parseNumber refuses and the others do
            // not form a range. "02" is therefore refused as well. -1 only marks a value that was
            // not recognised.
            const int n = std::strcmp(value, "0") == 0     ? 0
                          : std::strcmp(value, "2") == 0   ? 2
                          : std::strcmp(value, "4") == 0   ? 4
                          : std::strcmp(value, "256") == 0 ? 256
                                                           : -1;
            if (n < 0) {
                std::fprintf(stderr, "quorvane: --starting-properties needs 0, 2, 4 or 256 (all dealt)\n");
                return 2;
            }
            autoplay.startingProperties = n;
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--starting-money") == 0 || std::strcmp(argv[i], "--go-money") == 0) {
            const bool start = argv[i][2] == 's';
            const char* value = i + 1 < argc ? argv[i + 1] : "";
            // The tests run from left to right: for an empty value the first one is already true,
            // so value[1], which would lie past the end, is not read.
            if (value[0] < '0' || value[0] > '2' || value[1] != '\0') {
                std::fprintf(stderr, "quorvane: %s needs a choice from 0 to 2\n", argv[i]);
                return 2;
            }
            (start ? autoplay.startingMoney : autoplay.goMoney) = value[0] - '0';
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--human-seat") == 0) {
            // One seat, or several separated by commas: people passing the device, or around the table.
            const char* seats = i + 1 < argc ? argv[i + 1] : "";
            unsigned mask = 0;
            bool good = true;
            // Each pass takes one seat digit and then looks at the character after it: the end of
            // the text finishes the list, a comma goes on, and the loop's own ++at steps over that
            // comma. "0,2" sets bit 0 and then bit 2, giving the mask 5. An empty list, a seat
            // named twice as in "1,1", and a comma at the end as in "0," all leave good false.
            for (const char* at = seats; good; ++at) {
                good = *at >= '0' && *at <= '3' && !(mask & (1u << (*at - '0')));
                if (!good) break;
                mask |= 1u << (*at - '0');
                if (*++at == '\0') break;
                good = *at == ',';
            }
            if (!good) {
                std::fprintf(stderr, "quorvane: --human-seat needs seats from 0 to 3, separated by commas\n");
                return 2;
            }
            // The first seat named, not the lowest: "2,0" gives humanSeat 2 and the mask 5. Later
            // code uses humanSeat as the sign that a person plays at all (negative: nobody) and
            // the mask for who they are.
            autoplay.humanSeat = seats[0] - '0';
            autoplay.humanSeats = mask;
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--music") == 0) {
            unsigned long long value = 0;
            // "0" is let through by its own comparison because parseCount cannot accept it; value
            // then keeps the 0 it was initialised with.
            if (i + 1 >= argc || !(std::strcmp(argv[i + 1], "0") == 0 || parseCount(argv[i + 1], 1, 4, value))) {
                std::fprintf(stderr, "quorvane: --music needs a choice from 0 to 4\n");
                return 2;
            }
            autoplay.music = static_cast<int>(value);
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--language") == 0) {
            unsigned long long value = 0;
            // The same detour for 0 as with --music, here with 5 as the highest choice.
            if (i + 1 >= argc || !(std::strcmp(argv[i + 1], "0") == 0 || parseCount(argv[i + 1], 1, 5, value))) {
                std::fprintf(stderr, "quorvane: --language needs a language value from 0 to 5\n");
                return 2;
            }
            autoplay.language = static_cast<int>(value);
            ++i;
            continue;
        }
        if (std::strcmp(argv[i], "--audio-device") == 0 || std::strcmp(argv[i], "--sound-log") == 0) {
            if (i + 1 >= argc || !*argv[i + 1]) {
                std::fprintf(stderr, "quorvane: %s needs a value\n", argv[i]);
                return 2;
            }
            (argv[i][2] == 'a' ? audioDevice : soundLogPath) = argv[i + 1];
            ++i;
            continue;
        }
        // From here on the tools read their own options. This parser has no error flag, unlike the
        // four below, so a true result just moves on to the next argument.
        if (Quorvane::Tools::ParsePersonOption(i, argc, argv, personOptions)) continue;
        bool fixtureError = false;
        // The parsers are tried in order and the first that knows the option ends the search. True
        // with fixtureError set means that the option was known but its value was not accepted,
        // which ends the program; false from all four leaves the argument to the tests below.
        if (Quorvane::Tools::ParseGameHookOption(i, argc, argv, hookOptions, fixtureError) ||
            Quorvane::Tools::ParseFixtureOption(i, argc, argv, fixtureOptions, fixtureError) ||
            Quorvane::Tools::ParseControlOption(i, argc, argv, controlOptions, fixtureError) ||
            Quorvane::Tools::ParseGameRecordOption(i, argc, argv, recordOptions, fixtureError)) {
            if (fixtureError) return 2;
            continue;
        }
        if (std::strcmp(argv[i], "--frame-step") == 0) {
            float seconds = 0;
            if (i + 1 >= argc || !parseStep(argv[i + 1], seconds)) {
                std::fprintf(stderr, "quorvane: --frame-step needs seconds from 0.001 to 1\n");
                return 2;
            }
            Qel::QuorvaneZerirad::launchRecord().frameStep = seconds;
            ++i;
            continue;
        }
        std::fprintf(stderr, "quorvane: unknown option %s (see --help)\n", argv[i]);
        return 2;
    }
    // The checks between options wait until the whole command line is read, so the order in which
    // the options were typed makes no difference.
    if (shotFramesGiven && gShots.folder.empty()) {
        std::fprintf(stderr, "quorvane: --shots and --shot-frames go together\n");
        return 2;
    }
    // A folder alone is enough with --autoplay, which saves its own turn pictures there; without a
    // game to play, nothing would ever be written to it.
    if (!gShots.folder.empty() && !shotFramesGiven && !autoplay.players) {
        std::fprintf(stderr, "quorvane: --shots needs --shot-frames or --autoplay\n");
        return 2;
    }
    // --tabletop is stored with the autoplay options but also steers a fixture. It is copied after
    // the loop because --fixture and --tabletop may come in either order.
    fixtureOptions.tabletop = autoplay.tabletop;
    // The partners fixture is the one use of --tabletop that needs no autoplay game.
    if (autoplay.tabletop && !autoplay.players && fixtureOptions.name != "partners") {
        std::fprintf(stderr, "quorvane: --tabletop goes with --autoplay\n");
        return 2;
    }
    // A choice of 0 is a real one, so "not given" has to be a negative number here, and the test
    // is >= 0 instead of a plain truth test.
    if (autoplay.music >= 0 && !autoplay.players) {
        std::fprintf(stderr, "quorvane: --music goes with --autoplay\n");
        return 2;
    }
    if (!personOptions.looks.empty() && !personOptions.on) {
        std::fprintf(stderr, "quorvane: --looks goes with --person\n");
        return 2;
    }
    if (personOptions.on && autoplay.humanSeat < 0) {
        std::fprintf(stderr, "quorvane: --person goes with --human-seat\n");
        return 2;
    }
    autoplay.person = personOptions.on;
    if (hookOptions.seeded) {
        // Installed before any tool is built and before the main loop starts, so that whatever
        // draws random numbers from here on finds the seeded generators in place. Autoplay also
        // gets ReseedRandom as a callback; without --seed the callback is not set.
        Quorvane::Tools::InstallSeededRandom(autoplay.seed);
        autoplay.reseed = &Quorvane::Tools::ReseedRandom;
    }
    // The headless double in place of the drawn screens: the game runs behind it as the autoplay's does.
    if (hookOptions.doubleScreens) Qel::QuorvaneZerirad::launchRecord().screensDrawn = false;
    // Declared outside the if, like the other tools, because gShots only borrows the pointer and
    // the object has to live until the main loop has returned.
    std::unique_ptr<Quorvane::Tools::AnswerCounts> answers;
    if (!hookOptions.answersPath.empty())
        gShots.answers = (answers = std::make_unique<Quorvane::Tools::AnswerCounts>(hookOptions.answersPath)).get();
    // Called only when the option was given; otherwise the output is left to the choice the help
    // text describes for the default.
    if (!audioDevice.empty()) Qel::Asound::SetDeviceSpec(audioDevice.c_str());
    // Made in any case but set as the backend only once its file is open, so without --sound-log
    // the game plays without this layer in between. After set the audio code holds the address of
    // this local, which is why it is taken back at the end of main.
    Quorvane::Tools::SoundLog soundLog;
    if (!soundLogPath.empty()) {
        if (!soundLog.open(soundLogPath)) {
            std::fprintf(stderr, "quorvane: cannot write %s\n", soundLogPath.c_str());
            return 2;
        }
        pellix::PxAudioBackend::set(&soundLog);
    }
    std::unique_ptr<Quorvane::Tools::GameRecord> record;
    // Either option is enough: --check-rules without --event-log still needs the record, because
    // onFrame takes the count of violations from it.
    if (!recordOptions.eventLogPath.empty() || recordOptions.checkRules) {
        record = std::make_unique<Quorvane::Tools::GameRecord>(recordOptions);
        if (!record->open()) return 2;
        gShots.record = record.get();
    }
    std::unique_ptr<Quorvane::Tools::FrameTimes> frameTimes;
    if (!frameTimesPath.empty()) {
        // The second argument tells FrameTimes whether there is an autoplay game, as the lines it
        // writes differ: those of the game's frames with one, those of every presented frame
        // without.
        frameTimes = std::make_unique<Quorvane::Tools::FrameTimes>(frameTimesPath, autoplay.players > 0);
        if (!frameTimes->open()) {
            std::fprintf(stderr, "quorvane: cannot write %s\n", frameTimesPath.c_str());
            return 2;
        }
        gShots.frameTimes = frameTimes.get();
        // Autoplay gets the same object as gShots. FrameTimes and the record therefore have to be
        // built before the AutoPlay below, which is handed the finished options.
        autoplay.frameTimes = frameTimes.get();
    }
    std::unique_ptr<Quorvane::Tools::AutoPlay> player;
    if (autoplay.players) {
        // Empty when --shots was not given. The checks above have made sure that a folder without
        // --shot-frames comes together with a game.
        autoplay.shots = gShots.folder;
        autoplay.record = record.get();
        // A game with a person at a seat waits for him as long as he takes: no frame budget runs out meanwhile
        // (frames with --frame-step follow each other as fast as they are made).
        autoplay.maxFrames = autoplay.humanSeat >= 0 ? 0
                             : autoplay.turns        ? kAutoplayFramesPerTurn * (autoplay.turns + 1)
                                                     : kAutoplayFramesForAGame;
        // All fields of the options are filled in by now; a value put into autoplay after this
        // line may not reach the player.
        player = std::make_unique<Quorvane::Tools::AutoPlay>(autoplay);
        gShots.autoplay = player.get();
        // The autoplay game is started and played through the controller, not through the screens; a person's
        // seat, a table-top game and --screens real show the game's screens (the HUD) over the board.
        if (autoplay.humanSeat < 0 && !autoplay.tabletop && !hookOptions.realScreens)
            Qel::QuorvaneZerirad::launchRecord().screensDrawn = false;
    }
    std::unique_ptr<Quorvane::Tools::Person> person;
    if (personOptions.on) {
        // The person gets the whole mask, not just the first seat, since several people may share
        // the device or the table, and the seed whether or not --seed was given.
        person = std::make_unique<Quorvane::Tools::Person>(personOptions, autoplay.humanSeats, autoplay.seed);
        // Has to come before the main loop starts, so that he is in place from the first frame.
        // The checks above guarantee that a human seat was named by then.
        person->install();
        gShots.person = person.get();
    }
    std::unique_ptr<Quorvane::Tools::Fixture> fixture;
    if (!fixtureOptions.name.empty())
        gShots.fixture = (fixture = std::make_unique<Quorvane::Tools::Fixture>(fixtureOptions)).get();
    std::unique_ptr<Quorvane::Tools::Control> control;
    // A trace alone, without a pipe, also needs the Control object. open reports through its
    // result whether what was asked for could be set up, and a failure ends the program before the
    // window appears.
    if (!controlOptions.tracePath.empty() || !controlOptions.fifoPath.empty()) {
        control = std::make_unique<Quorvane::Tools::Control>(controlOptions);
        if (!control->open()) return 2;
        gShots.control = control.get();
    }
    // The hooks are set last, when every tool stands, so no frame can reach a half-built one. Both
    // take &gShots, a global, as their context, and the callbacks cast it back to Shots; a
    // different context needs a matching change there.
    Qel::QuorvaneZerirad::launchRecord().frameObserver = {&onFrame, &gShots};
    Qel::QuorvaneZerirad::launchRecord().drawObserver = {&onDrawn, &gShots};
    // This one has gLoadLog as its context, not gShots, to match the cast in logLoadStep.
    if (gShots.logLoad) Qel::QuorvaneZerirad::launchRecord().loadObserver = {&logLoadStep, &gLoadLog};
    // Returns only when the main loop has ended, whether by the frame limit, the exit that onFrame
    // requests or the closing of the window.
    const int status = Qel::Vimble::Main(argc, argv);
    // The observers stay registered with &gShots, so the pointers are cleared before any tool is
    // destroyed: a late call then finds null and skips the tool instead of using a dead object.
    gShots.autoplay = nullptr;
    gShots.fixture = nullptr;
    gShots.control = nullptr;
    gShots.frameTimes = nullptr;
    gShots.record = nullptr;
    gShots.person = nullptr;
    gShots.answers = nullptr;
    // Destroyed by hand, ahead of the two calls below; the other tools go at the end of main, in
    // the reverse order of their declaration, so the player goes before the record and the frame
    // times it was given.
    answers.reset();
    // Called whether or not --seed installed anything.
    Quorvane::Tools::RemoveSeededRandom();
    // The backend may still be soundLog, which dies when main returns; taking it out here keeps
    // anything that runs during exit from calling through a dead object.
    pellix::PxAudioBackend::set(nullptr);
    return status;
}
