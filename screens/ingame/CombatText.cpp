#include "screens/ingame/CombatText.h"

#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(CombatText);
