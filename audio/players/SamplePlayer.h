// "SaP0": the engine's general source plug-in. Like the sound player it plays a queue of requests through decoders,
// but it takes its encoded data from sample readers (made by a reader factory for each play), can queue silent
// delays between requests, and every sample player of a System is fed by one shared timer.
//
// Threads: events on the game thread under the System lock (play, delay, expel, stop and modify-start-time queue
// commands; the queries answer at once); commands and the shared timer on the audio thread; PreProcess and Process
// during the mix.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/Timers.h"
#include "audio/players/SampleReader.h"

namespace Qel::Audio::Core {

class Decoder;

// The room each request keeps for the sample reader made for it, a multiple of 64 bytes large enough for every
// reader of the factories (SndReaderFactory checks it). 256, not the tablet's 192: the readers' pointers and
// sizes are twice as wide on x86_64.
constexpr unsigned SAMPLEPLAYER_MAXREADERINSTANCESIZE = 256;

class SamplePlayer : public PlugIn {
public:
    enum Event : unsigned {
        kEventPlay = 0,
        kEventDelay = 1,
        kEventExpel = 2,
        kEventStop = 3,
        kEventIsRequestDone = 4,
        kEventIsIdle = 5,
        kEventGetRequestBuffered = 6,
        kEventGetRequestQueueDetails = 7,
        kEventModifyStartTime = 8,
    };
    enum RequestState : uint8_t { kFree = 0, kQueued = 1, kStarted = 2, kFed = 3, kFinished = 4 };
    enum FeedState : uint8_t { kFeedFree = 0, kFeedSubmitted = 1, kFeedDecoding = 2, kFeedDone = 3 };
    static constexpr int kFeeds = 20;
    static constexpr unsigned kReaderRoom = SAMPLEPLAYER_MAXREADERINSTANCESIZE;
    static constexpr unsigned MAX_PLAYREQUESTS = 255;
    // Mixer times and request ids stay below 2^22 seconds, where a float still tells a sample's worth apart.
    static constexpr double MIXERTIME_MAX32 = 4194304.0;
    static constexpr double REQUESTSTARTTIME_NEVER = MIXERTIME_MAX32;
    static constexpr double REQUESTSTARTTIME_IMMEDIATE = 0.0;
    static constexpr float kMaxRequestId = float(MIXERTIME_MAX32);
    static constexpr const char* spNameUnknown = "(unknown)";
    static constexpr const char* spNameEmpty = "";
    static constexpr float kDelayRate = 48000.0f;

    struct RequestInternal {
        double mStartTime;
        const char* mpName;
        Decoder* mpDecoder;
        float mId;
        float mSampleRate;
        float mDuration;
        uint32_t mCodecId;
        int64_t mSamplesToPlay;
        uint32_t mSamplesToSkip;
        uint8_t mState;
        uint8_t mChannels;
        uint8_t mbDelay;
    };
    struct RequestExternal {
        ISampleReader* mpReader;
        uint32_t mBytesBuffered;
        uint32_t mFileSize;
        uint64_t mSamplesFed;
        uint64_t mBytesFed;
        uint8_t mbEndOfStream;
        uint8_t mbEndRequested;
        alignas(16) unsigned char mReaderRoom[kReaderRoom];
    };
    struct Feed {
        uint64_t mSamplesBefore;
        uint32_t mPlayerSkip;
        uint32_t mSamples;
        uint32_t mConsumed;
        uint8_t mState;
        uint8_t mDecoderSlot;
        uint8_t mRequest;
        EncodedChunkInfo mChunk;
    };

    static PlugInDescRunTime* GetPlugInDescRunTime();
    // The descriptor and the tables it points at.
    static PlugInDescRunTime sPlugInDescRunTime;
    static const PlugInModule sPlugInModule;
    static const ChannelMapPair sChannelMaps[];
    static ParameterDescRunTime sParameterDescRunTime[];
    static const EventDescRunTime sEventDescRunTime[];
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int PreProcess(PlugIn* p, Mixer* mixer, bool bFirstRun, int requested);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    static bool LoadModules(PlugIn*) { return true; }  // The decoders are built in: nothing to load.
    static void TimerCallback(void* context, float period);
    static void Install();
    // A stream pool took the player's stream away: every request of the player ends.
    static void StreamLostCallback(void* player);

