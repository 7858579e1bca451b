/*
 * Turns a camera's angle, aspect and clipping distances into a projection, a view matrix and a
 * world-space frustum. Lens changes rebuild the projection and the frustum at once, the frustum in
 * the camera's own space, while a new target or vector marks dirty bits. updateDownwardPass then
 * follows the device's orientation, aims at the target, lets the base class update the node and
 * rebuilds what the bits ask for. makeActive and the screen mapping read the stored matrices, so a
 * moved camera needs that pass before they agree with it.
 */
#include "engine/world/PxCamera.h"

#include <cmath>
#include <cstring>

#include "engine/render/PxRenderer.h"
#include "engine/world/PxCameraSource.h"

namespace pellix {

namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kPi = 3.1415927f;

}  // namespace

PxCamera::PxCamera() : PxGraphObject(nullptr, 0) {
    m_uiObjectType = OBJECT_TYPE_CAMERA;
    // The update follows the device's orientation even when nothing else changed.
    m_uiNodeFlags |= FLAG_UPDATE_ALWAYS;
    // The aspect goes in before setProjectionParams, because recalculateFrustrum multiplies the
    // half-heights by it.
    m_fAspect = PxDeviceInfo::getScreenRatio();
    setProjectionParams(kDefaultFov, kDefaultNear, kDefaultFar);
    m_eOrientation = PxDeviceInfo::getOrientation();
    setParamsForOrientation();
}

PxCamera::PxCamera(PxBaseObject* object, uint32_t sceneId) : PxGraphObject(object, sceneId) {
    m_uiObjectType = OBJECT_TYPE_CAMERA;
    m_uiNodeFlags |= FLAG_UPDATE_ALWAYS;
    const char* name = getName();
    // The factor has to be set before setProjectionParams: when it is not 0, the record's angle
    // gives way to the adaptive one, while near and far still come from the record.
    if (name && std::strcmp(name, "CameraOverhead") == 0)
        m_fAdaptiveFovFactor = 1.0f;
    else if (name && std::strcmp(name, "CameraTabletop") == 0)
        m_fAdaptiveFovFactor = 0.6f;
    m_fAspect = PxDeviceInfo::getScreenRatio();
    if (object && object->WhichObject() == PxDataObjectLoader::OBJECT_CAMERA) {
        const PxCameraSource* source = static_cast<const PxCameraSource*>(object);
        // The record holds half the opening in degrees: 22.5 becomes 0.3927, the same as
        // kDefaultFov.
        setProjectionParams(source->getFov() * 3.14159265358979f / 180.0f, source->getNearPlane(),
                            source->getFarPlane());
    } else {
        setProjectionParams(kDefaultFov, kDefaultNear, kDefaultFar);
    }
    m_eOrientation = PxDeviceInfo::getOrientation();
    setParamsForOrientation();
}

PxCamera::~PxCamera() = default;

// --- Target and vectors.

void PxCamera::setTarget(const PxVector3& target) {
    m_vTarget = target;
    setDirtyFlags(DIRTY_TRANSFORM, PROPAGATE_DOWN);
    m_uiCameraFlags |= FLAG_TARGET_TRACKING;
}

// Marks nothing dirty, so tracking switched on here waits for an update that finds the transform
// bit set.
void PxCamera::useTarget(bool on) {
    if (on)
        m_uiCameraFlags |= FLAG_TARGET_TRACKING;
    else
        m_uiCameraFlags &= ~static_cast<uint32_t>(FLAG_TARGET_TRACKING);
}

void PxCamera::setUp(const PxVector3& up) {
    m_vUp = up;
    setDirtyFlags(DIRTY_TRANSFORM, PROPAGATE_DOWN);
}

// With tracking on, the next update replaces this vector by the direction to the target.
void PxCamera::setForward(const PxVector3& forward) {
    m_vForward = forward;
    setDirtyFlags(DIRTY_TRANSFORM, PROPAGATE_DOWN);
}

