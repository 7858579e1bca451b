/*
 * Reads queued files and memory blocks into one circular buffer, cuts the bytes into chunks with a
 * parser and hands the chunks to clients through taps. startnextrequest picks a request and gets
 * its handle, restartstream finds room and reads, and readcallback counts the bytes, runs
 * parsechunks and goes round again or on to the next request. GetChunk lends a chunk out and
 * ReleaseChunk gives it back, which wakes a stream that waits for room. Client threads and the
 * device thread share StreamHeader under mLock, which methods take again while they hold it, so it
 * has to be recursive.
 */
#include "audio/filesys/Stream.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

#include "audio/filesys/AsyncOp.h"
#include "audio/filesys/FsList.h"
#include "audio/filesys/Handle.h"
#include "audio/filesys/Manager.h"
#include "audio/filesys/Profiler.h"
#include "runtime/stdc/Memory.h"
#include "runtime/thread/Futex.h"
#include "runtime/thread/Thread.h"
#include "runtime/trace/Log.h"

namespace vx::core::filesys {

namespace {

// Shared by every stream: the upper 24 bits of request ids, so that a stale id never names a recycled record.
std::atomic<uint32_t> requestidcounter{0};

// Steps by 256 so that the low 8 bits stay clear for the record's index. Relaxed order is enough:
// the ids only have to differ, and nothing else is published through the counter.
uint32_t NextIdBits() {
    uint32_t old = requestidcounter.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = old + 256;
        // 0xFFFFFF00 + 256 wraps to 0. Skipping 0 keeps an id from being 0 for the record at index
        // 0, since 0 is what the queue calls return on failure.
        if (next == 0) next = 256;
    } while (!requestidcounter.compare_exchange_weak(old, next, std::memory_order_relaxed));
    return next;
}

unsigned char* AlignUp16(unsigned char* p) {
    return Qel::StdC::AlignUp(p, Stream::DATAALIGNMASK + 1);
}

unsigned char* AlignDown16(unsigned char* p) {
    return reinterpret_cast<unsigned char*>(reinterpret_cast<uintptr_t>(p) & ~Stream::DATAALIGNMASK);
}

// p in [start, end) taken circularly.
bool inbetween(const unsigned char* start, const unsigned char* end, const unsigned char* p) {
    // An empty range has start equal to end and holds nothing. When the range wraps, say start 80
    // and end 20, offsets 90 and 10 are inside and 50 is not.
    if (start <= end) return start <= p && p < end;
    return p >= start || p < end;
}

constexpr int kKindFile = 0;
constexpr int kKindMemory = 1;
constexpr int kDefaultLowPriority = -1000;
constexpr int kDefaultHighPriority = 1000;

}  // namespace

// One queued file or memory block. The records sit in a fixed array and are recycled: a live one
// is linked both ways between mpOldest and mpNewest, a free one only through mpNewer from mpFree.
struct RequestStruct {
    uint32_t mId = 0;
    int mState = Stream::kRequestFree;
    RequestStruct* mpOlder = nullptr;
    RequestStruct* mpNewer = nullptr;
    int mKind = kKindFile;
    char mName[Stream::FILESYS_MAX_PATH] = {};
    Handle* mpHandle = nullptr;
    // Moves forward as restartstream copies, so it points at the first byte not yet in the buffer.
    unsigned char* mpMemory = nullptr;
    // For a file, the position to start reading at; for memory, the number of bytes in the block.
    long long mOffset = 0;
    // Where this request's bytes begin in the buffer. It is set when the request starts, so it
    // means nothing while the request is still queued.
    unsigned char* mpDataStart = nullptr;
    bool mbEndOfData = false;
    Stream::Parser mpParser = nullptr;
    void* mpParserUser = nullptr;
    // Bytes cut into chunks that no client has taken yet; cancelling sets it to 0.
    int mReady = 0;
    unsigned mFlags = 0;
    // The last request stays current after it ends, so startnextrequest can meet it twice; this
    // keeps its completion from being logged again.
    bool mbCompletionLogged = false;
};

// Describes a piece of the buffer; the bytes are not copied. mInfo.mState is 0 while the chunk is
// ready, 1 while a client holds it and 2 once it is given back or cancelled. Only state 2 lets
// retirerequests delete the record.
struct ChunkStruct {
    ListLinks<ChunkStruct> mLinks;
    Stream::ChunkInfo mInfo;
    int mTap;

    // Because this operator new is noexcept, a null result makes the new expression yield null
    // instead of running the constructor. The null checks after each new in this code depend on
    // that.
    static void* operator new(size_t size) noexcept { return Manager::Allocate(static_cast<unsigned>(size)); }
    static void operator delete(void* p) { Manager::Free(p); }
};

// The object behind a client's Stream pointer. Taps share one header, buffer and request queue,
// and differ in which chunks they receive. mReady counts the bytes of this tap's ready chunks, and
// mpPosition is the next one GetChunk hands out.
struct TapStruct : Stream {
    ListLinks<TapStruct> mLinks;
    StreamHeader* mpStream = nullptr;
    int mTapNum = 0;
    int mReady = 0;
    ChunkStruct* mpPosition = nullptr;  // null: the chunk list's end

    explicit TapStruct(StreamHeader* s, int n) : mpStream(s), mTapNum(n) {}
    ~TapStruct() { mpStream = nullptr; }
    static void* operator new(size_t size) noexcept { return Manager::Allocate(static_cast<unsigned>(size)); }
    static void operator delete(void* p) { Manager::Free(p); }
};

// A filter function with the tap that gets the chunks found through it. The header starts with one
// whose function is null, so the parser still runs once per round when no filter has been set.
struct FilterStruct {
    ListLinks<FilterStruct> mLinks;
    Stream::FilterFunction mpFilter = nullptr;
    void* mpUser = nullptr;
    int mTap = 1;

    ~FilterStruct() { mpUser = nullptr; }
    static void* operator new(size_t size) noexcept { return Manager::Allocate(static_cast<unsigned>(size)); }
    static void operator delete(void* p) { Manager::Free(p); }
};

