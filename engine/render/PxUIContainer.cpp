/*
 * Keeps a list of child elements and passes layout, bounds, alpha, frame updates and touches down
 * through it. Layout runs in both directions: a child that realigns itself asks its container to
 * restack, and a container whose bounds change recomputes its own first and then those of its
 * children. In a scrollable container a press is stored, and it reaches the children when a timer
 * runs out in myUpdate or at an early release, unless a drag cancels it. Loading is recursive:
 * each container reads its own fields and then its children, with one static counter limiting the
 * depth.
 */
#include "engine/render/PxUIContainer.h"

#include <cmath>

#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace pellix {

// Number of child lists being read at this moment. It is shared by all containers, so two loads
// must not run at the same time; readXmlChildElements raises and lowers it in pairs, which brings
// it back to 0 after a load.
int32_t PxUIContainer::s_iRecordDepth = 0;

namespace {

// The cast is unchecked. It holds because addChildElement and the two move methods insert nothing
// but PxUIElement nodes into m_children.
PxUIElement* AsElement(PxLinkedList::Node* n) {
    return static_cast<PxUIElement*>(n);
}

// How far a press may wander in a scrollable container before it counts as a drag.
constexpr float kDragSlop = 4.0f;

}  // namespace

PxUIContainer::PxUIContainer() {
    m_type = 1;
}

// Deletes the children too; one that must outlive the container has to be removed first.
PxUIContainer::~PxUIContainer() {
    releaseChildren(true);
}

void PxUIContainer::releaseChildren(bool deleteChildren) {
    // Parent links go before the list does. A child deleted by clear() then finds no parent in its
    // destructor and does not try to unlink itself from the list being cleared.
    for (PxLinkedList::Node* n = m_children.getFirst(); n; n = PxLinkedList::getNext(n))
        AsElement(n)->m_pParent = nullptr;
    m_children.clear(deleteChildren);
}

void PxUIContainer::addChildElement(PxUIElement* child) {
    if (!child || child == this || child->m_pParent == this) return;
    // A node carries a single set of list links, so it has to leave its old list before it is
    // inserted here.
    if (child->m_pParent) child->detachFromParentElement();
    m_children.insertLast(child);
    // Set before calculateAlignment, which looks up both the parent and the previous sibling
    // through m_pParent.
    child->m_pParent = this;
    child->calculateAlignment();
    child->updateBounds();
}

bool PxUIContainer::removeChildElement(PxUIElement* child) {
    if (!child || child->m_pParent != this) return false;
    m_children.remove(child);
    // With the parent cleared first, the two calls below treat the child as a root: its world
    // position becomes its local one and its clip is its own rectangle. The siblings are not
    // restacked here.
    child->m_pParent = nullptr;
    child->calculateAlignment();
    child->updateBounds();
    return true;
}

void PxUIContainer::removeAllChildren(bool deleteChildren) {
    // Forgotten children no longer name this container as their parent, so none of them acts on a list it is not
    // in (or on a container that is gone).
    releaseChildren(deleteChildren);
}

void PxUIContainer::moveToFront(PxUIElement* child) {
    if (!child || child->m_pParent != this) return;
    // Only the order changes here. Positions in a stacked container follow at the next
    // adjustSpacing.
    m_children.remove(child);
    m_children.insertFirst(child);
}

void PxUIContainer::moveToBack(PxUIElement* child) {
    if (!child || child->m_pParent != this) return;
    m_children.remove(child);
    m_children.insertLast(child);
}