PxVector3 PxCamera::eyePosition() const {
    PxVector3 eye = getLocalPosition();
    // The parent's transform is used because tracking needs the eye before the base pass has run
    // for this node. Without a parent the local position is the world position.
    if (const PxGraphObject* parent = getParent()) parent->getWorldTransform().multiply(eye, eye);
    return eye;
}

// --- Field of view and frustum.

// The angle of an adaptive camera from the screen's shape (the aspect of the last orientation set-up), in double
// precision. The setters and the per-frame adaptation share the portrait rule but not the landscape one.
float PxCamera::adaptiveAngle(bool forSetter) const {
    const double r = m_fAspect;
    if (PxDeviceInfo::isScreenPortrait()) {
        const double b = 0.3926991;
        // A ratio of 0.75 gives 2b - b = 0.3927; a slimmer 0.5625 gives 1.25b = 0.4909, so the
        // angle opens as the screen narrows.
        return static_cast<float>(2 * b + (r / -0.75) * b);
    }
    if (forSetter) {
        const double b = 0.5235988;
        // This angle shrinks as the screen widens: 1.33 gives 0.5236, 1.7778 about 0.347.
        return static_cast<float>(2 * b + (r / -1.33) * b);
    }
    const double b = 0.2617994;
    // Here the ratio divides, so the angle grows with the width: 1.33333 gives 0.2618, 1.7778
    // gives 1.25b = 0.3272.
    return static_cast<float>(2 * b + (-1.33333 / r) * b);
}

void PxCamera::setProjectionParams(float fov, float nearDistance, float farDistance) {
    // The requested angle is compared, not the adaptive one, so a camera with a factor recomputes
    // unless the caller passes exactly the stored angle. The aspect is not compared;
    // setScreenOrientation rebuilds the frustum itself for that reason.
    if (fov == m_fFov && nearDistance == m_fNear && farDistance == m_fFar) return;
    if (m_fAdaptiveFovFactor != 0) fov = adaptiveAngle(true);
    m_fFov = fov;
    m_fNear = nearDistance;
    m_fFar = farDistance;
    recalculateFrustrum();
}

void PxCamera::setFOV(float fov) {
    if (fov == m_fFov) return;
    if (m_fAdaptiveFovFactor != 0) fov = adaptiveAngle(true);
    m_fFov = fov;
    recalculateFrustrum();
}

void PxCamera::adjustFOV() {
    if (m_fAdaptiveFovFactor == 0) return;
    // There is no test for an unchanged angle, so each call on an adaptive camera sets the
    // transform bit again, and a tracking camera re-aims at its next update.
    m_fFov = adaptiveAngle(false) * m_fAdaptiveFovFactor;
    recalculateFrustrum();
}

void PxCamera::recalculateFrustrum() {
    // The angle is already the half opening, so it is not halved here. With 0.3927, near 2, far
    // 2000 and aspect 0.75, the near half-height is 0.828, the near half-width 0.621 and the far
    // half-height 828.4.
    const float t = std::tan(m_fFov);
    m_fNearHalfHeight = m_fNear * t;
    m_fNearHalfWidth = m_fNearHalfHeight * m_fAspect;
    m_fFarHalfHeight = m_fFar * t;
    m_fFarHalfWidth = m_fFarHalfHeight * m_fAspect;
    resetFrustrumPoints();
    updateViewingFrustrum();
    // Corners and planes are in camera space at this point; these bits make the next update move
    // them into the world.
    setDirtyFlags(DIRTY_TRANSFORM | DIRTY_FRUSTUM, PROPAGATE_DOWN);
}

