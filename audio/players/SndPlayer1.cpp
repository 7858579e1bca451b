#include "audio/players/SndPlayer1.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "audio/core/Mixer.h"
#include "audio/core/PlugInRegistry.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/core/Voice.h"
#include "audio/decoders/Decoder.h"
#include "audio/players/SeekTable.h"
#include "audio/players/SoundAsset.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

namespace {

constexpr double kMax51 = 2251799813685248.0;
const PlugInModule kModule = {0, &SndPlayer1::PreProcess, &SndPlayer1::Process};
const ChannelMapPair kMaps[] = {{0, kChannelMapAny}, {kChannelMapEnd, 0}};
ParameterDescRunTime sParams[] = {
    {kParameterDirectionInput, kParameterTypeInt32, 0, Param(1.0), 1.0, 255.0, 0},           // queue length
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},      // a0 request id
    {kParameterDirectionOutput, kParameterTypeDouble, 5, Param(0.0), 0.0, kMax51, 0},        // a1 position
    {kParameterDirectionOutput, kParameterTypeDouble, 5, Param(0.0), 0.0, kMax51, 0},        // a2 length
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},       // e1 id
    {kParameterDirectionOutput, kParameterTypeBool, 0, Param(0.0), 0.0, 1.0, 0},             // e1 done
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},       // e2 id
    {kParameterDirectionOutput, kParameterTypeInt32, 10, Param(0.0), 0.0, 2147483647.0, 0},  // e2 bytes
    {kParameterDirectionOutput, kParameterTypeBool, 0, Param(0.0), 0.0, 1.0, 0},             // e2 loaded
    {kParameterDirectionInput, kParameterTypeDouble, 5, Param(0.0), 0.0, kMax51, 0},         // e3 start time
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},       // e3 id
    {kParameterDirectionInput, kParameterTypeDouble, 5, Param(0.0), 0.0, kMax51, 0},         // e4 start time
    {kParameterDirectionInput, kParameterTypeDouble, 10, Param(0.0), 0.0, kMax51, 0},        // e4 file offset
    {kParameterDirectionInput, kParameterTypeDouble, 5, Param(0.0), 0.0, kMax51, 0},         // e4 start offset
    {kParameterDirectionInput, kParameterTypeString, 0, Param(0.0), 0.0, 0.0, 0},            // e4 file name
    {kParameterDirectionInput, kParameterTypePointer, 0, Param(0.0), 0.0, 0.0, 0},           // e4 asset data
    {kParameterDirectionInput, kParameterTypePointer, 0, Param(0.0), 0.0, 0.0, 0},           // e4 seek data
    {kParameterDirectionInput, kParameterTypeUInt, 0, Param(0.0), 0.0, 4294967295.0, 0},     // e4 pool
    {kParameterDirectionInput, kParameterTypeInt, 0, Param(0.0), 0.0, 1.0, 0},               // e4 expel
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},      // e4 new id
};
const EventDescRunTime kEvents[] = {{0, 0}, {2, 0}, {3, 0}, {2, 0}, {9, 0}};
PlugInDescRunTime sDesc = {"SndPlayer1",
                           &SndPlayer1::GetSize,
                           &SndPlayer1::CreateInstance,
                           &kModule,
                           kMaps,
                           sParams,
                           kEvents,
                           nullptr,
                           0,
                           nullptr,
                           {},
                           MakeId("SnP1"),
                           kPlugInTypeSource,
                           1,
                           3,
                           5,
                           0,
                           0,
                           1,
                           0};

inline unsigned NextFeed(unsigned i) {
    return i + 1 >= unsigned(SndPlayer1::kFeedSlots) ? 0 : i + 1;
}
size_t FixedSize() {
    return AlignUp(sizeof(SndPlayer1), size_t(8));
}

}  // namespace

PlugInDescRunTime* SndPlayer1::GetPlugInDescRunTime() {
    return &sDesc;
}

void SndPlayer1::Install() {
    InstallStandardPlugIn(StandardPlugIn::kSndPlayer1, &SndPlayer1::GetPlugInDescRunTime);
}

uint32_t SndPlayer1::GetSize(const PlugInConfig1* config) {
    unsigned n = 1;
    if (config && config->mpParams) n = static_cast<unsigned>(std::clamp(config->mpParams[0].GetInt(), 1, 255));
    size_t size = FixedSize();
    size = AlignUp(size + 4u * (config ? config->mOutputChannels : 2u), size_t(8));
    size += n * sizeof(RequestInternal);
    return static_cast<uint32_t>(AlignUp(size, size_t(8)));
}

