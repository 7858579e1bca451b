// A small doubly linked list with head and tail sentinels and an element count, whose nodes come from the thread
// package's allocator (or the global operators when none is set). The thread pool keeps its jobs and its threads
// in two of them. Not thread-safe: its owner guards it.
#pragma once

#include <cstddef>
#include <new>

#include "runtime/thread/ThreadAllocator.h"

namespace Qel::Thread {

template <typename T>
class simple_list {
public:
    struct Node {
        Node* mpPrev;
        Node* mpNext;
        T mValue;
    };

    simple_list() {
        mHead.mpPrev = nullptr;
        mHead.mpNext = &mTail;
        mTail.mpPrev = &mHead;
        mTail.mpNext = nullptr;
    }
    ~simple_list() { clear(); }
    simple_list(const simple_list&) = delete;
    simple_list& operator=(const simple_list&) = delete;

    bool empty() const { return mnSize == 0; }
    size_t size() const { return mnSize; }
    Node* first() { return mHead.mpNext; }
    Node* end() { return &mTail; }
    T& front() { return mHead.mpNext->mValue; }

    // False when no node could be had.
    bool push_back(const T& value) {
        void* memory = Detail::AllocObject(sizeof(Node));
        if (!memory) return false;
        Node* node = new (memory) Node{mTail.mpPrev, &mTail, value};
        mTail.mpPrev->mpNext = node;
        mTail.mpPrev = node;
        ++mnSize;
        return true;
    }
    void pop_front() {
        if (mnSize) erase(mHead.mpNext);
    }
    // Removes the node and returns the one after it.
    Node* erase(Node* node) {
        Node* next = node->mpNext;
        node->mpPrev->mpNext = next;
        next->mpPrev = node->mpPrev;
        --mnSize;
        node->~Node();
        Detail::FreeObject(node);
        return next;
    }
    void clear() {
        while (mnSize) erase(mHead.mpNext);
    }

private:
    // Sentinels are whole nodes whose values are never read, so T needs a default constructor.
    Node mHead{};
    Node mTail{};
    size_t mnSize = 0;
};

}  // namespace Qel::Thread
