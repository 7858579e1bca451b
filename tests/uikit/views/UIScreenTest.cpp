// The toolkit's screen describes the application's display in portrait.

#include <gtest/gtest.h>

#include "engine/hooks/ApplicationHooks.h"
#include "uikit/views/UIScreen.h"

namespace {
// Gives the hooks a display size and then drops the current screen, so the next mainScreen() call
// builds one from that size.
void useDisplay(unsigned width, unsigned height) {
    Qel::QuorvaneZerirad::ApplicationHookValues values;
    values.width = width;
    values.height = height;
    Qel::QuorvaneZerirad::SetApplicationHookValues(values);
    // Without this, mainScreen() would keep returning the screen made for the previous case, with
    // its old size.
    shutdown_UIScreen();
}
}  // namespace

TEST(UIScreen, PortraitFrameOfTheDisplay) {
    struct Case {
        unsigned width, height;
        float frameWidth, frameHeight;
    };
    // The shorter side becomes the width whichever way round the display is given: 1024 x 600 and
    // 600 x 1024 both give 600 x 1024. A square and an empty display stay as they are.
    const Case cases[] = {{1024, 600, 600, 1024}, {600, 1024, 600, 1024}, {800, 800, 800, 800}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        useDisplay(c.width, c.height);
        UIScreen* screen = UIScreen::mainScreen();
        for (CGRect r : {screen->bounds(), screen->applicationFrame()}) {
            EXPECT_EQ(r.origin.x, 0);
            EXPECT_EQ(r.origin.y, 0);
            EXPECT_EQ(r.size.width, c.frameWidth) << c.width << " x " << c.height;
            EXPECT_EQ(r.size.height, c.frameHeight) << c.width << " x " << c.height;
        }
    }
}

TEST(UIScreen, OneObjectUntilShutDown) {
    useDisplay(1024, 600);
    UIScreen* first = UIScreen::mainScreen();
    EXPECT_EQ(UIScreen::mainScreen(), first);
    // Its values never change after creation, even when the display does.
    Qel::QuorvaneZerirad::ApplicationHookValues values;
    values.width = 320;
    values.height = 480;
    Qel::QuorvaneZerirad::SetApplicationHookValues(values);
    // Still the longer side of 1024 x 600; 480 appears only once a shutdown has forced a new
    // screen.
    EXPECT_EQ(UIScreen::mainScreen()->bounds().size.height, 1024);
    shutdown_UIScreen();
    shutdown_UIScreen();  // a second shutdown has nothing to release
    EXPECT_EQ(UIScreen::mainScreen()->bounds().size.height, 480);
}
