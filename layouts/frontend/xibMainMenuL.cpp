// The main menu's landscape records: a tree never shown whose tagged views give the portrait tree's views their
// landscape frames (labels their alignment) when the menu turns. The bottom bar's five groups share the long side
// in fifths (C = L div 5), each button as wide as its group and as tall as its picture's proportions give; the
// logo, sheen window and corner flares follow the display's right and bottom edges.

#include "layouts/frontend/FrontEndKit.h"
#include "screens/FlareControl.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/frontend/MainMenu.h"

using namespace Layouts;

// Makes a second view tree for MainMenu whose use lies in its frames and tags: no action is wired,
// no beam is started and the mode groups stay empty. The init function turns the display's two
// sides into S, L and C, makes the views through small helpers while setting the controller's
// outlets, then hangs them in their parents and hands over the root. Views must be made in the
// order of kStored's rows, and tagged children need the same parents as in the portrait layout,
// since a frame counts from its parent's corner.
QV_LAYOUT(xibMainMenuL, MainMenu, UIView)

namespace xibMainMenuL_1024x768_init_namespace {

// Without an image or a tag, so a sprite cannot be found by tag; the portrait sprites carry the
// flare picture and start at alpha 0.
UIImageView* Sprite(float x, float y) {
    return FrontEnd::NewImage<UIImageView>(CGRectMake(x, y, 128, 128), nullptr, {.background = Rgba(0, 0, 0, 0)});
}

// The background's alpha is 0, so the group is clear whichever white is passed.
UIView* Group(const CGRect& f, int tag, float white, int contentMode = 0) {
    return FrontEnd::NewView<UIView>(f, {.tag = tag, .contentMode = contentMode, .background = White(white, 0)});
}

// The x counts from the bar group's left edge and is negative because the caption is wider than
// its group: at -20 it spans -20 to 123 over a group 100 wide.
vUILabel* Caption(float x, int tag) {
    return FrontEnd::NewLabel(CGRectMake(x, 95, 143, 40), {"Quorvane Sans", 14, 400}, "Quorvane Sans Medium",
                              {.colour = Rgba(0.214f, 0.172f, 0.153f, 1)},
                              {.tag = tag, .contentMode = FrontEnd::kLabelContentMode});
}

// As wide as its group, as tall as the portrait button's picture proportions give.
QuorvaneButton* BarButton(double w, double iw, double ih, const char* image, int tag) {
    // The sizes are doubles so that the division keeps its fraction: stats gives 100 / 77 * 70,
    // about 90.9, where whole numbers would give 1 * 70. The width passed must equal the width of
    // the button's group, which is written separately below.
    return FrontEnd::NewButton<QuorvaneButton>(CGRectMake(0, 20, float(w), float(w / iw * ih)), AllStates(image),
                                               {.tag = tag});
}

// Unlike the portrait helper, this one does not call _myInit again once the frame is set, so the
// inner list is not fitted to it.
PopupList* Popup(float x, float y, int tag) {
    return FrontEnd::NewView<PopupList>(CGRectMake(x, y, 209, 284), {.tag = tag, .background = White(0, 0)});
}

// Made with the plain init: neither its delay nor its duration is set.
FlareControl* Flares(const CGRect& f, int tag, UIColor* background) {
    return FrontEnd::NewView<FlareControl>(f, {.tag = tag, .background = background});
}

}  // namespace xibMainMenuL_1024x768_init_namespace

