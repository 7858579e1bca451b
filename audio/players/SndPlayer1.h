// "SnP1": the source plug-in at the head of every voice the game plays. It keeps a circular queue of play requests;
// for each it reads the sound asset's header, creates a decoder through the registry, feeds the asset's blocks in
// place in up to 20 outstanding feeds (from its timer, after the commands of each period), and each mix frame
// decodes straight into the mixer's buffer at the sound's own rate and channel count. It handles delayed starts,
// start offsets through a seek table, loops, a 16-sample fade after a stop, and expels its voice when a request
// ends if the play asked for it.
//
// Sounds held in memory (play type 0) are fed in place. Streamed sounds (play type 1, and play type 2 with a first
// part in memory) take their blocks from a file stream lent by a stream pool: one stream per player, shared by its
// requests, which queue their files on it one behind the other (a looping sound keeps two passes of its loop region
// queued ahead). Losing the stream to a more important holder removes every request. A request that can never
// start (no decoder for its codec, the decoder's creation failing, no stream) fails: it is passed over, reads done,
// and expels its voice if asked. A stream that ends early, or hands out a block that does not frame its samples,
// ends its request after the samples already fed.
//
// Threads: events on the game thread under the System lock (play, stop and modify-start-time queue commands; the
// two queries answer at once); commands and the timer on the audio thread under the System lock; PreProcess and
// Process during the mix.
#pragma once

#include <atomic>
#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/Timers.h"
#include "audio/filesys/Stream.h"
#include "audio/players/SoundAsset.h"
#include "audio/streaming/StreamPool.h"

namespace Qel::Audio::Core {

class Decoder;
class DecoderRegistry;
struct DecoderDesc;

class SndPlayer1 : public PlugIn {
public:
    enum Event : unsigned {
        kEventStop = 0,
        kEventIsRequestDone = 1,
        kEventGetRequestBuffered = 2,
        kEventModifyStartTime = 3,
        kEventPlay = 4,
    };
    enum RequestState : uint8_t { kFree = 0, kQueued = 1, kStarted = 2, kFed = 3, kFinished = 4 };
    enum FeedState : uint8_t { kFeedFree = 0, kFeedSubmitted = 1, kFeedConsumed = 2 };
    static constexpr int kFeedSlots = 20;
    static constexpr float kMaxRequestId = 4194304.0f;
    static constexpr int kDeclickSamples = 16;
    static constexpr uint32_t kFeedBudget = 8192;

    struct RequestInternal {
        double mStartTime;
        Decoder* mpDecoder;
        float mId;
        float mSampleRate;
        uint32_t mSampleCount;
        int32_t mLoopStart;
        uint32_t mDecoderSkip;
        uint32_t mStreamSkip;
        uint32_t mModuleHandle;
        uint32_t mDecoderInstanceSize;
        uint8_t mState;
        uint8_t mChannels;
    };
    struct RequestExternal {
        double mFileOffset;
        const unsigned char* mpData;
        uint32_t mLoopOffset;
        uint32_t mMemorySampleCount;
        uint32_t mFedPosition;
        uint32_t mBytesBuffered;
        char* mpLoopFileName;
        StreamPool* mpStreamPool;
        StreamPool::StreamDesc* mpStreamHandle;
        vx::core::filesys::Stream* mpStream;
        int mStreamRequestId;
        const unsigned char* mpChunkCursor;
        const unsigned char* mpLoopChunk;
        const unsigned char* mpSeekData;
        uint32_t mPlayerSkip;
        uint32_t mChunkOffset;
        uint32_t mSeekDataVersion;
        uint8_t mCodecIndex;
        uint8_t mPlayType;
        uint8_t mFeedSlot;
        uint8_t mbExpel;
        uint8_t mLayout;
        uint8_t mbNewFeed;
    };
    struct FeedSlot {
        vx::core::filesys::Stream::ChunkInfo* mpChunk;
        vx::core::filesys::Stream* mpStream;
        uint32_t mConsumed;
        uint8_t mDecoderSlot;
        uint8_t mState;
        uint8_t mRequest;
    };
    struct External {
        std::atomic<float> mIdCounter;
        std::atomic<uint32_t> mPending;
        RequestExternal* Requests() { return reinterpret_cast<RequestExternal*>(this + 1); }
    };
    struct PlayCommand {
        CommandHeader mHeader;
        double mStartTime;
        double mFileOffset;
        double mStartOffset;
        const void* mpData;
        const void* mpSeekData;
        uint32_t mStreamPool;
        uint16_t mSize;
        uint8_t mbExpel;
        float mId;
        char mFileName[8];
    };
    struct ModifyStartTimeCommand {
        CommandHeader mHeader;
        double mStartTime;
        float mId;
    };

