#pragma once
// The floating texts (slot 38, "xibCombatText"): two labels sharing one frame that the controller uses in turn
// for short messages that fade in, rise and fade out.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The behaviour comes with the in-game screens, in place here; until then the game program keeps the
// screen manager's stand-in for this slot, so this library is linked only by the layouts' users.

#include "screens/BaseViewController.h"

class vUILabel;

class CombatText : public BaseViewController {
    D_DECLARE_CLASS(CombatText, BaseViewController)

public:
    CombatText() = default;

    // Outlets of the layout (plain pointers into the view tree).
    vUILabel* m_pTextLabel0 = nullptr;
    vUILabel* m_pTextLabel1 = nullptr;

protected:
    ~CombatText() override = default;
};
