// The GL call tracer: hooks for the moments before and after a native GL call, the log and error levels that
// switch them, and the slot that remembers the last GL error. Call texts go to the trace facility under the
// group "Graphics": the call itself (at the detail the log level asks for), an error left over from earlier
// calls as "[Warning] ..." and an error the call raised as "[Error] ...".
//
// Everything here belongs to the thread that owns the GL context.
#pragma once

#include <cstdint>

#include "graphics/common/GlesNames.h"

namespace Qel {
namespace Graphics {

// 0: no call text; 1: the function name; 2: name and argument values; 3 or more: with the parameter names.
using LogLevel = int32_t;
// 0: no error checking; anything else: drain and report driver errors around the call.
using ErrorLevel = int32_t;

// A query of the driver's error queue, like glGetError: 0 when it is empty.
using GlesErrorQuery = uint32_t (*)();

inline constexpr const char* kGraphicsLogGroup = "Graphics";
inline constexpr const char* kGraphicsWarningChannel = "[Warning]";
inline constexpr const char* kGraphicsErrorChannel = "[Error]";

LogLevel GlesGetLogLevel();
void GlesSetLogLevel(LogLevel level);
ErrorLevel GlesGetErrorLevel();
void GlesSetErrorLevel(ErrorLevel level);

// Stores the code as the last error, replacing the one held.
void GlesPushError(uint32_t error);
// The last error stored (0 for none); the slot is cleared.
uint32_t GlesPopError();

// Around one native call: the pre-call hook, the call, the post-call hook, each given the function and the
// call's own arguments in the order of its descriptor. The flag is not consulted.
//
// Pre-call: with a log level, the call's text is logged; with an error level and a query, errors left over from
// earlier calls are drained (and logged) so the call starts with an empty queue.
// Post-call: with a query, its first answer (0 too) goes into the last-error slot; with an error level, an
// error is logged and the queue drained.
void GlesDebugPreNativeCall(bool flag, GlesErrorQuery query, GlesFn fn, ...);
void GlesDebugPostNativeCall(bool flag, GlesErrorQuery query, GlesFn fn, ...);

// A line of a state report, at the detail of call texts under "Graphics".
void GlesReportLine(const char* line);

// A failure of the wrapper itself (bad stream input, no memory), as "[Error] <text>" under "Graphics".
void GlesLogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Graphics
}  // namespace Qel
