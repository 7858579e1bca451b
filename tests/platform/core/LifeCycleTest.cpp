#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeSystem.h"
#include "platform/core/LifeCycle.h"

using namespace Qel::Vimble;
using State = ILifeCycle::State;

namespace {

struct TestLifeCycle : LifeCycle {
    void Force(State state) { mState = state; }
};

struct Log : Qel::Messaging::IHandler, ILifeCycleListener {
    bool HandleMessage(uint32_t id, void*) override {
        if (Message::IsStdMsg(id)) entries.push_back(Message::MsgToString(id).substr(4));  // "Std Start" -> "Start"
        return true;
    }
    void OnLifeCycleStart() override { calls.push_back("Start"); }
    void OnLifeCycleResume() override { calls.push_back("Resume"); }
    void OnLifeCycleFocusGained() override { calls.push_back("Show"); }
    void OnLifeCycleFocusLost() override { calls.push_back("Hide"); }
    void OnLifeCyclePause() override { calls.push_back("Pause"); }
    void OnLifeCycleExit() override {
        calls.push_back("Exit");
        if (lifeCycle) stateInExit = lifeCycle->GetState();
    }
    std::vector<std::string> entries, calls;
    LifeCycle* lifeCycle = nullptr;
    State stateInExit = ILifeCycle::kStateInitialization;
};

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : ",") + part;
    return out;
}

class LifeCycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        lifeCycle.Init(&system, &system.allocator);
        system.server.AddHandler(&log, Qel::Messaging::kMessageIdAll);
        lifeCycle.AddLifeCycleListener(&log);
        log.lifeCycle = &lifeCycle;
    }
    void TearDown() override { lifeCycle.Shutdown(); }

    QvTest::FakeSystem system;
    TestLifeCycle lifeCycle;
    Log log;
};

}  // namespace

TEST_F(LifeCycleTest, StartUpReachesTheForegroundAndASecondStartChangesNothing) {
    EXPECT_EQ(lifeCycle.GetState(), ILifeCycle::kStateRunningInForeground);
    TestLifeCycle fresh;
    Log freshLog;
    QvTest::FakeSystem other;
    other.server.AddHandler(&freshLog, Qel::Messaging::kMessageIdAll);
    fresh.Init(&other, &other.allocator);
    EXPECT_EQ(Join(freshLog.entries), "Start,Resume,Show");
    fresh.HandleMessage(Message::kMsgRawStart, nullptr);
    EXPECT_EQ(Join(freshLog.entries), "Start,Resume,Show");
    EXPECT_TRUE(fresh.Shutdown());
}

// Every state against every raw lifecycle message: the standard messages sent (and the listener calls, which
// mirror them one for one) and the state reached.
TEST_F(LifeCycleTest, TransitionTable) {
    using L = ILifeCycle;
    const Message::Id kRaw[] = {Message::kMsgRawStart, Message::kMsgRawShow,   Message::kMsgRawHide,
                                Message::kMsgRawPause, Message::kMsgRawResume, Message::kMsgRawExit};
    struct Cell {
        const char* sent;
        State end;
    };
    struct Row {
        State from;
        Cell cells[6];
    };
    const Row rows[] = {
        {L::kStateInitialization,
         {{"Start,Resume,Show", L::kStateRunningInForeground},
          {"", L::kStateInitialization},
          {"", L::kStateInitialization},
          {"", L::kStateInitialization},
          {"", L::kStateInitialization},
          {"", L::kStateInitialization}}},
        {L::kStateExited,
         {{"", L::kStateExited},
          {"", L::kStateExited},
          {"", L::kStateExited},
          {"", L::kStateExited},
          {"", L::kStateExited},
          {"", L::kStateExited}}},
        {L::kStateExiting,
         {{"", L::kStateExiting},
          {"", L::kStateExiting},
          {"", L::kStateExiting},
          {"", L::kStateExiting},
          {"", L::kStateExiting},
          {"", L::kStateExiting}}},
        {L::kStatePaused,
         {{"", L::kStatePaused},
          {"Show", L::kStateRunningInForeground},
          {"", L::kStatePaused},
          {"", L::kStatePaused},
          {"Resume", L::kStateRunningInBackground},
          {"Exit", L::kStateExited}}},
        {L::kStateRunningInBackground,
         {{"", L::kStateRunningInBackground},
          {"Show", L::kStateRunningInForeground},
          {"", L::kStateRunningInBackground},
          {"Pause", L::kStatePaused},
          {"", L::kStateRunningInBackground},
          {"Pause,Exit", L::kStateExited}}},
        {L::kStateRunningInForeground,
         {{"", L::kStateRunningInForeground},
          {"", L::kStateRunningInForeground},
          {"Hide", L::kStateRunningInBackground},
          {"Hide,Pause", L::kStatePaused},
          {"", L::kStateRunningInForeground},
          {"Hide,Pause,Exit", L::kStateExited}}},
        {L::kStateStarted,
         {{"", L::kStateStarted},
          {"Show", L::kStateRunningInForeground},
          {"Hide", L::kStateRunningInBackground},
          {"", L::kStateStarted},
          {"Resume", L::kStateRunningInBackground},
          {"Exit", L::kStateExited}}},
    };
    for (const Row& row : rows) {
        for (int m = 0; m < 6; ++m) {
            lifeCycle.Force(row.from);
            log.entries.clear();
            log.calls.clear();
            EXPECT_TRUE(lifeCycle.HandleMessage(kRaw[m], nullptr));
            std::string where = LifeCycle::StateToString(row.from) + " + " + Message::MsgToString(kRaw[m]);
            EXPECT_EQ(Join(log.entries), row.cells[m].sent) << where;
            EXPECT_EQ(Join(log.calls), row.cells[m].sent) << where;
            EXPECT_EQ(lifeCycle.GetState(), row.cells[m].end) << where;
        }
    }
}