namespace xibMainMenuL_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18},                           // 0 UIView
    {.mask = 45},                           // 1 UIImageView flare
    {.mask = 45},                           // 2 UIImageView flare
    {.mask = 13},                           // 3 UIImageView
    {.mask = 45},                           // 4 UIView
    {.mask = 36},                           // 5 PopupList
    {.mask = 45, .opaque = 0},              // 6 PopupList
    {.mask = 33},                           // 7 UIImageView
    {.mask = 45},                           // 8 UIImageView flare
    {.mask = 36, .clips = 1, .opaque = 0},  // 9 UIView
    {.mask = 13},                           // 10 UIView
    {.mask = 45},                           // 11 UIImageView flare
    {.mask = 36},                           // 12 PopupList
    {.mask = 13},                           // 13 UIView
    {.mask = 13},                           // 14 UIView
    {.mask = 36, .clips = 1, .opaque = 0},  // 15 SheenView
    {.mask = 36},                           // 16 FlareControl
    {.mask = 36, .opaque = 0},              // 17 UIView
    {.mask = 36, .opaque = 0},              // 18 UIView
    {.mask = 0},                            // 19 vUILabel
    {.mask = 13},                           // 20 UIView
    {.mask = 36, .opaque = 0},              // 21 UIView
    {.mask = 0},                            // 22 vUILabel
    {.mask = 45},                           // 23 UIImageView flare
    {.mask = 45},                           // 24 UIImageView flare
    {.mask = 36, .opaque = 0},              // 25 UIView
    {.mask = 36, .clips = 1},               // 26 UIView
    {.mask = 0},                            // 27 QuorvaneButton
    {.mask = 13},                           // 28 UIView
    {.mask = 45},                           // 29 UIImageView flare
    {.mask = 45},                           // 30 UIImageView flare
    {.mask = 0},                            // 31 QuorvaneButton
    {.mask = 0},                            // 32 vUILabel
    {.mask = 45},                           // 33 FlareControl
    {.mask = 45},                           // 34 UIImageView flare
    {.mask = 0},                            // 35 QuorvaneButton
    {.mask = 0},                            // 36 vUILabel
    {.mask = 0},                            // 37 QuorvaneButton
    {.mask = 0},                            // 38 vUILabel
    {.mask = 36},                           // 39 UIView
    {.mask = 45},                           // 40 UIImageView flare
    {.mask = 45},                           // 41 UIImageView flare
    {.mask = 45},                           // 42 UIImageView flare
    {.mask = 0},                            // 43 QuorvaneButton
};

}  // namespace xibMainMenuL_1024x768_init_namespace

