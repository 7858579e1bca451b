/*
 * Drives a started SystemQnx through the navigator channel and checks the messages, window state,
 * exit state and replies that follow. The fixture starts a new system for each of its tests and
 * adds a recorder to the dispatcher; Change writes a text to the channel, has the system process
 * it and drains the queue, so the ids it returns belong to that change. What the system sends to
 * the navigator is read back from the file at navigatorOut. The manifest test needs no system and
 * calls the version parser directly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "SystemTestEnvironment.h"
#include "platform/core/MainQnx.h"
#include "platform/core/Message.h"
#include "platform/core/SystemQnx.h"

using namespace Qel::Vimble;
using QvTest::Paths;

namespace {

struct Recorder : Qel::Messaging::IHandler {
    bool HandleMessage(uint32_t id, void*) override {
        if (Message::IsMsgInCategory(id, Message::kCategoryLifeCycle) && Message::IsRawMsg(id)) ids.push_back(id);
        // Low memory has its own test because the filter above does not let it through; if it did,
        // the id would be recorded twice and the single entry expected for LOW_MEMORY would not
        // match.
        if (id == Message::kMsgRawMemoryLow) ids.push_back(id);
        return true;
    }
    std::vector<uint32_t> ids;
};

// A started system with no application, whose raw lifecycle posts are recorded.
class SystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied before the start, so a test reads only what its own system wrote.
        QvTest::WriteFile(Paths().navigatorOut, "");
        // Puts back default hooks, so a window group set by another test can't filter the changes
        // of this one.
        GetScreenContextHooks() = ScreenContextHooks();
        SetApplicationInitHook(nullptr);
        system.reset(new SystemQnx);
        ASSERT_TRUE(system->PreInit(nullptr));
        ASSERT_TRUE(system->Init());
        // Registered for all ids; HandleMessage does the choosing.
        system->GetMessageDispatcher()->AddHandler(&recorder, Qel::Messaging::kMessageIdAll);
        // Discards what start-up queued, so the first Change returns only its own messages.
        Drain();
    }
    void TearDown() override {
        // Taken out with the same id it was added under, while the dispatcher still exists.
        system->GetMessageDispatcher()->RemoveHandler(&recorder, Qel::Messaging::kMessageIdAll);
        system->Shutdown();
        system.reset();
        GetScreenContextHooks() = ScreenContextHooks();
    }
    // Hands one change to the system and returns the raw lifecycle messages it posted.
    std::vector<uint32_t> Change(const std::string& text) {
        QvTest::WriteNavigator(text);
        system->ProcessNavigatorPpsEvents();
        return Drain();
    }
    // Clears the record before dispatching. Posted messages wait in the queue until ProcessQueue
    // runs, so the result holds exactly those handled in this call.
    std::vector<uint32_t> Drain() {
        recorder.ids.clear();
        system->GetMessageDispatcher()->ProcessQueue();
        return recorder.ids;
    }
    std::unique_ptr<SystemQnx> system;
    Recorder recorder;
};

// Gives the channel text for a state number: 0 is full screen, 1 invisible and 2 thumbnail, the
// same numbers that GetMainWindowState returns.
const char* WindowState(int state) {
    return state == 0   ? "msg::windowState\ndat::fullscreen\n"
           : state == 1 ? "msg::windowState\ndat::invisible\n"
                        : "msg::windowState\ndat::thumbnail\n";
}

}  // namespace

TEST_F(SystemTest, WindowStatesPostTheLifecycleMessagesOfTheTable) {
    struct Case {
        int from;
        const char* word;
        uint32_t posted;
        int to;
    };
    // A row holds the starting state, the word sent, the expected message and the final state. A
    // thumbnail posts hide when coming from full screen, but resume from invisible or from
    // thumbnail. The word is matched without regard to case, and an unknown one such as
    // "minimized" posts nothing and keeps the state.
    const Case cases[] = {
        {0, "fullscreen", Message::kMsgRawShow, 0},  {0, "thumbnail", Message::kMsgRawHide, 2},
        {0, "invisible", Message::kMsgRawPause, 1},  {1, "fullscreen", Message::kMsgRawShow, 0},
        {1, "thumbnail", Message::kMsgRawResume, 2}, {1, "invisible", Message::kMsgRawPause, 1},
        {2, "fullscreen", Message::kMsgRawShow, 0},  {2, "THUMBNAIL", Message::kMsgRawResume, 2},
        {2, "invisible", Message::kMsgRawPause, 1},  {0, "minimized", 0, 0},
    };
    for (const Case& c : cases) {
        // Reach the starting state: full screen first, then (for thumbnail) through invisible.
        Change(WindowState(0));
        if (c.from == 1) Change(WindowState(1));
        if (c.from == 2) {
            Change(WindowState(1));
            Change(WindowState(2));
        }
        // Stops here if the starting state was not reached, since the rest of the row would then
        // prove nothing.
        ASSERT_EQ(system->GetMainWindowState(), c.from);
        std::vector<uint32_t> posted = Change(std::string("msg::windowState\ndat::") + c.word + "\n");
        std::vector<uint32_t> expected;
        // A 0 in the table means that no message is expected.
        if (c.posted) expected.push_back(c.posted);
        EXPECT_EQ(posted, expected) << c.from << " " << c.word;
        EXPECT_EQ(system->GetMainWindowState(), c.to) << c.from << " " << c.word;
    }
}

TEST_F(SystemTest, ExitLowMemoryAndIgnoredChanges) {
    EXPECT_EQ(Change("msg::LOW_MEMORY\n"), (std::vector<uint32_t>{Message::kMsgRawMemoryLow}));
    EXPECT_EQ(Change("dat::fullscreen\n"), (std::vector<uint32_t>{}));   // no "msg"
    EXPECT_EQ(Change("msg::windowState\n"), (std::vector<uint32_t>{}));  // no "dat"
    EXPECT_EQ(Change("msg::somethingElse\ndat::x\n"), (std::vector<uint32_t>{}));
    EXPECT_EQ(Change("msg::Exit\n"), (std::vector<uint32_t>{}));  // case-sensitive
    // Nothing sent so far has ended the system; the lower-case word below does, with exit code 0.
    EXPECT_TRUE(system->IsAlive());
    EXPECT_EQ(Change("msg::exit\n"), (std::vector<uint32_t>{Message::kMsgRawExit}));
    EXPECT_FALSE(system->IsAlive());
    EXPECT_EQ(system->GetExitCode(), 0);
}

TEST_F(SystemTest, OneChangePerPassEvenWhenWritesArriveTogether) {
    // One write puts both changes in the channel together. The first pass takes the thumbnail and
    // posts hide, the second takes full screen and posts show, and the third finds nothing left.
    QvTest::WriteNavigator("msg::windowState\ndat::thumbnail\nmsg::windowState\ndat::fullscreen\n");
    system->ProcessNavigatorPpsEvents();
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{Message::kMsgRawHide}));
    system->ProcessNavigatorPpsEvents();
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{Message::kMsgRawShow}));
    system->ProcessNavigatorPpsEvents();
    EXPECT_EQ(Drain(), (std::vector<uint32_t>{}));
}

TEST_F(SystemTest, WindowGroupDecidesWhetherAChangeApplies) {
    // Static, so the lambda needs no capture and reads the current value at each call; setting it
    // to 0 further down therefore takes effect at once.
    static int refCount = 1;
    GetScreenContextHooks().getSharedRefCount = [] { return refCount; };
    GetScreenContextHooks().getUniqueScreenGroup = [] { return "grpQELMT42"; };
    // "grpQELMT4" is only the beginning of "grpQELMT42": the whole group name has to match, though
    // its case does not.
    EXPECT_EQ(Change("msg::windowState\ndat::invisible,grpQELMT4\n"), (std::vector<uint32_t>{}));
    EXPECT_EQ(Change("msg::windowState\ndat::invisible,other\n"), (std::vector<uint32_t>{}));
    EXPECT_EQ(Change("msg::windowState\ndat::invisible\n"), (std::vector<uint32_t>{}));  // ends after the word
    EXPECT_EQ(system->GetMainWindowState(), 0);
    EXPECT_EQ(Change("msg::windowState\ndat::invisible,GRPqelmt42\n"), (std::vector<uint32_t>{Message::kMsgRawPause}));
    refCount = 0;  // before the display has its context, any group applies
    EXPECT_EQ(Change("msg::windowState\ndat::fullscreen,other\n"), (std::vector<uint32_t>{Message::kMsgRawShow}));
}

TEST_F(SystemTest, OrientationRequestsGetABoundedReply) {
    Change("msg::orientation\nid::7\ndat:n:90\n");
    EXPECT_EQ(QvTest::ReadFile(Paths().navigatorOut), "res::orientation\nid::7\n");
    // 17 bytes for the "res" line and 6 for the "id" line, so no terminating zero is written after
    // the text.
    EXPECT_EQ(QvTest::ReadFile(Paths().navigatorOut).size(), 23u);
    QvTest::WriteFile(Paths().navigatorOut, "");
    Change("msg::orientation\nid::" + std::string(600, '9') + "\n");  // would not fit the reply buffer
    EXPECT_EQ(QvTest::ReadFile(Paths().navigatorOut), "");
}

TEST_F(SystemTest, NavigatorRequestsFromTheProgram) {
    system->SetNavigatorOrientation(90);
    EXPECT_EQ(QvTest::ReadFile(Paths().navigatorOut), "");
    // An orientation requested before this call is held back and goes out now; calling it again
    // does not send it twice.
    system->SetNavigatorInitialized();
    EXPECT_EQ(QvTest::ReadFile(Paths().navigatorOut), "msg::orientation\ndat:n:90\n");
    system->SetNavigatorInitialized();
    EXPECT_EQ(QvTest::ReadFile(Paths().navigatorOut), "msg::orientation\ndat:n:90\n");

    QvTest::WriteFile(Paths().navigatorOut, "");
    // The navigator records the request; with no program to open it here the launch reports a failure.
    EXPECT_NE(system->LaunchUri("http://example.org/a b?c=1&d=2"), 0);
    // The URI is passed on as given: the blank, "?" and "&" are not encoded.
    EXPECT_EQ(QvTest::ReadFile(Paths().navigatorOut), "msg::invoke\ndat::http://example.org/a b?c=1&d=2\n");
    // A line end in a URI would forge a second attribute: refused, nothing written.
    QvTest::WriteFile(Paths().navigatorOut, "");
    EXPECT_NE(system->LaunchUri("http://x\nmsg::exit"), 0);
    EXPECT_EQ(QvTest::ReadFile(Paths().navigatorOut), "");
}

TEST_F(SystemTest, LaunchedUriReachesTheOpenerAsOneArgument) {
    std::string script = Paths().root + "/opener.sh";
    std::string record = Paths().root + "/opener.args";
    // The script writes its argument count and first argument under a temporary name and then
    // renames the file, so the polling below can't read a half-written record.
    QvTest::WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record + ".tmp'\nmv '" + record +
                                  ".tmp' '" + record + "'\n");
    chmod(script.c_str(), 0700);
    setenv("QUORVANE_LAUNCH_COMMAND", script.c_str(), 1);
    // A shell parsing this text would split it at the semicolon and expand $HOME and the
    // backquotes. Arriving unchanged, with a count of 1, shows that it was passed as a single
    // argument.
    const std::string uri = "http://example.org/x;touch $HOME/pwned `id` 'q'";
    EXPECT_EQ(system->LaunchUri(uri.c_str()), 0);
    // Puts back the setting made by MakePaths, so later launches do not run the script.
    setenv("QUORVANE_LAUNCH_COMMAND", "", 1);
    std::string args;
    // The record may appear after LaunchUri has returned, so this waits up to 200 times 10 ms,
    // about two seconds. ReadFile gives an empty string while the file does not exist.
    for (int i = 0; i < 200 && args.empty(); ++i) {
        usleep(10000);
        args = QvTest::ReadFile(record);
    }
    EXPECT_EQ(args, "1\n" + uri + "\n");
}

TEST_F(SystemTest, ExitWithACodeEndsTheLoopWithThatCode) {
    EXPECT_EQ(system->GetFpsLimit(), 62u);
    system->Exit(3);
    EXPECT_EQ(system->GetExitCode(), 3);
    // The global points at this system's dispatcher during the loop and is cleared afterwards,
    // before TearDown destroys the system.
    gMessageDispatcher = system->GetMessageDispatcher();
    int passes = 0;
    // The limit of five keeps a missed exit from hanging the test. The one pass expected below
    // shows that the system is still alive just after Exit(3) and ends within the next pass.
    while (system->IsAlive() && passes < 5) {
        RunMainLoopPass(*system);
        ++passes;
    }
    EXPECT_FALSE(system->IsAlive());
    gMessageDispatcher = nullptr;
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(system->GetExitCode(), 3);
}

TEST(SystemManifest, ApplicationVersionLine) {
    struct Case {
        const char* text;
        const char* version;
    };
    // Blanks and tabs around the version are trimmed, but a carriage return stays part of it. The
    // last line needs no line end, as "5.6" shows.
    const Case cases[] = {
        {"Manifest-Version: 1\nApplication-Version: 1.0.2\nOther: x\n", "1.0.2"},
        {"Application-Version: 1.0.2\r\n", "1.0.2\r"},
        {"Application-Version: \t 3.4 \t\n", "3.4"},
        {"Application-Version: 5.6", "5.6"},
        {"Application-Version:7.8\n", ""},
        {"Name: x\n", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemQnx::ParseApplicationVersion(c.text, strlen(c.text)), c.version) << c.text;
    // The bytes are text only up to a zero byte.
    const char withZero[] = "Name: x\n\0Application-Version: 9\n";
    // sizeof also counts the zero that ends the literal. Taking 1 off leaves the inner zero and
    // the line behind it within the length, so it is the parser that has to stop at the zero.
    EXPECT_EQ(SystemQnx::ParseApplicationVersion(withZero, sizeof(withZero) - 1), "");
}
