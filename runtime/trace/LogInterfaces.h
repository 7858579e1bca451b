// The interfaces of the trace server and of what it routes records through: reporters (named outputs), their
// filters (which records to take) and formatters (how a record becomes text).
#pragma once

#include "runtime/trace/Trace.h"

namespace Qel::Trace {

class ILogFilter;
class ILogFormatter;
class ILogReporter;

class IServer : public IUnknown32 {
public:
    static constexpr InterfaceId kIID = 0x23AB34A1;
    virtual ITracer* AsTracer() = 0;
    virtual void Init() = 0;
    virtual void UpdateLogFilters() = 0;
    virtual void SetAllEnabled(bool bEnabled) = 0;
    virtual bool AddLogReporter(ILogReporter* pReporter, bool bAddBeside = false) = 0;
    virtual bool RemoveLogReporter(ILogReporter* pReporter) = 0;
    virtual void RemoveAllLogReporters() = 0;
    // Each reporter stored gains a reference.
    virtual unsigned EnumerateLogReporters(ILogReporter** pArray, unsigned capacity) = 0;
    // The index-th reporter of that name (ignoring case), with a reference added, in *ppReporter.
    virtual bool GetLogReporter(const char* pName, ILogReporter** ppReporter, int index = 0) = 0;
    virtual bool SetOutputLevel(const char* pReporterName, const char* pGroup, int level, int index = 0) = 0;
    virtual void SetDefaultFilter(ILogFilter* pFilter) = 0;
    virtual void SetDefaultFormatter(ILogFormatter* pFormatter) = 0;
};

class ILogFilter : public IUnknown32 {
public:
    static constexpr InterfaceId kIID = 0x2E9E0F1A;
    // True when the site or record must not be reported.
    virtual bool IsFiltered(const TraceHelper& helper) = 0;
    virtual bool IsFiltered(const LogRecord& record) = 0;
    virtual void SetName(const char* pName) = 0;
    virtual const char* GetName() const = 0;
    // A copy with a count of 0.
    virtual ILogFilter* Clone() = 0;
};

class ILogFormatter : public IUnknown32 {
public:
    static constexpr InterfaceId kIID = 0x0E9F1FF0;
    // The text lives in the formatter until its next FormatRecord.
    virtual const char* FormatRecord(const LogRecord& record) = 0;
    virtual void SetName(const char* pName) = 0;
    virtual const char* GetName() const = 0;
    virtual ILogFormatter* Clone() = 0;
};

class ILogReporter : public IUnknown32 {
public:
    static constexpr InterfaceId kIID = 0x23AB223D;
    virtual bool IsFiltered(const TraceHelper& helper) = 0;
    virtual bool IsFiltered(const LogRecord& record) = 0;
    virtual int Report(const LogRecord& record) = 0;
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* pName) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool bEnabled) = 0;
    // A reporter that does not buffer has nothing to flush; those that do override both.
    virtual void SetFlushOnWrite(bool) {}
    virtual bool GetFlushOnWrite() const { return false; }
    virtual void SetFilter(ILogFilter* pFilter) = 0;
    virtual ILogFilter* GetFilter() = 0;
    virtual void SetFormatter(ILogFormatter* pFormatter) = 0;
    virtual ILogFormatter* GetFormatter() = 0;
};

}  // namespace Qel::Trace
