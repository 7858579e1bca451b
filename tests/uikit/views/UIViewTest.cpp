// The view tree drawn through the renderer's matrix stack: alpha, background fills, stored screen rectangles
// (checked against glm's product of the same matrices), the tree operations and the controller notifications.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "tests/uikit/views/ViewFixture.h"
#include "uikit/views/UIColor.h"
#include "uikit/views/UIViewController.h"

namespace {

// A view that notes the alpha of each _Render.
class ProbeView : public UIView {
    D_DECLARE_CLASS(ProbeView, UIView)

public:
    std::vector<float> renders;
    void _Render(float alpha) override { renders.push_back(alpha); }
};
D_IMPLEMENT_CLASS(ProbeView);

ProbeView* Probe(float x, float y, float w, float h) {
    return static_cast<ProbeView*>(ProbeView::_alloc_impl()->initWithFrame(CGRectMake(x, y, w, h)));
}

class CountingController : public UIViewController {
    D_DECLARE_CLASS(CountingController, UIViewController)

public:
    int appeared = 0, disappeared = 0;
    void viewDidAppear(bool) override { ++appeared; }
    void viewDidDisappear(bool) override { ++disappeared; }
};
D_IMPLEMENT_CLASS(CountingController);

using Testing::Views;

}  // namespace

