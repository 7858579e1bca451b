/*
 * Logs native GL calls and the errors around them through the trace facility. The pre-call hook
 * writes the call's text and drains old errors; the post-call hook stores the first error and
 * reports what the call raised, so they must directly surround the call for errors to be matched
 * to it. File-wide levels steer both hooks, and one slot carries the last error to GlesPopError.
 */
#include "graphics/common/GlesTrace.h"

#include <cstdarg>

#include "graphics/common/GlesPrintf.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Trace.h"

namespace Qel {
namespace Graphics {

namespace {

// Both levels start at 0, so the hooks log nothing until one is set.
LogLevel sGlesLogLevel = 0;
ErrorLevel sGlesErrorLevel = 0;
uint32_t gGlesLastError = 0;

constexpr uint32_t kCallTextSize = 256;

using Qel::Trace::TraceHelper;

// The three trace sites, made on first use and kept for the life of the process; a site unregisters itself
// from whatever table exists when it goes.
TraceHelper& CallSite() {
    static TraceHelper site(Qel::Trace::kTraceTypeTrace, kGraphicsLogGroup, Qel::Trace::kLevelInfo,
                            Qel::Trace::ReportingLocation(__FILE__, __LINE__, "GlesDebugPreNativeCall"));
    return site;
}

TraceHelper& WarningSite() {
    static TraceHelper site(Qel::Trace::kTraceTypeTrace, kGraphicsLogGroup, Qel::Trace::kLevelWarn,
                            Qel::Trace::ReportingLocation(__FILE__, __LINE__, "GlesDebugPreNativeCall"));
    return site;
}

TraceHelper& ErrorSite() {
    static TraceHelper site(Qel::Trace::kTraceTypeTrace, kGraphicsLogGroup, Qel::Trace::kLevelError,
                            Qel::Trace::ReportingLocation(__FILE__, __LINE__, "GlesDebugPostNativeCall"));
    return site;
}

void CallText(char* text, int level, GlesFn fn, va_list args) {
    va_list copy;
    // The copy lets the pre-call hook format the same arguments twice, once for the log and once
    // for a warning.
    va_copy(copy, args);
    GetFunctionCall(text, kCallTextSize, level, fn, copy);
    va_end(copy);
}

void Report(TraceHelper& site, const char* channel, uint32_t error, const char* relation, const char* call) {
    if (!site.IsTracing()) return;
    // The extra 64 characters hold the channel, error name and relation around the call text.
    char line[kCallTextSize + 64];
    Qel::StdC::Snprintf(line, sizeof(line), "%s %s %s %s", channel, GlesGetErrorName(error), relation, call);
    site.Trace(line);
}

}  // namespace

LogLevel GlesGetLogLevel() {
    return sGlesLogLevel;
}

void GlesSetLogLevel(LogLevel level) {
    sGlesLogLevel = level;
}

ErrorLevel GlesGetErrorLevel() {
    return sGlesErrorLevel;
}

void GlesSetErrorLevel(ErrorLevel level) {
    sGlesErrorLevel = level;
}

void GlesPushError(uint32_t error) {
    gGlesLastError = error;
}

uint32_t GlesPopError() {
    const uint32_t error = gGlesLastError;
    gGlesLastError = 0;
    return error;
}

void GlesDebugPreNativeCall(bool, GlesErrorQuery query, GlesFn fn, ...) {
    va_list args;
    va_start(args, fn);
    char text[kCallTextSize];
    if (sGlesLogLevel != 0) {
        CallText(text, sGlesLogLevel, fn, args);
        TraceHelper& site = CallSite();
        if (site.IsTracing()) site.Trace(text);
    }
    if (query && sGlesErrorLevel != 0) {
        uint32_t error = query();
        if (error != 0) {
            // Built only once an error is found, and at level 2 whatever the log level, which may
            // be 0.
            CallText(text, 2, fn, args);
            TraceHelper& site = WarningSite();
            // Querying goes on until the answer is 0, even when the site is not tracing, because
            // Report returns early but the loop does not.
            for (; error != 0; error = query()) Report(site, kGraphicsWarningChannel, error, "left over before", text);
        }
    }
    va_end(args);
}

void GlesDebugPostNativeCall(bool, GlesErrorQuery query, GlesFn fn, ...) {
    if (!query) return;
    uint32_t error = query();
    // Stored before the level test, so GlesPopError works with error reporting off. An answer of 0
    // replaces an older error.
    GlesPushError(error);
    if (sGlesErrorLevel == 0 || error == 0) return;
    va_list args;
    va_start(args, fn);
    char text[kCallTextSize];
    CallText(text, 2, fn, args);
    va_end(args);
    TraceHelper& site = ErrorSite();
    // Later errors are only logged; the slot keeps the first.
    for (; error != 0; error = query()) Report(site, kGraphicsErrorChannel, error, "after", text);
}

void GlesReportLine(const char* line) {
    TraceHelper& site = CallSite();
    if (site.IsTracing()) site.Trace(line);
}

void GlesLogError(const char* format, ...) {
    TraceHelper& site = ErrorSite();
    if (!site.IsTracing()) return;
    char text[kCallTextSize];
    va_list args;
    va_start(args, format);
    // The qualified name matters: plain Vsnprintf here would be the formatter with "@" directives.
    Qel::StdC::Vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    char line[kCallTextSize + 16];
    Qel::StdC::Snprintf(line, sizeof(line), "%s %s", kGraphicsErrorChannel, text);
    site.Trace(line);
}

}  // namespace Graphics
}  // namespace Qel
