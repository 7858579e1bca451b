#pragma once
// The help and about menu (slot 34, "xibHelpAndAbout") and the help text page (slot 35,
// "xibHelpAboutTextController"): the same framed window over a backdrop that keeps its touches, with a scrolling
// list of eleven topic buttons or one scrolling body text, a scroll indicator and the return button in a dock.
//
// Declared so far: the class record, the outlets the layout fills and the named actions it wires, which do
// nothing yet. The behaviour comes with the screens' issues, in place here; until then the game program keeps the
// screen manager's stand-in for this slot, so this library is linked only by the layouts' users.
// The logo outlet is the base's m_logoImageView, stored by the layout without a reference of its own.
//
// The page's m_pGameTipsBodyLabel is made by the layout but placed in no parent; the root keeps it until the
// tree is freed.

#include "screens/BaseViewController.h"

class QuorvaneButton;
class QuorvaneScrollView;
class ScrollIndicator;
class UIView;
class vUILabel;
class vUITextView;

class HelpAndAbout : public BaseViewController {
    D_DECLARE_CLASS(HelpAndAbout, BaseViewController)

public:
    HelpAndAbout() = default;

    // The topics' buttons and the return button, on touch up inside; the last two are in the action table
    // but wired by no layout.
    virtual Kestrin::dObject* aboutButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* eulaButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* privacyButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* tosButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* overviewButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* controlsButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* gameSetupButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* gameplayButton(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* cheatsButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* pauseOptionsButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* gameTipsButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* cancelButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* usageButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* localNetworkButtonPressed(Kestrin::dArray* arguments);

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pWindow = nullptr;
    UIView* m_pBackdrop = nullptr;
    ScrollIndicator* m_pScrollIndicator = nullptr;
    QuorvaneScrollView* m_pTopicScrollView = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    QuorvaneButton* m_pAboutButton = nullptr;
    vUILabel* m_pAboutLabel = nullptr;
    QuorvaneButton* m_pEulaButton = nullptr;
    vUILabel* m_pEulaLabel = nullptr;
    QuorvaneButton* m_pPrivacyButton = nullptr;
    vUILabel* m_pPrivacyLabel = nullptr;
    QuorvaneButton* m_pTosButton = nullptr;
    vUILabel* m_pTosLabel = nullptr;
    QuorvaneButton* m_pOverviewButton = nullptr;
    vUILabel* m_pOverviewLabel = nullptr;
    QuorvaneButton* m_pControlsButton = nullptr;
    vUILabel* m_pControlsLabel = nullptr;
    QuorvaneButton* m_pGameSetupButton = nullptr;
    vUILabel* m_pGameSetupLabel = nullptr;
    QuorvaneButton* m_pGameplayButton = nullptr;
    vUILabel* m_pGameplayLabel = nullptr;
    QuorvaneButton* m_pCheatsButton = nullptr;
    vUILabel* m_pCheatsLabel = nullptr;
    QuorvaneButton* m_pPauseOptionsButton = nullptr;
    vUILabel* m_pPauseOptionsLabel = nullptr;
    QuorvaneButton* m_pGameTipsButton = nullptr;
    vUILabel* m_pGameTipsLabel = nullptr;
    vUILabel* m_pReturnLabel = nullptr;
    QuorvaneButton* m_pReturnButton = nullptr;

protected:
    ~HelpAndAbout() override = default;
};

class HelpAboutTextController : public BaseViewController {
    D_DECLARE_CLASS(HelpAboutTextController, BaseViewController)

public:
    HelpAboutTextController() = default;

    virtual Kestrin::dObject* cancelButtonPressed(Kestrin::dArray* arguments);

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pWindow = nullptr;
    UIView* m_pBackdrop = nullptr;
    vUITextView* m_pTextView = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    ScrollIndicator* m_pScrollIndicator = nullptr;
    vUILabel* m_pBodyLabel = nullptr;
    vUILabel* m_pGameTipsBodyLabel = nullptr;
    vUILabel* m_pReturnLabel = nullptr;
    QuorvaneButton* m_pReturnButton = nullptr;

protected:
    ~HelpAboutTextController() override = default;
};
