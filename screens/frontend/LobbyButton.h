#pragma once
// One host entry of the lobby's list ("xibLobbyButton", 352 x 67): the host's name under a button as wide as the
// entry. An item controller, in no screen slot; the lobby makes one per host. A press performs the delegate's
// named action with the entry as its argument. The layout wires no action: the lobby wires the button to the
// entry's "buttonPressed" when it places the entry.

#include "uikit/views/UIViewController.h"

class QuorvaneButton;
class vUILabel;

class LobbyButton : public UIViewController {
    D_DECLARE_CLASS(LobbyButton, UIViewController)

public:
    LobbyButton() = default;

    // Builds over "xibLobbyButton" of the screen manager's bundle; null (nothing kept) when that fails. The
    // selector's text must outlive the entry; the delegate is not retained, the text is.
    LobbyButton* initWithDelegate(Kestrin::dObject* delegate, const char* selector, Kestrin::dString* text);
    void setDelegate(Kestrin::dObject* delegate, const char* selector);
    void setText(Kestrin::dString* text);
    Kestrin::dString* getText() const { return m_pText; }

    virtual Kestrin::dObject* buttonPressed(Kestrin::dArray* arguments);
    void viewDidLoad() override;
    void dealloc() override;

    // Outlets of the layout.
    vUILabel* m_nameLabel = nullptr;
    QuorvaneButton* m_button = nullptr;

    Kestrin::dString* m_pText = nullptr;      // retained
    Kestrin::dObject* m_pDelegate = nullptr;  // not retained
    const char* m_pSelector = nullptr;        // not owned

protected:
    ~LobbyButton() override = default;
};
