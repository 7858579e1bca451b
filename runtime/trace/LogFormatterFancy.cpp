/*
 * Lays out a record as text in two ways, each building into a string member that the next call
 * overwrites. LogFormatterPrefixed strips the message's final newline and puts the caller's text
 * there; LogFormatterFancy adds names as mnFlags asks and a location line for records at
 * mnFileInfoLevel or above.
 */
#include "runtime/trace/LogFormatterFancy.h"

#include "runtime/stdc/Sprintf.h"

namespace Qel::Trace {

namespace {

void AppendSiteLocation(std::string& out, const TraceHelper& helper) {
    const ReportingLocation* pLocation = helper.GetReportingLocation();
    const char* pFile = pLocation->GetFilename() ? pLocation->GetFilename() : "";
    const char* pFunction = pLocation->GetFunction() ? pLocation->GetFunction() : "";
    // Large enough for any 32-bit int: "-2147483648" takes 11 characters and the terminator.
    char number[16];
    Qel::StdC::Snprintf(number, sizeof number, "%d", pLocation->GetLine());
    out.append(pFile).append("(").append(number).append("): ").append(pFunction).append("\n");
}

}  // namespace

LogFormatterPrefixed::LogFormatterPrefixed(const char* pName, const char* pAppendedText)
    : LogFormatterSimple(pName, nullptr), mpAppendedText(pAppendedText) {
    mPrefixedOutput.reserve(kInlineCapacity);
}

// Group "Net", message "up\n" and appended text "!\n" give "[Net] up!\n". Without an appended text
// the result has no final newline, and without a helper the brackets are empty.
const char* LogFormatterPrefixed::FormatRecord(const LogRecord& record) {
    const TraceHelper* pHelper = record.GetTraceHelper();
    const char* pText = record.GetMessageText() ? record.GetMessageText() : "";
    mPrefixedOutput.assign("[");
    mPrefixedOutput.append(pHelper && pHelper->GetGroupName() ? pHelper->GetGroupName() : "");
    mPrefixedOutput.append("] ");
    mPrefixedOutput.append(pText);
    if (!mPrefixedOutput.empty() && mPrefixedOutput.back() == '\n') mPrefixedOutput.pop_back();
    if (mpAppendedText) mPrefixedOutput.append(mpAppendedText);
    return mPrefixedOutput.c_str();
}

LogFormatterFancy::LogFormatterFancy(const char* pName, ICoreAllocator* pAllocator)
    : mpAllocator(pAllocator ? pAllocator : Trace::GetAllocator()) {
    mName.reserve(512);
    mOutput.reserve(LogFormatterSimple::kInlineCapacity);
    SetName(pName);
}

LogFormatterFancy::~LogFormatterFancy() {}

int LogFormatterFancy::AddRef() {
    return ++mnRefCount;
}

int LogFormatterFancy::Release() {
    if (mnRefCount > 1) return --mnRefCount;
    mnRefCount = 0;
    delete this;
    return 0;
}

void* LogFormatterFancy::AsInterface(InterfaceId iid) {
    switch (iid) {
        case IUnknown32::kIID:
            return static_cast<IUnknown32*>(this);
        case ILogFormatter::kIID:
            return static_cast<ILogFormatter*>(this);
        case kIID:
            return this;
        default:
            return nullptr;
    }
}

const char* LogFormatterFancy::FormatRecord(const LogRecord& record) {
    const TraceHelper* pHelper = record.GetTraceHelper();
    const char* pText = record.GetMessageText() ? record.GetMessageText() : "";
    const int level = pHelper ? pHelper->GetLevel() : 0;
    // This returns the record's own text, so no newline is added and the pointer lasts only as
    // long as that text does, whatever happens to mOutput.
    if (mnFlags == 0 && level < mnFileInfoLevel) return pText;
    mOutput.clear();
    if ((mnFlags & kFlagGroupName) && pHelper && pHelper->GetGroupName())
        mOutput.append(pHelper->GetGroupName()).append(" ");
    // With both flags set, group "Net", level name "Warn" and message "up" give "Net Warn up\n".
    if ((mnFlags & kFlagLevelName) && record.GetLevelName()) mOutput.append(record.GetLevelName()).append(" ");
    mOutput.append(pText);
    if (mOutput.empty() || mOutput.back() != '\n') mOutput.push_back('\n');
    // A record without a helper counts as level 0, which reaches a file-info level of 0 or less,
    // so the helper must be tested here before it is dereferenced.
    if (pHelper && level >= mnFileInfoLevel) AppendSiteLocation(mOutput, *pHelper);
    return mOutput.c_str();
}

ILogFormatter* LogFormatterFancy::Clone() {
    LogFormatterFancy* pCopy =
        new (mpAllocator, "QelTrace/LogFormatterFancy") LogFormatterFancy(GetName(), mpAllocator);
    if (!pCopy) return nullptr;
    // The constructor takes only the name and allocator; any further setting has to be copied here
    // or clones lose it.
    pCopy->mnFlags = mnFlags;
    pCopy->mnFileInfoLevel = mnFileInfoLevel;
    return pCopy;
}

}  // namespace Qel::Trace
