// The house rules window: a touch shield behind it, the window with its decoration, title, sheen and logo, nine
// rule rows (name, value button with its label over it, information button, tip, pop-up list), the panel of
// back, reset and confirm buttons hanging over the window's lower edge, and two invisible frame holders (the
// window's frame with and without the timer row) that the screen copies into the window.
//
// Two forms, chosen from the display when the builder runs: on a display with a side of exactly 600 the window
// is shorter and the rows lie in a scroll view (tag 1, so that a touch in it outside an open tip or list closes
// it; the window there has tag 19) with its indicator; otherwise the rows are the window's own children (the
// window has tag 1) and the scroll view and indicator are made but placed in no parent. Both forms make the same
// views in the same order with the same members.
//
// Views are named by their place in the creation order (v1 to v92; the root is v0).

#include <cstdio>

#include "engine/core/PxDeviceInfo.h"
#include "layouts/frontend/SetupKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/PopupList.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/TipPopup.h"
#include "screens/frontend/HouseRules.h"

using namespace Layouts;
using Layouts::Setup::ActionButton;

QV_LAYOUT(xibHouseRules, HouseRules, UIView)

namespace xibHouseRules_1024x768_init_namespace {

// What the two forms differ in.
struct Form {
    bool small;     // the 600-pixel form
    float rowsTop;  // the first row's y in the rows' parent
    float listX;    // the pop-up lists' x
    // The standard form's value, or the 600-pixel form's.
    float pick(float standard, float small600) const { return small ? small600 : standard; }
    float rowY(int r) const { return rowsTop + 49.0f * float(r); }
};

Form ChooseForm() {
    return Setup::HouseRulesSmallForm() ? Form{true, 12, 344} : Form{false, 132, 461};
}

// The store into element r of a member array (noted with its index for layout tools).
template <class View>
void Store(View*& member, View* view, const char* name, int r) {
    member = view;
    char noted[64];
    std::snprintf(noted, sizeof noted, "%s[%d]", name, r);
    NoteOutlet(view, noted);
}

const Font kRowFont{"Quorvane Sans", 22, 400};
const Font kCaptionFont{"Quorvane Sans", 16, 400};
UIColor* Holder() {
    return Rgba(0.507f, 1, 0.494f, 0);
}

vUILabel* NameLabel(HouseRules* controller, const Form& form, int r) {
    vUILabel* label =
        FrontEnd::NewLabel(CGRectMake(-33, form.rowY(r), 355, 38), kRowFont, "", {.alignment = 2, .lineBreak = 3});
    Store(controller->m_ruleNameLabels[r], label, "m_ruleNameLabels", r);
    return label;
}

QuorvaneButton* ValueButton(HouseRules* controller, const Form& form, int r) {
    QuorvaneButton* button = ActionButton(controller, CGRectMake(346, form.rowY(r), 162, 38), "button_01.png");
    Store(controller->m_ruleValueButtons[r], button, "m_ruleValueButtons", r);
    return button;
}

// Row 3's value is narrower.
vUILabel* ValueLabel(HouseRules* controller, const Form& form, int r) {
    const CGRect f = r == 3 ? CGRectMake(367, form.rowY(r), 120, 38) : CGRectMake(354, form.rowY(r), 146, 38);
    vUILabel* label = FrontEnd::NewLabel(f, kRowFont, "");
    Store(controller->m_ruleValueLabels[r], label, "m_ruleValueLabels", r);
    return label;
}

QuorvaneButton* InfoButton(HouseRules* controller, const Form& form, int r) {
    QuorvaneButton* button = ActionButton(controller, CGRectMake(512, form.rowY(r) + 10, 18, 18), "button_info.png");
    Store(controller->m_ruleInfoButtons[r], button, "m_ruleInfoButtons", r);
    return button;
}

// Row 0's tip sits 15 points lower in the 600-pixel form and row 8's 3 points lower in both; row 8 shares row
// 7's tag.
TipPopup* Tip(HouseRules* controller, const Form& form, int r) {
    float y = form.rowY(r) - 28;
    if (r == 0 && form.small) y = form.rowY(r) - 13;
    if (r == 8) y = form.rowY(r) - 25;
    TipPopup* tip = FrontEnd::NewView<TipPopup>(
        CGRectMake(22, y, 424, 87), {.tag = r == 8 ? 907 : 900 + r, .background = r == 0 ? White(1, 0) : Holder()});
    // Its content takes the final frame.
    tip->doInit();
    Store(controller->m_ruleTips[r], tip, "m_ruleTips", r);
    return tip;
}

// Row 0's list sits 60 points lower than the others relative to its row (the screen raises its arrow by 58);
// row 8 shares row 7's tag.
PopupList* List(HouseRules* controller, const Form& form, int r) {
    const float y = form.rowY(r) - (r == 0 ? 61 : 121);
    PopupList* list = FrontEnd::NewView<PopupList>(CGRectMake(form.listX, y, 209, 284),
                                                   {.tag = r == 8 ? 57 : 50 + r, .background = Holder()});
    // Its content takes the final frame.
    list->_myInit();
    Store(controller->m_rulePopups[r], list, "m_rulePopups", r);
    return list;
}

template <class Image>
Image* Piece(const Form& form, CGRect standard, CGRect small600, const char* image, int tag = 0) {
    return FrontEnd::NewImage<Image>(form.small ? small600 : standard, image, {.tag = tag});
}

UIView* PanelGroup(float x) {
    return FrontEnd::NewView<UIView>(CGRectMake(x, 0, 127, 127), {.background = White(0, 0)});
}

vUILabel* PanelCaption() {
    return FrontEnd::NewLabel(CGRectMake(0, 95, 127, 21), kCaptionFont, "", {.colour = White(1, 1)});
}

}  // namespace xibHouseRules_1024x768_init_namespace