SndPlayer1::RequestInternal* SndPlayer1::GetRequestInternal(unsigned i) const {
    return reinterpret_cast<RequestInternal*>(reinterpret_cast<char*>(const_cast<SndPlayer1*>(this)) + mRequestOffset) +
           i;
}

float* SndPlayer1::GetDeclickBuffer() const {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(const_cast<SndPlayer1*>(this)) + mDeclickOffset);
}

bool SndPlayer1::CreateInstance(PlugIn* memory, const Param* params) {
    SndPlayer1* p = InitializeWith(PlugInMemory<SndPlayer1>(memory), &SndPlayer1::mAttributes, nullptr, nullptr);
    p->mbTimerAdded = 0;
    const unsigned n = params ? static_cast<unsigned>(std::clamp(params[0].GetInt(), 1, 255)) : 1u;
    p->mQueueLength = static_cast<uint8_t>(n);
    p->mDeclickOffset = static_cast<uint16_t>(FixedSize());
    p->mRequestOffset = static_cast<uint16_t>(AlignUp(FixedSize() + 4u * p->GetOutputChannels(), size_t(8)));
    System* s = p->GetSystem();
    const size_t externalBytes = sizeof(External) + n * sizeof(RequestExternal);
    void* ext = s->GetAllocator()->Alloc(externalBytes, "SndPlayer1 external buffer", 0, 16, 0);
    if (!ext) {
        Log::Error("audio: no memory for a sound player's requests (%zu bytes)", externalBytes);
        return false;
    }
    std::memset(ext, 0, externalBytes);
    p->mpExternal = new (ext) External();
    p->mpExternal->mIdCounter.store(0.0f);
    p->mpExternal->mPending.store(0);
    for (unsigned i = 0; i < n; ++i) {
        RequestInternal* r = p->GetRequestInternal(i);
        std::memset(r, 0, sizeof *r);
        r->mState = kFree;
        r->mModuleHandle = 255;
        r->mLoopStart = -1;
    }
    p->mOutputChannelsAtCreation = p->GetOutputChannels();
    p->mMixerRate = s->GetMixerSampleRate();
    p->mCurrentRate = p->mOutputRate = p->mMixerRate;
    for (FeedSlot& f : p->mFeeds) f = FeedSlot{0, 0, kFeedFree, 0};
    if (s->AddTimer(&p->mTimer, &TimerCallback, p, "SndPlayer", kTimerStagePostCommands, kTimerHidden) < 0)
        return false;
    p->mbTimerAdded = 1;
    p->SetPauseTimerHandle(&p->mTimer);
    std::memset(p->GetDeclickBuffer(), 0, 4u * p->GetOutputChannels());
    return true;
}

void SndPlayer1::ReleaseEvent() {
    if (mpExternal) RemoveAllRequests();
    if (mbTimerAdded) {
        SetPauseTimerHandle(nullptr);
        GetSystem()->RemoveTimer(&mTimer);
        mbTimerAdded = 0;
    }
    if (mpExternal) {
        mpExternal->~External();
        GetSystem()->GetAllocator()->Free(mpExternal, 0);
        mpExternal = nullptr;
    }
}

// ---- Events (game thread, System lock held) ----

