// The 3D world's process-wide state put back as a new process has it: the light manager, the global modifier
// materials and the skinned-vertex count, then the renderer's (PxRenderReset.h). For tests, between cases: the
// test deletes its own scene nodes first.
#pragma once

namespace pellix {

void PxResetWorldForTests();

}  // namespace pellix
