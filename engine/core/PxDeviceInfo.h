#pragma once
// Screen information: the native size (the UI toolkit's main screen, portrait, times the display scale), the
// current screen size (the native size turned to the current orientation) and which way up the screen is.

#include <cstdint>

namespace pellix {

// Bit values, so sets of orientations are masks.
enum ScreenOrientation : int32_t {
    OrientationNone = 0,
    OrientationLandscape = 1,
    OrientationPortrait = 2,  // the screen's native way up
    OrientationLandscapeReversed = 4,
    OrientationPortraitUpsideDown = 8,
};

class PxDeviceInfo {
public:
    // What the screen information needs of the UI toolkit's main screen. The toolkit is built on top of the
    // engine, so its screen installs itself here when its library is part of the program instead of the engine
    // reaching up to it.
    class MainScreen {
    public:
        // The width and height of the screen's application frame.
        virtual void getApplicationFrameSize(float& width, float& height) const = 0;
        virtual bool respondsToSelector(const char* selector) const = 0;

    protected:
        ~MainScreen() = default;
    };
    static void setMainScreen(const MainScreen* screen) { s_mainScreen = screen; }

    // Measures the screen and applies the orientation (0 measures only). The flag has no effect.
    static void initialize(int32_t orientation, bool flag);
    // False, changing nothing, for 0, the current orientation or one outside the allowed set. Landscape
    // orientations (1 and 4) swap the native width and height.
    static bool setOrientation(int32_t orientation);
    // Only a main screen that knows the selector "scale" has a display scale to change.
    static void changeDisplayScale(float scale);
    // Sets the current size directly; the orientation is neither used nor changed.
    static void setScreenSize(int32_t orientation, int32_t width, int32_t height);
    static void setDeviceOrientation(int32_t orientation) { s_deviceOrient = orientation; }
    static int32_t getDeviceOrientation() { return s_deviceOrient; }
    static void setUseLandscapeFrustum(bool on) { useLandscapeFrustum = on; }
    static bool shouldUseLandscapeFrustum() { return useLandscapeFrustum; }

    static int32_t getScreenWidth() { return s_screenWidth; }
    static int32_t getScreenHeight() { return s_screenHeight; }
    static float getScreenRatio() { return s_screenRatio; }
    static int32_t getNativeScreenWidth() { return s_nativeScreenWidth; }
    static int32_t getNativeScreenHeight() { return s_nativeScreenHeight; }
    static float getNativeScreenRatio() { return s_nativeScreenRatio; }
    static int32_t getUnscaledNativeScreenWidth() { return s_unscaledNativeScreenWidth; }
    static int32_t getUnscaledNativeScreenHeight() { return s_unscaledNativeScreenHeight; }
    static float getUnscaledNativeScreenRatio() { return s_unscaledNativeScreenRatio; }
    static float getDisplayScale() { return s_displayScale; }
    static int32_t getOrientation() { return s_orient; }
    static bool isInitialized() { return s_initialized; }
    static bool isScreenPortrait() {
        return s_orient == OrientationPortrait || s_orient == OrientationPortraitUpsideDown;
    }
    // 1 -> 3, 2 -> 1, 4 -> 4, 8 -> 2; 0 before any orientation is set.
    static int32_t getUIInterfaceOrientation();
    // The UI toolkit's device orientation to ours: 1 -> 2, 2 -> 8, 3 -> 1, 4 -> 4, anything else 0.
    static int32_t convertOrientation(int32_t deviceOrientation);
    static int32_t getOSVersion() { return s_osVersion; }
    static bool isDeviceAtLeast3_0();
    static bool doesDeviceSupportBluetoothNetworking();
    static float getFreeMemory() { return 0.0f; }  // Not asked of the machine: unknown.
    static void printMemoryInfo() {}               // Diagnostics this platform does not print.
    static void printProcessorInfo() {}            // Diagnostics this platform does not print.

    static bool useLandscapeFrustum;

private:
    static void measure();
    // The platform probes. This platform has none to ask: the OS version and the device model stay unknown, the
    // architecture as it was, and there is no ad or display-link support to record.
    static void determineOSVersion() { s_osVersion = -1; }
    static void determineDevice() { s_deviceType = -1; }
    static void determineArch() {}
    static void determineIAdSupport() {}
    static void determineDisplayLinkSupport() {}

    static const MainScreen* s_mainScreen;
    static bool s_initialized;
    static int32_t s_unscaledNativeScreenWidth;
    static int32_t s_unscaledNativeScreenHeight;
    static float s_unscaledNativeScreenRatio;
    static float s_displayScale;
    static int32_t s_nativeScreenWidth;
    static int32_t s_nativeScreenHeight;
    static float s_nativeScreenRatio;
    static int32_t s_screenWidth;
    static int32_t s_screenHeight;
    static float s_screenRatio;
    static int32_t s_orient;
    static int32_t s_allowedOrientations;
    static int32_t s_deviceOrient;
    static int32_t s_osVersion;
    static int32_t s_deviceType;
    static int32_t s_deviceGeneration;
};

}  // namespace pellix
