#pragma once
// The players' panels: PlayerBox (one bubble with token, money, trade and jail icons: "xibPlayerBox"),
// PlayerBoxHighlight (the lit tray behind the current player: "xibPlayerBoxHighlight"),
// PlayerBoxTableTopController (a PlayerBox for a table-top corner, with its trays and next-player text:
// "xibPlayerBoxTableTop"), and the views that hold them: PlayerBar (the tray of bubbles along the top of the
// normal HUD), PlayerBoxTableTop (one corner of the table-top HUD) and PlayerQuadContainer (an image view that
// holds one box and places it by its content mode).
//
// Changes of what a box shows are bracketed for the special view that caches it (live while a change lasts): the
// highlight and the money at once, an icon fade until it ends, the token pulse while its timer runs.

#include "uikit/views/UIImageView.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

#include <cstdint>

namespace Kestrin {
class dTimer;
}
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
    // A text in both money labels (an amount, or a status where the money stands), at the largest size from the
    // layout's down to 10 points at which every word stays whole on its line and the lines stay in the label:
    // the labels wrap in their width less the "..." the wrap keeps free, a few digits at the layout's size. A
    // label one line high (the auction's, between the title bar and the bubble) takes a long status on one line.
    void setCashText(Kestrin::dString* text);
    // The texts the box has from the string table written again in the current one (after a language change):
    // the money in the language's form.
    virtual void retext();
    // Fade the icon in (alpha 1) or out (0) in the default duration.
    void setTradeIconVisible(bool visible);
    void setJailIconVisible(bool visible);
    // On: the token grows by a fifth and back (0.2 s each way) at most once per 0.6 s tick; a second start
    // keeps the one timer. Off: the timer goes, a running half finishes.
    void setPulseToken(bool on);
    bool isPulseTimerRunning() const { return m_pPulseTimer != nullptr; }
    void viewDidLoad() override;
    void dealloc() override;

    // Two retained label properties beside the outlets; the box's own logic uses only the outlets.
    D_OBJECT_PROPERTY(PlayerBox, vUILabel, moneyLabel);
    D_OBJECT_PROPERTY(PlayerBox, vUILabel, moneyLabelHiLi);
    virtual void _set_moneyLabel(vUILabel* label);
    virtual vUILabel* _get_moneyLabel() { return m_pMoneyLabelProperty; }
    virtual void _set_moneyLabelHiLi(vUILabel* label);
    virtual vUILabel* _get_moneyLabelHiLi() { return m_pMoneyLabelHiLiProperty; }

    // Named actions: the pulse timer's tick, a pulse half's end ({name, finished, context}), an icon fade's end.
    virtual Kestrin::dObject* pulseToken(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* setAlphaAnimationComplete(Kestrin::dArray* arguments);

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
    float m_fCashFontSize = 18;                // the layouts' size of the money labels' font
    Kestrin::dTimer* m_pPulseTimer = nullptr;  // one reference while pulsing
    bool m_bPulsing = false;
    vUILabel* m_pMoneyLabelProperty = nullptr;      // one reference
    vUILabel* m_pMoneyLabelHiLiProperty = nullptr;  // one reference

protected:
    ~PlayerBox() override = default;

    void fadeIcon(UIImageView* icon, bool visible);
    void doSetIndex();
    void doSetToken();
    void doSetMoney();
    void applyHighlight();
};

class PlayerBoxTableTopController : public PlayerBox {
    D_DECLARE_CLASS(PlayerBoxTableTopController, PlayerBox)

public:
    // The smallest drawn size the "next" caption beside the puck is set in to fit.
    static constexpr float kSmallestNextCaption = 12.0f;

    PlayerBoxTableTopController() = default;

    // "xibPlayerBoxTableTop" loaded at once, the highlight flag clear; null when the layout cannot be loaded.
    Kestrin::dObject* init() override;
    // The caption's text, then hidden.
    void viewDidLoad() override;
    // The box's highlight rule, then the lit tray shown exactly while highlighted.
    void hideHighlight(bool hide);
    void showNextLabel(bool show);
    // The money, and the caption in the current language whether it shows or not.
    void retext() override;

    UIImageView* m_pTrayImage = nullptr;
    UIImageView* m_pTrayImageHiLi = nullptr;
    vUILabel* m_pNextLabel = nullptr;

protected:
    ~PlayerBoxTableTopController() override = default;

private:
    void setNextCaption();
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

    // A fifth bubble and beyond are not taken (with a log line).
    void addBubble(UIView* bubble);
    // Forgets the bubbles (their views stay where they are: their owner takes them out).
    void clearBubbles();
    // Lays the row out with the current sizes; nothing before the first bubble.
    void finalizeShelf();
    // The container's x for half the spare width, to the nearest point, halves away from zero.
    static float RoundGap(float gap);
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

// The view a table-top side shows: it makes and owns one PlayerBoxTableTopController, holds its view and passes
// every operation on to it.
class PlayerBoxTableTop : public UIView {
    D_DECLARE_CLASS(PlayerBoxTableTop, UIView)

public:
    PlayerBoxTableTop() = default;

    Kestrin::dObject* init() override;
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    void dealloc() override;

    void setIndex(uint32_t index);
    void setToken(uint32_t token);
    void setEliminated(bool eliminated);
    void setTradeIconVisible(bool visible);
    void setJailIconVisible(bool visible);
    void setPulseToken(bool on);
    void setMoney(int32_t amount);
    void hideHighlight(bool hide);
    void showNextLabel(bool show);
    void retext();
    virtual Kestrin::dObject* pulseToken(Kestrin::dArray* arguments);

    PlayerBoxTableTopController* m_pController = nullptr;  // owned

protected:
    ~PlayerBoxTableTop() override = default;

private:
    void doInit();
};

// An image view holding one player box, whose view it places inside its own frame by its content mode: start,
// centre or end on each axis, the box keeping its size.
class PlayerQuadContainer : public UIImageView {
    D_DECLARE_CLASS(PlayerQuadContainer, UIImageView)

public:
    // 0 start (left or top), 1 centre, 2 end (right or bottom).
    struct Alignment {
        int horizontal = 0;
        int vertical = 0;
    };

    PlayerQuadContainer() = default;

    D_OBJECT_PROPERTY(PlayerQuadContainer, PlayerBox, playerBox);
    virtual void _set_playerBox(PlayerBox* box);
    virtual PlayerBox* _get_playerBox() { return m_pPlayerBoxProperty; }

    // Lets go of the box held before (its view leaves this one), holds the new one and adds its view.
    void setPlayerBox(PlayerBox* box);
    PlayerBox* heldBox() const { return m_pBox; }
    void layoutSubviews() override;
    void dealloc() override;

    static Alignment uiViewContentModeToContentAlignment(int32_t mode);

protected:
    ~PlayerQuadContainer() override = default;

private:
    PlayerBox* m_pBox = nullptr;                // one reference
    PlayerBox* m_pPlayerBoxProperty = nullptr;  // the property's own reference
};
