#pragma once
// A graph bar of the dice-statistics heat map: a GraphBar view whose controller ("xibGraphBar") holds two
// narrow bars side by side, the computer players' and the human players', each of three images (child 0 the
// bottom cap, 1 the fill, 2 the top cap). A bar is filled from the bottom to a fraction of the view's height:
// a value at or below the float epsilon draws nothing, one above 1 the full height.
//
// Main thread only.

#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class GraphBarController;

class GraphBar : public UIView {
    D_DECLARE_CLASS(GraphBar, UIView)

public:
    GraphBar() = default;

    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    void dealloc() override;

    // Makes the controller and adds its view on the first call; every call gives that view the bar's size.
    void doInit();
    void setPlayerPercent(float human, float computer);
    void setPlayerPercent(float human);
    void setAIPercent(float computer);
    GraphBarController* controller() const { return m_pController; }

    GraphBarController* m_pController = nullptr;  // one reference

protected:
    ~GraphBar() override = default;
};

class GraphBarController : public UIViewController {
    D_DECLARE_CLASS(GraphBarController, UIViewController)

public:
    GraphBarController() = default;

    // Names "xibGraphBar" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;
    void viewDidLoad() override;

    // The smallest height a bar is drawn with once it shows anything: none.
    float calculateMinBarHeight(UIView* bar) const;
    void setPlayerPercent(float human, float computer);
    void setPlayerPercent(float human);
    void setAIPercent(float computer);
    // The fraction of the view's height a value fills (0, the minimum, the value, or 1).
    float barPercent(float value, float minHeight);
    // The bar's frame grows from the bottom of the view; its caps shrink when it is lower than they are.
    void resizeBar(UIView* bar, float fraction);

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pAIBar = nullptr;
    UIView* m_pPlayerBar = nullptr;
    float m_playerMinHeight = 0;
    float m_aiMinHeight = 0;

protected:
    ~GraphBarController() override = default;
};
