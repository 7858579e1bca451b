#pragma once
// The screen manager as the root GL view and the root view controller drive it: creating and initialising the
// screens during staged loading, the frame's update and event queue, the UI's orientation, and the few screen
// queries the touch, rotation and key routing needs. One implementation is installed for the process (the game's
// composition root installs the one over its screen manager); without one every call does nothing and every
// query answers no.
//
// Main thread only.

#include <cstdint>

#include "uikit/views/UIEvent.h"

class UIViewController;

namespace Qel {
namespace QuorvaneZerirad {

class RootScreens {
public:
    static RootScreens* get() { return s_instance; }
    static void install(RootScreens* screens) { s_instance = screens; }

    // --- staged loading ---
    // Records the orientation, picks the UI pack and loads its bundle.
    virtual void init() = 0;
    // (Re)creates the controller of the screen slot and adds it to the root view controller.
    virtual void loadView(int slot) = 0;
    // Releases the slot's views, keeping its controller.
    virtual void unloadViews(int slot) = 0;
    // Loads the views of the always-present screens.
    virtual void finishUIInit() = 0;

    // --- the frame ---
    virtual void update(float seconds) = 0;
    virtual void processEvents() = 0;
    // Posts a UI event to the screen manager's queue.
    virtual void post(uint32_t event, intptr_t param) = 0;

    // --- orientation ---
    virtual int32_t getCurrentOrientation() = 0;
    virtual void handleEventSetPermittedOrientations(int32_t orientation, bool flag) = 0;
    virtual bool isTabletopMode() = 0;
    // Applies the engine orientation to the root view and answers the one in force.
    virtual int32_t updateRotationAndBounds(int32_t orientation) = 0;
    virtual void onApplicationResume() = 0;

    // --- the screens ---
    // The controller of a screen slot, null when it has none; the slot of a controller (its screen type), -1 for
    // one that is not a screen.
    virtual UIViewController* getViewController(int slot) = 0;
    virtual int slotOf(UIViewController* screen) = 0;
    // The screen's flags; a controller that is not a screen is visible when its view is and never animates.
    virtual bool isVisible(UIViewController* screen) = 0;
    virtual bool isAnimating(UIViewController* screen) = 0;
    virtual void hardwareKeyPressed(UIViewController* screen, int32_t key) = 0;
    // A key typed on a keyboard for the focused text field: a character (below 0xF000) or a special key (0xF0xx).
    // Whether a field took it.
    virtual bool typeKey(uint32_t) { return false; }

    virtual ~RootScreens() = default;

private:
    static RootScreens* s_instance;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
