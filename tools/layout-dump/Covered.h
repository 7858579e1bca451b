#pragma once
// The check that no control lies under a view drawn after it: over a drawn tree (the views' screen rectangles
// set by a draw), every button a touch can reach, and the views drawn later that paint over part of it.
//
// A later view covers when it is shown (it and its ancestors not hidden, its alpha and theirs above 0.01) and fills
// a background colour (alpha above 0.1) over part of the button: a panel or a column, which hides the button and
// takes the touches there for what it holds. Pictures are not counted: the layouts lay their transparent buttons
// under the pictures that draw them, and a touch passes a picture by. What the button itself holds is its own; a
// view as large as the display (a backdrop that covers the screen behind a window) covers everything alike and is
// left out, and so are the covers a screen hides or fades out once it is shown (a list in Covered.cpp). Rectangles
// that share a unit or less do not cover.

#include <string>
#include <vector>

class UIView;

namespace LayoutDump {

struct CoveredResult {
    int buttons = 0;                   // buttons checked
    std::vector<std::string> covered;  // one line per button covered, with what covers it
};

// Adds root's buttons and covered ones to out; where names the tree in the lines ("xibTrade 1024x768 3"). The
// outlet notes of the layout tools (Layouts::SetNotesEnabled) name the views.
void FindCovered(UIView* root, float width, float height, const std::string& layout, const std::string& where,
                 CoveredResult& out);

}  // namespace LayoutDump
