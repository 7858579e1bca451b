// Records allocator events as one text line each and plays such a trace back against a chosen allocator,
// mapping every recorded pointer to the live pointer playback obtained for it.
//
// The trace: one event per line, a one-letter code and fields each after one space. Pointers are lower-case
// hexadecimal without prefix (null is 0), everything else unsigned decimal; the flags field only when not 0.
//   m ptr size [flags]                      allocation
//   a ptr size alignment [flags]            aligned allocation, offset 0
//   o ptr size alignment offset [flags]     aligned allocation with an offset
//   c ptr count size [flags]                zeroed allocation
//   r new old size [flags]                  reallocation
//   f ptr                                   free
//   ; anything                              comment
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/allocator/GeneralAllocator.h"
#include "runtime/allocator/GeneralAllocatorDebug.h"
#include "runtime/allocator/Zemalloc.h"

namespace Qel {
namespace Allocator {

class AllocationRecorder {
public:
    // The pointer map: recorded pointer to live pointer.
    using HashTable = PointerHashTable;

    enum Mode { kModeIdle = 0, kModeRecord = 1, kModePlayback = 2 };
    enum PlaybackAllocatorType {
        kPlaybackAllocatorTypeNone = 0,  // no memory: the live pointer is a unique token
        kPlaybackAllocatorTypeMalloc = 1,
        kPlaybackAllocatorTypeNew = 2,
        kPlaybackAllocatorTypeGeneralAllocator = 3,
        kPlaybackAllocatorTypeGeneralAllocatorDebug = 4,
        kPlaybackAllocatorTypeHook = 5,
    };

    // Lines longer than this are bad records.
    static constexpr size_t kMaxLineLength = 255;
    // Room a caller's line buffer needs.
    static constexpr size_t kLineBufferSize = 128;

    typedef uintptr_t FileHandle;  // 0: no file

    class FileIO {
    public:
        virtual ~FileIO() {}
        virtual FileHandle Open(const char* path, const char* mode) = 0;
        virtual void Close(FileHandle handle) = 0;
        virtual size_t Read(void* buffer, size_t size, FileHandle handle) = 0;
        virtual size_t Write(const void* buffer, size_t size, FileHandle handle) = 0;
        virtual int SetPosition(FileHandle handle, long offset, int origin) = 0;
        virtual long GetPosition(FileHandle handle) = 0;
        virtual char* GetLine(char* buffer, int capacity, FileHandle handle) = 0;
    };

    struct HookInfo {
        enum Kind { kKindMalloc = 0, kKindMallocAligned = 1, kKindCalloc = 2, kKindRealloc = 3, kKindFree = 4 };
        uint32_t mKind;
        size_t mnSizeTotal;
        void* mpPointer;  // the live pointer to reallocate or free
        size_t mnCount;
        size_t mnSize;
        size_t mnAlignment;
        size_t mnAlignmentOffset;
        int mnAllocationFlags;
        void* mpResult;  // set by the hook
    };
    typedef void (*PlaybackHook)(HookInfo* info, void* context);

    AllocationRecorder();
    ~AllocationRecorder();
    AllocationRecorder(const AllocationRecorder&) = delete;
    AllocationRecorder& operator=(const AllocationRecorder&) = delete;

    bool InitFile(Mode mode, const char* path, PlaybackAllocatorType type);
    bool InitData(Mode mode, const char* data, size_t size, PlaybackAllocatorType type);
    // Null: a stdio file interface.
    void SetFileIO(FileIO* fileIO) { mpFileIO = fileIO; }
    // A whole file in a new char array (free it with delete[]); null when it cannot be opened, measured or
    // allocated. The line count is raised by the number of line feeds read.
    static char* ReadFileIntoData(const char* path, size_t* size, size_t* lineCount, FileIO* fileIO = nullptr);

    // Each builds the event's line; copies it (with its line feed) to line when given (kLineBufferSize bytes),
    // appends it to the file when recording into one.
    void RecordMalloc(const void* p, size_t size, size_t alignment, size_t alignmentOffset, int flags,
                      char* line = nullptr);
    void RecordCalloc(const void* p, size_t count, size_t size, int flags, char* line = nullptr);
    void RecordRealloc(const void* p, const void* old, size_t size, int flags, char* line = nullptr);
    void RecordFree(const void* p, char* line = nullptr);

    void RecordAllocator(GeneralAllocator* heap, bool enable);
    static void HookFunction(const void* hookInfo, void* context);

    GeneralAllocator* GetPlaybackAllocator();
    void SetPlaybackHook(PlaybackHook hook, void* context) {
        mpPlaybackHook = hook;
        mpPlaybackHookContext = context;
    }
    // Runs up to count steps, stopping at the first that fails. Returns the steps that succeeded.
    uint32_t Playback(uint32_t count);
    // False at the end of the trace or on a bad record.
    bool PlaybackStep();
    bool PlaybackStep(const char* line, char* code);

    uint32_t GetCurrentEventCount() const { return mnEventCount; }
    uint32_t GetTotalEventCount() const { return mMode == kModePlayback ? mnTotalEventCount : mnEventCount; }
    Mode GetMode() const { return mMode; }

    bool Shutdown();

    // The number in base 2 to 16 (lower-case digits), zero-terminated; the end's address in end when given. A
    // base outside 2 to 16 gives an empty text.
    static char* AR_PtrToString(const void* p, char* buffer, int base, char** end = nullptr);
    static char* AR_SizeToString(uint64_t value, char* buffer, int base, char** end = nullptr);
    static void AR_Assert(bool condition, const char* text);

protected:
    FileIO& GetFileIO();
    void WriteLine(const char* text, size_t length, char* line);
    // The live pointer for an allocation event, or null; fills and maps it.
    bool MapAllocation(uintptr_t recorded, void* live, size_t fillSize);
    void ReportBadRecord(const char* line);
    // Frees a live pointer through the playback target.
    void ReleaseLive(void* live);

    Mode mMode = kModeIdle;
    PlaybackAllocatorType mPlaybackAllocatorType = kPlaybackAllocatorTypeGeneralAllocatorDebug;
    char mFilePath[512] = {};
    FileHandle mFileHandle = 0;
    const char* mpData = nullptr;
    size_t mnDataSize = 0;
    const char* mpDataPosition = nullptr;
    const char* mpDataEnd = nullptr;
    uint32_t mnEventCount = 0;
    uint32_t mnTotalEventCount = 0;
    PlaybackHook mpPlaybackHook = nullptr;
    void* mpPlaybackHookContext = nullptr;
    FileIO* mpFileIO = nullptr;
    FileIO* mpDefaultFileIO = nullptr;
    GeneralAllocator mPlaybackGeneralAllocator;
    GeneralAllocatorDebug mPlaybackGeneralAllocatorDebug;
    GeneralAllocator* mpRecordedAllocator = nullptr;
    GeneralAllocator* mpPlaybackAllocator = nullptr;
    GeneralAllocator* mpOwnedPlaybackAllocator = nullptr;  // made by GetPlaybackAllocator
    ZEMMutex* mpMutex = nullptr;
    alignas(16) unsigned char mMutexData[kZEMMutexStorageSize];
    HashTable mPointerMap;
};

}  // namespace Allocator
}  // namespace Qel
