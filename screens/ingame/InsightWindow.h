#pragma once
// The content of an insight window ("xibInsightWindow"): up to four players' tokens with a percentage under
// each, in a large or a small box.
//
// Declared so far: the class record, the outlets the layout fills and init, which names the layout. The
// window's behaviour comes with the in-game screens.

#include "uikit/views/UIViewController.h"

class UIImageView;
class UIView;
class vUILabel;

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
