/*
 * Routes numbered messages to registered handlers, either at once through MessageSend or later
 * through a priority queue that ProcessQueue drains. Handlers are kept in one list per id, with a
 * special id whose handlers receive every broadcast message. A posted message goes from
 * MessagePost into the queue, then through Dispatch to its own target or, lacking one, to
 * MessageSend. The handler map and the queue have separate locks. With reference counting on,
 * references taken on registering or posting are given back on removal, dispatch or Shutdown, so
 * that option must stay unchanged while handlers or messages are held.
 */
#include "platform/core/MessagingServer.h"

#include <ctime>
#include <vector>

namespace Qel {
namespace Messaging {

namespace {

// Not owned: SetServer only swaps the pointer and returns the old one, leaving the lifetime of
// both servers to the caller.
Server* gpServer = nullptr;

// Holds a lock for a scope when the server's thread-safe option asks for it.
class OptionalLock {
public:
    // The choice is stored as a pointer, so the destructor unlocks exactly when the constructor
    // locked, even if the option changes during the scope.
    OptionalLock(Qel::Thread::Futex& futex, bool take) : mFutex(take ? &futex : nullptr) {
        if (mFutex) mFutex->Lock();
    }
    ~OptionalLock() {
        if (mFutex) mFutex->Unlock();
    }
    OptionalLock(const OptionalLock&) = delete;
    OptionalLock& operator=(const OptionalLock&) = delete;

private:
    Qel::Thread::Futex* mFutex;
};

// The registrations a send calls, copied so that handlers may change the lists while they run. The usual
// send fits in the inline room and allocates nothing.
class HandlerSnapshot {
public:
    // The first 32 entries go inline and later ones to the vector, in call order. mCount covers
    // both parts, so the 33rd entry has index 32 and sits at mOverflow[0].
    void Append(const Server::HandlerInfo& info) {
        if (mCount < kInline)
            mInline[mCount] = info;
        else
            mOverflow.push_back(info);
        ++mCount;
    }
    size_t Size() const { return mCount; }
    Server::HandlerInfo& At(size_t index) { return index < kInline ? mInline[index] : mOverflow[index - kInline]; }

private:
    static constexpr size_t kInline = 32;
    Server::HandlerInfo mInline[kInline];
    std::vector<Server::HandlerInfo> mOverflow;
    size_t mCount = 0;
};

}  // namespace

Server* GetServer() {
    return gpServer;
}

Server* SetServer(Server* server) {
    Server* previous = gpServer;
    gpServer = server;
    return previous;
}

uint32_t GetMillisecondTime() {
    // Widened to 64 bits before the multiplication by 1000, which would soon overflow 32 bits. At
    // one million ticks per second, 2,500,000 ticks give 2500 ms.
    uint64_t ticks = static_cast<uint64_t>(clock());
    return static_cast<uint32_t>(ticks * 1000u / 1000000u);
}

// -------------------------------------------------------------------------------------------------------------
// MessageQueue

MessageQueue::MessageQueue() = default;

MessageQueue::MessageQueue(ICoreAllocator* allocator)
    : mQueue(Qel::Allocator::StlAllocator<Message>(allocator, "QelMessage/Queue")) {}

void MessageQueue::SetAllocator(ICoreAllocator* allocator) {
    // Only an empty queue changes allocator; its nodes must be freed by the allocator that made them.
    if (mQueue.empty()) mQueue = Queue(Qel::Allocator::StlAllocator<Message>(allocator, "QelMessage/Queue"));
}

// Keeps the queue sorted from highest to lowest priority, with equal priorities in order of
// arrival. The two tests at the ends settle the common cases without a search.
void MessageQueue::InsertMessage(const Message& message) {
    const int priority = message.mPriority;
    if (mQueue.empty() || mQueue.back().mPriority >= priority) {
        mQueue.push_back(message);
        return;
    }
    if (mQueue.front().mPriority < priority) {
        mQueue.push_front(message);
        return;
    }
    // The search starts at the end where a match is likelier. Inserting 3 into 5, 5, 0 walks from
    // the front, stops at 0 and gives 5, 5, 3, 0.
    if (priority > 0) {
        for (auto it = mQueue.begin(); it != mQueue.end(); ++it) {
            if (it->mPriority < priority) {
                mQueue.insert(it, message);
                return;
            }
        }
        mQueue.push_back(message);
    } else {
        // Zero and negative priorities walk from the back to the last entry that is not lower.
        // Inserting -5 into 5, 0, -10 passes -10, stops at 0 and goes in behind it.
        for (auto it = mQueue.end(); it != mQueue.begin();) {
            --it;
            if (it->mPriority >= priority) {
                mQueue.insert(std::next(it), message);
                return;
            }
        }
        mQueue.push_front(message);
    }
}

// Stores bare pointers and takes no references; MessagePost takes them before calling. A null
// handler marks a message for broadcast.
void MessageQueue::InsertMessage(uint32_t id, IMessageRC* payload, IHandlerRC* handler, int priority) {
    Message message;
    message.mId = id;
    message.mMessage = payload;
    message.mHandler = handler;
    message.mPriority = priority;
    InsertMessage(message);
}

void MessageQueue::InsertMessage(uint32_t id, IMessageRC* payload, HandlerFunction function, void* context,
                                 int priority) {
    Message message;
    message.mId = id;
    message.mMessage = payload;
    message.mPriority = priority;
    message.mHandlerFunction = function;
    message.mHandlerFunctionContext = context;
    InsertMessage(message);
}

// Leaves out untouched when the queue is empty. Otherwise the references held for the message pass
// to the caller, who must release them, as Dispatch and Shutdown do.
bool MessageQueue::GetNextMessage(Message& out) {
    if (mQueue.empty()) return false;
    out = mQueue.front();
    mQueue.pop_front();
    return true;
}

// -------------------------------------------------------------------------------------------------------------
// Server::HandlerInfo

void Server::HandlerInfo::AddRef() {
    // The cast requires that a handler registered as reference counted really is an IHandlerRC. A
    // function has no object to count, so it is called with a special id and null data, and counts
    // for its context itself.
    if (mHandler)
        static_cast<IHandlerRC*>(mHandler)->AddRef();
    else if (mHandlerFunction)
        mHandlerFunction(kMessageIdAddRef, nullptr, mHandlerFunctionContext);
}

void Server::HandlerInfo::Release() {
    if (mHandler)
        static_cast<IHandlerRC*>(mHandler)->Release();
    else if (mHandlerFunction)
        mHandlerFunction(kMessageIdRelease, nullptr, mHandlerFunctionContext);
}

void Server::HandlerInfo::Call(uint32_t id, void* data) const {
    if (mHandler)
        mHandler->HandleMessage(id, data);
    else if (mHandlerFunction)
        mHandlerFunction(id, data, mHandlerFunctionContext);
}

// -------------------------------------------------------------------------------------------------------------
// Server

Server::Server() = default;

Server::Server(ICoreAllocator* allocator) {
    SetAllocator(allocator);
}

Server::~Server() {
    Shutdown();
}

// Belongs before the first registration. Handler lists are created and deleted through mAllocator,
// so it must stay the same while any list exists.
void Server::SetAllocator(ICoreAllocator* allocator) {
    mAllocator = allocator;
    mMessageQueue.SetAllocator(allocator);
    if (mHandlerMap.empty())
        mHandlerMap = HandlerMap(
            0, std::hash<uint32_t>(), std::equal_to<uint32_t>(),
            Qel::Allocator::StlAllocator<std::pair<const uint32_t, HandlerList*>>(allocator, "QelMessage/Map"));
}

bool Server::Init() {
    // Everything is set up by construction and SetAllocator.
    return true;
}

int Server::GetOption(int option) const {
    // Options are numbered from 1 and stored from index 0. A number outside 1 to 6 reads as 0 here
    // and is ignored by SetOption.
    if (option < 1 || option > 6) return 0;
    return mOptions[option - 1] ? 1 : 0;
}

void Server::SetOption(int option, int value) {
    if (option < 1 || option > 6) return;
    // Values are reduced to on or off, so setting 5 reads back as 1.
    mOptions[option - 1] = value != 0;
}

// Keeps each list sorted from highest to lowest priority. A list enters the map together with its
// first entry and leaves with its last, so a list found in the map is not empty.
void Server::InsertHandler(const HandlerInfo& info, uint32_t id) {
    OptionalLock lock(mHandlerMapLock, mOptions[kOptionThreadSafe - 1]);
    auto found = mHandlerMap.find(id);
    if (found == mHandlerMap.end()) {
        HandlerList* list = Qel::Vimble::CreateObject<HandlerList>(
            mAllocator, "QelMessage/List", 0, 8,
            Qel::Allocator::StlAllocator<HandlerInfo>(mAllocator, "QelMessage/List"));
        if (!list) return;
        list->push_back(info);
        mHandlerMap.emplace(id, list);
        return;
    }
    HandlerList& list = *found->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        // The test includes equality, so a new handler goes ahead of older ones with the same
        // priority. Among equals the latest registration is called first, the reverse of the
        // message queue.
        if (it->mPriority <= info.mPriority) {
            list.insert(it, info);
            return;
        }
    }
    list.push_back(info);
}

// Registering the same handler twice for an id is not filtered out: it makes two entries, is
// called twice per message and needs two removals.
void Server::AddHandler(IHandler* handler, uint32_t id, bool refCount, int priority) {
    if (!handler) return;
    HandlerInfo info;
    info.mHandler = handler;
    info.mPriority = priority;
    info.mRefCount = refCount;
    // The reference is taken before the entry becomes visible, so another thread cannot find or
    // remove an entry that has no reference yet.
    if (mOptions[kOptionRefCounting - 1] && refCount) info.AddRef();
    InsertHandler(info, id);
}

void Server::AddHandlerFunction(HandlerFunction function, void* context, uint32_t id, bool refCount, int priority) {
    if (!function) return;
    HandlerInfo info;
    info.mPriority = priority;
    info.mRefCount = refCount;
    info.mHandlerFunction = function;
    info.mHandlerFunctionContext = context;
    if (mOptions[kOptionRefCounting - 1] && refCount) info.AddRef();
    InsertHandler(info, id);
}

// Removes one entry per call, the first that matches. As the list is sorted, kPriorityAny takes
// the entry with the highest priority, and among equals the one added last.
bool Server::RemoveHandlerInternal(const void* pointer, bool isFunction, uint32_t id, int priority) {
    OptionalLock lock(mHandlerMapLock, mOptions[kOptionThreadSafe - 1]);
    auto found = mHandlerMap.find(id);
    if (found == mHandlerMap.end()) return false;
    HandlerList* list = found->second;
    for (auto it = list->begin(); it != list->end(); ++it) {
        // Both callers reject null beforehand, so an entry whose pointer of this kind is null
        // cannot match.
        const void* entryPointer =
            isFunction ? reinterpret_cast<const void*>(it->mHandlerFunction) : static_cast<const void*>(it->mHandler);
        if (entryPointer != pointer || (isFunction ? it->mHandlerFunction == nullptr : it->mHandler == nullptr))
            continue;
        if (priority != kPriorityAny && it->mPriority != priority) continue;
        // Copied because erase destroys the entry, while its flag and pointers are still needed
        // for the release below.
        HandlerInfo removed = *it;
        list->erase(it);
        if (list->empty()) {
            // The map entry goes before the list is deleted, so the map does not hold a pointer to
            // freed memory.
            mHandlerMap.erase(found);
            Qel::Vimble::SafeDelete(mAllocator, list);
            // A server without handlers holds no blocks: the table's buckets go back too.
            if (mHandlerMap.empty())
                HandlerMap(0, std::hash<uint32_t>(), std::equal_to<uint32_t>(), mHandlerMap.get_allocator())
                    .swap(mHandlerMap);
        }
        // Released last, because this may destroy the handler; by now neither the list nor the map
        // refers to it.
        if (mOptions[kOptionRefCounting - 1] && removed.mRefCount) removed.Release();
        return true;
    }
    return false;
}

bool Server::RemoveHandler(IHandler* handler, uint32_t id, int priority) {
    if (!handler) return false;
    return RemoveHandlerInternal(handler, false, id, priority);
}

// The context plays no part in the match, so a function registered with several contexts loses the
// first entry found.
bool Server::RemoveHandlerFunction(HandlerFunction function, uint32_t id, int priority) {
    if (!function) return false;
    return RemoveHandlerInternal(reinterpret_cast<const void*>(function), true, id, priority);
}

// Takes the lock whatever the thread-safe option says. Only handler objects can be asked about,
// not functions.
bool Server::IsHandlerRegistered(IHandler* handler, uint32_t id) {
    Qel::Thread::AutoFutex lock(mHandlerMapLock);
    auto listHas = [handler](const HandlerList* list) {
        for (const HandlerInfo& info : *list)
            if (info.mHandler == handler) return true;
        return false;
    };
    // Passing kMessageIdNone asks whether the handler is registered for any id at all; another
    // value looks at that one list.
    if (id != kMessageIdNone) {
        auto found = mHandlerMap.find(id);
        return found != mHandlerMap.end() && listHas(found->second);
    }
    for (const auto& entry : mHandlerMap)
        if (entry.first != kMessageIdNone && listHas(entry.second)) return true;
    return false;
}

// Delivers before returning. A given target is called directly, without lock or references, and
// registered handlers are then left out. Otherwise the kMessageIdAll list comes first and the list
// for the id second, each in priority order.
void Server::MessageSend(uint32_t id, void* data, IHandler* target) {
    if (target) {
        target->HandleMessage(id, data);
        return;
    }
    const bool threadSafe = mOptions[kOptionThreadSafe - 1];
    const bool snapshot = threadSafe || mOptions[kOptionSnapshotHandlers - 1];
    const bool refCounting = mOptions[kOptionRefCounting - 1];

    if (!snapshot) {
        // Direct calls: only sound while no handler changes the lists it is called from.
        for (uint32_t key : {kMessageIdAll, id}) {
            auto found = mHandlerMap.find(key);
            if (found != mHandlerMap.end())
                for (const HandlerInfo& info : *found->second) info.Call(id, data);
            // A send to kMessageIdAll has used its list under the first key already, so stopping
            // here keeps those handlers from being called twice.
            if (id == kMessageIdAll) break;
        }
        return;
    }

    HandlerSnapshot copies;
    {
        OptionalLock lock(mHandlerMapLock, threadSafe);
        for (uint32_t key : {kMessageIdAll, id}) {
            auto found = mHandlerMap.find(key);
            if (found != mHandlerMap.end()) {
                for (HandlerInfo& info : *found->second) {
                    copies.Append(info);
                    // The extra reference is taken while the lock is held, so a handler removed
                    // before its turn stays alive until it has been called.
                    if (refCounting && info.mRefCount) info.AddRef();
                }
            }
            if (id == kMessageIdAll) break;
        }
    }
    // The lock is free by now, so a handler may send, post or change registrations while other
    // threads use the server. A handler removed by an earlier one in this loop is still called,
    // since the copies are fixed.
    for (size_t i = 0; i < copies.Size(); ++i) {
        HandlerInfo& info = copies.At(i);
        info.Call(id, data);
        if (refCounting && info.mRefCount) info.Release();
    }
}

// Queues the message for a later ProcessQueue. With reference counting off nothing is held, so the
// payload and target must stay alive until the message has been dispatched.
void Server::MessagePost(uint32_t id, IMessageRC* payload, int priority, IHandlerRC* target) {
    if (mOptions[kOptionRefCounting - 1]) {
        // References come before the insertion: once queued, another thread may dispatch the
        // message and release it at once.
        if (payload) payload->AddRef();
        if (target) target->AddRef();
    }
    OptionalLock lock(mQueueLock, mOptions[kOptionThreadSafe - 1]);
    mMessageQueue.InsertMessage(id, payload, target, priority);
}

void Server::MessagePostFunction(uint32_t id, IMessageRC* payload, int priority, HandlerFunction function,
                                 void* context) {
    if (mOptions[kOptionRefCounting - 1]) {
        if (payload) payload->AddRef();
        if (function) function(kMessageIdAddRef, nullptr, context);
    }
    OptionalLock lock(mQueueLock, mOptions[kOptionThreadSafe - 1]);
    mMessageQueue.InsertMessage(id, payload, function, context, priority);
}

// Takes one of three routes: the target handler, the target function or a broadcast. It then gives
// back the references taken when the message was posted.
void Server::Dispatch(const MessageQueue::Message& message) {
    const bool refCounting = mOptions[kOptionRefCounting - 1];
    if (message.mHandler) {
        // The payload arrives as an untyped pointer made from an IMessageRC pointer, so the
        // handler should convert it back to that type first.
        message.mHandler->HandleMessage(message.mId, message.mMessage);
        if (refCounting) message.mHandler->Release();
    } else if (message.mHandlerFunction) {
        message.mHandlerFunction(message.mId, message.mMessage, message.mHandlerFunctionContext);
        if (refCounting) message.mHandlerFunction(kMessageIdRelease, nullptr, message.mHandlerFunctionContext);
    } else {
        MessageSend(message.mId, message.mMessage, nullptr);
    }
    // Comes after the handlers have run, because this may destroy the payload. A handler that
    // wants to keep it must take its own reference.
    if (message.mMessage && refCounting) message.mMessage->Release();
}

// Handles about as many messages as were waiting at the start, so handlers that keep posting
// cannot hold the caller here unless the process-until-empty option is on. Returns the number
// handled by this call.
unsigned Server::ProcessQueue() {
    const bool threadSafe = mOptions[kOptionThreadSafe - 1];
    unsigned processed = 0;
    uint64_t target = 0;
    bool first = true;
    for (;;) {
        MessageQueue::Message message;
        bool taken;
        {
            OptionalLock lock(mQueueLock, threadSafe);
            if (first) {
                // Read under the lock that also guards taking messages, so the two numbers belong
                // together. With 10 processed so far and 3 waiting the target is 13; a message
                // posted by one of those three handlers leaves one in the queue.
                target = static_cast<uint64_t>(mProcessedCount.GetValue()) + mMessageQueue.GetMessageCount();
                first = false;
            }
            taken = mMessageQueue.GetNextMessage(message);
            if (taken) {
                ++mProcessedCount;
                ++processed;
            }
        }
        if (!taken) break;
        // Runs outside the lock, so the handler may post further messages and other threads are
        // not held up.
        Dispatch(message);
        // The count belongs to the server, so messages taken by a nested call or another thread
        // also bring this loop nearer its target.
        if (!mOptions[kOptionProcessUntilEmpty - 1] && static_cast<uint64_t>(mProcessedCount.GetValue()) >= target)
            break;
    }
    return processed;
}

unsigned Server::ProcessQueue(unsigned minIterations, unsigned maxIterations, unsigned maxTimeMs) {
    // Without the time-sliced option this returns 0 and leaves the queue alone.
    if (!mOptions[kOptionTimeSlicedProcessing - 1]) return 0;
    const uint32_t deadline = GetMillisecondTime() + maxTimeMs;
    unsigned sum = 0;
    // Each pass is a whole ProcessQueue call, not a single message. The clock is read only between
    // passes, so one long pass can run beyond maxTimeMs.
    for (unsigned i = 0; i < maxIterations && GetQueuedMessageCount() > 0; ++i) {
        sum += ProcessQueue();
        if (i > minIterations && GetMillisecondTime() >= deadline) break;
    }
    return sum;
}

size_t Server::GetQueuedMessageCount() {
    Qel::Thread::AutoFutex lock(mQueueLock);
    return mMessageQueue.GetMessageCount();
}

// Holds or frees both locks at once, so a caller can group several operations. The map lock is
// taken before the queue lock; code that needs both must keep this order to avoid a deadlock. Does
// nothing and returns 0 with the thread-safe option off.
int Server::Lock(bool lock) {
    if (!mOptions[kOptionThreadSafe - 1]) return 0;
    if (lock) {
        mHandlerMapLock.Lock();
        mQueueLock.Lock();
    } else {
        // An unlock while the queue lock is not held stops here instead of unlocking something
        // that was not locked.
        if (mQueueLock.GetLockCount() == 0) return 0;
        mHandlerMapLock.Unlock();
        mQueueLock.Unlock();
    }
    return mQueueLock.GetLockCount();
}

// Drops all registrations and discards waiting messages without delivering them. Calling it again
// is harmless, as it finds both containers empty, and the destructor relies on that.
bool Server::Shutdown() {
    const bool refCounting = mOptions[kOptionRefCounting - 1];
    {
        Qel::Thread::AutoFutex lock(mHandlerMapLock);
        while (!mHandlerMap.empty()) {
            auto first = mHandlerMap.begin();
            HandlerList* list = first->second;
            // The list leaves the map before its handlers are released, so a release that calls
            // back into the server cannot find a half-emptied list. Starting again from begin()
            // avoids keeping an iterator across such calls.
            mHandlerMap.erase(first);
            while (!list->empty()) {
                HandlerInfo info = list->front();
                list->pop_front();
                if (refCounting && info.mRefCount) info.Release();
            }
            Qel::Vimble::SafeDelete(mAllocator, list);
        }
        // The map's buckets go back to its allocator too.
        HandlerMap(0, std::hash<uint32_t>(), std::equal_to<uint32_t>(), mHandlerMap.get_allocator()).swap(mHandlerMap);
    }
    Qel::Thread::AutoFutex lock(mQueueLock);
    MessageQueue::Message message;
    while (mMessageQueue.GetNextMessage(message)) {
        // Messages are still taken out one by one with counting off; there is just nothing to give
        // back.
        if (!refCounting) continue;
        // These releases match those in Dispatch, covering the references taken by MessagePost and
        // MessagePostFunction.
        if (message.mMessage) message.mMessage->Release();
        if (message.mHandler)
            message.mHandler->Release();
        else if (message.mHandlerFunction)
            message.mHandlerFunction(kMessageIdRelease, nullptr, message.mHandlerFunctionContext);
    }
    return true;
}

}  // namespace Messaging
}  // namespace Qel