TEST_F(Views, AlphaMultipliesDownTheTreeAndGatesOnlyTheOwnDrawing) {
    struct Case {
        const char* name;
        float parent, child;
        size_t childRenders;
        float drawnWith;
    };
    const Case cases[] = {
        {"0.5 in 0.5 draws at 0.25", 0.5f, 0.5f, 1, 0.25f},
        {"a product of exactly 0.01 skips _Render", 1.0f, 0.01f, 0, 0},
        {"just above 0.01 draws", 1.0f, 0.0101f, 1, 0.0101f},
        {"a parent at 0 still has its children visited", 0.0f, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeView* parent = Probe(0, 0, 100, 100);
        ProbeView* child = Probe(10, 10, 20, 20);
        ProbeView* grandchild = Probe(1, 1, 5, 5);
        parent->addSubviewNoRetain(child);
        child->addSubviewNoRetain(grandchild);
        parent->alpha = c.parent;
        child->alpha = c.child;
        child->backgroundColor = UIColor::colorWithRed(1, 0, 0, 1);
        views->quads.clear();
        parent->Render();
        ASSERT_EQ(child->renders.size(), c.childRenders);
        if (c.childRenders) {
            EXPECT_FLOAT_EQ(child->renders[0], c.drawnWith);
        }
        // The background is filled whatever the alpha, and the subtree is walked.
        ASSERT_EQ(views->quads.size(), 1u);
        EXPECT_FLOAT_EQ(views->quads[0].a, c.parent * c.child);
        // Under a matrix that is not the identity the rectangle is centred on its whole-pixel centre (13).
        EXPECT_FLOAT_EQ(grandchild->m_screenRect.origin.x, 10.5f);
        parent->release();
    }
}

TEST_F(Views, BackgroundsAboveATenthAreFilledWithTheirColourUnderTheViewsMatrix) {
    struct Case {
        float alpha;
        bool filled;
    };
    const Case cases[] = {{0.1f, false}, {0.11f, true}, {0.0f, false}, {1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        UIView* parent = View(100, 50, 400, 300);
        UIView* child = View(10.7f, 20.2f, 30.9f, 40.5f);
        parent->addSubviewNoRetain(child);
        child->backgroundColor = UIColor::colorWithRed(0.25f, 0.5f, 0.75f, c.alpha);
        views->quads.clear();
        parent->Render();
        ASSERT_EQ(views->quads.size(), c.filled ? 1u : 0u);
        if (!c.filled) {
            parent->release();
            continue;
        }
        const Testing::DrawnQuad& q = views->quads[0];
        // The frame truncated to whole pixels, inside the parent's translation.
        EXPECT_FLOAT_EQ(q.x, 110);
        EXPECT_FLOAT_EQ(q.y, 70);
        EXPECT_FLOAT_EQ(q.w, 30);
        EXPECT_FLOAT_EQ(q.h, 40);
        EXPECT_FLOAT_EQ(q.r, 0.25f);
        EXPECT_FLOAT_EQ(q.g, 0.5f);
        EXPECT_FLOAT_EQ(q.b, 0.75f);
        EXPECT_FLOAT_EQ(q.a, c.alpha);
        parent->release();
    }
}

namespace {

// The matrix of one view as the render builds it, in glm: the parent's matrix, then about the frame centre the
// local matrix whose rows are (a, b) and (c, d), translated by (tx, ty).
glm::mat4 ViewMatrix(const glm::mat4& parent, const CGRect& f, const CGAffineTransform& t) {
    glm::mat4 local(1.0f);
    local[0][0] = t.a;  // glm indexes [column][row]
    local[1][0] = t.b;
    local[0][1] = t.c;
    local[1][1] = t.d;
    local = glm::translate(local, glm::vec3(t.tx, t.ty, 0));
    const glm::vec3 m(f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2, 0);
    return glm::translate(glm::translate(parent, m) * local, -m);
}

CGRect Expected(const glm::mat4& M, const CGRect& f) {
    return UIView::ApplyTransform(f, CGAffineTransformMake(M[0][0], M[0][1], M[1][0], M[1][1], M[3][0], M[3][1]));
}

}  // namespace

TEST_F(Views, ScreenRectanglesFollowTheMatrixProductOfTurnsScalesAndNesting) {
    struct Case {
        const char* name;
        CGRect parentFrame, childFrame;
        CGAffineTransform parentTransform, childTransform;
    };
    const float quarter = 1.5707964f;
    const Case cases[] = {
        {"plain nesting", CGRectMake(100, 50, 400, 300), CGRectMake(10, 20, 30, 40), CGAffineTransformIdentity,
         CGAffineTransformIdentity},
        {"a quarter turn", CGRectMake(0, 0, 1024, 600), CGRectMake(100, 100, 200, 50), CGAffineTransformIdentity,
         CGAffineTransformMakeRotation(quarter)},
        {"a turned parent", CGRectMake(300, 200, 200, 100), CGRectMake(20, 10, 60, 30),
         CGAffineTransformMakeRotation(-quarter), CGAffineTransformIdentity},
        {"a scale inside a turn", CGRectMake(300, 200, 200, 100), CGRectMake(20, 10, 60, 30),
         CGAffineTransformMakeRotation(0.3f), CGAffineTransformMakeScale(1.5f, 0.5f)},
        {"an offset in the transform", CGRectMake(50, 60, 300, 200), CGRectMake(5, 5, 40, 40),
         CGAffineTransformMakeScale(2, 2), CGAffineTransformMake(1, 0, 0, 1, 7, -3)},
        {"a half turn of a scaled parent", CGRectMake(500, 300, 120, 80), CGRectMake(0, 0, 120, 80),
         CGAffineTransformMakeScale(0.5f, 1.25f), CGAffineTransformMakeRotation(3.1415927f)},
    };
    int mismatches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIView* root = View(0, 0, 1024, 600);
        UIView* parent =
            View(c.parentFrame.origin.x, c.parentFrame.origin.y, c.parentFrame.size.width, c.parentFrame.size.height);
        UIView* child =
            View(c.childFrame.origin.x, c.childFrame.origin.y, c.childFrame.size.width, c.childFrame.size.height);
        root->addSubviewNoRetain(parent);
        parent->addSubviewNoRetain(child);
        parent->transform = c.parentTransform;
        child->transform = c.childTransform;
        root->Render();
        const glm::mat4 rootM = ViewMatrix(glm::mat4(1.0f), root->m_frame, CGAffineTransformIdentity);
        const glm::mat4 parentM =
            ViewMatrix(glm::translate(rootM, glm::vec3(0, 0, 0)), c.parentFrame, c.parentTransform);
        const glm::mat4 childM =
            ViewMatrix(glm::translate(parentM, glm::vec3(c.parentFrame.origin.x, c.parentFrame.origin.y, 0)),
                       c.childFrame, c.childTransform);
        for (const auto& [view, expected] : {std::pair<UIView*, CGRect>{parent, Expected(parentM, c.parentFrame)},
                                             std::pair<UIView*, CGRect>{child, Expected(childM, c.childFrame)}}) {
            const CGRect& got = view->m_screenRect;
            const bool same = got.origin.x == expected.origin.x && got.origin.y == expected.origin.y &&
                              got.size.width == expected.size.width && got.size.height == expected.size.height;
            if (!same)
                ADD_FAILURE() << "got (" << got.origin.x << ", " << got.origin.y << ", " << got.size.width << ", "
                              << got.size.height << ") expected (" << expected.origin.x << ", " << expected.origin.y
                              << ", " << expected.size.width << ", " << expected.size.height << ")";
            mismatches += !same;
        }
        // The renderer's stack is back where it began.
        EXPECT_EQ(views->Calls("pushMatrix").size(), views->Calls("popMatrix").size());
        root->release();
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(Views, TurnedViewsDrawOnWholePixelsWithinHalfAUnitOfTheirCentre) {
    // The frames the turned token and type pictures of the table-top set-up have once their sides are exchanged
    // (18.5, 22.5, 99, 96), and frames whose sides differ by an even count, which turned about their own centre.
    struct Case {
        const char* name;
        CGRect frame;
        float angle;
    };
    const float quarter = 1.5707964f;
    const Case cases[] = {
        {"an odd and an even side, a quarter clockwise", CGRectMake(18.5f, 22.5f, 99, 96), -quarter},
        {"an odd and an even side, three quarters", CGRectMake(18.5f, 124.5f, 99, 96), -3 * quarter},
        {"an even and an odd side, a quarter", CGRectMake(40, 10, 96, 99), quarter},
        {"both sides even", CGRectMake(17, 48, 99, 45), -quarter},
        {"both sides odd", CGRectMake(3, 4, 25, 11), quarter},
        {"an odd and an even side, a half turn", CGRectMake(21, 20, 99, 96), 2 * quarter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIView* parent = View(300, 200, 400, 300);
        UIView* child = View(c.frame.origin.x, c.frame.origin.y, c.frame.size.width, c.frame.size.height);
        parent->addSubviewNoRetain(child);
        child->transform = CGAffineTransformMakeRotation(c.angle);
        child->backgroundColor = UIColor::colorWithRed(1, 0, 0, 1);
        views->quads.clear();
        parent->Render();
        ASSERT_EQ(views->quads.size(), 1u);
        const Testing::DrawnQuad& q = views->quads[0];
        for (float v : {q.x, q.y, q.x + q.w, q.y + q.h}) EXPECT_NEAR(v, std::round(v), 1e-3f) << v;
        // The filled rectangle starts at the frame's whole units; its turned centre stays within half a unit of
        // that rectangle's own.
        const float cx = 300 + std::trunc(c.frame.origin.x) + std::trunc(c.frame.size.width) / 2;
        const float cy = 200 + std::trunc(c.frame.origin.y) + std::trunc(c.frame.size.height) / 2;
        EXPECT_LE(std::fabs(q.x + q.w / 2 - cx), 0.5f);
        EXPECT_LE(std::fabs(q.y + q.h / 2 - cy), 0.5f);
        parent->release();
    }
}

TEST(UIViewGeometry, ApplyTransformBoxesTheTurnedDiagonalAboutTheTurnedCentre) {
    // A quarter turn of (100, 100, 200, 50) about the origin: the diagonal's box is 50 x 200 around (-125, 200).
    const CGRect r = UIView::ApplyTransform(CGRectMake(100, 100, 200, 50), CGAffineTransformMake(0, 1, -1, 0, 0, 0));
    EXPECT_EQ(r.size.width, 50);
    EXPECT_EQ(r.size.height, 200);
    EXPECT_EQ(r.origin.x, -125 - 25);
    EXPECT_EQ(r.origin.y, 200 - 100);
    // Byte for byte the identity: unchanged, fractions and all.
    const CGRect same = UIView::ApplyTransform(CGRectMake(1.5f, 2.25f, 3, 4), CGAffineTransformIdentity);
    EXPECT_EQ(same.origin.x, 1.5f);
    EXPECT_EQ(same.origin.y, 2.25f);
}

TEST_F(Views, TreeOperations) {
    UIView* root = View(0, 0, 100, 100);
    UIView* a = View(0, 0, 1, 1);
    UIView* b = View(0, 0, 1, 1);
    UIView* c = View(0, 0, 1, 1);
    root->addSubviewNoRetain(a);
    root->addSubviewNoRetain(b);
    a->addSubviewNoRetain(c);
    c->setTag(7);
    root->setTag(0);
    EXPECT_EQ(root->viewWithTag(0), root);  // its own tag first
    EXPECT_EQ(root->viewWithTag(7), c);
    EXPECT_EQ(root->viewWithTag(9), nullptr);
    EXPECT_TRUE(a->isDescendantOfView(root));
    EXPECT_TRUE(root->isDescendantOfView(root));
    EXPECT_FALSE(c->isDescendantOfView(root));  // a grandchild is not
    EXPECT_TRUE(root->HasChild(c));
    EXPECT_FALSE(a->HasChild(b));
    // Moving a grandchild to the back of the root is refused: it is not a direct subview.
    root->sendSubviewToBack(c);
    EXPECT_EQ(c->m_superview, a);
    root->sendSubviewToBack(b);
    EXPECT_EQ(root->subviewAt(0), b);
    root->bringSubviewToFront(b);
    EXPECT_EQ(root->subviewAt(1), b);
    // Inserting relative to a sibling that is not a subview does nothing.
    UIView* d = View(0, 0, 1, 1);
    root->insertSubview(d, c, 1);
    EXPECT_EQ(d->m_superview, nullptr);
    root->insertSubview(d, b, 1);
    EXPECT_EQ(root->subviewAt(1), d);
    d->release();
    // A view moved to another parent leaves the first.
    b->addSubview(c);
    c->release();  // leaving a, c kept the reference a's array held
    EXPECT_EQ(a->subviewCount(), 0);
    EXPECT_EQ(c->m_superview, b);
    // convertPoint subtracts this view's chain and adds the other's.
    a->frame = CGRectMake(10, 20, 5, 5);
    b->frame = CGRectMake(100, 200, 5, 5);
    const CGPoint p = a->convertPoint(CGPointMake(1, 2), b, 0);
    EXPECT_FLOAT_EQ(p.x, 91);
    EXPECT_FLOAT_EQ(p.y, 182);
    root->release();
}

TEST_F(Views, ControllerIsToldOnceForEachChangeOfHiddenBetweenRenders) {
    CountingController* controller = CountingController::_alloc_impl();
    controller->init();
    UIView* root = View(0, 0, 10, 10);
    controller->view = root;
    EXPECT_EQ(controller->appeared, 0);  // never rendered, never told
    struct Step {
        int hiddenBefore;  // -1: leave it
        int hiddenAfter;
        int appeared, disappeared;
    };
    const Step steps[] = {
        {-1, -1, 1, 0},  // the first render of a visible view
        {-1, -1, 1, 0},  // unchanged
        {1, -1, 1, 1},   // hidden
        {0, 1, 1, 1},    // shown and hidden again between two renders: nothing
        {0, -1, 2, 1},
    };
    for (const Step& s : steps) {
        if (s.hiddenBefore >= 0) root->hidden = s.hiddenBefore;
        if (s.hiddenAfter >= 0) root->hidden = s.hiddenAfter;
        root->Render();
        EXPECT_EQ(controller->appeared, s.appeared);
        EXPECT_EQ(controller->disappeared, s.disappeared);
    }
    root->release();
    controller->release();
}

TEST_F(Views, HiddenSubtreesKeepTheirLastScreenRectangles) {
    UIView* root = View(0, 0, 100, 100);
    UIView* child = View(10, 10, 10, 10);
    root->addSubviewNoRetain(child);
    root->Render();
    root->hidden = 1;
    child->frame = CGRectMake(50, 50, 10, 10);
    child->m_screenRect = CGRectMake(1, 2, 3, 4);
    root->Render();
    EXPECT_EQ(child->m_screenRect.origin.x, 1);  // not drawn, so not replaced
    root->release();
}

namespace {

// A special container whose state the test sets, and a probe that may say it animates by itself.
class SpecialProbe : public UIView {
    D_DECLARE_CLASS(SpecialProbe, UIView)

public:
    int state = 0;
    int getSpecialViewState() override { return state; }
};
D_IMPLEMENT_CLASS(SpecialProbe);

class AnimatingProbe : public ProbeView {
    D_DECLARE_CLASS(AnimatingProbe, ProbeView)

public:
    bool animating = false;
    bool isAnimating() override { return animating; }
};
D_IMPLEMENT_CLASS(AnimatingProbe);

}  // namespace

TEST_F(Views, ASpecialContainersStateSuppressesItsDescendantsOwnDrawing) {
    struct Case {
        int state;
        bool animating;
        bool drawn;
    };
    // State 1 suppresses what does not animate by itself, -1 what does; 0 nothing.
    const Case cases[] = {{0, false, true}, {1, false, false}, {-1, false, true},
                          {0, true, true},  {1, true, true},   {-1, true, false}};
    for (const Case& c : cases) {
        SpecialProbe* special =
            static_cast<SpecialProbe*>(SpecialProbe::_alloc_impl()->initWithFrame(CGRectMake(0, 0, 50, 50)));
        special->viewType = UIView::kViewTypeSpecial;
        special->state = c.state;
        UIView* between = View(1, 1, 40, 40);  // the nearest special ancestor counts, however far up
        auto* probe =
            static_cast<AnimatingProbe*>(AnimatingProbe::_alloc_impl()->initWithFrame(CGRectMake(1, 1, 5, 5)));
        probe->animating = c.animating;
        probe->backgroundColor = UIColor::colorWithRed(1, 1, 1, 1);
        special->addSubviewNoRetain(between);
        between->addSubviewNoRetain(probe);
        views->quads.clear();
        special->Render();
        EXPECT_EQ(probe->renders.size(), c.drawn ? 1u : 0u) << c.state << " " << c.animating;
        EXPECT_EQ(views->quads.size(), 1u);  // the background is filled either way
        special->release();
    }
}
