// The main menu, portrait: two turning light beams behind everything, the three mode icon groups (big animated
// button, its hidden frame-animation view, flares, caption) with their pop-up lists, the bottom bar with its four
// small icon groups, the logo with its flares and sheen, and flares at the lower right. Frames follow the engine's
// screen (the metrics S, L, F, T, M, Y); a few pieces take smaller frames on screens of 600 or less.
//
// The layout also makes views it places in no parent (four loose flare sprites, the local-network icon group with
// its flares, the empty music group, the music caption and button). They are never drawn or touched. The root
// keeps the ones no member holds and lets them go with the tree, so that building the menu again leaks nothing;
// the music caption and button keep the layout's reference, which the controller gives back.

#include "layouts/frontend/FrontEndKit.h"
#include "screens/FlareControl.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/frontend/MainMenu.h"

using namespace Layouts;

QV_LAYOUT(xibMainMenu, MainMenu, UIView)

namespace xibMainMenu_1024x768_init_namespace {

const char kFlare[] = "flare_008.png";

UIImageView* FlareSprite(float x, float y) {
    return FrontEnd::NewImage<UIImageView>(CGRectMake(x, y, 128, 128), kFlare,
                                           {.alpha = 0, .background = Rgba(0, 0, 0, 0)});
}

UIImageView* FlareSpriteWithFrame(float x, float y) {
    const CGRect f = CGRectMake(x, y, 128, 128);
    UIImageView* sprite = FrontEnd::MakeWithFrame<UIImageView>(f);
    FrontEnd::Configure(sprite, f, {.alpha = 0, .background = Rgba(0, 0, 0, 0)});
    SetImage(sprite, kFlare);
    return sprite;
}

// Visible and taking touches, although a flare group makes itself hidden and without touches when it is made.
FlareControl* FlareGroup(const CGRect& f, UIColor* background, int tag = 0) {
    FlareControl* group = FrontEnd::MakeWithFrame<FlareControl>(f);
    FrontEnd::Configure(group, f, {.hidden = 0, .tag = tag, .background = background, .interaction = 1});
    return group;
}

UIView* ModeGroup(float x, float y, int tag) {
    return FrontEnd::NewView<UIView>(CGRectMake(x, y, 300, 225), {.tag = tag, .background = White(1, 0)});
}

UIImageView* AnimationView(const CGRect& f, const char* firstFrame) {
    return FrontEnd::NewImage<UIImageView>(f, firstFrame, {.hidden = 1, .background = Rgba(0, 0, 0, 0)});
}

QuorvaneButton* ModeButton(const CGRect& f, const char* lastFrame, MainMenu* controller, const char* selector) {
    QuorvaneButton* button = FrontEnd::NewButton<QuorvaneButton>(f, AllStates(lastFrame));
    Wire(button, controller, selector, UIControlEventTouchUpInside);
    return button;
}

// The icon's animation, made after its button: while its frames play, the button leaves its own image undrawn.
UIImageView* AnimationView(const CGRect& f, const char* firstFrame, QuorvaneButton* button) {
    UIImageView* view = AnimationView(f, firstFrame);
    button->m_iconView = view;
    return view;
}

vUILabel* ModeCaption() {
    return FrontEnd::NewLabel(CGRectMake(50, 150, 200, 75), {"Quorvane Sans", 17, 400}, "Quorvane Sans Medium",
                              {.colour = Rgba(0.235f, 0.561f, 0.243f, 1), .lineBreak = 0});
}

UIView* BarGroup(float x, float y, int tag) {
    return FrontEnd::NewView<UIView>(CGRectMake(x, y, 128, 128), {.tag = tag, .background = White(0, 0)});
}

QuorvaneButton* BarButton(float w, float h, const char* image, MainMenu* controller, const char* selector, int tag) {
    QuorvaneButton* button =
        FrontEnd::NewButton<QuorvaneButton>(CGRectMake(0, 20, w, h), AllStates(image), {.tag = tag});
    Wire(button, controller, selector, UIControlEventTouchUpInside);
    return button;
}

vUILabel* BarCaption(float x, float w, int tag) {
    return FrontEnd::NewLabel(CGRectMake(x, 78, w, 40), {"Quorvane Sans", 14, 550}, "Quorvane Sans Medium",
                              {.colour = Rgba(0.214f, 0.172f, 0.153f, 1)},
                              {.tag = tag, .contentMode = FrontEnd::kLabelContentMode});
}

// Set up again after its frame, so that its inner list takes the final size.
PopupList* Popup(float x, float y, int tag, int contentMode = 0) {
    PopupList* popup = FrontEnd::NewView<PopupList>(
        CGRectMake(x, y, 209, 284), {.tag = tag, .contentMode = contentMode, .background = White(0, 0)});
    popup->_myInit();
    return popup;
}

}  // namespace xibMainMenu_1024x768_init_namespace

