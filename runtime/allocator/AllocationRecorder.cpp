#include "runtime/allocator/AllocationRecorder.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime/trace/Log.h"

namespace Qel {
namespace Allocator {

namespace Internal {

// The stdio file interface; the handle is the stream.
class CFileIO : public AllocationRecorder::FileIO {
public:
    AllocationRecorder::FileHandle Open(const char* path, const char* mode) override {
        return reinterpret_cast<AllocationRecorder::FileHandle>(std::fopen(path, mode));
    }
    void Close(AllocationRecorder::FileHandle handle) override {
        if (handle) std::fclose(Stream(handle));
    }
    size_t Read(void* buffer, size_t size, AllocationRecorder::FileHandle handle) override {
        return std::fread(buffer, 1, size, Stream(handle));
    }
    size_t Write(const void* buffer, size_t size, AllocationRecorder::FileHandle handle) override {
        return std::fwrite(buffer, 1, size, Stream(handle));
    }
    int SetPosition(AllocationRecorder::FileHandle handle, long offset, int origin) override {
        return std::fseek(Stream(handle), offset, origin);
    }
    long GetPosition(AllocationRecorder::FileHandle handle) override { return std::ftell(Stream(handle)); }
    char* GetLine(char* buffer, int capacity, AllocationRecorder::FileHandle handle) override {
        return std::fgets(buffer, capacity, Stream(handle));
    }

private:
    static FILE* Stream(AllocationRecorder::FileHandle handle) { return reinterpret_cast<FILE*>(handle); }
};

}  // namespace Internal

namespace {

void* MapAllocate(size_t size, void*) {
    return ::operator new(size, std::nothrow);
}

void MapFree(void* p, void*) {
    ::operator delete(p);
}

// A strict reader of one record's fields: a pointer in hexadecimal, a number in decimal, flags as a signed
// decimal. Each field needs at least one space before it; anything after the last field is ignored.
struct FieldReader {
    const char* p;

