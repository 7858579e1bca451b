/*
 * Places the glyphs of a line along a curve. FollowBaseline asks an iterator for the point and
 * angle at each glyph's centre, TransformGlyph turns the glyph's box there, and GlyphsOverlap
 * decides whether to push it further along. Bezier2DIterator finds such points on one cubic:
 * SetDistance converts a length into the curve parameter and GetPosition evaluates it on demand.
 * Both rely on Bezier2D::Set having measured the curve first.
 */
#include "text/layout/Baseline.h"

#include <cmath>

namespace Qel::Text {

float Bezier::GetDistance(const Point& p, const Point& q) {
    float dx = q.mX - p.mX, dy = q.mY - p.mY;
    return std::sqrt(dx * dx + dy * dy);
}

float Bezier::GetAngle(const Point& p, const Point& q) {
    return std::atan2(q.mY - p.mY, q.mX - p.mX);
}

// The coordinates are read before out is written, so out may be the same object as point;
// MakeSemicircle rotates its points in place this way.
void RotatePoint2D(const Point& centre, const Point& point, float angle, Point& out) {
    float c = std::cos(angle), s = std::sin(angle);
    float x = point.mX - centre.mX, y = point.mY - centre.mY;
    out = Point(x * c - y * s + centre.mX, x * s + y * c + centre.mY);
}

// Solves for the fractions s and u along the two segments where their lines meet; touching ends
// count. For (0,0)-(2,2) and (0,2)-(2,0), den is 8 and both fractions are 0.5. Parallel segments
// report false, even when they lie on each other.
bool LinesIntersect2D(const Point& a1, const Point& a2, const Point& b1, const Point& b2) {
    float den = (a2.mX - a1.mX) * (b1.mY - b2.mY) - (b1.mX - b2.mX) * (a2.mY - a1.mY);
    if (std::fabs(den) < 0.01f) return false;
    float s = ((b1.mX - a1.mX) * (b1.mY - b2.mY) - (b1.mX - b2.mX) * (b1.mY - a1.mY)) / den;
    float u = ((a2.mX - a1.mX) * (b1.mY - a1.mY) - (b1.mX - a1.mX) * (a2.mY - a1.mY)) / den;
    return s >= 0 && s <= 1 && u >= 0 && u <= 1;
}

// Centres the box on position horizontally, then turns it about that point. A box from x 10 to 20
// placed at x 100 gets dx 85 and spans 95 to 105 before turning.
void TransformGlyph(const GlyphLayoutInfo& glyph, GlyphLayoutInfoEx& out, const Point& position, float angle,
                    float baselineOffset) {
    float dx = position.mX - (glyph.mfX1 + glyph.mfX2) / 2;
    float dy = position.mY - baselineOffset;
    const Point corners[4] = {Point(glyph.mfX1 + dx, glyph.mfY1 + dy), Point(glyph.mfX2 + dx, glyph.mfY1 + dy),
                              Point(glyph.mfX2 + dx, glyph.mfY2 + dy), Point(glyph.mfX1 + dx, glyph.mfY2 + dy)};
    for (int i = 0; i < 4; ++i) RotatePoint2D(position, corners[i], angle, out.mCorners[i]);
}

// Compares the X2 edge of the previous box with the X1 edge of the next. On a straight baseline
// these edges are parallel, so no overlap is found and glyphs keep their normal spacing.
bool GlyphsOverlap(const GlyphLayoutInfoEx& previous, const GlyphLayoutInfoEx& next) {
    return LinesIntersect2D(previous.mCorners[1], previous.mCorners[2], next.mCorners[0], next.mCorners[3]);
}

void Bezier2D::GetPoint(float t, Point& point) const {
    float u = 1 - t;
    float a = u * u * u, b = 3 * t * u * u, c = 3 * t * t * u, d = t * t * t;
    point = Point(a * mPoints[0].mX + b * mPoints[1].mX + c * mPoints[2].mX + d * mPoints[3].mX,
                  a * mPoints[0].mY + b * mPoints[1].mY + c * mPoints[2].mY + d * mPoints[3].mY);
}

// Measures the curve as 64 chords. It counts as even when the longest chord exceeds the shortest
// by less than half of the shortest: 1 and 1.4 pass, 1 and 1.6 do not.
void Bezier2D::Set(const Point points[4]) {
    for (int i = 0; i < 4; ++i) mPoints[i] = points[i];
    float length = 0, shortest = 1000000, longest = 0;
    Point previous;
    GetPoint(0, previous);
    for (int k = 1; k <= 64; ++k) {
        Point p;
        GetPoint(float(k) * 0.015625f, p);
        float chord = Bezier::GetDistance(previous, p);
        length += chord;
        if (chord < shortest) shortest = chord;
        if (chord > longest) longest = chord;
        previous = p;
    }
    mfLength = length;
    // A curve of no length has nothing to parameterise unevenly.
    mbEvenlyParameterized = shortest > 0 ? std::fabs(shortest - longest) / shortest < 0.5f : true;
}

void Bezier2DIterator::SetBezier(const Bezier2D& curve) {
    if (&curve != &mBezier) mBezier = curve;
    mfT = 0;
    mfDistance = 0;
    mPosition = mBezier.mPoints[0];
    mfAngle = 0;
}

// Control points at the thirds make the cubic move at constant speed, so distance divided by
// length is the parameter.
void Bezier2DIterator::MakeLine(const Point& a, const Point& b) {
    Point p[4] = {a, Point(a.mX + (b.mX - a.mX) * 0.333333f, a.mY + (b.mY - a.mY) * 0.333333f),
                  Point(a.mX + (b.mX - a.mX) * 0.666666f, a.mY + (b.mY - a.mY) * 0.666666f), b};
    mBezier.Set(p);
    mBezier.mbEvenlyParameterized = true;
    SetBezier(mBezier);
}

// Control points 4/3 of the radius out bring the middle of the curve to the radius: for r 30 they
// lie at 40, and their joint weight of 0.75 at t 0.5 gives 30. The direction only swaps the end it
// starts from.
void Bezier2DIterator::MakeSemicircle(const Point& c, float r, float angle, bool clockwise) {
    float s = clockwise ? r : -r;
    Point p[4] = {Point(c.mX - s, c.mY), Point(c.mX - s, c.mY + r * 1.333333f), Point(c.mX + s, c.mY + r * 1.333333f),
                  Point(c.mX + s, c.mY)};
    if (angle != 0)
        for (Point& q : p) RotatePoint2D(c, q, angle, q);
    mBezier.Set(p);
    mBezier.mbEvenlyParameterized = false;
    SetBezier(mBezier);
}

// Only marks the position as stale; GetPosition does the work once and keeps the result until the
// next call here.
void Bezier2DIterator::SetT(float t) {
    mfT = t;
    mfAngle = kAngleNotComputed;
}

void Bezier2DIterator::SetDistance(float d) {
    mfDistance = d;
    float t;
    if (mBezier.mbEvenlyParameterized) {
        // A distance outside the curve gives a parameter outside 0 to 1, which carries on past the
        // end. The walk below instead stays between half a step and 1 for a negative or too large
        // distance.
        t = mBezier.mfLength > 0 ? d / mBezier.mfLength : 0;
    } else {
        // Walk the curve in 640 steps until the accumulated chords pass d.
        const float step = 1.0f / 640;
        Point previous;
        mBezier.GetPoint(0, previous);
        float length = 0;
        bool found = length > d;
        t = found ? step / 2 : 0;
        for (int k = 1; !found && float(k) * step < 1.001f; ++k) {
            Point p;
            float tk = float(k) * step;
            mBezier.GetPoint(tk, p);
            length += Bezier::GetDistance(previous, p);
            previous = p;
            t = tk;
            if (length > d) {
                t = tk + step / 2;
                found = true;
            }
        }
    }
    SetT(t);
}

void Bezier2DIterator::GetPosition(Point& point, float& angle) {
    if (mfAngle == kAngleNotComputed) {
        Point ahead;
        mBezier.GetPoint(mfT, mPosition);
        // At the end of the curve this evaluates t 1.02, where the polynomial still continues, so
        // the last point has a direction too.
        mBezier.GetPoint(mfT + 0.02f, ahead);
        mfAngle = Bezier::GetAngle(mPosition, ahead);
    }
    point = mPosition;
    angle = mfAngle;
}

// The caller provides out with room for every glyph placed. Direction 1 swaps alignments 0 and 2
// and leaves 1 centred.
void BaselineLayout::FollowBaseline(const LineLayout& line, GlyphLayoutInfoEx* out, BaselineIterator& iterator,
                                    float baselineOffset, float startDistance, int32_t hAlignment, int32_t direction) {
    float length = iterator.GetBaselineLength();
    if (direction == 1) {
        if (hAlignment == 0)
            hAlignment = 2;
        else if (hAlignment == 2)
            hAlignment = 0;
    }
    float width = line.mLineMetrics.mfWidth;
    // For length 200 and width 120, alignment 1 starts at 40 and alignment 2 at 80. A line wider
    // than the curve gets a negative start.
    float start = hAlignment == 1 ? (length - width) / 2 : hAlignment == 2 ? length - width : 0;
    start += startDistance;
    uint32_t n = line.GetGlyphCount();
    if (line.mGlyphLayoutInfoArray.size() < n) n = uint32_t(line.mGlyphLayoutInfoArray.size());
    for (uint32_t i = 0; i < n; ++i) {
        const GlyphLayoutInfo& g = line.mGlyphLayoutInfoArray[i];
        out[i].mpFont = g.mpFont;
        float w = g.mfX2 - g.mfX1;
        float cx = g.mfX1 + w / 2 - g.mfPenX;
        float h = std::fabs(g.mfY1 - g.mfPenY);
        // Bounds the pushing below. With h 8, each push is 0.25 and the limit is 17 further on, so
        // the loop gives up after 68 pushes and keeps the last placement tried.
        float limit = start + 2 * h + 1;
        for (;;) {
            Point position;
            float angle;
            iterator.SetDistance(start + cx);
            iterator.GetPosition(position, angle);
            TransformGlyph(g, out[i], position, angle, baselineOffset);
            if (i == 0 || !GlyphsOverlap(out[i - 1], out[i])) break;
            // A zero-height glyph has no step to push by; it stays where it overlaps.
            if (h <= 0) break;
            start += h / 32;
            if (!(start < limit)) break;
        }
        out[i].mfAdvance = g.mfAdvance;
        // Any push stays in start, so the glyphs after it move along too.
        start += g.mfAdvance;
    }
}

}  // namespace Qel::Text
