// Intrusive lists of the audio engine. Not thread-safe: they are used under the lock of their owner.
#pragma once

#include <cstdint>

namespace Qel::Audio::Core {

// Links nodes through pointers held in the nodes themselves, so no operation allocates or frees
// memory. ListQueue keeps head, tail and count in step, which lets it add at either end and pop
// the front without a walk. ListDStack links both ways so that Remove can take a node out of the
// middle directly. Neither checks membership: a node must not be added while it is still linked
// through the same pointers.
class ListNode {
public:
    void SetNext(ListNode* p) { mpNext = p; }
    ListNode* GetNext() const { return mpNext; }

    ListNode* mpNext = nullptr;
};

// Head, tail and count; Push links in front, PushTail appends.
class ListQueue {
public:
    ListQueue() { Reset(); }
    void Reset() {
        mpHead = nullptr;
        mpTail = nullptr;
        mCount = 0;
    }
    ListNode* GetHead() const { return mpHead; }
    ListNode* GetTail() const { return mpTail; }
    int32_t GetCount() const { return mCount; }
    void Push(ListNode* node) {
        node->mpNext = mpHead;
        if (!mpHead) mpTail = node;
        mpHead = node;
        ++mCount;
    }
    void PushTail(ListNode* node) {
        node->mpNext = nullptr;
        if (mpTail)
            mpTail->mpNext = node;
        else
            mpHead = node;
        mpTail = node;
        ++mCount;
    }
    ListNode* Pop() {
        ListNode* node = mpHead;
        if (!node) return nullptr;
        mpHead = node->mpNext;
        // Popping the last node must clear the tail too, or the next PushTail would link onto a
        // node that has left the queue.
        if (!mpHead) mpTail = nullptr;
        --mCount;
        return node;
    }

private:
    ListNode* mpHead;
    ListNode* mpTail;
    int32_t mCount;
};

class ListDNode {
public:
    void SetNext(ListDNode* p) { mpNext = p; }
    void SetPrev(ListDNode* p) { mpPrev = p; }
    ListDNode* GetNext() const { return mpNext; }
    ListDNode* GetPrev() const { return mpPrev; }

    ListDNode* mpNext = nullptr;
    ListDNode* mpPrev = nullptr;
};

class ListDStack {
public:
    ListDStack() = default;
    void Reset() { mpHead = nullptr; }
    bool IsEmpty() const { return mpHead == nullptr; }
    ListDNode* GetHead() const { return mpHead; }
    void Push(ListDNode* node) {
        node->mpNext = mpHead;
        node->mpPrev = nullptr;
        // The head's mpPrev stays null, which tells Remove that nothing precedes it.
        if (mpHead) mpHead->mpPrev = node;
        mpHead = node;
    }
    ListDNode* Pop() {
        ListDNode* node = mpHead;
        if (!node) return nullptr;
        mpHead = node->mpNext;
        if (mpHead) mpHead->mpPrev = nullptr;
        return node;
    }
    // The removed node's own links are left as they were.
    void Remove(ListDNode* node) {
        // With A, B, C linked, removing B joins A and C; removing A moves the head to B and clears
        // B's mpPrev.
        if (node == mpHead) mpHead = node->mpNext;
        if (node->mpPrev) node->mpPrev->mpNext = node->mpNext;
        if (node->mpNext) node->mpNext->mpPrev = node->mpPrev;
    }

private:
    ListDNode* mpHead = nullptr;
};

}  // namespace Qel::Audio::Core
