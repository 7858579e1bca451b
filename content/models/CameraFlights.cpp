#include "content/models/CameraFlights.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/PxMatrix44.h"
#include "engine/core/PxVector.h"

namespace Quorvane::Content::Models {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBoardTop = 0.317f;

Vec3 Lerp(const Vec3& a, const Vec3& b, float u) {
    return {a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u, a[2] + (b[2] - a[2]) * u};
}
float Smooth(float u) {
    return u * u * (3 - 2 * u);
}

// A point as (angle about the board's centre from +z towards +x, distance from the vertical axis, height).
struct Polar {
    float angle, radius, height;
};
Polar PolarOf(const Vec3& p) {
    return {std::atan2(p[0], p[2]), std::hypot(p[0], p[2]), p[1]};
}
Vec3 PointOf(const Polar& p) {
    return {p.radius * std::sin(p.angle), p.height, p.radius * std::cos(p.angle)};
}

// Going round the board in the squares' order turns the angle the negative way; the step from a to b that way.
float TurnDown(float from, float to) {
    float d = to - from;
    while (d > 0) d -= 2 * kPi;
    while (d <= -2 * kPi) d += 2 * kPi;
    return d;
}

Vec3 PolarLerpDown(const Vec3& a, const Vec3& b, float u) {
    const Polar pa = PolarOf(a), pb = PolarOf(b);
    return PointOf({pa.angle + TurnDown(pa.angle, pb.angle) * u, pa.radius + (pb.radius - pa.radius) * u,
                    pa.height + (pb.height - pa.height) * u});
}

// The squares each view frames on the classic board: the eight colour groups, then the four stations.
const std::vector<int>& ViewSquares(int view) {
    static const std::vector<int> kSquares[12] = {{1, 3},       {6, 8, 9},    {11, 13, 14}, {16, 18, 19},
                                                  {21, 23, 24}, {26, 27, 29}, {31, 32, 34}, {37, 39},
                                                  {5},          {15},         {25},         {35}};
    return kSquares[view];
}

// Outward from the board across the side the square lies on.
Vec3 SideNormal(int square) {
    switch (square / 10) {
        case 0:
            return {0, 0, 1};
        case 1:
            return {-1, 0, 0};
        case 2:
            return {0, 0, -1};
        default:
            return {1, 0, 0};
    }
}

Bytes FlightFile(const std::string& node, uint32_t frames, bool portrait,
                 const std::function<CameraPose(uint32_t)>& poseAt) {
    ModelFile f;
    const CameraPose first = poseAt(0);
    Camera camera;
    camera.object.guid = camera.object.luid = 1;
    camera.object.name = node;
    camera.object.t = first.eye;
    camera.object.r = CameraRotation(first.eye, first.target);
    camera.fov = 24;
    camera.nearPlane = 1;
    camera.farPlane = 1000;
    camera.aspect = portrait ? 600.0f / 1024.0f : 1024.0f / 600.0f;
    f.Add(camera);
    Animation clip;
    clip.duration = frames;
    clip.objectLuid = 1;
    Channel moves, turns;
    moves.member = 1;
    turns.member = 2;
    Quat last{0, 0, 0, 1};
    for (uint32_t k = 0; k < frames; ++k) {
        const CameraPose pose = poseAt(k);
        Quat q = CameraRotation(pose.eye, pose.target);
        // Keys are blended between frames: keep each on the same side of the sphere as the one before, so that a
        // blend never turns the long way round.
        if (k > 0 && q[0] * last[0] + q[1] * last[1] + q[2] * last[2] + q[3] * last[3] < 0)
            for (float& c : q) c = -c;
        last = q;
        moves.keys.insert(moves.keys.end(), pose.eye.begin(), pose.eye.end());
        turns.keys.insert(turns.keys.end(), q.begin(), q.end());
    }
    clip.channels.push_back(std::move(moves));
    clip.channels.push_back(std::move(turns));
    f.Add(clip);
    return f.FileBytes();
}

// The manage loop: from view to view in the order of their frames, round the board's centre, frame 501 being
// frame 0 again.
Bytes ManageLoop(const std::string& node, bool vertical) {
    std::vector<std::pair<float, int>> keys;
    for (int v = 0; v < 12; ++v) keys.emplace_back(kManageViewFrames[v], v);
    std::sort(keys.begin(), keys.end());
    keys.emplace_back(static_cast<float>(kManageLoopFrames), keys.front().second);
    return FlightFile(node, kManageLoopFrames, vertical, [&](uint32_t frame) {
        const auto f = static_cast<float>(frame);
        size_t k = 0;
        while (k + 2 < keys.size() && keys[k + 1].first <= f) ++k;
        const float u = (f - keys[k].first) / (keys[k + 1].first - keys[k].first);
        const CameraPose a = ManageViewPose(keys[k].second, vertical), b = ManageViewPose(keys[k + 1].second, vertical);
        return CameraPose{PolarLerpDown(a.eye, b.eye, u), PolarLerpDown(a.target, b.target, u)};
    });
}

}  // namespace

