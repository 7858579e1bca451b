#pragma once
// The content of an insight window ("xibInsightWindow"): up to four players' tokens with a percentage under
// each, in a large or a small box.
//
// Declared so far: the class record, the outlets the layout fills and init, which names the layout. The
// window's behaviour comes with the in-game screens.

#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

class UIImageView;
class UIView;
class vUILabel;
struct InsightWindowParam;

class InsightWindowController : public UIViewController {
    D_DECLARE_CLASS(InsightWindowController, UIViewController)

public:
    InsightWindowController() = default;

    // Names "xibInsightWindow" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;

    // Outlets of the layout; the slots are top left, top right, bottom left, bottom right.
    UIView* m_apPlayerSlots[4] = {};
    UIImageView* m_apPlayerImages[4] = {};
    vUILabel* m_apPlayerLabels[4] = {};
    UIView* m_pCentreSlotTop = nullptr;
    UIView* m_pCentreSlotBottom = nullptr;
    UIImageView* m_pLargeBoxImage = nullptr;
    UIImageView* m_pSmallBoxImage = nullptr;

protected:
    ~InsightWindowController() override = default;
};

// The insight window view the build screen floats over a square: it holds one InsightWindowController's content
// at its own size, made on the first data it is given.
//
// Declared so far: the content is made and the number of players kept; showing the tokens and percentages comes
// with the in-game screens.
class InsightWindow : public UIView {
    D_DECLARE_CLASS(InsightWindow, UIView)

public:
    InsightWindow() = default;

    void dealloc() override;
    // Makes the controller and puts its view in this one, at this view's size; once.
    void doInit();
    // Keeps the number of players (at most four) of the record.
    void setData(const InsightWindowParam* param);
    int32_t getNumPlayers() const { return m_numPlayers; }
    // Player i's token image view and percentage label; null before the content is made or for i outside 0-3.
    UIImageView* getPlayerImageView(int32_t i) const;
    vUILabel* getPlayerLabel(int32_t i) const;

    InsightWindowController* m_controller = nullptr;  // owned
    int32_t m_numPlayers = 0;

protected:
    ~InsightWindow() override = default;
};
