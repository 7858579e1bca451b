#include "io/xml/XmlLog.h"

#include <cstdarg>
#include <cstdio>

namespace Qel {
namespace XML {

namespace {
void WriteToStderr(const char* line, void*) {
    std::fputs(line, stderr);
}

LogFunction gLogFunction = WriteToStderr;
void* gLogContext = nullptr;
}  // namespace

void SetLogFunction(LogFunction function, void* context) {
    gLogFunction = function;
    gLogContext = context;
}

void LogLine(const char* format, ...) {
    if (!gLogFunction) return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    gLogFunction(line, gLogContext);
}

}  // namespace XML
}  // namespace Qel
