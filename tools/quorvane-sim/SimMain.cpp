// quorvane-sim: plays whole games with no graphics, on the default rules pack of the resources folder
// ($QUORVANE_APP_DIR, else app/native beside the program's bin/ folder), read as the game reads it: computer players
// on the rules alone, or, with --controller, through the game controller with a scripted human in seat 0.
//   quorvane-sim [--controller] [--games N] [--players 2..4] [--levels L1,L2,..] [--seed S] [--cap TURNS]
//                [--check-saves 0|1] [--landings FILE] [--answers FILE] [--quit-at TURN] [--resume]
//                [--audio SPEC] [--help]

#include "tools/quorvane-sim/SimMain.h"

#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/facade/QelAudioCoreWrapper.h"
#include "audio/output/Dac.h"
#include "compat/asound/Asound.h"
#include "engine/core/PxAudioBackend.h"
#include "engine/core/PxAudioEffectManager.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/SoundBank.h"
#include "game/rules/GameTypes.h"
#include "io/StorageDirectory.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tools/common/StandardErrorLog.h"
#include "tools/quorvane-sim/ControllerSimulator.h"
#include "tools/quorvane-sim/Simulator.h"

using quorvane_sim::SimOptions;

namespace {

// The path is relative and is joined to the resources directory by plain string concatenation,
// with no separator added, so the directory string has to bring its own trailing slash. The usage
// text prints the same constant.
constexpr const char* kRulesPack = "Quorvane/content_full_zerirad/classic/rules/pack.bin";

// Filled by parse() and read by RunSimulator. The sim part is handed on whole to whichever
// simulator is made. An empty landings, answers or audio string means the option was not given,
// which is unambiguous because the option table refuses an empty value for these three.
struct Args {
    SimOptions sim;
    std::string landings;
    std::string answers;
    bool help = false;
    bool controller = false;
    std::string audio;
};

// With --audio: the audio facade and the sound bank started as the application starts them, the effect manager
// advanced by every frame, and the frames paced to the output device (a frame waits until the device has taken
// the frames before it). Counts the sounds played, effects and music tracks apart.
class SimAudio final : public pellix::PxAudioBackend {
public:
    // The device spec is set before Init, so that it is in place when the engine comes up. This
    // object becomes the backend only once the engine reports itself initialized. On false
    // m_started is still false, and the later stop() from the destructor then does nothing.
    bool start(const std::string& spec) {
        Qel::Asound::SetDeviceSpec(spec.c_str());
        Qel::Allocator::ICoreAllocator* allocator = Qel::Allocator::ICoreAllocator::GetDefaultAllocator();
        Qel::Audio::QelAudioCoreWrapper::Init(allocator, Qel::Audio::kVoiceManagementTracked);
        if (!Qel::Audio::QelAudioCoreWrapper::IsInitialized()) return false;
        Qel::QuorvaneZerirad::SoundBank::LoadSoundBank(allocator);
        pellix::PxAudioBackend::set(this);
        // The device's frame counter need not be at zero here, so pacing is measured from this
        // value. With a start of 4800, a first frame of 0.1 s is due at 4800 + 4800 = 9600.
        m_start = framesWritten();
        m_started = true;
        return true;
    }
    // The backend registration is a bare pointer to this object, so it has to be withdrawn on an
    // early return from RunSimulator too. After an explicit stop() the m_started test makes this
    // second call do nothing.
    ~SimAudio() override { stop(); }
    void stop() {
        if (!m_started) return;
        m_started = false;
        // The backend is withdrawn first, so that no new sound is sent to an engine that is
        // closing. The sound bank goes last, after the engine that plays from it.
        pellix::PxAudioBackend::set(nullptr);
        // The count is copied while the engine is still up, because the Dac is reached through the
        // wrapper that is shut down next. report() prints this copy.
        m_underruns = dac() ? dac()->GetUnderrunCount() : 0;
        Qel::Audio::QelAudioCoreWrapper::Shutdown();
        Qel::QuorvaneZerirad::SoundBank::ShutdownSoundBank();
    }
    // Advances the effects by one frame, then waits until the device has taken the sound time of
    // the frames so far. The total is kept in seconds as a double and converted afresh, so that
    // dropping the fraction of a sample does not add up from frame to frame.
    void frame(float seconds) {
        float s = seconds;
        pellix::PxAudioEffectManager::getInstance().update(s);
        m_seconds += seconds;
        const uint64_t due = m_start + static_cast<uint64_t>(m_seconds * 48000.0);
        // The device's clock paces the game; a device that stops taking frames does not hold it for ever.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Polls once a millisecond. The five seconds are counted anew for each call, so they bound
        // the wait of one frame and not of the whole run.
        while (framesWritten() < due && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void report() const {
        std::printf("audio: effects %d, music tracks %d, underruns %u\n", m_effects, m_music, m_underruns);
    }

    // The overrides pass the call on to the facade unchanged, except play(), which also counts.
    // The effect manager and the music code thus get the same behaviour as without this class in
    // between.
    Voice* createVoice() override { return facade().createVoice(); }
    float play(Voice* voice, const Qel::Audio::SoundData* sound) override {
        const float id = facade().play(voice, sound);
        // An id of zero means that no sound was started, so it is left out of the counts, and the
        // caller still gets it back unchanged.
        if (id != 0.0f) {
            // A sound is told apart by its address within the bank's array: from the first music
            // slot up to the end of the bank it is a music track, and anything else counts as an
            // effect. A change in the slot order therefore changes the report.
            const auto* bank = Qel::QuorvaneZerirad::SoundBank::gSoundBank;
            const bool music = sound >= bank + Qel::QuorvaneZerirad::SoundBank::kFirstMusicSlot &&
                               sound < bank + Qel::QuorvaneZerirad::SoundBank::kSlotCount;
            ++(music ? m_music : m_effects);
        }
        return id;
    }
    void stop(Voice* voice) override { facade().stop(voice); }
    bool isPlaying(Voice* voice, float id) override { return facade().isPlaying(voice, id); }
    void setVolume(Voice* voice, float volume) override { facade().setVolume(voice, volume); }
    void update() override { facade().update(); }
    bool hasLetGo(Voice* voice, uint32_t& mark) override { return facade().hasLetGo(voice, mark); }

private:
    static Qel::Audio::Core::Dac* dac() {
        return static_cast<Qel::Audio::Core::Dac*>(Qel::Audio::QelAudioCoreWrapper::GetDac());
    }
    // Without a Dac this gives 0 and not a null access, so start() and frame() can call it without
    // a test of their own.
    static uint64_t framesWritten() { return dac() ? dac()->GetFramesWritten() : 0; }
    bool m_started = false;
    uint64_t m_start = 0;
    double m_seconds = 0.0;
    int m_effects = 0;
    int m_music = 0;
    unsigned m_underruns = 0;
};

// Takes the whole text or nothing: "12x" fails because strtol stops at the x, and an empty text
// fails because no digit was read. errno is cleared first, since strtol sets it on overflow but
// does not reset it on success. out is written only on success.
bool parseInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < lo || v > hi) return false;
    out = v;
    return true;
}

// One entry per option; new options are one more row. range says what the value may be, for the usage text and
// for the message about a bad value.
struct Option {
    const char* name;
    const char* range;
    const char* help;
    std::function<bool(Args&, const char*)> apply;  // null: the option takes no value
    // A row fills either apply or set. parse() looks at apply alone to decide, so a row with a
    // null apply must have a set, or the call would throw.
    std::function<void(Args&)> set = nullptr;       // an option without a value
};

// The table is built on the first call and not changed afterwards, so the pointer to a row that
// parse() keeps stays valid.
const std::vector<Option>& options() {
    static const std::vector<Option> table = {
        {"--games", "1 to 100000000", "number of games (1)",
         [](Args& a, const char* v) {
             long n;
             // The comma expression assigns and then yields true, so the result tells whether the
             // text was valid and not what the number was. Without it a legal zero, as in --seed 0
             // or --check-saves 0 below, would be reported as a bad value.
             return parseInt(v, 1, 100000000, n) && (a.sim.games = int(n), true);
         }},
        {"--players", "2 to 4", "players per game (4)",
         [](Args& a, const char* v) {
             long n;
             return parseInt(v, 2, 4, n) && (a.sim.players = int(n), true);
         }},
        {"--levels", "comma-separated levels, each 0 to 3", "computer level by seat, the last one repeating (2)",
         [](Args& a, const char* v) {
             // The list is emptied first, so the levels given replace those already there and a
             // second --levels replaces the first.
             a.sim.levels.clear();
             std::string s(v);
             size_t start = 0;
             // The test is <= so that an empty last item is still seen and refused. For "1,2," the
             // items are "1" and "2", then start is 4, equal to the size, and the item "" fails in
             // parseInt. An empty value fails in the same way at start 0.
             while (start <= s.size()) {
                 size_t comma = s.find(',', start);
                 std::string item = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                 long n;
                 if (!parseInt(item.c_str(), 0, 3, n)) return false;
                 a.sim.levels.push_back(int(n));
                 if (comma == std::string::npos) break;
                 start = comma + 1;
             }
             return !a.sim.levels.empty();
         }},
        {"--seed", "0 to 4294967295", "random seed (1)",
         [](Args& a, const char* v) {
             long n;
             return parseInt(v, 0, 4294967295L, n) && (a.sim.seed = uint32_t(n), true);
         }},
        {"--cap", "1 to 1000000", "turns after which a game is stopped (5000)",
         [](Args& a, const char* v) {
             long n;
             return parseInt(v, 1, 1000000, n) && (a.sim.turnCap = int(n), true);
         }},
        {"--check-saves", "0 or 1", "1: after every turn save, load into a fresh game and compare a second save",
         [](Args& a, const char* v) {
             long n;
             return parseInt(v, 0, 1, n) && (a.sim.checkSaves = n != 0, true);
         }},
        {"--landings", "a file name", "CSV file of how often a move ended on each square",
         [](Args& a, const char* v) {
             a.landings = v;
             // An empty name is refused here because CsvFile takes an empty path to mean that no
             // file is wanted, and the option would then be ignored without a word.
             return *v != '\0';
         }},
        {"--answers", "a file name", "with --controller: CSV file of how often the controller answered each event",
         [](Args& a, const char* v) {
             a.answers = v;
             return *v != '\0';
         }},
        {"--quit-at", "1 to 1000000", "with --controller: save and quit game 1 from the pause menu at this turn",
         [](Args& a, const char* v) {
             long n;
             return parseInt(v, 1, 1000000, n) && (a.sim.quitAt = int(n), true);
         }},
        {"--resume", "", "with --controller: load the game --quit-at saved (same QUORVANE_DATA_DIR) and play it on",
         nullptr, [](Args& a) { a.sim.resume = true; }},
        {"--controller", "", "play through the game controller, seat 0 a scripted human, in 0.1 s frames", nullptr,
         [](Args& a) { a.controller = true; }},
        {"--audio", "a device: alsa[:NAME], null or wav:FILE, with \",speed=K\" for null and wav",
         "with --controller: play the game's sounds on the device, its frames paced to it, and report them",
         [](Args& a, const char* v) {
             a.audio = v;
             return *v != '\0';
         }},
        {"--help", "", "this text", nullptr, [](Args& a) { a.help = true; }},
    };
    return table;
}

void usage(FILE* to) {
    std::fprintf(to, "usage: quorvane-sim [options]\n");
    for (const Option& o : options()) {
        // The name column is 13 wide, the length of --check-saves, the longest name in the table.
        // A longer name would push its help text out of line.
        if (o.apply)
            std::fprintf(to, "  %-13s VALUE  %s; VALUE is %s\n", o.name, o.help, o.range);
        else
            std::fprintf(to, "  %-13s        %s\n", o.name, o.help);
    }
    std::fprintf(to, "The rules come from %s in the resources folder ($QUORVANE_APP_DIR).\n", kRulesPack);
}

// 0 when the arguments are sound; otherwise the message has been printed and the exit status is returned.
int parse(int argc, char** argv, Args& args) {
    // Arguments are applied from left to right, so an option given twice keeps its later value.
    // The first bad one ends the parse, even if --help came before it.
    for (int i = 1; i < argc; ++i) {
        const Option* found = nullptr;
        for (const Option& o : options())
            if (std::strcmp(argv[i], o.name) == 0) found = &o;
        if (!found) {
            std::fprintf(stderr, "quorvane-sim: unknown option %s (see --help)\n", argv[i]);
            return 2;
        }
        if (!found->apply) {
            found->set(args);
            continue;
        }
        // This has to be tested before the ++i below steps to the value. The next argument is
        // taken as the value whatever it looks like: "--seed --cap" is reported as the bad value
        // --cap for --seed.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "quorvane-sim: %s needs a value: %s\n", found->name, found->range);
            return 2;
        }
        if (!found->apply(args, argv[++i])) {
            std::fprintf(stderr, "quorvane-sim: bad value for %s: %s (must be %s)\n", found->name, argv[i],
                         found->range);
            return 2;
        }
    }
    return 0;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    out.clear();
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    // fread gives 0 both at the end of the file and on an error, so only ferror can tell them
    // apart. After a failed read, out holds the part that was read before it.
    const bool failed = std::ferror(f) != 0;
    // errno is kept before fclose, which may overwrite it.
    const int readError = errno;
    std::fclose(f);
    if (failed) error = std::strerror(readError);
    return !failed;
}

