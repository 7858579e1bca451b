// An include against the layers, planted for the test of the include check: the runtime may not include the engine.
#pragma once
#include "engine/core/Fine.h"
