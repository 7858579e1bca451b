#pragma once
// The EGL set-up tests draw on: a current OpenGL ES 2.0 context on an off-screen pbuffer of Mesa's surfaceless
// platform (no X server needed), the same one the programs use. Open(width, height) is false when there is no
// such display; tests skip then.

#include "tools/common/EglPbuffer.h"

namespace qv_test {

using EglPbuffer = Quorvane::Tools::EglPbuffer;

}  // namespace qv_test
