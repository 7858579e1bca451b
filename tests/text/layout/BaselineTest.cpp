// Baselines along Bezier paths: arc length, positions and angles on a line and a semicircle, segment crossing,
// and glyphs placed along a path, aligned and pushed apart where they would overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "text/layout/Baseline.h"

using namespace Qel::Text;

namespace {

TEST(Bezier2DIterator, StraightLineByArcLength) {
    Bezier2DIterator it;
    it.MakeLine(Point(0, 0), Point(100, 0));
    EXPECT_NEAR(it.GetBaselineLength(), 100, 1e-3);
    EXPECT_TRUE(it.GetBezier().mbEvenlyParameterized);
    it.SetDistance(50);
    EXPECT_NEAR(it.GetT(), 0.5f, 1e-5);
    Point p;
    float angle;
    it.GetPosition(p, angle);
    EXPECT_NEAR(p.mX, 50, 1e-3);
    EXPECT_NEAR(p.mY, 0, 1e-5);
    EXPECT_NEAR(angle, 0, 1e-5);

    Bezier2DIterator fresh;
    fresh.MakeLine(Point(0, 0), Point(0, 40));
    fresh.MoveDistance(10);
    fresh.MoveDistance(10);
    EXPECT_FLOAT_EQ(fresh.GetDistance(), 20);
    fresh.GetPosition(p, angle);
    EXPECT_NEAR(p.mY, 20, 1e-3);
    EXPECT_NEAR(angle, float(M_PI / 2), 1e-4);
}

TEST(Bezier2DIterator, SemicircleEndsAndWalksByArcLength) {
    Bezier2DIterator it;
    it.MakeSemicircle(Point(50, 50), 10, 0, true);
    const Bezier2D& b = it.GetBezier();
    EXPECT_FLOAT_EQ(b.mPoints[0].mX, 40);
    EXPECT_FLOAT_EQ(b.mPoints[3].mX, 60);
    EXPECT_FLOAT_EQ(b.mPoints[0].mY, 50);
    EXPECT_FLOAT_EQ(b.mPoints[3].mY, 50);
    EXPECT_FALSE(b.mbEvenlyParameterized);
    EXPECT_NEAR(it.GetBaselineLength(), float(M_PI) * 10, 0.5);  // one cubic is near the circle's arc
    // Half the length reaches the top of the arc, heading the other way along x.
    it.SetDistance(it.GetBaselineLength() / 2);
    Point p;
    float angle;
    it.GetPosition(p, angle);
    EXPECT_NEAR(p.mX, 50, 0.2);
    EXPECT_NEAR(p.mY, 60, 0.2);
    EXPECT_NEAR(std::fabs(angle), 0, 0.05);
    // Past the end the parameter stays at about 1.
    it.SetDistance(1000);
    EXPECT_NEAR(it.GetT(), 1, 0.01);

    Bezier2DIterator other;
    other.MakeSemicircle(Point(0, 0), 10, float(M_PI / 2), false);
    EXPECT_NEAR(other.GetBezier().mPoints[0].mX, 0, 1e-4);
    EXPECT_NEAR(other.GetBezier().mPoints[0].mY, 10, 1e-4);
}

TEST(LinesIntersect2D, CrossingTouchingAndParallel) {
    struct Case {
        Point a1, a2, b1, b2;
        bool crosses;
    };
    const Case cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {{0, 0}, {10, 0}, {10, -5}, {10, 5}, true},   // touching at an end counts
        {{0, 0}, {10, 0}, {11, -5}, {11, 5}, false},  // the lines cross, the segments do not
        {{0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},  // collinear and overlapping: parallel
    };
    for (const Case& c : cases) EXPECT_EQ(LinesIntersect2D(c.a1, c.a2, c.b1, c.b2), c.crosses);
}

LineLayout GlyphRow(int count, float advance, float width) {
    LineLayout line;
    for (int i = 0; i < count; ++i) {
        GlyphLayoutInfo g;
        g.mfPenX = float(i) * advance;
        g.mfAdvance = advance;
        g.mfX1 = g.mfPenX;
        g.mfX2 = g.mfPenX + width;
        g.mfY1 = -10;
        g.mfY2 = 0;
        line.mGlyphArray.push_back(GlyphId(i));
        line.mGlyphLayoutInfoArray.push_back(g);
    }
    line.mLineMetrics.mfWidth = float(count) * advance;
    return line;
}

TEST(BaselineLayout, PlacesAlignsAndPushesApart) {
    Bezier2DIterator it;
    it.MakeLine(Point(0, 100), Point(100, 100));
    LineLayout line = GlyphRow(3, 10, 8);
    std::vector<GlyphLayoutInfoEx> out(3);
    BaselineLayout layout;
    layout.FollowBaseline(line, out.data(), it, 0, 0, 0, 0);
    // Each box's centre sits at its pen distance plus half its width, on the line's y.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(out[i].mCorners[0].mX, float(i) * 10, 1e-3) << i;
        EXPECT_NEAR(out[i].mCorners[0].mY, 90, 1e-3);
        EXPECT_NEAR(out[i].mCorners[2].mX, float(i) * 10 + 8, 1e-3);
        EXPECT_FLOAT_EQ(out[i].mfAdvance, 10);
    }
    // Right-aligned: the last box ends at the path's end; right-to-left swaps left for right.
    layout.FollowBaseline(line, out.data(), it, 0, 0, 2, 0);
    EXPECT_NEAR(out[2].mCorners[1].mX, 100 - 2, 1e-3);
    layout.FollowBaseline(line, out.data(), it, 0, 0, 0, 1);
    EXPECT_NEAR(out[0].mCorners[0].mX, 70, 1e-3);
    // Centred on a path shorter than the text, it starts before the path.
    Bezier2DIterator shortPath;
    shortPath.MakeLine(Point(0, 0), Point(20, 0));
    layout.FollowBaseline(line, out.data(), shortPath, 0, 0, 1, 0);
    EXPECT_NEAR(out[0].mCorners[0].mX, -5, 1e-3);

    // On a straight path the boxes' edges are parallel: nothing counts as overlapping, nothing is pushed.
    LineLayout tight = GlyphRow(2, 5, 8);
    layout.FollowBaseline(tight, out.data(), it, 0, 0, 0, 0);
    EXPECT_NEAR(out[1].mCorners[0].mX, 5, 1e-3);
    // Inside a tight arc the tops lean together; the second glyph is pushed on until the edges part.
    Bezier2DIterator arc;
    arc.MakeSemicircle(Point(0, 0), 12, 0, true);
    LineLayout touching = GlyphRow(2, 8, 8);
    layout.FollowBaseline(touching, out.data(), arc, 0, 4, 0, 0);
    EXPECT_FALSE(GlyphsOverlap(out[0], out[1]));
    arc.SetDistance(4 + 8 + 4);
    Point unpushed;
    float angle;
    arc.GetPosition(unpushed, angle);
    Point centre((out[1].mCorners[2].mX + out[1].mCorners[3].mX) / 2,
                 (out[1].mCorners[2].mY + out[1].mCorners[3].mY) / 2);
    EXPECT_GT(Bezier::GetDistance(unpushed, centre), 0.1f);
}

}  // namespace