namespace xibMainMenu_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18},                           // 0 UIView
    {.mask = 45},                           // 1 flare sprite
    {.mask = 45},                           // 2 flare sprite
    {.mask = 45},                           // 3 flare sprite
    {.mask = 45, .opaque = 0},              // 4 pop-up list
    {},                                     // 5 mode icon button
    {.mask = 45},                           // 6 animation view
    {.mask = 13, .lines = 2},               // 7 mode caption
    {.mask = 45},                           // 8 flare sprite
    {.mask = 36},                           // 9 flare group
    {.mask = 45},                           // 10 flare sprite
    {},                                     // 11 mode icon button
    {.mask = 45},                           // 12 animation view
    {.mask = 45},                           // 13 flare sprite
    {.mask = 36, .clips = 1, .opaque = 0},  // 14 UIView (sheen window)
    {.mask = 45},                           // 15 flare sprite
    {.mask = 45},                           // 16 flare sprite
    {.mask = 36, .clips = 1, .opaque = 0},  // 17 SheenView
    {.mask = 45},                           // 18 flare sprite
    {.mask = 45},                           // 19 flare sprite
    {.mask = 45},                           // 20 flare sprite
    {.mask = 13, .lines = 2},               // 21 mode caption
    {.mask = 45},                           // 22 flare sprite
    {.mask = 36},                           // 23 LightBeams
    {.mask = 36, .clips = 1},               // 24 UIView (beam window)
    {.mask = 45},                           // 25 flare sprite
    {.mask = 33},                           // 26 UIImageView (game logo)
    {.mask = 18},                           // 27 UIImageView
    {.mask = 45},                           // 28 flare sprite
    {.mask = 36},                           // 29 pop-up list
    {.mask = 45},                           // 30 flare sprite
    {},                                     // 31 mode icon button
    {.mask = 45},                           // 32 animation view
    {.mask = 13},                           // 33 bar group
    {.mask = 18},                           // 34 UIImageView
    {.mask = 45},                           // 35 FlareControl
    {.mask = 36, .opaque = 0},              // 36 mode icon group
    {.mask = 45},                           // 37 flare sprite
    {.mask = 13},                           // 38 bar group
    {.mask = 36, .opaque = 0},              // 39 mode icon group
    {.mask = 13},                           // 40 bar group
    {.mask = 36},                           // 41 flare group
    {.mask = 36},                           // 42 flare group
    {.mask = 36, .opaque = 0},              // 43 mode icon group
    {.mask = 13},                           // 44 bar group
    {.mask = 0},                            // 45 bar caption
    {.mask = 36, .opaque = 0},              // 46 mode icon group
    {.mask = 45},                           // 47 flare sprite
    {.mask = 45},                           // 48 flare sprite
    {.mask = 0},                            // 49 bar caption
    {.mask = 45},                           // 50 flare sprite
    {.mask = 36},                           // 51 flare group
    {.mask = 13},                           // 52 bar group
    {.mask = 0},                            // 53 bar button
    {.mask = 0},                            // 54 bar caption
    {.mask = 0},                            // 55 bar button
    {.mask = 36},                           // 56 pop-up list
    {.mask = 45},                           // 57 flare sprite
    {.mask = 36},                           // 58 UIImageView (bottom bar)
    {.mask = 45},                           // 59 flare sprite
    {.mask = 0},                            // 60 bar caption
    {.mask = 0},                            // 61 bar button
    {.mask = 0},                            // 62 bar caption
    {.mask = 0},                            // 63 bar button
    {.mask = 45},                           // 64 flare sprite
    {.mask = 45},                           // 65 flare sprite
    {.mask = 18},                           // 66 flare group
    {.mask = 45},                           // 67 flare sprite
    {.mask = 45},                           // 68 flare sprite
    {.mask = 45},                           // 69 flare sprite
    {.mask = 13, .lines = 2},               // 70 mode caption
    {.mask = 0},                            // 71 bar button
};

}  // namespace xibMainMenu_1024x768_init_namespace

