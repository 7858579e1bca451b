#pragma once
// The screen base the main menu and the options screen share: the music pop-up's entry points, which do
// nothing of their own; everything else passes to the screen base.

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class UIView;

class MusicPopupViewController : public BaseViewController, public MusicPopupProtocol {
    D_DECLARE_CLASS(MusicPopupViewController, BaseViewController)

public:
    MusicPopupViewController() = default;

    virtual void showMusicPopup(UIView*) {}
    void backgrounded(bool) override {}

protected:
    ~MusicPopupViewController() override = default;
};
