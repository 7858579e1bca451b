// The message hub of the platform layer. Handlers register per message id with a priority; a send reaches
// every matching handler at once, highest priority first and, among equal priorities, the most recently
// registered first; a post queues the message by priority (first in, first out among equal priorities) for the
// main loop's drain. Handlers are always called with no lock held, so they may send, post, register and
// unregister freely.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <unordered_map>

#include "platform/core/PlatformAllocator.h"
#include "runtime/thread/Atomic.h"
#include "runtime/thread/Futex.h"

namespace Qel {
namespace Messaging {

using Qel::Allocator::ICoreAllocator;

constexpr uint32_t kMessageIdNone = 0;
constexpr uint32_t kMessageIdAll = 0xFFFFFFFFu;
constexpr uint32_t kMessageIdAddRef = 1;
constexpr uint32_t kMessageIdRelease = 2;

constexpr int kPriorityAny = -9999;

class IHandler {
public:
    virtual ~IHandler() {}
    virtual bool HandleMessage(uint32_t id, void* data) = 0;
};

class IHandlerRC : public IHandler {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;
};

class IMessageRC {
public:
    virtual ~IMessageRC() {}
    virtual int AddRef() = 0;
    virtual int Release() = 0;
};

using HandlerFunction = bool (*)(uint32_t id, void* data, void* context);

class MessageQueue {
public:
    struct Message {
        uint32_t mId = 0;
        IMessageRC* mMessage = nullptr;
        IHandlerRC* mHandler = nullptr;
        int mPriority = 0;
        HandlerFunction mHandlerFunction = nullptr;
        void* mHandlerFunctionContext = nullptr;
    };
    using Queue = std::list<Message, Qel::Allocator::StlAllocator<Message>>;

    MessageQueue();
    explicit MessageQueue(ICoreAllocator* allocator);

    void SetAllocator(ICoreAllocator* allocator);
    void InsertMessage(const Message& message);
    void InsertMessage(uint32_t id, IMessageRC* payload, IHandlerRC* handler, int priority);
    void InsertMessage(uint32_t id, IMessageRC* payload, HandlerFunction function, void* context, int priority);
    bool GetNextMessage(Message& out);
    size_t GetMessageCount() const { return mQueue.size(); }
    Queue& GetQueue() { return mQueue; }

private:
    Queue mQueue;
};

class Server {
public:
    enum Option {
        kOptionThreadSafe = 1,
        kOptionSnapshotHandlers = 2,
        kOptionTimeSlicedProcessing = 3,
        kOptionProcessUntilEmpty = 4,
        kOptionRefCounting = 5,
        kOptionReserved = 6,
    };

    struct HandlerInfo {
        IHandler* mHandler = nullptr;
        int mPriority = 0;
        bool mRefCount = false;
        HandlerFunction mHandlerFunction = nullptr;
        void* mHandlerFunctionContext = nullptr;

        void AddRef();
        void Release();
        void Call(uint32_t id, void* data) const;
    };

    Server();
    explicit Server(ICoreAllocator* allocator);
    virtual ~Server();

    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    void SetAllocator(ICoreAllocator* allocator);
    ICoreAllocator* GetAllocator() const { return mAllocator; }
    bool Init();
    bool Shutdown();

    int GetOption(int option) const;
    void SetOption(int option, int value);

    void AddHandler(IHandler* handler, uint32_t id, bool refCount = false, int priority = 0);
    void AddHandlerFunction(HandlerFunction function, void* context, uint32_t id, bool refCount = false,
                            int priority = 0);
    bool RemoveHandler(IHandler* handler, uint32_t id, int priority = kPriorityAny);
    bool RemoveHandlerFunction(HandlerFunction function, uint32_t id, int priority = kPriorityAny);
    bool IsHandlerRegistered(IHandler* handler, uint32_t id);

    void MessageSend(uint32_t id, void* data, IHandler* target = nullptr);
    void MessagePost(uint32_t id, IMessageRC* payload, int priority = 0, IHandlerRC* target = nullptr);
    void MessagePostFunction(uint32_t id, IMessageRC* payload, int priority, HandlerFunction function, void* context);

    unsigned ProcessQueue();
    unsigned ProcessQueue(unsigned minIterations, unsigned maxIterations, unsigned maxTimeMs);

    int Lock(bool lock);

    size_t GetQueuedMessageCount();

private:
    using HandlerList = std::list<HandlerInfo, Qel::Allocator::StlAllocator<HandlerInfo>>;
    using HandlerMap = std::unordered_map<uint32_t, HandlerList*, std::hash<uint32_t>, std::equal_to<uint32_t>,
                                          Qel::Allocator::StlAllocator<std::pair<const uint32_t, HandlerList*>>>;

    void InsertHandler(const HandlerInfo& info, uint32_t id);
    bool RemoveHandlerInternal(const void* pointer, bool isFunction, uint32_t id, int priority);
    void Dispatch(const MessageQueue::Message& message);

    ICoreAllocator* mAllocator = nullptr;
    MessageQueue mMessageQueue;
    Qel::Thread::Futex mQueueLock;
    Qel::Thread::AtomicInt<uint64_t> mProcessedCount{0};
    HandlerMap mHandlerMap;
    Qel::Thread::Futex mHandlerMapLock;
    bool mOptions[6] = {true, true, true, true, true, true};
};

// The package's process-wide server pointer; nothing in the platform sets it.
Server* GetServer();
Server* SetServer(Server* server);

// The processor clock in milliseconds (low 32 bits).
uint32_t GetMillisecondTime();

}  // namespace Messaging
}  // namespace Qel
