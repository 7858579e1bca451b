#include "screens/ingame/AnimatedTextDisplay.h"

#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(AnimatedTextDisplay);
