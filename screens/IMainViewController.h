#pragma once
// The root view controller as the screen manager reaches it. The application shell's MainViewController (a
// UIViewController whose view holds the screens' root views) implements it and registers its class with the
// object model under "MainViewController"; the screen manager creates it by that name, so the screens link no
// application code. What the controller does as a view controller (its view, rotations passed to the screens,
// modal presenting) is reached through controller().
//
// Main thread only.

class UIView;
class UIViewController;

class IMainViewController {
public:
    // The toolkit object behind the interface.
    virtual UIViewController* controller() = 0;
    // Appends a screen controller to the list the rotations and touches go through; not retained.
    virtual void addSubController(UIViewController* screen) = 0;
    // The view is the controller's view or one of its direct subviews.
    virtual bool HasChild(UIView* view) = 0;
    virtual void bringSubviewToFront(UIView* view) = 0;
    virtual void sendSubviewToBack(UIView* view) = 0;
    // Adds a screen's root view, taking over the caller's reference: the splash screen's (slot 0) beneath the
    // others, every other on top.
    virtual void addSubview(UIView* view, int slot) = 0;

protected:
    ~IMainViewController() = default;
};
