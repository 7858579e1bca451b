#pragma once
// What the front-end screens' layouts share: their labels' defaults (centred, one line cut at the tail, centred
// vertically, black, shadow offset (0, -1), content mode 7) and the display's sides as those layouts read them.

#include "layouts/LayoutKit.h"
#include "screens/vUILabel.h"

namespace Layouts::FrontEnd {

inline const LabelDefaults kLabels{.alignment = 1, .lineBreak = 4, .baseline = 1, .shadowOffset = CGSizeMake(0, -1)};
constexpr int kLabelContentMode = 7;

// A front-end label: black unless the look gives a colour, content mode 7 unless the view look gives another.
inline vUILabel* NewLabel(const CGRect& frame, const Font& font, const char* text, LabelLook label = {},
                          Look look = {.contentMode = kLabelContentMode}) {
    if (!label.colour) label.colour = UIColor::colorWithRed(0, 0, 0, 1);
    return Layouts::NewLabel<vUILabel>(frame, kLabels, font, text, label, look);
}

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
