// Screen information measured through the toolkit's main screen from the application's display size, and the
// orientation transforms of the utilities that depend on it.

#include <gtest/gtest.h>

#include "engine/core/PxDeviceInfo.h"
#include "engine/core/PxUtil.h"
#include "engine/hooks/ApplicationHooks.h"
#include "uikit/views/UIScreen.h"

using namespace pellix;

namespace {

// A display of that size, measured afresh; an orientation set earlier in the process is kept.
void useDisplay(unsigned width, unsigned height) {
    Qel::QuorvaneZerirad::ApplicationHookValues values;
    values.width = width;
    values.height = height;
    Qel::QuorvaneZerirad::SetApplicationHookValues(values);
    shutdown_UIScreen();
    PxDeviceInfo::initialize(OrientationNone, false);
}

}  // namespace

TEST(PxDeviceInfo, BeforeAnyOrientation) {
    // ctest runs every test in a process of its own; a whole-binary run may have set an orientation already.
    if (PxDeviceInfo::getOrientation() != OrientationNone) GTEST_SKIP() << "an orientation was set earlier";
    EXPECT_FALSE(PxDeviceInfo::isInitialized());
    EXPECT_EQ(PxDeviceInfo::getScreenWidth(), 0);
    EXPECT_EQ(PxDeviceInfo::getScreenRatio(), 0.0f);
    useDisplay(1024, 600);
    EXPECT_TRUE(PxDeviceInfo::isInitialized());
    EXPECT_EQ(PxDeviceInfo::getOrientation(), OrientationNone);
    EXPECT_FALSE(PxDeviceInfo::isScreenPortrait());
    EXPECT_EQ(PxDeviceInfo::getScreenWidth(), 600);  // no orientation yet: the native size
    EXPECT_EQ(PxDeviceInfo::getScreenHeight(), 1024);
}

TEST(PxDeviceInfo, LandscapeDisplayIsNativelyPortrait) {
    useDisplay(1024, 600);
    EXPECT_EQ(PxDeviceInfo::getUnscaledNativeScreenWidth(), 600);
    EXPECT_EQ(PxDeviceInfo::getUnscaledNativeScreenHeight(), 1024);
    EXPECT_FLOAT_EQ(PxDeviceInfo::getUnscaledNativeScreenRatio(), 600.0f / 1024);
    EXPECT_EQ(PxDeviceInfo::getNativeScreenWidth(), 600);
    EXPECT_EQ(PxDeviceInfo::getNativeScreenHeight(), 1024);
    PxDeviceInfo::setOrientation(OrientationPortrait);  // whatever an earlier test left

    EXPECT_TRUE(PxDeviceInfo::setOrientation(OrientationLandscape));
    EXPECT_EQ(PxDeviceInfo::getScreenWidth(), 1024);
    EXPECT_EQ(PxDeviceInfo::getScreenHeight(), 600);
    EXPECT_FLOAT_EQ(PxDeviceInfo::getScreenRatio(), 1.7066667f);
    EXPECT_FALSE(PxDeviceInfo::setOrientation(OrientationLandscape));  // already so
    EXPECT_FALSE(PxDeviceInfo::setOrientation(OrientationNone));
    EXPECT_FALSE(PxDeviceInfo::setOrientation(256));  // no allowed bit
    EXPECT_EQ(PxDeviceInfo::getOrientation(), OrientationLandscape);
    EXPECT_TRUE(PxDeviceInfo::setOrientation(OrientationPortrait));
    EXPECT_EQ(PxDeviceInfo::getScreenWidth(), 600);
    EXPECT_EQ(PxDeviceInfo::getScreenHeight(), 1024);
    EXPECT_TRUE(PxDeviceInfo::isScreenPortrait());
    EXPECT_TRUE(PxDeviceInfo::setOrientation(3));  // shares bits with the allowed set; only 1 and 4 swap
    EXPECT_EQ(PxDeviceInfo::getScreenWidth(), 600);
    EXPECT_TRUE(PxDeviceInfo::setOrientation(OrientationLandscapeReversed));
    EXPECT_EQ(PxDeviceInfo::getScreenWidth(), 1024);

    // The start-up's second initialisation applies the orientation straight away; initialising again keeps it,
    // with the size turned to it.
    PxDeviceInfo::initialize(OrientationLandscape, false);
    EXPECT_EQ(PxDeviceInfo::getScreenWidth(), 1024);
    PxDeviceInfo::initialize(OrientationLandscape, false);
    EXPECT_EQ(PxDeviceInfo::getOrientation(), OrientationLandscape);
    EXPECT_EQ(PxDeviceInfo::getScreenWidth(), 1024);
    EXPECT_EQ(PxDeviceInfo::getScreenHeight(), 600);
    PxDeviceInfo::initialize(OrientationNone, false);
    EXPECT_EQ(PxDeviceInfo::getOrientation(), OrientationLandscape);
    EXPECT_EQ(PxDeviceInfo::getScreenWidth(), 1024);
}

