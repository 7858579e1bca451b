// The stream pool: lending by priority, sharing, and kill and release carried out on the audio thread.
#include <gtest/gtest.h>

#include <vector>

#include "audio/filesys/Stream.h"
#include "audio/streaming/StreamPool.h"
#include "tests/audio/streaming/StreamingFixture.h"

namespace QvTest {
namespace {

using namespace Qel::Audio::Core;

struct Holder {
    int name = 0;
    StreamPool* pool = nullptr;
    StreamPool::StreamDesc* desc = nullptr;
    std::vector<int>* lost = nullptr;
};

// A holder told of its loss gives its stream back, as the sample player does.
void OnLost(void* user) {
    auto* h = static_cast<Holder*>(user);
    h->lost->push_back(h->name);
    if (h->desc) {
        while (h->desc->mbInUse && h->desc->mpUser == h) h->pool->ReleaseStream(h->desc);
    }
    h->desc = nullptr;
}

class StreamPoolTest : public StreamingFiles {
protected:
    StreamPool* Make(uint32_t id, unsigned streams) {
        StreamPool* p = StreamPool::CreateInstance(id, streams, 16384, 1, system, nullptr, 0);
        EXPECT_NE(p, nullptr);
        return p;
    }
    StreamPool::StreamDesc* Acquire(StreamPool* p, Holder& h, float priority) {
        h.pool = p;
        h.lost = &lost;
        h.desc = p->AcquireStream(priority, &OnLost, &h);
        return h.desc;
    }
    void ReleaseAll(StreamPool* p) {
        system->Lock();
        p->Release();
        system->Unlock();
        const uint32_t id = p->GetId();
        for (int i = 0; i < 4 && StreamPool::GetInstance(id) == p; ++i) Pass();
    }
    std::vector<int> lost;
};

TEST_F(StreamPoolTest, TheLowestLongestHeldStreamIsTakenBelowTheCeiling) {
    StreamPool* pool = Make(7, 2);
    Holder a{1}, b{2}, c{3};
    ASSERT_NE(Acquire(pool, a, 10.0f), nullptr);
    Pass();  // the mix time moves on
    ASSERT_NE(Acquire(pool, b, 10.0f), nullptr);
    EXPECT_LT(a.desc->mAcquisitionTime, b.desc->mAcquisitionTime);
    EXPECT_EQ(pool->GetFreeCount(), 0u);
    StreamPool::StreamDesc* aDesc = a.desc;
    EXPECT_EQ(Acquire(pool, c, 10.0f), nullptr);  // equal priority never takes
    EXPECT_TRUE(lost.empty());
    EXPECT_EQ(Acquire(pool, c, 20.0f), aDesc);  // a's, the longer held
    EXPECT_EQ(lost, std::vector<int>{1});
    EXPECT_EQ(c.desc->mUseCount, 1u);
    EXPECT_EQ(c.desc->mpUser, &c);

    pool->SetStreamPriority(b.desc, 150.0f);
    pool->SetStreamPriority(c.desc, 150.0f);
    Holder d{4};
    EXPECT_EQ(Acquire(pool, d, 200.0f), nullptr);  // 100 and above are never taken
    EXPECT_EQ(lost, std::vector<int>{1});
    ReleaseAll(pool);
}

TEST_F(StreamPoolTest, OneHolderSharesItsStreamUntilItsLastRelease) {
    StreamPool* pool = Make(8, 1);
    Holder a{1};
    StreamPool::StreamDesc* first = Acquire(pool, a, 5.0f);
    StreamPool::StreamDesc* second = pool->AcquireStream(9.0f, &OnLost, &a);
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->mUseCount, 2u);
    EXPECT_EQ(first->mPriority, 5.0f);  // a shared use changes nothing
    std::string bytes(5000, 'x');
    vx::core::filesys::Stream* s = pool->GetVxCoreStream(first);
    ASSERT_NE(s, nullptr);
    s->QueueMem(bytes.data(), 5000, nullptr, nullptr);
    pool->ReleaseStream(first);
    EXPECT_TRUE(first->mbInUse);
    EXPECT_GT(s->Gettable(), 0);  // still open
    pool->ReleaseStream(first);
    EXPECT_FALSE(first->mbInUse);
    EXPECT_EQ(s->Gettable(), 0);  // killed
    EXPECT_EQ(pool->GetFreeCount(), 1u);
    ReleaseAll(pool);
}

void KeepsItsStream(void* user) {
    static_cast<Holder*>(user)->lost->push_back(static_cast<Holder*>(user)->name);
}

TEST_F(StreamPoolTest, KillTellsHoldersOnTheAudioThreadAndCompletesOnceIdle) {
    StreamPool* pool = Make(9, 2);
    Holder a{1};
    a.pool = pool;
    a.lost = &lost;
    a.desc = pool->AcquireStream(5.0f, &KeepsItsStream, &a);
    ASSERT_NE(a.desc, nullptr);
    // More than the buffer holds: the stream waits for room, so it is not idle.
    std::string bytes(40000, 'k');
    vx::core::filesys::Stream* s = pool->GetVxCoreStream(a.desc);
    ASSERT_NE(s->QueueMem(bytes.data(), 40000, nullptr, nullptr), 0);
    ASSERT_EQ(s->GetState(), vx::core::filesys::Stream::kWaiting);
    const int32_t refs = system->GetRefCount();
    const uint32_t before = system->GetCommandBytesUsed();
    system->Lock();
    pool->Kill();
    pool->Kill();
    system->Unlock();
    EXPECT_EQ(system->GetCommandBytesUsed() - before, 16u);  // one command for both
    EXPECT_FALSE(pool->IsKillComplete());
    Holder b{2};
    EXPECT_EQ(Acquire(pool, b, 50.0f), nullptr);  // refused while the kill runs
    EXPECT_TRUE(lost.empty());                    // holders hear of it on the audio thread
    Pass();
    EXPECT_EQ(lost, std::vector<int>{1});
    EXPECT_EQ(system->GetRefCount(), refs + 1);  // held until the kill completes
    Pass();
    EXPECT_FALSE(pool->IsKillComplete());  // a's stream still waits
    pool->ReleaseStream(a.desc);
    Pass();
    EXPECT_TRUE(pool->IsKillComplete());
    EXPECT_EQ(system->GetRefCount(), refs);
    EXPECT_NE(Acquire(pool, b, 50.0f), nullptr);  // in service again
    ReleaseAll(pool);
}

TEST_F(StreamPoolTest, PoolsAreFoundByIdNewestFirstAndReleaseFreesThem) {
    StreamPool* older = Make(11, 1);
    StreamPool* newer = Make(11, 1);
    EXPECT_EQ(StreamPool::GetInstance(11), newer);
    EXPECT_EQ(StreamPool::GetInstance(12), nullptr);
    const int32_t refs = system->GetRefCount();
    system->Lock();
    newer->Release();
    system->Unlock();
    Pass();
    EXPECT_EQ(StreamPool::GetInstance(11), older);
    EXPECT_EQ(system->GetRefCount(), refs);
    ReleaseAll(older);
    EXPECT_EQ(StreamPool::GetInstance(11), nullptr);
}

}  // namespace
}  // namespace QvTest
