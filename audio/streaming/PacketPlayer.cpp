/*
 * Feeds caller-owned packets of PCM to one decoder through a ring of feed slots. EventEvent posts
 * commands whose handlers set the state and fill the queue; the timer moves packets from the queue
 * into slots, and Mix decodes the slot at mFeedDecode and marks it played, after which the timer
 * frees it. Feeding moves mFeedWrite, mixing moves mFeedDecode. Packets submitted before a play
 * wait in the queue until StartPlaying has made a decoder.
 */
#include "audio/streaming/PacketPlayer.h"

#include <algorithm>
#include <cstring>

#include "audio/core/Mixer.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/core/Voice.h"
#include "audio/decoders/Decoder.h"
#include "audio/streaming/PlayerParams.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

const uint32_t PacketPlayer::sDecoderGuidLut[2] = {MakeId("P6L0"), MakeId("PFN0")};

namespace {

constexpr double kMaxSeconds = 2251799813685248.0;  // 2^51
const unsigned kBytesPerSample[2] = {2, 4};

const PlugInModule kModule = {0, &PacketPlayer::PreProcess, &PacketPlayer::Process};
const ChannelMapPair kMaps[] = {{0, kChannelMapAny}, {kChannelMapEnd, 0}};
// The first number is how many entries of sParameters an event uses, in the order of the Event
// values: 3 for play, 0 for stop, 1 for submit, 2 for the done query. With the attribute in front
// that makes 1 + 6 = 7 entries, so both tables must change together.
const EventDescRunTime kEvents[] = {{3, 0}, {0, 0}, {1, 0}, {2, 0}};
ParameterDescRunTime sParameters[] = {
    PlayerParam(kParameterDirectionOutput, kParameterTypeDouble, 5, 0, 0, kMaxSeconds),
    PlayerParam(kParameterDirectionInput, kParameterTypeInt, 0, 1, 0, 1),
    PlayerParam(kParameterDirectionInput, kParameterTypeFloat, 7, 48000, 0, 192000),
    PlayerParam(kParameterDirectionInput, kParameterTypeInt32, 0, 1, 0, 8),
    PlayerParam(kParameterDirectionInput, kParameterTypePointer, 0, 0, 0, 0),
    PlayerParam(kParameterDirectionInput, kParameterTypePointer, 0, 0, 0, 0),
    PlayerParam(kParameterDirectionOutput, kParameterTypeBool, 0, 0, 0, 1),
};
PlugInDescRunTime sDesc = SourceDesc("PacketPlayer", &PacketPlayer::GetSize, &PacketPlayer::CreateInstance, &kModule,
                                     kMaps, sParameters, kEvents, MakeId("PPl0"), 0, 1, 4, true);

// The declick buffer lies in the player's own memory block, behind the object, so GetSize and
// CreateInstance must both take its place from here.
size_t DeclickOffset() {
    return AlignUp<size_t>(sizeof(PacketPlayer), 8);
}

}  // namespace

void PacketQueue::Enqueue(Packet* p) {
    p->SetNext(nullptr);
    if (mpTail)
        mpTail->SetNext(p);
    else
        mpHead = p;
    mpTail = p;
}

Packet* PacketQueue::Dequeue() {
    Packet* p = mpHead;
    if (!p) return nullptr;
    mpHead = p->GetNext();
    // An emptied queue must also lose its tail, or the next Enqueue would link behind a packet
    // that has left while mpHead stayed null.
    if (!mpHead) mpTail = nullptr;
    p->SetNext(nullptr);
    return p;
}

PlugInDescRunTime* PacketPlayer::GetPlugInDescRunTime() {
    return &sDesc;
}

uint32_t PacketPlayer::GetSize(const PlugInConfig1* config) {
    const unsigned channels = config->mOutputChannels ? config->mOutputChannels : 8;
    return uint32_t(AlignUp<size_t>(DeclickOffset() + 4u * channels, 8));
}

float* PacketPlayer::GetDeclickBuffer() const {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(const_cast<PacketPlayer*>(this)) + mDeclickOffset);
}