void PxCamera::resetFrustrumPoints() {
    float a = m_fNearHalfWidth, b = m_fNearHalfHeight, c = m_fFarHalfWidth, d = m_fFarHalfHeight;
    // The swap affects the corners only; the projection below keeps the unswapped half-extents.
    if (PxDeviceInfo::shouldUseLandscapeFrustum()) {
        a = m_fNearHalfHeight;
        b = m_fNearHalfWidth;
        c = m_fFarHalfHeight;
        d = m_fFarHalfWidth;
    }
    // Corners 0 to 3 are near and 4 to 7 far, in the same order round the view axis, which the
    // index table in updateViewingFrustrum relies on. z is positive because the node looks along
    // its +z.
    m_avFrustumPoints[0].set(a, b, m_fNear);
    m_avFrustumPoints[1].set(a, -b, m_fNear);
    m_avFrustumPoints[2].set(-a, -b, m_fNear);
    m_avFrustumPoints[3].set(-a, b, m_fNear);
    m_avFrustumPoints[4].set(c, d, m_fFar);
    m_avFrustumPoints[5].set(c, -d, m_fFar);
    m_avFrustumPoints[6].set(-c, -d, m_fFar);
    m_avFrustumPoints[7].set(-c, d, m_fFar);
    PxMatrix44::createPerspectiveProjection(m_mProjection, -m_fNearHalfWidth, m_fNearHalfWidth, -m_fNearHalfHeight,
                                            m_fNearHalfHeight, m_fNear, m_fFar);
}

// Each plane through three corners, wound so that its normal points out of the view volume.
void PxCamera::updateViewingFrustrum() {
    // The row order gives getFrustumPlane's index its meaning, and swapping two corners within a
    // row would turn that normal inward.
    static const int kCorners[6][3] = {{0, 1, 2}, {7, 6, 5}, {3, 2, 6}, {4, 1, 0}, {0, 3, 4}, {5, 6, 1}};
    for (int i = 0; i < 6; ++i)
        PxPlane::planeFromPoints(m_aFrustumPlanes[i], m_avFrustumPoints[kCorners[i][0]],
                                 m_avFrustumPoints[kCorners[i][1]], m_avFrustumPoints[kCorners[i][2]]);
}

// --- Orientation.

void PxCamera::setParamsForOrientation() {
    switch (m_eOrientation) {
        case OrientationLandscape:
            m_mPostOrientation.setRotateZ(-kHalfPi);
            break;
        case OrientationPortrait:
            m_mPostOrientation.setIdentity();
            break;
        case OrientationLandscapeReversed:
            m_mPostOrientation.setRotateZ(kHalfPi);
            break;
        case OrientationPortraitUpsideDown:
            m_mPostOrientation.setRotateZ(kPi);
            break;
        default:
            break;
    }
}

void PxCamera::setScreenOrientation(ScreenOrientation orientation) {
    m_fAspect = PxDeviceInfo::getScreenRatio();
    m_eOrientation = orientation;
    setParamsForOrientation();
    recalculateFrustrum();
    setDirtyFlags(DIRTY_TRANSFORM, PROPAGATE_DOWN);
}

void PxCamera::setIgnoresOrientationChanges(bool ignore) {
    if (ignore) {
        // This loads the identity rotation, so a call to setPostOrientation has to come after it
        // to last.
        m_eOrientation = OrientationPortrait;
        setParamsForOrientation();
        m_uiCameraFlags |= FLAG_IGNORE_ORIENTATION;
    } else {
        // Dropping the stored orientation lets the next update see a difference from the device's
        // and run setScreenOrientation, which renews aspect, rotation and frustum together.
        m_eOrientation = OrientationNone;
        m_uiCameraFlags &= ~static_cast<uint32_t>(FLAG_IGNORE_ORIENTATION);
    }
}

