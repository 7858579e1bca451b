/*
 * Plays a ring of queued samples and timed silences as one mixer source. EventEvent, on the game
 * thread, picks an entry, builds the reader there and posts a command, whose handler files the
 * request on the audio thread. A shared timer then services the listed players: used feeds and
 * finished requests are released and new chunks go to the decoders. Process decodes submitted
 * feeds into the mix and marks them done for the next service. The issue index and the write index
 * must step through the ring alike, or a reader would be filed under the wrong entry.
 */
#include "audio/players/SamplePlayer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

#include "audio/core/Mixer.h"
#include "audio/core/PlugInRegistry.h"
#include "audio/core/SampleBuffer.h"
#include "audio/core/System.h"
#include "audio/core/Utility.h"
#include "audio/core/Voice.h"
#include "audio/decoders/Decoder.h"
#include "runtime/trace/Log.h"

namespace Qel::Audio::Core {

// Found in the System by kSharedId and created by the first player that does not find it. It heads
// the list of players to service, so one timer serves the whole list.
struct SamplePlayer::SharedData {
    TimerHandle mTimer;
    SamplePlayer* mpFirst = nullptr;
    // Set only once AddTimer has succeeded, so the release function does not remove a timer that
    // was never added.
    uint8_t mbTimerAdded = 0;
};

// Filled in by EventEvent and read back by PlayHandler. The float id is the number already
// returned to the caller, by which later events name the request.
struct SamplePlayer::PlayCommand {
    CommandHeader mHeader;
    // Absolute System time: a wait of 0.5 asked for at time 10.0 is stored as 10.5, so time spent
    // in the command buffer does not lengthen the wait.
    double mStartTime;
    double mStartOffset;
    ISampleReader* mpReader;
    float mId;
    uint8_t mEntry;  // the request entry the game thread gave it, with the reader built in that entry's room
};
struct SamplePlayer::DelayCommand {
    CommandHeader mHeader;
    // In seconds; QueueRequest turns it into a sample count at kDelayRate.
    double mDelay;
    float mId;
    uint8_t mEntry;
};
struct SamplePlayer::ModifyStartTimeCommand {
    CommandHeader mHeader;
    double mStartTime;
    float mId;
};
// Posted when an id has been handed out but no entry, reader or command slot could be had for it,
// so that the id does not stay open.
struct SamplePlayer::FailedRequestCommand {
    CommandHeader mHeader;
    float mId;
};

namespace {

constexpr uint32_t kSharedId = MakeId("SaP0");

}  // namespace

const PlugInModule SamplePlayer::sPlugInModule = {0, &SamplePlayer::PreProcess, &SamplePlayer::Process};
const ChannelMapPair SamplePlayer::sChannelMaps[] = {{0, kChannelMapAny}, {kChannelMapEnd, 0}};
// The order of the rows matters. The first is the creation parameter (queue length), the next nine
// describe mAttributes 0 to 8 in the order UpdateAttributes writes them, and the rest are the
// event parameters, grouped by event and in the order of the params array in EventEvent.
ParameterDescRunTime SamplePlayer::sParameterDescRunTime[] = {
    {kParameterDirectionInput, kParameterTypeInt32, 0, Param(1.0), 1.0, 255.0, 0},
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(0.5), 0.0, 4194304.0, 0},
    {kParameterDirectionOutput, kParameterTypeFloat, 5, Param(-1.0), -1.0, 4194304.0, 0},
    {kParameterDirectionOutput, kParameterTypeFloat, 5, Param(-1.0), -1.0, 4194304.0, 0},
    {kParameterDirectionOutput, kParameterTypeFloat, 5, Param(-1.0), -1.0, 4194304.0, 0},
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(0.0), 0.0, 1.0, 0},
    {kParameterDirectionOutput, kParameterTypeString, 0, Param(0.0), 0.0, 0.0, 0},
    {kParameterDirectionOutput, kParameterTypeFloat, 7, Param(0.0), 0.0, 192000.0, 0},
    {kParameterDirectionOutput, kParameterTypeUInt, 0, Param(0.0), 0.0, 4294967295.0, 0},
    {kParameterDirectionOutput, kParameterTypeInt32, 0, Param(0.0), 0.0, 64.0, 0},
    // event 0 Play
    {kParameterDirectionInput, kParameterTypePointer, 0, Param(0.0), 0.0, 0.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 5, Param(0.0), 0.0, 4194304.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 5, Param(0.0), 0.0, 4194304.0, 0},
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},
    // event 1 Delay
    {kParameterDirectionInput, kParameterTypeFloat, 5, Param(0.0), 0.0, 4194304.0, 0},
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},
    // event 4 IsRequestDone
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},
    {kParameterDirectionOutput, kParameterTypeBool, 0, Param(0.0), 0.0, 1.0, 0},
    // event 5 IsIdle
    {kParameterDirectionOutput, kParameterTypeBool, 0, Param(0.0), 0.0, 1.0, 0},
    {kParameterDirectionOutput, kParameterTypeFloat, 5, Param(0.0), 0.0, 4194304.0, 0},
    // event 6 GetRequestBuffered
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},
    {kParameterDirectionOutput, kParameterTypeInt32, 10, Param(0.0), 0.0, 2147483647.0, 0},
    {kParameterDirectionOutput, kParameterTypeBool, 0, Param(0.0), 0.0, 1.0, 0},
    // event 7 GetRequestQueueDetails: the last id and the two counts are bounded by the largest float only
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(0.0), 0.0, double(FLT_MAX), 0},
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(0.0), 0.0, 255.0, 0},
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(0.0), 0.0, double(FLT_MAX), 0},
    {kParameterDirectionOutput, kParameterTypeFloat, 0, Param(0.0), 0.0, double(FLT_MAX), 0},
    // event 8 ModifyStartTime
    {kParameterDirectionInput, kParameterTypeFloat, 0, Param(0.0), 0.0, 4194304.0, 0},
    {kParameterDirectionInput, kParameterTypeFloat, 5, Param(0.0), 0.0, 4194304.0, 0},
};
// The first number is the event's parameter count, and the counts must add up to the event rows
// above: 4+2+0+0+2+2+3+4+2 = 19. Events 2 and 3 take no parameters and so have no rows.
const EventDescRunTime SamplePlayer::sEventDescRunTime[] = {{4, 0}, {2, 0}, {0, 0}, {0, 0}, {2, 0},
                                                            {2, 0}, {3, 0}, {4, 0}, {2, 0}};
