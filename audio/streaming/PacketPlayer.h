// "PPl0": a source plug-in that plays packets of 16-bit or float PCM its owner hands over while it plays. A play
// event chooses the format, rate and channel count; submit events queue packets, which 20 feed slots pass to one
// decoder as they free up; the mixer pass decodes them. The owner keeps its packets and asks the done query (event
// 3) before it reuses one. Stop drops every queued packet and ramps the output to 0 over 16 samples.
//
// Threads: the events run on the caller's thread under the System lock and only post commands or read the queue
// and the feed slots; the handlers, the timer and the mixer pass run on the audio thread.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/Timers.h"

namespace Qel::Audio::Core {

class Decoder;

// Filled and owned by the caller; the player reads it and links it while it is queued.
class Packet {
public:
    Packet* GetNext() const { return mpNext; }
    void SetNext(Packet* p) { mpNext = p; }

    int32_t mSampleCount = 0;  // per channel
    uint32_t mUnused = 0;
    const void* mpData = nullptr;  // interleaved samples in the play's format

private:
    Packet* mpNext = nullptr;
};

class PacketQueue {
public:
    PacketQueue() { Reset(); }
    void Reset() { mpHead = mpTail = nullptr; }
    void Enqueue(Packet* p);
    Packet* Dequeue();
    Packet* Head() const { return mpHead; }

private:
    Packet* mpHead;
    Packet* mpTail;
};

class PacketPlayer : public PlugIn {
public:
    static constexpr unsigned kFeedSlots = 20;
    static constexpr unsigned kDeclickSamples = 16;
    static const uint32_t sDecoderGuidLut[2];

    enum Event : unsigned { kEventPlay = 0, kEventStop = 1, kEventSubmit = 2, kEventIsDone = 3 };
    enum State : uint8_t { kIdle = 0, kPlayRequested = 1, kPlaying = 2, kStopped = 4 };
    enum FeedState : uint8_t { kFeedFree = 0, kFeedInDecoder = 1, kFeedPlayed = 2 };
    enum DecoderReset : uint8_t { kContinue = 0, kReset = 1 };

    struct FeedSlot {
        Packet* mpPacket;
        int32_t mSamplesDecoded;
        uint8_t mDecoderSlot;
        uint8_t mState;
    };
    struct RequestExternal {
        uint32_t mSamplesSubmitted;
        uint8_t mDecoderIndex;
        uint8_t mLastFeedSlot;
    };
    struct PlayCommand {
        CommandHeader mHeader;
        int32_t mDecoderIndex;
        float mSampleRate;
        int32_t mChannels;
    };
    struct SubmitCommand {
        CommandHeader mHeader;
        Packet* mpPacket;
    };

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static bool LoadModules(PlugIn*) { return true; }  // The codecs are built in: nothing to load.
    static int PreProcess(PlugIn* p, Mixer* mixer, bool flag, int samples);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);
    static uint32_t PlayHandler(void* record);
    static uint32_t StopHandler(void* record);
    static uint32_t SubmitHandler(void* record);
    static void TimerCallback(void* player, float elapsed);

    void ReleaseEvent() override;
    void EventEvent(unsigned event, Param* params) override;
    uint32_t GetSystemCpuTicksEvent() const override { return mTimer.GetCpuTicks(); }

    static bool IsPlaying(uint8_t state) { return state != kIdle && state != kStopped; }
    float* GetDeclickBuffer() const;

    Param mAttributes[1];
    TimerHandle mTimer;
    RequestExternal* mpRequest = nullptr;
    FeedSlot mFeeds[kFeedSlots] = {};
    Decoder* mpLoadedDecoder = nullptr;
    PacketQueue mQueue;
    Decoder* mpDecoder = nullptr;
    float mSampleRate = 0.0f;
    uint32_t mModuleHandle = 255;
    uint16_t mInstanceSize = 0;
    uint8_t mState = kIdle;
    uint8_t mChannels = 0;
    uint8_t mDecoderIndex = 0;
    int32_t mSamplesPlayed = 0;
    float mOutputRate = 0.0f;
    uint16_t mFrameSize = 0;
    uint16_t mDeclickOffset = 0;
    uint8_t mOutputChannelsAtCreation = 0;
    uint8_t mDeclickArmed = 0;
    uint8_t mDeclickLeft = 0;
    uint8_t mFeedWrite = 0;
    uint8_t mFeedDecode = 0;
    uint8_t mbTimerRegistered = 0;

private:
    bool StartPlaying();
    bool SubmitNextPacket(DecoderReset reset);
    bool GetFeedSlot(unsigned* index);
    void FeedCleanup();
    void ReleaseDecoder();
    int Declick(Mixer* mixer);
    int Mix(Mixer* mixer);
};

}  // namespace Qel::Audio::Core