// The state behind a stream's taps. Going round the buffer, mpTail to mpParse holds chunks not yet
// reclaimed, mpParse to mpWrite holds bytes read but not parsed, and the rest is room. The header
// owns its requests, taps, filters and chunk records, but the buffer belongs to the client and is
// not freed here.
struct StreamHeader {
    uint32_t mId = Stream::STREAM_ID;
    unsigned mFlags = 0;  // bit 0: handle supplied by a request; bit 1: parsing armed; bit 2: buffer-low armed
    mutable Qel::Thread::Futex mLock;
    RequestStruct* mpRequests = nullptr;
    int mRequestCount = 0;
    List<FilterStruct> mFilters;
    List<TapStruct> mTaps;
    List<ChunkStruct> mChunks;
    unsigned char* mpBufferStart = nullptr;
    unsigned char* mpLogicalStart = nullptr;
    unsigned char* mpBufferEnd = nullptr;
    int mState = Stream::kIdle;
    int mLowPriority = kDefaultLowPriority;
    int mHighPriority = kDefaultHighPriority;
    // A threshold on mBufferUsage: falling below it turns the stream greedy, reaching it again
    // ends that.
    int mGreedyLevel = 0;
    bool mbGreedy = false;
    // Bytes in chunks not yet given back, whether ready or held by a client. Bytes still unparsed
    // are not counted.
    int mBufferUsage = 0;
    unsigned char* mpTail = nullptr;
    unsigned char* mpParse = nullptr;
    unsigned char* mpWrite = nullptr;
    RequestStruct* mpOldest = nullptr;
    // The request being read. Older ones have been read already and stay only until their chunks
    // come back; newer ones are queued.
    RequestStruct* mpCurrent = nullptr;
    RequestStruct* mpNewest = nullptr;
    RequestStruct* mpFree = nullptr;
    Stream::Parser mpDefaultParser = nullptr;
    void* mpDefaultParserUser = nullptr;
    // The path behind a handle the stream opened itself. It is empty for a handle that came with a
    // request, so a later request by name cannot match that handle.
    char mFileName[Stream::FILESYS_MAX_PATH] = {};
    Handle* mpHandle = nullptr;
    long long mFilePosition = 0;
    // The stream's only operation for opening, reading and closing, so these run one after
    // another, each started from the callback of the one before.
    AsyncOp mOp;
    long long mReadLength = 0;
    int mReadSize = 0;
    // Written where the file opens (the device thread), read by clients on their own threads.
    std::atomic<long long> mFileSize{0};
    unsigned mDefaultFlags = 0;
    // Parsing begins once mParserStart unparsed bytes are there and pauses when fewer than
    // mParserStop are left. With 4096 and 1024, a pause at 1000 bytes lasts until a read brings
    // the count to 4096.
    int mParserStart = 0;
    int mParserStop = 0;
    Stream::BufferLowCallback mpBufferLow = nullptr;
    void* mpBufferLowUser = nullptr;
    int mBufferLowPercent = 0;
    // Completion callbacks running on a device thread; Destroy waits for them to return.
    std::atomic<int> mInCallback{0};

    StreamHeader(int requestCount, void* buffer, int bufferSize, int readSize, Stream::Parser parser, void* parserUser,
                 unsigned defaultFlags);
    ~StreamHeader();
    // The constructor cannot report a failed allocation, so Create asks here and deletes a header
    // that lacks its records, first tap or first filter.
    bool Valid() const { return mpRequests && !mTaps.Empty() && !mFilters.Empty(); }

    static void* operator new(size_t size) noexcept { return Manager::Allocate(static_cast<unsigned>(size)); }
    static void operator delete(void* p) { Manager::Free(p); }

    int BufferSize() const { return static_cast<int>(mpBufferEnd - mpBufferStart); }
    TapStruct* FirstTap() const { return mTaps.Front(); }
    // An unknown number falls back to the first tap, so a filter that names a tap not yet created
    // still delivers its chunks. Valid guarantees that a first tap exists.
    TapStruct* TapByNumber(int n) const {
        for (TapStruct* t = mTaps.Front(); t; t = List<TapStruct>::Next(t))
            if (t->mTapNum == n) return t;
        return mTaps.Front();
    }
    int CurrentId() const { return mpCurrent ? static_cast<int>(mpCurrent->mId) : 0; }
    bool CurrentIsFile() const { return mpCurrent && mpCurrent->mKind == kKindFile; }
    int StatePriority() const { return mbGreedy ? mHighPriority : mLowPriority; }

    void LogState(int command) {
        LogStreamStateInfoEvent(command, this, mpLogicalStart, mState, mpTail, mpParse, mpWrite, mpHandle,
                                mFilePosition);
    }
    void LogBuffer(int requestId) {
        LogStreamBufferOperation(1, this, requestId, mBufferUsage, mpHandle, mState, mbGreedy);
    }

    RequestStruct* getfreerequest();
    void queuerequest(RequestStruct* r);
    RequestStruct* locaterequest(int id) const;
    void freerequest(RequestStruct* r);
    void startnextrequest(int priority);
    void restartstream(int priority);
    void retirerequests();
    void readcallback();
    int parsechunks();
    bool iscancelled(const RequestStruct* r) const;
    void decbufferusage(int bytes);
    void cancel(int id);
    void repointtaps();
    int queuefile(const char* name, Handle* handle, long long offset, Stream::Parser parser, void* user,
                  unsigned flags);
    void kill();
    void entergreedy();
    void leavegreedy();

    static void opencallback(AsyncOp* op);
    static void closecallback(AsyncOp* op);
    static void filereadcallback(AsyncOp* op);
};

namespace {

// Holds the stream's lock for a scope. mLock is mutable so that the const queries can take it too.
struct Lock {
    explicit Lock(const StreamHeader* s) : mFutex(s->mLock) { mFutex.Lock(); }
    ~Lock() { mFutex.Unlock(); }
    Qel::Thread::Futex& mFutex;
};

// Counts a completion callback; the count drops as the callback's last act.
struct CallbackScope {
    explicit CallbackScope(StreamHeader* s) : mpStream(s) { s->mInCallback.fetch_add(1); }
    ~CallbackScope() { mpStream->mInCallback.fetch_sub(1); }
    StreamHeader* mpStream;
};

// Steps back from the mInfo member to the record around it, so the pointer must be one that
// GetChunk returned, not a copy of the struct.
ChunkStruct* FromInfo(Stream::ChunkInfo* info) {
    return reinterpret_cast<ChunkStruct*>(reinterpret_cast<unsigned char*>(info) - offsetof(ChunkStruct, mInfo));
}

// The cast holds because the streams handed out, by Create and CreateTap, are TapStruct objects.
StreamHeader* Header(const Stream* handle) {
    return static_cast<const TapStruct*>(handle)->mpStream;
}

TapStruct* Tap(Stream* handle) {
    return static_cast<TapStruct*>(handle);
}

const TapStruct* Tap(const Stream* handle) {
    return static_cast<const TapStruct*>(handle);
}

}  // namespace

// A client cancels on its own thread while the device thread parses and reads, so the state is read under the lock.
bool StreamHeader::iscancelled(const RequestStruct* r) const {
    Lock lock(this);
    return r->mState == Stream::kRequestCancelled;
}

StreamHeader::StreamHeader(int requestCount, void* buffer, int bufferSize, int readSize, Stream::Parser parser,
                           void* parserUser, unsigned defaultFlags)
    : mpDefaultParser(parser ? parser : &Stream::stream_default_parser),
      mpDefaultParserUser(parserUser),
      mDefaultFlags(defaultFlags) {
    // Ids keep 8 bits of index, and the queue needs one record at least.
    mRequestCount = std::clamp(requestCount, 1, Stream::MAX_REQUESTS);
    if (bufferSize < 0) bufferSize = 0;
    mpBufferStart = static_cast<unsigned char*>(buffer);
    mpLogicalStart = mpBufferStart;
    mpBufferEnd = mpBufferStart + bufferSize;
    mpTail = mpParse = mpWrite = mpBufferStart;
    mGreedyLevel = bufferSize / 3;
    // The default is a sixth of the buffer rounded up to 2048. A buffer of 60000 gives 10000, then
    // 10240. A buffer of 6000 gives 2048, which the limit below cuts to 2000.
    if (readSize <= 0) readSize = (bufferSize / 6 + 2047) / 2048 * 2048;
    // A read larger than a third of the buffer may never find room once the buffer is half used, and reads stay
    // on 4-byte file positions only when every read is a multiple of 4.
    const int most = bufferSize / 3 / 16 * 16;
    if (readSize > most) readSize = most;
    readSize &= ~3;
    mReadSize = std::max(readSize, 4);

    mpRequests = static_cast<RequestStruct*>(Manager::Allocate(sizeof(RequestStruct) * mRequestCount));
    if (mpRequests) {
        // Counts down so that the free list begins with record 0. The ids hold just the index for
        // now, and locaterequest rejects them because the state is free.
        for (int i = mRequestCount - 1; i >= 0; --i) {
            RequestStruct* r = new (&mpRequests[i]) RequestStruct();
            r->mId = static_cast<uint32_t>(i);
            r->mpNewer = mpFree;
            mpFree = r;
        }
    }
    if (TapStruct* t = new TapStruct(this, 1)) mTaps.PushBack(t);
    if (FilterStruct* f = new FilterStruct()) mFilters.PushBack(f);
}