PlugInDescRunTime SamplePlayer::sPlugInDescRunTime = {"SamplePlayer",
                                                      &SamplePlayer::GetSize,
                                                      &SamplePlayer::CreateInstance,
                                                      &sPlugInModule,
                                                      sChannelMaps,
                                                      sParameterDescRunTime,
                                                      sEventDescRunTime,
                                                      nullptr,
                                                      0,
                                                      nullptr,
                                                      {},
                                                      MakeId("SaP0"),
                                                      kPlugInTypeSource,
                                                      1,
                                                      9,
                                                      9,
                                                      0,
                                                      0,
                                                      1,
                                                      0};

namespace {

// Offset of the first byte behind the object, where the declick values begin. GetSize and
// CreateInstance both start from it and so agree on the layout.
size_t FixedSize() {
    return AlignUp(sizeof(SamplePlayer), size_t(8));
}
// Feeds form a ring of kFeeds slots: the step after the last slot is slot 0.
inline unsigned NextFeed(unsigned i) {
    return i + 1 >= unsigned(SamplePlayer::kFeeds) ? 0 : i + 1;
}

}  // namespace

PlugInDescRunTime* SamplePlayer::GetPlugInDescRunTime() {
    return &sPlugInDescRunTime;
}

void SamplePlayer::Install() {
    InstallStandardPlugIn(StandardPlugIn::kSamplePlayer, &SamplePlayer::GetPlugInDescRunTime);
}

// The block holds the object, one declick float per output channel, then the request array, each
// part rounded up to 8 bytes: three channels need 12 bytes and take 16. CreateInstance computes
// the same offsets, so a change here must be made there too. Without a config the size is for two
// channels and one request.
uint32_t SamplePlayer::GetSize(const PlugInConfig1* config) {
    const unsigned n = CalcPlayRequestQueueSize(config ? config->mpParams : nullptr);
    size_t size = AlignUp(FixedSize() + 4u * (config ? config->mOutputChannels : 2u), size_t(8));
    size += n * sizeof(RequestInternal);
    return static_cast<uint32_t>(AlignUp(size, size_t(8)));
}

// The requests lie in the player's own block, at an offset set by CreateInstance. The index is not
// checked; callers keep it below mQueueLength.
SamplePlayer::RequestInternal* SamplePlayer::GetRequest(unsigned i) const {
    return reinterpret_cast<RequestInternal*>(reinterpret_cast<char*>(const_cast<SamplePlayer*>(this)) +
                                              mRequestOffset) +
           i;
}

// Same index as GetRequest: the two arrays are halves of one entry. This half is allocated
// separately and holds the room its reader is built in.
SamplePlayer::RequestExternal* SamplePlayer::GetRequestExternal(unsigned i) const {
    return static_cast<RequestExternal*>(mpExternal) + i;
}

float* SamplePlayer::GetDeclickBuffer() const {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(const_cast<SamplePlayer*>(this)) + mDeclickOffset);
}

// Also called directly by CreateInstance when AddObject fails, at which point no timer exists yet;
// hence the flag. The timer has to go before the memory, because its callback is given this object
// as context.
void SamplePlayer::SharedDataReleaseFn(System* system, void* object, uint32_t) {
    auto* shared = static_cast<SharedData*>(object);
    if (shared->mbTimerAdded) system->RemoveTimer(&shared->mTimer);
    shared->~SharedData();
    system->GetAllocator()->Free(shared, 0);
}

// Returns false as soon as an allocation or registration fails. ReleaseEvent tests mpShared and
// mpExternal separately because either may still be unset then.
bool SamplePlayer::CreateInstance(PlugIn* memory, const Param* params) {
    SamplePlayer* p = InitializeWith(PlugInMemory<SamplePlayer>(memory), &SamplePlayer::mAttributes, nullptr, nullptr);
    System* s = p->GetSystem();
    const unsigned n = CalcPlayRequestQueueSize(params);
    p->mQueueLength = static_cast<uint8_t>(n);
    p->mFreeEntries = static_cast<uint8_t>(n);
    // Both offsets are kept in 16 bits, so the object and its declick values together must stay
    // below 65536 bytes.
    p->mDeclickOffset = static_cast<uint16_t>(FixedSize());
    p->mRequestOffset = static_cast<uint16_t>(AlignUp(FixedSize() + 4u * p->GetOutputChannels(), size_t(8)));
    // The declick buffer has room for this many channels only. The output channel count changes
    // later with each sample's format, so bounds on that buffer use this value instead.
    p->mOutputChannelsAtCreation = p->GetOutputChannels();
    p->mMixerRate = s->GetMixerSampleRate();
    p->mCurrentRate = p->mMixerRate;
    p->mAppliedPriority = p->GetVoice()->GetPriority();  // what Prepare hands the readers
    std::memset(p->GetDeclickBuffer(), 0, 4u * p->GetOutputChannels());
    for (unsigned i = 0; i < n; ++i) {
        RequestInternal* r = p->GetRequest(i);
        std::memset(r, 0, sizeof *r);
    }
    auto* shared = static_cast<SharedData*>(s->LocateObject(kSharedId));
    if (!shared) {
        void* room = s->GetAllocator()->Alloc(sizeof(SharedData), "SamplePlayer SharedData", 0, 16, 0);
        if (!room) return false;
        shared = new (room) SharedData();
        if (s->AddObject(kSharedId, shared, &SharedDataReleaseFn) != 0) {
            SharedDataReleaseFn(s, shared, kSharedId);
            return false;
        }
        if (s->AddTimer(&shared->mTimer, &TimerCallback, shared, "SamplePlayer", kTimerStagePostCommands,
                        kTimerVisible) < 0)
            return false;
        shared->mbTimerAdded = 1;
    }
    // Set before the external allocation, so a failure there still leaves the player able to leave
    // the service list.
    p->mpShared = shared;
    const size_t bytes = n * sizeof(RequestExternal);
    p->mpExternal = s->GetAllocator()->Alloc(bytes, "SamplePlayer ExternalImplementation", 0, 16, 0);
    if (!p->mpExternal) return false;
    std::memset(p->mpExternal, 0, bytes);
    p->mAttributes[0].SetFloat(0.5f);
    return true;
}

// Requests go first, since freeing them needs the external array. Then the player is unlinked, or
// the shared timer would go on servicing it, and only then is the array freed.
void SamplePlayer::ReleaseEvent() {
    if (mpExternal) RemoveAllRequests();
    if (mpShared) LeaveService();
    if (mpExternal) GetSystem()->GetAllocator()->Free(mpExternal, 0);
    mpExternal = nullptr;
}

