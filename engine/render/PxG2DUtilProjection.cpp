// The projection, scissor, screen-point and colour-blend helpers of PxG2DUtil.

#include "engine/core/PxMatrix44.h"
#include "engine/render/PxG2DUtil.h"
#include "engine/render/PxRenderer.h"

namespace pellix {

using namespace PxRendererDefs;

// The view matrix turns and flips the drawing space, and the bounds name the quadrant it lands in.
// Upright, (x, y) becomes (x, -y), hence bottom -H and top 0. All three matrix stacks gain one
// entry, so each call needs one popOrthoProjectionMatrix.
void PxG2DUtil::pushOrthoProjectionMatrix(ScreenOrientation orientation) {
    if (orientation == OrientationNone) orientation = static_cast<ScreenOrientation>(PxDeviceInfo::getOrientation());
    const float W = static_cast<float>(PxDeviceInfo::getNativeScreenWidth());
    const float H = static_cast<float>(PxDeviceInfo::getNativeScreenHeight());
    float rotation = 0;
    float sx = 1, sy = -1;
    float left = 0, right = W, bottom = -H, top = 0;
    switch (orientation) {
        case OrientationLandscape:
            // A quarter turn after the y flip takes (x, y) to (-y, -x). So x runs 0 to H down the
            // native screen, y runs 0 to W towards its left, and the origin is the native
            // top-right corner.
            rotation = -1.5707964f;
            left = -W, right = 0, bottom = -H, top = 0;
            break;
        case OrientationLandscapeReversed:
            // The opposite turn takes (x, y) to (y, x), which puts the origin at the native
            // bottom-left corner.
            rotation = 1.5707964f;
            left = 0, right = W, bottom = 0, top = H;
            break;
        case OrientationPortraitUpsideDown:
            // A half turn combined with the y flip leaves just a mirrored x, so no rotation is
            // needed; the origin is the native bottom-right corner.
            sx = -1, sy = 1;
            left = -W, right = 0, bottom = 0, top = H;
            break;
        default:
            // The native way up; an unknown orientation gets it too rather than a projection of zero extent,
            // whose matrix would be all infinities.
            break;
    }
    PxRenderer* r = PxRenderer::getInstance();
    if (!r) return;
    r->setMatrixMode(MatrixModel);
    r->pushMatrix();
    r->loadIdentity();
    r->setMatrixMode(MatrixView);
    r->pushMatrix();
    PxMatrix44 view = PxMatrix44::IDENTITY;
    if (rotation != 0) view.setRotateZ(rotation);
    view.scale(sx, sy, 1);
    r->loadMatrix(view);
    r->setMatrixMode(MatrixProjection);
    r->pushMatrix();
    PxMatrix44 projection;
    PxMatrix44::createOrthographicProjection(projection, left, right, bottom, top, 0, 1000);
    // The projection mode is still selected on return; a caller that wants to move the model must
    // select that mode first.
    r->loadMatrix(projection);
}

// Leaves the model mode selected, whatever mode was current before the push.
void PxG2DUtil::popOrthoProjectionMatrix() {
    PxRenderer* r = PxRenderer::getInstance();
    if (!r) return;
    r->setMatrixMode(MatrixProjection);
    r->popMatrix();
    r->setMatrixMode(MatrixView);
    r->popMatrix();
    r->setMatrixMode(MatrixModel);
    r->popMatrix();
}

void PxG2DUtil::setScissorRectWithOrientation(const PxRect* r, ScreenOrigin origin) {
    const PxRect screen(0, 0, PxDeviceInfo::getNativeScreenWidth(), PxDeviceInfo::getNativeScreenHeight());
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!r) {
        if (renderer) renderer->setScissor(screen);
        return;
    }
    // Works on a copy, since the transform changes its argument and r belongs to the caller.
    PxRect rect = *r;
    PxUtil::transformRectWithOrientation(rect, origin);
    // Clipping has to follow the turn: screen is in native coordinates, and before the turn the
    // rectangle is not.
    rect.intersect(screen);
    if (renderer) renderer->setScissor(rect);
}

PxPointF PxG2DUtil::getScreenCenterPoint(bool scaled) {
    const float W = static_cast<float>(scaled ? PxDeviceInfo::getNativeScreenWidth()
                                              : PxDeviceInfo::getUnscaledNativeScreenWidth());
    const float H = static_cast<float>(scaled ? PxDeviceInfo::getNativeScreenHeight()
                                              : PxDeviceInfo::getUnscaledNativeScreenHeight());
    return PxPointF(W / 2, H / 2);
}

PxPointF PxG2DUtil::getScreenSideCenterPointWithOrientation(ScreenSide side, bool scaled) {
    // Turns the side into a native one by counting clockwise quarter turns. The left side (3) in
    // reversed landscape gives 3 + 3 = 6, and 6 % 4 = 2, the native bottom.
    int32_t s = side;
    switch (PxDeviceInfo::getOrientation()) {
        case OrientationLandscape:
            s += 1;
            break;
        case OrientationLandscapeReversed:
            s += 3;
            break;
        case OrientationPortraitUpsideDown:
            s += 2;
            break;
        default:
            break;
    }
    s %= 4;
    const float W = static_cast<float>(scaled ? PxDeviceInfo::getNativeScreenWidth()
                                              : PxDeviceInfo::getUnscaledNativeScreenWidth());
    const float H = static_cast<float>(scaled ? PxDeviceInfo::getNativeScreenHeight()
                                              : PxDeviceInfo::getUnscaledNativeScreenHeight());
    // Points are in native coordinates with y downwards, half a screen beyond the edge. On 640 x
    // 960 the top gives (320, -480) and the right (960, 480).
    switch (s) {
        case ScreenSideTop:
            return PxPointF(W / 2, -H / 2);
        case ScreenSideRight:
            return PxPointF(1.5f * W, H / 2);
        case ScreenSideBottom:
            return PxPointF(W / 2, 1.5f * H);
        case ScreenSideLeft:
            return PxPointF(-W / 2, H / 2);
        default:
            return getScreenCenterPoint(scaled);
    }
}

// Alpha is averaged like the colours and does not weight them, so a fully transparent colour still
// supplies half of the result.
PxColor PxG2DUtil::blendColors(const PxColor& a, const PxColor& b) {
    return PxColor((a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, (a.a + b.a) / 2);
}

// The weights total - t and t add up to total, so only their ratio counts: t = 1 of 4 takes 3/4 of
// a and 1/4 of b. total must not be 0, and t is not clamped, so values outside 0 to total run past
// the two colours.
PxColor PxG2DUtil::blendColors(const PxColor& a, const PxColor& b, float t, float total) {
    const float u = total - t;
    return PxColor((a.r * u + b.r * t) / total, (a.g * u + b.g * t) / total, (a.b * u + b.b * t) / total,
                   (a.a * u + b.a * t) / total);
}

}  // namespace pellix