bool PacketPlayer::CreateInstance(PlugIn* memory, const Param*) {
    auto* p = PlugIn::InitializeWith(PlugInMemory<PacketPlayer>(memory), &PacketPlayer::mAttributes, nullptr, nullptr);
    System* system = p->GetSystem();
    p->mbTimerRegistered = 0;
    p->mDeclickOffset = uint16_t(DeclickOffset());
    void* block =
        System::New2Alloc("PacketPlayer RequestExternal array", sizeof(RequestExternal), 16, system->GetAllocator());
    if (!block) return false;
    p->mpRequest = new (block) RequestExternal{0, 0, 0};
    // Fixes the size of the declick buffer for good. Mix may change the output channel count
    // later, so code that touches the buffer is limited by this count.
    p->mOutputChannelsAtCreation = p->GetOutputChannels();
    std::memset(p->GetDeclickBuffer(), 0, 4u * p->mOutputChannelsAtCreation);
    p->mOutputRate = system->GetMixerSampleRate();
    // If the timer is refused, the request block is freed and its pointer cleared, so that a later
    // ReleaseEvent would neither free it again nor remove a timer that was not added.
    if (system->AddTimer(&p->mTimer, &PacketPlayer::TimerCallback, p, "PacketPlayer", kTimerStagePostCommands,
                         kTimerHidden) < 0) {
        System::New2Free(p->mpRequest, system->GetAllocator());
        p->mpRequest = nullptr;
        return false;
    }
    p->mbTimerRegistered = 1;
    p->SetPauseTimerHandle(&p->mTimer);
    return true;
}

void PacketPlayer::ReleaseDecoder() {
    if (mpDecoder) mpDecoder->Release();
    mpDecoder = nullptr;
}

void PacketPlayer::ReleaseEvent() {
    ReleaseDecoder();
    if (mbTimerRegistered) {
        SetPauseTimerHandle(nullptr);
        GetSystem()->RemoveTimer(&mTimer);
        mbTimerRegistered = 0;
    }
    if (mpRequest) System::New2Free(mpRequest, GetSystem()->GetAllocator());
    mpRequest = nullptr;
}

void PacketPlayer::EventEvent(unsigned event, Param* params) {
    System* s = GetSystem();
    switch (event) {
        case kEventPlay: {
            const int channels = params[2].GetInt();
            // The declick buffer and the voice's buffers hold the channel count the player was made with.
            if (channels < 1 || channels > mOutputChannelsAtCreation) {
                Log::Error("PacketPlayer: a play of %d channels is refused (1 to %u)", channels,
                           unsigned(mOutputChannelsAtCreation));
                return;
            }
            auto* c = static_cast<PlayCommand*>(s->GetCommandSlot(sizeof(PlayCommand)));
            if (!c) return;
            c->mHeader = {&PacketPlayer::PlayHandler, this};
            c->mDecoderIndex = params[0].GetInt();
            c->mSampleRate = params[1].GetFloat();
            c->mChannels = channels;
            return;
        }
        case kEventStop:
            s->SetHandler(&PacketPlayer::StopHandler, this);
            return;
        case kEventSubmit: {
            auto* c = static_cast<SubmitCommand*>(s->GetCommandSlot(sizeof(SubmitCommand)));
            if (!c) return;
            c->mHeader = {&PacketPlayer::SubmitHandler, this};
            c->mpPacket = static_cast<Packet*>(params[0].GetPointer());
            return;
        }
        default: {
            // A packet is done when it is neither queued nor in a slot still to be decoded; a slot
            // marked kFeedPlayed already counts as done, before FeedCleanup frees it. A null
            // packet matches nothing and is answered as done.
            const Packet* packet = static_cast<const Packet*>(params[0].GetPointer());
            bool found = false;
            for (const Packet* q = mQueue.Head(); q && !found; q = q->GetNext()) found = q == packet;
            if (!found)
                for (const FeedSlot& f : mFeeds)
                    if (f.mpPacket == packet && packet) {
                        found = f.mState != kFeedPlayed;
                        break;
                    }
            params[1].SetBool(!found);
            return;
        }
    }
}

