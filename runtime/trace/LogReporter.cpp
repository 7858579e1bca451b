/*
 * Delivers records to four outputs: the log, a stdio stream, a dialog function and a title buffer.
 * The base class answers for the name, count, filter and formatter; each derived IsFiltered first
 * checks the site's outputs with HasOutput, then asks the base. The Report methods do not call
 * IsFiltered, so the caller has to ask it first. They take their text from Format and deliver
 * nothing when it is null.
 */
#include "runtime/trace/LogReporter.h"

#include <cstring>
#include <string>

#include "runtime/stdc/EncodingConvert.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Trace {

LogReporter::~LogReporter() {
    mFilter = nullptr;
    mFormatter = nullptr;
}

int LogReporter::AddRef() {
    return ++mnRefCount;
}

int LogReporter::Release() {
    // A count of 0 is treated like a count of 1: the reporter deletes itself, so it must have been
    // created with new.
    if (mnRefCount > 1) return --mnRefCount;
    mnRefCount = 0;
    delete this;
    return 0;
}

void* LogReporter::AsInterface(InterfaceId iid) {
    switch (iid) {
        case IUnknown32::kIID:
            return static_cast<IUnknown32*>(this);
        case ILogReporter::kIID:
            return static_cast<ILogReporter*>(this);
        default:
            return nullptr;
    }
}

void LogReporter::SetName(const char* pName) {
    mName.assign(pName ? pName : "");
    // The attached filter and formatter take the reporter's name too, so one shared between
    // reporters carries the name set last.
    if (mFilter.get()) mFilter->SetName(mName.c_str());
    if (mFormatter.get()) mFormatter->SetName(mName.c_str());
}

bool LogReporter::IsFiltered(const TraceHelper& helper) {
    // A reporter lacking a filter or a formatter takes nothing, even when enabled. The null tests
    // must stay ahead of the call through mFilter.
    return !(mbEnabled && mFilter.get() && mFormatter.get() && !mFilter->IsFiltered(helper));
}

bool LogReporter::IsFiltered(const LogRecord& record) {
    return !(mbEnabled && mFilter.get() && mFormatter.get() && !mFilter->IsFiltered(record));
}

// ---------------------------------------------------------------------------------------------------------------

void* LogReporterDebugger::AsInterface(InterfaceId iid) {
    return iid == kIID ? this : LogReporter::AsInterface(iid);
}

bool LogReporterDebugger::IsFiltered(const TraceHelper& helper) {
    return !HasOutput(&helper, kOutputPrint) || LogReporter::IsFiltered(helper);
}

bool LogReporterDebugger::IsFiltered(const LogRecord& record) {
    return !HasOutput(record.GetTraceHelper(), kOutputPrint) || LogReporter::IsFiltered(record);
}

int LogReporterDebugger::Report(const LogRecord& record) {
    const char* pText = Format(record);
    // An empty text is skipped as well as a null one, because Note would turn it into a bare
    // newline.
    if (!pText) return 0;
    // Through the log, which flushes every call.
    if (*pText) Qel::Log::Note("%s", pText);
    return 0;
}

void* LogReporterStdio::AsInterface(InterfaceId iid) {
    return iid == kIID ? this : LogReporter::AsInterface(iid);
}

bool LogReporterStdio::IsFiltered(const TraceHelper& helper) {
    return !HasOutput(&helper, kOutputPrint) || LogReporter::IsFiltered(helper);
}

bool LogReporterStdio::IsFiltered(const LogRecord& record) {
    return !HasOutput(record.GetTraceHelper(), kOutputPrint) || LogReporter::IsFiltered(record);
}

int LogReporterStdio::Report(const LogRecord& record) {
    const char* pText = Format(record);
    if (!pText || !mpStream) return 0;
    // The text is passed as an argument and not as the pattern, so a percent sign in a message
    // prints as it is.
    Qel::StdC::Fprintf(mpStream, "%s", pText);
    // Without the flag, text may wait in the stream's buffer.
    if (mbFlushOnWrite) std::fflush(mpStream);
    return 0;
}

void* LogReporterDialog::AsInterface(InterfaceId iid) {
    return iid == kIID ? this : LogReporter::AsInterface(iid);
}

bool LogReporterDialog::IsFiltered(const TraceHelper& helper) {
    // Uses this reporter's own mask where the others test for kOutputPrint.
    return !HasOutput(&helper, static_cast<uint32_t>(mnOutputMask)) || LogReporter::IsFiltered(helper);
}

bool LogReporterDialog::IsFiltered(const LogRecord& record) {
    return !HasOutput(record.GetTraceHelper(), static_cast<uint32_t>(mnOutputMask)) || LogReporter::IsFiltered(record);
}

int LogReporterDialog::Report(const LogRecord& record) {
    const char* pText = Format(record);
    if (!pText) return 0;
    void* pContext = nullptr;
    DisplayTraceDialogFunc pDisplay = GetDisplayTraceDialogFunc(pContext);
    if (!pDisplay) return 0;
    const char* pTitle = record.GetLevelName() ? record.GetLevelName() : "Alert";
    // The dialog function's answer becomes the result; the other reporters here return 0 whatever
    // happens.
    return pDisplay(pTitle, pText, pContext);
}

bool LogReporterTitleBar::IsFiltered(const TraceHelper& helper) {
    return !HasOutput(&helper, kOutputPrint) || LogReporter::IsFiltered(helper);
}

bool LogReporterTitleBar::IsFiltered(const LogRecord& record) {
    return !HasOutput(record.GetTraceHelper(), kOutputPrint) || LogReporter::IsFiltered(record);
}

int LogReporterTitleBar::Report(const LogRecord& record) {
    const char* pText = Format(record);
    if (!pText) return 0;
    const char* pEnd = std::strchr(pText, '\n');
    // A title holds one line, so "Disk full\nRetry?" leaves "Disk full", and a text that begins
    // with a newline leaves an empty title. The copy supplies the terminator Strlcpy needs, which
    // then cuts the line to kTitleCapacity - 1 characters.
    const std::string line(pText, pEnd ? static_cast<size_t>(pEnd - pText) : std::strlen(pText));
    Qel::StdC::Strlcpy(mTitle, line.c_str(), static_cast<uint32_t>(kTitleCapacity));
    return 0;
}

}  // namespace Qel::Trace
