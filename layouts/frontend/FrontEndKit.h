#pragma once
// What the front-end screens' layouts share: their form (each view's properties in its family's fixed order,
// the members no behaviour reads among them), their labels' defaults (centred, one line cut at the tail, centred
// vertically, black, shadow offset (0, -1), content mode 7) and the display's sides as those layouts read them.
//
// The form's order per family: frame, then the family's properties in alphabetical order of their names, as
// each family's builder writes them (image views, labels, buttons, scroll views, sliders and activity indicators
// each have their own list; the UIView family's is frame, alpha, autoresizesSubviews, autoresizingMask,
// backgroundColor, clearsContextBeforeDrawing, clipsToBounds, contentMode, contentStretch, hidden,
// multipleTouchEnabled, opaque, tag, userInteractionEnabled).
//
// The stored-only members (autoresizingMask and the like) differ from view to view, so each layout lists them in
// a table of Stored rows, one per view in creation order with the root's first (StoredRows); the front-end makers
// and Configure take a view's row from the table of the build under way.

#include <cstddef>
#include <vector>

#include "layouts/LayoutKit.h"
#include "screens/vUILabel.h"

class SheenView;
class UIScrollView;
class UISlider;
class UIActivityIndicatorView;

namespace Layouts::FrontEnd {

inline const LabelDefaults kLabels{.alignment = 1, .lineBreak = 4, .baseline = 1, .shadowOffset = CGSizeMake(0, -1)};
constexpr int kLabelContentMode = 7;

// --- the members no behaviour reads ---

constexpr int kStandard = kUnset;

// One view's stored-only values where its design differs from its family's standard (kStandard: the standard;
// autoresizingMask has a standard only for buttons, 36, and activity indicators, 37, and is 0 where a design
// gives none).
struct Stored {
    int mask = kStandard;           // autoresizingMask
    int clips = kStandard;          // clipsToBounds
    int opaque = kStandard;         // opaque
    int multipleTouch = kStandard;  // multipleTouchEnabled
    int vAlign = kStandard;         // controls: contentVerticalAlignment
    int hAlign = kStandard;         // controls: contentHorizontalAlignment
    int fitWidth = kStandard;       // labels: adjustsFontSizeToFitWidth
    int lines = kStandard;          // labels: numberOfLines
    float minimumFontSize = -1;     // labels (below 0: the standard 10)
};

// The rows of one build: while it lives, every view the front-end makers make takes the next row, and Configure
// and the family calls read it. Its end logs a table that does not match the views made (a view added to a
// layout without its row, or a row left over).
class StoredRows {
public:
    template <size_t N>
    StoredRows(const char* layout, UIView* root, const Stored (&rows)[N]) : StoredRows(layout, root, rows, N) {}
    StoredRows(const char* layout, UIView* root, const Stored* rows, size_t count);
    ~StoredRows();
    StoredRows(const StoredRows&) = delete;
    StoredRows& operator=(const StoredRows&) = delete;

