// Shared pinnable buffers and the handles that pin them.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "audio/core/BufferReference.h"

using namespace Qel::Audio::Core;

TEST(AudioBuffers, PinSwapAndGenerations) {
    BufferManager manager;
    BufferReference ref;
    ref.Init(&manager);
    int oldBlock = 0, newBlock = 0;
    ref.SetBuffer(&oldBlock);
    BufferHandle h;
    h.SetReference(&ref, BufferHandle::kAddRef);
    EXPECT_EQ(ref.GetRefCount(), 1u);
    EXPECT_EQ(ref.Pin(&h), &oldBlock);
    EXPECT_EQ(ref.GetPinRegister(), BufferReference::kCleared | 1u);
    EXPECT_EQ(h.GetGeneration(), 0);
    ref.Unpin();
    // A dirty block is not swapped: the pending buffer is refused.
    EXPECT_EQ(ref.SetPending(&newBlock), -1);
    EXPECT_EQ(ref.ClearDirty(), 0);
    EXPECT_EQ(ref.SetPending(&newBlock), 0);
    EXPECT_FALSE(ref.IsPendingComplete());
    ref.SetReadOnly();
    ref.ClearDirty();
    ref.Pin(&h);
    ref.Unpin();  // the last unpin swaps
    EXPECT_EQ(ref.GetBuffer(), &newBlock);
    EXPECT_EQ(BufferReference::GenerationOf(ref.GetPinRegister()), 1u);
    void* out = nullptr;
    EXPECT_EQ(ref.ClearPending(&out), 0);
    EXPECT_EQ(out, &oldBlock);
    ref.Pin(&h);
    EXPECT_EQ(h.GetBuffer(), &newBlock);
    EXPECT_EQ(h.GetGeneration(), 1);
    ref.SetWritable();  // pinned: nothing changes
    EXPECT_EQ(ref.GetPinRegister() & BufferReference::kWritable, 0u);
    ref.Unpin();
}

TEST(AudioBuffers, ClearPendingBeforeASwapAndTheGenerationWrap) {
    BufferReference ref;
    ref.Init(nullptr);
    int a = 0, b = 0;
    ref.SetBuffer(&a);
    ref.ClearDirty();
    ASSERT_EQ(ref.SetPending(&b), 0);
    void* out = nullptr;
    EXPECT_EQ(ref.ClearPending(&out), -1);
    EXPECT_EQ(out, &b);
    EXPECT_EQ(ref.GetPinRegister() & BufferReference::kSwapPending, 0u);
    EXPECT_EQ(ref.DoSwap(), -1);  // nothing pending
    for (int i = 0; i < 1024; ++i) {
        ASSERT_EQ(ref.SetPending(i % 2 ? &a : &b), 0);
        ASSERT_EQ(ref.DoSwap(), 0);
    }
    EXPECT_EQ(BufferReference::GenerationOf(ref.GetPinRegister()), 0u);
}

TEST(AudioBuffers, HandlesPinOnceAndCountReferences) {
    BufferReference ref;
    ref.Init(nullptr);
    int block = 0;
    ref.SetBuffer(&block);
    {
        BufferHandle h;
        h.SetReference(&ref, BufferHandle::kDoNotAddRef);
        EXPECT_EQ(ref.GetRefCount(), 0u);
        ref.AddRef();  // the reference the caller handed over
        h.Pin();
        h.Pin();
        EXPECT_EQ(ref.GetPinRegister() & BufferReference::kPinCountMask, 1u);
        h.Unpin();
        EXPECT_EQ(ref.GetPinRegister() & BufferReference::kPinCountMask, 1u);
        h.Unpin();
        EXPECT_EQ(ref.GetPinRegister() & BufferReference::kPinCountMask, 0u);
    }
    EXPECT_EQ(ref.GetRefCount(), 0u);  // the destructor dropped one
    char bytes[100];
    OffsetBufferHandle plain(nullptr, reinterpret_cast<uintptr_t>(bytes));
    plain.AddOffset(76);
    EXPECT_EQ(plain.GetBuffer(), bytes + 76);
    WeakBufferHandle weak;
    weak.SetReference(&ref);
    EXPECT_EQ(ref.GetRefCount(), 0u);
}

// Pinners on several threads against a manager that defragments: no defragmentation starts while a client is
// inside its pinned section, and swaps land only between pins.
TEST(AudioBuffers, DefragmentationWaitsForEveryClient) {
    BufferManager manager;
    BufferReference ref;
    ref.Init(&manager);
    int blocks[2] = {0, 0};
    ref.SetBuffer(&blocks[0]);
    ref.SetReadOnly();
    ref.ClearDirty();
    std::atomic<int> inside{0};
    std::atomic<bool> stop{false};
    std::atomic<int> violations{0};
    std::thread pinners[3];
    for (auto& t : pinners) {
        t = std::thread([&] {
            while (!stop.load()) {
                manager.PinAllBuffers();
                inside.fetch_add(1);
                BufferHandle h;
                h.SetReference(&ref, BufferHandle::kAddRef);
                h.Pin();
                if (h.GetBuffer() != &blocks[0] && h.GetBuffer() != &blocks[1]) violations.fetch_add(1);
                h.Unpin();
                inside.fetch_sub(1);
                manager.UnpinAllBuffers();
            }
        });
    }
    for (int i = 0; i < 300; ++i) {
        manager.BeginDefragmentation();
        if (inside.load() != 0) violations.fetch_add(1);
        ref.SetPending(&blocks[(i + 1) % 2]);
        ref.DoSwap();
        manager.EndDefragmentation();
    }
    stop.store(true);
    for (auto& t : pinners) t.join();
    EXPECT_EQ(violations.load(), 0);
    EXPECT_EQ(manager.GetNumClientsWaiting(), 0u);
    EXPECT_TRUE(manager.IsHalted());
}
