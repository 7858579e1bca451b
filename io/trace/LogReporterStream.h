// Trace reporters that write into the I/O package's streams: any byte stream, or a file of their own.
#pragma once

#include "io/streams/FileStream.h"
#include "io/streams/Stream.h"
#include "runtime/trace/LogReporter.h"

namespace Qel::Trace {

// Holds one reference to its stream.
class LogReporterStream : public LogReporter {
public:
    static constexpr InterfaceId kIID = 0x0469691D;
    LogReporterStream(const char* pName, Qel::IO::IStream* pStream);
    ~LogReporterStream() override;
    void* AsInterface(InterfaceId iid) override;
    bool IsFiltered(const TraceHelper& helper) override;
    bool IsFiltered(const LogRecord& record) override;
    int Report(const LogRecord& record) override;

private:
    Qel::IO::IStream* mpStream;
};

// Opens its file for writing (created, or emptied when it exists) at construction when asked, else at the
// first record; a failed open is not tried again.
class LogReporterFile : public LogReporter {
public:
    static constexpr InterfaceId kIID = 0x04696926;
    // The allocator is not kept.
    LogReporterFile(const char* pName, const char* pPath, ICoreAllocator* pAllocator = nullptr, bool bOpenNow = true);
    LogReporterFile(const char* pName, const char16_t* pPath, ICoreAllocator* pAllocator = nullptr,
                    bool bOpenNow = true);
    void* AsInterface(InterfaceId iid) override;
    bool IsFiltered(const TraceHelper& helper) override;
    bool IsFiltered(const LogRecord& record) override;
    int Report(const LogRecord& record) override;
    bool Open(int access = Qel::IO::kAccessWrite, int creationDisposition = Qel::IO::kCreateAlways,
              int sharing = Qel::IO::kShareRead);
    bool IsOpen() const { return mFileStream.GetAccessFlags() != 0; }

private:
    Qel::IO::FileStream mFileStream;
    bool mbOpenAttempted = false;
};

}  // namespace Qel::Trace
