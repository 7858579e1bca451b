/*
 * Base behaviour of a UI element: position, alpha and scale relative to a parent, touch handling,
 * animations and loading from a binary layout record. Local values are what callers set; world
 * bounds, clip rectangle and effective alpha and scale are derived from them and the parent's, so
 * a parent has to be current before its children. The touch methods and update() do the shared
 * work and leave the specific part to the my... hooks. Between initAnimation and commitAnimation
 * the position, alpha and scale setters record targets in the animation being defined, and
 * updateAnimations later applies them frame by frame.
 */
#include "engine/render/PxUIElement.h"

#include "engine/render/PxUIContainer.h"
#include "engine/render/PxUISettings.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

// Copied by the constructor, so a change affects only elements created afterwards.
int32_t PxUISettings::m_iDefaultFrameWidth = 0;
bool PxUISettings::m_bAlternateButtonFunctionality = false;

// Field readers.

bool READRECT16(PxRect& dest, Qel::IO::ByteReader& record) {
    // Separate statements fix the order x, y, width, height; as arguments of one call, C++ would
    // leave the order of the reads open. The reader's state is checked once after all four.
    const int16_t x = record.i16();
    const int16_t y = record.i16();
    const int16_t w = record.i16();
    const int16_t h = record.i16();
    if (!record.ok()) {
        dest.set(0, 0, 0, 0);
        return false;
    }
    dest.set(x, y, w, h);
    return true;
}

// Maps four bytes to the range 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2. On a short record
// the colour is cleared to zeros.
bool READCOLOR(PxColor& dest, Qel::IO::ByteReader& record) {
    uint8_t c[4];
    if (!record.bytes(c, 4)) {
        dest.set(0, 0, 0, 0);
        return false;
    }
    dest.set(float(c[0] / 255.0), float(c[1] / 255.0), float(c[2] / 255.0), float(c[3] / 255.0));
    return true;
}

namespace {

void ReportShortRecord(const char* what, const Qel::IO::ByteReader& record) {
    Qel::Log::Error("UI layout record: %s runs past the end of its %zu-byte buffer", what, record.length());
}

// A NaN alpha from a record counts as 0.
float Clamp01(float a) {
    // Negated on purpose: a comparison with NaN is false, so a test for a < 0 would let NaN
    // through to the next line, which would return it.
    if (!(a > 0)) return 0.0f;
    return a > 1 ? 1.0f : a;
}

}  // namespace

// Construction.

PxUIElement::PxUIElement()
    : m_iFrameWidth(PxUISettings::m_iDefaultFrameWidth),
      m_fSnapPosition(s_kScrollConstants->noSnapTarget),
      m_fFriction(s_kScrollConstants->friction) {}

// Pending animations are deleted without their callbacks being called.
PxUIElement::~PxUIElement() {
    m_animations.clear(true);
    // An element deleted while still a child leaves its container's list, so the list never holds a dead node.
    if (m_pParent && m_pParent->m_children.contains(this)) m_pParent->m_children.remove(this);
}

// Without a parent the element is in no child list, so the answer is null and the node's links are
// not consulted.
PxUIElement* PxUIElement::getPrevious() const {
    return m_pParent ? static_cast<PxUIElement*>(PxLinkedList::Node::getPrevious()) : nullptr;
}

PxUIElement* PxUIElement::getNext() const {
    return m_pParent ? static_cast<PxUIElement*>(PxLinkedList::Node::getNext()) : nullptr;
}

// Alignment.

void PxUIElement::setAlignH(AlignH a) {
    m_alignH = a;
    calculateAlignment();
}

void PxUIElement::setAlignV(AlignV a) {
    m_alignV = a;
    calculateAlignment();
}

// Sets both axes and aligns once. This differs from calling the two single setters: where an
// anchor keeps the current position, each run adds the reference again.
void PxUIElement::setAlignment(AlignH h, AlignV v) {
    m_alignH = h;
    m_alignV = v;
    calculateAlignment();
}

void PxUIElement::setAnchorH(AnchorH a) {
    m_anchorH = a;
    calculateAlignment();
}

void PxUIElement::setAnchorV(AnchorV a) {
    m_anchorV = a;
    calculateAlignment();
}

// One alignment run for both axes, as in setAlignment.
void PxUIElement::setAnchor(AnchorH h, AnchorV v) {
    m_anchorH = h;
    m_anchorV = v;
    calculateAlignment();
}

