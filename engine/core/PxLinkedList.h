#pragma once
// The engine's intrusive doubly linked list. Records derive from PxLinkedList::Node; the list links them but
// never owns them, except that clear(true) destroys the nodes it forgets.

#include <cstdint>

namespace pellix {

class PxLinkedList {
public:
    class Node {
    public:
        Node() = default;
        // Destroying a node does not unlink it: whoever destroys a linked node removes it first.
        virtual ~Node() = default;
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        Node* getNext() const { return m_pNext; }
        Node* getPrevious() const { return m_pPrev; }

    private:
        friend class PxLinkedList;
        Node* m_pNext = nullptr;
        Node* m_pPrev = nullptr;
    };

    // Negative when b goes before a; zero or positive keeps a first, so equal nodes keep their order.
    using CompareFunction = int32_t (*)(void* context, Node* a, Node* b);

    PxLinkedList() = default;
    // Leaves the nodes untouched.
    virtual ~PxLinkedList() = default;
    PxLinkedList(const PxLinkedList&) = delete;
    PxLinkedList& operator=(const PxLinkedList&) = delete;

    void insertFirst(Node* node);
    void insertLast(Node* node);
    void insertBefore(Node* node, Node* linked);
    void insertAfter(Node* node, Node* linked);
    // A null node is ignored. The removed node keeps its own links as they were.
    void remove(Node* node);
    Node* removeFirst();
    Node* removeLast();
    // With deleteNodes the nodes are destroyed; without, only forgotten (their links untouched).
    void clear(bool deleteNodes);
    // Stable bottom-up merge sort of the linked nodes.
    void sort(void* context, CompareFunction compare);
    bool contains(const Node* node) const;
    // The node i steps after the first; an index of 0 or below gives the first node, null past the end.
    Node* atIndex(int32_t index) const;

    Node* getFirst() const { return m_pFirst; }
    Node* getLast() const { return m_pLast; }
    int32_t getSize() const { return m_iSize; }
    bool isEmpty() const { return m_iSize == 0; }
    static Node* getNext(const Node* node) { return node->m_pNext; }
    static Node* getPrevious(const Node* node) { return node->m_pPrev; }

private:
    Node* m_pFirst = nullptr;
    Node* m_pLast = nullptr;
    int32_t m_iSize = 0;
};

}  // namespace pellix
