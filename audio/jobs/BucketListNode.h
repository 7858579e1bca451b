// A list that keeps its first N items inline and chains further nodes of the same type, each allocated from the
// jobs allocator. Nodes fill in order; a next node exists only after this one is full.
#pragma once

#include <cstddef>
#include <new>

#include "audio/jobs/JobClock.h"
#include "runtime/stdc/Sprintf.h"
#include "runtime/trace/Log.h"

namespace Qel::Jobs::Detail {

template <typename T, int N>
class BucketListNode {
public:
    class Iterator {
    public:
        explicit Iterator(BucketListNode* pNode) : mpNode(pNode), mIndex(-1) {}
        bool Next() {
            ++mIndex;
            if (mIndex < mpNode->mCount) return true;
            if (mpNode->mpNext) {
                mpNode = mpNode->mpNext;
                mIndex = 0;
                return mIndex < mpNode->mCount;
            }
            return false;
        }
        T* operator->() const { return &mpNode->mItems[mIndex]; }
        T& operator*() const { return mpNode->mItems[mIndex]; }

    private:
        BucketListNode* mpNode;
        int mIndex;
    };

    BucketListNode() : mItems(), mpNext(nullptr), mCount(0) {}
    ~BucketListNode() { Clear(); }
    BucketListNode(const BucketListNode&) = delete;
    BucketListNode& operator=(const BucketListNode&) = delete;

    // False when the overflow node could not be allocated (the item is then not kept).
    bool Add(const T& item) {
        BucketListNode* node = this;
        while (node->mCount >= N) {
            if (!node->mpNext) {
                node->mpNext = new BucketListNode();
                if (!node->mpNext) return false;
            }
            node = node->mpNext;
        }
        node->mItems[node->mCount++] = item;
        return true;
    }
    void Clear() {
        if (mpNext) delete mpNext;
        mpNext = nullptr;
        mCount = 0;
    }
    // The index must be below ListSize.
    T& operator[](int i) { return i < mCount ? mItems[i] : (*mpNext)[i - N]; }
    const T& operator[](int i) const { return i < mCount ? mItems[i] : (*mpNext)[i - N]; }
    int ListSize() const { return mCount + (mpNext ? mpNext->ListSize() : 0); }
    Iterator GetIterator() { return Iterator(this); }

    static void* operator new(size_t size) noexcept {
        void* p = GetAllocator().Alloc(size, "Qel::Jobs::Detail::BucketListNode", 0, 16, 0);
        if (!p) Qel::Log::Error("jobs: no memory for a list node of %zu bytes", size);
        return p;
    }
    static void operator delete(void* p) {
        if (p) GetAllocator().Free(p, 0);
    }

private:
    T mItems[N];
    BucketListNode* mpNext;
    int mCount;
};

}  // namespace Qel::Jobs::Detail
