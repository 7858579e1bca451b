// Process-wide named globals: singletons keyed by a 32-bit id, so that separately built libraries of one
// process reach one shared value by agreeing on an id. The registry builds itself on first use and keeps every
// value in static storage; nothing here touches the heap.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

namespace Qel::StdC {

// The runtime library's own recursive, process-private lock.
class Mutex {
public:
    Mutex();
    ~Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    void Lock();
    void Unlock();

private:
    pthread_mutex_t mMutex;
};

// Plain read-modify-write steps. Not atomic: use them only under a lock or while one thread runs.
uint32_t AtomicSet(uint32_t* pValue, uint32_t newValue);  // returns the old value
uint32_t AtomicIncrement(uint32_t* pValue);               // returns the new value
uint32_t AtomicDecrement(uint32_t* pValue);               // returns the new value

// The link embedded in a registered value. Neither constructor sets the links; linking does.
struct intrusive_list_node {
    intrusive_list_node* mpNextNode;
    intrusive_list_node* mpPrevNode;
};

// Circular doubly linked list anchored by a node-shaped pair of links inside the list object.
class intrusive_list_base {
public:
    intrusive_list_base() { mAnchor.mpNextNode = mAnchor.mpPrevNode = &mAnchor; }
    intrusive_list_base(const intrusive_list_base&) = delete;
    intrusive_list_base& operator=(const intrusive_list_base&) = delete;
    bool empty() const { return mAnchor.mpNextNode == &mAnchor; }

protected:
    intrusive_list_node mAnchor;
};

template <typename T>
class intrusive_list : public intrusive_list_base {
public:
    class iterator {
    public:
        explicit iterator(intrusive_list_node* p = nullptr) : mpNode(p) {}
        T& operator*() const { return *static_cast<T*>(mpNode); }
        T* operator->() const { return static_cast<T*>(mpNode); }
        iterator& operator++() {
            mpNode = mpNode->mpNextNode;
            return *this;
        }
        bool operator==(const iterator& o) const { return mpNode == o.mpNode; }
        bool operator!=(const iterator& o) const { return mpNode != o.mpNode; }
        intrusive_list_node* node() const { return mpNode; }

    private:
        intrusive_list_node* mpNode;
    };

    iterator begin() { return iterator(mAnchor.mpNextNode); }
    iterator end() { return iterator(&mAnchor); }

    void push_front(T& value) {
        intrusive_list_node* n = &value;
        n->mpNextNode = mAnchor.mpNextNode;
        n->mpPrevNode = &mAnchor;
        mAnchor.mpNextNode->mpPrevNode = n;
        mAnchor.mpNextNode = n;
    }

    // The node's position, or end() when it is not in the list.
    iterator locate(T& value) {
        intrusive_list_node* target = &value;
        intrusive_list_node* p = mAnchor.mpNextNode;
        while (p != &mAnchor && p != target) p = p->mpNextNode;
        return iterator(p);
    }

    // Unlinks the node at pos (whose own links are left as they were); returns the following position.
    iterator erase(iterator pos) {
        intrusive_list_node* n = pos.node();
        intrusive_list_node* next = n->mpNextNode;
        n->mpPrevNode->mpNextNode = next;
        next->mpPrevNode = n->mpPrevNode;
        return iterator(next);
    }
};

// A registered value's header. Id and use count are set by the registry when the node is registered.
struct OSGlobalNode : public intrusive_list_node {
    uint32_t mnGlobalId;
    uint32_t mnUseCount;
};

using OSGlobalFactory = OSGlobalNode* (*)();

// The node registered under id, created through create when absent (and create is given); null when absent and
// no create function is given. A returned node counts one more use.
OSGlobalNode* GetOSGlobal(uint32_t id, OSGlobalFactory create = nullptr);

// Registers a caller-made node under id. False when the id is already taken (the node is then not registered).
bool SetOSGlobal(uint32_t id, OSGlobalNode* pNode);

// Gives back one use. True when it was the node's last use and the node has left the registry; the caller then
// destroys the value.
bool ReleaseOSGlobal(OSGlobalNode* pNode);

// A handle to the process-wide value of type T registered under Id. The first handle builds the value in this
// template instance's static storage; later handles (from any library of the process) share it; the last one
// to go destroys it. T is default-constructed, or constructed from a null pointer when it has no default
// constructor (the allocator-holding pointer values).
template <typename T, uint32_t Id>
class AutoStaticOSGlobalPtr {
public:
    struct Node : public OSGlobalNode {
        T mHeldValue;
        Node() requires std::is_default_constructible_v<T> : mHeldValue() {}
        Node() requires(!std::is_default_constructible_v<T>) : mHeldValue(nullptr) {}
    };

    AutoStaticOSGlobalPtr() : mpNodeHeld(static_cast<Node*>(GetOSGlobal(Id, &Create))) {}
    ~AutoStaticOSGlobalPtr() {
        if (mpNodeHeld && ReleaseOSGlobal(mpNodeHeld)) mpNodeHeld->~Node();
    }
    AutoStaticOSGlobalPtr(const AutoStaticOSGlobalPtr&) = delete;
    AutoStaticOSGlobalPtr& operator=(const AutoStaticOSGlobalPtr&) = delete;

    T* operator->() const { return &mpNodeHeld->mHeldValue; }
    T& operator*() const { return mpNodeHeld->mHeldValue; }

    static OSGlobalNode* Create() { return ::new (static_cast<void*>(sStorage)) Node; }

private:
    Node* mpNodeHeld;
    alignas(Node) static inline unsigned char sStorage[sizeof(Node)];
};

}  // namespace Qel::StdC