void SndPlayer1::EventEvent(unsigned event, Param* params) {
    System* s = GetSystem();
    switch (event) {
        case kEventStop:
            s->SetHandler(&StopHandler, this);
            break;
        case kEventIsRequestDone: {
            const float asked = params[0].GetFloat();
            const float current = mAttributes[0].GetFloat();
            const bool idle = mAttributes[2].GetDouble() == 0.0;
            bool done;
            if (current > asked)
                done = true;
            else if (current == asked)
                done = idle;
            else
                done = mLastHandledId >= asked && mLastQueuedId < asked && idle;
            params[1].SetBool(done);
            break;
        }
        case kEventGetRequestBuffered: {
            const float asked = params[0].GetFloat();
            bool found = false;
            for (unsigned i = 0; i < mQueueLength && !found; ++i)
                found = IsRequestActive(i) && GetRequestInternal(i)->mId == asked;
            // Memory sounds are loaded whole.
            params[1].SetInt(0);
            params[2].SetBool(found);
            break;
        }
        case kEventModifyStartTime: {
            auto* c = static_cast<ModifyStartTimeCommand*>(s->GetCommandSlot(sizeof(ModifyStartTimeCommand)));
            if (!c) break;
            c->mHeader.mpHandler = &ModifyStartTimeHandler;
            c->mHeader.mpTarget = this;
            c->mStartTime = params[0].GetDouble();
            c->mId = params[1].GetFloat();
            break;
        }
        case kEventPlay: {
            float id = mpExternal->mIdCounter.load() + 1.0f;
            if (id > kMaxRequestId) id = 1.0f;
            mpExternal->mIdCounter.store(id);
            mpExternal->mPending.fetch_add(1);
            const char* name = params[3].GetPString();
            const size_t nameBytes = name && name[0] ? std::strlen(name) + 1 : 1;
            const size_t size = AlignUp(offsetof(PlayCommand, mFileName) + nameBytes, size_t(8));
            auto* c =
                size <= 0xFFFF ? static_cast<PlayCommand*>(s->GetCommandSlot(static_cast<uint32_t>(size))) : nullptr;
            if (c) {
                c->mHeader.mpHandler = &PlayHandler;
                c->mHeader.mpTarget = this;
                c->mStartTime = params[0].GetDouble();
                c->mFileOffset = params[1].GetDouble();
                c->mStartOffset = params[2].GetDouble();
                c->mpData = params[4].GetPointer();
                c->mpSeekData = params[5].GetPointer();
                c->mStreamPool = params[6].GetUInt();
                c->mbExpel = static_cast<uint8_t>(params[7].GetInt() & 0xFF);
                c->mId = id;
                c->mSize = static_cast<uint16_t>(CommandSize(static_cast<uint32_t>(size)));
                if (nameBytes > 1)
                    std::memcpy(c->mFileName, name, nameBytes);
                else
                    c->mFileName[0] = 0;
            } else {
                // The command was dropped: the request never reaches the audio thread.
                mpExternal->mPending.fetch_sub(1);
            }
            params[8].SetFloat(id);
            break;
        }
        default:
            break;
    }
}

// ---- Commands (audio thread) ----

uint32_t SndPlayer1::StopHandler(void* record) {
    SndPlayer1* p;
    CommandHeader* c;
    System::HandlerGetThis(record, p, c);
    p->RemoveAllRequests();
    return sizeof(CommandHeader);
}

uint32_t SndPlayer1::ModifyStartTimeHandler(void* record) {
    SndPlayer1* p;
    ModifyStartTimeCommand* c;
    System::HandlerGetThis(record, p, c);
    for (unsigned i = 0; i < p->mQueueLength; ++i) {
        RequestInternal* r = p->GetRequestInternal(i);
        if (!p->IsRequestActive(i) || r->mId != c->mId) continue;
        if (r->mStartTime > p->GetSystem()->GetTime()) r->mStartTime = c->mStartTime;
        break;
    }
    return CommandSize(sizeof(ModifyStartTimeCommand));
}

uint32_t SndPlayer1::PlayHandler(void* record) {
    SndPlayer1* p;
    PlayCommand* c;
    System::HandlerGetThis(record, p, c);
    p->mpExternal->mPending.fetch_sub(1);
    p->mLastHandledId = c->mId;
    const unsigned i = p->mQueueWrite;
    RequestInternal* r = p->GetRequestInternal(i);
    if (r->mState != kFree) return c->mSize;
    RequestExternal* e = p->GetRequestExternal(i);
    r->mId = c->mId;
    r->mpDecoder = nullptr;
    r->mStartTime = c->mStartTime;
    r->mModuleHandle = 255;
    std::memset(e, 0, sizeof *e);
    e->mFileOffset = c->mFileOffset;
    e->mbExpel = c->mbExpel;
    r->mState = kQueued;
    p->UnpackHeader(i, c->mpData);
    uint32_t seek = 0;
    if (c->mStartOffset > 0.0) {
        const double s = c->mStartOffset * r->mSampleRate;
        seek = s >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(s);
    }
    if (r->mLoopStart >= 0 || e->mPlayType == 2) seek = 0;
    if (r->mSampleCount <= seek || e->mPlayType != 0 || !e->mpData) {
        if (e->mPlayType != 0 || !e->mpData)
            Log::Error("audio: sound player: only sounds held in memory play; the request fails");
        r->mSampleCount = 0;
        r->mState = kFree;
        return c->mSize;
    }
    p->SetSeekData(i, c->mpSeekData, seek);
    e->mpChunkCursor = e->mpData + e->mChunkOffset;
    // The loop restarts at the first block unless the walk meets the loop start later.
    e->mpLoopChunk = e->mpChunkCursor;
    r->mState = kQueued;
    p->mQueueWrite = static_cast<uint8_t>((i + 1) % p->mQueueLength);
    p->mLastQueuedId = c->mId;
    return c->mSize;
}