uint32_t PacketPlayer::PlayHandler(void* record) {
    PacketPlayer* p;
    PlayCommand* c;
    System::HandlerGetThis(record, p, c);
    // Slots are filled only while a decoder exists, so without one there is nothing to clear.
    // Packets still in the queue are kept for the new decoder.
    if (p->mpDecoder) {
        // The feed slots refer to the old decoder's request slots: they go with it.
        p->ReleaseDecoder();
        for (FeedSlot& f : p->mFeeds) f = FeedSlot{};
        p->mFeedWrite = p->mFeedDecode = 0;
    }
    // Fits the index into a byte without wrapping onto a valid one: -1 becomes 255 and 300 becomes
    // 254, while a plain cast would turn 256 into 0.
    p->mDecoderIndex = uint8_t(c->mDecoderIndex < 0 ? 255 : (c->mDecoderIndex > 254 ? 254 : c->mDecoderIndex));
    p->mSampleRate = c->mSampleRate;
    p->mChannels = uint8_t(c->mChannels);
    p->mState = kPlayRequested;
    p->mpRequest->mSamplesSubmitted = 0;
    p->mpRequest->mDecoderIndex = p->mDecoderIndex;
    return CommandSize(sizeof(PlayCommand));
}

uint32_t PacketPlayer::StopHandler(void* record) {
    auto* p = static_cast<PacketPlayer*>(static_cast<CommandHeader*>(record)->mpTarget);
    p->ReleaseDecoder();
    p->mSampleRate = 0.0f;
    p->mModuleHandle = 255;
    p->mInstanceSize = 0;
    p->mChannels = 0;
    p->mDecoderIndex = 0;
    p->mState = kStopped;
    // Dequeue also clears each packet's link; PacketQueue::Reset would leave the owner's packets
    // chained to one another.
    while (p->mQueue.Dequeue()) {
    }
    for (FeedSlot& f : p->mFeeds) f = FeedSlot{};
    p->mFeedWrite = p->mFeedDecode = 0;
    // Asks for the ramp. Mix gives it only if mDeclickArmed shows that samples have gone out since
    // the last one, and otherwise sets the count back to 0.
    p->mDeclickLeft = uint8_t(kDeclickSamples);
    return CommandSize(sizeof(CommandHeader));
}

uint32_t PacketPlayer::SubmitHandler(void* record) {
    PacketPlayer* p;
    SubmitCommand* c;
    System::HandlerGetThis(record, p, c);
    if (c->mpPacket) p->mQueue.Enqueue(c->mpPacket);
    return CommandSize(sizeof(SubmitCommand));
}

// Makes the decoder and feeds it what is queued; an empty queue is no failure. On false the state
// stays kPlayRequested, so the timer tries again on a later call.
bool PacketPlayer::StartPlaying() {
    System* s = GetSystem();
    s->Lock();
    auto* registry = static_cast<DecoderRegistry*>(s->GetDecoderRegistry());
    const DecoderDesc* handle =
        registry && mDecoderIndex < 2 ? registry->GetDecoderHandle(sDecoderGuidLut[mDecoderIndex]) : nullptr;
    mpDecoder = handle ? DecoderRegistry::DecoderFactory(handle, mChannels, kFeedSlots, s) : nullptr;
    if (!mpDecoder) {
        mModuleHandle = 255;
        s->Unlock();
        return false;
    }
    mpDecoder->SetOwner(this);
    mModuleHandle = uint32_t(DecoderRegistry::GetDecoderModuleHandle(handle));
    mInstanceSize = uint16_t(std::min<uint32_t>(mpDecoder->GetInstanceSize(), 0xFFFF));
    SubmitNextPacket(kReset);
    s->Unlock();
    return true;
}

bool PacketPlayer::GetFeedSlot(unsigned* index) {
    // Only the slot at mFeedWrite is tried, even if a later one is free, because Mix plays the
    // slots in ring order.
    if (mFeeds[mFeedWrite].mState != kFeedFree) return false;
    *index = mFeedWrite;
    mFeedWrite = IncrementCircularIndex<uint8_t>(mFeedWrite, uint8_t(kFeedSlots));
    return true;
}

