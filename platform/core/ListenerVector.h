// The listener list every module keeps. Null and duplicate additions are ignored; a removal only nulls the slot,
// so a listener may remove itself or another from inside a callback without disturbing the running pass, and
// the list is compacted after the pass.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/PlatformAllocator.h"

namespace Qel {
namespace Vimble {

template <class T>
class ListenerVector {
public:
    using Vector = std::vector<T*, Qel::Allocator::StlAllocator<T*>>;

    ListenerVector() = default;
    virtual ~ListenerVector() { RemoveNullListeners(); }

    void SetAllocator(const char* name, ICoreAllocator* allocator) {
        // Entries made through the previous allocator move to the new one.
        Vector moved{Qel::Allocator::StlAllocator<T*>(allocator, name)};
        moved.assign(mListeners.begin(), mListeners.end());
        mListeners.swap(moved);
    }

    void AddListener(T* listener) {
        if (!listener || std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end()) return;
        mListeners.push_back(listener);
    }

    void RemoveListener(T* listener) {
        if (!listener) return;
        auto found = std::find(mListeners.begin(), mListeners.end(), listener);
        if (found == mListeners.end()) return;
        *found = nullptr;
        ++mPendingRemovals;
    }

    void RemoveNullListeners() {
        if (mPendingRemovals <= 0) return;
        mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), nullptr), mListeners.end());
        mPendingRemovals = 0;
    }

    size_t size() const { return mListeners.size(); }
    T*& operator[](size_t index) { return mListeners[index]; }
    T* const& operator[](size_t index) const { return mListeners[index]; }

    // The notification pattern: by index, re-reading the size each step, skipping null slots, compacting after.
    template <class F>
    void Notify(F&& call) {
        for (size_t i = 0; i < mListeners.size(); ++i) {
            T* listener = mListeners[i];
            if (listener) call(listener);
        }
        RemoveNullListeners();
    }

private:
    Vector mListeners;
    int mPendingRemovals = 0;
};

}  // namespace Vimble
}  // namespace Qel