void SndPlayer1::UnpackHeader(unsigned i, const void* data) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    if (!data) {
        r->mChannels = 0;
        r->mSampleRate = 1.0f;
        r->mSampleCount = 2147483647u;
        r->mLoopStart = -1;
        e->mCodecIndex = 255;
        e->mPlayType = 1;
        e->mMemorySampleCount = 0;
        e->mLoopOffset = 0;
        e->mpData = nullptr;
        e->mLayout = 1;
        return;
    }
    SndPlayerAssetHeader h;
    SndPlayerReadAssetHeader(&h, data);
    r->mChannels = static_cast<uint8_t>(h.mChannels);
    r->mSampleRate = h.mSampleRate;
    r->mSampleCount = h.mSampleCount;
    r->mLoopStart = h.mLoopStart;
    e->mLayout = static_cast<uint8_t>(h.mVersion);
    e->mCodecIndex = static_cast<uint8_t>(h.mCodecIndex);
    e->mPlayType = static_cast<uint8_t>(h.mPlayType);
    e->mMemorySampleCount = h.mMemorySampleCount;
    e->mLoopOffset = h.mLoopOffset;
    e->mpData = h.mpData;
}

void SndPlayer1::SetSeekData(unsigned i, const void* seekData, uint32_t position) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    if (position > 0 && seekData) {
        SeekTableParser parser;
        parser.Parse(seekData, position);
        r->mDecoderSkip = parser.GetDecoderSkip();
        r->mStreamSkip = parser.GetStreamSkip();
        e->mPlayerSkip = parser.GetPlayerSkip();
        e->mChunkOffset = parser.GetChunkOffset();
        e->mpSeekData = parser.GetSeekData();
        e->mSeekDataVersion = parser.GetSeekDataVersion();
        e->mbNewFeed = 1;
        e->mFedPosition = r->mStreamSkip;
    } else {
        r->mDecoderSkip = r->mStreamSkip = 0;
        e->mPlayerSkip = 0;
        e->mChunkOffset = 0;
        e->mpSeekData = nullptr;
        e->mSeekDataVersion = 0;
        e->mbNewFeed = 1;
    }
}

// ---- Removal ----

void SndPlayer1::RequestCleanUp() {
    while (GetRequestInternal(mQueueCleanUp)->mState == kFinished) {
        RemoveRequest(mQueueCleanUp);
        mQueueCleanUp = static_cast<uint8_t>((mQueueCleanUp + 1) % mQueueLength);
    }
}

void SndPlayer1::RemoveRequest(unsigned i) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    if (r->mpDecoder) {
        if (mpLoadedDecoder == r->mpDecoder) mpLoadedDecoder = nullptr;
        r->mpDecoder->Release();
        r->mpDecoder = nullptr;
    }
    for (unsigned k = mFeedRead; mFeeds[k].mState == kFeedSubmitted && mFeeds[k].mRequest == i; k = NextFeed(k)) {
        mFeeds[k].mState = kFeedConsumed;
        mFeedRead = static_cast<uint8_t>(NextFeed(k));
    }
    // Slots of this request further on (behind another request's) cannot be decoded any more either.
    for (FeedSlot& f : mFeeds)
        if (f.mState == kFeedSubmitted && f.mRequest == i) f.mState = kFeedConsumed;
    FeedCleanUp();
    r->mState = kFree;
    if (e->mbExpel == 1) ExpelAfterDecay();
}

