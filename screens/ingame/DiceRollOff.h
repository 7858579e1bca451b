#pragma once
// The dice roll-off (slot 9, "xibDiceRollOff"): a framed window with four player boxes around the board picture,
// each turned to face its own edge of the table (box 1 a quarter turn, box 2 a half, box 3 three quarters), two
// dice per player, the first-player text and the play button in a dock.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The behaviour comes with the screens' issues, in place here; until then the game program keeps the
// screen manager's stand-in for this slot, so this library is linked only by the layouts' users.
// The logo outlet is the base's m_logoImageView, stored by the layout without a reference of its own.

#include "screens/BaseViewController.h"

class QuorvaneButton;
class UIImageView;
class UIView;
class vUILabel;

class DiceRollOff : public BaseViewController {
    D_DECLARE_CLASS(DiceRollOff, BaseViewController)

public:
    DiceRollOff() = default;

    // The play button and the box buttons (all but player 1's empty-seat button), on touch up inside.
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);

    // Outlets of the layout (plain pointers into the view tree); the arrays by player.
    UIView* m_pWindow = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    vUILabel* m_pFirstPlayerLabel = nullptr;
    vUILabel* m_pPlayLabel = nullptr;
    UIImageView* m_pBoardImage = nullptr;
    QuorvaneButton* m_pPlayButton = nullptr;
    QuorvaneButton* m_apTokenButton[4] = {};
    QuorvaneButton* m_apPlayerTypeButton[4] = {};
    QuorvaneButton* m_apEmptySeatButton[4] = {};
    UIImageView* m_apTokenImage[4] = {};
    UIImageView* m_apPlayerTypeImage[4] = {};
    vUILabel* m_apTokenNameLabel[4] = {};
    vUILabel* m_apPlayerTypeLabel[4] = {};
    UIImageView* m_apFirstDieImage[4] = {};
    UIImageView* m_apSecondDieImage[4] = {};

protected:
    ~DiceRollOff() override = default;
};
