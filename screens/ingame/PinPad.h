#pragma once
// The money keypad (slot 27, "xibPinPad"): a dimming backdrop and a pad with an amount display, ten digit keys,
// a delete key, cancel and accept. Up to nine digits (999,999,999), no leading zero; delete takes the last digit
// off. Cancel (and the back keys) post kPinPadCancelled, accept kPinPadEntered (the screen manager reads the amount
// with getValue), the end of the pad's hide kPinPadClosed, all to the screen manager. The display shows "$" and the
// digits grouped by three; the label draws "$" as the rule pack's currency sign. Every touch on the pad's view is kept.
//
// Main thread only.

#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class QuorvaneButton;
class UIView;
class vUILabel;

class PinPad : public BaseViewController, public PinPadProtocol {
    D_DECLARE_CLASS(PinPad, BaseViewController)

public:
    static constexpr uint32_t kCancelText = 0xEA262D8E;
    static constexpr uint32_t kAcceptText = 0x0F1005C8;
    static constexpr int32_t kMaxDigits = 9;

    PinPad() = default;

    // Every key of the pad, told apart by the sender (the first argument).
    virtual Kestrin::dObject* action(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    BaseViewController* initWithNibName(Kestrin::dString* nibName, Kestrin::dString* alternateNibName, int slot,
                                        Kestrin::dBundle* bundle, IMainViewController* main, EventHandler* uiManager,
                                        EventHandler* gameController) override;
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void hardwareKeyPressed(int key) override;
    bool touchesBegan(NSSet*, UIEvent*) override { return true; }
    bool touchesMoved(NSSet*, UIEvent*) override { return true; }
    bool touchesEnded(NSSet*, UIEvent*) override { return true; }

    // --- the screen manager's port ---
    void setValue(int32_t value) override;
    int32_t getValue() override { return int32_t(m_value); }
    void show() override;
    void hide() override;
    CGPoint getNumberButtonPosition(int32_t digit) override;
    CGPoint getAcceptButtonPosition() override;
    void fakeTouchAcceptButton(bool pressed) override;

    int32_t digitCount() const { return m_digitCount; }

    // Outlets of the layout (plain pointers into the view tree).
    QuorvaneButton* m_pBackspaceButton = nullptr;
    QuorvaneButton* m_pCancelButton = nullptr;
    QuorvaneButton* m_pAcceptButton = nullptr;
    UIView* m_pBackdropView = nullptr;
    UIView* m_pPanelView = nullptr;
    QuorvaneButton* m_pDigitButton0 = nullptr;
    QuorvaneButton* m_pDigitButton1 = nullptr;
    QuorvaneButton* m_pDigitButton2 = nullptr;
    QuorvaneButton* m_pDigitButton3 = nullptr;
    QuorvaneButton* m_pDigitButton4 = nullptr;
    QuorvaneButton* m_pDigitButton5 = nullptr;
    QuorvaneButton* m_pDigitButton6 = nullptr;
    QuorvaneButton* m_pDigitButton7 = nullptr;
    QuorvaneButton* m_pDigitButton8 = nullptr;
    QuorvaneButton* m_pDigitButton9 = nullptr;
    vUILabel* m_pDisplayLabel = nullptr;
    vUILabel* m_pCancelLabel = nullptr;
    vUILabel* m_pAcceptLabel = nullptr;

    uint32_t m_value = 0;
    int32_t m_digitCount = 0;
    QuorvaneButton* m_digitButtons[10] = {};
    float m_backdropAlpha = 0;

protected:
    ~PinPad() override = default;

private:
    void _refreshDisplay();
    void cleanup();
};
