#pragma once
// The root GL view as the application module and its delegate reach it: one frame, one draw, the tracked
// pointer's touches (a one-touch set in an event) and whether staged loading is over. The view (staged loading,
// the 3D and 2D passes and touch routing) implements these; the delegate holds one reference to it.

#include "uikit/views/UIEvent.h"

class GameController;
class MainViewController;

namespace Qel {
namespace QuorvaneZerirad {

class IRootGLView {
public:
    // The controller the delegate made; the view makes the screen manager for it.
    virtual void setGameController(GameController* controller) = 0;
    // One frame of the game, the clamped and accelerated time step in seconds.
    virtual void update(float seconds) = 0;
    // Draws the view once, outside the frame (the display changed size).
    virtual void Render() = 0;
    // True when the view took the touches.
    virtual bool touchesBegan(NSSet* touches, UIEvent* event) = 0;
    virtual bool touchesMoved(NSSet* touches, UIEvent* event) = 0;
    virtual bool touchesEnded(NSSet* touches, UIEvent* event) = 0;
    virtual bool hasCompletedInitialLoading() const = 0;
    // The root view controller, null before the screen manager made it.
    virtual MainViewController* getMainViewController() const = 0;
    // Gives up the delegate's reference.
    virtual void release() const = 0;

protected:
    ~IRootGLView() = default;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
