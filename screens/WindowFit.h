#pragma once
// Windows designed for a 768 x 1024 screen on a display with a side of 600: a window whose pictures, texts and
// buttons would reach past the display's edges is drawn smaller, about its centre, so that all of it shows, and
// is placed with what it holds in the middle of the display. Main thread only.

#include "uikit/foundation/CGGeometry.h"

class UIView;

namespace WindowFit {

// What the window holds, in its own coordinates: the union of its shown children's frames (a child as large as
// twice the display, a backdrop, and a strip of sheens left out); empty for a window with none.
CGRect ContentOf(UIView* window);

// ContentOf without the window's scroll indicators: the box an indicator lays its arrows out in may reach far past
// the window's edge (the help list's to x 870 of a window 582 wide), where it draws nothing.
CGRect ContentBesideIndicators(UIView* window);

// The scale that fits a content rectangle into the display less a margin on each side; 1 when it fits as it is.
float ScaleToFit(const CGRect& content, float displayWidth, float displayHeight, float margin);

// Fits the window on the display (PxDeviceInfo's screen size) when its content leaves it, its parent being the
// size of the display at (0, 0): content larger than the display (less the margins) is scaled about the window's
// centre and centred on the display; content that fits but reaches past an edge is moved in, as little as it
// takes. A window that shows whole keeps its frame and its transform. True when it was changed.
bool FitOnDisplay(UIView* window, float margin = 4);

// The depth of the table-top HUD's docks, along the display's top and bottom edges, which every seat's window at the
// table must leave free: each dock's icons face the seat whose turn it is.
inline constexpr float kTableDockDepth = 87;

// At the table: turns the window by the angle to face its seat and puts what it holds in the middle of the room the
// docks leave (the display less kTableDockDepth at the top and the bottom, less the margin on each side), drawn
// smaller about its centre when, turned, it would not fit there. Its size is kept.
void FitAtTable(UIView* window, float angle, float margin = 4);
// The same for the given content, in the window's own coordinates (a window whose layout boxes reach past what it
// draws).
void FitAtTable(UIView* window, CGRect content, float angle, float margin = 4);

}  // namespace WindowFit
