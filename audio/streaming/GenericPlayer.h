// "GeP0": a source plug-in that plays audio files of any registered format (FormatRegistry.h), from a file through
// a stream pool's stream or from a block of memory. Play events queue requests in a ring of request slots; the
// requests play one after another with no gap between them. The timer moves parsed chunks from the stream (or the
// memory block) into a decoder made for the file's codec; the mixer pass decodes them into the voice's buffer,
// waits for a request's start time with silence, follows the rate and channel count of each file, and ramps to 0
// over 16 samples when playback is cut off.
//
// A play event always answers a new id, even when every request slot is full and no request is made: callers
// learn what happened through the done (2) and status (3) queries.
//
// Threads: the events run on the caller's thread under the System lock and only post commands or read the
// records; the command handlers, the timer and the mixer pass run on the audio thread. The stream's parser runs on
// the device thread and touches only the request's FormatReader.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/Timers.h"
#include "audio/filesys/Stream.h"
#include "audio/streaming/FormatRegistry.h"
#include "audio/streaming/StreamPool.h"

namespace Qel::Audio::Core {

class Decoder;

class GenericPlayer : public PlugIn {
public:
    static constexpr unsigned kFeedSlots = 20;
    static constexpr unsigned kDeclickSamples = 16;
    static constexpr float kMaxId = 4194304.0f;
    static constexpr double kUnknownDuration = 86400.0;
    // The longest file name a play event takes: a longer one would not fit the command's 16-bit length.
    static constexpr size_t kMaxNameLength = 255;

    enum Event : unsigned { kEventPlay = 0, kEventStop = 1, kEventIsDone = 2, kEventStatus = 3, kEventStartTime = 4 };
    enum RequestState : uint8_t {
        kFree = 0,
        kQueued = 1,
        kHeaderRead = 2,
        kDataFed = 3,
        kAllFed = 4,
        kFinished = 5,
    };
    enum FeedState : uint8_t { kFeedFree = 0, kFeedInDecoder = 1, kFeedPlayed = 2 };

    struct DecoderFeedDescExternal {
        vx::core::filesys::Stream::ChunkInfo* mpChunk;
    };

    struct RequestInternal {
        double mStartTime;
        Decoder* mpDecoder;
        float mId;
        float mSampleRate;
        int32_t mSampleCount;
        int32_t mDropCount;
        int32_t mOffsets[2];
        uint32_t mModuleHandle;
        uint16_t mInstanceSize;
        uint8_t mState;
        uint8_t mChannels;
    };

    struct RequestExternal {
        double mStartOffset;
        double mEstimatedDuration;
        const unsigned char* mpMemory;
        StreamPool* mpPool;
        vx::core::filesys::Stream* mpStream;
        int32_t mStreamRequestId;
        StreamPool::StreamDesc* mpStreamDesc;
        uint32_t mByteCount;
        uint32_t mConsumed;
        uint32_t mSamplesFed;
        uint32_t mBytesHeld;
        int32_t mSamplesSeen;
        int32_t mBytesSeen;
        uint8_t mExpel;
    };

    // Spelt as every caller of the library knows it.
    struct ExternalImplemention {
        DecoderFeedDescExternal* mpFeedDescs;
        RequestExternal* mpRequests;
        FormatReader* mpReaders;
        unsigned char* mpContexts;
        TimerHandle mTimer;
        float mIdCounter;
        uint32_t mPendingCommands;
        uint8_t mFreeSlots;
        uint8_t mFeedingSlot;
        uint8_t mWaiting;
        uint8_t mNextSlot;
        uint8_t mOldestSlot;
        uint8_t mbTimerRegistered;
    };

