#pragma once
// What the deal screens' layouts share: their label defaults (centred, one line cut at the tail, centred
// vertically, shadow offset (0, -1), content mode 7), the display's short and long sides, and the three
// decorations most of their windows carry: the window frame of fourteen pieces around an outer rectangle, the
// sheen strip across the title and the dock strip under the buttons. Each helper makes and configures the views;
// the citing layout changes what differs in its design, then adds them in its own order.
//
// Every deal builder starts with a StoredMembers, so its views carry the members nothing reads (autoresizingMask
// and the like) as the designs give them; the helpers give their pieces the designs' masks.

#include "layouts/LayoutKit.h"

class MirroredImageView;
class QuorvaneButton;
class RotatedImage270C;
class RotatedImage90C;
class SheenView;

namespace Layouts::Deal {

extern const LabelDefaults kLabels;
// The content mode every deal label gets.
constexpr int kLabelContentMode = 7;

// The display's sides as the layouts compute with them: read as unsigned, compared unsigned, returned in double.
struct DisplaySides {
    double shortSide;
    double longSide;
};
DisplaySides ReadDisplay();

// The fourteen pieces around the outer rectangle (X, Y, w, h), R = X + w, B = Y + h, untagged.
struct WindowFrame {
    UIImageView* topLeft;
    MirroredImageView* topRight;
    UIImageView* top;
    UIImageView* left;
    MirroredImageView* right;
    UIImageView* bottomLeft;
    MirroredImageView* bottomRight;
    RotatedImage270C* bottom;
    UIImageView* fill;
    RotatedImage270C* shadowTopRight;
    UIImageView* shadowRight;
    UIImageView* shadowBottomRight;
    RotatedImage90C* shadowBottom;
    RotatedImage90C* shadowBottomLeft;
};
WindowFrame MakeWindowFrame(float X, float Y, float w, float h);

// The strip (34 high, transparent white background) holding its sheen (0, 0, 74, 34; alpha 0.998), the sheen
// added; the strip is left for the layout to add.
struct SheenStrip {
    UIView* strip;
    SheenView* sheen;
};
SheenStrip MakeSheenStrip(float x, float y, float width, int stripTag = 200, int sheenTag = 201);

// The dock strip of width D, 60 high, 67 below the dock view's top: added by the layout in the order fill,
// right end, left end.
struct DockStrip {
    UIImageView* fill;
    MirroredImageView* rightEnd;
    UIImageView* leftEnd;
};
DockStrip MakeDockStrip(float D);

// A deal label: the deal defaults and content mode 7 (unless the look names another), one line unless lines
// says otherwise (0: as many as the text needs).
vUILabel* NewLabel(const CGRect& frame, const Font& font, const char* text, const LabelLook& label = {},
                   Look look = {.contentMode = kLabelContentMode}, int lines = 1);
// A dock button: the image for every state, contentVerticalAlignment 2, the action for touch up inside.
QuorvaneButton* NewDockButton(const CGRect& frame, const char* image, int tag, UIViewController* controller,
                              const char* selector);

}  // namespace Layouts::Deal
