// What the Dac's units share beyond its class: the block that carries the audio thread's wake-up semaphore and
// thread object past the Dac's release, and the token that hands the execute-commands lock between the audio
// thread and an application thread mixing offline.
#pragma once

#include <atomic>
#include <new>

#include "audio/output/Dac.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/thread/Semaphore.h"
#include "runtime/thread/Thread.h"

namespace Qel::Audio::Core {

struct Dac::AudioThreadBlock {
    Qel::Thread::Semaphore mSignal;
    Qel::Thread::Thread mThread;
    Allocator::ICoreAllocator* mpAllocator = nullptr;
    std::atomic<int> mRefs{1};
    bool mbStarted = false;
    // What the audio thread needs is taken here when it starts, because the Dac may be released (and freed) before
    // the thread first runs. The thread holds a reference on the System until its very end, so System::Release
    // waits for it and nothing the thread locks is freed under it.
    System* mpSystem = nullptr;
    Dac* mpDac = nullptr;
    OutputStage* mpStage = nullptr;  // the Dac as the System knows it, taken while it is alive
    bool mbUseSystemJobs = false;
    // This Dac's own "still there": the static active flag is set again by the next Dac made, which must not revive
    // a thread whose Dac has gone.
    std::atomic<bool> mbActive{false};

    static AudioThreadBlock* Create(Allocator::ICoreAllocator* a) {
        void* p = a->Alloc(sizeof(AudioThreadBlock), "Qel::Audio::Core::Dac Thread Objects", 1, 16, 0);
        if (!p) return nullptr;
        auto* b = new (p) AudioThreadBlock();
        b->mpAllocator = a;
        return b;
    }
    // The Dac holds one reference, a started audio thread another; the last one frees the block.
    static void Release(AudioThreadBlock* b) {
        if (b->mRefs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        Allocator::ICoreAllocator* a = b->mpAllocator;
        b->~AudioThreadBlock();
        a->Free(b, 0);
    }
};

namespace DacDetail {

extern std::atomic<bool> gbManualThreads;
extern std::atomic<void (*)()> gAudioThreadStartHook;
extern std::atomic<void (*)()> gAudioThreadEndHook;

// Who may hold the System's execute-commands lock: the audio thread (taken), nobody (free: the output is offline
// and an application thread may take the lock to mix), or an application thread (offline mixing). The audio thread
// never waits on the lock while an application thread holds it with the System lock, and an application thread
// never waits while the audio thread holds it, so the two locks cannot deadlock.
enum ExecuteToken : int { kExecuteTokenAudio = 0, kExecuteTokenFree = 1, kExecuteTokenOffline = 2 };
extern std::atomic<int> gExecuteToken;

}  // namespace DacDetail

}  // namespace Qel::Audio::Core