void SndPlayer1::RemoveAllRequests() {
    mbRemovingAll = 1;
    for (unsigned k = 0, i = mQueueCleanUp; k < mQueueLength; ++k, i = (i + 1) % mQueueLength)
        if (GetRequestInternal(i)->mState != kFree) RemoveRequest(i);
    mbRemovingAll = 0;
    mQueueCurrent = mQueueWrite = mQueueCleanUp = 0;
    mPosition = mEnd = 0;
    for (FeedSlot& f : mFeeds) f.mState = kFeedFree;
    mFeedWrite = mFeedRead = mFeedCleanUp = 0;
    mDeclickCountdown = kDeclickSamples;
}

void SndPlayer1::FeedCleanUp() {
    while (mFeeds[mFeedCleanUp].mState == kFeedConsumed) {
        mFeeds[mFeedCleanUp].mState = kFeedFree;
        mFeedCleanUp = static_cast<uint8_t>(NextFeed(mFeedCleanUp));
    }
}

void SndPlayer1::FailRequest(unsigned i) {
    RequestInternal* r = GetRequestInternal(i);
    r->mSampleCount = 0;
    r->mModuleHandle = 255;
}

// ---- Feeding (timer, audio thread) ----

void SndPlayer1::TimerCallback(void* context, float) {
    static_cast<SndPlayer1*>(context)->Feed();
}

void SndPlayer1::Feed() {
    if (GetVoice()->IsExpelled()) return;
    FeedCleanUp();
    RequestCleanUp();
    unsigned i = mQueueCurrent;
    if (!IsRequestActive(i)) {
        if (mpExternal->mPending.load() == 0) mCurrentId = mpExternal->mIdCounter.load();
        mAttributes[0].SetFloat(mCurrentId);
        mAttributes[1].SetDouble(0.0);
        mAttributes[2].SetDouble(0.0);
        return;
    }
    mAttributes[0].SetFloat(mCurrentId);
    mAttributes[2].SetDouble(mCurrentRate > 0.0f ? double(mEnd) / mCurrentRate : 0.0);
    mAttributes[1].SetDouble(mCurrentRate > 0.0f ? double(mPosition) / mCurrentRate : 0.0);
    const unsigned start = i;
    while (IsRequestActive(i) && GetRequestInternal(i)->mSampleCount == 0) {
        i = (i + 1) % mQueueLength;
        if (i == start) return;
    }
    uint32_t budget = 0;
    while (IsRequestActive(i) && mFeeds[mFeedWrite].mState == kFeedFree) {
        RequestInternal* r = GetRequestInternal(i);
        RequestExternal* e = GetRequestExternal(i);
        if (r->mSampleCount == 0) {
            i = (i + 1) % mQueueLength;
            if (i == start) return;
            continue;
        }
        if (r->mState == kQueued) {
            if (!StartRequest(i, &budget)) return;
            r->mState = kStarted;
        } else if (r->mState == kStarted) {
            if (r->mLoopStart > 0 && e->mFedPosition == static_cast<uint32_t>(r->mLoopStart)) {
                if (!HandleLoopStart(i, &budget)) return;
            } else if (e->mFedPosition >= r->mSampleCount) {
                bool ended = false;
                if (!HandleSampleEnd(i, &budget, &ended)) return;
                if (ended) {
                    r->mState = kFed;
                    i = (i + 1) % mQueueLength;
                }
            } else if (!StreamNextChunk(i, &budget, false)) {
                return;
            }
        } else {
            i = (i + 1) % mQueueLength;
            if (i == start) return;
        }
        if (budget > kFeedBudget) return;
    }
}

const DecoderDesc* SndPlayer1::GetDecoderHandle(const DecoderRegistry* registry, unsigned codecIndex) const {
    const uint32_t id = SndPlayerDecoderIndexToGuid(static_cast<int>(codecIndex));
    return registry && id ? registry->GetDecoderHandle(id) : nullptr;
}

