// The build screen's landscape records: only the build panel (tag 1) takes a frame from them; the ghost layer
// between carries no tag.

#include "layouts/deal/DealLayoutKit.h"
#include "screens/deal/Build.h"
#include "uikit/views/GhostView.h"

using namespace Layouts;

QV_LAYOUT(xibBuildL, Build, GhostView)

Build* xibBuildL_1024x768_init_namespace::xibBuildL_init_impl(Build* controller, GhostView* root) {
    const StoredMembers stored;
    Configure(root, CGRectMake(0, 0, 1024, 768), {.mask = 18});
    GhostView* ghost = NewView<GhostView>(CGRectMake(0, 0, 768, 1024),
                                          {.background = Rgba(0.263f, 1, 0.279f, 0), .mask = 18, .opaque = 0});
    QV_OUTLET(controller, m_pBuildView, ghost);
    UIView* panel = NewView<UIView>(CGRectMake(128, 58, 570, 358), {.tag = 1, .mask = 37});
    Add(ghost, panel);
    Add(root, ghost);
    controller->view = root;
    return controller;
}