TEST_F(LifeCycleTest, ExitListenerSeesExitingAndOtherIdsAreIgnored) {
    system.server.MessagePost(Message::kMsgRawExit, nullptr);
    system.server.ProcessQueue();
    EXPECT_EQ(log.stateInExit, ILifeCycle::kStateExiting);
    EXPECT_EQ(lifeCycle.GetState(), ILifeCycle::kStateExited);
    lifeCycle.Force(ILifeCycle::kStateRunningInForeground);
    log.entries.clear();
    lifeCycle.HandleMessage(Message::kMsgRawUpdate, nullptr);
    lifeCycle.HandleMessage(Message::kMsgStdHide, nullptr);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(LifeCycleTest, ListenersChangedDuringANotification) {
    struct Remover : ILifeCycleListener {
        void OnLifeCycleStart() override {}
        void OnLifeCycleResume() override {}
        void OnLifeCycleFocusGained() override {}
        void OnLifeCycleFocusLost() override {
            ++calls;
            if (action) action();
        }
        void OnLifeCyclePause() override {}
        void OnLifeCycleExit() override {}
        int calls = 0;
        std::function<void()> action;
    } first, second, added;
    lifeCycle.RemoveLifeCycleListener(&log);
    lifeCycle.AddLifeCycleListener(&first);
    lifeCycle.AddLifeCycleListener(&second);
    first.action = [&] {
        lifeCycle.RemoveLifeCycleListener(&second);
        lifeCycle.AddLifeCycleListener(&added);
    };
    lifeCycle.HandleMessage(Message::kMsgRawHide, nullptr);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(added.calls, 1);
}

TEST(LifeCycleVariant, VolumeKeySwallowsTheNextFocusLoss) {
    QvTest::FakeSystem system;
    system.properties["sys.os.stdname"] = "android";
    system.properties["sys.os.apiLevel"] = "14";
    LifeCycle* lifeCycle = LifeCycle::Create(&system.allocator, &system);
    ASSERT_NE(dynamic_cast<LifeCycleIgnoreVolumeMessage*>(lifeCycle), nullptr);
    lifeCycle->Init(&system, &system.allocator);
    Message key;
    key.SetUInt(0, 24);
    system.server.MessageSend(Message::kMsgRawKeyDown, &key);
    system.server.MessageSend(Message::kMsgRawHide, nullptr);
    EXPECT_EQ(lifeCycle->GetState(), ILifeCycle::kStateRunningInForeground);
    system.server.MessageSend(Message::kMsgRawHide, nullptr);
    EXPECT_EQ(lifeCycle->GetState(), ILifeCycle::kStateRunningInBackground);
    lifeCycle->Shutdown();
    SafeDelete(&system.allocator, lifeCycle);

    // Any other platform, or an older API level, gets the plain lifecycle.
    system.properties["sys.os.apiLevel"] = "11";
    LifeCycle* plain = LifeCycle::Create(&system.allocator, &system);
    EXPECT_EQ(dynamic_cast<LifeCycleIgnoreVolumeMessage*>(plain), nullptr);
    SafeDelete(&system.allocator, plain);
    EXPECT_EQ(system.allocator.names["QelmCore::LifeCycle"], 1);
}

TEST(LifeCycleQueries, ValidityAndNames) {
    using L = ILifeCycle;
    EXPECT_TRUE(LifeCycle::IsValidMsgForState(L::kStatePaused, Message::kMsgStdResume));
    EXPECT_TRUE(LifeCycle::IsValidMsgForState(L::kStateInitialization, Message::kMsgRawStart));
    EXPECT_FALSE(LifeCycle::IsValidMsgForState(L::kStateExited, Message::kMsgRawExit));
    EXPECT_TRUE(LifeCycle::IsValidTransition(L::kStateExiting, L::kStateExited));
    EXPECT_FALSE(LifeCycle::IsValidTransition(L::kStateRunningInForeground, L::kStatePaused));
    EXPECT_EQ(LifeCycle::StateToString(L::kStateRunningInBackground), "Running in background");
    EXPECT_EQ(LifeCycle::StateToString(static_cast<State>(9)), "");
}
