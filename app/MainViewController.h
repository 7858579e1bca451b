#pragma once
// The root view controller of the game's user interface. Its view is a full-screen ghost view holding the root
// views of the screens: the splash screen's (slot 0) always at the bottom, every other screen's on top when it
// loads its views. It offers touches to the screens from the front to the back before the rest of the view tree
// sees them, passes rotations on to the screens and hands hardware keys to the screen in front.
//
// The screen controllers are kept by slot, one per slot: a controller added for a slot replaces the one there,
// so when the screen manager releases its screens and makes all of them anew the list holds only the new ones.
// They are not retained (the screen manager owns them).
//
// Main thread only.

#include <cstdint>

#include "app/ViewBase.h"
#include "screens/IMainViewController.h"

class MainViewController : public ViewControllerBase, public IMainViewController {
    D_DECLARE_CLASS(MainViewController, ViewControllerBase)

public:
    static constexpr int kSlots = 39;
    // The screens the rotation tells only while they show: the main menu and the trade screen.
    static constexpr int kSlotMainMenu = 3;
    static constexpr int kSlotTrade = 23;

    MainViewController() = default;

    UIViewController* initWithNibName(Kestrin::dString* name, Kestrin::dBundle* bundle) override;
    // A full-screen ghost view.
    void loadView() override;
    void dealloc() override;

    UIViewController* controller() override { return this; }
    // Stores the controller in its screen's slot (the screen manager says which), replacing the one there; a
    // controller of no known slot takes the first free one.
    void addSubController(UIViewController* controller) override;
    // Forgets the controller wherever it is kept.
    void removeSubController(UIViewController* controller);
    UIViewController* getSubController(int slot) const;
    int getSubControllerCount() const;

    // The view is the controller's view or one of its direct subviews; view must not be null.
    bool HasChild(UIView* view) override;
    void bringSubviewToFront(UIView* view) override;
    void sendSubviewToBack(UIView* view) override;
    // Adds a screen's root view, taking over the caller's reference: slot 0 beneath the others, every other slot
    // on top.
    void addSubview(UIView* view, int slot) override;
    // The topmost subview above the bottom one that is not hidden; null when there is none.
    UIView* currentSubviewInFront();

    bool touchesBegan(NSSet* touches, UIEvent* event) override;
    bool touchesMoved(NSSet* touches, UIEvent* event) override;
    bool touchesEnded(NSSet* touches, UIEvent* event) override;
    // The end of a touch that went down where no screen took it: offered to the shown screens that are not in an
    // animation (the drawn card goes at any touch's end). A screen that animates does not swallow it: the touch
    // was never the screen's. True when a screen took it.
    bool touchesEndedOfSceneTouch(NSSet* touches, UIEvent* event);

    void presentModalViewController(UIViewController* controller, bool animated) override;
    void dismissModalViewControllerAnimated(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(UIInterfaceOrientation orientation,
                                                   NSTimeInterval duration) override;
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation orientation) override;
    // The end of a forced rotation: the context is a boxed interface orientation, released here.
    void forcedOrientationAnimationStopped(Kestrin::dString* name, Kestrin::dObject* finished,
                                           Kestrin::dObject* context);

    // The screen in front gets the key, unless it animates or the key closes the open popups. A key with no
    // screen shown above the bottom one is dropped.
    void hardwareKeyPressed(int32_t key);

    // Engine orientation bit to interface orientation: 1 to 3, 4 to 4, 8 to 2, anything else 1.
    static int32_t screenOrientationToUIInterfaceOrientation(int32_t orientation);

    bool isModalPresented() const { return m_modalPresented; }

protected:
    ~MainViewController() override = default;

private:
    bool routeTouches(UIView::TouchHandler handler, NSSet* touches, UIEvent* event, bool animationsSwallow = true);

    bool m_modalPresented = false;
    UIViewController* m_subControllers[kSlots] = {};
    // The root view of the screen whose control took the touch now down ahead of the screens' answers; not
    // retained (looked for among the screens' roots before use).
    UIView* m_pControlTouchRoot = nullptr;
};