// Frees the records but closes nothing: Destroy has to stop the operation and close the stream's
// own handle first. Create also comes here with a half-built header, hence the test of mpRequests.
StreamHeader::~StreamHeader() {
    while (ChunkStruct* c = mChunks.PopFront()) delete c;
    while (FilterStruct* f = mFilters.PopFront()) delete f;
    while (TapStruct* t = mTaps.PopFront()) delete t;
    if (mpRequests) {
        for (int i = 0; i < mRequestCount; ++i) mpRequests[i].~RequestStruct();
        Manager::Free(mpRequests);
    }
    mpRequests = nullptr;
    mpBufferStart = mpLogicalStart = mpBufferEnd = nullptr;
    mpTail = mpParse = mpWrite = nullptr;
    mpOldest = mpCurrent = mpNewest = mpFree = nullptr;
    mpDefaultParserUser = nullptr;
    mpHandle = nullptr;
}

// Takes a record off the free list and gives it a fresh id, or returns null when every record is
// in use. The record stays in the free state until queuerequest links it, so its id cannot be
// found before then.
RequestStruct* StreamHeader::getfreerequest() {
    Lock lock(this);
    // Requests whose data are all given back are otherwise retired only when the stream reads again: an idle
    // stream would refuse new requests while it holds nothing.
    if (!mpFree) retirerequests();
    RequestStruct* r = mpFree;
    if (!r) return nullptr;
    mpFree = r->mpNewer;
    const uint32_t index = static_cast<uint32_t>(r - mpRequests);
    *r = RequestStruct();
    // Index 3 with counter bits 512 gives id 515, and 515 & 255 leads back to record 3.
    r->mId = index | NextIdBits();
    return r;
}

void StreamHeader::queuerequest(RequestStruct* r) {
    r->mState = Stream::kRequestQueued;
    r->mpNewer = nullptr;
    Lock lock(this);
    if (mpNewest) {
        mpNewest->mpNewer = r;
        r->mpOlder = mpNewest;
        mpNewest = r;
    } else {
        r->mpOlder = nullptr;
        // In an empty queue the new request is also the current one. Otherwise mpCurrent stays put
        // and startnextrequest moves it on.
        mpOldest = mpCurrent = mpNewest = r;
    }
}

// The low 8 bits choose the record and the whole id must then match, so an id from an earlier use
// of the record gives null. The caller holds the lock for as long as it uses the result.
RequestStruct* StreamHeader::locaterequest(int id) const {
    const uint32_t u = static_cast<uint32_t>(id);
    const uint32_t index = u & 255;
    if (!mpRequests || index >= static_cast<uint32_t>(mRequestCount)) return nullptr;
    RequestStruct* r = &mpRequests[index];
    return r->mId == u && r->mState != Stream::kRequestFree ? r : nullptr;
}

// Unlinks the record and puts it first on the free list. The caller holds the lock.
void StreamHeader::freerequest(RequestStruct* r) {
    if (r->mpOlder)
        r->mpOlder->mpNewer = r->mpNewer;
    else
        mpOldest = r->mpNewer;
    if (r->mpNewer)
        r->mpNewer->mpOlder = r->mpOlder;
    else
        mpNewest = r->mpOlder;
    // Falls back to the older neighbour, so mpCurrent is null only when the queue is empty. That
    // neighbour has already been read, so startnextrequest goes idle on it.
    if (mpCurrent == r) mpCurrent = r->mpNewer ? r->mpNewer : r->mpOlder;
    r->mState = Stream::kRequestFree;
    r->mpOlder = nullptr;
    r->mpNewer = mpFree;
    mpFree = r;
}

// Moves on to the next request, or makes the stream idle when there is none. It runs when a client
// queues into an idle stream and when a callback has finished with the current request.
void StreamHeader::startnextrequest(int priority) {
    RequestStruct* start = nullptr;
    {
        Lock lock(this);
        LogState(21);
        RequestStruct* c = mpCurrent;
        if (!c) {
        } else if (c->mState == Stream::kRequestQueued) {
            // The current request has not begun: the queue was empty before it, or the request
            // ahead of it was freed and it moved up.
            start = c;
        } else if (c->mpNewer) {
            if (!c->mbCompletionLogged && c->mKind == kKindFile)
                LogStreamRequestOperation(9, this, static_cast<int>(c->mId), mpHandle, 0, c->mName);
            c->mbCompletionLogged = true;
            start = c->mpNewer;
            mpCurrent = start;
        } else {
            if (!c->mbCompletionLogged && c->mKind == kKindFile)
                LogStreamRequestOperation(9, this, static_cast<int>(c->mId), mpHandle, 0, c->mName);
            c->mbCompletionLogged = true;
        }
        if (!start) {
            // The finished request stays current, so its id still works until a newer request lets
            // it be retired.
            mState = Stream::kIdle;
            return;
        }
        if (start->mKind == kKindFile)
            LogStreamRequestOperation(8, this, static_cast<int>(start->mId), start->mpHandle, 0, start->mName);
        // Chunks at the start of a request are aligned. The step of at most 15 bytes fits because
        // restartstream keeps more than that free after mpWrite.
        mpParse = AlignUp16(mpParse);
        start->mpDataStart = mpParse;
        start->mState = Stream::kRequestActive;
        start->mbEndOfData = false;
        // Unparsed bytes of the request before are dropped.
        mpWrite = mpParse;
        // Disarms parsing, so the new request must gather mParserStart bytes of its own first.
        mFlags &= ~2u;
    }
    // Clients read and change the handle and the flags under the lock (releasing a chunk, a buffer running low), so
    // the next file is chosen under it; the open or close itself is started after.
    enum class Next { kRestart, kOpen, kClose } next;
    Handle* closing = nullptr;
    {
        Lock lock(this);
        // Memory needs no handle. The one that is open stays, and a later request for the same
        // path can go on using it.
        if (start->mKind == kKindMemory) {
            mFilePosition = 0;
            mFileSize = start->mOffset;
            next = Next::kRestart;
        } else {
            mFilePosition = start->mOffset;
            // Bit 0 clear means the stream opened the handle and must close it; a supplied handle
            // is just forgotten.
            const bool ownHandle = mpHandle && !(mFlags & 1u);
            if (start->mpHandle) {
                mFileName[0] = 0;
                if (!ownHandle) {
                    mpHandle = start->mpHandle;
                    mFlags |= 1u;
                    mFileSize = static_cast<long long>(mpHandle->GetSize());
                    next = Next::kRestart;
                } else {
                    next = Next::kClose;
                }
            } else if (mpHandle && std::strcmp(start->mName, mFileName) == 0 && mFileName[0]) {
                // The file is still open under this name, so only the position changes and no open
                // is needed.
                next = Next::kRestart;
            } else {
                // Stored before any operation starts, because both the open below and the one in
                // closecallback take the path from mFileName.
                std::memcpy(mFileName, start->mName, sizeof(mFileName));
                if (!ownHandle) {
                    mpHandle = nullptr;
                    mFlags &= ~1u;
                    next = Next::kOpen;
                } else {
                    next = Next::kClose;
                }
            }
        }
        closing = mpHandle;
    }
    switch (next) {
        case Next::kRestart:
            restartstream(priority);
            break;
        case Next::kOpen:
            mOp.Open(mFileName, 0, &opencallback, this, priority);
            break;
        case Next::kClose:
            LogStreamFileCloseEvent(this, static_cast<int>(start->mId), closing);
            // The old file is closed first; closecallback then opens the new one or installs the
            // supplied handle, since one operation cannot do both at once.
            mOp.Close(closing, &closecallback, this, priority);
            break;
    }
}

