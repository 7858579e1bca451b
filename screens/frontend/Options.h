#pragma once
// The options screen (slot 33, "xibOptions", no landscape layout): a window of option rows (two volume sliders;
// language, dice and music buttons with their values and pop-up lists; the animations and did-you-know
// toggles), a return button, a full-screen touch shield under the window and the two frame holders that give
// the window its heights with and without the did-you-know row.
//
// Declared so far: the class record, the outlets the layout fills and the named actions (no effect yet). The
// screen's behaviour comes with the front-end screens (see SplashScreen.h on linking); its base is the screen
// base until the music pop-up base of the main menu and the options lands.
//
// The stop-music button and caption are made by the layout but placed in no parent: they hold the layout's
// reference, which postUnload and dealloc give back.

#include "screens/BaseViewController.h"

class PopupList;
class QuorvaneButton;
class UISlider;
class UIView;
class vUILabel;

class Options : public BaseViewController {
    D_DECLARE_CLASS(Options, BaseViewController)

public:
    Options() = default;

    // Every button and both sliders (the sender tells them apart).
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    // The three pop-up lists' choices.
    virtual Kestrin::dObject* popupItemChosen(Kestrin::dArray* arguments);
    // Wired by no layout.
    virtual Kestrin::dObject* sliderComplete(Kestrin::dArray* arguments);

    // Gives back the unattached views' references and forgets every outlet.
    void postUnload() override;
    void dealloc() override;

    // Outlets of the layout (the logo is the base's m_logoImageView).
    vUILabel* m_titleLabel = nullptr;
    vUILabel* m_returnLabel = nullptr;
    QuorvaneButton* m_returnButton = nullptr;
    vUILabel* m_musicVolumeCaption = nullptr;
    UISlider* m_musicVolumeSlider = nullptr;
    vUILabel* m_effectVolumeCaption = nullptr;
    UISlider* m_effectVolumeSlider = nullptr;
    vUILabel* m_languageCaption = nullptr;
    QuorvaneButton* m_languageButton = nullptr;
    vUILabel* m_languageValueLabel = nullptr;
    PopupList* m_languagePopup = nullptr;
    vUILabel* m_animationsCaption = nullptr;
    QuorvaneButton* m_animationsButton = nullptr;
    vUILabel* m_animationsValueLabel = nullptr;
    vUILabel* m_diceCaption = nullptr;
    QuorvaneButton* m_diceButton = nullptr;
    vUILabel* m_diceValueLabel = nullptr;
    PopupList* m_dicePopup = nullptr;
    vUILabel* m_musicStateCaption = nullptr;
    QuorvaneButton* m_musicStateButton = nullptr;
    vUILabel* m_musicStateValueLabel = nullptr;
    PopupList* m_musicStatePopup = nullptr;
    vUILabel* m_dykCaption = nullptr;
    QuorvaneButton* m_dykButton = nullptr;
    vUILabel* m_dykValueLabel = nullptr;
    QuorvaneButton* m_stopMusicButton = nullptr;  // unattached: holds the layout's reference
    vUILabel* m_stopMusicCaption = nullptr;       // unattached: holds the layout's reference
    UIView* m_windowFrameWithoutDyk = nullptr;
    UIView* m_windowFrameWithDyk = nullptr;
    UIView* m_windowView = nullptr;
    UIView* m_touchShield = nullptr;

protected:
    ~Options() override = default;

private:
    void releaseLayoutViews();
};
