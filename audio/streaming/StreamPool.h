// A pool of file streams, each with its own buffer, lent to streamed players by priority. When every stream is
// held, a request of higher priority than the least important holder (the longest held among equals) takes that
// holder's stream; the holder is told through its lost callback first. Priorities of 100 and more are never taken
// away. Pools are created with an id and found by it; the most recently created pool of an id is found first.
//
// Kill (close every stream's file and serve again) and Release (end the pool) may be asked for from any thread
// holding the System lock: they queue a System command, which tells the holders on the audio thread and starts a
// timer that completes the work once every stream is idle. The timer's System reference keeps the System alive
// until then.
//
// Threads: AcquireStream, ReleaseStream, SetStreamPriority and the lost callbacks run on the audio thread; the
// class-wide list of pools has its own lock.
#pragma once

#include <cstdint>

#include "audio/core/Lists.h"
#include "audio/core/Timers.h"

namespace Qel::Allocator {
class ICoreAllocator;
}
namespace vx::core::filesys {
class Stream;
}

namespace Qel::Audio::Core {

class System;

class StreamPool {
public:
    using LostStreamCallback = void (*)(void* user);
    static constexpr float kUnstealablePriority = 100.0f;
    enum Flags : uint8_t { kKillRequested = 1, kReleaseRequested = 2, kCommandRun = 4 };

    struct StreamDesc {
        double mAcquisitionTime = 0.0;
        float mPriority = 0.0f;
        LostStreamCallback mpLost = nullptr;
        void* mpUser = nullptr;
        vx::core::filesys::Stream* mpStream = nullptr;
        uint16_t mUseCount = 0;
        uint8_t mbInUse = 0;
    };

    // A pool of streamCount streams of bufferSize bytes each (each stream holds extraRequests + 3 requests), or
    // null when its block or a stream cannot be made. allocator null: the System's.
    static StreamPool* CreateInstance(uint32_t id, unsigned streamCount, unsigned bufferSize, unsigned extraRequests,
                                      System* system, Allocator::ICoreAllocator* allocator, unsigned readSize);
    static StreamPool* GetInstance(uint32_t id);

    StreamDesc* AcquireStream(float priority, LostStreamCallback lost, void* user);
    void ReleaseStream(StreamDesc* desc);
    void SetStreamPriority(StreamDesc* desc, float priority);
    vx::core::filesys::Stream* GetVxCoreStream(StreamDesc* desc) const { return desc ? desc->mpStream : nullptr; }
    // The same, under the name the sound player's side knows it by.
    vx::core::filesys::Stream* GetRwCoreStream(StreamDesc* desc) const { return GetVxCoreStream(desc); }

    void Kill();
    void Release();
    bool IsKillComplete() const { return mFlags == 0; }

    static uint32_t ReleaseHandler(void* command);
    static void TimerCallback(void* pool, float elapsed);

    uint32_t GetId() const { return mId; }
    unsigned GetStreamCount() const { return mStreamCount; }
    unsigned GetFreeCount() const { return mFreeCount; }
    uint8_t GetFlags() const { return mFlags; }
    StreamDesc* GetStreamDesc(unsigned i) const { return i < mStreamCount ? &mpStreams[i] : nullptr; }

    StreamPool() = default;
    ~StreamPool() = default;

    // The link in the class-wide list of pools, with its way back to the pool.
    struct Link : ListDNode {
        StreamPool* mpPool = nullptr;
    };
    Link mLink;

private:
    StreamDesc* AllocateStream(StreamDesc* desc, float priority, LostStreamCallback lost, void* user);
    void QueueReleaseCommand();

    System* mpSystem = nullptr;
    StreamDesc* mpStreams = nullptr;
    Allocator::ICoreAllocator* mpAllocator = nullptr;
    TimerHandle mTimer;
    unsigned mStreamCount = 0;
    unsigned mFreeCount = 0;
    uint32_t mId = 0;
    uint8_t mFlags = 0;
};

}  // namespace Qel::Audio::Core