// Second half of changing files: the old handle is gone, and the current request decides whether
// to read from its own handle or to open mFileName.
void StreamHeader::closecallback(AsyncOp* op) {
    auto* s = static_cast<StreamHeader*>(op->GetContext());
    CallbackScope scope(s);
    bool supplied;
    {
        // Clients read the handle under the lock (releasing a chunk logs it) while this runs on the device thread.
        Lock lock(s);
        s->mpHandle = nullptr;
        s->mFlags &= ~1u;
        RequestStruct* c = s->mpCurrent;
        supplied = c && c->mpHandle;
        if (supplied) {
            s->mpHandle = c->mpHandle;
            s->mFlags |= 1u;
            s->mFileSize = static_cast<long long>(s->mpHandle->GetSize());
        }
    }
    if (supplied) {
        s->restartstream(s->mHighPriority);
    } else {
        s->mOp.Open(s->mFileName, 0, &opencallback, s, s->mHighPriority);
    }
}

// On success reading starts at mFilePosition. On failure the request is freed and the stream goes
// on to the next, so one file that will not open does not stop the queue.
void StreamHeader::opencallback(AsyncOp* op) {
    auto* s = static_cast<StreamHeader*>(op->GetContext());
    CallbackScope scope(s);
    Handle* h = op->GetStatus(Qel::Thread::kTimeoutImmediate) == 1 ? op->GetResultHandle() : nullptr;
    {
        Lock lock(s);
        s->mpHandle = h;
    }
    if (h) {
        LogStreamFileOpenEvent(s, s->CurrentId(), h, s->mFilePosition, s->mFileName);
        bool cancelled;
        {
            Lock lock(s);
            // The stream opened this handle, so bit 0 is cleared to mark that it must also close
            // it.
            s->mFlags &= ~1u;
            s->mFileSize = static_cast<long long>(h->GetSize());
            cancelled = !s->mpCurrent || s->mpCurrent->mState == Stream::kRequestCancelled;
        }
        // A cancel may arrive while the file opens. The handle is kept for the next request to
        // reuse or close.
        if (cancelled)
            s->startnextrequest(s->mHighPriority);
        else
            s->restartstream(s->mHighPriority);
        return;
    }
    int priority;
    {
        Lock lock(s);
        s->mFileName[0] = 0;
        // The request is dropped: clients see its id become unknown.
        if (s->mpCurrent) s->freerequest(s->mpCurrent);
        priority = s->StatePriority();
    }
    s->startnextrequest(priority);
}

void StreamHeader::filereadcallback(AsyncOp* op) {
    auto* s = static_cast<StreamHeader*>(op->GetContext());
    CallbackScope scope(s);
    s->readcallback();
}

// Reclaims room in buffer order: drops given-back chunks at the front, moves mpTail up, then frees
// requests with no bytes left behind it.
void StreamHeader::retirerequests() {
    Lock lock(this);
    // Released chunks at the front give their room back.
    bool dropped = false;
    unsigned char* lastEnd = nullptr;
    while (ChunkStruct* c = mChunks.Front()) {
        // A chunk still ready or held stops the sweep, so chunks given back out of order wait for
        // the ones before them.
        if (c->mInfo.mState != 2) break;
        lastEnd = c->mInfo.mpData + c->mInfo.mSize;
        mChunks.Remove(c);
        delete c;
        dropped = true;
    }
    if (ChunkStruct* c = mChunks.Front())
        mpTail = c->mInfo.mpData;
    else if (dropped)
        mpTail = AlignDown16(lastEnd);
    // Requests whose data are all given back are retired.
    while (mpOldest && mpOldest->mpNewer) {
        RequestStruct* n = mpOldest->mpNewer;
        if (n->mState == Stream::kRequestQueued) break;
        // The oldest request's bytes end just before the next one's start. With mpTail at 100,
        // mpWrite at 400 and the next start at 256, byte 255 is in use and the request stays; once
        // mpTail reaches 256 it can go.
        if (inbetween(mpTail, mpWrite, n->mpDataStart - 1)) break;
        freerequest(mpOldest);
    }
}

// Issues the next read if mReadSize bytes fit, else leaves the stream waiting. The parser needs
// its bytes in one piece, so unparsed bytes are moved to the front when the end of the buffer is
// too near.
void StreamHeader::restartstream(int priority) {
    ptrdiff_t room;
    bool memory;
    {
        Lock lock(this);
        LogState(20);
        retirerequests();
        if (!mpCurrent || mpCurrent->mState == Stream::kRequestQueued) {
            mState = mpCurrent ? mState : Stream::kIdle;
            return;
        }
        memory = mpCurrent->mKind == kKindMemory;
        if (mpWrite < mpTail) {
            // The 17 bytes held back keep mpWrite below mpTail even after startnextrequest rounds
            // up by as much as 15. Were the two equal, a full buffer would look like an empty one.
            room = mpTail - mpWrite - 17;
        } else {
            room = mpBufferEnd - mpWrite - 16;
            if (room < mReadSize) {
                const ptrdiff_t u = mpWrite - mpParse;
                // Wraps only if the unparsed bytes fit in front of mpTail; otherwise chunks still
                // in use would be overwritten.
                if (mpTail - mpLogicalStart - 17 >= u) {
                    unsigned char* start = mpBufferStart;
                    // Places the leftover so that mpWrite lands on a multiple of 16 from the
                    // buffer's start. For 37 bytes, 37 % 16 is 5, so they go to offset 11 and end
                    // at 48.
                    if ((u % 16) != 0 && !memory) start = mpBufferStart + 16 - (u % 16);
                    std::memmove(start, mpParse, static_cast<size_t>(u));
                    mpLogicalStart = start;
                    mpParse = start;
                    mpWrite = start + u;
                    room = mpTail - mpWrite - 17;
                }
            }
        }
        if (room < mReadSize) {
            // No operation is in flight in this state; ReleaseChunk sets the stream going again.
            mState = Stream::kWaiting;
            return;
        }
    }
    if (memory) {
        RequestStruct* c = mpCurrent;
        const long long left = mFileSize - mFilePosition;
        // A memory block is copied in as large a piece as fits, not just mReadSize, and
        // readcallback is then called directly on this thread.
        const long long n = std::min<long long>(room, left);
        if (n > 0) std::memcpy(mpWrite, c->mpMemory, static_cast<size_t>(n));
        c->mpMemory += n;
        mReadLength = n;
        readcallback();
        return;
    }
    mReadLength = mReadSize;
    LogStreamReadInfoEvent(this, mpHandle, mpWrite, mFilePosition);
    // Reads start on a multiple of 4: for position 4098 the read starts at 4096, and readcallback
    // skips the 2 extra bytes.
    mOp.Read(mpHandle, mpWrite, static_cast<uint64_t>(mFilePosition) & ~uint64_t{3}, static_cast<uint64_t>(mReadSize),
             &filereadcallback, this, priority);
}

