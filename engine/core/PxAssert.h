#pragma once
// Engine assertions: the project's assertions (runtime/trace/Assert.h) with a text that says what went wrong.
// They guard misuse that would otherwise corrupt memory silently (a reference count wrapping round, a release
// with no reference left).

#include "runtime/trace/Assert.h"

#define PX_ASSERT(condition, what) QV_ASSERT_MSG(condition, what)
