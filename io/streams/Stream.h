// The byte-stream interface of the whole system, its sentinels and enumerations, the I/O package allocator,
// the zone-object base that remembers its allocator, and the process-wide stack of file-error handlers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/allocator/ICoreAllocator.h"

namespace Qel {
namespace IO {

using size_type = uint32_t;  // sizes, counts and positions from the start
using off_type = int32_t;    // relative offsets and GetPosition results

constexpr size_type kSizeError = 0xFFFFFFFFu;
constexpr size_type kSizeEnd = 0xFFFFFFFEu;
constexpr size_type kLengthUnknown = 0xFFFFFFFFu;

enum AccessFlags : int {
    kAccessNone = 0,
    kAccessRead = 1,
    kAccessWrite = 2,
    kAccessReadWrite = 3,
};

enum PositionType : int {
    kPositionBegin = 0,
    kPositionCurrent = 1,
    kPositionEnd = 2,
};

enum StreamState : int {
    kStateOk = 0,
    kStateFailed = -1,
    kStateClosed = -2,
};

enum CreationDisposition : int {
    kCreateNew = 1,
    kCreateAlways = 2,
    kOpenExisting = 3,
    kOpenAlways = 4,
    kTruncateExisting = 5,
    kDispositionDefault = 6,
};

enum Sharing : int {
    kShareNone = 0,
    kShareRead = 1,
};

class IStream {
public:
    IStream() {}
    virtual ~IStream() {}

    virtual int AddRef() = 0;
    virtual int Release() = 0;
    virtual uint32_t GetType() const = 0;
    virtual int GetAccessFlags() const = 0;
    virtual int GetState() const = 0;
    virtual bool Close() = 0;
    virtual size_type GetSize() const = 0;
    virtual bool SetSize(size_type size) = 0;
    virtual off_type GetPosition(PositionType positionType = kPositionBegin) const = 0;
    virtual bool SetPosition(off_type position, PositionType positionType = kPositionBegin) = 0;
    virtual size_type GetAvailable() const = 0;
    [[nodiscard]] virtual size_type Read(void* data, size_type size) = 0;
    virtual bool Flush() = 0;
    virtual bool Write(const void* data, size_type size) = 0;
};

// The I/O package allocator: the default core allocator unless a client set another one.
Allocator::ICoreAllocator* GetAllocator();
void SetAllocator(Allocator::ICoreAllocator* allocator);

// File-error handlers: a registry for clients; the library itself never calls them.
struct FileErrorInfo {
    const char* mPath = nullptr;
    int mError = 0;
};

enum ErrorResponse : int {
    kErrorResponseNone = 0,
    kErrorResponseRetry = 1,
    kErrorResponseCancel = 2,
};

using ErrorHandlingFunction = ErrorResponse (*)(const FileErrorInfo& info, void* context);

ErrorResponse ErrorHandlingFunctionDefault(const FileErrorInfo& info, void* context);
bool PushFileErrorHandler(ErrorHandlingFunction handler, void* context);
bool RemoveFileErrorHandler(ErrorHandlingFunction handler, void* context);
void GetFileErrorHandler(ErrorHandlingFunction& handler, void*& context);

}  // namespace IO

namespace Allocator {

// Objects of the I/O package that carry the allocator they came from in a header just before them, so that
// delete returns them there even when the package allocator changed in between.
class QelIOZoneObject {
public:
    QelIOZoneObject() {}
    virtual ~QelIOZoneObject() {}

    static void* operator new(size_t size) noexcept;
    static void* operator new(size_t size, ICoreAllocator* allocator) noexcept;
    static void* operator new(size_t size, ICoreAllocator* allocator, const char* name) noexcept;
    static void* operator new(size_t size, const char* name, int flags, unsigned debugFlags, const char* file,
                              int line) noexcept;
    static void operator delete(void* p);
    static void operator delete(void* p, ICoreAllocator*);
    static void operator delete(void* p, ICoreAllocator*, const char*);
    static void operator delete(void* p, const char*, int, unsigned, const char*, int);

protected:
    static void* DoInternalAllocate(size_t size, ICoreAllocator* allocator, const char* name, unsigned flags);
    static void DoInternalDeallocate(void* p);
};

}  // namespace Allocator
}  // namespace Qel
