/*
 * Links output signals to input signals and manages the sample block each input shares with its
 * sources. Connect and Disconnect only queue commands; their handlers later call the Immediate
 * operations, which edit the source list headed by the input signal and flag the active voice list
 * as changed. Writers then reach the block through their own MixBuffer, whose pointer is copied
 * from the target on connection and cleared on disconnection.
 */
#include "audio/core/Signal.h"

#include <cstring>
#include <new>

#include "audio/core/PlugIn.h"
#include "audio/core/System.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/thread/Futex.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

// For 2 channels the samples take 2048 bytes, the mix word sits at 2048, two declick values end at
// 2060 and the futex starts at 2064; the total is rounded up to 16.
uint32_t MixBuffer::BlockSize(unsigned channels) {
    return (MutexOffset(channels) + static_cast<uint32_t>(sizeof(Qel::Thread::Futex)) + 15u) & ~15u;
}

Qel::Thread::Futex* MixBuffer::GetMutextBuffer() const {
    return reinterpret_cast<Qel::Thread::Futex*>(mpBuffer + GetMutextBufferOffset());
}

bool MixBuffer::Init(System* system) {
    const uint32_t size = BlockSize(mChannels);
    char* block =
        static_cast<char*>(system->GetAllocator()->Alloc(size, "Qel::Audio::Core::MixBuffer::mpExternal", 0, 32, 0));
    if (!block) {
        Qel::Log::Error("audio: no memory for a mix buffer of %u channels", unsigned(mChannels));
        return false;
    }
    std::memset(block, 0, size);
    // Must follow the memset, which would otherwise wipe the constructed futex.
    new (block + MutexOffset(mChannels)) Qel::Thread::Futex();
    mpBuffer = block;
    return true;
}

void MixBuffer::Uninit(System* system) {
    // An output's pointer is borrowed from its target, so only the input side destroys the futex
    // and frees the block.
    if (!mpBuffer || mOutputSide) return;
    GetMutextBuffer()->~Futex();
    system->GetAllocator()->Free(mpBuffer, 0);
    mpBuffer = nullptr;
}

void MixBuffer::Lock() {
    GetMutextBuffer()->Lock();
    mLocked = 1;
}

void MixBuffer::Unlock() {
    // Cleared while the futex is still held. The flag belongs to this object, so a lock taken
    // through a proxy does not show in the target's flag.
    mLocked = 0;
    GetMutextBuffer()->Unlock();
}

void MixBuffer::IncMixCount() {
    uint32_t& w = MixWord();
    // The top bit is the declick flag and the low 31 bits count: 0x80000001 becomes 0x80000002,
    // and a full count wraps to 0 without touching the flag.
    w = (w & 0x80000000u) | ((w + 1u) & 0x7FFFFFFFu);
    mMixed = 1;
}

// Declick values and their flag survive this; ClearDeclick resets them separately.
void MixBuffer::ClearSampleData() {
    std::memset(mpBuffer, 0, size_t(mChannels) * kFrameSamples * sizeof(float));
    ClearMixCount();
}

void MixBuffer::AddDeclick(const float* values) {
    if (!values || !mMixed || !mpBuffer) return;
    float* d = GetDeclickData();
    // Values add up, so several sources can leave their share in one target before it is read.
    for (unsigned k = 0; k < mChannels; ++k) d[k] += values[k];
    SetIsDeclickNeeded();
}

void MixBuffer::ClearDeclick() {
    std::memset(GetDeclickData(), 0, size_t(mChannels) * sizeof(float));
    ClearIsDeclickNeeded();
}

Signal::Signal()
    : mpNext(nullptr),
      mpPrev(nullptr),
      mpTarget(nullptr),
      mpDisconnectHandler(nullptr),
      mPlugInOffset(0),
      mType(kSignalTypeInput),
      mbInCycle(false) {}