bool PacketPlayer::SubmitNextPacket(DecoderReset reset) {
    bool fed = false;
    unsigned i = 0;
    // Bytes of one sample across all channels: float stereo gives 4 * 2 = 8, so a packet of 480
    // samples is fed as 3840 bytes.
    const unsigned frameBytes = kBytesPerSample[mDecoderIndex < 2 ? mDecoderIndex : 0] * mChannels;
    // The queue is tested first because GetFeedSlot moves mFeedWrite when it succeeds; the other
    // way round, an empty queue would use up a slot without filling it.
    while (mQueue.Head() && GetFeedSlot(&i)) {
        Packet* packet = mQueue.Dequeue();
        mpRequest->mLastFeedSlot = uint8_t(i);
        FeedSlot& f = mFeeds[i];
        f.mpPacket = packet;
        f.mState = kFeedInDecoder;
        f.mSamplesDecoded = 0;
        const uint32_t samples = packet->mSampleCount < 0 ? 0u : uint32_t(packet->mSampleCount);
        // The decoders read no further than the byte count, so it travels with the samples.
        f.mDecoderSlot = uint8_t(mpDecoder->Feed(packet->mpData, samples,
                                                 reset == kReset ? Decoder::kFeedTypeNew : Decoder::kFeedTypeContinue,
                                                 0, nullptr, 0, samples * frameBytes));
        mpRequest->mSamplesSubmitted += samples;
        fed = true;
    }
    return fed;
}

// A played slot stays taken until the decoder has no samples left for its request, so that no new
// packet overwrites its mDecoderSlot too early.
void PacketPlayer::FeedCleanup() {
    for (FeedSlot& f : mFeeds) {
        if (f.mState != kFeedPlayed) continue;
        if (mpDecoder && mpDecoder->GetSamplesRemaining(f.mDecoderSlot) != 0) continue;
        f.mState = kFeedFree;
        f.mpPacket = nullptr;
    }
}

void PacketPlayer::TimerCallback(void* player, float) {
    auto* p = static_cast<PacketPlayer*>(player);
    if (p->GetVoice()->IsExpelled()) return;
    p->FeedCleanup();
    if (!IsPlaying(p->mState)) {
        p->mAttributes[0].SetDouble(0.0);
        return;
    }
    p->mAttributes[0].SetDouble(p->mSampleRate > 0.0f ? double(p->mSamplesPlayed) / double(p->mSampleRate) : 0.0);
    // The first turn after a play makes the decoder, later ones only feed; an empty queue or a
    // full ring ends the loop.
    while (IsPlaying(p->mState) && p->mFeeds[p->mFeedWrite].mState == kFeedFree) {
        if (p->mState == kPlayRequested) {
            if (!p->StartPlaying()) return;
            p->mState = kPlaying;
        } else if (!p->SubmitNextPacket(kContinue)) {
            return;
        }
    }
}

int PacketPlayer::PreProcess(PlugIn* p, Mixer*, bool, int samples) {
    static_cast<PacketPlayer*>(p)->mFrameSize = uint16_t(samples < 0 ? 0 : samples);
    return 0;
}

// The ramp keeps an even slope when it spans several passes. From 0.8 with 16 samples left the
// step is 0.05; a frame of 10 ends at 0.3 with 6 left, and 0.3 / 6 is 0.05 again.
int PacketPlayer::Declick(Mixer* mixer) {
    const unsigned channels = std::min<unsigned>(GetOutputChannels(), mOutputChannelsAtCreation);
    DeclickRamp(mixer, GetDeclickBuffer(), mDeclickLeft, mDeclickArmed, mFrameSize, channels, GetOutputChannels(),
                mOutputRate);
    return 1;
}

int PacketPlayer::Process(PlugIn* p, Mixer* mixer, bool) {
    return static_cast<PacketPlayer*>(p)->Mix(mixer);
}

