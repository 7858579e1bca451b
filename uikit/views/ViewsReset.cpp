#include "uikit/views/ViewsReset.h"

#include "uikit/foundation/FoundationReset.h"
#include "uikit/gl/glimage.h"
#include "uikit/views/UIApplication.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIFont.h"
#include "uikit/views/UIScreen.h"
#include "uikit/views/UIView.h"

namespace Kestrin {

void ResetViewsForTests() {
    UIView::clearAnimationStack();
    UIView::m_visiblePopupLists.clear();
    CGLImage::shutdown();
    shutdown_UIApplication();
    shutdown_UIFont();
    shutdown_UIScreen();
    // The standard colours stay; an application's shutdown released them, and they are made again.
    UIColor::_staticConstructor();
    ResetFoundationForTests();
}

}  // namespace Kestrin
