// What the deal layouts share: their label defaults, the window frame's fourteen pieces, the sheen and dock
// strips, and the display's sides, through a small layout made of them.

#include <gtest/gtest.h>

#include "layouts/deal/DealLayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/SpecialView.h"
#include "screens/vUILabel.h"
#include "tests/layouts/LayoutsFixture.h"

namespace {

// Builds a small layout from the shared deal parts and checks what comes out. Loading xibDealProbe
// by name runs its init function, which makes the parts, keeps their pointers in g_dealProbe and
// hangs the views under the controller's root. The first test reads the parts through that global,
// so it has to load the layout before it looks at them and finish its checks before it releases
// the controller. The second test needs no layout and only asks for the display's sides.
struct DealProbe {
    Layouts::Deal::WindowFrame frame;
    Layouts::Deal::SheenStrip sheen;
    Layouts::Deal::DockStrip dock;
    vUILabel* label;
};
DealProbe g_dealProbe;

}  // namespace

QV_LAYOUT(xibDealProbe, UIViewController, UIView)

UIViewController* xibDealProbe_1024x768_init_namespace::xibDealProbe_init_impl(UIViewController* controller,
                                                                               UIView* root) {
    using namespace Layouts;
    Configure(root, CGRectMake(0, 0, 768, 1024));
    UIView* window = NewView<UIView>(CGRectMake(5, 130, 570, 358), {.tag = 1});
    // The frame gets the window's own size at origin 0, 0, so the rectangles the test expects are
    // in the window's coordinates.
    g_dealProbe.frame = Deal::MakeWindowFrame(0, 0, 570, 358);
    g_dealProbe.sheen = Deal::MakeSheenStrip(20, 10, 530);
    // The dock is centred and ends at the window's lower edge: 89 + 392 + 89 = 570 and 231 + 127 =
    // 358.
    UIView* dockView = NewView<UIView>(CGRectMake(89, 231, 392, 127));
    g_dealProbe.dock = Deal::MakeDockStrip(392);
    g_dealProbe.label =
        NewLabel<vUILabel>(CGRectMake(10, 10, 100, 20), Deal::kLabels, {"Quorvane Sans", 18, 400}, "Quorvane Sans Bold",
                           {.colour = White(0)}, {.contentMode = Deal::kLabelContentMode});
    const ::Layouts::Deal::WindowFrame& f = g_dealProbe.frame;
    // The casts give the list one element type whatever class each member is declared with. The
    // fill goes in first, so the edges lie over it where they overlap: it starts at x 6, under the
    // left edge's 0 to 12.
    for (UIView* piece :
         {(UIView*)f.fill, (UIView*)f.topLeft, (UIView*)f.topRight, (UIView*)f.top, (UIView*)f.bottomLeft,
          (UIView*)f.left, (UIView*)f.right, (UIView*)f.bottomRight, (UIView*)f.bottom, (UIView*)f.shadowTopRight,
          (UIView*)f.shadowBottomRight, (UIView*)f.shadowBottomLeft, (UIView*)f.shadowRight, (UIView*)f.shadowBottom})
        Add(window, piece);
    // The test reads these back by index, the fill at 0 and the left end at 2, so this order is
    // part of what it checks.
    Add(dockView, g_dealProbe.dock.fill);
    Add(dockView, g_dealProbe.dock.rightEnd);
    Add(dockView, g_dealProbe.dock.leftEnd);
    Add(window, g_dealProbe.sheen.strip);
    Add(window, dockView);
    Add(window, g_dealProbe.label);
    Add(root, window);
    controller->view = root;
    return controller;
}

namespace {

using Testing::LayoutTrees;

// A null view ends only this helper, not the test that called it; the caller has to check the
// pointer itself before it uses the view further.
void ExpectRect(UIView* view, float x, float y, float w, float h) {
    ASSERT_NE(view, nullptr);
    const CGRect f = view->frame;
    EXPECT_FLOAT_EQ(f.origin.x, x);
    EXPECT_FLOAT_EQ(f.origin.y, y);
    EXPECT_FLOAT_EQ(f.size.width, w);
    EXPECT_FLOAT_EQ(f.size.height, h);
}

}  // namespace

