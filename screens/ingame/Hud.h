#pragma once
// The in-game head-up displays: HudBase (the dock, the fast-forward column, two tips, the pass-through root),
// InGame (the normal HUD, slot 13, "xibInGame": adds the player bar) and InTabletop (the table-top HUD, slot 14,
// "xibInTabletop": a second dock, two full-screen layers and the four corner player boxes).
//
// Declared so far: the class records, the outlets the layouts fill and the named actions the layouts wire, which
// do nothing yet. The HUDs' behaviour comes with the in-game screens; until then the game program keeps the
// screen manager's stand-ins for these slots, so this library is linked only by the layouts' users.

#include "screens/BaseViewController.h"

class GhostView;
class PlayerBar;
class PlayerBoxTableTop;
class TipPopup;
class UIView;
class vUIDock;
class vUIDockTop;

class HudBase : public BaseViewController {
    D_DECLARE_CLASS(HudBase, BaseViewController)

public:
    HudBase() = default;

    // Fast forward held (touch down), released inside the button (touch up inside); skip the walk.
    virtual Kestrin::dObject* enableFF(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* disableFF(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* skipButton(Kestrin::dArray* arguments);

    // Outlets of the layouts (plain pointers into the view tree).
    vUIDock* m_pDock = nullptr;
    UIView* m_pFastForwardView = nullptr;
    TipPopup* m_pManageTip = nullptr;
    TipPopup* m_pEndTurnTip = nullptr;
    GhostView* m_pGhostView = nullptr;

protected:
    ~HudBase() override = default;
};

class InGame : public HudBase {
    D_DECLARE_CLASS(InGame, HudBase)

public:
    InGame() = default;

    PlayerBar* m_pPlayerBar = nullptr;  // outlet

protected:
    ~InGame() override = default;
};

class InTabletop : public HudBase {
    D_DECLARE_CLASS(InTabletop, HudBase)

public:
    InTabletop() = default;

    // Outlets: the far side's dock, the two full-screen layers, the corner boxes bottom right, bottom left,
    // top left, top right.
    vUIDockTop* m_pDockTop = nullptr;
    GhostView* m_pTipLayer = nullptr;
    GhostView* m_pFastForwardLayer = nullptr;
    PlayerBoxTableTop* m_apPlayerBoxes[4] = {};

protected:
    ~InTabletop() override = default;
};
