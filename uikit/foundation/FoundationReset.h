#pragma once
// The foundation's process-wide state put back as a new process has it: the preferences store (dropped
// unwritten), the main bundle, the thread objects with their run loops, and the autorelease
// pools, drained. For tests, between cases: nothing may hold a foundation object that one of these owns across
// the call. The constant strings stay, as the standard colours do: they are made on demand and never change.

namespace Kestrin {

void ResetFoundationForTests();

}  // namespace Kestrin
