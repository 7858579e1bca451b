/*
 * Links caller-supplied nodes into a chain and keeps both ends and the count in step with it. A
 * null link marks an end of the chain, so each insertion or removal either patches the neighbour
 * or moves m_pFirst or m_pLast. Sorting relinks the same nodes and allocates nothing.
 */
#include "engine/core/PxLinkedList.h"

namespace pellix {

void PxLinkedList::insertFirst(Node* node) {
    node->m_pPrev = nullptr;
    node->m_pNext = m_pFirst;
    if (m_pFirst)
        m_pFirst->m_pPrev = node;
    else
        m_pLast = node;
    m_pFirst = node;
    ++m_iSize;
}

void PxLinkedList::insertLast(Node* node) {
    node->m_pNext = nullptr;
    node->m_pPrev = m_pLast;
    if (m_pLast)
        m_pLast->m_pNext = node;
    else
        m_pFirst = node;
    m_pLast = node;
    ++m_iSize;
}

// The linked node must already be in this list, and the new one in none, because its old links are
// overwritten unread.
void PxLinkedList::insertBefore(Node* node, Node* linked) {
    node->m_pNext = linked;
    node->m_pPrev = linked->m_pPrev;
    if (linked->m_pPrev)
        linked->m_pPrev->m_pNext = node;
    else
        m_pFirst = node;
    linked->m_pPrev = node;
    ++m_iSize;
}

void PxLinkedList::insertAfter(Node* node, Node* linked) {
    node->m_pPrev = linked;
    node->m_pNext = linked->m_pNext;
    if (linked->m_pNext)
        linked->m_pNext->m_pPrev = node;
    else
        m_pLast = node;
    linked->m_pNext = node;
    ++m_iSize;
}

// The node must belong to this list: its null links are taken as proof that it is the first or
// last node.
void PxLinkedList::remove(Node* node) {
    if (!node) return;
    if (node->m_pNext)
        node->m_pNext->m_pPrev = node->m_pPrev;
    else
        m_pLast = node->m_pPrev;
    if (node->m_pPrev)
        node->m_pPrev->m_pNext = node->m_pNext;
    else
        m_pFirst = node->m_pNext;
    --m_iSize;
}

// On an empty list this passes null to remove, which ignores it, and answers null.
PxLinkedList::Node* PxLinkedList::removeFirst() {
    Node* node = m_pFirst;
    remove(node);
    return node;
}

PxLinkedList::Node* PxLinkedList::removeLast() {
    Node* node = m_pLast;
    remove(node);
    return node;
}

void PxLinkedList::clear(bool deleteNodes) {
    if (deleteNodes) {
        Node* node = m_pFirst;
        while (node) {
            // Read before the delete, since the link dies with the node.
            Node* next = node->m_pNext;
            remove(node);
            delete node;
            node = next;
        }
    }
    // Without deleteNodes this is the whole job. Forgotten nodes may be inserted again, as
    // inserting sets both links.
    m_pFirst = m_pLast = nullptr;
    m_iSize = 0;
}

// Each pass merges neighbouring runs of width nodes and then doubles the width: 3 1 2 becomes 1 3
// 2, then 1 2 3, and width 4 ends the loop. Lists of fewer than two nodes are left alone.
void PxLinkedList::sort(void* context, CompareFunction compare) {
    for (int32_t width = 1; m_iSize > width; width *= 2) {
        Node* chain = m_pFirst;
        m_pFirst = m_pLast = nullptr;
        auto append = [this](Node* node) {
            node->m_pPrev = m_pLast;
            if (m_pLast)
                m_pLast->m_pNext = node;
            else
                m_pFirst = node;
            m_pLast = node;
        };
        while (chain) {
            Node* left = chain;
            int32_t leftCount = 0;
            Node* right = chain;
            // Runs are bounded by counts, not null links, because the left run's last node still
            // points into the right run.
            while (right && leftCount < width) {
                right = right->m_pNext;
                ++leftCount;
            }
            int32_t rightCount = 0;
            Node* after = right;
            while (after && rightCount < width) {
                after = after->m_pNext;
                ++rightCount;
            }
            while (leftCount > 0 || rightCount > 0) {
                Node* taken;
                if (leftCount == 0 || (rightCount > 0 && compare(context, left, right) < 0)) {
                    // The cursor moves on before the node is appended, because the next append
                    // overwrites this node's forward link.
                    taken = right;
                    right = right->m_pNext;
                    --rightCount;
                } else {
                    taken = left;
                    left = left->m_pNext;
                    --leftCount;
                }
                append(taken);
            }
            chain = after;
        }
        if (m_pFirst) m_pFirst->m_pPrev = nullptr;
        // The tail may still hold its old forward link: sorting 2 1 leaves 2 pointing back at 1,
        // an endless loop without this.
        if (m_pLast) m_pLast->m_pNext = nullptr;
    }
}

bool PxLinkedList::contains(const Node* node) const {
    for (const Node* n = m_pFirst; n; n = n->m_pNext)
        if (n == node) return true;
    return false;
}

PxLinkedList::Node* PxLinkedList::atIndex(int32_t index) const {
    Node* node = m_pFirst;
    for (int32_t i = 0; node && i < index; ++i) node = node->m_pNext;
    return node;
}

}  // namespace pellix
