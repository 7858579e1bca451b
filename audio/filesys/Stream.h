// The file system's streaming reader. A client gives a stream one buffer and queues requests on it (a file by
// name, an open handle, or a block of memory, each from a start offset, with a parser); the stream reads them one
// after another into its buffer, used as a ring, through asynchronous operations, and the request's parser cuts
// the bytes into chunks. Clients take chunks in order (GetChunk) and give them back in any order (ReleaseChunk);
// released space is read into again. The stream reads at its high priority while little is buffered (greedy) and
// at its low priority otherwise.
//
// A Stream* is a handle: one of the stream's taps. The first tap is the one Create returns; CreateTap makes more,
// and filters route parsed chunks to them. Every operation but the per-tap ones acts on the stream as a whole.
//
// Threads: clients call from their own threads; reads complete and are parsed on the device thread (a memory
// request is copied and parsed on the thread that queued or released). The stream's state is guarded by its own
// recursive futex, which is not held across a parser call, an operation start or a memory copy. The buffer-low
// callback runs with that futex held: it must not wait for another thread that uses the stream.
#pragma once

#include <cstdint>

namespace vx::core::filesys {

class DeviceDriver;
class Handle;
struct StreamHeader;

class Stream {
public:
    static constexpr uint32_t STREAM_ID = 0x4D525453;  // "STRM" as it lies in memory
    static constexpr int MAX_REQUESTS = 256;
    static constexpr uintptr_t DATAALIGNMASK = 15;
    static constexpr int FILESYS_MAX_PATH = 256;

    enum ParseReturnValue : int { kParseNone = 0, kParseChunk = 1, kParseFinal = 2 };
    enum State : int { kIdle = 0, kReading = 1, kWaiting = 2 };
    enum RequestState : int {
        kRequestFree = 0,
        kRequestQueued = 1,
        kRequestActive = 2,
        kRequestComplete = 3,
        kRequestCancelled = 4
    };
    // Request flags: at the end of the data, bytes the parser did not take are dropped rather than handed out.
    static constexpr unsigned kDropUnparsedTail = 2;

    struct ChunkInfo {
        int mRequestId;
        uint32_t mSize;
        unsigned char* mpData;
        int mState;  // 0 ready, 1 taken, 2 released
    };

    using FilterFunction = bool (*)(void* data, void* user);
    // Offered the unparsed bytes of a request; on 1 or 2 stores the chunk's size (1 to size).
    using Parser = ParseReturnValue (*)(void* data, unsigned size, int requestId, void* user, FilterFunction filter,
                                        void* filterUser, unsigned* chunkSize);
    using BufferLowCallback = void (*)(Stream* stream, void* user);

    // A stream over the caller's buffer, or null when its records cannot be allocated. Request counts are held to
    // 1 ... MAX_REQUESTS; a read size of 0 is a sixth of the buffer rounded up to 2048 bytes.
    static Stream* Create(int requestCount, void* buffer, int bufferSize, int readSize, Parser parser, void* parserUser,
                          unsigned defaultRequestFlags);
    // Kills every request, waits for the operation in flight, closes the stream's own file; every handle of the
    // stream is invalid afterwards.
    void Destroy();

    // The new request's id, or 0 when every record is in use.
    int QueueFile(const char* name, long long offset, Parser parser, void* user, unsigned flags);
    int QueueFile(const Handle* handle, long long offset, Parser parser, void* user, unsigned flags);
    int QueueFile(const char* name, Handle* handle, long long offset, Parser parser, void* user, unsigned flags);
    int QueueMem(void* data, unsigned size, Parser parser, void* user);
    // The newest request's source (or, on an idle stream, the open file) again from another offset.
    int Requeue(long long offset, Parser parser, void* user, unsigned flags);

    void CancelRequest(int id);
    void Kill();
    void CloseFileHandle();

    void SetPriority(int low, int high);
    void SetGreedyLevel(int level);
    void SetGreedyState();
    void SetNonGreedyState();
    int GetState() const;
    int GetRequestState(int id) const;
    long long GetFileSize() const;
    int BufferSize() const;
    int BufferUsage() const;
    bool IsUsingDeviceDriver(const DeviceDriver* driver) const;
    int GetReadSize() const;
    int GetGreedyLevel() const;
    bool IsGreedy() const;

    // Per tap.
    ChunkInfo* GetChunk();
    int Gettable() const;
    bool IsEndOfStream() const;
    int TapNum() const;
    int TapRequestId() const;
    void SetFilter(FilterFunction filter, void* user);

    // Per stream.
    void ReleaseChunk(ChunkInfo* info);
    int Gettable(int requestId) const;
    Stream* CreateTap();
    void SetFilter(int tap, FilterFunction filter, void* user);
    void SetParserThresholdValues(int start, int stop);
    void SetBufferLowCallback(BufferLowCallback callback, void* user, int percent);
    static StreamHeader* GetStreamHeaderFromHandle(const Stream* handle);

    // 0 below 2048 bytes, else a 2048-byte chunk.
    static ParseReturnValue stream_default_parser(void* data, unsigned size, int requestId, void* user,
                                                  FilterFunction filter, void* filterUser, unsigned* chunkSize);

    // Tests only: the counter shared by every stream that supplies the upper bits of request ids.
    static void SetRequestIdCounterForTest(uint32_t value);

protected:
    Stream() = default;
    ~Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
};

}  // namespace vx::core::filesys
