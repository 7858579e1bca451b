// The property card: the framed window (its pieces tagged 2 to 15) with the dock of three cells (mortgage at the
// right, back at the left, a second back in the middle for when there is nothing to mortgage), the title, the
// owner's heading, plate and token, the six lines of figures, the deed, and the sheen strip over the title. No
// backdrop: a touch beside the buttons is not handled here. The screen centres the window itself.

#include "layouts/deal/DealLayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/SpecialView.h"
#include "screens/deal/Manage.h"
#include "screens/vUILabel.h"

using namespace Layouts;
using namespace Layouts::Deal;

// Builds one framed card and leaves the parts that vary, such as texts, pictures and buttons, in
// the controller's outlets. The window is filled from the bottom up: frame pieces, dock, texts and
// pictures, deed, sheen. The three dock cells share one caption maker and the same tags, so the
// outlets are what tells them apart. Both back buttons send the same selector, so either cell
// leads to the same action.
QV_LAYOUT(xibManage, Manage, UIView)

namespace {

vUILabel* ManageCaption() {
    return NewLabel(CGRectMake(0, 100, 127, 21), {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                    {.colour = White(1, 1)}, {.tag = 221, .contentMode = kLabelContentMode});
}

// In 16 points, not 18: the German and French lines ("In die Gruppe investiert ...") were cut with "..." at 18
// (the line is also wider than the design's: a row of the frame moves).
vUILabel* ManageFigure(float y) {
    return NewLabel(CGRectMake(57, y, 219, 22), {"Quorvane Sans", 16, 400}, "Quorvane Sans Medium",
                    {.colour = Rgba(0, 0, 0, 1)});
}

}  // namespace

Manage* xibManage_1024x768_init_namespace::xibManage_init_impl(Manage* controller, UIView* root) {
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 768, 1024), {.mask = 18});

    UIView* window = NewView<UIView>(CGRectMake(77, 175, 614, 610), {.tag = 1, .mask = 45});
    QV_OUTLET(controller, m_pWindow, window);

    WindowFrame f = MakeWindowFrame(30, 75, 554, 460);
    // Only these seven pieces get new frames; the other seven keep what MakeWindowFrame gave them.
    // The right shadow ends at 584 + 30 = 614, exactly the window's width.
    const std::pair<UIView*, CGRect> reframed[] = {
        {f.left, CGRectMake(30, 139, 12, 394)},          {f.right, CGRectMake(572, 139, 12, 379)},
        {f.bottom, CGRectMake(62, 523, 496, 12)},        {f.fill, CGRectMake(36, 102, 536, 427)},
        {f.shadowTopRight, CGRectMake(584, 90, 30, 30)}, {f.shadowRight, CGRectMake(584, 120, 30, 415)},
        {f.shadowBottom, CGRectMake(90, 535, 494, 30)}};
    for (const auto& [piece, frame] : reframed) piece->frame = frame;
    // A tag belongs to its piece whatever the row, while the order of the rows decides the
    // overlaps. The fill goes in before the edges and corners, so the left side, which spans 30 to
    // 42, stays whole over a fill that starts at 36.
    const std::pair<UIView*, int> pieces[] = {
        {f.shadowBottom, 15},   {f.shadowRight, 14}, {f.shadowBottomLeft, 13}, {f.shadowBottomRight, 12},
        {f.shadowTopRight, 11}, {f.fill, 2},         {f.bottom, 10},           {f.bottomRight, 9},
        {f.right, 8},           {f.left, 7},         {f.bottomLeft, 6},        {f.top, 5},
        {f.topRight, 4},        {f.topLeft, 3}};
    for (const auto& [piece, tag] : pieces) {
        piece->setTag(tag);
        Add(window, piece);
    }

    UIView* dock = NewView<UIView>(CGRectMake(111, 468, 392, 127), {.tag = 200, .mask = 45});
    DockStrip strip = MakeDockStrip(392);
    strip.fill->setTag(203);
    strip.rightEnd->setTag(202);
    strip.leftEnd->setTag(201);
    Add(dock, strip.fill);
    Add(dock, strip.rightEnd);
    Add(dock, strip.leftEnd);

    // The cells are 127 wide in a dock of 392: the right one starts at 392 - 127 = 265 and the
    // middle one at 132, half of that rounded down, so the three stand side by side without
    // overlapping.
    UIView* mortgageCell = NewView<UIView>(CGRectMake(265, 0, 127, 127), {.tag = 220, .mask = 13});
    // Made without a picture. It reaches from 20 to 114 and the caption starts at 100, so the
    // caption, added second, lies over its lower edge. The cell itself has no outlet, unlike the
    // two back cells.
    QuorvaneButton* mortgage = NewDockButton(CGRectMake(0, 20, 94, 94), nullptr, 222, controller, "actionMortgage");
    vUILabel* mortgageCaption = ManageCaption();
    QV_OUTLET(controller, m_pMortgageButton, mortgage);
    QV_OUTLET(controller, m_pMortgageLabel, mortgageCaption);
    Add(mortgageCell, mortgage);
    Add(mortgageCell, mortgageCaption);
    Add(dock, mortgageCell);

    UIView* backCell = NewView<UIView>(CGRectMake(0, 0, 127, 127), {.tag = 220, .mask = 13});
    vUILabel* backCaption = ManageCaption();
    QuorvaneButton* back = NewDockButton(CGRectMake(20, 30, 87, 68), "icon_return.png", 222, controller, "actionBack");
    QV_OUTLET(controller, m_pBackGroup, backCell);
    QV_OUTLET(controller, m_pBackLabel, backCaption);
    QV_OUTLET(controller, m_pBackButton, back);
    Add(backCell, backCaption);
    Add(backCell, back);
    Add(dock, backCell);

    UIView* centreCell = NewView<UIView>(CGRectMake(132, 0, 127, 127), {.tag = 220, .mask = 13});
    QuorvaneButton* centreBack =
        NewDockButton(CGRectMake(20, 30, 87, 68), "icon_return.png", 222, controller, "actionBack");
    vUILabel* centreCaption = ManageCaption();
    QV_OUTLET(controller, m_pCentreBackGroup, centreCell);
    QV_OUTLET(controller, m_pCentreBackButton, centreBack);
    QV_OUTLET(controller, m_pCentreBackLabel, centreCaption);
    Add(centreCell, centreBack);
    Add(centreCell, centreCaption);
    Add(dock, centreCell);
    Add(window, dock);

    vUILabel* title = NewLabel(CGRectMake(62, 84, 490, 32), {"Quorvane Sans", 24, 600}, "Quorvane Sans Bold",
                               {.colour = Rgba(1, 1, 1, 1),
                                .shadow = 1,
                                .shadowOffsetSet = true,
                                .shadowOffset = CGSizeMake(1, 1),
                                .shadowColor = Rgba(0, 0, 0, 1)},
                               {.tag = 40, .contentMode = kLabelContentMode, .mask = 34});
    title->setAdjustsFontSizeToFitWidth(1);
    QV_OUTLET(controller, m_pTitleLabel, title);
    Add(window, title);

    vUILabel* heading = NewLabel(CGRectMake(74, 216, 184, 22), {"Quorvane Sans", 18, 400}, "Quorvane Sans Medium",
                                 {.colour = Rgba(0, 0, 0, 1)});
    QV_OUTLET(controller, m_pOwnerHeading, heading);
    Add(window, heading);

    UIImageView* badge = NewImage<UIImageView>(CGRectMake(117, 248, 99, 45), nullptr, {.contentMode = 4});
    QV_OUTLET(controller, m_pOwnerBadge, badge);
    Add(window, badge);
    // Badge and token are both centred on x 166.5 and overlap; the token goes in second and so
    // lies over the badge. Both start without a picture.
    RoundedImageView* token = NewImage<RoundedImageView>(CGRectMake(118, 225, 97, 96), nullptr, {.contentMode = 6});
    QV_OUTLET(controller, m_pOwnerToken, token);
    Add(window, token);

    // The lines are 19 apart but 22 high, so their frames overlap by 3. The index ties each height
    // to its outlet below: 318 belongs to m_pLandedLabel, 413 to m_pGroupInvestedLabel.
    vUILabel* const lines[] = {ManageFigure(318), ManageFigure(337), ManageFigure(356),
                               ManageFigure(375), ManageFigure(394), ManageFigure(413)};
    // Of the six, this line alone shrinks its font to fit the width of 219.
    lines[2]->setAdjustsFontSizeToFitWidth(1);
    QV_OUTLET(controller, m_pLandedLabel, lines[0]);
    QV_OUTLET(controller, m_pRentLabel, lines[1]);
    QV_OUTLET(controller, m_pIncomeLabel, lines[2]);
    QV_OUTLET(controller, m_pInvestedLabel, lines[3]);
    QV_OUTLET(controller, m_pGroupIncomeLabel, lines[4]);
    QV_OUTLET(controller, m_pGroupInvestedLabel, lines[5]);
    for (vUILabel* line : lines) Add(window, line);

    // The deed ends at 129 + 355 = 484 and lies over the dock, which starts at 468. The mortgage
    // button begins at 468 + 20 = 488, so a deed more than 4 units taller would cover part of it.
    RoundedImageView* deed = NewView<RoundedImageView>(CGRectMake(299, 129, 230, 355));
    QV_OUTLET(controller, m_pDeedImage, deed);
    Add(window, deed);

    SheenStrip sheen = MakeSheenStrip(36, 82, 540);
    Add(window, sheen.strip);

    Add(root, window);
    controller->view = root;
    return controller;
}