// Puts the player at the head of the list, once: calling it again only turns servicing back on.
// The handlers that file, refuse or expel call it, so a player costs the timer nothing before its
// first such command.
void SamplePlayer::JoinService() {
    mbServiceEnabled = 1;
    if (mbInService) return;
    mpNextServiced = mpShared->mpFirst;
    mpShared->mpFirst = this;
    mbInService = 1;
}

// Walks the links themselves rather than the players, so removing the head needs no special case.
// It clears mpNextServiced, which is why TimerCallback reads the next player before servicing this
// one.
void SamplePlayer::LeaveService() {
    mbServiceEnabled = 0;
    if (!mbInService) return;
    for (SamplePlayer** at = &mpShared->mpFirst; *at; at = &(*at)->mpNextServiced) {
        if (*at == this) {
            *at = mpNextServiced;
            break;
        }
    }
    mpNextServiced = nullptr;
    mbInService = 0;
}

// Ids are whole numbers in a float and start again at 1 after kMaxRequestId, so 0 is not issued.
// UpdateAttributes adds 0.5 to an id; a float holds halves exactly below 8388608, which covers the
// 4194304 the parameter table allows.
float SamplePlayer::IssueId() {
    float id = mLastIssuedId + 1.0f;
    if (id > kMaxRequestId) id = 1.0f;
    mLastIssuedId = id;
    return id;
}

// ---- Events (game thread, System lock held) ----

void SamplePlayer::EventEvent(unsigned event, Param* params) {
    System* s = GetSystem();
    // Takes a slot sized for the record type of c and fills in its header; the caller then writes
    // the other fields. On false nothing was queued, and whatever was built for the command must
    // be undone by the caller.
    auto slot = [&](auto*& c, CommandHandler handler) {
        c = static_cast<std::remove_reference_t<decltype(*c)>*>(s->GetCommandSlot(sizeof *c));
        if (!c) return false;
        c->mHeader.mpHandler = handler;
        c->mHeader.mpTarget = this;
        return true;
    };
    switch (event) {
        case kEventPlay:
        case kEventDelay: {
            // Both events take the same path through the ring, so a delay keeps its place between
            // the samples queued around it.
            const bool delay = event == kEventDelay;
            const float id = IssueId();
            // The id is returned even if the request is refused below. The caller can then poll it
            // like any other and sees it done once FailedRequestHandler has run.
            params[delay ? 1 : 3].SetFloat(id);
            bool accepted = false;
            // Entries are issued and freed in ring order, so while one is free it is the one at
            // mIssueEntry. Without this test a new reader could be built over one still in use.
            if (mFreeEntries > 0) {
                // The game thread alone picks the entry; the audio thread files the request where it is told.
                const unsigned entry = mIssueEntry;
                RequestExternal* e = GetRequestExternal(entry);
                if (delay) {
                    DelayCommand* c;
                    if (slot(c, &DelayHandler)) {
                        c->mDelay = params[0].GetFloat();
                        c->mId = id;
                        c->mEntry = static_cast<uint8_t>(entry);
                        e->mpReader = nullptr;
                        accepted = true;
                    }
                } else {
                    auto* factory = static_cast<ISampleReaderFactory*>(params[0].GetPointer());
                    // The reader is built in the entry's own room, so no other request may use the
                    // entry until this reader has been released.
                    ISampleReader* reader =
                        factory ? factory->CreateReader(s, this, e->mReaderRoom, kReaderRoom) : nullptr;
                    PlayCommand* c;
                    if (reader && slot(c, &PlayHandler)) {
                        // The wait counts from now, on the game thread, not from when the command
                        // is run.
                        c->mStartTime = s->GetTime() + params[1].GetFloat();
                        c->mStartOffset = params[2].GetFloat();
                        c->mpReader = reader;
                        c->mId = id;
                        c->mEntry = static_cast<uint8_t>(entry);
                        e->mpReader = reader;
                        accepted = true;
                    } else if (reader) {
                        // No slot for the command: the reader is released here because no handler
                        // will ever see it. The entry was not taken, so the next request uses the
                        // same one.
                        reader->Release();
                    }
                }
                if (accepted) {
                    // Advances only for accepted requests, just as mWrite advances only in
                    // QueueRequest. With a length of 4, entry 3 is followed by entry 0.
                    mIssueEntry = static_cast<uint8_t>((entry + 1) % mQueueLength);
                    // Counts requests still in the command buffer. QueueRequest takes them off
                    // again, and Service does not call the player idle while some remain.
                    ++mPending;
                    --mFreeEntries;
                    // Highest number of entries in use so far: a length of 4 with 1 entry free
                    // gives 3.
                    mMostUsed = std::max<uint8_t>(mMostUsed, static_cast<uint8_t>(mQueueLength - mFreeEntries));
                }
            }
            FailedRequestCommand* f;
            if (!accepted && slot(f, &FailedRequestHandler)) f->mId = id;
            break;
        }
        case kEventExpel:
            s->SetHandler(&ExpelHandler, this);
            break;
        case kEventStop:
            s->SetHandler(&StopHandler, this);
            break;
        case kEventIsRequestDone:
            params[1].SetBool(params[0].GetFloat() <= mLastFreedId);
            break;
        case kEventIsIdle: {
            // While request 7 plays the attribute is 7, which is not above the last issued id 7.
            // Once everything has ended it is 7.5, and the player reads idle.
            params[0].SetBool(mAttributes[0].GetFloat() > mLastIssuedId);
            // mLastOutputTime is the end of the last frame produced and can lie ahead of the
            // present, so a negative span becomes 0.
            const double since = s->GetTime() - mLastOutputTime;
            params[1].SetFloat(static_cast<float>(since > 0.0 ? since : 0.0));
            break;
        }
        case kEventGetRequestBuffered: {
            const float id = params[0].GetFloat();
            uint32_t bytes = 0;
            bool loaded = false;
            // Ids below the current one are behind the playing position: they report loaded, with
            // no bytes left.
            if (id < mAttributes[0].GetFloat()) {
                loaded = true;
            } else {
                // Only filed entries are searched. A request still in the command buffer is not
                // found and reports 0 bytes, not loaded.
                for (unsigned i = 0; i < mQueueLength; ++i) {
                    RequestInternal* r = GetRequest(i);
                    if (r->mState == kFree || r->mId != id) continue;
                    RequestExternal* e = GetRequestExternal(i);
                    // An entry without a reader, such as a delay, has nothing to load and reports
                    // the largest count the parameter can hold.
                    if (!e->mpReader) {
                        bytes = 2147483647u;
                        loaded = true;
                    } else {
                        e->mpReader->GetBufferState(&bytes, &loaded);
                        // Bytes already handed to the decoder but not yet released are added to
                        // what the reader reports.
                        bytes += e->mBytesBuffered;
                    }
                    break;
                }
            }
            params[1].SetInt(static_cast<int32_t>(std::min<uint32_t>(bytes, 2147483647u)));
            params[2].SetBool(loaded);
            break;
        }
        case kEventGetRequestQueueDetails:
            params[0].SetFloat(mLastIssuedId);
            params[1].SetFloat(mQueueLength);
            params[2].SetFloat(mFreeEntries);
            params[3].SetFloat(mMostUsed);
            break;
        case kEventModifyStartTime: {
            ModifyStartTimeCommand* c;
            if (slot(c, &ModifyStartTimeHandler)) {
                c->mStartTime = s->GetTime() + params[1].GetFloat();
                c->mId = params[0].GetFloat();
            }
            break;
        }
        default:
            break;
    }
}