// Accounts for the bytes that arrived, parses them and decides what comes next: another read, or
// the next request if this one has ended or was cancelled.
void StreamHeader::readcallback() {
    RequestStruct* c;
    bool endOfData;
    {
        Lock lock(this);
        LogState(18);
        c = mpCurrent;
        if (!c) {
            mState = Stream::kIdle;
            return;
        }
        long long n;
        long long skip;
        if (c->mKind == kKindMemory) {
            n = mReadLength;
            skip = 0;
            endOfData = mFilePosition + n >= mFileSize;
        } else {
            // A cancelled read is told on the cancelling thread; its size is not waited for.
            const int status = mOp.GetStatus(Qel::Thread::kTimeoutImmediate);
            // Status -1 marks a cancelled read and counts as no data, which also makes it the end
            // of the request.
            n = status == -1 ? 0 : static_cast<long long>(mOp.GetResultSize());
            if (n > mReadLength) n = mReadLength;
            skip = mFilePosition % 4;
            // A short read is how the end of a file shows. A file that fills its last read exactly
            // takes one more read, which brings 0 bytes.
            endOfData = n < mReadLength;
            if (skip > n) skip = n;
        }
        // Position 4098 with 8192 bytes read gives skip 2 and a new position of 12288, again a
        // multiple of 4, so only the first read of a request skips.
        mFilePosition += n - skip;
        mpWrite += n;
        mpParse += skip;
        c->mbEndOfData = endOfData;
    }
    const int r = parsechunks();
    if (iscancelled(c)) {
        startnextrequest(mHighPriority);
        return;
    }
    if (r == 2 || endOfData) {
        {
            Lock lock(this);
            // A client may have cancelled since the test above, and that state must not be
            // overwritten with complete.
            if (c->mState != Stream::kRequestCancelled) {
                c->mState = Stream::kRequestComplete;
                if (c->mKind == kKindFile)
                    LogStreamRequestOperation(11, this, static_cast<int>(c->mId), mpHandle,
                                              endOfData ? -1 : (r == 2 ? 2 : 0), c->mName);
            }
        }
        startnextrequest(mHighPriority);
        return;
    }
    // Follow-up reads run one step below the priority used to begin a request.
    restartstream(mHighPriority - 1);
}

// Cuts the unparsed bytes into chunks and queues them on taps. Returns 2 when the request is
// finished and 1 when it needs more data, is paused by the thresholds or was cancelled.
int StreamHeader::parsechunks() {
    RequestStruct* c = mpCurrent;
    {
        Lock lock(this);
        LogState(19);
        const ptrdiff_t unparsed = mpWrite - mpParse;
        if (unparsed >= mParserStart) mFlags |= 2u;
        if (unparsed == 0 || !(mFlags & 2u)) return 1;
    }
    int result = 0;
    while (result == 0 && !iscancelled(c)) {
        const unsigned unparsed = static_cast<unsigned>(mpWrite - mpParse);
        if (unparsed == 0) {
            result = c->mbEndOfData ? 2 : 1;
            break;
        }
        unsigned size = 0;
        int answer = Stream::kParseNone;
        int tapNum = 1;
        FilterStruct* f;
        {
            Lock lock(this);
            f = mFilters.Front();
        }
        // Offers the same bytes to the parser once per filter, in the order the filters were
        // added. The first answer other than kParseNone wins, and the chunk goes to that filter's
        // tap.
        while (f) {
            Stream::FilterFunction fn;
            void* fu;
            int ft;
            {
                // SetFilter may fill this record from another thread, so its fields are copied
                // together. The parser itself runs without the lock, and clients can go on taking
                // chunks meanwhile.
                Lock lock(this);
                fn = f->mpFilter;
                fu = f->mpUser;
                ft = f->mTap;
            }
            size = 0;
            answer = c->mpParser(mpParse, unparsed, static_cast<int>(c->mId), c->mpParserUser, fn, fu, &size);
            if (answer != Stream::kParseNone) {
                tapNum = ft;
                break;
            }
            Lock lock(this);
            f = List<FilterStruct>::Next(f);
        }
        if (answer == Stream::kParseNone) {
            // An incomplete piece waits for the next read. At the end of the data there is none,
            // so the rest becomes a final chunk on tap 1 unless the request asks to drop it.
            if (!c->mbEndOfData) {
                result = 1;
                break;
            }
            if (c->mFlags & Stream::kDropUnparsedTail) return 2;
            answer = Stream::kParseFinal;
            size = unparsed;
            tapNum = 1;
        } else if (answer != Stream::kParseChunk && answer != Stream::kParseFinal) {
            answer = Stream::kParseFinal;
            size = unparsed;
        } else if (size == 0 || size > unparsed) {
            // A size the parser cannot mean: the rest becomes one final chunk rather than a loop or an overrun.
            answer = Stream::kParseFinal;
            size = unparsed;
        }
        Lock lock(this);
        // Checked again after the parser ran unlocked. A chunk added now would miss the sweep in
        // cancel and stay ready for a dead request.
        if (c->mState == Stream::kRequestCancelled) {
            result = 1;
            break;
        }
        auto* chunk = new ChunkStruct();
        if (!chunk) {
            Qel::Log::Error("stream: no memory for a chunk record; request %d ends", static_cast<int>(c->mId));
            return 2;
        }
        chunk->mInfo = Stream::ChunkInfo{static_cast<int>(c->mId), size, mpParse, 0};
        chunk->mTap = tapNum;
        mChunks.PushBack(chunk);
        TapStruct* t = TapByNumber(tapNum);
        // Stores the tap that really got the chunk, after any fallback, because cancel, GetChunk
        // and repointtaps match on this number.
        chunk->mTap = t->mTapNum;
        // A tap with nothing ready starts at this chunk. One that has chunks keeps its place and
        // will reach this one in order.
        if (t->mReady <= 0) t->mpPosition = chunk;
        t->mReady += static_cast<int>(size);
        c->mReady += static_cast<int>(size);
        mpParse += size;
        LogStreamChunkInfoEvent(this, static_cast<int>(c->mId), chunk, chunk->mInfo.mpData, size,
                                answer == Stream::kParseFinal);
        const int old = mBufferUsage;
        mBufferUsage += static_cast<int>(size);
        if (old < mGreedyLevel && mBufferUsage >= mGreedyLevel && mbGreedy) leavegreedy();
        // Too little is left to go on, so parsing is disarmed until mParserStart bytes have
        // gathered.
        if (mpWrite - mpParse < mParserStop) {
            result = 1;
            mFlags &= ~2u;
        }
        if (c->mKind == kKindFile) {
            // Arms the buffer-low warning once half the buffer is in chunks, so a stream that is
            // just filling up does not raise it.
            if (mBufferUsage >= BufferSize() / 2) mFlags |= 4u;
            LogBuffer(static_cast<int>(c->mId));
        }
        // Comes last so that a final chunk ends the request even when the threshold above asked
        // for more data.
        if (answer == Stream::kParseFinal) result = 2;
    }
    return result == 0 ? 1 : result;
}