    void EventEvent(unsigned event, Param* params) override;
    void ReleaseEvent() override;
    uint32_t GetSystemCpuTicksEvent() const override { return mServiceCycles; }

    RequestInternal* GetRequest(unsigned i) const;
    RequestExternal* GetRequestExternal(unsigned i) const;
    bool IsServiced() const { return mbServiceEnabled != 0; }

    Param mAttributes[9];

private:
    struct SharedData;
    struct PlayCommand;
    struct DelayCommand;
    struct ModifyStartTimeCommand;
    struct FailedRequestCommand;
    static uint32_t PlayHandler(void* record);
    static uint32_t DelayHandler(void* record);
    static uint32_t StopHandler(void* record);
    static uint32_t ExpelHandler(void* record);
    static uint32_t FailedRequestHandler(void* record);
    static uint32_t ModifyStartTimeHandler(void* record);
    static void SharedDataReleaseFn(System* system, void* object, uint32_t id);
    static unsigned CalcPlayRequestQueueSize(const Param* params);

    float* GetDeclickBuffer() const;
    float IssueId();
    // The play and delay handlers' common work: the entry the game thread gave the request becomes queued.
    void QueueRequest(unsigned entry, double startTime, float id, bool delay, double value, ISampleReader* reader);
    void Service();
    void FeedCleanUp();
    void RequestCleanUp();
    void FreeRequest(unsigned i);
    void RemoveAllRequests();
    void FeedDecoders();
    bool StartSample(unsigned i);
    void SubmitChunk(unsigned i, const EncodedChunkInfo& chunk);
    void AdvanceFeedingRequest();
    void AdvanceCurrentRequest();
    int ProduceSamples(Mixer* mixer, unsigned n);
    // A stop's fade to silence over the frame: alone when nothing was produced, else added to the new samples.
    int Declick(Mixer* mixer, unsigned produced);
    void UpdateAttributes();
    void JoinService();
    void LeaveService();
    void RequestEndStream(unsigned i);
    void StartDelay(unsigned i);
    void SetNextSegmentInfo(const EncodedSegmentInfo& segment);
    void ClearSegmentInfo();
    void UpdateReaderPriorities();

    SharedData* mpShared = nullptr;
    SamplePlayer* mpNextServiced = nullptr;
    Feed mFeeds[kFeeds] = {};
    EncodedSegmentInfo mSegment{};
    double mLastOutputTime = 0.0;
    float mMixerRate = 0.0f;
    float mLastFreedId = 0.0f;
    float mLastIssuedId = 0.0f;
    float mCurrentId = 0.0f;
    float mCurrentRate = 0.0f;
    float mAppliedPriority = 0.0f;  // the voice's priority the readers were last given
    uint64_t mPosition = 0;
    int64_t mTotalSamples = -1;
    uint32_t mServiceCycles = 0;
    uint32_t mPending = 0;
    uint16_t mSamplesWanted = 0;
    uint16_t mDeclickOffset = 0;
    uint16_t mRequestOffset = 0;
    [[maybe_unused]] uint16_t mExternalOffset = 0;
    uint8_t mbServiceEnabled = 0;
    uint8_t mbInService = 0;
    uint8_t mbExpelRequested = 0;
    uint8_t mCurrent = 0;
    uint8_t mbSamplesOutput = 0;
    uint8_t mDeclickCountdown = 0;
    uint8_t mOutputChannelsAtCreation = 0;
    uint8_t mQueueLength = 1;
    uint8_t mFreeEntries = 1;
    uint8_t mMostUsed = 0;
    uint8_t mFeeding = 0;
    uint8_t mWrite = 0;       // audio thread: one past the entry filed last
    uint8_t mIssueEntry = 0;  // game thread: the entry the next accepted request takes
    uint8_t mCleanUp = 0;
    uint8_t mFeedWrite = 0;
    uint8_t mFeedRead = 0;
    uint8_t mFeedCleanUp = 0;
    uint8_t mbSegmentSet = 0;
    void* mpExternal = nullptr;
};

}  // namespace Qel::Audio::Core