bool SndPlayer1::StartRequest(unsigned i, uint32_t* budget) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    System* s = GetSystem();
    const auto* registry = static_cast<const DecoderRegistry*>(s->GetDecoderRegistry());
    const DecoderDesc* desc = GetDecoderHandle(registry, e->mCodecIndex);
    Decoder* d = nullptr;
    if (desc && r->mChannels > 0 && r->mChannels <= mOutputChannelsAtCreation)
        d = DecoderRegistry::DecoderFactory(desc, r->mChannels, kFeedSlots, s);
    if (!d) {
        // It can never start: it fails, so that it reads done and the requests behind it play.
        Log::Error("audio: sound player: no decoder for codec index %u with %u channels; the request fails",
                   e->mCodecIndex, r->mChannels);
        FailRequest(i);
        return false;
    }
    d->SetOwner(this);
    r->mpDecoder = d;
    r->mModuleHandle = static_cast<uint32_t>(DecoderRegistry::GetDecoderModuleHandle(desc));
    r->mDecoderInstanceSize = d->GetInstanceSize();
    const bool withSkips = r->mDecoderSkip || r->mStreamSkip || e->mPlayerSkip;
    unsigned slot;
    if (!GetFeedSlot(&slot)) return false;
    e->mFeedSlot = static_cast<uint8_t>(slot);
    const unsigned char* block = GetNextChunk(i);
    if (!block) {
        mFeeds[slot].mState = kFeedFree;
        mFeedWrite = static_cast<uint8_t>(slot);
        FailRequest(i);
        return false;
    }
    SubmitChunk(block, i, budget, e->mbNewFeed != 0, withSkips);
    return true;
}

bool SndPlayer1::GetFeedSlot(unsigned* slot) {
    if (mFeeds[mFeedWrite].mState != kFeedFree) return false;
    *slot = mFeedWrite;
    mFeedWrite = static_cast<uint8_t>(NextFeed(mFeedWrite));
    return true;
}

const unsigned char* SndPlayer1::SubmitChunk(const unsigned char* block, unsigned i, uint32_t* budget, bool newFeed,
                                             bool withSkips) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    const uint32_t size = e->mLayout == 1 ? Qel::IO::LoadU24BE(block + 1) : (Qel::IO::LoadU32BE(block) & 0x7FFFFFFFu);
    const uint32_t count = Qel::IO::LoadU32BE(block + 4);
    FeedSlot& f = mFeeds[e->mFeedSlot];
    f.mState = kFeedSubmitted;
    f.mConsumed = 0;
    f.mRequest = static_cast<uint8_t>(i);
    const uint32_t skip = withSkips ? r->mDecoderSkip : 0;
    f.mConsumed = skip;
    f.mDecoderSlot = static_cast<uint8_t>(r->mpDecoder->Feed(
        block + 8, count, newFeed ? Decoder::kFeedTypeNew : Decoder::kFeedTypeContinue, skip,
        withSkips ? e->mpSeekData : nullptr, withSkips ? static_cast<uint8_t>(e->mSeekDataVersion) : 0, size - 8));
    *budget += count;
    e->mFedPosition += count;
    return block + size;
}

const unsigned char* SndPlayer1::GetNextChunk(unsigned i) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    // A valid asset meets a data block within a few chunks; the cap keeps a bad one from spinning.
    for (int step = 0; step < 64; ++step) {
        const unsigned char* block = e->mpChunkCursor;
        if (!block) return nullptr;
        if (e->mLayout == 0) {
            e->mpChunkCursor = block + (Qel::IO::LoadU32BE(block) & 0x00FFFFFFu);
            return block;
        }
        const uint8_t type = block[0];
        if (type == SNDPLAYER_FORMAT1CHUNKTYPE_END)
            e->mpChunkCursor = e->mpLoopChunk;
        else
            e->mpChunkCursor = block + Qel::IO::LoadU24BE(block + 1);
        if (type == SNDPLAYER_FORMAT1CHUNKTYPE_HEADER) {
            if (r->mChannels == 0) return block;
            continue;
        }
        if (type == SNDPLAYER_FORMAT1CHUNKTYPE_END || type == SNDPLAYER_FORMAT1CHUNKTYPE_USER) continue;
        return block;
    }
    return nullptr;
}

bool SndPlayer1::StreamNextChunk(unsigned i, uint32_t* budget, bool newFeed) {
    RequestExternal* e = GetRequestExternal(i);
    unsigned slot;
    if (!GetFeedSlot(&slot)) return false;
    e->mFeedSlot = static_cast<uint8_t>(slot);
    const unsigned char* block = GetNextChunk(i);
    if (!block) {
        mFeedWrite = static_cast<uint8_t>(slot);
        FailRequest(i);
        return false;
    }
    SubmitChunk(block, i, budget, newFeed, false);
    return true;
}

bool SndPlayer1::HandleLoopStart(unsigned i, uint32_t* budget) {
    // The loop restarts at the block that starts here; every pass feeds it afresh.
    RequestExternal* e = GetRequestExternal(i);
    e->mpLoopChunk = e->mpChunkCursor;
    return StreamNextChunk(i, budget, true);
}

