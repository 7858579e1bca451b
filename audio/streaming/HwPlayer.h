// "HPl0": the player of sound assets on a platform's hardware voices. It keeps a ring of request slots, takes play,
// stop and start-time commands, answers the done and buffered queries and publishes the current request in three
// read-only attributes, driven by a System timer. This platform has no hardware voices: no voice or buffer is
// made, the mixer pass adds nothing, and a play's request is finished as soon as its command runs, so the next
// timer run removes it (expelling the voice when the play asked for that).
//
// A play that finds its slot busy is dropped; its id still reads done once its command has run, so callers ask
// the done and status queries.
//
// The stream side serves a slot that carries a pool stream with its asset's file queued on it (the play command
// attaches none): setting the slot up reads the asset's "H" chunk, and its data chunks are then taken one a timer
// run towards the hardware buffer, the file queued again at the loop offset when the asset loops. A request whose
// asset matches the one before it (channels, rate, stream format, codec) follows it in the buffer once the earlier
// data have ended. A stream whose first chunk is no header, or that ends without one, or that holds a chunk of an
// unknown type fails its request with one error line, and the timer then expels the voice.
//
// Threads: the events run on the caller's thread under the System lock; the handlers and the timer run on the
// audio thread, which owns the slots.
#pragma once

#include <cstdint>

#include "audio/core/PlugIn.h"
#include "audio/core/Timers.h"
#include "audio/filesys/Stream.h"
#include "audio/streaming/StreamPool.h"

namespace Qel::Audio::Core {

class HwPlayer : public PlugIn {
public:
    static constexpr float kMaxId = 4194304.0f;
    static constexpr uint32_t kBufferSize = 4096;
    static constexpr size_t kMaxPathLength = 255;
    // The buffer must have more than this many bytes per channel free to take a chunk; at or below one byte less
    // buffered while data flow, it is filled with silence.
    static constexpr uint32_t kChunkRoom = 2040;
    enum StreamState : uint8_t { kStreamNone = 0, kStreamFlowing = 1, kStreamEnded = 2, kStreamUnderrun = 3 };

    enum Event : unsigned { kEventPlay = 0, kEventStop = 1, kEventIsDone = 2, kEventBuffered = 3, kEventStartTime = 4 };
    enum RequestState : uint8_t {
        kFree = 0,
        kSetUp = 1,
        kPlaying = 2,
        kPlayingAppended = 3,
        kFinished = 4,
        kFailed = 5,
    };

    struct Request {
        double mStartTime;
        double mFileOffset;
        float mId;
        float mSampleRate;
        uint32_t mSampleCount;
        int32_t mLoopStart;
        uint32_t mLoopOffset;
        uint32_t mBytesHandedOver;
        uint8_t mState;
        uint8_t mChannels;
        uint8_t mCodec;
        uint8_t mExpel;
        uint8_t mPlayType;
        uint8_t mStreamFormat;
        const void* mpData;
        char* mpPath;
        StreamPool* mpPool;
        StreamPool::StreamDesc* mpPoolStream;
        vx::core::filesys::Stream* mpStream;
        int32_t mStreamRequestId;
    };

    struct PlayCommand {
        CommandHeader mHeader;
        float mDelay;
        double mFileOffset;
        void* mpPointer;
        uint32_t mUnsigned;
        uint16_t mSize;
        uint8_t mExpel;
        float mId;
        char mPath[1];
    };
    struct ModifyStartTimeCommand {
        CommandHeader mHeader;
        float mDelay;
        float mId;
    };

    static PlugInDescRunTime* GetPlugInDescRunTime();
    static uint32_t GetSize(const PlugInConfig1* config);
    static bool CreateInstance(PlugIn* memory, const Param* params);
    static int PreProcess(PlugIn* p, Mixer* mixer, bool flag, int samples);
    static int Process(PlugIn* p, Mixer* mixer, bool flag);
    static uint32_t PlayHandler(void* record);
    static uint32_t StopHandler(void* record);
    static uint32_t ModifyStartTimeHandler(void* record);
    static void TimerCallback(void* player, float elapsed);
    static void StreamLostCallback(void* player);

    void ReleaseEvent() override;
    void EventEvent(unsigned event, Param* params) override;
    uint32_t GetSystemCpuTicksEvent() const override { return mTimer.GetCpuTicks(); }
    ~HwPlayer() override = default;

    static bool IsRequestActive(uint8_t state) { return state != kFree && state != kFinished; }
    Request* GetRequest(unsigned slot) const { return mpRequests + slot; }

    Param mAttributes[18];
    TimerHandle mTimer;
    Request* mpRequests = nullptr;
    void* mpHwBuffer = nullptr;
    uint32_t mHwVoices[8] = {};
    int32_t mHwContexts[8] = {};
    uint8_t mOutputChannels = 0;
    uint8_t mNextSlot = 0;
    uint8_t mCurrentSlot = 0;
    uint8_t mSlotCount = 0;
    uint8_t mAttribute0 = 0;
    uint8_t mbTimerRegistered = 0;
    uint8_t mFeedingSlot = 0;
    uint8_t mStreamState = 0;
    float mLastIssuedId = 0.0f;
    float mLastRunId = 0.0f;
    float mCurrentId = 0.0f;
    float mCurrentRate = 0.0f;
    float mSettings[11] = {};  // attributes 1 to 11 as the voice was set up with them
    float mMixerRate = 0.0f;
    double mDuration = 0.0;
    int32_t mSamplesPlayed = 0;
    int32_t mPendingCommands = 0;
    uint32_t mReadPosition = 0;
    uint32_t mWritePosition = 0;
    uint32_t mBufferSize = kBufferSize;

private:
    void RemoveRequest(unsigned slot, bool final);
    void RemoveAllRequests();
    void HwVoicesCleanup();
    bool SetupRequest(unsigned slot);
    void CopySettings();
    // The hardware hooks, empty here: a voice set up again answers false, filters and status change nothing.
    bool SetupHwVoice(unsigned slot);
    void SetFilter(float, unsigned, bool) {}
    void UpdatePlaybackStatus() {}
    void Buffered(Param* params) const;
    // The stream side.
    void UnpackHeader(unsigned slot, const unsigned char* payload, uint32_t bytes);
    vx::core::filesys::Stream::ChunkInfo* GetNextChunk(unsigned slot);
    bool FillStreamBuffer();
    void QueueLoop(Request* r);
    void FailRequest(unsigned slot, const char* why);
};

}  // namespace Qel::Audio::Core