// Counts bytes as given back, raises the buffer-low warning and turns the stream greedy when usage
// crosses the level.
void StreamHeader::decbufferusage(int bytes) {
    int old;
    int now;
    {
        Lock lock(this);
        old = mBufferUsage;
        mBufferUsage = old - bytes;
        now = mBufferUsage;
        if (CurrentIsFile()) LogBuffer(CurrentId());
        if (mState == Stream::kReading && mpCurrent && mpCurrent->mState == Stream::kRequestActive && (mFlags & 4u) &&
            BufferSize() > 0) {
            // Uses the usage before this release: 300 of 1000 bytes is 30, which is below a limit
            // of 40. The product is 64 bits wide because 100 times a usage above about 21 million
            // overflows an int.
            const int p = static_cast<int>(static_cast<long long>(old) * 100 / BufferSize());
            if (p < mBufferLowPercent) {
                // Cleared so that the warning comes once; the buffer has to be half full again
                // before the next.
                mFlags &= ~4u;
                // Runs on the thread that released or cancelled, with the lock held, so the
                // callback must not wait for another thread that uses this stream.
                if (mpBufferLow) mpBufferLow(FirstTap(), mpBufferLowUser);
                if (CurrentIsFile()) LogStreamDropOutEvent(this, mpHandle, static_cast<float>(p) / 100.0f);
            }
        }
    }
    // Only a crossing counts: with level 1000, going from 1200 to 900 enters the greedy state,
    // going from 900 to 600 does not.
    if (old >= mGreedyLevel && mGreedyLevel > now) entergreedy();
}

void StreamHeader::entergreedy() {
    Lock lock(this);
    if (!mbGreedy) LogStreamGreedyStateChangeEvent(this, mGreedyLevel, true);
    mbGreedy = true;
    // Raises the operation already under way as well; leavegreedy leaves such an operation at its
    // priority.
    if (mState == Stream::kReading) mOp.SetPriority(mHighPriority);
}

void StreamHeader::leavegreedy() {
    Lock lock(this);
    if (mbGreedy) LogStreamGreedyStateChangeEvent(this, mGreedyLevel, false);
    mbGreedy = false;
}

// Gives taps a valid position after cancel has turned ready chunks into released ones. Searching
// from the front is right because a tap hands out its chunks in list order. The caller holds the
// lock.
void StreamHeader::repointtaps() {
    for (TapStruct* t = mTaps.Front(); t; t = List<TapStruct>::Next(t)) {
        if (t->mReady <= 0) {
            t->mReady = 0;
            t->mpPosition = nullptr;
            continue;
        }
        if (t->mpPosition && t->mpPosition->mInfo.mState == 0) continue;
        ChunkStruct* c = mChunks.Front();
        while (c && !(c->mTap == t->mTapNum && c->mInfo.mState == 0)) c = List<ChunkStruct>::Next(c);
        t->mpPosition = c;
    }
}

// A queued request is removed at once and its id becomes unknown. One that has started is only
// marked, since the device thread may be working on it, and its ready chunks are released here.
// Chunks a client holds are left alone.
void StreamHeader::cancel(int id) {
    Lock lock(this);
    LogStreamCancel(this, id);
    RequestStruct* r = locaterequest(id);
    if (!r || r->mState == Stream::kRequestCancelled) return;
    if (r->mState == Stream::kRequestQueued) {
        freerequest(r);
        return;
    }
    r->mState = Stream::kRequestCancelled;
    if (r->mKind == kKindFile) LogStreamRequestOperation(10, this, id, mpHandle, 0, r->mName);
    bool any = false;
    for (ChunkStruct* c = mChunks.Front(); c; c = List<ChunkStruct>::Next(c)) {
        if (c->mInfo.mRequestId != id || c->mInfo.mState != 0) continue;
        TapByNumber(c->mTap)->mReady -= static_cast<int>(c->mInfo.mSize);
        c->mInfo.mState = 2;
        decbufferusage(static_cast<int>(c->mInfo.mSize));
        any = true;
    }
    // Its chunks are gone, so nothing of it is gettable any more.
    r->mReady = 0;
    if (any) repointtaps();
}

// Ends everything queued or active without closing the file. The current request is kept, marked
// cancelled, because a callback still on its way looks at mpCurrent.
void StreamHeader::kill() {
    {
        Lock lock(this);
        LogStreamRequestOperation(3, this, 0, mpHandle, 0, mFileName);
        if (!mpOldest) return;
        // Goes from the newest back, so that no queued request can start while the ones before it
        // are being cancelled.
        while (mpNewest && (mpNewest->mState == Stream::kRequestQueued || mpNewest->mState == Stream::kRequestActive)) {
            const bool active = mpNewest->mState == Stream::kRequestActive;
            cancel(static_cast<int>(mpNewest->mId));
            if (active) break;
        }
        if (mpCurrent) {
            while (mpOldest && mpOldest != mpCurrent) freerequest(mpOldest);
            if (mpCurrent->mState != Stream::kRequestFree) mpCurrent->mState = Stream::kRequestCancelled;
            mpCurrent->mReady = 0;
        }
        for (TapStruct* t = mTaps.Front(); t; t = List<TapStruct>::Next(t)) {
            t->mReady = 0;
            t->mpPosition = nullptr;
        }
        // Chunks a client has taken stay its own until it gives them back: their bytes are not read over.
        int ready = 0;
        for (ChunkStruct* c = mChunks.Front(); c; c = List<ChunkStruct>::Next(c)) {
            if (c->mInfo.mState != 0) continue;
            c->mInfo.mState = 2;
            ready += static_cast<int>(c->mInfo.mSize);
        }
        decbufferusage(ready);
        // A waiting stream has no operation whose callback would make it idle, so that is done
        // here.
        if (mState == Stream::kWaiting) mState = Stream::kIdle;
        mFlags &= ~4u;
    }
    // Outside the lock: a cancelled operation's callback may run on this thread and take the lock again.
    mOp.Cancel();
}

// Fills a record, queues it and starts the stream if it was idle. Returns the id, or 0 when no
// record is free.
int StreamHeader::queuefile(const char* name, Handle* handle, long long offset, Stream::Parser parser, void* user,
                            unsigned flags) {
    RequestStruct* r = getfreerequest();
    if (!r) return 0;
    // Kept in a local because the record may be finished and recycled by other threads once it is
    // queued.
    const int id = static_cast<int>(r->mId);
    LogStreamQueueFile(this, id, name ? name : "");
    r->mKind = kKindFile;
    if (name) {
        std::strncpy(r->mName, name, sizeof(r->mName) - 1);
        r->mName[sizeof(r->mName) - 1] = 0;
    }
    r->mpHandle = handle;
    r->mOffset = offset < 0 ? 0 : offset;
    r->mpParser = parser ? parser : mpDefaultParser;
    // Null and 0 mean the stream's defaults, so a request cannot ask for a null user or for no
    // flags when the defaults are set.
    r->mpParserUser = user ? user : mpDefaultParserUser;
    r->mReady = 0;
    r->mFlags = flags ? flags : mDefaultFlags;
    r->mbCompletionLogged = false;
    queuerequest(r);
    bool start = false;
    int priority;
    {
        Lock lock(this);
        // Whoever changes idle to reading under the lock starts the chain, so two threads that
        // queue together do not both start it.
        if (mState == Stream::kIdle) {
            mState = Stream::kReading;
            start = true;
        }
        priority = StatePriority();
    }
    if (start) startnextrequest(priority);
    return id;
}

