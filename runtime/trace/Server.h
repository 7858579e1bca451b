// The trace server: the full tracer. It numbers every accepted message as a record and offers it to its named
// reporters in order; each reporter's filter decides whether it takes the record, its formatter makes the text.
// Reporters that come without a filter or formatter get copies of the server's defaults.
#pragma once

#include <vector>

#include "runtime/thread/Atomic.h"
#include "runtime/thread/Mutex.h"
#include "runtime/trace/LogInterfaces.h"

namespace Qel::Trace {

class Server : public IServer, public ITracer, public ZoneObject {
public:
    static constexpr InterfaceId kIID = 0x0469692A;
    static constexpr uint32_t kInitialBufferCapacity = 4096;
    static constexpr size_t kStackBufferSize = 256;

    // Null means the package allocator.
    explicit Server(ICoreAllocator* pAllocator = nullptr);
    ~Server() override;

    ICoreAllocator* GetAllocator() const { return mpAllocator; }

    int AddRef() override;
    int Release() override;
    void* AsInterface(InterfaceId iid) override;

    ITracer* AsTracer() override { return static_cast<ITracer*>(this); }
    // Default filter and formatter, and the reporters "AppDebugger" and "AppAlertDialog" when there are none.
    void Init() override;
    void UpdateLogFilters() override;
    void SetAllEnabled(bool bEnabled) override;
    bool AddLogReporter(ILogReporter* pReporter, bool bAddBeside = false) override;
    bool RemoveLogReporter(ILogReporter* pReporter) override;
    void RemoveAllLogReporters() override;
    unsigned EnumerateLogReporters(ILogReporter** pArray, unsigned capacity) override;
    bool GetLogReporter(const char* pName, ILogReporter** ppReporter, int index = 0) override;
    bool SetOutputLevel(const char* pReporterName, const char* pGroup, int level, int index = 0) override;
    void SetDefaultFilter(ILogFilter* pFilter) override;
    void SetDefaultFormatter(ILogFormatter* pFormatter) override;

    // A record that arrives while another is being reported is dropped (result 0).
    int Trace(const TraceHelper& helper, const char* pText) override;
    // Up to 255 characters are formatted on the stack, longer messages in one growing buffer: never cut.
    int TraceV(const TraceHelper& helper, const char* pFormat, va_list args) override;
    // True unless one reporter would take the site.
    bool IsFiltered(const TraceHelper& helper) override;

    static const char* GetLevelName(int level);
    uint32_t GetBufferCapacity() const { return mnBufferCapacity; }

private:
    using ReporterList = std::vector<AutoRefCount<ILogReporter>, Allocator::StlAllocator<AutoRefCount<ILogReporter>>>;

    ICoreAllocator* mpAllocator;
    bool mbBusy = false;
    char* mpBuffer = nullptr;
    uint32_t mnBufferCapacity = kInitialBufferCapacity;
    int32_t mnRecordCounter = 0;
    ReporterList mReporters;
    AutoRefCount<ILogFilter> mDefaultFilter;
    AutoRefCount<ILogFormatter> mDefaultFormatter;
    Qel::Thread::AtomicInt<int> mnRefCount{0};
    Qel::Thread::Mutex mMutex;
};

}  // namespace Qel::Trace
