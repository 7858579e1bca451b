#pragma once
// The popup list: a drop-down frame ("xibPopupList", loaded by its PopupListController) with one entry
// ("xibPopupListButton", a PopupListButton) per item.
//
// Declared so far: the class records, the outlets the two layouts fill and the controllers' init, which names
// the layout. The list's behaviour comes with the widget itself.

#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class UIButton;
class UIImageView;
class vUILabel;

class PopupListController : public UIViewController {
    D_DECLARE_CLASS(PopupListController, UIViewController)

public:
    PopupListController() = default;

    // Names "xibPopupList" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;

    // Outlets of the layout (plain pointers into the view tree).
    UIView* container = nullptr;
    UIView* buttonMarker = nullptr;
    UIImageView* imageLeft = nullptr;
    UIImageView* imageRight = nullptr;
    UIView* m_pStretchBand = nullptr;
    UIView* m_pBottomBand = nullptr;

protected:
    ~PopupListController() override = default;
};

class PopupListButton : public UIViewController {
    D_DECLARE_CLASS(PopupListButton, UIViewController)

public:
    PopupListButton() = default;

    // Names "xibPopupListButton" in the screen manager's UI bundle.
    Kestrin::dObject* init() override;

    // Outlets of the layout.
    UIImageView* highlight = nullptr;
    UIButton* button = nullptr;
    vUILabel* label = nullptr;

protected:
    ~PopupListButton() override = default;
};

class PopupList : public UIView {
    D_DECLARE_CLASS(PopupList, UIView)

public:
    PopupList() = default;

protected:
    ~PopupList() override = default;
};