    bool Space() {
        if (*p != ' ') return false;
        while (*p == ' ') ++p;
        return true;
    }
    bool Hex(uintptr_t& out) {
        const char* start = p;
        if (!Space()) return false;
        uintptr_t v = 0;
        int digits = 0;
        for (;; ++p, ++digits) {
            const char c = *p;
            int d;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else
                break;
            if (v >> (sizeof(uintptr_t) * 8 - 4)) return Fail(start);
            v = (v << 4) | static_cast<uintptr_t>(d);
        }
        if (!digits) return Fail(start);
        out = v;
        return true;
    }
    bool Unsigned(size_t& out) {
        const char* start = p;
        if (!Space()) return false;
        size_t v = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9'; ++p, ++digits)
            if (__builtin_mul_overflow(v, 10, &v) || __builtin_add_overflow(v, size_t(*p - '0'), &v))
                return Fail(start);
        if (!digits) return Fail(start);
        out = v;
        return true;
    }
    bool Signed(int& out) {
        const char* start = p;
        if (!Space()) return false;
        bool negative = false;
        if (*p == '-' || *p == '+') negative = *p++ == '-';
        int64_t v = 0;
        int digits = 0;
        for (; *p >= '0' && *p <= '9'; ++p, ++digits) {
            v = v * 10 + (*p - '0');
            if (v > int64_t(0xFFFFFFFFu)) return Fail(start);
        }
        if (!digits) return Fail(start);
        out = static_cast<int>(static_cast<uint32_t>(negative ? -v : v));
        return true;
    }
    bool Fail(const char* start) {
        p = start;
        return false;
    }
};

}  // namespace

AllocationRecorder::AllocationRecorder() : mPointerMap(MapAllocate, MapFree, nullptr) {}

AllocationRecorder::~AllocationRecorder() {
    Shutdown();
    delete mpDefaultFileIO;
}

AllocationRecorder::FileIO& AllocationRecorder::GetFileIO() {
    if (mpFileIO) return *mpFileIO;
    if (!mpDefaultFileIO) mpDefaultFileIO = new Internal::CFileIO;
    return *mpDefaultFileIO;
}

bool AllocationRecorder::InitFile(Mode mode, const char* path, PlaybackAllocatorType type) {
    mPlaybackAllocatorType = type;
    if (!mpMutex) mpMutex = ZEMMutexCreate(mMutexData);
    if (mMode != kModeIdle) return false;
    mMode = mode;
    mpData = mpDataPosition = mpDataEnd = nullptr;
    mnDataSize = 0;
    std::snprintf(mFilePath, sizeof mFilePath, "%s", path ? path : "");
    mFileHandle = GetFileIO().Open(mFilePath, mode == kModeRecord ? "w" : "r");
    if (!mFileHandle) {
        Qel::Log::Error("AllocationRecorder: cannot open %s: %s", mFilePath, std::strerror(errno));
        return false;
    }
    mnTotalEventCount = 0xFFFFFFFFu;
    if (mode == kModePlayback && !mpPlaybackAllocator) {
        if (type == kPlaybackAllocatorTypeGeneralAllocator) mpPlaybackAllocator = &mPlaybackGeneralAllocator;
        if (type == kPlaybackAllocatorTypeGeneralAllocatorDebug) mpPlaybackAllocator = &mPlaybackGeneralAllocatorDebug;
    }
    return true;
}

bool AllocationRecorder::InitData(Mode mode, const char* data, size_t size, PlaybackAllocatorType type) {
    mPlaybackAllocatorType = type;
    if (!mpMutex) mpMutex = ZEMMutexCreate(mMutexData);
    if (mMode != kModeIdle) return false;
    mMode = mode;
    mFilePath[0] = 0;
    mpData = data;
    mnDataSize = data ? size : 0;
    mpDataPosition = data;
    mpDataEnd = data ? data + size : nullptr;
    if (mode == kModePlayback) {
        mnTotalEventCount = 0xFFFFFFFFu;
        if (!mpPlaybackAllocator) {
            if (type == kPlaybackAllocatorTypeGeneralAllocator) mpPlaybackAllocator = &mPlaybackGeneralAllocator;
            if (type == kPlaybackAllocatorTypeGeneralAllocatorDebug)
                mpPlaybackAllocator = &mPlaybackGeneralAllocatorDebug;
        }
    }
    return true;
}

char* AllocationRecorder::ReadFileIntoData(const char* path, size_t* size, size_t* lineCount, FileIO* fileIO) {
    Internal::CFileIO stdio;
    FileIO& io = fileIO ? *fileIO : stdio;
    const FileHandle handle = io.Open(path, "r");
    if (!handle) return nullptr;
    char* data = nullptr;
    if (io.SetPosition(handle, 0, SEEK_END) == 0) {
        const long length = io.GetPosition(handle);
        if (length >= 0) {
            if (size) *size = static_cast<size_t>(length);
            data = new (std::nothrow) char[static_cast<size_t>(length) + 1];
            if (data) {
                io.SetPosition(handle, 0, SEEK_SET);
                const size_t read = io.Read(data, static_cast<size_t>(length), handle);
                data[read] = 0;
                if (size) *size = read;
                if (read && lineCount) {
                    for (size_t i = 0; i < read; ++i) *lineCount += data[i] == '\n';
                }
            }
        }
    }
    io.Close(handle);
    return data;
}

// ---------------------------------------------------------------------------------------------------------------
// Recording

char* AllocationRecorder::AR_PtrToString(const void* p, char* buffer, int base, char** end) {
    return AR_SizeToString(reinterpret_cast<uintptr_t>(p), buffer, base, end);
}

char* AllocationRecorder::AR_SizeToString(uint64_t value, char* buffer, int base, char** end) {
    char* out = buffer;
    if (base >= 2 && base <= 16) {
        char digits[65];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value % static_cast<unsigned>(base)];
            value /= static_cast<unsigned>(base);
        } while (value);
        while (n) *out++ = digits[--n];
    }
    *out = 0;
    if (end) *end = out;
    return buffer;
}

void AllocationRecorder::AR_Assert(bool condition, const char* text) {
    if (!condition) Qel::Log::Note("%s", text);
}

void AllocationRecorder::WriteLine(const char* text, size_t length, char* line) {
    const bool toFile = mMode == kModeRecord && mFileHandle;
    if (!toFile && !line) return;
    if (line) std::memcpy(line, text, length + 1);
    if (toFile) {
        ZEMAutoMutex lock(mpMutex);
        GetFileIO().Write(text, length, mFileHandle);
    }
    ++mnEventCount;
}