MainMenu* xibMainMenu_1024x768_init_namespace::xibMainMenu_init_impl(MainMenu* controller, UIView* root) {
    const FrontEnd::StoredRows stored("xibMainMenu", root, kStored);
    // The metrics, read once from the engine's screen (signed) before the first view.
    const FrontEnd::SignedSides sides = FrontEnd::ReadScreenSides();
    int s = sides.shortSide, l = sides.longSide;
    if (l == 1280) {
        l = l + s - 800;
        s = 800;
    }
    const float S = float(s), L = float(l);
    const float F = float(s / 5), T = float(s / 3);
    const float Y = L - 128, M = 300 - T;
    const bool small = s <= 600;  // as FrontEnd::MainMenuFullForm tells the table of moved frames

    FrontEnd::Configure(root, CGRectMake(0, 0, S, L), {.tag = 1, .background = White(0, 0)});
    UIImageView* v1 = FlareSprite(17, -19);
    UIImageView* v2 = FlareSprite(-30, -6);
    UIImageView* v3 = FlareSpriteWithFrame(336, 231);
    PopupList* playPopup = Popup(204 - M / 2, 392, 123, 4);
    QV_OUTLET(controller, m_playPopup, playPopup);
    QuorvaneButton* playButton = ModeButton(CGRectMake(73, 20, 153, 168), "icon_Play_024.png", controller, "play");
    QV_OUTLET(controller, m_playButton, playButton);
    UIImageView* v6 = AnimationView(CGRectMake(73, 20, 153, 168), "icon_Play_000.png", playButton);
    vUILabel* learnersLabel = ModeCaption();
    QV_OUTLET(controller, m_learnersLabel, learnersLabel);
    UIImageView* v8 = FlareSprite(61, -26);
    FlareControl* logoFlares = FlareGroup(CGRectMake(37, -27, 637, 427), Rgba(0, 0, 0, 0), 601);
    QV_OUTLET(controller, m_logoFlares, logoFlares);
    UIImageView* v10 = FlareSpriteWithFrame(120, 232);
    QuorvaneButton* learnersButton =
        ModeButton(CGRectMake(63, 35, 171, 130), "icon_LearnersMode_024.png", controller, "learnersMode");
    QV_OUTLET(controller, m_learnersButton, learnersButton);
    UIImageView* v12 = AnimationView(CGRectMake(63, 35, 171, 130), "icon_LearnersMode_000.png", learnersButton);
    UIImageView* v13 = FlareSpriteWithFrame(54, 227);
    UIView* sheenWindow =
        FrontEnd::NewView<UIView>(CGRectMake(229, 248, 452, 106), {.tag = 200, .background = White(1, 0)});
    if (small) sheenWindow->frame = CGRectMake(209, 225, 382, 106);
    UIImageView* v15 = FlareSpriteWithFrame(120, 232);
    v15->frame = CGRectMake(203, 299, 128, 128);
    UIImageView* v16 = FlareSpriteWithFrame(202, 148);
    SheenView* sheen = FrontEnd::MakeWithFrame<SheenView>(CGRectMake(0, 0, 220, 106));
    FrontEnd::Configure(sheen, CGRectMake(0, 0, 220, 106), {.alpha = 0.998f, .tag = 201});
    if (small) sheen->frame = CGRectMake(0, 0, 220, 76);
    SetImage(sheen, "LogoSheen_000.png");
    UIImageView* v18 = FlareSpriteWithFrame(86, 209);
    UIImageView* v19 = FlareSprite(159, 20);
    UIImageView* v20 = FlareSpriteWithFrame(433, 280);
    vUILabel* playLabel = ModeCaption();
    QV_OUTLET(controller, m_playLabel, playLabel);
    UIImageView* v22 = FlareSpriteWithFrame(535, 229);
    LightBeams* beams = FrontEnd::MakeWithFrame<LightBeams>(CGRectMake(-216, -396, 1200, 1200));
    FrontEnd::Configure(beams, CGRectMake(-216, -396, 1200, 1200),
                        {.tag = 211, .contentMode = 4, .background = White(1, 0)});
    UIView* beamWindow = FrontEnd::NewView<UIView>(CGRectMake(2, 26, 768, 1024),
                                                   {.tag = 210, .contentMode = 4, .background = White(1, 0)});
    UIImageView* v25 = FlareSprite(101, 72);
    UIImageView* logo = FrontEnd::NewImage<UIImageView>(CGRectMake(6, -27, 647, 427), nullptr, {.tag = 4});
    if (small) logo->frame = CGRectMake(6, -27, 580, 383);
    QV_OUTLET(controller, m_gameLogoImage, logo);
    UIImageView* beamClockwise =
        FrontEnd::NewImage<UIImageView>(CGRectMake(0, 0, 1200, 1200), "LightBeams02_000.png", {.alpha = 0.998f});
    UIImageView* v28 = FlareSprite(-42, -44);
    PopupList* tabletopPopup = Popup(2 * T - M / 2 - 125, 400, 125);
    QV_OUTLET(controller, m_tabletopPopup, tabletopPopup);
    UIImageView* v30 = FlareSprite(20, 58);
    QuorvaneButton* tabletopButton =
        ModeButton(CGRectMake(71, 20, 158, 152), "icon_TabletopMode_024.png", controller, "tabletopMode");
    QV_OUTLET(controller, m_tabletopButton, tabletopButton);
    UIImageView* v32 = AnimationView(CGRectMake(71, 20, 158, 152), "icon_TabletopMode_000.png", tabletopButton);
    UIView* tellAFriendGroup = BarGroup((F - 64) / 2, Y, 60);
    UIImageView* beamCounterClockwise =
        FrontEnd::NewImage<UIImageView>(CGRectMake(0, 0, 1200, 1200), "LightBeams01_000.png", {.alpha = 0.998f});
    FlareControl* cornerFlares = FlareGroup(CGRectMake(S - 295, L - 366, 307, 220), White(1, 0), 600);
    QV_OUTLET(controller, m_cornerFlares, cornerFlares);
    UIView* networkGroup = ModeGroup(498, 451, 100);
    UIImageView* v37 = FlareSprite(50, 9);
    UIView* statsGroup = BarGroup(F + F / 2, Y, 50);
    UIView* learnersGroup = ModeGroup(T - M / 2, 441, 110);
    UIView* optionsGroup = BarGroup(2 * F + F / 2 + 30, Y, 40);
    FlareControl* playFlares = FlareGroup(CGRectMake(73, 20, 153, 168), Rgba(0, 0, 0, 0));
    QV_OUTLET(controller, m_playFlares, playFlares);
    FlareControl* tabletopFlares = FlareGroup(CGRectMake(71, 20, 158, 152), Rgba(0, 0, 0, 0));
    QV_OUTLET(controller, m_tabletopFlares, tabletopFlares);
    UIView* playGroup = ModeGroup(-M / 2, 451, 120);
    UIView* musicGroup = BarGroup(3 * F + (F - 75) / 2, Y, 30);
    vUILabel* musicLabel = BarCaption(-40, 143, 31);
    QV_OUTLET(controller, m_musicLabel, musicLabel);
    UIView* tabletopGroup = ModeGroup(2 * T - M / 2, 441, 130);
    UIImageView* v47 = FlareSprite(-25, 34);
    UIImageView* v48 = FlareSprite(-30, -6);
    vUILabel* helpLabel = BarCaption(-40, 143, 21);
    QV_OUTLET(controller, m_helpLabel, helpLabel);
    UIImageView* v50 = FlareSprite(-2, -6);
    FlareControl* networkFlares = FlareGroup(CGRectMake(70, 24.5f, 160, 143), Rgba(0, 0, 0, 0));
    QV_OUTLET(controller, m_networkFlares, networkFlares);
    UIView* helpGroup = BarGroup(4 * F + (F - 61) / 2, Y, 20);
    QuorvaneButton* tellAFriendButton = BarButton(64, 69, "TellAFriend.png", controller, "tellAFriend", 62);
    QV_OUTLET(controller, m_tellAFriendButton, tellAFriendButton);
    vUILabel* tellAFriendLabel = BarCaption(-30, 133, 61);
    QV_OUTLET(controller, m_tellAFriendLabel, tellAFriendLabel);
    QuorvaneButton* statsButton = BarButton(77, 70, "stats.png", controller, "stats", 52);
    QV_OUTLET(controller, m_statsButton, statsButton);
    PopupList* teacherPopup = Popup(T - M / 2 + 201, 400, 126);
    QV_OUTLET(controller, m_teacherPopup, teacherPopup);
    UIImageView* v57 = FlareSprite(43, 36);
    UIImageView* bottomBar =
        FrontEnd::NewImage<UIImageView>(CGRectMake(0, L - 121, 1024, 121), "bottomBar.png", {.tag = 69});
    UIImageView* v59 = FlareSprite(57, -25);
    vUILabel* statsLabel = BarCaption(-40, 143, 51);
    QV_OUTLET(controller, m_statsLabel, statsLabel);
    QuorvaneButton* optionsButton = BarButton(86, 71, "options.png", controller, "options", 42);
    QV_OUTLET(controller, m_optionsButton, optionsButton);
    vUILabel* optionsLabel = BarCaption(-15, 135, 41);
    QV_OUTLET(controller, m_optionsLabel, optionsLabel);
    QuorvaneButton* musicButton = BarButton(75, 70, "music.png", controller, "music", 32);
    QV_OUTLET(controller, m_musicButton, musicButton);
    UIImageView* v64 = FlareSprite(7, 47);
    UIImageView* v65 = FlareSpriteWithFrame(292, 50);
    FlareControl* learnersFlares = FlareGroup(CGRectMake(62.5f, 35, 171, 130), White(0, 0));
    QV_OUTLET(controller, m_learnersFlares, learnersFlares);
    UIImageView* v67 = FlareSprite(10, 2);
    UIImageView* v68 = FlareSpriteWithFrame(289, 78);
    UIImageView* v69 = FlareSprite(15, 60);
    vUILabel* tabletopLabel = ModeCaption();
    QV_OUTLET(controller, m_tabletopLabel, tabletopLabel);
    QuorvaneButton* helpButton = BarButton(61, 74, "help.png", controller, "help", 22);
    QV_OUTLET(controller, m_helpButton, helpButton);

    // Once every view exists: the beams turn, and the light beams view knows its two images.
    beamCounterClockwise->startRotatingCCW();
    beamClockwise->startRotatingCW();
    beams->m_secondBeam = beamClockwise->retain();
    beams->m_firstBeam = beamCounterClockwise->retain();

    Add(beams, beamClockwise);
    Add(beams, beamCounterClockwise);
    Add(beamWindow, beams);
    Add(learnersFlares, v37);
    Add(learnersFlares, v28);
    Add(learnersGroup, learnersButton);
    Add(learnersGroup, v12);
    Add(learnersGroup, learnersFlares);
    Add(learnersGroup, learnersLabel);
    Add(tabletopFlares, v1);
    Add(tabletopFlares, v69);
    Add(tabletopFlares, v8);
    Add(tabletopFlares, v48);
    Add(tabletopGroup, tabletopButton);
    Add(tabletopGroup, v32);
    Add(tabletopGroup, tabletopFlares);
    Add(tabletopGroup, tabletopLabel);
    Add(playFlares, v57);
    Add(playFlares, v50);
    Add(playFlares, v47);
    Add(playGroup, playLabel);
    Add(playGroup, playButton);
    Add(playGroup, v6);
    Add(playGroup, playFlares);
    Add(logoFlares, v16);
    Add(logoFlares, v20);
    Add(logoFlares, v65);
    Add(logoFlares, v68);
    Add(logoFlares, v3);
    Add(logoFlares, v22);
    Add(cornerFlares, v19);
    Add(cornerFlares, v25);
    Add(cornerFlares, v30);
    Add(sheenWindow, sheen);
    Add(tellAFriendGroup, tellAFriendLabel);
    Add(tellAFriendGroup, tellAFriendButton);
    Add(statsGroup, statsLabel);
    Add(statsGroup, statsButton);
    Add(optionsGroup, optionsLabel);
    Add(optionsGroup, optionsButton);
    Add(helpGroup, helpLabel);
    Add(helpGroup, helpButton);
    Add(networkFlares, v59);
    Add(networkFlares, v64);
    Add(networkFlares, v67);
    Add(networkFlares, v2);
    Add(networkGroup, networkFlares);
    Add(root, beamWindow);
    Add(root, learnersGroup);
    Add(root, tabletopGroup);
    Add(root, bottomBar);
    Add(root, logo);
    Add(root, playPopup);
    Add(root, teacherPopup);
    Add(root, tabletopPopup);
    Add(root, cornerFlares);
    Add(root, logoFlares);
    Add(root, sheenWindow);
    Add(root, playGroup);
    Add(root, tellAFriendGroup);
    Add(root, statsGroup);
    Add(root, optionsGroup);
    Add(root, helpGroup);
    // In no parent: kept by the root and let go with the tree (never drawn, never touched).
    root->keepUntilFreed(v10);
    root->keepUntilFreed(v13);
    root->keepUntilFreed(v15);
    root->keepUntilFreed(v18);
    root->keepUntilFreed(networkGroup);
    root->keepUntilFreed(musicGroup);

    controller->view = root;
    return controller;
}
