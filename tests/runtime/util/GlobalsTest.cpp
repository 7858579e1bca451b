/*
 * Checks process-wide values that are found by numeric id and shared through reference-counted
 * handles. AutoStaticOSGlobalPtr handles with the same id reach one object, which is built for the
 * first handle and destroyed with the last. Beneath them, GetOSGlobal and SetOSGlobal add uses to
 * a node and ReleaseOSGlobal takes them away. The last test covers intrusive_list, here linking
 * the same node type.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/stdc/Globals.h"

namespace {

using namespace Qel::StdC;

// Counts its live instances, so a test can see when the shared value is built or destroyed. The 7
// marks a freshly constructed value.
struct Counted {
    static inline int sLive = 0;
    int mValue = 7;
    Counted() { ++sLive; }
    ~Counted() { --sLive; }
};

// A value with no default constructor, as the allocator-holding pointers are.
struct NeedsAllocator {
    explicit NeedsAllocator(void* pAllocator) : mpAllocator(pAllocator), mnMagic(42) {}
    void* mpAllocator;
    int mnMagic;
};

// Constructed during static initialisation, before main and possibly before the library's own initialiser.
AutoStaticOSGlobalPtr<Counted, 0xC0FFEE01u> gEarlyHandle;

TEST(OSGlobal, HandlesShareOneValueAndTheLastDestroysIt) {
    EXPECT_EQ(gEarlyHandle->mValue, 7);
    // gEarlyHandle holds its value for the whole run, so the baseline is 1 and a second id raises
    // the count to 2.
    ASSERT_EQ(Counted::sLive, 1);
    {
        AutoStaticOSGlobalPtr<Counted, 0xC0FFEE01u> second;
        second->mValue = 99;
        EXPECT_EQ(gEarlyHandle->mValue, 99);
        EXPECT_EQ(Counted::sLive, 1);
    }
    EXPECT_EQ(Counted::sLive, 1);

    {
        // Heap handles let the test choose the order of destruction: the handle that created the
        // value goes first, and the value must outlive it.
        auto* a = new AutoStaticOSGlobalPtr<Counted, 2863311530u>;  // an id above 2^31 that no library registers
        EXPECT_EQ(Counted::sLive, 2);
        (*a)->mValue = 5;
        auto* b = new AutoStaticOSGlobalPtr<Counted, 2863311530u>;
        EXPECT_EQ((*b)->mValue, 5);
        delete a;
        EXPECT_EQ(Counted::sLive, 2);
        delete b;
        EXPECT_EQ(Counted::sLive, 1);
        EXPECT_EQ(GetOSGlobal(2863311530u), nullptr);
        // A later first handle builds a fresh value in the same storage.
        AutoStaticOSGlobalPtr<Counted, 2863311530u> c;
        EXPECT_EQ(c->mValue, 7);
    }
}

TEST(OSGlobal, ValueWithoutDefaultConstructorGetsNullAllocator) {
    AutoStaticOSGlobalPtr<NeedsAllocator, 3735928559u> handle;
    EXPECT_EQ(handle->mpAllocator, nullptr);
    EXPECT_EQ(handle->mnMagic, 42);
}

TEST(OSGlobal, GetSetReleaseProtocol) {
    EXPECT_EQ(GetOSGlobal(0x51515151u), nullptr);
    EXPECT_EQ(GetOSGlobal(0x51515151u), nullptr);  // the failed lookup registered nothing

    OSGlobalNode a{}, b{};
    EXPECT_TRUE(SetOSGlobal(0x51515151u, &a));
    EXPECT_FALSE(SetOSGlobal(0x51515151u, &b));
    EXPECT_EQ(GetOSGlobal(0x51515151u), &a);
    // Registration counts as one use and the successful lookup adds another, so two releases are
    // needed and the second one returns true.
    EXPECT_EQ(a.mnUseCount, 2u);
    EXPECT_FALSE(ReleaseOSGlobal(&a));
    EXPECT_TRUE(ReleaseOSGlobal(&a));
    EXPECT_EQ(GetOSGlobal(0x51515151u), nullptr);

    static OSGlobalNode fresh;
    // The factory runs because the id was released above. The node it returns is registered with
    // the id and a use count of 1.
    OSGlobalNode* made = GetOSGlobal(0x51515151u, [] { return &fresh; });
    EXPECT_EQ(made, &fresh);
    EXPECT_EQ(fresh.mnGlobalId, 0x51515151u);
    EXPECT_EQ(fresh.mnUseCount, 1u);
    EXPECT_TRUE(ReleaseOSGlobal(made));
}

TEST(OSGlobal, ManyThreadsGetOneValue) {
    using Handle = AutoStaticOSGlobalPtr<std::atomic<int>, 0x7E57AB1Eu>;
    Handle keep;  // keeps the value alive across the threads
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            // Handles come and go concurrently. If the count reached zero in between, a new value
            // would start over and additions would be lost; 8 threads times 200 gives 1600.
            for (int i = 0; i < 200; ++i) {
                Handle h;
                h->fetch_add(1);
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(keep->load(), 1600);
}

TEST(IntrusiveList, PushLocateErase) {
    intrusive_list<OSGlobalNode> list;
    OSGlobalNode n[3];
    for (auto& x : n) list.push_front(x);
    std::vector<OSGlobalNode*> order;
    for (auto it = list.begin(); it != list.end(); ++it) order.push_back(&*it);
    EXPECT_EQ(order, (std::vector<OSGlobalNode*>{&n[2], &n[1], &n[0]}));
    // Erasing returns the following node. Pushing at the front reversed the order to 2, 1, 0, so
    // n[0] follows n[1].
    auto next = list.erase(list.locate(n[1]));
    EXPECT_EQ(&*next, &n[0]);
    EXPECT_TRUE(list.locate(n[1]) == list.end());
    list.erase(list.locate(n[0]));
    list.erase(list.locate(n[2]));
    EXPECT_TRUE(list.empty());
}

}  // namespace