// ---- Commands (audio thread) ----

uint32_t SamplePlayer::PlayHandler(void* record) {
    SamplePlayer* p;
    PlayCommand* c;
    System::HandlerGetThis(record, p, c);
    p->QueueRequest(c->mEntry, c->mStartTime, c->mId, false, c->mStartOffset, c->mpReader);
    return CommandSize(sizeof(PlayCommand));
}

uint32_t SamplePlayer::DelayHandler(void* record) {
    SamplePlayer* p;
    DelayCommand* c;
    System::HandlerGetThis(record, p, c);
    p->QueueRequest(c->mEntry, 0.0, c->mId, true, c->mDelay, nullptr);
    return CommandSize(sizeof(DelayCommand));
}

// Files a request in the entry chosen by the game thread. The meaning of value depends on delay:
// the length in seconds of a delay, or the start offset passed on to a sample's reader.
void SamplePlayer::QueueRequest(unsigned i, double startTime, float id, bool delay, double value,
                                ISampleReader* reader) {
    // The request leaves the pending count as it enters the ring; both are read by Service, on
    // this same thread.
    if (mPending) --mPending;
    JoinService();
    RequestInternal* r = GetRequest(i);
    RequestExternal* e = GetRequestExternal(i);
    e->mpReader = reader;
    std::memset(r, 0, sizeof *r);
    r->mStartTime = startTime;
    r->mpName = delay ? spNameEmpty : spNameUnknown;
    r->mId = id;
    // -1 stands for an unknown length. UpdateAttributes reports it as such until the sample's
    // total is known or SubmitChunk has made an estimate.
    r->mDuration = -1.0f;
    // Rounded: a delay given in seconds as a float (0.01 is 0.0099999998) should last d x 48000 samples.
    r->mSamplesToPlay = delay ? std::llround(value * kDelayRate) : -1;
    r->mbDelay = delay ? 1 : 0;
    r->mState = kQueued;
    e->mBytesBuffered = 0;
    e->mFileSize = 0;
    e->mSamplesFed = e->mBytesFed = 0;
    e->mbEndRequested = 0;
    e->mbEndOfStream = delay ? 1 : 0;
    // Now that something follows, the reader before this one is told that its stream ends there.
    // Entry 0 of 4 reaches back to entry 3. With a single entry the neighbour would be the new
    // request itself, hence the test.
    if (mQueueLength > 1) RequestEndStream((i + mQueueLength - 1) % mQueueLength);
    if (reader) reader->Prepare(this, GetVoice()->GetPriority(), value);
    // The entry after this one is where the next command will file its request, since the game
    // thread has stepped its own index the same way.
    mWrite = static_cast<uint8_t>((i + 1) % mQueueLength);
}

// At least one request, so the modulo by mQueueLength is never by zero. The upper bound has to fit
// the uint8_t indices and counts.
unsigned SamplePlayer::CalcPlayRequestQueueSize(const Param* params) {
    return params ? static_cast<unsigned>(std::clamp(params[0].GetInt(), 1, int(MAX_PLAYREQUESTS))) : 1u;
}

// A following request and an expel may both ask for the end of the same reader. The flag lets only
// the first through; entries that are free or have no reader are passed over.
void SamplePlayer::RequestEndStream(unsigned i) {
    RequestInternal* r = GetRequest(i);
    RequestExternal* e = GetRequestExternal(i);
    if (r->mState != kFree && e->mpReader && !e->mbEndRequested) {
        e->mpReader->EndStream();
        e->mbEndRequested = 1;
    }
}

uint32_t SamplePlayer::FailedRequestHandler(void* record) {
    SamplePlayer* p;
    FailedRequestCommand* c;
    System::HandlerGetThis(record, p, c);
    p->JoinService();
    // A refused request is over at once: its id reads done.
    if (c->mId > p->mLastFreedId) p->mLastFreedId = c->mId;
    return CommandSize(sizeof(FailedRequestCommand));
}

// Lets the queue play out: the last reader is told to end, and Service expels the voice once
// nothing is left.
uint32_t SamplePlayer::ExpelHandler(void* record) {
    SamplePlayer* p;
    CommandHeader* c;
    System::HandlerGetThis(record, p, c);
    // The last request queued is the one before the write index.
    if (p->mQueueLength) p->RequestEndStream((p->mWrite + p->mQueueLength - 1) % p->mQueueLength);
    p->mbExpelRequested = 1;
    p->JoinService();
    return sizeof(CommandHeader);
}

// Drops every filed request at once, with a short fade if sound was running. If an expel was
// already asked for and no request is on its way, the voice goes without waiting for the timer.
uint32_t SamplePlayer::StopHandler(void* record) {
    SamplePlayer* p;
    CommandHeader* c;
    System::HandlerGetThis(record, p, c);
    p->RemoveAllRequests();
    if (p->mbExpelRequested && p->mPending == 0) p->ExpelAfterDecay();
    return sizeof(CommandHeader);
}

// Only a queued sample can be moved. Once StartSample has taken it up its start time stands, and
// an id that is not found changes nothing.
uint32_t SamplePlayer::ModifyStartTimeHandler(void* record) {
    SamplePlayer* p;
    ModifyStartTimeCommand* c;
    System::HandlerGetThis(record, p, c);
    for (unsigned i = 0; i < p->mQueueLength; ++i) {
        RequestInternal* r = p->GetRequest(i);
        if (r->mState == kQueued && r->mId == c->mId && p->GetRequestExternal(i)->mpReader) {
            r->mStartTime = c->mStartTime;
            break;
        }
    }
    return CommandSize(sizeof(ModifyStartTimeCommand));
}

// ---- Servicing (shared timer, audio thread) ----