void PxUIContainer::adjustSpacing() {
    if (m_containerType == CONTAINER_VERTICAL) {
        // Heights 20 and 30 with padding 5 give y 0 and 25, and a third child would start at 60.
        // An invisible child takes no room and keeps its old position.
        int32_t y = 0;
        for (PxLinkedList::Node* n = m_children.getFirst(); n; n = PxLinkedList::getNext(n)) {
            PxUIElement* c = AsElement(n);
            if (!c->isVisible()) continue;
            // setLocalBounds does not realign the child, so this cannot lead back into
            // adjustSpacing through calculateAlignment.
            c->setLocalBounds(c->m_iLocalX, y, c->m_worldBounds.width, c->m_worldBounds.height);
            y += c->m_worldBounds.height + m_iPadding;
        }
    } else if (m_containerType == CONTAINER_HORIZONTAL) {
        int32_t x = 0;
        for (PxLinkedList::Node* n = m_children.getFirst(); n; n = PxLinkedList::getNext(n)) {
            PxUIElement* c = AsElement(n);
            c->setLocalBounds(x, c->m_iLocalY, c->m_worldBounds.width, c->m_worldBounds.height);
            x += c->m_worldBounds.width + m_iPadding;
        }
    }
}

void PxUIContainer::sizeToChildren() {
    // The sums wrap as signed 16-bit values, the width of the record's fields.
    int16_t minX = 5000, minY = 5000;
    // Finds the smallest child x and y, invisible children included. Children at x 10 and 30 give
    // 10 and are moved to 0 and 20.
    for (PxLinkedList::Node* n = m_children.getFirst(); n; n = PxLinkedList::getNext(n)) {
        const PxUIElement* c = AsElement(n);
        if (int16_t(c->m_iLocalX) < minX) minX = int16_t(c->m_iLocalX);
        if (int16_t(c->m_iLocalY) < minY) minY = int16_t(c->m_iLocalY);
    }
    if (minX != 0 || minY != 0) {
        for (PxLinkedList::Node* n = m_children.getFirst(); n; n = PxLinkedList::getNext(n))
            AsElement(n)->move(-minX, -minY);
    }
    // Starting from 0 means an empty container shrinks to twice its border padding. With children
    // at 0 and 20, widths 20 and 40, right is 60, and a border padding of 5 makes the width 70.
    int16_t right = 0, bottom = 0;
    for (PxLinkedList::Node* n = m_children.getFirst(); n; n = PxLinkedList::getNext(n)) {
        const PxUIElement* c = AsElement(n);
        const int16_t r = int16_t(c->m_iLocalX + c->m_worldBounds.width);
        const int16_t b = int16_t(c->m_iLocalY + c->m_worldBounds.height);
        if (r > right) right = r;
        if (b > bottom) bottom = b;
    }
    setLocalBounds(m_iLocalX, m_iLocalY, int16_t(right + 2 * m_iBorderPaddingX),
                   int16_t(bottom + 2 * m_iBorderPaddingY));
    // A centred or far-edge position depends on the size, so alignment runs again after the
    // resize; it also makes the parent restack.
    calculateAlignment();
}

void PxUIContainer::finalize() {
    // Children go first because the stacking and the fitting below use their final sizes.
    for (PxLinkedList::Node* n = m_children.getFirst(); n; n = PxLinkedList::getNext(n)) AsElement(n)->finalize();
    adjustSpacing();
    calculateAlignment();
    updateBounds();
    if (m_bSizeToChildren) sizeToChildren();
}

void PxUIContainer::updateBounds() {
    // The base call must come first: each child adds its offset to this container's world position
    // and intersects with its clip rectangle.
    PxUIElement::updateBounds();
    PxLinkedList::Node* n = m_children.getFirst();
    while (n) {
        PxLinkedList::Node* next = PxLinkedList::getNext(n);
        AsElement(n)->updateBounds();
        n = next;
    }
}

void PxUIContainer::updateAlpha() {
    // Own value first, since children multiply theirs by this effective alpha.
    PxUIElement::updateAlpha();
    PxLinkedList::Node* n = m_children.getFirst();
    while (n) {
        PxLinkedList::Node* next = PxLinkedList::getNext(n);
        AsElement(n)->updateAlpha();
        n = next;
    }
}

// Per frame.

void PxUIContainer::update(float dt) {
    myUpdate(dt);
    updateAnimations(dt);
}

