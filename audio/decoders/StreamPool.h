// A pool of file streams lent to streamed players by priority. When every stream is held, a request of higher
// priority than the least important holder takes that holder's stream, and the holder is told through its lost
// callback. Pools are found by their id in a class-wide list.
//
// A live pool holds one reference on its System, so System::Release waits for every pool to end.
//
// The file streams themselves (reading a file ahead into a buffer) belong to the streaming file system, which this
// program does not have: a pool's streams are lent as handles with no file stream behind them (GetRwCoreStream
// answers null), and nothing in the game creates a pool, so streamed plays still fail.
//
// Threads: pools are created, used and released under the System lock; nothing here locks on its own.
#pragma once

#include <cstdint>

#include "audio/core/Lists.h"

namespace Qel::Audio::Core {

class System;

class StreamPool {
public:
    using LostCallback = void (*)(void* context);
    static constexpr unsigned kMaxStreams = 16;

    struct StreamDesc {
        void* mpStream = nullptr;
        LostCallback mpLost = nullptr;
        void* mpContext = nullptr;
        int32_t mPriority = 0;
        uint32_t mUseCount = 0;
        bool mbInUse = false;
    };
    using StreamHandle = StreamDesc*;

    // A pool of streamCount (1 to 16) streams under id, or null (no memory, a bad count, or the id already used).
    static StreamPool* CreateInstance(uint32_t id, unsigned streamCount, System* system);
    // The pool with that id, or null.
    static StreamPool* GetInstance(uint32_t id);
    // Ends the pool: every holder is told its stream is lost, then the System's reference is dropped.
    void Release();

    // A free stream, or the one held with the lowest priority when that is below this priority (its holder told
    // through its callback); null when every stream is held at this priority or above.
    StreamHandle AcquireStream(int32_t priority, LostCallback lost, void* context);
    void* GetRwCoreStream(StreamHandle handle) const;
    void SetStreamPriority(StreamHandle handle, int32_t priority);
    void ReleaseStream(StreamHandle handle);
    unsigned GetFreeCount() const { return mFreeCount; }
    uint32_t GetId() const { return mId; }

    StreamPool() = default;
    ~StreamPool() = default;

private:
    bool Owns(StreamHandle handle) const;

    ListDNode mLink;  // first: the class-wide list links pools through it
    System* mpSystem = nullptr;
    uint32_t mId = 0;
    unsigned mStreamCount = 0;
    unsigned mFreeCount = 0;
    StreamDesc mStreams[kMaxStreams];
};

}  // namespace Qel::Audio::Core
