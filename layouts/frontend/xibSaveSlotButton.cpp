// One entry of the load-game list: a wide button (its picture is its background) with the save's two lines over
// it, and a trash button to its right, clear of it.

#include "layouts/frontend/FrontEndKit.h"
#include "screens/QuorvaneButton.h"
#include "screens/frontend/SaveSlotButton.h"

using namespace Layouts;

QV_LAYOUT(xibSaveSlotButton, SaveSlotButton, UIView)

namespace xibSaveSlotButton_1024x768_init_namespace {

// The members no behaviour reads, one row per view in creation order (the root first).
const FrontEnd::Stored kStored[] = {
    {.mask = 18, .opaque = 0},  // 0 UIView (root)
    {},                         // 1 QuorvaneButton
    {.mask = 36},               // 2 vUILabel
    {.mask = 37},               // 3 QuorvaneButton
    {.mask = 36},               // 4 vUILabel
};

}  // namespace xibSaveSlotButton_1024x768_init_namespace

SaveSlotButton* xibSaveSlotButton_1024x768_init_namespace::xibSaveSlotButton_init_impl(SaveSlotButton* controller,
                                                                                       UIView* root) {
    const FrontEnd::StoredRows stored("xibSaveSlotButton", root, kStored);
    const Font lineFont{"Quorvane Sans", 22, 400};
    FrontEnd::Configure(root, CGRectMake(0, 0, 392, 59), {.background = White(1, 0)});
    QuorvaneButton* main = FrontEnd::Make<QuorvaneButton>();
    FrontEnd::Configure(main, CGRectMake(0, 0, 352, 59));
    FrontEnd::SetBackgroundButton(main, "load_button.png");
    Wire(main, controller, "mainButtonPressed", UIControlEventTouchUpInside);
    QV_OUTLET(controller, m_mainButton, main);
    vUILabel* date = FrontEnd::NewLabel(CGRectMake(0, 0, 352, 32), lineFont, "Quorvane Sans Medium",
                                        {.highlightedTextColor = White(1, 1)});
    QV_OUTLET(controller, m_dateLabel, date);
    QuorvaneButton* trash =
        FrontEnd::NewButton<QuorvaneButton>(CGRectMake(366, 15, 26, 26), AllStates("load_trash.png"));
    Wire(trash, controller, "trashButtonPressed", UIControlEventTouchUpInside);
    QV_OUTLET(controller, m_trashButton, trash);
    vUILabel* info = FrontEnd::NewLabel(CGRectMake(0, 27, 352, 32), lineFont, "Quorvane Sans Medium",
                                        {.highlightedTextColor = White(1, 1)});
    QV_OUTLET(controller, m_infoLabel, info);

    Add(root, main);
    Add(root, trash);
    Add(root, date);
    Add(root, info);

    controller->view = root;
    return controller;
}