    static PlugInDescRunTime* GetPlugInDescRunTime();
    // The descriptor and the tables it points at.
    static PlugInDescRunTime sPlugInDescRunTime;
    static const PlugInModule sPlugInModule;
    static const ChannelMapPair sChannelMaps[];
    static ParameterDescRunTime sParameterDescRunTime[];
    static const EventDescRunTime sEventDescRunTime[];
    // The header's summary and the layout-0 stream parser, under the player's name (the asset's own code has them).
    using FileInfo = SndPlayerFileInfo;
    static void GetFileInfo(const void* asset, FileInfo* info) { SndPlayerGetFileInfo(asset, info); }
    static int Format0ChunkParser(const void* data, uint32_t available, int id, void* a, void* b, void* c,
                                  unsigned* chunkBytes) {
        return SndPlayerFormat0ChunkParser(data, available, id, a, b, c, chunkBytes);
    }
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int PreProcess(PlugIn* p, Mixer* mixer, bool bFirstRun, int requested);
    static int Process(PlugIn* p, Mixer* mixer, bool bFirstRun);
    static void TimerCallback(void* context, float period);
    // The pool takes the player's stream away: every request goes.
    static void StreamLostCallback(void* instance);
    static void Install();

    void EventEvent(unsigned event, Param* params) override;
    void ReleaseEvent() override;
    uint32_t GetSystemCpuTicksEvent() const override { return mTimer.GetCpuTicks(); }

    // For tests.
    RequestInternal* GetRequestInternal(unsigned i) const;
    RequestExternal* GetRequestExternal(unsigned i) const { return mpExternal->Requests() + i; }
    const FeedSlot& GetFeedSlot(unsigned i) const { return mFeeds[i]; }
    unsigned GetQueueLength() const { return mQueueLength; }
    unsigned GetCurrentIndex() const { return mQueueCurrent; }
    uint32_t GetPosition() const { return mPosition; }
    bool IsRequestActive(unsigned i) const {
        const uint8_t s = GetRequestInternal(i)->mState;
        return s >= kQueued && s <= kFed;
    }

    Param mAttributes[3];

private:
    static uint32_t PlayHandler(void* record);
    static uint32_t StopHandler(void* record);
    static uint32_t ModifyStartTimeHandler(void* record);

    float* GetDeclickBuffer() const;
    void UnpackHeader(unsigned slot, const void* data);
    void SetSeekData(unsigned slot, const void* seekData, uint32_t position);
    void RequestCleanUp();
    void RemoveRequest(unsigned i);
    void RemoveAllRequests();
    void FeedCleanUp();
    bool StartRequest(unsigned i, uint32_t* budget);
    const DecoderDesc* GetDecoderHandle(const DecoderRegistry* registry, unsigned codecIndex) const;
    bool GetFeedSlot(unsigned* slot);
    const unsigned char* SubmitChunk(const unsigned char* block, unsigned request, uint32_t* budget, bool newFeed,
                                     bool withSkips, vx::core::filesys::Stream::ChunkInfo* chunk = nullptr);
    // The next block to submit: from the chunk cursor in memory, or the file stream's next chunk (its record in
    // *chunk). *more is false when none will ever come (the stream has ended).
    const unsigned char* GetNextChunk(unsigned request, vx::core::filesys::Stream::ChunkInfo** chunk, bool* more);
    // The next block (the memory part's at the cursor, else the stream's) into a fresh feed slot, submitted.
    bool StreamNextChunk(unsigned request, uint32_t* budget, bool newFeed, bool withSkips);
    bool SetUpStream(unsigned request, uint32_t poolId, const char* fileName, bool headerKnown);
    void ReleaseRequestStream(unsigned request);
    bool IsStreamedHeaderUsable(unsigned request) const;
    bool QueueLoopRegion(unsigned request);
    bool IsInMemory(unsigned request) const;
    void ReleaseChunk(FeedSlot& slot);
    void EndStreamedRequest(unsigned request, const char* why);
    bool HandleLoopStart(unsigned request, uint32_t* budget);
    bool HandleSampleEnd(unsigned request, uint32_t* budget, bool* ended);
    void Feed();
    int ProduceFrame(Mixer* mixer);
    bool WaitForStartTime(Mixer* mixer, double startTime, uint32_t* silence) const;
    int Declick(Mixer* mixer);
    void AdvanceCurrentRequest();
    void FailRequest(unsigned i);

    TimerHandle mTimer;
    External* mpExternal = nullptr;
    FeedSlot mFeeds[kFeedSlots] = {};
    Decoder* mpLoadedDecoder = nullptr;
    float mCurrentId = 0.0f;
    float mCurrentRate = 0.0f;
    uint32_t mPosition = 0;
    uint32_t mEnd = 0;
    float mLastHandledId = 0.0f;
    float mLastQueuedId = 0.0f;
    float mMixerRate = 0.0f;
    float mOutputRate = 0.0f;
    uint16_t mSamplesWanted = 0;
    uint16_t mDeclickOffset = 0;
    uint16_t mRequestOffset = 0;
    uint8_t mFeedWrite = 0;
    uint8_t mFeedRead = 0;
    uint8_t mFeedCleanUp = 0;
    uint8_t mQueueWrite = 0;
    uint8_t mQueueCurrent = 0;
    uint8_t mQueueCleanUp = 0;
    uint8_t mQueueLength = 1;
    uint8_t mOutputChannelsAtCreation = 0;
    uint8_t mbSamplesOutput = 0;
    uint8_t mDeclickCountdown = 0;
    uint8_t mbRemovingAll = 0;
    uint8_t mbTimerAdded = 0;
};

}  // namespace Qel::Audio::Core
