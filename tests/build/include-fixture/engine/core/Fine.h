// Includes that point down: the runtime below the engine, and a header beside this one.
#pragma once
#include "engine/core/Beside.h"
#include "runtime/Planted.h"