void SamplePlayer::TimerCallback(void* context, float) {
    auto* shared = static_cast<SharedData*>(context);
    uint32_t total = 0;
    for (SamplePlayer* p = shared->mpFirst; p;) {
        SamplePlayer* next = p->mpNextServiced;  // a player may leave the list while it is serviced
        const uint32_t c0 = System::GetCpuCycleMasked(System::kCyclesTimers);
        if (p->mbServiceEnabled && !p->GetVoice()->IsExpelled()) p->Service();
        // Unsigned subtraction, so the difference stays right if the counter wraps once in
        // between.
        p->mServiceCycles = System::GetCpuCycleMasked(System::kCyclesTimers) - c0;
        total += p->mServiceCycles;
        p = next;
    }
    // The players' own work is reported by each plug-in; the timer keeps only its overhead.
    shared->mTimer.SetHiddenCpuTicks(total);
}

// The order lets work pass through in one call: released feeds make slots free, and FeedDecoders
// fills them at once.
void SamplePlayer::Service() {
    FeedCleanUp();
    RequestCleanUp();
    FeedDecoders();
    UpdateReaderPriorities();
    bool feedsFree = true;
    for (const Feed& f : mFeeds) feedsFree = feedsFree && f.mState == kFeedFree;
    bool anyActive = false;
    for (unsigned i = 0; i < mQueueLength; ++i) anyActive = anyActive || GetRequest(i)->mState != kFree;
    // The pending test matters because a request in the command buffer has already raised
    // mLastIssuedId. Without it the player would take on that id and read idle before the request
    // had played.
    if (feedsFree && !anyActive && mPending == 0) {
        // After a refused request the last id issued may never have been current. Taking it over
        // makes attribute 0 go past it, to 7.5 for id 7, so IsIdle holds.
        mCurrentId = mLastIssuedId;
        UpdateAttributes();
        if (mbExpelRequested) {
            ExpelAfterDecay();
            LeaveService();
        }
    }
}

// Readers get their priority in Prepare and hear of later changes here. The voice is compared with
// the value last passed on, so an unchanged priority costs no walk.
void SamplePlayer::UpdateReaderPriorities() {
    const float wanted = GetVoice()->GetPriority();
    if (wanted == mAppliedPriority) return;
    mAppliedPriority = wanted;
    // The requests still being read: from the feeding one to the last queued.
    for (unsigned k = 0, i = mFeeding; k < mQueueLength; ++k, i = (i + 1) % mQueueLength) {
        const uint8_t state = GetRequest(i)->mState;
        if (state != kQueued && state != kStarted) continue;
        if (ISampleReader* reader = GetRequestExternal(i)->mpReader) reader->SetPriority(wanted);
    }
}

// Gives used chunks back to their readers in the order they were submitted, and stops at the first
// feed that is not done. A done feed behind it waits its turn.
void SamplePlayer::FeedCleanUp() {
    while (mFeeds[mFeedCleanUp].mState == kFeedDone) {
        Feed& f = mFeeds[mFeedCleanUp];
        RequestExternal* e = GetRequestExternal(f.mRequest);
        if (e->mpReader && f.mChunk.mBytes) e->mpReader->ReleaseEncodedChunk(&f.mChunk);
        // Held at 0 instead of wrapping if the chunk is larger than the count.
        e->mBytesBuffered = e->mBytesBuffered > f.mChunk.mBytes ? e->mBytesBuffered - f.mChunk.mBytes : 0;
        f = Feed{};
        mFeedCleanUp = static_cast<uint8_t>(NextFeed(mFeedCleanUp));
    }
}

// Frees from the oldest entry and stops at the first unfinished one, which keeps mFreeEntries
// matched to the ring order the game thread relies on. The guard ends the walk after one turn.
void SamplePlayer::RequestCleanUp() {
    for (unsigned guard = 0; guard < mQueueLength && GetRequest(mCleanUp)->mState == kFinished; ++guard) {
        FreeRequest(mCleanUp);
        mCleanUp = static_cast<uint8_t>((mCleanUp + 1) % mQueueLength);
    }
}

// The decoder goes first, then the chunks it was fed, then the reader they came from. Entries must
// be freed oldest first, or FeedCleanUp would stop at an older request's feed and leave this one's
// chunks behind.
void SamplePlayer::FreeRequest(unsigned i) {
    RequestInternal* r = GetRequest(i);
    RequestExternal* e = GetRequestExternal(i);
    if (r->mpDecoder) r->mpDecoder->Release();
    r->mpDecoder = nullptr;
    for (Feed& f : mFeeds)
        if (f.mState != kFeedFree && f.mRequest == i) f.mState = kFeedDone;
    FeedCleanUp();
    if (e->mpReader) e->mpReader->Release();
    e->mpReader = nullptr;
    // Keeps the newest id freed, also across the restart of the ids. If the largest id M was freed
    // last and id 1 comes next, M - 1 is more than M / 2, so 1 is taken even though it is smaller.
    if (r->mId > mLastFreedId || mLastFreedId - r->mId > kMaxRequestId / 2) mLastFreedId = r->mId;
    r->mState = kFree;
    if (mFreeEntries < mQueueLength) ++mFreeEntries;
}

void SamplePlayer::StreamLostCallback(void* player) {
    if (player) static_cast<SamplePlayer*>(player)->RemoveAllRequests();
}

void SamplePlayer::RemoveAllRequests() {
    // Starts at the oldest entry, the order FreeRequest needs.
    for (unsigned k = 0, i = mCleanUp; k < mQueueLength; ++k, i = (i + 1) % mQueueLength)
        if (GetRequest(i)->mState != kFree) FreeRequest(i);
    for (Feed& f : mFeeds) f = Feed{};
    mFeedWrite = mFeedRead = mFeedCleanUp = 0;
    // The ring starts again where the next request is filed: the game thread has already given the requests still
    // in the command buffer the entries from there on, their readers built in those entries' rooms.
    mCurrent = mFeeding = mCleanUp = mWrite;
    mPosition = 0;
    mbSegmentSet = 0;
    // The fade starts from the values ProduceSamples kept and runs over 16 samples. If the current
    // request has put out nothing there is no step to hide, and no fade is set.
    if (mbSamplesOutput) mDeclickCountdown = 16;
}

// Any segment details left belong to the request just passed, so the next one has to fetch its
// own.
void SamplePlayer::AdvanceFeedingRequest() {
    mFeeding = static_cast<uint8_t>((mFeeding + 1) % mQueueLength);
    mbSegmentSet = 0;
}