TEST_F(LayoutTrees, TheDealConventionsBuildTheWindowFrameStripsAndLabels) {
    UIViewController* controller = Load("xibDealProbe");
    ASSERT_NE(controller, nullptr);
    const ::Layouts::Deal::WindowFrame& f = g_dealProbe.frame;
    // The outer rectangle (0, 0, 570, 358): R 570, B 358.
    struct Case {
        UIView* piece;
        const char* image;
        float x, y, w, h;
    };
    // The rectangles follow from R and B. The top right corner starts at 570 - 32 = 538, the top
    // edge fills the 570 - 2 * 32 = 506 between the corners, and the sides are 358 - 64 - 32 = 262
    // high. The shadows lie outside the window, from x 570 and y 358 on; the right one runs from
    // 60 down to 358, which makes 298.
    const Case cases[] = {
        {f.topLeft, "window_corner_top.png", 0, 0, 32, 64},
        {f.topRight, "window_corner_top.png", 538, 0, 32, 64},
        {f.top, "window_fill_top.png", 32, 0, 506, 61},
        {f.left, "window_fill_side.png", 0, 64, 12, 262},
        {f.right, "window_fill_side.png", 558, 64, 12, 262},
        {f.bottomLeft, "window_corner_bottom.png", 0, 326, 32, 32},
        {f.bottomRight, "window_corner_bottom_right.png", 538, 326, 32, 32},
        {f.bottom, "window_fill_side.png", 32, 346, 508, 12},
        {f.fill, "window_fill.png", 6, 42, 552, 310},
        {f.shadowTopRight, "window_shadow_corner.png", 570, 30, 30, 30},
        {f.shadowRight, "window_shadow_fill.png", 570, 60, 30, 298},
        {f.shadowBottomRight, "window_shadow_corner.png", 570, 358, 30, 30},
        {f.shadowBottom, "window_shadow_fill.png", 60, 358, 510, 30},
        {f.shadowBottomLeft, "window_shadow_corner.png", 30, 358, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        ExpectRect(c.piece, c.x, c.y, c.w, c.h);
        auto* image = Kestrin::dobj_cast<UIImageView>(c.piece);
        ASSERT_NE(image, nullptr);
        UIImage* picture = image->image;
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->name(), c.image);
        EXPECT_EQ(image->m_highlighted, 0);
        EXPECT_EQ(c.piece->tag(), 0);
    }
    // The mirrored and turned pieces are the classes that draw the shared images flipped and turned.
    EXPECT_NE(Kestrin::dobj_cast<MirroredImageView>(f.topRight), nullptr);
    // Only the dynamic class tells these pieces from plain image views, as their frames and
    // picture names would be the same without the turn.
    EXPECT_NE(Kestrin::dobj_cast<RotatedImage270C>(f.bottom), nullptr);
    EXPECT_NE(Kestrin::dobj_cast<RotatedImage90C>(f.shadowBottom), nullptr);
    // Both sides must hold the very same image object, not two images with equal names.
    EXPECT_EQ(static_cast<UIImage*>(f.left->image), static_cast<UIImage*>(f.right->image));

    const ::Layouts::Deal::SheenStrip& s = g_dealProbe.sheen;
    ExpectRect(s.strip, 20, 10, 530, 34);
    EXPECT_EQ(s.strip->tag(), 200);
    ASSERT_EQ(s.strip->subviewCount(), 1);
    EXPECT_EQ(s.strip->subviewAt(0), static_cast<UIView*>(s.sheen));
    // The sheen moves itself across the strip once it is in it; its size is the layout's.
    EXPECT_FLOAT_EQ(s.sheen->frame->size.width, 74);
    EXPECT_FLOAT_EQ(s.sheen->frame->size.height, 34);
    EXPECT_EQ(s.sheen->tag(), 201);
    EXPECT_FLOAT_EQ(float(s.sheen->alpha), 0.998f);

    const ::Layouts::Deal::DockStrip& d = g_dealProbe.dock;
    // For a width of 392 the right end starts at 392 - 32 = 360 and the fill takes the 392 - 2 *
    // 32 = 328 between the ends. All three stop at 67 + 60 = 127, the dock view's height.
    ExpectRect(d.fill, 32, 67, 328, 60);
    ExpectRect(d.rightEnd, 360, 67, 32, 60);
    ExpectRect(d.leftEnd, 0, 67, 32, 60);
    UIView* dockView = d.fill->superview();
    EXPECT_EQ(dockView->subviewAt(0), static_cast<UIView*>(d.fill));
    EXPECT_EQ(dockView->subviewAt(2), static_cast<UIView*>(d.leftEnd));

    vUILabel* label = g_dealProbe.label;
    // Beside the fonts, the layout passes only a colour and a content mode with Deal::kLabels, so
    // a change to the shared defaults shows up here.
    EXPECT_EQ(label->m_textAlignment, 1);
    EXPECT_EQ(label->m_lineBreakMode, 4);
    EXPECT_EQ(label->m_baselineAdjustment, 1);
    EXPECT_EQ(label->m_shadow, 0);
    EXPECT_FLOAT_EQ(label->m_shadowOffset.height, -1);
    EXPECT_EQ(int(label->m_contentMode), 7);
    controller->release();
}

TEST_F(LayoutTrees, TheDisplaysSidesAreItsShortAndLongSide) {
    // The fixture's display is 1024 x 600.
    const ::Layouts::Deal::DisplaySides sides = ::Layouts::Deal::ReadDisplay();
    EXPECT_EQ(sides.shortSide, 600.0);
    EXPECT_EQ(sides.longSide, 1024.0);
}
