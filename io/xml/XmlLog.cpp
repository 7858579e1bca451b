/*
 * Formats each message on the stack and hands the line to the current sink.
 */
#include "io/xml/XmlLog.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/trace/Log.h"

namespace Qel {
namespace XML {

namespace {
void WriteToLog(const char* line, void*) {
    // Passed through "%s" so percent signs in the line stay plain text.
    Qel::Log::Note("%s", line);
}

LogFunction gLogFunction = WriteToLog;
void* gLogContext = nullptr;
}  // namespace

void SetLogFunction(LogFunction function, void* context) {
    gLogFunction = function;
    gLogContext = context;
}

void LogLine(const char* format, ...) {
    if (!gLogFunction) return;
    // Longer text is cut to 511 characters; a sink must copy what it keeps.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gLogFunction(line, gLogContext);
}

}  // namespace XML
}  // namespace Qel
