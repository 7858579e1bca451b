#pragma once
// The large animated message texts (slot 30, "xibAnimatedTextDisplay"): three groups of three gradient labels
// (positive, negative, fire) that fly in from outside the screen, over a root that takes no touches. The positive
// and the negative set share one fly-in view, so each setter blanks the other set: a positive text followed by
// a negative one shows only the negative set. The money fly-in's end posts kRollTextShownRelay (through the fly-in
// view); the fire set pulses until the views are unloaded.
//
// Main thread only.

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class FlyInPulseView;
class FlyInView;
class vUIGradientLabel;

class AnimatedTextDisplay : public BaseViewController, public AnimatedTextDisplayProtocol {
    D_DECLARE_CLASS(AnimatedTextDisplay, BaseViewController)

public:
    AnimatedTextDisplay() = default;

    // --- the screen base ---
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;
    void changeOrientation(UIInterfaceOrientation orientation) override;

    // --- the screen manager's port: the setters copy the text ---
    void setText(Kestrin::dString* text) override;
    void setNegativeText(Kestrin::dString* text) override;
    void setFireText(Kestrin::dString* text) override;
    void retell(Kestrin::dString* before, Kestrin::dString* after) override;
    void startAnimations() override;
    void startNegativeAnimations() override;
    void startFireAnimations() override;

    // Outlets of the layout (plain pointers into the view tree).
    FlyInView* m_pMessageFlyInView = nullptr;
    vUIGradientLabel* m_apPositiveLabels[3] = {};
    vUIGradientLabel* m_apNegativeLabels[3] = {};
    FlyInPulseView* m_pFireFlyInView = nullptr;
    vUIGradientLabel* m_apFireLabels[3] = {};
    FlyInView* m_pSpareFlyInView = nullptr;

    Kestrin::dString* m_blankText = nullptr;         // one reference while loaded
    UIInterfaceOrientation m_placedOrientation = 1;  // the orientation the root was last turned for

protected:
    ~AnimatedTextDisplay() override = default;

private:
    void cleanup();
    // The length a text may take along its line.
    float textRoom() const;
};
