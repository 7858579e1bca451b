// Touch locations in a view and the part of the view tree they need: frames, superviews, adding and removing.

#include <gtest/gtest.h>

#include "uikit/views/UITouch.h"
#include "uikit/views/UIView.h"

namespace {

UIView* view(float x, float y, float w, float h) {
    return UIView::_alloc_impl()->initWithFrame(CGRectMake(x, y, w, h));
}

}  // namespace

TEST(UITouch, LocationsSubtractTheFramesOfTheViewAndItsAncestors) {
    UIView* root = view(3, 4, 1024, 600);
    UIView* panel = view(100, 50, 400, 300);
    UIView* button = view(10, 20, 80, 30);
    root->addSubview(panel);
    panel->addSubview(button);
    UITouch* touch = UITouch::_alloc_impl();
    touch->m_location = {150, 100};
    touch->m_previousLocation = {140, 90};
    struct Case {
        const UIView* in;
        float x, y, prevX, prevY;
    } cases[] = {
        {nullptr, 150, 100, 140, 90},  // the window location
        {root, 147, 96, 137, 86},
        {panel, 47, 46, 37, 36},
        {button, 37, 26, 27, 16},
    };
    for (const Case& c : cases) {
        const CGPoint p = touch->locationInView(c.in);
        const CGPoint q = touch->previousLocationInView(c.in);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
        EXPECT_FLOAT_EQ(q.x, c.prevX);
        EXPECT_FLOAT_EQ(q.y, c.prevY);
    }
    // The application's touches carry no time and no tap count.
    EXPECT_EQ(touch->timestamp(), 0.0);
    EXPECT_EQ(touch->tapCount(), 0);
    touch->release();
    panel->release();
    button->release();
    root->release();
}

TEST(UIView, AddingMovesToTheTopAndRemovingKeepsTheReference) {
    UIView* parent = view(0, 0, 10, 10);
    UIView* a = view(0, 0, 1, 1);
    UIView* b = view(0, 0, 1, 1);
    UIView* c = view(0, 0, 1, 1);
    parent->addSubview(a);
    parent->addSubview(b);
    parent->addSubview(c);
    EXPECT_EQ(int(b->retainCount), 2);
    parent->addSubview(b);  // the second of three moves to the top, not past the end
    ASSERT_EQ(parent->subviewCount(), 3);
    EXPECT_EQ(parent->subviewAt(2), b);
    EXPECT_EQ(parent->subviewAt(1), c);
    EXPECT_EQ(int(b->retainCount), 2);
    b->removeFromSuperview();
    EXPECT_EQ(b->m_superview, nullptr);
    EXPECT_EQ(int(b->retainCount), 2);  // the parent's reference stays with the view
    EXPECT_EQ(parent->subviewCount(), 2);
    b->release();
    // Setting the frame also sets the screen rectangle until the next render.
    a->_set_frame(CGRectMake(5, 6, 7, 8));
    EXPECT_FLOAT_EQ(a->m_screenRect.origin.y, 6);
    EXPECT_FLOAT_EQ(a->m_screenRect.size.height, 8);
    a->retain();
    parent->release();  // takes the subviews with it
    EXPECT_EQ(a->m_superview, nullptr);
    EXPECT_EQ(int(a->retainCount), 2);
    a->release();
    a->release();
    b->release();
    c->release();
}