TEST(PxDeviceInfo, OrientationTablesAndFixedAnswers) {
    useDisplay(1024, 600);
    const std::pair<int32_t, int32_t> ui[] = {{1, 3}, {2, 1}, {4, 4}, {8, 2}};
    for (auto [orientation, expected] : ui) {
        PxDeviceInfo::setOrientation(orientation);
        EXPECT_EQ(PxDeviceInfo::getUIInterfaceOrientation(), expected) << orientation;
    }
    const std::pair<int32_t, int32_t> device[] = {{1, 2}, {2, 8}, {3, 1}, {4, 4}, {5, 0}, {0, 0}};
    for (auto [from, expected] : device) EXPECT_EQ(PxDeviceInfo::convertOrientation(from), expected) << from;

    PxDeviceInfo::setOrientation(OrientationLandscape);
    PxDeviceInfo::changeDisplayScale(2.0f);  // the main screen knows no "scale": nothing changes
    EXPECT_EQ(PxDeviceInfo::getDisplayScale(), 1.0f);
    EXPECT_EQ(PxDeviceInfo::getScreenWidth(), 1024);
    EXPECT_EQ(PxDeviceInfo::getNativeScreenHeight(), 1024);
    EXPECT_FALSE(PxDeviceInfo::isDeviceAtLeast3_0());
    EXPECT_FALSE(PxDeviceInfo::doesDeviceSupportBluetoothNetworking());
    EXPECT_EQ(PxDeviceInfo::getOSVersion(), -1);

    PxDeviceInfo::setScreenSize(OrientationPortrait, 300, 200);
    EXPECT_EQ(PxDeviceInfo::getScreenWidth(), 300);
    EXPECT_FLOAT_EQ(PxDeviceInfo::getScreenRatio(), 1.5f);
    EXPECT_EQ(PxDeviceInfo::getOrientation(), OrientationLandscape);  // left as it was

    useDisplay(0, 0);  // no display yet: sizes 0 and ratios 0, not a division by zero
    EXPECT_EQ(PxDeviceInfo::getScreenRatio(), 0.0f);
    EXPECT_EQ(PxDeviceInfo::getNativeScreenRatio(), 0.0f);
}

TEST(PxUtilOrientation, CoordinatesAndRectanglesTurnToTheNativeScreen) {
    useDisplay(1024, 600);
    struct Case {
        int32_t orientation;
        ScreenOrigin origin;
        float x, y;
        float ex, ey;
    };
    // Screen 1024 x 600 in landscape (W, H), native 600 x 1024 (NW, NH).
    const Case cases[] = {
        {OrientationLandscape, ScreenOriginNone, 100, 50, 50, 924},
        {OrientationLandscape, ScreenOriginMirrorX, 100, 50, 50, 100},
        {OrientationLandscape, ScreenOriginMirrorXY, 100, 50, 550, 100},
        {OrientationLandscape, ScreenOriginMirrorY, 100, 50, 550, 924},
        {OrientationLandscapeReversed, ScreenOriginNone, 100, 50, 550, 100},
        {OrientationPortrait, ScreenOriginNone, 100, 50, 100, 50},
        {OrientationPortrait, ScreenOriginMirrorXY, 100, 50, 500, 974},
        {OrientationPortraitUpsideDown, ScreenOriginNone, 100, 50, 500, 974},
    };
    for (const Case& c : cases) {
        PxDeviceInfo::setOrientation(c.orientation);
        float x = c.x, y = c.y;
        PxUtil::transformCoordinateWithOrientation(x, y, c.origin);
        EXPECT_FLOAT_EQ(x, c.ex) << c.orientation << " " << c.origin;
        EXPECT_FLOAT_EQ(y, c.ey) << c.orientation << " " << c.origin;
    }
    PxDeviceInfo::setOrientation(OrientationLandscape);
    PxRectF r(100, 50, 200, 100);
    PxUtil::transformRectWithOrientation(r, ScreenOriginNone);
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.y, 724);
    EXPECT_EQ(r.width, 100);
    EXPECT_EQ(r.height, 200);
    PxRect ri(100, 50, 200, 100);
    PxUtil::transformRectWithOrientation(ri, ScreenOriginMirrorX);
    EXPECT_FALSE(ri != PxRect(50, 100, 100, 200)) << ri.x << " " << ri.y << " " << ri.width << " " << ri.height;
}
