/*
 * Keeps the screen's measurements and orientation as process-wide state. Sizes are derived in
 * steps: the unscaled frame, that frame times the display scale, and the screen size turned to the
 * orientation. measure() rebuilds all of them unturned, so its callers apply the orientation again
 * afterwards. The capability queries run the initialisation themselves if nobody has yet.
 */
#include "engine/core/PxDeviceInfo.h"

namespace pellix {

// constinit guarantees these values are in place before any dynamic initialiser runs, so start-up
// code elsewhere can use the class.
constinit const PxDeviceInfo::MainScreen* PxDeviceInfo::s_mainScreen = nullptr;
constinit bool PxDeviceInfo::s_initialized = false;
constinit int32_t PxDeviceInfo::s_unscaledNativeScreenWidth = 0;
constinit int32_t PxDeviceInfo::s_unscaledNativeScreenHeight = 0;
constinit float PxDeviceInfo::s_unscaledNativeScreenRatio = 0;
constinit float PxDeviceInfo::s_displayScale = 1.0f;
constinit int32_t PxDeviceInfo::s_nativeScreenWidth = 0;
constinit int32_t PxDeviceInfo::s_nativeScreenHeight = 0;
constinit float PxDeviceInfo::s_nativeScreenRatio = 0;
constinit int32_t PxDeviceInfo::s_screenWidth = 0;
constinit int32_t PxDeviceInfo::s_screenHeight = 0;
constinit float PxDeviceInfo::s_screenRatio = 0;
constinit int32_t PxDeviceInfo::s_orient = OrientationNone;
// A bit mask that setOrientation() tests the requested orientation against; 255 admits any value
// within the low eight bits.
constinit int32_t PxDeviceInfo::s_allowedOrientations = 255;
constinit int32_t PxDeviceInfo::s_deviceOrient = OrientationPortrait;
constinit int32_t PxDeviceInfo::s_osVersion = -1;
constinit int32_t PxDeviceInfo::s_deviceType = -1;
constinit int32_t PxDeviceInfo::s_deviceGeneration = 0;
bool PxDeviceInfo::useLandscapeFrustum = false;

namespace {
// A screen not measured yet (0 high) has the ratio 0 rather than not-a-number.
float ratio(int32_t width, int32_t height) {
    return height != 0 ? static_cast<float>(width) / static_cast<float>(height) : 0.0f;
}
}  // namespace

void PxDeviceInfo::measure() {
    float width = 0, height = 0;
    // Without a main screen, width and height stay 0, and so do all sizes and ratios.
    if (s_mainScreen) s_mainScreen->getApplicationFrameSize(width, height);
    s_unscaledNativeScreenWidth = static_cast<int32_t>(width);
    s_unscaledNativeScreenHeight = static_cast<int32_t>(height);
    s_unscaledNativeScreenRatio = ratio(s_unscaledNativeScreenWidth, s_unscaledNativeScreenHeight);
    // Scales before truncating, so a fraction of a unit survives: 320.5 at scale 2 gives 641, not
    // 640.
    s_nativeScreenWidth = static_cast<int32_t>(width * s_displayScale);
    s_nativeScreenHeight = static_cast<int32_t>(height * s_displayScale);
    s_nativeScreenRatio = ratio(s_nativeScreenWidth, s_nativeScreenHeight);
    s_screenWidth = s_nativeScreenWidth;
    s_screenHeight = s_nativeScreenHeight;
    s_screenRatio = s_nativeScreenRatio;
}

void PxDeviceInfo::initialize(int32_t orientation, bool /*flag*/) {
    determineOSVersion();
    determineDevice();
    determineArch();
    determineIAdSupport();
    determineDisplayLinkSupport();
    // Drops any scale set by changeDisplayScale(), so measure() starts from the plain frame size.
    s_displayScale = 1.0f;
    measure();
    // A refused orientation (0, or the one already set) stays as it was; the new sizes are turned to it, so a
    // repeated initialisation never leaves a landscape orientation with the portrait size.
    int32_t previous = s_orient;
    if (!setOrientation(orientation)) {
        // Clearing the orientation first is necessary, since setOrientation() refuses the one
        // already set and would leave the fresh sizes unturned.
        s_orient = OrientationNone;
        setOrientation(previous);
    }
    s_initialized = true;
}

bool PxDeviceInfo::setOrientation(int32_t orientation) {
    if (orientation == 0 || orientation == s_orient || (orientation & s_allowedOrientations) == 0) return false;
    s_orient = orientation;
    bool landscape = orientation == OrientationLandscape || orientation == OrientationLandscapeReversed;
    // Always derived from the native size, never from the current screen size, so repeated turns
    // cannot swap twice. A native 320 by 480 becomes 480 by 320 in landscape.
    s_screenWidth = landscape ? s_nativeScreenHeight : s_nativeScreenWidth;
    s_screenHeight = landscape ? s_nativeScreenWidth : s_nativeScreenHeight;
    s_screenRatio = ratio(s_screenWidth, s_screenHeight);
    return true;
}

void PxDeviceInfo::changeDisplayScale(float scale) {
    if (!s_mainScreen || !s_mainScreen->respondsToSelector("scale")) return;
    // A scale of 1 keeps the earlier factor, but the sizes are still measured again below.
    if (scale != 1.0f) s_displayScale = scale;
    measure();
    int32_t previous = s_orient;
    // measure() has just undone the turn; forgetting the orientation lets the same one be accepted
    // and applied again.
    s_orient = OrientationNone;
    setOrientation(previous);
}

// Overrides only the current screen size. The native size is untouched, so the next accepted
// setOrientation() replaces what is set here.
void PxDeviceInfo::setScreenSize(int32_t /*orientation*/, int32_t width, int32_t height) {
    s_screenWidth = width;
    s_screenHeight = height;
    s_screenRatio = ratio(width, height);
}

// Uses the same numbering that convertOrientation() reads, so the two are inverses for 1 to 4: 3
// converts to landscape, and landscape gives 3 here.
int32_t PxDeviceInfo::getUIInterfaceOrientation() {
    switch (s_orient) {
        case OrientationLandscape:
            return 3;
        case OrientationPortrait:
            return 1;
        case OrientationLandscapeReversed:
            return 4;
        case OrientationPortraitUpsideDown:
            return 2;
        default:
            return 0;
    }
}

int32_t PxDeviceInfo::convertOrientation(int32_t deviceOrientation) {
    switch (deviceOrientation) {
        case 1:
            return OrientationPortrait;
        case 2:
            return OrientationPortraitUpsideDown;
        case 3:
            return OrientationLandscape;
        case 4:
            return OrientationLandscapeReversed;
        default:
            return OrientationNone;
    }
}

bool PxDeviceInfo::isDeviceAtLeast3_0() {
    // The first query may therefore have side effects: it measures the screen and requests
    // landscape.
    if (!s_initialized) initialize(OrientationLandscape, false);
    // The lowest version value that passes is 0x30000; the initial -1 fails.
    return s_osVersion > 0x2FFFF;
}

bool PxDeviceInfo::doesDeviceSupportBluetoothNetworking() {
    if (!s_initialized) initialize(OrientationLandscape, false);
    // All three conditions must hold, and the initial device type of -1 matches neither accepted
    // type.
    return s_osVersion > 0x2FFFF && (s_deviceType == 0 || s_deviceType == 1) && s_deviceGeneration > 1;
}

}  // namespace pellix