// Returns false only when the reader has no details yet, and the state is then unchanged. True
// means the request has moved on, to started or to finished, and FeedDecoders looks again.
bool SamplePlayer::StartSample(unsigned i) {
    RequestInternal* r = GetRequest(i);
    RequestExternal* e = GetRequestExternal(i);
    EncodedSampleInfo info;
    const int got = e->mpReader->GetSampleInfo(&info);
    if (got == ISampleReader::kNotYet) return false;
    System* s = GetSystem();
    const auto* registry = static_cast<const DecoderRegistry*>(s->GetDecoderRegistry());
    const DecoderDesc* desc =
        got == ISampleReader::kReady && registry ? registry->GetDecoderHandle(info.mCodecId) : nullptr;
    // More channels than at creation are refused because the declick buffer has no room to keep
    // their last values.
    const bool usable = desc && info.mChannels >= 1 && info.mChannels <= 64 &&
                        info.mChannels <= mOutputChannelsAtCreation && info.mSampleRate >= 4000.0f &&
                        info.mSampleRate <= 200000.0f;
    // The decoder is made for kFeeds feeds, as many as the player can have outstanding.
    Decoder* d = usable ? DecoderRegistry::DecoderFactory(desc, info.mChannels, kFeeds, s) : nullptr;
    if (!d) {
        // Given up without sound; the next request plays.
        r->mState = kFinished;
        e->mpReader->Release();
        e->mpReader = nullptr;
        AdvanceFeedingRequest();
        return true;
    }
    d->SetOwner(this);
    r->mpDecoder = d;
    r->mpName = info.mpName ? info.mpName : spNameUnknown;
    r->mCodecId = info.mCodecId;
    r->mSampleRate = info.mSampleRate;
    r->mChannels = static_cast<uint8_t>(info.mChannels);
    r->mSamplesToPlay = info.mTotalSamples;
    e->mFileSize = info.mFileSize;
    r->mState = kStarted;
    mbSegmentSet = 0;
    return true;
}

// Only a segment's first chunk carries its details: the later ones continue the decoding.
void SamplePlayer::ClearSegmentInfo() {
    mSegment.mPlayerSkip = 0;
    mSegment.mDecoderSkip = 0;
    mSegment.mFeedType = Decoder::kFeedTypeContinue;
    mSegment.mpSeekDataHandle = nullptr;
    mSegment.mSeekDataOffset = 0;
}

void SamplePlayer::SetNextSegmentInfo(const EncodedSegmentInfo& segment) {
    mSegment = segment;
    mbSegmentSet = 1;
}

// A delay plays as silence at 48000 Hz: one channel, no decoder, one empty feed for its length.
void SamplePlayer::StartDelay(unsigned i) {
    // The delay is timed by its samples, through the same feed path as sound: 0.5 s gives one feed
    // of 24000 samples. As that feed is the whole request, it goes straight to fed.
    RequestInternal* r = GetRequest(i);
    r->mSampleRate = kDelayRate;
    r->mChannels = 1;
    Feed& f = mFeeds[mFeedWrite];
    f = Feed{};
    f.mState = kFeedSubmitted;
    f.mSamples = static_cast<uint32_t>(std::max<int64_t>(r->mSamplesToPlay, 0));
    f.mRequest = static_cast<uint8_t>(i);
    mFeedWrite = static_cast<uint8_t>(NextFeed(mFeedWrite));
    r->mState = kFed;
}

// Hands one chunk to the decoder and records it in the feed ring. The caller has checked that the
// slot at mFeedWrite is free.
void SamplePlayer::SubmitChunk(unsigned i, const EncodedChunkInfo& chunk) {
    RequestInternal* r = GetRequest(i);
    RequestExternal* e = GetRequestExternal(i);
    Feed& f = mFeeds[mFeedWrite];
    f = Feed{};
    f.mState = kFeedSubmitted;
    f.mSamplesBefore = e->mSamplesFed;
    // The player skip stays on the feed, and ProduceSamples decodes and drops it. The decoder skip
    // below is passed to the decoder, so it is taken off the feed's sample count instead.
    f.mPlayerSkip = mSegment.mPlayerSkip;
    // A segment's decoder skip goes with its first chunk.
    const uint32_t skip = chunk.mSkip + mSegment.mDecoderSkip;
    // A chunk of 1024 samples with a skip of 100 counts as 924. A skip longer than the chunk gives
    // 0 rather than wrapping.
    f.mSamples = chunk.mSamples > skip ? chunk.mSamples - skip : 0;
    f.mRequest = static_cast<uint8_t>(i);
    f.mChunk = chunk;
    const uint8_t feedType = mSegment.mFeedType;
    f.mDecoderSlot = static_cast<uint8_t>(r->mpDecoder->Feed(
        chunk.mpDataHandle, chunk.mDataOffset, mSegment.mpSeekDataHandle, mSegment.mSeekDataOffset, chunk.mSamples,
        feedType, skip, static_cast<uint8_t>(mSegment.mSeekDataVersion), chunk.mBytes));
    // Must come after Feed, which takes its seek data and feed type from the segment.
    ClearSegmentInfo();
    e->mBytesBuffered += chunk.mBytes;
    e->mSamplesFed += f.mSamples;
    e->mBytesFed += chunk.mBytes;
    // Estimates the length from the bytes used per sample so far. If 10000 bytes of a 100000-byte
    // file gave 48000 samples at 48000 Hz, the whole is put at 10 seconds. It is refined with each
    // chunk and used only while the total is unknown.
    if (e->mFileSize && e->mBytesFed && r->mSampleRate > 0.0f)
        r->mDuration =
            static_cast<float>(double(e->mFileSize) * double(e->mSamplesFed) / double(e->mBytesFed) / r->mSampleRate);
    mFeedWrite = static_cast<uint8_t>(NextFeed(mFeedWrite));
}

// Fills free feed slots in request order. A request whose reader has nothing yet ends the pass, so
// a later one cannot overtake it. One call makes at most 64 steps, which bounds the time spent
// here for one player.
void SamplePlayer::FeedDecoders() {
    for (unsigned guard = 0; guard < 64 && mFeeds[mFeedWrite].mState == kFeedFree; ++guard) {
        // In a full ring the feeding index equals the write index although requests are waiting,
        // so the entry's state decides and not the indices alone.
        if (mFeeding == mWrite && GetRequest(mFeeding)->mState != kQueued && GetRequest(mFeeding)->mState != kStarted)
            return;
        const unsigned i = mFeeding;
        RequestInternal* r = GetRequest(i);
        RequestExternal* e = GetRequestExternal(i);
        if (r->mState == kQueued && r->mbDelay) {
            StartDelay(i);
            AdvanceFeedingRequest();
            continue;
        }
        if (r->mState == kQueued) {
            if (!e->mpReader || !StartSample(i)) return;
            continue;
        }
        if (r->mState != kStarted) return;
        if (!mbSegmentSet) {
            EncodedSegmentInfo seg;
            const int got = e->mpReader->GetEncodedSegmentInfo(&seg);
            if (got == ISampleReader::kNotYet) return;
            // No further segment, or a failure: either way the request gets no more feeds and the
            // next one is taken up.
            if (got != ISampleReader::kReady) {
                r->mState = kFed;
                AdvanceFeedingRequest();
                continue;
            }
            SetNextSegmentInfo(seg);
        }
        EncodedChunkInfo chunk;
        const int got = e->mpReader->GetEncodedChunk(&chunk);
        if (got == ISampleReader::kNotYet) return;
        // Only the segment has ended. The next pass asks the reader for another one.
        if (got == ISampleReader::kEnded) {
            mbSegmentSet = 0;
            continue;
        }
        if (got != ISampleReader::kReady || chunk.mSamples == 0) {
            r->mState = kFed;
            AdvanceFeedingRequest();
            continue;
        }
        SubmitChunk(i, chunk);
    }
}

