// Boxed values and numbers, byte buffers and error records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/uikit/foundation/ObjectProbe.h"
#include "uikit/foundation/dData.h"
#include "uikit/foundation/dError.h"
#include "uikit/foundation/dString.h"
#include "uikit/foundation/dValue.h"

using namespace Kestrin;

using BoxedValues = PoolScope;
using DataObjects = PoolScope;

// The integer getters reinterpret stored bytes instead of converting: 1.0f is 0x3F800000, which
// reads as 1065353216. In each row boolValue agrees with intValue being non-zero, so a boxed
// double 1.0 reads as false.
TEST_F(BoxedValues, GettersReadTheStorageWhateverTheKind) {
    struct Row {
        const char* name;
        dValue* value;
        int intValue;
        bool boolValue;
    };
    const Row rows[] = {
        {"integer 7", dNumber::numberWithInteger(7), 7, true},
        {"integer 0", dNumber::numberWithInteger(0), 0, false},
        {"float 1", dNumber::numberWithFloat(1.0f), 1065353216, true},  // the float's bits
        {"float 0", dNumber::numberWithFloat(0.0f), 0, false},
        {"double 1", dValue::valueWithDouble(1.0), 0, false},  // bytes 0-3 of a double 1.0 are zero
        {"bool", dNumber::numberWithBool(true), 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.value->intValue(), row.intValue);
        EXPECT_EQ(row.value->boolValue(), row.boolValue);
        EXPECT_EQ(row.value->integerValue(), row.intValue);
    }
    dValue* flag = dValue::valueWithBool(true);
    // The setter changes the kind along with the value. 256 has a zero low byte, so a value still
    // read as a one-byte bool would come back as 0.
    flag->setIntValue(256);
    EXPECT_EQ(flag->intValue(), 256);
    EXPECT_EQ(flag->kind(), dValue::kInt);
    EXPECT_EQ(dValue::valueWithDouble(2.5)->doubleValue(), 2.5);
    EXPECT_EQ(dNumber::numberWithFloat(0.25f)->floatValue(), 0.25f);
    // The class follows the factory, not the kind: numberWithBool gives a dNumber, while
    // valueWithBool gives a plain dValue that the cast turns down.
    EXPECT_NE(dobj_cast<dNumber>(dNumber::numberWithBool(false)), nullptr);
    EXPECT_EQ(dobj_cast<dNumber>(dValue::valueWithBool(false)), nullptr);
}

TEST_F(BoxedValues, PointersKeepAllEightBytes) {
    // Above 4 GiB: a pointer kept in four bytes would come back without its top half.
    void* high = reinterpret_cast<void*>(uintptr_t(0x00007f12345678a0ull));
    EXPECT_EQ(dValue::valueWithPtr(high)->ptrValue(), high);
    EXPECT_EQ(dNumber::numberWithPtr(high)->ptrValue(), high);
    // Both pointers have the low half 0x345678a0, so equality and hash each have to take in the
    // upper four bytes to tell them apart.
    dValue* other = dValue::valueWithPtr(reinterpret_cast<void*>(uintptr_t(0x00007f13345678a0ull)));
    EXPECT_FALSE(dValue::valueWithPtr(high)->isEqual(other));  // they differ only above bit 32
    EXPECT_NE(dValue::valueWithPtr(high)->hash(), other->hash());
}

// Comparison goes by kind and then by value, not by raw bytes. Int 0 and float 0.0f have the same
// bytes but are unequal, 0.0 and -0.0 have different bytes but are equal, and a NaN does not equal
// another NaN. A dValue and a dNumber of the same kind and value are equal.
TEST_F(BoxedValues, EqualityByKindAndValue) {
    struct Row {
        const char* name;
        dValue *a, *b;
        bool equal;
    };
    const Row rows[] = {
        {"equal ints", dValue::valueWithInt(5), dValue::valueWithInt(5), true},
        {"different ints", dValue::valueWithInt(5), dValue::valueWithInt(6), false},
        {"int and float", dValue::valueWithInt(0), dValue::valueWithFloat(0.0f), false},
        {"zero and minus zero", dValue::valueWithDouble(0.0), dValue::valueWithDouble(-0.0), true},
        {"NaN", dValue::valueWithFloat(std::nanf("")), dValue::valueWithFloat(std::nanf("")), false},
        {"bools", dValue::valueWithBool(true), dNumber::numberWithBool(true), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.a->isEqual(row.b), row.equal);
        // Equal rows must also hash alike. The double row is left out because its two zeros differ
        // in their bytes.
        if (row.equal && row.a->kind() != dValue::kDouble) {
            EXPECT_EQ(row.a->hash(), row.b->hash());
        }
    }
    // Another class is never equal, whatever its bytes.
    dValue* zero = dValue::valueWithInt(0);
    EXPECT_FALSE(zero->isEqual(Probe::make(1)->autorelease()));
    EXPECT_FALSE(zero->isEqual(dString::stringWithCString("")));
    EXPECT_FALSE(zero->isEqual(nullptr));
}

