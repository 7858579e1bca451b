/*
 * Keeps bytes in one of two places: an own copy in m_copy, or a caller's buffer in m_wrapped and
 * m_length. The initialisers all end in setBytes, which swaps the contents, and m_mode tells
 * bytes, length and _letGo which place counts.
 */
#include "uikit/foundation/dData.h"

namespace Kestrin {

D_IMPLEMENT_CLASS(dData);

dData* dData::dataWithBytesNoCopy(void* bytes, uint32_t length, bool freeWhenDone) {
    dData* data = _alloc_impl();
    if (!data || !data->initWithBytesNoCopy(bytes, length, freeWhenDone)) return nullptr;
    return data->autorelease();
}

dData* dData::initWithBytes(const void* bytes, uint32_t length) {
    if (!dObject::init()) return nullptr;
    setBytes(bytes, length, kOwnCopy);
    return this;
}

dData* dData::initWithBytesNoCopy(void* bytes, uint32_t length, bool freeWhenDone) {
    if (!dObject::init()) return nullptr;
    setBytes(bytes, length, freeWhenDone ? kWrappedFreeWhenDone : kWrapped);
    return this;
}

dData* dData::initWithData(const dData* other) {
    if (!other) return initWithBytes(nullptr, 0);
    return initWithBytes(other->bytes(), other->length());
}

void dData::_letGo() {
    // m_mode must still describe the old contents here, which is why setBytes writes the new mode
    // only after this call.
    if (m_mode == kOwnCopy) {
        delete m_copy;
        m_copy = nullptr;
    } else if (m_mode == kWrappedFreeWhenDone) {
        // A buffer handed over for freeing must come from new char[]; one from malloc does not
        // match this delete[].
        delete[] static_cast<char*>(m_wrapped);
    }
    m_wrapped = nullptr;
    m_length = 0;
}

void dData::setBytes(const void* bytes, uint32_t length, _OwnMode mode) {
    // Nothing can be read from a null buffer: it stands for no bytes.
    if (!bytes) length = 0;
    // The copy counts its bytes in an int32_t, so 0x7fffffff (2147483647) is the largest length
    // taken. A longer one leaves the old contents in place.
    if (length > 0x7fffffffu) {
        _ThrowInvalidArgException();
        return;
    }
    const signed char* from = static_cast<const signed char*>(bytes);
    // An existing copy is refilled rather than replaced, so the array object stays the same one.
    if (mode == kOwnCopy && m_mode == kOwnCopy && m_copy) {
        if (length == 0)
            m_copy->removeAllObjects();
        else
            m_copy->setObjectsToRange(from, dMakeRange(0, int32_t(length)), true);
        return;
    }
    if (mode == kOwnCopy) {
        // The new copy is made before the old buffer goes: the bytes may be the old buffer's.
        auto* copy = new CArrayT<signed char>(from, int32_t(length));
        _letGo();
        m_copy = copy;
    } else {
        if (m_mode != kOwnCopy && m_wrapped == bytes) m_mode = kWrapped;  // the same buffer is kept, never freed
        _letGo();
        m_wrapped = const_cast<void*>(bytes);
        m_length = length;
    }
    m_mode = mode;
}

const void* dData::bytes() const {
    if (m_mode != kOwnCopy) return m_wrapped;
    return m_copy ? m_copy->GetBuffer() : nullptr;
}

uint32_t dData::length() const {
    if (m_mode != kOwnCopy) return m_length;
    return m_copy ? uint32_t(m_copy->count()) : 0;
}

void dData::dealloc() {
    _letGo();
    dObject::dealloc();
}

}  // namespace Kestrin
