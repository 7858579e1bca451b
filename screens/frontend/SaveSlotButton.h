#pragma once
// One entry of the load-game list ("xibSaveSlotButton", 392 x 59): a wide button with the save's date and its
// players and playing time over it, and a trash button beside it. An item controller, in no screen slot.
//
// Declared so far: the class record, the outlets the layout fills and the two named actions (no effect yet).
// Its behaviour comes with the load-game screen.

#include "uikit/views/UIViewController.h"

class QuorvaneButton;
class vUILabel;

class SaveSlotButton : public UIViewController {
    D_DECLARE_CLASS(SaveSlotButton, UIViewController)

public:
    SaveSlotButton() = default;

    virtual Kestrin::dObject* mainButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* trashButtonPressed(Kestrin::dArray* arguments);

    // Outlets of the layout.
    QuorvaneButton* m_mainButton = nullptr;
    QuorvaneButton* m_trashButton = nullptr;
    vUILabel* m_dateLabel = nullptr;
    vUILabel* m_infoLabel = nullptr;

protected:
    ~SaveSlotButton() override = default;
};
