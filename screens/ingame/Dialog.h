#pragma once
// The modal dialog (slot 36, "xibDialog"): a framed window with a title, a scrolling message with its scroll
// indicator, a busy spinner and a dock of three icon buttons (negative, OK, positive) with their captions, over
// a tinted backdrop that takes every touch that begins on it.
//
// The dialog decides nothing: a request (DialogInit, through the screen manager) names the queue and the event
// ids, and each button posts its own event at the press and its after-close event once the close animation has
// ended. Kinds: 0 two choices (negative and positive), 1 OK only, 2 busy (a spinner, no buttons; its shown event
// once it has appeared), 3 all three buttons. A request that arrives while a dialog shows replaces it in place,
// telling the old queue with its replaced event. Main thread only.

#include <cstdint>

#include "game/events/ScreenButtons.h"
#include "game/events/UIEventRecords.h"
#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class QuorvaneButton;
class ScrollIndicator;
class SheenView;
class UIActivityIndicatorView;
class UIView;
class vUILabel;
class vUITextView;

class Dialog : public BaseViewController, public DialogProtocol {
    D_DECLARE_CLASS(Dialog, BaseViewController)

public:
    // The default captions of the three buttons.
    static constexpr uint32_t kPositiveCaption = 0xA23EE7E9, kOkCaption = 0xA2B603A0, kNegativeCaption = 0xBCC0F6F8;
    // The hardware keys that answer a two-choice dialog as its negative button.
    static constexpr int kBackKey = 8, kEscapeKey = 16;

    Dialog() = default;

    // The three buttons, on touch up inside; each does nothing while the dialog shows or hides.
    virtual Kestrin::dObject* actionNegative(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* actionOK(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* actionPositive(Kestrin::dArray* arguments);

    using BaseViewController::init;
    // --- the dialog port (the screen manager's) ---
    // Fills the dialog from the request and shows it; the request may go once this returns.
    void init(const DialogInit& request, const ScreenRequestTexts& texts) override;
    // Every frame, shown or not: the auto-close count-down.
    void update(float dt) override;
    void hide() override;
    void show();
    // The language changed: the title, the message and the captions read in the new one.
    void retell(Kestrin::dString* before, Kestrin::dString* after) override;
    void retextDefaultCaptions() override;

    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;
    void hardwareKeyPressed(int key) override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    // Every touch on the dialog is its own.
    bool touchesBegan(NSSet*, UIEvent*) override { return true; }
    bool touchesMoved(NSSet*, UIEvent*) override { return true; }
    bool touchesEnded(NSSet*, UIEvent*) override { return true; }
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;

    int32_t kind() const { return m_kind; }
    // The request's event of a slot (DialogInit's slots), -1 for none or a slot outside them.
    int32_t event(int slot) const { return slot >= 0 && slot < DialogInit::kEventSlots ? m_events[slot] : -1; }
    float autoCloseTime() const { return m_autoCloseTime; }

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pWindow = nullptr;
    UIView* m_pBackdrop = nullptr;
    vUILabel* m_pTitleLabel = nullptr;
    vUITextView* m_pTextView = nullptr;
    vUILabel* m_pMessageLabel = nullptr;
    ScrollIndicator* m_pScrollIndicator = nullptr;
    QuorvaneButton* m_pNegativeButton = nullptr;
    QuorvaneButton* m_pPositiveButton = nullptr;
    QuorvaneButton* m_pOKButton = nullptr;
    vUILabel* m_pNegativeLabel = nullptr;
    vUILabel* m_pPositiveLabel = nullptr;
    vUILabel* m_pOKLabel = nullptr;
    UIView* m_pButtonDock = nullptr;
    UIActivityIndicatorView* m_pActivityIndicator = nullptr;
    SheenView* m_pSheenView = nullptr;

protected:
    ~Dialog() override = default;

private:
    void post(int32_t slot) const;
    // A press of the button: stores its after-close event for the end of the hide, posts its immediate one and
    // closes.
    void answer(DialogButtons::Button button);
    void setKindControls(int32_t kind);
    void forgetOutlets();

    // The copy of the request in force.
    int32_t m_kind = -1;
    EventHandler* m_handler = nullptr;
    int32_t m_events[DialogInit::kEventSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
    intptr_t m_data[DialogInit::kDataSlots] = {};
    // The after-close event of the last press, posted when the close animation ends.
    int32_t m_pendingEvent = -1;
    intptr_t m_pendingData = 0;
    float m_autoCloseTime = 0;
    bool m_showAfterClose = false;
    UIInterfaceOrientation m_placedOrientation = 1;  // the orientation the window was last placed for
    // The captions the request left to the dialog (positive, OK, negative), read again in a new language.
    bool m_defaultCaptions[3] = {};
};