// ---- Output (mix) ----

int SamplePlayer::PreProcess(PlugIn* p, Mixer*, bool, int requested) {
    static_cast<SamplePlayer*>(p)->mSamplesWanted = static_cast<uint16_t>(std::clamp(requested, 0, 0xFFFF));
    return 0;
}

void SamplePlayer::AdvanceCurrentRequest() {
    mCurrent = static_cast<uint8_t>((mCurrent + 1) % mQueueLength);
    mPosition = 0;
    // With no fade running the new request has put out nothing yet, so a stop now starts no fade.
    // A running fade still needs the flag, since Process tests it.
    mbSamplesOutput = mDeclickCountdown ? mbSamplesOutput : 0;
}

// Chooses the current request, announces its format if that changed, produces samples and lays a
// running fade over them. Returning 1 with a source count of 0 means a format change or an empty
// request for samples.
int SamplePlayer::Process(PlugIn* plugIn, Mixer* mixer, bool) {
    auto* p = static_cast<SamplePlayer*>(plugIn);
    const unsigned n = p->mSamplesWanted;
    if (n == 0) return 1;
    mixer->SetSrcNumSamples(0);
    // Taken before anything is produced, because producing samples sets mbSamplesOutput itself.
    const bool fading = p->mDeclickCountdown && p->mbSamplesOutput;
    // Finished requests are passed; a decodable one becomes current, its frame outputting nothing when its format
    // differs (the chain takes the new format first).
    for (unsigned guard = 0; guard < p->mQueueLength && p->GetRequest(p->mCurrent)->mState == kFinished; ++guard)
        p->AdvanceCurrentRequest();
    RequestInternal* r = p->GetRequest(p->mCurrent);
    unsigned produced = 0;
    if (r->mState == kStarted || r->mState == kFed) {
        const bool channelsDiffer = r->mChannels != p->GetOutputChannels();
        bool current = true;
        if (r->mId != p->mCurrentId || r->mSampleRate != p->mCurrentRate || channelsDiffer) {
            // A fade still running keeps its channels: the next sound waits for its end.
            current = !(fading && channelsDiffer);
            if (current) {
                p->mCurrentId = r->mId;
                p->mCurrentRate = r->mSampleRate;
                p->mTotalSamples = r->mSamplesToPlay;
                p->mPosition = 0;
                if (channelsDiffer || r->mSampleRate != mixer->GetSrcSampleRate()) {
                    p->SetOutputChannels(r->mChannels);
                    mixer->SetSrcNumChannels(r->mChannels);
                    mixer->SetSrcSampleRate(r->mSampleRate);
                    p->UpdateAttributes();
                    // The source count is still 0 from above. On the next call id, rate and
                    // channels match, so the request goes on to produce samples.
                    return 1;
                }
            }
        }
        if (current && p->ProduceSamples(mixer, n)) produced = static_cast<unsigned>(mixer->GetSrcNumSamples());
    }
    int result = produced ? 1 : 0;
    if (fading) result = p->Declick(mixer, produced);
    p->UpdateAttributes();
    mixer->SetSrcNumChannels(p->GetOutputChannels());
    mixer->SetSrcSampleRate(p->mCurrentRate);
    return result;
}

// Brings the kept last values down to zero in equal steps. From 0.8 with 16 to go the step is
// 0.05, giving 0.75 first and 0 last. If only 10 samples are wanted, 0.3 is kept with 6 to go, and
// the next call again steps by 0.05.
int SamplePlayer::Declick(Mixer* mixer, unsigned produced) {
    const unsigned count = std::min<unsigned>(mDeclickCountdown, mSamplesWanted);
    const unsigned channels = GetOutputChannels();
    const unsigned length = std::max(count, produced);
    float* values = GetDeclickBuffer();
    // Alone, the fade is written into a frame of its own; over new samples (already in the source buffer) it is
    // added to them.
    SampleBuffer* buffer = produced ? mixer->GetSrcSampleBuffer() : mixer->GetDstSampleBuffer();
    for (unsigned c = 0; c < channels; ++c) {
        float* out = buffer->LockChannel(c);
        // The fade may outlast the new samples; the rest of the frame is zeroed so that the fade
        // is added to silence.
        std::fill(out + produced, out + length, 0.0f);
        // These channels have no kept value, so they get only the zero fill.
        if (c >= mOutputChannelsAtCreation) continue;
        const float step = values[c] / float(mDeclickCountdown);
        float v = values[c];
        for (unsigned k = 0; k < count; ++k) out[k] += (v -= step);
        // Once the fade is over the kept values are the frame's last, for the next stop's fade.
        values[c] = count == mDeclickCountdown && produced ? out[length - 1] : v;
    }
    mDeclickCountdown = static_cast<uint8_t>(mDeclickCountdown - count);
    if (!mDeclickCountdown) mbSamplesOutput = produced ? 1 : 0;
    SetDecay(mDeclickCountdown);
    // With new samples ProduceSamples has already swapped the buffers, and a second swap would
    // undo that.
    if (!produced) mixer->SwapBuffers();
    mixer->SetSrcNumSamples(static_cast<int>(length));
    return 1;
}

