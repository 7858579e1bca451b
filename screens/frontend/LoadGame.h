#pragma once
// The load-game screen (slot 10, "xibLoadGame", no landscape layout): a window with a scrolling list of saves
// (one SaveSlotButton each), its scroll indicator and a return button.
//
// Declared so far: the class record, the outlets the layout fills and the named actions of the return button and
// of the entries' delegate (no effect yet). The screen's behaviour comes with the front-end screens (see
// SplashScreen.h on linking).

#include "screens/BaseViewController.h"

class QuorvaneButton;
class QuorvaneScrollView;
class ScrollIndicator;
class UIView;
class vUILabel;

class LoadGame : public BaseViewController {
    D_DECLARE_CLASS(LoadGame, BaseViewController)

public:
    LoadGame() = default;

    virtual Kestrin::dObject* resumeButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* saveSlotPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* saveSlotDeleted(Kestrin::dArray* arguments);

    // The tree goes with the views: no outlet may point into it afterwards.
    void postUnload() override;

    // Outlets of the layout (the logo is the base's m_logoImageView).
    ScrollIndicator* m_scrollIndicator = nullptr;
    QuorvaneScrollView* m_slotScrollView = nullptr;
    QuorvaneButton* m_returnButton = nullptr;
    vUILabel* m_returnLabel = nullptr;
    UIView* m_windowView = nullptr;
    vUILabel* m_titleLabel = nullptr;

protected:
    ~LoadGame() override = default;
};
