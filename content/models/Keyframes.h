// Keyframes from analytic curves, one key a frame: a bend (a rotation growing smoothly from nothing to its full
// angle), a bob (a translation rising and falling about a rest point) and an orbit (a point going round a centre,
// with rotations that keep a camera node, looking along its +z, facing the centre).
#pragma once

#include <cstdint>

#include "content/models/ModelWriter.h"

namespace Quorvane::Content::Models {

// Rotation keys: rest times the turn by angle(f) = maxAngle (1 - cos(pi f / (frames - 1))) / 2 about the axis, so
// frame 0 is the rest, the middle frame half the angle and the last frame all of it.
Channel BendKeys(uint32_t frames, const Vec3& axis, float maxAngle, const Quat& rest = {0, 0, 0, 1});
// Translation keys: rest + (0, amplitude sin(2 pi cycles f / frames), 0).
Channel BobKeys(uint32_t frames, const Vec3& rest, float amplitude, float cycles = 1);
// Translation keys on the circle of `radius` about the centre, `height` above it: angle 2 pi turns f / frames
// from the +z side, turning towards +x.
Channel OrbitKeys(uint32_t frames, const Vec3& centre, float radius, float height, float turns = 1);
// Rotation keys that turn a node at each of the orbit's points to look at the centre (+y as near up as it can).
Channel OrbitFacingKeys(uint32_t frames, const Vec3& centre, float radius, float height, float turns = 1);

}  // namespace Quorvane::Content::Models
