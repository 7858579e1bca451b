// What the player plug-ins need on an FxRig's System: the decoders, the AIFF format (and MP3 after it when asked),
// the player plug-ins, and for files the core file system with one stream pool. audio-fx's --play, --packets and
// --sine run on it, and the player tests too.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/core/Param.h"
#include "audio/core/PlugIn.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "tools/audio-fx/FxRig.h"

namespace Qel::Audio::Core {
class StreamPool;
}

namespace QvFx {

class PlayerRig {
public:
    static constexpr uint32_t kPoolId = 0x51565046;  // "QVPF"

    // streams 0: no file system and no pool (memory, packets and tones only). requests: the files a stream may
    // hold queued at once.
    PlayerRig(FxRig* rig, bool mp3, Qel::Allocator::ICoreAllocator* fsAllocator, unsigned streams = 1,
              unsigned requests = 4);
    // Releases the rig's voices first (they give their streams back), then the pool and the file system.
    ~PlayerRig();
    PlayerRig(const PlayerRig&) = delete;
    PlayerRig& operator=(const PlayerRig&) = delete;

    bool Ok() const { return mOk; }
    Qel::Audio::Core::StreamPool* Pool() const { return mpPool; }
    // True once no stream of the pool is reading (each holds all it can); false at the deadline.
    bool WaitForStreams(int milliseconds = 10000) const;

    // The event's parameters with the descriptor's defaults, to fill in before Send.
    static std::vector<Qel::Audio::Core::Param> EventParams(Qel::Audio::Core::PlugIn* p, unsigned event);
    // Sends the event under the System lock.
    static void Send(Qel::Audio::Core::PlugIn* p, unsigned event, Qel::Audio::Core::Param* params);

private:
    FxRig* mpRig;
    Qel::Audio::Core::StreamPool* mpPool = nullptr;
    bool mFileSystem = false;
    bool mOk = false;
};

}  // namespace QvFx