void Signal::Init(PlugIn* plugIn, SignalType type, SignalHandler disconnectHandler) {
    mpDisconnectHandler = disconnectHandler;
    mType = type;
    mMixBuffer = MixBuffer(plugIn->GetOutputChannels(), type == kSignalTypeOutput);
    // A byte distance, negative when the signal lies after its plug-in. GetPlugIn and GetSystem
    // depend on it, so Init must run before Connect or Disconnect.
    mPlugInOffset = reinterpret_cast<char*>(plugIn) - reinterpret_cast<char*>(this);
}

System* Signal::GetSystem() const {
    return GetPlugIn()->GetSystem();
}

void Signal::PrintWarning(const char*, const char*) {
    // Warnings of misuse are not printed: the caller's null result is the report.
}

Signal* Signal::GetTargetedSignal() const {
    if (mType == kSignalTypeInput) {
        PrintWarning("Signal::GetTargetedSignal()", "Input signals do not have targets.");
        return nullptr;
    }
    return mpTarget;
}

// Either end may make the call, as the roles are sorted out by type. Both signals must stay alive
// until the queued command has run.
bool Signal::Connect(Signal* target) {
    if (!target) return Disconnect();
    Signal* output = this;
    Signal* input = target;
    if (mType == kSignalTypeInput) {
        output = target;
        input = this;
    }
    if (output->mType != kSignalTypeOutput || input->mType != kSignalTypeInput) return true;
    auto* r = static_cast<ConnectCommand*>(GetSystem()->GetCommandSlot(sizeof(ConnectCommand)));
    if (!r) return false;
    r->mHeader.mpHandler = &ConnectHandler;
    r->mHeader.mpTarget = output;
    r->mpInput = input;
    return true;
}

bool Signal::Disconnect() {
    return GetSystem()->SetHandler(&DisconnectHandler, this);
}

uint32_t Signal::ConnectHandler(void* record) {
    Signal* output;
    ConnectCommand* c;
    System::HandlerGetThis(record, output, c);
    output->ConnectImmediate(c->mpInput);
    // Must equal the size Connect reserved, since ExecuteCommands steps to the next record by it.
    return CommandSize(sizeof(ConnectCommand));
}

uint32_t Signal::DisconnectHandler(void* record) {
    static_cast<Signal*>(static_cast<CommandHeader*>(record)->mpTarget)->DisconnectImmediate();
    return CommandSize(sizeof(CommandHeader));
}

int Signal::ConnectImmediate(Signal* t) {
    if (mpTarget) {
        if (mpTarget == t) return 1;
        // The old connection goes first, so if the new target's block cannot be allocated the
        // signal ends up with no target.
        DisconnectImmediate();
    }
    // The first source creates the block, and disconnecting does not free it. It must exist before
    // SetProxyTarget copies its pointer.
    if (!t->mMixBuffer.IsInitialized()) t->mMixBuffer.Init(GetSystem());
    if (!t->mMixBuffer.IsInitialized()) return 0;
    mpTarget = t;
    mMixBuffer.SetProxyTarget(t->mMixBuffer);
    mpPrev = nullptr;
    mpNext = t->mpNext;
    if (mpNext) mpNext->mpPrev = this;
    t->mpNext = this;
    GetSystem()->SetActiveVoiceListChangedFlag();
    return 1;
}

void Signal::DisconnectImmediate() {
    // Each call unlinks the current head, so the loop ends once no source is left.
    if (mType == kSignalTypeInput) {
        while (mpNext) mpNext->DisconnectImmediate();
        return;
    }
    if (!mpTarget) return;
    // The handler runs while the target and the proxy buffer are still in place, so it can still
    // reach the target's block.
    if (mpDisconnectHandler) mpDisconnectHandler(GetPlugIn(), this);
    // A null mpPrev marks the first source, whose predecessor is the target's own head pointer.
    if (mpPrev)
        mpPrev->mpNext = mpNext;
    else
        mpTarget->mpNext = mpNext;
    if (mpNext) mpNext->mpPrev = mpPrev;
    mpNext = nullptr;
    mpPrev = nullptr;
    GetSystem()->SetActiveVoiceListChangedFlag();
    mMixBuffer.ClearProxyTarget();
    mpTarget = nullptr;
}

}  // namespace Qel::Audio::Core
