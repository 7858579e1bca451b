#pragma once
// What the game set-up and house rules layouts share besides the front-end label family: buttons that send the
// controller's "action" on touch up inside, and the texture offset that a button sets on the images it holds.

#include <initializer_list>

#include "layouts/frontend/FrontEndKit.h"
#include "screens/QuorvaneButton.h"

namespace Layouts::Setup {

// A button of the class with the image for the four states (none for null), wired to the controller's "action".
template <class Button = QuorvaneButton>
Button* ActionButton(UIViewController* controller, const CGRect& frame, const char* image, Look look = {}) {
    Button* button = FrontEnd::NewButton<Button>(frame, image ? AllStates(image) : ButtonImages{}, look);
    Wire(button, controller, "action", UIControlEventTouchUpInside);
    return button;
}

// For the states 1, 2, 4 and 0, the texture offset of the image the button holds for that state. The image is
// shared by its file name, so every later view of the same file draws with the offset too.
void OffsetStateImages(UIButton* button, float u, float v);

// Whether the house rules window takes its 600-pixel form: on a display with a side of exactly 600.
bool HouseRulesSmallForm();
inline bool HouseRulesStandardForm() {
    return !HouseRulesSmallForm();
}

// The children in their order: the first is drawn first and offered touches last.
inline void AddAll(UIView* parent, std::initializer_list<UIView*> children) {
    for (UIView* child : children) Add(parent, child);
}

}  // namespace Layouts::Setup
