// Log reporters: the named outputs of the trace server. A reporter takes a record only when it is enabled,
// has both a filter and a formatter, its filter lets the record through and the record's site has an output
// bit of the reporter's mask; it then writes its formatter's text to its destination.
#pragma once

#include <cstdio>
#include <string>

#include "runtime/trace/LogInterfaces.h"

namespace Qel::Trace {

class LogReporter : public ILogReporter, public ZoneObject {
public:
    LogReporter() = default;
    explicit LogReporter(const char* pName) { SetName(pName); }
    ~LogReporter() override;

    int AddRef() override;
    int Release() override;
    void* AsInterface(InterfaceId iid) override;

    bool IsFiltered(const TraceHelper& helper) override;
    bool IsFiltered(const LogRecord& record) override;
    const char* GetName() const override { return mName.c_str(); }
    // The filter and the formatter take the same name.
    void SetName(const char* pName) override;
    bool IsEnabled() const override { return mbEnabled; }
    void SetEnabled(bool bEnabled) override { mbEnabled = bEnabled; }
    void SetFlushOnWrite(bool bFlush) override { mbFlushOnWrite = bFlush; }
    bool GetFlushOnWrite() const override { return mbFlushOnWrite; }
    void SetFilter(ILogFilter* pFilter) override { mFilter = pFilter; }
    ILogFilter* GetFilter() override { return mFilter; }
    void SetFormatter(ILogFormatter* pFormatter) override { mFormatter = pFormatter; }
    ILogFormatter* GetFormatter() override { return mFormatter; }

protected:
    // The formatter's text for the record, or null without a formatter.
    const char* Format(const LogRecord& record) {
        return mFormatter.get() ? mFormatter->FormatRecord(record) : nullptr;
    }
    static bool HasOutput(const TraceHelper* pHelper, uint32_t mask) {
        return pHelper && (pHelper->GetOutputType() & mask) != 0;
    }

    AutoRefCount<ILogFilter> mFilter;
    AutoRefCount<ILogFormatter> mFormatter;
    bool mbEnabled = true;
    bool mbFlushOnWrite = true;
    int mnRefCount = 0;
    std::string mName;
};

// Standard output.
class LogReporterDebugger : public LogReporter {
public:
    static constexpr InterfaceId kIID = 0x046968FD;
    explicit LogReporterDebugger(const char* pName) : LogReporter(pName) {}
    void* AsInterface(InterfaceId iid) override;
    bool IsFiltered(const TraceHelper& helper) override;
    bool IsFiltered(const LogRecord& record) override;
    int Report(const LogRecord& record) override;
};

// A C stdio stream it does not own.
class LogReporterStdio : public LogReporter {
public:
    static constexpr InterfaceId kIID = 0x04696907;
    LogReporterStdio(const char* pName, FILE* pStream) : LogReporter(pName), mpStream(pStream) {}
    void* AsInterface(InterfaceId iid) override;
    bool IsFiltered(const TraceHelper& helper) override;
    bool IsFiltered(const LogRecord& record) override;
    int Report(const LogRecord& record) override;

private:
    FILE* mpStream;
};

// The dialog display function; its result goes back to the site (bit 2 disables the site).
class LogReporterDialog : public LogReporter {
public:
    static constexpr InterfaceId kIID = 0x0469690F;
    LogReporterDialog(const char* pName, int outputMask) : LogReporter(pName), mnOutputMask(outputMask) {}
    void* AsInterface(InterfaceId iid) override;
    bool IsFiltered(const TraceHelper& helper) override;
    bool IsFiltered(const LogRecord& record) override;
    int Report(const LogRecord& record) override;

private:
    int mnOutputMask;
};

// A window title: the first line of the text, at most 239 UTF-16 units. This platform has no title to set;
// the latest one is kept.
class LogReporterTitleBar : public LogReporter {
public:
    static constexpr size_t kTitleCapacity = 240;
    explicit LogReporterTitleBar(const char* pName) : LogReporter(pName) { mTitle[0] = 0; }
    bool IsFiltered(const TraceHelper& helper) override;
    bool IsFiltered(const LogRecord& record) override;
    int Report(const LogRecord& record) override;
    const char16_t* GetTitle() const { return mTitle; }

private:
    char16_t mTitle[kTitleCapacity];
};

}  // namespace Qel::Trace
