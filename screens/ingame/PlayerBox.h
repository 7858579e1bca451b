#pragma once
// The players' panels: PlayerBox (one bubble with token, money, trade and jail icons: "xibPlayerBox"),
// PlayerBoxHighlight (the lit tray behind the current player: "xibPlayerBoxHighlight"),
// PlayerBoxTableTopController (a PlayerBox for a table-top corner, with its trays and next-player text:
// "xibPlayerBoxTableTop"), and the views that hold them: PlayerBar (the tray of bubbles along the top of the
// normal HUD) and PlayerBoxTableTop (one corner of the table-top HUD).
//
// Declared so far: the class records, the outlets the layouts fill and the controllers' init, which names the
// layout. The panels' behaviour comes with the in-game screens.

#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class RoundedImageView;
class UIImageView;
class vUILabel;

class PlayerBox : public UIViewController {
    D_DECLARE_CLASS(PlayerBox, UIViewController)

public:
    PlayerBox() = default;

    // Names "xibPlayerBox" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;

    // Outlets of the layouts.
    UIImageView* m_pBubbleImage = nullptr;
    UIImageView* m_pJailIcon = nullptr;
    RoundedImageView* m_pTokenImage = nullptr;
    vUILabel* m_pCashLabel = nullptr;
    vUILabel* m_pCashLabelHiLi = nullptr;
    UIImageView* m_pTradeIcon = nullptr;

protected:
    ~PlayerBox() override = default;
};

class PlayerBoxTableTopController : public PlayerBox {
    D_DECLARE_CLASS(PlayerBoxTableTopController, PlayerBox)

public:
    PlayerBoxTableTopController() = default;

    // Names "xibPlayerBoxTableTop".
    Kestrin::dObject* init() override;

    UIImageView* m_pTrayImage = nullptr;
    UIImageView* m_pTrayImageHiLi = nullptr;
    vUILabel* m_pNextLabel = nullptr;

protected:
    ~PlayerBoxTableTopController() override = default;
};

class PlayerBoxHighlight : public UIViewController {
    D_DECLARE_CLASS(PlayerBoxHighlight, UIViewController)

public:
    PlayerBoxHighlight() = default;

    // Names "xibPlayerBoxHighlight".
    Kestrin::dObject* init() override;

protected:
    ~PlayerBoxHighlight() override = default;
};

class PlayerBar : public UIView {
    D_DECLARE_CLASS(PlayerBar, UIView)

public:
    PlayerBar() = default;

protected:
    ~PlayerBar() override = default;
};

class PlayerBoxTableTop : public UIView {
    D_DECLARE_CLASS(PlayerBoxTableTop, UIView)

public:
    PlayerBoxTableTop() = default;

protected:
    ~PlayerBoxTableTop() override = default;
};
