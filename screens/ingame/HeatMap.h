#pragma once
// The dice-statistics heat map (slot 18, "xibHeatMap"): a framed window with a title, eleven graph bars (totals
// 2 to 12), a legend of three keys, the total-rolls caption, an information button with its tip and the back
// button in a dock.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The behaviour comes with the screens' issues, in place here; until then the game program keeps the
// screen manager's stand-in for this slot, so this library is linked only by the layouts' users.
// The logo outlet is the base's m_logoImageView, stored by the layout without a reference of its own.

#include "screens/BaseViewController.h"

class GraphBar;
class QuorvaneButton;
class TipPopup;
class UIView;
class vUILabel;

class HeatMap : public BaseViewController {
    D_DECLARE_CLASS(HeatMap, BaseViewController)

public:
    HeatMap() = default;

    virtual Kestrin::dObject* tipButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* backButtonPressed(Kestrin::dArray* arguments);

    // Outlets of the layout (plain pointers into the view tree); m_apTotalBar[t - 2] is the bar of total t.
    UIView* m_pWindow = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    GraphBar* m_apTotalBar[11] = {};
    vUILabel* m_pTotalRollsLabel = nullptr;
    vUILabel* m_pPlayerKeyLabel = nullptr;
    vUILabel* m_pProbabilityKeyLabel = nullptr;
    vUILabel* m_pAIKeyLabel = nullptr;
    TipPopup* m_pTipPopup = nullptr;
    vUILabel* m_pBackLabel = nullptr;
    QuorvaneButton* m_pBackButton = nullptr;

protected:
    ~HeatMap() override = default;
};
