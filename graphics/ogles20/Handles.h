// Ownership pieces of the shadow GL state: objects made through an ICoreAllocator, shared shadow objects, the
// handle records that stand behind the names the shadow-state context hands out, and the lists that keep them.
//
// A handle is a 32-bit id of its record, unique within one State, never 0 and never 0xFFFFFFFF, and below
// 0x80000000 so that it also reads as a non-negative uniform location. A handle is live while its record is in
// its kind's list; each list keeps its records in creation order with an index beside it for the live test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "runtime/allocator/CoreAllocator.h"
#include "runtime/allocator/ICoreAllocator.h"

namespace Qel {
namespace Graphics {
namespace OGLES20 {

using Qel::Allocator::ICoreAllocator;

// A T made in memory of the allocator (at least 4-byte aligned, no name, flags 0); null when it has none.
template <class T, class... Args>
T* NewObject(ICoreAllocator* allocator, Args&&... args) {
    constexpr unsigned alignment = alignof(T) > 4 ? static_cast<unsigned>(alignof(T)) : 4u;
    void* memory = allocator ? allocator->Alloc(sizeof(T), nullptr, 0, alignment, 0) : nullptr;
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void DeleteObject(T* object, ICoreAllocator* allocator) {
    Qel::Allocator::delete_object(object, allocator);
}

// The base of shadow objects that handle records share: an intrusive count and the allocator the object's own
// memory came from, so that the last owner returns it there.
class SharedObject {
public:
    SharedObject() = default;
    // A copy is a new object with no owners yet.
    SharedObject(const SharedObject&) {}
    SharedObject& operator=(const SharedObject&) { return *this; }

    int32_t GetRefCount() const { return m_refs; }

private:
    template <class T>
    friend class Ref;

    mutable int32_t m_refs = 0;
    ICoreAllocator* m_memory = nullptr;
};

// One owner of a shared shadow object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const Ref& other) : m_object(other.m_object) {
        if (m_object) ++m_object->m_refs;
    }
    Ref(Ref&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    ~Ref() { Reset(); }
    Ref& operator=(const Ref& other) {
        if (other.m_object) ++other.m_object->m_refs;
        Reset();
        m_object = other.m_object;
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Reset();
            m_object = other.m_object;
            other.m_object = nullptr;
        }
        return *this;
    }

    // Takes an object just made by NewObject from memory; the Ref becomes its first owner.
    static Ref Adopt(T* object, ICoreAllocator* memory) {
        Ref ref;
        if (object) {
            object->m_memory = memory;
            object->m_refs = 1;
            ref.m_object = object;
        }
        return ref;
    }

    void Reset() {
        T* object = m_object;
        m_object = nullptr;
        if (object && --object->m_refs == 0) DeleteObject(object, object->m_memory);
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// A new shared T in the allocator's memory; an empty Ref when it has none.
template <class T, class... Args>
Ref<T> MakeShared(ICoreAllocator* allocator, Args&&... args) {
    return Ref<T>::Adopt(NewObject<T>(allocator, std::forward<Args>(args)...), allocator);
}

inline constexpr uint32_t kInvalidName = 0xFFFFFFFFu;

// The record behind one handle: the driver's name for the object and the shared shadow object.
template <class T>
struct HandleRecord {
    uint32_t m_handle = 0;
    uint32_t m_driverName = 0;
    Ref<T> m_object;
};

// The record behind one uniform location handle of a program.
class Uniform;
struct UniformRecord {
    uint32_t m_handle = 0;
    int32_t m_driverLocation = -1;
    Ref<Uniform> m_uniform;
};

// The records of one kind, in creation order, with the index of live handles. The list owns its records and
// frees them through the allocator it is given.
template <class T>
class HandleList {
public:
    using Record = HandleRecord<T>;

    HandleList() = default;
    HandleList(const HandleList&) = delete;
    HandleList& operator=(const HandleList&) = delete;

    Record* Find(uint32_t handle) const {
        if (handle == 0 || handle == kInvalidName) return nullptr;
        auto found = m_index.find(handle);
        return found == m_index.end() ? nullptr : found->second;
    }
    // The first record holding that driver name, or null.
    Record* FindByDriverName(uint32_t name) const {
        for (Record* record : m_records)
            if (record->m_driverName == name) return record;
        return nullptr;
    }
    bool Append(Record* record) {
        m_records.push_back(record);
        m_index[record->m_handle] = record;
        return true;
    }
    // Takes the record out of the list without freeing it.
    void Remove(Record* record) {
        m_index.erase(record->m_handle);
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (m_records[i] == record) {
                m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    void Clear(ICoreAllocator* allocator) {
        for (Record* record : m_records) DeleteObject(record, allocator);
        m_records.clear();
        m_index.clear();
    }

    size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    Record* operator[](size_t i) const { return m_records[i]; }
    typename std::vector<Record*>::const_iterator begin() const { return m_records.begin(); }
    typename std::vector<Record*>::const_iterator end() const { return m_records.end(); }

private:
    std::vector<Record*> m_records;
    std::unordered_map<uint32_t, Record*> m_index;
};

}  // namespace OGLES20
}  // namespace Graphics
}  // namespace Qel
