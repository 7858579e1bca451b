#pragma once
// The house rules screen (slot 32, "xibHouseRules"): a window with nine rule rows (name, value button and label,
// information button, tip, pop-up list), a panel of back, reset and confirm buttons, a touch shield behind the
// window and two invisible frame holders (the window's frame with and without the timer row). On a display
// with a side of 600 the rows lie in a scroll view with an indicator; otherwise those two are made but placed in
// no parent.
//
// Declared so far: the class record, the outlets the layout fills, the editing flags with their starting values
// and the named actions (no effect yet). The screen's behaviour comes with the front-end screens (see
// SplashScreen.h on linking).

#include <cstdint>

#include "screens/BaseViewController.h"

class PopupList;
class QuorvaneButton;
class QuorvaneScrollView;
class ScrollIndicator;
class TipPopup;
class UIView;
class vUILabel;

class HouseRules : public BaseViewController {
    D_DECLARE_CLASS(HouseRules, BaseViewController)

public:
    static constexpr int kRules = 9;

    HouseRules() = default;

    // Sent by the panel's three buttons and the rows' value and information buttons.
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    // The rows' pop-up lists' answer (given to them when the controller fills them).
    virtual Kestrin::dObject* popupItemChosen(Kestrin::dArray* arguments);

    // The tree goes with the unload: no outlet may point into it afterwards.
    void postUnload() override;

    // Outlets of the layout.
    UIView* m_touchShield = nullptr;
    UIView* m_windowView = nullptr;
    UIView* m_windowFrameWithoutTimer = nullptr;
    UIView* m_windowFrameWithTimer = nullptr;
    vUILabel* m_titleLabel = nullptr;
    QuorvaneButton* m_backButton = nullptr;
    QuorvaneButton* m_resetButton = nullptr;
    QuorvaneButton* m_confirmButton = nullptr;
    vUILabel* m_backLabel = nullptr;
    vUILabel* m_resetLabel = nullptr;
    vUILabel* m_confirmLabel = nullptr;
    QuorvaneScrollView* m_scrollView = nullptr;  // outside the tree in the standard form: the root keeps it
    ScrollIndicator* m_scrollIndicator = nullptr;
    vUILabel* m_ruleNameLabels[kRules] = {};
    QuorvaneButton* m_ruleValueButtons[kRules] = {};
    vUILabel* m_ruleValueLabels[kRules] = {};
    QuorvaneButton* m_ruleInfoButtons[kRules] = {};
    TipPopup* m_ruleTips[kRules] = {};
    PopupList* m_rulePopups[kRules] = {};

    // The rules may be edited; the ninth row (the turn timer) is shown; the end of the hide animation is reported.
    uint8_t m_controlsEnabled = 1;
    uint8_t m_showTimer = 1;
    uint8_t m_notifyOnHide = 0;

protected:
    ~HouseRules() override = default;
};
