// The splash screen, portrait: the loading picture, the token tray, the colour swatches, the line of text and the
// logo, sized from the display. The logo shows a placeholder picture until the screen gives it the real one.

#include "layouts/frontend/FrontEndKit.h"
#include "screens/frontend/SplashScreen.h"

using namespace Layouts;

QV_LAYOUT(xibSplashScreen, SplashScreen, UIView)

namespace xibSplashScreen_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18},                         // 0 UIView
    {.mask = 33},                         // 1 UIImageView
    {.mask = 13},                         // 2 UIImageView
    {.mask = 13, .opaque = 0},            // 3 UIView
    {.mask = 37, .minimumFontSize = 70},  // 4 vUILabel
    {.mask = 13},                         // 5 UIImageView
    {.mask = 13},                         // 6 UIImageView
    {.mask = 13},                         // 7 UIImageView
    {.mask = 13},                         // 8 UIImageView
    {.mask = 13},                         // 9 UIImageView
    {.mask = 13},                         // 10 UIImageView
    {.mask = 0},                          // 11 UIImageView
    {.mask = 13},                         // 12 UIImageView
    {.mask = 13},                         // 13 UIImageView
};

}  // namespace xibSplashScreen_1024x768_init_namespace

SplashScreen* xibSplashScreen_1024x768_init_namespace::xibSplashScreen_init_impl(SplashScreen* controller,
                                                                                 UIView* root) {
    const FrontEnd::StoredRows stored("xibSplashScreen", root, kStored);
    // The sides are read unsigned; the frames are computed signed, so that (S - 728) / 2 is -64 at S = 600.
    FrontEnd::Sides sides = FrontEnd::ReadDisplaySides();
    if (sides.longSide == 1280) {
        sides.longSide = sides.longSide + sides.shortSide - 800;
        sides.shortSide = 800;
    }
    const double S = double(int(sides.shortSide)), L = double(int(sides.longSide));
    const bool small = sides.shortSide == 600;

    UIImageView* swatches =
        FrontEnd::NewImage<UIImageView>(CGRectMake(0, 0, float(S), 37), "swatches.png", {.tag = 13});
    UIImageView* kettle = FrontEnd::NewImage<UIImageView>(CGRectMake(365, 21, 76, 62), "token_kettle_Lg.png");
    QV_OUTLET(controller, m_kettleImage, kettle);
    UIView* tray = FrontEnd::NewView<UIView>(CGRectMake(0, 616, 600, 161),
                                             {.tag = 3, .background = White(1, 0), .stretch = CGRectMake(0, 0, 0, 0)});
    QV_OUTLET(controller, m_tokenTray, tray);
    if (small) FrontEnd::ThenFrame(CGRectMake(float((S - 728) / 2), 380, 728, 85));
    vUILabel* message = FrontEnd::NewLabel(CGRectMake(float((S - 728) / 2), 511, 728, 85), {"Quorvane Sans", 65, 500},
                                           "Quorvane Sans Medium", {.shadowColor = Rgba(0, 0, 0, 1)},
                                           {.tag = 21, .contentMode = FrontEnd::kLabelContentMode});
    QV_OUTLET(controller, m_messageLabel, message);
    UIImageView* bicycle = FrontEnd::NewImage<UIImageView>(CGRectMake(445, 45, 85, 47), "token_bicycle_Lg.png");
    QV_OUTLET(controller, m_bicycleImage, bicycle);
    if (small) FrontEnd::ThenFrame(CGRectMake(0, 0, 600, 1024));
    UIImageView* loading = FrontEnd::NewImage<UIImageView>(
        CGRectMake(float((S - 1280) / 2), float(L - 1280), 1280, 1280), "loading_bg.png", {.tag = 20});
    QV_OUTLET(controller, m_loadingBackground, loading);
    UIImageView* anchor = FrontEnd::NewImage<UIImageView>(CGRectMake(0, 65, 78, 86), "token_anchor_Lg.png");
    QV_OUTLET(controller, m_anchorImage, anchor);
    UIImageView* crown = FrontEnd::NewImage<UIImageView>(CGRectMake(510, 78, 91, 69), "token_crown_Lg.png");
    // The crown's picture is drawn from two texels lower and two shorter; the setting belongs to the shared
    // image, so every view of this picture shows it trimmed.
    SetImageOffset(crown, 0, 2);
    SetImageSizeOffset(crown, 0, -2);
    QV_OUTLET(controller, m_crownImage, crown);
    UIImageView* lantern = FrontEnd::NewImage<UIImageView>(CGRectMake(80, 25, 69, 79), "token_lantern_Lg.png");
    QV_OUTLET(controller, m_lanternImage, lantern);
    UIImageView* rocket = FrontEnd::NewImage<UIImageView>(CGRectMake(150, 22, 91, 70), "token_rocket_Lg.png");
    QV_OUTLET(controller, m_rocketImage, rocket);
    if (small) FrontEnd::ThenFrame(CGRectMake(float((S - 479) / 2), 52, 479, 316));
    UIImageView* logo =
        FrontEnd::NewImage<UIImageView>(CGRectMake(float((S - 647) / 2), 52, 647, 427), nullptr, {.tag = 12});
    SetImage(logo, "token_scooter_Lg.png");
    QV_OUTLET(controller, m_gameLogoImage, logo);
    UIImageView* cat = FrontEnd::NewImage<UIImageView>(CGRectMake(240, 10, 69, 73), "token_cat_Lg.png");
    QV_OUTLET(controller, m_catImage, cat);
    FrontEnd::Configure(root, CGRectMake(0, 0, float(S), float(L)), {.tag = 1, .background = White(1, 1)});
    UIImageView* bell = FrontEnd::NewImage<UIImageView>(CGRectMake(310, 3, 55, 77), "token_bell_Lg.png");
    QV_OUTLET(controller, m_bellImage, bell);

    Add(tray, anchor);
    Add(tray, lantern);
    Add(tray, cat);
    Add(tray, bell);
    Add(tray, bicycle);
    Add(tray, crown);
    Add(tray, rocket);
    Add(tray, kettle);
    Add(root, loading);
    Add(root, tray);
    Add(root, swatches);
    Add(root, message);
    Add(root, logo);

    controller->view = root;
    return controller;
}
