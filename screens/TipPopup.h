#pragma once
// The tip pop-up: a view that shows a one-line tip in a box ("xibTipPopup", loaded by its TipPopupController).
//
// Declared so far: the class records, the controller's outlet and its init, which names the layout. The tip's
// behaviour comes with the widget itself.

#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class vUILabel;

class TipPopupController : public UIViewController {
    D_DECLARE_CLASS(TipPopupController, UIViewController)

public:
    TipPopupController() = default;

    // Names "xibTipPopup" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;

    vUILabel* m_pTextLabel = nullptr;  // outlet of the layout

protected:
    ~TipPopupController() override = default;
};

class TipPopup : public UIView {
    D_DECLARE_CLASS(TipPopup, UIView)

public:
    TipPopup() = default;

protected:
    ~TipPopup() override = default;
};
