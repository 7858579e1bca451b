#include "board/Die.h"

#include <malloc.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/PxColor.h"
#include "engine/core/PxMatrix44.h"
#include "engine/core/PxUtil.h"
#include "engine/render/PxRendererDefs.h"
#include "engine/world/PxGraphObject.h"
#include "engine/world/PxMaterial.h"
#include "engine/world/PxMaterialProperty.h"
#include "engine/world/PxParticleSystem.h"
#include "runtime/trace/Log.h"
#include "services/util/Utils.h"

using namespace pellix;

namespace {

// The local outward axis of each face (index = face).
constexpr dReal kFaceAxes[7][3] = {{0, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}};

bool dieNonZero(const PxVector3& v) {
    return std::fabs(v.x) > 0.001f || std::fabs(v.y) > 0.001f || std::fabs(v.z) > 0.001f;
}

}  // namespace

Die::Die() {
    dMassSetZero(&m_mass);
}

Die::~Die() {
    playParticleEffect(false);
    m_colour = nullptr;
    m_material = nullptr;
}

void Die::init(dWorldID world, dSpaceID space) {
    m_body = dBodyCreate(world);
    dMassSetBoxTotal(&m_mass, kMass, kEdge, kEdge, kEdge);
    dBodySetMass(m_body, &m_mass);
    createCollisionGeometry(space);
    dBodyEnable(m_body);
    dBodySetAutoDisableLinearThreshold(m_body, 2.0);
    dBodySetAutoDisableAngularThreshold(m_body, 3.0);
    dBodySetAutoDisableSteps(m_body, 50);
    dBodySetAutoDisableTime(m_body, 0);
    dBodySetLinearDamping(m_body, 0.01);
    dBodySetAngularDamping(m_body, 0.01);

    // The die's own fading material; the board gives the node its dice material, so this one stays unattached.
    m_material = new PxMaterial(PxMaterial::MERGE_APPLY_TO_PASSES);
    auto* pass = new PxMaterial::Pass();
    pass->addProperty(new PxAlphaBlendProperty(PxRendererDefs::BlendSrcAlpha, PxRendererDefs::BlendOneMinusSrcAlpha));
    pass->addProperty(new PxDepthWriteProperty(false));
    m_colour = new PxBaseColorProperty(PxColor(1, 1, 1, 1), PxColor::ColorReplace, PxColor::ColorMask(15));
    pass->addProperty(m_colour);
    m_material->addPass(pass);
}

void Die::createCollisionGeometry(dSpaceID space) {
    m_geom = dCreateBox(space, kEdge, kEdge, kEdge);
    dGeomSetBody(m_geom, m_body);
}

namespace {

// A shape outside any space, placed on the body through a transform in the space that destroys it with itself.
void attachThroughTransform(dBodyID body, dSpaceID space, dGeomID shape, dReal x, dReal y, dReal z,
                            const dReal* rotation) {
    dGeomSetPosition(shape, x, y, z);
    if (rotation) dGeomSetRotation(shape, rotation);
        // ODE marks geometry transforms deprecated in favour of body offsets; they still work, and a transform
        // keeps the shape's placement its own.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    dGeomID transform = dCreateGeomTransform(space);
    dGeomTransformSetCleanup(transform, 1);
    dGeomTransformSetGeom(transform, shape);
#pragma GCC diagnostic pop
    dGeomSetBody(transform, body);
}

}  // namespace

void Die::createCylinderArray(const dMatrix3 rotation, dSpaceID space) {
    static constexpr dReal kRadius = 0.2, kLength = 1.188, h = kEdge / 2;
    static constexpr dReal kAt[4][2] = {{-h, h}, {h, h}, {-h, -h}, {h, -h}};
    for (const auto& at : kAt)
        attachThroughTransform(m_body, space, dCreateCapsule(nullptr, kRadius, kLength), at[0], at[1], 0, rotation);
}

void Die::createSphereArray(dSpaceID space) {
    static constexpr dReal kRadius = 0.2, h = kEdge / 2;
    static constexpr dReal kAt[8][3] = {{-h, h, h},  {h, h, h},  {-h, -h, h},  {h, -h, h},
                                        {-h, h, -h}, {h, h, -h}, {-h, -h, -h}, {h, -h, -h}};
    for (const auto& at : kAt)
        attachThroughTransform(m_body, space, dCreateSphere(nullptr, kRadius), at[0], at[1], at[2], nullptr);
}

