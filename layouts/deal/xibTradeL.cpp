// The trade screen's landscape records: only the tagged frames (and the labels' alignments) count, so the views
// carry their classes and frames and nothing of their looks. The window is 1064 x 770 with the board on the left,
// the two side panels as columns of 198 x 479 to its right (side 1 left of side 0), the dock along the bottom and
// the title across the top; the board and the dock move as one piece each.

#include "engine/core/PxDeviceInfo.h"
#include "layouts/deal/DealLayoutKit.h"
#include "screens/ImageViewVariants.h"
#include "screens/QuorvaneButton.h"
#include "screens/QuorvaneScrollView.h"
#include "screens/SpecialView.h"
#include "screens/TipPopup.h"
#include "screens/deal/Trade.h"
#include "screens/ingame/TradeItems.h"
#include "screens/vUILabel.h"

using namespace Layouts;
using namespace Layouts::Deal;

// The init function at the end builds this screen into a controller and a root made elsewhere. The
// order of its calls matters, since a view added later lies over the ones its parent already
// holds.
QV_LAYOUT(xibTradeL, Trade, UIView)

namespace {

// Creates the view, tags it and adds it to the parent in one step, so the order of At calls is the
// stacking order. The result keeps its own class, which lets a caller put it straight into a typed
// outlet. The frame is in the parent's coordinates.
template <class View>
View* At(UIView* parent, int tag, float x, float y, float w, float h) {
    View* view = NewView<View>(CGRectMake(x, y, w, h), {.tag = tag});
    Add(parent, view);
    return view;
}

// Both the look and the text are fixed here (kLabels, size 18, an empty string); a caller chooses
// just the tag, the frame and the alignment. The controller has to supply the words later.
vUILabel* LabelAt(UIView* parent, int tag, const CGRect& frame, int alignment) {
    vUILabel* label = Layouts::NewLabel<vUILabel>(frame, kLabels, {"Quorvane Sans", 18, 400}, "",
                                                  {.alignment = alignment}, {.tag = tag});
    Add(parent, label);
    return label;
}

// One side's column, its views added in the order the design lists them; the outlets the hidden controller
// keeps for that side.
UIView* Column(Trade* controller, UIView* window, int s) {
    // The rows below are filled by position, so the member order here must match them. For money
    // that gives tag 72 on side 0 and 55 on side 1. Tags don't repeat within a row, which the
    // lookup by tag further down relies on.
    struct Tags {
        int panel, box, holder, imageL, cash, imageR, cardL, money, cardR, capL, fill, capR, list, indicator;
    };
    static const Tags tags[2] = {{70, 71, 83, 75, 77, 76, 73, 72, 74, 80, 79, 81, 78, 84},
                                 {50, 51, 63, 58, 60, 59, 56, 55, 57, 52, 54, 53, 61, 64}};
    const Tags& t = tags[s];
    // Side 1 spans x 612 to 810 and side 0 starts at 820, which leaves a gap of 10. The side
    // number also indexes the two-row tables, so it must be 0 or 1.
    UIView* panel = NewView<UIView>(CGRectMake(s == 0 ? 820 : 612, 125, 198, 479), {.tag = t.panel});
    Add(window, panel);
    struct Piece {
        int tag;
        int kind;  // 0 image, 1 mirrored image, 2 view, 3 button, 4 list, 5 indicator
        // Relative to the panel, so one set of frames serves both sides.
        CGRect frame;
    };
    // Each button is centred under its picture: 14 + 48 / 2 and 21 + 34 / 2 both give 38, and the
    // other two pairs meet at 99 and 160. The cap, fill and cap join without a gap, from 2 to 34,
    // 164 and 196. Move one of a group and the others have to follow.
    const Piece pieces[] = {
        {t.box, 0, CGRectMake(2, 2, 194, 174)},         {t.holder, 2, CGRectMake(23, 2, 150, 92)},
        {t.imageL, 0, CGRectMake(14, 98, 48, 42)},      {t.cash, 0, CGRectMake(75, 98, 48, 42)},
        {t.imageR, 0, CGRectMake(136, 98, 48, 42)},     {t.cardL, 3, CGRectMake(21, 139, 34, 34)},
        {t.money, 3, CGRectMake(82, 139, 34, 34)},      {t.cardR, 3, CGRectMake(143, 139, 34, 34)},
        {t.capL, 0, CGRectMake(2, 178, 32, 52)},        {t.fill, 0, CGRectMake(34, 178, 130, 52)},
        {t.capR, 1, CGRectMake(164, 178, 32, 52)},      {t.list, 4, CGRectMake(2, 232, 194, 245)},
        {t.indicator, 5, CGRectMake(0, 242, 480, 200)},
    };
    // The sides share their frames but not their stacking: the box is the first view added on side
    // 1 and the last but one on side 0. A tag listed here without an entry in pieces would be
    // passed over without any message.
    const int order[2][13] = {{t.capL, t.cash, t.imageR, t.imageL, t.cardL, t.cardR, t.money, t.list, t.fill, t.capR,
                               t.holder, t.box, t.indicator},
                              {t.box, t.money, t.cardR, t.cardL, t.imageR, t.cash, t.imageL, t.holder, t.list, t.capL,
                               t.fill, t.capR, t.indicator}};
    for (int tag : order[s]) {
        for (const Piece& p : pieces) {
            if (p.tag != tag) continue;
            UIView* view = nullptr;
            switch (p.kind) {
                case 0:
                    view = NewView<UIImageView>(p.frame, {.tag = p.tag});
                    break;
                case 1:
                    view = NewView<MirroredImageView>(p.frame, {.tag = p.tag});
                    break;
                case 2:
                    view = NewView<UIView>(p.frame, {.tag = p.tag});
                    break;
                case 3:
                    // A button goes through NewButton, which takes an extra argument for its look;
                    // it is left empty here.
                    view = NewButton<QuorvaneButton>(p.frame, {}, {.tag = p.tag});
                    break;
                case 4: {
                    auto* list = NewView<QuorvaneScrollView>(p.frame, {.tag = p.tag});
                    // Runs once the frame and tag are in place and before the list joins the
                    // panel.
                    list->myInit();
                    view = list;
                    break;
                }
                default: {
                    // Made from its frame and then configured by hand, so that doInit, which comes
                    // last, meets a view that already has its frame and tag.
                    auto* indicator = MakeWithFrame<ScrollIndicator>(p.frame);
                    Configure(indicator, p.frame, {.tag = p.tag});
                    indicator->doInit();
                    view = indicator;
                    break;
                }
            }
            Add(panel, view);
            // Outlets are picked by tag, and the static casts trust the kind given in pieces:
            // changing a piece's kind there means checking its cast here. In the two-part arrays,
            // index 0 is the left card and 1 the right. The box and the three cap and fill pieces
            // have no outlet.
            if (tag == t.holder) controller->m_apPlayerBoxView[s] = view;
            if (tag == t.imageL) controller->m_apJailCardImage[s][0] = static_cast<UIImageView*>(view);
            if (tag == t.imageR) controller->m_apJailCardImage[s][1] = static_cast<UIImageView*>(view);
            if (tag == t.cash) controller->m_apCashImage[s] = static_cast<UIImageView*>(view);
            if (tag == t.cardL) controller->m_apJailCardButton[s][0] = static_cast<QuorvaneButton*>(view);
            if (tag == t.cardR) controller->m_apJailCardButton[s][1] = static_cast<QuorvaneButton*>(view);
            if (tag == t.money) controller->m_apCashButton[s] = static_cast<QuorvaneButton*>(view);
            if (tag == t.list) controller->m_apOfferBox[s] = static_cast<QuorvaneScrollView*>(view);
            if (tag == t.indicator) controller->m_apOfferBoxIndicator[s] = static_cast<ScrollIndicator*>(view);
        }
    }
    return panel;
}

}  // namespace

