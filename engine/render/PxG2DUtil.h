#pragma once
// Class-level 2D helpers: the matrices for 2D drawing in each screen orientation, the scissor rectangle given in
// the coordinates of any orientation, reference points of the screen, and colour blends.

#include <cstdint>

#include "engine/core/PxColor.h"
#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxRect.h"
#include "engine/core/PxUtil.h"
#include "uikit/foundation/CGGeometry.h"

namespace pellix {

class PxG2DUtil {
public:
    enum ScreenSide : int32_t {
        ScreenSideTop = 0,
        ScreenSideRight = 1,
        ScreenSideBottom = 2,
        ScreenSideLeft = 3,
    };

    // Pushes model, view and projection matrices that put (0, 0) at the top-left corner of the screen as seen
    // in the orientation (0: the current one), x to the right and y downwards, in pixels. Landscape
    // orientations see a space as wide as the native screen is high. Other values push a projection that
    // draws nothing.
    static void pushOrthoProjectionMatrix(ScreenOrientation orientation);
    // Pops the projection, view and model matrices pushed by pushOrthoProjectionMatrix.
    static void popOrthoProjectionMatrix();
    // Sets the renderer's scissor to r, measured in the current orientation from the origin, turned to the
    // native screen and clipped to it; null means the whole native screen.
    static void setScissorRectWithOrientation(const PxRect* r, ScreenOrigin origin);

    // The middle of the native screen (scaled) or of the unscaled native screen.
    static CGPoint getScreenCenterPoint(bool scaled);
    // The middle of the screen-sized area just beyond the side, the side counted in the current orientation.
    static CGPoint getScreenSideCenterPointWithOrientation(ScreenSide side, bool scaled);

    // Each channel (a + b) / 2.
    static PxColor blendColors(const PxColor& a, const PxColor& b);
    // Each channel (a (total - t) + b t) / total: a at t = 0, b at t = total.
    static PxColor blendColors(const PxColor& a, const PxColor& b, float t, float total);
};

}  // namespace pellix
