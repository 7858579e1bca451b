#include <gtest/gtest.h>

#include <functional>

#include "platform/core/ListenerVector.h"
#include "platform/core/Listeners.h"

using namespace Qel::Vimble;

namespace {
struct Listener : IUpdateListener {
    void OnUpdate(void*) override {
        ++calls;
        if (action) action();
    }
    int calls = 0;
    std::function<void()> action;
};
}  // namespace

TEST(ListenerVector, RemovalAndAdditionDuringAPass) {
    ListenerVector<IUpdateListener> listeners;
    Listener a, b, c, d;
    listeners.AddListener(&a);
    listeners.AddListener(&b);
    listeners.AddListener(&c);
    listeners.AddListener(&a);       // duplicate: ignored
    listeners.AddListener(nullptr);  // ignored
    listeners.RemoveListener(&d);    // not registered: ignored
    ASSERT_EQ(listeners.size(), 3u);

    a.action = [&] {
        listeners.RemoveListener(&a);  // removes itself
        listeners.RemoveListener(&b);  // not yet called: skipped in this pass
        listeners.AddListener(&d);     // called in this pass
        listeners.AddListener(&b);     // removed and added again: once, at the end
    };
    listeners.Notify([](IUpdateListener* l) { l->OnUpdate(nullptr); });
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(d.calls, 1);
    ASSERT_EQ(listeners.size(), 3u);
    EXPECT_EQ(listeners[0], &c);
    EXPECT_EQ(listeners[1], &d);
    EXPECT_EQ(listeners[2], &b);
}
