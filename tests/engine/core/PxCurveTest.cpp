// The easing spline of two quadratic pieces that camera transitions evaluate.

#include <gtest/gtest.h>

#include "engine/core/PxCurve.h"

using namespace pellix;

namespace {

PxCurveBQuadratic* piece(float x0, float y0, float x1, float y1, float x2, float y2) {
    auto* c = new PxCurveBQuadratic();
    c->p0.set(x0, y0);
    c->p1.set(x1, y1);
    c->p2.set(x2, y2);
    return c;
}

struct Counted : PxCurveBQuadratic {
    explicit Counted(int* deleted_) : deleted(deleted_) {}
    ~Counted() override { ++*deleted; }
    int* deleted;
};

}  // namespace

TEST(PxSpline, EvaluatesTheCoveringPiece) {
    PxSpline spline;
    spline.init(2, 0);
    ASSERT_TRUE(spline.addCurve(piece(0, 0, 0.5f, 0, 0.5f, 0.5f), 0.5f));
    ASSERT_TRUE(spline.addCurve(piece(0.5f, 0.5f, 0.5f, 1, 1, 1), 0.5f));
    EXPECT_EQ(spline.getEnd(), 1.0f);
    struct Case {
        float x;
        float px, py;
    };
    const Case cases[] = {
        {0.25f, 0.375f, 0.125f},
        {0.75f, 0.625f, 0.875f},
        {-1, 0, 0},
        {2, 1, 1},
        {0.5f, 0.5f, 0.5f},
        {0, 0, 0},
        {1, 1, 1},
    };
    for (const Case& c : cases) {
        PxPointF out(-9, -9);
        spline.interpolate(c.x, out);
        EXPECT_FLOAT_EQ(out.x, c.px) << c.x;
        EXPECT_FLOAT_EQ(out.y, c.py) << c.x;
    }
}

TEST(PxSpline, OwnershipCapacityAndEmptySplines) {
    PxSpline fresh;
    fresh.reset();  // nothing to release
    PxPointF out(3, 4);
    fresh.interpolate(0.5f, out);
    EXPECT_EQ(out.x, 3);  // no curve: left as it was

    int deleted = 0;
    {
        PxSpline spline;
        spline.init(1, 2);
        EXPECT_TRUE(spline.addCurve(new Counted(&deleted), 1));
        EXPECT_FALSE(spline.addCurve(new Counted(&deleted), 1));  // beyond the capacity: refused and deleted
        EXPECT_EQ(deleted, 1);
        spline.interpolate(5, out);  // one curve, x beyond its end: nothing covers it
        EXPECT_EQ(out.x, 3);
        spline.interpolate(2.5f, out);
        EXPECT_EQ(out.x, 0);  // a constructed piece is all zero
        spline.init(3, 0);    // re-initialising releases the old curves
        EXPECT_EQ(deleted, 2);
        spline.addCurve(new Counted(&deleted), 1);
    }
    EXPECT_EQ(deleted, 3);
}
