// The head-up display of the table-top mode: a player box in each corner (the containers stick out 30 points
// past the design's edges), a dock along the bottom and one along the top for the far side, the fast-forward
// column and two tips on two full-screen pass-through layers. The root and the layers take the screen's size as
// it is while the layout builds; a later rotation does not resize them (the HUD does).

#include "engine/core/PxDeviceInfo.h"
#include "layouts/LayoutKit.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/TipPopup.h"
#include "screens/ingame/Hud.h"
#include "screens/ingame/PlayerBox.h"
#include "screens/vUIDock.h"
#include "uikit/views/GhostView.h"

using namespace Layouts;

QV_LAYOUT(xibInTabletop, InTabletop, GhostView)

namespace xibInTabletop_1024x768_init_namespace {
CGRect ScreenFrame() {
    return CGRectMake(0, 0, float(pellix::PxDeviceInfo::getScreenWidth()),
                      float(pellix::PxDeviceInfo::getScreenHeight()));
}
}  // namespace xibInTabletop_1024x768_init_namespace

InTabletop* xibInTabletop_1024x768_init_namespace::xibInTabletop_init_impl(InTabletop* controller, GhostView* root) {
    const Look clear{.background = White(1, 0)};
    GhostView* tipLayer = NewView<GhostView>(ScreenFrame(), clear);
    QV_OUTLET(controller, m_pTipLayer, tipLayer);
    GhostView* fastForwardLayer = NewView<GhostView>(ScreenFrame(), clear);
    QV_OUTLET(controller, m_pFastForwardLayer, fastForwardLayer);
    UIView* fastForwardColumn = NewView<UIView>(CGRectMake(0, 0, 85, 132), {.tag = 20, .background = White(1, 0)});
    QV_OUTLET(controller, m_pFastForwardView, fastForwardColumn);
    TipPopup* manageTip = NewView<TipPopup>(CGRectMake(196, 150, 525, 84), {.tag = 26, .background = White(1, 0)});
    QV_OUTLET(controller, m_pManageTip, manageTip);
    SpecialView* bottomRightCorner = NewView<SpecialView>(CGRectMake(622, 878, 176, 176), clear);
    PlayerBoxTableTop* bottomRightBox = NewView<PlayerBoxTableTop>(CGRectMake(0, 0, 176, 176), clear);
    QV_OUTLET(controller, m_apPlayerBoxes[0], bottomRightBox);
    QuorvaneButton* fastForwardButton = NewButton<QuorvaneButton>(
        CGRectMake(0, 0, 85, 52), AllStates("fastForward.png"), {.tag = 22, .background = White(1, 0)});
    // Only a touch that ends inside the button ends the fast forward: sliding off it keeps the speed.
    Wire(fastForwardButton, controller, "enableFF", UIControlEventTouchDown);
    Wire(fastForwardButton, controller, "disableFF", UIControlEventTouchUpInside);
    SpecialView* bottomLeftCorner = NewView<SpecialView>(CGRectMake(-30, 878, 176, 176), clear);
    PlayerBoxTableTop* bottomLeftBox = NewView<PlayerBoxTableTop>(CGRectMake(0, 0, 176, 176), clear);
    QV_OUTLET(controller, m_apPlayerBoxes[1], bottomLeftBox);
    TipPopup* endTurnTip = NewView<TipPopup>(CGRectMake(196, 261, 525, 84), {.tag = 12123, .background = White(1, 0)});
    QV_OUTLET(controller, m_pEndTurnTip, endTurnTip);
    QuorvaneButton* skipButton = NewButton<QuorvaneButton>(CGRectMake(0, 80, 85, 52), AllStates("fastForward_End.png"),
                                                           {.tag = 21, .background = White(1, 0)});
    Wire(skipButton, controller, "skipButton", UIControlEventTouchUpInside);
    SpecialView* topLeftCorner = NewView<SpecialView>(CGRectMake(-30, -30, 176, 176), clear);
    PlayerBoxTableTop* topLeftBox = NewView<PlayerBoxTableTop>(CGRectMake(0, 0, 176, 176), clear);
    QV_OUTLET(controller, m_apPlayerBoxes[2], topLeftBox);
    SpecialView* topDockContainer = NewView<SpecialView>(CGRectMake(0, -1, 768, 87), clear);
    vUIDockTop* topDock = NewView<vUIDockTop>(CGRectMake(0, -1, 768, 87), {.tag = 3, .background = White(1, 0)});
    QV_OUTLET(controller, m_pDockTop, topDock);
    SpecialView* bottomDockContainer = NewView<SpecialView>(CGRectMake(0, 937, 768, 87), clear);
    vUIDock* dock = NewView<vUIDock>(CGRectMake(0, 0, 768, 87), {.tag = 3, .background = White(1, 0)});
    QV_OUTLET(controller, m_pDock, dock);
    SpecialView* topRightCorner = NewView<SpecialView>(CGRectMake(622, -30, 176, 176), clear);
    PlayerBoxTableTop* topRightBox = NewView<PlayerBoxTableTop>(CGRectMake(0, 0, 176, 176), clear);
    QV_OUTLET(controller, m_apPlayerBoxes[3], topRightBox);
    Configure(root, ScreenFrame(), {.contentMode = 9, .background = White(1, 0)});

    Add(bottomDockContainer, dock);
    Add(root, bottomDockContainer);
    Add(topDockContainer, topDock);
    Add(root, topDockContainer);
    Add(bottomRightCorner, bottomRightBox);
    Add(root, bottomRightCorner);
    Add(bottomLeftCorner, bottomLeftBox);
    Add(root, bottomLeftCorner);
    Add(topLeftCorner, topLeftBox);
    Add(root, topLeftCorner);
    Add(topRightCorner, topRightBox);
    Add(root, topRightCorner);
    Add(tipLayer, endTurnTip);
    Add(tipLayer, manageTip);
    Add(root, tipLayer);
    Add(fastForwardColumn, skipButton);
    Add(fastForwardColumn, fastForwardButton);
    Add(fastForwardLayer, fastForwardColumn);
    Add(root, fastForwardLayer);

    controller->view = root;
    QV_OUTLET(controller, m_pGhostView, root);
    return controller;
}
