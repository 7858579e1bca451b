// Animated cameras: a camera node of a written model orbiting a centre by the writer's orbit keyframes, played,
// paused, jumped to its end and turned by an extra rotation.
#include <gtest/gtest.h>

#include <cmath>

#include "content/models/Keyframes.h"
#include "engine/world/PxAnimatedCamera.h"
#include "engine/world/PxAnimationController.h"
#include "tests/engine/world/ModelScene.h"

using namespace pellix;
namespace M = Quorvane::Content::Models;

namespace {

constexpr uint32_t kFrames = 31;
constexpr float kRadius = 10, kHeight = 4;

class AnimatedCameras : public Testing::ModelScene {
protected:
    // A camera node orbiting the origin in `frames` frames (half a turn), facing it.
    void WriteOrbit(const std::string& name, uint32_t frames = kFrames) {
        M::ModelFile model;
        M::Camera camera;
        camera.object.guid = camera.object.luid = 7;
        camera.object.name = "CameraOrbit";
        model.Add(camera);
        M::Animation orbit;
        orbit.duration = frames;
        orbit.objectLuid = 7;
        if (frames) {
            orbit.channels.push_back(M::OrbitKeys(frames, {0, 0, 0}, kRadius, kHeight, 0.5f));
            orbit.channels.push_back(M::OrbitFacingKeys(frames, {0, 0, 0}, kRadius, kHeight, 0.5f));
        }
        model.Add(orbit);
        WriteModel(name, model);
    }
    // Where the orbit puts the camera at a frame.
    static PxVector3 OrbitAt(float frame) {
        const float a = 3.14159265f * frame / kFrames;
        return PxVector3(kRadius * std::sin(a), kHeight, kRadius * std::cos(a));
    }
    static void ExpectNear(const PxVector3& v, const PxVector3& w) {
        EXPECT_NEAR(v.x, w.x, 1e-3f);
        EXPECT_NEAR(v.y, w.y, 1e-3f);
        EXPECT_NEAR(v.z, w.z, 1e-3f);
    }
};

TEST_F(AnimatedCameras, PlayPauseAndTheEnd) {
    WriteOrbit("orbit");
    WriteOrbit("orbit_short", 5);
    const char* names[] = {"models/orbit", "models/orbit_short"};
    PxAnimatedCamera camera(2, names, "CameraOrbit", 30);
    ASSERT_NE(camera.getCamera(), nullptr);
    EXPECT_STREQ(camera.getCamera()->getName(), "CameraOrbit");
    EXPECT_EQ(camera.getClipCount(), 2);

    // Jumping to the end shows the last frame and does not play.
    camera.play(0, 0, true);
    EXPECT_FALSE(camera.isPlaying());
    EXPECT_EQ(camera.getCurrentFrame(), kFrames - 1);
    ExpectNear(camera.getCamera()->getLocalPosition(), OrbitAt(kFrames - 1));
    // The camera faces the centre: its forward points at the origin.
    PxMatrix44 r;
    camera.getCamera()->getLocalRotation(r);
    PxVector3 forward, to = OrbitAt(kFrames - 1);
    r.getColumn(2, forward);
    to.scale(-1.0f / to.length());
    ExpectNear(forward, to);

    // Unpausing a camera that was not paused does not start it.
    camera.setPaused(false);
    EXPECT_FALSE(camera.isPlaying());

    camera.play(0, 0, false);
    EXPECT_TRUE(camera.isPlaying());
    for (int i = 0; i < 10; ++i) camera.update(1.0f / 30);
    EXPECT_EQ(camera.getCurrentFrame(), 10);
    ExpectNear(camera.getCamera()->getLocalPosition(), OrbitAt(10));
    camera.setPaused(true);
    EXPECT_FALSE(camera.isPlaying());
    EXPECT_TRUE(camera.wasPlayingAtPause());
    camera.update(1.0f / 30);
    EXPECT_EQ(camera.getCurrentFrame(), 10);
    camera.setPaused(false);
    EXPECT_TRUE(camera.isPlaying());
    // Completion of the current clip stops the camera.
    for (int i = 0; i < 40 && camera.isPlaying(); ++i) camera.update(1.0f / 30);
    EXPECT_FALSE(camera.isPlaying());
    EXPECT_EQ(camera.getCurrentFrame(), kFrames - 1);

    // The other clip, turned by an extra quarter about y after every step: the animated rotation times that turn.
    PxAnimatedCamera plain(2, names, "CameraOrbit", 30);
    camera.applyCameraRotation(PxVector3(0, 1.5707964f, 0));
    camera.play(-1, 1, false);
    plain.play(-1, 1, false);
    camera.update(1.0f / 30);
    plain.update(1.0f / 30);
    EXPECT_TRUE(camera.isPlaying());
    PxMatrix44 turned, expected;
    camera.getCamera()->getLocalRotation(turned);
    plain.getCamera()->getLocalRotation(expected);
    expected.rotateY(1.5707964f);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(turned.m[i], expected.m[i], 1e-5f) << i;
    camera.stop();
    EXPECT_FALSE(camera.isPlaying());
    EXPECT_FALSE(camera.isAnimating());
}

TEST_F(AnimatedCameras, AMissingCameraIsLogged) {
    WriteOrbit("orbit");
    const char* names[] = {"models/orbit"};
    testing::internal::CaptureStdout();
    PxAnimatedCamera camera(1, names, "CameraNone", 30);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR:  PxAnimatedCamera: the models hold no camera node CameraNone\n");
    EXPECT_EQ(camera.getCamera(), nullptr);
    camera.play(0, 0, false);
    camera.update(0.1f);  // nothing to move, nothing breaks
    // Without a name the scene's first node is the camera.
    PxAnimatedCamera first(1, names, nullptr, 30);
    EXPECT_NE(first.getCamera(), nullptr);
}

}  // namespace