int PacketPlayer::Mix(Mixer* mixer) {
    if (mDeclickLeft > 0 && mDeclickArmed) return Declick(mixer);
    mDeclickLeft = 0;
    mpLoadedDecoder = nullptr;
    StackMemoryHandle scratch;
    int decoded = 0;
    mixer->SetSrcNumSamples(0);
    if (IsPlaying(mState) && mpDecoder) {
        // A change of format takes a pass of its own without samples: the mixer gets the new rate
        // and channel count, and decoding starts in a later pass, once they match.
        if (mSampleRate != mOutputRate || mChannels != GetOutputChannels()) {
            mixer->SetSrcNumChannels(mChannels);
            mixer->SetSrcSampleRate(mSampleRate);
            mOutputRate = mSampleRate;
            SetOutputChannels(mChannels);
            return 1;
        }
        for (unsigned n = 0; n < kFeedSlots && mFeeds[mFeedDecode].mState == kFeedFree && mFeedDecode != mFeedWrite;
             ++n)
            mFeedDecode = IncrementCircularIndex<uint8_t>(mFeedDecode, uint8_t(kFeedSlots));
        FeedSlot* f = &mFeeds[mFeedDecode];
        // If the stack allocator has no room, mpLoadedDecoder stays null, nothing is decoded and
        // the slot keeps its state for a later pass.
        if (f->mState == kFeedInDecoder && mixer->GetStackAllocator()->Alloc(&scratch, mInstanceSize)) {
            mpLoadedDecoder = Decoder::LoadDecoder(mpDecoder, nullptr, 0, GetSystem());
            uint32_t remaining = mpLoadedDecoder->GetSamplesRemaining(f->mDecoderSlot);
            // Asks for no more than the current slot has left: with a frame of 256 and 100
            // remaining, 100 are requested and the next packet waits for another pass.
            decoded = std::max(0, mpLoadedDecoder->Decode(mixer->GetDstSampleBuffer(),
                                                          int(std::min<uint32_t>(mFrameSize, remaining))));
            // The samples were decoded into the destination buffer; after the swap they are read
            // as the source buffer below.
            mixer->SwapBuffers();
            mixer->SetSrcNumSamples(decoded);
            mSamplesPlayed += decoded;
            f->mSamplesDecoded += decoded;
            remaining = remaining > uint32_t(decoded) ? remaining - uint32_t(decoded) : 0;
            // Marks the used-up slot as played and goes on through following slots with nothing
            // left, so that an empty packet does not cost a pass without output.
            for (unsigned n = 0; n < kFeedSlots && remaining == 0 && mFeeds[mFeedDecode].mState == kFeedInDecoder;
                 ++n) {
                mFeeds[mFeedDecode].mState = kFeedPlayed;
                mFeedDecode = IncrementCircularIndex<uint8_t>(mFeedDecode, uint8_t(kFeedSlots));
                if (mFeeds[mFeedDecode].mState == kFeedInDecoder)
                    remaining = mpLoadedDecoder->GetSamplesRemaining(mFeeds[mFeedDecode].mDecoderSlot);
            }
        }
    }
    if (mpLoadedDecoder) {
        mpLoadedDecoder->SaveDecoder();
        mpLoadedDecoder = nullptr;
        mixer->GetStackAllocator()->Free(&scratch);
    }
    mixer->SetSrcNumChannels(GetOutputChannels());
    mixer->SetSrcSampleRate(mOutputRate);
    if (decoded == 0) {
        // Answers 0 only if samples were wanted; a frame of size 0 wanted none and answers 1.
        if (mFrameSize > 0) return 0;
        mixer->SetSrcNumSamples(0);
        return 1;
    }
    float* last = GetDeclickBuffer();
    const unsigned channels = std::min<unsigned>(GetOutputChannels(), mOutputChannelsAtCreation);
    // Keeps each channel's last sample as the starting level of a later ramp. The return above
    // ensures that decoded is at least 1, so the index is not negative.
    for (unsigned c = 0; c < channels; ++c) last[c] = mixer->GetSrcSampleBuffer()->LockChannel(c)[decoded - 1];
    mDeclickArmed = 1;
    return 1;
}

}  // namespace Qel::Audio::Core