// Stream: the client's side.

Stream* Stream::Create(int requestCount, void* buffer, int bufferSize, int readSize, Parser parser, void* parserUser,
                       unsigned defaultRequestFlags) {
    auto* s = new StreamHeader(requestCount, buffer, bufferSize, readSize, parser, parserUser, defaultRequestFlags);
    if (!s) return nullptr;
    if (!s->Valid()) {
        delete s;
        return nullptr;
    }
    LogStreamCreate(s, s->mRequestCount, bufferSize);
    LogStreamBufferOperation(0, s, 0, bufferSize, nullptr, s->mState, s->mbGreedy);
    return s->FirstTap();
}

// Stops the stream, waits, closes its own handle and deletes the header with its taps, so other
// pointers from CreateTap end with this one.
void Stream::Destroy() {
    StreamHeader* s = Header(this);
    LogStreamDestroy(s);
    s->kill();
    for (;;) {
        {
            Lock lock(s);
            // Callbacks use the header until they return, so both the state and their count must
            // be clear before it can go.
            if (s->mState != kReading && s->mInCallback.load() == 0) break;
        }
        Manager::Idle();
        Qel::Thread::ThreadSleep(Qel::Thread::kTimeoutImmediate);
    }
    while (s->mInCallback.load() != 0) Qel::Thread::ThreadSleep(Qel::Thread::kTimeoutImmediate);
    s->mId = 0;
    if (s->mpHandle && !(s->mFlags & 1u)) {
        // Closed without a callback and polled instead, since no callback may touch the header
        // from here on.
        s->mOp.Close(s->mpHandle, nullptr, nullptr, 0);
        while (s->mOp.GetStatus(Qel::Thread::kTimeoutImmediate) == 0) {
            Manager::Idle();
            Qel::Thread::ThreadSleep(Qel::Thread::ThreadTime(1));
        }
        s->mpHandle = nullptr;
    }
    LogStreamBufferOperation(2, s, 0, 0, nullptr, s->mState, s->mbGreedy);
    delete s;
}

int Stream::QueueFile(const char* name, long long offset, Parser parser, void* user, unsigned flags) {
    return Header(this)->queuefile(name, nullptr, offset, parser, user, flags);
}

// The stream reads through the caller's handle and does not close it, so it must stay open until
// the request is over.
int Stream::QueueFile(const Handle* handle, long long offset, Parser parser, void* user, unsigned flags) {
    return Header(this)->queuefile(nullptr, const_cast<Handle*>(handle), offset, parser, user, flags);
}

int Stream::QueueFile(const char* name, Handle* handle, long long offset, Parser parser, void* user, unsigned flags) {
    return Header(this)->queuefile(name, handle, offset, parser, user, flags);
}

// The block is copied into the buffer only as room appears, so the caller keeps it valid until the
// request has been read. Sizes above 0x7FFFFFFF are cut to that.
int Stream::QueueMem(void* data, unsigned size, Parser parser, void* user) {
    StreamHeader* s = Header(this);
    RequestStruct* r = s->getfreerequest();
    if (!r) return 0;
    const int id = static_cast<int>(r->mId);
    LogStreamQueueMem(s, id, data);
    r->mKind = kKindMemory;
    r->mpMemory = static_cast<unsigned char*>(data);
    r->mOffset = std::min<unsigned>(size, 0x7FFFFFFFu);
    r->mpParser = parser ? parser : s->mpDefaultParser;
    r->mpParserUser = user ? user : s->mpDefaultParserUser;
    r->mFlags = s->mDefaultFlags;
    s->queuerequest(r);
    bool start = false;
    {
        Lock lock(s);
        if (s->mState == kIdle) {
            s->mState = kReading;
            start = true;
        }
    }
    if (start) s->startnextrequest(0);
    return id;
}

// Queues the same source again: the newest request's while the stream is busy, the last file's
// when it is idle. Returns 0 if there is neither a name nor a handle, as when the newest request
// is a memory block.
int Stream::Requeue(long long offset, Parser parser, void* user, unsigned flags) {
    StreamHeader* s = Header(this);
    char name[FILESYS_MAX_PATH];
    Handle* handle = nullptr;
    {
        Lock lock(s);
        if (s->mState == kIdle || !s->mpNewest) {
            std::memcpy(name, s->mFileName, sizeof(name));
            if (!name[0]) handle = s->mpHandle;
        } else {
            std::memcpy(name, s->mpNewest->mName, sizeof(name));
            if (!name[0]) handle = s->mpNewest->mpHandle;
        }
    }
    if (!name[0] && !handle) return 0;
    return s->queuefile(name[0] ? name : nullptr, handle, offset, parser, user, flags);
}

void Stream::CancelRequest(int id) {
    Header(this)->cancel(id);
}

void Stream::Kill() {
    Header(this)->kill();
}

// Closes a file the stream opened itself and blocks until that is done; a supplied handle is left
// alone. It uses the same operation as reads do, so call it while the stream is idle.
void Stream::CloseFileHandle() {
    StreamHeader* s = Header(this);
    Handle* h;
    {
        Lock lock(s);
        if (!s->mpHandle || (s->mFlags & 1u)) return;
        h = s->mpHandle;
    }
    s->mOp.Close(h, nullptr, nullptr, 0);
    s->mOp.Wait();
    LogStreamFileCloseEvent(s, 0, h);
    Lock lock(s);
    s->mpHandle = nullptr;
    s->mFileName[0] = 0;
}

// Applies to operations started later; one already under way keeps its priority.
void Stream::SetPriority(int low, int high) {
    StreamHeader* s = Header(this);
    Lock lock(s);
    s->mLowPriority = low;
    s->mHighPriority = high;
}

void Stream::SetGreedyLevel(int level) {
    StreamHeader* s = Header(this);
    bool enter = false;
    bool leave = false;
    {
        Lock lock(s);
        const int old = s->mGreedyLevel;
        s->mGreedyLevel = level;
        const bool belowOld = s->mBufferUsage < old;
        const bool belowNew = s->mBufferUsage < level;
        // The state changes only if usage lies between the two levels. With 500 bytes in use,
        // raising the level from 400 to 600 enters the greedy state.
        if (belowOld != belowNew) (belowNew ? enter : leave) = true;
    }
    if (enter) SetGreedyState();
    if (leave) SetNonGreedyState();
}

void Stream::SetGreedyState() {
    Header(this)->entergreedy();
}

void Stream::SetNonGreedyState() {
    Header(this)->leavegreedy();
}

int Stream::GetState() const {
    StreamHeader* s = Header(this);
    Lock lock(s);
    return s->mState;
}

// Gives 0 for an id that is unknown or whose record has been freed.
int Stream::GetRequestState(int id) const {
    StreamHeader* s = Header(this);
    Lock lock(s);
    RequestStruct* r = s->locaterequest(id);
    return r ? r->mState : 0;
}

// The size is atomic, so no lock is needed. While a memory request is read this is the block's
// size.
long long Stream::GetFileSize() const {
    return Header(this)->mFileSize;
}

int Stream::BufferSize() const {
    return Header(this)->BufferSize();
}

