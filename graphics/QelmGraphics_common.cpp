// The direct-screen-access context is header-only; this unit keeps its vtable in the library.
#include "graphics/DSA.h"
