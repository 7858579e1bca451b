#pragma once
// The application's root GL view as the screen manager reaches it: the view the main view controller's view is
// added to, told which main view controller it has, resized with the UI's orientation and asked to apply that
// orientation to the engine. The shell's root GL view implements it and hands itself to
// UIManager::instantiate.
//
// Main thread only.

class UIView;
class IMainViewController;

class IScreenRootView {
public:
    // The toolkit view itself.
    virtual UIView* rootView() = 0;
    // The main view controller whose view is now a subview of the root view (not retained).
    virtual void setMainViewController(IMainViewController* controller) = 0;
    // Applies the UI's current orientation to the engine's device information and caches the screen size.
    virtual void updateOrientation() = 0;

protected:
    ~IScreenRootView() = default;
};
