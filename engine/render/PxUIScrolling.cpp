// Kinetic scrolling of an element's content along its scroll axis: the content follows the finger while it is
// down, keeps the finger's velocity when it lifts and slows under a constant friction; with bounces on it runs
// past an edge, brakes hard and springs back to the edge on a parabola whose vertex lies on the edge.
//
// P is the content position along the axis (0 at rest at the start, negative when scrolled forward), S the
// content size and V the element's size. The content is past the end when P + S < V and before the start when
// P > 0. Positions are whole pixels, truncated toward zero; the parabolas are evaluated in closed form from the
// time since their phase began.

#include <algorithm>

#include "engine/render/PxUIElement.h"

namespace pellix {

namespace {

// One table serves all elements, so a change made through getMutableScrollConstants() shows the
// next time an element reads it. Friction differs: updateScrolling() slows the content by the
// element's own m_fFriction, not by the entry here.
PxUIElement::ScrollConstants globalScrollConstants = {
    -150.0f,   // friction
    0.0f,      // stopSpeed
    5000.0f,   // maxSpeed
    0.1f,      // unused
    0.3f,      // bounceRecede
    2.5f,      // bounceTimeout
    6.0f,      // overshootBrake
    250.0f,    // minBounceSpeed
    100.0f,    // minEdgeSpeed
    0.2f,      // releasePause
    -0.1337f,  // noSnapTarget
    0.25f,     // holdDelay
};

}  // namespace

const PxUIElement::ScrollConstants* const PxUIElement::s_kScrollConstants = &globalScrollConstants;

PxUIElement::ScrollConstants* PxUIElement::getMutableScrollConstants() {
    return &globalScrollConstants;
}

// Content exactly as large as the element counts as scrollable: 400 in 400 returns true, 399 in
// 400 returns false.
bool PxUIElement::isScrollable(const PxRect& content) const {
    if (m_iScrollDirection == 0) return content.height >= m_worldBounds.height;
    if (m_iScrollDirection == 1) return content.width >= m_worldBounds.width;
    return false;
}

void PxUIElement::setScrollVelocity(float v) {
    const float max = s_kScrollConstants->maxSpeed;
    m_fVelocity = v < -max ? -max : (v > max ? max : v);
}

// The check keeps the index inside the two-entry arrays, since an enum parameter can carry other
// values. A null callback switches that notification off.
void PxUIElement::setScrollCB(ScrollCallback which, ScrollCallbackFunction callback, void* data) {
    if (which != SCROLL_BEGAN && which != SCROLL_ENDED) return;
    m_scrollCallbacks[which] = callback;
    m_scrollCallbackData[which] = data;
}

// The callback runs synchronously, in the middle of touch handling or an update. It must not
// delete the element, because the callers go on to use it, for instance in updateBounds().
void PxUIElement::runScrollCallback(ScrollCallback which) {
    if (m_scrollCallbacks[which]) m_scrollCallbacks[which](this, m_scrollCallbackData[which]);
}

// The pan takes one second whatever the distance. The target is not clamped to the scroll range,
// and content panned outside it stays there, because the free phase leaves content without
// velocity alone. A new touch cancels the pan.
void PxUIElement::autoPanToPosition(int32_t target) {
    m_bAutoPan = true;
    m_iAutoPanTarget = target;
    m_iAutoPanStart = scrollPosition(m_contentRect);
    m_fAutoPanDuration = 1.0f;
    m_fAutoPanElapsed = 0;
}

// Content larger than the element rests at V - S when it is past the end: S = 1000 and V = 400
// give -600. Everything else rests at 0. The callback comes last so that a velocity or pan it sets
// is not overwritten by the resets.
void PxUIElement::endAtEdge(PxRect& content) {
    const int32_t S = scrollContentSize(content);
    const int32_t V = scrollViewSize();
    scrollPosition(content) = (S > V && m_bPastEnd) ? V - S : 0;
    m_iScrollPhase = ScrollFree;
    m_fVelocity = 0;
    m_fPhaseTime = 0;
    runScrollCallback(SCROLL_ENDED);
}

// The caller sets m_fPhaseVelocity first, pointing toward the edge, and passes a signed distance:
// positive before the start, negative past the end. With a = v0^2 / 2d the velocity reaches 0
// exactly on the edge. For d = 50 and v0 = -500, a is 2500 and the vertex comes at 0.2 s, where 50
// - 100 + 50 = 0.
void PxUIElement::beginSpringBack(PxRect& content, float distance) {
    // Content already at the edge has no parabola to run (a = v0^2 / 2d would be infinite): it ends there at once.
    if (distance == 0) {
        endAtEdge(content);
        return;
    }
    m_fPhaseAcceleration = m_fPhaseVelocity * m_fPhaseVelocity / (2 * distance);
    m_fPhasePosition = float(scrollPosition(content));
    m_fPhaseTime = 0;
    m_iScrollPhase = ScrollSpringingBack;
}

// A pan in progress is cancelled even when the touch is then refused. Storing the touch start also
// suspends updateScrolling(), which runs only while both coordinates are -1.
bool PxUIElement::touchBeganScrolling(PxRect& content, const PxTouchArgs& args) {
    m_bAutoPan = false;
    if (!isScrollable(m_contentRect)) return false;
    m_fLastTouchTime = float(args.time);
    m_fVelocity = 0;
    m_iTouchStartX = args.x;
    m_iTouchStartY = args.y;
    runScrollCallback(SCROLL_BEGAN);
    int32_t& P = scrollPosition(content);
    const int32_t S = scrollContentSize(content);
    const int32_t V = scrollViewSize();
    // Catching content during an overshoot or spring-back puts it on the edge at once, so the drag
    // starts from a position in range. m_iDragStart has to be taken after this, as each later move
    // is measured from it.
    if (!m_bFreeScrolling) {
        if (P > 0) P = 0;
        if (P + S < V && S > V) P = V - S;
    }
    m_iDragStart = P;
    m_iScrollPhase = ScrollFree;
    updateBounds();
    return true;
}

bool PxUIElement::touchMovedScrolling(PxRect& content, const PxTouchArgs& args) {
    if (m_iScrollDirection == -1 || m_iTouchStartX == -1 || m_iTouchStartY == -1) return false;
    const bool vertical = m_iScrollDirection == 0;
    const int32_t coordinate = vertical ? args.y : args.x;
    const int32_t previous = vertical ? args.prevY : args.prevX;
    const int32_t start = vertical ? m_iTouchStartY : m_iTouchStartX;
    // Requiring time to have advanced avoids a division by zero. A move that leaves the coordinate
    // unchanged does not touch m_fLastTouchTime, which is how touchEndedScrolling() can tell that
    // the finger rested before lifting.
    if (args.time > double(m_fLastTouchTime) && coordinate != previous) {
        setScrollVelocity(float(double(coordinate - previous) / (args.time - double(m_fLastTouchTime))));
        int32_t& P = scrollPosition(content);
        // The position comes from the whole distance since the touch began, not from summed steps,
        // so no error builds up. A drag start of -100 with the finger going from 300 to 250 gives
        // -150.
        P = m_iDragStart + (coordinate - start);
        m_fLastTouchTime = float(args.time);
        // With bounces on, the content follows the finger outside its range and the release sorts
        // it out.
        if (!m_bBounces && !m_bFreeScrolling) {
            const int32_t S = scrollContentSize(content);
            const int32_t V = scrollViewSize();
            if (P + S < V) {
                P = V - S;
            } else if (P > 0) {
                P = 0;
            }
        }
    }
    updateBounds();
    return true;
}

// Decides how the content goes on after the finger lifts: spring back, overshoot further, or
// scroll freely. Only the setup happens here; updateScrolling() does the moving. The pause matters
// only for content in range.
bool PxUIElement::touchEndedScrolling(PxRect& content, const PxTouchArgs& args) {
    if (m_iScrollDirection == -1 || m_iTouchStartX == -1 || m_iTouchStartY == -1) return false;
    const ScrollConstants& k = *s_kScrollConstants;
    const bool paused = args.time - double(m_fLastTouchTime) > double(k.releasePause);
    const int32_t P = scrollPosition(content);
    const int32_t S = scrollContentSize(content);
    const int32_t V = scrollViewSize();
    bool outside = false;
    if (m_bBounces && !m_bFreeScrolling) {
        m_bPastEnd = P + S < V;
        outside = m_bPastEnd || P > 0;
    }
    if (outside) {
        // Content that fits has a single resting place, 0, on either side of it.
        if (S <= V) {
            m_fVelocity = std::min(m_fVelocity, -k.minBounceSpeed);
            m_fPhaseVelocity = m_fVelocity;
            beginSpringBack(content, float(P));
            // beginSpringBack() squares the velocity, so the sign can be turned afterwards. P =
            // -50 with speed 250 gives a = -625, and a start velocity of +250 then reaches 0 after
            // 0.4 s.
            if (P < 0) m_fPhaseVelocity = -m_fPhaseVelocity;
        } else if (m_bPastEnd && m_fVelocity >= 0) {
            // Content released outside its range with no velocity springs back too, as if moving inward,
            // rather than stopping where it is.
            m_fVelocity = std::max(m_fVelocity, k.minBounceSpeed);
            m_fPhaseVelocity = m_fVelocity;
            // The distance is negative here: P = -650, S = 1000 and V = 400 give -50.
            beginSpringBack(content, float(P + S - V));
        } else if (!m_bPastEnd && m_fVelocity <= 0) {
            m_fVelocity = std::min(m_fVelocity, -k.minBounceSpeed);
            m_fPhaseVelocity = m_fVelocity;
            beginSpringBack(content, float(P));
        } else {
            // What remains is content still moving outward. It keeps at least minEdgeSpeed, so -30
            // becomes -100, and the peak starts at the present overshoot for updateScrolling() to
            // deepen.
            if (m_fVelocity < 0) m_fVelocity = std::min(m_fVelocity, -k.minEdgeSpeed);
            if (m_fVelocity > 0) m_fVelocity = std::max(m_fVelocity, k.minEdgeSpeed);
            m_iScrollPhase = ScrollOvershootStarting;
            m_fPeakOvershoot = float(m_bPastEnd ? P + S - V : P);
        }
    } else {
        if (paused) {
            // The callback has to run here, because the free phase does nothing for a velocity of
            // 0 and would not report the end.
            m_fVelocity = 0;
            runScrollCallback(SCROLL_ENDED);
        }
        m_iScrollPhase = ScrollFree;
    }
    updateBounds();
    return true;
}

// Advances the content by one frame. A pan takes precedence over the phases, and each call handles
// one phase, so a phase change takes effect on the next call.
void PxUIElement::updateScrolling(PxRect& content, float dt) {
    if (m_iTouchStartX != -1 || m_iTouchStartY != -1 || m_iScrollDirection == -1) return;
    const ScrollConstants& k = *s_kScrollConstants;
    int32_t& P = scrollPosition(content);
    const int32_t S = scrollContentSize(content);
    const int32_t V = scrollViewSize();

    if (m_bAutoPan) {
        m_fAutoPanElapsed += dt;
        if (m_fAutoPanElapsed >= m_fAutoPanDuration) {
            m_bAutoPan = false;
            m_iScrollPhase = ScrollFree;
            setScrollVelocity(0);
            P = m_iAutoPanTarget;
        } else {
            P = int32_t(PxUtil::interpolateF(float(m_iAutoPanStart), float(m_iAutoPanTarget), m_fAutoPanElapsed,
                                             m_fAutoPanDuration, InterpolationEaseOut));
        }
        updateBounds();
        return;
    }

    switch (m_iScrollPhase) {
        case ScrollOvershootStarting:
            // Braking in proportion to the speed makes the outward run last 1/6 s at any speed,
            // with the default factor of 6. A velocity of -900 gives a = 5400 and carries the
            // content 75 pixels further.
            m_fPhaseAcceleration = -m_fVelocity * k.overshootBrake;
            m_iScrollPhase = ScrollOvershooting;
            m_fPhaseTime = 0;
            m_fPhaseVelocity = m_fVelocity;
            m_fPhasePosition = float(P);
            break;
        case ScrollOvershooting: {
            m_fPhaseTime += dt;
            const float t = m_fPhaseTime;
            // Evaluated from the phase's start values, so truncating P to whole pixels does not
            // add up over frames.
            P = int32_t(m_fPhaseAcceleration * t * t / 2 + m_fPhaseVelocity * t + m_fPhasePosition);
            const float recede = 1 - k.bounceRecede;
            if (m_bPastEnd) {
                const float o = float(P + S - V);
                // Past the end the overshoot is negative, so a smaller value is a deeper one. With
                // a peak of -75 the spring-back starts once o rises above -52.5. The test for o >=
                // 0 must come before that one, which such values would also pass.
                if (o < m_fPeakOvershoot) {
                    m_fPeakOvershoot = o;
                } else if (o >= 0) {
                    // A long frame carried the content back over the edge: there is nothing to spring back.
                    endAtEdge(content);
                } else if (o > m_fPeakOvershoot * recede) {
                    // The spring-back takes over the speed reached so far, which avoids a jerk.
                    // This must precede beginSpringBack(), which replaces the acceleration and
                    // resets the time.
                    m_fPhaseVelocity += m_fPhaseAcceleration * t;
                    beginSpringBack(content, o);
                }
            } else {
                // The mirror case before the start, where overshoot is positive and equals P.
                if (float(P) > m_fPeakOvershoot) {
                    m_fPeakOvershoot = float(P);
                } else if (P <= 0) {
                    endAtEdge(content);
                } else if (float(P) < m_fPeakOvershoot * recede) {
                    m_fPhaseVelocity += m_fPhaseAcceleration * t;
                    beginSpringBack(content, float(P));
                }
            }
            break;
        }
        case ScrollSpringingBack: {
            // The velocity's sign is compared before and after the step. A change means the vertex
            // on the edge has been passed, and following the parabola further would carry the
            // content away again, so it is set on the edge. The timeout bounds very slow returns.
            const bool s1 = m_fPhaseAcceleration * m_fPhaseTime + m_fPhaseVelocity >= 0;
            m_fPhaseTime += dt;
            const float t = m_fPhaseTime;
            const bool s2 = m_fPhaseAcceleration * t + m_fPhaseVelocity >= 0;
            if (t >= k.bounceTimeout || s1 != s2) {
                endAtEdge(content);
            } else {
                P = int32_t(m_fPhaseAcceleration * t * t / 2 + m_fPhaseVelocity * t + m_fPhasePosition);
            }
            break;
        }
        default:
            if (m_fVelocity == 0) {
                if (m_fSnapPosition != k.noSnapTarget) content.x = int32_t(m_fSnapPosition);
                break;
            }
            // The comparison with noSnapTarget is exact. A pending snap lets the content coast
            // until its timer runs out, then places it and stops it.
            if (m_fSnapPosition != k.noSnapTarget) {
                m_fSnapTimer -= dt;
                if (m_fSnapTimer <= 0) {
                    content.x = int32_t(m_fSnapPosition);
                    m_fVelocity = 0;
                    runScrollCallback(SCROLL_ENDED);
                }
            }
            P = int32_t(float(P) + m_fVelocity * dt);
            if (!m_bFreeScrolling && (P > 0 || P + S < V)) {
                // Returning early leaves the velocity without this frame's friction, and the next
                // call starts the overshoot from it.
                if (m_bBounces) {
                    m_iScrollPhase = ScrollOvershootStarting;
                    m_bPastEnd = P + S < V;
                    m_fPeakOvershoot = float(m_bPastEnd ? P + S - V : P);
                    updateBounds();
                    return;
                }
                // Without bounces only the position is clamped. The velocity keeps running down,
                // so SCROLL_ENDED comes when it is used up, not when the edge is hit.
                if (S <= V || P > 0) {
                    P = 0;
                } else {
                    P = V - S;
                }
            }
            // m_fFriction is expected to be negative, hence added to a positive velocity and
            // subtracted from a negative one. At -150, a velocity of 300 lasts about 2 s. Setting
            // 0 after the crossing keeps friction from reversing the motion.
            if (m_fVelocity > 0) {
                m_fVelocity += m_fFriction * dt;
                if (m_fVelocity < k.stopSpeed) {
                    m_fVelocity = 0;
                    runScrollCallback(SCROLL_ENDED);
                }
            } else if (m_fVelocity < 0) {
                m_fVelocity -= m_fFriction * dt;
                if (m_fVelocity > -k.stopSpeed) {
                    m_fVelocity = 0;
                    runScrollCallback(SCROLL_ENDED);
                }
            }
            break;
    }
    updateBounds();
}

}  // namespace pellix
