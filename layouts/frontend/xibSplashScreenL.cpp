// The splash screen's landscape records: the tagged frames (tray, logo, swatches, loading picture, text) that
// the screen takes when it turns; the tray keeps its tokens.

#include "layouts/frontend/FrontEndKit.h"
#include "screens/frontend/SplashScreen.h"

using namespace Layouts;

// Uses the same controller class as the portrait layout and sets the same outlets for tray,
// loading picture and text. The logo and swatches get none here, so they are found by tag: 12 and
// 13, as in portrait. The tags in both layouts have to stay equal.
QV_LAYOUT(xibSplashScreenL, SplashScreen, UIView)

namespace xibSplashScreenL_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18},                         // 0 UIView
    {.mask = 13, .opaque = 0},            // 1 UIView
    {.mask = 0},                          // 2 UIImageView
    {.mask = 33},                         // 3 UIImageView
    {.mask = 33},                         // 4 UIImageView
    {.mask = 37, .minimumFontSize = 70},  // 5 vUILabel
};

}  // namespace xibSplashScreenL_1024x768_init_namespace

SplashScreen* xibSplashScreenL_1024x768_init_namespace::xibSplashScreenL_init_impl(SplashScreen* controller,
                                                                                   UIView* root) {
    const FrontEnd::StoredRows stored("xibSplashScreenL", root, kStored);
    FrontEnd::Sides sides = FrontEnd::ReadDisplaySides();
    // Keeps the sum of the sides and fixes the long one at 1280: 800 x 1232 becomes 752 x 1280,
    // and 800 x 1280 stays as it is. The short side must be computed first, while longSide still
    // holds the value read.
    if (sides.shortSide == 800) {
        sides.shortSide = sides.shortSide + sides.longSide - 1280;
        sides.longSide = 1280;
    }
    // Signed, because S - 1280 is negative on these displays: -680 at S = 600.
    const double S = double(int(sides.shortSide)), L = double(int(sides.longSide));
    const bool small = sides.shortSide == 600;

    FrontEnd::Configure(root, CGRectMake(0, 0, float(L), float(S)), {.tag = 1, .background = White(1, 1)});
    UIView* tray = FrontEnd::NewView<UIView>(CGRectMake(0, 616, 600, 161), {.tag = 3, .background = White(1, 0)});
    QV_OUTLET(controller, m_tokenTray, tray);
    // Stands directly before the view it is meant for, so nothing else should be made in between.
    // At L = 1024 the small logo starts at (1024 - 379) / 2 = 322.5.
    if (small) FrontEnd::ThenFrame(CGRectMake(float((L - 379) / 2), 25, 379, 250));
    UIImageView* logo =
        FrontEnd::NewImage<UIImageView>(CGRectMake(float((L - 511) / 2), 25, 511, 337), nullptr, {.tag = 12});
    UIImageView* swatches =
        FrontEnd::NewImage<UIImageView>(CGRectMake(0, 0, float(L), 37), "swatches.png", {.tag = 13});
    if (small) FrontEnd::ThenFrame(CGRectMake(0, 0, 1024, 600));
    // Centred across and aligned to the bottom: at S = 752 the top is at -528 and the lower edge
    // at 752.
    UIImageView* loading = FrontEnd::NewImage<UIImageView>(
        CGRectMake(float((L - 1280) / 2), float(S - 1280), 1280, 1280), "loading_bg.png", {.tag = 20});
    QV_OUTLET(controller, m_loadingBackground, loading);
    if (small) FrontEnd::ThenFrame(CGRectMake(float((L - 728) / 2), 241, 728, 85));
    vUILabel* message = FrontEnd::NewLabel(CGRectMake(float((L - 728) / 2), 328, 728, 85), {"Quorvane Sans", 65, 500},
                                           "Quorvane Sans Medium", {.shadowColor = Rgba(0, 0, 0, 1)},
                                           {.tag = 21, .contentMode = FrontEnd::kLabelContentMode});
    QV_OUTLET(controller, m_messageLabel, message);

    Add(root, tray);
    Add(root, swatches);
    Add(root, loading);
    Add(root, message);
    Add(root, logo);

    controller->view = root;
    return controller;
}
