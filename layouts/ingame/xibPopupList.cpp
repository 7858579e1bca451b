// The frame of a popup menu: curved corners, shadow, a pointer arrow on either side, and the marker of the box
// into which the list places its entries (they go into the container after the marker, above every piece).

#include "layouts/LayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/PopupList.h"

using namespace Layouts;

// Assembles the menu's frame from small images in three parts: a fixed top, a stretch band with
// the sides and the fill, and a bottom band. All of it hangs in one container as large as the
// root, 209 x 284. The pieces in a band have coordinates of the band's own, so moving a band
// carries its pieces along. Mirrored and rotated views let one image serve several sides of the
// frame and of its shadow.
QV_LAYOUT(xibPopupList, PopupListController, UIView)

PopupListController* xibPopupList_1024x768_init_namespace::xibPopupList_init_impl(PopupListController* controller,
                                                                                  UIView* root) {
    Configure(root, CGRectMake(0, 0, 209, 284), {.background = White(1, 0)});

    UIView* container = NewView<UIView>(CGRectMake(0, 0, 209, 284), {.background = White(1, 0)});
    QV_OUTLET(controller, container, container);
    UIImageView* cornerTopLeft = NewImage<UIImageView>(CGRectMake(14, 14, 8, 8), "button_popup_cornerTop.png");
    SetImageOffset(cornerTopLeft, 0, 1);
    // Both arrows use the same image, turned for this side. They touch the frame from outside: the
    // right one starts at 195, where the frame ends, and the left one ends at 4 + 10 = 14, where
    // it begins.
    RotatedImage180* arrowRight = NewImage<RotatedImage180>(CGRectMake(195, 131, 10, 16), "button_popup_arrow.png");
    QV_OUTLET(controller, imageRight, arrowRight);
    // The marker draws nothing; its frame is what counts. Its 180 x 40 is the size of one entry as
    // xibPopupListButton builds it, so the two sizes must change together.
    UIView* buttonMarker = NewView<UIView>(CGRectMake(15, 22, 180, 40), {.background = White(1, 0)});
    QV_OUTLET(controller, buttonMarker, buttonMarker);
    RotatedImage270C* shadowCornerTopRight =
        NewImage<RotatedImage270C>(CGRectMake(192, 17, 17, 17), "button_popup_shadowCorner.png");
    // The top row joins without gaps: the left corner ends at 14 + 8 = 22, this edge at 22 + 165 =
    // 187, and the right corner at 195. A new width has to keep these sums.
    UIImageView* edgeTop = NewImage<UIImageView>(CGRectMake(22, 14, 165, 6), "button_popup_edgeTop.png");
    SetImageQuality(edgeTop, 1);
    MirroredImageView* cornerTopRight =
        NewImage<MirroredImageView>(CGRectMake(187, 14, 8, 8), "button_popup_cornerTop.png");
    SetImageQuality(cornerTopRight, 1);
    UIView* stretchBand = NewView<UIView>(CGRectMake(0, 22, 209, 240), {.background = White(1, 0)});
    // The list keeps a reference of its own to the two bands (it lets them go when it is freed).
    stretchBand->retain();
    QV_OUTLET(controller, m_middle, stretchBand);
    UIView* bottomBand = NewView<UIView>(CGRectMake(0, 240, 209, 22), {.background = White(1, 0)});
    // This reference pairs with the list's own release, as for the stretch band. Without it that
    // release would be one too many.
    bottomBand->retain();
    QV_OUTLET(controller, m_bottom, bottomBand);
    UIImageView* arrowLeft = NewImage<UIImageView>(CGRectMake(4, 131, 10, 16), "button_popup_arrow.png");
    QV_OUTLET(controller, imageLeft, arrowLeft);
    UIImageView* edgeLeft = NewImage<UIImageView>(CGRectMake(14, 22, 8, 240), "button_popup_edgeSide.png");
    SetImageQuality(edgeLeft, 1);
    MirroredImageView* edgeRight =
        NewImage<MirroredImageView>(CGRectMake(187, 22, 8, 240), "button_popup_edgeSide.png");
    SetImageQuality(edgeRight, 1);
    UIImageView* fill = NewImage<UIImageView>(CGRectMake(22, 20, 165, 240), "button_popup_fill.png");
    RotatedImage270C* shadowRight =
        NewImage<RotatedImage270C>(CGRectMake(195, 34, 14, 233), "button_popup_shadowFill.png");
    UIImageView* cornerBottomLeft = NewImage<UIImageView>(CGRectMake(14, 0, 8, 8), "button_popup_cornerBottom.png");
    SetImageQuality(cornerBottomLeft, 1);
    SetImageOffset(cornerBottomLeft, 0, 1);
    MirroredImageView* cornerBottomRight =
        NewImage<MirroredImageView>(CGRectMake(187, 0, 8, 8), "button_popup_cornerBottom.png");
    SetImageOffset(cornerBottomRight, 0, 1);
    // The lower shadow runs between its two corners: the left one ends at 17 + 17 = 34, and 34 +
    // 158 = 192 is where the right one starts.
    UIImageView* shadowBottom = NewImage<UIImageView>(CGRectMake(34, 8, 158, 14), "button_popup_shadowFill.png");
    UIImageView* shadowCornerBottomRight =
        NewImage<UIImageView>(CGRectMake(192, 5, 17, 17), "button_popup_shadowCorner.png");
    UIImageView* edgeBottom = NewImage<UIImageView>(CGRectMake(22, 0, 165, 8), "button_popup_edgeBottom.png");
    SetImageQuality(edgeBottom, 1);
    SetImageOffset(edgeBottom, 0, 1);
    RotatedImage90C* shadowCornerBottomLeft =
        NewImage<RotatedImage90C>(CGRectMake(17, 5, 17, 17), "button_popup_shadowCorner.png");

    // The list stretches the band by its children's places: shadow first, fill fourth.
    Add(stretchBand, shadowRight);
    Add(stretchBand, edgeRight);
    Add(stretchBand, edgeLeft);
    Add(stretchBand, fill);
    // Shadows go first, because their corners reach under the frame: the right one starts at (192,
    // 5), while the frame's corner extends to (195, 8). Added later, the shadow would darken that
    // corner.
    Add(bottomBand, shadowBottom);
    Add(bottomBand, shadowCornerBottomRight);
    Add(bottomBand, shadowCornerBottomLeft);
    Add(bottomBand, cornerBottomRight);
    Add(bottomBand, edgeBottom);
    Add(bottomBand, cornerBottomLeft);
    Add(container, arrowRight);
    Add(container, arrowLeft);
    Add(container, cornerTopLeft);
    Add(container, edgeTop);
    Add(container, cornerTopRight);
    Add(container, shadowCornerTopRight);
    Add(container, stretchBand);
    Add(container, bottomBand);
    Add(container, buttonMarker);
    Add(root, container);

    controller->view = root;
    return controller;
}
