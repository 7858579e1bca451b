#pragma once
// The dock: a bar of action icons along a screen edge (vUIDock; vUIDockTop on the far side of a table-top game),
// one vUIDockIcon per item, each built from "xibvUIDockIcon": a button and its caption.
//
// Declared so far: the class records, the icon's outlets, its named action "action" (no effect yet) and its
// init, which names the layout. The dock's behaviour comes with the widget itself.

#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class QuorvaneButton;
class vUILabel;

class vUIDockIcon : public UIViewController {
    D_DECLARE_CLASS(vUIDockIcon, UIViewController)

public:
    vUIDockIcon() = default;

    // Names "xibvUIDockIcon" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;
    // The icon's button was pressed.
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);

    // Outlets of the layout.
    QuorvaneButton* m_pButton = nullptr;
    vUILabel* m_pLabel = nullptr;

protected:
    ~vUIDockIcon() override = default;
};

class vUIDock : public UIView {
    D_DECLARE_CLASS(vUIDock, UIView)

public:
    vUIDock() = default;

protected:
    ~vUIDock() override = default;
};

class vUIDockTop : public vUIDock {
    D_DECLARE_CLASS(vUIDockTop, vUIDock)

public:
    vUIDockTop() = default;

protected:
    ~vUIDockTop() override = default;
};