    // The next row goes to the view (a front-end maker calls it for every view it makes).
    static void Made(const UIView* view);
    // The view's row: the root's is row 0; a view made outside a front-end build has the standard values.
    static const Stored& Of(const UIView* view);
    // How many tables did not match their views since the program started (for tests).
    static int MismatchCount();

private:
    const char* m_layout;
    const UIView* m_root;
    const Stored* m_rows;
    size_t m_count;
    std::vector<const UIView*> m_views;  // the views made, in order: view i takes row i + 1
    StoredRows* m_outer;
};

// --- makers and the form's properties ---

template <class View>
View* Make() {
    View* view = Layouts::Make<View>();
    StoredRows::Made(view);
    return view;
}

template <class View>
View* MakeWithFrame(const CGRect& frame) {
    View* view = Layouts::MakeWithFrame<View>(frame);
    StoredRows::Made(view);
    return view;
}

// A frame that replaces the next configured view's frame right after that view's own frame is applied, before
// its other properties (the frames some layouts give a screen whose short side is 600).
void ThenFrame(const CGRect& frame);

// The view's properties up to its family's own (images, fonts and texts, a slider's values): frame, alpha, the
// background colour, contentStretch, hidden, tag, contentMode, the interaction flags and the stored-only members,
// each at its place in the family's order.
void Configure(UIView* view, const CGRect& frame, const Look& look = {});

template <class View>
View* NewView(const CGRect& frame, const Look& look = {}) {
    View* view = Make<View>();
    FrontEnd::Configure(view, frame, look);
    return view;
}

template <class View>
View* NewImage(const CGRect& frame, const char* image, const Look& look = {}) {
    View* view = Make<View>();
    FrontEnd::Configure(view, frame, look);
    SetImage(view, image);
    return view;
}

template <class Button>
Button* NewButton(const CGRect& frame, const ButtonImages& images, const Look& look = {}) {
    Button* button = Make<Button>();
    FrontEnd::Configure(button, frame, look);
    SetButton(button, images);
    return button;
}

// A label of the class in the label family's order, from the front-end defaults: black unless the look gives a
// colour, content mode 7 unless the view look gives another.
template <class LabelClass = vUILabel>
LabelClass* NewLabel(const CGRect& frame, const Font& font, const char* text, LabelLook label = {},
                     Look look = {.contentMode = kLabelContentMode});
void ApplyLabel(vUILabel* view, const CGRect& frame, const Font& font, const char* text, LabelLook label,
                const Look& look);

template <class LabelClass>
LabelClass* NewLabel(const CGRect& frame, const Font& font, const char* text, LabelLook label, Look look) {
    LabelClass* view = Make<LabelClass>();
    ApplyLabel(view, frame, font, text, label, look);
    return view;
}

// A button whose pictures are its background, the same for the states 1, 2, 4 and 0 (in that order), with the
// fixed button set-up and no image of its own.
void SetBackgroundButton(UIButton* button, const char* name);

// The window screens' pieces: a sheen made with its frame (alpha 0.998, "LogoSheen_000.png"), a caption of the
// given font, and the window title (white, shadow colour black at (1, 1), fitting its width; the shadow drawn
// only where the design switches it on).
SheenView* NewSheen(const CGRect& frame, int tag);
vUILabel* NewTitle(const CGRect& frame, float weight, bool shadow, int tag);

// A scroll view's flags that differ from the standard (bouncing on, no paging, only the vertical indicator).
struct ScrollFlags {
    int alwaysBounceHorizontal = 0;
    int directionalLock = 0;
    int horizontalIndicator = 0;
    int verticalIndicator = 1;
};
void ConfigureScroll(UIScrollView* view, const CGRect& frame, const Look& look, const ScrollFlags& flags);
template <class Scroll>
Scroll* NewScroll(const CGRect& frame, const Look& look = {}, const ScrollFlags& flags = {}) {
    Scroll* view = Make<Scroll>();
    FrontEnd::ConfigureScroll(view, frame, look, flags);
    return view;
}

// A slider in the slider family's order: continuous, enabled, the range and value, the three pictures for state 0.
struct SliderValues {
    int continuous = 0;
    float minimum = 0, maximum = 1, value = 0;
    const char* thumb = nullptr;
    const char* minimumTrack = nullptr;
    const char* maximumTrack = nullptr;
};
UISlider* NewSlider(const CGRect& frame, const SliderValues& values, const Look& look = {});

// An activity indicator of style 0, left stopped.
UIActivityIndicatorView* NewSpinner(const CGRect& frame, const Look& look = {});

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
// The main menu's short side as its builder lays it out: a long side of 1280 is laid out as 800 wide.
int MainMenuShortSide();
// Whether the main menu takes its full-width frames (a short side above 600) rather than its small ones.
inline bool MainMenuFullForm() {
    return MainMenuShortSide() > 600;
}
inline bool MainMenuSmallForm() {
    return !MainMenuFullForm();
}

}  // namespace Layouts::FrontEnd
