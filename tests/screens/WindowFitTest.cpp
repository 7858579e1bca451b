// Fitting a window on a small display: what counts as its content, the scale and centring of a window larger than
// the display, the least move of one that fits, and a window left as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/PxDeviceInfo.h"
#include "screens/SpecialView.h"
#include "screens/WindowFit.h"
#include "tests/screens/ScreenFixture.h"
#include "uikit/foundation/CGAffineTransform.h"

namespace {

class WindowFitting : public Testing::Screens {
protected:
    void SetUp() override {
        Screens::SetUp();
        m_w = pellix::PxDeviceInfo::getScreenWidth();
        m_h = pellix::PxDeviceInfo::getScreenHeight();
    }
    void TearDown() override {
        pellix::PxDeviceInfo::setScreenSize(pellix::OrientationPortrait, m_w, m_h);
        for (UIView* v : m_made) v->release();
        m_made.clear();
        Screens::TearDown();
    }
    static void Display(int w, int h) { pellix::PxDeviceInfo::setScreenSize(pellix::OrientationPortrait, w, h); }
    template <class T = UIView>
    T* Made(const CGRect& frame, UIView* parent = nullptr) {
        T* view = static_cast<T*>(T::_alloc_impl()->initWithFrame(frame));
        if (parent) parent->addSubview(view);
        m_made.push_back(view);
        return view;
    }
    // A 600 x 700 window whose pictures and dock reach from (20, 40) to (580, 690), with a backdrop twice the
    // display and a sheen strip that runs past its right edge.
    UIView* Window(const CGRect& frame) {
        UIView* window = Made(frame);
        Made(CGRectMake(-1000, -1000, 3000, 3000), window);
        Made(CGRectMake(20, 40, 560, 500), window);
        Made(CGRectMake(100, 560, 300, 130), window);
        UIView* strip = Made(CGRectMake(30, 60, 900, 34), window);
        Made<SheenView>(CGRectMake(0, 0, 74, 34), strip);
        return window;
    }
    // Where a point of the window lands on the display: its draw scales about the frame's centre.
    static CGPoint OnDisplay(UIView* window, float x, float y) {
        const CGRect f = window->frame;
        const float k = CGAffineTransform(window->transform).a;
        return CGPointMake(f.origin.x + f.size.width / 2 + k * (x - f.size.width / 2),
                           f.origin.y + f.size.height / 2 + k * (y - f.size.height / 2));
    }
    std::vector<UIView*> m_made;
    int m_w = 0, m_h = 0;
};

TEST_F(WindowFitting, TheContentLeavesOutBackdropsAndSheensAndHiddenViews) {
    Display(768, 1024);
    UIView* window = Window(CGRectMake(0, 0, 600, 700));
    Made(CGRectMake(0, 0, 700, 900), window)->hidden = 1;
    const CGRect c = WindowFit::ContentOf(window);
    EXPECT_EQ(std::vector<float>({c.origin.x, c.origin.y, c.size.width, c.size.height}),
              std::vector<float>({20, 40, 560, 650}));
    EXPECT_EQ(WindowFit::ContentOf(Made(CGRectMake(0, 0, 10, 10))).size.width, 0);
}

TEST_F(WindowFitting, AWindowTallerThanTheDisplayIsDrawnSmallerInItsMiddle) {
    Display(1024, 600);
    UIView* window = Window(CGRectMake(212, -50, 600, 700));
    ASSERT_TRUE(WindowFit::FitOnDisplay(window));
    const CGAffineTransform t = window->transform;
    const float k = (600.0f - 8) / 650;
    EXPECT_FLOAT_EQ(t.a, k);
    EXPECT_FLOAT_EQ(t.d, k);
    const CGPoint topLeft = OnDisplay(window, 20, 40), bottomRight = OnDisplay(window, 580, 690);
    EXPECT_NEAR(topLeft.y, 4, 0.01);
    EXPECT_NEAR(bottomRight.y, 596, 0.01);
    EXPECT_NEAR(topLeft.x + bottomRight.x, 1024, 0.01);  // centred across
}

TEST_F(WindowFitting, AWindowThatFitsIsMovedInAsLittleAsItTakesOrLeftAsItIs) {
    Display(1024, 768);
    struct Case {
        CGRect frame;
        bool changed;
        float x, y;  // the frame's origin after
    };
    const Case cases[] = {
        {CGRectMake(212, 30, 600, 700), false, 212, 30},
        {CGRectMake(212, 90, 600, 700), true, 212, 74},    // the dock ran 12 past the bottom: 16 up, with the margin
        {CGRectMake(-30, -50, 600, 700), true, -16, -36},  // past the left and the top edges
        {CGRectMake(500, 30, 600, 700), true, 440, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.origin.x);
        UIView* window = Window(c.frame);
        EXPECT_EQ(WindowFit::FitOnDisplay(window), c.changed);
        const CGRect f = window->frame;
        EXPECT_FLOAT_EQ(f.origin.x, c.x);
        EXPECT_FLOAT_EQ(f.origin.y, c.y);
        EXPECT_FLOAT_EQ(CGAffineTransform(window->transform).a, 1);
    }
    // A window another transform turns is left to it.
    UIView* turned = Window(CGRectMake(212, 90, 600, 700));
    turned->transform = CGAffineTransformMakeRotation(1.5707964f);
    const CGPoint centre = turned->center;
    EXPECT_FALSE(WindowFit::FitOnDisplay(turned));
    EXPECT_FLOAT_EQ(CGPoint(turned->center).y, centre.y);
}

// At the table each seat's window turns to face it and keeps between the docks along the top and bottom edges:
// turned, its content lies in the middle of the room they leave, as large as fits there and never larger.
TEST_F(WindowFitting, AtTheTableAWindowFacesItsSeatInTheRoomBetweenTheDocks) {
    Display(1024, 600);
    const float pi = 3.14159265f, roomTop = WindowFit::kTableDockDepth + 4, roomBottom = 600 - roomTop;
    struct Row {
        float angle;
        bool small;
        float scale;
    };
    // The 560 x 650 content of Window: upright or upside down 650 high in a room 418 high; a quarter turn lays its
    // 560 across that height. A small window keeps its size.
    for (const Row& row : {Row{0, false, 418.0f / 650}, Row{pi / 2, false, 418.0f / 560}, Row{pi, false, 418.0f / 650},
                           Row{3 * pi / 2, false, 418.0f / 560}, Row{pi / 2, true, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << row.angle << (row.small ? " small" : ""));
        UIView* window = row.small ? Made(CGRectMake(0, 0, 200, 100)) : Window(CGRectMake(212, -50, 600, 700));
        if (row.small) Made(CGRectMake(10, 10, 150, 80), window);
        WindowFit::FitAtTable(window, row.angle);
        const CGAffineTransform t = window->transform;
        EXPECT_NEAR(std::hypot(t.a, t.b), row.scale, 1e-4);
        EXPECT_NEAR(std::atan2(t.b, t.a), std::atan2(std::sin(row.angle), std::cos(row.angle)), 1e-4);
        // The content's corners where the draw puts them: about the frame's centre, (a x + b y, c x + d y).
        const CGRect f = window->frame, c = WindowFit::ContentOf(window);
        float x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (float x : {c.origin.x, c.origin.x + c.size.width})
            for (float y : {c.origin.y, c.origin.y + c.size.height}) {
                const float dx = x - f.size.width / 2, dy = y - f.size.height / 2;
                const float sx = f.origin.x + f.size.width / 2 + t.a * dx + t.b * dy;
                const float sy = f.origin.y + f.size.height / 2 + t.c * dx + t.d * dy;
                x0 = std::min(x0, sx), y0 = std::min(y0, sy), x1 = std::max(x1, sx), y1 = std::max(y1, sy);
            }
        EXPECT_NEAR((x0 + x1) / 2, 512, 0.01);
        EXPECT_NEAR((y0 + y1) / 2, 300, 0.01);
        EXPECT_GE(y0, roomTop - 0.01);
        EXPECT_LE(y1, roomBottom + 0.01);
        if (!row.small) {
            EXPECT_NEAR(y1 - y0, roomBottom - roomTop, 0.01);  // as large as the room lets it be
        }
    }
}

}  // namespace
