// The content of an insight window: a 2 x 2 grid of player slots (token over percentage) in a large box, a small
// box drawn over it for one or two players, and two empty slots that mark the centred places of a row that holds
// a single player.

#include "layouts/LayoutKit.h"
#include "screens/ingame/InsightWindow.h"
#include "screens/vUILabel.h"

using namespace Layouts;

// Makes the slots, tokens, percentages and boxes first, in no meaningful order, and stores them in
// the controller's members, then links them with Add. Players are told apart by array index alone:
// slot, image and label n belong together. Boxes go in before the grid, so the slots are drawn
// over whichever box is visible.
QV_LAYOUT(xibInsightWindow, InsightWindowController, UIView)

namespace xibInsightWindow_1024x768_init_namespace {
const LabelDefaults kLabels{.alignment = 1, .baseline = 1, .shadowOffset = CGSizeMake(0, -1)};

// Token and percentage fill a slot of 55 x 71 exactly: the token takes 0 to 52, the text the 19
// points below.
vUILabel* Percentage() {
    return NewLabel<vUILabel>(CGRectMake(0, 52, 55, 19), kLabels, {"Quorvane Sans", 17, 400}, "Quorvane Sans Medium",
                              {.colour = White(0), .lineBreak = 4});
}

UIImageView* Token() {
    return NewImage<UIImageView>(CGRectMake(0, 0, 55, 52), nullptr, {.contentMode = 6});
}
}  // namespace xibInsightWindow_1024x768_init_namespace

InsightWindowController* xibInsightWindow_1024x768_init_namespace::xibInsightWindow_init_impl(
    InsightWindowController* controller, UIView* root) {
    const Look clear{.background = White(1, 0)};
    // Shares its lower edge with the large box, 73 + 104 = 177. Only the grid's lower row, 12 + 71
    // = 83 to 154, lies wholly inside it.
    UIImageView* smallBox = NewImage<UIImageView>(CGRectMake(4, 73, 125, 104), "probabilitybox_small.png");
    QV_OUTLET(controller, m_pSmallBoxImage, smallBox);
    // Slot n sits in column n % 2 and row n / 2, at x 56 * column and y 71 * row; slot 3 is thus
    // at 56, 71.
    UIView* slot1 = NewView<UIView>(CGRectMake(56, 0, 55, 71), clear);
    QV_OUTLET(controller, m_apPlayerSlots[1], slot1);
    UIImageView* image2 = Token();
    QV_OUTLET(controller, m_apPlayerImages[2], image2);
    UIImageView* image0 = Token();
    QV_OUTLET(controller, m_apPlayerImages[0], image0);
    vUILabel* label1 = Percentage();
    QV_OUTLET(controller, m_apPlayerLabels[1], label1);
    UIView* slot3 = NewView<UIView>(CGRectMake(56, 71, 55, 71), clear);
    QV_OUTLET(controller, m_apPlayerSlots[3], slot3);
    // Centred in the grid's 111 points, so it overlaps both slots of its row.
    UIView* centreTop = NewView<UIView>(CGRectMake(28, 0, 55, 71), clear);
    QV_OUTLET(controller, m_pCentreSlotTop, centreTop);
    UIImageView* image3 = Token();
    QV_OUTLET(controller, m_apPlayerImages[3], image3);
    UIImageView* image1 = Token();
    QV_OUTLET(controller, m_apPlayerImages[1], image1);
    vUILabel* label3 = Percentage();
    QV_OUTLET(controller, m_apPlayerLabels[3], label3);
    UIView* grid = NewView<UIView>(CGRectMake(9, 12, 111, 142), clear);
    vUILabel* label0 = Percentage();
    QV_OUTLET(controller, m_apPlayerLabels[0], label0);
    UIView* slot2 = NewView<UIView>(CGRectMake(0, 71, 55, 71), clear);
    QV_OUTLET(controller, m_apPlayerSlots[2], slot2);
    UIImageView* largeBox = NewImage<UIImageView>(CGRectMake(4, 0, 125, 177), "probabilitybox_large.png");
    QV_OUTLET(controller, m_pLargeBoxImage, largeBox);
    UIView* centreBottom = NewView<UIView>(CGRectMake(28, 71, 55, 71), clear);
    QV_OUTLET(controller, m_pCentreSlotBottom, centreBottom);
    UIView* slot0 = NewView<UIView>(CGRectMake(0, 0, 55, 71), clear);
    QV_OUTLET(controller, m_apPlayerSlots[0], slot0);
    Configure(root, CGRectMake(0, 0, 129, 177), clear);
    vUILabel* label2 = Percentage();
    QV_OUTLET(controller, m_apPlayerLabels[2], label2);

    Add(root, largeBox);
    Add(root, smallBox);
    Add(slot0, image0);
    Add(slot0, label0);
    Add(grid, slot0);
    // Here and in slots 2 and 3 the label goes in before the token, in slot 0 after it. The two
    // frames do not overlap, but a child's position in its slot does not tell which it is.
    Add(slot1, label1);
    Add(slot1, image1);
    Add(grid, slot1);
    Add(slot2, label2);
    Add(slot2, image2);
    Add(grid, slot2);
    Add(slot3, label3);
    Add(slot3, image3);
    Add(grid, slot3);
    Add(grid, centreTop);
    Add(grid, centreBottom);
    Add(root, grid);

    controller->view = root;
    return controller;
}
