#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestAllocator.h"
#include "platform/core/Message.h"
#include "platform/core/MessagingServer.h"

using namespace Qel::Messaging;
using Qel::Vimble::Message;

namespace {

struct Recorder : IHandler {
    Recorder(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
    bool HandleMessage(uint32_t id, void* data) override {
        log->push_back(name + ":" + std::to_string(id));
        lastData = data;
        if (onMessage) onMessage(id);
        return false;  // the server ignores handler results
    }
    std::vector<std::string>* log;
    std::string name;
    void* lastData = nullptr;
    std::function<void(uint32_t)> onMessage;
};

struct CountedPayload : Qel::Vimble::MessageRC {
    explicit CountedPayload(Qel::Allocator::ICoreAllocator* allocator, int* destroyed)
        : MessageRC(allocator), destroyed(destroyed) {}
    ~CountedPayload() override { ++*destroyed; }
    int* destroyed;
};

class MessagingTest : public ::testing::Test {
protected:
    QvTest::CountingAllocator allocator;
    Server server{&allocator};
    std::vector<std::string> log;
};

}  // namespace

TEST_F(MessagingTest, SendOrdersByPriorityThenMostRecentFirst) {
    struct Case {
        int priorityA, priorityB;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, "B:7 A:7 "},
        {0, 5, "B:7 A:7 "},
        {5, 0, "A:7 B:7 "},
        {-1, -1, "B:7 A:7 "},
    };
    for (const Case& c : cases) {
        Server s(&allocator);
        std::vector<std::string> order;
        Recorder a(&order, "A"), b(&order, "B");
        s.AddHandler(&a, 7, false, c.priorityA);
        s.AddHandler(&b, 7, false, c.priorityB);
        s.MessageSend(7, nullptr);
        std::string joined;
        for (auto& entry : order) joined += entry + " ";
        EXPECT_EQ(joined, c.expected) << c.priorityA << "/" << c.priorityB;
        s.Shutdown();
    }
    EXPECT_EQ(allocator.live, 0);
}

TEST_F(MessagingTest, AllIdHandlersComeFirstAndOnceForTheAllIdItself) {
    Recorder a(&log, "A");
    server.AddHandler(&a, kMessageIdAll);
    server.AddHandler(&a, 42);
    server.MessageSend(42, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A:42", "A:42"}));
    log.clear();
    server.MessageSend(kMessageIdAll, nullptr);
    EXPECT_EQ(log.size(), 1u);
    log.clear();
    // A target bypasses the registrations.
    Recorder t(&log, "T");
    int data = 0;
    server.MessageSend(42, &data, &t);
    EXPECT_EQ(log, (std::vector<std::string>{"T:42"}));
    EXPECT_EQ(t.lastData, &data);
}

TEST_F(MessagingTest, ChangesDuringASendTakeEffectOnTheNextSend) {
    Recorder a(&log, "A"), b(&log, "B"), c(&log, "C"), late(&log, "L");
    server.AddHandler(&a, 9);
    server.AddHandler(&b, 9);
    server.AddHandler(&c, 9);  // order: C B A
    c.onMessage = [&](uint32_t) {
        server.RemoveHandler(&c, 9);
        server.RemoveHandler(&a, 9);
        server.AddHandler(&late, 9);
    };
    server.MessageSend(9, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"C:9", "B:9", "A:9"}));
    log.clear();
    c.onMessage = nullptr;
    server.MessageSend(9, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"L:9", "B:9"}));
}

TEST_F(MessagingTest, PostsDrainByPriorityFirstInFirstOut) {
    std::vector<std::string> order;
    struct Tagged : IHandler {
        std::vector<std::string>* order;
        bool HandleMessage(uint32_t id, void*) override {
            order->push_back(std::to_string(id));
            return true;
        }
    } handler;
    handler.order = &order;
    const int priorities[] = {0, 5, 0, 5, -1};
    for (int i = 0; i < 5; ++i) {
        server.AddHandler(&handler, 100 + i);
        server.MessagePost(100 + i, nullptr, priorities[i]);
    }
    EXPECT_EQ(server.ProcessQueue(), 5u);
    EXPECT_EQ(order, (std::vector<std::string>{"101", "103", "100", "102", "104"}));
    EXPECT_EQ(server.ProcessQueue(), 0u);
}

