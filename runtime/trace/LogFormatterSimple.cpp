/*
 * Turns a record into its message, ended by a newline, plus a location line from kLevelFileInfo
 * on. FormatRecord builds the text in mOutput and returns a pointer into it, so one formatter
 * cannot serve two threads at once without a lock around both the call and the use of its text.
 */
#include "runtime/trace/LogFormatterSimple.h"

#include "runtime/stdc/Sprintf.h"

namespace Qel::Trace {

LogFormatterSimple::LogFormatterSimple(const char* pName, ICoreAllocator* pAllocator)
    : mpAllocator(pAllocator ? pAllocator : Trace::GetAllocator()) {
    mName.reserve(kInlineCapacity);
    mOutput.reserve(kInlineCapacity);
    SetName(pName);
}

LogFormatterSimple::~LogFormatterSimple() {}

int LogFormatterSimple::AddRef() {
    return ++mnRefCount;
}

int LogFormatterSimple::Release() {
    if (mnRefCount > 1) return --mnRefCount;
    mnRefCount = 0;
    delete this;
    return 0;
}

void* LogFormatterSimple::AsInterface(InterfaceId iid) {
    switch (iid) {
        case IUnknown32::kIID:
            return static_cast<IUnknown32*>(this);
        case ILogFormatter::kIID:
            return static_cast<ILogFormatter*>(this);
        case LogFormatterSimple::kIID:
            return this;
        default:
            return nullptr;
    }
}

void LogFormatterSimple::SetName(const char* pName) {
    mName.assign(pName ? pName : "");
}

// The record must have a trace helper, which is dereferenced unchecked; FormatRecord tests for it
// before calling.
void LogFormatterSimple::AppendLocation(std::string& out, const LogRecord& record) {
    const ReportingLocation* pLocation = record.GetTraceHelper()->GetReportingLocation();
    const char* pFile = pLocation->GetFilename() ? pLocation->GetFilename() : "";
    const char* pFunction = pLocation->GetFunction() ? pLocation->GetFunction() : "";
    char small[512];
    const int n = Qel::StdC::Snprintf(small, sizeof(small), "%s(%d): %s\n", pFile, pLocation->GetLine(), pFunction);
    if (n < 0) return;
    // n is the length of the whole text, even when it was cut. Up to 511 characters fit beside the
    // terminator; a text of 600 is formatted again into 601 bytes, then resized to 600 to drop the
    // terminator.
    if (static_cast<size_t>(n) < sizeof(small)) {
        out.append(small, static_cast<size_t>(n));
        return;
    }
    std::string big(static_cast<size_t>(n) + 1, '\0');
    Qel::StdC::Snprintf(big.data(), static_cast<uint32_t>(big.size()), "%s(%d): %s\n", pFile, pLocation->GetLine(),
                        pFunction);
    big.resize(static_cast<size_t>(n));
    out += big;
}

const char* LogFormatterSimple::FormatRecord(const LogRecord& record) {
    const char* pText = record.GetMessageText() ? record.GetMessageText() : "";
    mOutput.assign(pText);
    // An empty message still becomes a newline, so the location starts on a line of its own.
    if (mOutput.empty() || mOutput.back() != '\n') mOutput.push_back('\n');
    if (record.GetTraceHelper() && record.GetTraceHelper()->GetLevel() >= kLevelFileInfo)
        AppendLocation(mOutput, record);
    return mOutput.c_str();
}

ILogFormatter* LogFormatterSimple::Clone() {
    return new (mpAllocator, "QelTrace/LogFormatterSimple") LogFormatterSimple(GetName(), mpAllocator);
}

}  // namespace Qel::Trace
