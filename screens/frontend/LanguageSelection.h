#pragma once
// The language selection screen (slot 2, "xibLanguageSelection"): a window with a language button and its
// pop-up list, an OK button, a spinner and the prompt's lines.
//
// Declared so far: the class record, the outlets the layout fills and the named action both buttons send (no
// effect yet). The screen's behaviour comes with the front-end screens (see SplashScreen.h on linking).

#include "screens/BaseViewController.h"

class PopupList;
class QuorvaneButton;
class UIActivityIndicatorView;
class UIView;
class vUILabel;

class LanguageSelection : public BaseViewController {
    D_DECLARE_CLASS(LanguageSelection, BaseViewController)

public:
    LanguageSelection() = default;

    // Sent by the language button and the OK button (the sender tells them apart).
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);

    // Outlets of the layout.
    QuorvaneButton* m_languageButton = nullptr;
    PopupList* m_languagePopup = nullptr;
    vUILabel* m_languageLabel = nullptr;
    vUILabel* m_okLabel = nullptr;
    UIView* m_windowView = nullptr;
    vUILabel* m_titleLabel = nullptr;
    QuorvaneButton* m_okButton = nullptr;
    UIActivityIndicatorView* m_activityIndicator = nullptr;
    vUILabel* m_promptLabel = nullptr;
    vUILabel* m_changeLaterLabel = nullptr;
    vUILabel* m_optionsMenuLabel = nullptr;

protected:
    ~LanguageSelection() override = default;
};