namespace {

// Appends " value" in the base.
char* Field(char* out, uint64_t value, int base) {
    *out++ = ' ';
    char* end;
    AllocationRecorder::AR_SizeToString(value, out, base, &end);
    return end;
}

char* FlagsField(char* out, int flags) {
    if (!flags) return out;
    return out + std::sprintf(out, " %d", flags);
}

}  // namespace

void AllocationRecorder::RecordMalloc(const void* p, size_t size, size_t alignment, size_t alignmentOffset, int flags,
                                      char* line) {
    char text[kLineBufferSize];
    char* out = text;
    *out++ = alignment == 0 ? 'm' : (alignmentOffset == 0 ? 'a' : 'o');
    out = Field(out, reinterpret_cast<uintptr_t>(p), 16);
    out = Field(out, size, 10);
    if (alignment) out = Field(out, alignment, 10);
    if (alignment && alignmentOffset) out = Field(out, alignmentOffset, 10);
    out = FlagsField(out, flags);
    *out++ = '\n';
    *out = 0;
    WriteLine(text, static_cast<size_t>(out - text), line);
}

void AllocationRecorder::RecordCalloc(const void* p, size_t count, size_t size, int flags, char* line) {
    char text[kLineBufferSize];
    char* out = text;
    *out++ = 'c';
    out = Field(out, reinterpret_cast<uintptr_t>(p), 16);
    out = Field(out, count, 10);
    out = Field(out, size, 10);
    out = FlagsField(out, flags);
    *out++ = '\n';
    *out = 0;
    WriteLine(text, static_cast<size_t>(out - text), line);
}

void AllocationRecorder::RecordRealloc(const void* p, const void* old, size_t size, int flags, char* line) {
    char text[kLineBufferSize];
    char* out = text;
    *out++ = 'r';
    out = Field(out, reinterpret_cast<uintptr_t>(p), 16);
    out = Field(out, reinterpret_cast<uintptr_t>(old), 16);
    out = Field(out, size, 10);
    out = FlagsField(out, flags);
    *out++ = '\n';
    *out = 0;
    WriteLine(text, static_cast<size_t>(out - text), line);
}

void AllocationRecorder::RecordFree(const void* p, char* line) {
    char text[kLineBufferSize];
    char* out = text;
    *out++ = 'f';
    out = Field(out, reinterpret_cast<uintptr_t>(p), 16);
    *out++ = '\n';
    *out = 0;
    WriteLine(text, static_cast<size_t>(out - text), line);
}

void AllocationRecorder::RecordAllocator(GeneralAllocator* heap, bool enable) {
    if (enable) {
        if (!mpRecordedAllocator && heap) {
            mpRecordedAllocator = heap;
            heap->SetHookFunction(HookFunction, this);
        }
    } else if (heap && heap == mpRecordedAllocator) {
        heap->SetHookFunction(nullptr, nullptr);
        mpRecordedAllocator = nullptr;
    }
}

