// Display and device orientations, and key codes, as the platform's listeners receive them.
#pragma once

#include <cstdint>

namespace Qel {
namespace Vimble {

enum Orientation : int32_t {
    kOrientationNone = 0,
    kOrientationNormal = 1,  // the display's natural orientation
    kOrientationRotate90 = 2,
    kOrientationRotate180 = 4,
    kOrientationRotate270 = 8,
    kOrientationFaceUp = 16,  // reported only by the device-orientation handler
    kOrientationFaceDown = 32,
};

// Key codes as the platform's key events carry them.
enum Key : uint32_t {
    kKeyNone = 0,
};

}  // namespace Vimble
}  // namespace Qel
