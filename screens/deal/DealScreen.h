#pragma once
// What the deal screens share besides the screen base: the turn of a window towards a player's side of the
// table, fitting a root view to the screen and centring a window on it, the screen centre of a control for the
// tutorial's pointer, the tutorial's fake touch on a button, and the pictures they show: the UI bundle's by
// name, and those of the rule pack's board folder for the current language.
//
// The rule pack in use may be missing (the catalogue answers none for an id it does not hold): then there is
// no board folder, no board or deed picture is shown and the screen carries on without it.
//
// Main thread only.

#include <string>
#include <string_view>

#include "uikit/foundation/CGGeometry.h"
#include "uikit/views/UIViewController.h"

namespace Kestrin {
class dArray;
}
class IControllerServices;
class PlayerBox;
class QuorvaneButton;
class UIImage;
class UIView;

namespace DealScreen {

// The angle that turns a window to face the player on the side of an interface orientation: 1 none, 2 a half
// turn, 3 three quarters, 4 a quarter; any other orientation none.
float OrientationAngle(UIInterfaceOrientation orientation);

// Bounds and frame (0, 0, screen width, screen height).
void FitToScreen(UIView* root);
// The view keeps its size and moves to the screen's centre, x moved by extraX after.
void CentreOnScreen(UIView* view, float extraX = 0);

// The centre of the rectangle where the view was last drawn; (0, 0) for none.
CGPoint ScreenCentreOf(UIView* view);
// Grows the button (true) or shrinks it back (false) as a finger would, without its action.
void FakeTouch(QuorvaneButton* button, bool pressed);

bool IsTabletopMode();
// The orientation whose layout a window with a main and an alternate layout takes. In the window it is the
// orientation itself. At the table the display lies as it is and the window turns to the seat: a seat a quarter
// turn from the display's way up sees a landscape display standing, and the one facing it sees it lying, so on a
// landscape display the portrait and landscape layouts change places (else the turned window would run off the
// display's short sides).
UIInterfaceOrientation TableLayoutOrientation(UIInterfaceOrientation o);
// At the table: the window turned to face the seat of the orientation, what it holds in the middle of the room the
// table-top HUD's docks leave, drawn smaller when it would not fit there (WindowFit::FitAtTable).
void FaceSeat(UIView* window, UIInterfaceOrientation orientation);
// The rule pack's money short form.
bool UsesShortMoney();

// "<rules folder>/textures/boards/<locale>/" of the rule pack in use; empty when there is none.
std::string BoardFolder();
// The picture of that file in the board folder, autoreleased; null without a rule pack, a name, or a file.
UIImage* BoardPicture(const char* file);
// The UI bundle's picture of that name (type "png"), with one reference the caller gives back; null for none.
UIImage* RetainedBundleImage(const char* name);
// The same from the current language's folder of the UI bundle ("<code>.lproj/"); null for none.
UIImage* RetainedLocalizedImage(const char* name);

// The game controller as the screens reach it; null without one.
IControllerServices* Services();

// The name an animation block's end reports ({name, finished, context}); empty for none.
std::string_view BlockName(Kestrin::dArray* arguments);
// The picture given back and forgotten.
void ReleaseImage(UIImage*& image);
// The box's bubble taken out of the bar that holds it, the box released and forgotten.
void ReleasePlayerBox(PlayerBox*& box);
// The view taken out of its parent, which held its only reference, and freed now rather than staying alive with
// nothing holding it; forgotten either way.
template <class View>
void RemoveAndRelease(View*& view) {
    if (view && view->superview()) {
        view->removeFromSuperview();
        view->release();
    }
    view = nullptr;
}

}  // namespace DealScreen