TEST_F(MessagingTest, QueueInsertionKeepsOrderForMixedPriorities) {
    MessageQueue queue(&allocator);
    const int priorities[] = {3, -2, 0, 7, 3, 1, -2, 0, 9, 1};
    for (int i = 0; i < 10; ++i)
        queue.InsertMessage(static_cast<uint32_t>(i), nullptr, static_cast<IHandlerRC*>(nullptr), priorities[i]);
    std::vector<uint32_t> ids;
    MessageQueue::Message message;
    while (queue.GetNextMessage(message)) ids.push_back(message.mId);
    EXPECT_EQ(ids, (std::vector<uint32_t>{8, 3, 0, 4, 5, 9, 2, 7, 1, 6}));
}

TEST_F(MessagingTest, MessagesPostedDuringTheDrainAreDispatchedInTheSameCall) {
    Recorder a(&log, "A");
    server.AddHandler(&a, 1000);
    server.AddHandler(&a, 1001);
    a.onMessage = [&](uint32_t id) {
        if (id == 1000) server.MessagePost(1001, nullptr);
    };
    server.MessagePost(1000, nullptr);
    EXPECT_EQ(server.ProcessQueue(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"A:1000", "A:1001"}));

    // Without "process until empty" a call handles only what was queued when it began.
    log.clear();
    server.SetOption(Server::kOptionProcessUntilEmpty, 0);
    server.MessagePost(1000, nullptr);
    EXPECT_EQ(server.ProcessQueue(), 1u);
    EXPECT_EQ(server.ProcessQueue(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"A:1000", "A:1001"}));
}

TEST_F(MessagingTest, PostedPayloadReachesHandlersAndIsReleasedOnce) {
    int destroyed = 0;
    Recorder a(&log, "A");
    server.AddHandler(&a, 55);
    const long before = allocator.live;
    void* memory = allocator.Alloc(sizeof(CountedPayload), nullptr, 0, 16, 0);
    auto* payload = new (memory) CountedPayload(&allocator, &destroyed);
    server.MessagePost(55, payload);
    EXPECT_EQ(payload->GetRefCount(), 1);
    server.ProcessQueue();
    EXPECT_EQ(a.lastData, static_cast<void*>(static_cast<IMessageRC*>(payload)));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(allocator.live, before);  // the payload and the queue node are gone
}

TEST_F(MessagingTest, ShutdownReleasesQueuedPayloadsWithoutDispatch) {
    int destroyed = 0;
    Recorder a(&log, "A");
    server.AddHandler(&a, 3);
    for (int i = 0; i < 3; ++i) {
        void* memory = allocator.Alloc(sizeof(CountedPayload), nullptr, 0, 16, 0);
        server.MessagePost(3, new (memory) CountedPayload(&allocator, &destroyed));
    }
    EXPECT_TRUE(server.Shutdown());
    EXPECT_EQ(destroyed, 3);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(allocator.live, 0);
    EXPECT_TRUE(server.Shutdown());
}

TEST_F(MessagingTest, RemovalIsOneRegistrationAtATimeAndFreesEmptyLists) {
    Recorder a(&log, "A"), b(&log, "B");
    EXPECT_FALSE(server.RemoveHandler(&a, 4));
    server.AddHandler(&b, 5);
    const long withOneList = allocator.live;
    server.AddHandler(&a, 4, false, 1);
    server.AddHandler(&a, 4, false, 2);
    EXPECT_FALSE(server.RemoveHandler(&a, 4, 3));
    EXPECT_TRUE(server.RemoveHandler(&a, 4, kPriorityAny));
    server.MessageSend(4, nullptr);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(server.IsHandlerRegistered(&a, 4));
    EXPECT_TRUE(server.IsHandlerRegistered(&a, kMessageIdNone));
    EXPECT_FALSE(server.IsHandlerRegistered(&a, 5));
    EXPECT_TRUE(server.RemoveHandler(&a, 4, 1));
    EXPECT_FALSE(server.IsHandlerRegistered(&a, 4));
    EXPECT_EQ(allocator.live, withOneList);  // the id's list and its map entry are freed
}

