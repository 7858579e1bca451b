#pragma once
// The views' process-wide state put back as a new process has it, and the layers' below with it: the animation
// stack and the open pop-up lists, the GL images' cache, the application object, the font cache, the main screen
// (made again, from the display of the time, on the next call) and the foundation's state. For
// tests, between cases: nothing may hold one of these objects across the call. The standard colours stay (made
// again when an application's shutdown released them): they never change.

namespace Kestrin {

void ResetViewsForTests();

}  // namespace Kestrin
