// The environment window: the framed window, the large preview, the strip of thumbnails (a scroll view the
// screen fills; the layout gives it only the highlight frame) between two scroll arrows and over its shadow,
// the title (wider than the window) with its sheen, the logo and the dock with the play button. The title bar's
// picture gets quality 1 here, which holds for every view of that picture from now on. The screen centres the
// window itself at every orientation change.

#include "layouts/frontend/FrontEndKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/frontend/EnvironmentSelect.h"
#include "uikit/views/UIScrollView.h"

using namespace Layouts;

// The views are made in the table's order and only afterwards added to their parents, so the
// sequence of the makers says nothing about what covers what. That is settled by the Add calls at
// the end, where a later sibling is drawn over an earlier one.
QV_LAYOUT(xibEnvironment, EnvironmentSelect, UIView)

namespace xibEnvironment_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18},                           // 0 UIView (root)
    {.mask = 9},                            // 1 MirroredImageView
    {.mask = 36},                           // 2 MirroredImageView
    {.mask = 45},                           // 3 UIView (window)
    {.mask = 36, .clips = 1, .opaque = 0},  // 4 UIView (sheen strip)
    {.mask = 17},                           // 5 MirroredImageView
    {.mask = 10},                           // 6 RotatedImage90C
    {.mask = 17},                           // 7 UIImageView
    {.mask = 13},                           // 8 UIScrollView (thumbnail strip)
    {.mask = 36, .clips = 1, .opaque = 0},  // 9 SheenView
    {.mask = 20},                           // 10 UIImageView
    {.mask = 12},                           // 11 RotatedImage90C
    {.mask = 36},                           // 12 UIImageView (large preview)
    {.mask = 12},                           // 13 UIImageView
    {.mask = 9},                            // 14 UIImageView
    {.mask = 33},                           // 15 RotatedImage270C
    {.mask = 34},                           // 16 UIImageView
    {.mask = 33},                           // 17 MirroredImageView
    {.mask = 36},                           // 18 UIImageView
    {.mask = 34, .fitWidth = 1},            // 19 vUILabel (title)
    {.mask = 45},                           // 20 UIView (dock)
    {.mask = 36},                           // 21 UIImageView (strip shadow)
    {.mask = 36},                           // 22 vUILabel
    {.mask = 36},                           // 23 UIImageView
    {.mask = 37},                           // 24 UIImageView (logo)
    {.vAlign = 2},                          // 25 QuorvaneButton
    {.mask = 13},                           // 26 UIView (dock group)
    {.mask = 36},                           // 27 UIImageView (highlight)
    {.mask = 10},                           // 28 UIImageView
    {.mask = 18},                           // 29 UIImageView
    {.mask = 9},                            // 30 MirroredImageView
    {.mask = 10},                           // 31 RotatedImage270C
    {.mask = 12},                           // 32 UIImageView
};

}  // namespace xibEnvironment_1024x768_init_namespace