namespace {

// One axis of the alignment. The anchor offset is where the element's anchor point lies relative to its local
// position; anchors that keep the current position add the reference to it again on every run.
float AlignAxis(float current, int32_t alignment, int32_t anchor, float size, const PxUIElement* parent,
                float parentSize, float parentPadding, const PxUIElement* previous, float previousPos,
                float previousSize) {
    // Used as it stands when no anchor offset below replaces it; the alignment reference is then
    // added to the position the element already has.
    float v = current;
    if (anchor == 2) {
        v = size / -2.0f;
    } else if (anchor == 3) {
        v = -size;
    } else if (anchor == 0) {
        // Anchor 0 follows the alignment: the middle for the centred cases 2 and 5, the far edge
        // for 3 and 4. For other alignments the current position stays.
        if (alignment == 2 || alignment == 5) v = size / -2.0f;
        if (alignment == 3 || alignment == 4) v = -size;
    }
    // Cases 2 and 3 refer to the parent's middle and far edge, 4 to 6 to the previous sibling's
    // start, middle and end. A size of 100 centred in a parent of 300 gives -50 + 150 = 100.
    // Without the parent or sibling it needs, a case leaves the offset alone.
    switch (alignment) {
        case 2:
            if (parent) v += parentSize / 2.0f;
            break;
        case 3:
            // Takes half the border padding off the parent's size: size 50 in a parent of 200 with
            // padding 10 ends at -50 + 200 - 5 = 145.
            if (parent) v += parentSize + parentPadding / -2.0f;
            break;
        case 4:
            // With anchor 0 the element ends where its sibling starts: size 40 next to a sibling
            // at 100 gives 60.
            if (previous) v += previousPos;
            break;
        case 5:
            if (previous) v += previousPos + previousSize / 2.0f;
            break;
        case 6:
            // Places the element after its sibling: a current position of 5 with a sibling at 100
            // of size 30 gives 135.
            if (previous) v += previousPos + previousSize;
            break;
        default:
            break;
    }
    return v;
}

}  // namespace

// Recomputes the local position on the aligned axes from the sizes and positions of parent and
// previous sibling, so those have to be set beforehand.
void PxUIElement::calculateAlignment() {
    float x = float(m_iLocalX);
    float y = float(m_iLocalY);
    const PxUIElement* parent = m_pParent;
    const PxUIElement* previous = getPrevious();
    if (m_alignH != ALIGN_H_NONE) {
        x = AlignAxis(x, m_alignH, m_anchorH, float(m_worldBounds.width), parent,
                      parent ? float(parent->m_worldBounds.width) : 0, parent ? float(parent->m_iBorderPaddingX) : 0,
                      previous, previous ? float(previous->m_iLocalX) : 0,
                      previous ? float(previous->m_worldBounds.width) : 0);
    }
    if (m_alignV != ALIGN_V_NONE) {
        y = AlignAxis(y, m_alignV, m_anchorV, float(m_worldBounds.height), parent,
                      parent ? float(parent->m_worldBounds.height) : 0, parent ? float(parent->m_iBorderPaddingY) : 0,
                      previous, previous ? float(previous->m_iLocalY) : 0,
                      previous ? float(previous->m_worldBounds.height) : 0);
    }
    // An axis without alignment keeps its position as set: rounding it would move a negative position one
    // pixel toward 0 on every run.
    if (m_alignH != ALIGN_H_NONE) m_iLocalX = int32_t(x + 0.5f);
    // Adding 0.5 before the cut rounds halves up: height 51 centred in 100 gives 24.5, stored as
    // 25.
    if (m_alignV != ALIGN_V_NONE) m_iLocalY = int32_t(y + 0.5f);
    updateBounds();
    // In a stacking container this may replace the coordinate just computed along the stacking
    // axis. It ends there, because adjustSpacing places children with setLocalBounds, which does
    // not align.
    if (m_pParent) m_pParent->adjustSpacing();
}

// Geometry and appearance.

void PxUIElement::setLocalBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
    // While an animation is being defined, the new position becomes its target and the element
    // stays where it is. The size is not animated and changes at once below. Targets are stored as
    // 16-bit values.
    if (m_pDefiningAnimation) {
        PxUIAnimation* a = m_pDefiningAnimation;
        a->m_properties |= AnimatePosition;
        a->m_iFromX = int16_t(m_iLocalX);
        a->m_iToX = int16_t(x);
        a->m_iFromY = int16_t(m_iLocalY);
        a->m_iToY = int16_t(y);
    } else {
        m_iLocalX = x;
        m_iLocalY = y;
    }
    // Tested before the new size is stored: the initial size is taken while the old dimension is
    // still 0, and later resizes leave it alone.
    if (m_worldBounds.width == 0) m_initialSize.x = width;
    if (m_worldBounds.height == 0) m_initialSize.y = height;
    m_worldBounds.width = width;
    m_worldBounds.height = height;
    m_contentRect.width = width;
    m_contentRect.height = height;
    updateBounds();
}

