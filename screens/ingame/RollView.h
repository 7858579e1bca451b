#pragma once
// The roll prompt ("xibRollView"): a box with a large title and a small subtitle under an arrow that bounces
// towards the dice. An item controller the HUD owns.
//
// Declared so far: the class record, the outlets the layout fills, the named actions (the arrow animations' ends,
// which do nothing yet) and init, which names the layout. The prompt's behaviour comes with the in-game screens.

#include "uikit/views/UIViewController.h"

class UIImageView;
class UIView;
class vUILabel;

class RollView : public UIViewController {
    D_DECLARE_CLASS(RollView, UIViewController)

public:
    RollView() = default;

    // Names "xibRollView" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;
    virtual Kestrin::dObject* arrowBounceUpStop(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* arrowBounceDownStop(Kestrin::dArray* arguments);

    // Outlets of the layout.
    vUILabel* m_pTitleLabel = nullptr;
    vUILabel* m_pSubtitleLabel = nullptr;
    UIImageView* m_pArrowImage = nullptr;
    UIImageView* m_pLeftCap = nullptr;
    UIImageView* m_pFillView = nullptr;
    UIImageView* m_pRightCap = nullptr;
    UIView* m_pBox = nullptr;

protected:
    ~RollView() override = default;
};
