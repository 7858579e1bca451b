/*
 * Turns a touch's window locations into view coordinates by walking up the superviews, and hands
 * the engine's touch tracker a reader built on the same methods. The touch owns the set of views
 * kept with it, from its constructor to dealloc.
 */
#include "uikit/views/UITouch.h"

#include "engine/core/PxTouchManager.h"
#include "uikit/views/UIView.h"

D_IMPLEMENT_CLASS(UITouch);

namespace {

// A touch at (120, 80), with the view at (10, 5) in a parent at (100, 50), gives (10, 25).
CGPoint inView(UITouch::Location location, const UIView* view) {
    CGPoint point = CGPointMake(float(location.x), float(location.y));
    for (const UIView* v = view; v; v = v->m_superview) {
        const CGRect frame = v->_get_frame();
        point.x -= frame.origin.x;
        point.y -= frame.origin.y;
    }
    return point;
}

// The engine's touch tracker reads toolkit touches through this.
class EngineTouchReader : public pellix::PxTouchManager::TouchReader {
public:
    void read(UIView* view, UITouch* touch, pellix::PxTouchManager::ToolkitTouch& out) const override {
        const CGPoint location = touch->locationInView(view);
        const CGPoint previous = touch->previousLocationInView(view);
        out.x = location.x;
        out.y = location.y;
        out.prevX = previous.x;
        out.prevY = previous.y;
        out.time = touch->timestamp();
        out.tapCount = touch->tapCount();
    }
};

const EngineTouchReader kEngineTouchReader;
// The comma expression registers the reader during static initialization and yields true. The
// reader stands above it because objects in one source file are initialized in order.
[[maybe_unused]] const bool kRegistered = (pellix::PxTouchManager::setTouchReader(&kEngineTouchReader), true);

}  // namespace

UITouch::UITouch() {
    m_views = Kestrin::dSet::_alloc_impl();
    m_views->init();
}

void UITouch::dealloc() {
    if (m_views) m_views->release();
    m_views = nullptr;
    Kestrin::dObject::dealloc();
}

CGPoint UITouch::locationInView(const UIView* view) const {
    return inView(m_location, view);
}

CGPoint UITouch::previousLocationInView(const UIView* view) const {
    return inView(m_previousLocation, view);
}
