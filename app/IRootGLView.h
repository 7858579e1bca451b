#pragma once
// The root GL view as the application module and its delegate reach it: one frame, one draw and the tracked
// pointer's touches. The view (staged loading, the 3D and 2D passes and touch routing) implements these; the
// delegate holds one reference to it.

#include <cstdint>

namespace Qel {
namespace QuorvaneZerirad {

// One touch of the tracked pointer in whole pixels, with the location the view was last given.
struct RootViewTouch {
    int32_t x = 0;
    int32_t y = 0;
    int32_t previousX = 0;
    int32_t previousY = 0;
};

class IRootGLView {
public:
    // One frame of the game, the clamped and accelerated time step in seconds.
    virtual void update(float seconds) = 0;
    // Draws the view once, outside the frame (the display changed size).
    virtual void Render() = 0;
    virtual void touchesBegan(const RootViewTouch& touch) = 0;
    virtual void touchesMoved(const RootViewTouch& touch) = 0;
    virtual void touchesEnded(const RootViewTouch& touch) = 0;
    // Gives up the delegate's reference.
    virtual void release() = 0;

protected:
    ~IRootGLView() = default;
};

}  // namespace QuorvaneZerirad
}  // namespace Qel