// An output file written under a temporary name and renamed when complete. An empty path means no file.
struct CsvFile {
    explicit CsvFile(std::string p) : path(std::move(p)), temp(path + ".tmp") {}
    ~CsvFile() { abandon(); }
    // A copy would hold the same FILE and close it a second time in its destructor.
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    bool open() {
        // With no path there is nothing to open, which counts as success. file stays null, and
        // RunSimulator tests that later to see whether there is anything to write.
        if (path.empty()) return true;
        file = std::fopen(temp.c_str(), "w");
        if (!file) std::fprintf(stderr, "quorvane-sim: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return file != nullptr;
    }
    // Does nothing once file is null, which is the case after commit() as well. The destructor
    // therefore cannot touch a file already put in place, while a return before commit() removes
    // the temporary one.
    void abandon() {
        if (!file) return;
        std::fclose(file);
        file = nullptr;
        std::remove(temp.c_str());
    }
    // Closes the file and puts it in place; ok says whether every write so far succeeded.
    bool commit(bool ok) {
        // Needs an open file. errno is cleared only if the writes went well, so that an old value
        // is not reported as the cause of a failing flush; after a failed write it is left alone,
        // as it may still hold the reason.
        if (ok) errno = 0;
        // The call stands before "&& ok" so that it runs even after an earlier failure. For fclose
        // below this matters more, since the file would otherwise stay open.
        ok = std::fflush(file) == 0 && ok;
        int writeError = errno;
        ok = std::fclose(file) == 0 && ok;
        if (!ok && writeError == 0) writeError = errno;
        file = nullptr;
        // The temporary name is the path with .tmp added, so both lie in the same folder and the
        // rename does not have to cross file systems. An older file of that name is replaced only
        // at this point.
        if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
            ok = false;
            writeError = errno;
        }
        if (!ok) {
            std::remove(temp.c_str());
            // If no step left an error number, the message falls back to a general input/output
            // error, so that it does not end in "Success".
            std::fprintf(stderr, "quorvane-sim: cannot write %s: %s\n", path.c_str(),
                         std::strerror(writeError ? writeError : EIO));
        }
        return ok;
    }

