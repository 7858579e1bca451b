// The engine's screen information for a program without the UI toolkit: a landscape window of width x height
// is the tablet's native portrait screen (height x width) turned to landscape, so camera projections and
// screen mappings give the window's pixels.
#pragma once

#include "engine/core/PxDeviceInfo.h"

namespace Quorvane {
namespace Tools {

class LandscapeScreen : public pellix::PxDeviceInfo::MainScreen {
public:
    LandscapeScreen(int width, int height) : m_width(width), m_height(height) {}
    ~LandscapeScreen() { pellix::PxDeviceInfo::setMainScreen(nullptr); }
    LandscapeScreen(const LandscapeScreen&) = delete;
    LandscapeScreen& operator=(const LandscapeScreen&) = delete;

    // Measures this screen and turns it to landscape.
    void Install() {
        pellix::PxDeviceInfo::setMainScreen(this);
        pellix::PxDeviceInfo::initialize(pellix::OrientationNone, false);
        pellix::PxDeviceInfo::setOrientation(pellix::OrientationLandscape);
    }
    void getApplicationFrameSize(float& width, float& height) const override {
        width = static_cast<float>(m_height);
        height = static_cast<float>(m_width);
    }
    bool respondsToSelector(const char*) const override { return false; }

private:
    int m_width, m_height;
};

}  // namespace Tools
}  // namespace Quorvane