// initWithString takes over the caller's reference and adds none of its own, which is why the
// fresh string made for the second value below is not released here.
TEST_F(BoxedValues, StringValuesOwnTheirString) {
    dString* text = dString::_alloc_impl()->initWithCString("abc");
    text->retain();  // one reference for the test
    dValue* value = dValue::_alloc_impl()->initWithString(text);
    EXPECT_EQ(value->stringValue(), text);
    EXPECT_EQ(value->hash(), text->hash());
    dValue* same = dValue::_alloc_impl()->initWithString(dString::_alloc_impl()->initWithCString("abc"));
    EXPECT_TRUE(value->isEqual(same));
    // Two references exist before this call, the test's and the value's. Changing the kind drops
    // the value's, so the count reads 1 and the test's own release at the end is the last.
    value->setIntValue(3);  // the string it held is let go
    EXPECT_EQ(int(text->retainCount), 1);
    value->release();
    same->release();
    text->release();
}

TEST_F(DataObjects, CopiesAndWrappedBuffers) {
    // A length of zero leaves the object without a buffer, even though a non-null pointer was
    // passed.
    dData* empty = dData::_alloc_impl()->initWithBytes("x", 0);
    EXPECT_EQ(empty->length(), 0u);
    EXPECT_EQ(empty->bytes(), nullptr);
    empty->release();

    unsigned char kept[4] = {1, 2, 3, 4};
    // With false the object borrows the buffer and leaves it alone on release. Here that matters
    // because the array is on the stack and cannot be freed.
    dData* wrapped = dData::_alloc_impl()->initWithBytesNoCopy(kept, 4, false);
    EXPECT_EQ(wrapped->bytes(), kept);
    EXPECT_EQ(wrapped->length(), 4u);
    wrapped->release();
    EXPECT_EQ(kept[3], 4);  // untouched

    // Freed with delete[] by the object (ASan reports a mismatch or a leak otherwise).
    char* owned = new char[3]{'a', 'b', 'c'};
    // With true the object takes over the block, so the test must not delete it as well. It needs
    // no release either, since the factory leaves the object to the pool.
    dData* freeing = dData::dataWithBytesNoCopy(owned, 3, true);
    EXPECT_EQ(freeing->bytes(), owned);

    dData* copy = dData::_alloc_impl()->initWithBytes(kept, 4);
    EXPECT_NE(copy->bytes(), kept);
    copy->setBytes("zz", 2, dData::kOwnCopy);
    ASSERT_EQ(copy->length(), 2u);
    EXPECT_EQ(std::memcmp(copy->bytes(), "zz", 2), 0);
    // The source lies in the very block being replaced, so the new copy has to be taken before the
    // old block is freed.
    copy->setBytes(copy->bytes(), 1, dData::kOwnCopy);  // from its own bytes
    EXPECT_EQ(copy->length(), 1u);
    // Wrapping swaps the owned copy for the caller's pointer, and the later release must then
    // leave the stack array alone.
    copy->setBytes(kept, 4, dData::kWrapped);
    EXPECT_EQ(copy->bytes(), kept);
    // Copying from another data object duplicates the bytes even when that object only wraps them,
    // so the result does not depend on how long kept lives.
    dData* again = dData::_alloc_impl()->initWithData(copy);
    EXPECT_EQ(again->length(), 4u);
    EXPECT_NE(again->bytes(), kept);
    again->release();
    copy->release();
}

TEST_F(DataObjects, ErrorRecords) {
    // sizeof counts the terminating zero, so the length passed is 11 for ten letters.
    dString* domain = dString::_intern("FileSystem", sizeof "FileSystem");
    dError* error = dError::errorWithDomain(domain, -2, nullptr);
    EXPECT_EQ(error->domain(), domain);
    EXPECT_EQ(error->code(), -2);
    EXPECT_EQ(error->userInfo(), nullptr);
    EXPECT_EQ(int(error->retainCount), 1);  // held by the pool
}