// Counts from the current local position. During an animation definition that position does not
// change, so two calls of move(10, 0) set a target 10 to the right, not 20.
void PxUIElement::move(int32_t dx, int32_t dy) {
    setLocalBounds(m_iLocalX + dx, m_iLocalY + dy, m_worldBounds.width, m_worldBounds.height);
}

void PxUIElement::setAlpha(float a) {
    // Clamped ahead of the branch, so an animation's target stays within 0 to 1 as well.
    a = Clamp01(a);
    if (m_pDefiningAnimation) {
        m_pDefiningAnimation->m_properties |= AnimateAlpha;
        m_pDefiningAnimation->m_fFromAlpha = m_fAlpha;
        m_pDefiningAnimation->m_fToAlpha = a;
        return;
    }
    m_fAlpha = a;
    updateAlpha();
}

// Unlike alpha, the scale is not limited to a range.
void PxUIElement::setScale(float s) {
    if (m_pDefiningAnimation) {
        m_pDefiningAnimation->m_properties |= AnimateScale;
        m_pDefiningAnimation->m_fFromScale = m_fScale;
        m_pDefiningAnimation->m_fToScale = s;
        return;
    }
    m_fScale = s;
    updateScale();
}

void PxUIElement::updateBounds() {
    if (m_pParent) {
        const PxUIContainer* p = m_pParent;
        // The parent's world position, border padding and scroll offset are added to the local
        // position: 100 + 5 - 20 + 30 = 115.
        m_worldBounds.x = p->m_worldBounds.x + p->m_iBorderPaddingX + p->getXScrollVal() + m_iLocalX;
        m_worldBounds.y = p->m_worldBounds.y + p->m_iBorderPaddingY + p->getYScrollVal() + m_iLocalY;
        m_clipBounds = m_worldBounds;
        // Intersecting with the parent's clip, itself already cut by its own parent, limits the
        // element to what every ancestor shows. touchBegan tests against this rectangle, so a
        // clipped part cannot be pressed.
        m_clipBounds.intersect(p->m_clipBounds);
    } else {
        m_worldBounds.x = m_iLocalX;
        m_worldBounds.y = m_iLocalY;
        m_clipBounds = m_worldBounds;
    }
}

void PxUIElement::updateAlpha() {
    // An alpha of 0.5 inside a parent with an effective 0.5 gives 0.25.
    m_fEffectiveAlpha = m_pParent ? m_fAlpha * m_pParent->m_fEffectiveAlpha : m_fAlpha;
}

void PxUIElement::updateScale() {
    m_fEffectiveScale = m_pParent ? m_fScale * m_pParent->m_fEffectiveScale : m_fScale;
}

void PxUIElement::finalize() {
    calculateAlignment();
    updateBounds();
}

void PxUIElement::detachFromParentElement() {
    if (!m_pParent) return;
    m_pParent->removeChildElement(this);
    updateBounds();
}

void PxUIElement::moveToFront() {
    // No previous sibling means the element is already the front-most, and the list is left alone.
    if (m_pParent && getPrevious()) m_pParent->moveToFront(this);
}

void PxUIElement::moveToBack() {
    if (m_pParent && getNext()) m_pParent->moveToBack(this);
}

// Touches.

bool PxUIElement::touchBegan(int32_t& response, const PxTouchArgs& args) {
    if (!isVisible() || !m_clipBounds.contains(args.x, args.y)) return false;
    // Stored before the hook runs, because a scrollable container measures its drag distance from
    // this point.
    m_iTouchStartX = args.x;
    m_iTouchStartY = args.y;
    return myTouchBegan(response, args);
}

bool PxUIElement::touchMoved(int32_t& response, const PxTouchArgs& args) {
    // No bounds test here, so a touch that slides off the element can still be followed.
    return isVisible() && myTouchMoved(response, args);
}

bool PxUIElement::touchEnded(int32_t& response, const PxTouchArgs& args) {
    if (!isVisible()) return false;
    // The hook runs before the start position is reset, so it can still use it.
    const bool taken = myTouchEnded(response, args);
    m_iTouchStartX = m_iTouchStartY = -1;
    // Slots fill from the front, so an empty first slot means no gesture is installed. A match
    // replaces whatever response the hook wrote, and with two entries for one gesture the later
    // one wins. The return value does not depend on this.
    if (m_clipBounds.contains(args.x, args.y) && args.gesture > GestureTap && m_gestureResponses[0].gesture != 0) {
        for (const GestureResponse& g : m_gestureResponses) {
            if (g.gesture == args.gesture) response = g.response;
        }
    }
    return taken;
}

