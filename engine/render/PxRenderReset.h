// The renderer's process-wide state put back as a new process has it: the 2D graphics, the buffer allocator and
// the renderer with its shader manager, then the engine core's (PxCoreReset.h). For tests, between cases: the
// test releases its own textures and drawables first.
#pragma once

namespace pellix {

void PxResetRenderForTests();

}  // namespace pellix
