/*
 * Turns file and streaming activity into event records and hands each to the manager's profiler.
 * Every Log function fills a record on its own stack and passes it through SendEvent, which calls
 * the profiler on the same thread before returning. The event number tells the listener which
 * record type the payload has. Stream records share their first fields, so command and stream can
 * be read before the rest.
 */
#include "audio/filesys/Profiler.h"

#include <cstring>

#include "audio/filesys/Manager.h"

namespace vx::core::filesys {

// Has no state, so one object can serve all threads.
DefaultProfiler sDefaultProfilerInstance;

namespace {

// Copies at most 31 characters into 32 zeroed bytes, so the terminator is always there: of a
// 40-character name the first 31 remain. A null name gives an empty text.
void CopyName31(char (&out)[32], const char* name) {
    std::memset(out, 0, sizeof(out));
    if (name) std::strncpy(out, name, 31);
}

// Zeroing first means fields that a command does not set read as 0 or null. Record must stay a
// plain struct with command and stream members for the memset to be valid.
template <class Record>
Record Cleared(int command, void* stream) {
    Record r;
    std::memset(&r, 0, sizeof(r));
    r.command = command;
    r.stream = stream;
    return r;
}

}  // namespace

void SendEvent(ProfilerEvent event, const char* deviceName, void* payload) {
    Manager* m = Manager::GetInstance();
    // Without a manager the event is dropped silently. With one, its profiler is called unchecked,
    // so the manager must hold a profiler at all times.
    if (!m) return;
    m->GetEventProfiler()->Callback(event, deviceName, payload, m->GetEventProfilerContext());
}

// For events whose payload the caller has built; it must match what listeners expect for that
// event.
void LogGenericEvent(ProfilerEvent event, const char* deviceName, void* payload) {
    SendEvent(event, deviceName, payload);
}

void LogOpenCompleteEvent(const char* deviceName, int handle, const char* name, void* fileHandle) {
    // Holds the name as a pointer, uncut, unlike the stream records, which copy it. A listener
    // that wants to keep it must copy it during the callback.
    ProfilerEventOpenCompleteStruct r(handle, name, fileHandle);
    SendEvent(kEventOpenComplete, deviceName, &r);
}

// The buffer address is passed on as a value; the contents are not read here.
void LogReadEvent(ProfilerEvent event, const char* deviceName, int handle, uint64_t position, uint64_t size,
                  const void* buffer) {
    ProfilerEventReadStruct r(handle, position, size, buffer);
    SendEvent(event, deviceName, &r);
}

// bytes comes before handle here, unlike in the neighbouring functions. Its meaning depends on the
// event: a read of 100 bytes that stopped after 70 would carry 30, a write of 70 carries 70.
void LogReadCompleteEvent(ProfilerEvent event, const char* deviceName, uint64_t bytes, int handle, void* buffer) {
    ProfilerEventReadCompleteStruct r(bytes, handle, buffer);
    SendEvent(event, deviceName, &r);
}

// The event is chosen by the caller, so one record type can serve reads and writes, at their start
// or end.
void LogReadOrWriteEvent(ProfilerEvent event, const char* deviceName, int handle, uint64_t remaining, uint64_t location,
                         void* buffer, int priority) {
    ProfilerEventReadOrWriteStruct r(handle, remaining, location, buffer, priority);
    SendEvent(event, deviceName, &r);
}

// Carries the system's descriptor, not the handle identity that other events use, so the two
// cannot be matched by number. The POSIX driver sends it after a successful seek, with the
// position before and after.
void LogSeekEvent(const char* deviceName, int descriptor, int origin, uint64_t oldPosition, uint64_t newPosition) {
    ProfilerEventSeekStruct r(descriptor, origin, oldPosition, newPosition);
    SendEvent(kEventPosixSeek, deviceName, &r);
}

void LogSeekEvent2(ProfilerEvent event, const char* deviceName, int handle, uint64_t position, void* buffer) {
    ProfilerEventSeekStruct2 r(handle, position, buffer);
    SendEvent(event, deviceName, &r);
}

namespace {

// Common path for the stream calls below. The pointer arguments are all void*, so swapping
// address, chunk and data would compile and mislabel the record. requestCount and bufferSize stay
// 0 here.
void RequestCall(int command, void* stream, int requestId, const char* name, void* address, void* chunk, void* data,
                 uint32_t size) {
    auto r = Cleared<StreamRequestCallStruct>(command, stream);
    r.requestId = requestId;
    CopyName31(r.fileName, name);
    r.memoryAddress = address;
    r.chunk = chunk;
    r.data = data;
    r.size = size;
    SendEvent(kEventStreamRequestCall, "", &r);
}

}  // namespace

// Fills its own record because only creation carries requestCount and bufferSize.
void LogStreamCreate(void* stream, int requestCount, int bufferSize) {
    auto r = Cleared<StreamRequestCallStruct>(kCommandCreate, stream);
    r.requestCount = requestCount;
    r.bufferSize = bufferSize;
    SendEvent(kEventStreamRequestCall, "", &r);
}
// The request number 0 is a filler, since destruction concerns the whole stream; listeners must go
// by the command.
void LogStreamDestroy(void* stream) {
    RequestCall(kCommandDestroy, stream, 0, nullptr, nullptr, nullptr, nullptr, 0);
}
void LogStreamQueueFile(void* stream, int requestId, const char* name) {
    RequestCall(kCommandQueueFile, stream, requestId, name, nullptr, nullptr, nullptr, 0);
}
// Records the address alone; the file name stays empty, which separates it from a queued file.
void LogStreamQueueMem(void* stream, int requestId, void* address) {
    RequestCall(kCommandQueueMem, stream, requestId, nullptr, address, nullptr, nullptr, 0);
}
void LogStreamCancel(void* stream, int requestId) {
    RequestCall(kCommandCancel, stream, requestId, nullptr, nullptr, nullptr, nullptr, 0);
}
// Takes the same arguments as LogStreamRelease, so a listener can pair a chunk's get and release
// by stream, request and chunk.
void LogStreamGet(void* stream, int requestId, void* chunk, void* data, uint32_t size) {
    RequestCall(kCommandChunkGet, stream, requestId, nullptr, nullptr, chunk, data, size);
}
void LogStreamRelease(void* stream, int requestId, void* chunk, void* data, uint32_t size) {
    RequestCall(kCommandChunkRelease, stream, requestId, nullptr, nullptr, chunk, data, size);
}

// The caller supplies the command, and sizeOrUsage has to be read according to it.
void LogStreamBufferOperation(int command, void* stream, int requestId, int sizeOrUsage, void* handle, int state,
                              bool greedy) {
    auto r = Cleared<StreamBufferStruct>(command, stream);
    r.sizeOrUsage = sizeOrUsage;
    r.handle = handle;
    r.state = state;
    r.requestId = requestId;
    r.greedy = greedy;
    SendEvent(kEventStreamBuffer, "", &r);
}

void LogStreamChunkInfoEvent(void* stream, int requestId, void* chunk, void* data, uint32_t size, int finalFlag) {
    auto r = Cleared<StreamChunkStruct>(kCommandChunkParsed, stream);
    r.chunk = chunk;
    r.data = data;
    r.size = size;
    r.requestId = requestId;
    r.finalFlag = finalFlag;
    SendEvent(kEventStreamChunk, "", &r);
}

void LogStreamDropOutEvent(void* stream, void* handle, float level) {
    auto r = Cleared<StreamDropOutStruct>(kCommandDropOut, stream);
    r.handle = handle;
    r.level = level;
    SendEvent(kEventStreamDropOut, "", &r);
}

void LogStreamFileCloseEvent(void* stream, int requestId, void* handle) {
    auto r = Cleared<StreamFileCloseStruct>(kCommandFileClosed, stream);
    r.handle = handle;
    r.requestId = requestId;
    SendEvent(kEventStreamFileClose, "", &r);
}

// The position is 64 bits wide and signed, so large files are reported without loss. The name is
// cut to its first 31 characters, so files under one long directory path can look alike.
void LogStreamFileOpenEvent(void* stream, int requestId, void* handle, int64_t filePosition, const char* name) {
    auto r = Cleared<StreamFileOpenStruct>(kCommandFileOpened, stream);
    r.handle = handle;
    r.filePosition = filePosition;
    r.requestId = requestId;
    CopyName31(r.fileName, name);
    SendEvent(kEventStreamFileOpen, "", &r);
}

void LogStreamGreedyStateChangeEvent(void* stream, int level, bool greedy) {
    auto r = Cleared<StreamGreedyStruct>(kCommandGreedyChange, stream);
    r.level = level;
    r.greedy = greedy;
    SendEvent(kEventStreamGreedy, "", &r);
}

// Sends addresses and offsets only; the data behind writePosition is not touched.
void LogStreamReadInfoEvent(void* stream, void* handle, void* writePosition, int64_t filePosition) {
    auto r = Cleared<StreamReadStruct>(kCommandReadIssued, stream);
    r.handle = handle;
    r.writePosition = writePosition;
    r.filePosition = filePosition;
    SendEvent(kEventStreamRead, "", &r);
}

// command and result are passed through unchecked, so their agreement is up to the caller.
void LogStreamRequestOperation(int command, void* stream, int requestId, void* handle, int result, const char* name) {
    auto r = Cleared<StreamRequestOperationStruct>(command, stream);
    r.requestId = requestId;
    r.result = result;
    r.handle = handle;
    CopyName31(r.fileName, name);
    SendEvent(kEventStreamRequestOperation, "", &r);
}

// A snapshot of the stream's pointers at the moment of the call. Five of the arguments after
// stream are void* and matched by position alone, so a new field needs care at the call sites.
void LogStreamStateInfoEvent(int command, void* stream, void* logicalStart, int state, void* tail, void* parsePosition,
                             void* writePosition, void* handle, int64_t filePosition) {
    auto r = Cleared<StreamStateStruct>(command, stream);
    r.logicalStart = logicalStart;
    r.state = state;
    r.tail = tail;
    r.parsePosition = parsePosition;
    r.writePosition = writePosition;
    r.handle = handle;
    r.filePosition = filePosition;
    SendEvent(kEventStreamState, "", &r);
}

}  // namespace vx::core::filesys
