#pragma once
// The four facings along the board's sides as quaternions (x, y, z, w), the same values as the board's own
// facings: 0.707 as they were always written, not the square root of one half. Each unit that includes this has
// its own copies.

#include "engine/core/PxVector.h"

constexpr pellix::PxVector4 QUAT_FACE_N(0, 1, 0, 0);
constexpr pellix::PxVector4 QUAT_FACE_E(0, 0.707f, 0, 0.707f);
constexpr pellix::PxVector4 QUAT_FACE_S(0, 0, 0, 1);
constexpr pellix::PxVector4 QUAT_FACE_W(0, 0.707f, 0, -0.707f);
