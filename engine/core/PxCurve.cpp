/*
 * Evaluates quadratic pieces and strings them along one axis. Each added curve starts where the
 * previous one ended, so evaluation finds the piece covering x and rescales x to that piece's own
 * 0 to 1 range.
 */
#include "engine/core/PxCurve.h"

namespace pellix {

namespace {
PxPointF lerp(const PxPointF& a, const PxPointF& b, float t) {
    return PxPointF(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
}
}  // namespace

void PxCurveBQuadratic::interpolate(float t, PxPointF& out) {
    if (t <= 0) {
        out = p0;
    } else if (t >= 1) {
        out = p2;
    } else {
        // Repeated interpolation: with x values 0, 0 and 1 at t = 0.5, the inner results are 0 and
        // 0.5, and the outer one is 0.25.
        out = lerp(lerp(p0, p1, t), lerp(p1, p2, t), t);
    }
}

void PxSpline::init(uint32_t capacity, float start) {
    // Frees earlier curves before their array pointer is overwritten.
    reset();
    m_pCurves = new PxCurveData[capacity]();
    m_uiCapacity = capacity;
    m_uiCount = 0;
    m_fStart = m_fEnd = start;
}

bool PxSpline::addCurve(PxCurve* curve, float length) {
    if (m_uiCount >= m_uiCapacity) {
        delete curve;
        return false;
    }
    m_pCurves[m_uiCount++] = PxCurveData{curve, m_fEnd, length};
    m_fEnd += length;
    return true;
}

void PxSpline::interpolate(float x, PxPointF& out) {
    for (uint32_t i = 0; i < m_uiCount; ++i) {
        const PxCurveData& d = m_pCurves[i];
        bool covers;
        if (i == 0)
            covers = x < d.start + d.length;
        else if (i == m_uiCount - 1)
            covers = x >= d.start;
        else
            covers = x >= d.start && x < d.start + d.length;
        if (covers) {
            // With start 0 and lengths 2 and 3, x = 3.5 falls in the second piece at t = 1.5 / 3 =
            // 0.5.
            if (d.curve) d.curve->interpolate((x - d.start) / d.length, out);
            return;
        }
    }
}

void PxSpline::reset() {
    for (uint32_t i = 0; i < m_uiCount; ++i) {
        delete m_pCurves[i].curve;
        m_pCurves[i].curve = nullptr;
    }
    delete[] m_pCurves;
    m_pCurves = nullptr;
    m_uiCapacity = m_uiCount = 0;
    m_fStart = m_fEnd = 0;
}

}  // namespace pellix
