#pragma once
// The statistics screen (slot 17, "xibStats"): a framed window with a title, eight caption and value rows, and a
// dock with the return, reset and dice-statistics groups and the in-game dice-statistics group over the reset one.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The behaviour comes with the screens' issues, in place here; until then the game program keeps the
// screen manager's stand-in for this slot, so this library is linked only by the layouts' users.
// The logo outlet is the base's m_logoImageView, stored by the layout without a reference of its own.

#include "screens/BaseViewController.h"

class QuorvaneButton;
class UIView;
class vUILabel;

class Stats : public BaseViewController {
    D_DECLARE_CLASS(Stats, BaseViewController)

public:
    Stats() = default;

    // Every dock button, on touch up inside; the controller tells them apart by the sender.
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);

    // Outlets of the layout (plain pointers into the view tree); rows k counted from the top.
    UIView* m_pWindow = nullptr;
    vUILabel* m_apCaptionLabel[8] = {};
    vUILabel* m_apValueLabel[8] = {};
    vUILabel* m_pTitleLabel = nullptr;
    QuorvaneButton* m_pReturnButton = nullptr;
    vUILabel* m_pReturnLabel = nullptr;
    QuorvaneButton* m_pResetButton = nullptr;
    vUILabel* m_pResetLabel = nullptr;
    QuorvaneButton* m_pDiceStatsButton = nullptr;
    vUILabel* m_pDiceStatsLabel = nullptr;
    QuorvaneButton* m_pInGameDiceStatsButton = nullptr;
    vUILabel* m_pInGameDiceStatsLabel = nullptr;

protected:
    ~Stats() override = default;
};
