#pragma once
// The players' panels: PlayerBox (one bubble with token, money, trade and jail icons: "xibPlayerBox"),
// PlayerBoxHighlight (the lit tray behind the current player: "xibPlayerBoxHighlight"),
// PlayerBoxTableTopController (a PlayerBox for a table-top corner, with its trays and next-player text:
// "xibPlayerBoxTableTop"), and the views that hold them: PlayerBar (the tray of bubbles along the top of the
// normal HUD) and PlayerBoxTableTop (one corner of the table-top HUD).
//
// Built so far: the bubble's index, token, money, elimination and highlight (what the deal screens' panels
// use), and the bar's layout and highlight move. The pulse and the icon fades, and the table-top box's own
// behaviour, come with the in-game screens.

#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

#include <cstdint>

class RoundedImageView;
class UIImageView;
class vUILabel;

class PlayerBox : public UIViewController {
    D_DECLARE_CLASS(PlayerBox, UIViewController)

public:
    PlayerBox() = default;

    // Names "xibPlayerBox" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;
    // The box of a player: the layout named and built, index, token and elimination applied, highlight hidden;
    // null when the layout cannot be loaded.
    PlayerBox* initWithIndex(uint32_t index, uint32_t token, bool eliminated);

    void setIndex(uint32_t index);
    void setToken(uint32_t token);
    void setEliminated(bool eliminated);
    // hide true: the white money text; false (the current player): the dark one. An eliminated box shows none.
    void hideHighlight(bool hide);
    // Both money texts, also for an unchanged amount.
    void setMoney(int32_t amount);
    void viewDidLoad() override;
    void dealloc() override;

    // Outlets of the layouts.
    UIImageView* m_pBubbleImage = nullptr;
    UIImageView* m_pJailIcon = nullptr;
    RoundedImageView* m_pTokenImage = nullptr;
    vUILabel* m_pCashLabel = nullptr;
    vUILabel* m_pCashLabelHiLi = nullptr;
    UIImageView* m_pTradeIcon = nullptr;

    bool m_bEliminated = false;
    bool m_bHighlightHidden = true;
    uint32_t m_nToken = 0;  // 0: none yet
    int32_t m_nIndex = -1;  // -1: none yet
    int32_t m_nMoney = 0;

protected:
    ~PlayerBox() override = default;

    void doSetIndex();
    void doSetToken();
    void doSetMoney();
    void applyHighlight();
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

// Up to four bubbles side by side between the tray's caps, the highlight tray behind one of them.
class PlayerBar : public UIView {
    D_DECLARE_CLASS(PlayerBar, UIView)

public:
    static constexpr uint32_t kMaxBubbles = 4;

    PlayerBar() = default;

    Kestrin::dObject* init() override;
    UIView* initWithCoder(NSCoder* coder) override;
    void dealloc() override;

    // A fifth bubble and beyond are not taken.
    void addBubble(UIView* bubble);
    // Lays the row out with the current sizes; nothing before the first bubble.
    void finalizeShelf();
    // Slides the highlight to the player's slot in 0.25 s.
    void setHighlightedPlayer(uint32_t player);
    // The named action that ends the slide.
    virtual Kestrin::dObject* setHighlightedPlayerComplete(Kestrin::dArray* arguments);
    uint16_t getFirstPlayerX() const { return uint16_t(m_nFirstPlayerX); }
    uint16_t getPlayerWidth() const { return uint16_t(m_nPlayerWidth); }
    UIView* getContainer() const { return m_pContainer; }

    UIView* m_pContainer = nullptr;  // owned
    UIImageView* m_pTrayLeft = nullptr;
    UIImageView* m_pTrayRight = nullptr;
    UIImageView* m_pTrayFill = nullptr;
    PlayerBoxHighlight* m_pHighlight = nullptr;  // owned
    uint32_t m_nBubbleCount = 0;
    UIView* m_aBubbles[kMaxBubbles] = {};  // not owned
    int32_t m_nHighlightedPlayer = 0;
    bool m_bFinalized = false;
    int32_t m_nFirstPlayerX = 0;
    int32_t m_nHighlightOffset = 0;
    int32_t m_nPlayerWidth = 0;

protected:
    ~PlayerBar() override = default;

private:
    void _myInit();
};

class PlayerBoxTableTop : public UIView {
    D_DECLARE_CLASS(PlayerBoxTableTop, UIView)

public:
    PlayerBoxTableTop() = default;

protected:
    ~PlayerBoxTableTop() override = default;
};