void PxUIContainer::myUpdate(float dt) {
    // A press is waiting for the hold delay. A remainder under 0.01 counts as expired, so 0.015
    // less a frame of 0.01 delivers the press in this frame.
    if (m_fHoldTimer > 0 && isScrollable(m_contentRect)) {
        m_fHoldTimer -= dt;
        if (m_fHoldTimer < 0.01f) m_fHoldTimer = 0;
        if (m_fHoldTimer == 0) {
            // No caller is waiting for a response during a frame update, so the children's answer
            // is dropped. Whether one took the press decides if later moves may scroll.
            int32_t response = -1;
            m_bChildrenHaveTouch = sendTouchBeganToChildren(response, m_heldTouch);
        }
    }
    updateScrolling(m_contentRect, dt);
    PxLinkedList::Node* n = m_children.getFirst();
    while (n) {
        PxLinkedList::Node* next = PxLinkedList::getNext(n);
        AsElement(n)->update(dt);
        n = next;
    }
}

// Touches.

bool PxUIContainer::sendTouchBeganToChildren(int32_t& response, const PxTouchArgs& args) {
    // List order is front to back, and the first child that accepts the press hides it from those
    // behind.
    for (PxLinkedList::Node* n = m_children.getFirst(); n; n = PxLinkedList::getNext(n)) {
        if (AsElement(n)->touchBegan(response, args)) return true;
    }
    return false;
}

bool PxUIContainer::sendTouchMovedToChildren(int32_t& response, const PxTouchArgs& args) {
    for (PxLinkedList::Node* n = m_children.getFirst(); n; n = PxLinkedList::getNext(n)) {
        if (AsElement(n)->touchMoved(response, args)) return true;
    }
    return false;
}

bool PxUIContainer::myTouchBegan(int32_t& response, const PxTouchArgs& args) {
    if (!m_clipBounds.contains(args.x, args.y)) return false;
    if (!isScrollable(m_contentRect)) return sendTouchBeganToChildren(response, args);
    // Scrollable: the press is kept for later and response stays untouched. The children see it
    // when the timer expires or when the release comes before that.
    m_heldTouch = args;
    m_fHoldTimer = s_kScrollConstants->holdDelay;
    m_bChildrenHaveTouch = false;
    return touchBeganScrolling(m_contentRect, args);
}

bool PxUIContainer::myTouchMoved(int32_t& response, const PxTouchArgs& args) {
    if (isScrollable(m_contentRect)) {
        const float dx = float(args.x - m_iTouchStartX);
        const float dy = float(args.y - m_iTouchStartY);
        // Distance from the press point, which touchBegan stored. A move of (3, 3) is about 4.24
        // and counts as a drag; (4, 0) is exactly 4 and does not.
        if (std::sqrt(dx * dx + dy * dy) > kDragSlop) {
            // Stopping the timer means the held press is never delivered, so scrolling does not
            // also press a child. If a child already has the touch, the move goes on to the
            // children instead.
            m_fHoldTimer = 0;
            if (!m_bChildrenHaveTouch) return touchMovedScrolling(m_contentRect, args);
        }
    }
    return sendTouchMovedToChildren(response, args);
}

bool PxUIContainer::myTouchEnded(int32_t& response, const PxTouchArgs& args) {
    if (m_fHoldTimer > 0) {
        // Released before the hold ran out without becoming a drag: a tap, so the children get the press now.
        m_fHoldTimer = 0;
        // The late press writes to a throwaway response, so the caller sees only what the release
        // below produces.
        int32_t own = -1;
        sendTouchBeganToChildren(own, m_heldTouch);
    }
    // The scroll is ended only when no child takes the release.
    for (PxLinkedList::Node* n = m_children.getFirst(); n; n = PxLinkedList::getNext(n)) {
        if (AsElement(n)->touchEnded(response, args)) return true;
    }
    return touchEndedScrolling(m_contentRect, args);
}

void PxUIContainer::myTouchCancelled() {
    m_fHoldTimer = 0;
    for (PxLinkedList::Node* n = m_children.getFirst(); n; n = PxLinkedList::getNext(n)) AsElement(n)->touchCancelled();
    // The scroll ends as after a release without a pause.
    PxTouchArgs t;
    t.touchId = -1;
    t.prevX = t.x = m_iTouchStartX;
    t.prevY = t.y = m_iTouchStartY;
    t.time = m_fLastTouchTime;
    t.gesture = GestureTap;
    touchEndedScrolling(m_contentRect, t);
}