TEST_F(MessagingTest, HandlerFunctionsGetReferenceSignals) {
    struct Context {
        std::vector<uint32_t> ids;
    } context;
    auto function = [](uint32_t id, void*, void* ctx) {
        static_cast<Context*>(ctx)->ids.push_back(id);
        return true;
    };
    server.AddHandlerFunction(function, &context, 77, true, 0);
    server.MessageSend(77, nullptr);
    server.MessagePostFunction(78, nullptr, 0, function, &context);
    server.ProcessQueue();
    EXPECT_TRUE(server.RemoveHandlerFunction(function, 77));
    // add-ref at registration; add-ref, call, release around the send; add-ref at the post, call, release.
    EXPECT_EQ(context.ids, (std::vector<uint32_t>{kMessageIdAddRef, kMessageIdAddRef, 77, kMessageIdRelease,
                                                  kMessageIdAddRef, 78, kMessageIdRelease, kMessageIdRelease}));
}

TEST_F(MessagingTest, OptionsAndTimeSlicedDrain) {
    EXPECT_EQ(server.GetOption(0), 0);
    EXPECT_EQ(server.GetOption(7), 0);
    server.SetOption(3, 7);
    EXPECT_EQ(server.GetOption(3), 1);
    Recorder a(&log, "A");
    server.AddHandler(&a, 5);
    server.MessagePost(5, nullptr);
    server.MessagePost(5, nullptr);
    EXPECT_EQ(server.ProcessQueue(0, 10, 1000), 2u);
    server.SetOption(Server::kOptionTimeSlicedProcessing, 0);
    server.MessagePost(5, nullptr);
    EXPECT_EQ(server.ProcessQueue(0, 10, 1000), 0u);
    EXPECT_EQ(server.GetQueuedMessageCount(), 1u);
    EXPECT_EQ(server.Lock(true), 1);
    EXPECT_EQ(server.Lock(false), 0);
}

TEST(PlatformMessage, IdFunctionsAndTexts) {
    EXPECT_EQ(Message::RawToStdMsg(0xA0006), 0xA0106u);
    EXPECT_EQ(Message::StdToRawMsg(0xA0106), 0xA0006u);
    EXPECT_TRUE(Message::IsStdMsg(0x4010C));
    EXPECT_TRUE(Message::IsRawMsg(0x4000C));
    EXPECT_EQ(Message::GetCategory(0x6010C), 12u);
    EXPECT_TRUE(Message::IsMsgInCategory(Message::kMsgRawStart, Message::kCategoryLifeCycle));
    EXPECT_EQ(Message::kMsgRawStart, 0xA0006u);
    EXPECT_EQ(Message::kMsgStdKeepAwakeChanged, 0x10Eu);

    struct Case {
        uint32_t id;
        const char* text;
    };
    const Case cases[] = {
        {0, "Undefined"},
        {0x20107, "Raw Cached Location Changed"},
        {Message::RawToStdMsg(Message::kMsgRawKeyCancelAll), "Event has no string format"},
        {0x100, "Event has no string format"},
        {0x10, "Event has no string format"},
        {0x10E, "Std Keep Awake Changed"},
        {0x6000C, "Raw Pointer Down"},
        {0xF, "Raw Update"},
    };
    for (const Case& c : cases) EXPECT_EQ(Message::MsgToString(c.id), c.text) << std::hex << c.id;
    for (uint32_t category : {2u, 7u, 13u, 16u, 255u})
        EXPECT_EQ(Message::CategoryToString(category), "Category has no string format");
    EXPECT_EQ(Message::CategoryToString(8), "Key");
    EXPECT_EQ(Message::CategoryToString(15), "Update");
}

TEST(PlatformMessage, ReferenceCountingDestroysThroughItsAllocator) {
    QvTest::CountingAllocator allocator;
    Message* message = Qel::Vimble::CreateMessage(&allocator);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->mSourceTypeId, -1);
    EXPECT_EQ(message->mSourceId, 0);
    EXPECT_EQ(message->mData, nullptr);
    message->mData = new uint8_t[4];
    EXPECT_EQ(message->AddRef(), 1);
    EXPECT_EQ(message->Release(), 0);
    EXPECT_EQ(allocator.live, 0);

    // Without an allocator the object is destroyed but its memory is not freed.
    alignas(Message) unsigned char storage[sizeof(Message)];
    int destroyed = 0;
    auto* payload = new (storage) CountedPayload(nullptr, &destroyed);
    payload->AddRef();
    payload->AddRef();
    EXPECT_EQ(payload->Release(), 1);
    EXPECT_EQ(payload->Release(), 0);
    EXPECT_EQ(destroyed, 1);
}
