#include "screens/ingame/CardView.h"

#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(CardViewController);