    // The order matters: members are initialized as declared, and temp is built from path. With
    // temp first, it would read a string not yet constructed.
    std::string path, temp;
    FILE* file = nullptr;
};

}  // namespace

// The exit status is 0 for a run without complaint, for --help and for a game saved by --quit-at;
// 2 for arguments that are wrong or do not go together; 1 when a file, folder, device, rules pack
// or save fails; and 3 when the games counted violations.
int quorvane_sim::RunSimulator(int argc, char** argv, const SimProgram& program) {
    tools::SendLogToStandardError();
    Args args;
    if (int status = parse(argc, argv, args)) return status;
    // Set before the checks below, so that a program that has only the controller accepts --audio
    // or --answers without --controller and refuses --landings.
    if (program.controllerOnly) args.controller = true;
    args.sim.makeScreens = program.makeScreens;
    if (args.help) {
        usage(stdout);
        return 0;
    }

    if (!args.controller && !args.audio.empty()) {
        std::fprintf(stderr, "quorvane-sim: --audio plays the controller's sounds; add --controller\n");
        return 2;
    }
    if (!args.controller && !args.answers.empty()) {
        std::fprintf(stderr, "quorvane-sim: --answers counts the controller's answers; add --controller\n");
        return 2;
    }
    if (!args.controller && (args.sim.quitAt > 0 || args.sim.resume)) {
        std::fprintf(stderr, "quorvane-sim: --quit-at and --resume play through the controller; add --controller\n");
        return 2;
    }
    if (args.sim.quitAt > 0 && args.sim.resume) {
        std::fprintf(stderr, "quorvane-sim: --quit-at and --resume belong to two runs\n");
        return 2;
    }
    // One save holds one game, so any --games value is overridden, wherever it stood on the
    // command line.
    if (args.sim.resume) args.sim.games = 1;
    if (args.controller && !args.landings.empty()) {
        std::fprintf(stderr, "quorvane-sim: --landings counts the plain games only; leave out --controller\n");
        return 2;
    }

    // The CSV files are made before any game is played, so that a folder that cannot take them costs no run.
    // Each is written under a temporary name and renamed at the end: a failed run never leaves half a file.
    CsvFile landings(args.landings), answers(args.answers);
    // If the second file cannot be opened, the first is already there under its temporary name,
    // and its destructor removes it on this return.
    if (!landings.open() || !answers.open()) return 1;
    auto abandonLandings = [&] {
        landings.abandon();
        answers.abandon();
    };

    Qel::IO::Path::PathString8 resources;
    Qel::IO::StorageDirectory::GetAppBundledResourceDirectory(resources);
    const std::string packPath = std::string(resources.c_str()) + kRulesPack;
    std::vector<uint8_t> pack;
    std::string error;
    if (!readFile(packPath, pack, error)) {
        std::fprintf(stderr, "quorvane-sim: cannot read %s: %s\n", packPath.c_str(), error.c_str());
        abandonLandings();
        return 1;
    }
    // The controller keeps its options and, with --check-saves 1, its saves in the preferences store, which lives
    // in the data folder: $QUORVANE_DATA_DIR, else a temporary folder removed at the end.
    std::string temporaryData;
    if (args.controller) {
        const char* dataDir = std::getenv("QUORVANE_DATA_DIR");
        // A variable that is set but empty counts as not set.
        std::string folder = dataDir && *dataDir ? dataDir : "";
        if (folder.empty()) {
            // mkdtemp writes the name it chose over the six X characters, so this must be a
            // writable array and not a pointer to a literal.
            char pattern[] = "/tmp/quorvane-sim-XXXXXX";
            if (!mkdtemp(pattern)) {
                std::fprintf(stderr, "quorvane-sim: cannot make a data folder: %s\n", std::strerror(errno));
                abandonLandings();
                return 1;
            }
            // temporaryData is filled only for a folder made here. It stays empty when the user
            // named the folder, and that is what keeps the user's own data from being deleted at
            // the end.
            folder = temporaryData = pattern;
            // The last argument asks for an overwrite. With 0, a variable that is set but empty
            // would keep its empty value.
            setenv("QUORVANE_DATA_DIR", folder.c_str(), 1);
        }
    }
    // Removes the folder on any return from here on. It is declared before the audio and the
    // simulators, so it is destroyed after them and the folder outlasts their use of it. The error
    // code form of remove_all is used because a destructor must not throw.
    struct RemoveTemporary {
        const std::string& folder;
        ~RemoveTemporary() {
            std::error_code ec;
            if (!folder.empty()) std::filesystem::remove_all(folder, ec);
        }
    } removeTemporary{temporaryData};

    // The controller finds the rule pack, its strings and the sound list through the file manager.
    if (args.controller) {
        pellix::PxFileManager* files = pellix::PxFileManager::getInstance();
        files->addSearchLocation(pellix::PxFileManager::FolderLocation,
                                 (std::string(resources.c_str()) + "Quorvane/content_full_zerirad").c_str());
        files->addSearchLocation(pellix::PxFileManager::FolderLocation, resources.c_str());
        // The game's own search location, where the sound-effect list and the effect files are.
        files->addSearchLocation(pellix::PxFileManager::FolderLocation,
                                 (std::string(resources.c_str()) + "Quorvane").c_str());
    }
    SimAudio audio;
    if (!args.audio.empty()) {
        if (!audio.start(args.audio)) {
            std::fprintf(stderr, "quorvane-sim: the audio engine does not start on %s\n", args.audio.c_str());
            return 1;
        }
        // The callback holds a reference to audio, which is declared before the simulators and so
        // outlives them.
        args.sim.afterFrame = [&audio](float seconds) { audio.frame(seconds); };
    }
    // Exactly one of the two is made, and the pack's bytes are moved into it, so pack must not be
    // read afterwards. The code below picks the simulator by testing plain or viaController for
    // null.
    std::unique_ptr<quorvane_sim::Simulator> plain;
    std::unique_ptr<quorvane_sim::ControllerSimulator> viaController;
    if (args.controller)
        viaController = std::make_unique<quorvane_sim::ControllerSimulator>(args.sim, std::move(pack), 0);
    else
        plain = std::make_unique<quorvane_sim::Simulator>(args.sim, std::move(pack));
    const bool ready = plain ? plain->ready() : viaController->ready();
    if (!ready) {
        std::fprintf(stderr, "quorvane-sim: %s refused: %s\n", packPath.c_str(),
                     (plain ? plain->error() : viaController->error()).c_str());
        abandonLandings();
        return 1;
    }
    auto levelOfSeat = [&](int seat) { return plain ? plain->levelOfSeat(seat) : viaController->levelOfSeat(seat); };

    int failedSaves = 0;
    for (int i = 0; i < args.sim.games; ++i) {
        quorvane_sim::GameResult r = plain ? plain->playGame(i) : viaController->playGame(i);
        // This return comes before the summary and the CSV files, so the temporary files are
        // dropped by their destructors and no file is put in place.
        if (r.quit) {
            std::printf("saved at turn %d\n", r.turns);
            return 0;
        }
        // With --quit-at the save is the purpose of the run, so its failure ends it. Without that
        // option a failed save is only noted further down, and the remaining games are still
        // played.
        if (r.saveFailedAt && args.sim.quitAt > 0) {
            std::fprintf(stderr, "quorvane-sim: save and quit failed at turn %d: the game was not saved\n",
                         r.saveFailedAt);
            return 1;
        }
        // Whether a save was found is asked only after playGame, which is where the loading takes
        // place.
        if (args.sim.resume && i == 0) {
            if (!viaController->resumed()) {
                std::fprintf(stderr, "quorvane-sim: no saved game to resume in the data folder\n");
                return 1;
            }
            std::printf("resumed at turn %d, save %s\n", viaController->resumedTurn(),
                        viaController->resumedIdentical() ? "identical" : "differs");
        }
        // Capped and resigned games are tested first because they are printed without a winner. A
        // human winner comes next, because only a computer's seat has a level to print.
        if (r.capped)
            std::printf("game %d: turns %d, winner none, reason capped\n", i + 1, r.turns);
        else if (r.resigned)
            std::printf("game %d: turns %d, winner none, reason resigned\n", i + 1, r.turns);
        else if (r.humanWinner)
            std::printf("game %d: turns %d, winner seat %d (human), reason game over\n", i + 1, r.turns, r.winner);
        else
            std::printf("game %d: turns %d, winner seat %d (level %d), reason %s\n", i + 1, r.turns, r.winner,
                        levelOfSeat(r.winner), viaController ? "game over" : "last player left");
        if (r.violations) std::printf("  violations %d, first: %s\n", r.violations, r.firstViolation.c_str());
        if (r.saveFailedAt) {
            std::printf("  not saved at turn %d\n", r.saveFailedAt);
            ++failedSaves;
        }
    }
    const auto& s = plain ? plain->summary() : viaController->summary();
    std::printf("finished %d, capped %d, violations %d\n", s.finished, s.capped, s.violations);
    std::printf("winners by seat:");
    // Prints only the seats in play, while the next line goes through the four levels that
    // --levels accepts, used or not.
    for (int i = 0; i < args.sim.players; ++i) std::printf(" %d=%d", i, s.winsBySeat[i]);
    std::printf("\nwinners by level:");
    for (int l = 0; l < 4; ++l) std::printf(" %d=%d", l, s.winsByLevel[l]);
    // The conversion to double comes before the division, so 7 turns over 2 games print as 3.5 and
    // not 3.0.
    std::printf("\nmean turns %.1f\n", args.sim.games ? double(s.totalTurns) / args.sim.games : 0.0);
    if (plain) {
        const quorvane_sim::Spread bids = quorvane_sim::spreadOf(s.richWinnerBidOverList);
        std::printf("auctions %ld, rich winners %zu, bid/list median %.2f, p90 %.2f, max %.2f\n", s.auctions,
                    s.richWinnerBidOverList.size(), bids.median, bids.p90, bids.max);
        const auto paid = [&s](MoneyChangeReason reason) {
            // The cast makes the argument fit %lld whatever integer type the sums are kept in.
            return static_cast<long long>(s.paidByReason[static_cast<size_t>(reason)]);
        };
        std::printf("payments: go %lld, rent %lld, taxes %lld, cards %lld, bail %lld, buildings %lld, auctions %lld\n",
                    paid(MoneyReasonGo), paid(MoneyReasonRent), paid(MoneyReasonTax), paid(MoneyReasonCard),
                    paid(MoneyReasonBail), paid(MoneyReasonBuilding), paid(MoneyReasonAuction));
    }
    if (viaController) std::printf("frames %ld\n", viaController->frames());
    if (!args.audio.empty()) {
        viaController.reset();
        // stop() has to come before report(), since it is stop() that fetches the underrun count;
        // until then the count is still 0.
        audio.stop();
        audio.report();
    }

    if (landings.file) {
        // fprintf gives a negative number on an error, so ok turns false at the first failed
        // write. The loop then ends and commit() throws the file away instead of putting it in
        // place.
        bool ok = std::fprintf(landings.file, "square,count\n") > 0;
        for (int q = 0; q < 40 && ok; ++q) ok = std::fprintf(landings.file, "%d,%ld\n", q, s.landings[q]) > 0;
        if (!landings.commit(ok)) return 1;
    }
    if (answers.file) {
        bool ok = std::fprintf(answers.file, "id,count\n") > 0;
        for (const auto& [id, count] : viaController->answers())
            if (ok) ok = std::fprintf(answers.file, "%u,%ld\n", id, count) > 0;
        if (!answers.commit(ok)) return 1;
    }
    if (failedSaves) {
        std::fprintf(stderr, "quorvane-sim: %d saves from the pause menu failed; those games were not saved\n",
                     failedSaves);
        // Violations take precedence: a run with both failed saves and violations prints this
        // message but ends with status 3.
        if (s.violations == 0) return 1;
    }
    return s.violations == 0 ? 0 : 3;
}
