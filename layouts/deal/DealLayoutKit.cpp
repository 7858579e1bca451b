/*
 * Makes configured pieces for the deal layouts by passing computed rectangles, picture names and
 * masks to the LayoutKit templates. The window frame and the dock strip come back as loose views
 * without a parent, so the caller has to add each piece, while the sheen strip comes back with its
 * sheen already inside. Labels and dock buttons put the deal defaults on top of the general
 * builders.
 */
#include "layouts/deal/DealLayoutKit.h"

#include "engine/hooks/ApplicationHooks.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/vUILabel.h"

namespace Layouts::Deal {

const LabelDefaults kLabels{.alignment = 1, .lineBreak = 4, .baseline = 1, .shadowOffset = CGSizeMake(0, -1)};

// Displays of 1024 by 768 and 768 by 1024 both give 768 and 1024, so a layout's arithmetic doesn't
// depend on the orientation.
DisplaySides ReadDisplay() {
    const unsigned W = unsigned(Qel::QuorvaneZerirad::GameApplicationGetWidth());
    const unsigned H = unsigned(Qel::QuorvaneZerirad::GameApplicationGetHeight());
    return {double(W < H ? W : H), double(W < H ? H : W)};
}

// For (30, 60, 580, 527), R is 610 and B is 587: the top fill starts at 62 and is 516 wide, ending
// at 578 where the right corner begins. The shadow pieces lie outside the rectangle, 30 wide on
// the right and 30 high below. Stretched pieces keep a positive size only while w is over 64 and h
// over 96.
WindowFrame MakeWindowFrame(float X, float Y, float w, float h) {
    const float R = X + w, B = Y + h;
    WindowFrame f{};
    f.topLeft = NewImage<UIImageView>(CGRectMake(X, Y, 32, 64), "window_corner_top.png", {.mask = 36});
    f.topRight = NewImage<MirroredImageView>(CGRectMake(R - 32, Y, 32, 64), "window_corner_top.png", {.mask = 33});
    f.top = NewImage<UIImageView>(CGRectMake(X + 32, Y, w - 64, 61), "window_fill_top.png", {.mask = 34});
    f.left = NewImage<UIImageView>(CGRectMake(X, Y + 64, 12, h - 96), "window_fill_side.png", {.mask = 20});
    f.right = NewImage<MirroredImageView>(CGRectMake(R - 12, Y + 64, 12, h - 96), "window_fill_side.png", {.mask = 17});
    f.bottomLeft = NewImage<UIImageView>(CGRectMake(X, B - 32, 32, 32), "window_corner_bottom.png", {.mask = 12});
    f.bottomRight =
        NewImage<MirroredImageView>(CGRectMake(R - 32, B - 32, 32, 32), "window_corner_bottom_right.png", {.mask = 9});
    f.bottom = NewImage<RotatedImage270C>(CGRectMake(X + 32, B - 12, w - 62, 12), "window_fill_side.png", {.mask = 10});
    f.fill = NewImage<UIImageView>(CGRectMake(X + 6, Y + 42, w - 18, h - 48), "window_fill.png", {.mask = 18});
    f.shadowTopRight =
        NewImage<RotatedImage270C>(CGRectMake(R, Y + 30, 30, 30), "window_shadow_corner.png", {.mask = 33});
    f.shadowRight = NewImage<UIImageView>(CGRectMake(R, Y + 60, 30, h - 60), "window_shadow_fill.png", {.mask = 17});
    f.shadowBottomRight = NewImage<UIImageView>(CGRectMake(R, B, 30, 30), "window_shadow_corner.png", {.mask = 9});
    f.shadowBottom =
        NewImage<RotatedImage90C>(CGRectMake(X + 60, B, w - 60, 30), "window_shadow_fill.png", {.mask = 10});
    f.shadowBottomLeft =
        NewImage<RotatedImage90C>(CGRectMake(X + 30, B, 30, 30), "window_shadow_corner.png", {.mask = 12});
    return f;
}

SheenStrip MakeSheenStrip(float x, float y, float width, int stripTag, int sheenTag) {
    SheenStrip s{};
    s.strip = NewView<UIView>(CGRectMake(x, y, width, 34),
                              {.tag = stripTag, .background = White(1, 0), .clips = 1, .opaque = 0});
    const CGRect sheenFrame = CGRectMake(0, 0, 74, 34);
    s.sheen = MakeWithFrame<SheenView>(sheenFrame);
    // Configure always assigns the frame, so it has to be given the one the sheen was made with.
    Configure(s.sheen, sheenFrame, {.alpha = 0.998f, .tag = sheenTag, .clips = 1, .opaque = 0});
    SetImage(s.sheen, "LogoSheen_000.png");
    Add(s.strip, s.sheen);
    return s;
}

// D = 502 gives a fill from 32 to 470 and a right end from 470 to 502; D has to exceed 64 to leave
// any fill.
DockStrip MakeDockStrip(float D) {
    return {NewImage<UIImageView>(CGRectMake(32, 67, D - 64, 60), "window_dock_fill.png", {.mask = 10}),
            NewImage<MirroredImageView>(CGRectMake(D - 32, 67, 32, 60), "window_dock_end.png", {.mask = 9}),
            NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.mask = 12})};
}

vUILabel* NewLabel(const CGRect& frame, const Font& font, const char* text, const LabelLook& label, Look look,
                   int lines) {
    // The qualifier reaches the template, which this function's own name hides. A look passed in
    // replaces the default one whole, so a look that names only a tag gives content mode 0, not 7.
    vUILabel* view = Layouts::NewLabel<vUILabel>(frame, kLabels, font, text, label, look);
    view->setNumberOfLines(lines);
    return view;
}

QuorvaneButton* NewDockButton(const CGRect& frame, const char* image, int tag, UIViewController* controller,
                              const char* selector) {
    QuorvaneButton* button = NewButton<QuorvaneButton>(frame, AllStates(image), {.tag = tag});
    button->m_contentVerticalAlignment = 2;
    Wire(button, controller, selector, UIControlEventTouchUpInside);
    return button;
}

}  // namespace Layouts::Deal
