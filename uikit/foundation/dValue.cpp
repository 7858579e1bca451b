/*
 * Boxes one scalar or string so that it can travel as an object and serve as a dictionary key. A
 * factory hands a new object to made, which runs an init; the init calls the matching setter, and
 * the setter records the kind and writes the content. Reading goes back through load and pays no
 * heed to the kind, which matters to hash, isEqual and the release of a held string.
 */
#include "uikit/foundation/dValue.h"

#include <cstring>

#include "uikit/foundation/dString.h"

namespace Kestrin {

D_IMPLEMENT_CLASS(dValue);
D_IMPLEMENT_CLASS(dNumber);

namespace {

// Runs init on a new object and returns it autoreleased, or null if the allocation or the init
// gave null. The result of init is only tested: the initialisers return dValue*, while a dNumber
// factory needs its own type back.
template <class T, class Init>
T* made(T* value, Init init) {
    if (!value) return nullptr;
    if (!init(value)) return nullptr;
    return static_cast<T*>(value->autorelease());
}

// Writes the bytes of a scalar little-endian from storage byte 0, whatever the host's order.
template <class T>
void store(unsigned char* storage, T value) {
    // The bits go through an integer because a float cannot be shifted. Stored as an int, 258
    // (0x102) leaves 2, 1, 0, 0 in bytes 0 to 3.
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    for (size_t i = 0; i < sizeof value; ++i) storage[i] = static_cast<unsigned char>(bits >> (8 * i));
}

template <class T>
T load(const unsigned char* storage) {
    uint64_t bits = 0;
    // Widened before the shift: a double needs shifts of 32 and more, which a plain int cannot
    // take.
    for (size_t i = 0; i < sizeof(T); ++i) bits |= uint64_t(storage[i]) << (8 * i);
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

dValue* dValue::valueWithInt(int value) {
    return made(_alloc_impl(), [value](dValue* v) { return v->initWithInt(value); });
}
dValue* dValue::valueWithFloat(float value) {
    return made(_alloc_impl(), [value](dValue* v) { return v->initWithFloat(value); });
}
dValue* dValue::valueWithDouble(double value) {
    return made(_alloc_impl(), [value](dValue* v) { return v->initWithDouble(value); });
}
dValue* dValue::valueWithPtr(const void* value) {
    return made(_alloc_impl(), [value](dValue* v) { return v->initWithPtr(value); });
}
dValue* dValue::valueWithBool(bool value) {
    return made(_alloc_impl(), [value](dValue* v) { return v->initWithBool(value); });
}

dNumber* dNumber::numberWithBool(bool value) {
    return made(_alloc_impl(), [value](dNumber* v) { return v->initWithBool(value); });
}
dNumber* dNumber::numberWithInteger(int value) {
    return made(_alloc_impl(), [value](dNumber* v) { return v->initWithInt(value); });
}
dNumber* dNumber::numberWithFloat(float value) {
    return made(_alloc_impl(), [value](dNumber* v) { return v->initWithFloat(value); });
}
dNumber* dNumber::numberWithPtr(const void* value) {
    return made(_alloc_impl(), [value](dNumber* v) { return v->initWithPtr(value); });
}

dValue* dValue::initWithInt(int value) {
    if (!dObject::init()) return nullptr;
    setIntValue(value);
    return this;
}
dValue* dValue::initWithFloat(float value) {
    if (!dObject::init()) return nullptr;
    setFloatValue(value);
    return this;
}
dValue* dValue::initWithDouble(double value) {
    if (!dObject::init()) return nullptr;
    setDoubleValue(value);
    return this;
}
dValue* dValue::initWithPtr(const void* value) {
    if (!dObject::init()) return nullptr;
    setPtrValue(value);
    return this;
}
dValue* dValue::initWithBool(bool value) {
    if (!dObject::init()) return nullptr;
    setBoolValue(value);
    return this;
}
dValue* dValue::initWithString(dString* value) {
    if (!dObject::init()) return nullptr;
    setStringValue(value);
    return this;
}

// A string the value held is let go when the value takes another kind.
void dValue::_setKind(Kind kind) {
    if (m_kind == kString && kind != kString && m_string) {
        // Cleared before the release, so that whatever the release runs finds no string here.
        dString* string = m_string;
        m_string = nullptr;
        string->release();
    }
    m_kind = kind;
}

void dValue::setIntValue(int value) {
    _setKind(kInt);
    store(m_storage, int32_t(value));
}
void dValue::setFloatValue(float value) {
    _setKind(kFloat);
    store(m_storage, value);
}
void dValue::setDoubleValue(double value) {
    _setKind(kDouble);
    store(m_storage, value);
}
void dValue::setPtrValue(const void* value) {
    _setKind(kPointer);
    store(m_storage, reinterpret_cast<uintptr_t>(value));
}
void dValue::setBoolValue(bool value) {
    _setKind(kBool);
    m_storage[0] = value ? 1 : 0;
}
void dValue::setStringValue(dString* value) {
    dString* old = m_kind == kString ? m_string : nullptr;
    m_kind = kString;
    m_string = value;
    // The new string is in place before the old one goes, and passing the held string again does
    // not release it.
    if (old && old != value) old->release();
}

int dValue::intValue() const {
    return load<int32_t>(m_storage);
}
float dValue::floatValue() const {
    return load<float>(m_storage);
}
double dValue::doubleValue() const {
    return load<double>(m_storage);
}
void* dValue::ptrValue() const {
    return reinterpret_cast<void*>(load<uintptr_t>(m_storage));
}
// Tests four bytes, not one: an int 256 has zero in byte 0 and still reads as true.
bool dValue::boolValue() const {
    return load<uint32_t>(m_storage) != 0;
}

// The kind takes no part, so a new int 1 and a new true hash alike and isEqual tells them apart. A
// string value uses the string's own hash, as isEqual uses the string's own comparison.
uint32_t dValue::hash() const {
    if (m_kind == kString) return m_string ? m_string->hash() : 0;
    return uALGO::hashFromByteSequence(m_storage, int32_t(sizeof m_storage));
}

bool dValue::isEqual(const dObject* other) const {
    // Comes before the number comparison, so a value holding NaN still equals itself.
    if (other == this) return true;
    const dValue* value = dobj_cast<dValue>(other);
    if (!value || value->m_kind != m_kind) return false;
    switch (m_kind) {
        case kInt:
            return intValue() == value->intValue();
        case kFloat:
            return floatValue() == value->floatValue();
        case kDouble:
            return doubleValue() == value->doubleValue();
        case kPointer:
            return ptrValue() == value->ptrValue();
        case kBool:
            return boolValue() == value->boolValue();
        case kString:
            return m_string == value->m_string || (m_string && m_string->isEqual(value->m_string));
        default:
            return false;
    }
}

void dValue::dealloc() {
    // Taking a scalar kind makes _setKind release a held string.
    _setKind(kInt);
    dObject::dealloc();
}

}  // namespace Kestrin