MainMenu* xibMainMenuL_1024x768_init_namespace::xibMainMenuL_init_impl(MainMenu* controller, UIView* root) {
    // Rows go by creation order, so a view added, removed or moved below needs the same change in
    // kStored. The numbers in the names help: v23 is row 23.
    const FrontEnd::StoredRows stored("xibMainMenuL", root, kStored);
    const FrontEnd::Sides sides = FrontEnd::ReadDisplaySides();
    int s = int(sides.shortSide), l = int(sides.longSide);
    // Moves whatever the long side lacks of 1280 over to the short side: 1232 x 800 becomes 1280 x
    // 752, while 1280 x 800 stays as it is. The short side must be worked out first, because it
    // needs the old long side.
    if (s == 800) {
        s = s + l - 1280;
        l = 1280;
    }
    // C is divided as a whole number before it becomes a float: 1024 gives 204, not 204.8.
    const float S = float(s), L = float(l), C = float(l / 5);

    UIImageView* v1 = Sprite(215, 54);
    UIImageView* v2 = Sprite(218, 34);
    UIImageView* bottomBar =
        FrontEnd::NewImage<UIImageView>(CGRectMake(0, S - 121, 1280, 121), "bottomBar.png", {.tag = 69});
    // The portrait layout gives no view the tag 999, so this one has no partner there.
    UIView* v4 = Group(CGRectMake(615, 370, 274, 234), 999, 0);
    // The root existed before the first sprite, so setting it up only here does not shift the
    // rows. Its width is the long side.
    FrontEnd::Configure(root, CGRectMake(0, 0, L, S), {.tag = 1, .background = White(0, 0)});
    PopupList* teacherPopup = Popup(406, -51, 126);
    QV_OUTLET(controller, m_teacherPopup, teacherPopup);
    PopupList* playPopup = Popup(172, -51, 123);
    QV_OUTLET(controller, m_playPopup, playPopup);
    // The right edge stays 42 short of the display's: with L = 1024 the logo runs from 481 to 982.
    UIImageView* logo = FrontEnd::NewImage<UIImageView>(CGRectMake(L - 543, 26.5f, 501, 335), nullptr, {.tag = 4});
    QV_OUTLET(controller, m_gameLogoImage, logo);
    UIImageView* v8 = Sprite(101, 72);
    // Ends 78 short of the right edge; with L = 1024 it spans 635 to 946, inside the logo's width.
    UIView* sheenWindow = Group(CGRectMake(L - 389, 242, 311, 80), 200, 1);
    // Centred in the first fifth: with C = 204 the x is 57. The 128 taken from S equals the
    // group's height, so the group ends at the bottom edge.
    UIView* tellAFriendGroup = Group(CGRectMake((C - 90) / 2, S - 128, 90, 128), 60, 0);
    UIImageView* v11 = Sprite(159, 20);
    PopupList* tabletopPopup = Popup(172, 162, 125);
    QV_OUTLET(controller, m_tabletopPopup, tabletopPopup);
    // Stats and options are not centred in their fifths: they start at the middle of the fifth
    // plus 30 or 100. With C = 204 that is 336 and 610, so options reaches into the fourth fifth,
    // whose music group has no parent in the portrait tree.
    UIView* statsGroup = Group(CGRectMake(C + 30 + C / 2, S - 128, 100, 128), 50, 0);
    UIView* optionsGroup = Group(CGRectMake(2 * C + 100 + C / 2, S - 128, 100, 128), 40, 0);
    SheenView* sheen = FrontEnd::MakeWithFrame<SheenView>(CGRectMake(0, 0, 172, 80));
    FrontEnd::Configure(sheen, CGRectMake(0, 0, 172, 80), {.alpha = 0.998f, .tag = 201});
    SetImage(sheen, "LogoSheen_000.png");
    // The half-dark background is never drawn, as this tree is not shown; the portrait group's is
    // fully clear.
    FlareControl* logoFlares = Flares(CGRectMake(480.5f, 26.5f, 508, 335), 601, Rgba(0, 0, 0, 0.5f));
    QV_OUTLET(controller, m_logoFlares, logoFlares);
    // The four mode groups form a fixed grid of two by two that ignores S and L: columns at -33
    // and 212, rows at 12 and 216.
    UIView* playGroup = Group(CGRectMake(-33, 12, 300, 225), 120, 1);
    UIView* tabletopGroup = Group(CGRectMake(-33, 216, 300, 225), 130, 1);
    vUILabel* musicLabel = Caption(-20, 31);
    QV_OUTLET(controller, m_musicLabel, musicLabel);
    UIView* musicGroup = Group(CGRectMake(3 * C + (C - 100) / 2, S - 128, 100, 128), 30, 0);
    UIView* learnersGroup = Group(CGRectMake(212, 12, 300, 225), 110, 1);
    vUILabel* helpLabel = Caption(-25, 21);
    QV_OUTLET(controller, m_helpLabel, helpLabel);
    UIImageView* v23 = Sprite(399, 158);
    UIImageView* v24 = Sprite(323, 193);
    UIView* networkGroup = Group(CGRectMake(212, 216, 300, 225), 100, 1);
    // The beams below are placed inside this window, so their centre, (786, 158) in the window,
    // lies at (786, 184) in the root.
    UIView* beamWindow = Group(CGRectMake(0, 26, 1024, 700), 210, 1, 4);
    QuorvaneButton* tellAFriendButton = BarButton(90, 64, 69, "TellAFriend.png", 62);
    QV_OUTLET(controller, m_tellAFriendButton, tellAFriendButton);
    UIView* helpGroup = Group(CGRectMake(4 * C + (C - 80) / 2, S - 128, 80, 128), 20, 0);
    UIImageView* v29 = Sprite(64, 144);
    UIImageView* v30 = Sprite(150, 102);
    QuorvaneButton* statsButton = BarButton(100, 77, 70, "stats.png", 52);
    QV_OUTLET(controller, m_statsButton, statsButton);
    vUILabel* tellAFriendLabel = Caption(-20, 61);
    QV_OUTLET(controller, m_tellAFriendLabel, tellAFriendLabel);
    // Reaches 6 past the right edge and ends 179 above the bottom; on 1024 x 768 it starts at
    // (723, 369).
    FlareControl* cornerFlares = Flares(CGRectMake(L - 301, S - 399, 307, 220), 600, White(1, 0));
    QV_OUTLET(controller, m_cornerFlares, cornerFlares);
    UIImageView* v34 = Sprite(150, 207);
    QuorvaneButton* optionsButton = BarButton(100, 86, 71, "options.png", 42);
    QV_OUTLET(controller, m_optionsButton, optionsButton);
    vUILabel* statsLabel = Caption(-20, 51);
    QV_OUTLET(controller, m_statsLabel, statsLabel);
    QuorvaneButton* musicButton = BarButton(100, 75, 70, "music.png", 32);
    QV_OUTLET(controller, m_musicButton, musicButton);
    vUILabel* optionsLabel = Caption(-15, 41);
    QV_OUTLET(controller, m_optionsLabel, optionsLabel);
    // A plain view stands in for the portrait's LightBeams, since only the frame and tag 211
    // matter; it has no beam images to turn.
    UIView* beams = Group(CGRectMake(336, -292, 900, 900), 211, 1, 4);
    UIImageView* v40 = Sprite(20, 58);
    UIImageView* v41 = Sprite(89, 160);
    UIImageView* v42 = Sprite(250, 160);
    QuorvaneButton* helpButton = BarButton(80, 61, 74, "help.png", 22);
    // The last outlet set. Members such as m_playButton, m_learnersLabel and m_playFlares get no
    // view from this layout, so code using a controller built here must not count on them.
    QV_OUTLET(controller, m_helpButton, helpButton);

    Add(statsGroup, statsLabel);
    Add(statsGroup, statsButton);
    Add(optionsGroup, optionsLabel);
    Add(optionsGroup, optionsButton);
    Add(musicGroup, musicLabel);
    Add(musicGroup, musicButton);
    Add(helpGroup, helpLabel);
    Add(helpGroup, helpButton);
    Add(tellAFriendGroup, tellAFriendLabel);
    Add(tellAFriendGroup, tellAFriendButton);
    Add(beamWindow, beams);
    Add(sheenWindow, sheen);
    // Nine sprites against the portrait group's six, so the two sets do not pair one to one.
    Add(logoFlares, v23);
    Add(logoFlares, v29);
    Add(logoFlares, v34);
    Add(logoFlares, v41);
    Add(logoFlares, v42);
    Add(logoFlares, v1);
    Add(logoFlares, v2);
    Add(logoFlares, v24);
    Add(logoFlares, v30);
    // These three sit at the same places as the portrait's corner sprites: (20, 58), (101, 72) and
    // (159, 20).
    Add(cornerFlares, v40);
    Add(cornerFlares, v8);
    Add(cornerFlares, v11);
    // The order under the root differs from the portrait's, so it is no guide to what covers what.
    // No tag occurs twice in this tree, so a search by tag does not depend on the order either.
    Add(root, statsGroup);
    Add(root, optionsGroup);
    Add(root, musicGroup);
    Add(root, logo);
    Add(root, helpGroup);
    Add(root, tellAFriendGroup);
    Add(root, playGroup);
    Add(root, learnersGroup);
    Add(root, tabletopGroup);
    Add(root, networkGroup);
    Add(root, tabletopPopup);
    Add(root, playPopup);
    Add(root, beamWindow);
    Add(root, logoFlares);
    Add(root, bottomBar);
    Add(root, sheenWindow);
    Add(root, teacherPopup);
    Add(root, v4);
    Add(root, cornerFlares);

    controller->view = root;
    return controller;
}