Quat CameraRotation(const Vec3& eye, const Vec3& target) {
    using pellix::PxMatrix44;
    using pellix::PxVector3;
    PxVector3 f(target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]);
    f.normalize();
    PxVector3 side, up;
    side.crossProduct(PxVector3(0, 1, 0), f);
    side.normalize();
    up.crossProduct(f, side);
    PxMatrix44 look(up, f);
    PxMatrix44 turn;
    turn.setRotateY(1.5707964f);
    turn.rotateZ(-1.5707964f);
    PxMatrix44 inverse = PxMatrix44::IDENTITY;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) inverse(r, c) = turn(c, r);
    look.multiply(inverse);
    pellix::PxVector4 q;
    look.toQuaternion(q);
    return {q.x, q.y, q.z, q.w};
}

CameraPose ManageViewPose(int view, bool vertical) {
    const std::vector<int>& squares = ViewSquares(view);
    Vec3 centre{0, kBoardTop, 0};
    for (int s : squares) {
        const SquareRect r = SquareRectOf(s);
        centre[0] += r.cx / static_cast<float>(squares.size());
        centre[2] += r.cz / static_cast<float>(squares.size());
    }
    const Vec3 n = SideNormal(squares.front());
    // From above the board's edge, looking in across the group so that its squares fill the lower half of the
    // picture and the board's middle (where the deeds are shown) the upper.
    const float back = vertical ? 36.0f : 24.0f, height = vertical ? 60.0f : 42.0f, in = 4.0f;
    return {{centre[0] + n[0] * back, height, centre[2] + n[2] * back},
            {centre[0] - n[0] * in, kBoardTop, centre[2] - n[2] * in}};
}

std::vector<NamedModel> LevelCameraFiles() {
    std::vector<NamedModel> files;
    // A descent of three quarters of a turn from high behind the board onto the overview, in 4 s.
    const Polar overview = PolarOf(kOverviewEye);
    files.emplace_back("CameraIntro", FlightFile("CameraIntro", 120, false, [&](uint32_t k) {
                           const float s = Smooth(static_cast<float>(k) / 119);
                           const Polar p{overview.angle - 1.5f * kPi * (1 - s), 80 + (overview.radius - 80) * s,
                                         120 + (overview.height - 120) * s};
                           return CameraPose{PointOf(p), Lerp({0, 0, 0}, kOverviewTarget, s)};
                       }));
    // A climb from low over the Go corner back out to the overview, in 2.5 s.
    files.emplace_back("CameraResume", FlightFile("CameraResume", 75, false, [&](uint32_t k) {
                           const float s = Smooth(static_cast<float>(k) / 74);
                           const Polar p{overview.angle + 0.9f * (1 - s), 30 + (overview.radius - 30) * s,
                                         28 + (overview.height - 28) * s};
                           return CameraPose{PointOf(p), Lerp({14, kBoardTop, 14}, kOverviewTarget, s)};
                       }));
    return files;
}

std::vector<NamedModel> RulesCameraFiles() {
    std::vector<NamedModel> files;
    // Straight down from high above, turning a quarter, onto the table-top overview, in 4 s.
    files.emplace_back(
        "CameraTabletopIntro", FlightFile("CameraTabletop", 120, false, [&](uint32_t k) {
            const float s = Smooth(static_cast<float>(k) / 119);
            const Polar p{-0.5f * kPi * (1 - s), 40 + (0.5f - 40) * s, 220 + (kTabletopEye[1] - 220) * s};
            return CameraPose{PointOf(p), kTabletopTarget};
        }));
    // From the overview down onto the jail corner in 1.5 s; the board then returns to the overview.
    const Vec3 jail{-21.5f, kBoardTop, 21.5f}, jailEye{-36, 24, 38};
    files.emplace_back("CameraGoToJail", FlightFile("CameraGoToJail", 45, false, [&](uint32_t k) {
                           const float s = Smooth(static_cast<float>(k) / 44);
                           return CameraPose{Lerp(kOverviewEye, jailEye, s), Lerp(kOverviewTarget, jail, s)};
                       }));
    files.emplace_back("CameraManageVert", ManageLoop("CameraManageVert", true));
    files.emplace_back("CameraManageHoriz", ManageLoop("CameraManageHoriz", false));
    return files;
}

}  // namespace Quorvane::Content::Models