// Order and look-up.

int32_t PxUIContainer::zsort(void*, PxLinkedList::Node* a, PxLinkedList::Node* b) {
    // Gives 1 when a has the larger z-index, -1 when it has the smaller one and 0 for a tie.
    const uint16_t za = AsElement(a)->m_iZIndex;
    const uint16_t zb = AsElement(b)->m_iZIndex;
    if (zb < za) return 1;
    if (za < zb) return -1;
    return 0;
}

void PxUIContainer::sort() {
    for (PxLinkedList::Node* n = m_children.getFirst(); n; n = PxLinkedList::getNext(n)) {
        // Nested containers are sorted before this list is reordered, so one call on the root
        // covers the whole tree.
        if (PxUIContainer* c = dynamic_cast<PxUIContainer*>(AsElement(n))) c->sort();
    }
    m_children.sort(nullptr, zsort);
}

PxUIElement* PxUIContainer::findByID(PxUIContainer* root, unsigned long id) {
    if (!root) return nullptr;
    // The recursion tests a nested container's own id here, which is why the loop compares ids
    // only for children that are not containers.
    if (root->m_id == id) return root;
    for (PxLinkedList::Node* n = root->m_children.getFirst(); n; n = PxLinkedList::getNext(n)) {
        PxUIElement* e = AsElement(n);
        if (PxUIContainer* c = dynamic_cast<PxUIContainer*>(e)) {
            if (PxUIElement* found = findByID(c, id)) return found;
        } else if (e->m_id == id) {
            return e;
        }
    }
    return nullptr;
}

// Layout records.

bool PxUIContainer::readXmlAttributes(Qel::IO::ByteReader& record, float scale) {
    if (!PxUIElement::readXmlAttributes(record, scale)) return false;
    uint8_t type = 0;
    // The type byte follows the id read by the base class. A value with no matching branch in
    // adjustSpacing leaves the children where they are.
    if (!READUINT8(type, record)) {
        Qel::Log::Error("UI layout record: a container's type runs past the end of its %zu-byte buffer",
                        record.length());
        return false;
    }
    setContainerType(ContainerType(type));
    return true;
}

bool PxUIContainer::readXmlNodes(Qel::IO::ByteReader& record, PxUIElementFactory* factory, float scale) {
    // The base class reads the common fields and calls finalize() while the record's children are
    // still unread; the child list comes after them.
    if (!PxUIElement::readXmlNodes(record, factory, scale)) return false;
    readXmlChildElements(record, this, factory, scale);
    // A child the factory does not make ends the list but keeps the container; a list cut short by the end of
    // the buffer fails the whole record.
    if (!record.ok()) return false;
    // If either dimension is 0, both are recomputed from the children.
    if (m_worldBounds.width == 0 || m_worldBounds.height == 0) sizeToChildren();
    return true;
}

bool PxUIContainer::readXmlChildElements(Qel::IO::ByteReader& record, PxUIContainer* container,
                                         PxUIElementFactory* factory, float scale) {
    uint16_t count = 0;
    if (!READUINT16(count, record)) {
        Qel::Log::Error("UI layout record: a child count runs past the end of its %zu-byte buffer", record.length());
        return false;
    }
    // An empty list passes at any depth. With 32 lists already open, another that has entries
    // fails the reader, and through it every enclosing container.
    if (count && s_iRecordDepth >= kMaxRecordDepth) {
        Qel::Log::Error("UI layout record: containers nest deeper than %d levels", int(kMaxRecordDepth));
        record.fail();
        return false;
    }
    ++s_iRecordDepth;
    bool ok = true;
    for (uint16_t i = 0; i < count; ++i) {
        PxUIElement* child = PxUIElement::readXmlElement(record, factory, scale);
        if (!child) {
            ok = false;
            // Leaves the loop rather than returning, so the depth counter is still lowered.
            break;
        }
        // Added before the next sibling is read, so that sibling can align itself to this one.
        container->addChildElement(child);
    }
    --s_iRecordDepth;
    return ok;
}

}  // namespace pellix