// Produces up to n samples from one feed and leaves them in the source buffer. It returns 0 when
// the start time is still far off, or when no feed of the current request is ready.
int SamplePlayer::ProduceSamples(Mixer* mixer, unsigned n) {
    RequestInternal* r = GetRequest(mCurrent);
    // 0 means no start time is set. Delays are filed with 0 and so begin as soon as they are
    // current.
    if (r->mStartTime != 0.0) {
        const double delta = r->mStartTime - mixer->GetTime();
        if (delta > 0.0) {
            const double s = double(mMixerRate) * delta;
            // Far from the start nothing is output. Nearer, silence leads up to it: at a mixer
            // rate of 48000, 0.01 s ahead is 480 samples and gives nothing, while 0.002 s is 96
            // and gives 96 zeros at pitch 1.
            if (s >= 256.0) return 0;
            const unsigned silence = std::min<unsigned>(static_cast<unsigned>(s * mixer->GetPitch()), n);
            if (silence) {
                for (unsigned c = 0; c < r->mChannels; ++c)
                    std::fill_n(mixer->GetDstSampleBuffer()->LockChannel(c), silence, 0.0f);
                mixer->SwapBuffers();
                mixer->SetSrcNumSamples(static_cast<int>(silence));
                return 1;
            }
        }
        // The start time has been reached. Clearing it keeps later frames of this request from
        // being tested again.
        r->mStartTime = 0.0;
    }
    while (mFeeds[mFeedRead].mState == kFeedFree && mFeedRead != mFeedWrite)
        mFeedRead = static_cast<uint8_t>(NextFeed(mFeedRead));
    Feed& f = mFeeds[mFeedRead];
    // A feed of another request is left alone until that request is current.
    if ((f.mState != kFeedSubmitted && f.mState != kFeedDecoding) || f.mRequest != mCurrent) return 0;
    SampleBuffer* dst = mixer->GetDstSampleBuffer();
    unsigned produced = 0;
    if (f.mState == kFeedSubmitted) f.mState = kFeedDecoding;
    const unsigned left = f.mSamples - f.mConsumed;
    if (r->mbDelay) {
        produced = std::min(n, left);
        for (unsigned c = 0; c < r->mChannels; ++c) std::fill_n(dst->LockChannel(c), produced, 0.0f);
    } else if (r->mpDecoder) {
        Decoder* d = Decoder::LoadDecoder(r->mpDecoder, GetSystem());
        // The segment's player skip is decoded and dropped first, a piece of at most 256 at a time.
        while (f.mPlayerSkip > 0) {
            // A skip of 600 is taken as 256, 256 and 88. Each piece overwrites the last in the
            // destination buffer, which is swapped only after the wanted samples are in it.
            const int piece = static_cast<int>(std::min<uint32_t>({f.mPlayerSkip, 256u, f.mSamples - f.mConsumed}));
            if (piece <= 0) break;
            const int got = d->Decode(dst, piece);
            if (got <= 0) break;
            f.mPlayerSkip -= static_cast<uint32_t>(got);
            f.mConsumed += static_cast<uint32_t>(got);
            // Dropped samples count towards the position too, so it follows the sample's own
            // timeline and not just what was heard.
            mPosition += static_cast<uint32_t>(got);
        }
        const unsigned want = std::min(n, f.mSamples - f.mConsumed);
        produced = want ? static_cast<unsigned>(std::max(0, d->Decode(dst, static_cast<int>(want)))) : 0;
        d->SaveDecoder();
    }
    if (produced) {
        mbSamplesOutput = 1;
        // While a stop's fade runs the kept values are the fade's; it takes the last samples itself when it ends.
        float* values = GetDeclickBuffer();
        // The last value of each channel is where a fade would start if the request were stopped
        // after this frame.
        if (!mDeclickCountdown)
            for (unsigned c = 0; c < std::min<unsigned>(r->mChannels, mOutputChannelsAtCreation); ++c)
                values[c] = dst->LockChannel(c)[produced - 1];
        // The end of this frame, from which IsIdle measures the time since the last output.
        mLastOutputTime = mixer->GetTime() + double(produced) / mMixerRate;
    }
    f.mConsumed += produced;
    mPosition += produced;
    mixer->SwapBuffers();
    mixer->SetSrcNumSamples(static_cast<int>(produced));
    if (f.mConsumed >= f.mSamples) {
        // Only marked here: the chunk goes back to its reader in FeedCleanUp, at the next service
        // or when its request is freed.
        f.mState = kFeedDone;
        mFeedRead = static_cast<uint8_t>(NextFeed(mFeedRead));
        // The request ends with its last feed once it is fed whole.
        bool more = false;
        for (const Feed& g : mFeeds)
            more = more || ((g.mState == kFeedSubmitted || g.mState == kFeedDecoding) && g.mRequest == mCurrent);
        if (!more && r->mState == kFed) {
            r->mState = kFinished;
            AdvanceCurrentRequest();
        }
    }
    return produced ? 1 : 0;
}

// Publishes position, length, time left and fraction played for the current request. Position
// 24000 at 48000 Hz with a length of 2 s gives 0.5, 2, 1.5 and 0.25.
void SamplePlayer::UpdateAttributes() {
    RequestInternal* r = GetRequest(mCurrent);
    if (r->mState == kStarted || r->mState == kFed) {
        const float rate = r->mSampleRate;
        const float position = rate > 0.0f ? float(mPosition) / rate : -1.0f;
        // The sample's own total wins; without one the estimate from SubmitChunk is used, which is
        // -1 until the first estimate.
        float length = r->mSamplesToPlay >= 0 && rate > 0.0f ? float(r->mSamplesToPlay) / rate : r->mDuration;
        if (rate <= 0.0f) length = -1.0f;
        mAttributes[0].SetFloat(mCurrentId);
        mAttributes[1].SetFloat(position);
        mAttributes[2].SetFloat(length);
        // A length that is not above zero cannot be divided by, so the time left reads -1 and the
        // fraction 0.
        if (length > 0.0f) {
            const bool past = position >= length;
            mAttributes[3].SetFloat(past ? 0.0f : length - position);
            mAttributes[4].SetFloat(past ? 1.0f : position / length);
        } else {
            mAttributes[3].SetFloat(-1.0f);
            mAttributes[4].SetFloat(0.0f);
        }
        mAttributes[5].SetPointer(const_cast<char*>(r->mpName));
        mAttributes[6].SetFloat(rate);
        mAttributes[7].SetUInt(r->mCodecId);
        mAttributes[8].SetInt(r->mChannels);
    } else {
        // Half an id past the last current one: request 7 reads as over, request 8 as still to
        // come. The rate, codec and channel attributes keep their last values.
        mAttributes[0].SetFloat(mCurrentId + 0.5f);
        mAttributes[1].SetFloat(0.0f);
        mAttributes[2].SetFloat(0.0f);
        mAttributes[3].SetFloat(0.0f);
        mAttributes[4].SetFloat(1.0f);
        mAttributes[5].SetPointer(const_cast<char*>(spNameEmpty));
    }
}

}  // namespace Qel::Audio::Core