namespace xibHouseRules_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18},                           // 0 UIView
    {.mask = 36},                           // 1 PopupList 4
    {.mask = 10},                           // 2 decoration
    {.mask = 36},                           // 3 PopupList 0
    {.mask = 9},                            // 4 decoration
    {.mask = 36},                           // 5 PopupList 1
    {.mask = 36},                           // 6 PopupList 5
    {.mask = 36},                           // 7 vUILabel value 8
    {.mask = 17},                           // 8 decoration
    {.mask = 10},                           // 9 decoration
    {.mask = 36},                           // 10 TipPopup 8
    {.mask = 36},                           // 11 vUILabel caption
    {.mask = 20},                           // 12 decoration
    {.mask = 36},                           // 13 PopupList 6
    {.vAlign = 2},                          // 14 QuorvaneButton
    {},                                     // 15 QuorvaneButton value 8
    {.mask = 12},                           // 16 decoration
    {.vAlign = 2},                          // 17 QuorvaneButton
    {.mask = 34},                           // 18 decoration
    {.mask = 36},                           // 19 PopupList 7
    {.mask = 36},                           // 20 vUILabel caption
    {.mask = 33},                           // 21 decoration
    {.mask = 36},                           // 22 vUILabel name 4
    {.mask = 36},                           // 23 PopupList 8
    {.mask = 36},                           // 24 decoration
    {.mask = 36},                           // 25 vUILabel name 5
    {},                                     // 26 QuorvaneButton value 0
    {.mask = 36},                           // 27 vUILabel name 6
    {.mask = 36},                           // 28 vUILabel name 7
    {.mask = 34, .fitWidth = 1},            // 29 vUILabel title
    {},                                     // 30 QuorvaneButton info 0
    {.mask = 13},                           // 31 UIView panel
    {},                                     // 32 QuorvaneButton info 1
    {},                                     // 33 QuorvaneButton info 5
    {.mask = 13},                           // 34 UIView group
    {.mask = 13},                           // 35 UIView group
    {.mask = 36},                           // 36 vUILabel value 2
    {.mask = 13},                           // 37 UIView group
    {.mask = 36},                           // 38 vUILabel value 3
    {},                                     // 39 QuorvaneButton info 2
    {.mask = 10},                           // 40 UIImageView
    {},                                     // 41 QuorvaneButton info 6
    {.mask = 36},                           // 42 vUILabel value 4
    {.mask = 9},                            // 43 MirroredImageView
    {.mask = 36},                           // 44 vUILabel value 5
    {.mask = 12},                           // 45 UIImageView
    {.mask = 36},                           // 46 vUILabel value 6
    {.vAlign = 2},                          // 47 QuorvaneButton
    {},                                     // 48 QuorvaneButton info 3
    {.mask = 36},                           // 49 vUILabel value 7
    {.mask = 36},                           // 50 TipPopup 5
    {.mask = 36},                           // 51 vUILabel caption
    {},                                     // 52 QuorvaneButton info 7
    {.mask = 36},                           // 53 vUILabel name 0
    {.mask = 36},                           // 54 TipPopup 6
    {.mask = 36},                           // 55 vUILabel name 1
    {.mask = 36},                           // 56 vUILabel name 2
    {.mask = 36},                           // 57 TipPopup 7
    {},                                     // 58 QuorvaneButton info 4
    {.mask = 36},                           // 59 vUILabel name 3
    {.mask = 36},                           // 60 TipPopup 0
    {},                                     // 61 QuorvaneButton value 1
    {.mask = 36, .clips = 1, .opaque = 0},  // 62 UIView strip
    {},                                     // 63 QuorvaneButton value 2
    {.mask = 36},                           // 64 TipPopup 1
    {.mask = 36, .clips = 1, .opaque = 0},  // 65 SheenView
    {.mask = 36},                           // 66 TipPopup 2
    {},                                     // 67 QuorvaneButton value 3
    {},                                     // 68 QuorvaneButton value 4
    {.mask = 37},                           // 69 UIImageView logo
    {.mask = 36},                           // 70 TipPopup 3
    {},                                     // 71 QuorvaneButton value 5
    {.mask = 45},                           // 72 UIView
    {.mask = 45},                           // 73 UIView
    {},                                     // 74 QuorvaneButton value 6
    {.mask = 10},                           // 75 decoration
    {.mask = 36},                           // 76 TipPopup 4
    {.mask = 17},                           // 77 decoration
    {},                                     // 78 QuorvaneButton value 7
    {.mask = 45},                           // 79 UIView
    {.mask = 12},                           // 80 decoration
    {.mask = 36},                           // 81 PopupList 2
    {.mask = 9},                            // 82 decoration
    {.mask = 36},                           // 83 vUILabel value 0
    {},                                     // 84 QuorvaneButton info 8
    {.mask = 33},                           // 85 decoration
    {.mask = 45},                           // 86 UIView
    {.mask = 36},                           // 87 vUILabel value 1
    {.mask = 36},                           // 88 PopupList 3
    {.mask = 36},                           // 89 vUILabel name 8
    {.mask = 18},                           // 90 decoration
    {.mask = 36},                           // 91 ScrollIndicator
    {.mask = 12},                           // 92 QuorvaneScrollView
};

}  // namespace xibHouseRules_1024x768_init_namespace

