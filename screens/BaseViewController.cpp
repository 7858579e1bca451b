#include "screens/BaseViewController.h"

#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(BaseViewController);

bool BaseViewController::hideAllPopups() {
    return UIView::hideAllPopups();
}