    struct PlayCommand {
        CommandHeader mHeader;
        double mStartTime;
        double mStartOffset;
        const void* mpMemory;
        float mId;
        uint32_t mPoolId;
        uint32_t mByteCount;
        uint16_t mLength;
        uint8_t mExpel;
        char mName[1];  // zero-terminated, as long as the command's length allows
    };
    struct ModifyStartTimeCommand {
        CommandHeader mHeader;
        double mStartTime;
        float mId;
    };

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static bool LoadModules(PlugIn*) { return true; }  // The codecs are built in: nothing to load.
    static int PreProcess(PlugIn* p, Mixer* mixer, bool flag, int samples);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);

    void ReleaseEvent() override;
    void EventEvent(unsigned event, Param* params) override;
    uint32_t GetSystemCpuTicksEvent() const override;

    static uint32_t PlayHandler(void* record);
    static uint32_t StopHandler(void* record);
    static uint32_t ModifyStartTimeHandler(void* record);
    static void TimerCallback(void* player, float elapsed);
    static void StreamLostCallback(void* player);

    bool IsRequestDone(float id) const;
    static bool IsRequestActive(uint8_t state) { return state != kFree && state != kFinished; }
    static bool IsRequestDecodable(uint8_t state) {
        return state == kHeaderRead || state == kDataFed || state == kAllFed;
    }

    float* GetDeclickBuffer() const;
    uint32_t GetDeclickBufferSize() const { return 4u * mOutputChannelsAtCreation; }
    RequestInternal* GetRequestInternalBuffer() const;
    RequestInternal* GetRequestInternal(unsigned slot) const { return GetRequestInternalBuffer() + slot; }
    RequestExternal* GetRequestExternal(unsigned slot) const { return &mpExternal->mpRequests[slot]; }
    DecoderFeedDescExternal* GetDecoderFeedDescExternal(unsigned f) const { return &mpExternal->mpFeedDescs[f]; }
    FormatReader* GetFormatReader(unsigned slot) const { return &mpExternal->mpReaders[slot]; }

    Param mAttributes[3];
    ExternalImplemention* mpExternal = nullptr;
    GenericFormatRegistry* mpRegistry = nullptr;
    float mCurrentId = 0.0f;
    float mCurrentRate = 0.0f;
    int32_t mSamplesPlayed = 0;
    int32_t mSampleCount = 0;
    float mOutputRate = 0.0f;
    float mMixerRate = 0.0f;
    uint8_t mFeedDecoderSlot[kFeedSlots] = {};
    uint8_t mFeedState[kFeedSlots] = {};
    uint8_t mFeedOwner[kFeedSlots] = {};
    uint16_t mFrameSize = 0;
    uint8_t mOutputChannelsAtCreation = 0;
    uint8_t mSlotCount = 0;
    uint8_t mCurrentSlot = 0;
    uint8_t mDeclickArmed = 0;
    uint8_t mDeclickLeft = 0;
    uint8_t mFeedWrite = 0;
    uint8_t mFeedDecode = 0;
    uint8_t mFeedCleanUp = 0;
    uint8_t mRemovingAll = 0;
    // Every sample the mixer passes took from the player since creation (start-time silence, decoded and declick
    // samples): what tools read to cut a recording at the player's last sample.
    uint64_t mSamplesOut = 0;

private:
    void AquireStream(uint32_t poolId, unsigned slot);  // Spelt as every caller of the library knows it.
    bool QueueStream(const char* name, unsigned slot);
    void SubmitEncodedData(const void* data, uint32_t bytes, vx::core::filesys::Stream::ChunkInfo* chunk);
    void AdvanceFeedingRequest();
    bool AdvanceCurrentRequest();
    bool WaitForStartTime(Mixer* mixer, double startTime, unsigned* wait) const;
    int Declick(Mixer* mixer);
    void UpdateAttributes();
    void RemoveRequest(unsigned slot);
    void RemoveAllRequests();
    void FeedCleanUp();
    void RequestCleanUp();
    void Status(Param* params) const;
    int Mix(Mixer* mixer);
    void Feed();
};

}  // namespace Qel::Audio::Core