int16_t Die::getResult() const {
    if (!m_body) return 0;
    const dReal* r = dBodyGetRotation(m_body);  // rows of 4: r[row * 4 + column]
    static constexpr int16_t kUp[3] = {5, 1, 3}, kDown[3] = {2, 6, 4};
    int16_t face = 0;
    for (int i = 0; i < 3; ++i) {
        const dReal x = r[0 * 4 + i], y = r[1 * 4 + i], z = r[2 * 4 + i];
        if (!(x > -kUprightTolerance && x < kUprightTolerance && z > -kUprightTolerance && z < kUprightTolerance))
            continue;
        if (y + kUprightTolerance > 1)
            face = kUp[i];
        else if (y - kUprightTolerance < -1)
            face = kDown[i];
    }
    return face;
}

void Die::lockOrientation(int16_t& face, int16_t shown) {
    int16_t f = shown >= 1 && shown <= 6 ? shown : getResult();
    if (f == 0) f = static_cast<int16_t>(PxUtil::getRandom(6) + 1);
    if (m_body) {
        const dReal* q = dBodyGetQuaternion(m_body);  // w, x, y, z
        const dReal w = q[0], x = q[1], y = q[2], z = q[3];
        // v = q applied to the face's axis.
        const dReal* a = kFaceAxes[f];
        const dReal tx = 2 * (y * a[2] - z * a[1]), ty = 2 * (z * a[0] - x * a[2]), tz = 2 * (x * a[1] - y * a[0]);
        const dReal vx = a[0] + w * tx + (y * tz - z * ty);
        const dReal vy = a[1] + w * ty + (z * tx - x * tz);
        const dReal vz = a[2] + w * tz + (x * ty - y * tx);
        const dReal d = vy;
        if (std::fabs(d - 1) > 0.001) {
            // The turn about v x up by the angle between them. A face read as up (or drawn at random from a die
            // showing none) never points straight down; a face given to show may, and then any level axis turns it
            // up.
            dReal ax = -vz, az = vx;  // v x (0, 1, 0) = (-vz, 0, vx)
            dReal len = std::sqrt(ax * ax + az * az);
            if (len <= 1e-12 && d < 0) ax = len = 1;
            if (len > 1e-12) {
                ax /= len;
                az /= len;
                const dReal angle = std::acos(std::fmax(-1.0, std::fmin(1.0, d)));
                const dReal s = std::sin(angle / 2), c = std::cos(angle / 2);
                const dReal rx = ax * s, ry = 0, rz = az * s, rw = c;
                // r x q: the turn in the world frame.
                dQuaternion out;
                out[0] = rw * w - rx * x - ry * y - rz * z;
                out[1] = rw * x + rx * w + ry * z - rz * y;
                out[2] = rw * y - rx * z + ry * w + rz * x;
                out[3] = rw * z + rx * y - ry * x + rz * w;
                dBodySetQuaternion(m_body, out);
            }
        }
    }
    face = f;
}

void Die::applySpringForce(const PxVector3& point, float restLength, float constant) {
    if (!m_body) return;
    const dReal* p = dBodyGetPosition(m_body);
    PxVector3 d(static_cast<float>(point.x - p[0]), static_cast<float>(point.y - p[1]),
                static_cast<float>(point.z - p[2]));
    if (!dieNonZero(d)) return;
    const float length = d.length();
    const float force = -constant * (restLength - length);
    d.normalize();
    dBodyAddForce(m_body, d.x * force, d.y * force, d.z * force);
}

void Die::constrainToSphere(const PxVector3& point, float radius) {
    if (!m_body) return;
    const dReal* p = dBodyGetPosition(m_body);
    const dReal dx = p[0] - point.x, dy = p[1] - point.y, dz = p[2] - point.z;
    const dReal lengthSq = dx * dx + dy * dy + dz * dz;
    if (lengthSq <= static_cast<dReal>(radius) * radius) return;
    const dReal length = std::sqrt(lengthSq);
    const dReal nx = dx / length, ny = dy / length, nz = dz / length;
    dBodySetPosition(m_body, point.x + nx * radius, point.y + ny * radius, point.z + nz * radius);
    const dReal* v = dBodyGetLinearVel(m_body);
    const dReal out = v[0] * nx + v[1] * ny + v[2] * nz;
    // Only the outward part goes: the die slides along the sphere rather than bouncing off it.
    if (out > 0) dBodySetLinearVel(m_body, v[0] - nx * out, v[1] - ny * out, v[2] - nz * out);
}

