#pragma once
// The growable array of pointers behind every table of a model file and of its chunk readers. It owns its block
// of pointers, never the objects they point to: the tables' owners destroy those.
//
// The array grows one slot at a time, so every append past the capacity copies the table; model files hold a few
// hundred objects at most.

#include <cstdint>
#include <cstring>

namespace pellix {

template <typename T>
class PxDynArray {
public:
    PxDynArray() = default;
    ~PxDynArray() { delete[] m_ppBlock; }
    PxDynArray(const PxDynArray&) = delete;
    PxDynArray& operator=(const PxDynArray&) = delete;

    void push_back(T* element) {
        if (m_uiSize == m_uiCapacity) resize();
        m_ppBlock[m_uiSize++] = element;
    }
    // Adds the grow step to the capacity and moves the elements into a block of that many slots.
    void resize() {
        const uint32_t capacity = m_uiCapacity + static_cast<uint32_t>(m_iGrowStep);
        T** block = new T*[capacity];
        if (m_uiSize) std::memcpy(block, m_ppBlock, m_uiSize * sizeof(T*));
        delete[] m_ppBlock;
        m_ppBlock = block;
        m_uiCapacity = capacity;
    }
    uint32_t size() const { return m_uiSize; }
    // No bounds check: the index must be below size().
    T*& operator[](int32_t i) { return m_ppBlock[i]; }
    T* operator[](int32_t i) const { return m_ppBlock[i]; }
    // Size 0; the block is kept.
    void clear() { m_uiSize = 0; }

private:
    int32_t m_iGrowStep = 1;
    T** m_ppBlock = nullptr;
    uint32_t m_uiCapacity = 0;
    uint32_t m_uiSize = 0;
};

}  // namespace pellix