// Frames nest, so a position on the screen is a sum: the play button at (20, 30) in its group,
// with the group at (87, 0) in the dock and the dock at (143, 510) in the window, is at (250, 540)
// in the window and (256, 749) in the root.
EnvironmentSelect* xibEnvironment_1024x768_init_namespace::xibEnvironment_init_impl(EnvironmentSelect* controller,
                                                                                    UIView* root) {
    // Keep this object alive for the whole build: the makers draw their rows from it and the
    // root's Configure reads row 0. The 33 rows stand for the root and 32 views, and since a row
    // does not say which view it is for, only the order of the makers ties the two together.
    const FrontEnd::StoredRows stored("xibEnvironment", root, kStored);
    MirroredImageView* bottomRight = FrontEnd::NewImage<MirroredImageView>(
        CGRectMake(526, 545, 32, 32), "window_corner_bottom_right.png", {.tag = 9});
    // Both arrows use one picture, this one through the mirrored class. They are centred on the
    // strip's height: 460 + 34 / 2 = 477, as is 432 + 90 / 2.
    MirroredImageView* leftArrow =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(60, 460, 23, 34), "envPreviewScrollArrow.png");
    QV_OUTLET(controller, m_leftArrowImage, leftArrow);
    // An x of 6 is not the centre of the 768-wide root, which would be (768 - 588) / 2 = 90, so
    // this frame is only a starting place. The outlet gives the controller the window to move.
    UIView* window = FrontEnd::NewView<UIView>(CGRectMake(6, 209, 588, 637), {.tag = 1, .background = White(0, 0)});
    QV_OUTLET(controller, m_windowView, window);
    UIView* sheenStrip =
        FrontEnd::NewView<UIView>(CGRectMake(36, 68, 682, 33), {.tag = 200, .background = White(1, 0)});
    // The right side ends at 546 + 12 = 558, the x at which the right-hand shadows start, and it
    // runs from the top corner's end at 124 to the bottom corner's start at 545. These numbers
    // have to change together.
    MirroredImageView* right =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(546, 124, 12, 421), "window_fill_side.png", {.tag = 8});
    RotatedImage90C* shadowBottom =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(90, 577, 468, 30), "window_shadow_fill.png", {.tag = 15});
    UIImageView* shadowRight =
        FrontEnd::NewImage<UIImageView>(CGRectMake(558, 120, 30, 457), "window_shadow_fill.png", {.tag = 14});
    // The four flags all differ from the ScrollFlags defaults and turn the strip into a sideways
    // one: it bounces horizontally even when its content fits, keeps a drag to one direction and
    // shows only the horizontal indicator. No content size is set here.
    UIScrollView* strip = FrontEnd::NewScroll<UIScrollView>(
        CGRectMake(44, 432, 500, 90), {.background = White(0, 0)},
        {.alwaysBounceHorizontal = 1, .directionalLock = 1, .horizontalIndicator = 1, .verticalIndicator = 0});
    QV_OUTLET(controller, m_thumbnailScrollView, strip);
    SheenView* sheen = FrontEnd::NewSheen(CGRectMake(0, 0, 74, 34), 201);
    UIImageView* left =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 124, 12, 421), "window_fill_side.png", {.tag = 7});
    RotatedImage90C* shadowBottomLeft =
        FrontEnd::NewImage<RotatedImage90C>(CGRectMake(60, 577, 30, 30), "window_shadow_corner.png", {.tag = 13});
    // Centred in the window: 89 + 410 / 2 = 294, half of 588. Its first 21 points, y 101 to 122,
    // lie under the title bar's picture.
    UIImageView* preview = FrontEnd::NewImage<UIImageView>(CGRectMake(89, 101, 410, 312), "envPreviewLg_1930.png");
    QV_OUTLET(controller, m_previewImage, preview);
    UIImageView* bottomLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 545, 32, 32), "window_corner_bottom.png", {.tag = 6});
    UIImageView* shadowBottomRight =
        FrontEnd::NewImage<UIImageView>(CGRectMake(558, 577, 30, 30), "window_shadow_corner.png", {.tag = 12});
    RotatedImage270C* shadowTopRight =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(558, 90, 30, 30), "window_shadow_corner.png", {.tag = 11});
    UIImageView* top = FrontEnd::NewImage<UIImageView>(CGRectMake(62, 60, 464, 62), "window_fill_top.png", {.tag = 5});
    // Comes after NewImage because the quality belongs to the picture the view holds. The
    // Bluetooth menu's top piece uses the same file, so it is drawn with this quality too once
    // this layout has been built.
    SetImageQuality(top, 1);
    MirroredImageView* topRight =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(526, 60, 32, 64), "window_corner_top.png", {.tag = 4});
    UIImageView* topLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(30, 60, 32, 64), "window_corner_top.png", {.tag = 3});
    // Reaches 22 points past the window on each side, from -22 to 610, which keeps its centre at
    // 294 like the logo's and the dock's. Unlike the Bluetooth menu's title, it has its shadow
    // drawn.
    vUILabel* title = FrontEnd::NewTitle(CGRectMake(-22, 69, 632, 32), 600, true, 40);
    QV_OUTLET(controller, m_titleLabel, title);
    // Its lower edge, 510 + 127 = 637, is the window's own height, so the dock closes the window
    // at the bottom; a taller window needs a new y here.
    UIView* dock = FrontEnd::NewView<UIView>(CGRectMake(143, 510, 302, 127), {.tag = 200, .background = White(0, 0)});
    // Spans y 492 to 518, behind the last 30 points of the strip, which ends at 522. It has to be
    // added before the strip to stay beneath the thumbnails.
    UIImageView* stripShadow = FrontEnd::NewImage<UIImageView>(CGRectMake(36, 492, 515, 26), "envPreviewSm_shadow.png");
    // A look passed here takes the place of the default one with its label content mode, so the
    // mode is stated beside the tag.
    vUILabel* playLabel =
        FrontEnd::NewLabel(CGRectMake(0, 90, 127, 21), {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                           {.colour = White(1, 1)}, {.tag = 221, .contentMode = FrontEnd::kLabelContentMode});
    QV_OUTLET(controller, m_playLabel, playLabel);
    UIImageView* rightArrow =
        FrontEnd::NewImage<UIImageView>(CGRectMake(503, 460, 23, 34), "envPreviewScrollArrow.png");
    QV_OUTLET(controller, m_rightArrowImage, rightArrow);
    UIImageView* logo = FrontEnd::NewImage<UIImageView>(CGRectMake(180, 0, 228, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_logoImageView, logo);
    QuorvaneButton* play =
        FrontEnd::NewButton<QuorvaneButton>(CGRectMake(20, 30, 87, 74), AllStates("icon_play.png"), {.tag = 222});
    // The play button is the only control this layout wires: a touch that ends inside it calls the
    // controller's "action".
    Wire(play, controller, "action", UIControlEventTouchUpInside);
    QV_OUTLET(controller, m_playButton, play);
    UIView* playGroup = FrontEnd::NewView<UIView>(CGRectMake(87, 0, 127, 127), {.tag = 220, .background = White(0, 0)});
    // The frame is in the strip's coordinates: as tall as the strip, 90, and 100 wide, so it
    // starts at the strip's left end and five such widths fill the 500 points in view.
    UIImageView* highlight = FrontEnd::NewImage<UIImageView>(CGRectMake(0, 0, 100, 90), "envPreviewSm_Hili.png");
    QV_OUTLET(controller, m_highlightImage, highlight);
    UIImageView* dockFill =
        FrontEnd::NewImage<UIImageView>(CGRectMake(32, 67, 238, 60), "window_dock_fill.png", {.tag = 203});
    UIImageView* body =
        FrontEnd::NewImage<UIImageView>(CGRectMake(36, 102, 510, 469), "window_gradient.png", {.tag = 2});
    MirroredImageView* dockRight =
        FrontEnd::NewImage<MirroredImageView>(CGRectMake(270, 67, 32, 60), "window_dock_end.png", {.tag = 202});
    // Takes no new row, since the root was not made by a maker here; the bottom piece after it
    // still gets row 31.
    FrontEnd::Configure(root, CGRectMake(0, 0, 768, 1024), {.background = White(0, 0)});
    // Ends at 62 + 466 = 528, 2 points into the bottom right corner's picture at 526. The corner
    // is added after it and covers the overlap.
    RotatedImage270C* bottom =
        FrontEnd::NewImage<RotatedImage270C>(CGRectMake(62, 566, 466, 11), "window_fill_side.png", {.tag = 10});
    UIImageView* dockLeft =
        FrontEnd::NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png", {.tag = 201});

    // The dock's pieces meet at x 32 and 270 and do not overlap, so only the group added after
    // them has to come last.
    Add(dock, dockFill);
    Add(dock, dockRight);
    Add(dock, dockLeft);
    // The button covers y 30 to 104 and the caption starts at 90. With the button added second,
    // the 14 points they share go to the button when touched.
    Add(playGroup, playLabel);
    Add(playGroup, play);
    Add(dock, playGroup);
    // The highlight is the strip's only child until the screen adds the thumbnails and brings it to the front.
    Add(strip, highlight);
    Add(sheenStrip, sheen);
    // The order settles the overlaps. The shadows and the body lie at the back. The top piece
    // follows the preview, so the title bar covers the preview's upper edge. The strip follows its
    // shadow and the arrows, which lie within its frame, and also the dock, whose first 12 points,
    // y 510 to 522, it overlaps; the play button starts at 540, clear of it. The title comes after
    // the sheen's strip, so here the sheen passes behind the text.
    for (UIView* piece : std::initializer_list<UIView*>{shadowBottom,
                                                        shadowRight,
                                                        shadowBottomLeft,
                                                        shadowBottomRight,
                                                        shadowTopRight,
                                                        body,
                                                        bottom,
                                                        bottomRight,
                                                        right,
                                                        left,
                                                        bottomLeft,
                                                        topRight,
                                                        topLeft,
                                                        dock,
                                                        preview,
                                                        top,
                                                        stripShadow,
                                                        rightArrow,
                                                        leftArrow,
                                                        strip,
                                                        sheenStrip,
                                                        logo,
                                                        title})
        Add(window, piece);
    Add(root, window);

    // The controller gets the root only after the whole tree is joined, and the same controller is
    // returned to the caller.
    controller->view = root;
    return controller;
}
