#pragma once
// A fixed pool of N records of type T: alloc and free never touch the heap. Records in use and free records are
// kept on two lists through the pool's own nodes; free searches the in-use list, so it costs O(in use).

#include <cstdint>

namespace pellix {

template <typename T, int N>
class PxObjectPool {
public:
    struct ObjectPoolNode {
        T record;
        ObjectPoolNode* prev = nullptr;
        ObjectPoolNode* next = nullptr;
    };

    PxObjectPool() {
        for (int i = 0; i < N; ++i) {
            m_nodes[i].prev = i > 0 ? &m_nodes[i - 1] : nullptr;
            m_nodes[i].next = i + 1 < N ? &m_nodes[i + 1] : nullptr;
        }
        m_pFree = N > 0 ? &m_nodes[0] : nullptr;
    }
    virtual ~PxObjectPool() = default;
    PxObjectPool(const PxObjectPool&) = delete;
    PxObjectPool& operator=(const PxObjectPool&) = delete;

    // A free record, or null when all N are in use.
    T* alloc() {
        ObjectPoolNode* node = m_pFree;
        if (!node) return nullptr;
        unlink(m_pFree, node);
        pushFront(m_pInUse, node);
        ++m_iCount;
        return &node->record;
    }
    // A record that is not in use is ignored.
    void free(T* record) {
        for (ObjectPoolNode* node = m_pInUse; node; node = node->next)
            if (&node->record == record) {
                unlink(m_pInUse, node);
                pushFront(m_pFree, node);
                --m_iCount;
                return;
            }
    }
    int32_t getCount() const { return m_iCount; }
    int32_t getCapacity() const { return m_iCapacity; }

private:
    static void unlink(ObjectPoolNode*& head, ObjectPoolNode* node) {
        if (node->prev)
            node->prev->next = node->next;
        else
            head = node->next;
        if (node->next) node->next->prev = node->prev;
        node->prev = node->next = nullptr;
    }
    static void pushFront(ObjectPoolNode*& head, ObjectPoolNode* node) {
        node->prev = nullptr;
        node->next = head;
        if (head) head->prev = node;
        head = node;
    }

    ObjectPoolNode* m_pInUse = nullptr;
    ObjectPoolNode* m_pFree = nullptr;
    ObjectPoolNode m_nodes[N];
    int32_t m_iCount = 0;
    int32_t m_iCapacity = N;
};

}  // namespace pellix