bool SndPlayer1::HandleSampleEnd(unsigned i, uint32_t* budget, bool* ended) {
    RequestInternal* r = GetRequestInternal(i);
    RequestExternal* e = GetRequestExternal(i);
    *ended = false;
    if (r->mLoopStart < 0) {
        *ended = true;
        return true;
    }
    unsigned slot;
    if (mFeeds[mFeedWrite].mState != kFeedFree) return false;
    (void)slot;
    e->mFedPosition = static_cast<uint32_t>(r->mLoopStart);
    e->mpChunkCursor = e->mpLoopChunk;
    return StreamNextChunk(i, budget, true);
}

// ---- Output (mix) ----

int SndPlayer1::PreProcess(PlugIn* p, Mixer*, bool, int requested) {
    static_cast<SndPlayer1*>(p)->mSamplesWanted = static_cast<uint16_t>(std::clamp(requested, 0, 0xFFFF));
    return 0;
}

int SndPlayer1::Process(PlugIn* p, Mixer* mixer, bool) {
    return static_cast<SndPlayer1*>(p)->ProduceFrame(mixer);
}

bool SndPlayer1::WaitForStartTime(Mixer* mixer, double startTime, uint32_t* silence) const {
    *silence = 0;
    const double delta = startTime - mixer->GetTime();
    if (!(delta > 0.0)) return true;
    const double s = double(mMixerRate) * delta;
    if (s >= 256.0) return false;
    *silence = static_cast<uint32_t>(s * mixer->GetPitch());
    return true;
}

int SndPlayer1::Declick(Mixer* mixer) {
    const unsigned n = mSamplesWanted;
    const unsigned count = std::min<unsigned>(mDeclickCountdown, n);
    float* values = GetDeclickBuffer();
    const unsigned channels = GetOutputChannels();
    SampleBuffer* dst = mixer->GetDstSampleBuffer();
    for (unsigned c = 0; c < channels; ++c) {
        float* out = dst->LockChannel(c);
        if (c >= mOutputChannelsAtCreation) {
            std::fill(out, out + count, 0.0f);
            continue;
        }
        const float step = values[c] / float(mDeclickCountdown);
        float v = values[c];
        for (unsigned k = 0; k < count; ++k) {
            v -= step;
            out[k] = v;
        }
        values[c] = v;
    }
    mDeclickCountdown = static_cast<uint8_t>(mDeclickCountdown - count);
    mixer->SwapBuffers();
    mixer->SetSrcNumChannels(static_cast<int>(channels));
    mixer->SetSrcSampleRate(mOutputRate);
    mixer->SetSrcNumSamples(static_cast<int>(count));
    if (mDeclickCountdown == 0) mbSamplesOutput = 0;
    return 1;
}

void SndPlayer1::AdvanceCurrentRequest() {
    mQueueCurrent = static_cast<uint8_t>((mQueueCurrent + 1) % mQueueLength);
    mPosition = mEnd = 0;
    RequestInternal* r = GetRequestInternal(mQueueCurrent);
    if (r->mState == kStarted || r->mState == kFed) {
        mCurrentId = r->mId;
        mCurrentRate = r->mSampleRate;
        mEnd = r->mSampleCount;
    }
    mbSamplesOutput = 0;
}

