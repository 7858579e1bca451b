#pragma once
// A graph bar of the dice-statistics heat map: a GraphBar view whose controller ("xibGraphBar") holds two
// narrow bars side by side, the computer players' and the human players', each of three images (child 0 the
// bottom cap, 1 the fill, 2 the top cap).
//
// Declared so far: the class records, the outlets the layout fills and init, which names the layout. The
// bars' set-up (GraphBar::doInit) and sizing come with the in-game screens.

#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class UIView;

class GraphBar : public UIView {
    D_DECLARE_CLASS(GraphBar, UIView)

public:
    GraphBar() = default;

protected:
    ~GraphBar() override = default;
};

class GraphBarController : public UIViewController {
    D_DECLARE_CLASS(GraphBarController, UIViewController)

public:
    GraphBarController() = default;

    // Names "xibGraphBar" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pAIBar = nullptr;
    UIView* m_pPlayerBar = nullptr;

protected:
    ~GraphBarController() override = default;
};
