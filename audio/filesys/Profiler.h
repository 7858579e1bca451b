// The file system's event profiler: every asynchronous open, close, read and write (request, start, end,
// completion, seeks), every POSIX seek and the life of each streaming reader reach one application-supplied
// FileSysProfiler. DefaultProfiler, installed unless another is set, ignores everything, so an event costs one
// virtual call when nobody listens. Records are built on the sender's stack and valid only during the call.
//
// Threads: events come from client threads and device threads at once; a profiler's Callback must be safe to call
// from several threads and must not wait for file operations.
#pragma once

#include <cstdint>

namespace vx::core::filesys {

enum ProfilerEvent : int {
    kEventOpenRequest = 0,
    kEventOpenComplete = 1,
    kEventCloseRequest = 2,
    kEventCloseComplete = 3,
    kEventReadRequest = 4,
    kEventReadComplete = 5,
    kEventWriteRequest = 6,
    kEventWriteComplete = 7,
    kEventPosixSeek = 8,
    kEventReadStart = 9,
    kEventReadEnd = 10,
    kEventWriteStart = 11,
    kEventWriteEnd = 12,
    kEventReadSeekStart = 13,
    kEventReadSeekEnd = 14,
    kEventStreamBuffer = 18,
    kEventStreamDropOut = 19,
    kEventStreamFileOpen = 20,
    kEventStreamFileClose = 21,
    kEventStreamGreedy = 22,
    kEventStreamRequestOperation = 23,
    kEventStreamState = 24,
    kEventStreamRead = 25,
    kEventStreamRequestCall = 26,
    kEventStreamChunk = 27,
};

enum ProfilerCommand : int {
    kCommandCreate = 0,
    kCommandUsage = 1,
    kCommandDestroy = 2,
    kCommandKill = 3,
    kCommandFileOpened = 4,
    kCommandFileClosed = 5,
    kCommandDropOut = 6,
    kCommandGreedyChange = 7,
    kCommandRequestStarted = 8,
    kCommandRequestEnded = 9,
    kCommandRequestCancelled = 10,
    kCommandRequestComplete = 11,
    kCommandQueueFile = 13,
    kCommandQueueMem = 14,
    kCommandCancel = 15,
    kCommandChunkGet = 16,
    kCommandChunkRelease = 17,
    kCommandReadCompleted = 18,
    kCommandParse = 19,
    kCommandRestart = 20,
    kCommandStartNext = 21,
    kCommandReadIssued = 22,
    kCommandChunkParsed = 23,
};

class FileSysProfiler {
public:
    virtual void Callback(ProfilerEvent event, const char* deviceName, void* payload, void* context) = 0;
    virtual ~FileSysProfiler() = default;
};

class DefaultProfiler : public FileSysProfiler {
public:
    // Events are not recorded until a client sets a profiler.
    void Callback(ProfilerEvent, const char*, void*, void*) override {}
};

extern DefaultProfiler sDefaultProfilerInstance;

// "handle" is the Handle* carried as a 32-bit identity.
struct ProfilerEventOpenCompleteStruct {
    ProfilerEventOpenCompleteStruct(int32_t h, const char* name, void* file)
        : handle(h), fileName(name), fileHandle(file) {}
    int32_t handle;
    const char* fileName;
    void* fileHandle;
};
struct ProfilerEventReadStruct {
    ProfilerEventReadStruct(int32_t h, uint64_t p, uint64_t s, const void* b)
        : handle(h), position(p), size(s), buffer(b) {}
    int32_t handle;
    uint64_t position;
    uint64_t size;
    const void* buffer;
};
struct ProfilerEventReadCompleteStruct {
    ProfilerEventReadCompleteStruct(uint64_t b, int32_t h, void* start) : bytes(b), handle(h), bufferStart(start) {}
    uint64_t bytes;  // a read's bytes still unread, a write's bytes written
    int32_t handle;
    void* bufferStart;
};
struct ProfilerEventSeekStruct {
    ProfilerEventSeekStruct(int32_t d, int32_t o, uint64_t from, uint64_t to)
        : descriptor(d), origin(o), oldPosition(from), newPosition(to) {}
    int32_t descriptor;
    int32_t origin;
    uint64_t oldPosition;
    uint64_t newPosition;
};
struct ProfilerEventSeekStruct2 {
    ProfilerEventSeekStruct2(int32_t h, uint64_t p, void* start) : handle(h), position(p), bufferStart(start) {}
    int32_t handle;
    uint64_t position;
    void* bufferStart;
};
struct ProfilerEventReadOrWriteStruct {
    ProfilerEventReadOrWriteStruct(int32_t h, uint64_t r, uint64_t l, void* start, int32_t p)
        : handle(h), remaining(r), location(l), bufferStart(start), priority(p) {}
    int32_t handle;
    uint64_t remaining;
    uint64_t location;
    void* bufferStart;
    int32_t priority;
};

// Stream records: the command, a word 0, the stream, then the command's fields (0 where a command has none).
// File names are cut to 31 characters to keep the records small and of one size.
struct StreamRequestCallStruct {
    int32_t command, zero;
    void* stream;
    int32_t requestCount, bufferSize;
    char fileName[32];
    void* memoryAddress;
    int32_t zero2;
    void* chunk;
    void* data;
    uint32_t size;
    int32_t requestId;
    int32_t zero3;
};
struct StreamBufferStruct {
    int32_t command, zero;
    void* stream;
    int32_t sizeOrUsage;
    void* handle;
    int32_t state;
    int32_t requestId;
    bool greedy;
};
struct StreamChunkStruct {
    int32_t command, zero;
    void* stream;
    void* chunk;
    void* data;
    uint32_t size;
    int32_t requestId;
    int32_t finalFlag;
};
struct StreamDropOutStruct {
    int32_t command, zero;
    void* stream;
    void* handle;
    float level;
};
struct StreamFileCloseStruct {
    int32_t command, zero;
    void* stream;
    void* handle;
    int32_t requestId;
};
struct StreamGreedyStruct {
    int32_t command, zero;
    void* stream;
    int32_t level;
    bool greedy;
};
struct StreamFileOpenStruct {
    int32_t command, zero;
    void* stream;
    void* handle;
    int64_t filePosition;
    int32_t requestId;
    char fileName[32];
};
struct StreamRequestOperationStruct {
    int32_t command, zero;
    void* stream;
    int32_t requestId;
    int32_t result;
    void* handle;
    char fileName[32];
};
struct StreamStateStruct {
    int32_t command, zero;
    void* stream;
    void* logicalStart;
    int32_t state;
    void* tail;
    void* parsePosition;
    void* writePosition;
    void* handle;
    int64_t filePosition;
};
struct StreamReadStruct {
    int32_t command, zero;
    void* stream;
    void* handle;
    void* writePosition;
    int64_t filePosition;
};

// Sends to the manager's profiler with its context; a manager must exist.
void SendEvent(ProfilerEvent event, const char* deviceName, void* payload);
void LogGenericEvent(ProfilerEvent event, const char* deviceName, void* payload);
void LogOpenCompleteEvent(const char* deviceName, int handle, const char* name, void* fileHandle);
void LogReadEvent(ProfilerEvent event, const char* deviceName, int handle, uint64_t position, uint64_t size,
                  const void* buffer);
void LogReadCompleteEvent(ProfilerEvent event, const char* deviceName, uint64_t bytes, int handle, void* buffer);
void LogReadOrWriteEvent(ProfilerEvent event, const char* deviceName, int handle, uint64_t remaining, uint64_t location,
                         void* buffer, int priority);
void LogSeekEvent(const char* deviceName, int descriptor, int origin, uint64_t oldPosition, uint64_t newPosition);
void LogSeekEvent2(ProfilerEvent event, const char* deviceName, int handle, uint64_t position, void* buffer);

void LogStreamCreate(void* stream, int requestCount, int bufferSize);
void LogStreamDestroy(void* stream);
void LogStreamQueueFile(void* stream, int requestId, const char* name);
void LogStreamQueueMem(void* stream, int requestId, void* address);
void LogStreamCancel(void* stream, int requestId);
void LogStreamGet(void* stream, int requestId, void* chunk, void* data, uint32_t size);
void LogStreamRelease(void* stream, int requestId, void* chunk, void* data, uint32_t size);
void LogStreamBufferOperation(int command, void* stream, int requestId, int sizeOrUsage, void* handle, int state,
                              bool greedy);
void LogStreamChunkInfoEvent(void* stream, int requestId, void* chunk, void* data, uint32_t size, int finalFlag);
void LogStreamDropOutEvent(void* stream, void* handle, float level);
void LogStreamFileCloseEvent(void* stream, int requestId, void* handle);
void LogStreamFileOpenEvent(void* stream, int requestId, void* handle, int64_t filePosition, const char* name);
void LogStreamGreedyStateChangeEvent(void* stream, int level, bool greedy);
void LogStreamReadInfoEvent(void* stream, void* handle, void* writePosition, int64_t filePosition);
void LogStreamRequestOperation(int command, void* stream, int requestId, void* handle, int result, const char* name);
void LogStreamStateInfoEvent(int command, void* stream, void* logicalStart, int state, void* tail, void* parsePosition,
                             void* writePosition, void* handle, int64_t filePosition);

// The 32-bit identity under which events carry a handle.
inline int32_t HandleIdentity(const void* handle) {
    return static_cast<int32_t>(reinterpret_cast<uintptr_t>(handle));
}

}  // namespace vx::core::filesys
