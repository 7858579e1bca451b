/*
 * Puts on an FxRig's System what the player plug-ins need, and takes it down again. The
 * constructor registers decoders, formats and plug-ins under the System lock, then, when streams
 * are asked for, creates the file system and after it the stream pool; mOk turns true only past
 * the last of these steps. The destructor goes the other way: voice, pool, file system. The rig is
 * borrowed and still used in the destructor, so it must outlive this object.
 */
#include "tools/audio-fx/PlayerRig.h"

#include <chrono>
#include <thread>

#include "audio/core/PlugInRegistry.h"
#include "audio/core/System.h"
#include "audio/decoders/Decoder.h"
#include "audio/decoders/RegisterDecoders.h"
#include "audio/filesys/Manager.h"
#include "audio/filesys/Stream.h"
#include "audio/streaming/AiffFormat.h"
#include "audio/streaming/FormatRegistry.h"
#include "audio/streaming/Mp3Format.h"
#include "audio/streaming/StreamPool.h"
#include "audio/streaming/StreamingPlugIns.h"

namespace QvFx {

using namespace Qel::Audio::Core;

PlayerRig::PlayerRig(FxRig* rig, bool mp3, Qel::Allocator::ICoreAllocator* fsAllocator, unsigned streams,
                     unsigned requests)
    : mpRig(rig) {
    if (!rig->Ok()) return;
    System* s = rig->GetSystem();
    // The registry is made on first use, so installing it after the System is made is enough.
    DecoderRegistry::Install();
    s->Lock();
    auto* decoders = static_cast<DecoderRegistry*>(s->GetDecoderRegistry());
    if (decoders) RegisterAllDecoders(decoders);
    GenericFormatRegistry* formats = GenericFormatRegistry::GetInstance(s);
    // RegisterFormat returns 0 on success. The chain stops at the first null registry, and MP3 is
    // tried only when AIFF went in.
    bool ok = decoders && formats && formats->RegisterFormat(AiffFormat::GetFormatDesc()) == 0;
    if (ok && mp3) ok = formats->RegisterFormat(Mp3Format::GetFormatDesc()) == 0;
    RegisterStreamingPlugIns(s->GetPlugInRegistry());
    s->Unlock();
    if (!ok) return;
    if (streams) {
        mFileSystem =
            vx::core::filesys::Manager::CreateInstance(vx::core::filesys::Manager::Options(fsAllocator)) != nullptr;
        if (!mFileSystem) return;
        s->Lock();
        mpPool = StreamPool::CreateInstance(kPoolId, streams, 128 * 1024, requests, s, nullptr, 4096);
        s->Unlock();
        if (!mpPool) return;
    }
    mOk = true;
}

PlayerRig::~PlayerRig() {
    mpRig->ReleaseVoice();
    if (mpPool) {
        System* s = mpRig->GetSystem();
        s->Lock();
        mpPool->Release();
        s->Unlock();
        // The pool goes on an audio-thread pass once its streams are idle.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The rig has no thread of its own, so the loop has to run the passes itself with Drain.
        // The deadline keeps a stream that never goes idle from hanging the teardown.
        while (StreamPool::GetInstance(kPoolId) && std::chrono::steady_clock::now() < end) {
            mpRig->Drain();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    if (mFileSystem) vx::core::filesys::Manager::DestroyInstance();
}

bool PlayerRig::WaitForStreams(int milliseconds) const {
    if (!mpPool) return true;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::chrono::microseconds pause(20);
    for (;;) {
        bool reading = false;
        for (unsigned i = 0; i < mpPool->GetStreamCount(); ++i) {
            const StreamPool::StreamDesc* d = mpPool->GetStreamDesc(i);
            if (d->mbInUse && d->mpStream && d->mpStream->GetState() == vx::core::filesys::Stream::kReading)
                reading = true;
        }
        if (!reading) return true;
        // Tested after the scan, so even a wait of 0 ms looks at the streams once and can return
        // true.
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(pause);
        // The pause doubles while it is below 2 ms: 20, 40 and so on to 1280, then 2560
        // microseconds, where it stays.
        if (pause < std::chrono::milliseconds(2)) pause *= 2;
    }
}

std::vector<Param> PlayerRig::EventParams(PlugIn* p, unsigned event) {
    const PlugInDescRunTime* d = p->GetPlugInHandle();
    // An event number past the descriptor's gives a single untouched Param, so data() still points
    // at something.
    std::vector<Param> params(event < d->mNumEvents ? d->mpEvents[event].mNumParameters + 1 : 1);
    if (event < d->mNumEvents) InitEventParams(p->GetSystem(), d, event, params.data());
    return params;
}

void PlayerRig::Send(PlugIn* p, unsigned event, Param* params) {
    p->GetSystem()->Lock();
    p->Event1(event, params);
    p->GetSystem()->Unlock();
}

}  // namespace QvFx
