#pragma once
// One entry of the load-game list ("xibSaveSlotButton", 392 x 59): a wide button with the save's date and its
// players and playing time over it, and a trash button beside it. An item controller, in no screen slot; a
// press performs the delegate's named action with a number object holding the entry's index.

#include <cstdint>

#include "uikit/views/UIViewController.h"

class QuorvaneButton;
class vUILabel;

class SaveSlotButton : public UIViewController {
    D_DECLARE_CLASS(SaveSlotButton, UIViewController)

public:
    SaveSlotButton() = default;

    // Builds over "xibSaveSlotButton" of the screen manager's bundle; null (nothing kept) when that fails. The
    // selectors' texts must outlive the entry; the delegate is not retained, the texts are.
    SaveSlotButton* initWithDelegate(Kestrin::dObject* delegate, const char* mainSelector, const char* trashSelector,
                                     Kestrin::dString* dateText, Kestrin::dString* detailsText, int32_t buttonId);
    void setDelegate(Kestrin::dObject* delegate, const char* mainSelector, const char* trashSelector);
    void setTexts(Kestrin::dString* dateText, Kestrin::dString* detailsText);
    int32_t buttonId() const { return m_buttonId; }
    void setButtonId(int32_t id) { m_buttonId = id; }

    virtual Kestrin::dObject* mainButtonPressed(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* trashButtonPressed(Kestrin::dArray* arguments);
    void viewDidLoad() override;
    void dealloc() override;

    // Outlets of the layout.
    QuorvaneButton* m_mainButton = nullptr;
    QuorvaneButton* m_trashButton = nullptr;
    vUILabel* m_dateLabel = nullptr;
    vUILabel* m_infoLabel = nullptr;

    Kestrin::dString* m_pDateText = nullptr;     // retained
    Kestrin::dString* m_pDetailsText = nullptr;  // retained
    int32_t m_buttonId = 0;
    Kestrin::dObject* m_pDelegate = nullptr;  // not retained
    const char* m_pMainSelector = nullptr;
    const char* m_pTrashSelector = nullptr;

protected:
    ~SaveSlotButton() override = default;
};
