#pragma once
// What the in-game overlays share besides the screen base: the screen size, fitting a root view to it and placing
// a window on it, the turns towards a table side, the argument array of an animation's end, posting to a queue,
// and a button's screen centre and fake touch for the tutorial's pointer. Main thread only.

#include <cstdint>

#include "uikit/foundation/CGAffineTransform.h"
#include "uikit/foundation/CGGeometry.h"
#include "uikit/views/UIViewController.h"

namespace Kestrin {
class dArray;
class dObject;
class dString;
}
class BaseViewController;
class EventHandler;
class QuorvaneButton;
class UIView;
class vUILabel;

namespace OverlayScreen {

float ScreenWidth();
float ScreenHeight();
// Bounds and frame (0, 0, screen width, screen height).
void FitToScreen(UIView* view);
// The view keeps its size; x = (W - w) * fx, y = (H - h) * fy.
void PlaceOnScreen(UIView* view, float fx, float fy);
inline void CentreOnScreen(UIView* view) {
    PlaceOnScreen(view, 0.5f, 0.5f);
}

bool IsTabletopMode();
// A window turned to face a table side: 1 none, 2 a half turn, 3 three quarters, 4 a quarter; else none.
float TurnAngle(UIInterfaceOrientation orientation);
// At the table: the window turned to face the seat of the orientation, what it holds in the middle of the room the
// table-top HUD's docks leave and drawn smaller when, turned, it would not fit there (WindowFit::FitAtTable). A
// window the layout placed for an upright 768 x 1024 display, only turned, ran off a 1024 x 600 one.
void FaceSeat(UIView* window, UIInterfaceOrientation orientation);
// The floating texts' turn: 1 none, 2 a half turn, 3 a quarter back, 4 three quarters back; else none.
float FlyAngle(UIInterfaceOrientation orientation);

// A text told again in another language: the label reads a copy of `after` where it read `before`; true when
// it did.
bool Retell(vUILabel* label, const Kestrin::dString* before, Kestrin::dString* after);
// The same for a kept reference: the old text is released and `after` retained in its place.
bool Retell(Kestrin::dString*& kept, const Kestrin::dString* before, Kestrin::dString* after);

// The base's animationDidStop with a new array of the same objects.
void PassToBase(BaseViewController* screen, Kestrin::dArray* arguments);
// Whether the animation's name (the first argument) is the text.
bool NameIs(Kestrin::dArray* arguments, const char* name);

// Begins an animation block whose end comes back to the delegate's "animationDidStop" (without didStop it goes
// nowhere); the caller sets the animated values and commits.
void BeginBlock(Kestrin::dObject* delegate, const char* name, double duration, double delay = 0,
                Kestrin::dObject* context = nullptr, bool didStop = true);
// The balloon prompts' pop-in: the picture grows from a tenth to 1.2 of the base transform in 0.3 s
// ("scale_anim_in_tutorial_bg_1"), then the balloon fades in and grows the same way after a 0.3 s delay
// ("scale_anim_in_tutorial_balloon_1"); the delegate settles each back on the base when its block ends. Either
// view may be null.
void PopIn(Kestrin::dObject* delegate, UIView* picture, UIView* balloon, const CGAffineTransform& base);

// Appends the event; nothing without a queue.
void Post(EventHandler* queue, uint32_t id, intptr_t data = 0);

// The centre of the rectangle where the view was last drawn; (0, 0) for none.
CGPoint ScreenCentreOf(UIView* view);
// Grows the button (true) or shrinks it back (false) as a finger would, without its action.
void FakeTouch(QuorvaneButton* button, bool pressed);

}  // namespace OverlayScreen
