#pragma once
// The one table of frames that stand elsewhere than the design puts them, each because a text did not fit there (a
// caption under its button's picture, a name too long for its box, money under a title bar), what a move made necessary
// in its neighbours (a key's colour with its caption, a name on the bar that moved), and the few window pieces that the
// pack's opaque pictures showed outside their window's rounded outline. A move that would only make a view match its
// moved neighbours has no row: the design's frame stands. The builders make every view at its designed frame; the
// layout's entry moves the views of this table after its builder has run, so a layout's tree is the design's but for
// these rows, and the layout tests compare the builders' trees with the designs and see each move as its row.
//
// A row names its view by a path from the layout's root: segments parted by "/", "N" the N-th child (from 0),
// "#T" the first view tagged T below the current one (a parent before its children, children in order); the
// empty path is the root. A row applies only where the view stands at the design's frame: a builder that no
// longer makes the design's frame there, or a path that finds no view, is logged and leaves the tree as built.
// A layout that the display builds in one of two forms (the house rules window) has its rows for each form: a
// row names the form it is for, and the other form's tree leaves it out.
// A move of a view that an alternate layout records (a tagged view) is a row of the alternate layout: its
// records carry the moved frame to the screen's tree.
//
// A few views a screen places itself when it turns, at frames of its own code (its builder leaves them at no
// frame): their rows are marked placedByScreen, the layout's entry leaves them alone, and the screen asks
// ScreenFrame for each frame it sets, so that its moves stand in this table as well.
//
// To add a move: one row in FrameMoves.cpp, the layout's builder and its expected trees left at the design.
//
// Main thread only (the switch for layout tools).

#include <span>
#include <string_view>

#include "uikit/foundation/CGGeometry.h"

class UIView;

namespace Layouts {

struct FrameMove {
    const char* layout;  // the registered layout name
    const char* view;    // the path from the root (above)
    CGRect design;
    CGRect ours;
    const char* text;  // the text that needed the move, and why
    // Whether the layout is built in the form the row is for; null for a layout of one form.
    bool (*form)() = nullptr;
    bool placedByScreen = false;  // the screen sets the frame (ScreenFrame), not the builder
};

// Whether a row is for the form the layout takes on the current display.
inline bool FrameMoveForThisForm(const FrameMove& move) {
    return !move.form || move.form();
}

// Every row, in the table's order.
std::span<const FrameMove> FrameMoveTable();

// The view the path names under root, or null.
UIView* FindFrameMoveView(UIView* root, std::string_view path);

// Moves the views of the layout's rows; returns how many were moved. A row whose view is missing or stands at
// another frame than the design's is logged and skipped.
int ApplyFrameMoves(const char* layout, UIView* root);

// The frame a screen gives a view it places itself: the row's own frame where a placedByScreen row of the layout
// names the view (by its path) and this design frame, else the design's. A row of the view that starts from
// another frame is logged, as the layout's entry logs a row that finds the view elsewhere.
CGRect ScreenFrame(const char* layout, std::string_view view, const CGRect& design);

// On by default; a layout tool turns the moves off to see the builders' own (the design's) frames.
void SetFrameMovesEnabled(bool on);
bool FrameMovesEnabled();

}  // namespace Layouts