void PxUIElement::touchCancelled() {
    // Must precede the reset: a container's hook builds its closing scroll event from the start
    // position.
    myTouchCancelled();
    m_iTouchStartX = m_iTouchStartY = -1;
}

// Takes the first free slot, marked by gesture 0. When all slots are in use the request is dropped
// without notice.
void PxUIElement::installGestureResponse(PxTouchGestureType gesture, int32_t response) {
    for (GestureResponse& g : m_gestureResponses) {
        if (g.gesture == 0) {
            g.gesture = gesture;
            g.response = response;
            return;
        }
    }
}

// Per frame.

void PxUIElement::update(float dt) {
    myUpdate(dt);
    updateAnimations(dt);
}

// Animations.

void PxUIElement::initAnimation(unsigned long id, float duration, InterpolationTp interpolation, float delay) {
    PxUIAnimation* found = nullptr;
    for (PxLinkedList::Node* n = m_animations.getFirst(); n; n = PxLinkedList::getNext(n)) {
        PxUIAnimation* a = static_cast<PxUIAnimation*>(n);
        // Ids are compared as 32-bit values, so wider ids that share their low 32 bits count as
        // the same.
        if (a->m_id == uint32_t(id)) {
            found = a;
            break;
        }
    }
    if (!found) {
        found = new PxUIAnimation(id);
        found->m_fDuration = duration;
        found->m_fRemaining = duration;
        found->m_fDelay = delay;
        found->m_interpolation = interpolation;
        m_animations.insertLast(found);
    }
    // From here on setLocalBounds, setAlpha and setScale record into this animation until
    // commitAnimation or a cancel clears the pointer.
    m_pDefiningAnimation = found;
}

void PxUIElement::setAnimationCompleteCB(AnimationCompleteFunction callback, void* data) {
    // Has an effect only while an animation is being defined.
    if (!m_pDefiningAnimation) return;
    m_pDefiningAnimation->m_pCallback = callback;
    m_pDefiningAnimation->m_pCallbackData = data;
}

void PxUIElement::commitAnimation() {
    // updateAnimations skips an animation until this flag is set, so a half-defined one does not
    // run.
    if (m_pDefiningAnimation) m_pDefiningAnimation->m_bStarted = true;
    m_pDefiningAnimation = nullptr;
}

// Stops the animation where it is: the properties keep the values reached so far and the callback
// is not called.
void PxUIElement::cancelAnimation(unsigned long id) {
    PxLinkedList::Node* n = m_animations.getFirst();
    while (n) {
        // Read before the node can be deleted.
        PxLinkedList::Node* next = PxLinkedList::getNext(n);
        PxUIAnimation* a = static_cast<PxUIAnimation*>(n);
        if (a->m_id == uint32_t(id)) {
            if (a == m_pDefiningAnimation) m_pDefiningAnimation = nullptr;
            m_animations.remove(a);
            delete a;
        }
        n = next;
    }
}

void PxUIElement::cancelAllAnimations() {
    // Cleared as well, since the animation it points to is deleted with the rest.
    m_pDefiningAnimation = nullptr;
    m_animations.clear(true);
}

