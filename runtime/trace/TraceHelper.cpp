/*
 * Each trace site settles its outputs, level and group when it is built, then registers with the
 * process-wide site table, which hands it the current tracer. IsTracing joins the site's own
 * enable flag with the tracer's filter answer, which is cached until the tracer, group or level
 * changes. The trace calls pass the message on to the tracer and run its result through
 * TakeResult, which can switch the site off.
 */
#include <cstdarg>

#include "runtime/trace/Trace.h"
#include "runtime/trace/TraceGlobals.h"

namespace Qel::Trace {

TraceHelper::TraceHelper(TraceType kind, const char* pGroup, int level, const ReportingLocation& location)
    : mTraceType(kind), mnLevel(level), mpGroupName(pGroup), mLocation(location) {
    switch (kind) {
        case kTraceTypeAssert:
            if (!mpGroupName) mpGroupName = "Assert";
            mOutputType = kOutputPrint | kOutputDialog;
            if (mnLevel == 0) mnLevel = kLevelAssertDefault;
            break;
        case kTraceTypeVerify:
            if (!mpGroupName) mpGroupName = "Verify";
            mOutputType = kOutputPrint | kOutputDialog;
            if (mnLevel == 0) mnLevel = kLevelAssertDefault;
            break;
        // Unlike the other named kinds, a plain trace gets no group of its own here, so a null
        // group falls through to kGroupUnknown below.
        case kTraceTypeTrace:
            mOutputType = kOutputPrint;
            if (mnLevel == 0) mnLevel = kLevelDebug;
            break;
        case kTraceTypeFail:
            if (!mpGroupName) mpGroupName = "Fail";
            mOutputType = kOutputPrint | kOutputDialog;
            // A failure overrides the caller's level, where assert and verify replace only a level
            // of 0.
            mnLevel = kLevelAssertDefault;
            break;
        default:
            mOutputType = kOutputPrint;
            break;
    }
    if (!mpGroupName) mpGroupName = kGroupUnknown;

    if (ITraceHelperTable* pTable = GetTraceHelperTable()) {
        pTable->RegisterHelper(*this);
    } else {
        // Built after shut-down (or without a table): it never traces.
        mbEnabled.store(false);
        mbFiltered.store(true);
        mbFilterCacheValid.store(true);
    }
}

TraceHelper::~TraceHelper() {
    // Only the table that exists now; never make one for a site that is going away.
    if (ITraceHelperTable* pTable = Detail::PeekTraceHelperTable()) pTable->UnregisterHelper(*this);
}

void TraceHelper::UpdateTracer(ITracer* pTracer) {
    mpTracer.store(pTracer);
    // Filtered is raised before the cache is dropped, so a thread that still sees a valid cache
    // reads the site as silent.
    mbFiltered.store(true);
    mbFilterCacheValid.store(false);
}

bool TraceHelper::IsTracing() {
    if (!mbFilterCacheValid.load()) {
        ITracer* pTracer = mpTracer.load();
        mbFiltered.store(pTracer ? pTracer->IsFiltered(*this) : true);
        mbFilterCacheValid.store(true);
    }
    return mbEnabled.load() && !mbFiltered.load();
}

int TraceHelper::TakeResult(int result) {
    // Only IsTracing reads this flag; Trace and TraceFormattedV still forward when called
    // directly.
    if (result & kOutputDialog) mbEnabled.store(false);
    return result;
}

int TraceHelper::Trace(const char* pText) {
    ITracer* pTracer = mpTracer.load();
    if (!pTracer) return 0;
    return TakeResult(pTracer->Trace(*this, pText));
}

int TraceHelper::TraceFormatted(const char* pFormat, ...) {
    va_list args;
    va_start(args, pFormat);
    const int result = TraceFormattedV(pFormat, args);
    va_end(args);
    return result;
}

int TraceHelper::TraceFormattedV(const char* pFormat, va_list args) {
    ITracer* pTracer = mpTracer.load();
    if (!pTracer) return 0;
    return TakeResult(pTracer->TraceV(*this, pFormat, args));
}

void TraceHelper::SetGroupNameAndLevel(const char* pGroup, int level) {
    mpGroupName = pGroup;
    // The filter may judge by group or level, so the cached answer goes and the next IsTracing
    // asks again.
    mnLevel = level;
    mbFilterCacheValid.store(false);
}

}  // namespace Qel::Trace
