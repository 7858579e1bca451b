#pragma once
// 2D curves evaluated by a parameter, and a spline that lays curve pieces end to end along the parameter axis.
// The board's camera transitions ease through a two-piece spline of quadratic pieces.

#include <cstdint>

#include "engine/core/PxPointF.h"

namespace pellix {

class PxCurve {
public:
    virtual ~PxCurve() = default;
    virtual void interpolate(float t, PxPointF& out) = 0;
};

// A quadratic Bezier piece; the owner writes the control points directly (all 0 when constructed).
class PxCurveBQuadratic : public PxCurve {
public:
    PxPointF p0, p1, p2;

    // t is clamped to the piece: at or below 0 gives p0, at or above 1 gives p2.
    void interpolate(float t, PxPointF& out) override;
};

class PxSpline {
public:
    struct PxCurveData {
        PxCurve* curve = nullptr;
        float start = 0;
        float length = 0;
    };

    PxSpline() = default;
    virtual ~PxSpline() { reset(); }
    PxSpline(const PxSpline&) = delete;
    PxSpline& operator=(const PxSpline&) = delete;

    // Makes room for the curves to come; an existing array is released first.
    void init(uint32_t capacity, float start);
    // Takes ownership of the curve and lays it after the last one. A curve beyond the capacity is refused (and
    // deleted, since the spline was given it): the answer is then false.
    bool addCurve(PxCurve* curve, float length);
    // Parameters before the first curve's end belong to it, those from the last curve's start on to the last;
    // t = (x - start) / length of that curve. With no curve to evaluate, out is left as it was.
    void interpolate(float x, PxPointF& out);
    // Deletes the curves and releases the array.
    void reset();

    uint32_t getCount() const { return m_uiCount; }
    float getStart() const { return m_fStart; }
    float getEnd() const { return m_fEnd; }

private:
    PxCurveData* m_pCurves = nullptr;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiCount = 0;
    float m_fStart = 0;
    float m_fEnd = 0;
};

}  // namespace pellix
