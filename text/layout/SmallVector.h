// Small work vectors of the layout: the first N elements live in the object, more go to the heap through the
// text package's allocator. SmallSet keeps its elements sorted and unique.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "text/TextAllocator.h"

namespace Qel::Text {

template <typename T, uint32_t N>
class SmallVector {
public:
    explicit SmallVector(const char* tag = "QelText/Layout/SmallVector", Allocator::ICoreAllocator* allocator = nullptr)
        : mHeap(ContainerAllocator<T>(tag, allocator)) {}
    SmallVector(const SmallVector& other) : mHeap(other.mHeap.get_allocator()) { *this = other; }
    SmallVector& operator=(const SmallVector& other) {
        if (this == &other) return *this;
        clear();
        for (const T& v : other) push_back(v);
        return *this;
    }

    uint32_t size() const { return OnHeap() ? uint32_t(mHeap.size()) : mnCount; }
    bool empty() const { return size() == 0; }
    static constexpr uint32_t inline_capacity() { return N; }
    bool OnHeap() const { return mnCount > N; }

    T* begin() { return OnHeap() ? mHeap.data() : mInline; }
    T* end() { return begin() + size(); }
    const T* begin() const { return OnHeap() ? mHeap.data() : mInline; }
    const T* end() const { return begin() + size(); }
    T& operator[](uint32_t i) { return begin()[i]; }
    const T& operator[](uint32_t i) const { return begin()[i]; }

    void push_back(const T& value) { insert(size(), value); }

    void insert(uint32_t at, const T& value) {
        if (OnHeap()) {
            mHeap.insert(mHeap.begin() + at, value);
            return;
        }
        if (mnCount == N) {
            // Moves everything to the heap; mnCount above N marks the heap as in use from now on.
            mHeap.assign(mInline, mInline + N);
            mHeap.insert(mHeap.begin() + at, value);
            for (uint32_t i = 0; i < N; ++i) mInline[i] = T();
            mnCount = N + 1;
            return;
        }
        for (uint32_t i = mnCount; i > at; --i) mInline[i] = std::move(mInline[i - 1]);
        mInline[at] = value;
        ++mnCount;
    }

    void erase(uint32_t at) {
        if (OnHeap()) {
            mHeap.erase(mHeap.begin() + at);
            return;
        }
        for (uint32_t i = at; i + 1 < mnCount; ++i) mInline[i] = std::move(mInline[i + 1]);
        mInline[--mnCount] = T();
    }

    void clear() {
        for (uint32_t i = 0; i < N; ++i) mInline[i] = T();
        mnCount = 0;
        decltype(mHeap)(mHeap.get_allocator()).swap(mHeap);
    }

private:
    T mInline[N] = {};
    uint32_t mnCount = 0;
    std::vector<T, Allocator::StlAllocator<T>> mHeap;
};

template <typename T, uint32_t N>
class SmallSet : public SmallVector<T, N> {
public:
    using SmallVector<T, N>::SmallVector;

    // False when an equal element is there already.
    bool Insert(const T& value) {
        const T* b = static_cast<const SmallSet*>(this)->begin();
        const T* e = b + this->size();
        const T* it = std::lower_bound(b, e, value);
        if (it != e && !(value < *it)) return false;
        this->insert(uint32_t(it - b), value);
        return true;
    }
};

}  // namespace Qel::Text
