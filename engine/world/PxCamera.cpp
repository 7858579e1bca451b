#include "engine/world/PxCamera.h"

#include <cmath>

namespace pellix {

PxCamera::PxCamera() {
    m_uiObjectType = OBJECT_TYPE_CAMERA;
    setProjectionParams(0.5f, 1.0f, 1.0f, 1000.0f);
}

void PxCamera::setProjectionParams(float fov, float aspect, float nearZ, float farZ) {
    const float h = nearZ * std::tan(fov);
    const float w = h * aspect;
    PxMatrix44::createPerspectiveProjection(m_mProjection, -w, w, -h, h, nearZ, farZ);
    rebuildPlanes();
}

void PxCamera::setViewMatrix(const PxMatrix44& view) {
    m_mView = view;
    rebuildPlanes();
}

void PxCamera::lookAt(const PxVector3& eye, const PxVector3& target, const PxVector3& up) {
    m_mView.setLookAt(eye, target, up);
    rebuildPlanes();
}

void PxCamera::getBillboardMatrix(PxMatrix44& out) const {
    out = PxMatrix44::IDENTITY;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out(r, c) = m_mView(c, r);
}

// The planes of clip space taken back through projection x view: each is the fourth row plus or minus one of
// the first three.
void PxCamera::rebuildPlanes() {
    PxMatrix44 clip;
    clip.setMultiply(m_mProjection, m_mView);
    auto row = [&](int r, float out[4]) {
        for (int c = 0; c < 4; ++c) out[c] = clip(r, c);
    };
    float r0[4], r1[4], r2[4], r3[4];
    row(0, r0);
    row(1, r1);
    row(2, r2);
    row(3, r3);
    const float* rows[3] = {r0, r1, r2};
    for (int i = 0; i < 6; ++i) {
        const float* q = rows[i / 2];
        const float s = (i % 2) ? -1.0f : 1.0f;
        m_aPlanes[i] = PxPlane(r3[0] + s * q[0], r3[1] + s * q[1], r3[2] + s * q[2], r3[3] + s * q[3]);
    }
}

bool PxCamera::intersectsFrustum(const PxAABB& box) const {
    for (const PxPlane& p : m_aPlanes) {
        // The corner furthest along the plane's normal; when even it is behind the plane, the whole box is.
        const float x = p.a >= 0 ? box.max.x : box.min.x;
        const float y = p.b >= 0 ? box.max.y : box.min.y;
        const float z = p.c >= 0 ? box.max.z : box.min.z;
        if (p.a * x + p.b * y + p.c * z + p.d < 0) return false;
    }
    return true;
}

}  // namespace pellix
