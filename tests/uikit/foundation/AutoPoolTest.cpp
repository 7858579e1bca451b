// Autorelease pools: pages, drain order, nesting, the bottom pool, and the thread-local slot they live in.
#include <gtest/gtest.h>

#include <numeric>

#include "tests/uikit/foundation/ObjectProbe.h"
#include "uikit/foundation/dTLS.h"

using namespace Kestrin;

namespace {

dAutoPool* newPool() {
    return dAutoPool::_alloc_impl()->init();
}

// Releases another probe when it is deallocated: what a dealloc that autoreleases looks like to the pool.
class Chained : public dObject {
    D_DECLARE_CLASS(Chained, dObject)

public:
    Probe* next = nullptr;
    void dealloc() override {
        if (next) next->autorelease();
        dObject::dealloc();
    }
};

}  // namespace

D_IMPLEMENT_CLASS(Chained);

// Each test starts with no pool at all and leaves none behind.
class AutoPool : public ::testing::Test {
protected:
    void SetUp() override {
        dAutoPool::_resetForTesting();
        Probe::deallocated().clear();
    }
    void TearDown() override { dAutoPool::_resetForTesting(); }
};

TEST_F(AutoPool, PagesOf512DrainedInOrder) {
    dAutoPool* pool = newPool();
    EXPECT_EQ(dAutoPool::currentPool(), pool);
    EXPECT_EQ(pool->pages(), nullptr);  // nothing handed in yet
    for (int i = 0; i < 513; ++i) Probe::make(i)->autorelease();
    ASSERT_NE(pool->pages(), nullptr);
    ASSERT_EQ(pool->pages()->count(), 2);
    EXPECT_EQ(pool->pages()->objectAtIndex(0)->count(), 512);
    EXPECT_EQ(pool->pages()->objectAtIndex(1)->count(), 1);
    EXPECT_TRUE(Probe::deallocated().empty());
    pool->release();
    std::vector<int> expected(513);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(Probe::deallocated(), expected);
}

TEST_F(AutoPool, AnObjectAutoreleasedTwiceIsReleasedTwice) {
    dAutoPool* pool = newPool();
    Probe* p = Probe::make(1);
    p->retain();
    p->autorelease();
    p->autorelease();
    EXPECT_EQ(int(p->retainCount), 2);
    EXPECT_EQ(pool->pages()->objectAtIndex(0)->count(), 2);
    pool->release();
    EXPECT_EQ(Probe::deallocated(), std::vector<int>{1});
}

TEST_F(AutoPool, NestedPoolsAndAnInnerPoolLeftUnreleased) {
    dAutoPool* outer = newPool();
    Probe::make(1)->autorelease();
    dAutoPool* inner = newPool();
    EXPECT_EQ(dAutoPool::currentPool(), inner);
    Probe::make(2)->autorelease();
    inner->release();
    EXPECT_EQ(Probe::deallocated(), std::vector<int>{2});
    EXPECT_EQ(dAutoPool::currentPool(), outer);
    // This time the inner pool is left alone: the outer drain releases it first, then its own objects.
    newPool();
    Probe::make(3)->autorelease();
    outer->release();
    EXPECT_EQ(Probe::deallocated(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(dAutoPool::currentPool(), dAutoPool::topPool());  // the bottom pool again
}

TEST_F(AutoPool, TheBottomPoolHoldsUntilShutdown) {
    dAutoPool* bottom = dAutoPool::currentPool();
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(dAutoPool::topPool(), bottom);
    Probe::make(1)->autorelease();
    dAutoPool* pool = newPool();
    EXPECT_EQ(dAutoPool::topPool(), bottom);  // pools made in this program never become the top slot
    pool->release();
    EXPECT_EQ(dAutoPool::currentPool(), bottom);
    EXPECT_TRUE(Probe::deallocated().empty());
    shutdown_dAutoPool();
    EXPECT_EQ(Probe::deallocated(), std::vector<int>{1});
}

TEST_F(AutoPool, ObjectsAutoreleasedDuringADrainAreDrainedToo) {
    dAutoPool* pool = newPool();
    Chained* chained = Chained::_alloc_impl();
    chained->init();
    chained->next = Probe::make(2);
    chained->autorelease();
    Probe::make(1)->autorelease();
    pool->release();
    EXPECT_EQ(Probe::deallocated(), (std::vector<int>{1, 2}));
    // The same at shutdown, in the bottom pool.
    Chained* last = Chained::_alloc_impl();
    last->init();
    last->next = Probe::make(3);
    last->autorelease();
    shutdown_dAutoPool();
    EXPECT_EQ(Probe::deallocated(), (std::vector<int>{1, 2, 3}));
}

TEST_F(AutoPool, AutoreleaseAfterShutdownStillReachesAPool) {
    shutdown_dAutoPool();
    Probe::make(1)->autorelease();
    EXPECT_NE(dAutoPool::currentPool(), nullptr);
    EXPECT_TRUE(Probe::deallocated().empty());
    shutdown_dAutoPool();
    EXPECT_EQ(Probe::deallocated(), std::vector<int>{1});
}

TEST(dTLS, HoldsOneValue) {
    dTLS* slot = dTLS::_alloc_impl()->init();
    EXPECT_TRUE(slot->inUse());
    EXPECT_EQ(slot->value(), nullptr);
    int x = 0;
    slot->setValue(&x);
    EXPECT_EQ(slot->value(), &x);
    slot->release();
}
