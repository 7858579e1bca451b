#pragma once
// The application's root GL view as the screen manager reaches it: the view the main view controller's view is
// added to, told which main view controller it has, resized with the UI's orientation and asked to apply that
// orientation to the engine; through it the screens also reach the application: device rotations followed once
// the front end shows, a forced orientation for table-top games, and the end of the program. The shell's root GL
// view implements it and hands itself to UIManager::instantiate.
//
// Main thread only.

#include <cstdint>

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
    // From now on the UI turns with the device.
    virtual void followDeviceRotation() = 0;
    // Turns the display to the portrait orientation facing the players of a table-top game.
    virtual void forceOrientation(int32_t orientation, bool flag) = 0;
    // Asks the application to end with the code.
    virtual void exitApplication(int code) = 0;

protected:
    ~IScreenRootView() = default;
};
