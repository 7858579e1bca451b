#pragma once
// The pass-the-device prompt (slot 28, "xibPassDevice"): the host's picture with a speech balloon holding the
// prompt and a close mark. The picture pops in (0.3 s + 0.1 s) and the balloon after it (from 0.3 s, 0.3 s +
// 0.1 s); touches count only once both have settled (0.7 s after show). A touch grows the close mark, its end
// closes the prompt (0.15 s), and only when the close has ended is the request's answer posted, once.
//
// The root is a pass-through view: only touches on the picture and the balloon reach the prompt.
// m_pTouchButton is made by the layout but placed in no parent; the root keeps it until the tree is freed.
// Main thread only.

#include <cstdint>

#include "screens/BaseViewController.h"
#include "screens/ScreenProtocols.h"

class QuorvaneButton;
class UIImageView;
class UIView;
class vUILabel;
class vUITextView;

class PassDevice : public BaseViewController, public PassDeviceProtocol {
    D_DECLARE_CLASS(PassDevice, BaseViewController)

public:
    PassDevice() = default;

    // Touch down and touch up inside (the first with its lower-case b, as the action table has it).
    virtual Kestrin::dObject* handleTouchbegin(Kestrin::dArray* arguments);
    virtual Kestrin::dObject* handleTouchEnd(Kestrin::dArray* arguments);
    Kestrin::dObject* animationDidStop(Kestrin::dArray* arguments) override;

    // --- the screen base ---
    bool touchesBegan(NSSet* touches, UIEvent* event) override;
    bool touchesEnded(NSSet* touches, UIEvent* event) override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   NSTimeInterval duration) override;
    void changeOrientation(UIInterfaceOrientation orientation) override;
    void postLoad() override;
    void postUnload() override;
    void dealloc() override;

    // --- the screen manager's port ---
    // The answer and the text (shown at once when the prompt is already up), then show.
    void init(const PassDeviceInit& request, Kestrin::dString* text) override;
    // The language changed: the balloon reads the new wording.
    void retell(Kestrin::dString* before, Kestrin::dString* after) override;
    using BaseViewController::init;
    void show();
    void hide();

    // Outlets of the layout (plain pointers into the view tree).
    UIView* m_pContainer = nullptr;
    UIView* m_pBalloon = nullptr;
    UIImageView* m_pPicture = nullptr;
    UIImageView* m_pCloseImage = nullptr;
    vUITextView* m_pTextView = nullptr;
    vUILabel* m_pMessageLabel = nullptr;
    QuorvaneButton* m_pTouchButton = nullptr;

    EventHandler* m_closeHandler = nullptr;  // not owned
    int32_t m_closeEvent = -1;
    intptr_t m_closeData = 0;

protected:
    ~PassDevice() override = default;

private:
    void cleanup();
};