void Die::constrainToTouch(const PxVector3& point) {
    if (!m_body) return;
    constrainToSphere(point, m_heldRadius);
    const dReal* v = dBodyGetLinearVel(m_body);
    // The spin of a cube rolling along its velocity: up x v, over the edge.
    PxVector3 w(static_cast<float>(v[2]), 0, static_cast<float>(-v[0]));
    if (dieNonZero(w)) {
        w.scale(0.6297229f);
        const dReal* p = dBodyGetPosition(m_body);
        PxVector3 e(static_cast<float>(p[0] - point.x), static_cast<float>(p[1] - point.y),
                    static_cast<float>(p[2] - point.z));
        if (dieNonZero(e)) {
            const float spin = 2 * w.length();
            e.normalize();
            w.addScaled(e, spin);
        }
        dBodySetAngularVel(m_body, w.x, w.y, w.z);
    }
    syncGraphicsToPhysics();
}

void Die::syncGraphicsToPhysics() {
    if (!m_model || !m_body) return;
    const dReal* p = dBodyGetPosition(m_body);
    m_model->setLocalPosition(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    const dReal* r = dBodyGetRotation(m_body);
    PxMatrix44 m = PxMatrix44::IDENTITY;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) m(row, col) = static_cast<float>(r[row * 4 + col]);
    m_model->setLocalRotation(m);
}

void Die::setAlpha(float alpha) {
    if (m_colour) m_colour->setColor(PxColor(1, 1, 1, alpha));
}

void Die::playParticleEffect(bool on) {
    if (on) {
        if (m_effect) return;  // one trail per die
        m_particles = Utils::getParticleSystem();
        if (m_particles)
            m_effect = m_particles->startEffect(PxVector3(0, 0, 0), PxMatrix44::IDENTITY, kHeldEffect, m_model);
        return;
    }
    if (m_effect && m_particles) m_particles->endEffect(m_effect);
    m_effect = nullptr;
}

namespace {

// ODE's number for bad arguments, which its own checks report through the debug handler.
constexpr int kOdeBadArguments = 2;

bool sameReal(const dReal* a, const dReal* b, int n) {
    return std::memcmp(a, b, sizeof(dReal) * static_cast<size_t>(n)) == 0;
}

// A contact joint holds its contact record inside itself, at an offset that ODE's public headers do not give.
// It is found once: a joint is made from a record of unlikely values, and the record is looked for among the
// joint's own bytes (the joint is a heap block of its own when it belongs to no group). -1 when it is not found.
std::ptrdiff_t findContactOffset() {
    dContact probe;
    std::memset(&probe, 0, sizeof probe);
    probe.surface.mode = dContactBounce | dContactSoftERP;
    probe.surface.mu = 1234.5678125;
    probe.surface.bounce = 0.3141592653;
    probe.geom.pos[0] = 17.0625;
    probe.geom.pos[1] = -3.5078125;
    probe.geom.pos[2] = 91.25;
    probe.geom.normal[1] = 1;
    probe.geom.depth = 0.00390625;
    probe.fdir1[2] = -0.75;
    dWorldID world = dWorldCreate();
    dJointID joint = dJointCreateContact(world, nullptr, &probe);
    std::ptrdiff_t offset = -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(joint);
    const size_t size = malloc_usable_size(joint);
    for (size_t at = 0; at + sizeof(dContact) <= size; at += alignof(dContact)) {
        const auto* c = reinterpret_cast<const dContact*>(bytes + at);
        if (c->surface.mode == probe.surface.mode && sameReal(&c->surface.mu, &probe.surface.mu, 1) &&
            sameReal(&c->surface.bounce, &probe.surface.bounce, 1) && sameReal(c->geom.pos, probe.geom.pos, 3) &&
            sameReal(c->geom.normal, probe.geom.normal, 3) && sameReal(&c->geom.depth, &probe.geom.depth, 1) &&
            sameReal(c->fdir1, probe.fdir1, 3)) {
            offset = static_cast<std::ptrdiff_t>(at);
            break;
        }
    }
    dJointDestroy(joint);
    dWorldDestroy(world);
    if (offset < 0) Qel::Log::Error("dice: the physics library's contact joints hold no contact record we can find");
    return offset;
}

}  // namespace

extern "C" const dContact* dJointGetContact(dJointID joint) {
    if (!joint) dDebug(kOdeBadArguments, "Bad argument(s) in %s()", "dJointGetContact");
    if (dJointGetType(joint) != dJointTypeContact) return nullptr;
    static const std::ptrdiff_t offset = findContactOffset();
    if (offset < 0) return nullptr;
    return reinterpret_cast<const dContact*>(reinterpret_cast<const unsigned char*>(joint) + offset);
}
