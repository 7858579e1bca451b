// Where the XML library writes its error lines ("ERROR:  xml: ..."): the runtime's log unless a client installs
// another sink (null mutes them). Set it before reading starts; the sink is process-wide and not locked.
#pragma once

namespace Qel {
namespace XML {

using LogFunction = void (*)(const char* line, void* context);

void SetLogFunction(LogFunction function, void* context);
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace XML
}  // namespace Qel
