// The trace facility: trace sites (TraceHelper) send their text to the current tracer (ITracer). Every site
// registers in one process-wide site table, which hands it the current tracer and can enable, disable or
// re-filter all sites at once. The current tracer, the site table and a few switches are process-wide named
// globals, so every library of the process shares one of each. The default Tracer prints to standard output;
// the trace server routes records through filters and formatters to named reporters.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>

#include "runtime/trace/RefCount.h"
#include "runtime/trace/ZoneObject.h"

namespace Qel::Trace {

// Levels: higher is more severe. Names by threshold: "Debug" up to 25, "Info" up to 50, "Warn" up to 100,
// "Error" up to 150, "Fatal" above. Formatters append the source location from kLevelFileInfo on.
inline constexpr int kLevelDebug = 25;
inline constexpr int kLevelInfo = 50;
inline constexpr int kLevelWarn = 100;
inline constexpr int kLevelError = 150;
inline constexpr int kLevelFileInfo = 100;
inline constexpr int kLevelAssertDefault = 150;

enum TraceType : int32_t {
    kTraceTypeAssert = 0,
    kTraceTypeVerify = 1,
    kTraceTypeTrace = 2,
    kTraceTypeFail = 3,
};

// Output bits of a site: print the text, show it in a dialog. A tracer's result may carry kOutputDialog back
// to a site, which then disables itself.
enum OutputType : uint32_t {
    kOutputPrint = 1,
    kOutputDialog = 2,
};

inline constexpr const char* kGroupUnknown = "<Unknown>";

// A place in the source. The strings are literals of the site's code and are never freed.
struct ReportingLocation {
    const char* mpFilename = nullptr;
    int mnLine = 0;
    const char* mpFunction = nullptr;

    ReportingLocation() = default;
    ReportingLocation(const char* pFile, int line, const char* pFunction)
        : mpFilename(pFile), mnLine(line), mpFunction(pFunction) {}
    const char* GetFilename() const { return mpFilename; }
    int GetLine() const { return mnLine; }
    const char* GetFunction() const { return mpFunction; }
};

class TraceHelper;
class IServer;

class ITracer : public IUnknown32 {
public:
    static constexpr InterfaceId kIID = 0x6C7CA8E4;
    virtual int Trace(const TraceHelper& helper, const char* pText) = 0;
    virtual int TraceV(const TraceHelper& helper, const char* pFormat, va_list args) = 0;
    // True when the site must not trace.
    virtual bool IsFiltered(const TraceHelper& helper) = 0;
    // A tracer that does not buffer has nothing to flush; those that do override both.
    virtual void SetFlushOnWrite(bool) {}
    virtual bool GetFlushOnWrite() const { return false; }
};

class ITraceHelperTable : public IUnknown32 {
public:
    static constexpr InterfaceId kIID = 0x6E8D0051;
    // Hands the stored tracer to every site again, so every site asks its filter again.
    virtual void UpdateTracer() = 0;
    virtual void UpdateTracer(ITracer* pTracer) = 0;
    virtual void SetAllEnabled(bool bEnabled) = 0;
    virtual void RegisterHelper(TraceHelper& helper) = 0;
    virtual void UnregisterHelper(TraceHelper& helper) = 0;
    // A new site made on the package allocator (it registers itself); null when that fails.
    virtual TraceHelper* ReserveHelper(TraceType kind, const char* pGroup, int level,
                                       const ReportingLocation& location) = 0;
};

// One trace site. Not reference counted: it lives as long as the code that owns it.
class TraceHelper {
public:
    TraceHelper(TraceType kind, const char* pGroup, int level, const ReportingLocation& location);
    virtual ~TraceHelper();
    TraceHelper(const TraceHelper&) = delete;
    TraceHelper& operator=(const TraceHelper&) = delete;

    virtual void UpdateTracer(ITracer* pTracer);
    virtual TraceType GetTraceType() const { return mTraceType; }
    virtual uint32_t GetOutputType() const { return mOutputType; }
    virtual int GetLevel() const { return mnLevel; }
    virtual const char* GetGroupName() const { return mpGroupName; }
    virtual const ReportingLocation* GetReportingLocation() const { return &mLocation; }
    virtual void SetEnabled(bool bEnabled) { mbEnabled.store(bEnabled); }

    // Enabled and not filtered. The filter is asked once per change of tracer, group or level.
    bool IsTracing();
    // 0 without a tracer; else the tracer's result (a result with kOutputDialog disables the site).
    int Trace(const char* pText);
    int TraceFormatted(const char* pFormat, ...) __attribute__((format(printf, 2, 3)));
    int TraceFormattedV(const char* pFormat, va_list args);
    void SetGroupNameAndLevel(const char* pGroup, int level);

private:
    int TakeResult(int result);

    std::atomic<bool> mbEnabled{true};
    std::atomic<bool> mbFiltered{true};
    std::atomic<bool> mbFilterCacheValid{false};
    TraceType mTraceType;
    uint32_t mOutputType = 0;
    int mnLevel;
    const char* mpGroupName;
    ReportingLocation mLocation;
    std::atomic<ITracer*> mpTracer{nullptr};
};

// One message inside the server; lives on the stack of the call.
class LogRecord {
public:
    LogRecord() = default;
    virtual ~LogRecord() {}
    virtual int GetRecordNumber() const { return mnRecordNumber; }
    virtual const char* GetLevelName() const { return mpLevelName; }
    virtual const char* GetMessageText() const { return mpMessageText; }

    const TraceHelper* GetTraceHelper() const { return mpTraceHelper; }
    void SetTraceHelper(const TraceHelper& helper) { mpTraceHelper = &helper; }
    void SetRecordInfo(int number, const char* pText, const char* pLevelName) {
        mnRecordNumber = number;
        mpMessageText = pText;
        mpLevelName = pLevelName;
    }

private:
    int mnRecordNumber = -1;
    const TraceHelper* mpTraceHelper = nullptr;
    const char* mpMessageText = nullptr;
    const char* mpLevelName = nullptr;
};

using TraceDialogCallback = void (*)(void* pContext);
using DisplayTraceDialogFunc = int (*)(const char* pTitle, const char* pText, void* pContext);

// The current tracer (no reference added): made on first use, null once shut down.
ITracer* GetTracer();
// Makes pTracer (null allowed) current and hands it to every site.
void SetTracer(ITracer* pTracer);
// The current tracer when it is a server, else null.
IServer* GetServer();
void SetServer(IServer* pServer);
// The site table: made on first use, null once shut down.
ITraceHelperTable* GetTraceHelperTable();
void SetTraceHelperTable(ITraceHelperTable* pTable);
ITracer* CreateDefaultTracer(ICoreAllocator* pAllocator);
ITraceHelperTable* CreateDefaultTraceHelperTable(ICoreAllocator* pAllocator);
// Sets the shut-down flag for good, then drops the site table and the tracer.
void Shutdown();

bool GetTraceDialogEnabled();
void SetTraceDialogEnabled(bool bEnabled);
void SetTraceDialogCallback(TraceDialogCallback pCallback, void* pContext);
void SetDisplayTraceDialogFunc(DisplayTraceDialogFunc pFunction, void* pContext);
DisplayTraceDialogFunc GetDisplayTraceDialogFunc(void*& pContext);
DisplayTraceDialogFunc GetDefaultDisplayTraceDialogFunc(void*& pContext);
// No dialogs on this platform: answers 1.
int DisplayTraceDialog(const char* pTitle, const char* pText, void* pContext);

}  // namespace Qel::Trace

bool QelIsDebuggerPresent();
