#pragma once
// A one-pointer holder that keeps a reference-counted engine resource alive while it holds it.

#include "engine/core/PxRefObject.h"

template <typename T>
class PxSmartPointer {
public:
    PxSmartPointer() = default;
    PxSmartPointer(T* object) : m_pObject(object) {  // NOLINT: converts from a raw pointer like the engine expects
        if (m_pObject) m_pObject->addRef();
    }
    PxSmartPointer(const PxSmartPointer& other) : PxSmartPointer(other.m_pObject) {}
    ~PxSmartPointer() {
        if (m_pObject) m_pObject->release();
    }

    // Assigning the held pointer changes nothing, so a smart pointer holding the only reference never destroys
    // its object by being given it again. The new object gains its reference before the old one loses its own.
    PxSmartPointer& operator=(T* object) {
        if (object == m_pObject) return *this;
        if (object) object->addRef();
        T* old = m_pObject;
        m_pObject = object;
        if (old) old->release();
        return *this;
    }
    PxSmartPointer& operator=(const PxSmartPointer& other) { return *this = other.m_pObject; }

    operator T*() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    bool operator==(T* object) const { return m_pObject == object; }
    bool operator!=(T* object) const { return m_pObject != object; }

private:
    T* m_pObject = nullptr;
};
