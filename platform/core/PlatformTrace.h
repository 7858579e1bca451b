// Start and stop of the trace package around the platform's main routine.
#pragma once

namespace Qel::Vimble {

// When a trace server is current, makes the platform LogFormatter its default formatter and the formatter of
// its "AppDebugger" reporter. Without a server it does nothing and a later call tries again; once done, later
// calls do nothing.
void InitTraceSystem();

// Shuts the trace package down for good: the site table and the tracer are destroyed and every later query of
// the package answers null.
void ShutdownTraceSystem();

}  // namespace Qel::Vimble
