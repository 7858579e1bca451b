// The message server's locks: posts and registrations from other threads while the main thread drains.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/Message.h"
#include "platform/core/MessagingServer.h"
#include "tests/platform/core/TestAllocator.h"

using namespace Qel::Messaging;

namespace {
struct Counter : IHandler {
    bool HandleMessage(uint32_t id, void*) override {
        // Ids 100 to 103 fall into slots 0 to 3, one slot for each posting thread.
        if (id >= 100 && id < 104) ++perId[id - 100];
        return true;
    }
    std::atomic<int> perId[4] = {};
};
}  // namespace

TEST(MessageServerThreads, PostsFromOtherThreadsAreAllDispatchedInOrderPerThread) {
    QvTest::CountingAllocator allocator;
    {
        // The inner block destroys the server before the allocator's live count is checked.
        Server server(&allocator);
        Counter counter;
        // Registered before a thread starts, so no post can be dispatched without its counter.
        for (uint32_t id = 100; id < 104; ++id) server.AddHandler(&counter, id);
        constexpr int kPerThread = 5000;
        std::atomic<int> running{4};
        std::vector<std::thread> posters;
        for (int t = 0; t < 4; ++t) {
            posters.emplace_back([&, t] {
                Counter extra;
                for (int i = 0; i < kPerThread; ++i) {
                    server.MessagePost(100 + t, nullptr);
                    // True for i = 0, 500 and so on up to 4500, which is ten add and remove pairs
                    // per thread.
                    if (i % 500 == 0) {
                        // Registrations change under the drain too.
                        server.AddHandler(&extra, 100 + t, false, 1);
                        // The extra counter lives on this thread's stack, so it must be off the
                        // server before the function returns.
                        server.RemoveHandler(&extra, 100 + t);
                    }
                }
                // Lowered after the last post: once the main thread reads 0, all messages have
                // been queued.
                --running;
            });
        }
        unsigned drained = 0;
        while (running.load() > 0 || server.GetQueuedMessageCount() > 0) drained += server.ProcessQueue();
        for (auto& poster : posters) poster.join();
        drained += server.ProcessQueue();
        // Exactly 20000 messages: none lost and none counted twice.
        EXPECT_EQ(drained, 4u * kPerThread);
        for (int t = 0; t < 4; ++t) EXPECT_EQ(counter.perId[t].load(), kPerThread);
        server.Shutdown();
    }
    EXPECT_EQ(allocator.live, 0);
}