void AllocationRecorder::HookFunction(const void* hookInfo, void* context) {
    const GeneralAllocator::HookInfo* info = static_cast<const GeneralAllocator::HookInfo*>(hookInfo);
    AllocationRecorder* self = static_cast<AllocationRecorder*>(context);
    if (!info || !self || info->mbEntry) return;
    if (info->mHookType == GeneralAllocator::kHookTypeFree) {
        self->RecordFree(info->mpDataInput);
        return;
    }
    switch (info->mHookSubType) {
        case GeneralAllocator::kHookSubTypeNone:
        case GeneralAllocator::kHookSubTypeMallocMultiple1:
        case GeneralAllocator::kHookSubTypeMallocMultiple2:
            break;
        case GeneralAllocator::kHookSubTypeMallocAligned:
            self->RecordMalloc(info->mpDataOutput, info->mnSizeInput, info->mnAlignmentInput,
                               info->mnAlignmentOffsetInput, info->mnAllocationFlags);
            break;
        case GeneralAllocator::kHookSubTypeCalloc:
            self->RecordCalloc(info->mpDataOutput, info->mnCountInput, info->mnSizeInput, info->mnAllocationFlags);
            break;
        case GeneralAllocator::kHookSubTypeRealloc:
            self->RecordRealloc(info->mpDataOutput, info->mpDataInput, info->mnSizeInput, info->mnAllocationFlags);
            break;
        default:
            self->RecordMalloc(info->mpDataOutput, info->mnSizeInput, 0, 0, info->mnAllocationFlags);
            break;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Playback

GeneralAllocator* AllocationRecorder::GetPlaybackAllocator() {
    if (!mpPlaybackAllocator) {
        mpOwnedPlaybackAllocator = new (std::nothrow) GeneralAllocator;
        mpPlaybackAllocator = mpOwnedPlaybackAllocator;
    }
    return mpPlaybackAllocator;
}

uint32_t AllocationRecorder::Playback(uint32_t count) {
    uint32_t done = 0;
    while (done < count && PlaybackStep()) ++done;
    return done;
}

bool AllocationRecorder::PlaybackStep() {
    if (mMode != kModePlayback) return false;
    char code = 0;
    if (mFileHandle) {
        char line[kMaxLineLength + 2];
        while (GetFileIO().GetLine(line, sizeof line, mFileHandle)) {
            const size_t length = std::strlen(line);
            const size_t textLength = length && line[length - 1] == '\n' ? length - 1 : length;
            if (textLength > kMaxLineLength) {
                ReportBadRecord(line);
                return false;
            }
            if (!PlaybackStep(line, &code)) return false;
            if (code) return true;
        }
        return false;
    }
    while (mpDataPosition && mpDataPosition < mpDataEnd) {
        const char* start = mpDataPosition;
        const char* p = start;
        while (p < mpDataEnd && static_cast<unsigned char>(*p) >= 32) ++p;
        const size_t length = static_cast<size_t>(p - start);
        while (p < mpDataEnd && static_cast<unsigned char>(*p) < 32) ++p;
        mpDataPosition = p;
        char line[kMaxLineLength + 1];
        if (length > kMaxLineLength) {
            std::memcpy(line, start, kMaxLineLength);
            line[kMaxLineLength] = 0;
            ReportBadRecord(line);
            return false;
        }
        std::memcpy(line, start, length);
        line[length] = 0;
        if (!PlaybackStep(line, &code)) return false;
        if (code) return true;
    }
    return false;
}

void AllocationRecorder::ReportBadRecord(const char* line) {
    Qel::Log::Error("AllocationRecorder: bad record (event #%u): %.*s", mnEventCount,
                    static_cast<int>(std::strcspn(line, "\r\n")), line);
}

bool AllocationRecorder::MapAllocation(uintptr_t recorded, void* live, size_t fillSize) {
    if (!live) return true;  // a failed allocation does not stop playback
    if (mPlaybackAllocatorType != kPlaybackAllocatorTypeNone) std::memset(live, 0xEE, fillSize);
    if (!mPointerMap.Insert(recorded, live)) {
        Qel::Log::Error("AllocationRecorder: no memory for the pointer map (event #%u)", mnEventCount);
        return false;
    }
    return true;
}

void AllocationRecorder::ReleaseLive(void* live) {
    GeneralAllocator* heap = mpPlaybackAllocator;
    switch (mPlaybackAllocatorType) {
        case kPlaybackAllocatorTypeMalloc:
            std::free(live);
            break;
        case kPlaybackAllocatorTypeNew:
            delete[] static_cast<char*>(live);
            break;
        case kPlaybackAllocatorTypeGeneralAllocator:
        case kPlaybackAllocatorTypeGeneralAllocatorDebug:
            if (GeneralAllocatorDebug* debug = GeneralAllocatorDebug::FromGeneralAllocator(heap))
                debug->Free(live);
            else if (heap)
                heap->Free(live);
            break;
        case kPlaybackAllocatorTypeHook:
            if (mpPlaybackHook) {
                HookInfo info = {};
                info.mKind = HookInfo::kKindFree;
                info.mpPointer = live;
                mpPlaybackHook(&info, mpPlaybackHookContext);
            }
            break;
        default:
            break;
    }
}

bool AllocationRecorder::PlaybackStep(const char* line, char* code) {
    const char first = line ? line[0] : 0;
    if (code) *code = 0;
    if (first == 0 || first == ';') return true;
    if (!std::strchr("maocrf", first)) {
        ReportBadRecord(line);
        return false;
    }
    if (code) *code = first;

    FieldReader in{line + 1};
    uintptr_t pointer = 0, old = 0;
    size_t a = 0, b = 0, c = 0;
    int flags = 0;
    int fields = 0;
    int minimum = 0, maximum = 0;
    switch (first) {
        case 'm':
            minimum = 2, maximum = 3;
            fields = in.Hex(pointer) ? 1 : 0;
            fields += fields == 1 && in.Unsigned(a);
            fields += fields == 2 && in.Signed(flags);
            break;
        case 'a':
        case 'c':
            minimum = 3, maximum = 4;
            fields = in.Hex(pointer) ? 1 : 0;
            fields += fields == 1 && in.Unsigned(a);
            fields += fields == 2 && in.Unsigned(b);
            fields += fields == 3 && in.Signed(flags);
            break;
        case 'o':
            minimum = 4, maximum = 5;
            fields = in.Hex(pointer) ? 1 : 0;
            fields += fields == 1 && in.Unsigned(a);
            fields += fields == 2 && in.Unsigned(b);
            fields += fields == 3 && in.Unsigned(c);
            fields += fields == 4 && in.Signed(flags);
            break;
        case 'r':
            minimum = 3, maximum = 4;
            fields = in.Hex(pointer) ? 1 : 0;
            fields += fields == 1 && in.Hex(old);
            fields += fields == 2 && in.Unsigned(a);
            fields += fields == 3 && in.Signed(flags);
            break;
        case 'f':
            minimum = 1, maximum = 1;
            fields = in.Hex(pointer) ? 1 : 0;
            break;
    }
    struct Count {
        AllocationRecorder* self;
        bool counted;
        ~Count() {
            if (counted) ++self->mnEventCount;
        }
    } count{this, fields > 0};
    if (fields < minimum || fields > maximum) {
        ReportBadRecord(line);
        return false;
    }

    const PlaybackAllocatorType t = mPlaybackAllocatorType;
    GeneralAllocator* heap =
        (t == kPlaybackAllocatorTypeGeneralAllocator || t == kPlaybackAllocatorTypeGeneralAllocatorDebug)
            ? GetPlaybackAllocator()
            : nullptr;
    GeneralAllocatorDebug* debug = heap ? GeneralAllocatorDebug::FromGeneralAllocator(heap) : nullptr;
    auto hook = [&](HookInfo& info) -> void* {
        if (!mpPlaybackHook) return nullptr;
        mpPlaybackHook(&info, mpPlaybackHookContext);
        return info.mpResult;
    };

    if (first == 'f') {
        if (!pointer) return true;
        void* live = nullptr;
        if (!mPointerMap.Remove(pointer, &live)) return true;  // a free of something never allocated
        ReleaseLive(live);
        return true;
    }

    // A recorded pointer that is still live cannot be handed out again: the trace is damaged.
    if (pointer && mPointerMap.Find(pointer) && !(first == 'r' && old == pointer)) {
        ReportBadRecord(line);
        return false;
    }

    if (first == 'r') {
        void* live = nullptr;
        if (old && !mPointerMap.Remove(old, &live)) return true;  // not a block of this trace: skipped
        void* result = nullptr;
        switch (t) {
            case kPlaybackAllocatorTypeNone:
                result = reinterpret_cast<void*>(uintptr_t(mnEventCount) + 1);
                break;
            case kPlaybackAllocatorTypeMalloc:
                result = std::realloc(live, a ? a : 1);
                break;
            case kPlaybackAllocatorTypeNew:
                result = new (std::nothrow) char[a];
                if (result) {
                    delete[] static_cast<char*>(live);
                } else if (live) {
                    mPointerMap.Insert(old, live);  // the old block stays where it was
                }
                break;
            case kPlaybackAllocatorTypeGeneralAllocator:
            case kPlaybackAllocatorTypeGeneralAllocatorDebug:
                result = debug ? debug->Realloc(live, a, flags) : heap ? heap->Realloc(live, a, flags) : nullptr;
                if (!result && live) mPointerMap.Insert(old, live);
                break;
            case kPlaybackAllocatorTypeHook: {
                HookInfo info = {};
                info.mKind = HookInfo::kKindRealloc;
                info.mpPointer = live;
                info.mnSizeTotal = a;
                info.mnSize = a;
                info.mnAllocationFlags = flags;
                result = hook(info);
                break;
            }
        }
        if (t == kPlaybackAllocatorTypeMalloc && !result && live) mPointerMap.Insert(old, live);
        // A recorded null is a reallocation that failed in the recorded run, where the old block lived on: it
        // keeps its name for whatever block playback has for it now.
        if (!pointer) {
            if (result && old) return MapAllocation(old, result, 0);
            return true;
        }
        return MapAllocation(pointer, result, t == kPlaybackAllocatorTypeNone ? 0 : a);
    }

    // m, a, o, c
    const bool aligned = first == 'a' || first == 'o';
    const bool zeroed = first == 'c';
    size_t total = a;
    if (zeroed && __builtin_mul_overflow(a, b, &total)) return true;  // cannot be served: a failed allocation
    void* result = nullptr;
    switch (t) {
        case kPlaybackAllocatorTypeNone:
            result = reinterpret_cast<void*>(uintptr_t(mnEventCount) + 1);
            break;
        case kPlaybackAllocatorTypeMalloc:
            result = zeroed ? std::calloc(a, b) : std::malloc(total ? total : 1);
            break;
        case kPlaybackAllocatorTypeNew:
            result = new (std::nothrow) char[total];
            break;
        case kPlaybackAllocatorTypeGeneralAllocator:
        case kPlaybackAllocatorTypeGeneralAllocatorDebug:
            if (zeroed)
                result = debug ? debug->Calloc(a, b, flags) : heap ? heap->Calloc(a, b, flags) : nullptr;
            else if (aligned)
                result = debug  ? debug->MallocAligned(a, b, c, flags)
                         : heap ? heap->MallocAligned(a, b, c, flags)
                                : nullptr;
            else
                result = debug ? debug->Malloc(a, flags) : heap ? heap->Malloc(a, flags) : nullptr;
            break;
        case kPlaybackAllocatorTypeHook: {
            HookInfo info = {};
            info.mKind = zeroed    ? HookInfo::kKindCalloc
                         : aligned ? HookInfo::kKindMallocAligned
                                   : HookInfo::kKindMalloc;
            info.mnSizeTotal = total;
            info.mnCount = zeroed ? a : 0;
            info.mnSize = zeroed ? b : a;
            info.mnAlignment = aligned ? b : 0;
            info.mnAlignmentOffset = aligned ? c : 0;
            info.mnAllocationFlags = flags;
            result = hook(info);
            break;
        }
    }
    // A recorded null is an allocation that failed in the recorded run. The call is still made (a failed
    // request changes a heap too), but a block that playback did get has no name and goes back at once.
    if (!pointer) {
        if (result) ReleaseLive(result);
        return true;
    }
    return MapAllocation(pointer, result, total);
}

bool AllocationRecorder::Shutdown() {
    if (mpRecordedAllocator) {
        mpRecordedAllocator->SetHookFunction(nullptr, nullptr);
        mpRecordedAllocator = nullptr;
    }
    if (mpPlaybackAllocator) {
        if (GeneralAllocatorDebug* debug = GeneralAllocatorDebug::FromGeneralAllocator(mpPlaybackAllocator))
            debug->Shutdown();
        else
            mpPlaybackAllocator->Shutdown();
        mpPlaybackAllocator = nullptr;
    }
    // A heap made here is given back too, not left behind.
    delete mpOwnedPlaybackAllocator;
    mpOwnedPlaybackAllocator = nullptr;
    if (mpMutex) {
        ZEMMutexDestroy(mpMutex);
        mpMutex = nullptr;
    }
    mPointerMap.ForEach(
        [](const PointerHashTable::HashPair& pair) { Qel::Log::Note("f %08" PRIxPTR, uintptr_t(pair.mKey)); });
    if (mFileHandle) {
        GetFileIO().Close(mFileHandle);
        mFileHandle = 0;
    }
    mpData = mpDataPosition = mpDataEnd = nullptr;
    mnDataSize = 0;
    mnEventCount = 0;
    mnTotalEventCount = 0;
    mMode = kModeIdle;
    mPointerMap.Clear(true, false);
    return true;
}

}  // namespace Allocator
}  // namespace Qel
