#pragma once
// Boxed values: one int, float, double, pointer, bool or string in an object. The scalar lives in 16 storage
// bytes, little-endian from the first (int and float in bytes 0-3, double and pointer in bytes 0-7, bool in byte
// 0); the getters read those bytes whatever the kind, never converting (an animation's finished flag arrives as
// a float and is read with boolValue: true for any float whose bits are not all zero). Values hash by their
// storage bytes and compare by kind and value, so a new boxed integer finds a dictionary entry keyed by an equal
// one. dNumber is the boxed number handed to actions.

#include <cstdint>

#include "uikit/foundation/dObject.h"

namespace Kestrin {

class dString;

class dValue : public dObject {
    D_DECLARE_CLASS(dValue, dObject)

public:
    enum Kind : int32_t { kInt = 0, kFloat = 1, kDouble = 2, kPointer = 3, kBool = 4, kString = 5 };

    // Autoreleased values.
    static dValue* valueWithInt(int value);
    static dValue* valueWithFloat(float value);
    static dValue* valueWithDouble(double value);
    static dValue* valueWithPtr(const void* value);
    static dValue* valueWithBool(bool value);

    uint32_t hash() const override;
    // False for an object that is not a value, or of another kind; floats compare as numbers (0.0 equals -0.0,
    // NaN equals nothing), strings with the string's isEqual.
    bool isEqual(const dObject* other) const override;
    void dealloc() override;

    virtual dValue* initWithInt(int value);
    virtual dValue* initWithFloat(float value);
    virtual dValue* initWithDouble(double value);
    virtual dValue* initWithPtr(const void* value);
    virtual dValue* initWithBool(bool value);
    // Adopts the caller's reference to the string.
    virtual dValue* initWithString(dString* value);
    virtual int integerValue() const { return intValue(); }

    Kind kind() const { return Kind(m_kind); }
    void setIntValue(int value);
    void setFloatValue(float value);
    void setDoubleValue(double value);
    void setPtrValue(const void* value);
    void setBoolValue(bool value);
    // Adopts the caller's reference; a string held before is released.
    void setStringValue(dString* value);

    int intValue() const;
    float floatValue() const;
    double doubleValue() const;
    void* ptrValue() const;
    bool boolValue() const;
    dString* stringValue() const { return m_string; }

private:
    void _setKind(Kind kind);

    int32_t m_kind = kInt;
    dString* m_string = nullptr;
    unsigned char m_storage[16] = {};
};

class dNumber : public dValue {
    D_DECLARE_CLASS(dNumber, dValue)

public:
    static dNumber* numberWithBool(bool value);
    static dNumber* numberWithInteger(int value);
    static dNumber* numberWithFloat(float value);
    static dNumber* numberWithPtr(const void* value);
};

}  // namespace Kestrin