HouseRules* xibHouseRules_1024x768_init_namespace::xibHouseRules_init_impl(HouseRules* controller, UIView* root) {
    const FrontEnd::StoredRows stored("xibHouseRules", root, kStored);
    const Form form = ChooseForm();
    HouseRules* c = controller;

    PopupList* v1 = List(c, form, 4);
    auto* v2 = Piece<RotatedImage270C>(form, CGRectMake(-106, 616, 0, 13), CGRectMake(-106, 616, 0, 13),
                                       "window_shadow_corner.png");
    PopupList* v3 = List(c, form, 0);
    auto* v4 = Piece<MirroredImageView>(form, CGRectMake(526, 597, 32, 32), CGRectMake(526, 457, 32, 32),
                                        "window_corner_bottom_right.png");
    PopupList* v5 = List(c, form, 1);
    PopupList* v6 = List(c, form, 5);
    vUILabel* v7 = ValueLabel(c, form, 8);
    auto* v8 = Piece<MirroredImageView>(form, CGRectMake(546, 124, 12, 473), CGRectMake(546, 124, 12, 333),
                                        "window_fill_side.png");
    auto* v9 = Piece<RotatedImage270C>(form, CGRectMake(62, 618, 467, 11), CGRectMake(62, 477, 467, 12),
                                       "window_fill_side.png", 10);
    TipPopup* v10 = Tip(c, form, 8);
    vUILabel* v11 = PanelCaption();
    QV_OUTLET(c, m_confirmLabel, v11);
    auto* v12 =
        Piece<UIImageView>(form, CGRectMake(30, 124, 12, 473), CGRectMake(30, 124, 12, 333), "window_fill_side.png");
    PopupList* v13 = List(c, form, 6);
    QuorvaneButton* v14 = ActionButton(c, CGRectMake(20, 30, 87, 74), "icon_play.png");
    QV_OUTLET(c, m_confirmButton, v14);
    QuorvaneButton* v15 = ValueButton(c, form, 8);
    auto* v16 =
        Piece<UIImageView>(form, CGRectMake(30, 597, 32, 32), CGRectMake(30, 457, 32, 32), "window_corner_bottom.png");
    QuorvaneButton* v17 = ActionButton(c, CGRectMake(20, 30, 87, 69), "icon_reset.png");
    QV_OUTLET(c, m_resetButton, v17);
    auto* v18 =
        Piece<UIImageView>(form, CGRectMake(62, 60, 464, 61), CGRectMake(62, 60, 464, 62), "window_fill_top.png");
    PopupList* v19 = List(c, form, 7);
    vUILabel* v20 = PanelCaption();
    QV_OUTLET(c, m_resetLabel, v20);
    auto* v21 = Piece<MirroredImageView>(form, CGRectMake(526, 60, 32, 64), CGRectMake(526, 60, 32, 64),
                                         "window_corner_top.png");
    vUILabel* v22 = NameLabel(c, form, 4);
    PopupList* v23 = List(c, form, 8);
    auto* v24 =
        Piece<UIImageView>(form, CGRectMake(30, 60, 32, 64), CGRectMake(30, 60, 32, 64), "window_corner_top.png");
    vUILabel* v25 = NameLabel(c, form, 5);
    QuorvaneButton* v26 = ValueButton(c, form, 0);
    vUILabel* v27 = NameLabel(c, form, 6);
    vUILabel* v28 = NameLabel(c, form, 7);
    vUILabel* v29 = FrontEnd::NewLabel(CGRectMake(-22, 69, 632, 32), {"Quorvane Sans", 24, 600}, "",
                                       {.colour = Rgba(1, 1, 1, 1),
                                        .shadow = 1,
                                        .shadowOffsetSet = true,
                                        .shadowOffset = CGSizeMake(1, 1),
                                        .shadowColor = Rgba(0, 0, 0, 1)});
    QV_OUTLET(c, m_titleLabel, v29);
    QuorvaneButton* v30 = InfoButton(c, form, 0);
    UIView* v31 = FrontEnd::NewView<UIView>(CGRectMake(44, form.pick(562, 422), 502, 127), {.background = White(0, 0)});
    QuorvaneButton* v32 = InfoButton(c, form, 1);
    QuorvaneButton* v33 = InfoButton(c, form, 5);
    UIView* v34 = PanelGroup(187);
    UIView* v35 = PanelGroup(370);
    vUILabel* v36 = ValueLabel(c, form, 2);
    UIView* v37 = PanelGroup(5);
    vUILabel* v38 = ValueLabel(c, form, 3);
    QuorvaneButton* v39 = InfoButton(c, form, 2);
    UIImageView* v40 = FrontEnd::NewImage<UIImageView>(CGRectMake(32, 67, 438, 60), "window_dock_fill.png");
    QuorvaneButton* v41 = InfoButton(c, form, 6);
    vUILabel* v42 = ValueLabel(c, form, 4);
    MirroredImageView* v43 = FrontEnd::NewImage<MirroredImageView>(CGRectMake(470, 67, 32, 60), "window_dock_end.png");
    vUILabel* v44 = ValueLabel(c, form, 5);
    UIImageView* v45 = FrontEnd::NewImage<UIImageView>(CGRectMake(0, 67, 32, 60), "window_dock_end.png");
    vUILabel* v46 = ValueLabel(c, form, 6);
    QuorvaneButton* v47 = ActionButton(c, CGRectMake(20, 30, 87, 73), "icon_back.png");
    QV_OUTLET(c, m_backButton, v47);
    QuorvaneButton* v48 = InfoButton(c, form, 3);
    vUILabel* v49 = ValueLabel(c, form, 7);
    TipPopup* v50 = Tip(c, form, 5);
    vUILabel* v51 = PanelCaption();
    QV_OUTLET(c, m_backLabel, v51);
    QuorvaneButton* v52 = InfoButton(c, form, 7);
    vUILabel* v53 = NameLabel(c, form, 0);
    TipPopup* v54 = Tip(c, form, 6);
    vUILabel* v55 = NameLabel(c, form, 1);
    vUILabel* v56 = NameLabel(c, form, 2);
    TipPopup* v57 = Tip(c, form, 7);
    QuorvaneButton* v58 = InfoButton(c, form, 4);
    vUILabel* v59 = NameLabel(c, form, 3);
    TipPopup* v60 = Tip(c, form, 0);
    QuorvaneButton* v61 = ValueButton(c, form, 1);
    UIView* v62 = FrontEnd::NewView<UIView>(CGRectMake(36, 67, form.pick(515, 682), 34), {.background = White(1, 0)});
    QuorvaneButton* v63 = ValueButton(c, form, 2);
    TipPopup* v64 = Tip(c, form, 1);
    const CGRect sheenFrame = CGRectMake(0, 0, 74, 34);
    SheenView* v65 = FrontEnd::MakeWithFrame<SheenView>(sheenFrame);
    FrontEnd::Configure(v65, sheenFrame);
    SetImage(v65, "LogoSheen_000.png");
    TipPopup* v66 = Tip(c, form, 2);
    QuorvaneButton* v67 = ValueButton(c, form, 3);
    // The only value that follows the screen: the root covers it.
    FrontEnd::Configure(
        root,
        CGRectMake(0, 0, float(pellix::PxDeviceInfo::getScreenWidth()), float(pellix::PxDeviceInfo::getScreenHeight())),
        {.background = White(0, 0)});
    QuorvaneButton* v68 = ValueButton(c, form, 4);
    UIImageView* v69 = FrontEnd::NewImage<UIImageView>(CGRectMake(180, 0, 228, 57), nullptr, {.contentMode = 4});
    QV_OUTLET(c, m_logoImageView, v69);
    TipPopup* v70 = Tip(c, form, 3);
    QuorvaneButton* v71 = ValueButton(c, form, 5);
    UIView* v72 = FrontEnd::NewView<UIView>(CGRectMake(6, 168, 756, 689),
                                            {.tag = form.small ? 19 : 1, .background = White(0, 0)});
    QV_OUTLET(c, m_windowView, v72);
    UIView* v73 = FrontEnd::NewView<UIView>(CGRectMake(0, 0, 1024, 1024), {.background = White(0, 0)});
    QV_OUTLET(c, m_touchShield, v73);
    v73->m_blocksTouches = true;
    QuorvaneButton* v74 = ValueButton(c, form, 6);
    auto* v75 = Piece<RotatedImage90C>(form, CGRectMake(90, 629, 468, 30), CGRectMake(90, 489, 468, 30),
                                       "window_shadow_fill.png");
    TipPopup* v76 = Tip(c, form, 4);
    auto* v77 = Piece<UIImageView>(form, CGRectMake(558, 120, 30, 509), CGRectMake(558, 120, 30, 369),
                                   "window_shadow_fill.png");
    QuorvaneButton* v78 = ValueButton(c, form, 7);
    UIView* v79 = FrontEnd::NewView<UIView>(CGRectMake(6, 192, 588, form.pick(640, 525)), {.background = Holder()});
    QV_OUTLET(c, m_windowFrameWithoutTimer, v79);
    auto* v80 = Piece<RotatedImage90C>(form, CGRectMake(60, 629, 30, 30), CGRectMake(60, 489, 30, 30),
                                       "window_shadow_corner.png");
    PopupList* v81 = List(c, form, 2);
    auto* v82 = Piece<UIImageView>(form, CGRectMake(558, 629, 30, 30), CGRectMake(558, 489, 30, 30),
                                   "window_shadow_corner.png");
    vUILabel* v83 = ValueLabel(c, form, 0);
    QuorvaneButton* v84 = InfoButton(c, form, 8);
    auto* v85 = Piece<RotatedImage270C>(form, CGRectMake(558, 90, 30, 30), CGRectMake(558, 90, 30, 30),
                                        "window_shadow_corner.png");
    UIView* v86 = FrontEnd::NewView<UIView>(CGRectMake(6, 168, 588, form.pick(689, 525)), {.background = Holder()});
    QV_OUTLET(c, m_windowFrameWithTimer, v86);
    vUILabel* v87 = ValueLabel(c, form, 1);
    PopupList* v88 = List(c, form, 3);
    vUILabel* v89 = NameLabel(c, form, 8);
    auto* v90 =
        Piece<UIImageView>(form, CGRectMake(36, 102, 511, 521), CGRectMake(36, 102, 510, 381), "window_gradient.png");
    ScrollIndicator* v91 =
        FrontEnd::NewView<ScrollIndicator>(form.small ? CGRectMake(348, 100, 600, 360) : CGRectMake(390, 200, 600, 600),
                                           {.background = Rgba(0.407f, 1, 0.194f, 0)});
    // Its content takes the final frame.
    v91->doInit();
    QV_OUTLET(c, m_scrollIndicator, v91);
    QuorvaneScrollView* v92 = FrontEnd::NewScroll<QuorvaneScrollView>(
        form.small ? CGRectMake(-18, 120, 540, 330) : CGRectMake(0, 120, 600, 300),
        {.tag = form.small ? 1 : 0, .background = White(0, 0)});
    QV_OUTLET(c, m_scrollView, v92);

    UIView* rows = form.small ? static_cast<UIView*>(v92) : v72;
    Setup::AddAll(v62, {v65});
    Setup::AddAll(v37, {v51, v47});
    Setup::AddAll(v34, {v20, v17});
    Setup::AddAll(v35, {v11, v14});
    Setup::AddAll(v31, {v40, v43, v45, v34, v35, v37});
    Setup::AddAll(v72, {v75, v77, v80, v82, v85, v90, v2, v4, v8, v12, v9, v16, v18, v21, v24, v29});
    // Value buttons, information buttons, eight names, seven values.
    Setup::AddAll(rows, {v26, v74, v78, v61, v63, v67, v68, v71, v15});
    Setup::AddAll(rows, {v30, v32, v33, v39, v48, v58, v41, v52, v84});
    Setup::AddAll(rows, {v22, v25, v27, v28, v53, v55, v56, v59});
    Setup::AddAll(rows, {v46, v38, v44, v83, v42, v36, v87});
    if (!form.small) Add(v72, v31);
    Setup::AddAll(rows, {v49, v89, v7});
    if (!form.small) Setup::AddAll(v72, {v62, v69});
    // The tips and lists last, so that an open one is drawn over its neighbours and offered touches first.
    Setup::AddAll(rows, {v54, v50, v76, v70, v66, v64, v60, v57, v10});
    Setup::AddAll(rows, {v19, v13, v6, v1, v88, v5, v3, v81, v23});
    if (form.small) {
        Setup::AddAll(v72, {v31, v62, v69, v92, v91});
    } else {
        // Made but placed in no parent: the root keeps them for as long as the tree lives.
        root->keepUntilFreed(v91);
        root->keepUntilFreed(v92);
    }
    Setup::AddAll(root, {v73, v72, v79, v86});

    controller->view = root;
    return controller;
}