void PxUIElement::updateAnimations(float dt) {
    PxLinkedList::Node* n = m_animations.getFirst();
    while (n) {
        PxLinkedList::Node* next = PxLinkedList::getNext(n);
        PxUIAnimation* a = static_cast<PxUIAnimation*>(n);
        n = next;
        if (!a->m_bStarted) continue;
        if (a->m_fDelay - dt > 0) {
            a->m_fDelay -= dt;
            continue;
        }
        a->m_fRemaining -= dt;
        // Stopping at exactly 0 keeps the elapsed time from passing the duration and makes the
        // equality test for completion below reliable.
        if (a->m_fRemaining < 0) a->m_fRemaining = 0;
        // Elapsed time: a duration of 1.0 with 0.25 remaining gives 0.75.
        const float t = a->m_fDuration - a->m_fRemaining;
        if (a->m_properties & AnimateAlpha) {
            m_fAlpha = PxUtil::interpolateF(a->m_fFromAlpha, a->m_fToAlpha, t, a->m_fDuration, a->m_interpolation);
            // The field is written directly, not through setAlpha, which would record into an
            // animation being defined. The derived values therefore have to be refreshed here.
            updateAlpha();
        }
        if (a->m_properties & AnimatePosition) {
            m_iLocalX = int32_t(PxUtil::interpolateF(a->m_iFromX, a->m_iToX, t, a->m_fDuration, a->m_interpolation));
            m_iLocalY = int32_t(PxUtil::interpolateF(a->m_iFromY, a->m_iToY, t, a->m_fDuration, a->m_interpolation));
            updateBounds();
        }
        if (a->m_properties & AnimateScale) {
            m_fScale = PxUtil::interpolateF(a->m_fFromScale, a->m_fToScale, t, a->m_fDuration, a->m_interpolation);
            updateScale();
        }
        if (a->m_fRemaining == 0) {
            // Unlinked before the callback, so a callback that cancels or starts animations sees a sound list.
            m_animations.remove(a);
            // Done before the callback, so a setter called there does not record into an animation
            // about to be deleted.
            if (a == m_pDefiningAnimation) m_pDefiningAnimation = nullptr;
            if (a->m_pCallback) a->m_pCallback(a->m_id, a->m_pCallbackData);
            delete a;
            // The callback may have cancelled the next animation, so it is followed only if it is
            // still in the list. Otherwise this pass ends and the remaining animations wait for
            // the next frame.
            n = m_animations.contains(next) ? next : nullptr;
        }
    }
}

// Layout records.

PxUIElement* PxUIElement::readXmlElement(Qel::IO::ByteReader& record, PxUIElementFactory* factory, float scale) {
    if (!factory) return nullptr;
    PxUIElement* e = factory->createElement(record);
    if (!e) {
        // Null with the reader still good means the factory made nothing for this entry. That is
        // not logged, and a container ends its child list there but stays valid.
        if (!record.ok()) ReportShortRecord("an element's class", record);
        return nullptr;
    }
    if (!e->loadFromXML(record, factory, scale)) {
        delete e;
        return nullptr;
    }
    return e;
}

bool PxUIElement::loadFromXML(Qel::IO::ByteReader& record, PxUIElementFactory* factory, float scale) {
    // Both calls are virtual and the order is that of the record: id and any class-specific
    // attributes first, then the common fields and any children. A failure in the first skips the
    // second.
    return readXmlAttributes(record, scale) && readXmlNodes(record, factory, scale);
}

bool PxUIElement::readXmlAttributes(Qel::IO::ByteReader& record, float) {
    if (!READUINT32(m_id, record)) {
        ReportShortRecord("an element's id", record);
        return false;
    }
    return true;
}

bool PxUIElement::readXmlNodes(Qel::IO::ByteReader& record, PxUIElementFactory*, float scale) {
    // Every field is read before any is applied, so a short record leaves the element as it was.
    PxRect bounds;
    uint8_t alignH = 0, alignV = 0, anchorH = 0, anchorV = 0;
    uint16_t paddingX = 0, paddingY = 0, z = 0, frameWidth = 0;
    float alpha = 0;
    PxColor fill, frame;
    // The chain follows the field order of the record and stops at the first field that cannot be
    // read.
    const bool read = READRECT16(bounds, record) && READUINT8(alignH, record) && READUINT8(alignV, record) &&
                      READUINT8(anchorH, record) && READUINT8(anchorV, record) && READUINT16(paddingX, record) &&
                      READUINT16(paddingY, record) && READFLOAT(alpha, record) && READUINT16(z, record) &&
                      READCOLOR(fill, record) && READUINT16(frameWidth, record) && READCOLOR(frame, record);
    if (!read) {
        ReportShortRecord("an element's record", record);
        return false;
    }
    // Scaled values are cut toward zero: 15 at a scale of 1.5 is 22.5 and becomes 22. The size has
    // to be set before the alignment below uses it.
    setLocalBounds(int32_t(bounds.x * scale), int32_t(bounds.y * scale), int32_t(bounds.width * scale),
                   int32_t(bounds.height * scale));
    setAlignment(AlignH(alignH), AlignV(alignV));
    setAnchor(AnchorH(anchorH), AnchorV(anchorV));
    setBorderPadding(int32_t(paddingX * scale), int32_t(paddingY * scale));
    // Goes through the clamp, so a value outside 0 to 1 in a record is brought into range.
    setAlpha(alpha);
    setZIndex(z);
    setFillColor(fill);
    // Taken as stored; unlike the bounds and the border padding, the frame width is not scaled.
    m_iFrameWidth = frameWidth;
    setFrameColor(frame);
    // Virtual: for a container this runs its own version, before the children in the record have
    // been read.
    finalize();
    return true;
}

}  // namespace pellix
