#include "screens/ingame/DiceRollOff.h"

#include "uikit/foundation/dInvocation.h"

D_IMPLEMENT_CLASS(DiceRollOff);
D_INSTALL_SELECTOR(DiceRollOff, action);

Kestrin::dObject* DiceRollOff::action(Kestrin::dArray*) {
    return nullptr;
}
