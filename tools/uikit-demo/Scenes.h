// The scenes of uikit-demo: each builds a view tree under the root controller's view, may set things moving,
// and is then drawn frame by frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

class UIView;

namespace UikitDemo {

struct Options {
    int frames = 0;       // frames stepped before the one written
    bool press = false;   // the widgets scene's button is held down
    bool cached = false;  // the special scene's container draws its picture
    std::string effect;   // the particles scene's effect file
    std::string image;    // the variants scene's picture
    int items = 6;        // the popup scene's item count
};

// What a scene asks of the frame loop: work before each frame is drawn, and tidying before the toolkit shuts
// down.
struct FrameHooks {
    std::function<void()> everyFrame;
    std::function<void()> cleanup;
};
FrameHooks& Hooks();

struct Scene {
    const char* name;
    const char* summary;
    // Builds the scene's views under root; false when something it needs is missing (reported on stderr).
    bool (*build)(UIView* root, const Options& options);
};

const std::vector<Scene>& AllScenes();

// The screen framework's scenes (ScreenScenes.cpp).
bool BuildLabels(UIView* root, const Options& options);
bool BuildSpecial(UIView* root, const Options& options);
bool BuildParticles(UIView* root, const Options& options);
bool BuildVariants(UIView* root, const Options& options);

// The shared widgets' scenes (WidgetScenes.cpp).
bool BuildDock(UIView* root, const Options& options);
bool BuildPopup(UIView* root, const Options& options);

}  // namespace UikitDemo
