// Text laid out on a straight line bent along a curve: a baseline iterator walks a path by arc length and gives
// position and direction; the baseline layout stands each glyph's box on the path, turned to its direction, and
// pushes a glyph on while it would overlap its neighbour. The path is one cubic Bezier curve, made from four
// points, a straight segment or a semicircle.
#pragma once

#include "text/Font.h"
#include "text/layout/LineLayout.h"

namespace Qel::Text {

namespace Bezier {
float GetDistance(const Point& p, const Point& q);
float GetAngle(const Point& p, const Point& q);  // radians, atan2 of q - p
}  // namespace Bezier

void RotatePoint2D(const Point& centre, const Point& point, float angle, Point& out);
// Whether segment a1-a2 crosses segment b1-b2; (nearly) parallel segments never do.
bool LinesIntersect2D(const Point& a1, const Point& a2, const Point& b1, const Point& b2);

// A glyph placed on a path: its box corners after the turn, top-left, top-right, bottom-right, bottom-left.
struct GlyphLayoutInfoEx {
    Font* mpFont = nullptr;
    float mfPenX = 0;  // not set by the baseline layout
    float mfPenY = 0;
    float mfAdvance = 0;
    Point mCorners[4];
};

void TransformGlyph(const GlyphLayoutInfo& glyph, GlyphLayoutInfoEx& out, const Point& position, float angle,
                    float baselineOffset);
// The previous glyph's right edge crosses the next glyph's left edge.
bool GlyphsOverlap(const GlyphLayoutInfoEx& previous, const GlyphLayoutInfoEx& next);

class Bezier2D {
public:
    Bezier2D() = default;
    // Copies the points and measures the curve by 64 chords.
    void Set(const Point points[4]);
    void GetPoint(float t, Point& point) const;

    Point mPoints[4];
    float mfLength = 0;
    bool mbEvenlyParameterized = false;  // arc length grows about linearly with t
};

class BaselineIterator {
public:
    virtual ~BaselineIterator() = default;
    virtual float GetT() const = 0;
    virtual void SetT(float t) = 0;
    virtual float GetDistance() const = 0;
    virtual void SetDistance(float d) = 0;
    virtual void MoveDistance(float dd) = 0;
    virtual float GetBaselineLength() const = 0;
    virtual void GetPosition(Point& point, float& angle) = 0;
};

class Bezier2DIterator : public BaselineIterator {
public:
    static constexpr float kAngleNotComputed = 999;

    void SetBezier(const Bezier2D& curve);
    void MakeLine(const Point& from, const Point& to);
    // From centre.x - radius to centre.x + radius when clockwise is set (else the other way), bulging towards
    // +y, turned about the centre by angle.
    void MakeSemicircle(const Point& centre, float radius, float angle, bool clockwise);
    const Bezier2D& GetBezier() const { return mBezier; }

    float GetT() const override { return mfT; }
    void SetT(float t) override;
    float GetDistance() const override { return mfDistance; }
    void SetDistance(float d) override;
    void MoveDistance(float dd) override { SetDistance(mfDistance + dd); }
    float GetBaselineLength() const override { return mBezier.mfLength; }
    void GetPosition(Point& point, float& angle) override;

private:
    Bezier2D mBezier;
    float mfT = 0;
    float mfDistance = 0;
    Point mPosition;
    float mfAngle = 0;
};

class BaselineLayout {
public:
    // Places every glyph of the line along the iterator's path into out (one entry per glyph), starting at
    // startDistance plus the alignment's offset.
    void FollowBaseline(const LineLayout& line, GlyphLayoutInfoEx* out, BaselineIterator& iterator,
                        float baselineOffset, float startDistance, int32_t hAlignment, int32_t direction);
};

}  // namespace Qel::Text
