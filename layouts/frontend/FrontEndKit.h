#pragma once
// What the front-end screens' layouts share: their labels' defaults (centred, one line cut at the tail, centred
// vertically, black, shadow offset (0, -1), content mode 7) and the display's sides as those layouts read them.

#include "layouts/LayoutKit.h"
#include "screens/vUILabel.h"

class SheenView;
class UIScrollView;

namespace Layouts::FrontEnd {

inline const LabelDefaults kLabels{.alignment = 1, .lineBreak = 4, .baseline = 1, .shadowOffset = CGSizeMake(0, -1)};
constexpr int kLabelContentMode = 7;

// A front-end label: black unless the look gives a colour, content mode 7 unless the view look gives another.
inline vUILabel* NewLabel(const CGRect& frame, const Font& font, const char* text, LabelLook label = {},
                          Look look = {.contentMode = kLabelContentMode}) {
    if (!label.colour) label.colour = UIColor::colorWithRed(0, 0, 0, 1);
    return Layouts::NewLabel<vUILabel>(frame, kLabels, font, text, label, look);
}

// A button whose pictures are its background, the same for the states 1, 2, 4 and 0 (in that order), with the
// fixed button set-up and no image of its own.
void SetBackgroundButton(UIButton* button, const char* name);

// The window screens' pieces: a sheen made with its frame (alpha 0.998, "LogoSheen_000.png"), a caption of the
// given font, and the window title (white, shadow colour black at (1, 1), fitting its width; the shadow drawn
// only where the design switches it on).
SheenView* NewSheen(const CGRect& frame, int tag);
vUILabel* NewTitle(const CGRect& frame, float weight, bool shadow, int tag);

// The scroll view values the front-end layouts give (bouncing on, no paging; by default only the vertical
// indicator shows).
void ConfigureScroll(UIScrollView* view, bool horizontalIndicator = false, bool verticalIndicator = true);

// The display's width and height, read as unsigned integers, and its short and long sides.
struct Sides {
    unsigned shortSide;
    unsigned longSide;
};
Sides ReadDisplaySides();
// The engine's screen, read as signed integers: the short and long sides (the height when they are equal is
// the short one).
struct SignedSides {
    int shortSide;
    int longSide;
};
SignedSides ReadScreenSides();

}  // namespace Layouts::FrontEnd
