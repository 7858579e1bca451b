// The intrusive doubly linked list the file system keeps its devices, roots, search locations and queued
// operations in. An element carries its links and the list it is in, so "is it queued?" is one load; nothing is
// allocated. Not locked: the owner of a list guards it.
#pragma once

namespace vx::core::filesys {

template <class T>
struct ListLinks {
    T* mpNext = nullptr;
    T* mpPrev = nullptr;
    const void* mpList = nullptr;
};

// T has a public member `ListLinks<T> mLinks`.
template <class T>
class List {
public:
    List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    T* Front() const { return mpHead; }
    T* Back() const { return mpTail; }
    static T* Next(const T* t) { return t->mLinks.mpNext; }
    bool Empty() const { return mpHead == nullptr; }
    bool Contains(const T* t) const { return t && t->mLinks.mpList == this; }
    unsigned Size() const {
        unsigned n = 0;
        for (T* t = mpHead; t; t = t->mLinks.mpNext) ++n;
        return n;
    }

    void PushBack(T* t) { InsertBefore(t, nullptr); }
    void PushFront(T* t) { InsertBefore(t, mpHead); }
    // Links t in front of position; a null position appends.
    void InsertBefore(T* t, T* position) {
        t->mLinks.mpList = this;
        t->mLinks.mpNext = position;
        T* prev = position ? position->mLinks.mpPrev : mpTail;
        t->mLinks.mpPrev = prev;
        if (prev)
            prev->mLinks.mpNext = t;
        else
            mpHead = t;
        if (position)
            position->mLinks.mpPrev = t;
        else
            mpTail = t;
    }
    void Remove(T* t) {
        if (!Contains(t)) return;
        if (t->mLinks.mpPrev)
            t->mLinks.mpPrev->mLinks.mpNext = t->mLinks.mpNext;
        else
            mpHead = t->mLinks.mpNext;
        if (t->mLinks.mpNext)
            t->mLinks.mpNext->mLinks.mpPrev = t->mLinks.mpPrev;
        else
            mpTail = t->mLinks.mpPrev;
        t->mLinks = ListLinks<T>();
    }
    T* PopFront() {
        T* t = mpHead;
        if (t) Remove(t);
        return t;
    }

private:
    T* mpHead = nullptr;
    T* mpTail = nullptr;
};

}  // namespace vx::core::filesys