Trade* xibTradeL_1024x768_init_namespace::xibTradeL_init_impl(Trade* controller, UIView* root) {
    const float W = float(pellix::PxDeviceInfo::getScreenWidth());
    const float H = float(pellix::PxDeviceInfo::getScreenHeight());
    // A named object lives until the function returns, so it spans the making of every view below;
    // a temporary would be gone after this statement.
    const StoredMembers stored;
    // The screen's height becomes the root's width and its width the height: a screen reported as
    // 768 x 1024 gives a root of 1024 x 768.
    Configure(root, CGRectMake(0, 0, H, W), {.background = White(0, 0), .mask = 18});
    // Shifted by -20, so the frame pieces that begin at x 20 land on the root's left edge, and
    // those ending at 1044 reach x 1024.
    CustomHitTestView* window =
        NewView<CustomHitTestView>(CGRectMake(-20, -50, 1064, 770), {.tag = 1, .background = White(0, 0), .mask = 45});
    QV_OUTLET(controller, m_pWindow, window);
    Add(root, window);

    At<MirroredImageView>(window, 122, 1012, 85, 32, 64);
    At<UIImageView>(window, 121, 20, 85, 32, 64);
    At<UIImageView>(window, 13, 52, 85, 960, 61);
    // The decor outlets are not filled in index order: tag 23 is entry 3, tag 18 entry 1, tag 9
    // entry 2 and tag 10 entry 0. Keep the pairs together when moving these lines.
    controller->m_apDecorImage[3] = At<RotatedImage90C>(window, 23, 90, 630, 944, 30);
    At<UIImageView>(window, 22, 1034, 120, 30, 510);
    At<RotatedImage90C>(window, 21, 60, 630, 30, 30);
    At<UIImageView>(window, 20, 1034, 630, 30, 30);
    At<RotatedImage270C>(window, 19, 1034, 90, 30, 30);
    controller->m_apDecorImage[1] = At<RotatedImage270C>(window, 18, 52, 617.7f, 961, 12);
    At<MirroredImageView>(window, 17, 1012, 598, 32, 32);
    At<MirroredImageView>(window, 16, 1032, 124, 12, 474);
    At<UIImageView>(window, 15, 20, 124, 12, 474);
    At<UIImageView>(window, 14, 20, 598, 32, 32);
    controller->m_pTitleLabel = LabelAt(window, 24, CGRectMake(62, 94, 940, 32), 1);
    At<UIView>(window, 34, 280, 563, 502, 127);
    // Eight pieces form a ring from (32, 132) to (534, 624): corners of 48 with sides of 406 and
    // 396 between them. The board, which spans (37, 127) to (529, 619), is added after the ring
    // and so lies over its inner part.
    At<RotatedImage180>(window, 4, 80, 132, 406, 48);
    At<RotatedImage90C>(window, 6, 32, 132, 48, 48);
    At<RotatedImage180>(window, 7, 486, 132, 48, 48);
    controller->m_apDecorImage[2] = At<RotatedImage90C>(window, 9, 32, 180, 48, 396);
    controller->m_apDecorImage[0] = At<RotatedImage270C>(window, 10, 486, 180, 48, 396);
    At<UIImageView>(window, 5, 32, 576, 48, 48);
    At<UIImageView>(window, 3, 80, 576, 406, 48);
    At<RotatedImage270C>(window, 8, 486, 576, 48, 48);
    controller->m_pBoardView = At<UIView>(window, 100, 37, 127, 492, 492);
    // Side 1 goes in first, so its panel comes before side 0's among the window's children. The
    // outlets depend on the side number alone and not on this order.
    Column(controller, window, 1);
    Column(controller, window, 0);
    // The arrows bridge the gap between the panels (x 810 to 820) and overlap both, so they must
    // be added after the columns to stay visible.
    controller->m_apArrowImage[0] = At<UIImageView>(window, 25, 805, 327, 30, 30);
    controller->m_apArrowImage[1] = At<UIImageView>(window, 26, 795, 301, 30, 30);
    UIView* strip = At<UIView>(window, 200, 37, 93, 989, 34);
    At<SheenView>(strip, 201, 0, 25, 74, 34);
    At<UIImageView>(window, 2, 32, 100, 1001, 518);
    controller->m_pTipPopup = At<TipPopup>(window, 27, 40, 287, 441, 87);
    At<TradeDraggableProperty>(window, 28, 369, 325, 326, 120);
    // Both name labels start with an empty frame and take up no room until they are given one.
    // Entry 0 has a tag from side 0's range and entry 1 one from side 1's.
    controller->m_apTokenNameLabel[0] = LabelAt(window, 82, CGRectMake(0, 0, 0, 0), 0);
    controller->m_apTokenNameLabel[1] = LabelAt(window, 62, CGRectMake(0, 0, 0, 0), 0);

    // Spans x -512 to 1536 and y -640 to 1408, which covers a 1024 x 768 root as well as one of
    // 768 x 1024.
    UIView* backdrop =
        NewView<UIView>(CGRectMake(-512, -640, 2048, 2048),
                        {.alpha = 0.9f, .tag = 1111, .background = Rgba(0.851f, 0.851f, 0.851f, 1), .mask = 18});
    QV_OUTLET(controller, m_pBackdrop, backdrop);
    Add(root, backdrop);
    controller->view = root;
    return controller;
}