void PxCamera::setPostOrientation(float angle) {
    if (!ignoresOrientationChanges()) return;
    m_fPostAngle = angle;
    const float c = std::cos(angle), s = std::sin(angle);
    m_mPostOrientation.set(c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    setDirtyFlags(DIRTY_TRANSFORM, PROPAGATE_DOWN);
}

// --- Per-frame update.

void PxCamera::updateDownwardPass(float seconds, uint32_t mask) {
    // Comes first, because setScreenOrientation sets dirty bits that the steps below test.
    if (!ignoresOrientationChanges() && m_eOrientation != PxDeviceInfo::getOrientation())
        setScreenOrientation(static_cast<ScreenOrientation>(PxDeviceInfo::getOrientation()));
    if ((m_uiCameraFlags & FLAG_TARGET_TRACKING) && (getDirtyFlags() & mask & DIRTY_TRANSFORM)) {
        const PxVector3 eye = eyePosition();
        // A target on the eye leaves no direction: it moves one unit along +x, for good.
        if (m_vTarget == eye) m_vTarget.x += 1;
        m_vForward.subtract(m_vTarget, eye);
        m_vForward.normalize();
        // Set before the base pass, so that the pass works with the new rotation.
        setLocalDirection(m_vForward, m_vUp);
    }
    PxGraphObject::updateDownwardPass(seconds, mask);
    // Read again because the steps above may have added bits; the rebuilding below relies on the
    // base pass leaving them set.
    const uint32_t dirty = getDirtyFlags() & mask;
    if (dirty & DIRTY_TRANSFORM) {
        getWorldRotation(m_mCameraWorld);
        m_mCameraWorld.setColumn(3, getWorldPosition());
        PxVector3 u, f, b, s;
        m_mCameraWorld.getColumn(1, u);
        m_mCameraWorld.getColumn(2, f);
        // View space looks down -z, so the third row is the reversed forward. With up +y and
        // forward +z, the right vector s is (-1, 0, 0). The dot products put the eye at the
        // origin: from an eye at z = 5, a point at z = 15 gets view z -10.
        b.scale(f, -1);
        s.crossProduct(u, b);
        const PxVector3& e = getWorldPosition();
        m_mView.setRow(0, PxVector4(s.x, s.y, s.z, -PxVector3::dotProduct(s, e)));
        m_mView.setRow(1, PxVector4(u.x, u.y, u.z, -PxVector3::dotProduct(u, e)));
        m_mView.setRow(2, PxVector4(b.x, b.y, b.z, -PxVector3::dotProduct(b, e)));
        m_mView.setRow(3, PxVector4(0, 0, 0, 1));
    }
    if (dirty & (DIRTY_TRANSFORM | DIRTY_FRUSTUM)) {
        // The loop overwrites the corners with world positions, so without this reset the camera's
        // transform would be applied to them twice.
        resetFrustrumPoints();
        for (PxVector3& p : m_avFrustumPoints) m_mCameraWorld.multiply(p, p);
        updateViewingFrustrum();
    }
    if (m_uiCameraFlags & FLAG_VECTORS_FROM_ROTATION) {
        PxMatrix44 r;
        getWorldRotation(r);
        r.getColumn(2, m_vForward);
        m_vForward.normalize();
        r.getColumn(1, m_vUp);
        m_vUp.normalize();
        // A target on the line of sight keeps later tracking pointing the same way: an eye at the
        // origin looking along +z gets (0, 0, 50).
        m_vTarget = eyePosition();
        m_vTarget.addScaled(m_vForward, 50);
        m_uiCameraFlags &= ~static_cast<uint32_t>(FLAG_VECTORS_FROM_ROTATION);
    }
}

// --- Using the camera.

void PxCamera::makeActive() {
    PxRenderer* renderer = PxRenderer::getInstance();
    if (!renderer) return;
    renderer->setMatrixMode(PxRendererDefs::MatrixProjection);
    renderer->loadMatrix(m_mProjection);
    renderer->setMatrixMode(PxRendererDefs::MatrixView);
    if (m_bApplyPostOrientation) {
        // The view acts on a point first and the post-orientation second, the order
        // getPointOnScreenFromPosition repeats by hand.
        renderer->loadMatrix(m_mPostOrientation);
        renderer->multMatrix(m_mView);
    } else {
        renderer->loadMatrix(m_mView);
    }
}

void PxCamera::screenFrame(float& w, float& h) const {
    // A camera that follows the device turns the native frame with it. One that ignores orientation changes keeps
    // orientation 2 and is drawn into the screen as it stands: the native frame where the display was turned back
    // to it for a table-top game, the display's own landscape frame where it cannot turn; screen points are then
    // in that frame, whatever the device's orientation.
    if (ignoresOrientationChanges()) {
        w = static_cast<float>(PxDeviceInfo::getScreenWidth());
        h = static_cast<float>(PxDeviceInfo::getScreenHeight());
    } else {
        w = static_cast<float>(PxDeviceInfo::getNativeScreenWidth());
        h = static_cast<float>(PxDeviceInfo::getNativeScreenHeight());
    }
}

bool PxCamera::getPointOnScreenFromPosition(const PxVector3& p, float& x, float& y) const {
    PxVector4 c, t;
    c.multiplyPoint(m_mView, p);
    if (m_bApplyPostOrientation) {
        t.multiply(m_mPostOrientation, c);
        c = t;
    }
    t.multiply(m_mProjection, c);
    const float nx = t.x / t.w, ny = t.y / t.w, nz = t.z / t.w;
    const bool inside = nx >= -1 && nx <= 1 && ny >= -1 && ny <= 1 && nz >= -1 && nz <= 1;
    float w, h;
    screenFrame(w, h);
    PxVector3 toPoint;
    // The vector runs from the point to the camera, so a positive product with forward means the
    // point is behind: eye at the origin, forward +z and a point at z = -5 give 5.
    toPoint.subtract(getWorldPosition(), p);
    if (PxVector3::dotProduct(toPoint, m_vForward) > 0) {
        w = -w;
        h = -h;
    }
    switch (m_eOrientation) {
        case OrientationPortrait:
        case OrientationPortraitUpsideDown:
            x = (nx / 2 + 0.5f) * w;
            // Pixel rows run downwards, hence the subtraction: ny = 0.5 with h = 800 gives 800 -
            // 600 = 200.
            y = h - (ny / 2 + 0.5f) * h;
            break;
        case OrientationLandscape:
        case OrientationLandscapeReversed:
            // Width and height trade places: on a native 480 by 800 screen, nx = 0 gives x = 400.
            x = (nx / 2 + 0.5f) * h;
            y = w - (ny / 2 + 0.5f) * w;
            break;
        default:
            break;
    }
    return inside;
}

bool PxCamera::getPointOnScreenFromPosition(const PxVector3& p, long& x, long& y) const {
    // The float overload leaves x and y unwritten for an orientation outside its four cases, so
    // they start at 0.
    float fx = 0, fy = 0;
    const bool inside = getPointOnScreenFromPosition(p, fx, fy);
    x = static_cast<long>(fx);
    y = static_cast<long>(fy);
    return inside;
}

bool PxCamera::getRayFromScreenPoint(float sx, float sy, PxVector3& origin, PxVector3& direction) const {
    float w, h;
    screenFrame(w, h);
    const bool landscape = m_eOrientation == OrientationLandscape || m_eOrientation == OrientationLandscapeReversed;
    float u, v;
    if (ignoresOrientationChanges() || !landscape) {
        // Pixel 0 maps to -1 and pixel w - 1 to 1, so the outermost pixels lie on the frustum's
        // edges.
        u = 2 * sx / (w - 1) - 1;
        v = 2 * sy / (h - 1) - 1;
    } else {
        u = 2 * sx / (h - 1) - 1;
        v = 2 * sy / (w - 1) - 1;
    }
    // Both signs flip, since local +x is the viewer's left and pixel rows run downwards: the top
    // left pixel gives (+half-width, +half-height, near).
    PxVector3 q(-m_fNearHalfWidth * u, -m_fNearHalfHeight * v, m_fNear);
    // Local x and z are mirrored against view space, which reverses a turn about z. The same
    // matrix that turns the picture therefore undoes that turn here, without an inverse.
    if (ignoresOrientationChanges()) m_mPostOrientation.multiply3x3(q, q);
    const PxMatrix44& world = getWorldTransform();
    world.getColumn(3, origin);
    // The point on the near plane is moved into the world as a position; subtracting the camera's
    // position leaves the direction.
    world.multiply(q, direction);
    direction.subtract(getWorldPosition());
    direction.normalize();
    return true;
}

void PxCamera::getBillboardMatrix(PxMatrix44& out) const {
    out = PxMatrix44::IDENTITY;
    // For a rotation the transpose is the inverse, so this turns a quad's axes from view space
    // back into world space.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out(r, c) = m_mView(c, r);
}

}  // namespace pellix