int SndPlayer1::ProduceFrame(Mixer* mixer) {
    const unsigned n = mSamplesWanted;
    if (mDeclickCountdown && mbSamplesOutput) return Declick(mixer);
    mDeclickCountdown = 0;
    mixer->SetSrcNumSamples(0);
    unsigned decoded = 0;
    for (unsigned guard = 0;
         guard < mQueueLength && IsRequestActive(mQueueCurrent) && GetRequestInternal(mQueueCurrent)->mSampleCount == 0;
         ++guard) {
        GetRequestInternal(mQueueCurrent)->mState = kFinished;
        AdvanceCurrentRequest();
    }
    RequestInternal* r = GetRequestInternal(mQueueCurrent);
    Decoder* d = nullptr;
    if (IsRequestActive(mQueueCurrent) && (r->mState == kStarted || r->mState == kFed)) {
        if (r->mSampleRate != mOutputRate || r->mChannels != GetOutputChannels()) {
            mixer->SetSrcNumSamples(0);
            mixer->SetSrcNumChannels(r->mChannels);
            mixer->SetSrcSampleRate(r->mSampleRate);
            mOutputRate = r->mSampleRate;
            SetOutputChannels(r->mChannels);
            return 1;
        }
        while (mFeeds[mFeedRead].mState == kFeedFree && mFeedRead != mFeedWrite)
            mFeedRead = static_cast<uint8_t>(NextFeed(mFeedRead));
        FeedSlot* f = &mFeeds[mFeedRead];
        if (f->mState == kFeedSubmitted) {
            bool go = true;
            if (r->mStartTime != 0.0) {
                uint32_t silence = 0;
                if (!WaitForStartTime(mixer, r->mStartTime, &silence)) {
                    mPosition = 0;
                    go = false;
                } else if (silence > 0) {
                    const unsigned k = std::min<unsigned>(silence, n);
                    for (unsigned c = 0; c < r->mChannels; ++c) {
                        float* out = mixer->GetDstSampleBuffer()->LockChannel(c);
                        std::fill(out, out + k, 0.0f);
                    }
                    mixer->SwapBuffers();
                    mixer->SetSrcNumSamples(static_cast<int>(k));
                    mixer->SetSrcNumChannels(r->mChannels);
                    mixer->SetSrcSampleRate(r->mSampleRate);
                    mPosition = 0;
                    return 1;
                } else {
                    r->mStartTime = 0.0;
                }
            }
            if (go && r->mpDecoder) {
                d = Decoder::LoadDecoder(r->mpDecoder, GetSystem());
                mpLoadedDecoder = d;
                uint32_t remaining = d->GetSamplesRemaining(f->mDecoderSlot);
                const unsigned wanted = std::min<unsigned>(remaining, n);
                decoded = wanted ? static_cast<unsigned>(
                                       std::max(0, d->Decode(mixer->GetDstSampleBuffer(), static_cast<int>(wanted))))
                                 : 0;
                if (decoded) {
                    mbSamplesOutput = 1;
                    float* values = GetDeclickBuffer();
                    const unsigned keep = std::min<unsigned>(r->mChannels, mOutputChannelsAtCreation);
                    for (unsigned c = 0; c < keep; ++c)
                        values[c] = mixer->GetDstSampleBuffer()->LockChannel(c)[decoded - 1];
                }
                mixer->SwapBuffers();
                mixer->SetSrcNumSamples(static_cast<int>(decoded));
                mixer->SetSrcNumChannels(r->mChannels);
                mixer->SetSrcSampleRate(r->mSampleRate);
                mCurrentId = r->mId;
                if (mPosition == 0) mPosition = r->mStreamSkip + r->mDecoderSkip;
                mPosition += decoded;
                f->mConsumed += decoded;
                remaining = remaining > decoded ? remaining - decoded : 0;
                mCurrentRate = r->mSampleRate;
                mEnd = r->mSampleCount;
                if (mPosition >= r->mSampleCount) {
                    if (r->mLoopStart >= 0) {
                        mPosition = static_cast<uint32_t>(r->mLoopStart);
                    } else {
                        r->mState = kFinished;
                        d->SaveDecoder();
                        AdvanceCurrentRequest();
                        RequestInternal* next = GetRequestInternal(mQueueCurrent);
                        d = IsRequestActive(mQueueCurrent) && next->mpDecoder ? next->mpDecoder : nullptr;
                    }
                }
                while (remaining == 0 && mFeeds[mFeedRead].mState == kFeedSubmitted) {
                    mFeeds[mFeedRead].mState = kFeedConsumed;
                    mFeedRead = static_cast<uint8_t>(NextFeed(mFeedRead));
                    const FeedSlot& nf = mFeeds[mFeedRead];
                    if (d && nf.mState == kFeedSubmitted && GetRequestInternal(nf.mRequest)->mpDecoder == d)
                        remaining = d->GetSamplesRemaining(nf.mDecoderSlot);
                    else
                        break;
                }
            }
        }
    }
    if (d) d->SaveDecoder();
    mpLoadedDecoder = nullptr;
    mixer->SetSrcNumChannels(GetOutputChannels());
    mixer->SetSrcSampleRate(mOutputRate);
    return decoded > 0 || n == 0 ? 1 : 0;
}

}  // namespace Qel::Audio::Core