int Stream::BufferUsage() const {
    StreamHeader* s = Header(this);
    Lock lock(s);
    return s->mBufferUsage;
}

int Stream::GetReadSize() const {
    return Header(this)->mReadSize;
}

int Stream::GetGreedyLevel() const {
    StreamHeader* s = Header(this);
    Lock lock(s);
    return s->mGreedyLevel;
}

bool Stream::IsGreedy() const {
    StreamHeader* s = Header(this);
    Lock lock(s);
    return s->mbGreedy;
}

bool Stream::IsUsingDeviceDriver(const DeviceDriver* driver) const {
    StreamHeader* s = Header(this);
    Lock lock(s);
    return s->mpHandle && s->mpHandle->GetDriver() == driver;
}

// Lends the tap's next ready chunk, or returns null when there is none. The bytes stay in the
// stream's buffer and hold their room until ReleaseChunk.
Stream::ChunkInfo* Stream::GetChunk() {
    TapStruct* t = Tap(this);
    StreamHeader* s = t->mpStream;
    ChunkStruct* c;
    {
        Lock lock(s);
        if (t->mReady <= 0 || !t->mpPosition) return nullptr;
        c = t->mpPosition;
        c->mInfo.mState = 1;
        t->mReady -= static_cast<int>(c->mInfo.mSize);
        if (RequestStruct* r = s->locaterequest(c->mInfo.mRequestId)) r->mReady -= static_cast<int>(c->mInfo.mSize);
        if (t->mReady <= 0) {
            t->mReady = 0;
            t->mpPosition = nullptr;
            // The client has caught up with the parser, so the buffer-low warning is disarmed
            // until the buffer is half full again.
            s->mFlags &= ~4u;
        } else {
            ChunkStruct* n = List<ChunkStruct>::Next(c);
            while (n && !(n->mTap == t->mTapNum && n->mInfo.mState == 0)) n = List<ChunkStruct>::Next(n);
            t->mpPosition = n;
        }
    }
    // Safe without the lock: the chunk is in state 1, and retirerequests deletes only those in
    // state 2.
    LogStreamGet(s, c->mInfo.mRequestId, c, c->mInfo.mpData, c->mInfo.mSize);
    return &c->mInfo;
}

int Stream::Gettable() const {
    const TapStruct* t = Tap(this);
    Lock lock(t->mpStream);
    return t->mReady;
}

// Chunks a client still holds do not count, and queueing another request makes this false again.
bool Stream::IsEndOfStream() const {
    const TapStruct* t = Tap(this);
    Lock lock(t->mpStream);
    return t->mpStream->mState == kIdle && t->mReady <= 0;
}

int Stream::TapNum() const {
    return Tap(this)->mTapNum;
}

// Finds the request whose stretch of the buffer holds the tap's next chunk. With mpTail at 0 and
// the second request starting at 256, offset 100 belongs to the oldest and offset 300 to the
// second.
int Stream::TapRequestId() const {
    const TapStruct* t = Tap(this);
    StreamHeader* s = t->mpStream;
    Lock lock(s);
    if (t->mReady <= 0 || !t->mpPosition) return 0;
    const unsigned char* p = t->mpPosition->mInfo.mpData;
    RequestStruct* r = s->mpOldest;
    const unsigned char* regionStart = s->mpTail;
    while (r && r->mpNewer && r->mpNewer->mState != kRequestQueued) {
        if (inbetween(regionStart, r->mpNewer->mpDataStart, p)) break;
        r = r->mpNewer;
        regionStart = r->mpDataStart;
    }
    return r ? static_cast<int>(r->mId) : 0;
}

void Stream::SetFilter(FilterFunction filter, void* user) {
    SetFilter(TapNum(), filter, user);
}

// Chunks may come back in any order and through any tap of the stream; retirerequests reclaims the
// room in buffer order later.
void Stream::ReleaseChunk(ChunkInfo* info) {
    if (!info) return;
    StreamHeader* s = Header(this);
    ChunkStruct* c = FromInfo(info);
    LogStreamRelease(s, info->mRequestId, c, info->mpData, info->mSize);
    bool restart = false;
    int priority;
    {
        Lock lock(s);
        if (info->mState == 2) return;  // given back twice: the second does nothing
        info->mState = 2;
        s->decbufferusage(static_cast<int>(info->mSize));
        if (s->mState == kWaiting) {
            // Set under the lock so that only one of several releasing threads restarts the
            // stream.
            s->mState = kReading;
            restart = true;
        }
        priority = s->StatePriority();
    }
    // Outside the lock, since for a memory request this copies and parses on the releasing thread.
    if (restart) s->restartstream(priority);
}

int Stream::Gettable(int requestId) const {
    StreamHeader* s = Header(this);
    Lock lock(s);
    RequestStruct* r = s->locaterequest(requestId);
    return r ? r->mReady : 0;
}

Stream* Stream::CreateTap() {
    StreamHeader* s = Header(this);
    Lock lock(s);
    // Taps are removed only with the header, so size plus one is a new number; the first tap is 1
    // and the next is 2. The stream owns the tap.
    auto* t = new TapStruct(s, static_cast<int>(s->mTaps.Size()) + 1);
    if (!t) return nullptr;
    s->mTaps.PushBack(t);
    return t;
}

void Stream::SetFilter(int tap, FilterFunction filter, void* user) {
    StreamHeader* s = Header(this);
    Lock lock(s);
    FilterStruct* first = s->mFilters.Front();
    // The first call fills the filter record made with the stream and later calls append. A null
    // filter here just sends unfiltered chunks to the given tap.
    if (first && !first->mpFilter) {
        first->mpFilter = filter;
        first->mpUser = user;
        first->mTap = tap;
        return;
    }
    auto* f = new FilterStruct();
    if (!f) return;
    f->mpFilter = filter;
    f->mpUser = user;
    f->mTap = tap;
    s->mFilters.PushBack(f);
}

void Stream::SetParserThresholdValues(int start, int stop) {
    StreamHeader* s = Header(this);
    Lock lock(s);
    s->mParserStart = start;
    s->mParserStop = stop;
    // Disarms at once if too few bytes are left; parsechunks arms again after a later read.
    if (s->mpWrite - s->mpParse < stop) s->mFlags &= ~2u;
}

// The callback comes when usage falls below percent of the buffer, so 0 turns it off.
void Stream::SetBufferLowCallback(BufferLowCallback callback, void* user, int percent) {
    StreamHeader* s = Header(this);
    Lock lock(s);
    s->mpBufferLow = callback;
    s->mpBufferLowUser = user;
    s->mBufferLowPercent = percent;
}

StreamHeader* Stream::GetStreamHeaderFromHandle(const Stream* handle) {
    return Header(handle);
}

// Cuts plain 2048-byte chunks and ignores filters. Of 5000 bytes it takes two, and parsechunks
// makes the remaining 904 the final chunk or drops them, as the request's flags say.
Stream::ParseReturnValue Stream::stream_default_parser(void*, unsigned size, int, void*, FilterFunction, void*,
                                                       unsigned* chunkSize) {
    if (size < 2048) return kParseNone;
    *chunkSize = 2048;
    return kParseChunk;
}

// The value should be a multiple of 256, because getfreerequest puts the record index into the low
// 8 bits.
void Stream::SetRequestIdCounterForTest(uint32_t value) {
    requestidcounter.store(value);
}

}  // namespace vx::core::filesys
