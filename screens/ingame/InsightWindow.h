#pragma once
// An insight window of the build screen: a box with one cell per player (1 to 4), each the player's token over a
// whole percentage. InsightWindow is the plain view the build screen places; it owns an InsightWindowController
// over "xibInsightWindow", whose cells it arranges by the player count: one player centred in the bottom row of
// the small box, two in the bottom row, three with the third centred below the first two, four in the 2 x 2 grid.
//
// Main thread only.

#include <cstdint>

#include "uikit/foundation/CGGeometry.h"
#include "uikit/views/UIView.h"
#include "uikit/views/UIViewController.h"

struct InsightWindowParam;
class UIImageView;
class UIView;
class vUILabel;

class InsightWindowController : public UIViewController {
    D_DECLARE_CLASS(InsightWindowController, UIViewController)

public:
    InsightWindowController() = default;

    // Names "xibInsightWindow" in the screen manager's UI bundle; the view is built when first read.
    Kestrin::dObject* init() override;
    // Records the places of the cells and the two centre slots, then hides the cells, the slots and the small box.
    void viewDidLoad() override;

    void setData(const InsightWindowParam* param);
    int32_t getNumPlayers() const { return m_numPlayers; }
    // Null for an index outside 0 to 3.
    UIImageView* getPlayerImageView(int32_t player) const;
    vUILabel* getPlayerLabel(int32_t player) const;

    // Outlets of the layout; the slots are top left, top right, bottom left, bottom right.
    UIView* m_apPlayerSlots[4] = {};
    UIImageView* m_apPlayerImages[4] = {};
    vUILabel* m_apPlayerLabels[4] = {};
    UIView* m_pCentreSlotTop = nullptr;
    UIView* m_pCentreSlotBottom = nullptr;
    UIImageView* m_pLargeBoxImage = nullptr;
    UIImageView* m_pSmallBoxImage = nullptr;

    // Cell 1, the top centre, cell 2, cell 3, the bottom centre, cell 4, as laid out.
    CGPoint m_cellOrigins[6] = {};
    uint8_t m_numPlayers = 0;

protected:
    ~InsightWindowController() override = default;
};

class InsightWindow : public UIView {
    D_DECLARE_CLASS(InsightWindow, UIView)

public:
    InsightWindow() = default;

    Kestrin::dObject* init() override;
    UIView* initWithFrame(const CGRect& frame) override;
    UIView* initWithCoder(NSCoder* coder) override;
    void dealloc() override;
    void doInit();

    void setData(const InsightWindowParam* param);
    int32_t getNumPlayers() const;
    UIImageView* getPlayerImageView(int32_t player) const;
    vUILabel* getPlayerLabel(int32_t player) const;

    InsightWindowController* m_controller = nullptr;  // one reference

protected:
    ~InsightWindow() override = default;
};
